// The class routines' choices in one decision tick, and the group rules: whom an assistant heals,
// which leader it takes, how it follows. Each case starts from a fresh window root with the spells
// it names, and reads back what reached the game's chat line.
#include <algorithm>
#include <functional>
#include <map>
#include <regex>

#include "creatures/chat_commands.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/sim_fixture.h"

namespace {

const char* const kDouleur = "Mot de l'ombre\xC3\x82\xC2\xA0: Douleur";

class RoutinesTest : public SimTest {
  // The step table's lambdas set the state up through these.
 public:
  void SetUp() override {
    for (auto& cm : CM) cm.reset();  // no other window's character to take as a leader
    Window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 1024, 768));
    Chat = std::make_unique<ChatRecorder>(Sim(), Window);
    Fresh("Guerrier", {});
  }

  // A new root object for a character of that class knowing those spells ("Name" or
  // "Name;Rang N"), at full health and power, fighting a level-12 creature at 80 %.
  void Fresh(const std::string& classe, const std::vector<const char*>& spells) {
    Manager = std::make_unique<TCreatureManager>(Window, "");
    P = Manager->Player.get();
    P->Classe = classe;
    P->Name = "Moi";
    P->SetLevel(12);
    P->Health = P->HealthMax = 500;
    P->Power = P->PowerMax = 1000;
    P->Position = Int64Point(500000, 500000);
    Names.clear();
    int32_t offset = 1;
    for (const char* s : spells) {
      const std::string entry = s;
      P->SpellBook->AddOrUpdateSpell(offset, CONST_BOOKTYPE_SPELL,
                                     entry + (entry.find(';') == std::string::npos ? ";;0" : ";0"));
      const size_t sep = entry.find(";Rang ");
      Names[offset++] = sep == std::string::npos ? entry : entry.substr(0, sep) + " r" + entry.substr(sep + 6);
    }
    Aim(80);
    Sim().RunFor(20000);  // past the cooldowns a fresh spell entry starts with
    Seen = Chat->Texts().size();
  }

  void TearDown() override {
    for (auto& cm : CM) cm.reset();
  }

  TCreatureSimple& Aim(int health) {
    P->Target = std::make_unique<TCreatureSimple>();
    TCreatureSimple& t = *P->Target;
    t.Name = "Sanglier";
    t.Level = 12;
    t.Health = health;
    t.HealthMax = 100;
    return t;
  }

  TItem* Give(int bag, int slot, const std::string& name, int qty = 1) {
    TItem* item = P->SacADos->SetItem(bag, slot, std::make_unique<TItem>());
    item->Bag = bag;
    item->Slot = slot;
    item->Name = name;
    item->Qty = qty;
    return item;
  }

  TCreatureSimple& Member(int index, const std::string& name, int health, int healthMax, int64_t dx = 1000) {
    TCreatureSimple& m = *Manager->Party[static_cast<size_t>(index)];
    m.Name = name;
    m.Health = health;
    m.HealthMax = healthMax;
    m.Level = 12;
    m.LastUpdate = CurrentTick();
    m.Position = Int64Point(P->Position.X + dx, P->Position.Y);
    return m;
  }

  // What the game received since the last call, spells by name ("Name rN" for a ranked entry,
  // "Name -> Unit" when cast on a named unit), other commands as they were typed.
  std::vector<std::string> Sent() {
    static const std::regex cast(R"re(^/script (?:TargetUnit\("([^"]*)"\))?CastSpell\((\d+),BOOKTYPE_SPELL\);)re");
    const auto texts = Chat->Texts();
    std::vector<std::string> out;
    for (size_t i = Seen; i < texts.size(); ++i) {
      std::smatch m;
      if (std::regex_search(texts[i], m, cast)) {
        std::string name = Names[std::stoi(m[2])];
        if (m[1].matched) name += " -> " + m[1].str();
        out.push_back(name);
      } else {
        out.push_back(texts[i]);
      }
    }
    Seen = texts.size();
    return out;
  }

  plat::WindowHandle Window = 0;
  std::unique_ptr<ChatRecorder> Chat;
  std::unique_ptr<TCreatureManager> Manager;
  TCreature* P = nullptr;
  std::map<int32_t, std::string> Names;
  size_t Seen = 0;
};

