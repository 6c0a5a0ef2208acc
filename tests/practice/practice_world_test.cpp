// The practice world's rules: movement keys, Tab, combat, death and resurrection, eating, fishing.
#include "practice/practice_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "practice/practice_addon.h"
#include "practice/practice_client.h"
#include "practice/practice_scenario.h"
#include "practice_support.h"
#include "support/sim_fixture.h"

using namespace practice;

namespace {

class PracticeWorldTest : public SimTest {
 protected:
  PracticeWorldTest() {
    EXPECT_TRUE(practice_test::LoadText(practice_test::kSmallScenario, W));
    W.AdvanceTo(1000);
  }
  TUnit& Me() { return W.CharUnit(*W.Character(1)); }
  TCharacter& C() { return *W.Character(1); }
  TUnit& Named(const std::string& name) {
    for (const TUnit& u : W.Units())
      if (u.Name == name) return *W.Unit(u.Id);
    ADD_FAILURE() << name;
    return Me();
  }
  void Hold(char key, uint64_t ms) {
    W.SetKey(1, key, true);
    W.AdvanceTo(W.Now() + ms);
    W.SetKey(1, key, false);
  }
  bool Logged(const std::string& kind, const std::string& text) const {
    for (const TPracticeEvent& e : W.Log().Events())
      if (e.Kind == kind && e.Text == text) return true;
    return false;
  }
  TPracticeWorld W;
};

}  // namespace

TEST_F(PracticeWorldTest, ForwardAndBackwardAtFixedSpeedAlongTheHeading) {
  struct Case {
    double heading;
    char key;
    double dx, dy;
  };
  const Case cases[] = {{0, 'Z', 1400, 0},   {90, 'Z', 0, -1400}, {180, 'Z', -1400, 0},
                        {270, 'Z', 0, 1400}, {0, 'S', -900, 0},   {45, 'Z', 989.95, -989.95}};
  for (const Case& c : cases) {
    Me().X = 600000, Me().Y = 600000, Me().Heading = c.heading;
    Hold(c.key, 2000);
    EXPECT_NEAR(Me().X - 600000, c.dx, 0.5) << c.heading << c.key;
    EXPECT_NEAR(Me().Y - 600000, c.dy, 0.5) << c.heading << c.key;
  }
}

TEST_F(PracticeWorldTest, TurnKeysMakeAFullTurnAtTheClientsOwnRate) {
  // The client turns a little slower than the program's 1500 ms a turn.
  ASSERT_EQ(kTurnMsPerTurn, 1560.0);
  Me().Heading = 0;
  Hold('Q', 390);
  EXPECT_NEAR(Me().Heading, 90, 1e-6);
  Hold('D', 780);
  EXPECT_NEAR(Me().Heading, 270, 1e-6);
  Hold('Q', 1560);
  EXPECT_NEAR(Me().Heading, 270, 1e-6);
  // The program's quarter turn (375 ms) falls short by about 3.5 degrees.
  Hold('Q', 375);
  EXPECT_NEAR(Me().Heading, 270 + 86.538, 1e-3);
  // A key held across step boundaries at an odd time turns exactly as long as it is held.
  Me().Heading = 270;
  W.AdvanceTo(W.Now() + 13);
  Hold('Q', 26);
  EXPECT_NEAR(Me().Heading, 276, 1e-6);
}

TEST_F(PracticeWorldTest, RocksStopWalkersLetThemSlideAndHideWhatIsBehind) {
  // A rock of radius 400 centred 1000 in front of her (she faces +X at 500000, 500000); the boar
  // stands 2000 in front, behind the rock.
  W.Obstacles.push_back(TObstacle{501000, 500000, 400});
  EXPECT_FALSE(W.InSight(Me(), Named("Sanglier de Durotar")));
  EXPECT_TRUE(W.InSight(Me(), Named("Scorpide ravageur")));
  W.TabTarget(1);
  EXPECT_EQ(Me().TargetId, 0);  // the boar cannot be seen
  EXPECT_TRUE(Logged("tab", "nothing in front"));
  // Targeted by name all the same: every offensive cast fails for want of sight, and says so.
  W.TargetByName(1, "Sanglier de Durotar");
  ASSERT_EQ(Me().TargetId, Named("Sanglier de Durotar").Id);
  EXPECT_FALSE(W.CastSpell(1, 3, kBookSpell));
  EXPECT_GT(C().HorsVueUntil, W.Now());
  EXPECT_TRUE(Logged("cast failed", "Trait de l'ombre hors du champ de vision"));
  // Walking straight at it: she stops at its edge and stays there.
  Hold('Z', 3000);
  EXPECT_NEAR(Me().X, 500600, 1.0);
  EXPECT_NEAR(Me().Y, 500000, 1e-6);
  const double stuckX = Me().X;
  Hold('Z', 1000);
  EXPECT_EQ(Me().X, stuckX);
  // At an angle she slides round it and comes out on the far side, never inside it.
  Me().Y = 500100;
  Me().Heading = 0;
  W.SetKey(1, 'Z', true);
  for (int step = 0; step < 60; ++step) {
    W.AdvanceTo(W.Now() + 50);
    ASSERT_GE(std::hypot(Me().X - 501000, Me().Y - 500000), 400 - 1e-6) << step;
  }
  W.SetKey(1, 'Z', false);
  EXPECT_GT(Me().X, 501000);
  // A creature chasing her walks round a rock too.
  W.Obstacles.assign(1, TObstacle{499000, 500000, 300});
  TUnit& scorpid = Named("Scorpide ravageur");
  Me().X = 500000, Me().Y = 500000;
  scorpid.X = 498000, scorpid.Y = 500050, scorpid.TargetId = Me().Id;
  scorpid.NextSwing = W.Now();
  for (int step = 0; step < 100; ++step) {
    W.AdvanceTo(W.Now() + 50);
    ASSERT_GE(std::hypot(scorpid.X - 499000, scorpid.Y - 500000), 300 - 1e-6) << step;
  }
  EXPECT_LT(W.DistanceBetween(scorpid, Me()), kMeleeRange + 1);
}

TEST_F(PracticeWorldTest, BuffFoodEatenLongEnoughGivesItsBuff) {
  W.AddItemKind(TItemKind{"Viande de kodo rôtie", "nourriture", 0, "Bien nourri", 0});
  C().Bags[{0, 9}] = TSlot{"Viande de kodo rôtie", 3, false};
  // At full health she still eats the whole time, and the buff comes after 10 s.
  W.UseContainerItem(1, 0, 9);
  ASSERT_TRUE(C().Sitting);
  W.AdvanceTo(W.Now() + kWellFedEatMs - 100);
  EXPECT_FALSE(Me().HasAura("Bien nourri"));
  W.AdvanceTo(W.Now() + 200);
  EXPECT_TRUE(Me().HasAura("Bien nourri"));
  EXPECT_TRUE(Logged("buff", "Bien nourri"));
  W.AdvanceTo(W.Now() + kWellFedMs);
  EXPECT_FALSE(Me().HasAura("Bien nourri"));
  // Standing up before the time: no buff.
  W.UseContainerItem(1, 0, 9);
  W.AdvanceTo(W.Now() + 5000);
  W.Stand(1);
  W.AdvanceTo(W.Now() + kWellFedEatMs);
  EXPECT_FALSE(Me().HasAura("Bien nourri"));
  // Plain bread gives none.
  Me().Health = 100;
  W.UseContainerItem(1, 0, 1);
  W.AdvanceTo(W.Now() + kWellFedEatMs + 1000);
  EXPECT_FALSE(Me().HasAura("Bien nourri"));
}

