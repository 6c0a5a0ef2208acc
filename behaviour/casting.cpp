// Casting: every action of a character (spell, pet command, target change, food) turned into a
// chat-line command, with the cooldowns that pace the decision loop.
#include <string>

#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

namespace {

bool BeginsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool IsShot(const std::string& name) { return name == "Tir" || name == "Tir automatique"; }

bool IsHunter(const std::string& classe) { return classe == "Chasseur" || classe == "Chasseresse"; }

// Classes whose fights are melee: their auto-attack runs alongside their spells.
bool KeepsMeleeWhileCasting(const std::string& classe) {
  return classe == "Guerrier" || classe == "Voleur" || classe == "Druide" || classe == "Druidesse" ||
         IsHunter(classe) || classe == "Chaman";
}

const char* const kPierresDeSoins[] = {"Création de Pierre de soins (inférieure)",
                                       "Création de Pierre de soins (mineure)", "Création de Pierre de soins"};

bool IsPierreDeSoins(const std::string& name) {
  for (const char* creation : kPierresDeSoins)
    if (name == creation) return true;
  return false;
}

}  // namespace

void TCreature::SendCommand(const std::string& command) {
  if (FParentCreatureManager && FParentCreatureManager->KMManager)
    FParentCreatureManager->KMManager->SendInConsole(command);
}

// The pseudo-actions: commands that are not spells of the book. Returns true when the request
// was one of them and is done (every one but "TargetAubergiste", which goes on like a spell).
bool TCreature::CastPseudoAction(const std::string& name) {
  if (name == "PetAssist") SendCommand("/script TargetUnit \"pettarget\"");
  if (name == "PetAttaque") SendCommand("/script PetAttack()");
  if (name == "PetFollow") SendCommand("/script PetFollow()");
  if (name == "ClearTarget") SendCommand("/script ClearTarget()");
  if (name == "TargetAubergiste") SendCommand("/Target Aubergiste");
  const bool assist = BeginsWith(name, "Assist ");
  const bool follow = BeginsWith(name, "Suivre ");
  if (assist) SendCommand("/assist " + name.substr(7));
  if (follow) SendCommand("/follow " + name.substr(7));
  if (name == "targetlastenemy") SendCommand("/script TargetLastEnemy()");
  if (name == "Nourrir le familier" && FParentCreatureManager && FParentCreatureManager->KMManager)
    FParentCreatureManager->KMManager->SendNourrirFamilier();
  if (name == "Manger" && SacADos) SacADos->UseItem(SacADos->GetNourritureItem(), true, 0);
  if (name == "Boire" && SacADos) SacADos->UseItem(SacADos->GetBoissonItem(), true, 0);

  const bool done = name == "PetAssist" || name == "PetAttaque" || name == "PetFollow" || name == "ClearTarget" ||
                    assist || follow || name == "targetlastenemy" || name == "Nourrir le familier" ||
                    name == "Manger" || name == "Boire";
  if (done) M.Mess("Cast ", name);
  return done;
}

