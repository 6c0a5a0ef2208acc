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
#include "practice/practice_scenario_check.h"
#include "support/sim_fixture.h"

using namespace practice;

namespace {

// The paths below add their own leading slash, so the macro needs no trailing one.
const std::string kData = TARNIX_PRACTICE_DATA_DIR;

// Reads in binary, so line ends reach the caller untouched and the tree comparison works on exact
// bytes. A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blank lines are kept, so index n holds line n + 1 of the file. The account lookup depends on
// that.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(Slurp(path));
  for (std::string l; std::getline(in, l);) out.push_back(Trim(l));
  return out;
}

// Projects the point on the segment and clamps the position t to the two ends. For the segment
// (0,0)-(10,0), the point (5,3) gives t = 0.5 and distance 3, while (14,3) gives t = 1.4, clamped
// to 1, and distance 5 from the end (10,0). The ends must differ, because the squared length is
// the divisor.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

class PracticeDataTest : public SimTest {
 protected:
  // An ASSERT cannot be used in a constructor, since it returns from the function. A failed load
  // is therefore recorded as a failure, but the test body still runs. GoogleTest builds a new
  // fixture for each test, so changes to W do not carry over.
  PracticeDataTest() { EXPECT_TRUE(LoadScenarioFile(kData + "/Practice/Durotar.ini", W)); }
  TPracticeWorld W;
};

}  // namespace

TEST_F(PracticeDataTest, TheFourCharactersOfTheDefaultScenario) {
  // Fatal, because the loop below dereferences characters 1 to 4.
  ASSERT_EQ(W.CharacterCount(), 4);
  EXPECT_EQ(W.Zone, "Durotar");
  struct Want {
    std::string classe;
    int32_t level;
    bool pet;
  };
  // In the order of the scenario's characters: row 0 is character 1.
  const Want want[] = {{"Démoniste", 12, true}, {"Chasseur", 20, true}, {"Mage", 10, false}, {"Guerrier", 15, false}};
  for (int32_t i = 1; i <= 4; ++i) {
    const TCharacter& c = *W.Character(i);
    EXPECT_EQ(c.Classe, want[i - 1].classe);
    EXPECT_EQ(W.CharUnit(c).Level, want[i - 1].level);
    const TUnit* pet = W.Unit(c.PetUnitId);
    // The flag stands for a pet that is out: having no pet unit and having one that is not
    // summoned both count as false.
    EXPECT_EQ(pet != nullptr && pet->Summoned, want[i - 1].pet) << i;
    EXPECT_TRUE(c.InGroup);
    EXPECT_EQ(c.Account, i);
  }
  // The fourth stands at the fishing spot with a pole in hand.
  const TUnit& fisher = W.CharUnit(*W.Character(4));
  // Fatal, because the next check reads spot 0.
  ASSERT_EQ(W.FishingSpots.size(), 1u);
  EXPECT_LE(std::hypot(fisher.X - W.FishingSpots[0].X, fisher.Y - W.FishingSpots[0].Y), W.FishingSpots[0].Radius);
  // Bags is keyed by container and slot. Container 5 holds what is worn or held, which is why the
  // food count further down looks only at containers below 5.
  EXPECT_EQ(W.Character(4)->Bags.at({5, 16}).Item, "Canne à pêche");
}

namespace {
// The edges of a route file, each as (x1, y1, x2, y2) in both directions.
std::set<std::array<int64_t, 4>> EdgesBothWays(const TPracticeIni& route) {
  std::set<std::array<int64_t, 4>> edges;
  // Sections are numbered from 1 and the reading stops at the first missing number, so an edge
  // after a gap would not be found.
  for (int n = 1; route.HasSection("arete-" + std::to_string(n)); ++n) {
    const std::string s = "arete-" + std::to_string(n);
    const int64_t x1 = route.GetInt(s, "x1"), y1 = route.GetInt(s, "y1"), x2 = route.GetInt(s, "x2"),
                  y2 = route.GetInt(s, "y2");
    // Storing both directions lets a loop run either way along an edge: (10,20)-(30,40) goes in as
    // {10,20,30,40} and {30,40,10,20}. Lookups are exact, so a corner must match the route file to
    // the unit.
    edges.insert({x1, y1, x2, y2});
    edges.insert({x2, y2, x1, y1});
  }
  return edges;
}
}  // namespace

