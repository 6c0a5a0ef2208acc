// Standard controls: button, label, edit, check box, combo box, progress bar, memo.
// The common controls' header needs the system header before it.
// clang-format off
#include "platform/win32/win32_toolkit.h"
#include <commctrl.h>
// clang-format on

namespace plat::win32 {
namespace {

template <class F>
void Call(const F& handler) {
  if (!handler) return;
  auto copy = handler;  // the handler may destroy the control that calls it
  copy();
}

class TButton final : public TControl<IButton> {
 public:
  TButton(HWND parent, TWinCore* core) {
    CreateNative(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, parent, core);
  }
  void SetOnClick(std::function<void()> onClick) override { FOnClick = std::move(onClick); }
  void Click() override {
    if (Enabled()) Call(FOnClick);
  }
  // A coloured text needs owner drawing: a push button paints its text in the system colour.
  void SetFontColor(TColor color) override {
    FFontColor = color;
    const bool own = color != 0 && color != clDefault;
    const LONG_PTR style = GetWindowLongPtrW(FHwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
    SetWindowLongPtrW(FHwnd, GWL_STYLE, style | (own ? BS_OWNERDRAW : BS_PUSHBUTTON));
    Invalidate();
  }
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      Call(FOnClick);
      return true;
    }
    if (msg == WM_DRAWITEM) {
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    }
    return TWinCore::OnReflected(msg, wParam, lParam, result);
  }

 private:
  void Draw(const DRAWITEMSTRUCT& di) {
    RECT r = di.rcItem;
    const bool pushed = (di.itemState & ODS_SELECTED) != 0, disabled = (di.itemState & ODS_DISABLED) != 0;
    DrawFrameControl(di.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const std::wstring text = Widen(CoreCaption());
    SetBkMode(di.hDC, TRANSPARENT);
    SetTextColor(di.hDC, disabled ? SystemColor(COLOR_GRAYTEXT) : (FFontColor & 0x00FFFFFF));
    HGDIOBJ old = SelectObject(di.hDC, CurrentFont());
    DrawTextW(di.hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(di.hDC, old);
    if (di.itemState & ODS_FOCUS) {
      InflateRect(&r, -3, -3);
      DrawFocusRect(di.hDC, &r);
    }
  }
  std::function<void()> FOnClick;
};

class TLabel final : public TControl<ILabel> {
 public:
  TLabel(HWND parent, TWinCore* core) { CreateNative(WC_STATICW, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, parent, core); }
};

class TEdit final : public TControl<IEdit> {
 public:
  TEdit(HWND parent, TWinCore* core) {
    CreateNative(WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, core);
  }
  // One change event per new text, whether or not the system reports the change itself.
  void SetCaption(const std::string& caption) override {
    if (caption == CoreCaption()) return;
    FSetting = true;
    CoreSetCaption(caption);
    FSetting = false;
    Call(FOnChange);
  }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }
  TColor DefaultBackground() const override { return SystemColor(COLOR_WINDOW); }
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_COMMAND) {
      if (HIWORD(wParam) == EN_CHANGE && !FSetting) Call(FOnChange);
      return HIWORD(wParam) == EN_CHANGE;
    }
    return TWinCore::OnReflected(msg, wParam, lParam, result);
  }

 private:
  bool FSetting = false;
  std::function<void()> FOnChange;
};

class TCheckBox final : public TControl<ICheckBox> {
 public:
  TCheckBox(HWND parent, TWinCore* core) {
    CreateNative(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, core);
  }
  void SetChecked(bool checked) override { SendMessageW(FHwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
  bool Checked() const override { return SendMessageW(FHwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetOnClick(std::function<void()> onClick) override { FOnClick = std::move(onClick); }
  void Click() override {
    if (!Enabled()) return;
    SetChecked(!Checked());
    Call(FOnClick);
  }
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      Call(FOnClick);  // the system toggled the box before telling
      return true;
    }
    return TWinCore::OnReflected(msg, wParam, lParam, result);
  }

 private:
  std::function<void()> FOnClick;
};

class TComboBox final : public TControl<IComboBox> {
 public:
  TComboBox(HWND parent, TWinCore* core) {
    CreateNative(WC_COMBOBOXW, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, parent, core);
  }
  // The native height includes the dropped-down list; the closed box keeps the system's height.
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    CoreSetBounds(left, top, width, height + kListHeight);
  }
  void SetItems(const std::vector<std::string>& items) override {
    SendMessageW(FHwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
      SendMessageW(FHwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    FItems = items;
  }
  std::vector<std::string> Items() const override { return FItems; }
  void SetItemIndex(int32_t index) override {
    const bool valid = index >= 0 && index < static_cast<int32_t>(FItems.size());
    SendMessageW(FHwnd, CB_SETCURSEL, valid ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
  }
  int32_t ItemIndex() const override { return static_cast<int32_t>(SendMessageW(FHwnd, CB_GETCURSEL, 0, 0)); }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }
  void Choose(int32_t index) override {
    if (!Enabled()) return;
    SetItemIndex(index);
    Call(FOnChange);
  }
  TColor DefaultBackground() const override { return SystemColor(COLOR_WINDOW); }
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_COMMAND) {
      if (HIWORD(wParam) == CBN_SELCHANGE) Call(FOnChange);
      return true;
    }
    return TWinCore::OnReflected(msg, wParam, lParam, result);
  }

 private:
  static constexpr int32_t kListHeight = 200;
  std::vector<std::string> FItems;
  std::function<void()> FOnChange;
};

// The bar colour must show. Themed progress bars ignore PBM_SETBARCOLOR, and under Wine 8 here the
// bar stayed the system blue even without a visual-styles manifest and after
// SetWindowTheme(L"", L""); so a coloured bar is painted here (frame, background, filled part) and
// only the default colour is left to the system.
class TProgressBar final : public TControl<IProgressBar> {
 public:
  TProgressBar(HWND parent, TWinCore* core) {
    CreateNative(PROGRESS_CLASSW, WS_VISIBLE | PBS_SMOOTH, 0, parent, core);
    SetMax(100);
  }
  void SetMax(int32_t max) override {
    SendMessageW(FHwnd, PBM_SETRANGE32, 0, max);
    Invalidate();
  }
  int32_t Max() const override { return static_cast<int32_t>(SendMessageW(FHwnd, PBM_GETRANGE, FALSE, 0)); }
  void SetPosition(int32_t position) override {
    SendMessageW(FHwnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    Invalidate();
  }
  int32_t Position() const override { return static_cast<int32_t>(SendMessageW(FHwnd, PBM_GETPOS, 0, 0)); }
  void SetColor(TColor color) override {
    FColor = color;
    SendMessageW(FHwnd, PBM_SETBARCOLOR, 0, color == clDefault ? CLR_DEFAULT : (color & 0x00FFFFFF));
    Invalidate();
  }
  bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
    if (FColor == clDefault || (msg != WM_PAINT && msg != WM_ERASEBKGND)) return false;
    if (msg == WM_ERASEBKGND) result = 1;
    else Paint();
    return true;
  }

