/*
 * Checks how a spell or action name given to CastSpell becomes commands typed into the chat of a
 * simulated game window. The fixture fills the spell book and lets the first cooldowns expire; a
 * test then sets power, class, buffs or running attacks, casts, and compares the recorded
 * commands, their times and the trace lines. The arguments of CastSpell are the name, the rank (0
 * for none given), a target name and a flag that forces the cast. A true result does not prove
 * that a command was typed, so the tests check the result and the chat separately.
 */
#include <algorithm>
#include <filesystem>

#include "creatures/chat_commands.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Commands = std::vector<ChatCommand>;

class CastingTest : public SimTest {
 protected:
  void SetUp() override {
    Window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 1024, 768));
    Chat = std::make_unique<ChatRecorder>(Sim(), Window);
    Manager = std::make_unique<TCreatureManager>(Window, "");
    Player = Manager->Player.get();
    Book = Player->SpellBook.get();
    Player->Classe = "Mage";
    Player->Power = 1000;
    // The number is the entry's place in the book and comes back in the typed command, as in
    // CastSpell(23,BOOKTYPE_SPELL). The text holds the name, the rank and the power cost,
    // separated by semicolons; the rank may be empty.
    Book->AddOrUpdateSpell(23, CONST_BOOKTYPE_SPELL, "Boule de feu;Rang 3;140");
    Book->AddOrUpdateSpell(2, CONST_BOOKTYPE_SPELL, "Attaque;;0");
    Book->AddOrUpdateSpell(30, CONST_BOOKTYPE_SPELL, "Tir;;0");
    Book->AddOrUpdateSpell(5, CONST_BOOKTYPE_PET, "Morsure;Rang 1;10");
    Sim().RunFor(10000);  // past the built-in cooldowns a fresh entry starts with
  }

  // A second call puts a new item in the same slot, so a test can replace a broken wand with a
  // usable one.
  void GiveWand(bool broken = false) {
    TItem* wand = Player->SacADos->SetItem(5, CONST_INVSLOT_RANGED, std::make_unique<TItem>());
    wand->Bag = 5;
    wand->Slot = CONST_INVSLOT_RANGED;
    wand->Name = "Baguette magique";
    wand->IsBroken = broken;
  }

  // Compares whole lines over the entire trace so far, so a match may come from an earlier call in
  // the same test.
  bool Logged(const std::string& line) const {
    const Lines lines = TraceLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  plat::WindowHandle Window = 0;
  std::unique_ptr<ChatRecorder> Chat;
  std::unique_ptr<TCreatureManager> Manager;
  // Player and Book point into objects owned by Manager and must not be used after it is gone.
  TCreature* Player = nullptr;
  TSpellBook* Book = nullptr;
};

TEST_F(CastingTest, ASpellBecomesACastSpellCommandAfter40Ms) {
  // Cleared first, so that finding it set afterwards proves the cast did it.
  Player->EnAttenteRefreshType3 = false;
  const uint64_t start = Sim().Now();
  EXPECT_TRUE(Player->CastSpell("Boule de feu", 0, "", false));
  EXPECT_EQ(Chat->Commands(), (Commands{{start + 40, "/script CastSpell(23,BOOKTYPE_SPELL);"}}));
  EXPECT_TRUE(Logged("cast  Boule de feu  rg  3  mana  140"));
  EXPECT_TRUE(Player->EnAttenteRefreshType3);
  // Despite its name, this returns true while the global cooldown is still running.
  EXPECT_TRUE(Player->CooldownGeneralIsUp());
}

TEST_F(CastingTest, ATargetNameWrapsTheCastInTargetUnitAndTargetLastTarget) {
  // The spell comes from the pet's book, so the command carries BOOKTYPE_PET and that book's own
  // number, 5.
  EXPECT_TRUE(Player->CastSpell("Morsure", 1, "Grosbill", false));
  EXPECT_EQ(Chat->Texts(), (Lines{"/script TargetUnit(\"Grosbill\")CastSpell(5,BOOKTYPE_PET);TargetLastTarget();"}));
}

TEST_F(CastingTest, ASittingCharacterStandsUpFirstAndTheCastWaits80Ms) {
  Player->EstAssis = true;
  const uint64_t start = Sim().Now();
  EXPECT_TRUE(Player->CastSpell("Boule de feu", 0, "", false));
  // 40 ms, the stand-up command (50 ms), 40 ms.
  EXPECT_EQ(Chat->Commands(), (Commands{{start + 40, "/script DoEmote(\"STAND\")"},
                                        {start + 130, "/script CastSpell(23,BOOKTYPE_SPELL);"}}));
  // The cast clears the flag itself, without waiting for the game to report the new posture.
  EXPECT_FALSE(Player->EstAssis);
  EXPECT_TRUE(Logged("je suis assis"));
}

