// Containers and drawn controls: panel, group box, page control, paint box; and the up-down
// spinner with its buddy edit.
#include <algorithm>

// The common controls' header needs the system header before it.
// clang-format off
#include "platform/win32/win32_toolkit.h"
#include <commctrl.h>
#include <windowsx.h>
// clang-format on

namespace plat::win32 {
namespace {

template <class F, class... A>
void Call(const F& handler, A&&... args) {
  if (!handler) return;
  auto copy = handler;  // the handler may destroy the control that calls it
  copy(std::forward<A>(args)...);
}

void FillClient(HWND h, HDC dc, HBRUSH brush) {
  RECT r{};
  GetClientRect(h, &r);
  FillRect(dc, &r, brush);
}

const wchar_t* CursorResource(TCursorShape shape) {
  switch (shape) {
    case TCursorShape::Hand: return IDC_HAND;
    case TCursorShape::Cross: return IDC_CROSS;
    case TCursorShape::Wait: return IDC_WAIT;
    case TCursorShape::Help: return IDC_HELP;
    case TCursorShape::Arrow: break;
  }
  return IDC_ARROW;
}

// A coloured container; its caption is drawn centred, in the font colour.
class TPanel : public TControl<IPanel> {
 public:
  TPanel(HWND parent, TWinCore* core) { CreateNative(kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, 0, parent, core); }
  void SetCaption(const std::string& caption) override {
    CoreSetCaption(caption);
    Invalidate();
  }
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) override {
    if (msg == WM_ERASEBKGND) {
      FillClient(FHwnd, reinterpret_cast<HDC>(wParam), BackgroundBrush());
      result = 1;
      return true;
    }
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(FHwnd, &ps);
    PaintCaption(dc);
    EndPaint(FHwnd, &ps);
    return true;
  }

 protected:
  virtual void PaintCaption(HDC dc) {
    const std::wstring text = Widen(CoreCaption());
    if (text.empty()) return;
    RECT r{};
    GetClientRect(FHwnd, &r);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FFontColor == clDefault ? SystemColor(COLOR_WINDOWTEXT) : (FFontColor & 0x00FFFFFF));
    HGDIOBJ old = SelectObject(dc, CurrentFont());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
  }
};

// A panel holding a BS_GROUPBOX frame that spans it: the children are the panel's, so their
// coordinates are inside the frame, and the frame stays below them in the z-order.
class TGroupBox final : public TPanel {
 public:
  TGroupBox(HWND parent, TWinCore* core) : TPanel(parent, core) {
    // The frame spans the whole box and paints only its border and caption: with the box clipping
    // its children, nothing would ever paint the inside (a page shown later kept the old page's
    // pixels there). The box therefore erases under its children, which then paint over it.
    SetWindowLongPtrW(FHwnd, GWL_STYLE, GetWindowLongPtrW(FHwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CLIPCHILDREN));
    FFrame = CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0, 100, 100,
                             FHwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    Adopt(FFrame);  // its WM_CTLCOLORSTATIC then uses this box's colours
    SendMessageW(FFrame, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), FALSE);
  }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    CoreSetBounds(left, top, width, height);
    SetWindowPos(FFrame, HWND_BOTTOM, 0, 0, width, height, SWP_NOACTIVATE);
  }
  void SetCaption(const std::string& caption) override { SetWindowTextW(FFrame, Widen(caption).c_str()); }
  std::string Caption() const override {
    wchar_t buf[512] = {};
    const int n = GetWindowTextW(FFrame, buf, 512);
    return Narrow(buf, n > 0 ? n : 0);
  }
  // A child just created may have been placed above the frame: the frame goes back to the bottom.
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE)
      SetWindowPos(FFrame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TPanel::OnMessage(msg, wParam, lParam, result);
  }
  void ApplyFont(HFONT font) override {
    TWinCore::ApplyFont(font);
    SendMessageW(FFrame, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }

 protected:
  void PaintCaption(HDC) override {}

 private:
  HWND FFrame = nullptr;
};

