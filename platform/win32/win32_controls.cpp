// Standard controls: button, label, edit, check box, combo box, progress bar, memo; and the string
// grid, a window class of our own with an edit control as its in-place editor.
// The common controls' header needs the system header before it.
// clang-format off
#include "platform/win32/win32_toolkit.h"
#include <commctrl.h>
#include <windowsx.h>
// clang-format on

#include "platform/string_grid.h"

namespace plat::win32 {
namespace {

// Every caller in this file makes this its last use of the object, because the handler may have
// destroyed the control by the time the call returns. An empty handler is skipped.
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
  // Runs the handler directly, without a window message, so a disabled button has to be refused
  // here.
  void Click() override {
    if (Enabled()) Call(FOnClick);
  }
  // A coloured text needs owner drawing: a push button paints its text in the system colour.
  void SetFontColor(TColor color) override {
    FFontColor = color;
    // Black (0) and the default colour keep the native push button; another colour, such as
    // 0x0000FF, switches to owner drawing.
    const bool own = color != 0 && color != clDefault;
    // The button kind is a number in the low style bits, not a set of flags. BS_PUSHBUTTON is
    // zero, so without clearing the old kind first a button could not go back from BS_OWNERDRAW.
    const LONG_PTR style = GetWindowLongPtrW(FHwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
    SetWindowLongPtrW(FHwnd, GWL_STYLE, style | (own ? BS_OWNERDRAW : BS_PUSHBUTTON));
    Invalidate();
  }
  // Windows sends a control's notifications to its parent; here they come back to the button
  // itself. WM_DRAWITEM arrives only while SetFontColor has chosen owner drawing.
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
  // With owner drawing the system paints nothing of the button, so the frame, the caption and the
  // focus mark all come from here, in that order, each over the one before.
  void Draw(const DRAWITEMSTRUCT& di) {
    RECT r = di.rcItem;
    const bool pushed = (di.itemState & ODS_SELECTED) != 0, disabled = (di.itemState & ODS_DISABLED) != 0;
    DrawFrameControl(di.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const std::wstring text = Widen(CoreCaption());
    SetBkMode(di.hDC, TRANSPARENT);
    // A COLORREF uses only its low 24 bits, so the high byte is masked off. A disabled button
    // shows the system's grey instead of its own colour.
    SetTextColor(di.hDC, disabled ? SystemColor(COLOR_GRAYTEXT) : (FFontColor & 0x00FFFFFF));
    // The device context belongs to the sender of WM_DRAWITEM and must go back with the font it
    // came with.
    HGDIOBJ old = SelectObject(di.hDC, CurrentFont());
    DrawTextW(di.hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(di.hDC, old);
    if (di.itemState & ODS_FOCUS) {
      // Keeps the dotted frame inside the button's edge: a 100 by 30 button gets it from (3,3) to
      // (97,27).
      InflateRect(&r, -3, -3);
      DrawFocusRect(di.hDC, &r);
    }
  }
  std::function<void()> FOnClick;
};

// One line, as a form designer lays labels out: a text longer than the label is cut at its right
// edge, never wrapped onto a second line that the label's height would cut in half.
class TLabel final : public TControl<ILabel> {
 public:
  TLabel(HWND parent, TWinCore* core) {
    // SS_NOPREFIX shows an ampersand as it is; otherwise it would vanish and underline the next
    // character.
    CreateNative(WC_STATICW, WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, parent, core);
  }
};

class TEdit final : public TControl<IEdit> {
 public:
  TEdit(HWND parent, TWinCore* core) {
    CreateNative(WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, core);
  }
  // One change event per new text, whether or not the system reports the change itself.
  void SetCaption(const std::string& caption) override {
    // Setting the text already shown raises no event.
    if (caption == CoreCaption()) return;
    // The edit sends EN_CHANGE while its text is being set. The flag mutes that one, so the
    // handler runs once, from the call below. It is cleared before that call, so the handler can
    // change the text again and get its own event.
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
      // Notifications other than EN_CHANGE are reported as not handled.
      return HIWORD(wParam) == EN_CHANGE;
    }
    return TWinCore::OnReflected(msg, wParam, lParam, result);
  }

 private:
  // True only while SetCaption writes the text.
  bool FSetting = false;
  std::function<void()> FOnChange;
};

class TCheckBox final : public TControl<ICheckBox> {
 public:
  TCheckBox(HWND parent, TWinCore* core) {
    CreateNative(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, core);
  }
  // BM_SETCHECK causes no BN_CLICKED, so setting the state from the program does not run the click
  // handler.
  void SetChecked(bool checked) override { SendMessageW(FHwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
  bool Checked() const override { return SendMessageW(FHwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetOnClick(std::function<void()> onClick) override { FOnClick = std::move(onClick); }
  // Follows the order of a user's click: the box changes first, then the handler runs and reads
  // the new state. A disabled box does neither.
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

// A combo box with an edit field: it shows a text of its own (its design-time text, or one typed by
// the user) as well as the chosen item.
class TComboBox final : public TControl<IComboBox> {
 public:
  TComboBox(HWND parent, TWinCore* core) {
    CreateNative(WC_COMBOBOXW, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, parent, core);
  }
  // The native height includes the dropped-down list; the closed box keeps the system's height.
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    // A height of 24 makes a window 224 high, which leaves 200 pixels for the dropped-down list.
    CoreSetBounds(left, top, width, height + kListHeight);
  }
  void SetItems(const std::vector<std::string>& items) override {
    // This empties the edit field and drops the selection as well as the list, so a caller that
    // wants either must set it again afterwards.
    SendMessageW(FHwnd, CB_RESETCONTENT, 0, 0);
    // The widened string is a temporary that lives until SendMessageW returns; that is enough, as
    // the combo box stores its own copy.
    for (const std::string& item : items)
      SendMessageW(FHwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    // The box is created without CBS_SORT, so the positions in this copy match those in the native
    // list. SetItemIndex relies on its size for the range check.
    FItems = items;
  }
  std::vector<std::string> Items() const override { return FItems; }
  void SetItemIndex(int32_t index) override {
    // An index outside the list becomes -1, which clears the selection and the edit field. With
    // three items, 0 to 2 select and 3 clears.
    const bool valid = index >= 0 && index < static_cast<int32_t>(FItems.size());
    SendMessageW(FHwnd, CB_SETCURSEL, valid ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
  }
  // Gives -1 when no item is chosen, for example while the field holds a text of its own.
  int32_t ItemIndex() const override { return static_cast<int32_t>(SendMessageW(FHwnd, CB_GETCURSEL, 0, 0)); }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }
  // CB_SETCURSEL sends no notification, so the handler is called here. It runs even when the index
  // is the current one or clears the selection.
  void Choose(int32_t index) override {
    if (!Enabled()) return;
    SetItemIndex(index);
    Call(FOnChange);
  }
  TColor DefaultBackground() const override { return SystemColor(COLOR_WINDOW); }
  bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_COMMAND) {
      // Only a pick from the list runs the handler, and ItemIndex() already gives the new item
      // then. Typing in the field is taken as handled without an event.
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
    // Needed for the bar painted here, whose filled share depends on the range.
    Invalidate();
  }
  // PBM_GETRANGE gives the upper limit for FALSE and the lower one for TRUE; Paint asks for both.
  int32_t Max() const override { return static_cast<int32_t>(SendMessageW(FHwnd, PBM_GETRANGE, FALSE, 0)); }
  void SetPosition(int32_t position) override {
    SendMessageW(FHwnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    Invalidate();
  }
  int32_t Position() const override { return static_cast<int32_t>(SendMessageW(FHwnd, PBM_GETPOS, 0, 0)); }
  void SetColor(TColor color) override {
    // This value decides in OnMessage who paints, so it is stored before the repaint is requested.
    FColor = color;
    SendMessageW(FHwnd, PBM_SETBARCOLOR, 0, color == clDefault ? CLR_DEFAULT : (color & 0x00FFFFFF));
    Invalidate();
  }
  bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
    // With the default colour both messages go on to the system's own painting; with any other
    // colour both are taken over.
    if (FColor == clDefault || (msg != WM_PAINT && msg != WM_ERASEBKGND)) return false;
    // Nothing is erased, because Paint covers the edge and the whole inside; erasing first would
    // only flicker.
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
    // BF_ADJUST shrinks the rectangle to the inside of the edge, so the fills below leave the edge
    // visible.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // 64-bit values keep the product of width and position below from overflowing.
    const int64_t low = SendMessageW(FHwnd, PBM_GETRANGE, TRUE, 0), high = Max(), pos = Position();
    // An empty range would divide by zero, and a position at the lower limit has nothing to fill.
    if (high > low && pos > low) {
      // The filled width is the position's share of the inside: 200 pixels, a range of 0 to 100
      // and position 25 give 50 pixels.
      r.right = r.left + static_cast<LONG>((r.right - r.left) * (pos - low) / (high - low));
      HBRUSH bar = CreateSolidBrush(FColor & 0x00FFFFFF);
      FillRect(dc, &r, bar);
      // A brush is made for every painting, so it must be deleted each time or GDI handles would
      // run out.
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
  // Only the first line of a burst posts kFlush; later ones just extend the pending text. Adding
  // "a", "b" and "c" gives one message and one append of "a\r\nb\r\nc\r\n".
  void AddLine(const std::string& line) override {
    FPending += Widen(line) + L"\r\n";
    if (!FFlushPosted) FFlushPosted = PostMessageW(FHwnd, kFlush, 0, 0) != FALSE;
    // When the message cannot be posted, nothing would append the text later, so it is appended at
    // once.
    if (!FFlushPosted) Flush();
  }
  void Clear() override {
    // Pending lines are older than this call and must go too, or the flush would bring them back
    // into the emptied memo. A kFlush already posted stays in the queue and still serves lines
    // added after this.
    FPending.clear();
    SetWindowTextW(FHwnd, L"");
  }
  void SetCaption(const std::string& caption) override {
    // The new text replaces everything added so far, including lines not yet appended.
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
    // EM_LINELENGTH expects a character position, not a line number, so the start of the last line
    // is looked up first. The edit never reports fewer than one line: "a\r\nb\r\n" counts 3 and
    // gives 2, and an empty memo counts 1 and gives 0.
    const auto lastStart = SendMessageW(FHwnd, EM_LINEINDEX, static_cast<WPARAM>(count - 1), 0);
    const bool lastEmpty = SendMessageW(FHwnd, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0) == 0;
    return lastEmpty ? count - 1 : count;  // the empty line after the final line break is no line
  }
  std::vector<std::string> Lines() const override {
    std::vector<std::string> lines;
    const std::string text = Caption();
    size_t start = 0;
    // Cuts at each line break and keeps empty lines between breaks: "a\r\n\r\nb" gives "a", "" and
    // "b". Text after the last break is added below as a line of its own, while a final break adds
    // none.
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
    // Cleared first, as this message has left the queue: the next AddLine must post a new one.
    FFlushPosted = false;
    Flush();
    return true;
  }

 private:
  // The range from WM_APP up is free for a program's own messages. This one must stay distinct
  // from any other such message sent to the memo's window.
  static constexpr UINT kFlush = WM_APP + 2;

  // Const because the reading methods call it before they look at the text; that is why FPending
  // is mutable.
  void Flush() const {
    if (FPending.empty()) return;
    const int end = GetWindowTextLengthW(FHwnd);
    // An empty selection at the end turns the replace into an append. It also moves the caret
    // there and drops any selection the user had made.
    SendMessageW(FHwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(FHwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(FPending.c_str()));
    FPending.clear();
  }

  mutable std::wstring FPending;
  // True while a kFlush waits in the queue, so that there is at most one.
  bool FFlushPosted = false;
};


// --- The string grid ---------------------------------------------------------------------------------

const wchar_t kStringGridClass[] = L"TarnixStringGrid";

// The grid's class: double clicks wanted; its procedure is the default one, the backend's subclass
// hands every message to the grid object.
void RegisterStringGridClass() {
  // A window class is registered once per process. If registering fails, the flag stays false and
  // the next grid tries again.
  static bool done = false;
  if (done) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kStringGridClass;
  done = RegisterClassExW(&wc) != 0;
}

// GetKeyState gives a negative value while the key is held; its lowest bit is only the toggle
// state.
TShiftState KeyboardShift() {
  return TShiftState{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

// Mouse messages carry the Shift and Ctrl state but not Alt, so Alt is read from the keyboard.
TShiftState MouseShift(WPARAM wParam) {
  return TShiftState{(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0};
}

// Lets the grid's drawing code paint through GDI. The font stays selected for the canvas's
// lifetime and the destructor puts the old one back, so a canvas must end before its device
// context is released or deleted; the inner blocks in MeasureText and Paint see to that.
class TGdiCanvas final : public IGridCanvas {
 public:
  TGdiCanvas(HDC dc, HFONT font) : FDc(dc), FOld(SelectObject(dc, font)) { SetBkMode(dc, TRANSPARENT); }
  ~TGdiCanvas() override { SelectObject(FDc, FOld); }
  TGdiCanvas(const TGdiCanvas&) = delete;
  TGdiCanvas& operator=(const TGdiCanvas&) = delete;
  void FillRect(const TRect& r, TColor color) override {
    const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    // The stock DC brush takes its colour from the device context, so no brush has to be created
    // and deleted for each cell.
    SetDCBrushColor(FDc, color & 0x00FFFFFF);
    ::FillRect(FDc, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  // Text too wide for the rectangle ends in an ellipsis, and ampersands are shown as they are.
  void TextRect(const TRect& r, const std::string& text, TColor color, bool centred) override {
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    const std::wstring w = Widen(text);
    SetTextColor(FDc, color & 0x00FFFFFF);
    DrawTextW(FDc, w.c_str(), static_cast<int>(w.size()), &rc,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (centred ? DT_CENTER : DT_LEFT));
  }
  int32_t TextWidth(const std::string& text) override {
    const std::wstring w = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(FDc, w.c_str(), static_cast<int>(w.size()), &size);
    return size.cx;
  }

 private:
  HDC FDc;
  HGDIOBJ FOld;
};

// Joins the grid logic in FCore to a window. OnMessage passes keys, mouse and focus to FCore; the
// overrides below carry its state to the scroll bars and to FEdit, a child edit window laid over
// the cell being edited. Paint lets FCore draw the cells.
class TStringGrid final : public TStringGridControl<TControl<IStringGrid>> {
 public:
  TStringGrid(HWND parent, TWinCore* core) {
    // The class must exist before CreateNative asks for a window of it.
    RegisterStringGridClass();
    CreateNative(kStringGridClass, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, parent, core);
    // Created hidden and with a placeholder size; EditorOpened places and shows it.
    FEdit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10, FHwnd, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), FALSE);
    // The procedure and the id 2 together name this subclass, and the destructor must pass the
    // same pair to remove it.
    SetWindowSubclass(FEdit, EditProc, 2, reinterpret_cast<DWORD_PTR>(this));
    GridChanged();
  }
  ~TStringGrid() override {
    // Removed before the window is destroyed, so that messages sent during its destruction no
    // longer reach this object.
    RemoveWindowSubclass(FEdit, EditProc, 2);
    DestroyWindow(FEdit);
  }
  TStringGrid(const TStringGrid&) = delete;
  TStringGrid& operator=(const TStringGrid&) = delete;

  TPoint GridClientSize() const override {
    RECT r{};
    GetClientRect(FHwnd, &r);
    return TPoint{r.right, r.bottom};
  }
  int32_t MeasureText(const std::string& text) const override {
    HDC dc = GetDC(FHwnd);
    int32_t width = 0;
    {
      // The inner block ends the canvas, and with it the font selection, before the device context
      // is released.
      TGdiCanvas canvas(dc, CurrentFont());
      width = canvas.TextWidth(text);
    }
    ReleaseDC(FHwnd, dc);
    return width;
  }
  void GridChanged() override {
    // A scroll bar change can send WM_SIZE, which calls this method again; the inner call returns
    // here and the outer one finishes the work.
    if (FUpdating) return;
    FUpdating = true;  // showing or hiding a scroll bar resizes the client area
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // SIF_DISABLENOSCROLL greys out a bar that is not needed instead of hiding it.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    // The bars count only the cells that scroll, from 0. With 101 rows, 1 of them fixed, and 20
    // visible, the range is 0 to 99 and the page 20, so the thumb goes up to 80, which stands for
    // top row 81. Scroll adds the fixed count back.
    si.nMax = FCore.RowCount() - FCore.FixedRows() - 1;
    si.nPage = static_cast<UINT>(FCore.VisibleRowCount());
    si.nPos = FCore.TopRow() - FCore.FixedRows();
    SetScrollInfo(FHwnd, SB_VERT, &si, TRUE);
    si.nMax = FCore.ColCount() - FCore.FixedCols() - 1;
    si.nPage = static_cast<UINT>(FCore.VisibleColCount());
    si.nPos = FCore.LeftCol() - FCore.FixedCols();
    SetScrollInfo(FHwnd, SB_HORZ, &si, TRUE);
    FUpdating = false;
    // An open editor has to follow its cell when the grid scrolls or changes size.
    if (FCore.EditorMode()) PlaceEditor(FCore.CellRect(FCore.Col(), FCore.Row()));
    InvalidateRect(FHwnd, nullptr, FALSE);
  }
  // The text and place are set before the editor is shown, so it never appears with old contents.
  // Taking the focus sends WM_KILLFOCUS to the grid, which ignores it because the focus goes to
  // FEdit. The whole text is selected, so typing replaces it.
  void EditorOpened(const TRect& cell, const std::string& text) override {
    SetEditText(text);
    PlaceEditor(cell);
    ShowWindow(FEdit, SW_SHOW);
    SetFocus(FEdit);
    SendMessageW(FEdit, EM_SETSEL, 0, -1);
  }
  void EditorTextSet(const std::string& text) override {
    SetEditText(text);
    const int end = GetWindowTextLengthW(FEdit);
    // The caret goes to the end, so the next character typed follows the text just set.
    SendMessageW(FEdit, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  void EditorClosed() override {
    // Read before hiding, since hiding the focused window can move the focus. The grid takes the
    // focus only if the editor had it, and so does not pull it back from another control.
    const bool hadFocus = GetFocus() == FEdit;
    ShowWindow(FEdit, SW_HIDE);
    if (hadFocus) SetFocus(FHwnd);
  }
  bool HasNativeEditor() const override { return true; }
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void SetEditText(const std::string& text) {
    // Keeps the EN_CHANGE caused by this call from being reported to FCore as typing.
    FSettingEdit = true;
    SetWindowTextW(FEdit, Widen(text).c_str());
    FSettingEdit = false;
  }
  void PlaceEditor(const TRect& cell) {
    // At least 4 pixels wide, even for a narrower cell, and placed on top without activating the
    // window.
    SetWindowPos(FEdit, HWND_TOP, cell.Left, cell.Top, std::max(cell.Width(), 4), cell.Height(), SWP_NOACTIVATE);
  }
  void Paint();
  void Scroll(int bar, WPARAM wParam);
  static LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  LRESULT EditMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND FEdit = nullptr;
  bool FUpdating = false, FSettingEdit = false;
};

void TStringGrid::Paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(FHwnd, &ps);
  const TPoint size = GridClientSize();
  // Drawn off the screen, then copied: no flicker while the cells are filled one by one.
  HDC memory = CreateCompatibleDC(dc);
  // Made from the window's device context, because a new memory context holds a monochrome bitmap
  // and would give another one. The size is at least 1 by 1 for a grid with no client area.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1, size.X), std::max(1, size.Y));
  HGDIOBJ old = SelectObject(memory, bitmap);
  {
    TGdiCanvas canvas(memory, CurrentFont());
    FCore.Paint(canvas);
  }
  // The focus frame goes over the finished cells. It is left out while the editor is open, and for
  // a cell whose rectangle has no width.
  if (FCore.Focused() && !FCore.EditorMode()) {
    const TRect r = FCore.CellRect(FCore.Col(), FCore.Row());
    const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    if (r.Width() > 0) DrawFocusRect(memory, &rc);
  }
  BitBlt(dc, 0, 0, size.X, size.Y, memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(FHwnd, &ps);
}

void TStringGrid::Scroll(int bar, WPARAM wParam) {
  const bool vertical = bar == SB_VERT;
  const int32_t at = vertical ? FCore.TopRow() : FCore.LeftCol();
  // At least 1, so that a page step still moves when no full row or column fits.
  const int32_t page = std::max(1, vertical ? FCore.VisibleRowCount() : FCore.VisibleColCount());
  const int32_t fixed = vertical ? FCore.FixedRows() : FCore.FixedCols();
  int32_t to = at;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: to = at - 1; break;
    case SB_LINEDOWN: to = at + 1; break;
    case SB_PAGEUP: to = at - page; break;
    case SB_PAGEDOWN: to = at + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      // The message itself carries only 16 bits of the thumb's position; SIF_TRACKPOS gives all
      // 32, which long grids need.
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(FHwnd, bar, &si);
      // Turns the bar's count back into a grid index: position 80 with 1 fixed row is row 81.
      to = fixed + si.nTrackPos;
      break;
    }
    default: return;
  }
  if (vertical) FCore.SetTopRow(to);
  else FCore.SetLeftCol(to);
}

bool TStringGrid::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Meaningful only for mouse messages, and in screen coordinates for the wheel. The macros keep
  // the sign, so points left of or above the window stay negative.
  const TPoint at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_ERASEBKGND: result = 1; return true;
    case WM_PAINT: Paint(); return true;
    case WM_SIZE: GridChanged(); return true;
    // Without this a dialog-style message loop would use the arrows, Tab and Enter to move between
    // controls.
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; return true;
    case WM_KEYDOWN: FCore.KeyDown(static_cast<uint32_t>(wParam), KeyboardShift()); return true;
    case WM_KEYUP: FCore.KeyUp(static_cast<uint32_t>(wParam), KeyboardShift()); return true;
    case WM_CHAR:
      // Only codes 32 to 127 are passed on as characters; Enter, Escape and other control keys
      // reach FCore through WM_KEYDOWN.
      if (wParam >= 32 && wParam < 128) FCore.KeyPress(static_cast<char>(wParam));
      return true;
    case WM_LBUTTONDOWN:
      // Windows does not focus such a window on a click by itself. An open editor loses the focus
      // here but stays open, since EditMessage sees the grid as the receiver; MouseDown then
      // decides what happens to it.
      SetFocus(FHwnd);
      FCore.MouseDown(TMouseButton::Left, MouseShift(wParam), at);
      return true;
    case WM_RBUTTONDOWN: FCore.MouseDown(TMouseButton::Right, MouseShift(wParam), at); return true;
    case WM_LBUTTONUP: FCore.MouseUp(TMouseButton::Left, MouseShift(wParam), at); return true;
    case WM_RBUTTONUP: FCore.MouseUp(TMouseButton::Right, MouseShift(wParam), at); return true;
    case WM_LBUTTONDBLCLK: FCore.DoubleClick(at); return true;
    case WM_MOUSEMOVE: FCore.MouseMove(MouseShift(wParam), at); return true;
    case WM_MOUSEWHEEL: {
      POINT p{at.X, at.Y};
      ScreenToClient(FHwnd, &p);
      // The wheel message packs its distance into the high word and the key state into the low
      // word, so the two are separated first.
      FCore.MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), MouseShift(GET_KEYSTATE_WPARAM(wParam)), TPoint{p.x, p.y});
      return true;
    }
    case WM_VSCROLL: Scroll(SB_VERT, wParam); return true;
    case WM_HSCROLL: Scroll(SB_HORZ, wParam); return true;
    case WM_SETFOCUS: FCore.FocusChanged(true); return true;
    case WM_KILLFOCUS:
      // Focus moving into the editor still counts as the grid having it.
      if (reinterpret_cast<HWND>(wParam) != FEdit) FCore.FocusChanged(false);
      return true;
    case WM_COMMAND:
      // Only changes made in the editor by the user go to FCore; SetEditText mutes its own.
      if (reinterpret_cast<HWND>(lParam) == FEdit && HIWORD(wParam) == EN_CHANGE && !FSettingEdit) {
        const int n = GetWindowTextLengthW(FEdit);
        // One extra character for the terminating zero. The length asked for may be larger than
        // the real one, so the text is cut to what was copied.
        std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
        const int got = GetWindowTextW(FEdit, buf.data(), n + 1);
        FCore.EditorTextChanged(Narrow(buf.c_str(), got));
      }
      return reinterpret_cast<HWND>(lParam) == FEdit;
    default: return false;
  }
}

// Windows needs a plain function here; the object comes back through the reference value given to
// SetWindowSubclass.
LRESULT CALLBACK TStringGrid::EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  return reinterpret_cast<TStringGrid*>(self)->EditMessage(h, msg, wParam, lParam);
}

// The editor keeps the keys that move inside its text; the grid's keys go to the grid.
LRESULT TStringGrid::EditMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      // These keys stop here, so the edit does not also act on them, for example by moving its
      // caret on Up. Left, Right, Home and End go on to the edit.
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
          wParam == VK_NEXT) {
        FCore.KeyDown(static_cast<uint32_t>(wParam), KeyboardShift());
        return 0;
      }
      break;
    case WM_CHAR: {
      if (wParam == '\r' || wParam == 27 || wParam == '\t') return 0;  // handled as keys; no beep
      // A result of 0 from KeyPress means the character was refused, so the edit never sees it.
      // Characters outside 32 to 127 go to the edit without being asked about.
      if (wParam >= 32 && wParam < 128 && FCore.KeyPress(static_cast<char>(wParam)) == 0) return 0;
      break;
    }
    case WM_KILLFOCUS:
      // Focus leaving for another control accepts the edit; a click in the grid decides itself.
      if (reinterpret_cast<HWND>(wParam) != FHwnd && FCore.EditorMode()) FCore.HideEditor(true);
      break;
    default: break;
  }
  // The edit's own procedure must still see WM_KILLFOCUS, so that it removes its caret.
  return DefSubclassProc(h, msg, wParam, lParam);
}

}  // namespace

// The control classes are local to this file, so these functions are how other code creates them.
// The caller owns the returned object.
std::unique_ptr<IButton> NewButton(HWND p, TWinCore* c) { return std::make_unique<TButton>(p, c); }
std::unique_ptr<ILabel> NewLabel(HWND p, TWinCore* c) { return std::make_unique<TLabel>(p, c); }
std::unique_ptr<IEdit> NewEdit(HWND p, TWinCore* c) { return std::make_unique<TEdit>(p, c); }
std::unique_ptr<ICheckBox> NewCheckBox(HWND p, TWinCore* c) { return std::make_unique<TCheckBox>(p, c); }
std::unique_ptr<IComboBox> NewComboBox(HWND p, TWinCore* c) { return std::make_unique<TComboBox>(p, c); }
std::unique_ptr<IProgressBar> NewProgressBar(HWND p, TWinCore* c) { return std::make_unique<TProgressBar>(p, c); }
std::unique_ptr<IMemo> NewMemo(HWND p, TWinCore* c) { return std::make_unique<TMemo>(p, c); }
std::unique_ptr<IStringGrid> NewStringGrid(HWND p, TWinCore* c) { return std::make_unique<TStringGrid>(p, c); }

}  // namespace plat::win32