TEST_F(CastingTest, MovementKeysAreReleasedBeforeTheCommand) {
  // False means the character is moving, which makes the cast release the keys before it types.
  Player->DeplacementManager->IsStopped = false;
  EXPECT_TRUE(Player->CastSpell("Boule de feu", 0, "", false));
  const std::vector<sim::KeyEvent>& log = Sim().Window(Window)->KeyLog;
  ASSERT_GE(log.size(), 4u);
  std::vector<uint64_t> released;
  // The key-up events for movement must come first in the log; what follows them belongs to the
  // typing of the command and is not examined here.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log[i].Message, plat::WM_KEYUP_);
    released.push_back(log[i].WParam);
  }
  EXPECT_EQ(released, (std::vector<uint64_t>{'Q', 'D', 'Z', 'S'}));
  EXPECT_TRUE(Player->DeplacementManager->IsStopped);
  EXPECT_EQ(Chat->Texts(), (Lines{"/script CastSpell(23,BOOKTYPE_SPELL);"}));
}

TEST_F(CastingTest, PseudoActionsSendTheirCommands) {
  struct Case {
    std::string name;
    bool result;
    Lines commands;
  };
  // These names are actions rather than entries of the book. The last two show the limits:
  // "Assist" needs a name after it, and letter case counts for "petassist".
  const std::vector<Case> cases = {
      {"PetAssist", true, {"/script TargetUnit \"pettarget\""}},
      {"PetAttaque", true, {"/script PetAttack()"}},
      {"PetFollow", true, {"/script PetFollow()"}},
      {"ClearTarget", true, {"/script ClearTarget()"}},
      {"TargetAubergiste", false, {"/Target Aubergiste"}},  // then looked up as a spell
      {"Assist Grosbill le Grand", true, {"/assist Grosbill le Grand"}},
      {"Suivre Alice", true, {"/follow Alice"}},
      {"targetlastenemy", true, {"/script TargetLastEnemy()"}},
      {"Nourrir le familier", true, {"/script OpenAllBags()", "/script OpenAllBags()"}},
      {"Boire", true, {}},  // nothing to drink
      {"Assist", false, {}},
      {"petassist", false, {}},
  };
  // The recorder keeps all commands since its creation, so this index marks where those of the
  // current case begin.
  size_t seen = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Player->CastSpell(c.name, 0, "", false), c.result) << c.name;
    const Lines all = Chat->Texts();
    EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), c.commands) << c.name;
    seen = all.size();
    // The trace line is expected exactly when the call returns true. Since whole lines are
    // compared, the failed "Assist" is not mistaken for the longer "Assist Grosbill le Grand".
    EXPECT_EQ(Logged("Cast  " + c.name), c.result) << c.name;
  }
}

TEST_F(CastingTest, EatingAndDrinkingUseTheChosenItemOnOneself) {
  Player->SetLevel(30);
  TSacADos& sac = *Player->SacADos;
  // Bag 2 and slot 4 return as the first two arguments of UseContainerItem.
  TItem* bread = sac.SetItem(2, 4, std::make_unique<TItem>());
  bread->Bag = 2, bread->Slot = 4, bread->Name = "Pain noir invoqué", bread->Qty = 3;
  TItem* water = sac.SetItem(0, 1, std::make_unique<TItem>());
  water->Bag = 0, water->Slot = 1, water->Name = "Eau invoquée", water->Qty = 3;
  EXPECT_TRUE(Player->CastSpell("Manger", 0, "", false));
  // Drinking works straight after eating, so the two do not share a cooldown.
  EXPECT_TRUE(Player->CastSpell("Boire", 0, "", false));
  EXPECT_TRUE(Player->CastSpell("Manger", 0, "", false));  // still cooling down: nothing sent
  EXPECT_EQ(Chat->Texts(), (Lines{"/script UseContainerItem(2,4,1)", "/script UseContainerItem(0,1,1)"}));
}

TEST_F(CastingTest, AnUnknownSpellSendsAndLogsNothing) {
  // Counted beforehand because the setup may already have written to the trace.
  const size_t lines = TraceLines().size();
  EXPECT_FALSE(Player->CastSpell("Éclair de givre", 0, "", false));
  // Forcing does not help when the book has no such spell.
  EXPECT_FALSE(Player->CastSpell("Éclair de givre", 0, "", true));
  EXPECT_FALSE(Player->CastSpell("Boule de feu", 2, "", false));  // no such rank
  EXPECT_TRUE(Chat->Commands().empty());
  EXPECT_EQ(TraceLines().size(), lines);
}