TEST_F(PracticeWorldTest, AContainerOpensIntoWhatItHolds) {
  W.AddItemKind(TItemKind{"Palourde à large bouche", "conteneur", 2, "Chair de palourde", 0});
  C().Bags[{0, 9}] = TSlot{"Palourde à large bouche", 2, false};
  W.UseContainerItem(1, 0, 9);
  EXPECT_EQ(W.CountItem(C(), "Palourde à large bouche"), 1);
  EXPECT_EQ(W.CountItem(C(), "Chair de palourde"), 2);
  EXPECT_TRUE(Logged("item", "Chair de palourde +2"));
  W.UseContainerItem(1, 0, 9);
  EXPECT_EQ(W.CountItem(C(), "Palourde à large bouche"), 0);
  EXPECT_EQ(W.CountItem(C(), "Chair de palourde"), 4);
}

TEST_F(PracticeWorldTest, TabTargetsTheNearestHostileInFront) {
  // Facing +X: the boar at 2000 in front; the hare at 1000 is not hostile; the scorpid is behind.
  W.TabTarget(1);
  EXPECT_EQ(Me().TargetId, Named("Sanglier de Durotar").Id);
  Me().Heading = 180;  // now the scorpid is in front, 2000 away
  W.TabTarget(1);
  EXPECT_EQ(Me().TargetId, Named("Scorpide ravageur").Id);
  Me().X -= 1500;  // the scorpid 500 in front, the boar 3500 behind
  Me().Heading = 0;
  W.ClearTarget(1);
  W.TabTarget(1);
  EXPECT_EQ(Me().TargetId, 0);  // the boar is 3500 away: out of range
  EXPECT_TRUE(Logged("tab", "nothing in front"));
}

TEST_F(PracticeWorldTest, TabReachesExactlyItsRangeAlongEitherAxisAndSlantwise) {
  Named("Scorpide ravageur").X = 100000;  // out of the way
  TUnit& boar = Named("Sanglier de Durotar");
  struct TCase {
    double Dx, Dy, Heading;
    bool Found;
  };
  const TCase cases[] = {
      {kTabRange, 0, 0, true},           {kTabRange + 1, 0, 0, false},  {0, -kTabRange, 90, true},
      {0, -kTabRange - 1, 90, false},    {2100, -2100, 45, true},       {2200, -2200, 45, false},
      {-kTabRange, 0, 180, true},        {0, kTabRange + 1, 270, false},
  };
  for (const TCase& c : cases) {
    boar.X = Me().X + c.Dx;
    boar.Y = Me().Y + c.Dy;
    Me().Heading = c.Heading;
    W.ClearTarget(1);
    W.TabTarget(1);
    EXPECT_EQ(Me().TargetId, c.Found ? boar.Id : 0) << c.Dx << " " << c.Dy;
  }
}

TEST_F(PracticeWorldTest, SpellKillsGivesExperienceAndALootableCorpse) {
  W.TabTarget(1);
  TUnit& boar = Named("Sanglier de Durotar");
  ASSERT_TRUE(W.CastSpell(1, 3, kBookSpell));
  EXPECT_TRUE(C().Casting.has_value());
  EXPECT_EQ(Me().Power, 420 - 40);
  W.AdvanceTo(W.Now() + 2500);
  EXPECT_LT(boar.Health, 100);
  EXPECT_NE(boar.TargetId, 0);  // it fights back
  EXPECT_TRUE(W.InCombat(C()));
  for (int i = 0; i < 10 && !boar.Dead; ++i) {
    W.AdvanceTo(W.Now() + 1500);
    W.CastSpell(1, 3, kBookSpell);
  }
  ASSERT_TRUE(boar.Dead);
  EXPECT_TRUE(Logged("kill", "Sanglier de Durotar"));
  EXPECT_EQ(C().Xp, 45 + 5 * 11 - 10);
  EXPECT_TRUE(W.IsLootable(boar, C()));
  W.LootCorpse(1, boar.Id);
  EXPECT_EQ(W.CountItem(C(), "Viande de sanglier"), 1);
  EXPECT_EQ(C().Money, 12);
  ASSERT_TRUE(W.IsLootable(boar, C()));  // skinning is left
  W.LootCorpse(1, boar.Id);
  EXPECT_EQ(W.CountItem(C(), "Cuir léger"), 1);
  EXPECT_FALSE(W.IsLootable(boar, C()));
  W.AdvanceTo(W.Now() + 61000);
  EXPECT_FALSE(boar.Dead);  // respawned at home
  EXPECT_EQ(boar.X, 502000);
}

TEST_F(PracticeWorldTest, KillsBringLevelsAtTheExperienceMax) {
  C().Xp = 290;  // 300 needed
  TUnit& boar = Named("Sanglier de Durotar");
  boar.Health = 1;
  W.TabTarget(1);
  W.CastSpell(1, 3, kBookSpell);
  W.AdvanceTo(W.Now() + 2500);
  ASSERT_TRUE(boar.Dead);
  EXPECT_EQ(Me().Level, 13);
  EXPECT_EQ(C().Xp, 290 + 90 - 300);
  EXPECT_EQ(C().XpMax, 700);
  EXPECT_TRUE(Logged("level", "13"));
}