class TPageControl final : public TControl<IPageControl> {
 public:
  TPageControl(HWND parent, TWinCore* core) {
    CreateNative(WC_TABCONTROLW, WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, parent, core);
  }
  ~TPageControl() override { FPages.clear(); }  // pages are child windows: they go first
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    CoreSetBounds(left, top, width, height);
    LayoutPages();
  }
  IPanel& AddPage(const std::string& caption) override;
  int32_t PageCount() const override { return static_cast<int32_t>(FPages.size()); }
  std::string PageCaption(int32_t index) const override {
    return index >= 0 && index < PageCount() ? FCaptions[static_cast<size_t>(index)] : std::string();
  }
  void SetActivePageIndex(int32_t index) override {
    if (index < 0 || index >= PageCount()) return;
    TabCtrl_SetCurSel(FHwnd, index);
    ShowActivePage();
  }
  int32_t ActivePageIndex() const override { return TabCtrl_GetCurSel(FHwnd); }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE) {
      ShowActivePage();
      Call(FOnChange);
      return true;
    }
    return TWinCore::OnReflected(msg, wParam, lParam, result);
  }

 private:
  void LayoutPages() {
    RECT r{};
    GetClientRect(FHwnd, &r);
    TabCtrl_AdjustRect(FHwnd, FALSE, &r);
    for (auto& page : FPages) page->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  void ShowActivePage() {
    const int32_t active = ActivePageIndex();
    for (int32_t i = 0; i < PageCount(); ++i) FPages[static_cast<size_t>(i)]->SetVisible(i == active);
  }

  std::vector<std::unique_ptr<IPanel>> FPages;
  std::vector<std::string> FCaptions;
  std::function<void()> FOnChange;
};

IPanel& TPageControl::AddPage(const std::string& caption) {
  std::wstring text = Widen(caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  TabCtrl_InsertItem(FHwnd, PageCount(), &item);
  FPages.push_back(NewPanel(FHwnd, this));
  FCaptions.push_back(caption);
  if (ActivePageIndex() < 0) TabCtrl_SetCurSel(FHwnd, 0);
  LayoutPages();
  ShowActivePage();
  return *FPages.back();
}

class TPaintBox final : public TControl<IPaintBox> {
 public:
  TPaintBox(HWND parent, TWinCore* core) { CreateNative(kPaintBoxClass, WS_VISIBLE, 0, parent, core); }
  void SetPicture(const TBitmap& picture) override {
    FPicture = picture;
    FBits.resize(picture.Pixels().size());
    const uint32_t background = ColorToDib(Background());
    std::transform(picture.Pixels().begin(), picture.Pixels().end(), FBits.begin(),
                   [background](TColor c) { return c == clDefault ? background : ColorToDib(c); });
    // Painted now from the finished picture: one blit, no erase, nothing half drawn on screen.
    RedrawWindow(FHwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  const TBitmap& Picture() const override { return FPicture; }
  void SetOnMouseDown(std::function<void(TMouseButton, bool, TPoint)> f) override { FOnDown = std::move(f); }
  void SetOnMouseMove(std::function<void(TPoint)> f) override { FOnMove = std::move(f); }
  void SetOnMouseWheel(std::function<void(int32_t, TPoint)> f) override { FOnWheel = std::move(f); }
  void SetOnClick(std::function<void(TPoint)> f) override { FOnClick = std::move(f); }
  void SetCursorFor(std::function<TCursorShape(TPoint)> shapeAt) override { FShapeAt = std::move(shapeAt); }
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Paint();
  void LeftUp(LPARAM lParam);
  bool ShowCursor(LPARAM lParam);
  void MouseDown(TMouseButton button, WPARAM wParam, LPARAM lParam) {
    Call(FOnDown, button, (wParam & MK_SHIFT) != 0, TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  }

  TBitmap FPicture;
  std::vector<uint32_t> FBits;  // the picture as DIB words, ready for painting
  std::function<void(TMouseButton, bool, TPoint)> FOnDown;
  std::function<void(TPoint)> FOnMove;
  std::function<void(int32_t, TPoint)> FOnWheel;
  std::function<void(TPoint)> FOnClick;
  std::function<TCursorShape(TPoint)> FShapeAt;
  bool FLeftDown = false;  // the left button went down over this surface and is still held
};

void TPaintBox::LeftUp(LPARAM lParam) {
  const bool wasDown = FLeftDown;
  FLeftDown = false;
  if (GetCapture() == FHwnd) ReleaseCapture();
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  GetClientRect(FHwnd, &client);
  if (wasDown && PtInRect(&client, p)) Call(FOnClick, TPoint{p.x, p.y});
}

bool TPaintBox::ShowCursor(LPARAM lParam) {
  if (!FShapeAt || LOWORD(lParam) != HTCLIENT) return false;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(FHwnd, &p);
  SetCursor(LoadCursorW(nullptr, CursorResource(FShapeAt(TPoint{p.x, p.y}))));
  return true;
}

void TPaintBox::Paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(FHwnd, &ps);
  const int w = FPicture.Width(), h = FPicture.Height();
  if (w > 0 && h > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, FBits.data(), &bi, DIB_RGB_COLORS);
    ExcludeClipRect(dc, 0, 0, w, h);
  }
  FillClient(FHwnd, dc, BackgroundBrush());
  EndPaint(FHwnd, &ps);
}

bool TPaintBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND: result = 1; return true;  // WM_PAINT covers every pixel
    case WM_PAINT: Paint(); return true;
    case WM_SETCURSOR: result = TRUE; return ShowCursor(lParam);
    case WM_LBUTTONDOWN:
      // Captured so that the release is seen even off the surface; a click needs both over it.
      FLeftDown = true;
      SetCapture(FHwnd);
      MouseDown(TMouseButton::Left, wParam, lParam);
      return true;
    case WM_LBUTTONUP: LeftUp(lParam); return true;
    case WM_CAPTURECHANGED: FLeftDown = false; return false;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::Right, wParam, lParam); return true;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::Middle, wParam, lParam); return true;
    case WM_MOUSEMOVE: Call(FOnMove, TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return true;
    case WM_MOUSEWHEEL: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(FHwnd, &p);
      Call(FOnWheel, static_cast<int32_t>(GET_WHEEL_DELTA_WPARAM(wParam)), TPoint{p.x, p.y});
      return true;
    }
    default: return false;
  }
}

