// The INI reader that cuts lines in place and indexes section names, checked against the reader as
// first written (tests/common/ini_reference.h) on awkward lines and files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/common_test_support.h"
#include "common/ini_reference.h"
#include "common/lini_manager_unit.h"
#include "common/lstring_manager_unit.h"
#include "support/sim_fixture.h"

namespace {

using namespace std::string_literals;

const char* KindName(TIniLineKind k) {
  switch (k) {
    case TIniLineKind::Section: return "section";
    case TIniLineKind::Comment: return "comment";
    case TIniLineKind::KeyValue: return "keyvalue";
    case TIniLineKind::Error: return "error";
  }
  return "?";
}

// ReadIniLine against the four line helpers and MonTrim.
void ExpectSameAsHelpers(const std::string& line) {
  const TIniLine r = ReadIniLine(line);
  const std::string type = SM.IniLineGetType(line);
  ASSERT_EQ(KindName(r.Kind), type) << "\"" << line << "\"";
  if (type == "section") {
    EXPECT_EQ(r.Name, SM.MonTrim(SM.IniLineGetSection(line), ' ')) << "\"" << line << "\"";
  } else if (type == "keyvalue") {
    EXPECT_EQ(r.Key, SM.MonTrim(SM.IniLineGetKey(line), ' ')) << "\"" << line << "\"";
    EXPECT_EQ(r.Value, SM.MonTrim(SM.IniLineGetValue(line), ' ')) << "\"" << line << "\"";
  }
}

TEST(TIniLineReadTest, CutsEachLineAsTheLineHelpersDo) {
  const std::string cases[] = {"",
                               " ",
                               "\t",
                               "[Zone]",
                               "  [Zone]  ",
                               "[ Zone ]",
                               "[ a b ]",
                               "[Zone",
                               "Zone]",
                               "[]",
                               "[ ]",
                               "][",
                               " ] [ ",
                               "[a]b]",
                               "[]a]",
                               "[[a]]",
                               "[a=b]",
                               "[a]=b",
                               "[Zone] ; note",
                               "\t[Zone]",
                               "\t[Zone]=1",
                               "[\xC3\xA9]",
                               "a=b",
                               " a = b ",
                               "Nom = Valeur = X",
                               "a==b",
                               "=b",
                               "a=",
                               "=",
                               "==",
                               " = ",
                               "a= =b",
                               "a = two  words ",
                               "a\t=\tb",
                               "; x = 1",
                               "  ; x=1",
                               "' x = 1",
                               "x ' = 1",
                               "x ; = 1",
                               "plain",
                               "k=v\r",
                               "\xFF\xFE=\x80"};
  for (const std::string& line : cases) ExpectSameAsHelpers(line);

  // Short lines over the bytes that matter to the syntax.
  const char alphabet[] = {' ', '\t', '=', '[', ']', ';', '\'', 'a', 'B', '\x01', '\xFF'};
  std::mt19937 rng(7);
  for (int n = 0; n < 5000; ++n) {
    std::string line(rng() % 9, ' ');
    for (char& c : line) c = alphabet[rng() % sizeof alphabet];
    ExpectSameAsHelpers(line);
  }
}

class TIniReaderTest : public SimTest {};

// Files whose sections the first reader and this one must build alike.
std::vector<std::string> AwkwardFiles() {
  std::vector<std::string> files = {
      // Line ends mixed; a duplicate section; no break after the last line.
      "[A]\r\nk=1\n[B]\rk=2\r\n\r\n[A]\nk=3\r\nj = 4",
      // Pairs before any section; sections without a name drop their pairs.
      "k=before\n[]\nlost=1\n[ ]\nlost=2\n[Named]\nkept=1\n[]\nlost=3\n",
      // Names differing in case or blanks, empty sections, a duplicate far from the first.
      "[a]\n[A]\n[ a]\n[a ]\n[\ta]\n[b]\nx=1\n[a]\ny=2\n",
      // Blank lines only, then a trailing CR.
      "\n\n\r\r\n",
      "[S]\nk=v\r",
      // Comments, errors, "=" in values, repeated keys.
      "[S]\n; c=1\n' c=2\n  ;c=3\nplain\nk=v=w\nk=again\n= x\ny =\n[T] ; not a section\nz=1\n",
      // Long names sharing a prefix that differ only far into it, one name the start of another, a
      // NUL byte, a byte above 127.
      "[route-aaaaaaaaaaaa2]\n[route-aaaaaaaaaaaa1]\nk=1\n[route-]\n[route-aaaaaaaa]\n"
      "[route-aaaaaaaa\0]\n[route-aaaaaaaab]\n[route-\xE9]\n[ROUTE-x]\n[route-aaaaaaaaaaaa1]\nk=2\n"s,
  };
  // Sections around the size where pairs stop going in one by one, keys repeated out of order.
  std::mt19937 rng(11);
  for (int pairs : {0, 1, 8, 9, 10, 40}) {
    std::string text = "[P" + std::to_string(pairs) + "]\r\n";
    for (int k = 0; k < pairs; ++k)
      text += "k" + std::to_string(rng() % 12) + " = v" + std::to_string(k) + (k % 3 ? "\n" : "\r\n");
    files.push_back(text);
  }
  // Random files from line fragments.
  const std::vector<std::string> lines = {"[A]",  "[a]", " [ B ] ", "[]",   "[C",    "k=1",       "K = 2", "k==3",
                                          "=4",   "k=",  "; k=5",   "'k=6", "x y=7", "\t[A]",     "",      "  ",
                                          "z=8=9", "[A] ;", "[b]=1", "[\xE9]", "\xE9=\xEA", "k = a  b "};
  const std::vector<std::string> breaks = {"\n", "\r\n", "\r"};
  for (int f = 0; f < 40; ++f) {
    std::string text;
    for (int n = 0; n < 30; ++n) text += lines[rng() % lines.size()] + breaks[rng() % breaks.size()];
    files.push_back(text);
  }
  return files;
}

TEST_F(TIniReaderTest, BuildsTheSectionsTheFirstReaderBuilt) {
  for (const std::string& text : AwkwardFiles()) {
    const std::vector<std::string> lines = old::Split(text);
    EXPECT_EQ(SplitLines(text), lines) << text;
    const std::vector<old::TSectionDump> expected = old::Analyse(lines);
    WriteFile("awkward.ini", text);
    const size_t mark = TraceLines().size();
    const TIniManager loaded("awkward.ini");
    EXPECT_EQ(old::Dump(loaded), expected) << text;
    EXPECT_EQ(TraceLines().size(), mark) << text;  // nothing in these files is reported

    TIniManager analysed("missing.ini");
    analysed.AnalyseStrings(&lines);
    EXPECT_EQ(old::Dump(analysed), expected) << text;
  }
}

TEST_F(TIniReaderTest, LinesReadIntoAManagerThatHasSectionsGoWhereTheyWouldOneByOne) {
  const std::string first = "[b]\nk=1\n[a]\nk=2\n[B]\nk=3\n";
  const std::vector<std::string> more = {"[b]", "k=4", "[A]", "k=5", "[c]", "k=6", "[a]", "k=7"};
  WriteFile("first.ini", first);
  TIniManager ini("first.ini");
  EXPECT_EQ(ini.Get("b", "k"), "1");  // the indexes are in use before the lines come
  ini.AnalyseStrings(&more);
  std::vector<std::string> all = old::Split(first);
  all.insert(all.end(), more.begin(), more.end());
  EXPECT_EQ(old::Dump(ini), old::Analyse(all));
  EXPECT_EQ(ini.Get("b", "k"), "4");
  EXPECT_EQ(ini.Get("a", "k"), "7");
  EXPECT_TRUE(ini.SectionExist("C"));
  EXPECT_EQ(ini.GetInt(ini.FindSection("A"), "A", "k"), 5);
}

TEST_F(TIniReaderTest, ALookupRepeatedAfterTheManagerGrewSeesTheNewSections) {
  WriteFile("small.ini", "[x]\nk=1\n");
  TIniManager ini("small.ini");
  EXPECT_EQ(ini.Get("x", "k"), "1");
  EXPECT_TRUE(ini.SectionExist("X"));
  // Far more sections than the first indexes had room for, and a later "x".
  std::vector<std::string> more;
  for (int n = 0; n < 300; ++n) {
    more.push_back("[s" + std::to_string(n) + "]");
    more.push_back("k=" + std::to_string(n));
  }
  more.insert(more.end(), {"[x]", "k=2"});
  ini.AnalyseStrings(&more);
  EXPECT_EQ(ini.Get("x", "k"), "2");
  EXPECT_EQ(ini.FindSection("x"), ini.SectionAt(ini.FindSectionNormalIndex("x")));
  EXPECT_EQ(ini.GetInt("s299", "k"), 299);
  EXPECT_TRUE(ini.SectionKeyExist("X", "k"));
  ini.AddSection(std::make_unique<TIniSection>("x"));
  EXPECT_FALSE(ini.SectionKeyExist("X", "k"));
  EXPECT_EQ(ini.Get("x", "k"), "");
}

TEST_F(TIniReaderTest, SectionsAskedForInFileOrderStillGiveTheOneALookupFinds) {
  // Sorted: "X", "a", "b", the later "x", the earlier "x". After "a", the next section read is an
  // "x" that no look-up finds.
  WriteFile("order.ini", "[a]\nk=1\n[x]\nk=hidden\n[X]\nupper=2\n[x]\nk=later\n[b]\nk=4\n");
  const TIniManager ini("order.ini");
  EXPECT_EQ(ini.Get("a", "k"), "1");
  EXPECT_EQ(ini.Get("x", "k"), "later");
  EXPECT_EQ(ini.Get("X", "upper"), "2");
  EXPECT_EQ(ini.Get("x", "k"), "later");
  EXPECT_EQ(ini.Get("b", "k"), "4");
  EXPECT_TRUE(ini.SectionKeyExist("a", "k"));
  EXPECT_FALSE(ini.SectionKeyExist("x", "k"));  // ignoring case, "X" comes first
  EXPECT_TRUE(ini.SectionKeyExist("x", "upper"));
}

// The section the first Get read from: the first one not less than the name, if it matches loosely.
const TIniSection* OldGetSection(const TIniManager& ini, const std::string& name) {
  const int32_t i = ini.FindSectionNormalIndex(name);
  if (i < ini.SectionCount() && old::Loose(ini.SectionAt(i)->Section()) == old::Loose(name)) return ini.SectionAt(i);
  return nullptr;
}

TEST_F(TIniReaderTest, OneLookupPerSectionReadsWhatGetAndGetIntRead) {
  const std::string text =
      "[arete-1]\nx1=12\n[Arete-1]\nx1=13\n[ARETE-2]\nx1=14\n[arete-2 ]\nx1=1.5\n[arete-3]\nx1= 007\n"
      "[arete-3]\nx1=-0\ny1=3000000000\n[zone]\nx1=-2147483648\n[Zone]\nx1=+4\n";
  WriteFile("route.ini", text);
  TIniManager loaded("route.ini");
  // The same sections reached through AddSection: the indexes are rebuilt after each.
  TIniManager added("missing.ini");
  for (int32_t i = 0; i < loaded.SectionCount(); ++i) {
    auto copy = std::make_unique<TIniSection>(loaded.SectionAt(i)->Section());
    const TListOfPairOfStrings& keys = loaded.SectionAt(i)->KeyList();
    for (int32_t k = 0; k < keys.Count(); ++k) copy->KeyList().AddKeyValue(keys.GetItem(k)->Key, keys.GetItem(k)->Value);
    added.AddSection(std::move(copy));
  }
  const std::vector<std::string> queries = {"arete-1", "Arete-1", "ARETE-1", "arete-2", "ARETE-2", "arete-3",
                                            " arete-3", "ZONE",   "zone",    "Zone",    "arete-4", ""};
  for (const TIniManager* ini : {&loaded, &added}) {
    for (const std::string& q : queries) {
      const TIniSection* found = ini->FindSection(q);
      EXPECT_EQ(found, OldGetSection(*ini, q)) << q;
      EXPECT_EQ(ini->SectionExist(q), old::FindIgnoringCase(*ini, q) != nullptr) << q;
      for (const std::string key : {"x1", "y1", "none"}) {
        size_t mark = TraceLines().size();
        const int32_t expected = old::GetInt(*ini, q, key);
        const std::vector<std::string> after = TraceLines();
        const std::vector<std::string> expectedLines(after.begin() + static_cast<std::ptrdiff_t>(mark), after.end());
        mark = after.size();
        EXPECT_EQ(ini->GetInt(found, q, key), expected) << q << " " << key;
        const std::vector<std::string> now = TraceLines();
        EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(mark), now.end()), expectedLines)
            << q << " " << key;
      }
    }
  }

  // A manager whose content moved away reports the same as GetInt does.
  TIniManager moved = std::move(loaded);
  EXPECT_EQ(loaded.FindSection("arete-1"), nullptr);  // NOLINT(bugprone-use-after-move): that is the point
  size_t mark = TraceLines().size();
  EXPECT_EQ(loaded.GetInt("arete-1", "x1"), 0);  // NOLINT(bugprone-use-after-move)
  std::vector<std::string> now = TraceLines();
  const std::vector<std::string> viaName(now.begin() + static_cast<std::ptrdiff_t>(mark), now.end());
  EXPECT_EQ(viaName.back(), "Ini_Manager_Unit:TIniManager:GetInt:Can't Find arete-1 x1");
  EXPECT_EQ(CountLine(viaName, "Ini_Manager_Unit:TIniManager.Get:Pas de sections"), 1);
  mark = now.size();
  EXPECT_EQ(loaded.GetInt(nullptr, "arete-1", "x1"), 0);  // NOLINT(bugprone-use-after-move)
  now = TraceLines();
  EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(mark), now.end()), viaName);
  EXPECT_EQ(moved.GetInt(moved.FindSection("arete-1"), "arete-1", "x1"), 12);
}

}  // namespace