TEST_F(PracticeWorldTest, APartyMemberNearTheKillSharesItsExperienceByLevel) {
  struct Case {
    const char* What;
    bool Party;
    double HunterX;
    int32_t HunterLevel, WarlockXp, HunterXp;
  };
  // The boar (level 11) stands at 502000; the warlock (level 12) kills it from 500000.
  const Case cases[] = {
      {"near, same level: halves", true, 503000, 12, 45, 45},
      {"near, the hunter twice the level: a third and two thirds", true, 503000, 24, 30, 0},
      {"beyond reach: the killer takes it all", true, 512001, 12, 90, 0},
      {"near but not in the party", false, 503000, 12, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string text = practice_test::kSmallScenario;
    if (c.Party) {
      text.replace(text.find("compte=1"), 8, "compte=1\ngroupe=1");
      text.replace(text.find("niveau=20"), 9, "niveau=20\ngroupe=1");
    }
    TPracticeWorld w;
    ASSERT_TRUE(practice_test::LoadText(text, w));
    w.AdvanceTo(1000);
    TUnit& hunter = w.CharUnit(*w.Character(2));
    hunter.X = c.HunterX, hunter.Y = 500000, hunter.Level = c.HunterLevel;
    TUnit* boar = nullptr;
    for (const TUnit& u : w.Units())
      if (u.Name == "Sanglier de Durotar") boar = w.Unit(u.Id);
    ASSERT_TRUE(boar);
    boar->Health = 1;
    w.TabTarget(1);
    w.CastSpell(1, 3, kBookSpell);
    w.AdvanceTo(w.Now() + 2500);
    ASSERT_TRUE(boar->Dead);
    // 90 for a level 12 alone; a share of the hunter's own figure (the boar is grey to a level 24).
    EXPECT_EQ(w.Character(1)->Xp, c.WarlockXp);
    EXPECT_EQ(w.Character(2)->Xp, c.HunterXp);
  }
}

TEST_F(PracticeWorldTest, RefusedCastsSetTheGameErrorFlags) {
  W.TabTarget(1);
  Me().Heading = 180;  // back to the boar
  EXPECT_FALSE(W.CastSpell(1, 3, kBookSpell));
  EXPECT_GT(C().DosUntil, W.Now());
  Me().Heading = 0;
  Me().X = 498000;  // 4000 away
  EXPECT_FALSE(W.CastSpell(1, 3, kBookSpell));
  EXPECT_GT(C().HorsPorteeUntil, W.Now());
  EXPECT_FALSE(W.CastSpell(1, 99, kBookSpell));
  EXPECT_EQ(Me().Power, 420);  // nothing was paid
  EXPECT_FALSE(C().Casting.has_value());
}

TEST_F(PracticeWorldTest, DeathReleaseGhostAndResurrectionWithSickness) {
  Me().Health = 5;
  TUnit& boar = Named("Sanglier de Durotar");
  boar.X = Me().X + 300;  // next to her: it attacks
  W.AdvanceTo(W.Now() + 5000);
  ASSERT_TRUE(Me().Dead);
  EXPECT_TRUE(Logged("death", "Grokmar"));
  EXPECT_DOUBLE_EQ(C().CorpseX, 500000);
  W.AcceptResurrection(1);  // not a ghost yet
  EXPECT_TRUE(Me().Dead);
  W.Release(1);
  EXPECT_TRUE(C().Ghost);
  EXPECT_TRUE(Me().HasAura("Fantôme"));
  EXPECT_EQ(Me().Y, 520000);  // at the graveyard
  W.AcceptResurrection(1);    // 20000 from the corpse
  EXPECT_TRUE(C().Ghost);
  Me().Y = 500000 + kResurrectRange + 1;
  W.AcceptResurrection(1);
  EXPECT_TRUE(C().Ghost);
  Me().Y = 500000 + kResurrectRange - 1;
  W.AcceptResurrection(1);
  EXPECT_FALSE(Me().Dead);
  EXPECT_FALSE(Me().HasAura("Fantôme"));
  EXPECT_TRUE(Me().HasAura("Mal de la résurrection"));
  EXPECT_EQ(Me().Health, 130);
  EXPECT_EQ(Me().Y, 500000);  // back at the corpse
  W.AdvanceTo(W.Now() + kSicknessMs);
  EXPECT_FALSE(Me().HasAura("Mal de la résurrection"));
}

TEST_F(PracticeWorldTest, EatingSitsAndRegeneratesUntilFull) {
  Me().Health = 60;
  W.UseContainerItem(1, 0, 1);
  EXPECT_TRUE(Me().HasAura("Nourriture"));
  EXPECT_TRUE(C().Sitting);
  EXPECT_EQ(W.CountItem(C(), "Pain sorti du four"), 9);
  W.AdvanceTo(W.Now() + 8000);
  EXPECT_GT(Me().Health, 60 + 4 * 26 - 1);
  W.AdvanceTo(W.Now() + 12000);
  EXPECT_EQ(Me().Health, 260);
  EXPECT_FALSE(Me().HasAura("Nourriture"));
  // Moving stands her up and stops the meal.
  Me().Health = 60;
  W.UseContainerItem(1, 0, 1);
  Hold('Z', 100);
  EXPECT_FALSE(C().Sitting);
  EXPECT_FALSE(Me().HasAura("Nourriture"));
}

TEST_F(PracticeWorldTest, CoatingNeedsItsWeaponSlot) {
  W.UseContainerItem(1, 0, 2);
  W.PickupInventoryItem(1, 16);
  EXPECT_TRUE(C().EnchantMainHand);
  EXPECT_EQ(W.CountItem(C(), "Pierre à aiguiser brute"), 1);
  W.UseContainerItem(1, 0, 2);
  W.PickupInventoryItem(1, 17);  // no off-hand weapon
  EXPECT_FALSE(C().EnchantOffHand);
  EXPECT_EQ(W.CountItem(C(), "Pierre à aiguiser brute"), 1);
}

TEST_F(PracticeWorldTest, FishingBobberBiteAndCatch) {
  W.StartFishing(1);
  EXPECT_TRUE(Logged("fish", "no water here"));
  Me().X = 490500;
  W.StartFishing(1);
  const TBobber b = C().Bobber;
  ASSERT_TRUE(b.Active);
  EXPECT_FALSE(b.Visible(W.Now() + 999));
  EXPECT_TRUE(b.Visible(W.Now() + 1000));  // within 1.4 s
  EXPECT_GE(b.CenterX - 20, 256);
  EXPECT_LE(b.CenterX + 20, 768);
  EXPECT_GE(b.CenterY - 20, 153);
  EXPECT_LE(b.CenterY + 20, 306);
  EXPECT_GE(b.BiteAt, W.Now() + 16000);
  W.AdvanceTo(b.BiteAt + 100);
  EXPECT_TRUE(Logged("fish", "bite"));
  W.ClickBobber(1);
  EXPECT_EQ(W.CountItem(C(), "Goujon brillant cru"), 1);
  // Struck too early: nothing.
  W.StartFishing(1);
  W.AdvanceTo(W.Now() + 5000);
  W.ClickBobber(1);
  EXPECT_EQ(W.CountItem(C(), "Goujon brillant cru"), 1);
  // Not struck at all: the fish gets away when the bite is over.
  W.StartFishing(1);
  W.AdvanceTo(C().Bobber.BiteEnd);
  EXPECT_FALSE(C().Bobber.Active);
  EXPECT_EQ(W.Log().OfKind("fish").back().Text, "missed");
}

TEST_F(PracticeWorldTest, PetAttacksTheTargetAndFollowsBack) {
  W.PetAttack(1);
  EXPECT_TRUE(Logged("pet", "attack: no target"));
  W.TabTarget(1);
  W.PetAttack(1);
  TUnit& pet = *W.Unit(C().PetUnitId);
  TUnit& boar = Named("Sanglier de Durotar");
  W.AdvanceTo(W.Now() + 6000);
  EXPECT_LT(boar.Health, 100);
  EXPECT_EQ(boar.TargetId, pet.Id);  // the pet hit it first
  ASSERT_TRUE(W.CastSpell(1, 1, kBookPet));
  W.PetFollow(1);
  EXPECT_FALSE(pet.Attacking);
}

namespace {

// A dead demon is summoned anew; a dead beast must be revived, and comes back hurt.
TEST(PracticePets, ADeadDemonIsSummonedAnewADeadBeastMustBeRevived) {
  struct Case {
    int32_t character;
    int32_t offset;  // the spell cast while the pet is dead
    std::string logged;
    bool back;
  };
  const Case cases[] = {
      {1, 12, "summoned ", true},        // Invocation d'un marcheur du Vide
      {2, 9, "dead, revive it", false},  // Appel du familier
      {2, 10, "revived ", true},         // Ressusciter le familier
  };
  for (const Case& k : cases) {
    TPracticeWorld w;
    ASSERT_TRUE(LoadScenarioFile(std::string(TARNIX_PRACTICE_DATA_DIR) + "/Practice/Durotar.ini", w));
    w.AdvanceTo(1000);
    TCharacter& c = *w.Character(k.character);
    TUnit& pet = *w.Unit(c.PetUnitId);
    SCOPED_TRACE(pet.Name);
    pet.Dead = true, pet.Health = 0;
    w.CastSpell(k.character, k.offset, kBookSpell);
    w.AdvanceTo(w.Now() + 15000);  // past any cast time
    const auto notes = w.Log().OfKind("pet", k.character);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().Text.rfind(k.logged, 0), 0u) << notes.back().Text;
    EXPECT_EQ(!pet.Dead, k.back);
    if (k.back) {
      EXPECT_GT(pet.Health, 0);
    }
  }
}

}  // namespace

