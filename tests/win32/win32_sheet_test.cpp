// The "DB" tab of the main window on the real backend: "Load" reads the shipped practice account
// tree and shows its characters in the grid. The test leaves a screenshot in the build folder.
#include "app/tarnix_unit.h"
#include "win32_fixture.h"

namespace win32_test {
namespace {

class CharacterSheetUnderWineTest : public Win32Test {
 protected:
  ~CharacterSheetUnderWineTest() override { FForm.reset(); }
  TDataHome FHome{"tarnix_sheet_", TARNIX_DATA_DIR};
  std::unique_ptr<TTarnix_Form> FForm;
};

TEST_F(CharacterSheetUnderWineTest, LoadShowsThePracticeCharactersWithTheirSkills) {
  FForm = std::make_unique<TTarnix_Form>();
  FForm->PageControl1->SetActivePageIndex(4);
  ASSERT_EQ(FForm->PageControl1->PageCaption(4), "DB");
  FForm->DB().LoadDB_Button->Click();
  PumpFor(300);
  plat::IStringGrid& grid = *FForm->DB().DB_StringGrid;
  std::vector<std::string> names;
  for (int32_t r = 1; r < grid.RowCount(); ++r) names.push_back(grid.Cell(1, r));
  // Ilyanna is level 10: left out; the blank row the sheet keeps for a new character sorts first.
  EXPECT_EQ(names, (std::vector<std::string>{"", "Grokmar", "Morgash", "Tharok"}));
  EXPECT_EQ(grid.Cell(6, 3), "120");  // Morgash's fishing
  EXPECT_TRUE(SaveDisplayScreenshot(TARNIX_SCREENSHOT_DIR "/db_tab_after_load.png"));
}

}  // namespace
}  // namespace win32_test