TEST_F(CastingTest, PowerCooldownAndForce) {
  // One point short of the cost of 140, which is enough to refuse both the check and the cast.
  Player->Power = 139;
  EXPECT_FALSE(Player->EnoughManaForSpell("Boule de feu", 0));
  EXPECT_FALSE(Player->PossibleToLaunch("Boule de feu", 3));
  EXPECT_FALSE(Player->CastSpell("Boule de feu", 0, "", false));
  EXPECT_TRUE(Chat->Commands().empty());
  Player->Power = 140;  // the raw value, whatever the power type
  Player->PowerType = ptRage;
  EXPECT_TRUE(Player->EnoughManaForSpell("Boule de feu", 3));
  EXPECT_TRUE(Player->PossibleToLaunch("Boule de feu", 0));

  // With an 8000 ms cooldown running, EnoughManaForSpell still says yes because it looks at power
  // alone, while PossibleToLaunch says no.
  Book->FindSpell("Boule de feu")->SetCooldownNormal(8000);
  Book->FindSpell("Boule de feu")->AddCooldown();
  EXPECT_TRUE(Player->EnoughManaForSpell("Boule de feu", 0));
  EXPECT_FALSE(Player->PossibleToLaunch("Boule de feu", 0));
  EXPECT_FALSE(Player->CastSpell("Boule de feu", 0, "", false));
  // Forcing passes over the cooldown, and this is the one cast of the test that reaches the chat.
  EXPECT_TRUE(Player->CastSpell("Boule de feu", 0, "", true));
  EXPECT_EQ(Chat->Texts(), (Lines{"/script CastSpell(23,BOOKTYPE_SPELL);"}));
}

TEST_F(CastingTest, EnoughManaUsesTheHighestRankWhenNoneIsGiven) {
  Book->AddOrUpdateSpell(24, CONST_BOOKTYPE_SPELL, "Boule de feu;Rang 4;200");
  // 150 lies between the two costs: with no rank given, rank 4 is meant and its 200 is too much,
  // while rank 3 at 140 can be paid.
  Player->Power = 150;
  EXPECT_FALSE(Player->EnoughManaForSpell("Boule de feu", 0));
  EXPECT_TRUE(Player->EnoughManaForSpell("Boule de feu", 3));
  EXPECT_FALSE(Player->EnoughManaForSpell("Inconnu", 0));
  // An explicit rank is respected even though a higher one is known, so entry 23 is sent and not
  // 24.
  EXPECT_TRUE(Player->CastSpell("Boule de feu", 3, "", false));
  EXPECT_EQ(Chat->Texts(), (Lines{"/script CastSpell(23,BOOKTYPE_SPELL);"}));
}

TEST_F(CastingTest, ShotsNeedAUsableRangedWeapon) {
  EXPECT_FALSE(Player->PossibleToLaunch("Tir", 0));
  EXPECT_FALSE(Player->CastSpell("Tir", 0, "", false));
  // A broken weapon counts as none: the slot is filled, but the shot is still refused.
  GiveWand(true);
  EXPECT_FALSE(Player->PossibleToLaunch("Tir", 0));
  GiveWand(false);
  EXPECT_TRUE(Player->PossibleToLaunch("Tir", 0));
  EXPECT_TRUE(Player->CastSpell("Tir", 0, "", false));
  EXPECT_EQ(Chat->Texts(), (Lines{"/script CastSpell(30,BOOKTYPE_SPELL);"}));
}

TEST_F(CastingTest, RunningAutoAttacksAreNotToggledOff) {
  // The wand rules out a missing weapon as the reason why the shot is not sent.
  GiveWand();
  Player->Action1Auto = true;
  // Sending the attack again would switch it off, so the cast reports success and types nothing.
  // The ranged shot below follows the same rule.
  EXPECT_TRUE(Player->CastSpell("Attaque", 0, "", false));
  Player->Action1Auto = false;
  Player->Action2Auto = true;
  EXPECT_TRUE(Player->CastSpell("Tir", 0, "", false));
  EXPECT_TRUE(Chat->Commands().empty());
}

