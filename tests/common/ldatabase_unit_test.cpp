#include "common/ldatabase_unit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "common/common_test_support.h"
#include "common/ldatabase_order.h"
#include "common/lstring_manager_unit.h"
#include "support/sim_fixture.h"

namespace {

class TMyDatabaseTest : public SimTest {
 protected:
  // Writes the file and opens it.
  std::unique_ptr<TMyDatabase> Open(const std::string& content, const std::string& name = "table.db") {
    WriteFile(name, content);
    return std::make_unique<TMyDatabase>(name);
  }
  // The values of one field, one per result row, in the query's order.
  static std::vector<std::string> Column(const TMyDatabase& db, int32_t field) {
    std::vector<std::string> values;
    for (int32_t row : db.QueryResults()) values.push_back(db.DBGetString(field, row));
    return values;
  }
  bool Traced(const std::string& line) const { return CountLine(TraceLines(), line) > 0; }
};

using Strings = std::vector<std::string>;

TEST_F(TMyDatabaseTest, ReadsHeaderAndRowsWhateverTheLineEnds) {
  auto db = Open("Nom;Niveau;Note\r\nArwen;40;a\\nb\nBorin;12\rCaelan;9;x;dropped\r\n\r\nDerniere;1;z\n");
  ASSERT_EQ(db->DataFieldCount(), 3);
  EXPECT_EQ(db->FieldNames(), (Strings{"Nom", "Niveau", "Note"}));
  ASSERT_EQ(db->DataCountWithDeleted(), 5);  // the empty line is a row; the final line break adds none
  const Strings expected[] = {{"Arwen", "40", "a\r\nb"}, {"Borin", "12", ""}, {"Caelan", "9", "x"}, {"", "", ""},
                              {"Derniere", "1", "z"}};
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t f = 0; f < 3; ++f) EXPECT_EQ(db->DBGetString(f, r), expected[r][static_cast<size_t>(f)]) << r << f;
  EXPECT_EQ(db->NbDeletedDatas(), 0);
  EXPECT_EQ(db->FileName(), "table.db");
  EXPECT_EQ(CountLine(TraceLines(), "----------ERROR----------"), 0);
}

TEST_F(TMyDatabaseTest, HeaderOnlyEmptyAndMissingFiles) {
  auto headerOnly = Open("Nom;Niveau\n");
  EXPECT_EQ(headerOnly->DataFieldCount(), 2);
  EXPECT_EQ(headerOnly->DataCountWithDeleted(), 0);
  headerOnly->QueryAll();
  EXPECT_EQ(headerOnly->QueryGetResultCount(), 0);
  EXPECT_TRUE(Traced("TMyDatabase.QueryAll: Requete sur base vide"));
  // An empty index: the exact and prefix searches report the range (0, -1) and find nothing.
  headerOnly->Query("Nom", "x", qmExact);
  EXPECT_EQ(headerOnly->QueryGetResultCount(), 0);
  EXPECT_TRUE(Traced("TMyDatabase.DichotomicFindFirst:Paire Start / Finish non valide : 0,-1"));

  auto empty = Open("", "empty.db");
  EXPECT_EQ(empty->DataFieldCount(), 0);
  EXPECT_EQ(empty->DataCountWithDeleted(), 0);
  EXPECT_EQ(empty->DBGetString(0, 0), "");
  EXPECT_TRUE(Traced("TMyDatabase.DBGetString: fDatas not assigned"));

  TMyDatabase missing("absent.db");
  EXPECT_TRUE(Traced("LDatabase_Unit:TMyDatabase.Create : bad filename absent.db"));
  EXPECT_EQ(missing.DataFieldCount(), 0);
  missing.Query("Nom", "x", qmBeginsBy);
  EXPECT_EQ(missing.QueryGetResultCount(), 0);
  EXPECT_TRUE(Traced("TMyDatabase.GetFieldPos:impossible de trouver le champ Nom"));
}

TEST_F(TMyDatabaseTest, BytesThatAreNoTextAreKeptAsTheyAre) {
  const std::string bytes = std::string("Nom\n") + '\xff' + '\xfe' + '\0' + "x\n" + '\xc3';
  auto db = Open(bytes);
  ASSERT_EQ(db->DataCountWithDeleted(), 2);
  EXPECT_EQ(db->DBGetString(0, 0), std::string("\xff\xfe") + '\0' + "x");
  EXPECT_EQ(db->DBGetString(0, 1), "\xc3");
}

