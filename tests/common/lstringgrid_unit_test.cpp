/*
 * Drives TMyStringGrid, which wraps a platform string grid and adds titles, cell rules, sorting,
 * colours and file storage. Tests send simulated clicks and keys to the platform grid, then read
 * the outcome from that grid, the wrapper or the trace. Row 0 holds the titles and column 0 the
 * row numbers, so data starts at cell (1,1). The wrapper works on a grid it doesn't own and takes
 * part in its events until it is destroyed.
 */
#include "common/lstringgrid_unit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/common_test_support.h"
#include "platform/sim/sim_toolkit.h"
#include "support/sim_fixture.h"

namespace {

using plat::TPoint;

class TMyStringGridTest : public SimTest {
 protected:
  // The members are declared form first, so the form exists when the grid is created on it, and
  // the grid is destroyed before the form.
  TMyStringGridTest() : FForm(plat::Toolkit().CreateForm()), FGrid(plat::Toolkit().CreateStringGrid(*FForm)) {
    FGrid->SetBounds(0, 0, 400, 200);
    // Seven columns, the first of them fixed, leave room for the six titles used by several tests.
    FGrid->SetColCount(7);
    FGrid->SetRowCount(2);
  }
  // The cast is unchecked and holds because the fixture runs on the simulated toolkit. It gives
  // access to Paint and CellFill, which the platform interface lacks here.
  sim::SimStringGrid& Grid() { return static_cast<sim::SimStringGrid&>(*FGrid); }
  // The middle of a cell, where a click lands.
  TPoint At(int32_t col, int32_t row) {
    const plat::TRect r = FGrid->CellRect(col, row);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The press and the release are sent to the same point, as a full click would be.
  void Click(int32_t col, int32_t row) {
    FGrid->MouseDown(plat::TMouseButton::Left, {}, At(col, row));
    FGrid->MouseUp(plat::TMouseButton::Left, {}, At(col, row));
  }
  // Reads the platform grid directly and skips the title row, so the result shows what is
  // displayed and not what the wrapper reports.
  std::vector<std::string> Column(int32_t col) {
    std::vector<std::string> v;
    for (int32_t r = 1; r < FGrid->RowCount(); ++r) v.push_back(FGrid->Cell(col, r));
    return v;
  }
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<plat::IStringGrid> FGrid;
};

using Strings = std::vector<std::string>;

TEST_F(TMyStringGridTest, TitlesMustCountTheNonFixedColumns) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetTitles("Nom;Depec;Cuir;Couture;Cuisine;Peche");
  EXPECT_EQ(g.GetColIndex("Cuir"), 3);
  EXPECT_EQ(FGrid->Cell(6, 0), "Peche");
  // Six columns leave five for titles, so the six given next are refused and none of them becomes
  // a known name. Looking up "A" then gives -1 and a trace line of its own.
  g.SetColCount(6);
  g.SetTitles("A;B;C;D;E;F");
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.setTitles : donnees de titre pas a la bonne taille"), 1);
  EXPECT_EQ(g.GetColIndex("A"), -1);
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.GetColIndex : colonne n'existe pas : A"), 1);
}

TEST_F(TMyStringGridTest, WritesAreCutToLengthAndRefusedOnReadOnlyCells) {
  TMyStringGrid g(*FGrid, nullptr);
  // The limit applies to later writes, so it is set before the text: "abcdef" is stored as "abc".
  g.SetCellTextMaxLength(1, 1, 3);
  g.SetCell(1, 1, "abcdef");
  EXPECT_EQ(g.GetCell(1, 1), "abc");
  g.SetCellReadOnly(2, 1, true);
  g.SetCell(2, 1, "x");
  EXPECT_EQ(g.GetCell(2, 1), "");
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.SetCell:Trying to write in a read-only cell 2 1"), 1);
  g.SetAuthorityCell(2, 1, "y");  // loading and sorting write whatever the flag
  EXPECT_EQ(g.GetCell(2, 1), "y");
  g.SetCell(9, 1, "x");
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.SetCell:bad col row :  9 1"), 1);
  // A read outside the grid returns an empty string, as an empty cell does; the trace line is the
  // only difference.
  EXPECT_EQ(g.GetCell(1, 5), "");
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.GetCell: bad col row :  1 5"), 1);
  // The title row and one data row are the minimum, so the request is refused and the count stays
  // at 2.
  g.SetRowCount(1);
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.SetRowCount : impossible de supprimer la premiere ligne"), 1);
  EXPECT_EQ(FGrid->RowCount(), 2);
}

TEST_F(TMyStringGridTest, ClickingATitleSortsAndClickingItAgainReverses) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetColCount(3);
  g.SetRowCount(5);
  g.SetTitles("Nom;Niveau");
  // Numbers and letters are mixed to show that the sort detects types: 9 comes before 10, and both
  // before the letters. Column 1 repeats each level after a prefix, so a row that was split by the
  // sort would show.
  const Strings levels = {"10", "9", "b", "a"};
  for (int32_t r = 1; r <= 4; ++r) {
    g.SetCell(1, r, "perso" + levels[static_cast<size_t>(r - 1)]);
    g.SetCell(2, r, levels[static_cast<size_t>(r - 1)]);
  }
  Click(2, 0);
  EXPECT_EQ(Column(2), (Strings{"9", "10", "a", "b"}));
  EXPECT_EQ(Column(1), (Strings{"perso9", "perso10", "persoa", "persob"}));  // whole rows move
  Click(2, 0);
  EXPECT_EQ(Column(2), (Strings{"b", "a", "10", "9"}));
  // Row numbers belong to the position, not to the data, and stay in order while the rows beside
  // them move.
  EXPECT_EQ(Column(0), (Strings{"1", "2", "3", "4"}));
  g.TrierColonne(7);
  EXPECT_EQ(CountLine(TraceLines(), "TMyStringGrid.TrierColonne: bad col :  7"), 1);
}