// Each character's farm cycle (by level) has creatures of a fitting level along every leg, close
// enough for Tab, and every leg is an edge of the zone's route graph.
TEST_F(PracticeDataTest, CreaturesAlongEachFarmLoopOnTheRouteGraph) {
  TPracticeIni cycles, route;
  ASSERT_TRUE(cycles.LoadFromFile(kData + "/Cycles.ini"));
  ASSERT_TRUE(route.LoadFromFile(kData + "/Path/DUROTAR_PathFile.ini"));
  const std::set<std::array<int64_t, 4>> edges = EdgesBothWays(route);
  // The fourth character is left out: it stands at the fishing spot and is not tied to a farm loop
  // here.
  for (int32_t i : {1, 2, 3}) {
    const int32_t level = W.CharUnit(*W.Character(i)).Level;
    std::string sec;
    // The first section that fits wins, as a filled sec ends the loop. Both level bounds are
    // inclusive, and a missing bound falls back to 1 or 60, so a cycle without levels fits the
    // whole range.
    for (int n = 1; sec.empty() && cycles.HasSection("Cycle-" + std::to_string(n)); ++n) {
      const std::string s = "Cycle-" + std::to_string(n);
      if (cycles.Get(s, "zone") == "Durotar" && cycles.GetInt(s, "levelFrom", 1) <= level &&
          level <= cycles.GetInt(s, "levelTo", 60))
        sec = s;
    }
    ASSERT_FALSE(sec.empty()) << "no cycle for level " << level;
    std::vector<std::pair<int64_t, int64_t>> pts;
    // Corners are counted by their x keys alone and end at the first missing number.
    for (int j = 1; cycles.HasKey(sec, "x" + std::to_string(j)); ++j)
      pts.emplace_back(cycles.GetInt(sec, "x" + std::to_string(j)), cycles.GetInt(sec, "y" + std::to_string(j)));
    // With two corners the closing leg would be the first leg walked backwards, so a real loop
    // needs three.
    ASSERT_GE(pts.size(), 3u);
    for (size_t k = 0; k < pts.size(); ++k) {
      // The modulo closes the loop: with four corners, k = 3 joins the last corner to corner 0.
      const auto a = pts[k], b = pts[(k + 1) % pts.size()];
      EXPECT_TRUE(edges.count({a.first, a.second, b.first, b.second})) << sec << " leg " << k;
      int near = 0;
      // A creature counts when it is hostile, not elite, within three levels and nearer to the leg
      // than half of kTabRange. A level 10 character thus accepts levels 7 to 13. The distance is
      // to the closest point of the leg, so a creature near a corner can serve both legs that meet
      // there.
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
    // Spells are matched by name without rank, so several ranks of one spell must share the file's
    // single cooldown.
    for (int32_t i = 1; i <= W.CharacterCount(); ++i)
      for (const TPracticeSpell& sp : W.Character(i)->Spells)
        if (sp.Name == ini.Get(s, "name")) {
          EXPECT_EQ(sp.CooldownMs, ini.GetInt(s, "Cooldown")) << sp.Name;
          ++checked;
        }
  }
  // A name that no character knows is passed over in silence, so this floor keeps the test from
  // succeeding with next to nothing compared. It counts matches, not names: a spell known to two
  // characters adds two.
  EXPECT_GE(checked, 8);
}

TEST_F(PracticeDataTest, AccountsScrollsAndTheSavedVariablesTree) {
  const auto accounts = Lines(kData + "/Comptes.txt");
  for (int32_t i = 1; i <= W.CharacterCount(); ++i) {
    const int32_t k = W.Character(i)->Account;
    // Account k is line k of the file, hence index k - 1 below. The size is checked first to keep
    // that index in range.
    ASSERT_GE(static_cast<int32_t>(accounts.size()), k);
    const std::string account = accounts[static_cast<size_t>(k - 1)];
    EXPECT_EQ(account, "PRATIQUE" + std::to_string(k));
    // The shipped tree is what the practice client writes for this scenario, so that the table the
    // program loads for an account holds the same indexes as the add-on's records.
    TAddon addon(W, i, 200);
    // After a change to the scenario, TARNIX_WRITE_PRACTICE_TREE=1 writes the shipped tree anew.
    if (std::getenv("TARNIX_WRITE_PRACTICE_TREE")) {
      // Only the presence of the variable matters, not its value. This write comes before the
      // comparison, which then reads the fresh files.
      ASSERT_TRUE(WriteSavedVariables(kData + "/WTF/Account", account, addon.Strings(), W, k));
    }
    // Goes to the fixture's work directory, so an ordinary run leaves the shipped tree alone.
    ASSERT_TRUE(WriteSavedVariables(WorkDir(), account, addon.Strings(), W, k));
    // The comparison is byte for byte, so a change in order, spacing or line ends in the writer's
    // output also shows up here.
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
      // The first field is the buff and the fields after it are the scrolls that give it:
      // "B;S1;S2" lists S1 and S2 for B. The scroll must stand on a line of its own buff; under
      // another buff it does not count.
      listed |= f[0] == k.Buff && std::find(f.begin() + 1, f.end(), k.Name) != f.end();
    }
    EXPECT_TRUE(listed) << k.Name;
  }
}

