#include "creatures/creatures_unit.h"

#include <fstream>

#include "channel/interfaceorvane_unit.h"
#include "common/lcolors_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"
#include "navigation/zones_unit.h"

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

bool TCreatureSimple::ChercheBuff(const std::string& name) const {
  for (const std::string& b : Buffs)
    if (b == name) return true;
  for (const std::string& d : Debuffs)
    if (d == name) return true;
  return false;
}

double TCreatureSimple::HealthRatio() const {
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

void TTachePermanente::SetTachePermanente(TTypeTachePermanente value) {
  if (value == FTache) return;
  FTache = value;
  M.Mess("Changement de tache : " + MyToString());
  if (FTache == tpFarmer && FParentCreature->DeplacementManager) {
    TZoneManager* zones = FParentCreature->DeplacementManager->ZoneManager.get();
    if (zones && zones->CurrentZone()) zones->CurrentZone()->SetCycleFarmCurrentIndex(0);
  }
  FParentCreature->GererTimers();
}

// --- TCreature ------------------------------------------------------------------------------------

TCreature::TCreature(TCreatureManager* parent) : TCreatureSimple(TNoInit{}), FParentCreatureManager(parent) {
  M.Mess("TCreature.create");
  SetLevel(0);
  PatienterHorsCombatUntil = PatienterEnCombatUntil = CurrentTick();
  SacADos = std::make_unique<TSacADos>(this);
  SpellBook = std::make_unique<TSpellBook>();
  TachePermanente = std::make_unique<TTachePermanente>(this);
  DeplacementManager = std::make_unique<TDeplacementManager>(this, parent->WowHandle);
  TempsDebutRechercheCible = CurrentTick();
  // The decision loop and the clicker drive these; they run only while the bot is on.
  FFarmTimer = plat::Clock().CreateTimer();
  FFarmTimer->SetInterval(400);
  FFarmTimer->SetEnabled(false);
  FFarmTimer->SetOnTimer([this] { OnFarmTimer(); });
  FClickrTimer = plat::Clock().CreateTimer();
  FClickrTimer->SetInterval(400);
  FClickrTimer->SetEnabled(false);
  FClickrTimer->SetOnTimer([this] { OnClickrTimer(); });
  InitSimple();
}

TCreature::~TCreature() { M.Mess("TCreature.destroy"); }

void TCreature::SetCurrentSpell(TSpell* spell) {
  if (spell == FCurrentSpell) return;
  FCurrentSpell = spell;
  DebutCastingTick = CurrentTick();
}

void TCreature::SetLevel(int32_t value) {
  if (value == FLevel) return;
  FLevel = value;
  if (!DeplacementManager || !DeplacementManager->ZoneManager) return;
  TZone* zone = DeplacementManager->ZoneManager->CurrentZone();
  if (!zone) return;
  zone->LoadCycleFarm(value);
  zone->SetCycleFarmCurrentIndex(0);
}

void TCreature::SetBotActif(bool value) {
  FBotActif = value;
  GererTimers();
  if (value) plat::Windows().SetForegroundWindow(FParentCreatureManager->WowHandle);
}

void TCreature::GererTimers() {
  TPecheManager* peche = FParentCreatureManager->PecheManager.get();
  if (!FBotActif) {
    FFarmTimer->SetEnabled(false);
    FClickrTimer->SetEnabled(false);
    if (peche) peche->PecheTimer->SetEnabled(false);
    return;
  }
  switch (TachePermanente->GetTache()) {
    case tpFarmer:
    case tpDeplacement: FFarmTimer->SetEnabled(true); break;
    case tpPecher:
      if (peche) peche->PecheTimer->SetEnabled(true);
      break;
    case tpClicker: FClickrTimer->SetEnabled(true); break;
    case tpAssisterJoueur: break;
  }
}

void TCreature::OnClickrTimer() {
  TDeclareScope scope("TCreature.OnClickrTimer");
  FParentCreatureManager->KMManager->SequenceClicker(ClickrModeWithClick);
}

bool TCreature::GererLoot() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  if (IsDead || InCombat() || !km.LootPhase.empty() || !(IlFautLooter || IlFautDepecer) ||
      TachePermanente->GetTache() == tpAssisterJoueur)
    return false;
  km.LootPhase = "AttendreCorpsTombeInit";
  km.FSearchLootTimer->SetEnabled(true);
  FFarmTimer->SetEnabled(false);
  return true;
}

void TCreature::SetInCombat(bool value) {
  if (value == FInCombat) return;
  FInCombat = value;
  if (value) {
    if (Target && Target->CreatureIsAPlayer)
      FParentCreatureManager->KMManager->QuitterDeForce();
    else if (DeplacementManager)
      DeplacementManager->Mouvement_Stop();
    return;
  }
  IlFautLooter = true;
  if (SpellBook && SpellBook->FindSpell("Dépeçage")) IlFautDepecer = true;
}

bool TCreature::HasAPet() const { return FParentCreatureManager->Pet != nullptr; }

// --- TCreatureManager -----------------------------------------------------------------------------

TCreatureManager::TCreatureManager(plat::WindowHandle wowHandle, const std::string& compte) : WowHandle(wowHandle) {
  Player = std::make_unique<TCreature>(this);
  Player->Target = std::make_unique<TCreatureSimple>();
  Pet = std::make_unique<TCreature>(this);
  Pet->Target = std::make_unique<TCreatureSimple>();
  for (int i = 1; i <= 40; ++i) Party[static_cast<size_t>(i)] = std::make_unique<TCreatureSimple>();
  for (int i = 1; i <= 40; ++i) PartyPets[static_cast<size_t>(i)] = std::make_unique<TCreatureSimple>();
  KMManager = std::make_unique<TKeyboardAndMouseManager>(this);
  PecheManager = std::make_unique<TPecheManager>(this);
  InterfaceOrvane = std::make_unique<TInterfaceOrvane>(this, compte);
  LoadParcheminsDB();
  NombreEmplacementsDeclencheurVidage = 2;
}

TCreatureManager::~TCreatureManager() {
  // The channel and the managers refer to the model: they go first.
  InterfaceOrvane.reset();
  PecheManager.reset();
  KMManager.reset();
}

void TCreatureManager::LoadParcheminsDB() {
  std::ifstream in(CONST_PARCHEMINS_FILENAME, std::ios::binary);
  if (!in) {
    M.Mess("TCreatureManager.Create : fichier absent ou illisible, table des parchemins vide : ",
           CONST_PARCHEMINS_FILENAME);
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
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
  for (int i = 1; i <= 40; ++i)
    if (Party[static_cast<size_t>(i)]->Name == name) return Party[static_cast<size_t>(i)].get();
  return nullptr;
}
