// The loot sequence after a kill, in virtual time against a practice game window: the corpse is found
// by the spiral sweep through the add-on's report, looted, then skinned in a second pass. And the
// clicker, the other task that acts on the window by itself.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/tarnix_unit.h"
#include "creatures/creatures_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kHunter = 2;  // Tharok can skin (Dépeçage in his spellbook)

class LootTest : public SimTest {
 protected:
  LootTest() : desktop(Sim()), guard(desktop) {
    fs::copy(fs::path(TARNIX_SOURCE_DIR) / "Data", "Data", fs::copy_options::recursive);
    EXPECT_TRUE(practice::LoadScenarioFile("Data/Practice/Durotar.ini", world));
  }
  void TearDown() override { form.reset(); }
  TCreatureManager* ManagerOf(plat::WindowHandle h) {
    for (size_t i = 1; i < CM.size(); ++i)
      if (CM[i] && CM[i]->WowHandle == h) return CM[i].get();
    return nullptr;
  }
  // Runs until the loot sequence is over, checking at every step that the farm timer rests
  // meanwhile; the virtual time at which it ended.
  uint64_t RunLootSequence(TCreature& p) {
    TKeyboardAndMouseManager& km = *p.ParentCreatureManager()->KMManager;
    for (int step = 0; step < 200 && !km.LootPhase.empty(); ++step) {
      EXPECT_FALSE(p.FarmTimer().Enabled()) << km.LootPhase;
      EXPECT_TRUE(km.FSearchLootTimer->Enabled()) << km.LootPhase;
      Sim().RunFor(50);
    }
    EXPECT_TRUE(km.LootPhase.empty());
    EXPECT_FALSE(km.FSearchLootTimer->Enabled());
    return Sim().Now();
  }
  uint64_t FirstTime(const std::string& kind, const std::string& text, uint64_t after) {
    for (const auto& e : world.Log().OfKind(kind, kHunter))
      if (e.Time >= after && e.Text == text) return e.Time;
    return 0;
  }

