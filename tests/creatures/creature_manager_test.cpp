/*
 * Checks the manager's model through its Player: power mapping, ratios, buffs, target, party,
 * combat changes, timers and the scroll table. Most tests build a TCreatureManager on a simulated
 * game window, change fields or call setters, then read the result from the model, the window's
 * key log or the trace lines. State set by one step is what the next step reacts to, so the order
 * of calls inside a test matters.
 */
#include <algorithm>
#include <filesystem>

#include "creatures/creatures_unit.h"
#include "fishing/pechemanager_unit.h"
#include "support/sim_fixture.h"

namespace {

TEST(CreatureModel, PowerTypesAndTheirColours) {
  // Numbers outside 0 to 3 do not fail: 4, 7 and -1 end up as ptCompetence.
  const std::vector<std::pair<int32_t, TPowerType>> cases = {
      {0, ptMana}, {1, ptRage}, {2, ptFocus}, {3, ptEnergie}, {4, ptCompetence}, {7, ptCompetence}, {-1, ptCompetence}};
  for (auto [i, t] : cases) EXPECT_EQ(TCreatureManager::IntToPowerType(i), t) << i;
  EXPECT_EQ(TCreatureManager::PowerTypeToColor(ptMana), 0xFF0000u);
  EXPECT_EQ(TCreatureManager::PowerTypeToColor(ptRage), 0x0000FFu);
  EXPECT_EQ(TCreatureManager::PowerTypeToColor(ptFocus), 7584511u);
  EXPECT_EQ(TCreatureManager::PowerTypeToColor(ptEnergie), 0x00FFFFu);
  EXPECT_EQ(TCreatureManager::PowerTypeToColor(ptCompetence), 0u);
}

class CreatureTest : public SimTest {
 protected:
  // The window comes first because the manager takes its handle at construction.
  void SetUp() override {
    window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 1024, 768));
    cm = std::make_unique<TCreatureManager>(window, "");
  }
  void TearDown() override { cm.reset(); }
  TCreature& P() { return *cm->Player; }
  plat::WindowHandle window = 0;
  std::unique_ptr<TCreatureManager> cm;
};

TEST_F(CreatureTest, RatiosTreatAMaximumOfHundredOrZeroAsAPercentage) {
  struct Case {
    int32_t health, max;
    double ratio;
  };
  // A maximum of 0 is read as 100, so 37 gives 0.37 in the first two rows, while 200 divides
  // normally: 37 / 200 = 0.185.
  for (const Case& c : {Case{37, 100, 0.37}, Case{37, 0, 0.37}, Case{37, 200, 0.185}}) {
    P().Health = c.health;
    P().HealthMax = c.max;
    EXPECT_DOUBLE_EQ(P().HealthRatio(), c.ratio);
  }
  // Power does not share the health rule for a zero maximum: 50 out of 0 gives 0.0, not 0.5.
  P().Power = 50;
  P().PowerMax = 0;
  EXPECT_EQ(P().PowerRatio(), 0.0);
}

TEST_F(CreatureTest, BuffsAreSearchedInBothListsByteForByte) {
  // Only the debuff list is filled, so the hit proves that ChercheBuff looks beyond the buffs. A
  // changed capital or a dropped accent is a different name.
  P().Debuffs = {"Fantôme"};
  EXPECT_TRUE(P().ChercheBuff("Fantôme"));
  EXPECT_FALSE(P().ChercheBuff("fantôme"));
  EXPECT_FALSE(P().ChercheBuff("Fantome"));
}

TEST_F(CreatureTest, AFreshManagerHoldsItsModelAndAFreshTargetCountsAsATarget) {
  EXPECT_TRUE(P().HasAPet());
  EXPECT_TRUE(P().HasTarget());  // empty name until the first target record
  // This exact name is the marker for no target. An empty name is not, which is why the fresh
  // target above counts.
  P().Target->Name = "PasDeCible";
  EXPECT_FALSE(P().HasTarget());
  EXPECT_EQ(cm->NombreEmplacementsDeclencheurVidage, 2);
  EXPECT_EQ(P().TachePermanente->GetTache(), tpFarmer);
  EXPECT_TRUE(P().FullControl);
  EXPECT_TRUE(cm->ParcheminsDB.empty());  // no "./Data/ParcheminsEtBuffs.db" here
}

