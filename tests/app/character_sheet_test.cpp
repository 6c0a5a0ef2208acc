// The "DB" tab's character sheet, the "Orvane" tab's line dump and the "Farm+XP" printing buttons.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "common/common_test_support.h"
#include "creatures/creatures_unit.h"
#include "support/block_painter.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Files are reached by paths relative to the working directory, so a test puts its input files in
// place first, then calls Start, loads, and compares Sheet() or the trace.
class CharacterSheetTest : public SimTest {
 protected:
  // Data must exist early: one test copies a tree to Data/WTF, and fs::copy does not create
  // missing parent directories.
  CharacterSheetTest() { fs::create_directories("Data"); }
  // The form is destroyed here, before any fixture destructor runs.
  void TearDown() override { form.reset(); }
  void Start() {
    form = std::make_unique<TTarnix_Form>();
    Sim().RunFor(200);
  }
  TDBTab& Tab() { return form->DB(); }
  plat::IStringGrid& Grid() { return *Tab().DB_StringGrid; }
  // The sheet's rows below the titles, each as its six cells joined by ";".
  Strings Sheet() {
    Strings rows;
    // Row 0 holds the titles and column 0 is skipped too, so both loops start at 1; a row of six
    // empty cells reads ";;;;;".
    for (int32_t r = 1; r < Grid().RowCount(); ++r) {
      std::string line;
      for (int32_t c = 1; c < Grid().ColCount(); ++c) line += (c > 1 ? ";" : "") + Grid().Cell(c, r);
      rows.push_back(line);
    }
    return rows;
  }
  void Account(const std::string& name, const std::string& content) {
    fs::create_directories("Data/WTF/Account/" + name + "/SavedVariables");
    WriteFile("Data/WTF/Account/" + name + "/SavedVariables/orvaneutils.lua", content);
  }
  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(CharacterSheetTest, LinesAddCharactersAboveLevelTenWithTheirSkills) {
  Start();
  Tab().AccountFolder = ".\\Data\\WTF\\Account\\";
  Tab().LoadDB_ButtonClick();
  struct Case {
    const char* line;
    Strings sheet;  // the sheet after the line
  };
  // The cases share one sheet and run in order. Borin is refused at level 10 and accepted at 11,
  // Caelan's line has one field fewer before UnitName, and Dana's level is not a number.
  // LoadPersoLine does not sort, so the empty row stays last. Skills a line does not name become
  // 0: Arwen's Cuisine goes from 75 to 0 in the last case.
  const Case cases[] = {
      {"x;y;UnitName;Arwen;UnitLevel;40;Couture;150;Cuisine;75", {"Arwen;0;0;150;75;0", ";;;;;"}},
      {"x;y;UnitName;Borin;UnitLevel;10;Couture;150", {"Arwen;0;0;150;75;0", ";;;;;"}},
      {"x;UnitName;Caelan;UnitLevel;50;Couture;10", {"Arwen;0;0;150;75;0", ";;;;;"}},
      {"x;y;UnitName;Dana;UnitLevel;quarante;Pêche;300", {"Arwen;0;0;150;75;0", ";;;;;"}},
      {"x;y;UnitName;Borin;UnitLevel;11;Dépeçage;5;Travail du cuir;6;Pêche;7",
       {"Arwen;0;0;150;75;0", "Borin;5;6;0;0;7", ";;;;;"}},
      // A character seen again keeps the values of the last line read.
      {"x;y;UnitName;Arwen;UnitLevel;41;Couture;155", {"Arwen;0;0;155;0;0", "Borin;5;6;0;0;7", ";;;;;"}},
  };
  for (const Case& c : cases) {
    Tab().LoadPersoLine(c.line);
    EXPECT_EQ(Sheet(), c.sheet) << c.line;
  }
  // Only Dana's level fails to convert, hence exactly one message.
  EXPECT_EQ(CountLine(TraceLines(), "TStringManager.MyStrToInt : quarante is not an integer"), 1);
}

TEST_F(CharacterSheetTest, LoadRebuildsTheSheetFromThePracticeAccountTree) {
  fs::copy(std::string(TARNIX_SOURCE_DIR) + "/Data/WTF", "Data/WTF", fs::copy_options::recursive);
  // Zed stands inside the braces and is read; Apres follows the closing brace and is not.
  Account("AUTRE", "PersoDB = {\n\tx;y;UnitName;Zed;UnitLevel;60;Pêche;1\n}\nx;y;UnitName;Apres;UnitLevel;60\n");
  // Without the "PersoDB = {" opening, Sans is never taken.
  Account("SANSTABLE", "x;y;UnitName;Sans;UnitLevel;60\n");
  Start();
  Tab().AccountFolder = ".\\Data\\WTF\\Account\\";
  Tab().LoadDB_Button->Click();
  // Sorted by name; Ilyanna (level 10) is left out; lines outside "PersoDB = {" ... "}" too.
  const Strings expected = {";;;;;", "Grokmar;0;0;45;0;0", "Morgash;0;0;0;75;120", "Tharok;95;80;0;0;0",
                            "Zed;0;0;0;0;1"};
  EXPECT_EQ(Sheet(), expected);
  EXPECT_FALSE(fs::exists("Data/PersoDB.db"));  // nothing stored yet, nothing written by the first load
  EXPECT_EQ(CountLine(TraceLines(), "avant findallfiles"), 1);
  EXPECT_EQ(CountLine(TraceLines(), "apres findallfiles"), 1);
  // A second load saves the sheet as it stood, then updates the same names in place.
  Tab().LoadDB_Button->Click();
  EXPECT_EQ(Sheet(), expected);
  // The stored table starts with the titles, ends its lines with CRLF and keeps the empty row.
  EXPECT_EQ(ReadFile("Data/PersoDB.db"),
            "Nom;Depec;Cuir;Couture;Cuisine;Peche\r\n;;;;;\r\nGrokmar;0;0;45;0;0\r\nMorgash;0;0;0;75;120\r\n"
            "Tharok;95;80;0;0;0\r\nZed;0;0;0;0;1\r\n");
  // Clicking the "Nom" title sorts the other way (it was the column sorted last).
  const plat::TRect title = Grid().CellRect(1, 0);
  // Cell (1, 0) is the "Nom" title; the press lands two pixels inside its corner.
  Grid().MouseDown(plat::TMouseButton::Left, {}, plat::TPoint{title.Left + 2, title.Top + 2});
  EXPECT_EQ(Sheet().front(), "Zed;0;0;0;0;1");
  EXPECT_EQ(Sheet().back(), ";;;;;");
}

TEST_F(CharacterSheetTest, WithoutFilesTheSheetHoldsWhatTheTableHeld) {
  const std::string stored = "Nom;Depec;Cuir;Couture;Cuisine;Peche\r\nArwen;1;2;3;4;5\r\n";
  WriteFile("Data/PersoDB.db", stored);
  Start();
  // No account files are found under this folder, so the rows can come only from the stored table.
  Tab().AccountFolder = ".\\Absent\\";
  // The first "Load" of a run reads the table before anything is saved over it.
  Tab().LoadDB_Button->Click();
  EXPECT_EQ(Sheet(), (Strings{"Arwen;1;2;3;4;5"}));
  EXPECT_EQ(ReadFile("Data/PersoDB.db"), stored);
  // Column 2 is Depec. The second load saves the sheet first, so the 9 typed here reaches the file
  // and stays on screen.
  Grid().SetCell(2, 1, "9");
  Tab().LoadDB_Button->Click();
  EXPECT_EQ(Sheet(), (Strings{"Arwen;9;2;3;4;5"}));
  EXPECT_EQ(ReadFile("Data/PersoDB.db"), "Nom;Depec;Cuir;Couture;Cuisine;Peche\r\nArwen;9;2;3;4;5\r\n");
}

class OrvaneTabTest : public CharacterSheetTest {
 protected:
  void StartWithGame() {
    // The game window has to exist before Start, whose simulated run is expected to fill CM[1].
    game = Sim().CreateWindow(CONST_WOW_WINDOW_TITLE, plat::RectFromBounds(20, 60, 800, 600));
    Start();
    ASSERT_TRUE(CM[1]);
    // DisplayedCM is a plain pointer; CM[1] keeps ownership.
    form->DisplayedCM = CM[1].get();
  }
  plat::WindowHandle game = 0;
};

TEST_F(OrvaneTabTest, ArrowDumpsTheChosenLineOfTheLastCapture) {
  StartWithGame();
  CM[1]->InterfaceOrvane->Timer().SetEnabled(false);
  // The button toggles the timer: the first click turns it on, the second off again, so it is
  // stopped when the line is painted.
  form->Orvane().OrvaneStopTimer_Button->Click();
  EXPECT_TRUE(CM[1]->InterfaceOrvane->Timer().Enabled());
  form->Orvane().OrvaneStopTimer_Button->Click();
  EXPECT_FALSE(CM[1]->InterfaceOrvane->Timer().Enabled());
  PaintLine(Sim(), game, 2, MakeLine(2, 2, {9, 8, 7, 6, 5}));
  form->Orvane().OrvaneMontreLignes_Button->Click();
  form->Orvane().UpDown1->SetPosition(2);
  // Remembering the trace size lets the test cut out just the lines this dump adds.
  const size_t before = TraceLines().size();
  form->Orvane().OrvaneMontreDonnees_Button->Click();
  const Strings all = TraceLines();
  const Strings lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  // 25 colours, three data values for each (75), two status lines, then 29 decoded fields. Colour
  // (2, 2, 5) gives data 1 = 2 and data 3 = 5; index 100 is therefore the checksum result and 102
  // the first field. ASSERT guards the indexing below.
  ASSERT_EQ(lines.size(), 25u + 75u + 2u + 29u);
  EXPECT_EQ(lines[0], "couleur  1 : " + std::to_string(plat::RGBColor(2, 2, 5)));
  EXPECT_EQ(lines[25], "data  1 : 2");
  EXPECT_EQ(lines[27], "data  3 : 5");
  EXPECT_EQ(lines[100], "Checksum  True");
  EXPECT_EQ(lines[101], "en decodage standard");
  EXPECT_EQ(lines[102], "id ligne 2");
  EXPECT_EQ(lines[104], "tailledata 5");  // the payload's length
  // The first two payload values form one number, high byte first: 9 * 256 + 8 = 2312.
  EXPECT_EQ(lines[105], "nom " + std::to_string(9 * 256 + 8));
  // rfind with position 0 tests only the start of the line, leaving the checksum value open.
  EXPECT_EQ(lines.back().rfind("checksum ", 0), 0u);
}

TEST_F(OrvaneTabTest, PrintingButtonsWriteToTheTrace) {
  StartWithGame();
  CM[1]->Player->Buffs = {"Armure de givre"};
  CM[1]->Player->Debuffs = {"Corruption", "Faiblesse"};
  form->FarmXP().Buffs_Button->Click();
  const Strings lines = TraceLines();
  // Two titles and three names make five lines; earlier trace output is ignored.
  const Strings tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (Strings{"BUFFS", "Armure de givre", "DEBUFFS", "Corruption", "Faiblesse"}));
  form->FarmXP().Test_Button->Click();
  const Strings after = TraceLines();
  const Strings timers(after.end() - 3, after.end());
  EXPECT_EQ(timers, (Strings{"CheminTimer  False", "informationTimer  True", "initialisationTimer  False"}));
  const size_t before = TraceLines().size();
  form->FarmXP().SpellBook_Button->Click();
  form->FarmXP().SacADos_Button->Click();
  // This holds even if neither button prints anything.
  EXPECT_GE(TraceLines().size(), before);
  form->DisplayedCM = nullptr;  // no character shown: nothing printed, nothing breaks
  form->FarmXP().Buffs_Button->Click();
  form->Orvane().OrvaneMontreDonnees_Button->Click();
  // The last line must still be the final timer line, so the spell book and bag clicks may not
  // have left a different one either.
  EXPECT_EQ(TraceLines().back(), timers.back());
}

}  // namespace
