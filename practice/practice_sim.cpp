#include "practice/practice_sim.h"

#include <algorithm>

namespace practice {

namespace {
const plat::TColor kGround = plat::RGBColor(58, 82, 40);
const plat::TColor kWater = plat::RGBColor(20, 60, 140);
const plat::TColor kFloat = plat::RGBColor(200, 30, 30);
const plat::TColor kSplash = plat::RGBColor(240, 240, 255);

// A solid square (the loot cursor) or a ring with a dot (the bobber's). The ring is 4 pixels thick so
// that the ordinary arrow, drawn over it, covers some of its pixels: a cursor's picture is sampled
// drawn over whatever the previous draw left, and a ring the arrow fell inside would leave the
// two pictures alike.
plat::TBitmap CursorImage(plat::TColor colour, bool ring) {
  plat::TBitmap img(32, 32, sim::kTransparent);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const bool band = x < 4 || y < 4 || x > 19 || y > 19;
      if (!ring || band || (x > 8 && x < 15 && y > 8 && y < 15)) img.SetPixel(x, y, colour);
    }
  return img;
}
}  // namespace

TPracticeSimWindow::TPracticeSimWindow(sim::SimPlatform& sim, TPracticeWorld& world, int32_t character,
                                       plat::TRect clientOnScreen, uint64_t holdMs)
    : FSim(sim), FClient(world, character, holdMs) {
  FHandle = FSim.CreateWindow("World of Warcraft", clientOnScreen);
  sim::SimWindow* w = FSim.Window(FHandle);
  w->Client.Fill(kGround);
  FLootCursor = FSim.AddCursorImage(CursorImage(plat::RGBColor(230, 190, 40), false));
  FBobberCursor = FSim.AddCursorImage(CursorImage(plat::RGBColor(90, 200, 255), true));
  FCursorMovesSeen = FSim.CursorMovesDropped() + FSim.CursorMoves().size();
  w->OnKey = [this](const sim::KeyEvent& e) {
    FClient.OnKey(e.Time, e.Message, e.WParam, [this] { return FSim.Clipboard().GetText(); });
    FDirty = true;
  };
  w->OnMouse = [this](uint32_t flags, plat::TPoint client) {
    FClient.OnMouse(FSim.Now(), flags, ToOrvane(client));
    FDirty = true;
  };
  w->OnClientDrawing = [this] {
    if (sim::SimWindow* win = FSim.Window(FHandle)) PaintWaitingBlock(*win);
  };
  FTimer = FSim.Clock().CreateTimer();
  FTimer->SetInterval(100);
  FTimer->SetOnTimer([this] { Refresh(false, false); });
  FTimer->SetEnabled(true);
  world.AdvanceTo(FSim.Now());
  Refresh();
}

TPracticeSimWindow::~TPracticeSimWindow() {
  FTimer.reset();
  FSim.CloseWindow(FHandle);
}

TOrvanePoint TPracticeSimWindow::ToOrvane(plat::TPoint client) const {
  const plat::TRect r = FSim.Windows().GetClientRect(FHandle);
  if (r.Width() <= 0 || r.Height() <= 0) return {};
  return TOrvanePoint{client.X * 1024.0 / r.Width(), client.Y * 768.0 / r.Height()};
}

plat::TRect TPracticeSimWindow::ToClient(const TOrvaneRect& o) const {
  const plat::TRect r = FSim.Windows().GetClientRect(FHandle);
  return plat::TRect{OrvaneToClient(o.Left, r.Width(), 1024), OrvaneToClient(o.Top, r.Height(), 768),
                     OrvaneToClient(o.Right, r.Width(), 1024), OrvaneToClient(o.Bottom, r.Height(), 768)};
}

plat::TRect TPracticeSimWindow::ClientOnScreen() const {
  const sim::SimWindow* w = FSim.Window(FHandle);
  if (!w) return {};
  const plat::TPoint at{w->WindowRect.Left + w->ClientOffset.X, w->WindowRect.Top + w->ClientOffset.Y};
  return plat::TRect{at.X, at.Y, at.X + w->Client.Width(), at.Y + w->Client.Height()};
}

void TPracticeSimWindow::Refresh(bool read, bool cursors) {
  sim::SimWindow* w = FSim.Window(FHandle);
  if (!w) return;
  const auto& moves = FSim.CursorMoves();
  const size_t dropped = FSim.CursorMovesDropped();
  for (; FCursorMovesSeen < dropped + moves.size(); ++FCursorMovesSeen) {
    const plat::TPoint screen = moves[FCursorMovesSeen - dropped].second;
    if (FSim.Windows().WindowFromPoint(screen) != FHandle) continue;
    FClient.CursorSeen(ToOrvane(FSim.Windows().ScreenToClient(FHandle, screen)));
    FDirty = true;
  }
  if (FSim.Now() == FLastRefresh && !FDirty) {
    if (read && FBlockStale) PaintBlockNow(*w);
    else if (read) PaintWaitingBlock(*w);
    if (cursors && FCursorsStale) SetCursorRegions(*w);
    return;
  }
  // A live game repaints every frame: what was drawn on the screen over it is gone once time moved.
  if (FSim.Now() != FLastRefresh) FSim.Repainted(FHandle);
  FLastRefresh = FSim.Now();
  FDirty = false;
  FClient.World().AdvanceTo(FSim.Now());
  FBlockStale = true;
  if (read || FClient.BlockStepDue(FSim.Now())) PaintBlockNow(*w, !read);
  PaintBobber();
  FCursorsStale = true;
  if (cursors) SetCursorRegions(*w);
}

