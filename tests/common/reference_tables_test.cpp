// The type checker's kinds backed by reference tables in ./Data/.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/common_test_support.h"
#include "common/ldatabase_unit.h"
#include "common/lstring_manager_unit.h"
#include "support/sim_fixture.h"

namespace {

// Asks SM.CheckType about texts whose answer lies in small table files that the fixture writes
// into Data. Each file is semicolon-separated with a header row. An opened table, or a failed
// opening, is remembered until CloseReferenceTables runs, so the fixture calls it before writing
// the files and again after each test, and a test that adds a file must call it too.
class ReferenceTablesTest : public SimTest {
 protected:
  ReferenceTablesTest() {
    CloseReferenceTables();
    std::filesystem::create_directories("Data");
    WriteFile("Data/Pays.db", "Code;Nom Pays\nFR;FRANCE\nCI;COTE D'IVOIRE\n");
    WriteFile("Data/Psychotropes.db", "Cip;Libelle\n1234562;Calmant\n");
    // Here the Cip column stands second, while in Psychotropes.db it stands first.
    WriteFile("Data/Stupefiants.db", "Libelle;Cip\nAntalgique;3000006\n");
  }
  ~ReferenceTablesTest() override { CloseReferenceTables(); }
};

TEST_F(ReferenceTablesTest, KindsLookTheUpperCasedTextUpInTheirTable) {
  using enum TTypesSimples;
  struct Case {
    const char* text;
    TTypesSimples kind;
    bool expected;
  };
  // 1234562 is listed as a psychotrope and 3000006 is not, which is why tsCIPNotPsy and
  // tsNotCIPOrPsy give opposite answers for the two.
  const Case cases[] = {
      {"France", tsCountryName, true},  // upper-cased before the look-up
      {"  cote d'ivoire ", tsCountryName, true},
      {"Fran", tsCountryName, false},  // anchored: the whole name
      {"FRANCE;X", tsCountryName, false},
      {"Narnia", tsNotCountryName, true},
      {"Narnia", tsNotCountryNameNotEmpty, true},
      {"", tsNotCountryNameNotEmpty, false},
      {"", tsCountryNameOrEmpty, true},
      {"FRANCE", tsNotCountryName, false},
      {"1234562", tsPsychotrope, true},
      {"1234562", tsCIP, true},
      {"1234562", tsCIPNotPsy, false},
      {"3000006", tsCIPNotPsy, true},
      {"1234562", tsNotCIPOrPsy, true},
      {"3000006", tsNotCIPOrPsy, false},
      {"3000006", tsStupefiant, true},
      {"1234562", tsStupefiant, false},
      {"", tsStupefiantOrEmpty, true},
      {"3000006", tsPara, false},  // a CIP beginning with 3
      {"1234562", tsPara, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SM.CheckType(c.text, c.kind), c.expected) << "\"" << c.text << "\" kind " << static_cast<int>(c.kind);
}

TEST_F(ReferenceTablesTest, AMissingTableMakesItsKindFalseAndIsReportedOnce) {
  EXPECT_FALSE(SM.CheckType("FRANCE", TTypesSimples::tsPaysWithFCFA));
  // A second look-up with another text: the single trace line below shows that the failed opening
  // is not tried again.
  EXPECT_FALSE(SM.CheckType("SENEGAL", TTypesSimples::tsPaysWithFCFA));
  EXPECT_EQ(CountLine(TraceLines(), "LDatabase_Unit:TMyDatabase.Create : bad filename ./Data/PaysFCFA.db"), 1);
  // Once the file is there, the next opening finds it.
  WriteFile("Data/PaysFCFA.db", "Nom Pays\nSENEGAL\n");
  // Forgets the failed opening; without this the new file would go unnoticed.
  CloseReferenceTables();
  EXPECT_TRUE(SM.CheckType("Senegal", TTypesSimples::tsPaysWithFCFA));
}

}  // namespace
