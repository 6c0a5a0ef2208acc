/*
 * Checks how INI text becomes sections and key/value pairs, and how these are found again. Many
 * tests write a text through Load, build a TIniManager from it and compare both its answers and
 * its trace lines, because a failed look-up returns "" or 0 and the trace may hold the only sign
 * of the cause. The trace grows during a test, so the checks read its last line right after a call
 * or count from a stored mark. Two searches are kept apart: Get and GetInt go by byte order, while
 * SectionExist and SectionKeyExist ignore case. The old:: helpers give the reference answers for
 * the indexed look-ups.
 */
#include "common/lini_manager_unit.h"

#include <gtest/gtest.h>

#include <random>

#include "common/common_test_support.h"
#include "common/ini_reference.h"
#include "common/lstring_manager_unit.h"
#include "support/sim_fixture.h"

namespace {

TEST(TIniLineTest, ClassifiesLinesAfterTrimmingSpacesOnly) {
  struct Case {
    const char* line;
    const char* type;
  };
  // A section needs "[" first and "]" last once outer spaces are gone. A tab is not trimmed, so
  // "\t[Zone]" fails that test and, having no "=", is an error. "[a]=b" does not end in "]", so
  // its "=" makes it a pair.
  const Case cases[] = {
      {"  [Zone]  ", "section"},  {"[ Zone ]", "section"}, {"[Zone", "error"},    {"  ; x = 1", "comment"},
      {"' x = 1", "comment"},     {"", "comment"},         {"   ", "comment"},    {"\t[Zone]", "error"},
      {"\t[Zone]=1", "keyvalue"}, {"a=b", "keyvalue"},     {"[a]=b", "keyvalue"}, {"[Zone] ; note", "error"},
      {"plain", "error"},         {"[]", "section"},
  };
  for (const Case& c : cases) EXPECT_EQ(SM.IniLineGetType(c.line), c.type) << "\"" << c.line << "\"";
  // The helpers return the raw text between the marks: inner blanks stay, and brackets in the
  // wrong order give "". A value stops at the second "=", so " Nom = Valeur = X" yields " Valeur "
  // and drops " X".
  EXPECT_EQ(SM.IniLineGetSection("  [ Zone ] "), " Zone ");
  EXPECT_EQ(SM.IniLineGetSection("]["), "");
  EXPECT_EQ(SM.IniLineGetKey(" Nom = Valeur = X"), " Nom ");
  EXPECT_EQ(SM.IniLineGetKey("no equals"), "");
  EXPECT_EQ(SM.IniLineGetValue(" Nom = Valeur = X"), " Valeur ");
}

class TIniManagerTest : public SimTest {
 protected:
  // The constructor reads the file, so the text has to be written first. Calls share the name
  // test.ini, so a second Load in one test replaces the text on disk.
  TIniManager Load(const std::string& content) {
    WriteFile("test.ini", content);
    return TIniManager("test.ini");
  }
};

// The text mixes "\r\n", "\n" and "\r" and has no break after its last line. Pairs before the
// first section, and pairs with an empty key or an empty value, must leave nothing behind.
TEST_F(TIniManagerTest, ReadsSectionsAndPairsWhateverTheLineEnds) {
  const TIniManager ini = Load(
      "top=dropped\r\n"
      "  [Zone]  \r\n"
      "Nom = Valeur = X\n"
      "Cle=\r"
      "=Valeur\r\n"
      "  ; x = 1\n"
      "' y = 1\n"
      "[Zone\n"
      "\t[Other]\n"
      "Inner key = two  words \r\n"
      "[ Second ]\r"
      "k=v");
  EXPECT_EQ(ini.SectionCount(), 2);
  EXPECT_EQ(ini.Get("Zone", "Nom"), "Valeur");
  // "[Zone" and "\t[Other]" are error lines and do not close the open section, so "Inner key"
  // still lands in Zone. Outer spaces of the value are cut, the two inner ones stay.
  EXPECT_EQ(ini.Get("Zone", "Inner key"), "two  words");
  EXPECT_FALSE(ini.SectionKeyExist("Zone", "Cle"));
  EXPECT_FALSE(ini.SectionKeyExist("Zone", ""));
  EXPECT_FALSE(ini.SectionKeyExist("Zone", "x"));
  EXPECT_FALSE(ini.SectionKeyExist("Zone", "top"));
  EXPECT_EQ(ini.Get("Second", "k"), "v");
  EXPECT_EQ(CountLine(TraceLines(), "----------ERROR----------"), 0);
}

TEST_F(TIniManagerTest, ALaterSectionOfTheSameNameHidesTheEarlier) {
  const TIniManager ini = Load("[A]\nk1=1\n[B]\nb=2\n[A]\nk2=2\n");
  // Sections of the same name are not merged. Both "A" sections are stored, and the later one
  // sorts first, so a look-up stops there and never reaches k1 in the earlier one.
  EXPECT_EQ(ini.SectionCount(), 3);
  EXPECT_EQ(ini.Get("A", "k2"), "2");
  EXPECT_EQ(ini.Get("A", "k1"), "");
  EXPECT_EQ(TraceLines().back(), "TListOfPairOfStrings.getValue: parametre n'existe pas : k1");
  EXPECT_FALSE(ini.SectionKeyExist("A", "k1"));
}

TEST_F(TIniManagerTest, SectionsAreKeptInByteOrderLaterEqualNamesFirst) {
  // A file that does not exist gives an empty manager, which is the starting point for adding
  // sections by hand.
  TIniManager ini("missing.ini");
  ini.AddSection(std::make_unique<TIniSection>("b"));
  ini.AddSection(std::make_unique<TIniSection>("a"));
  auto later = std::make_unique<TIniSection>("b");
  // The address is taken before the move, since AddSection takes over ownership and leaves the
  // unique_ptr null. It is how the test tells the two "b" sections apart.
  const TIniSection* laterPtr = later.get();
  ini.AddSection(std::move(later));
  // ASSERT stops the test here, because the SectionAt calls below need three sections.
  ASSERT_EQ(ini.SectionCount(), 3);
  EXPECT_EQ(ini.SectionAt(0)->Section(), "a");
  EXPECT_EQ(ini.SectionAt(1), laterPtr);
  // The index is that of the first section not less than the name: 1 for "b", the later of the two
  // equal ones, and 3, the section count, for "c", which sorts after them all.
  EXPECT_EQ(ini.FindSectionNormalIndex("b"), 1);
  EXPECT_EQ(ini.FindSectionNormalIndex("c"), 3);

  // Loading gives the same order as adding one by one.
  const TIniManager loaded = Load("[b]\nk=1\n[a]\nk=2\n[b]\nk=3\n[B]\nk=4\n");
  ASSERT_EQ(loaded.SectionCount(), 4);
  const char* names[] = {"B", "a", "b", "b"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(loaded.SectionAt(i)->Section(), names[i]);
  // "B" (0x42) sorts before "a" (0x61), so the two "b" sections take places 2 and 3. The one read
  // last, with k=3, comes first.
  EXPECT_EQ(loaded.SectionAt(2)->KeyList().GetValue("k"), "3");
}

TEST_F(TIniManagerTest, GetFollowsByteOrderSectionExistIgnoresCase) {
  const TIniManager ini = Load("[Zone]\nk=v\n");
  EXPECT_TRUE(ini.SectionExist("zone"));
  // The loose comparison drops outer blanks, tabs included, as well as case. Keys are still
  // compared exactly, as the "K" check shows.
  EXPECT_TRUE(ini.SectionExist(" ZONE\t"));
  EXPECT_TRUE(ini.SectionKeyExist("zone", "k"));
  EXPECT_FALSE(ini.SectionKeyExist("zone", "K"));
  const size_t before = TraceLines().size();
  // Get takes the first section not less than the name and then compares loosely. "zone" sorts
  // after "Zone", so the search runs off the end and finds nothing. "ZONE" sorts before it, stops
  // at "Zone" and matches, which is why it gives "v" below.
  EXPECT_EQ(ini.Get("zone", "k"), "");
  EXPECT_EQ(ini.Get("Other", "k"), "");
  EXPECT_EQ(TraceLines().size(), before);  // a missing section is silent
  EXPECT_EQ(ini.Get("ZONE", "k"), "v");
  EXPECT_EQ(ini.Get("Zone", "k"), "v");
  EXPECT_EQ(ini.Get("Zone", "K"), "");
  EXPECT_EQ(TraceLines().back(), "TListOfPairOfStrings.getValue: parametre n'existe pas : K");
}

TEST_F(TIniManagerTest, GetIntWantsAWholeNumber) {
  const TIniManager ini = Load("[S]\nn=12\nr=12.5\nbig=3000000000\n");
  EXPECT_EQ(ini.GetInt("S", "n"), 12);
  EXPECT_EQ(ini.GetInt("S", "r"), 0);
  // A value that is present but not a whole number gets the same message as a missing key.
  EXPECT_EQ(TraceLines().back(), "Ini_Manager_Unit:TIniManager:GetInt:Can't Find S r");
  EXPECT_EQ(ini.GetInt("S", "none"), 0);
  EXPECT_EQ(TraceLines().back(), "Ini_Manager_Unit:TIniManager:GetInt:Can't Find S none");
  // A missing key leaves two lines: one from the key list, then the one from GetInt.
  EXPECT_EQ(CountLine(TraceLines(), "TListOfPairOfStrings.getValue: parametre n'existe pas : none"), 1);
  EXPECT_EQ(ini.GetInt("S", "big"), 0);
  // 3000000000 passes the whole-number test but does not fit in 32 bits, so it is the conversion
  // that reports it, with a different message.
  EXPECT_EQ(TraceLines().back(), "TStringManager.MyStrToInt : 3000000000 is not an integer");
}

TEST_F(TIniManagerTest, FileProblemsAreReportedAndLeaveTheManagerEmpty) {
  const TIniManager missing("nowhere/none.ini");
  EXPECT_EQ(TraceLines().back(), "Ini_Manager_Unit:LoadFromFile:Bad filename : nowhere/none.ini");
  EXPECT_EQ(missing.SectionCount(), 0);
  EXPECT_EQ(missing.Get("A", "b"), "");
  EXPECT_FALSE(missing.SectionExist("A"));

  const TIniManager empty = Load("");
  EXPECT_EQ(TraceLines().back(), "Ini_Manager_Unit:LoadFromFile:Fichier ini vide");
  const size_t before = TraceLines().size();
  const TIniManager blank = Load("\n");
  EXPECT_EQ(TraceLines().size(), before);  // one empty line is a line

  TIniManager ini = Load("[A]\nk=1\n");
  // A null list is reported and changes nothing: the pair k=1 is still there after the move below.
  ini.AnalyseStrings(nullptr);
  EXPECT_EQ(TraceLines().back(), "TIniManager.AnalyseStrings: parametre Lignes vide");

  // A manager whose content moved elsewhere has no section list left.
  TIniManager moved = std::move(ini);
  EXPECT_EQ(moved.Get("A", "k"), "1");
  EXPECT_EQ(ini.Get("A", "k"), "");  // NOLINT(bugprone-use-after-move): that is the point
  EXPECT_EQ(TraceLines().back(), "Ini_Manager_Unit:TIniManager.Get:Pas de sections");
}

TEST_F(TIniManagerTest, HostileContentLoadsWithoutHarm) {
  const std::string longValue(100000, 'v');
  const std::string semicolons(50000, ';');
  std::string content = "[S\xC3\xA9]\r\nlong=" + longValue + "\nsemi=" + semicolons +
                        "\nequals=" + std::string(100000, '=') + "\n\xFF\xFE=\x80\x81\r\n" + std::string(100000, '[') +
                        "\n";
  const TIniManager ini = Load(content);
  EXPECT_EQ(ini.Get("S\xC3\xA9", "long"), longValue);
  EXPECT_EQ(ini.Get("S\xC3\xA9", "semi"), semicolons);
  // The value lies between the first and the second "=", so a run of them leaves it empty and the
  // pair is dropped. A value made of semicolons is kept, since only the start of a line makes a
  // comment.
  EXPECT_FALSE(ini.SectionKeyExist("S\xC3\xA9", "equals"));
  EXPECT_EQ(ini.Get("S\xC3\xA9", "\xFF\xFE"), "\x80\x81");
}

TEST_F(TIniManagerTest, TenMegabyteFileLoads) {
  std::string content;
  content.reserve(10500000);
  // Sections in descending order and keys in descending order: the worst case for sorted inserts.
  int sections = 0;
  // A section adds less than 10000 bytes, so the text stays within the reserved size. A thousand
  // sections do not reach ten million bytes, so s passes below zero and names such as "Section-1"
  // appear; they remain unique, which the count check relies on.
  for (int s = 999; content.size() < 10000000; --s, ++sections) {
    content += "[Section" + std::to_string(s) + "]\r\n";
    for (int k = 399; k >= 0; --k) content += "Key" + std::to_string(k) + " = value " + std::to_string(s * k) + "\n";
  }
  const TIniManager ini = Load(content);
  EXPECT_EQ(ini.SectionCount(), sections);
  // 999 * 7 = 6993.
  EXPECT_EQ(ini.Get("Section999", "Key7"), "value 6993");
  // The stored text is "value 0", which is not a whole number, so this 0 is the answer for a
  // failed read.
  EXPECT_EQ(ini.GetInt("Section998", "Key0"), 0);
  EXPECT_EQ(ini.SectionAt(0)->KeyList().Count(), 400);
}

TEST(TIniWholeNumberTest, AgreesWithTheStringManagersIntegerTest) {
  const char* cases[] = {"0",
                         " 0 ",
                         "00",
                         "-0",
                         "7",
                         "-7",
                         "+7",
                         "007",
                         "12",
                         "12.5",
                         "12,5",
                         "1e3",
                         "12a",
                         "a12",
                         "-",
                         "",
                         "   ",
                         "\t12",
                         "12\t",
                         "1 2",
                         "--1",
                         "-01",
                         "2147483647",
                         "-2147483648",
                         "2147483648",
                         "999999999999999999",
                         "1000000000000000000",
                         "-99999999999999999",
                         "-999999999999999999",
                         "\xC2\xB2",
                         "\x80"};
  // Only agreement is checked. Both tests must accept or refuse the same text, including numbers
  // beyond 32 bits, because GetInt leaves the range to the later conversion.
  for (const char* c : cases)
    EXPECT_EQ(IniIsWholeNumber(c), SM.CheckType(c, TTypesSimples::tsInteger)) << "\"" << c << "\"";
}

TEST_F(TIniManagerTest, IndexedLookupsAnswerAsTheFullScanDid) {
  // Duplicate sections, names that differ only in case or in outer blanks, broken numbers.
  std::mt19937 rng(24);
  const std::vector<std::string> names = {"arete-1", "Arete-1", "ARETE-1", "arete-2", "arete-10", "Zone",
                                          "zone",    "zone\t",  "b",       "B",       "a\x01",    "arete-3"};
  const std::vector<std::string> values = {"12",
                                           "-5",
                                           "0",
                                           "-0",
                                           "007",
                                           "1.5",
                                           "x",
                                           " 3 ",
                                           "1 2",
                                           "3000000000",
                                           "-2147483648",
                                           "+4",
                                           "99999999999999999999"};
  const std::vector<std::string> keys = {"x1", "y1", "X1", "zone", "k"};
  std::string content;
  for (int i = 0; i < 60; ++i) {
    content += "[" + names[rng() % names.size()] + "]\n";
    for (int k = 0; k < 3; ++k) content += keys[rng() % keys.size()] + " = " + values[rng() % values.size()] + "\n";
  }
  const TIniManager ini = Load(content);

  std::vector<std::string> queries = names;
  // These add names the file does not hold as written: other case, outer blanks, an unknown name,
  // an empty one, and "arete-", which is the beginning of several stored names.
  queries.insert(queries.end(), {" ZONE ", "AREte-1", "missing", "", "arete-"});
  std::vector<std::string> queryKeys = keys;
  queryKeys.push_back("none");
  // The trace lines written since the line count `mark`.
  auto since = [this](size_t mark) {
    const std::vector<std::string> lines = TraceLines();
    return std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(mark), lines.end());
  };
  for (const std::string& q : queries) {
    // This section serves the two checks that ignore case. Get and GetInt are compared with their
    // own references, since the byte-order search may settle on another section or on none.
    const TIniSection* expected = old::FindIgnoringCase(ini, q);
    EXPECT_EQ(ini.SectionExist(q), expected != nullptr) << q;
    for (const std::string& k : queryKeys) {
      EXPECT_EQ(ini.SectionKeyExist(q, k), expected && expected->KeyList().KeyExist(k)) << q << " " << k;
      // The mark is taken again before each call, so the lines of the reference and those of the
      // manager are compared separately. A look-up must match in its trace as well as in its
      // answer.
      size_t mark = TraceLines().size();
      const std::string oldText = old::Get(ini, q, k);
      const std::vector<std::string> oldLines = since(mark);
      mark = TraceLines().size();
      EXPECT_EQ(ini.Get(q, k), oldText) << q << " " << k;
      EXPECT_EQ(since(mark), oldLines) << q << " " << k;

      mark = TraceLines().size();
      const int32_t oldNumber = old::GetInt(ini, q, k);
      const std::vector<std::string> oldIntLines = since(mark);
      mark = TraceLines().size();
      EXPECT_EQ(ini.GetInt(q, k), oldNumber) << q << " " << k;
      EXPECT_EQ(since(mark), oldIntLines) << q << " " << k;
    }
  }
}

TEST_F(TIniManagerTest, ASectionAddedAfterALookupIsFoundByTheNextOne) {
  TIniManager ini = Load("[B]\nk=1\n");
  // The look-up has to come before AddSection: it puts the name search to use, so a manager that
  // went on answering from the earlier state would fail the next check.
  EXPECT_FALSE(ini.SectionExist("a"));
  ini.AddSection(std::make_unique<TIniSection>("A"));
  EXPECT_TRUE(ini.SectionExist("a"));
  // A later "b" goes before the first one: SectionKeyExist now sees the keyless one.
  EXPECT_TRUE(ini.SectionKeyExist("b", "k"));
  ini.AddSection(std::make_unique<TIniSection>("B"));
  EXPECT_FALSE(ini.SectionKeyExist("b", "k"));
}

}  // namespace
