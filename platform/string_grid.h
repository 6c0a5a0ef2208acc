// The behaviour of the toolkit's string grid, shared by both backends: cells, sizes, selection,
// scrolling, the editor's states and the keys and mouse actions a Windows user expects. A backend
// paints it, feeds it the user's input and shows the editor through TGridView.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit.h"

namespace plat {

// Virtual keys the grid reacts to.
constexpr uint32_t VK_BACK_ = 0x08;
constexpr uint32_t VK_ESCAPE_ = 0x1B;
constexpr uint32_t VK_PRIOR_ = 0x21;
constexpr uint32_t VK_NEXT_ = 0x22;
constexpr uint32_t VK_END_ = 0x23;
constexpr uint32_t VK_HOME_ = 0x24;
constexpr uint32_t VK_LEFT_ = 0x25;
constexpr uint32_t VK_UP_ = 0x26;
constexpr uint32_t VK_RIGHT_ = 0x27;
constexpr uint32_t VK_DOWN_ = 0x28;
constexpr uint32_t VK_F2_ = 0x71;

// What the backend does for the grid.
class TGridView {
 public:
  virtual ~TGridView() = default;
  // Client area size in pixels.
  virtual TPoint GridClientSize() const = 0;
  virtual int32_t MeasureText(const std::string& text) const = 0;
  // Something shown changed: repaint and reset the scroll bars.
  virtual void GridChanged() = 0;
  // The editor opened on a cell (its rectangle and starting text), its text changed by the
  // program, or it closed.
  virtual void EditorOpened(const TRect& cell, const std::string& text) = 0;
  virtual void EditorTextSet(const std::string& text) = 0;
  virtual void EditorClosed() = 0;
  // Whether a native editor takes the typed characters itself (else the grid keeps the text).
  virtual bool HasNativeEditor() const = 0;
};

class TStringGridCore {
 public:
  explicit TStringGridCore(TGridView& view);

  void SetColCount(int32_t n);
  int32_t ColCount() const { return FColCount; }
  void SetRowCount(int32_t n);
  int32_t RowCount() const { return FRowCount; }
  void SetFixedCols(int32_t n);
  int32_t FixedCols() const { return FFixedCols; }
  void SetFixedRows(int32_t n);
  int32_t FixedRows() const { return FFixedRows; }
  void SetCell(int32_t col, int32_t row, const std::string& text);
  std::string Cell(int32_t col, int32_t row) const;
  void SetColWidth(int32_t col, int32_t width);
  int32_t ColWidth(int32_t col) const;
  int32_t RowHeight() const { return FRowHeight; }
  void SetOptions(bool editing, bool rangeSelect);
  bool EditingAllowed() const { return FEditing; }
  bool RangeSelect() const { return FRangeSelect; }
  bool SetSelection(int32_t col, int32_t row);
  int32_t Col() const { return FCol; }
  int32_t Row() const { return FRow; }
  void SetTopRow(int32_t row);
  int32_t TopRow() const { return FTopRow; }
  int32_t LeftCol() const { return FLeftCol; }
  void SetLeftCol(int32_t col);
  int32_t VisibleRowCount() const;
  int32_t VisibleColCount() const;
  bool EditorMode() const { return FEditorOpen; }
  std::string EditorText() const { return FEditText; }
  // The native editor's text changed under the user's keys.
  void EditorTextChanged(const std::string& text) { FEditText = text; }
  bool ShowEditor(const std::string* startWith = nullptr);
  void HideEditor(bool accept);
  TRect CellRect(int32_t col, int32_t row) const;
  TPoint MouseToCell(TPoint p) const;
  TStringGridEvents& Events() { return FEvents; }

  // The user's input.
  void KeyDown(uint32_t key, TShiftState shift);
  void KeyUp(uint32_t key, TShiftState shift);
  // The character after the key-press handler (0 when it swallowed it).
  char KeyPress(char key);
  void MouseDown(TMouseButton button, TShiftState shift, TPoint p);
  void MouseUp(TMouseButton button, TShiftState shift, TPoint p);
  void MouseMove(TShiftState shift, TPoint p);
  void DoubleClick(TPoint p);
  void MouseWheel(int32_t delta, TShiftState shift, TPoint p);
  void FocusChanged(bool entered);
  bool Focused() const { return FFocused; }

