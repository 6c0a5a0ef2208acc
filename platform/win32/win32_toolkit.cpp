// The control core (native window, colours, fonts, notification routing), forms, and the toolkit
// with its event loop.
#include "platform/win32/win32_toolkit.h"

#include <commctrl.h>
#include <windowsx.h>

namespace plat::win32 {

// CreateNative recognises the backend's own classes by the address of these arrays, so callers
// must pass the arrays themselves, not a literal with the same text.
const wchar_t kFormClass[] = L"TarnixForm";
const wchar_t kPanelClass[] = L"TarnixPanel";
const wchar_t kPaintBoxClass[] = L"TarnixPaintBox";

namespace {
const wchar_t kCoreProp[] = L"TarnixControl";

// Built on first use and kept for the life of the process. TWinCore deletes just its own FFont, so
// this shared handle outlives the controls that use it.
HFONT SystemFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
      return CreateFontIndirectW(&ncm.lfMessageFont);
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

LRESULT CALLBACK SubclassProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  bool handled = false;
  const LRESULT r = TWinCore::Dispatch(h, msg, wParam, lParam, handled);
  return handled ? r : DefSubclassProc(h, msg, wParam, lParam);
}

LRESULT CALLBACK OwnClassProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT r = TWinCore::Dispatch(h, msg, wParam, lParam, handled);
  return handled ? r : DefWindowProcW(h, msg, wParam, lParam);
}

void RegisterOwnClasses() {
  static bool done = false;
  if (done) return;
  for (const wchar_t* name : {kFormClass, kPanelClass, kPaintBoxClass}) {
    // The background brush stays null, so the system erases nothing by itself; TForm does it in
    // WM_ERASEBKGND.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = OwnClassProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }
  done = true;
}

// The child that sent a container notification, when it is one of ours.
HWND NotifyingChild(UINT msg, LPARAM lParam) {
  // Commands, colours and scrolls carry the sender in lParam itself, WM_NOTIFY and WM_DRAWITEM in
  // the structure it points to. Menu commands and a window's own scroll bars carry 0, so no child
  // is found and the message stays with the window.
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_VSCROLL:
    case WM_HSCROLL: return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY: return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM: return lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    default: return nullptr;
  }
}

// The wheel goes to the focused window; a control of ours under the cursor gets it instead, so
// that a picture scrolls where the user points.
bool ForwardWheel(HWND h, WPARAM wParam, LPARAM lParam) {
  // Wheel positions are signed screen coordinates: a monitor left of the primary one gives a
  // negative x.
  HWND target = WindowFromPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  DWORD pid = 0;
  // The forwarded message comes back through Dispatch with h equal to the target; this test stops
  // it from being forwarded again.
  if (!target || target == h) return false;
  GetWindowThreadProcessId(target, &pid);
  // The process is checked before the property is read, since a pointer stored on another
  // process's window means nothing here.
  if (pid != GetCurrentProcessId() || !TWinCore::Of(target)) return false;
  SendMessageW(target, WM_MOUSEWHEEL, wParam, lParam);
  return true;
}
}  // namespace

COLORREF SystemColor(int index) { return GetSysColor(index); }
HWND ParentHwnd(IControl& parent) { return ToHwnd(parent.Handle()); }
TWinCore* ParentCore(IControl& parent) { return dynamic_cast<TWinCore*>(&parent); }

TWinCore::~TWinCore() {
  if (FHwnd && IsWindow(FHwnd)) {
    // Without the property Of returns null, so messages sent during DestroyWindow get default
    // handling instead of reaching an object whose derived part is already gone.
    RemovePropW(FHwnd, kCoreProp);
    if (FSubclassed) RemoveWindowSubclass(FHwnd, SubclassProc, 1);
    DestroyWindow(FHwnd);
  }
  if (FFont) DeleteObject(FFont);
  if (FBrush) DeleteObject(FBrush);
}