TEST_F(PracticeWorldTest, RageComesFromTheBlowsTaken) {
  W.TabTarget(1);
  TUnit& boar = Named("Sanglier de Durotar");
  ASSERT_TRUE(W.CastSpell(1, 3, kBookSpell));
  W.AdvanceTo(W.Now() + 2500);
  ASSERT_EQ(boar.TargetId, Me().Id);  // it fights back
  Me().PowerKind = 1;
  Me().PowerMax = 100;
  Me().Power = 0;
  const int32_t before = Me().Health;
  W.AdvanceTo(W.Now() + 3100);  // two of its swings
  ASSERT_LT(Me().Health, before);
  EXPECT_GT(Me().Power, 0);
  EXPECT_LE(Me().Power, 100);
}

TEST_F(PracticeWorldTest, CoatingsWearOffAndPetsGrowHungry) {
  W.UseContainerItem(1, 0, 2);
  W.PickupInventoryItem(1, 16);
  ASSERT_TRUE(C().EnchantMainHand);
  TUnit& pet = *W.Unit(C().PetUnitId);
  ASSERT_EQ(pet.Happiness, 3);
  W.AdvanceTo(W.Now() + kHappinessStepMs + 2000);
  EXPECT_EQ(pet.Happiness, 2);
  EXPECT_TRUE(C().EnchantMainHand);
  W.AdvanceTo(W.Now() + kCoatingMs);
  EXPECT_FALSE(C().EnchantMainHand);
  EXPECT_EQ(pet.Happiness, 1);  // never below 1
}

TEST_F(PracticeWorldTest, ANetHoldsTheTargetOutOfReachOnceAFight) {
  TUnit& scorpid = Named("Scorpide ravageur");
  scorpid.NetMs = 4000;
  // She walks away from it: the net catches her 1500 away and holds her in place, turning allowed.
  Me().Heading = 0;
  scorpid.X = Me().X - 1500, scorpid.Y = Me().Y;
  scorpid.TargetId = Me().Id;
  W.SetKey(1, 'Z', true);
  W.AdvanceTo(W.Now() + 100);
  EXPECT_TRUE(Logged("net", "Scorpide ravageur"));
  EXPECT_TRUE(Me().HasAura("Filet"));
  const double x = Me().X;
  W.AdvanceTo(W.Now() + 3000);
  EXPECT_NEAR(Me().X, x, 35.0 + 1e-6);  // at most the step before the net
  W.SetKey(1, 'Q', true);
  W.AdvanceTo(W.Now() + 390);
  W.SetKey(1, 'Q', false);
  EXPECT_NEAR(Me().Heading, 90, 1e-6);
  // Once the net is gone she walks again, and the same fight brings no second net.
  W.AdvanceTo(W.Now() + 1000);
  const double y = Me().Y;
  W.AdvanceTo(W.Now() + 1000);
  EXPECT_LT(Me().Y, y - 600);
  W.SetKey(1, 'Z', false);
  int nets = 0;
  for (const TPracticeEvent& e : W.Log().Events()) nets += e.Kind == "net";
  EXPECT_EQ(nets, 1);
}

TEST_F(PracticeWorldTest, ACreatureThatCannotGetAtItsTargetGivesUp) {
  // The scorpid chases her straight into the notch between two rocks that overlap, and stays stuck
  // there: neither straight on nor along either rock gets it anywhere.
  TUnit& scorpid = Named("Scorpide ravageur");
  W.Obstacles.push_back(TObstacle{499000, 499800, 300});
  W.Obstacles.push_back(TObstacle{499000, 500200, 300});
  scorpid.X = 498000, scorpid.Y = 500000, scorpid.HomeX = 498000, scorpid.HomeY = 500000;
  scorpid.Health = 50;
  scorpid.TargetId = Me().Id;
  W.AdvanceTo(W.Now() + 2000);
  EXPECT_EQ(scorpid.TargetId, Me().Id);
  W.AdvanceTo(W.Now() + kBlockedEvadeMs);
  EXPECT_EQ(scorpid.TargetId, 0);
  EXPECT_EQ(scorpid.Health, scorpid.HealthMax);
  EXPECT_TRUE(Logged("evade", "Scorpide ravageur"));
  EXPECT_FALSE(W.InCombat(C()));
  // On its way home it ignores her even when she walks right up to it; at home it is itself again.
  Me().X = scorpid.X - 200, Me().Y = scorpid.Y + 200;
  ASSERT_TRUE(W.InSight(Me(), scorpid));
  W.AdvanceTo(W.Now() + 100);
  EXPECT_EQ(scorpid.TargetId, 0);
  Me().X = 510000;
  W.AdvanceTo(W.Now() + 5000);
  ASSERT_NEAR(scorpid.X, 498000, 1.0);
  EXPECT_EQ(scorpid.TargetId, 0);
  Me().X = scorpid.X - 300, Me().Y = scorpid.Y;
  W.AdvanceTo(W.Now() + 100);
  EXPECT_EQ(scorpid.TargetId, Me().Id);
}

// A creature with no one to fight that stands off its home, whichever way, walks back to it.
TEST_F(PracticeWorldTest, ACreatureOffItsHomeWalksBackWhicheverWayItWasMoved) {
  TUnit& scorpid = Named("Scorpide ravageur");
  Me().X = 510000, Me().Y = 500000;  // far out of its reach
  for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{300, 0}, {0, -300}, {-200, 200}}) {
    scorpid.TargetId = 0;
    scorpid.HomeX = 498000, scorpid.HomeY = 500000;
    scorpid.X = scorpid.HomeX + dx, scorpid.Y = scorpid.HomeY + dy;
    W.AdvanceTo(W.Now() + 2000);
    EXPECT_EQ(scorpid.TargetId, 0);
    EXPECT_NEAR(scorpid.X, scorpid.HomeX, 1.0) << dx << ", " << dy;
    EXPECT_NEAR(scorpid.Y, scorpid.HomeY, 1.0) << dx << ", " << dy;
  }
}

TEST(PracticeScenario, AnOutlandishLevelIsHeldToTheLevelRange) {
  // Found by fuzzing: the health derived from a huge level overflowed.
  TPracticeWorld w;
  ASSERT_TRUE(
      practice_test::LoadText("[Monde]\n[Creature-1]\nnom=X\nniveau=1024819115206085942\nx=1\ny=1\n"
                              "[Personnage-1]\nnom=Y\nclasse=Mage\nniveau=-7\n",
                              w));
  const TUnit& creature = w.Units().front();
  EXPECT_EQ(creature.Level, 80);
  EXPECT_EQ(creature.HealthMax, 40 + 20 * 80);
  EXPECT_EQ(w.CharUnit(*w.Character(1)).Level, 1);
}