// The scenarios of the druid, priest, rogue and shaman, and of the warrior with a priest: clean for
// the checker, the classes in one group with the spells their routines ask for, named byte for byte.
TEST(PracticeDataFiles, TheClassAndPartyScenariosLoadClean) {
  // An entry is a spell name, with ";" and a rank where the rank matters. Both scenario files
  // below use this list, so an entry added here is demanded of both priests.
  const std::vector<std::string> priest{"Attaque",
                                        "Tir",
                                        "Châtiment",
                                        "Soins inférieurs;Rang 1",
                                        "Soins inférieurs;Rang 2",
                                        "Soins inférieurs;Rang 3",
                                        "Rénovation;Rang 1",
                                        "Rénovation;Rang 2",
                                        "Mot de pouvoir : Bouclier",
                                        "Mot de l'ombre : Douleur",
                                        "Mot de pouvoir : Robustesse",
                                        "Feu intérieur",
                                        "Cri psychique",
                                        "Attaque mentale"};
  const std::vector<std::string> druid{"Forme d'ours",
                                       "Forme de sélénien",
                                       "Colère",
                                       "Eclat lunaire",
                                       "Sarments",
                                       "Toucher guérisseur;Rang 1",
                                       "Toucher guérisseur;Rang 2",
                                       "Toucher guérisseur;Rang 3",
                                       "Marque du fauve",
                                       "Epines",
                                       "Emprise de la nature",
                                       "Attaque"};
  const std::vector<std::string> rogue{"Attaque pernicieuse", "Eviscération", "Camouflage", "Lancer", "Attaque"};
  // These lists are minimums: a character may know more spells than its list names.
  const std::vector<std::string> shaman{"Eclair;Rang 1",         "Eclair;Rang 2",           "Eclair;Rang 3",
                                        "Bouclier de foudre",    "Totem de Peau de pierre", "Vague de soins;Rang 1",
                                        "Vague de soins;Rang 2", "Arme Croque-roc",         "Attaque"};
  struct Want {
    std::string classe, race;
    int32_t level;
    std::vector<std::string> spells;
  };
  struct File {
    std::string name;
    std::vector<Want> characters;
  };
  // The order of the characters must follow their numbers in the scenario, as row i - 1 is
  // compared with character i.
  const File files[] = {
      {"Durotar-classes.ini",
       {{"Druide", "Tauren", 12, druid},
        {"Prêtre", "Troll", 12, priest},
        {"Voleur", "Orc", 12, rogue},
        {"Chaman", "Orc", 12, shaman}}},
      {"Durotar-groupe.ini",
       {{"Guerrier", "Orc", 15, {"Attaque", "Frappe héroïque", "Charge"}}, {"Prêtre", "Troll", 12, priest}}},
  };
  for (const File& f : files) {
    TPracticeIni ini;
    ASSERT_TRUE(ini.LoadFromFile(kData + "/Practice/" + f.name)) << f.name;
    // Each problem becomes a failure of its own with its line, and the test goes on, so one run
    // shows them all.
    for (const TScenarioProblem& p : CheckScenario(ini)) ADD_FAILURE() << f.name << ":" << p.Line << ": " << p.Text;
    TPracticeWorld w;
    // Loads from the ini that was just checked, so both steps see the same text.
    ASSERT_TRUE(LoadScenario(ini, w)) << f.name;
    // Fatal, because the loop indexes the expected characters by this count.
    ASSERT_EQ(w.CharacterCount(), static_cast<int32_t>(f.characters.size())) << f.name;
    for (int32_t i = 1; i <= w.CharacterCount(); ++i) {
      const TCharacter& c = *w.Character(i);
      const Want& want = f.characters[static_cast<size_t>(i - 1)];
      EXPECT_EQ(c.Classe, want.classe) << f.name << " " << i;
      EXPECT_EQ(c.Race, want.race) << f.name << " " << i;
      EXPECT_EQ(w.CharUnit(c).Level, want.level) << f.name << " " << i;
      EXPECT_TRUE(c.InGroup) << f.name << " " << i;
      EXPECT_EQ(c.Account, i) << f.name;
      for (const std::string& spell : want.spells) {
        // "Rénovation;Rang 2" splits into name and rank, and both must match. "Camouflage" gives
        // one part, and then a spell of that name passes whatever its rank.
        const auto part = SplitFields(spell, ';');
        const bool known = std::any_of(c.Spells.begin(), c.Spells.end(), [&](const TPracticeSpell& s) {
          return s.Name == part[0] && (part.size() == 1 || s.Rank == part[1]);
        });
        EXPECT_TRUE(known) << f.name << " " << c.Classe << " lacks " << spell;
      }
      // Offsets are the places in the book: never twice the same.
      std::set<std::pair<int32_t, int32_t>> offsets;
      // insert reports false for a pair already present. The book type is part of the pair, so the
      // same offset may occur in two different books.
      for (const TPracticeSpell& s : c.Spells)
        EXPECT_TRUE(offsets.insert({s.BookType, s.Offset}).second) << f.name << " " << s.Name;
    }
  }
}