class TMyDatabaseQueryTest : public TMyDatabaseTest {
 protected:
  void SetUp() override { FDb = Open("Nom;Niveau\nOurs;10\nLoup des bois;9\nLoup;abc\nSanglier;100\nloup;2\n"); }
  std::unique_ptr<TMyDatabase> FDb;
};

TEST_F(TMyDatabaseQueryTest, EveryModeOnOneField) {
  struct Case {
    const char* field;
    const char* key;
    TQueryMode mode;
    Strings names;  // the "Nom" of the rows found, in the query's order
  };
  const Case cases[] = {
      {"Nom", "Loup", qmBeginsBy, {"Loup", "Loup des bois"}},
      {"Nom", "Loup", qmExact, {"Loup"}},
      {"Nom", "Lou", qmExact, {}},
      {"Nom", "Zebre", qmBeginsBy, {}},
      {"Nom", "des", qmContains, {"Loup des bois"}},
      {"Nom", "oup", qmContains, {"Loup", "Loup des bois", "loup"}},
      {"Nom", "Un Loup des bois", qmIsContained, {"Loup", "Loup des bois"}},
      {"Nom", "^[LS]", qmRegExp, {"Loup", "Loup des bois", "Sanglier"}},
      {"Nom", "(", qmRegExp, {}},  // a pattern that does not compile finds nothing
      // A back-reference or a repeat count of more than nine digits is refused.
      {"Nom", "\\1111111111", qmRegExp, {}},
      {"Nom", "L{1,1111111111}", qmRegExp, {}},
      // Numbers sort as numbers, before text.
      {"Niveau", "9", qmExact, {"Loup des bois"}},
      {"Niveau", "10", qmBeginsBy, {"Ours", "Sanglier"}},
      // "1" sorts before "2", the first value: the halving search leaves the range at once.
      {"Niveau", "1", qmBeginsBy, {}},
      {"Niveau", "^[0-9]+$", qmRegExp, {"loup", "Loup des bois", "Ours", "Sanglier"}},
  };
  for (const Case& c : cases) {
    FDb->Query(c.field, c.key, c.mode);
    EXPECT_EQ(Column(*FDb, 0), c.names) << c.field << " " << c.key << " mode " << c.mode;
  }
}

TEST_F(TMyDatabaseQueryTest, SimilarityReturnsEveryRowBestFirst) {
  FDb->Query("Nom", "Loup", qmSimilarity);
  const Strings names = Column(*FDb, 0);
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "Loup");
  EXPECT_EQ(names[1], "loup");
  EXPECT_EQ(names[2], "Loup des bois");
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_GE(SM.Distance("Loup", names[i - 1]), SM.Distance("Loup", names[i])) << i;
}

TEST_F(TMyDatabaseQueryTest, SimilarityPutsTheLaterOfEqualScoresFirst) {
  auto db = Open("Nom\nab\nba\nzz\n", "ties.db");
  // "ab" and "ba" both score 50 against "a": the index has "ab" first, so "ba" comes first.
  db->Query("Nom", "a", qmSimilarity);
  EXPECT_EQ(Column(*db, 0), (Strings{"ba", "ab", "zz"}));
}

