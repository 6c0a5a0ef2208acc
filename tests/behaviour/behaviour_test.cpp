// The decision loop's own rules, on one game window of the simulated desktop: which targets are
// dropped, how a dead character comes back, and the limits of the consumables.
#include <algorithm>

#include "creatures/chat_commands.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/sim_fixture.h"

namespace {

class BehaviourTest : public SimTest {
 protected:
  void SetUp() override {
    Window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 1024, 768));
    Chat = std::make_unique<ChatRecorder>(Sim(), Window);
    Manager = std::make_unique<TCreatureManager>(Window, "");
    P = Manager->Player.get();
    P->SetLevel(20);
    P->Health = P->HealthMax = 500;
    Sim().RunFor(20000);
  }
  // A fresh creature target of that level and health, acquired now.
  TCreatureSimple& Aim(int level, int health = 100) {
    P->Target = std::make_unique<TCreatureSimple>();
    TCreatureSimple& t = *P->Target;
    t.Name = "Sanglier";
    t.Level = static_cast<uint8_t>(level);
    t.Health = health;
    t.HealthMax = 100;
    P->DateAcquisitionCibleCourante = CurrentTick();
    return t;
  }
  size_t Clicks() {
    const auto& log = Sim().MouseLog();
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [](const sim::MouseEventRecord& r) { return r.Flags == plat::MOUSE_LEFTDOWN; }));
  }

  plat::WindowHandle Window = 0;
  std::unique_ptr<ChatRecorder> Chat;
  std::unique_ptr<TCreatureManager> Manager;
  TCreature* P = nullptr;
};

TEST_F(BehaviourTest, WhichTargetsAreDropped) {
  struct Case {
    const char* What;
    int Level, Health;
    bool InCombat, PetInCombat, Player;
    uint64_t Held;  // ms since the target was acquired
    bool Dropped;
  };
  const Case cases[] = {
      {"six levels above, out of combat", 26, 100, false, false, false, 0, true},
      {"five levels above", 25, 100, false, false, false, 0, false},
      {"six levels above, in combat", 26, 100, true, false, false, 0, false},
      {"full life for 15000 ms", 20, 100, false, false, false, 15000, false},
      {"full life for 15001 ms", 20, 100, false, false, false, 15001, true},
      {"damaged by someone else", 20, 60, false, false, false, 0, true},
      {"damaged while the pet fights it", 20, 60, false, true, false, 0, false},
      {"another player, in combat", 20, 100, true, false, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TCreatureSimple& t = Aim(c.Level, c.Health);
    t.CreatureIsAPlayer = c.Player;
    P->SetInCombat(c.InCombat);
    Manager->Pet->SetInCombat(c.PetInCombat);
    Sim().RunFor(c.Held);
    EXPECT_EQ(P->ConditionsDeDeciblage(), c.Dropped);
    P->SetInCombat(false);
    Manager->Pet->SetInCombat(false);
    P->IlFautLooter = false;
  }
}

TEST_F(BehaviourTest, AnAssistantKeepsWhatItsLeaderBeganButDropsItOnceDead) {
  P->TachePermanente->SetTachePermanente(tpAssisterJoueur);
  // An assistant never loots: the flag that keeps a farmer's dead target for the loot stays set.
  P->IlFautLooter = true;
  TCreatureSimple& t = Aim(20, 60);
  Sim().RunFor(100);
  t.LastUpdate = CurrentTick();
  EXPECT_FALSE(P->ConditionsDeDeciblage());
  t.Health = 0;
  EXPECT_TRUE(P->ConditionsDeDeciblage());
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Deciblage : cible morte hors phase loot"), 1);
  P->IlFautLooter = false;
}

TEST_F(BehaviourTest, DroppingATargetClearsItInTheGame) {
  Aim(30);
  P->HorsPortee = true;
  ASSERT_TRUE(P->ConditionsDeDeciblage());
  P->Deciblage();
  // A fresh, empty target object, until the next record names the game's own target.
  EXPECT_EQ(P->Target->Name, "");
  EXPECT_EQ(P->Target->Level, 0);
  EXPECT_FALSE(P->HorsPortee);
  EXPECT_EQ(Chat->Texts(), std::vector<std::string>{"/script ClearTarget()"});
}

TEST_F(BehaviourTest, ADeadCharacterReleasesRunsToItsCorpseAndResurrects) {
  P->IsDead = true;
  P->DeplacementManager->PositionDuCorps = Int64Point(500000, 500000);
  P->Position = Int64Point(500000, 480000);
  // Not yet a ghost: each tick waits 3000 ms and clicks the release point.
  const uint64_t start = Sim().Now();
  EXPECT_TRUE(P->GererMort());
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_GE(Sim().MouseLog().back().Time, start + 3000);
  EXPECT_TRUE(P->GererMort());
  EXPECT_EQ(Clicks(), 2u);
  // A ghost exactly 3000 away keeps going; at 2999 it resurrects.
  P->Buffs = {"Fantôme"};
  P->Position = Int64Point(500000, 497000);
  EXPECT_TRUE(P->GererMort());
  EXPECT_EQ(Clicks(), 2u);
  EXPECT_TRUE(P->IsDead);
  P->Position = Int64Point(500000, 497001);
  EXPECT_TRUE(P->GererMort());
  EXPECT_EQ(Clicks(), 3u);
  EXPECT_FALSE(P->IsDead);
  EXPECT_EQ(P->CtNbMorts, 1);
  EXPECT_FALSE(P->GererMort());  // alive again: nothing to do
}

TEST_F(BehaviourTest, APotionNeedsBothRatiosBelowTheirLimits) {
  TItem* potion = P->SacADos->SetItem(0, 1, std::make_unique<TItem>());
  potion->Name = "Potion de soins mineure";
  potion->Qty = 1;
  P->Health = 25;  // 5 %
  P->PowerMax = P->Power = 100;
  P->GererPotionSoins(0.1, 1);
  EXPECT_TRUE(Chat->Texts().empty());
  P->Power = 99;
  P->GererPotionSoins(0.1, 1);
  EXPECT_EQ(Chat->Texts().size(), 1u);
}

TEST_F(BehaviourTest, AnUnknownClassDoesNothingAndSaysItOnce) {
  P->Classe = "Paladin";
  P->GestionHorsCombatSelonClasse();
  P->GestionCombatSelonClasse();
  P->GestionHorsCombatSelonClasse();
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Classe inconnue : Paladin : le personnage ne fait rien"),
            1);
  EXPECT_TRUE(Chat->Texts().empty());
}

}  // namespace

