/*
 * Keeps a whole desktop in memory: windows with client bitmaps, a cursor, a screen to copy, hot
 * keys, timers and sockets, timed by one virtual clock, FNow. RunFor drives it, jumping the clock
 * from one due timer to the next, calling the handler and polling the sockets in between; Sleep
 * moves the clock from inside a handler and runs scheduled actions but no timers. FZOrder, front
 * window first, settles which window the mouse hits and which one a screen copy shows. Input
 * handlers run inside the call that sends the key or click. A closed window keeps its entry but is
 * marked dead, and lookups then treat its handle as unknown.
 */
#include "platform/sim/sim_platform.h"

#include <algorithm>

#include "platform/sim/sim_toolkit.h"
#include "platform/sim/sim_udp.h"

namespace sim {

namespace {
// A frame like an ordinary captioned window: borders and a title bar around the client area.
constexpr int32_t kBorder = 4;
constexpr int32_t kTitleBar = 26;
const TColor kFrameColor = plat::RGBColor(192, 192, 192);
}  // namespace

// --- Timers ---------------------------------------------------------------------------------------

SimTimer::SimTimer(SimPlatform& owner, uint64_t order) : FOwner(owner), FOrder(order) {
  // FTimers and FTimerDue are parallel lists: slot i of both belongs to the same timer, so they
  // must grow and shrink together. The slot reads as stopped until TimerChanged writes a due time
  // into it.
  FOwner.FTimers.push_back(this);
  FOwner.FTimerDue.push_back(SimPlatform::kTimerStopped);
}

SimTimer::~SimTimer() {
  auto& v = FOwner.FTimers;
  const auto at = std::find(v.begin(), v.end(), this);
  if (at == v.end()) return;
  // The index is worked out from the iterator, so the due time has to go before the erase below
  // invalidates it.
  FOwner.FTimerDue.erase(FOwner.FTimerDue.begin() + (at - v.begin()));
  v.erase(at);
}

void SimTimer::SetInterval(uint32_t ms) {
  FInterval = ms;
  // Changing the interval of a running timer starts its wait afresh: at time 1000 an interval of
  // 200 makes it due at 1200, however long it had already waited.
  if (FEnabled) FDue = FOwner.FNow + FInterval;
  FOwner.TimerChanged(*this);
}

void SimTimer::SetEnabled(bool enabled) {
  // Only the step from off to on sets a new due time; enabling a timer that is already running
  // does not postpone it.
  if (enabled && !FEnabled) FDue = FOwner.FNow + FInterval;
  FEnabled = enabled;
  FOwner.TimerChanged(*this);
}

SimPlatform::SimPlatform(uint64_t seed) : FRandom(seed), FToolkit(std::make_unique<SimToolkit>(*this)) {
  TBitmap arrow(32, 32, kTransparent);
  // Row y gets y / 2 + 1 white pixels, so the triangle grows from one pixel in row 0 to eight in
  // row 15; the rest stays transparent.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x <= y / 2; ++x) arrow.SetPixel(x, y, plat::RGBColor(255, 255, 255));
  FCursors[DefaultCursor()] = CursorImage(arrow, {0, 0});
}

// Finds the opaque stretches of each row once, so that DrawCursor can copy them whole instead of
// testing each pixel. A row whose only opaque pixels are columns 1 and 2 gives one run with start
// 1 and length 2.
SimPlatform::CursorImage::CursorImage(const TBitmap& image, TPoint hotSpot) : Image(image), HotSpot(hotSpot) {
  for (int32_t y = 0; y < Image.Height(); ++y) {
    const TColor* row = Image.Row(y);
    for (int32_t x = 0; x < Image.Width();) {
      if (row[x] == kTransparent) {
        ++x;
        continue;
      }
      const int32_t from = x;
      while (x < Image.Width() && row[x] != kTransparent) ++x;
      Runs.push_back(Run{y, from, x - from});
    }
  }
}

SimPlatform::~SimPlatform() = default;

plat::IToolkit& SimPlatform::Toolkit() { return *FToolkit; }

std::unique_ptr<plat::ITimer> SimPlatform::CreateTimer() {
  return std::make_unique<SimTimer>(*this, FNextTimerOrder++);
}

void SimPlatform::TimerChanged(const SimTimer& t) {
  const auto at = std::find(FTimers.begin(), FTimers.end(), &t);
  if (at == FTimers.end()) return;
  // An interval of 0 counts as stopped even when the timer is enabled. Otherwise the timer would
  // be due again at the same instant and RunFor would never get past it.
  FTimerDue[static_cast<size_t>(at - FTimers.begin())] = t.FEnabled && t.FInterval != 0 ? t.FDue : kTimerStopped;
}

SimTimer* SimPlatform::NextDueTimer(uint64_t limit) {
  // The earliest due, the first made among equals. Timers join the list when made and leave it
  // when destroyed, so the list is in the order they were made: the first smallest due along it
  // is the one. A plain minimum, without a branch per timer.
  size_t best = 0;
  uint64_t bestDue = kTimerStopped;
  const uint64_t* due = FTimerDue.data();
  for (size_t i = 0, n = FTimerDue.size(); i < n; ++i) {
    const bool earlier = due[i] < bestDue;
    best = earlier ? i : best;
    bestDue = earlier ? due[i] : bestDue;
  }
  // The limit is inclusive: a timer due exactly at the end of a RunFor still fires. With no
  // timers, bestDue keeps its starting value and FTimers is not indexed.
  return bestDue == kTimerStopped || bestDue > limit ? nullptr : FTimers[best];
}

// With a 50 ms timer due at 100, RunFor(200) from time 0 fires it at 100, 150 and 200. If the
// handler at 100 sleeps 70 ms, the clock stands at 170, the event due at 150 fires then, and the
// next is due at 220, after the end.
void SimPlatform::RunFor(uint64_t ms) {
  const uint64_t end = FNow + ms;
  PumpNetwork();
  while (SimTimer* t = NextDueTimer(end)) {
    // A handler that slept past a deadline makes the timer late, never early or doubled.
    FNow = std::max(FNow, t->FDue);
    RunScheduled();
    // The next due time is set before the handler runs, so a SetInterval or SetEnabled made by the
    // handler has the last word. It also means the timer is not touched after its handler, which
    // may destroy it.
    t->FDue = FNow + t->FInterval;
    TimerChanged(*t);
    if (t->FOnTimer) {
      const auto handler = t->FOnTimer;
      (*handler)();
    }
    PumpNetwork();
  }
  // A handler that slept beyond the end has already moved the clock further; the maximum keeps
  // time from running backwards.
  FNow = std::max(FNow, end);
  RunScheduled();
}

// Timers that fall due during the sleep wait for RunFor to fire them late, so one handler is not
// interrupted by another.
void SimPlatform::Sleep(uint32_t ms) {
  FNow += ms;
  RunScheduled();
}

// An action whose time has already come runs inside this call, before At returns.
void SimPlatform::At(uint64_t time, std::function<void()> action) {
  FScheduled.emplace_back(time, std::move(action));
  RunScheduled();
}

// Runs what is due in the order it was added, not by time. The clock does not stop at scheduled
// times: with timers due at 100 and 200, an action set for 120 runs when the clock reaches 200,
// before that timer's handler.
void SimPlatform::RunScheduled() {
  for (size_t i = 0; i < FScheduled.size();) {
    if (FScheduled[i].first > FNow) {
      ++i;
      continue;
    }
    // The action is taken out of the list before it runs, because it may call At or Sleep and so
    // come back here; left in place it would run twice. The scan then restarts at 0, since the
    // list may have changed under the index.
    auto action = std::move(FScheduled[i].second);
    FScheduled.erase(FScheduled.begin() + static_cast<std::ptrdiff_t>(i));
    action();  // may schedule more
    i = 0;
  }
}

void SimPlatform::PumpNetwork() {
  // Copy: a receive handler may create or destroy sockets.
  const std::vector<SimUdpSocket*> sockets = FSockets;
  // Each pointer is looked up in the live list before use, so a socket destroyed by an earlier
  // handler is skipped. One created meanwhile waits for the next pump.
  for (SimUdpSocket* s : sockets)
    if (std::find(FSockets.begin(), FSockets.end(), s) != FSockets.end()) s->Poll();
}

// --- Desktop --------------------------------------------------------------------------------------

WindowHandle SimPlatform::CreateWindow(const std::string& title, TRect clientOnScreen) {
  SimWindow w;
  w.Handle = NewHandle();
  w.Title = title;
  // The caller gives the client area and the frame is added around it: a client of (100,
  // 100)-(500, 400) makes a window of (96, 74)-(504, 404).
  w.WindowRect = TRect{clientOnScreen.Left - kBorder, clientOnScreen.Top - kTitleBar, clientOnScreen.Right + kBorder,
                       clientOnScreen.Bottom + kBorder};
  w.ClientOffset = TPoint{kBorder, kTitleBar};
  w.Client.SetSize(clientOnScreen.Width(), clientOnScreen.Height(), 0);
  const WindowHandle h = w.Handle;
  // FWindowAt points at the window stored inside FWindows, so entries there must stay where they
  // are; CloseWindow marks a window dead rather than erasing it.
  FWindowAt.emplace_back(h, &FWindows.emplace(h, std::move(w)).first->second);
  // A new window is put in front of the others but gets neither the foreground nor the focus.
  FZOrder.insert(FZOrder.begin(), h);
  return h;
}

SimWindow* SimPlatform::FindWindow(WindowHandle w) const {
  // A handful of windows: a look along the list is quicker than a tree.
  for (const auto& [handle, window] : FWindowAt)
    if (handle == w) return window->Alive ? window : nullptr;
  return nullptr;
}

SimWindow* SimPlatform::Window(WindowHandle w) { return FindWindow(w); }

const SimWindow* SimPlatform::Window(WindowHandle w) const { return FindWindow(w); }

void SimPlatform::CloseWindow(WindowHandle w) {
  SimWindow* win = Window(w);
  if (!win) return;
  win->Alive = false;
  win->OnKey = nullptr;
  win->OnMouse = nullptr;
  win->OnHotKey = nullptr;
  FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), w), FZOrder.end());
  // The closed window has already left FZOrder, so the front entry is its successor. The focus is
  // not passed on; it becomes 0.
  if (FForeground == w) FForeground = FZOrder.empty() ? 0 : FZOrder.front();
  if (FFocus == w) FFocus = 0;
}

