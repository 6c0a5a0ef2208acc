// tarnix-inspect block: decodes screenshots of a game window's client area the way the program
// reads its add-on's block, through the same channel code on a simulated screen, and shows every
// line and the resulting model.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#define INSPECT_BLOCK_USAGE "block IMAGE... [--client WIDTHxHEIGHT] [--at X,Y] [--strings SAVEDVARIABLES] [--json]"

// 0: every line of the last image valid or empty; 1: some line failed its checksum; 2: usage or
// file error (message on err).
int InspectBlockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
