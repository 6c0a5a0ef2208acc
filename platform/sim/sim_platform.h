// The deterministic simulated platform: virtual time, a desktop of windows with pixels and key logs,
// a simulated cursor, clipboard and hot keys, and headless controls. Tests (and the in-process
// practice client) drive it; it holds no logic of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/toolkit.h"

namespace sim {

using plat::CursorHandle;
using plat::TBitmap;
using plat::TColor;
using plat::TPoint;
using plat::TRect;
using plat::WindowHandle;

// One message a window received through SendKeyMessage.
struct KeyEvent {
  uint64_t Time;
  uint32_t Message;
  uint64_t WParam;
  int64_t LParam;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// One button transition injected with MouseEvent.
struct MouseEventRecord {
  uint64_t Time;
  uint32_t Flags;
  TPoint Position;
  WindowHandle Window;  // the top-level window under the cursor, 0 for the desktop
};

// A rectangle of a window's client area over which the cursor takes a given shape.
struct CursorRegion {
  TRect ClientRect;
  CursorHandle Cursor;
};

// Colour of a cursor pixel that lets what is under it show through.
constexpr TColor kTransparent = 0xFF000000;

struct SimWindow {
  WindowHandle Handle = 0;
  std::string Title;
  TRect WindowRect;           // outer rectangle on the screen
  TPoint ClientOffset{0, 0};  // client top-left relative to WindowRect's top-left
  TBitmap Client;             // the client area's pixels; its size is the client size
  uint64_t ClientDrawings = 0;  // lines drawn on the client through the screen's DrawLine
  // Called before such a line is drawn on the client.
  std::function<void()> OnClientDrawing;
  bool Alive = true;
  bool Visible = true;
  bool Minimized = false;  // shown only as a task-bar button: off the screen, out of reach of clicks
  std::vector<KeyEvent> KeyLog;
  std::vector<CursorRegion> CursorRegions;  // later entries win
  // Called synchronously for every key message, after it was logged.
  std::function<void(const KeyEvent&)> OnKey;
  // Called for every mouse transition made while the cursor is over this window (client point).
  std::function<void(uint32_t flags, TPoint client)> OnMouse;
  // Forms created through the toolkit route their hot keys and close requests here.
  std::function<void(int32_t id)> OnHotKey;
};

class SimPlatform;

class SimTimer final : public plat::ITimer {
 public:
  SimTimer(SimPlatform& owner, uint64_t order);
  ~SimTimer() override;
  void SetInterval(uint32_t ms) override;
  uint32_t Interval() const override { return FInterval; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return FEnabled; }
  void SetOnTimer(std::function<void()> onTimer) override {
    FOnTimer = onTimer ? std::make_shared<const std::function<void()>>(std::move(onTimer)) : nullptr;
  }

