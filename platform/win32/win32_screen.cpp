// The screen as the user sees it (copies and lines drawn on it) and the clipboard's text.
#include <algorithm>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {
namespace {

RECT VirtualScreen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

class TWin32Screen final : public IScreen {
 public:
  TPoint ScreenSize() override { return TPoint{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

  int32_t BitsPerPixel() override {
    HDC screenDc = GetDC(nullptr);
    if (!screenDc) return 32;
    const int32_t bits = GetDeviceCaps(screenDc, BITSPIXEL) * GetDeviceCaps(screenDc, PLANES);
    ReleaseDC(nullptr, screenDc);
    return bits;
  }

  void CopyScreen(const TRect& r, TBitmap& dst) override {
    dst.SetSize(r.Width(), r.Height(), 0);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // Only the part on a monitor is copied; the DIB starts black, so the rest stays black.
    const RECT screen = VirtualScreen();
    const RECT wanted{r.Left, r.Top, r.Right, r.Bottom};
    RECT part{};
    if (!IntersectRect(&part, &wanted, &screen)) return;
    TDibSurface surface(r.Width(), r.Height());
    HDC screenDc = GetDC(nullptr);
    if (!surface.Ok() || !screenDc) {
      if (screenDc) ReleaseDC(nullptr, screenDc);
      return;
    }
    BitBlt(surface.Dc(), part.left - r.Left, part.top - r.Top, part.right - part.left, part.bottom - part.top, screenDc,
           part.left, part.top, SRCCOPY);
    ReleaseDC(nullptr, screenDc);
    surface.StoreTo(dst);
  }

  void DrawLine(WindowHandle target, TPoint from, TPoint to, TColor color, int32_t penWidth) override {
    HWND w = ToHwnd(target);
    if (target != 0 && !IsWindow(w)) return;
    HDC dc = GetDC(w);
    if (!dc) return;
    HPEN pen = CreatePen(PS_SOLID, std::max(penWidth, 1), color & 0x00FFFFFF);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from.X, from.Y, nullptr);
    LineTo(dc, to.X, to.Y);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(w, dc);
  }
};

// Another program may hold the clipboard for a moment: a few short retries before giving up.
bool OpenClipboardRetrying() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    ::Sleep(2);
  }
  return false;
}

class TWin32Clipboard final : public IClipboard {
 public:
  // Stored as CF_UNICODETEXT; the system derives CF_TEXT for programs that paste 8-bit text.
  bool SetText(const std::string& text) override {
    const std::wstring wide = Widen(text);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!mem) return false;
    auto* dst = static_cast<wchar_t*>(GlobalLock(mem));
    if (!dst) {
      GlobalFree(mem);
      return false;
    }
    std::copy(wide.begin(), wide.end(), dst);
    dst[wide.size()] = L'\0';
    GlobalUnlock(mem);
    if (!OpenClipboardRetrying()) {
      GlobalFree(mem);
      return false;
    }
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    if (!ok) GlobalFree(mem);  // on success the system owns the memory
    CloseClipboard();
    return ok;
  }

  std::string GetText() override {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardRetrying()) return {};
    std::string text;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* src = static_cast<const wchar_t*>(GlobalLock(mem))) {
        const size_t limit = GlobalSize(mem) / sizeof(wchar_t);
        text = Narrow(src, static_cast<int>(std::find(src, src + limit, L'\0') - src));
        GlobalUnlock(mem);
      }
    }
    CloseClipboard();
    return text;
  }
};

}  // namespace

std::unique_ptr<IScreen> CreateScreen() { return std::make_unique<TWin32Screen>(); }
std::unique_ptr<IClipboard> CreateClipboard() { return std::make_unique<TWin32Clipboard>(); }

}  // namespace plat::win32
