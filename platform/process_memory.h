// The memory of this process as the operating system counts it, for the tools that report it
// (tarnix-sim, the soak benchmark). A fact of the machine, not of any simulated desktop.
#pragma once

#include <cstdint>

namespace plat {

struct TProcessMemory {
  int64_t ResidentKb = 0;  // in use now
  int64_t PeakKb = 0;      // the most ever in use
};

// Zeros when the system does not tell.
TProcessMemory ProcessMemory();

}  // namespace plat
