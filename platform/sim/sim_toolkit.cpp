/*
 * Headless controls for the simulated desktop, holding their state in memory. A form is backed by
 * a window of the SimPlatform, which passes it key messages and hot keys; the other controls
 * created here take a bare handle from Register and have no window. Click, ClickArrow and Choose
 * stand for the user's actions: they do nothing on a disabled control and otherwise run the
 * program's handlers synchronously. Grid painting goes to a list of operations that can be
 * inspected instead of to pixels. Run drives virtual time, and with it timers and their handlers,
 * until the main form has been closed.
 */
#include "platform/sim/sim_toolkit.h"

#include <algorithm>

#include "platform/sim/sim_platform.h"

namespace sim {

using plat::TColor;

// Takes the handle out of the toolkit's register again, the counterpart of Register. The downcast
// holds because the platform's toolkit is a SimToolkit.
void ReleaseControlHandle(SimPlatform& platform, plat::WindowHandle handle) {
  static_cast<SimToolkit&>(platform.Toolkit()).Unregister(handle);
}

// Numbers come from the same counter as the windows' handles, so a control's handle never equals
// that of a window.
plat::WindowHandle SimToolkit::Register() {
  const plat::WindowHandle h = FPlatform.NewHandle();
  FControls.insert(h);
  return h;
}

namespace {

// Most calls go straight to the desktop window, so size and position have one source of truth, and
// moving the window through the platform shows up in Bounds at once.
class SimForm final : public SimControl<plat::IForm> {
 public:
  SimForm(SimPlatform& platform, plat::WindowHandle control) : SimControl(platform, control) {
    FWindow = platform.CreateWindow("", plat::RectFromBounds(100, 100, 200, 100));
    // A new form stays hidden until Show or SetVisible; the window's flag and the control's own
    // must agree.
    FPlatform.Window(FWindow)->Visible = false;
    FVisible = false;
    // Both window handlers capture this, so the form must stay at its address while its window
    // lives. They look up the form's handler at each event, which lets the program set or replace
    // it at any time.
    FPlatform.Window(FWindow)->OnHotKey = [this](int32_t id) {
      if (FOnHotKey) FOnHotKey(id);
    };
    FPlatform.Window(FWindow)->OnKey = [this](const KeyEvent& e) {
      if (FOnKey) FOnKey(e.Message, e.WParam);
    };
  }
  ~SimForm() override { FPlatform.CloseWindow(FWindow); }
  // A form is a top-level window: its handle is the desktop's.
  plat::WindowHandle Handle() const override { return FWindow; }
  void SetCaption(const std::string& caption) override {
    FCaption = caption;
    if (SimWindow* w = FPlatform.Window(FWindow)) w->Title = caption;
  }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    // The frame's thickness is outer size minus client size, and the requested outer size is
    // reduced by it. With an outer size of 210 x 130 around a client of 200 x 100, asking for 400
    // x 300 gives a client of 390 x 270.
    const TPoint outer = OuterSize(), client = ClientSize();
    SetClientSize(width - (outer.X - client.X), height - (outer.Y - client.Y));
    SetPosition(left, top);
  }
  plat::TRect Bounds() const override {
    const SimWindow* w = FPlatform.Window(FWindow);
    return w ? w->WindowRect : FBounds;
  }
  void SetVisible(bool visible) override {
    FVisible = visible;
    if (SimWindow* w = FPlatform.Window(FWindow)) w->Visible = visible;
  }
  void SetClientSize(int32_t width, int32_t height) override { FPlatform.ResizeClient(FWindow, width, height); }
  TPoint ClientSize() const override {
    const SimWindow* w = FPlatform.Window(FWindow);
    return w ? TPoint{w->Client.Width(), w->Client.Height()} : TPoint{};
  }
  TPoint OuterSize() const override {
    const SimWindow* w = FPlatform.Window(FWindow);
    return w ? TPoint{w->WindowRect.Width(), w->WindowRect.Height()} : TPoint{};
  }
  void SetPosition(int32_t left, int32_t top) override {
    const SimWindow* w = FPlatform.Window(FWindow);
    // The caller gives the outer corner but MoveClientTo wants the client's, so the offset is
    // added: with an offset of (5, 25), position (50, 60) puts the client at (55, 85).
    if (w) FPlatform.MoveClientTo(FWindow, TPoint{left + w->ClientOffset.X, top + w->ClientOffset.Y});
  }
  void Show() override {
    SetVisible(true);
    FPlatform.BringToTop(FWindow);
  }
  void Hide() override { SetVisible(false); }
  void SetOnClose(std::function<bool()> onClose) override { FOnClose = std::move(onClose); }
  // The handler may refuse by returning false, and the form then stays open and visible. Once
  // closed, further calls return early, so the handler is not asked again. Closing only hides the
  // window and ends Run; the window itself goes with the form's destructor.
  void Close() override {
    if (FClosed) return;
    if (FOnClose && !FOnClose()) return;
    FClosed = true;
    Hide();
  }
  void SetOnHotKey(std::function<void(int32_t)> onHotKey) override { FOnHotKey = std::move(onHotKey); }
  void SetOnKey(std::function<void(uint32_t, uint64_t)> onKey) override { FOnKey = std::move(onKey); }
  bool Closed() const { return FClosed; }