// --- Party spells, energy and combo points, forms, roots, shields, stealth ---------------------

namespace {

// A priest with a warrior of her party 1000 away and a boar 2000 in front of her; a rogue, a druid
// and a shaman each far from the others, each with a boar of its own a step away.
const char* kClassesScenario = R"(
[Monde]
zone=Durotar
[Creature-1]
nom=Sanglier de Durotar
niveau=11
vie=300
degats=10
x=502000
y=500000
[Creature-2]
nom=Sanglier du voleur
niveau=11
vie=300
degats=10
positions=500400,520000;520000,520400
[Creature-3]
nom=Sanglier du druide
niveau=11
vie=300
degats=10
x=541000
y=540000
[Creature-4]
nom=Sanglier du chaman
niveau=11
vie=300
degats=10
x=561000
y=560000
[Personnage-1]
nom=Nyla
classe=Prêtre
race=Troll
niveau=12
viemax=220
puissancemax=400
x=500000
y=500000
orientation=0
groupe=1
sort1=1;1;Soins inférieurs;Rang 2;45;0;0;soin;80;4000
sort2=2;1;Soins inférieurs;Rang 3;75;2000;0;soin;150;4000
sort3=3;1;Mot de pouvoir : Bouclier;Rang 1;45;0;4000;bouclier;44;4000;30000
sort4=4;1;Châtiment;Rang 1;25;1500;0;degats;20;3000
sort5=5;1;Feu intérieur;Rang 1;20;0;0;buff;0;0;600000
sort6=6;1;Rénovation;Rang 1;30;0;0;soin;45;4000;15000
sort7=7;1;Mot de pouvoir : Robustesse;Rang 1;30;0;0;buff;0;4000;1800000
[Personnage-2]
nom=Morgash
classe=Guerrier
niveau=15
viemax=380
typepuissance=1
puissancemax=100
puissance=0
x=501000
y=500000
groupe=1
[Personnage-3]
nom=Sly
classe=Voleur
niveau=12
viemax=240
typepuissance=3
puissancemax=100
x=500000
y=520000
orientation=0
sort1=1;1;Attaque pernicieuse;Rang 2;45;0;0;frappe;20;500
sort2=2;1;Eviscération;Rang 2;35;0;0;finition;15;500
sort3=3;1;Camouflage;Rang 1;0;0;0;camouflage;0;0
[Personnage-4]
nom=Orm
classe=Druide
race=Tauren
niveau=12
viemax=250
puissancemax=400
x=540000
y=540000
orientation=0
sort1=1;1;Forme d'ours;;0;0;0;forme;1;0;0;Forme d'ours
sort2=2;1;Forme de félin;;0;0;0;forme;3;0;0;Forme de félin
sort3=3;1;Forme de sélénien;;0;0;0;forme;0;0;0;Forme de sélénien
sort4=4;1;Sarments;Rang 1;50;1500;0;racine;0;3000;12000
sort5=5;1;Colère;Rang 2;35;2000;0;degats;30;3000
sort6=6;1;Griffe;Rang 1;40;0;0;frappe;15;500;0;;0;0;3
sort7=7;1;Mutiler;Rang 1;10;0;6000;frappe;20;500;0;;0;0;1
[Personnage-5]
nom=Orgal
classe=Chaman
niveau=12
viemax=250
puissancemax=350
x=560000
y=560000
orientation=0
sort1=1;1;Attaque;;0;0;0;melee;0;500
sort2=2;1;Arme Croque-roc;Rang 1;30;0;0;arme;100;0;300000
sort3=3;1;Totem de Peau de pierre;Rang 1;25;0;0;protection;100;0;120000;Peau de pierre
equipement1=16;Hache en fer;0
)";

class PracticeClassesTest : public SimTest {
 protected:
  PracticeClassesTest() {
    EXPECT_TRUE(practice_test::LoadText(kClassesScenario, W));
    W.AdvanceTo(1000);
  }
  TUnit& U(int32_t ch) { return W.CharUnit(*W.Character(ch)); }
  TCharacter& C(int32_t ch) { return *W.Character(ch); }
  TUnit& Named(const std::string& name) {
    for (const TUnit& u : W.Units())
      if (u.Name == name) return *W.Unit(u.Id);
    ADD_FAILURE() << name;
    return U(1);
  }
  // The last event of a character of that kind, or "".
  std::string Last(int32_t ch, const std::string& kind) const {
    std::string text;
    for (const TPracticeEvent& e : W.Log().Events())
      if (e.Character == ch && e.Kind == kind) text = e.Text;
    return text;
  }
  void Wait(uint64_t ms) { W.AdvanceTo(W.Now() + ms); }
  // No resting regeneration for these characters: health and power change only by what is tested.
  void NoRegen(std::initializer_list<int32_t> chars) {
    for (int32_t ch : chars) C(ch).NextRegen = UINT64_MAX;
  }
  TPracticeWorld W;
};

const char* kHealMorgash = R"(/script TargetUnit("Morgash")CastSpell(1,BOOKTYPE_SPELL);TargetLastTarget();)";

}  // namespace

TEST_F(PracticeClassesTest, AHealCastOnANamedFriendHealsTheFriendAndTheTargetComesBack) {
  NoRegen({1, 2});
  TUnit& boar = Named("Sanglier de Durotar");
  W.TargetUnit(1, boar.Id);
  U(1).Health = 100, U(2).Health = 100;
  ASSERT_TRUE(ExecuteChatLine(W, 1, kHealMorgash));
  EXPECT_EQ(U(2).Health, 180);
  EXPECT_EQ(U(1).Health, 100);
  EXPECT_EQ(U(1).Power, 400 - 45);
  EXPECT_EQ(U(1).TargetId, boar.Id);
  EXPECT_EQ(Last(1, "heal"), "Soins inférieurs -> Morgash +80");
  EXPECT_EQ(Last(1, "cast"), "Soins inférieurs -> Morgash");
  // Already targeting the friend: the target stays on the friend.
  W.TargetUnit(1, U(2).Id);
  Wait(1500);
  ASSERT_TRUE(ExecuteChatLine(W, 1, kHealMorgash));
  EXPECT_EQ(U(2).Health, 260);
  EXPECT_EQ(U(1).TargetId, U(2).Id);
  W.TargetUnit(1, boar.Id);
  // A friendly spell with nobody friendly targeted lands on the caster: creature target or none.
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(1, 1, kBookSpell));
  EXPECT_EQ(U(1).Health, 180);
  EXPECT_EQ(Last(1, "heal"), "Soins inférieurs -> Nyla +80");
  // A buff of no range never leaves its caster, friend targeted or not; a buff with a range does.
  W.TargetByName(1, "Morgash");
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(1, 5, kBookSpell));
  EXPECT_TRUE(U(1).HasAura("Feu intérieur"));
  EXPECT_FALSE(U(2).HasAura("Feu intérieur"));
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(1, 7, kBookSpell));
  EXPECT_TRUE(U(2).HasAura("Mot de pouvoir : Robustesse"));
  EXPECT_FALSE(U(1).HasAura("Mot de pouvoir : Robustesse"));
  EXPECT_EQ(Last(1, "buff"), "Mot de pouvoir : Robustesse -> Morgash");
  // Healing over time on the friend.
  Wait(1500);
  U(2).Health = 100;
  ASSERT_TRUE(W.CastSpell(1, 6, kBookSpell));
  EXPECT_TRUE(U(2).HasAura("Rénovation"));
  Wait(15100);
  EXPECT_EQ(U(2).Health, 100 + 7 * 6);  // 45 over seven ticks of 2 s, 6 each
}