TEST(PracticeDataFiles, WhatTheNewClassesNeedIsInTheirHands) {
  TPracticeWorld w;
  ASSERT_TRUE(LoadScenarioFile(kData + "/Practice/Durotar-classes.ini", w));
  // The return type is written out because a plain lambda would return a copy. The first spell of
  // that name wins, whatever its rank.
  auto spell = [&](int32_t ch, const std::string& name) -> const TPracticeSpell& {
    for (const TPracticeSpell& s : w.Character(ch)->Spells)
      if (s.Name == name) return s;
    ADD_FAILURE() << name;
    // After the recorded failure the caller still needs a spell to refer to, so the first one
    // stands in. This needs a spell list that is not empty.
    return w.Character(ch)->Spells.front();
  };
  // The shadow word's debuff under the name the add-on reports, and the forms with their power kinds.
  EXPECT_EQ(spell(2, "Mot de l'ombre : Douleur").AuraName(), "Mot de l'ombre\xC3\x82\xC2\xA0: Douleur");
  EXPECT_EQ(spell(1, "Forme d'ours").Effect, TSpellEffect::Form);
  // For a form, Amount holds the power kind the form switches to and not a quantity.
  EXPECT_EQ(spell(1, "Forme d'ours").Amount, kPowerRage);
  EXPECT_EQ(spell(1, "Forme de sélénien").Amount, kPowerMana);
  EXPECT_EQ(spell(3, "Attaque pernicieuse").Effect, TSpellEffect::Strike);
  EXPECT_EQ(spell(3, "Eviscération").Effect, TSpellEffect::Finisher);
  EXPECT_EQ(w.CharUnit(*w.Character(3)).PowerKind, kPowerEnergy);
  // A wand for the priest's "Tir", a throwing weapon for the rogue, a main-hand weapon for the shaman.
  EXPECT_EQ(w.Character(2)->Bags.at({5, 18}).Item, "Baguette magique inférieure");
  EXPECT_EQ(w.ItemKind(w.Character(3)->Bags.at({5, 18}).Item)->Kind, "arme");
  EXPECT_EQ(w.ItemKind(w.Character(4)->Bags.at({5, 16}).Item)->Kind, "arme");
  // Food for all, drink for the mana users, bandages and potions.
  for (int32_t ch = 1; ch <= 4; ++ch) {
    const TCharacter& c = *w.Character(ch);
    int32_t food = 0, drink = 0, bandages = 0, potions = 0;
    for (const auto& [at, slot] : c.Bags) {
      // Worn items are skipped, and so are items without an entry among the item kinds, for which
      // the lookup gives null.
      const TItemKind* k = at.first < 5 ? w.ItemKind(slot.Item) : nullptr;
      if (!k) continue;
      // Adds one for each matching slot, so a full stack counts the same as a single piece. The
      // checks below only ask whether there is some.
      food += k->Kind == "nourriture", drink += k->Kind == "boisson", bandages += k->Kind == "bandage";
      potions += k->Kind == "soins";
    }
    EXPECT_GT(food, 0) << ch;
    // Comparing the two truth values checks both ways: a mana user must carry drink, and the
    // others must carry none.
    EXPECT_EQ(drink > 0, w.CharUnit(c).PowerKind == kPowerMana) << ch;
    EXPECT_GT(bandages, 0) << ch;
    EXPECT_GT(potions, 0) << ch;
  }
  // They stand on the corners of the level 10-15 loop.
  TPracticeIni cycles;
  ASSERT_TRUE(cycles.LoadFromFile(kData + "/Cycles.ini"));
  std::set<std::pair<int64_t, int64_t>> corners;
  for (int j = 1; cycles.HasKey("Cycle-2", "x" + std::to_string(j)); ++j)
    corners.insert(
        {cycles.GetInt("Cycle-2", "x" + std::to_string(j)), cycles.GetInt("Cycle-2", "y" + std::to_string(j))});
  // The section is named outright above, so this catches a renumbering that would put another
  // level range under Cycle-2.
  ASSERT_EQ(cycles.GetInt("Cycle-2", "levelFrom"), 10);
  for (int32_t ch = 1; ch <= 4; ++ch) {
    const TUnit& u = w.CharUnit(*w.Character(ch));
    // Corners are whole numbers while units stand at fractional positions, so the position is
    // rounded first: 120.4 matches 120.
    EXPECT_TRUE(corners.count({std::llround(u.X), std::llround(u.Y)})) << ch;
  }
}

