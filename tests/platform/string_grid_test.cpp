// The toolkit's string grid on the simulated desktop: keys, mouse, wheel and the editor's states.
#include "platform/string_grid.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_toolkit.h"
#include "support/sim_fixture.h"

namespace {

using plat::TPoint;

// Exercises the string grid by calling its key, mouse and wheel entry points directly, then
// reading back the selection, the scroll position, the editor and the cells. The fixture's grid
// has one fixed column and one title row, leaving columns 1 to 3 and rows 1 to 19 to select, with
// cell (1, 1) selected at the start. Events installed by a test can watch, swallow or refuse what
// the grid is about to do.
class StringGridTest : public SimTest {
 protected:
  StringGridTest() : FForm(plat::Toolkit().CreateForm()), FGrid(plat::Toolkit().CreateStringGrid(*FForm)) {
    // 24-pixel rows with a 1-pixel line: the title row and 4 whole rows fit in 130 pixels.
    FGrid->SetBounds(0, 0, 300, 130);
    // With 20 rows and 4 visible, the top row can go no further than 16, a limit that several
    // tests rely on.
    FGrid->SetColCount(4);
    FGrid->SetRowCount(20);
    FGrid->SetOptions(true, false);
  }
  // Gives a point 3 pixels inside the cell's corner. It asks for the rectangle on each call, so it
  // follows the scrolling and must be called again after it.
  TPoint At(int32_t col, int32_t row) {
    const plat::TRect r = FGrid->CellRect(col, row);
    return TPoint{r.Left + 3, r.Top + 3};
  }
  // Declared before the grid, so it is created first and destroyed last.
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<plat::IStringGrid> FGrid;
};

TEST_F(StringGridTest, KeysMoveTheSelectionWithinTheScrollingCells) {
  EXPECT_EQ(FGrid->VisibleRowCount(), 4);
  struct Step {
    uint32_t key;
    plat::TShiftState shift;
    int32_t col, row, top;
  };
  // Each step starts where the one before ended. Page down goes from row 2 to 2 + 4 = 6 and
  // scrolls just enough to show it, so rows 3 to 6 are in view. Page up goes from 19 to 15, which
  // becomes the top row.
  const Step steps[] = {
      {plat::VK_LEFT_, {}, 1, 1, 1},        // the fixed column is never selected
      {plat::VK_UP_, {}, 1, 1, 1},          // nor the title row
      {plat::VK_RIGHT_, {}, 2, 1, 1},       {plat::VK_DOWN_, {}, 2, 2, 1},
      {plat::VK_NEXT_, {}, 2, 6, 3},        // a page down scrolls the row into view
      {plat::VK_END_, {}, 3, 6, 3},         {plat::VK_HOME_, {}, 1, 6, 3},
      {plat::VK_END_, {false, true}, 1, 19, 16},
      {plat::VK_PRIOR_, {}, 1, 15, 15},     {plat::VK_HOME_, {false, true}, 1, 1, 1},
  };
  for (const Step& s : steps) {
    FGrid->KeyDown(s.key, s.shift);
    EXPECT_EQ(FGrid->Col(), s.col) << s.key;
    EXPECT_EQ(FGrid->Row(), s.row) << s.key;
    EXPECT_EQ(FGrid->TopRow(), s.top) << s.key;
  }
}

TEST_F(StringGridTest, EnterOrF2EditsEscapeCancelsEnterAccepts) {
  FGrid->SetCell(1, 1, "Loup");
  std::vector<std::string> set;
  // Records only texts that are really stored, so an edit that is cancelled or ends with the same
  // text must leave it empty.
  FGrid->Events().OnSetEditText = [&](int32_t, int32_t, const std::string& v) { set.push_back(v); };
  FGrid->KeyDown(plat::VK_F2_);
  ASSERT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->EditorText(), "Loup");
  FGrid->KeyPress('s');
  FGrid->KeyDown(plat::VK_ESCAPE_);
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->Cell(1, 1), "Loup");
  FGrid->KeyDown(plat::VK_RETURN_);
  // Removes the final "p", which the next key types again, so the editor closes with its text
  // unchanged.
  FGrid->KeyDown(plat::VK_BACK_);
  FGrid->KeyPress('p');
  FGrid->KeyDown(plat::VK_RETURN_);
  EXPECT_EQ(FGrid->Cell(1, 1), "Loup");  // same text: nothing set
  EXPECT_TRUE(set.empty());
  FGrid->KeyPress('O');  // typing on a selected cell replaces its text
  FGrid->KeyPress('k');
  FGrid->KeyDown(plat::VK_DOWN_);  // leaving the cell accepts
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->Cell(1, 1), "Ok");
  EXPECT_EQ(FGrid->Row(), 2);
  EXPECT_EQ(set, (std::vector<std::string>{"Ok"}));
  // Turns editing off: neither Enter nor a typed character opens the editor now, and cell (1, 2)
  // stays empty.
  FGrid->SetOptions(false, false);
  FGrid->KeyDown(plat::VK_RETURN_);
  FGrid->KeyPress('z');
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->Cell(1, 2), "");
}

