// Shared pieces of the Windows backend: text and handle conversion, the hidden window that receives
// timer and socket messages, and the factories of the backend's parts.
#pragma once

// The sockets header must come before the system header.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/toolkit.h"

namespace plat::win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const wchar_t* utf16, int length = -1);
std::string Narrow(const std::wstring& utf16);

inline HWND ToHwnd(WindowHandle w) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(w)); }
inline WindowHandle FromHwnd(HWND h) { return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(h)); }

// 0x00BBGGRR (COLORREF order) <-> the 0x00RRGGBB words of a 32-bit DIB.
inline uint32_t ColorToDib(TColor c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline TColor DibToColor(uint32_t d) { return ((d & 0xFF) << 16) | (d & 0xFF00) | ((d >> 16) & 0xFF); }

// A top-down 32-bit DIB section selected into a memory DC; bits are 0x00RRGGBB words.
class TDibSurface {
 public:
  TDibSurface(int32_t width, int32_t height);
  ~TDibSurface();
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;
  bool Ok() const { return FBits != nullptr; }
  HDC Dc() const { return FDc; }
  uint32_t* Bits() const { return FBits; }
  void LoadFrom(const TBitmap& bmp);  // same size as the surface
  void StoreTo(TBitmap& bmp) const;   // resizes bmp to the surface

 private:
  int32_t FWidth, FHeight;
  HDC FDc = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

// A message-only window of the user-interface thread; handler returns true when it handled msg.
class THiddenWindow {
 public:
  using THandler = std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam)>;
  explicit THiddenWindow(THandler handler);
  ~THiddenWindow();
  THiddenWindow(const THiddenWindow&) = delete;
  THiddenWindow& operator=(const THiddenWindow&) = delete;
  HWND Handle() const { return FHandle; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND FHandle = nullptr;
  THandler FHandler;
};

constexpr UINT WM_TARNIX_SOCKET = WM_APP + 1;

// This thread's input attached to the thread of another program's window for as long as it lives,
// so that focus and cursor calls answer for that window (as on Windows, Wine 8 needs it too).
class TInputAttachment {
 public:
  explicit TInputAttachment(HWND w)
      : FSelf(GetCurrentThreadId()), FOther(w ? GetWindowThreadProcessId(w, nullptr) : 0) {
    FAttached = FOther != 0 && FOther != FSelf && AttachThreadInput(FSelf, FOther, TRUE);
  }
  ~TInputAttachment() {
    if (FAttached) AttachThreadInput(FSelf, FOther, FALSE);
  }
  TInputAttachment(const TInputAttachment&) = delete;
  TInputAttachment& operator=(const TInputAttachment&) = delete;
  // The window belongs to this thread, or its thread's input is now shared with this one.
  bool SharesInput() const { return FOther == FSelf || FAttached; }

 private:
  DWORD FSelf, FOther;
  bool FAttached = false;
};

std::unique_ptr<IClock> CreateClock();
std::unique_ptr<IWindows> CreateWindows();
std::unique_ptr<IMouse> CreateMouse();
std::unique_ptr<IClipboard> CreateClipboard();
std::unique_ptr<IScreen> CreateScreen();
std::unique_ptr<ISystem> CreateSystem();
std::unique_ptr<IUdpSocket> CreateUdpSocket();
std::unique_ptr<IToolkit> CreateToolkit();

}  // namespace plat::win32