TEST_F(PracticeClassesTest, AHealOnAFriendOutOfReachFailsAndChangesNothing) {
  struct Case {
    const char* what;
    double dx, dy;
    bool dead, rock;
    const char* failure;
  };
  const Case cases[] = {
      {"out of range", 4500, 0, false, false, "Soins inférieurs hors de portee"},
      {"dead", 0, 0, true, false, "Soins inférieurs cible morte"},
      {"behind a rock", 0, 0, false, true, "Soins inférieurs hors du champ de vision"},
  };
  for (const Case& c : cases) {
    TPracticeWorld w;
    ASSERT_TRUE(practice_test::LoadText(kClassesScenario, w));
    w.AdvanceTo(1000);
    TUnit& priest = w.CharUnit(*w.Character(1));
    TUnit& friendUnit = w.CharUnit(*w.Character(2));
    friendUnit.X += c.dx, friendUnit.Y += c.dy;
    friendUnit.Health = c.dead ? 0 : 100;
    friendUnit.Dead = c.dead;
    if (c.rock) w.Obstacles.push_back(TObstacle{500500, 500000, 100});
    priest.Health = 100;
    ASSERT_TRUE(ExecuteChatLine(w, 1, kHealMorgash)) << c.what;
    EXPECT_EQ(friendUnit.Health, c.dead ? 0 : 100) << c.what;
    EXPECT_EQ(priest.Health, 100) << c.what;
    EXPECT_EQ(priest.Power, 400) << c.what;
    EXPECT_EQ(priest.TargetId, 0) << c.what;  // the target before the line
    std::string failure;
    for (const TPracticeEvent& e : w.Log().Events())
      if (e.Kind == "cast failed") failure = e.Text;
    EXPECT_EQ(failure, c.failure) << c.what;
  }
}

TEST_F(PracticeClassesTest, OffensiveSpellsRefuseAFriendAndTimedHealsKeepTheirTarget) {
  NoRegen({1, 2});
  W.TargetByName(1, "Morgash");
  EXPECT_FALSE(W.CastSpell(1, 4, kBookSpell));
  EXPECT_EQ(Last(1, "cast failed"), "Châtiment pas de cible");
  // The heal with a cast time lands on the friend targeted when it began, whatever is targeted then.
  U(1).Health = 100, U(2).Health = 100;
  ASSERT_TRUE(W.CastSpell(1, 2, kBookSpell));
  W.TargetLastTarget(1);
  EXPECT_EQ(U(1).TargetId, 0);
  Wait(2100);
  EXPECT_EQ(U(2).Health, 250);
  EXPECT_EQ(U(1).Health, 100);
  // A friend who runs out of reach during the cast is not healed.
  W.TargetByName(1, "Morgash");
  ASSERT_TRUE(W.CastSpell(1, 2, kBookSpell));
  U(2).X += 5000;
  Wait(2100);
  EXPECT_EQ(U(2).Health, 250);
  EXPECT_EQ(Last(1, "cast failed"), "Soins inférieurs hors de portee");
}

TEST_F(PracticeClassesTest, EnergyComesBackTwentyEveryTwoSecondsInAndOutOfCombat) {
  U(3).Power = 0;
  Wait(2000);
  EXPECT_EQ(U(3).Power, 20);
  Named("Sanglier du voleur").TargetId = U(3).Id;  // in combat now
  ASSERT_TRUE(W.InCombat(C(3)));
  Wait(4000);
  EXPECT_EQ(U(3).Power, 60);
  Wait(10000);
  EXPECT_EQ(U(3).Power, 100);
}

TEST_F(PracticeClassesTest, StrikesEarnComboPointsOnTheirTargetAndTheFinisherSpendsThem) {
  std::vector<TUnit*> boars;
  for (const TUnit& u : W.Units())
    if (u.Name == "Sanglier du voleur") boars.push_back(W.Unit(u.Id));
  ASSERT_EQ(boars.size(), 2u);
  TUnit& boar = *boars[0];
  boar.HealthMax = boar.Health = 1000;
  W.TargetUnit(3, boar.Id);
  EXPECT_FALSE(W.CastSpell(3, 2, kBookSpell));
  EXPECT_EQ(Last(3, "cast failed"), "Eviscération pas de points de combo");
  TAddon addon(W, 3, 0);
  for (int32_t points = 1; points <= 6; ++points) {
    U(3).Power = 100;
    ASSERT_TRUE(W.CastSpell(3, 1, kBookSpell)) << points;
    Wait(1500);
    EXPECT_EQ(W.ComboPointsOnTarget(C(3)), std::min(points, 5));
  }
  EXPECT_EQ(boar.Health, 1000 - 6 * 20);
  EXPECT_EQ(addon.Record3(W.Now(), {0, 0})[8], 5);
  U(3).Power = 100;
  ASSERT_TRUE(W.CastSpell(3, 2, kBookSpell));
  EXPECT_EQ(boar.Health, 1000 - 6 * 20 - 5 * 15);
  EXPECT_EQ(W.ComboPointsOnTarget(C(3)), 0);
  EXPECT_EQ(addon.Record3(W.Now(), {0, 0})[8], 0);
  // Points belong to their target: another target starts from none, and back on the first one
  // its points are still there.
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(3, 1, kBookSpell));
  boars[1]->X = boars[1]->HomeX = U(3).X + 300, boars[1]->Y = boars[1]->HomeY = U(3).Y;
  W.TargetUnit(3, boars[1]->Id);
  EXPECT_EQ(W.ComboPointsOnTarget(C(3)), 0);
  Wait(1500);
  U(3).Power = 100;
  ASSERT_TRUE(W.CastSpell(3, 1, kBookSpell)) << Last(3, "cast failed");
  EXPECT_EQ(W.ComboPointsOnTarget(C(3)), 1);
  W.TargetUnit(3, boar.Id);
  EXPECT_EQ(W.ComboPointsOnTarget(C(3)), 0);  // the points went with the new target
  // A strike out of melee range is refused.
  Wait(1500);
  boar.X = U(3).X + 900;
  EXPECT_FALSE(W.CastSpell(3, 1, kBookSpell));
  EXPECT_EQ(Last(3, "cast failed"), "Attaque pernicieuse hors de portee");
}

