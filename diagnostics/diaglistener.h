// The listening side of the debug notices: which handler of which program is running, and which
// began and has not ended for too long. Used by tarnix-diagserver; no socket here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TDiagListener {
 public:
  explicit TDiagListener(uint64_t hangThresholdMs) : FThreshold(hangThresholdMs) {}

  // One datagram at time nowMs. False when it is not a debug notice (it is then ignored).
  bool Feed(const std::string& datagram, uint64_t nowMs);
  // Lines for handlers that crossed the threshold since the last call, each handler once.
  std::vector<std::string> NewHangs(uint64_t nowMs);
  // One line per program: what runs now, with how long it has run.
  std::vector<std::string> Status(uint64_t nowMs) const;

 private:
  struct TRunning {
    std::string Name;
    uint64_t Since;
    bool Reported;
  };
  uint64_t FThreshold;
  std::map<std::string, std::vector<TRunning>> FPrograms;  // by program id; innermost last
};