using Casts = std::vector<std::string>;

// One decision of one routine, from a described state, and what it sent.
struct Step {
  const char* What;
  const char* Classe;
  std::vector<const char*> Spells;  // owned: a list in braces would not outlive the table's declaration
  std::function<void(RoutinesTest&, TCreature&)> State;
  std::function<bool(TCreature&)> Routine;
  Casts Expected;
};

bool Combat(TCreature& p) {
  p.GestionCombatSelonClasse();
  return true;
}
bool HorsCombat(TCreature& p) {
  p.GestionHorsCombatSelonClasse();
  return true;
}

TEST_F(RoutinesTest, EachClassChoosesItsStepAsListed) {
  const std::vector<Step> steps = {
      {"a druid in cat form two distance classes away does nothing",
       "Druide",
       {"Griffe", "Morsure féroce", "Attaque", "Forme de félin"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Forme de félin", "Emprise de la nature", "Epines"};
         p.InteractionDistance = 2;
       },
       Combat,
       {}},
      {"a cat with three points on a target at 55 % bites",
       "Druidesse",
       {"Griffe", "Morsure féroce", "Attaque"},
       [](RoutinesTest& t, TCreature& p) {
         p.Buffs = {"Forme de félin", "Emprise de la nature", "Epines"};
         p.InteractionDistance = 1;
         p.ComboPoints = 3;
         t.Aim(55);
       },
       Combat,
       {"Morsure féroce"}},
      {"a cat with two points on that target claws",
       "Druide",
       {"Griffe", "Morsure féroce", "Attaque"},
       [](RoutinesTest& t, TCreature& p) {
         p.Buffs = {"Forme de félin", "Emprise de la nature", "Epines"};
         p.InteractionDistance = 1;
         p.ComboPoints = 2;
         t.Aim(55);
       },
       Combat,
       {"Griffe"}},
      {"a bear whose target is out of reach leaves its form",
       "Druide",
       {"Forme d'ours", "Mutiler", "Attaque"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Forme d'ours", "Emprise de la nature", "Epines"};
         p.InteractionDistance = 2;
       },
       Combat,
       {"Forme d'ours"}},
      {"a moonkin out of mana leaves its form",
       "Druide",
       {"Forme de sélénien", "Colère"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Forme de sélénien", "Emprise de la nature", "Epines"};
         p.Power = 150;
       },
       Combat,
       {"Forme de sélénien"}},
      {"a druid in its own shape, rested, takes the moonkin form",
       "Druide",
       {"Forme de sélénien", "Colère", "Sarments"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Emprise de la nature", "Epines"};
       },
       Combat,
       {"Forme de sélénien"}},
      {"a moonkin roots, then burns, then casts Wrath",
       "Druide",
       {"Forme de sélénien", "Colère", "Sarments", "Eclat lunaire"},
       [](RoutinesTest& t, TCreature& p) {
         p.Buffs = {"Forme de sélénien", "Emprise de la nature", "Epines"};
         t.P->Target->Debuffs = {"Sarments", "Eclat lunaire"};
       },
       Combat,
       {"Colère"}},
      {"a hurt druid heals itself with the rank its missing health is worth",
       "Druide",
       {"Toucher guérisseur;Rang 1", "Toucher guérisseur;Rang 2", "Toucher guérisseur;Rang 3", "Colère"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Emprise de la nature", "Epines"};
         p.Health = 250;  // 250 missing: rank 3 needs 243
       },
       Combat,
       {"Toucher guérisseur r3"}},
      {"a rogue with three points on a target at 55 % eviscerates",
       "Voleur",
       {"Eviscération", "Attaque pernicieuse", "Attaque"},
       [](RoutinesTest& t, TCreature& p) {
         p.ComboPoints = 3;
         p.InteractionDistance = 1;
         t.Aim(55);
       },
       Combat,
       {"Eviscération"}},
      {"with two it strikes again",
       "Voleur",
       {"Eviscération", "Attaque pernicieuse", "Attaque"},
       [](RoutinesTest& t, TCreature& p) {
         p.ComboPoints = 2;
         p.InteractionDistance = 1;
         p.Action1Auto = true;
         t.Aim(55);
       },
       Combat,
       {"Attaque pernicieuse"}},
      {"a rogue opens with its thrown weapon",
       "Voleur",
       {"Lancer", "Attaque"},
       [](RoutinesTest&, TCreature& p) { p.InteractionDistance = 3; },
       HorsCombat,
       {"Lancer"}},
      {"a priest at half mana with a wand goes on to the wand",
       "Prêtre",
       {"Châtiment", "Tir", "Mot de pouvoir : Bouclier", "Feu intérieur"},
       [](RoutinesTest& t, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur"};
         p.Power = 500;
         t.Give(5, CONST_INVSLOT_RANGED, "Baguette magique inférieure");
       },
       Combat,
       {"Tir"}},
      {"without a wand it smites",
       "Prêtresse",
       {"Châtiment", "Tir", "Mot de pouvoir : Bouclier", "Feu intérieur"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur"};
         p.Power = 500;
       },
       Combat,
       {"Châtiment"}},
      {"the shadow word is looked for under the name the add-on gives it",
       "Prêtre",
       {"Mot de l'ombre : Douleur", "Attaque mentale", "Châtiment"},
       [](RoutinesTest& t, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur"};
         t.P->Target->Debuffs = {kDouleur};
       },
       Combat,
       {"Attaque mentale"}},
      {"a target without it gets it",
       "Prêtre",
       {"Mot de l'ombre : Douleur", "Attaque mentale", "Châtiment"},
       [](RoutinesTest& t, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur"};
         t.P->Target->Debuffs = {"Mot de l'ombre : Douleur"};  // the spell's own name is not the debuff's
       },
       Combat,
       {"Mot de l'ombre : Douleur"}},
      {"a priest near death screams first",
       "Prêtre",
       {"Rénovation;Rang 1", "Rénovation;Rang 2", "Soins inférieurs;Rang 3", "Cri psychique"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur"};
         p.Health = 60;  // 12 %
       },
       Combat,
       {"Cri psychique"}},
      {"then renews itself with the best rank it knows",
       "Prêtre",
       {"Rénovation;Rang 1", "Rénovation;Rang 2", "Soins inférieurs;Rang 3"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur"};
         p.Health = 60;  // 440 missing: rank 3 would do, rank 2 is the best known
       },
       Combat,
       {"Rénovation r2"}},
      {"a renewed priest heals instead",
       "Prêtre",
       {"Rénovation;Rang 1", "Rénovation;Rang 2", "Soins inférieurs;Rang 3"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Ame affaiblie", "Feu intérieur", "Rénovation"};
         p.Health = 60;
       },
       Combat,
       {"Soins inférieurs r3"}},
      {"a shaman shields itself first",
       "Chaman",
       {"Bouclier de foudre", "Eclair", "Totem de Peau de pierre"},
       [](RoutinesTest&, TCreature&) {},
       Combat,
       {"Bouclier de foudre"}},
      {"then plants its totem",
       "Chaman",
       {"Bouclier de foudre", "Eclair", "Totem de Peau de pierre"},
       [](RoutinesTest&, TCreature& p) { p.Buffs = {"Bouclier de foudre"}; },
       Combat,
       {"Totem de Peau de pierre"}},
      {"a hurt shaman heals by its missing health",
       "Chaman",
       {"Vague de soins;Rang 1", "Vague de soins;Rang 2", "Vague de soins;Rang 3", "Eclair"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Bouclier de foudre", "Peau de pierre"};
         p.Health = 150;  // 350 missing: rank 3 needs 155
       },
       Combat,
       {"Vague de soins r3"}},
      {"a shaman whose weapon carries no enchantment casts one",
       "Chaman",
       {"Arme Croque-roc", "Bouclier de foudre"},
       [](RoutinesTest& t, TCreature&) { t.Give(5, 16, "Hache en fer"); },
       [](TCreature& p) { return p.GererBuffsChaman(); },
       {"Arme Croque-roc"}},
      {"the enchantment shows as a buff named after the weapon",
       "Chaman",
       {"Arme Croque-roc", "Bouclier de foudre"},
       [](RoutinesTest& t, TCreature& p) {
         t.Give(5, 16, "Hache en fer");
         p.Buffs = {"Hache en fer"};
       },
       [](TCreature& p) { return p.GererBuffsChaman(); },
       {"Bouclier de foudre"}},
      {"an empty hand has nothing to enchant",
       "Chaman",
       {"Arme Croque-roc", "Bouclier de foudre"},
       [](RoutinesTest& t, TCreature&) { t.Give(5, 16, "slotvide"); },
       [](TCreature& p) { return p.GererBuffsChaman(); },
       {"Bouclier de foudre"}},
      {"a warrior tries both strikes in one tick",
       "Guerrier",
       {"Fulgurance", "Frappe héroïque", "Attaque"},
       [](RoutinesTest&, TCreature& p) {
         p.Buffs = {"Cri de guerre", "Rage sanguinaire"};
         p.Action1Auto = true;
         p.InteractionDistance = 1;
         p.Target->Debuffs = {"Pourfendre"};
       },
       Combat,
       {"Fulgurance", "Frappe héroïque"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    Fresh(s.Classe, s.Spells);
    s.State(*this, *P);
    s.Routine(*P);
    EXPECT_EQ(Sent(), s.Expected);
  }
}

TEST_F(RoutinesTest, HealRanksFollowTheMissingHealth) {
  struct Case {
    int Health, HealthMax;
    const char* Expected;  // "" when no rank is worth casting
  };
  // A unit whose maximum is a percentage counts level × missing percent × 120.
  const Case cases[] = {
      {500, 1000, "Soins inférieurs r3"},  // 500 missing
      {900, 1000, ""},                     // above 80 %: no heal at all
      {300, 400, "Soins inférieurs r2"},   // 100 missing
      {320, 400, "Soins inférieurs r2"},   // exactly 80 %, 80 missing: rank 2's threshold
      {200, 250, "Soins inférieurs r1"},   // 50 missing: rank 1's threshold
      {160, 200, ""},                      // 40 missing: not worth rank 1
      {50, 100, "Soins inférieurs r3"},    // a percentage: 12 × 50 × 120
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Health) + "/" + std::to_string(c.HealthMax));
    Fresh("Prêtre", {"Soins inférieurs;Rang 1", "Soins inférieurs;Rang 2", "Soins inférieurs;Rang 3"});
    P->Health = c.Health;
    P->HealthMax = c.HealthMax;
    P->GererSoinsPretre(*P);
    EXPECT_EQ(Sent(), c.Expected[0] ? Casts{c.Expected} : Casts{});
  }
}

