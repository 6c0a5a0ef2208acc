// Shared by the fuzz targets: a private working folder (the current directory from the first input
// on, so give libFuzzer absolute paths) for the files a reader must find on disk,
// the messenger kept off standard output, and a simulated desktop for the code that needs one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "diagnostics/ltrace_unit.h"
#include "platform/sim/sim_platform.h"

namespace fuzz {

// The folder of this process, made and entered at the first call; removed when the process ends.
inline const std::string& WorkDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    const fs::path d = fs::temp_directory_path() / ("tarnix-fuzz-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(d, ec);
    fs::current_path(d, ec);
    std::atexit([] {
      std::error_code e;
      fs::current_path(fs::temp_directory_path(), e);
      fs::remove_all(fs::temp_directory_path() / ("tarnix-fuzz-" + std::to_string(getpid())), e);
    });
    // Thousands of reported errors a second: the lines are built, not printed.
    M.EchoToStdout = false;
    return d.string();
  }();
  return dir;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A simulated desktop installed for the whole run, with one game window of the given client size.
class Desktop {
 public:
  Desktop(int32_t width, int32_t height) : FGuard(FSim) {
    WorkDir();
    FSim.SetScreenSize(8 + width + 8, 31 + height + 8);
    Window = FSim.CreateWindow("World of Warcraft", plat::RectFromBounds(8, 31, width, height));
  }
  sim::SimPlatform& Sim() { return FSim; }
  plat::WindowHandle Window = 0;

 private:
  sim::SimPlatform FSim{1};
  plat::PlatformGuard FGuard;
};

}  // namespace fuzz
