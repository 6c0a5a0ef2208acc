// The shipped practice scenario and the Data files that go with it must describe the same world.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "practice/practice_addon.h"
#include "practice/practice_ini.h"
#include "practice/practice_scenario.h"
#include "support/sim_fixture.h"

using namespace practice;

namespace {

const std::string kData = TARNIX_PRACTICE_DATA_DIR;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(Slurp(path));
  for (std::string l; std::getline(in, l);) out.push_back(Trim(l));
  return out;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

class PracticeDataTest : public SimTest {
 protected:
  PracticeDataTest() { EXPECT_TRUE(LoadScenarioFile(kData + "/Practice/Durotar.ini", W)); }
  TPracticeWorld W;
};

}  // namespace

TEST_F(PracticeDataTest, TheFourCharactersOfTheDefaultScenario) {
  ASSERT_EQ(W.CharacterCount(), 4);
  EXPECT_EQ(W.Zone, "Durotar");
  struct Want {
    std::string classe;
    int32_t level;
    bool pet;
  };
  const Want want[] = {{"Démoniste", 12, true}, {"Chasseur", 20, true}, {"Mage", 10, false}, {"Guerrier", 15, false}};
  for (int32_t i = 1; i <= 4; ++i) {
    const TCharacter& c = *W.Character(i);
    EXPECT_EQ(c.Classe, want[i - 1].classe);
    EXPECT_EQ(W.CharUnit(c).Level, want[i - 1].level);
    const TUnit* pet = W.Unit(c.PetUnitId);
    EXPECT_EQ(pet != nullptr && pet->Summoned, want[i - 1].pet) << i;
    EXPECT_TRUE(c.InGroup);
    EXPECT_EQ(c.Account, i);
  }
  // The fourth stands at the fishing spot with a pole in hand.
  const TUnit& fisher = W.CharUnit(*W.Character(4));
  ASSERT_EQ(W.FishingSpots.size(), 1u);
  EXPECT_LE(std::hypot(fisher.X - W.FishingSpots[0].X, fisher.Y - W.FishingSpots[0].Y), W.FishingSpots[0].Radius);
  EXPECT_EQ(W.Character(4)->Bags.at({5, 16}).Item, "Canne à pêche");
}

// Each character's farm cycle (by level) has creatures of a fitting level along every leg, close
// enough for Tab, and every leg is an edge of the zone's route graph.
TEST_F(PracticeDataTest, CreaturesAlongEachFarmLoopOnTheRouteGraph) {
  TPracticeIni cycles, route;
  ASSERT_TRUE(cycles.LoadFromFile(kData + "/Cycles.ini"));
  ASSERT_TRUE(route.LoadFromFile(kData + "/Path/DUROTAR_PathFile.ini"));
  std::set<std::array<int64_t, 4>> edges;
  for (int n = 1; route.HasSection("arete-" + std::to_string(n)); ++n) {
    const std::string s = "arete-" + std::to_string(n);
    const int64_t x1 = route.GetInt(s, "x1"), y1 = route.GetInt(s, "y1"), x2 = route.GetInt(s, "x2"),
                  y2 = route.GetInt(s, "y2");
    edges.insert({x1, y1, x2, y2});
    edges.insert({x2, y2, x1, y1});
  }
  for (int32_t i : {1, 2, 3}) {
    const int32_t level = W.CharUnit(*W.Character(i)).Level;
    std::string sec;
    for (int n = 1; sec.empty() && cycles.HasSection("Cycle-" + std::to_string(n)); ++n) {
      const std::string s = "Cycle-" + std::to_string(n);
      if (cycles.Get(s, "zone") == "Durotar" && cycles.GetInt(s, "levelFrom", 1) <= level &&
          level <= cycles.GetInt(s, "levelTo", 60))
        sec = s;
    }
    ASSERT_FALSE(sec.empty()) << "no cycle for level " << level;
    std::vector<std::pair<int64_t, int64_t>> pts;
    for (int j = 1; cycles.HasKey(sec, "x" + std::to_string(j)); ++j)
      pts.emplace_back(cycles.GetInt(sec, "x" + std::to_string(j)), cycles.GetInt(sec, "y" + std::to_string(j)));
    ASSERT_GE(pts.size(), 3u);
    for (size_t k = 0; k < pts.size(); ++k) {
      const auto a = pts[k], b = pts[(k + 1) % pts.size()];
      EXPECT_TRUE(edges.count({a.first, a.second, b.first, b.second})) << sec << " leg " << k;
      int near = 0;
      for (const TUnit& u : W.Units())
        if (u.Kind == TUnitKind::Creature && u.Hostile && !u.Elite && std::abs(u.Level - level) <= 3 &&
            SegmentDistance(u.X, u.Y, a.first, a.second, b.first, b.second) < kTabRange / 2)
          ++near;
      EXPECT_GE(near, 1) << sec << " leg " << k;
    }
  }
}

TEST_F(PracticeDataTest, CooldownFileAgreesWithTheScenario) {
  TPracticeIni ini;
  ASSERT_TRUE(ini.LoadFromFile(kData + "/ManaEtCooldowns.ini"));
  int checked = 0;
  for (int n = 1; ini.HasSection("Spell-" + std::to_string(n)); ++n) {
    const std::string s = "Spell-" + std::to_string(n);
    for (int32_t i = 1; i <= W.CharacterCount(); ++i)
      for (const TPracticeSpell& sp : W.Character(i)->Spells)
        if (sp.Name == ini.Get(s, "name")) {
          EXPECT_EQ(sp.CooldownMs, ini.GetInt(s, "Cooldown")) << sp.Name;
          ++checked;
        }
  }
  EXPECT_GE(checked, 8);
}

TEST_F(PracticeDataTest, AccountsScrollsAndTheSavedVariablesTree) {
  const auto accounts = Lines(kData + "/Comptes.txt");
  for (int32_t i = 1; i <= W.CharacterCount(); ++i) {
    const int32_t k = W.Character(i)->Account;
    ASSERT_GE(static_cast<int32_t>(accounts.size()), k);
    const std::string account = accounts[static_cast<size_t>(k - 1)];
    EXPECT_EQ(account, "PRATIQUE" + std::to_string(k));
    // The shipped tree is what the practice client writes for this scenario, so that the table the
    // program loads for an account holds the same indexes as the add-on's records.
    TAddon addon(W, i, 200);
    // After a change to the scenario, TARNIX_WRITE_PRACTICE_TREE=1 writes the shipped tree anew.
    if (std::getenv("TARNIX_WRITE_PRACTICE_TREE")) {
      ASSERT_TRUE(WriteSavedVariables(kData + "/WTF/Account", account, addon.Strings(), W, k));
    }
    ASSERT_TRUE(WriteSavedVariables(WorkDir(), account, addon.Strings(), W, k));
    for (const char* file : {"/SavedVariables/orvane.lua", "/SavedVariables/orvaneutils.lua"})
      EXPECT_EQ(Slurp(kData + "/WTF/Account/" + account + file), Slurp(WorkDir() + "/" + account + file))
          << account << file;
  }
  const auto scrolls = Lines(kData + "/ParcheminsEtBuffs.db");
  for (const TItemKind& k : W.ItemKinds()) {
    if (k.Kind != "parchemin") continue;
    bool listed = false;
    for (const std::string& line : scrolls) {
      const auto f = SplitFields(line, ';');
      listed |= f[0] == k.Buff && std::find(f.begin() + 1, f.end(), k.Name) != f.end();
    }
    EXPECT_TRUE(listed) << k.Name;
  }
}
