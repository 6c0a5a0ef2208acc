// The zone manager: changing zone by name, loading a zone once, the map toggle, no current zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/sim_fixture.h"

namespace {

// Switches the player's zone by name or by pointer and checks which zone object becomes current,
// what was read from disk and which keys were sent. The fixture writes one route file and two
// level-bound farm cycles before building the manager, so a first visit has data to load. Later
// visits find the same zone object again, which tests prove by comparing pointers and by changing
// the file in between. KeysSent() empties the log as it reads, so each call reports only what came
// since the previous one.
class ZoneManagerTest : public SimTest {
 protected:
  ZoneManagerTest() {
    std::filesystem::create_directories("Data/Path");
    // One edge with two distinct ends, hence the two vertices expected after loading.
    WriteFile("Data/Path/DUROTAR_PathFile.ini", "[arete-1]\n x1=1000\n y1=1000\n x2=2000\n y2=1000\n");
    WriteFile("Data/Cycles.ini",
              "[Cycle-1]\nzone=Durotar\nlevelFrom=1\nlevelTo=9\nx1=1\ny1=1\n"
              "[Cycle-2]\nzone=Durotar\nlevelFrom=10\nlevelTo=20\nx1=500\ny1=600\n");
    FWow = Sim().CreateWindow("World of Warcraft", plat::TRect{0, 0, 800, 600});
    FCM = std::make_unique<TCreatureManager>(FWow, "");
  }
  TZoneManager& Zones() { return *FCM->Player->DeplacementManager->ZoneManager; }
  // Key-down and key-up each give an entry, so the two presses of the map toggle appear as four.
  std::vector<uint64_t> KeysSent() {
    std::vector<uint64_t> keys;
    for (const auto& e : Sim().Window(FWow)->KeyLog) keys.push_back(e.WParam);
    Sim().Window(FWow)->KeyLog.clear();
    return keys;
  }
  size_t CountTrace(const std::string& line) const {
    const auto lines = TraceLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }

  plat::WindowHandle FWow = 0;
  std::unique_ptr<TCreatureManager> FCM;
};

}  // namespace

TEST_F(ZoneManagerTest, StartsWithAnUnnamedEmptyZone) {
  ASSERT_NE(Zones().GetCurrentZone(), nullptr);
  EXPECT_EQ(Zones().GetCurrentZone()->Name, "");
  EXPECT_EQ(Zones().GetCurrentZone()->ZoneGraph->Count(), 0);
  EXPECT_EQ(Zones().Zones.size(), 1u);
}

TEST_F(ZoneManagerTest, NewZoneIsLoadedForTheCharactersLevelAndTheMapToggled) {
  // Set before the zone is loaded, since the level picks the cycle: 15 falls in 10 to 20, whose
  // point is (500, 600).
  FCM->Player->SetLevel(15);
  KeysSent();
  // Cleared first so that finding it true afterwards proves the zone change set it.
  FCM->Player->EnAttenteRefreshType3 = false;
  Zones().SetCurrentZone(std::string("Durotar"));
  TZone* z = Zones().GetCurrentZone();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Name, "Durotar");
  EXPECT_EQ(z->ZoneGraph->Count(), 2);
  ASSERT_EQ(z->CycleFarm->Count(), 1);
  EXPECT_EQ(z->CycleFarm->Point(0)->X, 500);
  EXPECT_EQ(CountTrace("Je charge nouvelle zone :  Durotar"), 1u);
  EXPECT_EQ(KeysSent(), (std::vector<uint64_t>{77, 77, 77, 77}));
  EXPECT_TRUE(FCM->Player->EnAttenteRefreshType3);
  EXPECT_EQ(z->ParentZoneManager(), &Zones());

  // The same name again, or an empty one, changes nothing.
  z->CurrentPath = std::make_unique<TPath>();
  Zones().SetCurrentZone(std::string("Durotar"));
  Zones().SetCurrentZone(std::string(""));
  EXPECT_EQ(Zones().GetCurrentZone(), z);
  EXPECT_NE(z->CurrentPath, nullptr);
  EXPECT_TRUE(KeysSent().empty());
}

TEST_F(ZoneManagerTest, ReturningToAZoneReusesItWithoutReadingItsFilesAgain) {
  Zones().SetCurrentZone(std::string("Durotar"));
  TZone* durotar = Zones().GetCurrentZone();
  durotar->CurrentPath = std::make_unique<TPath>();
  Zones().SetCurrentZone(std::string("Tanaris"));
  // Emptied on disk, so still finding two vertices shows that the file was not read again.
  WriteFile("Data/Path/DUROTAR_PathFile.ini", "");
  KeysSent();
  Zones().SetCurrentZone(std::string("Durotar"));
  EXPECT_EQ(Zones().GetCurrentZone(), durotar);
  EXPECT_EQ(durotar->ZoneGraph->Count(), 2);
  EXPECT_EQ(durotar->CurrentPath, nullptr);  // a path of an earlier visit is not walked again
  // The unnamed starting zone, Durotar and Tanaris.
  EXPECT_EQ(Zones().Zones.size(), 3u);
  EXPECT_EQ(CountTrace("Je charge nouvelle zone :  Durotar"), 1u);
  EXPECT_EQ(KeysSent().size(), 4u);  // the map is still opened and closed
}

TEST_F(ZoneManagerTest, NoCurrentZoneIsReported) {
  Zones().SetCurrentZone(static_cast<TZone*>(nullptr));
  EXPECT_EQ(Zones().GetCurrentZone(), nullptr);
  EXPECT_EQ(CountTrace("TZoneManager.GetCurrentZone : zone non définie"), 1u);
  // A movement step then does nothing rather than fail.
  FCM->Player->Position = Int64Point(100, 100);
  KeysSent();
  FCM->Player->DeplacementManager->GestionMouvement(false);
  EXPECT_TRUE(KeysSent().empty());
}