namespace {

TEST_F(BehaviourTest, TheLeadersGoOrderFollowsByNameWhenItsPositionIsUnknown) {
  P->ModeBotChef = "Thrall";
  P->ModeBotChefOrdre = "go";
  Manager->Party[3]->Name = "Thrall";
  EXPECT_FALSE(P->GererOrdres());
  EXPECT_EQ(Chat->Texts(), std::vector<std::string>{"/follow Thrall"});
  EXPECT_EQ(P->ModeBotChefOrdre, "go");  // repeated at each call until replaced
  // "inventaire" names no spell here: nothing is sent, and the order is spent.
  P->ModeBotChefOrdre = "inventaire";
  EXPECT_FALSE(P->GererOrdres());
  EXPECT_EQ(Chat->Texts().size(), 1u);
  EXPECT_EQ(P->ModeBotChefOrdre, "");
}

}  // namespace

namespace {

TEST_F(BehaviourTest, AHungryPetIsFedOnlyWhenThereIsFood) {
  P->Classe = "Chasseur";
  P->Health = P->HealthMax;
  P->PowerMax = P->Power = 100;
  TCreature& pet = *Manager->Pet;
  pet.Name = "Griffe";
  pet.Health = pet.HealthMax = 100;
  pet.Happiness = 2;
  auto feeds = [&] {
    const auto texts = Chat->Texts();
    return std::count(texts.begin(), texts.end(), "/script OpenAllBags()");
  };
  EXPECT_FALSE(P->GererReposChasseur());
  EXPECT_EQ(feeds(), 0);
  TItem* bread = P->SacADos->SetItem(0, 1, std::make_unique<TItem>());
  bread->Name = "Pain sorti du four";
  bread->Qty = 2;
  EXPECT_TRUE(P->GererReposChasseur());
  EXPECT_EQ(feeds(), 2);  // the bags opened and closed around the food's click
}

}  // namespace
