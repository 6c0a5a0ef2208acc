// What the tarnix-sim tests read back: a whole file, and one figure of the JSON report.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace sim_report {

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A number of the JSON report: the character's own when index > 0; -1 when it is not there.
inline double Figure(const std::string& json, const std::string& key, int index = 0) {
  std::string scope = json;
  if (index > 0) {
    const size_t at = json.find("{\"Index\":" + std::to_string(index) + ",");
    if (at == std::string::npos) return -1;
    scope = json.substr(at, json.find('}', at) - at);
  }
  std::smatch m;
  if (!std::regex_search(scope, m, std::regex("\"" + key + "\":(-?[0-9.]+)"))) return -1;
  return std::stod(m[1]);
}

}  // namespace sim_report