TEST_F(TMyStringGridTest, FindFirstCellByColumnOrEverywhere) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetTitles("Nom;Depec;Cuir;Couture;Cuisine;Peche");
  g.SetCellFromColName("Cuir", 1, "150");
  EXPECT_EQ(g.FindFirstCell("150", "Cuir"), (TPoint{3, 1}));
  // An empty column name searches the whole grid. The point returned is column then row, and
  // (-1,-1) means that nothing was found.
  EXPECT_EQ(g.FindFirstCell("150", ""), (TPoint{3, 1}));
  EXPECT_EQ(g.FindFirstCell("150", "Nom"), (TPoint{-1, -1}));
  EXPECT_EQ(g.FindFirstCell("absent", ""), (TPoint{-1, -1}));
}

TEST_F(TMyStringGridTest, SavedThenLoadedShowsTheSameCellsAndReplacesTheFileWhole) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetRowCount(4);
  g.SetTitles("Nom;Depec;Cuir;Couture;Cuisine;Peche");
  g.SetCell(1, 1, "Arwen");
  g.SetCell(4, 1, "150");
  g.SetCell(1, 2, "Borin");
  // A line break inside a cell would split the record in a file of lines. It is written as a
  // backslash and an n, and the comparison at the end shows that it comes back as a real break.
  g.SetCell(6, 2, "deux\r\nlignes");
  // The earlier content must vanish completely, so a save that appended or overwrote only part of
  // the file would fail.
  WriteFile("perso.db", "ancien contenu\r\n");
  ASSERT_TRUE(g.SaveToDB("perso.db", true));
  // The fixed column is left out, fields are joined by semicolons and each line ends with CR LF.
  // The untouched third row is still written, as five separators around six empty fields, so the
  // row count survives loading.
  EXPECT_EQ(ReadFile("perso.db"),
            "Nom;Depec;Cuir;Couture;Cuisine;Peche\r\nArwen;;;150;;\r\nBorin;;;;;deux\\nlignes\r\n;;;;;\r\n");
  EXPECT_FALSE(std::filesystem::exists("perso.db.tmp"));
  auto other = plat::Toolkit().CreateStringGrid(*FForm);
  other->SetBounds(0, 0, 400, 200);
  // The second grid starts at two by two, so the sizes checked below can only come from loading
  // the file.
  other->SetColCount(2);
  other->SetRowCount(2);
  TMyStringGrid loaded(*other, nullptr);
  loaded.LoadFromDB("perso.db");
  ASSERT_EQ(other->ColCount(), 7);
  ASSERT_EQ(other->RowCount(), 4);
  // The loop includes row 0 and column 0, so titles and row numbers must also be restored.
  for (int32_t c = 0; c < 7; ++c)
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(other->Cell(c, r), FGrid->Cell(c, r)) << c << "," << r;
  EXPECT_EQ(loaded.GetColIndex("Peche"), 6);
}

TEST_F(TMyStringGridTest, TypingKeepsToTheCellsAllowedCharacters) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetCell(1, 1, "42");
  g.SetCellAuthorizedChars(1, 1, "0123456789");
  FGrid->SetSelection(1, 1);
  // A refused character must not even open the editor, because opening it by typing would replace
  // the "42" already there.
  FGrid->KeyDown('A');
  FGrid->KeyPress('a');
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->Cell(1, 1), "42");
  // The first allowed character opens the editor and replaces the old text. The x is then dropped
  // and the 5 appended, which gives "75"; the cell itself receives it on Return.
  FGrid->KeyDown('7');
  FGrid->KeyPress('7');
  FGrid->KeyPress('x');
  FGrid->KeyDown('5');
  FGrid->KeyPress('5');
  ASSERT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->EditorText(), "75");
  FGrid->KeyDown(plat::VK_RETURN_);
  EXPECT_EQ(FGrid->Cell(1, 1), "75");
}

