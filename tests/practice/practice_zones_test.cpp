// Zones of the practice world: each has its own map coordinates, so units of two zones never meet;
// a character goes from one to the other by travelling, and the add-on reports where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "practice/practice_addon.h"
#include "practice/practice_scenario.h"
#include "practice/practice_scenario_check.h"
#include "practice/practice_world.h"
#include "practice_support.h"
#include "support/sim_fixture.h"

using namespace practice;

namespace {

const std::string kTarides = "Les Tarides (the Barrens)";

// A warlock and her pet in Durotar; at the very same map coordinates, but in Les Tarides, a hostile
// plainstrider right in front of her, and a boar of Durotar further on.
const char* kTwoZones = R"(
[Monde]
zone=Durotar
souszone=Tranchecolline
cimetiere=500000;520000
autrezone1=Les Tarides (the Barrens);La Croisée;519000;303000
rocher1=500800;500000;100
[Creature-1]
nom=Trotteur des plaines
zone=Les Tarides (the Barrens)
niveau=11
vie=100
x=500300
y=500000
[Creature-2]
nom=Sanglier de Durotar
niveau=11
vie=100
x=502500
y=500000
[Personnage-1]
nom=Grokmar
classe=Démoniste
niveau=12
viemax=260
x=500000
y=500000
orientation=0
sort1=1;1;Attaque;;0;0;0;melee;0;500
sort2=3;1;Trait de l'ombre;Rang 2;40;2500;0;degats;45;3000
[Familier-1]
nom=Kruk
niveau=12
vie=330
)";

class PracticeZonesTest : public SimTest {
 protected:
  PracticeZonesTest() {
    EXPECT_TRUE(practice_test::LoadText(kTwoZones, W));
    W.AdvanceTo(1000);
  }
  TUnit& Me() { return W.CharUnit(*W.Character(1)); }
  TUnit& Named(const std::string& name) {
    for (const TUnit& u : W.Units())
      if (u.Name == name) return *W.Unit(u.Id);
    ADD_FAILURE() << name;
    return Me();
  }
  int Count(const std::string& kind, const std::string& text = "") const {
    int n = 0;
    for (const TPracticeEvent& e : W.Log().Events()) n += e.Kind == kind && (text.empty() || e.Text == text);
    return n;
  }
  TPracticeWorld W;
};

}  // namespace

TEST_F(PracticeZonesTest, UnitsOfTwoZonesNeverMeet) {
  TUnit& strider = Named("Trotteur des plaines");
  EXPECT_EQ(W.ZoneOf(Me()), "Durotar");
  EXPECT_EQ(W.SubZoneOf(Me()), "Tranchecolline");
  EXPECT_EQ(W.ZoneOf(strider), kTarides);
  EXPECT_EQ(W.ZoneOf(*W.Unit(W.Character(1)->PetUnitId)), "Durotar");
  EXPECT_TRUE(std::isinf(W.DistanceBetween(Me(), strider)));
  EXPECT_FALSE(W.InSight(Me(), strider));
  // 300 in front of her, well within reach of its notice, yet it never comes.
  W.AdvanceTo(5000);
  EXPECT_EQ(strider.TargetId, 0);
  EXPECT_EQ(Count("aggro"), 0);
  // Tab finds nothing in front, a /target by name nothing at all.
  W.TabTarget(1);
  EXPECT_EQ(Me().TargetId, 0);
  W.TargetByName(1, "Trotteur des plaines");
  EXPECT_EQ(Me().TargetId, 0);
  EXPECT_EQ(Count("target", "not found Trotteur des plaines"), 1);
}

TEST_F(PracticeZonesTest, TravellingTakesTheCharacterAndItsPetAndDropsTheTarget) {
  W.TargetByName(1, "Sanglier de Durotar");
  ASSERT_NE(Me().TargetId, 0);
  // Right beside the plainstrider, in its zone: the rock of Durotar at (500800, 500000) is no
  // obstacle there.
  ASSERT_TRUE(W.Travel(1, kTarides, 501200, 500000));
  EXPECT_EQ(Count("zone", kTarides), 1);
  EXPECT_EQ(W.ZoneOf(Me()), kTarides);
  EXPECT_EQ(W.SubZoneOf(Me()), "La Croisée");
  EXPECT_EQ(Me().X, 501200);
  EXPECT_EQ(Me().TargetId, 0);
  const TUnit& pet = *W.Unit(W.Character(1)->PetUnitId);
  EXPECT_EQ(W.ZoneOf(pet), kTarides);
  EXPECT_DOUBLE_EQ(pet.X, 501400);
  // Walking west through where Durotar's rock stands, and the plainstrider now sees her.
  Me().Heading = 180;
  W.SetKey(1, 'Z', true);
  W.AdvanceTo(W.Now() + 1000);
  W.SetKey(1, 'Z', false);
  EXPECT_NEAR(Me().X, 500500, 1);
  W.AdvanceTo(W.Now() + 1000);
  EXPECT_EQ(Named("Trotteur des plaines").TargetId, Me().Id);
  EXPECT_TRUE(std::isinf(W.DistanceBetween(Me(), Named("Sanglier de Durotar"))));
  // Dying there, she comes back as a ghost at the graveyard of Les Tarides.
  Me().Health = 1;
  W.AdvanceTo(W.Now() + 5000);
  ASSERT_TRUE(Me().Dead);
  W.Release(1);
  EXPECT_EQ(Me().X, 519000);
  EXPECT_EQ(Me().Y, 303000);
  EXPECT_EQ(W.ZoneOf(Me()), kTarides);
}