bool TCreature::CastSpell(const std::string& AName, uint8_t ARank, const std::string& ATarget, bool force) {
  std::string name = AName;
  int32_t rank = ARank;
  std::string target = ATarget;
  if (CastPseudoAction(name)) return true;
  if (!force && !PossibleToLaunch(name, static_cast<uint8_t>(rank))) return false;

  // A running auto-attack is a toggle: asking for it again would stop it.
  if (Action2Auto && IsShot(name)) return true;
  if (Action1Auto && name == "Attaque") return true;

  // Another spell cannot start while the ranged shot runs: stop the shot first, this call.
  if (Action2Auto && !IsShot(name)) {
    AddCooldownGeneral();
    M.Mess("Cast ", name, " remplacé par Stop Tir");
    name = IsHunter(Classe) ? "Tir automatique" : "Tir";
    rank = 0;
    target.clear();
  }
  // Casters leave melee first; melee classes keep hitting while casting.
  if (Action1Auto && name != "Attaque" && !KeepsMeleeWhileCasting(Classe)) {
    AddCooldownGeneral();
    M.Mess("Cast ", name, " remplacé par Stop Attaque");
    name = "Attaque";
    rank = 0;
    target.clear();
  }

  TSpell* spell = SpellBook ? SpellBook->FindSpell(name, rank) : nullptr;
  if (!spell) return false;

  if (DeplacementManager) DeplacementManager->Mouvement_Stop();
  plat::Clock().Sleep(40);
  if (EstAssis) {
    M.Mess("je suis assis");
    SendCommand("/script DoEmote(\"STAND\")");
    EstAssis = false;
    plat::Clock().Sleep(40);
  }
  M.Mess("cast ", spell->Name, " rg ", spell->Rang, " mana ", spell->Cout);

  std::string command = "/script ";
  if (!target.empty()) command += "TargetUnit(\"" + target + "\")";
  command += "CastSpell(" + std::to_string(spell->Offset) + "," + TSpellBook::BookTypeToStr(spell->BookType) + ");";
  if (!target.empty()) command += "TargetLastTarget();";
  SendCommand(command);

  StartCooldownsAfterCast(*spell);
  AddCooldownGeneral();
  EnAttenteRefreshType3 = true;
  return true;
}

// Spells that share a cooldown in the game start each other's.
void TCreature::StartCooldownsAfterCast(TSpell& spell) {
  spell.AddCooldown();
  if (spell.Name == "Armure démoniaque") TSpell::AddCooldown(SpellBook->FindMaxRankSpell("Peau de démon"));
  if (IsPierreDeSoins(spell.Name)) {
    for (const char* creation : kPierresDeSoins)
      if (TSpell* other = SpellBook->FindMaxRankSpell(creation)) other->AddCooldown();
  }
}

bool TCreature::EnoughManaForSpell(const std::string& name, uint8_t rank) {
  if (!SpellBook) return false;
  const TSpell* spell = SpellBook->FindSpell(name, rank);
  return spell && Power >= spell->Cout;
}

bool TCreature::PossibleToLaunch(const std::string& name, uint8_t rank) {
  if (!SpellBook) return false;
  const TSpell* spell = SpellBook->FindSpell(name, rank);
  bool result = spell && EnoughManaForSpell(name, rank) && !spell->CooldownEnCours();
  if (IsShot(name) && !(SacADos && SacADos->BaguetteIsAvailable())) result = false;
  return result;
}

namespace {
// The add-on may miss the end of a cast: after this long it is believed over.
bool WithinIncantation(TTick since) {
  const TTick now = CurrentTick();
  return now >= since && now - since < static_cast<TTick>(CONST_DUREEMAX_INCANTATION);
}
}  // namespace

bool TCreature::IsCastingASpell() const {
  return CurrentSpell() && CurrentSpell()->CastingEnCours && WithinIncantation(DebutCastingTick);
}

bool TCreature::IsChanelingASpell() const {
  return SpellBook && SpellBook->ChannelingEnCours && WithinIncantation(DebutCastingTick);
}

bool TCreature::IsCastingOrChanelingASpell() const { return IsCastingASpell() || IsChanelingASpell(); }

void TCreature::AddCooldownGeneral() { CooldownGeneral = CurrentTick(); }

bool TCreature::CooldownGeneralIsUp() const {
  const TTick now = CurrentTick();
  return now < CooldownGeneral || now - CooldownGeneral < static_cast<TTick>(CONST_COOLDOWN_GENERAL);
}

// A druid returns to humanoid form by casting its active form again.
bool TCreature::PrendreFormeHumaine() {
  M.Mess("prendre forme humaine");
  bool result = false;
  if (ChercheBuff("Forme d'ours redoutable") || ChercheBuff("Forme d'ours"))
    result = CastSpell("Forme d'ours", 0, "", true);
  if (ChercheBuff("Forme de félin")) result = CastSpell("Forme de félin", 0, "", true);
  if (ChercheBuff("Forme de sélénien")) result = CastSpell("Forme de sélénien", 0, "", false);
  EnAttenteRefreshType3 = true;
  return result;
}