 private:
  plat::WindowHandle FWindow = 0;
  bool FClosed = false;
  std::function<bool()> FOnClose;
  std::function<void(int32_t)> FOnHotKey;
  std::function<void(uint32_t, uint64_t)> FOnKey;
};

class SimButton final : public SimControl<plat::IButton> {
 public:
  using SimControl::SimControl;
  void SetOnClick(std::function<void()> onClick) override { FOnClick = std::move(onClick); }
  void Click() override {
    if (FEnabled && FOnClick) FOnClick();
  }

 private:
  std::function<void()> FOnClick;
};

class SimLabel final : public SimControl<plat::ILabel> {
 public:
  using SimControl::SimControl;
};

class SimPanel final : public SimControl<plat::IPanel> {
 public:
  using SimControl::SimControl;
};

class SimEdit final : public SimControl<plat::IEdit> {
 public:
  using SimControl::SimControl;
  void SetCaption(const std::string& caption) override {
    // Setting the same text again is no change. This also ends the recursion when a change handler
    // writes back the text that is already there.
    if (caption == FCaption) return;
    // Stored before the handler runs, so the handler reads the new text.
    FCaption = caption;
    if (FOnChange) FOnChange();
  }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }

 private:
  std::function<void()> FOnChange;
};

class SimCheckBox final : public SimControl<plat::ICheckBox> {
 public:
  using SimControl::SimControl;
  // Setting the state from the program does not run the click handler; only Click does.
  void SetChecked(bool checked) override { FChecked = checked; }
  bool Checked() const override { return FChecked; }
  void SetOnClick(std::function<void()> onClick) override { FOnClick = std::move(onClick); }
  void Click() override {
    if (!FEnabled) return;
    // Flipped first, so the handler sees the new state.
    FChecked = !FChecked;
    if (FOnClick) FOnClick();
  }

 private:
  bool FChecked = false;
  std::function<void()> FOnClick;
};

class SimUpDown final : public SimControl<plat::IUpDown> {
 public:
  using SimControl::SimControl;
  void SetRange(int32_t min, int32_t max) override {
    FMin = min;
    FMax = max;
    // Brings the position into the new range and refreshes the associated edit: position 80 with a
    // new range of 0 to 50 becomes 50.
    SetPosition(FPosition);
  }
  int32_t Min() const override { return FMin; }
  int32_t Max() const override { return FMax; }
  void SetPosition(int32_t position) override {
    // std::clamp needs its lower bound first, so a range given backwards is put in order: 10 to 0
    // acts as 0 to 10.
    FPosition = std::clamp(position, std::min(FMin, FMax), std::max(FMin, FMax));
    // Goes through the edit's SetCaption, so its change handler runs whenever the number shown
    // differs.
    if (FAssociate) FAssociate->SetCaption(std::to_string(FPosition));
  }
  int32_t Position() const override { return FPosition; }
  void SetAssociate(plat::IEdit* edit) override {
    FAssociate = edit;
    SetPosition(FPosition);
  }
  void SetOnChanging(std::function<void(bool&)> onChanging) override { FOnChanging = std::move(onChanging); }
  void SetOnClick(std::function<void(bool)> onClick) override { FOnClick = std::move(onClick); }
  // The changing handler is asked before anything moves and can cancel by clearing its argument.
  // At a limit the position stays put, yet the click handler still runs: up at 100 of 0 to 100
  // asks for 101 and gets 100.
  void ClickArrow(bool up) override {
    if (!FEnabled) return;
    bool allow = true;
    if (FOnChanging) FOnChanging(allow);
    if (!allow) return;
    SetPosition(FPosition + (up ? 1 : -1));
    if (FOnClick) FOnClick(up);
  }

 private:
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  // Not owned: SetPosition calls through it, so the edit must outlive this control or be detached
  // with SetAssociate(nullptr).
  plat::IEdit* FAssociate = nullptr;
  std::function<void(bool&)> FOnChanging;
  std::function<void(bool)> FOnClick;
};