TEST_F(PracticeClassesTest, FormsSwitchThePowerKindAndGiveTheManaBack) {
  NoRegen({4});
  U(4).Power = 300;
  ASSERT_TRUE(W.CastSpell(4, 1, kBookSpell));
  EXPECT_TRUE(U(4).HasAura("Forme d'ours"));
  EXPECT_EQ(U(4).PowerKind, kPowerRage);
  EXPECT_EQ(U(4).Power, 0);
  EXPECT_EQ(U(4).PowerMax, 100);
  TAddon addon(W, 4, 0);
  EXPECT_EQ(addon.Record1()[10], kPowerRage);  // after name, class, race, level and health
  // A mana spell is refused in bear form and nothing is paid; a rage spell needs rage.
  Wait(1500);
  EXPECT_FALSE(W.CastSpell(4, 5, kBookSpell));
  EXPECT_EQ(Last(4, "cast failed"), "Colère forme");
  EXPECT_FALSE(W.CastSpell(4, 7, kBookSpell));
  EXPECT_EQ(Last(4, "cast failed"), "Mutiler puissance");
  // Leaving is a cast of its own, under the global cooldown.
  ASSERT_TRUE(W.CastSpell(4, 1, kBookSpell));
  EXPECT_EQ(Last(4, "form left"), "Forme d'ours");
  EXPECT_FALSE(U(4).HasAura("Forme d'ours"));
  EXPECT_EQ(U(4).PowerKind, kPowerMana);
  EXPECT_EQ(U(4).Power, 300);
  EXPECT_EQ(U(4).PowerMax, 400);
  EXPECT_FALSE(W.CastSpell(4, 2, kBookSpell));
  EXPECT_EQ(Last(4, "cast failed"), "Forme de félin recharge globale");
  // Cat form: full energy; another form leaves the first one on the way.
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(4, 2, kBookSpell));
  EXPECT_EQ(U(4).PowerKind, kPowerEnergy);
  EXPECT_EQ(U(4).Power, 100);
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(4, 1, kBookSpell));
  EXPECT_FALSE(U(4).HasAura("Forme de félin"));
  EXPECT_TRUE(U(4).HasAura("Forme d'ours"));
  EXPECT_EQ(Last(4, "form left"), "Forme de félin");
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(4, 1, kBookSpell));
  EXPECT_EQ(U(4).Power, 300);
  // Moonkin keeps mana and its spells: what is spent in it stays spent.
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(4, 3, kBookSpell));
  EXPECT_TRUE(U(4).HasAura("Forme de sélénien"));
  EXPECT_EQ(U(4).PowerKind, kPowerMana);
  W.TargetUnit(4, Named("Sanglier du druide").Id);
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(4, 5, kBookSpell));
  Wait(2100);
  ASSERT_TRUE(W.CastSpell(4, 3, kBookSpell));
  EXPECT_FALSE(U(4).HasAura("Forme de sélénien"));
  EXPECT_EQ(U(4).Power, 300 - 35);
}

TEST_F(PracticeClassesTest, TheRootHoldsTheCreatureWithoutMakingItGiveUp) {
  TUnit& boar = Named("Sanglier du druide");
  boar.X = U(4).X + 2500;
  W.TargetUnit(4, boar.Id);
  ASSERT_TRUE(W.CastSpell(4, 4, kBookSpell));
  Wait(1600);
  EXPECT_TRUE(boar.HasAura("Sarments"));
  EXPECT_EQ(boar.TargetId, U(4).Id);
  const double x = boar.X;
  Wait(11000);  // longer than a chase that gets nowhere may last
  EXPECT_EQ(boar.X, x);
  EXPECT_EQ(boar.TargetId, U(4).Id);
  Wait(2000);
  EXPECT_FALSE(boar.HasAura("Sarments"));
  EXPECT_LT(boar.X, x - 500);  // free again, it comes
}

TEST_F(PracticeClassesTest, TheShieldTakesTheBlowsThenWeakensTheSoul) {
  TUnit& boar = Named("Sanglier de Durotar");
  W.TargetByName(1, "Morgash");
  ASSERT_TRUE(W.CastSpell(1, 3, kBookSpell));
  EXPECT_TRUE(U(2).HasAura("Mot de pouvoir : Bouclier"));
  EXPECT_TRUE(U(2).HasAura("Ame affaiblie"));
  EXPECT_FALSE(U(1).HasAura("Ame affaiblie"));
  boar.X = U(2).X + 300, boar.Y = U(2).Y;
  boar.TargetId = U(2).Id;
  const int32_t before = U(2).Health;
  Wait(12000);
  int32_t absorbed = 0, taken = 0;
  for (const TPracticeEvent& e : W.Log().Events()) {
    if (e.Kind == "absorb") absorbed += std::stoi(e.Text.substr(e.Text.rfind(' ') + 1));
    if (e.Kind == "damage" && e.Text.find(" Morgash ") != std::string::npos)
      taken += std::stoi(e.Text.substr(e.Text.rfind(' ') + 1));
  }
  EXPECT_EQ(absorbed, 44);  // six blows or more, of 8 to 12
  EXPECT_GT(taken, 0);
  EXPECT_EQ(U(2).Health, before - taken);
  EXPECT_FALSE(U(2).HasAura("Mot de pouvoir : Bouclier"));
  // Not again on a weakened soul; after 15 s it takes.
  EXPECT_FALSE(W.CastSpell(1, 3, kBookSpell));
  EXPECT_EQ(Last(1, "cast failed"), "Mot de pouvoir : Bouclier ame affaiblie");
  Wait(4000);
  EXPECT_TRUE(W.CastSpell(1, 3, kBookSpell));
}

TEST_F(PracticeClassesTest, StealthShortensTheAggroSlowsTheWalkAndEndsOnAttack) {
  TUnit& boar = Named("Sanglier du voleur");
  boar.X = U(3).X + 5000;
  ASSERT_TRUE(W.CastSpell(3, 3, kBookSpell));
  EXPECT_TRUE(U(3).HasAura("Camouflage"));
  TAddon addon(W, 3, 0);
  EXPECT_EQ(addon.Record3(W.Now(), {0, 0})[10], 1);
  // In stealth the boar notices her at a third of its distance only.
  boar.X = U(3).X + kAggroRange * 0.5;
  Wait(1000);
  EXPECT_EQ(boar.TargetId, 0);
  // Walking is slower.
  const double x = U(3).X;
  U(3).Heading = 180;
  W.SetKey(3, 'Z', true);
  Wait(1000);
  W.SetKey(3, 'Z', false);
  EXPECT_NEAR(x - U(3).X, kRunSpeed * kStealthSpeed, 1.0);
  // Her strike ends it.
  U(3).Heading = 0;
  boar.X = U(3).X + 400;
  W.TargetUnit(3, boar.Id);
  ASSERT_TRUE(W.CastSpell(3, 1, kBookSpell));
  EXPECT_FALSE(U(3).HasAura("Camouflage"));
  EXPECT_EQ(addon.Record3(W.Now(), {0, 0})[10], 0);
  // Not in combat; a blow taken ends it too.
  Wait(1500);
  EXPECT_FALSE(W.CastSpell(3, 3, kBookSpell));
  EXPECT_EQ(Last(3, "cast failed"), "Camouflage en combat");
  boar.TargetId = 0, boar.X = U(3).X + 5000;
  W.AdvanceTo(W.Now() + 50);
  ASSERT_TRUE(W.CastSpell(3, 3, kBookSpell));
  boar.X = boar.HomeX = U(3).X + kAggroRange * kStealthAggro - 10;
  Wait(3000);
  EXPECT_EQ(boar.TargetId, U(3).Id);
  EXPECT_FALSE(U(3).HasAura("Camouflage"));
  EXPECT_EQ(Last(3, "stealth"), "off");
}