  // Paints every visible cell: the grid's own drawing, then OnDrawCell.
  void Paint(IGridCanvas& canvas);
  // Pixels of the scrolling rows and columns, and of the fixed ones, for the scroll bars.
  int32_t FixedWidth() const;
  int32_t FixedHeight() const { return FFixedRows * (FRowHeight + 1); }

 private:
  void Resize();
  void ClampSelection();
  void ScrollIntoView();
  bool MoveBy(int32_t dCol, int32_t dRow);
  bool EditorKey(uint32_t key, TShiftState shift);

  TGridView& FView;
  TStringGridEvents FEvents;
  int32_t FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
  int32_t FDefaultColWidth = 64, FRowHeight = 24;
  std::vector<int32_t> FColWidths;
  std::vector<std::vector<std::string>> FCells;  // [col][row]
  int32_t FCol = 1, FRow = 1, FTopRow = 1, FLeftCol = 1;
  bool FEditing = false, FRangeSelect = false;
  bool FEditorOpen = false, FFocused = false;
  std::string FEditText;
};

// IStringGrid on a backend's control class Base, which must provide the IControl part.
template <class Base>
class TStringGridControl : public Base, public TGridView {
 public:
  template <class... A>
  explicit TStringGridControl(A&&... args) : Base(std::forward<A>(args)...), FCore(*this) {}

  void SetColCount(int32_t n) override { FCore.SetColCount(n); }
  int32_t ColCount() const override { return FCore.ColCount(); }
  void SetRowCount(int32_t n) override { FCore.SetRowCount(n); }
  int32_t RowCount() const override { return FCore.RowCount(); }
  void SetFixedCols(int32_t n) override { FCore.SetFixedCols(n); }
  int32_t FixedCols() const override { return FCore.FixedCols(); }
  void SetFixedRows(int32_t n) override { FCore.SetFixedRows(n); }
  int32_t FixedRows() const override { return FCore.FixedRows(); }
  void SetCell(int32_t col, int32_t row, const std::string& text) override { FCore.SetCell(col, row, text); }
  std::string Cell(int32_t col, int32_t row) const override { return FCore.Cell(col, row); }
  void SetColWidth(int32_t col, int32_t width) override { FCore.SetColWidth(col, width); }
  int32_t ColWidth(int32_t col) const override { return FCore.ColWidth(col); }
  int32_t RowHeight() const override { return FCore.RowHeight(); }
  void SetOptions(bool editing, bool rangeSelect) override { FCore.SetOptions(editing, rangeSelect); }
  bool EditingAllowed() const override { return FCore.EditingAllowed(); }
  bool SetSelection(int32_t col, int32_t row) override { return FCore.SetSelection(col, row); }
  int32_t Col() const override { return FCore.Col(); }
  int32_t Row() const override { return FCore.Row(); }
  void SetTopRow(int32_t row) override { FCore.SetTopRow(row); }
  int32_t TopRow() const override { return FCore.TopRow(); }
  int32_t VisibleRowCount() const override { return FCore.VisibleRowCount(); }
  bool EditorMode() const override { return FCore.EditorMode(); }
  std::string EditorText() const override { return FCore.EditorText(); }
  void ShowEditor() override { FCore.ShowEditor(); }
  void HideEditor(bool accept) override { FCore.HideEditor(accept); }
  TRect CellRect(int32_t col, int32_t row) const override { return FCore.CellRect(col, row); }
  TPoint MouseToCell(TPoint p) const override { return FCore.MouseToCell(p); }
  int32_t TextWidth(const std::string& text) const override { return MeasureText(text); }
  TStringGridEvents& Events() override { return FCore.Events(); }
  void KeyDown(uint32_t key, TShiftState shift) override { FCore.KeyDown(key, shift); }
  void KeyPress(char key) override { FCore.KeyPress(key); }
  void MouseDown(TMouseButton b, TShiftState s, TPoint p) override { FCore.MouseDown(b, s, p); }
  void MouseUp(TMouseButton b, TShiftState s, TPoint p) override { FCore.MouseUp(b, s, p); }
  void MouseMove(TShiftState s, TPoint p) override { FCore.MouseMove(s, p); }
  void DoubleClick(TPoint p) override { FCore.DoubleClick(p); }
  void MouseWheel(int32_t delta, TShiftState s, TPoint p) override { FCore.MouseWheel(delta, s, p); }

 protected:
  TStringGridCore FCore;
};

}  // namespace plat