 private:
  friend class SimPlatform;
  SimPlatform& FOwner;
  uint64_t FOrder;
  uint32_t FInterval = 1000;
  bool FEnabled = false;
  uint64_t FDue = 0;
  // Shared, so that a firing keeps the handler alive without copying it: the handler may destroy
  // or reprogram its timer.
  std::shared_ptr<const std::function<void()>> FOnTimer;
};

class SimToolkit;

class SimPlatform final : public plat::IPlatform,
                          private plat::IClock,
                          private plat::IWindows,
                          private plat::IMouse,
                          private plat::IClipboard,
                          private plat::IScreen,
                          private plat::ISystem {
 public:
  explicit SimPlatform(uint64_t seed = 1);
  // Its timers, sockets and window index point into it: it stays where it was made.
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;
  ~SimPlatform() override;

  plat::IClock& Clock() override { return *this; }
  plat::IWindows& Windows() override { return *this; }
  plat::IMouse& Mouse() override { return *this; }
  plat::IClipboard& Clipboard() override { return *this; }
  plat::IScreen& Screen() override { return *this; }
  plat::ISystem& System() override { return *this; }
  plat::IToolkit& Toolkit() override;

  // --- Driving virtual time -------------------------------------------------------------------
  // Current virtual time in ms.
  uint64_t Now() const { return FNow; }
  // Fires due timers in due-time order (ties: creation order) until virtual time reaches
  // Now() + ms; time jumps from deadline to deadline.
  void RunFor(uint64_t ms);
  // Delivers datagrams that arrived on the sockets; RunFor does it before every timer.
  void PumpNetwork();
  // Runs action once virtual time has reached time, even in the middle of a Sleep: a fault between
  // two steps of a blocking sequence (a window closed, a cursor gone unreadable).
  void At(uint64_t time, std::function<void()> action);

  // --- The desktop ------------------------------------------------------------------------------
  // A new top-level window on top of the z-order, with a frame around its client area.
  WindowHandle CreateWindow(const std::string& title, TRect clientOnScreen);
  // The window's state, or nullptr for an unknown handle.
  SimWindow* Window(WindowHandle w);
  const SimWindow* Window(WindowHandle w) const;
  // Closes the window: it leaves the desktop, its handle dies.
  void CloseWindow(WindowHandle w);
  // Moves a window to the top of the z-order.
  void BringToTop(WindowHandle w);
  // Minimises the window (or restores it); as on the real system, making it the foreground
  // window does not restore it.
  void Minimize(WindowHandle w, bool minimized = true);
  // Moves the window so that its client area's top-left is at the screen point; same size.
  void MoveClientTo(WindowHandle w, TPoint screen);
  // Resizes the client area; the pixels become black.
  void ResizeClient(WindowHandle w, int32_t width, int32_t height);
  // The window's client area was repainted: lines drawn on the screen over it are gone.
  void Repainted(WindowHandle w);
  // Top-level windows front to back (alive only).
  const std::vector<WindowHandle>& ZOrder() const { return FZOrder; }
  void SetScreenSize(int32_t width, int32_t height);
  // The next `calls` attempts to set the clipboard fail, as when another program holds it open.
  void SetClipboardBusy(int32_t calls) { FClipboardBusyCalls = calls; }
  void SetDesktopColor(TColor c) { FDesktopColor = c; }
  void SetBitsPerPixel(int32_t bits) { FBitsPerPixel = bits; }
  // Sockets created from now on send nowhere and count what they were given.
  void SetDatagramSink(bool on) { FDatagramSink = on; }
  uint64_t DatagramsSunk() const { return FDatagramsSunk; }
  // Virtual time a screen copy takes: 0 by default, so that timing tests of the channel's reader
  // stay exact; 16 (one display frame) wherever something samples the screen back to back.
  void SetScreenCopyMs(uint32_t ms) { FScreenCopyMs = ms; }
  // Called with the copied rectangle just before each screen copy reads the pixels: the place
  // where a test changes what the screen shows over virtual time.
  std::function<void(const TRect&)> OnBeforeScreenCopy;

  // --- Cursor and mouse -------------------------------------------------------------------------
  // The cursor shown over the desktop and over windows without a matching region.
  CursorHandle DefaultCursor() const { return 1; }
  // Registers a cursor image (32 x 32 at most, kTransparent where the cursor is see-through).
  CursorHandle AddCursorImage(const TBitmap& image, TPoint hotSpot = {0, 0});
  const std::vector<MouseEventRecord>& MouseLog() const { return FMouseLog; }
  // The cursor positions set so far, with their times: CursorMoves()[k] is move number
  // CursorMovesDropped() + k, counted from the first.
  const std::vector<std::pair<uint64_t, TPoint>>& CursorMoves() const { return FCursorMoves; }
  size_t CursorMovesDropped() const { return FCursorMovesDropped; }
  // Forgets the moves before number n: a long run keeps only those a reader has yet to see.
  void DropCursorMoves(size_t n);
  // Whether the records that only tests read back are kept: each window's KeyLog, the MouseLog and
  // the DrawnLines (on by default). Handlers hear every key and click, and lines are drawn, either way.
  void SetKeepLogs(bool keep) { FKeepLogs = keep; }
  // Fault: the cursor shape of other programs' windows cannot be read (the handle comes back 0),
  // as when attaching to the other thread's input fails.
  void SetCursorUnreadable(bool unreadable) { FCursorUnreadable = unreadable; }

  // What the screen shows at p, window by window from the front: the plain reference that screen
  // copies must match.
  TColor ScreenPixel(TPoint p) const;

  // --- Hot keys, clipboard, randomness, locale ---------------------------------------------------
  // Simulates the user pressing a key anywhere: a registered hot key reaches its form.
  bool InjectHotKey(uint32_t virtualKey, uint32_t modifiers = 0);
  void SetDecimalSeparator(char c) { FDecimalSeparator = c; }
  // Lines drawn on the screen so far (target 0) and on windows: target, from, to, colour, width.
  struct DrawnLine {
    WindowHandle Target;
    TPoint From, To;
    TColor Color;
    int32_t Width;
  };
  const std::vector<DrawnLine>& DrawnLines() const { return FDrawnLines; }

  // Allocates a handle for a toolkit control (shared numbering with windows).
  WindowHandle NewHandle() { return FNextHandle++; }

 private:
  friend class SimTimer;
  // IClock
  uint64_t TickCount64() override { return FNow; }
  void Sleep(uint32_t ms) override;
  void RunScheduled();
  std::unique_ptr<plat::ITimer> CreateTimer() override;
  // IWindows
  void EnumWindows(const std::function<bool(WindowHandle)>& cb) override;
  std::string WindowTitle(WindowHandle w, int maxChars) override;
  bool IsWindow(WindowHandle w) override;
  bool IsIconic(WindowHandle w) override;
  WindowHandle GetForegroundWindow() override { return IsWindow(FForeground) ? FForeground : 0; }
  bool SetForegroundWindow(WindowHandle w) override;
  WindowHandle GetFocus() override { return IsWindow(FFocus) ? FFocus : 0; }
  bool SetFocus(WindowHandle w) override;
  TRect GetClientRect(WindowHandle w) override;
  TRect GetWindowRect(WindowHandle w) override;
  TPoint ClientToScreen(WindowHandle w, TPoint p) override;
  TPoint ScreenToClient(WindowHandle w, TPoint p) override;
  WindowHandle WindowFromPoint(TPoint p) override;
  void SendKeyMessage(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) override;
  bool RegisterHotKey(WindowHandle form, int32_t id, uint32_t modifiers, uint32_t virtualKey) override;
  // IMouse
  TPoint GetCursorPos() override { return FCursor; }
  bool SetCursorPos(TPoint p) override;
  void MouseEvent(uint32_t flags) override;
  CursorHandle CurrentCursor() override;
  void DrawCursor(CursorHandle cursor, TBitmap& bmp) override;
  TPoint CursorHotSpot(CursorHandle cursor) override;
  // IClipboard
  bool SetText(const std::string& text) override {
    if (FClipboardBusyCalls > 0) {
      --FClipboardBusyCalls;
      return false;
    }
    FClipboard = text;
    return true;
  }

  std::string GetText() override { return FClipboard; }
  // IScreen
  TPoint ScreenSize() override { return FScreenSize; }
  int32_t BitsPerPixel() override { return FBitsPerPixel; }
  void CopyScreen(const TRect& r, TBitmap& dst) override;
  void DrawLine(WindowHandle target, TPoint from, TPoint to, TColor color, int32_t penWidth) override;
  // ISystem
  int32_t Random(int32_t n) override;
  void Randomize(uint64_t seed) override { FRandom.seed(seed); }
  char DecimalSeparator() override { return FDecimalSeparator; }
  std::vector<std::string> FindFiles(const std::string& folder, const std::string& fileName) override;
  std::unique_ptr<plat::IUdpSocket> CreateUdpSocket() override;

  SimTimer* NextDueTimer(uint64_t limit);
  // Notes a timer's due time (or that it is stopped) in FTimerDue after it changed.
  void TimerChanged(const SimTimer& t);

  uint64_t FNow = 0;
  uint64_t FNextTimerOrder = 0;
  std::vector<SimTimer*> FTimers;
  // Beside each timer of FTimers, when it is due next; kTimerStopped for one disabled or of no
  // interval. One array read in a row, where reading each timer is a jump.
  static constexpr uint64_t kTimerStopped = ~uint64_t{0};
  std::vector<uint64_t> FTimerDue;
  WindowHandle FNextHandle = 0x1000;
  std::map<WindowHandle, SimWindow> FWindows;
  // Every window by handle, in creation order (so by increasing handle); a window in the map never
  // moves, and none is ever removed from it.
  std::vector<std::pair<WindowHandle, SimWindow*>> FWindowAt;
  SimWindow* FindWindow(WindowHandle w) const;
  std::vector<WindowHandle> FZOrder;
  WindowHandle FForeground = 0;
  WindowHandle FFocus = 0;
  TPoint FScreenSize{1600, 1200};
  int32_t FBitsPerPixel = 32;
  bool FDatagramSink = false;
  uint64_t FDatagramsSunk = 0;
  TColor FDesktopColor = plat::RGBColor(0, 64, 128);
  // Lines drawn on the screen, kTransparent where nothing was drawn; the screen's size once a line
  // was drawn, empty before (a run that draws none spares a screenful of pixels).
  TBitmap FScreenOverlay;
  TRect FOverlayDirty;     // bounds of what the overlay holds (empty: nothing)
  // CopyScreen's lists of windows (over the copied area, over one row), kept between copies.
  std::vector<const SimWindow*> FCopyShown, FCopyRow;
  std::vector<DrawnLine> FDrawnLines;
  uint32_t FScreenCopyMs = 0;
  std::vector<std::pair<uint64_t, std::function<void()>>> FScheduled;
  bool FCursorUnreadable = false;
  TPoint FCursor{0, 0};
  std::vector<std::pair<uint64_t, TPoint>> FCursorMoves;
  size_t FCursorMovesDropped = 0;
  bool FKeepLogs = true;
  std::vector<MouseEventRecord> FMouseLog;
  struct CursorImage {
    CursorImage() = default;
    CursorImage(const TBitmap& image, TPoint hotSpot);
    TBitmap Image;
    TPoint HotSpot;
    // The picture's opaque stretches, row by row: what a draw copies.
    struct Run {
      int32_t Y, X, Length;
    };
    std::vector<Run> Runs;
  };
  std::map<CursorHandle, CursorImage> FCursors;
  struct HotKey {
    WindowHandle Form;
    int32_t Id;
    uint32_t Modifiers;
    uint32_t Key;
  };
  std::vector<HotKey> FHotKeys;
  std::string FClipboard;
  int32_t FClipboardBusyCalls = 0;
  std::mt19937_64 FRandom;
  char FDecimalSeparator = ',';
  std::unique_ptr<SimToolkit> FToolkit;
  friend class SimUdpSocket;
  std::vector<class SimUdpSocket*> FSockets;
};

}  // namespace sim