// The spinner shows its position in its buddy edit (UDS_SETBUDDYINT) and sits at the edit's right.
class TUpDown final : public TControl<IUpDown> {
 public:
  TUpDown(HWND parent, TWinCore* core) {
    const DWORD style = WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    CreateNative(UPDOWN_CLASSW, style, 0, parent, core);
    SetRange(0, 100);
  }
  void SetRange(int32_t min, int32_t max) override {
    const int32_t position = Position();
    FMin = min;
    FMax = max;
    SendMessageW(FHwnd, UDM_SETRANGE32, static_cast<WPARAM>(min), max);
    SetPosition(position);
  }
  int32_t Min() const override { return FMin; }
  int32_t Max() const override { return FMax; }
  void SetPosition(int32_t position) override {
    FPosition = std::clamp(position, std::min(FMin, FMax), std::max(FMin, FMax));
    SendMessageW(FHwnd, UDM_SETPOS32, 0, FPosition);
  }
  int32_t Position() const override;
  void SetAssociate(IEdit* edit) override {
    SendMessageW(FHwnd, UDM_SETBUDDY,
                 edit ? static_cast<WPARAM>(reinterpret_cast<uintptr_t>(ToHwnd(edit->Handle()))) : 0, 0);
    SetPosition(FPosition);
  }
  void SetOnChanging(std::function<void(bool&)> onChanging) override { FOnChanging = std::move(onChanging); }
  void SetOnClick(std::function<void(bool)> onClick) override { FOnClick = std::move(onClick); }
  void ClickArrow(bool up) override;
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  int32_t FMin = 0, FMax = 100, FPosition = 0;
  bool FLastUp = true;
  std::function<void(bool&)> FOnChanging;
  std::function<void(bool)> FOnClick;
};

// The buddy's text may have been typed by the user: the system reads it back (clamped).
int32_t TUpDown::Position() const {
  BOOL error = FALSE;
  const auto p = static_cast<int32_t>(SendMessageW(FHwnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)));
  return error ? FPosition : p;
}

void TUpDown::ClickArrow(bool up) {
  if (!Enabled()) return;
  bool allow = true;
  Call(FOnChanging, allow);
  if (!allow) return;
  SetPosition(Position() + (up ? 1 : -1));
  Call(FOnClick, up);
}

// A user's click: UDN_DELTAPOS comes before the step (a non-zero answer refuses it), then the
// container receives WM_VSCROLL once the position changed.
bool TUpDown::OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS) {
    FLastUp = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta > 0;
    bool allow = true;
    Call(FOnChanging, allow);
    result = allow ? 0 : 1;
    return true;
  }
  if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && LOWORD(wParam) == SB_THUMBPOSITION) {
    FPosition = Position();
    Call(FOnClick, FLastUp);
    return true;
  }
  return TWinCore::OnReflected(msg, wParam, lParam, result);
}

}  // namespace

std::unique_ptr<IPanel> NewPanel(HWND p, TWinCore* c) { return std::make_unique<TPanel>(p, c); }
std::unique_ptr<IPanel> NewGroupBox(HWND p, TWinCore* c) { return std::make_unique<TGroupBox>(p, c); }
std::unique_ptr<IPageControl> NewPageControl(HWND p, TWinCore* c) { return std::make_unique<TPageControl>(p, c); }
std::unique_ptr<IPaintBox> NewPaintBox(HWND p, TWinCore* c) { return std::make_unique<TPaintBox>(p, c); }
std::unique_ptr<IUpDown> NewUpDown(HWND p, TWinCore* c) { return std::make_unique<TUpDown>(p, c); }

}  // namespace plat::win32
