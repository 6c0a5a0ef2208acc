// Trace-line helpers shared by the common library's tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

inline int CountLine(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}