// Changes the stacking only; SetForegroundWindow also makes the window the foreground one.
void SimPlatform::BringToTop(WindowHandle w) {
  if (!Window(w)) return;
  FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), w), FZOrder.end());
  FZOrder.insert(FZOrder.begin(), w);
}

void SimPlatform::Minimize(WindowHandle w, bool minimized) {
  if (SimWindow* win = Window(w)) win->Minimized = minimized;
}

bool SimPlatform::IsIconic(WindowHandle w) {
  const SimWindow* win = Window(w);
  return win && win->Minimized;
}

void SimPlatform::MoveClientTo(WindowHandle w, TPoint screen) {
  SimWindow* win = Window(w);
  if (!win) return;
  // The size is read first, because Width() and Height() change as soon as Left and Top are
  // written.
  const int32_t width = win->WindowRect.Width(), height = win->WindowRect.Height();
  win->WindowRect.Left = screen.X - win->ClientOffset.X;
  win->WindowRect.Top = screen.Y - win->ClientOffset.Y;
  win->WindowRect.Right = win->WindowRect.Left + width;
  win->WindowRect.Bottom = win->WindowRect.Top + height;
}

void SimPlatform::ResizeClient(WindowHandle w, int32_t width, int32_t height) {
  SimWindow* win = Window(w);
  if (!win) return;
  win->Client.SetSize(width, height, 0);
  // The top left corner stays put and the frame grows right and down: Left 96 with a client 400
  // wide gives Right 96 + 4 + 400 + 4 = 504.
  win->WindowRect.Right = win->WindowRect.Left + win->ClientOffset.X + width + kBorder;
  win->WindowRect.Bottom = win->WindowRect.Top + win->ClientOffset.Y + height + kBorder;
}