TEST_F(TMyStringGridTest, LeavingAChangedCellCallsTheChangeHandlerWithTheOldText) {
  std::vector<std::tuple<int32_t, int32_t, std::string>> changes;
  // The handler captures the vector by reference, so the vector is declared before the grid and
  // outlives it.
  TMyStringGrid g(*FGrid, [&](int32_t c, int32_t r, const std::string& old) { changes.emplace_back(c, r, old); });
  g.SetRowCount(3);
  g.SetCell(1, 1, "avant");
  Click(1, 1);
  Click(2, 1);  // nothing changed
  EXPECT_TRUE(changes.empty());
  Click(1, 1);
  // F2 opens the editor with the present text, unlike typing a character, so the "!" is added at
  // the end.
  FGrid->KeyDown(plat::VK_F2_);
  FGrid->KeyPress('!');
  // Selecting another cell ends the edit. The handler gets the column, the row and the text from
  // before the edit; the new text is read from the grid.
  Click(1, 2);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_tuple(1, 1, std::string("avant")));
  EXPECT_EQ(FGrid->Cell(1, 1), "avant!");
  // A read-only cell gets no editor.
  g.SetCellReadOnly(2, 2, true);
  Click(2, 2);
  FGrid->KeyDown(plat::VK_RETURN_);
  EXPECT_FALSE(FGrid->EditorMode());
}

TEST_F(TMyStringGridTest, EventsReachTheGridsFormerHandlersWhichComeBackAfterward) {
  int doubleClicks = 0, draws = 0;
  // These handlers are installed before the wrapper exists, so the wrapper has to call them while
  // it lives and leave them working when it goes.
  FGrid->Events().OnDblClick = [&] { ++doubleClicks; };
  FGrid->Events().OnDrawCell = [&](int32_t, int32_t, const plat::TRect&, plat::IGridCanvas&, plat::TGridDrawState) {
    ++draws;
  };
  {
    TMyStringGrid g(*FGrid, nullptr);
    FGrid->DoubleClick(At(1, 1));
    EXPECT_EQ(doubleClicks, 1);
    Grid().Paint();
    EXPECT_GT(draws, 0);
  }
  // The counter is cleared so that the final check sees just the paints made after the wrapper was
  // destroyed. The double clicks keep counting, hence 2.
  draws = 0;
  FGrid->DoubleClick(At(1, 1));
  EXPECT_EQ(doubleClicks, 2);
  Grid().Paint();
  EXPECT_GT(draws, 0);
}

TEST_F(TMyStringGridTest, ColourRulesPaintTheCellAndJoinTheirHints) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetRowCount(3);
  // The value 12 meets both rules: the later one gives the colour, while the hints are joined with
  // a dash in the order the rules were added. Changing the value to -3 leaves the first rule alone
  // in force, so colour and hint must be worked out again after a write.
  g.AddColorConstraint(1, 1, {TTypesSimples::tsInteger, 0x0000FF, "entier", nullptr});
  g.AddColorConstraint(1, 1, {TTypesSimples::tsPositiveInteger, 0x00FF00, "positif", nullptr});
  g.SetCell(1, 1, "12");
  g.SetCell(2, 1, "12");
  // The selected cell has a colour of its own, so the selection is moved away from the cells whose
  // rules are tested.
  FGrid->SetSelection(3, 2);
  EXPECT_EQ(Grid().CellFill(1, 1), 0x00FF00u);  // the last satisfied rule wins
  EXPECT_EQ(g.GetCellHint(1, 1), "entier-positif");
  EXPECT_EQ(Grid().CellFill(2, 1), CONST_DEFAULT_BACKGROUND_COLOR);
  EXPECT_EQ(Grid().CellFill(3, 2), CONST_SELECTED_BACKGROUND_COLOR);
  EXPECT_EQ(Grid().CellFill(1, 0), CONST_FIXED_CELL_COLOR);
  g.SetCell(1, 1, "-3");
  EXPECT_EQ(Grid().CellFill(1, 1), 0x0000FFu);
  EXPECT_EQ(g.GetCellHint(1, 1), "entier");
  // The current hint follows the mouse, so it takes a move over the cell and not just a satisfied
  // rule.
  FGrid->MouseMove({}, At(1, 1));
  EXPECT_EQ(g.CurrentHint(), "entier");
}

TEST_F(TMyStringGridTest, AutoSizeFillsTheGridWidth) {
  TMyStringGrid g(*FGrid, nullptr);
  g.SetTitles("Nom;Depec;Cuir;Couture;Cuisine;Peche");
  g.SetCell(1, 1, "Un nom long");
  int32_t sum = 0;
  for (int32_t c = 0; c < 7; ++c) {
    EXPECT_GE(FGrid->ColWidth(c), CONST_COLON_MIN_SIZE);
    sum += FGrid->ColWidth(c);
  }
  g.AutoSize();
  EXPECT_GE(FGrid->ColWidth(1), FGrid->TextWidth("Un nom long"));
  sum = 0;
  for (int32_t c = 0; c < 7; ++c) sum += FGrid->ColWidth(c);
  // The widths must add up to exactly 381, which is 400 less the 7 and 12 set aside here, so
  // AutoSize may not lose pixels when it shares out the width.
  EXPECT_EQ(sum + 7 + 12, 400);
}

}  // namespace