TEST_F(CastingTest, AnotherSpellDuringTheShotStopsTheShotInstead) {
  GiveWand();
  Book->AddOrUpdateSpell(31, CONST_BOOKTYPE_SPELL, "Tir automatique;;0");
  // The hunter's shot is "Tir automatique", entry 31, for both the masculine and feminine class
  // names; the mage's is "Tir", entry 30.
  for (const char* classe : {"Mage", "Chasseur", "Chasseresse"}) {
    Player->Classe = classe;
    Player->Action2Auto = true;
    const std::string shot = Player->Classe == "Mage" ? "30" : "31";
    // A target is given for the requested spell, yet the command that stops the shot is sent
    // without any TargetUnit around it.
    EXPECT_TRUE(Player->CastSpell("Boule de feu", 0, "Grosbill", false)) << classe;
    EXPECT_EQ(Chat->Texts().back(), "/script CastSpell(" + shot + ",BOOKTYPE_SPELL);") << classe;
    // Lets the cooldowns started by this pass run out before the next class is tried.
    Sim().RunFor(10000);
  }
  // One command per class: the fireball itself is never typed, since stopping the shot takes its
  // place.
  EXPECT_EQ(Chat->Commands().size(), 3u);
  EXPECT_TRUE(Logged("Cast  Boule de feu  remplacé par Stop Tir"));
}

TEST_F(CastingTest, CastersLeaveMeleeFirstMeleeClassesDoNot) {
  Book->AddOrUpdateSpell(40, CONST_BOOKTYPE_SPELL, "Châtiment;Rang 1;25");
  // True means that the spell is replaced by the command that stops the melee attack.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Prêtre", true},    {"Prêtresse", true},    {"Mage", true},    {"Démoniste", true},
      {"Guerrier", false}, {"Voleur", false},      {"Druide", false}, {"Druidesse", false},
      {"Chasseur", false}, {"Chasseresse", false}, {"Chaman", false},
  };
  for (const auto& [classe, replaced] : cases) {
    Player->Classe = classe;
    Player->Action1Auto = true;
    const size_t before = Chat->Commands().size();
    EXPECT_TRUE(Player->CastSpell("Châtiment", 0, "", false)) << classe;
    // Exactly one command per cast: either the attack is switched off or the spell goes out, never
    // both in the same call.
    ASSERT_EQ(Chat->Commands().size(), before + 1) << classe;
    EXPECT_EQ(Chat->Texts().back(),
              replaced ? "/script CastSpell(2,BOOKTYPE_SPELL);" : "/script CastSpell(40,BOOKTYPE_SPELL);")
        << classe;
    Sim().RunFor(10000);
  }
  EXPECT_TRUE(Logged("Cast  Châtiment  remplacé par Stop Attaque"));
}

TEST_F(CastingTest, DemonArmorCoolsTheHighestDemonSkin) {
  Book->AddOrUpdateSpell(50, CONST_BOOKTYPE_SPELL, "Armure démoniaque;Rang 1;100");
  Book->AddOrUpdateSpell(51, CONST_BOOKTYPE_SPELL, "Peau de démon;Rang 1;20");
  Book->AddOrUpdateSpell(52, CONST_BOOKTYPE_SPELL, "Peau de démon;Rang 2;40");
  // Both ranks get the same duration, so a difference seen later can come only from which of them
  // was put on cooldown.
  for (TSpell* skin : {Book->FindSpell("Peau de démon", 1), Book->FindSpell("Peau de démon", 2)})
    skin->SetCooldownNormal(60000);
  // Waits out any cooldown the new entries start with, otherwise rank 1 could look as if the
  // armour had cooled it.
  Sim().RunFor(60000);
  EXPECT_TRUE(Player->CastSpell("Armure démoniaque", 0, "", false));
  EXPECT_TRUE(Book->FindSpell("Peau de démon", 2)->CooldownEnCours());
  EXPECT_FALSE(Book->FindSpell("Peau de démon", 1)->CooldownEnCours());
  // One millisecond before the end the cooldown must still hold; the next step completes the
  // 60000.
  Sim().RunFor(59999);  // the cooldown starts once the command is typed
  EXPECT_TRUE(Book->FindSpell("Peau de démon", 2)->CooldownEnCours());
  Sim().RunFor(1);
  EXPECT_FALSE(Book->FindSpell("Peau de démon", 2)->CooldownEnCours());
}

