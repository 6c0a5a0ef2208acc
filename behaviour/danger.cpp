// What a character must not fight: it runs from it, remembers where it was beaten, rises away from
// its killer, and stops when it keeps dying. And the watchdog that starts a character afresh when
// it makes no progress.
#include <algorithm>
#include <cmath>
#include <string>

#include "channel/interfaceorvane_unit.h"
#include "core/lutils_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

bool TCreature::CibleAEviter(const TCreatureSimple& t) const {
  return t.IsElite || static_cast<int32_t>(t.Level) - GetLevel() > 5;
}

bool TCreature::CombatGagnable(const TCreatureSimple& t) const {
  const double mine = HealthRatio(), its = t.HealthRatio();
  return (its <= 0.25 && mine >= 0.4) || its + 0.5 <= mine;
}

bool TCreature::GererDanger() {
  TDeclareScope scope("TCreature.GererDanger");
  TDeplacementManager& dm = *DeplacementManager;
  const TInterfaceOrvane* io = FParentCreatureManager->InterfaceOrvane.get();
  if (!io || !io->ConnexionOrvaneOK) return false;
  if (FEnFuite) {
    // Running until the attacker gives up; past a minute it is not shaken off, and it fights.
    if (!InCombat() || CurrentTick() - FFuiteDepuis > kFuiteMaxMs) {
      FEnFuite = false;
      dm.Mouvement_Stop();
      M.Mess(InCombat() ? "Fuite sans effet, combat" : "Fuite terminee, plus en combat");
      return false;
    }
    dm.GestionMouvement(IsInInstance);
    return true;
  }
  if (TachePermanente->GetTache() != tpFarmer || !InCombat() || !HasTarget()) return false;
  const TCreatureSimple& t = *Target;
  // Any fight that is being lost badly is run from too: nearly dead against a healthy creature.
  const bool perdu = HealthRatio() < 0.3 && t.HealthRatio() > HealthRatio() + 0.3;
  if (!(CibleAEviter(t) || perdu) || !t.FInCombat || CombatGagnable(t)) return false;
  M.Mess("Fuite devant " + t.Name + (t.IsElite ? " (elite)" : " (niveau " + std::to_string(t.Level) + ")"));
  FEnFuite = true;
  FFuiteDepuis = CurrentTick();
  dm.NoterDanger(Position, t.Name);
  dm.GestionMouvement(IsInInstance);
  return true;
}

void TCreature::NoterMort() {
  if (FMortNotee) return;
  FMortNotee = true;
  FEnFuite = false;
  const TTick now = CurrentTick();
  std::erase_if(FMorts, [now](TTick t) { return now - t >= kFenetreMortsMs; });
  FMorts.push_back(now);
  const TInt64Point corpse = DeplacementManager->PositionDuCorps;
  const TInt64Point where = corpse.X != 0 && corpse.Y != 0 ? corpse : Position;
  DeplacementManager->NoterDanger(where, HasTarget() ? Target->Name : std::string("inconnu"));
}

void TCreature::ArreterApresMorts() {
  const TTick now = CurrentTick();
  std::erase_if(FMorts, [now](TTick t) { return now - t >= kFenetreMortsMs; });
  if (static_cast<int32_t>(FMorts.size()) < kMortsAvantArret) return;
  FMorts.clear();
  ArreterAutomatisation(std::to_string(kMortsAvantArret) + " morts en " + std::to_string(kFenetreMortsMs / 60000) +
                        " minutes");
}

void TCreature::ArreterAutomatisation(const std::string& why) {
  M.Warning("Automatisation arretee pour " + Name + " : " + why);
  DeplacementManager->Mouvement_Stop();
  SetBotActif(false);
  RaisonArret = why;  // after SetBotActif, which clears it
}

TInt64Point TCreature::PointDeResurrection(const TInt64Point& corpse) const {
  const TDeplacementManager::TDanger* danger = DeplacementManager->DangerPres(corpse, 6000);
  if (!danger) return corpse;
  // Away from the danger; when the danger is the corpse itself, on the side the ghost comes from.
  double ax = static_cast<double>(corpse.X - danger->Position.X), ay = static_cast<double>(corpse.Y - danger->Position.Y);
  if (std::hypot(ax, ay) < 300) {
    ax = static_cast<double>(Position.X - corpse.X);
    ay = static_cast<double>(Position.Y - corpse.Y);
  }
  const double length = std::hypot(ax, ay);
  if (length < 1) ax = 1, ay = 0;
  const double scale = 2500 / std::max(length, 1.0);
  return Int64Point(corpse.X + std::llround(ax * scale), corpse.Y + std::llround(ay * scale));
}

bool TCreature::PeutSeRelever(const TInt64Point& corpse) const {
  if (Distance(Position, corpse) >= CONST_DISTANCECORPSPOURREZ) return false;
  const TDeplacementManager::TDanger* danger = DeplacementManager->DangerPres(corpse, 6000);
  return !danger || Distance(Position, danger->Position) >= kDistanceDangerResurrection;
}

void TCreature::NoterProgres() {
  FProgresDepuis = CurrentTick();
  FProgresPosition = Position;
  FProgresXP = XP;
  FProgresArgent = Money;
  FAssisDepuisProgres = EstAssis;
}

void TCreature::ChienDeGarde() {
  const TInterfaceOrvane* io = FParentCreatureManager->InterfaceOrvane.get();
  // Time while the window cannot be read is not held against the character.
  if (FProgresDepuis == 0 || !io || !io->ConnexionOrvaneOK) return NoterProgres();
  const bool reposFini = FAssisDepuisProgres && !EstAssis;
  if (Distance(Position, FProgresPosition) >= 1500 || XP != FProgresXP || Money != FProgresArgent || reposFini)
    return NoterProgres();
  FAssisDepuisProgres = FAssisDepuisProgres || EstAssis;
  if (CurrentTick() - FProgresDepuis < kSansProgresMs) return;
  // Farming with no farm cycle for its level (it has outgrown the zone's): starting afresh would
  // change nothing, so it stops and says why.
  const TZone* zone = DeplacementManager->ZoneManager->CurrentZone();
  if (TachePermanente->GetTache() == tpFarmer && zone && zone->CycleFarm && zone->CycleFarm->Count() == 0)
    return ArreterAutomatisation("aucun cycle de farm pour le niveau " + std::to_string(GetLevel()));
  std::string doing = IsDead ? "mort" : InCombat() ? "en combat" : "hors combat";
  if (HasTarget()) doing += ", cible " + Target->Name;
  M.Mess("Aucun progres de " + Name + " depuis " + std::to_string(kSansProgresMs / 60000) + " minutes (" + doing +
         ", position " + std::to_string(Position.X) + " , " + std::to_string(Position.Y) + ") : reinitialisation");
  Reinitialiser();
  NoterProgres();
}

void TCreature::Reinitialiser() {
  TDeplacementManager& dm = *DeplacementManager;
  const plat::WindowHandle wow = FParentCreatureManager->WowHandle;
  // Key-ups of keys already up are harmless: every key the program may have left down is released.
  dm.IsStopped = false;
  dm.Mouvement_Stop();
  SendShiftUp(wow);
  SendCtrlUp(wow);
  FEnFuite = false;
  if (HasTarget()) Deciblage();
  if (TZone* zone = dm.ZoneManager->CurrentZone()) zone->CurrentPath.reset();
}
