/*
 * Keeps a grid's cells, selection, scroll position and pending edit, and turns keys and mouse
 * actions into changes of them. Input methods fire the program's event first and act afterwards,
 * so a handler can cancel a key, a selection or a wheel turn. Moves by key or click end in
 * SetSelection, which closes an open editor, scrolls and tells the view. Typed text waits in
 * FEditText and reaches FCells only when HideEditor accepts it. Drawing and hit testing use one
 * layout: fixed cells first, then those from FLeftCol and FTopRow on, each followed by a one-pixel
 * line.
 */
#include "platform/string_grid.h"

#include <algorithm>

namespace plat {

namespace {

// The colours of a plain grid (the system's usual ones).
constexpr TColor kWindowColor = 0xFFFFFF, kFixedColor = 0xF0F0F0, kHighlightColor = 0xD77800;
constexpr TColor kTextColor = 0x000000, kHighlightTextColor = 0xFFFFFF;
constexpr int32_t kWheelRows = 3;

// Lvalue arguments reach the handler as references, so a handler that takes one by reference can
// write its answer into the caller's local, as with canSelect or handled. An unset handler leaves
// those defaults standing.
template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (!handler) return;
  auto copy = handler;  // the handler may replace itself
  copy(std::forward<A>(args)...);
}

}  // namespace

TStringGridCore::TStringGridCore(TGridView& view) : FView(view) {
  // The view is not built yet: size the arrays without telling it.
  FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
  FCells.assign(static_cast<size_t>(FColCount), std::vector<std::string>(static_cast<size_t>(FRowCount)));
}

// Brings both arrays in line with the counts, which the callers must have set already. Shrinking
// drops the widths and texts beyond the new edge; growing again gives default widths and empty
// cells. The selection is clamped before the view is told, so a repaint finds valid indexes.
void TStringGridCore::Resize() {
  FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
  FCells.resize(static_cast<size_t>(FColCount));
  for (auto& column : FCells) column.resize(static_cast<size_t>(FRowCount));
  ClampSelection();
  FView.GridChanged();
}

// The setters keep each fixed count below its total, so at least one column and one row can scroll
// and every lower bound here stays at or below its upper one, as std::clamp requires.
void TStringGridCore::ClampSelection() {
  FCol = std::clamp(FCol, std::min(FFixedCols, FColCount - 1), FColCount - 1);
  FRow = std::clamp(FRow, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, FColCount - 1));
}

void TStringGridCore::SetColCount(int32_t n) {
  // The edit has to be stored while its cell still exists, before the counts change.
  if (FEditorOpen) HideEditor(true);
  FColCount = std::max(1, n);
  FFixedCols = std::min(FFixedCols, FColCount - 1);
  Resize();
}

void TStringGridCore::SetRowCount(int32_t n) {
  if (FEditorOpen) HideEditor(true);
  FRowCount = std::max(1, n);
  FFixedRows = std::min(FFixedRows, FRowCount - 1);
  Resize();
}

void TStringGridCore::SetFixedCols(int32_t n) {
  FFixedCols = std::clamp(n, 0, FColCount - 1);
  Resize();
}

void TStringGridCore::SetFixedRows(int32_t n) {
  FFixedRows = std::clamp(n, 0, FRowCount - 1);
  Resize();
}

void TStringGridCore::SetCell(int32_t col, int32_t row, const std::string& text) {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return;
  FCells[static_cast<size_t>(col)][static_cast<size_t>(row)] = text;
  FView.GridChanged();
}

