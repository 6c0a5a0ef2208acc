// Unattended fishing in virtual time: Tarnix's main window against practice game windows whose
// characters stand at the scenario's fishing spot. The program sees the bobber only through the
// cursor's shape and the screen's pixels, and the practice world's log says what came of each cast.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "app/tarnix_unit.h"
#include "creatures/creatures_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFisher = 4;  // Morgash, at the fishing spot in the shipped scenario

struct TFishingTally {
  size_t Casts = 0, Bites = 0, Catches = 0, Misses = 0;
};

class FishingTest : public SimTest {
 protected:
  FishingTest() : desktop(Sim()), guard(desktop) {
    fs::copy(fs::path(TARNIX_SOURCE_DIR) / "Data", "Data", fs::copy_options::recursive);
    EXPECT_TRUE(practice::LoadScenarioFile("Data/Practice/Durotar.ini", world));
  }
  void TearDown() override { form.reset(); }
  TFishingTally Tally(int32_t ch) const {
    TFishingTally t;
    for (const auto& e : world.Log().OfKind("fish", ch)) {
      if (e.Text == "cast") ++t.Casts;
      if (e.Text == "bite") ++t.Bites;
      if (e.Text.rfind("caught ", 0) == 0) ++t.Catches;
      if (e.Text == "missed") ++t.Misses;
    }
    return t;
  }
  // The root object of a practice window, once Tarnix has found it.
  TCreatureManager* ManagerOf(plat::WindowHandle h) {
    for (size_t i = 1; i < CM.size(); ++i)
      if (CM[i] && CM[i]->WowHandle == h) return CM[i].get();
    return nullptr;
  }
  // Task "Peche", then the bot switched on, through the main window's own controls.
  void StartFishing(TCreatureManager& cm) {
    for (int32_t i = 1; i <= 4; ++i)
      if (CM[static_cast<size_t>(i)].get() == &cm) {
        form->DisplayedCM = &cm;
        form->FarmXP().ModePeche_Button->Click();
        form->FarmXP().BotButton[static_cast<size_t>(i)]->Click();
      }
  }

  // The fisher and character 3 side by side on a wide screen (the neutral point (256, 96) lies on
  // neither window), each given its task and switched on at the same moment.
  struct TTwoWindows {
    plat::WindowHandle A = 0, B = 0;
    TCreatureManager* CA = nullptr;
    TCreatureManager* CB = nullptr;
  };
  TTwoWindows StartTwo(TTypeTachePermanente taskA, TTypeTachePermanente taskB) {
    Sim().SetScreenSize(2560, 1200);
    TTwoWindows t;
    t.A = desktop.AddWindow(world, kFisher, plat::RectFromBounds(300, 150, 560, 420)).Handle();
    t.B = desktop.AddWindow(world, 3, plat::RectFromBounds(900, 150, 560, 420)).Handle();
    form = std::make_unique<TTarnix_Form>(LoadSettings());
    Sim().RunFor(1500);
    t.CA = ManagerOf(t.A);
    t.CB = ManagerOf(t.B);
    if (!t.CA || !t.CB) return t;
    t.CA->Player->TachePermanente->SetTachePermanente(taskA);
    t.CB->Player->TachePermanente->SetTachePermanente(taskB);
    t.CA->Player->SetBotActif(true);
    t.CB->Player->SetBotActif(true);
    return t;
  }