TEST_F(RoutinesTest, ARankThatCannotBeCastPassesToTheNext) {
  Fresh("Druide", {"Toucher guérisseur;Rang 1", "Toucher guérisseur;Rang 2", "Toucher guérisseur;Rang 3"});
  P->SpellBook->FindSpell("Toucher guérisseur", 3)->Cout = 5000;  // more than the druid has
  P->Health = 200;
  EXPECT_TRUE(P->GererSoinsDruide(*P));
  EXPECT_EQ(Sent(), Casts{"Toucher guérisseur r2"});
}

// --- Group play ----------------------------------------------------------------------------------

TEST_F(RoutinesTest, AnAssistingPriestHealsTheMostHurtMemberByName) {
  Fresh("Prêtre", {"Soins inférieurs;Rang 1", "Soins inférieurs;Rang 2", "Soins inférieurs;Rang 3",
                   "Mot de pouvoir : Robustesse", "Feu intérieur"});
  P->TachePermanente->SetTachePermanente(tpAssisterJoueur);
  P->Buffs = {"Mot de pouvoir : Robustesse", "Feu intérieur"};
  Member(1, "Grom", 500, 1000);
  Member(2, "Zul", 650, 1000);
  // Their buffs wait: a hurt member comes first.
  P->GestionHorsCombatSelonClasse();
  EXPECT_EQ(Sent(), Casts{"Soins inférieurs r3 -> Grom"});
}