TEST_F(StringGridTest, HandlersMaySwallowKeysAndRefuseASelection) {
  // The key is passed by reference, and setting it to 0 makes the grid ignore it.
  FGrid->Events().OnKeyDown = [](uint32_t& key, plat::TShiftState) {
    if (key == plat::VK_DOWN_) key = 0;
  };
  FGrid->Events().OnSelectCell = [](int32_t col, int32_t, bool& can) { can = col != 3; };
  FGrid->KeyDown(plat::VK_DOWN_);
  EXPECT_EQ(FGrid->Row(), 1);
  FGrid->KeyDown(plat::VK_RIGHT_);
  FGrid->KeyDown(plat::VK_RIGHT_);
  EXPECT_EQ(FGrid->Col(), 2);
  // Column 3 is refused by the handler. Column 0 passes it, so that refusal comes from the grid
  // itself.
  EXPECT_FALSE(FGrid->SetSelection(3, 1));
  EXPECT_FALSE(FGrid->SetSelection(0, 1));  // a fixed cell
}

TEST_F(StringGridTest, MouseSelectsDoubleClickEditsWheelScrolls) {
  int clicks = 0;
  FGrid->Events().OnClick = [&] { ++clicks; };
  FGrid->MouseDown(plat::TMouseButton::Left, {}, At(2, 3));
  FGrid->MouseUp(plat::TMouseButton::Left, {}, At(2, 3));
  EXPECT_EQ(FGrid->Col(), 2);
  EXPECT_EQ(FGrid->Row(), 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(FGrid->MouseToCell(At(0, 0)), (TPoint{0, 0}));
  EXPECT_EQ(FGrid->MouseToCell(TPoint{299, 129}), (TPoint{-1, -1}));  // right of the last column
  FGrid->DoubleClick(At(2, 3));
  EXPECT_TRUE(FGrid->EditorMode());
  FGrid->MouseWheel(-120, {}, At(2, 3));  // one notch toward the user: three rows down
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->TopRow(), 4);
  EXPECT_EQ(FGrid->MouseToCell(At(1, 4)), (TPoint{1, 4}));
  // Ten notches ask for 30 rows, but the top row stops at 20 - 4 = 16. Two notches back then give
  // 16 - 6 = 10.
  FGrid->MouseWheel(-1200, {}, At(1, 4));
  EXPECT_EQ(FGrid->TopRow(), 16);  // the last rows fill the view
  FGrid->MouseWheel(240, {}, At(1, 16));
  EXPECT_EQ(FGrid->TopRow(), 10);
  bool handledBelow = false;
  // Setting handled stops the grid's own scrolling, so the top row stays at 10.
  FGrid->Events().OnMouseWheelUp = [&](plat::TShiftState, TPoint, bool& handled) { handled = handledBelow = true; };
  FGrid->MouseWheel(120, {}, At(1, 10));
  EXPECT_TRUE(handledBelow);
  EXPECT_EQ(FGrid->TopRow(), 10);
}

TEST_F(StringGridTest, ShrinkingKeepsTheSelectionInsideAndCellsOutsideAreEmpty) {
  FGrid->SetSelection(3, 19);
  // Row 19 no longer exists, so the selection moves to the last row, 4; cutting the columns to 2
  // likewise moves it to column 1.
  FGrid->SetRowCount(5);
  FGrid->SetColCount(2);
  EXPECT_EQ(FGrid->Row(), 4);
  EXPECT_EQ(FGrid->Col(), 1);
  FGrid->SetCell(5, 5, "x");
  EXPECT_EQ(FGrid->Cell(5, 5), "");
  EXPECT_EQ(FGrid->Cell(-1, 0), "");
  // The grid keeps at least one row, and the title row gives way so that the one left is not
  // fixed.
  FGrid->SetRowCount(0);
  EXPECT_EQ(FGrid->RowCount(), 1);
  EXPECT_EQ(FGrid->FixedRows(), 0);
}

}  // namespace