class SimComboBox final : public SimControl<plat::IComboBox> {
 public:
  using SimControl::SimControl;
  void SetItems(const std::vector<std::string>& items) override {
    FItems = items;
    // An old index would point into the old list, so nothing is selected until a new choice is
    // made.
    FIndex = -1;
  }
  std::vector<std::string> Items() const override { return FItems; }
  void SetItemIndex(int32_t index) override {
    // An index outside the list means no selection, with an empty caption. The change handler is
    // left to Choose.
    FIndex = (index >= 0 && index < static_cast<int32_t>(FItems.size())) ? index : -1;
    FCaption = FIndex >= 0 ? FItems[static_cast<size_t>(FIndex)] : "";
  }
  int32_t ItemIndex() const override { return FIndex; }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }
  void Choose(int32_t index) override {
    if (!FEnabled) return;
    SetItemIndex(index);
    if (FOnChange) FOnChange();
  }

 private:
  std::vector<std::string> FItems;
  int32_t FIndex = -1;
  std::function<void()> FOnChange;
};

class SimProgressBar final : public SimControl<plat::IProgressBar> {
 public:
  using SimControl::SimControl;
  void SetMax(int32_t max) override { FMax = max; }
  int32_t Max() const override { return FMax; }
  void SetPosition(int32_t position) override { FPosition = position; }
  int32_t Position() const override { return FPosition; }

 private:
  int32_t FMax = 100;
  int32_t FPosition = 0;
};

// The text is kept in one buffer, as a real text box keeps it: a log of a day has hundreds of
// thousands of short lines, and a string each would cost several times their text.
class SimMemo final : public SimControl<plat::IMemo> {
 public:
  using SimControl::SimControl;
  void AddLine(const std::string& line) override {
    // The start is noted before the text is appended. Lines "ab", "" and "cde" give the text
    // "abcde" and starts 0, 2, 2, so an empty line is simply two equal starts.
    FStarts.push_back(FText.size());
    FText += line;
  }
  void Clear() override {
    FText.clear();
    FStarts.clear();
    // clear() alone keeps the capacity; this asks for the memory of a long log to be given back.
    FText.shrink_to_fit();
    FStarts.shrink_to_fit();
  }
  int32_t LineCount() const override { return static_cast<int32_t>(FStarts.size()); }
  std::vector<std::string> Lines() const override {
    std::vector<std::string> lines;
    lines.reserve(FStarts.size());
    for (size_t i = 0; i < FStarts.size(); ++i) {
      // A line ends where the next begins, and the last one at the end of the text.
      const size_t end = i + 1 < FStarts.size() ? FStarts[i + 1] : FText.size();
      lines.emplace_back(FText, FStarts[i], end - FStarts[i]);
    }
    return lines;
  }

 private:
  std::string FText;            // the lines one after the other
  std::vector<size_t> FStarts;  // where each line begins in FText
};

class SimPageControl final : public SimControl<plat::IPageControl> {
 public:
  SimPageControl(SimPlatform& platform, plat::WindowHandle handle, SimToolkit& toolkit)
      : SimControl(platform, handle), FToolkit(toolkit) {}
  plat::IPanel& AddPage(const std::string& caption) override {
    auto page = std::make_unique<SimPanel>(FPlatform, FToolkit.Register());
    page->SetCaption(caption);
    FPages.push_back(std::move(page));
    // The first page added becomes the active one; later ones leave the choice alone.
    if (FActive < 0) FActive = 0;
    // The page control owns the page. The reference stays valid as more pages are added, since the
    // vector moves only the pointers.
    return *FPages.back();
  }
  int32_t PageCount() const override { return static_cast<int32_t>(FPages.size()); }
  std::string PageCaption(int32_t index) const override {
    return index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)]->Caption() : "";
  }
  void SetActivePageIndex(int32_t index) override {
    // An index out of range is ignored and the current page stays active.
    if (index >= 0 && index < PageCount()) FActive = index;
  }
  int32_t ActivePageIndex() const override { return FActive; }
  void SetOnChange(std::function<void()> onChange) override { FOnChange = std::move(onChange); }

 private:
  SimToolkit& FToolkit;
  std::vector<std::unique_ptr<SimPanel>> FPages;
  int32_t FActive = -1;
  std::function<void()> FOnChange;
};

}  // namespace

// Control handle 0, with nothing registered: a form answers with its window's handle instead.
std::unique_ptr<plat::IForm> SimToolkit::CreateForm() { return std::make_unique<SimForm>(FPlatform, 0); }