TEST_F(CreatureTest, PartyMembersAreFoundByExactNameLowestIndexFirst) {
  cm->Party[3]->Name = "Thrall";
  cm->Party[9]->Name = "Thrall";
  // The pointer is compared because both members carry the same name: index 3 must win over index
  // 9.
  EXPECT_EQ(cm->FindPartyMemberByName("Thrall"), cm->Party[3].get());
  EXPECT_EQ(cm->FindPartyMemberByName("thrall"), nullptr);
}

TEST_F(CreatureTest, LeavingCombatAsksForLootingAndEnteringStopsTheMovementKeys) {
  P().SetInCombat(false);
  EXPECT_FALSE(P().IlFautLooter);  // unchanged value: nothing happens
  P().SetInCombat(true);
  const auto& keys = Sim().Window(window)->KeyLog;
  // Only key releases are collected, and they stay in log order, so the assertion fixes the
  // sequence as well as the set.
  std::vector<uint64_t> ups;
  for (const auto& k : keys)
    if (k.Message == plat::WM_KEYUP_) ups.push_back(k.WParam);
  EXPECT_EQ(ups, (std::vector<uint64_t>{81, 68, 90, 83}));  // Q, D, Z, S released
  // Looting is requested by the change from true to false, which is why combat had to be entered
  // first.
  P().SetInCombat(false);
  EXPECT_TRUE(P().IlFautLooter);
  EXPECT_FALSE(P().IlFautDepecer);  // no skinning in this spellbook
}

TEST_F(CreatureTest, EnteringCombatAgainstAPlayerLeavesTheKeysAlone) {
  // The flag must be set before combat starts, since SetInCombat looks at the target during the
  // change.
  P().Target->CreatureIsAPlayer = true;
  P().SetInCombat(true);
  EXPECT_TRUE(Sim().Window(window)->KeyLog.empty());
}

TEST_F(CreatureTest, TimersFollowTheBotSwitchAndTheStandingTask) {
  struct Case {
    TTypeTachePermanente task;
    bool farm, clickr, peche;
  };
  const std::vector<Case> cases = {{tpFarmer, true, false, false},
                                   {tpDeplacement, true, false, false},
                                   {tpPecher, false, false, true},
                                   {tpClicker, false, true, false},
                                   // an assistant decides on the farm timer too: without it nothing would play
                                   {tpAssisterJoueur, true, false, false}};
  for (const Case& c : cases) {
    // The bot is switched off before the task changes, so each row sees the timers that switching
    // on selects for its own task.
    P().SetBotActif(false);
    P().TachePermanente->SetTachePermanente(c.task);
    P().SetBotActif(true);
    EXPECT_EQ(P().FarmTimer().Enabled(), c.farm) << c.task;
    EXPECT_EQ(P().ClickrTimer().Enabled(), c.clickr) << c.task;
    EXPECT_EQ(cm->PecheManager->PecheTimer->Enabled(), c.peche) << c.task;
  }
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), window);  // switching on brings the game forward
  P().SetBotActif(false);
  EXPECT_FALSE(P().FarmTimer().Enabled() || P().ClickrTimer().Enabled() || cm->PecheManager->PecheTimer->Enabled());
}

TEST_F(CreatureTest, SettingTheSameTaskAgainDoesNothing) {
  const size_t before = TraceLines().size();
  // tpFarmer is already the task of a fresh manager, so this call must leave the trace untouched.
  // The change to tpPecher below adds a line.
  P().TachePermanente->SetTachePermanente(tpFarmer);
  EXPECT_EQ(TraceLines().size(), before);
  P().TachePermanente->SetTachePermanente(tpPecher);
  EXPECT_EQ(TraceLines().back(), "Changement de tache : tpPecher");
}

TEST_F(CreatureTest, TheScrollTableIsReadOneEntryPerLine) {
  std::filesystem::create_directories("Data");
  WriteFile("Data/ParcheminsEtBuffs.db", "Buff;Parchemin\r\nEsprit;Parchemin d'Esprit\r\n");
  // The fixture's manager was built before the file existed, so a second one is needed to read it.
  // Its list keeps the heading line as an entry and drops the CRLF line ends.
  TCreatureManager other(window, "");
  EXPECT_EQ(other.ParcheminsDB, (std::vector<std::string>{"Buff;Parchemin", "Esprit;Parchemin d'Esprit"}));
}

}  // namespace
