// The route file inspector behind "tarnix-inspect route": counts, connected parts, and the path the
// program would walk, for finding why a character never arrives.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args: FILE [--path X1,Y1 X2,Y2] [--json]. Returns the exit code: 0 when a path was found or none
// was asked, 1 when the end cannot be reached, 2 on a usage or file error (message on err).
int InspectRouteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline constexpr const char* INSPECT_ROUTE_USAGE = "route FILE [--path X1,Y1 X2,Y2] [--json]";
