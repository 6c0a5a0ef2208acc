// The "Orvane" tab of the main window on the real backend: a game window paints the add-on's block,
// the main window picks its character, and "->" with the spinner at 2 dumps line 2 of the last screen
// capture to the trace window. The test leaves a screenshot in the build folder.
#include <algorithm>
#include <map>

#include "app/tab_orvane.h"
#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "win32_fixture.h"

namespace win32_test {
namespace {

using game_layout::MakeStringEntry;
using game_layout::MakeValidLine;
using game_layout::TLineBytes;

constexpr uint16_t kIndex = 321;
const std::string kText = "Orgrimmar";

class OrvaneTabUnderWineTest : public GameWindowTest {
 protected:
  ~OrvaneTabUnderWineTest() override {
    FTrace.reset();
    FForm.reset();  // frees the root objects before the game window goes
  }

  // The game window, showing the given lines over valid empty ones on every line the reader takes.
  void StartGameShowing(const std::map<int, TLineBytes>& over) {
    const std::string path = (FHome.Path() / "block.txt").string();
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      for (int line : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12}) {
        const auto it = over.find(line);
        out << game_layout::BlockFileLine(
            line, it != over.end() ? it->second : MakeValidLine(static_cast<uint8_t>(line), {}));
      }
    }
    StartGame(false, "block=\"" + path + "\"");
  }

  int32_t OrvanePageIndex() const {
    for (int32_t i = 0; i < FForm->PageControl1->PageCount(); ++i)
      if (FForm->PageControl1->PageCaption(i) == "Orvane") return i;
    return -1;
  }

  TDataHome FHome{"tarnix_orvane_", TARNIX_DATA_DIR};
  std::unique_ptr<TTarnix_Form> FForm;
  std::unique_ptr<TTrace_Form> FTrace;
};

TEST_F(OrvaneTabUnderWineTest, ArrowWithTheSpinnerAtTwoDumpsLineTwoOfTheLastCapture) {
  // Line 2 carries a string-table entry: 2-byte index, part 1 of 1, length, 9 characters.
  const TLineBytes line2 = MakeStringEntry(2, kIndex, 1, 1, kText);
  const int32_t payload = 5 + static_cast<int32_t>(kText.size());
  ASSERT_EQ(static_cast<int32_t>(line2[2]), payload);
  ASSERT_NO_FATAL_FAILURE(StartGameShowing({{2, line2}}));

  FForm = std::make_unique<TTarnix_Form>();
  FTrace = std::make_unique<TTrace_Form>();
  ASSERT_TRUE(PumpUntil([&] { return FForm->Information_Timer->Enabled() && FForm->DisplayedCM; }, 5000))
      << "the initialisation tick did not complete";
  TCreatureManager& cm = *FForm->DisplayedCM;
  ASSERT_EQ(cm.WowHandle, FGameWindow);
  ASSERT_TRUE(cm.InterfaceOrvane);
  // The character's own timer has captured the block with line 2 on it.
  ASSERT_TRUE(PumpUntil([&] { return cm.InterfaceOrvane->ChainesDeCaracteresWow->Get(kIndex) == kText; }, 10000))
      << "the block was never read";

  const int32_t page = OrvanePageIndex();
  ASSERT_GE(page, 0) << "no \"Orvane\" tab";
  FForm->PageControl1->SetActivePageIndex(page);
  TOrvaneTab& tab = FForm->Orvane();
  tab.UpDown1->SetPosition(2);
  EXPECT_EQ(tab.Edit5->Caption(), "2");
  const int32_t okBefore = cm.InterfaceOrvane->CSStatsOK, failedBefore = cm.InterfaceOrvane->CSStatsFailed;
  const size_t before = FTrace->Trace_Memo().Lines().size();
  tab.OrvaneMontreDonnees_Button->Click();
  // The dump reads the capture without judging it: the reader's counts are untouched.
  EXPECT_EQ(cm.InterfaceOrvane->CSStatsOK, okBefore);
  EXPECT_EQ(cm.InterfaceOrvane->CSStatsFailed, failedBefore);
  const std::vector<std::string> all = FTrace->Trace_Memo().Lines();
  ASSERT_GE(all.size(), before);
  const std::vector<std::string> dump(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());

  // What the dump must say, from the bytes the game window painted: 25 colours (red in the low byte),
  // 75 bytes, the checksum verdict, then the standard decoding from byte 1.
  std::vector<std::string> expected;
  for (size_t i = 0; i < 25; ++i) {
    const uint32_t colour = uint32_t{line2[3 * i]} | uint32_t{line2[3 * i + 1]} << 8 | uint32_t{line2[3 * i + 2]} << 16;
    expected.push_back("couleur  " + std::to_string(i + 1) + " : " + std::to_string(colour));
  }
  for (size_t i = 0; i < 75; ++i)
    expected.push_back("data  " + std::to_string(i + 1) + " : " + std::to_string(line2[i]));
  expected.push_back("Checksum  True");
  expected.push_back("en decodage standard");
  expected.push_back("id ligne 2");
  expected.push_back("typeligne 2");
  expected.push_back("tailledata " + std::to_string(payload));
  expected.push_back("nom " + std::to_string(kIndex));         // the index's two bytes
  expected.push_back("class " + std::to_string(1 * 256 + 1));  // part 1 of 1
  ASSERT_GE(dump.size(), expected.size()) << "the dump is short: " << dump.size() << " lines";
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(dump[i], expected[i]) << "dump line " << i;
  // The decoding goes on to the last label.
  EXPECT_TRUE(std::any_of(dump.begin(), dump.end(), [](const std::string& l) { return l.rfind("checksum ", 0) == 0; }));

  PumpFor(500);
  EXPECT_TRUE(SaveDisplayScreenshot(TARNIX_SCREENSHOT_DIR "/orvane_tab_after_arrow.png"));
}

}  // namespace
}  // namespace win32_test