// The checker knows the new spell effects and refuses a form without its power kind and a spell
// paid in a power kind that does not exist.
TEST(PracticeDataFiles, TheCheckerReadsTheNewSpellFields) {
  struct Case {
    const char* spell;
    const char* problem;  // "" when sound
  };
  // The effect is the eighth field, valeur the ninth and the power kind the fifteenth. "forme;2"
  // is refused because 2 is not 0, 1 or 3, and the line that ends at "forme" because its ninth
  // field is absent. The strike ending in "3" is sound, while "energie" and "7" in that same place
  // are not.
  const Case cases[] = {
      {"1;1;Forme d'ours;;0;0;0;forme;1;0;0;Forme d'ours", ""},
      {"1;1;Griffe;Rang 1;40;0;0;frappe;15;500;0;;0;0;3", ""},
      {"1;1;Eviscération;Rang 2;35;0;0;finition;17;500", ""},
      {"1;1;Feindre la mort;;80;0;30000;feindre;0;0;6000", ""},
      {"1;1;Forme de rien;;0;0;0;forme;2;0;0;Forme", "a form needs its power kind as valeur (0, 1 or 3)"},
      {"1;1;Forme sans valeur;;0;0;0;forme", "a form needs its power kind as valeur (0, 1 or 3)"},
      {"1;1;Griffe;Rang 1;40;0;0;frappe;15;500;0;;0;0;energie", "bad power kind \"energie\""},
      {"1;1;Griffe;Rang 1;40;0;0;frappe;15;500;0;;0;0;7", "bad power kind \"7\""},
  };
  for (const Case& c : cases) {
    TPracticeIni ini;
    // The spell must stay on the sixth line of this text, because the line number is checked
    // below.
    ini.LoadFromText(std::string("[Monde]\nzone=Durotar\n[Personnage-1]\nnom=A\nclasse=Druide\nsort1=") + c.spell +
                     "\n");
    const auto problems = CheckScenario(ini);
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(problems.empty()) << c.spell << ": " << (problems.empty() ? "" : problems[0].Text);
    } else {
      // Exactly one problem: a bad field must not bring further reports with it, and the next
      // lines read entry 0.
      ASSERT_EQ(problems.size(), 1u) << c.spell;
      EXPECT_EQ(problems[0].Text, std::string("sort1: ") + c.problem) << c.spell;
      EXPECT_EQ(problems[0].Line, 6) << c.spell;
    }
  }
}