  practice::TPracticeWorld world;
  practice::TPracticeSimDesktop desktop;
  plat::PlatformGuard guard;
  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(LootTest, AKillIsLootedThenSkinnedInASecondPassWhileTheFarmTimerRests) {
  practice::TCharacter& c = *world.Character(kHunter);
  practice::TUnit& me = world.CharUnit(c);
  // A spotted hyena 1500 in front of the hunter, weak enough to die in a few shots.
  int32_t preyId = 0;
  for (const practice::TUnit& u : world.Units())
    if (u.Name == "Hyène tachetée") preyId = u.Id;
  practice::TUnit* prey = world.Unit(preyId);
  ASSERT_TRUE(prey);
  const double rad = me.Heading * 3.14159265358979323846 / 180.0;
  prey->X = prey->HomeX = me.X + 1500 * std::cos(rad);
  prey->Y = prey->HomeY = me.Y - 1500 * std::sin(rad);
  prey->Health = 90;
  me.TargetId = prey->Id;
  const plat::WindowHandle h = desktop.AddWindow(world, kHunter, plat::RectFromBounds(10, 40, 800, 600)).Handle();
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  TCreatureManager* cm = ManagerOf(h);
  ASSERT_TRUE(cm);
  TCreature& p = *cm->Player;
  p.SetBotActif(true);  // task tpFarmer: the farm timer runs
  ASSERT_TRUE(p.FarmTimer().Enabled());

  // The kill: shots and blows until the hyena is dead, then the program sees the fight end.
  for (int step = 0; step < 60 && !prey->Dead; ++step) {
    for (const char* spell : {"Tir des arcanes", "Attaque du raptor", "Morsure de serpent"})
      if (p.PossibleToLaunch(spell) && p.CastSpell(spell)) break;
    Sim().RunFor(500);
  }
  ASSERT_TRUE(prey->Dead);
  for (int step = 0; step < 40 && (p.InCombat() || !p.IlFautLooter); ++step) Sim().RunFor(250);
  ASSERT_FALSE(p.InCombat());
  ASSERT_TRUE(p.IlFautLooter);
  ASSERT_TRUE(p.IlFautDepecer);
  const int32_t moneyBefore = c.Money;

  // First pass: loot.
  const uint64_t start1 = Sim().Now();
  ASSERT_TRUE(p.GererLoot());
  EXPECT_FALSE(p.GererLoot()) << "a second start while one runs";
  const uint64_t end1 = RunLootSequence(p);
  const uint64_t ils1 = FirstTime("chat", "/ov ils", start1);
  const uint64_t looted = FirstTime("loot", prey->Name, start1);
  ASSERT_GT(ils1, 0u);
  ASSERT_GT(looted, 0u);
  EXPECT_GT(FirstTime("ils", "corpse " + prey->Name, start1), 0u) << "found by the sweep";
  EXPECT_EQ(c.Money, moneyBefore + prey->Money);
  EXPECT_EQ(world.CountItem(c, "Croc de hyène"), 1);
  EXPECT_FALSE(p.IlFautLooter);
  EXPECT_TRUE(p.IlFautDepecer);
  EXPECT_TRUE(p.FarmTimer().Enabled());
  // The corpse had 500 ms to fall; 1200 ms were left for the loot window (ticks of 100 ms).
  EXPECT_GE(ils1 - start1, 500u + 200);
  EXPECT_GE(end1 - looted, 1200u);
  EXPECT_LT(end1 - looted, 1700u);

  // Second pass: skin, with no wait for the corpse and a longer one after the click.
  const int32_t leatherBefore = world.CountItem(c, prey->SkinItem);
  const uint64_t start2 = Sim().Now();
  ASSERT_TRUE(p.GererLoot());
  const uint64_t end2 = RunLootSequence(p);
  const uint64_t ils2 = FirstTime("chat", "/ov ils", start2);
  const uint64_t skinned = FirstTime("skin", prey->Name, start2);
  ASSERT_GT(ils2, 0u);
  ASSERT_GT(skinned, 0u);
  EXPECT_LT(ils2 - start2, 600u);
  EXPECT_GE((ils1 - start1) - (ils2 - start2), 400u);
  EXPECT_GE(end2 - skinned, 2500u);
  EXPECT_LT(end2 - skinned, 3000u);
  EXPECT_EQ(world.CountItem(c, prey->SkinItem), leatherBefore + 1);
  EXPECT_FALSE(p.IlFautDepecer);
  EXPECT_TRUE(p.FarmTimer().Enabled());
  EXPECT_FALSE(p.GererLoot()) << "nothing left to do";
  EXPECT_FALSE(c.Shift);
  // Both clicks were shift-right-clicks on the corpse, nothing else.
  EXPECT_EQ(world.Log().OfKind("loot", kHunter).size(), 1u);
  EXPECT_EQ(world.Log().OfKind("skin", kHunter).size(), 1u);
  p.SetBotActif(false);
}

TEST_F(LootTest, ASweepThatFindsNoCorpseGivesItUpAndAClosedWindowEndsTheSweepAtOnce) {
  const plat::WindowHandle h = desktop.AddWindow(world, kHunter, plat::RectFromBounds(10, 40, 800, 600)).Handle();
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  TCreatureManager* cm = ManagerOf(h);
  ASSERT_TRUE(cm);
  TCreature& p = *cm->Player;
  TKeyboardAndMouseManager& km = *cm->KMManager;
  // Nothing dead around: the whole spiral, then both flags dropped.
  p.IlFautLooter = p.IlFautDepecer = true;
  const size_t moves = Sim().CursorMoves().size();
  ASSERT_TRUE(p.GererLoot());
  RunLootSequence(p);
  EXPECT_EQ(Sim().CursorMoves().size() - moves, 1u + 195);
  EXPECT_FALSE(p.IlFautLooter);
  EXPECT_FALSE(p.IlFautDepecer);
  EXPECT_TRUE(world.Log().OfKind("click", kHunter).empty());

  // Again, with the window closed a second into the sweep.
  p.IlFautLooter = true;
  ASSERT_TRUE(p.GererLoot());
  while (km.LootPhase != "ChercheLootEnSpirale") Sim().RunFor(10);
  const size_t before = Sim().CursorMoves().size();
  Sim().At(Sim().Now() + 300, [&] { Sim().CloseWindow(h); });
  Sim().RunFor(200);
  EXPECT_TRUE(km.LootPhase.empty());
  EXPECT_FALSE(km.FSearchLootTimer->Enabled());
  EXPECT_LT(Sim().CursorMoves().size() - before, 40u);
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Fenêtre du jeu fermée ou réduite : séquence interrompue"), 1);
}

TEST_F(LootTest, TheClickerPressesHAtEveryTickAndClicksOnlyWhenTicked) {
  const plat::WindowHandle h = desktop.AddWindow(world, 1, plat::RectFromBounds(10, 40, 800, 600)).Handle();
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  TCreatureManager* cm = ManagerOf(h);
  ASSERT_TRUE(cm);
  form->DisplayedCM = cm;
  const auto count = [&](const std::string& kind, const std::string& prefix, uint64_t from) {
    size_t n = 0;
    for (const auto& e : world.Log().OfKind(kind, 1))
      if (e.Time >= from && e.Text.rfind(prefix, 0) == 0) ++n;
    return n;
  };
  for (const bool withClick : {false, true}) {
    form->FarmXP().ModeClickr_WithClick_CheckBox->SetChecked(withClick);
    form->FarmXP().ModeClicker_Button->Click();
    ASSERT_EQ(cm->Player->TachePermanente->GetTache(), tpClicker);
    ASSERT_EQ(cm->Player->ClickrModeWithClick, withClick);
    const uint64_t from = Sim().Now();
    cm->Player->SetBotActif(true);
    Sim().RunFor(4000);
    cm->Player->SetBotActif(false);
    Sim().RunFor(1000);  // switched off: nothing more
    SCOPED_TRACE(withClick);
    EXPECT_EQ(count("key", "down 72", from), 10u);
    EXPECT_EQ(count("key", "up 72", from), 10u);
    EXPECT_EQ(count("click", "left down ", from), withClick ? 10u : 0u);
    // The click lands in the middle of the game's scene, (426, 208) of the add-on's space.
    for (const auto& e : world.Log().OfKind("click", 1))
      if (e.Time >= from) {
        EXPECT_TRUE(e.Text == "left down 426,207" || e.Text == "left up 426,207") << e.Text;
      }
  }
}

}  // namespace
