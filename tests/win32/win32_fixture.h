// Shared set-up of the Windows backend tests: the real platform installed for the test, waiting
// with the event loop running, and the stand-in game program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/testing/test_game_layout.h"
#include "platform/win32/testing/win32_test_support.h"
#include "platform/win32/win32_platform.h"

namespace win32_test {

// Like a user's installation: the program runs in a fresh folder holding a copy of the shipped
// Data/. The working folder is put back and the copy removed when the object goes.
class TDataHome {
 public:
  TDataHome(const std::string& prefix, const std::filesystem::path& data)
      : FPath(std::filesystem::temp_directory_path() / (prefix + std::to_string(plat::Clock().TickCount64()))),
        FPrevious(std::filesystem::current_path()) {
    std::error_code ec;
    std::filesystem::create_directories(FPath, ec);
    std::filesystem::copy(data, FPath / "Data", std::filesystem::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "cannot copy " << data << ": " << ec.message();
    std::filesystem::current_path(FPath, ec);
  }
  ~TDataHome() {
    std::error_code ec;
    std::filesystem::current_path(FPrevious, ec);
    std::filesystem::remove_all(FPath, ec);
  }
  TDataHome(const TDataHome&) = delete;
  TDataHome& operator=(const TDataHome&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath, FPrevious;
};

class Win32Test : public ::testing::Test {
 protected:
  Win32Test() : FPlatform(plat::CreateWin32Platform()), FGuard(*FPlatform) {}

  // Runs the event loop until done() holds or timeoutMs passed; the final value of done().
  static bool PumpUntil(const std::function<bool()>& done, uint64_t timeoutMs = 3000) {
    const uint64_t end = plat::Clock().TickCount64() + timeoutMs;
    while (!done()) {
      if (plat::Clock().TickCount64() > end) return done();
      PumpMessagesFor(10);
    }
    return true;
  }
  static void PumpFor(uint64_t ms) {
    PumpUntil([] { return false; }, ms);
  }

  std::unique_ptr<plat::IPlatform> FPlatform;
  plat::PlatformGuard FGuard;
};

// Finds top-level windows by exact title.
inline std::vector<plat::WindowHandle> WindowsTitled(const std::string& title) {
  std::vector<plat::WindowHandle> found;
  plat::Windows().EnumWindows([&](plat::WindowHandle w) {
    if (plat::Windows().WindowTitle(w) == title) found.push_back(w);
    return true;
  });
  return found;
}

// TestGameWindow started for one test, with its log file.
class GameWindowTest : public Win32Test {
 protected:
  // options: further TestGameWindow arguments (left=, top=, block=).
  void StartGame(bool second = false, const std::string& options = "") {
    FLogPath = (std::filesystem::temp_directory_path() /
                ("tarnix_game_" + std::to_string(plat::Clock().TickCount64()) + ".log"))
                   .string();
    ASSERT_TRUE(FGame.Start(ExeFolder() + "TestGameWindow.exe", "\"" + FLogPath + "\"" + (second ? " second" : "") +
                                                                    (options.empty() ? "" : " " + options)));
    const bool up = PumpUntil(
        [&] {
          return !WindowsTitled("World of Warcraft").empty() &&
                 (!second || !WindowsTitled("World of Warcraft 2").empty());
        },
        5000);
    ASSERT_TRUE(up) << "the game window did not appear";
    FGameWindow = WindowsTitled("World of Warcraft").front();
    PumpFor(200);  // let it paint
  }
  ~GameWindowTest() override {
    std::error_code ec;
    if (!FLogPath.empty()) std::filesystem::remove(FLogPath, ec);
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(FLogPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Waits until the log holds at least n lines; then returns them.
  std::vector<std::string> WaitForLog(size_t n) {
    PumpUntil([&] { return LogLines().size() >= n; }, 3000);
    return LogLines();
  }
  plat::TPoint ClientToScreen(int32_t x, int32_t y) {
    return plat::Windows().ClientToScreen(FGameWindow, plat::TPoint{x, y});
  }
  // Cursor moves issued back to back are sometimes lost under Wine: pace them.
  void MoveCursor(plat::TPoint p) {
    plat::Mouse().SetCursorPos(p);
    PumpFor(30);
  }

  TChildProcess FGame;
  std::string FLogPath;
  plat::WindowHandle FGameWindow = 0;
};

}  // namespace win32_test