TEST_F(PracticeClassesTest, AutoShotsGoOffWithoutAutoMeleeAndFlagATargetOutOfRange) {
  TUnit& boar = Named("Sanglier de Durotar");
  boar.HealthMax = boar.Health = 5000;
  W.TargetUnit(1, boar.Id);
  C(1).AutoRanged = true;  // shooting only: no swing is ever due
  ASSERT_FALSE(C(1).AutoMelee);
  Wait(4000);
  int32_t shots = 0;
  for (const TPracticeEvent& e : W.Log().Events())
    if (e.Kind == "damage" && e.Text.rfind("Nyla Tir", 0) == 0) ++shots;
  EXPECT_GE(shots, 2);
  EXPECT_LT(boar.Health, 5000);
  boar.TargetId = 0;  // it stays where it is put
  boar.X = boar.HomeX = U(1).X + 4000;
  boar.Y = boar.HomeY = U(1).Y;
  Wait(2000);
  EXPECT_GT(C(1).HorsPorteeUntil, W.Now());
}

TEST_F(PracticeClassesTest, TheWeaponBuffBearsTheWeaponsNameAndTheStoneskinTakesOffBlows) {
  TUnit& boar = Named("Sanglier du chaman");
  ASSERT_TRUE(W.CastSpell(5, 2, kBookSpell));
  EXPECT_TRUE(U(5).HasAura("Hache en fer"));
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(5, 3, kBookSpell));
  EXPECT_TRUE(U(5).HasAura("Peau de pierre"));
  boar.X = U(5).X + 400;
  EXPECT_FALSE(U(5).HasAura("Totem de Peau de pierre"));
  boar.HealthMax = boar.Health = 5000;
  W.TargetUnit(5, boar.Id);
  Wait(1500);
  ASSERT_TRUE(W.CastSpell(5, 1, kBookSpell));
  Wait(8000);
  int32_t swings = 0, blows = 0;
  for (const TPracticeEvent& e : W.Log().Events()) {
    if (e.Kind != "damage") continue;
    const int32_t amount = std::stoi(e.Text.substr(e.Text.rfind(' ') + 1));
    if (e.Text.rfind("Orgal Attaque", 0) == 0) {
      ++swings;
      EXPECT_GE(amount, (4 + 2 * 12) * 80 / 100 + 100);
    }
    if (e.Text.rfind("Sanglier du chaman Attaque", 0) == 0) {
      ++blows;
      EXPECT_EQ(amount, 1);
    }
  }
  EXPECT_GE(swings, 3);
  EXPECT_GE(blows, 3);
  // No weapon in the main hand: nothing to name the buff after.
  C(5).Bags.erase({5, 16});
  Wait(1500);
  EXPECT_FALSE(W.CastSpell(5, 2, kBookSpell));
  EXPECT_EQ(Last(5, "cast failed"), "Arme Croque-roc pas d'arme");
}

namespace {
class PracticeFeignDeath : public SimTest {};
}  // namespace

TEST_F(PracticeFeignDeath, TheCreaturesTurnToThePetOrGoHomeAndMovingEndsIt) {
  TPracticeWorld w;
  ASSERT_TRUE(practice_test::LoadText(R"(
[Monde]
zone=Durotar
[Creature-1]
nom=Sanglier de Durotar
niveau=11
vie=300
degats=10
positions=500300,500000;500000,500300
[Creature-2]
nom=Lièvre
niveau=5
hostile=0
x=500000
y=499000
[Personnage-1]
nom=Tharok
classe=Chasseur
niveau=20
viemax=520
puissancemax=560
x=500000
y=500000
sort1=1;1;Feindre la mort;;80;0;30000;feindre;0;0;6000
[Familier-1]
nom=Griffe
niveau=20
vie=440
)",
                                      w));
  w.AdvanceTo(1000);
  TUnit& me = w.CharUnit(*w.Character(1));
  std::vector<TUnit*> boars;
  for (const TUnit& u : w.Units())
    if (u.Name == "Sanglier de Durotar") boars.push_back(w.Unit(u.Id));
  ASSERT_EQ(boars.size(), 2u);
  w.AdvanceTo(1100);
  ASSERT_EQ(boars[0]->TargetId, me.Id);
  ASSERT_EQ(boars[1]->TargetId, me.Id);
  // The pet fights the first boar: that one turns to it; the other one leaves, healed.
  w.TargetUnit(1, boars[0]->Id);
  w.PetAttack(1);
  boars[1]->Health = 100;
  ASSERT_TRUE(w.CastSpell(1, 1, kBookSpell));
  const TUnit& pet = *w.Unit(w.Character(1)->PetUnitId);
  EXPECT_EQ(boars[0]->TargetId, pet.Id);
  EXPECT_EQ(boars[1]->TargetId, 0);
  EXPECT_EQ(boars[1]->Health, 300);
  EXPECT_TRUE(me.HasAura("Feindre la mort"));
  // Once home the boar would notice anyone next to it, but not one playing dead.
  w.AdvanceTo(3000);
  boars[1]->X = boars[1]->HomeX, boars[1]->Y = boars[1]->HomeY;
  w.AdvanceTo(4000);
  EXPECT_EQ(boars[1]->TargetId, 0);
  // Moving ends it: the boar at home takes notice again.
  w.SetKey(1, 'Z', true);
  w.AdvanceTo(4100);
  w.SetKey(1, 'Z', false);
  EXPECT_FALSE(me.HasAura("Feindre la mort"));
  w.AdvanceTo(4200);
  EXPECT_EQ(boars[1]->TargetId, me.Id);
}

// Two characters far apart: a hostile creature notices the one within its range whichever of them
// it is, along an axis (590 away, on the far side from the other character) or on a diagonal, and
// one just beyond the range of both notices nobody.
TEST(PracticeAggro, ACreatureNoticesWhicheverCharacterIsWithinItsRange) {
  const char* scenario = R"(
[Monde]
zone=Durotar
cimetiere=500000;520000
[Creature-1]
nom=Sanglier pres de Grokmar
niveau=5
x=99410
y=100000
[Creature-2]
nom=Sanglier pres de Tharok
niveau=5
x=900590
y=900000
[Creature-3]
nom=Scorpide en biais
niveau=5
x=900420
y=899580
[Creature-4]
nom=Scorpide trop loin
niveau=5
x=900000
y=900610
[Personnage-1]
nom=Grokmar
classe=Démoniste
niveau=12
viemax=260
x=100000
y=100000
orientation=180
[Personnage-2]
nom=Tharok
classe=Chasseur
niveau=12
viemax=260
x=900000
y=900000
orientation=0
)";
  TPracticeWorld w;
  ASSERT_TRUE(practice_test::LoadText(scenario, w));
  w.AdvanceTo(1000);  // the clock starts
  w.AdvanceTo(1100);
  auto targetOf = [&](const std::string& name) {
    for (const TUnit& u : w.Units())
      if (u.Name == name) return u.TargetId;
    ADD_FAILURE() << name;
    return -1;
  };
  const int32_t grokmar = w.CharUnit(*w.Character(1)).Id, tharok = w.CharUnit(*w.Character(2)).Id;
  EXPECT_EQ(targetOf("Sanglier pres de Grokmar"), grokmar);
  EXPECT_EQ(targetOf("Sanglier pres de Tharok"), tharok);
  EXPECT_EQ(targetOf("Scorpide en biais"), tharok);  // 594 away on the diagonal
  EXPECT_EQ(targetOf("Scorpide trop loin"), 0);
}