TEST_F(RoutinesTest, MembersThatCannotBeHealedAreLeftAlone) {
  struct Case {
    const char* What;
    std::function<void(TCreatureSimple&)> Change;
  };
  const Case cases[] = {
      {"a record that stopped coming", [](TCreatureSimple& m) { m.LastUpdate = CurrentTick() - 20000; }},
      {"too far to reach", [](TCreatureSimple& m) { m.Position.X += 6000; }},
      {"dead", [](TCreatureSimple& m) { m.Health = 0; }},
      {"health above its maximum", [](TCreatureSimple& m) { m.Health = 5000; }},
      {"no maximum", [](TCreatureSimple& m) { m.HealthMax = 0; }},
      {"the character itself seen as a member", [](TCreatureSimple& m) { m.Name = "Moi"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Fresh("Prêtre", {"Soins inférieurs;Rang 1", "Soins inférieurs;Rang 2", "Soins inférieurs;Rang 3"});
    Sim().RunFor(30000);
    c.Change(Member(1, "Grom", 300, 1000));
    EXPECT_FALSE(P->GererSoinsGroupePretre());
    EXPECT_EQ(Sent(), Casts{});
  }
  // The priest itself, more hurt than anyone, heals itself without a name.
  Fresh("Prêtre", {"Soins inférieurs;Rang 1", "Soins inférieurs;Rang 2", "Soins inférieurs;Rang 3"});
  Member(1, "Grom", 700, 1000);
  P->Health = 200;
  P->SetInCombat(true);
  EXPECT_TRUE(P->GererSoinsGroupePretre());
  EXPECT_EQ(Sent(), Casts{"Soins inférieurs r3"});
}

TEST_F(RoutinesTest, AnAssistingPriestBuffsItselfThenItsParty) {
  Fresh("Prêtre", {"Mot de pouvoir : Robustesse", "Feu intérieur"});
  Member(1, "Grom", 1000, 1000);
  Member(2, "Zul", 1000, 1000).Buffs = {"Mot de pouvoir : Robustesse"};
  EXPECT_TRUE(P->GererBuffsGroupePretre());
  EXPECT_EQ(Sent(), Casts{"Mot de pouvoir : Robustesse"});
  P->Buffs = {"Mot de pouvoir : Robustesse", "Feu intérieur"};
  Sim().RunFor(3000);
  EXPECT_TRUE(P->GererBuffsGroupePretre());
  EXPECT_EQ(Sent(), Casts{"Mot de pouvoir : Robustesse -> Grom"});
  Manager->Party[1]->Buffs = {"Mot de pouvoir : Robustesse"};
  EXPECT_FALSE(P->GererBuffsGroupePretre());
  EXPECT_EQ(Sent(), Casts{});
}

TEST_F(RoutinesTest, InAGroupTheFightingClassesTakeTheLeadersTargetFirst) {
  struct Case {
    const char* Classe;
    bool Assists;
  };
  const Case cases[] = {{"Voleur", true},    {"Prêtre", true}, {"Prêtresse", true}, {"Guerrier", true},
                        {"Démoniste", true}, {"Druide", true}, {"Druidesse", true}, {"Mage", false},
                        {"Chasseur", false}, {"Chaman", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Classe);
    Fresh(c.Classe, {"Attaque"});
    P->TachePermanente->SetTachePermanente(tpAssisterJoueur);
    P->ModeBotChef = "Thrall";
    P->SetInCombat(true);
    P->GestionCombatSelonClasse();
    const Casts sent = Sent();
    EXPECT_EQ(!sent.empty() && sent.front() == "/assist Thrall", c.Assists);
  }
}

TEST_F(RoutinesTest, AnAssistantKeepsATargetItsLeaderHasBegun) {
  TCreatureSimple& t = Aim(60);
  t.Level = 12;
  P->DateAcquisitionCibleCourante = CurrentTick();
  EXPECT_TRUE(P->ConditionsDeDeciblage());  // alone: someone else's
  P->TachePermanente->SetTachePermanente(tpAssisterJoueur);
  EXPECT_FALSE(P->ConditionsDeDeciblage());
}

TEST_F(RoutinesTest, TheAssistTaskPicksALeaderAndPlays) {
  Fresh("Prêtre", {"Soins inférieurs;Rang 1"});
  // Nobody yet: said once, nothing chosen.
  P->TachePermanente->SetTachePermanente(tpAssisterJoueur);
  P->ChoisirChef();
  auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Assist : pas de chef a suivre pour l'instant"), 1);
  EXPECT_EQ(P->ModeBotChef, "");
  // The party's first member when no other character of ours leads.
  Member(2, "Thrall", 1000, 1000);
  P->ChoisirChef();
  EXPECT_EQ(P->ModeBotChef, "Thrall");
  EXPECT_EQ(P->ModeBotChefOrdre, "go");
  lines = TraceLines();
  EXPECT_EQ(lines.back(), "Assist : chef Thrall");
  // Switched on, an assistant decides on its farm timer like any other task.
  P->SetBotActif(true);
  EXPECT_TRUE(P->FarmTimer().Enabled());
}

TEST_F(RoutinesTest, AnotherCharacterOfOursInThePartyIsPreferredAsLeader) {
  const plat::WindowHandle other = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 800, 600));
  CM[1] = std::make_unique<TCreatureManager>(other, "");
  CM[1]->Player->Name = "Grom";
  CM[2] = std::make_unique<TCreatureManager>(other, "");
  CM[2]->Player->Name = "Zul";
  CM[2]->Player->TachePermanente->SetTachePermanente(tpAssisterJoueur);
  Member(1, "Thrall", 1000, 1000);
  Member(2, "Zul", 1000, 1000);
  Member(3, "Grom", 1000, 1000);
  P->ChoisirChef();
  EXPECT_EQ(P->ModeBotChef, "Grom");  // ours and leading; Zul assists too, Thrall is not ours
}

