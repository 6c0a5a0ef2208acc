// The Windows reading of the process's memory (working set), compiled into the platform library
// of the Windows build.
// The process status header needs the system header before it.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include "platform/process_memory.h"

namespace plat {

TProcessMemory ProcessMemory() {
  TProcessMemory m;
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) {
    m.ResidentKb = static_cast<int64_t>(c.WorkingSetSize / 1024);
    m.PeakKb = static_cast<int64_t>(c.PeakWorkingSetSize / 1024);
  }
  return m;
}

}  // namespace plat
