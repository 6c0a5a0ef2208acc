// tarnix-inspect table: fields, row count, the rows of each query kind, JSON, and bad input.
#include "tools/tablereport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/sim_fixture.h"

namespace {

// Runs the table command in process on small semicolon-separated files and compares the whole text
// or JSON it prints. The fixture writes a table of three rows, numbered from 0, and the expected
// results refer to rows by those numbers. Each run clears both streams first, so one test can make
// many runs and check each alone.
class InspectTableTest : public SimTest {
 protected:
  // The last value holds a backslash followed by an n, not a line break, and the report shows the
  // same two characters.
  InspectTableTest() { WriteFile("betes.db", "Nom;Niveau\r\nOurs;10\r\nLoup des bois;9\r\nLoup;a\\nb\r\n"); }
  int Run(const std::vector<std::string>& args) {
    FOut.str("");
    FErr.str("");
    return InspectTableCommand(args, FOut, FErr);
  }
  std::ostringstream FOut, FErr;
};

TEST_F(InspectTableTest, ShowsFieldsRowsAndWhatAQueryReturnsInItsOrder) {
  EXPECT_EQ(Run({"betes.db"}), 0);
  EXPECT_EQ(FOut.str(),
            "fields: Nom;Niveau\nrows: 3\nresult: 3 rows\n"
            "  0: Ours;10\n  1: Loup des bois;9\n  2: Loup;a\\nb\n");
  // Matches come in the query's order, not the file's: row 2, whose whole value is Loup, precedes
  // row 1, which only begins with it.
  EXPECT_EQ(Run({"betes.db", "--query", "Nom", "prefix", "Loup"}), 0);
  EXPECT_EQ(FOut.str(),
            "fields: Nom;Niveau\nrows: 3\nquery: Nom prefix Loup\nresult: 2 rows\n"
            "  2: Loup;a\\nb\n  1: Loup des bois;9\n");
  struct Case {
    std::vector<std::string> args;
    const char* json;
  };
  // With contained, the field's value is sought inside the query text: Loup and Loup des bois both
  // occur in it, Ours does not. A query without a match is still a success, with an empty list.
  const Case cases[] = {
      {{"--json", "betes.db", "--query", "Nom", "exact", "Loup"}, "[2]"},
      {{"betes.db", "--query", "Nom", "contains", "des", "--json"}, "[1]"},
      {{"betes.db", "--query", "Nom", "contained", "Un Loup des bois", "--json"}, "[2, 1]"},
      {{"betes.db", "--query", "Nom", "regexp", "^O", "--json"}, "[0]"},
      {{"betes.db", "--query", "Nom", "similar", "Loup", "--json"}, "[2, 1, 0]"},
      {{"betes.db", "--query", "Niveau", "exact", "11", "--json"}, "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 0) << FErr.str();
    EXPECT_EQ(FOut.str(), std::string("{\"fields\": [\"Nom\", \"Niveau\"], \"rows\": 3, \"result\": ") + c.json + "}\n")
        << c.args[4];
  }
}

TEST_F(InspectTableTest, RefusesBadUseAndBadFilesWithAMessage) {
  WriteFile("vide.db", "");
  WriteFile("entete.db", "A;B\n");
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"absent.db"},
      {"betes.db", "--query", "Nom", "exact"},
      {"betes.db", "--query", "Nom", "fuzzy", "x"},
      {"betes.db", "--query", "Race", "exact", "x"},
      {"betes.db", "--csv"},
      {"betes.db", "autre.db"},
  };
  for (const auto& args : refused) {
    // The first case has no arguments, so args[0] may only be read after the check for empty.
    EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(FErr.str().empty());
    EXPECT_TRUE(FOut.str().empty());
  }
  // An empty file is a table without fields or rows and exits with 0, unlike an absent file, which
  // is refused above.
  EXPECT_EQ(Run({"vide.db", "--json"}), 0);
  EXPECT_EQ(FOut.str(), "{\"fields\": [], \"rows\": 0, \"result\": []}\n");
  EXPECT_EQ(Run({"entete.db", "--json"}), 0);
  EXPECT_EQ(FOut.str(), "{\"fields\": [\"A\", \"B\"], \"rows\": 0, \"result\": []}\n");
}

}  // namespace