// The scenario of two zones: clean for the checker; the mage in Durotar and the warlock in Les
// Tarides each stand on a corner of their zone's loop for their level, whose legs are edges of that
// zone's route file with a creature of the same zone along each.
TEST(PracticeDataFiles, TheTwoZoneScenarioHasALoopInEachZone) {
  TPracticeIni ini, cycles;
  ASSERT_TRUE(ini.LoadFromFile(kData + "/Practice/Durotar-tarides.ini"));
  for (const TScenarioProblem& p : CheckScenario(ini)) ADD_FAILURE() << p.Line << ": " << p.Text;
  TPracticeWorld w;
  ASSERT_TRUE(LoadScenario(ini, w));
  ASSERT_TRUE(cycles.LoadFromFile(kData + "/Cycles.ini"));
  // The zone text must be the same in the scenario and in the cycle file, as it is compared whole
  // with both.
  const std::pair<int32_t, std::string> placed[] = {{1, "Durotar"}, {2, "Les Tarides (the Barrens)"}};
  for (const auto& [ch, zone] : placed) {
    const TUnit& me = w.CharUnit(*w.Character(ch));
    // Adds the zone to the failures that follow in this round, since most of their messages do not
    // name it.
    SCOPED_TRACE(zone);
    ASSERT_EQ(w.ZoneOf(me), zone);
    TPracticeIni route;
    // The route file is chosen by character number, not by zone name, so a further row in the
    // table above needs its own choice here.
    ASSERT_TRUE(route.LoadFromFile(kData + "/Path/" + (ch == 1 ? std::string("DUROTAR") : std::string("LESTARIDES")) +
                                   "_PathFile.ini"));
    const std::set<std::array<int64_t, 4>> edges = EdgesBothWays(route);
    std::string sec;
    for (int n = 1; sec.empty() && cycles.HasSection("Cycle-" + std::to_string(n)); ++n) {
      const std::string s = "Cycle-" + std::to_string(n);
      if (cycles.Get(s, "zone") == zone && cycles.GetInt(s, "levelFrom", 1) <= me.Level &&
          me.Level <= cycles.GetInt(s, "levelTo", 60))
        sec = s;
    }
    ASSERT_FALSE(sec.empty()) << "no cycle for level " << me.Level;
    std::vector<std::pair<int64_t, int64_t>> pts;
    for (int j = 1; cycles.HasKey(sec, "x" + std::to_string(j)); ++j)
      pts.emplace_back(cycles.GetInt(sec, "x" + std::to_string(j)), cycles.GetInt(sec, "y" + std::to_string(j)));
    ASSERT_GE(pts.size(), 3u);
    // The unit must stand on a corner itself, once its position is rounded to whole numbers; a
    // place along a leg is not enough.
    EXPECT_NE(std::find(pts.begin(), pts.end(), std::pair<int64_t, int64_t>{std::llround(me.X), std::llround(me.Y)}),
              pts.end());
    for (size_t k = 0; k < pts.size(); ++k) {
      const auto a = pts[k], b = pts[(k + 1) % pts.size()];
      EXPECT_TRUE(edges.count({a.first, a.second, b.first, b.second})) << sec << " leg " << k;
      int near = 0;
      // The zone is compared as well, because distance looks only at coordinates and a creature of
      // the other zone could have similar ones. Elite creatures count here, unlike in the farm
      // loop test above.
      for (const TUnit& u : w.Units())
        if (u.Kind == TUnitKind::Creature && u.Hostile && w.ZoneOf(u) == zone && std::abs(u.Level - me.Level) <= 3 &&
            SegmentDistance(u.X, u.Y, a.first, a.second, b.first, b.second) < kTabRange / 2)
          ++near;
      EXPECT_GE(near, 1) << sec << " leg " << k;
    }
  }
}
