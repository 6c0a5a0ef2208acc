// "tarnix-inspect route FILE --png OUT.png": the route report, and a picture of the graph to find
// by eye the gap that makes a farm cycle or a path fail.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args: FILE [--png OUT.png [--size N] [--cycle CYCLES.ini [--level L]]] [--path X1,Y1 X2,Y2] [--json].
// Without --png this is the plain route report. With it, the report is printed, then the picture
// written and described on one line. Exit codes as the report's; 2 also when the picture cannot be
// made (bad option, unreadable cycle file, unwritable output).
int InspectRoutePictureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline constexpr const char* INSPECT_ROUTE_PICTURE_USAGE =
    "route FILE [--path X1,Y1 X2,Y2] [--json] [--png OUT.png [--size 1024] [--cycle Data/Cycles.ini [--level N]]]";

// The picture's colours (0x00BBGGRR).
inline constexpr uint32_t kRoutePicBackground = 0xF0F0F0;
inline constexpr uint32_t kRoutePicEdge = 0xFF0000;        // blue, as the route editor draws
inline constexpr uint32_t kRoutePicOneWay = 0xFF00FF;      // magenta: listed by one end only
inline constexpr uint32_t kRoutePicLoneVertex = 0x0080FF;  // orange: a vertex without edges
inline constexpr uint32_t kRoutePicCycle = 0x0000FF;       // red, as the editor's cycle point
inline constexpr uint32_t kRoutePicPath = 0x008000;        // green
inline constexpr uint32_t kRoutePicScale = 0x000000;
