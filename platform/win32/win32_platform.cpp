// The platform object, the process set-up it needs, and the helpers the backend's parts share.
#include "platform/win32/win32_platform.h"

// The common controls' header needs the system header before it.
// clang-format off
#include "platform/win32/win32_internal.h"
#include <commctrl.h>
// clang-format on

namespace plat::win32 {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const wchar_t* utf16, int length) {
  if (!utf16) return {};
  if (length < 0) length = static_cast<int>(wcslen(utf16));
  if (length == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, utf16, length, out.data(), n, nullptr, nullptr);
  return out;
}

std::string Narrow(const std::wstring& utf16) { return Narrow(utf16.c_str(), static_cast<int>(utf16.size())); }

TDibSurface::TDibSurface(int32_t width, int32_t height) : FWidth(width), FHeight(height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  FBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  FDc = CreateCompatibleDC(nullptr);
  if (!FBitmap || !FDc) return;
  FOld = SelectObject(FDc, FBitmap);
  FBits = static_cast<uint32_t*>(bits);
}

TDibSurface::~TDibSurface() {
  if (FDc && FOld) SelectObject(FDc, FOld);
  if (FDc) DeleteDC(FDc);
  if (FBitmap) DeleteObject(FBitmap);
}

void TDibSurface::LoadFrom(const TBitmap& bmp) {
  if (!FBits || bmp.Width() != FWidth || bmp.Height() != FHeight) return;
  GdiFlush();
  const auto& px = bmp.Pixels();
  for (size_t i = 0; i < px.size(); ++i) FBits[i] = ColorToDib(px[i]);
}

void TDibSurface::StoreTo(TBitmap& bmp) const {
  bmp.SetSize(FWidth, FHeight);
  if (!FBits) return;
  GdiFlush();
  for (int32_t y = 0; y < FHeight; ++y)
    for (int32_t x = 0; x < FWidth; ++x)
      bmp.SetPixel(x, y, DibToColor(FBits[static_cast<size_t>(y) * FWidth + x] & 0x00FFFFFF));
}

namespace {
const wchar_t kHiddenClass[] = L"TarnixHiddenWindow";

void RegisterHiddenClass(WNDPROC proc) {
  static bool done = false;
  if (done) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kHiddenClass;
  done = RegisterClassExW(&wc) != 0;
}
}  // namespace

THiddenWindow::THiddenWindow(THandler handler) : FHandler(std::move(handler)) {
  RegisterHiddenClass(&THiddenWindow::Proc);
  FHandle =
      CreateWindowExW(0, kHiddenClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (FHandle) SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

THiddenWindow::~THiddenWindow() {
  if (!FHandle) return;
  SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
  DestroyWindow(FHandle);
}

LRESULT CALLBACK THiddenWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<THiddenWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->FHandler && self->FHandler(msg, wParam, lParam)) return 0;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

namespace {

// Screen copies and cursor positions must be in physical pixels, so the process declares itself
// DPI-aware before its first window. The per-monitor call is looked up at run time: Windows
// before 10 1703 lacks it, and so does Wine 8 here (GetProcAddress gives null), where the
// system-wide SetProcessDPIAware is used instead.
void DeclareDpiAwareness() {
  using TSetContext = BOOL(WINAPI*)(HANDLE);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  auto setContext = user ? reinterpret_cast<TSetContext>(
                               reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                         : nullptr;
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 is the pseudo-handle -4.
  if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;
  SetProcessDPIAware();
}

// No visual-styles manifest: the classic controls honour the panel and progress-bar colours the
// program relies on, and under Wine 8 the themed look is off by default anyway.
void InitControls() {
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&icc);
}

class TWin32Platform final : public IPlatform {
 public:
  TWin32Platform()
      : FClock(CreateClock()),
        FWindows(CreateWindows()),
        FMouse(CreateMouse()),
        FClipboard(CreateClipboard()),
        FScreen(CreateScreen()),
        FSystem(CreateSystem()),
        FToolkit(CreateToolkit()) {}
  IClock& Clock() override { return *FClock; }
  IWindows& Windows() override { return *FWindows; }
  IMouse& Mouse() override { return *FMouse; }
  IClipboard& Clipboard() override { return *FClipboard; }
  IScreen& Screen() override { return *FScreen; }
  ISystem& System() override { return *FSystem; }
  IToolkit& Toolkit() override { return *FToolkit; }

 private:
  std::unique_ptr<IClock> FClock;
  std::unique_ptr<IWindows> FWindows;
  std::unique_ptr<IMouse> FMouse;
  std::unique_ptr<IClipboard> FClipboard;
  std::unique_ptr<IScreen> FScreen;
  std::unique_ptr<ISystem> FSystem;
  std::unique_ptr<IToolkit> FToolkit;
};

}  // namespace
}  // namespace plat::win32

namespace plat {

std::unique_ptr<IPlatform> CreateWin32Platform() {
  static const bool prepared = [] {
    win32::DeclareDpiAwareness();
    win32::InitControls();
    return true;
  }();
  (void)prepared;
  return std::make_unique<win32::TWin32Platform>();
}

}  // namespace plat
