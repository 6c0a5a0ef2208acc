// A zone's files: route graph, farm cycles, mailboxes and plants, read and written as the program
// does, and the zone name -> route file table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ini_reference.h"
#include "core/zones_unit.h"
#include "support/sim_fixture.h"

namespace fs = std::filesystem;

namespace {

// Serves both as the key into the route file table and as the "zone" value in the cycle, mailbox
// and plant files, so its spelling must match the table to the letter. kRouteFile is the path that
// follows from it.
const char* kZone = "Mille pointes (Thousand Needles)";
const char* kRouteFile = "./Data/Path/MILLEPOINTES_PathFile.ini";

class ZoneFilesTest : public SimTest {
 protected:
  // The folder must exist before a test body runs, since the tests write route files into it and
  // SaveZoneGraph saves there. The path is relative to the working directory.
  ZoneFilesTest() { fs::create_directories("Data/Path"); }

  // Compares whole lines, so text before or after the expected message makes it fail;
  // TracedContaining accepts a match anywhere within a line.
  bool Traced(const std::string& line) const {
    const auto lines = TraceLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool TracedContaining(const std::string& part) const {
    for (const auto& l : TraceLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Spells a section byte for byte as SaveZoneGraph writes it, with three blanks of indent and
  // CRLF line ends. The same helper can therefore build input files and the expected content of
  // saved ones.
  static std::string Edge(int n, int x1, int y1, int x2, int y2) {
    return "[arete-" + std::to_string(n) + "]\r\n   x1=" + std::to_string(x1) + "\r\n   y1=" + std::to_string(y1) +
           "\r\n   x2=" + std::to_string(x2) + "\r\n   y2=" + std::to_string(y2) + "\r\n";
  }
};

}  // namespace

TEST_F(ZoneFilesTest, RouteFileReadingStopsAtTheFirstMissingSection) {
  WriteFile(kRouteFile, Edge(1, 0, 0, 10, 0) + Edge(3, 20, 0, 30, 0));
  TZone zone(nullptr, kZone, 1);
  // Section 2 is missing, so section 3 is never reached: only (0, 0) and (10, 0) from section 1
  // become vertices.
  ASSERT_EQ(zone.ZoneGraph->Count(), 2);
  EXPECT_EQ(zone.ZoneGraph->Sommet(0)->Aretes.size(), 1u);
  EXPECT_EQ(zone.ZoneGraph->Sommet(1)->X, 10);
}

TEST_F(ZoneFilesTest, AnEdgeListedTwiceIsLoadedTwiceAndSavedOnce) {
  // The same edge in both directions, and a point linked to itself.
  WriteFile(kRouteFile, Edge(1, 0, 0, 10, 0) + Edge(2, 10, 0, 0, 0) + Edge(3, 10, 0, 10, 0));
  TZone zone(nullptr, kZone, 1);
  ASSERT_EQ(zone.ZoneGraph->Count(), 2);
  // Sections 1 and 2 each add one entry to both vertices' lists, which makes two apiece. The count
  // of two for (10, 0) also shows that section 3, its link to itself, added nothing.
  EXPECT_EQ(zone.ZoneGraph->Sommet(0)->Aretes.size(), 2u);
  EXPECT_EQ(zone.ZoneGraph->Sommet(1)->Aretes.size(), 2u);
  ASSERT_TRUE(zone.SaveZoneGraph());
  // The repeated edge shrinks to one section, written from the vertex that comes first in the
  // graph, and the self link leaves no trace in the file.
  EXPECT_EQ(ReadFile(kRouteFile), Edge(1, 0, 0, 10, 0));
}

TEST_F(ZoneFilesTest, SavedGraphReadsBackWithTheSameEdgesAndLeavesNoTemporaryFile) {
  TZone zone(nullptr, kZone, 1);
  auto* a = zone.ZoneGraph->Add(std::make_unique<TGraphSommet>(-5, 7));
  // The two ends of the 32-bit range must survive the trip through text. The lower one is written
  // as a subtraction because 2147483648 does not fit a 32-bit int, even with a minus sign in
  // front.
  auto* b = zone.ZoneGraph->Add(std::make_unique<TGraphSommet>(2147483647, -2147483647 - 1));
  auto* c = zone.ZoneGraph->Add(std::make_unique<TGraphSommet>(300, 400));
  zone.ZoneGraph->Link(a, b);
  zone.ZoneGraph->Link(b, c);
  zone.ZoneGraph->Link(c, a);
  ASSERT_TRUE(zone.SaveZoneGraph());
  // Sections follow the order of the vertices, not of the Link calls: the links were made as a-b,
  // b-c, c-a, but the file lists a-b, a-c, b-c. The last link is thus written from a's side, as
  // section 2.
  EXPECT_EQ(ReadFile(kRouteFile), Edge(1, -5, 7, 2147483647, -2147483647 - 1) + Edge(2, -5, 7, 300, 400) +
                                      Edge(3, 2147483647, -2147483647 - 1, 300, 400));
  EXPECT_FALSE(fs::exists(std::string(kRouteFile) + ".tmp"));
  TZone again(nullptr, kZone, 1);
  ASSERT_EQ(again.ZoneGraph->Count(), 3);
  // Three edges with two ends each make six entries, two for each of the three vertices.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again.ZoneGraph->Sommet(i)->Aretes.size(), 2u);
}

TEST_F(ZoneFilesTest, ARouteFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  WriteFile(kRouteFile, Edge(1, 0, 0, 10, 0));
  TZone zone(nullptr, kZone, 1);
  // The route folder is gone (replaced by a file): the write fails.
  fs::rename("Data/Path", "Data/PathMoved");
  WriteFile("Data/Path", "not a folder");
  EXPECT_FALSE(zone.SaveZoneGraph());
  EXPECT_TRUE(TracedContaining(std::string("TZone.SaveZoneGraph : impossible d'ecrire le fichier ") + kRouteFile));
  // The old file moved along with its folder, so its bytes are checked at the new place.
  EXPECT_EQ(ReadFile("Data/PathMoved/MILLEPOINTES_PathFile.ini"), Edge(1, 0, 0, 10, 0));

  // A zone outside the table has no route file at all.
  TZone unknown(nullptr, "Atlantide", 1);
  // An unknown zone name gives an empty file name, so the path in the error line below ends at the
  // folder.
  EXPECT_FALSE(unknown.SaveZoneGraph());
  EXPECT_TRUE(Traced("TZone.SaveZoneGraph : impossible d'ecrire le fichier ./Data/Path/"));
}

TEST_F(ZoneFilesTest, ZoneNamesMapToRouteFilesExactly) {
  // Names are compared as they stand: the capital P in "Pointes" is enough to turn a known zone
  // into an unknown one with an empty file name.
  struct Case {
    const char* Name;
    const char* File;
  } cases[] = {
      {"Mille pointes (Thousand Needles)", "MILLEPOINTES_PathFile.ini"},
      {"Mille Pointes (Thousand Needles)", ""},
      {"Clairières de Tirisfal", "CLAIRIERESDETIRISFAL_PathFile.ini"},
      {"Cratère d'Un'Goro", "CRATEREUNGORO_PathFile.ini"},
      {"Les Tarides (the Barrens)", "LESTARIDES_PathFile.ini"},
      {"Terres ingrates", "TERRESINGRATES_PathFile.ini"},
      {"Durotar ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TZoneManager::ZoneNameToPathFileName(c.Name), c.File) << c.Name;
  // A name the table lacks is traced behind "Zone inconnue", while a known one is traced alone on
  // its line.
  EXPECT_TRUE(Traced("Zone inconnue : Mille Pointes (Thousand Needles)"));
  EXPECT_TRUE(Traced("Mille pointes (Thousand Needles)"));
}

TEST_F(ZoneFilesTest, FarmCycleChosenByLevelFirstSectionWins) {
  WriteFile("Data/Cycles.ini",
            "[Cycle-1]\r\nzone=Durotar\r\nlevelFrom=1\r\nlevelTo=60\r\nx1=1\r\ny1=1\r\n"
            "[Cycle-2]\r\nzone=" +
                std::string(kZone) +
                "\r\nlevelFrom=10\r\nlevelTo=20\r\ndescription=bas\r\n"
                "x1=100\r\ny1=200\r\nx2=300\r\ny2=400\r\nx4=9\r\ny4=9\r\n"
                "[Cycle-3]\r\nzone=" +
                std::string(kZone) +
                "\r\nlevelFrom=15\r\ndescription=haut\r\nx1=5\r\ny1=6\r\n"
                "[Cycle-5]\r\nzone=" +
                std::string(kZone) + "\r\nlevelFrom=1\r\nlevelTo=9\r\nx1=7\r\ny1=7\r\n");
  TZone zone(nullptr, kZone, 1);
  ASSERT_EQ(zone.AllCycleFarm.size(), 2u);        // Durotar's cycle is not ours; Cycle-5 lies after a gap
  EXPECT_EQ(zone.AllCycleFarm[1]->LevelMax, 60);  // "levelTo" absent
  EXPECT_EQ(zone.AllCycleFarm[0]->Count(), 2);    // x3 missing: x4 is never read

  // Both level bounds are inclusive. Cycle "bas" covers 10 to 20 and "haut" 15 to 60, so 15 and 20
  // fit both and go to "bas", the earlier section, while 21 is left to "haut". Level 9 would fit
  // only Cycle-5, which was never loaded.
  struct Case {
    int Level;
    const char* Description;  // "" when no cycle is chosen
    int64_t FirstX;
  } cases[] = {{10, "bas", 100}, {15, "bas", 100}, {20, "bas", 100}, {21, "haut", 5},
               {60, "haut", 5},  {61, "", 0},      {9, "", 0}};
  for (const Case& c : cases) {
    // The index and the path are given leftover values before each load, so the checks below prove
    // that LoadCycleFarm resets both, even when it finds no cycle for the level.
    zone.SetCycleFarmCurrentIndex(2);
    zone.CurrentPath = std::make_unique<TPath>();
    zone.LoadCycleFarm(c.Level);
    EXPECT_EQ(zone.GetCycleFarmCurrentIndex(), 0) << c.Level;
    EXPECT_EQ(zone.CurrentPath, nullptr) << c.Level;
    if (*c.Description) {
      ASSERT_GT(zone.CycleFarm->Count(), 0) << c.Level;
      EXPECT_EQ(zone.CycleFarm->Point(0)->X, c.FirstX) << c.Level;
      // Looks at the last trace line only, so nothing that traces may be put between the load and
      // this check.
      EXPECT_EQ(TraceLines().back(), std::string("loading cycle farm :  ") + c.Description) << c.Level;
    } else {
      // When no level range fits, CycleFarm is an empty path and not null, so callers can still
      // ask for its count.
      EXPECT_EQ(zone.CycleFarm->Count(), 0) << c.Level;
      EXPECT_EQ(TraceLines().back(), "TZone.LoadCycleFarm : Aucun cycle; parametrage compte ?") << c.Level;
    }
  }
}

TEST_F(ZoneFilesTest, MailboxesOfTheZoneAreRead) {
  WriteFile("Data/BoitesMail.ini", "[BoiteMail-1]\nzone=Durotar\nx=1\ny=2\n[BoiteMail-2]\nzone=" + std::string(kZone) +
                                       "\nx=30\ny=40\n[BoiteMail-4]\nzone=" + std::string(kZone) + "\nx=5\ny=5\n");
  TZone zone(nullptr, kZone, 1);
  // The first mailbox belongs to another zone and is passed over without ending the reading; the
  // gap at number 3 does end it, so the box at (5, 5) is not loaded.
  ASSERT_EQ(zone.Mailboxes.size(), 1u);
  EXPECT_EQ(zone.Mailboxes[0]->X, 30);
  EXPECT_EQ(zone.Mailboxes[0]->Y, 40);
  EXPECT_TRUE(Traced("create boite mail  30 40"));
}

TEST_F(ZoneFilesTest, PlantsSavedAndReadBackKeepingOtherZones) {
  WriteFile("Data/Plantes.ini",
            "[Plante-1]\r\n   zone = Durotar\r\n   x=11\r\n   y=12\r\n"
            "[Plante-2]\r\n   zone = " +
                std::string(kZone) +
                "\r\n   x=1\r\n   y=2\r\n"
                "[Plante-3]\r\n   zone = Tanaris\r\n   x=31\r\n   y=32\r\n");
  TZone zone(nullptr, kZone, 1);
  ASSERT_EQ(zone.Plants.size(), 1u);
  // The plant read from the file is dropped in memory only; SavePlants then has to take its
  // section out of the file as well.
  zone.Plants.clear();
  zone.Plants.push_back(std::make_unique<TPlant>(500, -600));
  zone.Plants.push_back(std::make_unique<TPlant>(700, 800));
  ASSERT_TRUE(zone.SavePlants());
  // Other zones' plants come first in their old order and are renumbered without gaps, so Tanaris
  // moves from 3 to 2. This zone's plants follow as 3 and 4, and its former plant at (1, 2) is
  // gone.
  EXPECT_EQ(ReadFile("Data/Plantes.ini"),
            "[Plante-1]\r\n   zone = Durotar\r\n   x=11\r\n   y=12\r\n"
            "[Plante-2]\r\n   zone = Tanaris\r\n   x=31\r\n   y=32\r\n"
            "[Plante-3]\r\n   zone = " +
                std::string(kZone) +
                "\r\n   x=500\r\n   y=-600\r\n"
                "[Plante-4]\r\n   zone = " +
                std::string(kZone) + "\r\n   x=700\r\n   y=800\r\n");
  TZone again(nullptr, kZone, 1);
  ASSERT_EQ(again.Plants.size(), 2u);
  EXPECT_EQ(again.Plants[0]->X, 500);
  EXPECT_EQ(again.Plants[0]->Y, -600);
  // Tanaris must still find its plant under the new section number.
  TZone other(nullptr, "Tanaris", 1);
  ASSERT_EQ(other.Plants.size(), 1u);
  EXPECT_EQ(other.Plants[0]->X, 31);
}

TEST_F(ZoneFilesTest, PlantsSavedWithoutAPlantFileYet) {
  // With no plant file to read, the zone still loads, and saving creates the file with numbering
  // from 1.
  TZone zone(nullptr, kZone, 1);
  zone.Plants.push_back(std::make_unique<TPlant>(1, 2));
  ASSERT_TRUE(zone.SavePlants());
  EXPECT_EQ(ReadFile("Data/Plantes.ini"), "[Plante-1]\r\n   zone = " + std::string(kZone) + "\r\n   x=1\r\n   y=2\r\n");
}

TEST_F(ZoneFilesTest, GraphDrawsVerticesAndEdgesInBlue) {
  TGraph g;
  auto* a = g.Add(std::make_unique<TGraphSommet>(100, 100));
  auto* b = g.Add(std::make_unique<TGraphSommet>(100, 900));
  g.Link(a, b);
  plat::TBitmap canvas(100, 100, 0x00FFFFFF);
  // The view of 1000 by 1000 units goes onto 100 by 100 pixels, ten units to a pixel, so the
  // vertex at (100, 900) lands on pixel (10, 90).
  g.Draw(plat::TRect{0, 0, 1000, 1000}, 100, 100, canvas);
  // Colours hold blue in the high byte and red in the low one, as in a Windows COLORREF, so
  // 0xFF0000 is pure blue.
  EXPECT_EQ(canvas.Pixel(10, 50), 0xFF0000u);        // on the edge from (10, 10) to (10, 90)
  EXPECT_EQ(canvas.Pixel(50, 50), plat::clDefault);  // background
  EXPECT_EQ(canvas.Pixel(9, 9), 0xFF0000u);          // the vertex's small square
}

// The route loader as first written: a linear section scan per edge, numbers checked by pattern.
static void OldLoadRoute(TGraph& g, const std::string& fileName) {
  TIniManager ini(fileName);
  // The loop has no upper bound: the first number without a section ends it.
  for (int32_t n = 1;; ++n) {
    const std::string section = "arete-" + std::to_string(n);
    if (!old::FindIgnoringCase(ini, section)) break;
    auto vertexAt = [&g](int64_t x, int64_t y) {
      // Looking for an existing vertex first is what joins edges that share a point; a new vertex
      // is added only for a position not seen before.
      if (TGraphSommet* s = g.FindSommet(x, y)) return s;
      return g.Add(std::make_unique<TGraphSommet>(x, y));
    };
    // The two ends are looked up in separate statements so that the first is always added before
    // the second. The vertex order depends on this, and the test compares the graphs index by
    // index.
    TGraphSommet* a = vertexAt(old::GetInt(ini, section, "x1"), old::GetInt(ini, section, "y1"));
    TGraphSommet* b = vertexAt(old::GetInt(ini, section, "x2"), old::GetInt(ini, section, "y2"));
    g.Link(a, b);
  }
}

TEST_F(ZoneFilesTest, RouteFileWithOddSectionsLoadsAsTheFirstLoaderDid) {
  // Duplicate sections (the later hides the earlier), names in other cases or with blanks, broken
  // and out-of-range numbers, a key missing, a section out of order.
  const std::string text = Edge(1, 0, 0, 10, 0) + Edge(2, 10, 0, 20, 5) + Edge(2, 10, 0, 30, 30) +
                           "[ARETE-3]\n x1=1\n y1=2\n x2=3\n y2=4\n" + "[Arete-4]\nx1=12.5\ny1=7\nx2=-0\ny2=abc\n" +
                           "[arete-5 ]\nx1=3000000000\ny1=1\nx2=2\ny2=3\n" + Edge(7, 1, 1, 2, 2) +
                           "[arete-6]\nx1=20\ny1=5\nx2=0\n" + "[arete-5]\nx1= 007\ny1=1\nx2=4\ny2=4\n";
  WriteFile("odd.ini", text);
  auto lines = [this] { return TraceLines(); };
  // Remembers how many trace lines exist before a load, so the lines after that point are the ones
  // this loader wrote.
  size_t mark = lines().size();
  TGraph before;
  OldLoadRoute(before, "odd.ini");
  // The lambda returns a fresh copy on each call, so begin and end must be taken from one named
  // vector.
  const std::vector<std::string> all1 = lines();
  const std::vector<std::string> oldLines(all1.begin() + static_cast<ptrdiff_t>(mark), all1.end());
  mark = lines().size();
  TGraph after;
  ASSERT_TRUE(LoadRouteFile(after, "odd.ini"));
  const std::vector<std::string> all2 = lines();
  // Both loaders must trace the same messages in the same order, not just build the same graph.
  EXPECT_EQ(std::vector<std::string>(all2.begin() + static_cast<ptrdiff_t>(mark), all2.end()), oldLines);
  ASSERT_EQ(after.Count(), before.Count());
  for (int32_t i = 0; i < before.Count(); ++i) {
    const TGraphSommet* b = before.Sommet(i);
    const TGraphSommet* a = after.Sommet(i);
    // The two graphs own separate vertex objects, so vertices and neighbours are matched by
    // coordinates and not by pointer.
    EXPECT_TRUE(a->HasCoordinates(b)) << i;
    ASSERT_EQ(a->Aretes.size(), b->Aretes.size()) << i;
    for (size_t j = 0; j < b->Aretes.size(); ++j) EXPECT_TRUE(a->Aretes[j]->HasCoordinates(b->Aretes[j])) << i;
  }
  // Sections 1 to 3 give at most five vertices, so a sixth proves that reading went on to
  // "[Arete-4]". Otherwise two loaders that both stopped early would agree and pass.
  EXPECT_GE(before.Count(), 6);  // the fixture does reach the odd sections
}