// Wipes lines drawn on the screen itself where they cross this window, frame included, as a
// repaint would. Lines outside the window remain.
void SimPlatform::Repainted(WindowHandle w) {
  const SimWindow* win = Window(w);
  if (!win || FOverlayDirty.Width() <= 0 || FOverlayDirty.Height() <= 0) return;
  const TRect& r = win->WindowRect;
  const TRect both{std::max(r.Left, FOverlayDirty.Left), std::max(r.Top, FOverlayDirty.Top),
                   std::min(r.Right, FOverlayDirty.Right), std::min(r.Bottom, FOverlayDirty.Bottom)};
  if (both.Width() <= 0 || both.Height() <= 0) return;
  FScreenOverlay.FillRect(both, kTransparent);
  // The dirty box is dropped only when the window covered it entirely. After a partial wipe it
  // stays larger than needed, which costs CopyScreen some extra pixel tests but does not change
  // the picture.
  if (both == FOverlayDirty) FOverlayDirty = TRect{};
}

void SimPlatform::SetScreenSize(int32_t width, int32_t height) {
  FScreenSize = TPoint{width, height};
  FScreenOverlay = TBitmap();  // made at the first line drawn on the screen
  // Must be reset along with the overlay: CopyScreen reads overlay pixels wherever this box says
  // something was drawn, and the overlay is now empty.
  FOverlayDirty = TRect{};
}

