// The contract's environment on the simulated desktop: the stand-in game is two simulated windows
// that paint and log like the real test program, time is virtual, the datagram peer a real socket.
#include <arpa/inet.h>

#include "contract/platform_contract.h"
#include "platform/sim/sim_platform.h"
#include "platform/win32/testing/test_game_layout.h"
#include "support/loopback_peer.h"

namespace contract {
namespace {

// Implements the contract environment on a SimPlatform. OpenGame creates two windows, paints their
// client bitmaps once and hangs callbacks on them that append a line of text per event to that
// window's log, which Received copies out. Pass advances the simulator, so waiting costs no real
// delay, while datagrams go through a real loopback socket. Each call of MakeContractEnv builds a
// new environment, so every test starts without windows and with empty logs.
class SimUdpPeer final : public IUdpPeer {
 public:
  uint16_t Port() const override { return FPeer.Port(); }
  std::optional<std::string> Receive(uint32_t, uint16_t* fromPort) override {
    // Loopback delivers at once; the peer's own short wait bounds a test that fails.
    const std::string d = FPeer.Receive();
    // The peer reports that nothing came by this text, which is turned into an empty optional
    // here.
    if (d == "<nothing>") return std::nullopt;
    // Socket addresses hold the port in network byte order; callers get it in host order and can
    // pass it back to SendTo.
    if (fromPort) *fromPort = ntohs(FPeer.LastSender().sin_port);
    return d;
  }
  bool SendTo(uint16_t port, const std::string& datagram) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    FPeer.SendTo(to, datagram);
    return true;
  }

 private:
  LoopbackPeer FPeer;
};

class SimContractEnv final : public IContractEnv {
 public:
  plat::IPlatform& Platform() override { return FSim; }

  bool OpenGame() override {
    FFirst = Open("World of Warcraft", game_layout::kLeft + 8, false, FFirstLog);
    FSecond = Open("World of Warcraft 2", game_layout::kSecondLeft + 8, true, FSecondLog);
    // Over the right half of the first window the cursor takes another shape.
    plat::TBitmap hand(32, 32, sim::kTransparent);
    // The shape is a bar over columns 4 to 9 and rows 0 to 11, on a block over columns 0 to 15 and
    // rows 12 to 23. The rest stays transparent, and the hot spot 6, 0 lies on the bar's top row.
    hand.FillRect(plat::TRect{4, 0, 10, 12}, plat::RGBColor(255, 255, 255));
    hand.FillRect(plat::TRect{0, 12, 16, 24}, plat::RGBColor(255, 255, 255));
    const plat::CursorHandle handCursor = FSim.AddCursorImage(hand, plat::TPoint{6, 0});
    // The region is in client coordinates and starts at x = 160; left of it the window keeps its
    // default cursor.
    FSim.Window(FFirst)->CursorRegions.push_back(
        {plat::TRect{game_layout::kClientWidth / 2, 0, game_layout::kClientWidth, game_layout::kClientHeight},
         handCursor});
    return true;
  }

  void CloseGame() override {
    // Handles that are 0 or whose window is already closed are skipped, so a second call, as from
    // the fixture's destructor, does nothing.
    for (plat::WindowHandle w : {FFirst, FSecond})
      if (w && FSim.Window(w) && FSim.Window(w)->Alive) FSim.CloseWindow(w);
    FFirst = FSecond = 0;
  }

  std::vector<std::string> Received(bool secondWindow) override { return secondWindow ? FSecondLog : FFirstLog; }

  void PressKey(uint32_t virtualKey) override { FSim.InjectHotKey(virtualKey); }

  void Pass(uint32_t ms) override { FSim.RunFor(ms); }

  std::unique_ptr<IUdpPeer> OpenUdpPeer() override { return std::make_unique<SimUdpPeer>(); }

 private:
  plat::WindowHandle Open(const std::string& title, int32_t left, bool second, std::vector<std::string>& log) {
    const plat::WindowHandle w = FSim.CreateWindow(
        title,
        plat::RectFromBounds(left, game_layout::kTop + 30, game_layout::kClientWidth, game_layout::kClientHeight));
    sim::SimWindow& win = *FSim.Window(w);
    for (const game_layout::TQuadrant& q : game_layout::Quadrants(second))
      win.Client.FillRect(plat::TRect{q.Left, q.Top, q.Right, q.Bottom}, plat::RGBColor(q.R, q.G, q.B));
    // Holds the log by reference, so events that come after Open has returned still reach the
    // member that Received reads. Return pressed gives "KEYDOWN 13".
    win.OnKey = [&log](const sim::KeyEvent& e) {
      const char* what = e.Message == plat::WM_KEYDOWN_ ? "KEYDOWN" : e.Message == plat::WM_KEYUP_ ? "KEYUP" : "KEY?";
      log.push_back(std::string(what) + " " + std::to_string(e.WParam));
    };
    // Both press and release carry the point, so a left click at 30, 40 leaves "LBUTTONDOWN 30 40"
    // and "LBUTTONUP 30 40".
    win.OnMouse = [&log](uint32_t flags, plat::TPoint p) {
      const char* what = flags == plat::MOUSE_LEFTDOWN    ? "LBUTTONDOWN"
                         : flags == plat::MOUSE_LEFTUP    ? "LBUTTONUP"
                         : flags == plat::MOUSE_RIGHTDOWN ? "RBUTTONDOWN"
                         : flags == plat::MOUSE_RIGHTUP   ? "RBUTTONUP"
                                                          : "BUTTON?";
      log.push_back(std::string(what) + " " + std::to_string(p.X) + " " + std::to_string(p.Y));
    };
    return w;
  }

  sim::SimPlatform FSim{1};
  plat::WindowHandle FFirst = 0, FSecond = 0;
  std::vector<std::string> FFirstLog, FSecondLog;
};

}  // namespace

std::unique_ptr<IContractEnv> MakeContractEnv() { return std::make_unique<SimContractEnv>(); }

}  // namespace contract