// The parent is not used, here or in the creators below: no tree of controls is kept, and the
// caller owns what it gets.
std::unique_ptr<plat::IButton> SimToolkit::CreateButton(plat::IControl&) {
  return std::make_unique<SimButton>(FPlatform, Register());
}
std::unique_ptr<plat::ILabel> SimToolkit::CreateLabel(plat::IControl&) {
  return std::make_unique<SimLabel>(FPlatform, Register());
}
std::unique_ptr<plat::IPanel> SimToolkit::CreatePanel(plat::IControl&) {
  return std::make_unique<SimPanel>(FPlatform, Register());
}
std::unique_ptr<plat::IPanel> SimToolkit::CreateGroupBox(plat::IControl&) {
  return std::make_unique<SimPanel>(FPlatform, Register());
}
std::unique_ptr<plat::IEdit> SimToolkit::CreateEdit(plat::IControl&) {
  return std::make_unique<SimEdit>(FPlatform, Register());
}
std::unique_ptr<plat::ICheckBox> SimToolkit::CreateCheckBox(plat::IControl&) {
  return std::make_unique<SimCheckBox>(FPlatform, Register());
}
std::unique_ptr<plat::IUpDown> SimToolkit::CreateUpDown(plat::IControl&) {
  return std::make_unique<SimUpDown>(FPlatform, Register());
}
std::unique_ptr<plat::IComboBox> SimToolkit::CreateComboBox(plat::IControl&) {
  return std::make_unique<SimComboBox>(FPlatform, Register());
}
std::unique_ptr<plat::IProgressBar> SimToolkit::CreateProgressBar(plat::IControl&) {
  return std::make_unique<SimProgressBar>(FPlatform, Register());
}
std::unique_ptr<plat::IMemo> SimToolkit::CreateMemo(plat::IControl&) {
  return std::make_unique<SimMemo>(FPlatform, Register());
}
std::unique_ptr<plat::IPageControl> SimToolkit::CreatePageControl(plat::IControl&) {
  return std::make_unique<SimPageControl>(FPlatform, Register(), *this);
}
std::unique_ptr<plat::IPaintBox> SimToolkit::CreatePaintBox(plat::IControl&) {
  return std::make_unique<SimPaintBox>(FPlatform, Register());
}

std::unique_ptr<plat::IStringGrid> SimToolkit::CreateStringGrid(plat::IControl&) {
  return std::make_unique<SimStringGrid>(FPlatform, Register());
}

// Every character is 7 pixels wide, so layouts do not depend on installed fonts. "aé" is three
// bytes in UTF-8 but two characters, hence 14.
int32_t SimStringGrid::MeasureText(const std::string& text) const {
  int32_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;  // UTF-8 continuation bytes add nothing
  return 7 * chars;
}

namespace {

// Stands in for a real canvas while the grid's core paints, noting each call in order. Text widths
// come from the grid's own MeasureText, so the layout agrees with what callers measure.
class TRecordingCanvas final : public plat::IGridCanvas {
 public:
  explicit TRecordingCanvas(const SimStringGrid& grid) : FGrid(grid) {}
  void FillRect(const plat::TRect& r, plat::TColor color) override { Ops.push_back({false, r, color, "", false}); }
  void TextRect(const plat::TRect& r, const std::string& text, plat::TColor color, bool centred) override {
    Ops.push_back({true, r, color, text, centred});
  }
  int32_t TextWidth(const std::string& text) override { return FGrid.MeasureText(text); }
  std::vector<TGridPaintOp> Ops;

 private:
  const SimStringGrid& FGrid;
};

}  // namespace

std::vector<TGridPaintOp> SimStringGrid::Paint() {
  TRecordingCanvas canvas(*this);
  FCore.Paint(canvas);
  // A member of a local is not moved implicitly, so without std::move the whole list would be
  // copied.
  return std::move(canvas.Ops);
}

// The colour left in a cell after a full repaint, which each call performs. Only fills whose
// rectangle equals the cell's count, and the last one wins because it covers those before;
// clInvalidColor means there was none.
plat::TColor SimStringGrid::CellFill(int32_t col, int32_t row) {
  const plat::TRect cell = CellRect(col, row);
  plat::TColor fill = plat::clInvalidColor;
  for (const TGridPaintOp& op : Paint())
    if (!op.Text && op.Rect == cell) fill = op.Color;
  return fill;
}

// The form must come from CreateForm, as the cast relies on it. Closed is looked at only between
// steps of 10 ms: a form closed at 1003 in a step begun at 1000 ends the loop at 1010. Something
// run by virtual time has to close the form, or the loop goes on.
void SimToolkit::Run(plat::IForm& mainForm) {
  auto& form = static_cast<SimForm&>(mainForm);
  while (!form.Closed()) FPlatform.RunFor(10);
}

}  // namespace sim