 private:
  void Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(FHwnd, &ps);
    RECT r{};
    GetClientRect(FHwnd, &r);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const int64_t low = SendMessageW(FHwnd, PBM_GETRANGE, TRUE, 0), high = Max(), pos = Position();
    if (high > low && pos > low) {
      r.right = r.left + static_cast<LONG>((r.right - r.left) * (pos - low) / (high - low));
      HBRUSH bar = CreateSolidBrush(FColor & 0x00FFFFFF);
      FillRect(dc, &r, bar);
      DeleteObject(bar);
    }
    EndPaint(FHwnd, &ps);
  }
};

// Lines are kept as the edit text "line\r\n" each, so appending is one replace at the end.
// Under Wine 8 every append to a multi-line edit with scroll bars costs ~17 ms (the scroll bars
// are redrawn at once), so lines added in a burst are appended together when the event loop next
// runs; reading the memo appends them first.
class TMemo final : public TControl<IMemo> {
 public:
  TMemo(HWND parent, TWinCore* core) {
    const DWORD style =
        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    CreateNative(WC_EDITW, style, WS_EX_CLIENTEDGE, parent, core);
    SendMessageW(FHwnd, EM_SETLIMITTEXT, 0, 0);  // no 32K-character cap
  }
  void AddLine(const std::string& line) override {
    FPending += Widen(line) + L"\r\n";
    if (!FFlushPosted) FFlushPosted = PostMessageW(FHwnd, kFlush, 0, 0) != FALSE;
    if (!FFlushPosted) Flush();
  }
  void Clear() override {
    FPending.clear();
    SetWindowTextW(FHwnd, L"");
  }
  void SetCaption(const std::string& caption) override {
    FPending.clear();
    CoreSetCaption(caption);
  }
  std::string Caption() const override {
    Flush();
    return CoreCaption();
  }
  int32_t LineCount() const override {
    Flush();
    const auto count = static_cast<int32_t>(SendMessageW(FHwnd, EM_GETLINECOUNT, 0, 0));
    const auto lastStart = SendMessageW(FHwnd, EM_LINEINDEX, static_cast<WPARAM>(count - 1), 0);
    const bool lastEmpty = SendMessageW(FHwnd, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0) == 0;
    return lastEmpty ? count - 1 : count;  // the empty line after the final line break is no line
  }
  std::vector<std::string> Lines() const override {
    std::vector<std::string> lines;
    const std::string text = Caption();
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
      lines.push_back(text.substr(start, at - start));
      start = at + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }
  TColor DefaultBackground() const override { return SystemColor(COLOR_WINDOW); }
  bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT&) override {
    if (msg != kFlush) return false;
    FFlushPosted = false;
    Flush();
    return true;
  }

 private:
  static constexpr UINT kFlush = WM_APP + 2;

  void Flush() const {
    if (FPending.empty()) return;
    const int end = GetWindowTextLengthW(FHwnd);
    SendMessageW(FHwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(FHwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(FPending.c_str()));
    FPending.clear();
  }

  mutable std::wstring FPending;
  bool FFlushPosted = false;
};

}  // namespace

std::unique_ptr<IButton> NewButton(HWND p, TWinCore* c) { return std::make_unique<TButton>(p, c); }
std::unique_ptr<ILabel> NewLabel(HWND p, TWinCore* c) { return std::make_unique<TLabel>(p, c); }
std::unique_ptr<IEdit> NewEdit(HWND p, TWinCore* c) { return std::make_unique<TEdit>(p, c); }
std::unique_ptr<ICheckBox> NewCheckBox(HWND p, TWinCore* c) { return std::make_unique<TCheckBox>(p, c); }
std::unique_ptr<IComboBox> NewComboBox(HWND p, TWinCore* c) { return std::make_unique<TComboBox>(p, c); }
std::unique_ptr<IProgressBar> NewProgressBar(HWND p, TWinCore* c) { return std::make_unique<TProgressBar>(p, c); }
std::unique_ptr<IMemo> NewMemo(HWND p, TWinCore* c) { return std::make_unique<TMemo>(p, c); }

}  // namespace plat::win32
