// A file write that stops half-way (the simulated desktop's "write" fault): whichever file the
// program was saving, the file on disk stays as it was, the trace says the save failed, and what the
// program holds in memory is saved whole by the next write that succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/zones_unit.h"
#include "platform/sim/sim_faults.h"
#include "support/sim_fixture.h"

namespace fs = std::filesystem;

namespace {

class FaultyWriteTest : public SimTest {
 protected:
  FaultyWriteTest() : FFaulty(Sim(), Sim(), 1), FGuard(FFaulty) { fs::create_directories("Data/Path"); }

  void WritesFail(bool fail) { FFaulty.SetFault(sim::TFaultKind::Write, fail ? 1.0 : 0.0); }
  bool Traced(const std::string& line) const {
    const auto lines = TraceLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string WholeTrace() const {
    std::string text;
    for (const std::string& l : TraceLines()) text += l + "\r\n";
    return text;
  }
  // Exactly one write fault, and nothing but the named file left in its folder.
  void ExpectOneHalfWrite(const std::string& file) const {
    ASSERT_EQ(FFaulty.Faults().size(), 1u);
    EXPECT_EQ(FFaulty.Faults()[0].Kind, sim::TFaultKind::Write);
    EXPECT_NE(FFaulty.Faults()[0].Text.find("stopped after"), std::string::npos) << FFaulty.Faults()[0].Text;
    EXPECT_FALSE(fs::exists(file + ".tmp")) << file;
  }

  sim::TFaultyPlatform FFaulty;
  plat::PlatformGuard FGuard;
};

TEST_F(FaultyWriteTest, TheZoneFilesKeepTheirOldContentAndTheZoneItsData) {
  const char* zoneName = "Mille pointes (Thousand Needles)";
  const std::string routeFile = "./Data/Path/MILLEPOINTES_PathFile.ini";
  const std::string oldRoute = "[arete-1]\r\n   x1=0\r\n   y1=0\r\n   x2=10\r\n   y2=0\r\n";
  const std::string oldPlants = "[Plante-1]\r\n   zone = Tanaris\r\n   x=5\r\n   y=6\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::string old;
    std::function<void(TZone&)> edit;
    std::function<bool(TZone&)> save;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"route file", routeFile, oldRoute,
       [](TZone& z) {
         TGraphSommet* a = z.ZoneGraph->Add(std::make_unique<TGraphSommet>(20, 20));
         z.ZoneGraph->Link(z.ZoneGraph->Sommet(1), a);
       },
       [](TZone& z) { return z.SaveZoneGraph(); }, "TZone.SaveZoneGraph : impossible d'ecrire le fichier " + routeFile},
      {"plant file", CONST_PLANTS_FILENAME, oldPlants,
       [](TZone& z) { z.Plants.push_back(std::make_unique<TPlant>(7, 8)); }, [](TZone& z) { return z.SavePlants(); },
       std::string("TZone.SavePlants : impossible d'ecrire le fichier ") + CONST_PLANTS_FILENAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(routeFile, oldRoute);
    WriteFile(CONST_PLANTS_FILENAME, oldPlants);
    WritesFail(false);
    TZone zone(nullptr, zoneName, 1);
    c.edit(zone);
    const std::string routeInMemory = RouteFileText(*zone.ZoneGraph);
    const size_t plantsInMemory = zone.Plants.size();

    WritesFail(true);
    const size_t faultsBefore = FFaulty.Faults().size();
    EXPECT_FALSE(c.save(zone));
    // The file's own write failed (the trace's save of the error line fails too).
    ASSERT_GT(FFaulty.Faults().size(), faultsBefore);
    EXPECT_NE(FFaulty.Faults()[faultsBefore].Text.find(c.file + ".tmp"), std::string::npos)
        << FFaulty.Faults()[faultsBefore].Text;
    EXPECT_EQ(ReadFile(c.file), c.old);
    EXPECT_FALSE(fs::exists(c.file + ".tmp"));
    EXPECT_TRUE(Traced(c.error));
    EXPECT_EQ(RouteFileText(*zone.ZoneGraph), routeInMemory);
    EXPECT_EQ(zone.Plants.size(), plantsInMemory);

    // Nothing was lost: the next save writes what the zone holds.
    WritesFail(false);
    EXPECT_TRUE(c.save(zone));
    TZone reread(nullptr, zoneName, 1);
    EXPECT_EQ(RouteFileText(*reread.ZoneGraph), routeInMemory);
    ASSERT_EQ(reread.Plants.size(), plantsInMemory);
    for (size_t i = 0; i < plantsInMemory; ++i) EXPECT_EQ(reread.Plants[i]->X, zone.Plants[i]->X);
  }
}

TEST_F(FaultyWriteTest, ATraceRewriteThatFailsLeavesTheOldFile) {
  WriteFile("trace.txt", "an older run\r\n");
  WritesFail(true);
  M.Error("first error");  // not this run's file: rewritten whole, and that write fails
  ExpectOneHalfWrite("trace.txt");
  EXPECT_EQ(ReadFile("trace.txt"), "an older run\r\n");
  EXPECT_TRUE(Traced("TTrace_Form.SaveLog : impossible d'ecrire le fichier ./trace.txt"));
  WritesFail(false);
  M.Error("second error");
  EXPECT_EQ(ReadFile("trace.txt"), WholeTrace());
  EXPECT_TRUE(Traced("first error"));
}

TEST_F(FaultyWriteTest, ATraceAppendThatFailsIsCutBackAndTheNextSaveHasEveryLine) {
  M.Error("first error");
  const std::string saved = ReadFile("trace.txt");
  ASSERT_EQ(saved, WholeTrace());
  M.Mess("a line in between");
  WritesFail(true);
  M.Error("second error");  // appended after the saved lines, and that write fails half-way
  ExpectOneHalfWrite("trace.txt");
  EXPECT_EQ(ReadFile("trace.txt"), saved);
  EXPECT_TRUE(Traced("TTrace_Form.SaveLog : impossible d'ecrire le fichier ./trace.txt"));
  WritesFail(false);
  M.Warning("third");
  EXPECT_EQ(ReadFile("trace.txt"), WholeTrace());
  EXPECT_NE(ReadFile("trace.txt").find("second error"), std::string::npos);
}

}  // namespace
