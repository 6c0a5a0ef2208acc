// Top-level windows of the session: enumeration, titles, focus, geometry, key messages, hot keys.
#include <vector>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {
namespace {

// Runs f with this thread's input attached to the thread of w (see TInputAttachment).
template <class F>
auto WithInputOf(HWND w, F f) {
  // The attachment is a local, so it lasts until f has returned and its result has been computed.
  const TInputAttachment attachment(w);
  return f();
}

class TWin32Windows final : public IWindows {
 public:
  void EnumWindows(const std::function<bool(WindowHandle)>& cb) override {
    // Collect first: the callback may create or destroy windows while the system enumerates.
    std::vector<HWND> all;
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
          // TRUE keeps the enumeration going; stopping early is left to cb in the loop below,
          // where a listed window may already be gone.
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    for (HWND h : all)
      if (!cb(FromHwnd(h))) break;
  }

  std::string WindowTitle(WindowHandle w, int maxChars) override {
    if (maxChars <= 0 || !::IsWindow(ToHwnd(w))) return {};
    // The extra character holds the terminator, which maxChars does not count: with maxChars 5,
    // "Untitled" gives "Untit".
    std::wstring buf(static_cast<size_t>(maxChars) + 1, L'\0');
    const int n = GetWindowTextW(ToHwnd(w), buf.data(), maxChars + 1);
    return Narrow(buf.c_str(), n > 0 ? n : 0);
  }

  bool IsWindow(WindowHandle w) override { return w != 0 && ::IsWindow(ToHwnd(w)); }
  bool IsIconic(WindowHandle w) override { return IsWindow(w) && ::IsIconic(ToHwnd(w)); }
  WindowHandle GetForegroundWindow() override { return FromHwnd(::GetForegroundWindow()); }

  // The system may refuse to change the foreground window, so false is possible for a valid handle
  // too.
  bool SetForegroundWindow(WindowHandle w) override { return IsWindow(w) && ::SetForegroundWindow(ToHwnd(w)); }

  WindowHandle GetFocus() override {
    // GetFocus alone only sees this thread's windows: ask the foreground thread instead.
    HWND fg = ::GetForegroundWindow();
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (fg && GetGUIThreadInfo(GetWindowThreadProcessId(fg, nullptr), &info)) return FromHwnd(info.hwndFocus);
    return FromHwnd(::GetFocus());
  }

  bool SetFocus(WindowHandle w) override {
    if (!IsWindow(w)) return false;
    HWND h = ToHwnd(w);
    return WithInputOf(h, [h] {
      ::SetFocus(h);
      // SetFocus returns the previous focus, which can be null even on success, so the outcome is
      // read back. This must happen while the input is still attached, as GetFocus sees just the
      // calling thread's queue.
      return ::GetFocus() == h;
    });
  }

  TRect GetClientRect(WindowHandle w) override {
    RECT r{};
    if (!IsWindow(w) || !::GetClientRect(ToHwnd(w), &r)) return {};
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TRect GetWindowRect(WindowHandle w) override {
    RECT r{};
    if (!IsWindow(w) || !::GetWindowRect(ToHwnd(w), &r)) return {};
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TPoint ClientToScreen(WindowHandle w, TPoint p) override {
    POINT pt{p.X, p.Y};
    ::ClientToScreen(ToHwnd(w), &pt);
    return TPoint{pt.x, pt.y};
  }

  TPoint ScreenToClient(WindowHandle w, TPoint p) override {
    POINT pt{p.X, p.Y};
    ::ScreenToClient(ToHwnd(w), &pt);
    return TPoint{pt.x, pt.y};
  }

  WindowHandle WindowFromPoint(TPoint p) override {
    HWND h = ::WindowFromPoint(POINT{p.X, p.Y});
    if (!h) return 0;
    // The point may hit a child control; callers get its top-level window, or 0 over the bare
    // desktop.
    HWND root = GetAncestor(h, GA_ROOT);
    if (!root) root = h;
    return root == GetDesktopWindow() ? 0 : FromHwnd(root);
  }

  void SendKeyMessage(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) override {
    // SendMessageA returns after the target has processed the message, so a busy window holds up
    // the caller.
    SendMessageA(ToHwnd(w), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  }

  bool RegisterHotKey(WindowHandle form, int32_t id, uint32_t modifiers, uint32_t virtualKey) override {
    // Fails when the key combination is already registered elsewhere. The id comes back as wParam
    // of WM_HOTKEY, which TForm passes to its hot key handler.
    return ::RegisterHotKey(ToHwnd(form), id, modifiers, virtualKey) != FALSE;
  }
};

}  // namespace

std::unique_ptr<IWindows> CreateWindows() { return std::make_unique<TWin32Windows>(); }

}  // namespace plat::win32
