// The contract's environment on the real desktop: the stand-in game is TestGameWindow.exe, a
// separate program whose windows log what they receive to a file; time is real, with the event
// loop running while it passes.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "contract/platform_contract.h"
#include "platform/win32/testing/win32_test_support.h"
#include "platform/win32/win32_platform.h"
#include "win32/win32_fixture.h"

namespace contract {
namespace {

class Win32UdpPeer final : public IUdpPeer {
 public:
  uint16_t Port() const override { return FPeer.Port(); }
  std::optional<std::string> Receive(uint32_t timeoutMs, uint16_t* fromPort) override {
    return FPeer.Receive(timeoutMs, fromPort);
  }
  bool SendTo(uint16_t port, const std::string& datagram) override { return FPeer.SendTo(port, datagram); }

 private:
  win32_test::TUdpPeer FPeer;
};

// Owns the platform, the child process and the log path the two sides share: OpenGame picks the
// path and hands it to the child, and Received reads that same file back.
class Win32ContractEnv final : public IContractEnv {
 public:
  Win32ContractEnv() : FPlatform(plat::CreateWin32Platform()) {}
  ~Win32ContractEnv() override {
    // The child's process object goes before its log, because Windows normally refuses to delete a
    // file another process still holds open. The error_code overload keeps a failed removal from
    // throwing out of the destructor.
    CloseGame();
    std::error_code ec;
    if (!FLogPath.empty()) std::filesystem::remove(FLogPath, ec);
  }

  plat::IPlatform& Platform() override { return *FPlatform; }

  bool OpenGame() override {
    // The clock stamp gives each opening a log name of its own, so lines left by an earlier run
    // are not read as this one's.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    FLogPath =
        (std::filesystem::temp_directory_path() / ("tarnix_contract_" + std::to_string(stamp) + ".log")).string();
    FGame = std::make_unique<win32_test::TChildProcess>();
    if (!FGame->Start(win32_test::ExeFolder() + "TestGameWindow.exe", "\"" + FLogPath + "\" second")) return false;
    // Both windows must turn up within 5000 ms. The wait goes through Pass, so this thread's
    // messages keep being handled meanwhile.
    const uint64_t end = FPlatform->Clock().TickCount64() + 5000;
    while (win32_test::WindowsTitled("World of Warcraft").empty() ||
           win32_test::WindowsTitled("World of Warcraft 2").empty()) {
      if (FPlatform->Clock().TickCount64() > end) return false;
      Pass(20);
    }
    Pass(200);  // let them paint
    return true;
  }

  void CloseGame() override { FGame.reset(); }

  std::vector<std::string> Received(bool secondWindow) override {
    std::vector<std::string> lines;
    std::ifstream in(FLogPath);
    // The second window's lines carry the prefix "W2 ", which is cut off: "W2 abc" comes back as
    // "abc" when secondWindow is true and is skipped otherwise. A log that cannot be opened gives
    // an empty list.
    for (std::string line; std::getline(in, line);) {
      const bool second = line.rfind("W2 ", 0) == 0;
      if (second == secondWindow) lines.push_back(second ? line.substr(3) : line);
    }
    return lines;
  }

  void PressKey(uint32_t virtualKey) override { win32_test::PressKey(virtualKey); }

  void Pass(uint32_t ms) override { win32_test::PumpMessagesFor(ms); }

  std::unique_ptr<IUdpPeer> OpenUdpPeer() override { return std::make_unique<Win32UdpPeer>(); }

 private:
  std::unique_ptr<plat::IPlatform> FPlatform;
  std::unique_ptr<win32_test::TChildProcess> FGame;
  // Empty until OpenGame sets it, which tells the destructor there is no log to remove.
  std::string FLogPath;
};

}  // namespace

std::unique_ptr<IContractEnv> MakeContractEnv() { return std::make_unique<Win32ContractEnv>(); }

}  // namespace contract