TEST_F(TMyDatabaseQueryTest, QueryAllInRowOrderOrInAFieldsOrder) {
  FDb->QueryAll();
  EXPECT_EQ(FDb->QueryResults(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  FDb->QueryAll(1);
  EXPECT_EQ(Column(*FDb, 1), (Strings{"2", "9", "10", "100", "abc"}));
  FDb->QueryAll(7);  // no such index: row order
  EXPECT_EQ(FDb->QueryResults(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(TMyDatabaseQueryTest, ChangedAndDeletedRowsAreReindexedBeforeTheNextQuery) {
  FDb->SetData(0, 0, "Loup garou");
  FDb->Query("Nom", "Loup", qmBeginsBy);
  EXPECT_EQ(Column(*FDb, 0), (Strings{"Loup", "Loup des bois", "Loup garou"}));
  EXPECT_TRUE(FDb->DeleteData(2));
  EXPECT_FALSE(FDb->DeleteData(2));
  EXPECT_EQ(FDb->NbDeletedDatas(), 1);
  FDb->Query("Nom", "Loup", qmBeginsBy);
  EXPECT_EQ(FDb->QueryResults(), (std::vector<int32_t>{1, 0}));
  FDb->QueryAll();
  EXPECT_EQ(FDb->QueryResults(), (std::vector<int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(FDb->DBGetString(0, 2), "");
  EXPECT_TRUE(Traced("TMyDatabase.DBGetString:Trying to Get deleted Data at pos 2"));
  // Writing into a deleted row brings it back.
  FDb->SetData(0, 2, "Loup blanc");
  EXPECT_FALSE(FDb->IsDeleted(2));
  FDb->Query("Nom", "Loup", qmBeginsBy);
  EXPECT_EQ(Column(*FDb, 0), (Strings{"Loup blanc", "Loup des bois", "Loup garou"}));
}

TEST_F(TMyDatabaseQueryTest, BadPositionsAreReportedAndGiveNeutralValues) {
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  const Case cases[] = {
      {[&] { EXPECT_EQ(FDb->DBGetString(2, 0), ""); }, "TMyDatabase.DBGetString: champ hors limites 2"},
      {[&] { EXPECT_EQ(FDb->DBGetString(-1, 0), ""); }, "TMyDatabase.DBGetString: champ hors limites -1"},
      {[&] { EXPECT_EQ(FDb->DBGetString(0, 5), ""); }, "TMyDatabase.DBGetString: index hors limites  5"},
      {[&] { EXPECT_FALSE(FDb->IsDeleted(5)); }, "TMyDatabase.IsDeleted:Index 5 en dehors des limites du dynamic array"},
      {[&] { FDb->SetData(2, 0, "x"); }, "TMyDatabase.SetData: Bad Field / pos :  2 0"},
      {[&] { FDb->SetData(0, -1, "x"); }, "TMyDatabase.SetData: Bad Field / pos :  0 -1"},
      {[&] { EXPECT_EQ(FDb->GetFieldPos("nom"), -1); }, "TMyDatabase.GetFieldPos:impossible de trouver le champ nom"},
      {[&] { EXPECT_EQ(FDb->DichotomicFind(0, "Loup", 3, 1), TPairInteger{}); },
       "TMyDatabase.DichotomicFindFirst:Paire Start / Finish non valide : 3,1"},
      {[&] { EXPECT_EQ(FDb->DichotomicFind(5, "Loup", 0, 1), TPairInteger{}); },
       "TMyDatabase.DichotomicFindFirst:liste index non assignée"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_TRUE(Traced(c.line)) << c.line;
  }
  FDb->QueryAll();
  EXPECT_EQ(FDb->QueryGetResultCount(), 5);  // nothing was stored by the bad writes
  EXPECT_EQ(FDb->DBGetString(0, 0), "Ours");
  TMyDatabase none;
  EXPECT_FALSE(none.IsDeleted(0));
  EXPECT_TRUE(Traced("TMyDatabase.IsDeleted:trying to acces a non assigned dynamic array"));
}

TEST_F(TMyDatabaseTest, ALongValueOrAPathologicalPatternStaysBounded) {
  const std::string longValue(5000, 'a');
  auto db = Open("Nom\n" + longValue + "\nb\n");
  db->Query("Nom", "^(a*)*$", qmRegExp);
  EXPECT_EQ(db->QueryGetResultCount(), 0);  // the long value is refused for its size, "b" has no a at the end
  EXPECT_TRUE(Traced("TMyDatabase.Query: valeurs trop longues pour une expression reguliere :  1"));
  db->Query("Nom", "b", qmContains);
  EXPECT_EQ(db->QueryResults(), (std::vector<int32_t>{1}));
}

// The type-detecting order with classified values answers as the string manager's comparison.
TEST(TTypedValueOracle, AgreesWithTheStringManagersComparison) {
  std::mt19937 rng(19);
  const std::string alphabet = "0123456789-,./AVDEFab ";
  const Strings seeds = {"0", "-0", "007", "9", "10", "-12.25", "0,5", ".5", "1.", "31/02/2020", "01/01/1000",
                         "12/12/2012", "AV100", "AV99", "DE12345", "FA12345", "FA0123456", "FA123456",
                         "123456789012345678", "1234567890123456789", "abc", "ab", ""};
  std::vector<std::string> values = seeds;
  for (int i = 0; i < 400; ++i) {
    std::string s;
    const int n = static_cast<int>(rng() % 11);
    if (rng() % 3 == 0) s = seeds[rng() % seeds.size()];
    for (int k = 0; k < n; ++k) s += alphabet[rng() % alphabet.size()];
    values.push_back(s);
  }
  auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
  for (const std::string& a : values)
    for (size_t j = 0; j < values.size(); j += 7) {
      const std::string& b = values[j];
      ASSERT_EQ(sign(TTypedValue(a).Compare(TTypedValue(b))), sign(SM.CompareStringsWithTypeDetection(a, b)))
          << "\"" << a << "\" vs \"" << b << "\"";
      ASSERT_EQ(sign(TTypedValue(a).CompareWithBeginsBy(TTypedValue(b))), sign(SM.CompareStrWithBeginsBy(a, b)))
          << "\"" << a << "\" vs \"" << b << "\"";
    }
}

// The search as written out step by step, on the index's values, with the string manager's
// comparison: the table's search must find the same range.
TPairInteger PlainDichotomicFind(const Strings& v, const std::string& key, int32_t start, int32_t finish) {
  const int32_t count = static_cast<int32_t>(v.size());
  if (start < 0 || start >= count || finish < 0 || finish >= count || finish < start) return {};
  auto cmp = [&](int32_t i) { return SM.CompareStrWithBeginsBy(key, v[static_cast<size_t>(i)]); };
  const int32_t c1 = cmp(start), c2 = cmp(finish);
  if (!(c1 >= 0 && c2 <= 0)) return {};
  int32_t found = -1;
  if (c1 == 0) found = start;
  if (c2 == 0) found = finish;
  const int32_t mid = (start + finish) / 2;
  const int32_t c3 = cmp(mid);
  if (c3 == 0) found = mid;
  if (found == -1) {
    if (finish - start > 1) {
      if (c3 < 0) return PlainDichotomicFind(v, key, start, mid);
      if (c3 > 0) return PlainDichotomicFind(v, key, mid, finish);
    }
    return {};
  }
  int32_t low = found, high = found;
  while (low > 0 && cmp(low - 1) == 0) --low;
  while (high < count - 1 && cmp(high + 1) == 0) ++high;
  return {low, high};
}

TEST_F(TMyDatabaseTest, IndexSearchMatchesThePlainSearchOnRandomTables) {
  std::mt19937 rng(7);
  const std::string alphabet = "ab1-9,";
  for (int round = 0; round < 30; ++round) {
    std::string content = "V\n";
    const int rows = 1 + static_cast<int>(rng() % 60);
    for (int r = 0; r < rows; ++r) {
      const int n = static_cast<int>(rng() % 4);
      for (int k = 0; k < n; ++k) content += alphabet[rng() % alphabet.size()];
      content += "\n";
    }
    auto db = Open(content, "random.db");
    Strings sorted;
    for (int32_t row : db->IndexRows(0)) sorted.push_back(db->DBGetString(0, row));
    // The index is sorted wherever the order is consistent: neighbours never compare greater.
    for (int k = 0; k < 20; ++k) {
      std::string key;
      const int n = 1 + static_cast<int>(rng() % 3);
      for (int i = 0; i < n; ++i) key += alphabet[rng() % alphabet.size()];
      const TPairInteger expected = PlainDichotomicFind(sorted, key, 0, rows - 1);
      ASSERT_EQ(db->DichotomicFind(0, key, 0, rows - 1), expected) << content << "key " << key;
      db->Query("V", key, qmBeginsBy);
      const size_t width = expected.Val1 == -1 ? 0 : static_cast<size_t>(expected.Val2 - expected.Val1 + 1);
      ASSERT_EQ(db->QueryResults().size(), width);
    }
  }
}

TEST_F(TMyDatabaseTest, ATooBigFileIsRefusedWithItsMessage) {
  {
    std::ofstream big("big.db", std::ios::binary);
    big << "Nom\n";
    big.seekp(static_cast<std::streamoff>(CONST_DATABASE_MAX_FILE_BYTES));
    big << "x\n";
  }
  TMyDatabase db("big.db");
  EXPECT_EQ(db.DataFieldCount(), 0);
  EXPECT_EQ(CountLine(TraceLines(), "----------ERROR----------"), 1);
  const Strings lines = TraceLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("LDatabase_Unit:TMyDatabase.LoadFromFile : fichier trop gros big.db", 0) == 0;
  }));
}

}  // namespace
