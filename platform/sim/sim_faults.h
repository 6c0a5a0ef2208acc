// A platform laid over another one (the simulated desktop, usually with practice games on it) that
// watches every key and click the program sends and, when asked, injects the faults of a real
// desktop: a refused foreground switch, a busy clipboard, a keystroke or click lost, a pixel of a
// screen copy flipped, a game window covered, moved, minimised or closed between two steps of a
// sequence, a datagram send that fails, a file write that stops half-way. Faults are seeded and off by default; the same seed and the
// same program give the same run.
//
// Turns: every timer the program creates through this platform is wrapped, and each of its events
// is one turn. Each turn acts for one game window: the first window it brings forward, focuses or
// sends a key to, or else the window its timer has always named (a timer of one root object only
// ever names its own game window). Every key and click is recorded with the window the turn acted
// for and the window it really reached.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace sim {

enum class TFaultKind { Foreground, Clipboard, Key, Click, Pixel, Cover, Move, Minimize, Close, Datagram, Write };

// "foreground", "clipboard", "key", "click", "pixel", "cover", "move", "minimise", "close", "datagram",
// "write".
const char* FaultName(TFaultKind k);
const std::vector<TFaultKind>& AllFaultKinds();
// A comma-separated list of names, or "all"; false with a message naming the unknown entry.
bool ParseFaultKinds(const std::string& list, std::set<TFaultKind>& out, std::string& error);

// One key message or mouse button transition the program sent.
struct TInputRecord {
  uint64_t Time = 0;
  uint64_t Turn = 0;           // 0: outside any timer event (a hot key, the start-up)
  WindowHandle Acting = 0;     // the window the turn acts for; 0 when the turn names none or several
  WindowHandle Reached = 0;    // the window that received it; 0 for the desktop
  bool Click = false;          // a mouse button transition, else a key message
  uint32_t Code = 0;           // the key message's virtual key, or the button flags
  bool Down = false;           // key down / button down
};

// One fault injected.
struct TFaultRecord {
  uint64_t Time = 0;
  TFaultKind Kind = TFaultKind::Foreground;
  WindowHandle Window = 0;
  std::string Text;
};