void TPracticeSimWindow::SetCursorRegions(sim::SimWindow& w) {
  FCursorsStale = false;
  w.CursorRegions.clear();
  for (const TCursorArea& a : FClient.CursorAreas())
    w.CursorRegions.push_back(
        sim::CursorRegion{ToClient(a.Rect), a.Kind == TCursorKind::Bobber ? FBobberCursor : FLootCursor});
}

void TPracticeSimWindow::PaintBlockNow(sim::SimWindow& w, bool mayWait) {
  FBlockStale = false;
  FBlockWaits = false;
  const TBlock block = FClient.BuildBlock(FSim.Now());
  // A block that waits on a client showing exactly FPainted ends up painted the same, squares and
  // all, whether the blocks before it were painted or not.
  if (mayWait && FBlockPainted && plat::TPoint{w.Client.Width(), w.Client.Height()} == FPaintedSize &&
      !FBlockOverdrawn && w.ClientDrawings == FDrawingsSeen) {
    if (block != FPainted) {
      FWaiting = block;
      FBlockWaits = true;
    }
    return;
  }
  PaintShownBlock(w, block);
}

void TPracticeSimWindow::PaintWaitingBlock(sim::SimWindow& w) {
  if (!FBlockWaits) return;
  FBlockWaits = false;
  PaintShownBlock(w, FWaiting);
}

void TPracticeSimWindow::PaintShownBlock(sim::SimWindow& w, const TBlock& block) {
  // A client of another size (resized) gets the whole block again, on its own grid.
  const plat::TPoint size{w.Client.Width(), w.Client.Height()};
  if (FBlockPainted && size != FPaintedSize) FBlockPainted = false;
  if (!FBlockPainted || block != FPainted) {
    const bool untouched = !FBlockOverdrawn && w.ClientDrawings == FDrawingsSeen;
    if (FBlockPainted) PaintBlockChanges(w.Client, block, FPainted, untouched);
    else PaintBlock(w.Client, block);
    FDrawingsSeen = w.ClientDrawings;
    FBlockOverdrawn = false;
    FPaintedSize = size;
    FPainted = block;
    FBlockPainted = true;
  }
}

void TPracticeSimWindow::PaintBobber() {
  sim::SimWindow* w = FSim.Window(FHandle);
  TOrvaneRect o;
  const bool shows = FClient.BobberRect(o);
  const plat::TRect r = shows ? ToClient(o) : plat::TRect{};
  const bool splash = shows && FClient.Character().Bobber.Biting(FClient.World().Now());
  if (r == FBobberPainted && splash == FBobberSplash) return;
  PaintWaitingBlock(*w);  // the waiting block goes under the bobber, as it would have
  // The block lies within Orvane (1, 1)-(900, 12); a little more is kept clear of doubt.
  const plat::TRect near{0, 0, OrvaneToClient(902, w->Client.Width(), 1024) + 2,
                         OrvaneToClient(14, w->Client.Height(), 768) + 2};
  for (const plat::TRect& q : {FBobberPainted, r})
    if (q.Left < near.Right && near.Left < q.Right && q.Top < near.Bottom && near.Top < q.Bottom) FBlockOverdrawn = true;
  w->Client.FillRect(FBobberPainted, kGround);
  FBobberPainted = r;
  FBobberSplash = splash;
  if (!shows) return;
  w->Client.FillRect(r, splash ? kSplash : kWater);
  if (!splash) {
    const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, s = std::max(2, r.Width() / 6);
    w->Client.FillRect(plat::TRect{cx - s, cy - s, cx + s, cy + s}, kFloat);
  }
}

// --- Desktop --------------------------------------------------------------------------------------

TPracticeSimWindow& TPracticeSimDesktop::AddWindow(TPracticeWorld& world, int32_t character, plat::TRect clientOnScreen,
                                                   uint64_t holdMs) {
  FWindows.push_back(std::make_unique<TPracticeSimWindow>(FSim, world, character, clientOnScreen, holdMs));
  return *FWindows.back();
}

void TPracticeSimDesktop::RefreshAll() {
  for (auto& w : FWindows) w->Refresh();
}

void TPracticeSimDesktop::RefreshFor(const plat::TRect& r) {
  for (auto& w : FWindows) {
    const plat::TRect c = w->ClientOnScreen();
    w->Refresh(c.Left < r.Right && r.Left < c.Right && c.Top < r.Bottom && r.Top < c.Bottom, false);
  }
}

void TPracticeSimDesktop::DropSeenCursorMoves() {
  size_t seen = SIZE_MAX;
  for (const auto& w : FWindows)  // a closed window reads no more moves
    if (FSim.Window(w->Handle())) seen = std::min(seen, w->CursorMovesSeen());
  if (seen != SIZE_MAX) FSim.DropCursorMoves(seen);
}

void TPracticeSimDesktop::CopyScreen(const plat::TRect& r, plat::TBitmap& dst) {
  RefreshFor(r);
  FSim.Screen().CopyScreen(r, dst);
}

void TPracticeSimDesktop::MouseEvent(uint32_t flags) {
  RefreshFor(plat::TRect{});  // the click lands on what the game shows now
  FSim.Mouse().MouseEvent(flags);
}

plat::CursorHandle TPracticeSimDesktop::CurrentCursor() {
  RefreshFor(plat::TRect{});
  // The shape comes from the window under the cursor alone: only its cursor regions are brought
  // up to date (the others' stay marked out of date until someone asks over them).
  const plat::WindowHandle under = FSim.Windows().WindowFromPoint(FSim.Mouse().GetCursorPos());
  for (auto& w : FWindows)
    if (w->Handle() == under) w->Refresh(false, true);
  return FSim.Mouse().CurrentCursor();
}

}  // namespace practice
