// THE SEAM. Every system operation and every toolkit facility the program uses is reached
// through these interfaces. Two backends implement them: win32/ (what users run) and sim/
// (deterministic, virtual time, for tests). Each operation's comment says what the logic relies on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/platform_types.h"

namespace plat {

// The controls of the program's own windows: platform/toolkit.h, for the views only.
class IToolkit;

class ITimer {
 public:
  virtual ~ITimer() = default;
  // Period in milliseconds; a change takes effect from now.
  virtual void SetInterval(uint32_t ms) = 0;
  virtual uint32_t Interval() const = 0;
  // An enabled timer calls its event every interval, on the user-interface thread.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetOnTimer(std::function<void()> onTimer) = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start; never goes back, never wraps.
  virtual uint64_t TickCount64() = 0;
  // Blocks the user-interface thread: no timer or event runs meanwhile.
  virtual void Sleep(uint32_t ms) = 0;
  // A new periodic timer, disabled, interval 1000 ms, no event.
  virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

class IWindows {
 public:
  virtual ~IWindows() = default;
  // Calls cb once per top-level window, front to back, until cb returns false.
  virtual void EnumWindows(const std::function<bool(WindowHandle)>& cb) = 0;
  // The window's title, cut to maxChars characters; "" for a dead handle.
  virtual std::string WindowTitle(WindowHandle w, int maxChars = 128) = 0;
  // True while the handle names an existing window.
  virtual bool IsWindow(WindowHandle w) = 0;
  // True while w is minimised: it shows nothing on the screen and no click reaches it.
  virtual bool IsIconic(WindowHandle w) = 0;
  // The window the user is working in (receives keyboard input); 0 when none.
  virtual WindowHandle GetForegroundWindow() = 0;
  // Brings w to the front and makes it the foreground window; false when refused.
  virtual bool SetForegroundWindow(WindowHandle w) = 0;
  // The window that has the keyboard focus, whichever program owns it; 0 when none.
  virtual WindowHandle GetFocus() = 0;
  // Gives w the keyboard focus, even when another program owns it.
  virtual bool SetFocus(WindowHandle w) = 0;
  // (0, 0, client width, client height); all zero for a dead handle.
  virtual TRect GetClientRect(WindowHandle w) = 0;
  // The outer rectangle in screen coordinates (frame included).
  virtual TRect GetWindowRect(WindowHandle w) = 0;
  // Shifts a client point of w to screen coordinates.
  virtual TPoint ClientToScreen(WindowHandle w, TPoint p) = 0;
  // Shifts a screen point to client coordinates of w.
  virtual TPoint ScreenToClient(WindowHandle w, TPoint p) = 0;
  // The top-level window under a screen point; 0 when only the desktop is there.
  virtual WindowHandle WindowFromPoint(TPoint p) = 0;
  // Delivers a key message to w and returns after w's handler ran; result ignored.
  virtual void SendKeyMessage(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
  // A system-wide key: pressing it calls OnHotKey(id) of the form whose handle is given.
  virtual bool RegisterHotKey(WindowHandle form, int32_t id, uint32_t modifiers, uint32_t virtualKey) = 0;
};

class IMouse {
 public:
  virtual ~IMouse() = default;
  // The system cursor's position in screen coordinates.
  virtual TPoint GetCursorPos() = 0;
  // Moves the system cursor to a screen position.
  virtual bool SetCursorPos(TPoint p) = 0;
  // Injects one button transition (MOUSE_LEFTDOWN...) at the cursor's current position.
  virtual void MouseEvent(uint32_t flags) = 0;
  // The cursor shape that the window under the cursor currently shows; 0 when unknown.
  // Equal shapes give equal handles, different shapes different ones.
  virtual CursorHandle CurrentCursor() = 0;
  // Draws the cursor image at (0, 0) of bmp, transparent parts left as they were.
  virtual void DrawCursor(CursorHandle cursor, TBitmap& bmp) = 0;
  // The cursor's hot spot within its image.
  virtual TPoint CursorHotSpot(CursorHandle cursor) = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces the clipboard's content with a text (UTF-8); false when the clipboard was busy.
  virtual bool SetText(const std::string& text) = 0;
  // The clipboard's text; "" when it holds none.
  virtual std::string GetText() = 0;
};

class IScreen {
 public:
  virtual ~IScreen() = default;
  // Size of the primary screen in pixels.
  virtual TPoint ScreenSize() = 0;
  // Colour depth of the screen; the add-on's block needs 24 bits (true colour) to be read.
  virtual int32_t BitsPerPixel() { return 32; }
  // Copies the screen rectangle r as the user sees it into dst (resized to r), pixel-exact;
  // parts outside the screen come out black. It takes time: about one frame of the display.
  virtual void CopyScreen(const TRect& r, TBitmap& dst) = 0;
  // Draws a segment with a solid pen directly on the screen (target 0) or on a window's client
  // area (coordinates of that surface); it stays until what is under it repaints.
  virtual void DrawLine(WindowHandle target, TPoint from, TPoint to, TColor color, int32_t penWidth) = 0;
};

// One datagram socket with a default peer. Events run on the user-interface thread.
class IUdpSocket {
 public:
  virtual ~IUdpSocket() = default;
  // Sets the default peer; only its datagrams are received. False when the address is bad.
  virtual bool Connect(const std::string& address, uint16_t port) = 0;
  virtual bool IsConnected() const = 0;
  // Sends one datagram to the peer; the bytes sent, or -1 on failure.
  virtual int64_t Send(const std::string& datagram) = 0;
  // Called with each datagram received from the peer.
  virtual void SetOnReceive(std::function<void(const std::string&)> onReceive) = 0;
  // Called when the socket becomes able to send again.
  virtual void SetOnCanSend(std::function<void()> onCanSend) = 0;
};

class ISystem {
 public:
  virtual ~ISystem() = default;
  // A pseudo-random whole number in 0 .. n - 1 (0 when n <= 0), from the one seeded generator.
  virtual int32_t Random(int32_t n) = 0;
  // Reseeds the generator.
  virtual void Randomize(uint64_t seed) = 0;
  // The user's decimal separator, '.' or ','.
  virtual char DecimalSeparator() = 0;
  // Every file named fileName (case-insensitive) under folder and its subfolders, full paths,
  // sorted; none when the folder does not exist.
  virtual std::vector<std::string> FindFiles(const std::string& folder, const std::string& fileName) = 0;
  virtual std::unique_ptr<IUdpSocket> CreateUdpSocket() = 0;
  // Writes content to the file, replacing what it held or (append) after its end. False when not
  // all of it was written: the file may then hold part of it. Every file the program writes goes
  // through here.
  virtual bool WriteFileData(const std::string& fileName, const std::string& content, bool append);
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  virtual IClock& Clock() = 0;
  virtual IWindows& Windows() = 0;
  virtual IMouse& Mouse() = 0;
  virtual IClipboard& Clipboard() = 0;
  virtual IScreen& Screen() = 0;
  virtual ISystem& System() = 0;
  virtual IToolkit& Toolkit() = 0;
};

// The installed platform. Calling it with none installed is a programming error and aborts.
IPlatform& P();
bool HasPlatform();

// ISystem::WriteFileData of the installed platform, or the same done directly when there is none.
bool WriteFileData(const std::string& fileName, const std::string& content, bool append);
// Writes content beside fileName (fileName + ".tmp") through the installed platform (directly
// when there is none), then renames it over fileName: readers see the old file or the new one,
// never half of one. False on any failure, the old file then left as it was and no temporary left.
bool ReplaceFile(const std::string& fileName, const std::string& content);

// Installs a platform for the life of the guard and restores the previous one after.
class PlatformGuard {
 public:
  explicit PlatformGuard(IPlatform& platform);
  ~PlatformGuard();
  PlatformGuard(const PlatformGuard&) = delete;
  PlatformGuard& operator=(const PlatformGuard&) = delete;

 private:
  IPlatform* FPrevious;
};

inline IClock& Clock() { return P().Clock(); }
inline IWindows& Windows() { return P().Windows(); }
inline IMouse& Mouse() { return P().Mouse(); }
inline IClipboard& Clipboard() { return P().Clipboard(); }
inline IScreen& Screen() { return P().Screen(); }
inline ISystem& System() { return P().System(); }
inline IToolkit& Toolkit() { return P().Toolkit(); }

// A path as the program writes it (Windows separators) in the form this system opens.
std::string NativePath(const std::string& path);

// Case-insensitive recursive search with the standard library; shared by the backends.
std::vector<std::string> FindFilesRecursive(const std::string& folder, const std::string& fileName);

}  // namespace plat