void SimPlatform::EnumWindows(const std::function<bool(WindowHandle)>& cb) {
  const std::vector<WindowHandle> order = FZOrder;  // the callback may change the desktop
  for (WindowHandle w : order)
    if (Window(w) && !cb(w)) break;
}

std::string SimPlatform::WindowTitle(WindowHandle w, int maxChars) {
  const SimWindow* win = Window(w);
  // Also keeps a negative maxChars from turning into a huge length in the cast below.
  if (!win || maxChars <= 0) return "";
  return win->Title.substr(0, static_cast<size_t>(maxChars));
}

// Toolkit controls count as windows here, so SetFocus accepts them, while SetForegroundWindow
// takes desktop windows only.
bool SimPlatform::IsWindow(WindowHandle w) { return Window(w) != nullptr || FToolkit->IsControl(w); }

// Neither restores a minimised window nor moves the focus.
bool SimPlatform::SetForegroundWindow(WindowHandle w) {
  if (!Window(w)) return false;
  FForeground = w;
  BringToTop(w);
  return true;
}

bool SimPlatform::SetFocus(WindowHandle w) {
  if (!IsWindow(w)) return false;
  FFocus = w;
  return true;
}

TRect SimPlatform::GetClientRect(WindowHandle w) {
  const SimWindow* win = Window(w);
  if (!win) return TRect{};
  return TRect{0, 0, win->Client.Width(), win->Client.Height()};
}

TRect SimPlatform::GetWindowRect(WindowHandle w) {
  const SimWindow* win = Window(w);
  return win ? win->WindowRect : TRect{};
}

TPoint SimPlatform::ClientToScreen(WindowHandle w, TPoint p) {
  const SimWindow* win = Window(w);
  // An unknown or closed window leaves the point unchanged, here and in ScreenToClient.
  if (!win) return p;
  return TPoint{p.X + win->WindowRect.Left + win->ClientOffset.X, p.Y + win->WindowRect.Top + win->ClientOffset.Y};
}

TPoint SimPlatform::ScreenToClient(WindowHandle w, TPoint p) {
  const SimWindow* win = Window(w);
  if (!win) return p;
  return TPoint{p.X - win->WindowRect.Left - win->ClientOffset.X, p.Y - win->WindowRect.Top - win->ClientOffset.Y};
}

WindowHandle SimPlatform::WindowFromPoint(TPoint p) {
  for (WindowHandle w : FZOrder) {
    const SimWindow* win = Window(w);
    // The frame counts as part of the window; hidden and minimised windows let the point through
    // to those behind.
    if (win && win->Visible && !win->Minimized && win->WindowRect.Contains(p)) return w;
  }
  return 0;
}

// Delivers straight to the given window, whatever has the foreground or the focus, and returns
// after its handler has run.
void SimPlatform::SendKeyMessage(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) {
  SimWindow* win = Window(w);
  if (!win) return;
  const KeyEvent e{FNow, message, wParam, lParam};
  if (FKeepLogs) win->KeyLog.push_back(e);
  if (win->OnKey) {
    // Called through a copy, because the handler may close its own window, and CloseWindow clears
    // OnKey.
    auto handler = win->OnKey;
    handler(e);
  }
}

bool SimPlatform::RegisterHotKey(WindowHandle form, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  for (const HotKey& h : FHotKeys)
    if (h.Key == virtualKey && h.Modifiers == modifiers) return false;  // taken, as on the real system
  FHotKeys.push_back(HotKey{form, id, modifiers, virtualKey});
  return true;
}

