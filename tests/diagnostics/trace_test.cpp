/*
 * Checks the trace log from the making of a line to the file on disk. Values are turned to text
 * and joined into a line, the line goes to the trace window through M, and warnings and errors
 * then save the window's whole log to trace.txt in the current folder. The fixture tests share the
 * globals M and FTrace and start from an empty log. The follow-up labels are a separate path that
 * leaves the log alone.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class TraceTest : public SimTest {};

TEST(TraceLine, ValuesAreJoinedBySingleSpacesSkippingEmptyOnes) {
  struct Case {
    std::vector<TTraceValue> values;
    std::string line;
  };
  // The first value is taken as it stands, even empty; each later non-empty value adds a space and
  // its text. So {"", "", "x"} gives " x" with a leading space, and "pb lecture ", which already
  // ends in a space, gives two before "Bob".
  const std::vector<Case> cases = {
      {{""}, ""},
      {{"", "", ""}, ""},
      {{"a", "", "b"}, "a b"},
      {{"", "", "x"}, " x"},
      {{"pb lecture ", "Bob"}, "pb lecture  Bob"},
      {{"n", 42, -7, int64_t{-9000000000}}, "n 42 -7 -9000000000"},
      {{true, false}, "True False"},
  };
  for (const Case& c : cases) EXPECT_EQ(TMessenger::BuildLine(c.values), c.line);
}

TEST_F(TraceTest, RealsUseGeneralFormatAndTheUsersDecimalSeparator) {
  Sim().SetDecimalSeparator(',');
  EXPECT_EQ(TTraceValue(2.5).Text(), "2,5");
  EXPECT_EQ(TTraceValue(100.0).Text(), "100");
  EXPECT_EQ(TTraceValue(0.1 + 0.2).Text(), "0,3");  // 15 significant digits hide the binary noise
  EXPECT_EQ(TTraceValue(1e20).Text(), "1E20");
  EXPECT_EQ(TTraceValue(-1.5e-7).Text(), "-1,5E-7");
  // The separator is changed in mid-test to show that it is not fixed at the first conversion.
  Sim().SetDecimalSeparator('.');
  EXPECT_EQ(TTraceValue(2.5f).Text(), "2.5");
}

TEST_F(TraceTest, MessAppendsLinesListsAndPoints) {
  M.Mess("a", "", "b");
  M.Mess("");
  M.Mess(Lines{"one", "two"});
  M.Mess(plat::TPoint{3, -4});
  EXPECT_EQ(TraceLines(), (Lines{"a b", "", "one", "two", "x :  3 y :  -4"}));
}

TEST_F(TraceTest, ErrorAddsThreeLinesAndSnapshotsTheWholeLogWithCrLf) {
  M.Mess("before");
  M.Error("x", 1);
  EXPECT_EQ(TraceLines(), (Lines{"before", "", "----------ERROR----------", "x 1"}));
  EXPECT_EQ(ReadFile("trace.txt"), "before\r\n\r\n----------ERROR----------\r\nx 1\r\n");
  M.Mess("after");  // not in the file until the next warning or error
  EXPECT_EQ(ReadFile("trace.txt"), "before\r\n\r\n----------ERROR----------\r\nx 1\r\n");
}

TEST_F(TraceTest, WarningSnapshotsTheLogAsItStandsAndClearStartsAfresh) {
  M.Warning("w1");
  M.Mess("m");
  M.Warning("w2");
  EXPECT_EQ(ReadFile("trace.txt"), "---Warning---\r\nw1\r\nm\r\n---Warning---\r\nw2\r\n");
  FTrace->Button1().Click();  // "clear"
  EXPECT_TRUE(TraceLines().empty());
  M.Warning("w3");
  EXPECT_EQ(ReadFile("trace.txt"), "---Warning---\r\nw3\r\n");
}

TEST_F(TraceTest, SuiviWritesOnlyChannelsOneToTen) {
  M.Suivi(3, "pb lecture ", "Bob");
  EXPECT_EQ(FTrace->Label(3).Caption(), "pb lecture  Bob");
  M.Suivi(11, "x");
  M.Suivi(0, "x");
  M.Suivi(4, 42);  // one value, as it stands
  EXPECT_EQ(FTrace->Label(4).Caption(), "42");
  // The rejected writes to 11 and 0 must not land on another label, so each channel not written
  // above still has its initial caption.
  for (int n = 1; n <= 10; ++n) {
    if (n == 3 || n == 4) continue;
    EXPECT_EQ(FTrace->Label(n).Caption(), "Label" + std::to_string(n));
  }
  M.SuiviSetColor(1, plat::RGBColor(255, 0, 0));
  EXPECT_EQ(M.SuiviGetColor(1), plat::RGBColor(255, 0, 0));
  M.SuiviSetColor(11, 5);
  // Out of range, the setter does nothing and the getter answers 0.
  EXPECT_EQ(M.SuiviGetColor(11), 0u);
  EXPECT_EQ(M.SuiviGetColor(0), 0u);
  EXPECT_TRUE(TraceLines().empty());  // follow-up channels never reach the log
}

TEST_F(TraceTest, NothingIsKeptWhileTheTraceWindowDoesNotExist) {
  FTrace.reset();
  M.Mess("lost");
  M.Error("lost too");
  M.Suivi(1, "x");
  EXPECT_EQ(M.SuiviGetColor(1), 0u);
  // An error normally saves the file; with no window there is no log to save, so not even an empty
  // file appears.
  EXPECT_FALSE(std::filesystem::exists("trace.txt"));
  FTrace = std::make_unique<TTrace_Form>();
  EXPECT_TRUE(TraceLines().empty());
}

TEST_F(TraceTest, ClosingTheTraceWindowHidesItAndLoggingGoesOn) {
  EXPECT_TRUE(FTrace->Form().Visible());
  EXPECT_EQ(FTrace->Form().Caption(), "Trace");
  EXPECT_EQ(FTrace->Form().ClientSize(), (plat::TPoint{481, 280}));
  FTrace->Form().Close();
  EXPECT_FALSE(FTrace->Form().Visible());
  M.Mess("later");
  // The "1" is logged by the closing itself, since the log was empty before it.
  EXPECT_EQ(TraceLines(), (Lines{"1", "later"}));
}

TEST_F(TraceTest, AnUnwritableTraceFileIsSkippedAndTheProgramGoesOn) {
  std::filesystem::create_directory("trace.txt");  // a folder in the way: the file cannot be opened
  M.Error("still running");
  M.Mess("next");
  // Only the last line is compared because the failed save logs a line of its own.
  EXPECT_EQ(TraceLines().back(), "next");
  EXPECT_TRUE(std::filesystem::is_directory("trace.txt"));
}

// Saves append the new lines when they can: whatever happened in between, the file must hold
// exactly the log, as a rewrite would have made it.
TEST_F(TraceTest, EverySaveLeavesExactlyTheLogInTheFile) {
  auto whole = [this] {
    std::string text;
    for (const std::string& l : TraceLines()) text += l + "\r\n";
    return text;
  };
  struct Step {
    const char* what;
    std::function<void()> before;  // done between two saves
  };
  // The steps run in order on one log and one file, each starting from what the previous one left.
  const std::vector<Step> steps = {
      {"first save", [] {}},
      {"lines added",
       [] {
         M.Mess("a", 1);
         M.Mess("");
       }},
      {"nothing added", [] {}},
      {"cleared",
       [this] {
         FTrace->Button1().Click();
         M.Mess("after clear");
       }},
      {"cleared then as many lines as before",
       [this] {
         // The log holds 3 lines here, all saved. After the clear and 3 refills, the warning makes
         // 5; a save that went by the line count alone would keep the 3 stale lines and append 2.
         const size_t n = TraceLines().size();
         FTrace->Button1().Click();
         for (size_t i = 0; i < n; ++i) M.Mess("refill", static_cast<int64_t>(i));
       }},
      {"file deleted",
       [] {
         std::filesystem::remove("trace.txt");
         M.Mess("x");
       }},
      {"file grown by someone else", [] { std::ofstream("trace.txt", std::ios::app) << "junk\r\n"; }},
      {"file emptied by someone else",
       [] {
         std::ofstream("trace.txt", std::ios::trunc);
         M.Mess("y");
       }},
      {"other folder",
       [] {
         std::filesystem::create_directory("elsewhere");
         // The file name is relative, so this folder has no file yet and must get the whole log,
         // not just the new lines.
         std::filesystem::current_path("elsewhere");
         M.Mess("z");
       }},
      {"back again",
       [] {
         // The file found here again lacks the lines logged while in the other folder.
         std::filesystem::current_path("..");
         M.Mess("w");
       }},
  };
  for (const Step& step : steps) {
    // The change comes first, then the warning adds its two lines and saves, so even "nothing
    // added" has something to write.
    step.before();
    M.Warning(step.what);
    EXPECT_EQ(ReadFile("trace.txt"), whole()) << step.what;
  }
}

TEST_F(TraceTest, AFileThatCouldNotBeWrittenIsWrittenWholeOnceItCan) {
  M.Warning("one");
  std::filesystem::remove("trace.txt");
  std::filesystem::create_directory("trace.txt");
  M.Warning("two");
  std::filesystem::remove("trace.txt");
  M.Warning("three");
  // The failure line follows "two" because it is logged once that save has failed; it reaches the
  // disk with the next save that works.
  EXPECT_EQ(ReadFile("trace.txt"),
            "---Warning---\r\none\r\n---Warning---\r\ntwo\r\n"
            "TTrace_Form.SaveLog : impossible d'ecrire le fichier ./trace.txt\r\n---Warning---\r\nthree\r\n");
}

}  // namespace
