/*
 * Fills the two figures from separate sources, so if one cannot be read it stays 0 and the other
 * is still reported.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "platform/process_memory.h"

namespace plat {

TProcessMemory ProcessMemory() {
  TProcessMemory m;
  std::ifstream in("/proc/self/statm");
  int64_t size = 0, resident = 0;
  // statm counts pages: with 4096-byte pages, 300 resident pages give 300 * 4 = 1200 KB.
  if (in >> size >> resident) m.ResidentKb = resident * (::sysconf(_SC_PAGESIZE) / 1024);
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) == 0) m.PeakKb = static_cast<int64_t>(u.ru_maxrss);  // kilobytes on Linux
  return m;
}

}  // namespace plat