TEST_F(RoutinesTest, FollowingByNameIsAskedAgainOnlyEveryFiveSeconds) {
  P->ModeBotChef = "Thrall";
  P->ModeBotChefOrdre = "go";
  // Its record stopped coming long ago: where it stood says nothing any more.
  TCreatureSimple& leader = Member(3, "Thrall", 1000, 1000, 8000);
  Sim().RunFor(20000);
  ASSERT_GT(CurrentTick() - leader.LastUpdate, 10000u);
  P->GererOrdres();
  EXPECT_EQ(Sent(), Casts{"/follow Thrall"});
  for (int i = 0; i < 8; ++i) {
    Sim().RunFor(400);
    P->GererOrdres();
  }
  EXPECT_EQ(Sent(), Casts{});
  Sim().RunFor(2000);
  P->GererOrdres();
  EXPECT_EQ(Sent(), Casts{"/follow Thrall"});
}

}  // namespace

namespace {

TEST_F(RoutinesTest, AnAssistantWithoutATargetTakesItsLeadersOrFollowsIt) {
  P->TachePermanente->SetTachePermanente(tpAssisterJoueur);
  P->Target->Name = "PasDeCible";
  // No leader yet: it waits where it is, no Tab, no step of a farm cycle.
  EXPECT_TRUE(P->GererDeplacement());
  EXPECT_EQ(Sent(), Casts{});
  EXPECT_TRUE(Sim().Window(Window)->KeyLog.empty());
  P->ModeBotChef = "Thrall";
  P->ModeBotChefOrdre = "go";
  TCreatureSimple& leader = Member(1, "Thrall", 900, 1000, 1500);
  leader.FInCombat = true;
  // The leader fights close by: its target is asked for, and not again at the next tick.
  EXPECT_TRUE(P->GererDeplacement());
  EXPECT_EQ(Sent(), Casts{"/assist Thrall"});
  Sim().RunFor(400);
  EXPECT_TRUE(P->GererDeplacement());
  EXPECT_EQ(Sent(), Casts{});
  Sim().RunFor(2000);
  leader.LastUpdate = CurrentTick();
  EXPECT_TRUE(P->GererDeplacement());
  EXPECT_EQ(Sent(), Casts{"/assist Thrall"});
  // Out of its fight and gone quiet: followed by name.
  leader.FInCombat = false;
  Sim().RunFor(15000);
  EXPECT_TRUE(P->GererDeplacement());
  EXPECT_EQ(Sent(), Casts{"/follow Thrall"});
}

}  // namespace

