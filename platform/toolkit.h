// The windowing toolkit of the two windows: forms and their controls. The creator of a control owns
// it (unique_ptr) and must destroy children before their parent. Coordinates of a control are in
// its parent's client area. Texts are UTF-8; the backends convert at the boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/platform_types.h"

namespace plat {

class IControl {
 public:
  virtual ~IControl() = default;
  // The native handle (a window handle for forms); unique per control.
  virtual WindowHandle Handle() const = 0;
  // Position and size in the parent's client area.
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
  virtual TRect Bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // Caption of forms, labels, buttons, check boxes, panels and group boxes; text of edits.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // Background of panels and forms, bar of progress bars; clDefault gives the normal colour.
  virtual void SetColor(TColor color) = 0;
  virtual TColor Color() const = 0;
  // Text colour of labels and buttons.
  virtual void SetFontColor(TColor color) = 0;
  virtual TColor FontColor() const = 0;
  // Character height in pixels and weight.
  virtual void SetFont(int32_t heightPixels, bool bold) = 0;
  // Repaints at once instead of at the next idle moment.
  virtual void Repaint() = 0;
};

class IButton : public IControl {
 public:
  virtual void SetOnClick(std::function<void()> onClick) = 0;
  // Acts as a user's click: calls the click event.
  virtual void Click() = 0;
};

class ILabel : public IControl {};

// A container with a colour and an optional caption (panels, group boxes, tab pages).
class IPanel : public IControl {};

class IEdit : public IControl {
 public:
  // Called after the user or the program changed the text.
  virtual void SetOnChange(std::function<void()> onChange) = 0;
};

class ICheckBox : public IControl {
 public:
  virtual void SetChecked(bool checked) = 0;
  virtual bool Checked() const = 0;
  virtual void SetOnClick(std::function<void()> onClick) = 0;
  // Acts as a user's click: toggles and calls the click event.
  virtual void Click() = 0;
};

class IUpDown : public IControl {
 public:
  virtual void SetRange(int32_t min, int32_t max) = 0;
  virtual int32_t Min() const = 0;
  virtual int32_t Max() const = 0;
  // Sets the position (clamped to the range) and the associated edit's text; no event.
  virtual void SetPosition(int32_t position) = 0;
  virtual int32_t Position() const = 0;
  // The edit that shows the position.
  virtual void SetAssociate(IEdit* edit) = 0;
  // Before a step is applied: allowChange may be cleared; Position() still shows the old value.
  virtual void SetOnChanging(std::function<void(bool& allowChange)> onChanging) = 0;
  // After a step was applied: up is true for the up arrow.
  virtual void SetOnClick(std::function<void(bool up)> onClick) = 0;
  // Acts as a user's click on an arrow: OnChanging, then the step, then OnClick.
  virtual void ClickArrow(bool up) = 0;
};

class IComboBox : public IControl {
 public:
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  virtual std::vector<std::string> Items() const = 0;
  // -1 selects nothing.
  virtual void SetItemIndex(int32_t index) = 0;
  virtual int32_t ItemIndex() const = 0;
  // Called after the user chose another item.
  virtual void SetOnChange(std::function<void()> onChange) = 0;
  // Acts as a user's choice: selects and calls the change event.
  virtual void Choose(int32_t index) = 0;
};

class IProgressBar : public IControl {
 public:
  virtual void SetMax(int32_t max) = 0;
  virtual int32_t Max() const = 0;
  virtual void SetPosition(int32_t position) = 0;
  virtual int32_t Position() const = 0;
};

// A multi-line text box; one entry per line.
class IMemo : public IControl {
 public:
  virtual void AddLine(const std::string& line) = 0;
  virtual void Clear() = 0;
  virtual int32_t LineCount() const = 0;
  // The lines, first to last.
  virtual std::vector<std::string> Lines() const = 0;
};

class IPageControl : public IControl {
 public:
  // Adds a tab with its page; the page is owned by the page control.
  virtual IPanel& AddPage(const std::string& caption) = 0;
  virtual int32_t PageCount() const = 0;
  virtual std::string PageCaption(int32_t index) const = 0;
  virtual void SetActivePageIndex(int32_t index) = 0;
  virtual int32_t ActivePageIndex() const = 0;
  // Called after the user chose another tab.
  virtual void SetOnChange(std::function<void()> onChange) = 0;
};

enum class TMouseButton { Left, Right, Middle };

// Standard cursor shapes a surface can show.
enum class TCursorShape { Arrow, Hand, Cross, Wait, Help };

// A surface that shows a picture the program draws, and reports the mouse over it. The program
// draws off screen into a TBitmap and hands it over whole, so the surface never shows half a
// drawing. Pixels of the colour clDefault show the control's normal background.
class IPaintBox : public IControl {
 public:
  // Shows a copy of the picture at once, scaled to none: its top-left at the control's top-left.
  virtual void SetPicture(const TBitmap& picture) = 0;
  virtual const TBitmap& Picture() const = 0;
  virtual void SetOnMouseDown(std::function<void(TMouseButton, bool shift, TPoint)> onDown) = 0;
  virtual void SetOnMouseMove(std::function<void(TPoint)> onMove) = 0;
  // The left button pressed and released over the surface; the point is where it was released.
  virtual void SetOnClick(std::function<void(TPoint)> onClick) = 0;
  // delta > 0 away from the user.
  virtual void SetOnMouseWheel(std::function<void(int32_t delta, TPoint)> onWheel) = 0;
  // The cursor shown over each point of the surface (the arrow when not set).
  virtual void SetCursorFor(std::function<TCursorShape(TPoint)> shapeAt) { (void)shapeAt; }
};

// Modifier keys held during a key or mouse event.
struct TShiftState {
  bool Shift = false, Ctrl = false, Alt = false;
};

// What a string grid's cell drawing may do on the grid's surface.
class IGridCanvas {
 public:
  virtual ~IGridCanvas() = default;
  virtual void FillRect(const TRect& r, TColor color) = 0;
  // Draws one line of text inside r (clipped to it), centred or left-aligned, vertically centred.
  virtual void TextRect(const TRect& r, const std::string& text, TColor fontColor, bool centred) = 0;
  // Width in pixels of a text in the grid's font.
  virtual int32_t TextWidth(const std::string& text) = 0;
};

struct TGridDrawState {
  bool Selected = false, Focused = false, Fixed = false;
};

// The events of a string grid; each is optional. A key handler may set the key to 0 to swallow it.
struct TStringGridEvents {
  std::function<void()> OnClick, OnDblClick, OnEnter, OnExit;
  // Before the selection moves to (col, row): canSelect may be cleared to keep it where it is.
  std::function<void(int32_t col, int32_t row, bool& canSelect)> OnSelectCell;
  // After the grid drew a cell in its own way.
  std::function<void(int32_t col, int32_t row, const TRect& rect, IGridCanvas& canvas, TGridDrawState state)>
      OnDrawCell;
  // When the editor opens on a cell: value is the text it starts with.
  std::function<void(int32_t col, int32_t row, std::string& value)> OnGetEditText;
  // When an edit is accepted with a new text, before the cell holds it.
  std::function<void(int32_t col, int32_t row, const std::string& value)> OnSetEditText;
  std::function<void(uint32_t& key, TShiftState shift)> OnKeyDown, OnKeyUp;
  std::function<void(char& key)> OnKeyPress;
  std::function<void(TMouseButton button, TShiftState shift, TPoint p)> OnMouseDown, OnMouseUp;
  std::function<void(TShiftState shift, TPoint p)> OnMouseMove;
  // Wheel turned toward the user (down) or away (up); handled stops the grid's own scrolling.
  std::function<void(TShiftState shift, TPoint p, bool& handled)> OnMouseWheelDown, OnMouseWheelUp;
};

// A table of text cells with fixed title rows and columns at the top and left, a selected cell,
// an in-place editor and scroll bars. Columns and rows are numbered from 0, fixed ones included.
// The user's keys: arrows, Home, End, Page Up/Down move the selection; Enter or F2 opens the
// editor on an editable grid, typing a character opens it with that character, Enter accepts,
// Escape cancels. A click selects a cell, a double click opens the editor, the wheel scrolls.
class IStringGrid : public IControl {
 public:
  virtual void SetColCount(int32_t n) = 0;
  virtual int32_t ColCount() const = 0;
  virtual void SetRowCount(int32_t n) = 0;
  virtual int32_t RowCount() const = 0;
  virtual void SetFixedCols(int32_t n) = 0;
  virtual int32_t FixedCols() const = 0;
  virtual void SetFixedRows(int32_t n) = 0;
  virtual int32_t FixedRows() const = 0;
  // Outside the grid: "" and nothing written.
  virtual void SetCell(int32_t col, int32_t row, const std::string& text) = 0;
  virtual std::string Cell(int32_t col, int32_t row) const = 0;
  virtual void SetColWidth(int32_t col, int32_t width) = 0;
  virtual int32_t ColWidth(int32_t col) const = 0;
  virtual int32_t RowHeight() const = 0;
  // Whether the cells may be edited, and whether a range may be selected.
  virtual void SetOptions(bool editing, bool rangeSelect) = 0;
  virtual bool EditingAllowed() const = 0;
  // The selected cell; SetSelection asks OnSelectCell first and scrolls the cell into view.
  virtual bool SetSelection(int32_t col, int32_t row) = 0;
  virtual int32_t Col() const = 0;
  virtual int32_t Row() const = 0;
  // First scrolling row shown under the fixed rows, and how many rows fit wholly.
  virtual void SetTopRow(int32_t row) = 0;
  virtual int32_t TopRow() const = 0;
  virtual int32_t VisibleRowCount() const = 0;
  // The editor: open on the selected cell, its current text, close accepting or not.
  virtual bool EditorMode() const = 0;
  virtual std::string EditorText() const = 0;
  virtual void ShowEditor() = 0;
  virtual void HideEditor(bool accept) = 0;
  // The cell's rectangle in client coordinates (empty when scrolled out), and the cell at a point
  // ((-1, -1) when none).
  virtual TRect CellRect(int32_t col, int32_t row) const = 0;
  virtual TPoint MouseToCell(TPoint p) const = 0;
  virtual int32_t TextWidth(const std::string& text) const = 0;
  // The handlers; a wrapper may read them, keep them and install its own.
  virtual TStringGridEvents& Events() = 0;
  // Act as the user's keys, mouse and wheel (the same path as real input).
  virtual void KeyDown(uint32_t virtualKey, TShiftState shift = {}) = 0;
  virtual void KeyPress(char key) = 0;
  virtual void MouseDown(TMouseButton button, TShiftState shift, TPoint p) = 0;
  virtual void MouseUp(TMouseButton button, TShiftState shift, TPoint p) = 0;
  virtual void MouseMove(TShiftState shift, TPoint p) = 0;
  virtual void DoubleClick(TPoint p) = 0;
  // delta > 0 away from the user; 120 is one notch.
  virtual void MouseWheel(int32_t delta, TShiftState shift, TPoint p) = 0;
};

class IForm : public IControl {
 public:
  virtual void SetClientSize(int32_t width, int32_t height) = 0;
  virtual TPoint ClientSize() const = 0;
  // Outer size, frame included, as placing the window on the screen needs it.
  virtual TPoint OuterSize() const = 0;
  // Moves the form's outer top-left corner to a screen point.
  virtual void SetPosition(int32_t left, int32_t top) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The user asked to close the form. onClose decides: true lets the form close (a main form
  // then ends the event loop), false keeps it open (it may hide itself).
  virtual void SetOnClose(std::function<bool()> onClose) = 0;
  // Acts as the user's close button.
  virtual void Close() = 0;
  // The hot key registered for this form was pressed.
  virtual void SetOnHotKey(std::function<void(int32_t id)> onHotKey) = 0;
  // Key messages (WM_KEYDOWN/WM_KEYUP and the virtual key) sent or typed to the form.
  virtual void SetOnKey(std::function<void(uint32_t message, uint64_t virtualKey)> onKey) { (void)onKey; }
};

class IToolkit {
 public:
  virtual ~IToolkit() = default;
  virtual std::unique_ptr<IForm> CreateForm() = 0;
  virtual std::unique_ptr<IButton> CreateButton(IControl& parent) = 0;
  virtual std::unique_ptr<ILabel> CreateLabel(IControl& parent) = 0;
  virtual std::unique_ptr<IPanel> CreatePanel(IControl& parent) = 0;
  // A framed container with its caption on the frame.
  virtual std::unique_ptr<IPanel> CreateGroupBox(IControl& parent) = 0;
  virtual std::unique_ptr<IEdit> CreateEdit(IControl& parent) = 0;
  virtual std::unique_ptr<ICheckBox> CreateCheckBox(IControl& parent) = 0;
  virtual std::unique_ptr<IUpDown> CreateUpDown(IControl& parent) = 0;
  virtual std::unique_ptr<IComboBox> CreateComboBox(IControl& parent) = 0;
  virtual std::unique_ptr<IProgressBar> CreateProgressBar(IControl& parent) = 0;
  virtual std::unique_ptr<IMemo> CreateMemo(IControl& parent) = 0;
  virtual std::unique_ptr<IPageControl> CreatePageControl(IControl& parent) = 0;
  virtual std::unique_ptr<IPaintBox> CreatePaintBox(IControl& parent) = 0;
  virtual std::unique_ptr<IStringGrid> CreateStringGrid(IControl& parent) = 0;
  // Runs the event loop until mainForm closes.
  virtual void Run(IForm& mainForm) = 0;
  // Handles the events already waiting, then returns.
  virtual void ProcessMessages() = 0;
};

}  // namespace plat
