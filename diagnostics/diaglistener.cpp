/*
 * Turns the begin and end notices of other programs into a list per program of what is still
 * running, in order of arrival. Feed adds and removes the entries, NewHangs marks those that have
 * run too long, and Status only reads them. Ages are plain differences, so the three need times
 * from one clock.
 */
#include "diagnostics/diaglistener.h"

namespace {
// A program that never sends its end notices must not grow the table without bound.
constexpr size_t kMaxRunningPerProgram = 64;
constexpr size_t kMaxPrograms = 64;
}  // namespace

bool TDiagListener::Feed(const std::string& d, uint64_t nowMs) {
  // DEBUG;<prog id>;DB;<name>  or  DEBUG;<prog id>;DE;<name>; the name may hold ";".
  if (d.rfind("DEBUG;", 0) != 0) return false;
  const size_t progEnd = d.find(';', 6);
  // In "DEBUG;P1;DB;Tick" progEnd is 8, the kind sits at 9 and the name starts at 12. The size
  // test comes first, so that index progEnd + 3 exists.
  if (progEnd == std::string::npos || d.size() < progEnd + 4 || d[progEnd + 3] != ';') return false;
  const std::string prog = d.substr(6, progEnd - 6);
  const std::string kind = d.substr(progEnd + 1, 2);
  const std::string name = d.substr(progEnd + 4);
  if (kind != "DB" && kind != "DE") return false;
  // Programs are never removed: once the table is full a new one is refused, while known ones are
  // still followed.
  if (!FPrograms.count(prog) && FPrograms.size() >= kMaxPrograms) return false;
  auto& running = FPrograms[prog];
  if (kind == "DB") {
    if (running.size() >= kMaxRunningPerProgram) running.erase(running.begin());
    running.push_back(TRunning{name, nowMs, false});
    return true;
  }
  // Searched from the newest, so that a handler nested in one of the same name ends first; an end
  // without a begin changes nothing.
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    if (it->Name == name) {
      running.erase(std::next(it).base());
      break;
    }
  }
  return true;
}

std::vector<std::string> TDiagListener::NewHangs(uint64_t nowMs) {
  std::vector<std::string> lines;
  for (auto& [prog, running] : FPrograms) {
    for (TRunning& r : running) {
      if (r.Reported || nowMs - r.Since < FThreshold) continue;
      r.Reported = true;
      lines.push_back(prog + ": " + r.Name + " began " + std::to_string(nowMs - r.Since) + " ms ago and has not ended");
    }
  }
  return lines;
}

std::vector<std::string> TDiagListener::Status(uint64_t nowMs) const {
  std::vector<std::string> lines;
  for (const auto& [prog, running] : FPrograms) {
    std::string line = prog + ":";
    if (running.empty()) line += " idle";
    for (const TRunning& r : running) line += " " + r.Name + " (" + std::to_string(nowMs - r.Since) + " ms)";
    lines.push_back(line);
  }
  return lines;
}