namespace {

TEST_F(RoutinesTest, AnAssistantDrinksOnlyWhileItsLeaderStandsNearOrWhenAlmostDry) {
  auto drinks = [&] {
    const auto texts = Sent();
    return std::count_if(texts.begin(), texts.end(),
                         [](const std::string& t) { return t.find("UseContainerItem") != std::string::npos; });
  };
  auto priest = [&](int power, int64_t leaderAt) -> TCreatureSimple& {
    Fresh("Prêtre", {"Soins inférieurs;Rang 1"});
    Give(0, 1, "Eau de source", 5);
    P->ModeBotChef = "Thrall";
    P->Power = power;
    return Member(1, "Thrall", 1000, 1000, leaderAt);
  };
  // 60 % mana: worth a drink, not an emergency. The leader walks past, near all the while: each
  // record a new place, and the priest does not sit down.
  TCreatureSimple& leader = priest(600, -2000);
  for (int i = 0; i < 10; ++i) {
    leader.Position.X += 300;
    leader.LastUpdate = CurrentTick();
    P->GererSoinsGroupePretre();
    Sim().RunFor(800);
  }
  EXPECT_EQ(drinks(), 0);
  // It stops there: a few seconds later the priest drinks, once.
  for (int i = 0; i < 6; ++i) {
    leader.LastUpdate = CurrentTick();
    P->GererSoinsGroupePretre();
    Sim().RunFor(800);
  }
  EXPECT_EQ(drinks(), 1);
  // Almost dry: it drinks at once beside a leader who has just moved, but not far behind one.
  priest(200, 1000);
  EXPECT_TRUE(P->GererSoinsGroupePretre());
  EXPECT_EQ(drinks(), 1);
  priest(200, 6000);
  EXPECT_FALSE(P->GererSoinsGroupePretre());
  EXPECT_EQ(drinks(), 0);
}

TEST_F(RoutinesTest, ScrollBuffsSkipEmptyNamesStopAtAnActiveBuffAndUseTheFirstScrollInTheBags) {
  Manager->ParcheminsDB = {"Armure;Parchemin de protection", "Esprit;Parchemin d'esprit", "Force;Parchemin de force"};
  const auto uses = [&] {
    const auto sent = Sent();
    return std::count_if(sent.begin(), sent.end(),
                         [](const std::string& t) { return t.find("UseContainerItem") != std::string::npos; });
  };
  EXPECT_FALSE(P->GererBuffsParchemin(";Armure;;Esprit;"));  // no scroll in the bags
  EXPECT_EQ(uses(), 0);
  Give(0, 4, "Parchemin d'esprit");
  Give(0, 5, "Parchemin de force");
  // Any of the buffs already on: nothing is read, whatever the bags hold.
  P->Buffs = {"Force"};
  EXPECT_FALSE(P->GererBuffsParchemin(";Armure;;Esprit;Force"));
  EXPECT_EQ(uses(), 0);
  // The first name with a scroll in the bags, past one without.
  P->Buffs = {"Autre chose"};
  EXPECT_TRUE(P->GererBuffsParchemin(";Armure;;Esprit;Force"));
  EXPECT_EQ(P->PatienterHorsCombatUntil, CurrentTick() + 2000);
  EXPECT_EQ(uses(), 1);
  EXPECT_GT(P->SacADos->GetItem(0, 4)->CooldownEndTick, CurrentTick());
  // That scroll now waits its cooldown: the next name's scroll is used.
  EXPECT_TRUE(P->GererBuffsParchemin("Esprit;Force"));
  EXPECT_EQ(uses(), 1);
  EXPECT_GT(P->SacADos->GetItem(0, 5)->CooldownEndTick, CurrentTick());
  // Both waiting: nothing left to use.
  EXPECT_FALSE(P->GererBuffsParchemin("Esprit;Force"));
  EXPECT_EQ(uses(), 0);
}

}  // namespace