bool SimPlatform::InjectHotKey(uint32_t virtualKey, uint32_t modifiers) {
  for (const HotKey& h : FHotKeys) {
    if (h.Key != virtualKey || h.Modifiers != modifiers) continue;
    SimWindow* win = Window(h.Form);
    // False when the key is registered but its window is closed or has no handler, so true means a
    // handler was called.
    if (!win || !win->OnHotKey) return false;
    auto handler = win->OnHotKey;
    handler(h.Id);
    return true;
  }
  return false;
}

// --- Cursor and mouse -----------------------------------------------------------------------------

bool SimPlatform::SetCursorPos(TPoint p) {
  // Cut to the screen, so on one 1920 wide an x of 5000 becomes 1919. The log keeps the cut
  // position, not the one asked for.
  FCursor = TPoint{std::clamp(p.X, 0, FScreenSize.X - 1), std::clamp(p.Y, 0, FScreenSize.Y - 1)};
  FCursorMoves.emplace_back(FNow, FCursor);
  return true;
}

// n counts from the first move of the run, not from the first one still held. With 100 dropped and
// 50 held, n = 120 removes 20 and n = 200 removes the 50 there are.
void SimPlatform::DropCursorMoves(size_t n) {
  if (n <= FCursorMovesDropped) return;
  const size_t drop = std::min(n - FCursorMovesDropped, FCursorMoves.size());
  FCursorMoves.erase(FCursorMoves.begin(), FCursorMoves.begin() + static_cast<std::ptrdiff_t>(drop));
  FCursorMovesDropped += drop;
}

void SimPlatform::MouseEvent(uint32_t flags) {
  const WindowHandle w = WindowFromPoint(FCursor);
  if (FKeepLogs) FMouseLog.push_back(MouseEventRecord{FNow, flags, FCursor, w});
  SimWindow* win = Window(w);
  if (win && win->OnMouse) {
    auto handler = win->OnMouse;
    // The point is relative to the client area and negative over the left or top border: a click
    // on the window's top left corner arrives as (-4, -26).
    handler(flags, ScreenToClient(w, FCursor));
  }
}

CursorHandle SimPlatform::AddCursorImage(const TBitmap& image, TPoint hotSpot) {
  // One above the highest handle in use. The constructor's default cursor guarantees there is a
  // last entry to read.
  const CursorHandle h = FCursors.rbegin()->first + 1;
  FCursors[h] = CursorImage(image, hotSpot);
  return h;
}

CursorHandle SimPlatform::CurrentCursor() {
  const WindowHandle w = WindowFromPoint(FCursor);
  const SimWindow* win = Window(w);
  if (!win) return DefaultCursor();
  // Handle 0 stands for a cursor that cannot be read; over the bare desktop the default cursor is
  // still returned.
  if (FCursorUnreadable) return 0;
  const TPoint client = ScreenToClient(w, FCursor);
  // Searched from the back, so where regions overlap the one added last wins.
  for (auto it = win->CursorRegions.rbegin(); it != win->CursorRegions.rend(); ++it)
    if (it->ClientRect.Contains(client)) return it->Cursor;
  return DefaultCursor();
}

// Draws with the image's top left corner at bmp's (0, 0); the hot spot plays no part here.
void SimPlatform::DrawCursor(CursorHandle cursor, TBitmap& bmp) {
  auto it = FCursors.find(cursor);
  if (it == FCursors.end()) return;
  const TBitmap& img = it->second.Image;
  // The opaque stretches, cut to bmp (what falls outside it is left out, as SetPixel leaves it).
  for (const CursorImage::Run& run : it->second.Runs) {
    if (run.Y >= bmp.Height() || run.X >= bmp.Width()) continue;
    // The check above leaves at least one column: a run of 16 from column 10 is cut to 10 in a
    // bitmap 20 wide.
    const int32_t length = std::min(run.Length, bmp.Width() - run.X);
    const TColor* from = img.Row(run.Y) + run.X;
    std::copy(from, from + length, bmp.Row(run.Y) + run.X);
  }
}

TPoint SimPlatform::CursorHotSpot(CursorHandle cursor) {
  auto it = FCursors.find(cursor);
  return it == FCursors.end() ? TPoint{} : it->second.HotSpot;
}

// --- Screen ---------------------------------------------------------------------------------------