  practice::TPracticeWorld world;
  practice::TPracticeSimDesktop desktop;
  plat::PlatformGuard guard;
  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(FishingTest, OneVirtualHourOfUnattendedFishingEndsMostCastsWithAFish) {
  const practice::TCharacter& fisher = *world.Character(kFisher);
  const auto& fish = world.FishingSpots.at(0).Fish;
  const int32_t fishBefore = world.CountItem(fisher, fish);
  const plat::WindowHandle h = desktop.AddWindow(world, kFisher, plat::RectFromBounds(10, 40, 800, 600)).Handle();
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  TCreatureManager* cm = ManagerOf(h);
  ASSERT_TRUE(cm);
  StartFishing(*cm);
  ASSERT_TRUE(cm->Player->BotActif());
  ASSERT_EQ(cm->Player->TachePermanente->GetTache(), tpPecher);
  ASSERT_TRUE(cm->PecheManager->PecheTimer->Enabled());

  Sim().RunFor(3600 * 1000);

  const TFishingTally t = Tally(kFisher);
  const int32_t caught = world.CountItem(fisher, fish) - fishBefore;
  std::printf("[ FISHING  ] one virtual hour: %zu casts, %zu bites, %zu fish caught, %zu missed\n", t.Casts, t.Bites,
              t.Catches, t.Misses);
  RecordProperty("casts", static_cast<int>(t.Casts));
  RecordProperty("catches", static_cast<int>(t.Catches));
  RecordProperty("misses", static_cast<int>(t.Misses));
  // A cycle lasts about 25 s: well over a hundred casts in the hour.
  EXPECT_GE(t.Casts, 100u);
  EXPECT_EQ(static_cast<size_t>(caught), t.Catches);
  EXPECT_GT(2 * t.Catches, t.Casts) << "most casts end with a fish";
  // Every strike was a shift-right-click on the game window.
  for (const sim::MouseEventRecord& m : Sim().MouseLog())
    if (m.Flags == plat::MOUSE_RIGHTDOWN) {
      EXPECT_EQ(m.Window, h);
    }
  for (const auto& e : world.Log().OfKind("fish", kFisher)) EXPECT_NE(e.Text, "right click without shift");
  // No Shift left held at the end.
  EXPECT_FALSE(world.Character(kFisher)->Shift);
}

TEST_F(FishingTest, TwoFishingWindowsFishSideBySideWithoutCuttingEachOthersSteps) {
  // Both characters at the spot, both timers due at the same moment.
  practice::TUnit& other = world.CharUnit(*world.Character(3));
  other.X = world.FishingSpots[0].X + 500, other.Y = world.FishingSpots[0].Y;
  const auto [a, b, ca, cb] = StartTwo(tpPecher, tpPecher);
  ASSERT_TRUE(ca && cb);
  const size_t from = Sim().CursorMoves().size();
  Sim().RunFor(10 * 60 * 1000);

  // The searches of the two windows take turns column by column, but every probe lies on the window
  // that made it (or is the raw neutral point, on neither): a probe read over the other window
  // would find the other's bobber, or none.
  const plat::TRect ra = plat::Windows().GetWindowRect(a), rb = plat::Windows().GetWindowRect(b);
  for (size_t i = from; i < Sim().CursorMoves().size(); ++i) {
    const plat::TPoint p = Sim().CursorMoves()[i].second;
    ASSERT_TRUE(ra.Contains(p) || rb.Contains(p) || p == (plat::TPoint{256, 96})) << p.X << "," << p.Y;
  }
  const auto casts = [&](int32_t ch) {
    const auto chat = world.Log().OfKind("chat", ch);
    return static_cast<size_t>(
        std::count_if(chat.begin(), chat.end(), [](const auto& e) { return e.Text == "/orvaneutils peche"; }));
  };
  // Neither waits for the other's watch: each casts about as often as it would alone (a cycle
  // lasts about 21 s), where taking turns over whole cycles gave each half as many.
  EXPECT_GE(casts(kFisher), 24u);
  EXPECT_GE(casts(3), 24u);
  const TFishingTally ta = Tally(kFisher), tb = Tally(3);
  EXPECT_GT(2 * ta.Catches, casts(kFisher));
  EXPECT_GT(2 * tb.Catches, casts(3));
  std::printf("[ FISHING  ] two windows, ten virtual minutes: %zu and %zu casts, %zu and %zu fish\n", casts(kFisher),
              casts(3), ta.Catches, tb.Catches);
  ca->Player->SetBotActif(false);
  cb->Player->SetBotActif(false);
}

TEST_F(FishingTest, AFishingWindowLeavesTheOtherWindowsTheirTurns) {
  const auto [a, b, ca, cb] = StartTwo(tpPecher, tpClicker);
  ASSERT_TRUE(ca && cb);
  const uint64_t t0 = Sim().Now();
  constexpr uint64_t kDuree = 10 * 60 * 1000;
  Sim().RunFor(kDuree);
  ca->Player->SetBotActif(false);
  cb->Player->SetBotActif(false);
  // The clicker's timer comes every 400 ms; the fisher holds the thread only while it has the
  // keyboard or the mouse (the cast, the bobber searches, the strike), a few seconds of each cycle.
  size_t presses = 0;
  for (const sim::KeyEvent& e : Sim().Window(b)->KeyLog)
    if (e.WParam == 72 && e.Message == plat::WM_KEYDOWN_ && e.Time > t0) ++presses;
  const TFishingTally t = Tally(kFisher);
  std::printf("[ FISHING  ] beside a clicker, ten virtual minutes: %zu casts, %zu fish; %zu clicker presses of %llu\n",
              t.Casts, t.Catches, presses, static_cast<unsigned long long>(kDuree / 400));
  EXPECT_GE(presses, kDuree / 400 * 3 / 4);
  EXPECT_GE(t.Casts, 18u);
  EXPECT_GT(2 * t.Catches, t.Casts);
}

TEST_F(FishingTest, WithACursorThatCannotBeReadEachCycleSaysOnceItFoundNothing) {
  const plat::WindowHandle h = desktop.AddWindow(world, kFisher, plat::RectFromBounds(10, 40, 800, 600)).Handle();
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  TCreatureManager* cm = ManagerOf(h);
  ASSERT_TRUE(cm);
  Sim().SetCursorUnreadable(true);
  StartFishing(*cm);
  Sim().RunFor(5 * 60 * 1000);
  cm->Player->SetBotActif(false);
  const auto lines = TraceLines();
  const auto count = [&](const std::string& text) { return std::count(lines.begin(), lines.end(), text); };
  // A cycle is the cast, the 216 probes and the 1.5 s pause: about 10 s.
  EXPECT_GE(count("Lancer de la ligne"), 25);
  // Each cycle said it, but the one the stop ended.
  EXPECT_EQ(count("Bouchon non trouvé, réinitialisation du cycle") + count("Cycle de pêche interrompu"),
            count("Lancer de la ligne"));
  EXPECT_EQ(count("Analyse du mouvement du bouchon"), 0);
  EXPECT_TRUE(world.Log().OfKind("click", kFisher).empty());
  EXPECT_EQ(Tally(kFisher).Catches, 0u);
}

}  // namespace