// The parent core is kept as a plain pointer for inherited colour and font, so the parent object
// must outlive this one. Messages sent during CreateWindowExW come before the property is set and
// get default handling.
bool TWinCore::CreateNative(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, TWinCore* parentCore) {
  RegisterOwnClasses();
  FParent = parentCore;
  const DWORD kind = parent ? WS_CHILD | WS_CLIPSIBLINGS : 0;
  FHwnd = CreateWindowExW(exStyle, cls, L"", style | kind, 0, 0, 100, 100, parent, nullptr, GetModuleHandleW(nullptr),
                          nullptr);
  if (!FHwnd) return false;
  SetPropW(FHwnd, kCoreProp, this);
  const bool own = cls == kFormClass || cls == kPanelClass || cls == kPaintBoxClass;
  // Own classes already reach Dispatch through OwnClassProc; subclassing them too would dispatch
  // an unhandled message twice.
  if (!own) FSubclassed = SetWindowSubclass(FHwnd, SubclassProc, 1, 0) != FALSE;
  SendMessageW(FHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parentCore ? parentCore->CurrentFont() : SystemFont()),
               FALSE);
  return true;
}

void TWinCore::Adopt(HWND part) { SetPropW(part, kCoreProp, this); }

TWinCore* TWinCore::Of(HWND h) { return h ? static_cast<TWinCore*>(GetPropW(h, kCoreProp)) : nullptr; }

// Three takers are tried in order: the child that sent a notification, the control under the
// cursor for the wheel, then the window's own object. A child that returns false leaves the
// notification to the container's OnMessage. The result counts only when handled is true.
LRESULT TWinCore::Dispatch(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  LRESULT result = 0;
  HWND child = NotifyingChild(msg, lParam);
  // The handle may not be a window at all, such as the menu of an owner-drawn item, so it must be
  // a descendant of h before its property is read.
  TWinCore* childCore = child && child != h && IsChild(h, child) ? Of(child) : nullptr;
  if (childCore && childCore->OnReflected(msg, wParam, lParam, result)) {
    handled = true;
    return result;
  }
  if (msg == WM_MOUSEWHEEL && ForwardWheel(h, wParam, lParam)) {
    handled = true;
    return 0;
  }
  TWinCore* self = Of(h);
  handled = self && self->OnMessage(msg, wParam, lParam, result);
  return result;
}

TColor TWinCore::DefaultBackground() const { return FParent ? FParent->Background() : SystemColor(COLOR_BTNFACE); }

// Unless DefaultBackground is overridden, clDefault climbs the parents to the first one with a
// colour, ending at the button face. The mask clears the top byte: 0x02336699 becomes 0x00336699.
TColor TWinCore::Background() const { return FColor == clDefault ? DefaultBackground() : (FColor & 0x00FFFFFF); }

// The system uses the returned brush after the message handler has ended, so it is cached here and
// callers must not delete it. The colour is looked up on each call, so a parent's new colour
// replaces the brush at the next use.
HBRUSH TWinCore::BackgroundBrush() {
  const TColor c = Background();
  if (FBrush && FBrushColor == c) return FBrush;
  if (FBrush) DeleteObject(FBrush);
  FBrush = CreateSolidBrush(c);
  FBrushColor = c;
  return FBrush;
}

HFONT TWinCore::CurrentFont() const {
  if (FFont) return FFont;
  return FParent ? FParent->CurrentFont() : SystemFont();
}

bool TWinCore::OnReflected(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
  if (msg != WM_CTLCOLORSTATIC && msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORBTN) return false;
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, FFontColor == clDefault ? SystemColor(COLOR_WINDOWTEXT) : (FFontColor & 0x00FFFFFF));
  // SetBkColor fills behind the characters and the returned brush fills the rest, so both must
  // have the same colour.
  SetBkColor(dc, Background());
  result = reinterpret_cast<LRESULT>(BackgroundBrush());
  return true;
}

