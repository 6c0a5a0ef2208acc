// The window's root object put together: the model, the channel and the actors it owns, and what a
// change of the model's state sets going in the actors. The model's own library knows none of them.
#include <memory>

#include "channel/interfaceorvane_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

// --- TTachePermanente -----------------------------------------------------------------------------

void TTachePermanente::SetTachePermanente(TTypeTachePermanente value) {
  if (value == FTache) return;
  FTache = value;
  M.Mess("Changement de tache : " + MyToString());
  if (FTache == tpAssisterJoueur) FParentCreature->ChoisirChef();
  if (FTache == tpFarmer && FParentCreature->DeplacementManager) {
    TZoneManager* zones = FParentCreature->DeplacementManager->ZoneManager.get();
    if (zones && zones->CurrentZone()) zones->CurrentZone()->SetCycleFarmCurrentIndex(0);
  }
  FParentCreature->GererTimers();
}

// --- TCreature: its actors and timers --------------------------------------------------------------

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

void TCreature::SetBotActif(bool value) {
  FBotActif = value;
  if (value) RaisonArret.clear();
  GererTimers();
  if (value) plat::Windows().SetForegroundWindow(FParentCreatureManager->WowHandle);
}

void TCreature::GererTimers() {
  TPecheManager* peche = FParentCreatureManager->PecheManager.get();
  if (!FBotActif) {
    FFarmTimer->SetEnabled(false);
    FClickrTimer->SetEnabled(false);
    if (peche) {
      peche->PecheTimer->SetEnabled(false);
      // A cycle's steps come from its timer: stopping the bot ends the cycle where it stands.
      peche->Interrompre();
    }
    return;
  }
  switch (TachePermanente->GetTache()) {
    case tpFarmer:
    case tpDeplacement:
    case tpAssisterJoueur: FFarmTimer->SetEnabled(true); break;
    case tpPecher:
      if (peche) peche->PecheTimer->SetEnabled(true);
      break;
    case tpClicker: FClickrTimer->SetEnabled(true); break;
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

// --- TCreatureManager ------------------------------------------------------------------------------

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
  BrancherActeurs();
  LoadParcheminsDB();
  NombreEmplacementsDeclencheurVidage = 2;
}

TCreatureManager::~TCreatureManager() {
  // The channel and the managers refer to the model: they go first.
  InterfaceOrvane.reset();
  PecheManager.reset();
  KMManager.reset();
}

void TCreatureManager::BrancherActeurs() {
  // A new level: that level's farm cycle of the current zone, from its start.
  Reactions.NiveauChange = [](TCreature& c) {
    if (!c.DeplacementManager || !c.DeplacementManager->ZoneManager) return;
    TZone* zone = c.DeplacementManager->ZoneManager->CurrentZone();
    if (!zone) return;
    zone->LoadCycleFarm(c.GetLevel());
    zone->SetCycleFarmCurrentIndex(0);
  };
  // Combat starts: stop walking; before a player, leave the game at once.
  Reactions.CombatCommence = [this](TCreature& c) {
    if (c.Target && c.Target->CreatureIsAPlayer) KMManager->QuitterDeForce();
    else if (c.DeplacementManager) c.DeplacementManager->Mouvement_Stop();
  };
  KMManager->RelireCanal = [this] {
    InterfaceOrvane->CopierPixelsTousTypes();
    InterfaceOrvane->AcquisitionDonneesType3();
  };
}

// --- TSacADos: using an item is a chat-line command ------------------------------------------------

bool TSacADos::UseItem(TItem* item, bool useOnSelf, int32_t inventorySlot) {
  if (!item || CurrentTick() <= item->CooldownEndTick) return false;
  TCreatureManager* manager = FCreatureOwner ? FCreatureOwner->ParentCreatureManager() : nullptr;
  if (!manager || !manager->KMManager) {
    M.Error("TSacADos.UseItem: pas de fenetre de jeu pour ", item->Name);
    return false;
  }
  M.Mess("Use Item ", item->Name);
  std::string command = "/script UseContainerItem(" + std::to_string(item->Bag) + "," + std::to_string(item->Slot) +
                        "," + (useOnSelf ? "1" : "0") + ")";
  if (inventorySlot != 0) command += "; PickupInventoryItem(" + std::to_string(inventorySlot) + ")";
  manager->KMManager->SendInConsole(command);
  SetCooldownForAllItemsLike(*item);
  return true;
}

bool TSacADos::UseItem(const std::string& name, bool useOnSelf, int32_t inventorySlot) {
  return UseItem(FindItemByName(name), useOnSelf, inventorySlot);
}
