// The in-process front-end: practice game windows on the simulated desktop, in virtual time.
// The desktop object is also a platform to install over the simulation: before anything reads
// the screen or the cursor shape it brings every practice window up to the current virtual time,
// as a live game would have repainted meanwhile, even while the reader blocks in a Sleep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "practice/practice_client.h"
#include "practice/practice_world.h"

namespace practice {

class TPracticeSimWindow {
 public:
  // A top-level window titled "World of Warcraft" whose client area is clientOnScreen.
  TPracticeSimWindow(sim::SimPlatform& sim, TPracticeWorld& world, int32_t character, plat::TRect clientOnScreen,
                     uint64_t holdMs = 200);
  ~TPracticeSimWindow();
  TPracticeSimWindow(const TPracticeSimWindow&) = delete;
  TPracticeSimWindow& operator=(const TPracticeSimWindow&) = delete;

  plat::WindowHandle Handle() const { return FHandle; }
  TPracticeClient& Client() { return FClient; }
  // Brings the world to the current virtual time, takes in the cursor moves since the last call,
  // repaints the block and the bobber and sets the cursor shapes.
  void Refresh() { Refresh(true, true); }
  // The same, but the block is built only when someone is about to read it (`read`) or when its
  // cycling content moves on now, and the cursor shapes only when someone asks which one shows
  // (`cursors`); else they are only marked out of date. What a reader of the screen or the cursor
  // sees is the same either way: they are brought up to date before any such reading.
  void Refresh(bool read, bool cursors);
  // The window's client area on the screen (empty when the window is gone).
  plat::TRect ClientOnScreen() const;
  plat::CursorHandle LootCursor() const { return FLootCursor; }
  plat::CursorHandle BobberCursor() const { return FBobberCursor; }
  // How many of the platform's cursor moves (counted from the first) the window has taken in.
  size_t CursorMovesSeen() const { return FCursorMovesSeen; }

 private:
  TOrvanePoint ToOrvane(plat::TPoint client) const;
  plat::TRect ToClient(const TOrvaneRect& r) const;
  void PaintBobber();
  // Builds the block and paints it. A block that nobody reads (`mayWait`, built because the pages move
  // on) over a client that shows exactly FPainted waits instead: it is painted when the window is
  // read, unless a newer block replaced it by then, or before anything draws on the client.
  void PaintBlockNow(sim::SimWindow& w, bool mayWait = false);
  void PaintWaitingBlock(sim::SimWindow& w);
  void PaintShownBlock(sim::SimWindow& w, const TBlock& block);
  void SetCursorRegions(sim::SimWindow& w);

  sim::SimPlatform& FSim;
  TPracticeClient FClient;
  plat::WindowHandle FHandle = 0;
  std::unique_ptr<plat::ITimer> FTimer;
  plat::CursorHandle FLootCursor = 0, FBobberCursor = 0;
  size_t FCursorMovesSeen = 0;
  uint64_t FLastRefresh = UINT64_MAX;
  bool FDirty = true;
  bool FBlockStale = true;  // time moved or the game changed since the block was last built
  bool FCursorsStale = true;  // the same for the cursor shapes
  TBlock FPainted{};
  bool FBlockPainted = false;
  plat::TPoint FPaintedSize{0, 0};  // the client's size when the block was painted
  plat::TRect FBobberPainted{};
  // Whether the client may show something else than FPainted over the block: a line drawn on it, or
  // the bobber painted or wiped near it. Then changed lines are painted whole.
  uint64_t FDrawingsSeen = 0;
  bool FBlockOverdrawn = false;
  bool FBobberSplash = false;
  TBlock FWaiting{};
  bool FBlockWaits = false;
};

class TPracticeSimDesktop final : public plat::IPlatform, private plat::IScreen, private plat::IMouse {
 public:
  // A screen copy of the practice desktop takes one frame (16 ms) of virtual time.
  explicit TPracticeSimDesktop(sim::SimPlatform& sim) : FSim(sim) { FSim.SetScreenCopyMs(16); }
  // A practice window for a character of a world; owned by the desktop.
  TPracticeSimWindow& AddWindow(TPracticeWorld& world, int32_t character, plat::TRect clientOnScreen,
                                uint64_t holdMs = 200);
  void RefreshAll();
  // Every window brought to the current time; the block built only for those that r covers.
  void RefreshFor(const plat::TRect& r);
  const std::vector<std::unique_ptr<TPracticeSimWindow>>& Windows() const { return FWindows; }
  // Lets the platform forget the cursor moves every window has taken in (a long run's memory).
  void DropSeenCursorMoves();

  plat::IClock& Clock() override { return FSim.Clock(); }
  plat::IWindows& Windows() override { return FSim.Windows(); }
  plat::IMouse& Mouse() override { return *this; }
  plat::IClipboard& Clipboard() override { return FSim.Clipboard(); }
  plat::IScreen& Screen() override { return *this; }
  plat::ISystem& System() override { return FSim.System(); }
  plat::IToolkit& Toolkit() override { return FSim.Toolkit(); }

 private:
  // IScreen
  plat::TPoint ScreenSize() override { return FSim.Screen().ScreenSize(); }
  void CopyScreen(const plat::TRect& r, plat::TBitmap& dst) override;
  void DrawLine(plat::WindowHandle t, plat::TPoint a, plat::TPoint b, plat::TColor c, int32_t w) override {
    FSim.Screen().DrawLine(t, a, b, c, w);
  }
  // IMouse
  plat::TPoint GetCursorPos() override { return FSim.Mouse().GetCursorPos(); }
  bool SetCursorPos(plat::TPoint p) override { return FSim.Mouse().SetCursorPos(p); }
  void MouseEvent(uint32_t flags) override;
  plat::CursorHandle CurrentCursor() override;
  void DrawCursor(plat::CursorHandle c, plat::TBitmap& bmp) override { FSim.Mouse().DrawCursor(c, bmp); }
  plat::TPoint CursorHotSpot(plat::CursorHandle c) override { return FSim.Mouse().CursorHotSpot(c); }

  sim::SimPlatform& FSim;
  std::vector<std::unique_ptr<TPracticeSimWindow>> FWindows;
};

}  // namespace practice
