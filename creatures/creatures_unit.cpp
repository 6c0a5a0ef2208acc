/*
 * Holds the plain state of units and turns changes in it into follow-up work. Setters on the
 * character compare the new value with the stored one, so repeated reports of the same value do
 * nothing. A real change of level or combat state is stored first, then passed to the callbacks in
 * the manager's Reactions, reached through the parent pointer, which must therefore be valid. An
 * unset callback is skipped. The manager part reads the scroll table and maps power types.
 */
#include "creatures/creatures_unit.h"

#include <fstream>

#include "common/lcolors_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ltrace_unit.h"

std::array<std::unique_ptr<TCreatureManager>, 5> CM;

TTick CurrentTick() { return plat::Clock().TickCount64(); }

// --- TCreatureSimple ------------------------------------------------------------------------------

TCreatureSimple::TCreatureSimple() { InitSimple(); }

void TCreatureSimple::InitSimple() {
  IndexOrvane = 0;
  Classe.clear();
  Name.clear();
  Level = 0;
  PosInRaid = 0;
  Buffs.clear();
  Debuffs.clear();
  Power = PowerMax = Health = HealthMax = 0;
  FInCombat = false;
  CreatureIsAPlayer = false;
  LastUpdate = CurrentTick();
  EnAttenteRefreshType3 = true;
  EnAttenteRefreshType5 = true;
  Position = Int64Point(0, 0);
  M.Mess("TCreature.create");
}

bool TCreatureSimple::ChercheBuff(std::string_view name) const {
  for (const std::string& b : Buffs)
    if (b == name) return true;
  for (const std::string& d : Debuffs)
    if (d == name) return true;
  return false;
}

double TCreatureSimple::HealthRatio() const {
  // A maximum of 0 also takes this branch, which keeps the division below from dividing by zero:
  // Health 80 gives 0.8.
  if (HealthMax == 100 || HealthMax == 0) return Health / 100.0;
  return static_cast<double>(Health) / HealthMax;
}

double TCreatureSimple::PowerRatio() const {
  if (PowerMax < 1) return 0;
  return static_cast<double>(Power) / PowerMax;
}

// --- TTachePermanente -----------------------------------------------------------------------------

std::string TTachePermanente::MyToString() const {
  switch (FTache) {
    case tpFarmer: return "tpFarmer";
    case tpPecher: return "tpPecher";
    case tpDeplacement: return "tpDeplacement";
    case tpAssisterJoueur: return "tpAssisterJoueur";
    case tpClicker: return "tpClicker";
  }
  return "";
}

// --- TCreature ------------------------------------------------------------------------------------

void TCreature::SetCurrentSpell(TSpell* spell) {
  // Setting the same spell again must not restart the casting clock; any other pointer, null
  // included, does.
  if (spell == FCurrentSpell) return;
  FCurrentSpell = spell;
  DebutCastingTick = CurrentTick();
}

void TCreature::SetLevel(int32_t value) {
  if (value == FLevel) return;
  FLevel = value;
  if (FParentCreatureManager->Reactions.NiveauChange) FParentCreatureManager->Reactions.NiveauChange(*this);
}

void TCreature::SetInCombat(bool value) {
  if (value == FInCombat) return;
  FInCombat = value;
  if (value) {
    if (FParentCreatureManager->Reactions.CombatCommence) FParentCreatureManager->Reactions.CombatCommence(*this);
    return;
  }
  // Reached only on the change from in combat to out of combat. Both flags are only raised here,
  // so a request still pending survives the next fight.
  IlFautLooter = true;
  if (SpellBook && SpellBook->FindSpell("Dépeçage")) IlFautDepecer = true;
}

bool TCreature::HasAPet() const { return FParentCreatureManager->Pet != nullptr; }

// --- TCreatureManager -----------------------------------------------------------------------------

void TCreatureManager::LoadParcheminsDB() {
  std::ifstream in(CONST_PARCHEMINS_FILENAME, std::ios::binary);
  if (!in) {
    M.Mess("TCreatureManager.Create : fichier absent ou illisible, table des parchemins vide : ",
           CONST_PARCHEMINS_FILENAME);
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves the carriage return of CRLF line ends in place. Blank lines are kept as
    // empty entries.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParcheminsDB.push_back(line);
  }
}

TPowerType TCreatureManager::IntToPowerType(int32_t i) {
  switch (i) {
    case 0: return ptMana;
    case 1: return ptRage;
    case 2: return ptFocus;
    case 3: return ptEnergie;
    default: return ptCompetence;
  }
}

plat::TColor TCreatureManager::PowerTypeToColor(TPowerType t) {
  switch (t) {
    case ptMana: return 0xFF0000;
    case ptRage: return 0x0000FF;
    case ptFocus: return CLORANGECLAIR;
    case ptEnergie: return 0x00FFFF;
    case ptCompetence: return 0;
  }
  return 0;
}

TCreatureSimple* TCreatureManager::FindPartyMemberByName(const std::string& name) {
  // Slots 1 to 40 must already hold objects, as each is dereferenced. An empty name matches the
  // first slot whose Name is still cleared.
  for (int i = 1; i <= 40; ++i)
    if (Party[static_cast<size_t>(i)]->Name == name) return Party[static_cast<size_t>(i)].get();
  return nullptr;
}