bool TWinCore::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TWinCore::ApplyFont(HFONT font) { SendMessageW(FHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void TWinCore::CoreSetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  SetWindowPos(FHwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinCore::CoreBounds() const {
  RECT r{};
  GetWindowRect(FHwnd, &r);
  // Screen coordinates become relative to the parent's client area, matching CoreSetBounds. With
  // that area starting at (100, 120), a child at screen (130, 150) reports (30, 30). The rectangle
  // is mapped as two points.
  if (HWND parent = GetParent(FHwnd)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return TRect{r.left, r.top, r.right, r.bottom};
}

void TWinCore::CoreSetCaption(const std::string& caption) { SetWindowTextW(FHwnd, Widen(caption).c_str()); }

std::string TWinCore::CoreCaption() const {
  const int n = GetWindowTextLengthW(FHwnd);
  // The length excludes the terminator: "Stop" gives n = 4 and a buffer of 5. The reported length
  // can exceed the real one, so the text is cut at got.
  std::wstring buf(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
  const int got = GetWindowTextW(FHwnd, buf.data(), n + 1);
  return Narrow(buf.c_str(), got > 0 ? got : 0);
}

void TWinCore::CoreSetFont(int32_t heightPixels, bool bold) {
  LOGFONTW lf{};
  // The font in use, own or inherited, is the template, so the typeface and character set are
  // kept.
  GetObjectW(CurrentFont(), sizeof(lf), &lf);
  lf.lfHeight = -heightPixels;  // negative: the character height, without internal leading
  lf.lfWidth = 0;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return;
  // The window gets the new font before its old one is deleted, so it does not go on drawing with
  // a dead handle.
  ApplyFont(font);
  if (FFont) DeleteObject(FFont);
  FFont = font;
}

void TWinCore::Invalidate() { RedrawWindow(FHwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }

namespace {

class TForm final : public TControl<IForm> {
 public:
  TForm() {
    CreateNative(kFormClass, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, nullptr, nullptr);
    SetWindowPos(FHwnd, nullptr, 100, 100, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TRect Bounds() const override {
    RECT r{};
    GetWindowRect(FHwnd, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  void SetClientSize(int32_t width, int32_t height) override {
    RECT r{0, 0, width, height};
    // The rectangle grows by the frame around the client area. If the frame is 8 pixels at the
    // sides and bottom and 31 at the top, a 300 x 200 client gives (-8, -31, 308, 208), a window
    // of 316 x 239.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(FHwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(FHwnd, GWL_EXSTYLE)));
    SetWindowPos(FHwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TPoint ClientSize() const override {
    RECT r{};
    GetClientRect(FHwnd, &r);
    return TPoint{r.right, r.bottom};
  }
  TPoint OuterSize() const override {
    const TRect r = Bounds();
    return TPoint{r.Width(), r.Height()};
  }
  void SetPosition(int32_t left, int32_t top) override {
    SetWindowPos(FHwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Show() override {
    // Clearing the flag lets a closed form be run again; Run would otherwise return at once.
    FClosed = false;
    ShowWindow(FHwnd, SW_SHOW);
  }
  void Hide() override { ShowWindow(FHwnd, SW_HIDE); }
  void SetVisible(bool visible) override {
    if (visible) Show();
    else Hide();
  }
  void SetOnClose(std::function<bool()> onClose) override { FOnClose = std::move(onClose); }
  void Close() override { SendMessageW(FHwnd, WM_CLOSE, 0, 0); }
  void SetOnHotKey(std::function<void(int32_t)> onHotKey) override { FOnHotKey = std::move(onHotKey); }
  void SetOnKey(std::function<void(uint32_t, uint64_t)> onKey) override { FOnKey = std::move(onKey); }
  bool Closed() const { return FClosed; }

  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void CloseRequested();

  bool FClosed = false;
  std::function<bool()> FOnClose;
  std::function<void(int32_t)> FOnHotKey;
  std::function<void(uint32_t, uint64_t)> FOnKey;
};

// Without a handler the close is accepted; a handler returning false cancels it. The handler is
// copied because it may replace FOnClose while running. The form must still exist when it returns
// true, as the flag is set afterwards.
void TForm::CloseRequested() {
  if (FClosed) return;
  if (FOnClose) {
    auto handler = FOnClose;
    if (!handler()) return;
  }
  // The window stays alive (hidden) while its object lives; Run sees the flag and returns.
  FClosed = true;
  Hide();
}

bool TForm::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (msg) {
    // Returning true keeps DefWindowProcW from destroying the window.
    case WM_CLOSE: CloseRequested(); return true;
    case WM_HOTKEY:
      if (FOnHotKey) {
        auto handler = FOnHotKey;
        handler(static_cast<int32_t>(wParam));
      }
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!FOnKey) return false;
      {
        auto handler = FOnKey;
        handler(msg, static_cast<uint64_t>(wParam));
      }
      return true;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(FHwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, BackgroundBrush());
      result = 1;
      return true;
    }
    default: return false;
  }
}

void Pump(MSG& msg) {
  // Turns key presses into the WM_CHAR messages that edit controls need for typed text.
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

class TWin32Toolkit final : public IToolkit {
 public:
  std::unique_ptr<IForm> CreateForm() override { return std::make_unique<TForm>(); }
  std::unique_ptr<IButton> CreateButton(IControl& p) override { return NewButton(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<ILabel> CreateLabel(IControl& p) override { return NewLabel(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IPanel> CreatePanel(IControl& p) override { return NewPanel(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IPanel> CreateGroupBox(IControl& p) override { return NewGroupBox(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IEdit> CreateEdit(IControl& p) override { return NewEdit(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<ICheckBox> CreateCheckBox(IControl& p) override { return NewCheckBox(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IUpDown> CreateUpDown(IControl& p) override { return NewUpDown(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IComboBox> CreateComboBox(IControl& p) override { return NewComboBox(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IProgressBar> CreateProgressBar(IControl& p) override {
    return NewProgressBar(ParentHwnd(p), ParentCore(p));
  }
  std::unique_ptr<IMemo> CreateMemo(IControl& p) override { return NewMemo(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IPageControl> CreatePageControl(IControl& p) override {
    return NewPageControl(ParentHwnd(p), ParentCore(p));
  }
  std::unique_ptr<IPaintBox> CreatePaintBox(IControl& p) override { return NewPaintBox(ParentHwnd(p), ParentCore(p)); }
  std::unique_ptr<IStringGrid> CreateStringGrid(IControl& p) override {
    return NewStringGrid(ParentHwnd(p), ParentCore(p));
  }

  void Run(IForm& mainForm) override {
    auto* form = dynamic_cast<TForm*>(&mainForm);
    MSG msg{};
    // The flag is tested after each message, so a close handled inside Pump ends the loop without
    // a WM_QUIT. GetMessageW gives 0 for WM_QUIT and -1 for an error; both leave the loop.
    while (form && !form->Closed()) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // keep WM_QUIT for an outer loop
      if (got <= 0) break;
      Pump(msg);
    }
  }

  void ProcessMessages() override {
    // Only what is waiting now: busy timers keep the queue from ever being empty, so the loop is
    // bounded by the messages that were there when it started (and a safety count).
    const DWORD started = GetTickCount();
    MSG msg{};
    // Stops at an empty queue, 10000 messages or 100 ms, whichever comes first; time is tested
    // between messages, so one slow handler can overrun it. The unsigned subtraction survives the
    // tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    for (int handled = 0;
         handled < 10000 && GetTickCount() - started < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++handled) {
      // PeekMessageW has removed the WM_QUIT, so it is posted again for Run to find. Without the
      // break this loop would pick it up again.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      Pump(msg);
    }
  }
};

}  // namespace

std::unique_ptr<IToolkit> CreateToolkit() { return std::make_unique<TWin32Toolkit>(); }

}  // namespace plat::win32