TEST_F(PracticeZonesTest, TravelIsRefusedInAFightWhileCastingDeadOrToAnUnknownZone) {
  struct Case {
    const char* what;
    std::function<void(TPracticeWorld&)> setUp;
    std::string zone;
  };
  const Case cases[] = {
      {"unknown zone", [](TPracticeWorld&) {}, "Mulgore"},
      {"in a fight",
       [](TPracticeWorld& w) {
         for (const TUnit& u : w.Units())
           if (u.Name == "Sanglier de Durotar") w.Unit(u.Id)->TargetId = w.Character(1)->UnitId;
       },
       kTarides},
      {"casting",
       [](TPracticeWorld& w) { w.Character(1)->Casting = TCasting{1, w.Character(1)->UnitId, 0, 0, 2500, 0}; },
       kTarides},
      {"dead", [](TPracticeWorld& w) { w.CharUnit(*w.Character(1)).Dead = true; }, kTarides},
  };
  for (const Case& c : cases) {
    TPracticeWorld w;
    ASSERT_TRUE(practice_test::LoadText(kTwoZones, w));
    c.setUp(w);
    EXPECT_FALSE(w.Travel(1, c.zone, 519000, 303000)) << c.what;
    EXPECT_EQ(w.ZoneOf(w.CharUnit(*w.Character(1))), "Durotar") << c.what;
    EXPECT_EQ(w.CharUnit(*w.Character(1)).X, 500000) << c.what;
  }
  // Back to the world's own zone is a travel like any other.
  ASSERT_TRUE(W.Travel(1, kTarides, 519000, 303000));
  ASSERT_TRUE(W.Travel(1, "Durotar", 500000, 500000));
  EXPECT_EQ(Me().Zone, "");
  EXPECT_EQ(W.SubZoneOf(Me()), "Tranchecolline");
}

TEST_F(PracticeZonesTest, TheAddOnReportsTheCharactersZone) {
  TAddon addon(W, 1, 200);
  const std::vector<uint8_t> before = addon.Record1();
  ASSERT_TRUE(W.Travel(1, kTarides, 519000, 303000));
  const std::vector<uint8_t> after = addon.Record1();
  ASSERT_EQ(before.size(), after.size());
  // The sub-zone and zone indexes are the two 2-byte fields after the name, class, race (2 bytes
  // each), level (1), health (3), power kind (1), power (3), money, xp, xp max (4 each).
  const size_t at = 2 + 2 + 2 + 1 + 3 + 1 + 3 + 4 + 4 + 4;
  auto index = [&](const std::vector<uint8_t>& r, size_t i) { return r[i] * 256 + r[i + 1]; };
  EXPECT_EQ(addon.Strings().Text(index(before, at + 2)), "Durotar");
  EXPECT_EQ(addon.Strings().Text(index(before, at)), "Tranchecolline");
  EXPECT_EQ(addon.Strings().Text(index(after, at + 2)), kTarides);
  EXPECT_EQ(addon.Strings().Text(index(after, at)), "La Croisée");
}

TEST(PracticeZonesScenario, ZonesOfCreaturesAndCharactersMustBeKnown) {
  TPracticeIni ini;
  ini.LoadFromText(std::string(kTwoZones) +
                   "[Creature-3]\nnom=Kodo\nzone=Mulgore\nx=1\ny=1\n"
                   "[Personnage-2]\nnom=Tharok\nzone=Les Tarides\nx=1\ny=1\n");
  std::vector<std::string> said;
  for (const TScenarioProblem& p : CheckScenario(ini)) said.push_back(p.Text);
  EXPECT_EQ(said, (std::vector<std::string>{"unknown zone \"Mulgore\"", "unknown zone \"Les Tarides\""}));
  // Loaded all the same, they stand in the world's own zone.
  TPracticeWorld w;
  ASSERT_TRUE(LoadScenario(ini, w));
  EXPECT_EQ(w.ZoneOf(w.CharUnit(*w.Character(2))), "Durotar");

  const std::pair<const char*, const char*> bad[] = {
      {"autrezone1=Mulgore;;1;2;3",
       "autrezone1=Mulgore;;1;2;3: another zone needs nom;souszone;x;y, x and y from 0 to 1000000"},
      {"autrezone1=;x;1;2", "autrezone1=;x;1;2: another zone needs nom;souszone;x;y, x and y from 0 to 1000000"},
      {"autrezone1=Mulgore;x;1;2000000",
       "autrezone1=Mulgore;x;1;2000000: another zone needs nom;souszone;x;y, x and y from 0 to 1000000"},
      {"autrezone1=Durotar;x;1;2", "autrezone1: zone \"Durotar\" given twice"},
  };
  for (const auto& [line, message] : bad) {
    TPracticeIni one;
    one.LoadFromText(std::string("[Monde]\nzone=Durotar\n") + line + "\n[Personnage-1]\nnom=A\n");
    const auto problems = CheckScenario(one);
    ASSERT_EQ(problems.size(), 1u) << line;
    EXPECT_EQ(problems[0].Text, message);
  }
}
