// Two zones of the practice world against the whole program: a character that goes from Durotar to
// Les Tarides is seen there by its zone manager, which loads the new zone's route graph and farm
// cycle; the farm cycle walks the new loop and the "Chemins" tab draws the new graph. And a route
// built in the "Chemins" tab by walking the practice character.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/tarnix_unit.h"
#include "common/lcolors_unit.h"
#include "core/lutils_unit.h"
#include "core/routereport_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "navigation/deplacement_unit.h"
#include "platform/sim/sim_toolkit.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kTarides = "Les Tarides (the Barrens)";
constexpr int kMage = 1;     // in Durotar
constexpr int kWarlock = 2;  // in Les Tarides

// The points of a zone's first farm cycle in Data/Cycles.ini.
std::vector<TInt64Point> CyclePoints(const TZone& zone) {
  std::vector<TInt64Point> out;
  if (zone.AllCycleFarm.empty()) return out;
  const TCycle& c = *zone.AllCycleFarm.front();
  for (int32_t i = 0; i < c.Count(); ++i) out.push_back(c.Point(i)->ToPoint64());
  return out;
}

class ZonesTest : public SimTest {
 protected:
  ZonesTest() : desktop(Sim()), guard(desktop) {
    fs::copy(fs::path(TARNIX_SOURCE_DIR) / "Data", "Data", fs::copy_options::recursive);
    EXPECT_TRUE(practice::LoadScenarioFile("Data/Practice/Durotar-tarides.ini", world));
  }
  void TearDown() override { form.reset(); }
  // One game window for a character of the scenario, and the main window.
  TCreature& Open(int character) {
    const plat::WindowHandle h = desktop.AddWindow(world, character, plat::RectFromBounds(10, 40, 800, 600)).Handle();
    form = std::make_unique<TTarnix_Form>(LoadSettings());
    Sim().RunFor(2000);
    for (size_t i = 1; i < CM.size(); ++i)
      if (CM[i] && CM[i]->WowHandle == h) return *CM[i]->Player;
    ADD_FAILURE() << "no root object for the window";
    return *CM[1]->Player;
  }
  void ChooseTab(const std::string& caption) {
    for (int32_t i = 0; i < form->PageControl1->PageCount(); ++i)
      if (form->PageControl1->PageCaption(i) == caption) form->PageControl1->SetActivePageIndex(i);
    form->PageControl1Change();
  }
  TCheminsTab& Tab() { return form->Chemins(); }
  const plat::TBitmap& Picture() { return static_cast<sim::SimPaintBox&>(*Tab().Chemin_Panel).Picture(); }
  // The panel pixel of a map point.
  plat::TColor PanelPixel(const TInt64Point& m) {
    const plat::TPoint p = WowCoordsToScreenCoord(Tab().MontreChemin_ZoneCourante, plat::TRect{0, 0, 189, 168}, m);
    return Picture().Pixel(p.X, p.Y);
  }
  std::vector<std::string> ZoneNames(TCreature& p) {
    std::vector<std::string> names;
    for (const auto& z : p.DeplacementManager->ZoneManager->Zones) names.push_back(z->Name);
    return names;
  }
  practice::TUnit& Unit(int character) { return world.CharUnit(*world.Character(character)); }

  practice::TPracticeWorld world;
  practice::TPracticeSimDesktop desktop;
  plat::PlatformGuard guard;
  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(ZonesTest, TheFarmCycleFollowsTheCharacterIntoLesTarides) {
  TCreature& p = Open(kMage);
  TZoneManager& zones = *p.DeplacementManager->ZoneManager;
  ASSERT_TRUE(zones.CurrentZone());
  ASSERT_EQ(zones.CurrentZone()->Name, "Durotar");
  const TZone& durotar = *zones.CurrentZone();
  const int32_t durotarVertices = durotar.ZoneGraph->Count();
  ASSERT_GT(durotarVertices, 0);
  ChooseTab("Chemins");
  ASSERT_EQ(form->DisplayedCM, p.ParentCreatureManager());
  // A view over both loops, where the vertices stand apart.
  Tab().MontreChemin_ZoneCourante = plat::TRect{480000, 290000, 600000, 560000};
  Sim().RunFor(600);
  // A vertex of the hyena loop, far from the character and the marked points.
  const TInt64Point durotarVertex = Int64Point(583000, 535000);
  ASSERT_TRUE(durotar.ZoneGraph->ContainsSommet(583000, 535000));
  EXPECT_EQ(PanelPixel(durotarVertex), clBlue);
  EXPECT_EQ(Tab().Label30->Caption(), "lvl 1 - 9 : Durotar, autour de Tranchecolline");

  // A minute of farming in Durotar, then a flight to Les Tarides once out of any fight.
  p.TachePermanente->SetTachePermanente(tpFarmer);
  p.SetBotActif(true);
  Sim().RunFor(60000);
  bool flew = false;
  for (int step = 0; step < 240 && !flew; ++step) {
    flew = world.Travel(kMage, kTarides, 519000, 303000);
    if (!flew) Sim().RunFor(500);
  }
  ASSERT_TRUE(flew) << "never out of a fight for two minutes";
  for (int step = 0; step < 20 && zones.CurrentZone()->Name != kTarides; ++step) Sim().RunFor(250);
  ASSERT_EQ(zones.CurrentZone()->Name, kTarides);
  const TZone& tarides = *zones.CurrentZone();
  // Its own graph and its own loop, for the mage's level; Durotar is kept for a way back.
  const std::vector<std::string> names = ZoneNames(p);
  EXPECT_NE(std::find(names.begin(), names.end(), "Durotar"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), kTarides), names.end());
  EXPECT_EQ(tarides.ZoneGraph->Count(), 9);
  const std::vector<TInt64Point> loop = CyclePoints(tarides);
  ASSERT_EQ(loop.size(), 6u);
  ASSERT_EQ(tarides.CycleFarm->Count(), 6);
  EXPECT_EQ(tarides.CycleFarm->Point(0)->ToPoint64(), loop[0]);
  // The tab now draws the Tarides graph and no longer Durotar's.
  Sim().RunFor(600);
  EXPECT_EQ(PanelPixel(loop[2]), clBlue);
  EXPECT_EQ(PanelPixel(durotarVertex), plat::clDefault);
  // And the cycles of Les Tarides: one, which the spinner cannot go past.
  EXPECT_EQ(Tab().Label30->Caption(), "lvl 10 - 20 : Les Tarides, autour de la Croisee");
  for (int click = 0; click < 2; ++click) Tab().CycleCourant_UpDown->ClickArrow(true);
  EXPECT_EQ(Tab().CycleCourant_UpDown->Position(), 0);