TColor SimPlatform::ScreenPixel(TPoint p) const {
  if (p.X < 0 || p.Y < 0 || p.X >= FScreenSize.X || p.Y >= FScreenSize.Y) return 0;
  // Lines drawn on the screen lie over the windows, so the overlay is asked before the z-order.
  const TColor overlay = FScreenOverlay.Width() > 0 ? FScreenOverlay.Pixel(p.X, p.Y) : kTransparent;
  if (overlay != kTransparent) return overlay;
  for (WindowHandle w : FZOrder) {
    const SimWindow* win = Window(w);
    if (!win || !win->Visible || win->Minimized || !win->WindowRect.Contains(p)) continue;
    const int32_t cx = p.X - win->WindowRect.Left - win->ClientOffset.X;
    const int32_t cy = p.Y - win->WindowRect.Top - win->ClientOffset.Y;
    if (cx >= 0 && cy >= 0 && cx < win->Client.Width() && cy < win->Client.Height()) return win->Client.Pixel(cx, cy);
    return kFrameColor;
  }
  return FDesktopColor;
}

void SimPlatform::CopyScreen(const TRect& r, TBitmap& dst) {
  // Called before the windows are gathered, so whatever the hook moves, closes or paints shows in
  // this very copy.
  if (OnBeforeScreenCopy) OnBeforeScreenCopy(r);
  // The same picture as ScreenPixel at every point, built row by row in runs: each row looks only
  // at the windows that cross it, finds the front one over a stretch of columns and copies that
  // stretch of its client row whole; the overlay goes over it only where something was drawn.
  if (dst.Width() != r.Width() || dst.Height() != r.Height()) dst.SetSize(r.Width(), r.Height());
  // Member lists reused between copies to save allocations; the pointers in them are meant for
  // this call only.
  std::vector<const SimWindow*>& shown = FCopyShown;  // front to back
  shown.clear();
  for (WindowHandle h : FZOrder) {
    const SimWindow* win = Window(h);
    if (!win || !win->Visible || win->Minimized) continue;
    const TRect& w = win->WindowRect;
    if (w.Left < r.Right && r.Left < w.Right && w.Top < r.Bottom && r.Top < w.Bottom) shown.push_back(win);
  }
  const bool overlay = FOverlayDirty.Width() > 0 && FOverlayDirty.Height() > 0;
  const int32_t width = dst.Width();
  // Screen x of dst's column 0, and the columns [x0, x1) of dst that are on the screen.
  const int64_t left = r.Left;
  // For r.Left = -10 and a width of 100 the first 10 columns are off the screen, so x0 is 10. For
  // r.Left = 1900 on a screen 1920 wide, x1 is 20. The 64-bit arithmetic keeps the negation and
  // the subtraction from overflowing.
  const int32_t x0 = static_cast<int32_t>(std::clamp<int64_t>(-left, 0, width));
  const int32_t x1 = static_cast<int32_t>(std::clamp<int64_t>(FScreenSize.X - left, x0, width));
  std::vector<const SimWindow*>& row = FCopyRow;
  for (int32_t y = 0; y < dst.Height(); ++y) {
    TColor* out = dst.Row(y);
    const int32_t sy = r.Top + y;
    if (sy < 0 || sy >= FScreenSize.Y) {
      std::fill(out, out + width, TColor{0});
      continue;
    }
    std::fill(out, out + x0, TColor{0});
    std::fill(out + x1, out + width, TColor{0});
    row.clear();
    for (const SimWindow* win : shown)
      if (sy >= win->WindowRect.Top && sy < win->WindowRect.Bottom) row.push_back(win);
    for (int32_t x = x0; x < x1;) {
      const int32_t sx = static_cast<int32_t>(left + x);
      // The front window at sx; the run ends at its right edge or where a window in front of it
      // (or, over the desktop, any window) begins.
      const SimWindow* at = nullptr;
      int32_t end = static_cast<int32_t>(left + x1);
      // With a front window over columns 300 to 500 and one behind it over 100 to 400, the run
      // from 100 shows the rear window and ends at 300, where the front one begins; the next goes
      // from 300 to 500. The end lies beyond sx each time, so the loop advances.
      for (const SimWindow* win : row) {
        const TRect& w = win->WindowRect;
        if (sx >= w.Left && sx < w.Right) {
          at = win;
          end = std::min(end, w.Right);
          break;
        }
        if (w.Left > sx) end = std::min(end, w.Left);
      }
      TColor* from = out + (sx - left);
      TColor* to = out + (end - left);
      if (!at) {
        std::fill(from, to, FDesktopColor);
      } else {
        const TRect& w = at->WindowRect;
        const int32_t cy = sy - w.Top - at->ClientOffset.Y;
        const int32_t clientLeft = w.Left + at->ClientOffset.X;  // screen x of the client's column 0
        if (cy < 0 || cy >= at->Client.Height()) {
          std::fill(from, to, kFrameColor);
        } else {
          // Splits the run into frame, client and frame. For a window at 96 to 504 with its client
          // at 100 to 500, a is 100 and b is 500. If the run starts at 300, a is 300 and the copy
          // begins at client column 200.
          const int32_t a = std::clamp(clientLeft, sx, end);
          const int32_t b = std::clamp(clientLeft + at->Client.Width(), a, end);
          std::fill(from, out + (a - left), kFrameColor);
          if (b > a) {
            const TColor* src = at->Client.Row(cy) + (a - clientLeft);
            std::copy(src, src + (b - a), out + (a - left));
          }
          std::fill(out + (b - left), to, kFrameColor);
        }
      }
      x = static_cast<int32_t>(end - left);
    }
    if (overlay && sy >= FOverlayDirty.Top && sy < FOverlayDirty.Bottom) {
      // Held within x0 and x1 as well, because the dirty box may reach past the screen edge, where
      // the overlay has no pixels.
      const int32_t ox0 = static_cast<int32_t>(std::max<int64_t>(FOverlayDirty.Left - left, x0));
      const int32_t ox1 = static_cast<int32_t>(std::min<int64_t>(FOverlayDirty.Right - left, x1));
      for (int32_t x = ox0; x < ox1; ++x) {
        const TColor drawn = FScreenOverlay.Pixel(static_cast<int32_t>(left + x), sy);
        if (drawn != kTransparent) out[x] = drawn;
      }
    }
  }
  // The copy shows the screen as it was when it started; the frame's time passes after.
  Sleep(FScreenCopyMs);
}