TEST_F(CastingTest, OneHealthstoneCreationCoolsTheOthersHeld) {
  Book->AddOrUpdateSpell(60, CONST_BOOKTYPE_SPELL, "Création de Pierre de soins (mineure);;50");
  Book->AddOrUpdateSpell(61, CONST_BOOKTYPE_SPELL, "Création de Pierre de soins (inférieure);;80");
  Book->AddOrUpdateSpell(62, CONST_BOOKTYPE_SPELL, "Corruption;Rang 1;35");
  // The new entries must be ready before the cast, otherwise the cooldowns checked below could be
  // their initial ones.
  Sim().RunFor(20000);
  EXPECT_TRUE(Player->CastSpell("Création de Pierre de soins (mineure)", 0, "", false));
  EXPECT_TRUE(Book->FindSpell("Création de Pierre de soins (inférieure)")->CooldownEnCours());
  EXPECT_TRUE(Book->FindSpell("Création de Pierre de soins (mineure)")->CooldownEnCours());
  // An unrelated spell stays ready, so the shared cooldown is limited to the stone creations and
  // is not the global one.
  EXPECT_FALSE(Book->FindSpell("Corruption")->CooldownEnCours());
  // 5000 ms is well past the global cooldown of 1700, so the refusal comes from the cooldown of
  // the second stone itself.
  Sim().RunFor(5000);
  EXPECT_FALSE(Player->CastSpell("Création de Pierre de soins (inférieure)", 0, "", false));
}

TEST_F(CastingTest, GlobalCooldownLasts1700Ms) {
  EXPECT_TRUE(Player->CastSpell("Boule de feu", 0, "", false));
  const uint64_t sent = Sim().Now();  // the stamp is taken once the command is typed
  // At 1699 ms the cooldown still counts as running; one more millisecond ends it.
  Sim().RunFor(1699);
  EXPECT_TRUE(Player->CooldownGeneralIsUp());
  Sim().RunFor(1);
  EXPECT_FALSE(Player->CooldownGeneralIsUp());
  // The stored value is the moment of the cast, not the end of the cooldown, and asking about it
  // does not change it.
  EXPECT_EQ(Player->CooldownGeneral, sent);
}

TEST_F(CastingTest, CastAndChannelAreBelievedOverAfter11Seconds) {
  TSpell* fireball = Book->FindSpell("Boule de feu");
  EXPECT_FALSE(Player->IsCastingOrChanelingASpell());
  // Naming the current spell is not enough: the spell's own CastingEnCours must be set too.
  // Channelling has its flag on the book instead.
  Player->SetCurrentSpell(fireball);
  EXPECT_FALSE(Player->IsCastingASpell());  // the spell is known but not being cast
  fireball->CastingEnCours = true;
  EXPECT_TRUE(Player->IsCastingASpell());
  Book->ChannelingEnCours = true;
  EXPECT_TRUE(Player->IsChanelingASpell());
  Sim().RunFor(10999);
  EXPECT_TRUE(Player->IsCastingOrChanelingASpell());
  // Both flags are still set at 11000 ms; elapsed time alone turns the answers to false, so a
  // missed end of cast cannot block the character for good.
  Sim().RunFor(1);
  EXPECT_FALSE(Player->IsCastingASpell());
  EXPECT_FALSE(Player->IsChanelingASpell());
  EXPECT_FALSE(Player->IsCastingOrChanelingASpell());
}

TEST_F(CastingTest, HumanFormRecastsTheActiveForm) {
  Player->Classe = "Druide";
  Book->AddOrUpdateSpell(70, CONST_BOOKTYPE_SPELL, "Forme d'ours;;100");
  Book->AddOrUpdateSpell(71, CONST_BOOKTYPE_SPELL, "Forme de sélénien;;100");
  Player->Power = 0;  // the forms are forced; only the moonkin form needs the power
  // The buff is longer than the name in the book, yet the bear form is recognised and entry 70 is
  // cast to leave it.
  Player->Buffs = {"Forme d'ours redoutable"};
  Player->EnAttenteRefreshType3 = false;
  EXPECT_TRUE(Player->PrendreFormeHumaine());
  EXPECT_TRUE(Player->EnAttenteRefreshType3);
  Player->Buffs = {"Forme de sélénien"};
  // With no power the moonkin form, which costs 100, cannot be cast again, so the call fails until
  // the power is given below.
  EXPECT_FALSE(Player->PrendreFormeHumaine());
  Player->Power = 100;
  EXPECT_TRUE(Player->PrendreFormeHumaine());
  // Without a form among the buffs there is nothing to leave: the result is false and no command
  // is sent.
  Player->Buffs = {};
  EXPECT_FALSE(Player->PrendreFormeHumaine());
  // Four calls give two commands, one for each call that returned true.
  EXPECT_EQ(Chat->Texts(), (Lines{"/script CastSpell(70,BOOKTYPE_SPELL);", "/script CastSpell(71,BOOKTYPE_SPELL);"}));
  EXPECT_TRUE(Logged("prendre forme humaine"));
}

}  // namespace