  // Six virtual minutes: the character walks round the new loop, past most of its points, and
  // fights the creatures of Les Tarides.
  std::set<size_t> visited;
  for (int step = 0; step < 720; ++step) {
    Sim().RunFor(500);
    const practice::TUnit& me = Unit(kMage);
    ASSERT_EQ(world.ZoneOf(me), kTarides);
    for (size_t k = 0; k < loop.size(); ++k)
      if (std::hypot(me.X - static_cast<double>(loop[k].X), me.Y - static_cast<double>(loop[k].Y)) < 2000)
        visited.insert(k);
  }
  EXPECT_GE(visited.size(), 4u);
  std::printf("[ figures  ] loop points passed in Les Tarides: %zu of 6\n", visited.size());
  int taridesKills = 0;
  for (const practice::TPracticeEvent& e : world.Log().Events())
    taridesKills += e.Kind == "kill" && (e.Text == "Trotteur des plaines" || e.Text == "Coureur zhévra");
  EXPECT_GE(taridesKills, 1);
  EXPECT_EQ(zones.CurrentZone()->Name, kTarides);
}

// "point suivant" pressed four times while the practice character runs: the route file written is a
// chain of four vertices, where the character stood at each press, that the inspector reads back.
TEST_F(ZonesTest, PointSuivantWhileThePracticeCharacterRunsWritesAChain) {
  // Les Tarides without its route file: the chain starts an empty graph.
  fs::remove("Data/Path/LESTARIDES_PathFile.ini");
  TCreature& p = Open(kWarlock);
  ASSERT_TRUE(p.DeplacementManager->ZoneManager->CurrentZone());
  TZone& zone = *p.DeplacementManager->ZoneManager->CurrentZone();
  ASSERT_EQ(zone.Name, kTarides);
  ASSERT_EQ(zone.ZoneGraph->Count(), 0);
  ChooseTab("Chemins");
  std::vector<TInt64Point> pressedAt;
  world.SetKey(kWarlock, 'Z', true);
  for (int leg = 0; leg < 4; ++leg) {
    // A quarter turn to the left after each leg but the first: the walk draws three sides of a square.
    if (leg > 0) {
      world.SetKey(kWarlock, 'Q', true);
      Sim().RunFor(390);
      world.SetKey(kWarlock, 'Q', false);
    }
    Sim().RunFor(3000);
    Tab().CheminCreatePointSuivant_Button->Click();
    pressedAt.push_back(p.Position);
    // Where Tarnix last read the character is where it runs, a moment behind.
    const practice::TUnit& me = Unit(kWarlock);
    EXPECT_LT(std::hypot(me.X - static_cast<double>(p.Position.X), me.Y - static_cast<double>(p.Position.Y)), 1000)
        << leg;
  }
  world.SetKey(kWarlock, 'Z', false);
  for (size_t k = 1; k < pressedAt.size(); ++k)
    EXPECT_GT(std::hypot(static_cast<double>(pressedAt[k].X - pressedAt[k - 1].X),
                         static_cast<double>(pressedAt[k].Y - pressedAt[k - 1].Y)),
              1500)
        << k;
  auto text = [](const TInt64Point& q) { return std::to_string(q.X) + "," + std::to_string(q.Y); };
  std::ostringstream out, err;
  EXPECT_EQ(
      InspectRouteCommand(
          {"Data/Path/LESTARIDES_PathFile.ini", "--path", text(pressedAt.front()), text(pressedAt.back())}, out, err),
      0)
      << err.str();
  std::string want = "vertices: 4\nedges: 3\ncomponents: 1\n  part 1: 4 vertices, first at " +
                     std::to_string(pressedAt[0].X) + "," + std::to_string(pressedAt[0].Y) + "\npath:\n";
  for (const TInt64Point& q : pressedAt) want += text(q) + "\n";
  EXPECT_EQ(out.str().substr(0, want.size()), want);
  // The farm cycle can use the chain: a path from the first point to the last walks it whole.
  const std::unique_ptr<TPath> path = zone.BuildPath(pressedAt.front(), pressedAt.back());
  ASSERT_TRUE(path);
  ASSERT_EQ(path->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(path->Point(i)->ToPoint64(), pressedAt[static_cast<size_t>(i)]);
}

}  // namespace