class TFaultyPlatform final : public plat::IPlatform,
                              private plat::IClock,
                              private plat::IWindows,
                              private plat::IMouse,
                              private plat::IClipboard,
                              private plat::IScreen,
                              private plat::ISystem {
 public:
  // inner: what the program would see without this layer; sim: the desktop under it, which the
  // window faults act on and whose virtual clock times them.
  TFaultyPlatform(plat::IPlatform& inner, SimPlatform& sim, uint64_t seed);
  ~TFaultyPlatform() override;

  // Each chance to inject a fault of this kind (a call where it can happen) takes it with this
  // probability; 0 switches the kind off.
  void SetFault(TFaultKind k, double probability);
  // The game windows a window fault may strike; none: no window fault happens.
  void SetGameWindows(std::vector<WindowHandle> windows) { FGameWindows = std::move(windows); }
  // How long a covered, moved or minimised window stays so before it comes back (virtual ms).
  void SetFaultDurationMs(uint64_t ms) { FFaultDurationMs = ms; }

  // The keys and clicks that passed: Inputs()[k] is input number InputsDropped() + k.
  const std::vector<TInputRecord>& Inputs() const { return FInputs; }
  size_t InputsDropped() const { return FInputsDropped; }
  // Forgets the inputs before number n, once a reader has checked them.
  void DropInputs(size_t n);
  const std::vector<TFaultRecord>& Faults() const { return FFaults; }
  // Called before each cursor move or button transition passes through (the shared mouse is about
  // to be used), and at the end of every turn.
  std::function<void()> OnMouseUse, OnTurnEnd;
  // The window the current turn acts for (0: none known, or outside any turn).
  WindowHandle ActingWindow() const;
  // The simulation's virtual time.
  uint64_t Now() const { return FSim.Now(); }
  uint64_t CurrentTurn() const { return FTurns.empty() ? 0 : FTurns.back().Id; }
  // True while the turn is running (it may have let another turn run inside it).
  bool TurnRunning(uint64_t turn) const;
  // A paste (Ctrl+V) that reached a window while the clipboard held something other than the text
  // the program last asked it to hold: the stale text that went into a chat line.
  int64_t StalePastes() const { return FStalePastes; }
  // Modifier keys (Shift, Ctrl, Alt) whose key-down reached a window without the key-up since.
  std::vector<std::pair<WindowHandle, uint32_t>> HeldModifiers() const;

  plat::IClock& Clock() override { return *this; }
  plat::IWindows& Windows() override { return *this; }
  plat::IMouse& Mouse() override { return *this; }
  plat::IClipboard& Clipboard() override { return *this; }
  plat::IScreen& Screen() override { return *this; }
  plat::ISystem& System() override { return *this; }
  plat::IToolkit& Toolkit() override { return FInner.Toolkit(); }

 private:
  class TTurnTimer;
  class TFaultySocket;
  friend class TTurnTimer;
  friend class TFaultySocket;
  struct TTimerInfo {
    WindowHandle Named = 0;
    bool Several = false;
  };
  struct TTurn {
    uint64_t Id;
    TTimerInfo* Timer;
    WindowHandle Target;
  };

  bool Roll(TFaultKind k);
  void Record(TFaultKind k, WindowHandle w, const std::string& text);
  void Names(WindowHandle w);
  void Targets(WindowHandle w);
  void BeginTurn(TTimerInfo* timer);
  void EndTurn();
  // Between two steps of a sequence: perhaps covers, moves, minimises or closes a game window.
  void MaybeStrikeWindow();

  // IClock
  uint64_t TickCount64() override { return FInner.Clock().TickCount64(); }
  void Sleep(uint32_t ms) override { FInner.Clock().Sleep(ms); }
  std::unique_ptr<plat::ITimer> CreateTimer() override;
  // IWindows
  void EnumWindows(const std::function<bool(WindowHandle)>& cb) override { FInner.Windows().EnumWindows(cb); }
  std::string WindowTitle(WindowHandle w, int maxChars) override { return FInner.Windows().WindowTitle(w, maxChars); }
  bool IsWindow(WindowHandle w) override;
  bool IsIconic(WindowHandle w) override;
  WindowHandle GetForegroundWindow() override { return FInner.Windows().GetForegroundWindow(); }
  bool SetForegroundWindow(WindowHandle w) override;
  WindowHandle GetFocus() override { return FInner.Windows().GetFocus(); }
  bool SetFocus(WindowHandle w) override;
  plat::TRect GetClientRect(WindowHandle w) override;
  plat::TRect GetWindowRect(WindowHandle w) override;
  plat::TPoint ClientToScreen(WindowHandle w, plat::TPoint p) override;
  plat::TPoint ScreenToClient(WindowHandle w, plat::TPoint p) override;
  WindowHandle WindowFromPoint(plat::TPoint p) override { return FInner.Windows().WindowFromPoint(p); }
  void SendKeyMessage(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) override;
  bool RegisterHotKey(WindowHandle form, int32_t id, uint32_t modifiers, uint32_t virtualKey) override {
    return FInner.Windows().RegisterHotKey(form, id, modifiers, virtualKey);
  }
  // IMouse
  plat::TPoint GetCursorPos() override { return FInner.Mouse().GetCursorPos(); }
  bool SetCursorPos(plat::TPoint p) override;
  void MouseEvent(uint32_t flags) override;
  CursorHandle CurrentCursor() override { return FInner.Mouse().CurrentCursor(); }
  void DrawCursor(CursorHandle c, TBitmap& bmp) override { FInner.Mouse().DrawCursor(c, bmp); }
  plat::TPoint CursorHotSpot(CursorHandle c) override { return FInner.Mouse().CursorHotSpot(c); }
  // IClipboard
  bool SetText(const std::string& text) override;
  std::string GetText() override { return FInner.Clipboard().GetText(); }
  // IScreen
  plat::TPoint ScreenSize() override { return FInner.Screen().ScreenSize(); }
  int32_t BitsPerPixel() override { return FInner.Screen().BitsPerPixel(); }
  void CopyScreen(const plat::TRect& r, TBitmap& dst) override;
  void DrawLine(WindowHandle t, plat::TPoint a, plat::TPoint b, TColor c, int32_t w) override {
    FInner.Screen().DrawLine(t, a, b, c, w);
  }
  // ISystem
  int32_t Random(int32_t n) override { return FInner.System().Random(n); }
  void Randomize(uint64_t seed) override { FInner.System().Randomize(seed); }
  char DecimalSeparator() override { return FInner.System().DecimalSeparator(); }
  std::vector<std::string> FindFiles(const std::string& folder, const std::string& fileName) override {
    return FInner.System().FindFiles(folder, fileName);
  }
  std::unique_ptr<plat::IUdpSocket> CreateUdpSocket() override;
  // A failing write stops after the first half of the content (the file holds that much).
  bool WriteFileData(const std::string& fileName, const std::string& content, bool append) override;

  plat::IPlatform& FInner;
  SimPlatform& FSim;
  std::mt19937_64 FRandom;
  double FProbability[11] = {};
  std::vector<WindowHandle> FGameWindows;
  uint64_t FFaultDurationMs = 5000;
  std::vector<std::unique_ptr<TTimerInfo>> FTimerInfos;
  std::vector<TTurn> FTurns;
  uint64_t FNextTurn = 1;
  std::vector<TInputRecord> FInputs;
  size_t FInputsDropped = 0;
  std::vector<TFaultRecord> FFaults;
  // Keys whose key-down was lost: their key-up is lost with them (the whole keystroke is).
  std::set<std::pair<WindowHandle, uint64_t>> FLostKeys;
  bool FClickLost = false;
  std::set<std::pair<WindowHandle, uint32_t>> FHeld;
  std::string FAskedClipboard;
  bool FAskedClipboardSet = false;
  int64_t FStalePastes = 0;
  std::vector<WindowHandle> FCovers;
  // Where each window moved by a fault stood before the first move that has not come back yet: a
  // second move meanwhile must not leave it moved for good when the first comes back.
  std::map<WindowHandle, plat::TPoint> FMovedFrom;
  bool FStriking = false;
  std::vector<WindowHandle> FAlive;  // MaybeStrikeWindow's list of game windows still open
};

}  // namespace sim
