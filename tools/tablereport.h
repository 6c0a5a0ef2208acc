// tarnix-inspect table: opens a text table the way the program does and shows its fields, its row
// count and the rows a query returns, so that a table file can be checked outside the program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#define INSPECT_TABLE_USAGE \
  "table FILE [--query FIELD exact|prefix|regexp|contains|contained|similar KEY] [--json]"

// 0: the table was read (whatever the query found); 2: usage, file or field error (message on err).
int InspectTableCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