void SimPlatform::DrawLine(WindowHandle target, TPoint from, TPoint to, TColor color, int32_t penWidth) {
  if (FKeepLogs) FDrawnLines.push_back(DrawnLine{target, from, to, color, penWidth});
  if (target == 0) {
    if (FScreenOverlay.Width() != FScreenSize.X || FScreenOverlay.Height() != FScreenSize.Y)
      FScreenOverlay.SetSize(FScreenSize.X, FScreenSize.Y, kTransparent);
    FScreenOverlay.DrawLine(from, to, color, penWidth);
    // Widens the line's box by the pen width on each side, plus one because right and bottom are
    // exclusive: (10, 10) to (20, 10) with pen 1 gives (9, 9)-(22, 12).
    const int32_t m = std::max(1, penWidth);
    const TRect line{std::min(from.X, to.X) - m, std::min(from.Y, to.Y) - m, std::max(from.X, to.X) + m + 1,
                     std::max(from.Y, to.Y) + m + 1};
    // An empty box is replaced, not merged, since a union with its zero corner would stretch it to
    // the top left of the screen.
    FOverlayDirty = FOverlayDirty.Width() <= 0
                        ? line
                        : TRect{std::min(FOverlayDirty.Left, line.Left), std::min(FOverlayDirty.Top, line.Top),
                                std::max(FOverlayDirty.Right, line.Right), std::max(FOverlayDirty.Bottom, line.Bottom)};
  } else if (SimWindow* win = Window(target)) {
    if (win->OnClientDrawing) win->OnClientDrawing();
    win->Client.DrawLine(from, to, color, penWidth);
    ++win->ClientDrawings;
  }
}

// --- System ---------------------------------------------------------------------------------------

int32_t SimPlatform::Random(int32_t n) {
  // Returns before drawing a number, so such a call does not shift the sequence later calls get.
  if (n <= 0) return 0;
  return static_cast<int32_t>(FRandom() % static_cast<uint64_t>(n));
}

std::vector<std::string> SimPlatform::FindFiles(const std::string& folder, const std::string& fileName) {
  return plat::FindFilesRecursive(folder, fileName);
}

std::unique_ptr<plat::IUdpSocket> SimPlatform::CreateUdpSocket() {
  // Decided when the socket is made; switching the sink later does not change sockets that already
  // exist.
  if (FDatagramSink) return std::make_unique<SimSinkSocket>(FDatagramsSunk);
  return std::make_unique<SimUdpSocket>(*this);
}

}  // namespace sim