std::string TStringGridCore::Cell(int32_t col, int32_t row) const {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return std::string();
  return FCells[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TStringGridCore::SetColWidth(int32_t col, int32_t width) {
  if (col < 0 || col >= FColCount) return;
  // A column of width 0 still takes one pixel for its line; Paint skips its cells.
  FColWidths[static_cast<size_t>(col)] = std::max(0, width);
  FView.GridChanged();
}

int32_t TStringGridCore::ColWidth(int32_t col) const {
  return col >= 0 && col < FColCount ? FColWidths[static_cast<size_t>(col)] : 0;
}

void TStringGridCore::SetOptions(bool editing, bool rangeSelect) {
  FEditing = editing;
  FRangeSelect = rangeSelect;
  if (!editing && FEditorOpen) HideEditor(true);
}

// Fixed cells and cells out of range are refused before the handler is asked. A refusal, from here
// or from the handler, leaves the selection and an open editor as they were.
bool TStringGridCore::SetSelection(int32_t col, int32_t row) {
  if (col < FFixedCols || col >= FColCount || row < FFixedRows || row >= FRowCount) return false;
  bool canSelect = true;
  Fire(FEvents.OnSelectCell, col, row, canSelect);
  if (!canSelect) return false;
  // HideEditor writes to the cell at FCol and FRow, so it must run before these move.
  if (FEditorOpen) HideEditor(true);
  FCol = col;
  FRow = row;
  ScrollIntoView();
  FView.GridChanged();
  return true;
}

void TStringGridCore::SetTopRow(int32_t row) {
  // Stops scrolling once the last row is in view: 5 rows with 1 fixed and 3 visible give 5 - 3 =
  // 2, showing rows 2 to 4.
  const int32_t last = std::max(FFixedRows, FRowCount - std::max(1, VisibleRowCount()));
  FTopRow = std::clamp(row, FFixedRows, last);
  FView.GridChanged();
}

void TStringGridCore::SetLeftCol(int32_t col) {
  FLeftCol = std::clamp(col, FFixedCols, std::max(FFixedCols, FColCount - 1));
  FView.GridChanged();
}

// Counts the whole rows that fit below the fixed ones, wherever the grid is scrolled. With
// 24-pixel rows, a client height of 100 and one fixed row leave 75 pixels, and 75 / 25 = 3.
int32_t TStringGridCore::VisibleRowCount() const {
  const int32_t h = FView.GridClientSize().Y - FixedHeight();
  return std::clamp(h / (FRowHeight + 1), 0, FRowCount - FFixedRows);
}

int32_t TStringGridCore::FixedWidth() const {
  int32_t w = 0;
  for (int32_t c = 0; c < FFixedCols; ++c) w += FColWidths[static_cast<size_t>(c)] + 1;
  return w;
}

// Widths differ, so the count depends on FLeftCol. A column counts if its cells fit, even when its
// line does not: in 200 pixels with a 65-pixel fixed part and columns of 64, the right edges are
// 129, 194 and 259, so 2 fit.
int32_t TStringGridCore::VisibleColCount() const {
  int32_t x = FixedWidth(), n = 0;
  const int32_t width = FView.GridClientSize().X;
  for (int32_t c = FLeftCol; c < FColCount && x + FColWidths[static_cast<size_t>(c)] <= width; ++c, ++n)
    x += FColWidths[static_cast<size_t>(c)] + 1;
  return n;
}

// Scrolls no further than needed. With 3 rows visible from row 2, selecting row 6 makes row 4 the
// top. Columns advance one at a time because each step changes how many fit. Counting at least one
// as visible lets a tiny view still start at the selected cell.
void TStringGridCore::ScrollIntoView() {
  const int32_t rows = std::max(1, VisibleRowCount());
  if (FRow >= FFixedRows && FRow < FTopRow) FTopRow = FRow;
  if (FRow >= FTopRow + rows) FTopRow = FRow - rows + 1;
  if (FCol >= FFixedCols && FCol < FLeftCol) FLeftCol = FCol;
  while (FCol > FLeftCol && FCol >= FLeftCol + std::max(1, VisibleColCount())) ++FLeftCol;
}

// Gives TRect{} for a cell that is out of range, scrolled away or starting beyond the client area;
// a partly visible cell gets its full rectangle. With one fixed row and column, default sizes, and
// FLeftCol and FTopRow at 2, cell (2, 3) starts at x = 65 and y = 2 * 25 = 50.
TRect TStringGridCore::CellRect(int32_t col, int32_t row) const {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return TRect{};
  if ((col >= FFixedCols && col < FLeftCol) || (row >= FFixedRows && row < FTopRow)) return TRect{};
  int32_t x = 0;
  for (int32_t c = 0; c < col; ++c) {
    if (c >= FFixedCols && c < FLeftCol) continue;
    x += FColWidths[static_cast<size_t>(c)] + 1;
  }
  const int32_t rowsAbove = row < FFixedRows ? row : FFixedRows + (row - FTopRow);
  const int32_t y = rowsAbove * (FRowHeight + 1);
  const TPoint client = FView.GridClientSize();
  if (x >= client.X || y >= client.Y) return TRect{};
  return TRect{x, y, x + FColWidths[static_cast<size_t>(col)], y + FRowHeight};
}

TPoint TStringGridCore::MouseToCell(TPoint p) const {
  if (p.X < 0 || p.Y < 0) return TPoint{-1, -1};
  int32_t col = -1, row = -1, x = 0;
  for (int32_t c = 0; c < FColCount; ++c) {
    if (c >= FFixedCols && c < FLeftCol) continue;
    if (p.X < x + FColWidths[static_cast<size_t>(c)] + 1) {
      col = c;
      break;
    }
    x += FColWidths[static_cast<size_t>(c)] + 1;
  }
  const int32_t line = p.Y / (FRowHeight + 1);
  if (line < FFixedRows) row = line;
  else if (FTopRow + line - FFixedRows < FRowCount) row = FTopRow + line - FFixedRows;
  if (col == -1 || row == -1) return TPoint{-1, -1};
  return TPoint{col, row};
}

// --- The editor ---------------------------------------------------------------------------------

bool TStringGridCore::ShowEditor(const std::string* startWith) {
  // OnGetEditText fires even when startWith then replaces the text it supplied.
  if (!FEditing || FEditorOpen || FCol < FFixedCols || FRow < FFixedRows) return false;
  std::string text = Cell(FCol, FRow);
  Fire(FEvents.OnGetEditText, FCol, FRow, text);
  if (startWith) text = *startWith;
  FEditText = text;
  FEditorOpen = true;
  FView.EditorOpened(CellRect(FCol, FRow), FEditText);
  return true;
}

void TStringGridCore::HideEditor(bool accept) {
  if (!FEditorOpen) return;
  // Cleared first, so a nested HideEditor from the view or from OnSetEditText returns at once and
  // cannot store the edit twice.
  FEditorOpen = false;
  FView.EditorClosed();
  if (accept && FEditText != Cell(FCol, FRow)) {
    Fire(FEvents.OnSetEditText, FCol, FRow, FEditText);
    SetCell(FCol, FRow, FEditText);
  }
  FView.GridChanged();
}

// --- The user's input -----------------------------------------------------------------------------

bool TStringGridCore::MoveBy(int32_t dCol, int32_t dRow) {
  const int32_t col = std::clamp(FCol + dCol, FFixedCols, FColCount - 1);
  const int32_t row = std::clamp(FRow + dRow, FFixedRows, FRowCount - 1);
  // At the grid's edge nothing fires and an open editor stays open.
  if (col == FCol && row == FRow) return false;
  return SetSelection(col, row);
}

// Keys not listed here do nothing in the grid while the editor is open, so Left or Home cannot
// leave the cell.
bool TStringGridCore::EditorKey(uint32_t key, TShiftState) {
  switch (key) {
    case VK_RETURN_: HideEditor(true); return true;
    case VK_ESCAPE_: HideEditor(false); return true;
    case VK_UP_: MoveBy(0, -1); return true;  // leaving the cell accepts the edit
    case VK_DOWN_: MoveBy(0, 1); return true;
    case VK_BACK_:
      if (!FView.HasNativeEditor() && !FEditText.empty()) {
        FEditText.pop_back();
        FView.EditorTextSet(FEditText);
      }
      return true;
    default: return false;
  }
}

void TStringGridCore::KeyDown(uint32_t key, TShiftState shift) {
  Fire(FEvents.OnKeyDown, key, shift);
  // A handler swallows the key by setting it to 0.
  if (key == 0) return;
  if (FEditorOpen) {
    EditorKey(key, shift);
    return;
  }
  const int32_t page = std::max(1, VisibleRowCount());
  switch (key) {
    case VK_LEFT_: MoveBy(-1, 0); break;
    case VK_RIGHT_: MoveBy(1, 0); break;
    case VK_UP_: MoveBy(0, -1); break;
    case VK_DOWN_: MoveBy(0, 1); break;
    case VK_PRIOR_: MoveBy(0, -page); break;
    case VK_NEXT_: MoveBy(0, page); break;
    // Steps as large as the whole grid rely on MoveBy's clamping to land on the first or last
    // scrolling cell.
    case VK_HOME_: shift.Ctrl ? MoveBy(0, -FRowCount) : MoveBy(-FColCount, 0); break;
    case VK_END_: shift.Ctrl ? MoveBy(0, FRowCount) : MoveBy(FColCount, 0); break;
    case VK_RETURN_:
    case VK_F2_: ShowEditor(); break;
    default: break;
  }
}

void TStringGridCore::KeyUp(uint32_t key, TShiftState shift) { Fire(FEvents.OnKeyUp, key, shift); }

char TStringGridCore::KeyPress(char key) {
  Fire(FEvents.OnKeyPress, key);
  // Control characters are left to KeyDown. The cast keeps bytes from 128 up, negative where char
  // is signed, from counting as control characters.
  if (key == 0 || static_cast<unsigned char>(key) < 32) return key;
  if (!FEditorOpen) {
    // Typing on a selected cell replaces its text with what is typed.
    const std::string typed(1, key);
    if (ShowEditor(&typed)) FView.EditorTextSet(FEditText);
    // The character is already the editor's starting text, so the caller gets 0 rather than a
    // character to use again. It also gets 0 when the editor could not open.
    return 0;
  }
  if (!FView.HasNativeEditor()) {
    FEditText += key;
    FView.EditorTextSet(FEditText);
  }
  return key;
}

void TStringGridCore::MouseDown(TMouseButton button, TShiftState shift, TPoint p) {
  Fire(FEvents.OnMouseDown, button, shift, p);
  if (button != TMouseButton::Left) return;
  const TPoint cell = MouseToCell(p);
  // A miss gives -1, which is below any fixed count and so fails this test too.
  if (cell.X >= FFixedCols && cell.Y >= FFixedRows) SetSelection(cell.X, cell.Y);
}

void TStringGridCore::MouseUp(TMouseButton button, TShiftState shift, TPoint p) {
  Fire(FEvents.OnMouseUp, button, shift, p);
  if (button == TMouseButton::Left) Fire(FEvents.OnClick);
}

void TStringGridCore::MouseMove(TShiftState shift, TPoint p) { Fire(FEvents.OnMouseMove, shift, p); }

void TStringGridCore::DoubleClick(TPoint p) {
  Fire(FEvents.OnDblClick);
  const TPoint cell = MouseToCell(p);
  // Opens only on the selected cell, so a cell whose selection was refused does not start an edit.
  if (cell.X == FCol && cell.Y == FRow) ShowEditor();
}

void TStringGridCore::MouseWheel(int32_t delta, TShiftState shift, TPoint p) {
  bool handled = false;
  Fire(delta < 0 ? FEvents.OnMouseWheelDown : FEvents.OnMouseWheelUp, shift, p, handled);
  if (handled || delta == 0) return;
  // The view got the cell's rectangle when the editor opened, and scrolling would move the cell
  // away from it.
  if (FEditorOpen) HideEditor(true);
  // A notch is 120 units, and a smaller turn counts as one. A delta of -240 gives 2 notches and
  // moves the top row down by 6, within SetTopRow's limits.
  const int32_t notches = std::max(1, std::abs(delta) / 120);
  SetTopRow(FTopRow + (delta < 0 ? 1 : -1) * notches * kWheelRows);
}

void TStringGridCore::FocusChanged(bool entered) {
  // A repeated report is ignored, so OnEnter and OnExit alternate.
  if (entered == FFocused) return;
  FFocused = entered;
  Fire(entered ? FEvents.OnEnter : FEvents.OnExit);
  FView.GridChanged();
}

// --- Painting ---------------------------------------------------------------------------------------

void TStringGridCore::Paint(IGridCanvas& canvas) {
  const TPoint client = FView.GridClientSize();
  canvas.FillRect(TRect{0, 0, client.X, client.Y}, kWindowColor);
  for (int32_t col = 0; col < FColCount; ++col) {
    for (int32_t row = 0; row < FRowCount; ++row) {
      const TRect r = CellRect(col, row);
      // Hidden cells come back from CellRect without an area, so the loops need no scroll checks
      // of their own.
      if (r.Width() <= 0 || r.Height() <= 0) continue;
      TGridDrawState state;
      state.Fixed = col < FFixedCols || row < FFixedRows;
      state.Selected = !state.Fixed && col == FCol && row == FRow;
      state.Focused = state.Selected && FFocused;
      canvas.FillRect(TRect{r.Left, r.Bottom, r.Right + 1, r.Bottom + 1}, 0xC0C0C0);  // the grid lines
      canvas.FillRect(TRect{r.Right, r.Top, r.Right + 1, r.Bottom + 1}, 0xC0C0C0);
      canvas.FillRect(r, state.Fixed ? kFixedColor : (state.Selected ? kHighlightColor : kWindowColor));
      canvas.TextRect(TRect{r.Left + 2, r.Top, r.Right - 2, r.Bottom}, Cell(col, row),
                      state.Selected ? kHighlightTextColor : kTextColor, false);
      // Fired last, so what the handler draws covers the grid's own background and text.
      Fire(FEvents.OnDrawCell, col, row, r, canvas, state);
    }
  }
}

}  // namespace plat
