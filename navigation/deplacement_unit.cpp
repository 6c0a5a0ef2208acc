/*
 * Walks one character by holding and releasing movement keys, one small step per call.
 * GestionMouvement picks the destination, from the farm cycle when farming is the permanent task;
 * MoveTo keeps a path to it and drops the points already reached; MoveStraightTo turns toward the
 * next one. The heading is not read but estimated from the last two positions, so OldPosition and
 * Orientation must survive between calls. A character that stands still is handed to BougeADe.
 * Remembered dangers decide which way round the cycle is walked.
 */
#include "navigation/deplacement_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

TDeplacementManager::TDeplacementManager(TCreature* AParent, plat::WindowHandle TheWowHandle)
    : WowHandle(TheWowHandle), FParentCreature(AParent) {
  ZoneManager = std::make_unique<TZoneManager>(this);
}

TDeplacementManager::~TDeplacementManager() = default;

// --- Key actions ----------------------------------------------------------------------------------

void TDeplacementManager::Mouvement_Stop() {
  // A character already stopped gets no more key releases. This relies on the key methods clearing
  // IsStopped after a press; a new one that did not would leave its key down.
  if (IsStopped) return;
  StopFlag = true;
  SendKeyUp(WowHandle, _KEY_TURN_LEFT);
  SendKeyUp(WowHandle, _KEY_TURN_RIGHT);
  SendKeyUp(WowHandle, _KEY_MOVE_FORWARD);
  SendKeyUp(WowHandle, _KEY_MOVE_BACKWARD);
  IsStopped = true;
}

// Blocks the caller for the whole turn: at 1500 ms a circle, 90 degrees hold the key for 375 ms
// and 180 for 750. An angle of 0 or less gives a mere tap.
void TDeplacementManager::HoldKey(int32_t Key, int32_t Angle) {
  // A turn key held for this long turns the character by Angle degrees.
  const int64_t hold = static_cast<int64_t>(Angle) * CONST_TEMPS_ROTATION_360_CLAVIER / 360;
  SendKeyDown(WowHandle, Key);
  plat::Clock().Sleep(hold > 0 ? static_cast<uint32_t>(hold) : 0);
  SendKeyUp(WowHandle, Key);
  IsStopped = false;
}

void TDeplacementManager::Mouvement_TurnLeft(int32_t Angle) {
  LeftFlag = true;
  HoldKey(_KEY_TURN_LEFT, Angle);
}

void TDeplacementManager::Mouvement_TurnRight(int32_t Angle) {
  RightFlag = true;
  HoldKey(_KEY_TURN_RIGHT, Angle);
}

void TDeplacementManager::Mouvement_MoveForward() {
  ForwardFlag = true;
  // Released first so that the press is a new one even if the key was still down. It then stays
  // down until Mouvement_Stop.
  SendKeyUp(WowHandle, _KEY_MOVE_FORWARD);
  SendKeyDown(WowHandle, _KEY_MOVE_FORWARD);
  IsStopped = false;
}

void TDeplacementManager::Mouvement_MoveBackward() {
  M.Mess("TDeplacementManager.Mouvement_MoveBackward");
  BackFlag = true;
  SendKeyUp(WowHandle, _KEY_MOVE_BACKWARD);
  SendKeyDown(WowHandle, _KEY_MOVE_BACKWARD);
  IsStopped = false;
}

void TDeplacementManager::Mouvement_Jump() {
  M.Mess("TDeplacementManager.Mouvement_Jump");
  JumpFlag = true;
  SendKeyUp(WowHandle, KEY_JUMP);
  SendKeyDown(WowHandle, KEY_JUMP);
  IsStopped = false;
}

void TDeplacementManager::Mouvement_BougerUnPeu() {
  Mouvement_MoveForward();
  plat::Clock().Sleep(10);
  Mouvement_Stop();
}

void TDeplacementManager::SeRetourner() {
  Mouvement_Stop();
  Mouvement_TurnLeft(180);
}

// --- Headings -------------------------------------------------------------------------------------

int32_t TDeplacementManager::CalculerOrientation(int64_t SX, int64_t SY, int64_t DX, int64_t DY) {
  // The acos expression gives the slope's angle from the X axis, 0 to 90 without sign, and the
  // tests below place it in its quadrant. From (0, 0) to (100, 173) the slope is 1.73, a is 59
  // after truncation and the result 301. A vertical line keeps 90, as do two identical points. A
  // slight rise in Y toward growing X truncates to 0 and returns 360, not 0, which AngleBeetween
  // evens out.
  int32_t a = 90;
  if (DX != SX) {
    const double t = static_cast<double>(DY - SY) / static_cast<double>(DX - SX);
    a = static_cast<int32_t>(std::trunc(std::acos(std::sqrt(1 / (t * t + 1))) * 57.29577951308232));
  }
  if (DY > SY && DX > SX) return 360 - a;
  if (DY <= SY && DX <= SX) return 180 - a;
  if (DY > SY && DX <= SX) return a + 180;
  return a;
}

int32_t TDeplacementManager::AngleBeetween(int32_t A1, int32_t A2) {
  // From 350 to 10 the difference is -340, brought to 20: a short left turn instead of nearly a
  // full circle to the right. One correction is enough for headings within 0 to 360.
  const int32_t d = A2 - A1;
  if (d > 180) return d - 360;
  if (d < -180) return d + 360;
  return d;
}

void TDeplacementManager::TurnTo(int32_t NewOrientation) {
  const int32_t d = AngleBeetween(Orientation, NewOrientation);
  // Orientation is left as it was after a turn; MoveStraightTo measures the new heading from the
  // next movement.
  if (std::abs(d) < CONST_ANGLE_MINIMUM_POUR_TOURNER) return;
  if (d > 0) Mouvement_TurnLeft(d);
  else Mouvement_TurnRight(-d);
}

bool TDeplacementManager::EstTresProcheDe(int64_t X, int64_t Y, int64_t DestX, int64_t DestY) {
  const double d = Distance(static_cast<double>(X) / 1000, static_cast<double>(Y) / 1000,
                            static_cast<double>(DestX) / 1000, static_cast<double>(DestY) / 1000);
  return d * 1000 <= CONST_TAILLEZONEPOINT;
}

// --- Steering -------------------------------------------------------------------------------------

void TDeplacementManager::BougeADe() {
  // Counted and acted on before the keys below, so that if the Enter closes an open chat line,
  // this step's forward press already reaches the game.
  if (++FPasSansBouger >= kPasAvantLigneOuverte) {
    FPasSansBouger = 0;
    BasculerLigneDeDiscussion("Aucun mouvement malgré les touches");
  }
  Mouvement_MoveForward();
  ++BougeADeCount;
  // The count starts at 1, so four still steps just press forward and the fifth, reaching 6, turns
  // and jumps.
  if (BougeADeCount <= 5) return;
  // Stuck against something: turn well away, to a side chosen at random, and jump.
  if (plat::System().Random(2) == 0) Mouvement_TurnLeft(150);
  else Mouvement_TurnRight(150);
  Mouvement_Jump();
  BougeADeCount = 1;
}

void TDeplacementManager::MoveStraightTo(int64_t DestX, int64_t DestY) {
  const TInt64Point p =
      Int64Point(static_cast<int32_t>(FParentCreature->Position.X), static_cast<int32_t>(FParentCreature->Position.Y));
  if (DestX == 0 && DestY == 0) M.Error("TDeplacementManager.MoveStraightTo : destination 0,0");
  // Starting from rest also takes this branch: BougeADe is what first presses forward. Once the
  // position changes, the other branch only steers, because the key is still down.
  if (p.X == OldPosition.X && p.Y == OldPosition.Y) {
    BougeADe();
  } else {
    BougeADeCount = 1;
    FPasSansBouger = 0;
    const int32_t heading = CalculerOrientation(OldPosition.X, OldPosition.Y, p.X, p.Y);
    // A turn asked for at the last step that left the heading as it was: the turn keys went
    // nowhere (a chat line left open takes them, while a forward key already down runs on).
    if (FVirageDemande) FViragesSansEffet = std::abs(AngleBeetween(Orientation, heading)) < 5 ? FViragesSansEffet + 1 : 0;
    // Replaced only after the comparison above, which needs the heading from before the requested
    // turn.
    Orientation = heading;
    OldPosition = p;
    const int32_t wanted = CalculerOrientation(p.X, p.Y, DestX, DestY);
    // Checked at the next movement. With heading 100 and 160 wanted, a next heading of 103 counts
    // as a turn without effect, while 140 sets the count back to 0.
    FVirageDemande = std::abs(AngleBeetween(Orientation, wanted)) >= kVirageVerifie;
    if (FViragesSansEffet >= kViragesAvantLigneOuverte) {
      FViragesSansEffet = 0;
      BasculerLigneDeDiscussion("Virages sans effet");
    }
    TurnTo(wanted);
  }
  OldPosition = p;
}

void TDeplacementManager::NoWay(const char* Why) {
  Mouvement_Stop();
  if (FNoWayReported) return;
  M.Mess(Why);
  FNoWayReported = true;
}

void TDeplacementManager::MoveTo(int64_t DestX, int64_t DestY) {
  const TInt64Point p = FParentCreature->Position;
  if (p.X == 0 || p.Y == 0) return;
  TZone* zone = ZoneManager->GetCurrentZone();
  if (!zone) return;
  // A path is kept until something resets it, whatever destination is passed in. Code that changes
  // the destination must therefore reset CurrentPath, or the character goes on toward the old one.
  if (!zone->CurrentPath) {
    if (!FNoWayReported) M.Mess("Creation CurrentPath");  // a search retried on every step says it once
    zone->CurrentPath = zone->BuildPath(p, Int64Point(DestX, DestY));
  }
  if (!zone->CurrentPath) {
    NoWay("TDeplacementManager.MoveTo : pas de chemin, arret du mouvement");
    return;
  }
  FNoWayReported = false;
  // The first step only records where the character is, since a heading needs two positions.
  if (OldPosition.X == 0 || OldPosition.Y == 0) {
    OldPosition = p;
    return;
  }
  if (EstTresProcheDe(p.X, p.Y, DestX, DestY)) {
    Mouvement_Stop();
    zone->CurrentPath.reset();
    return;
  }
  TPath& path = *zone->CurrentPath;
  while (path.Count() > 0 && EstTresProcheDe(p.X, p.Y, path.Point(0)->X, path.Point(0)->Y)) path.Delete(0);
  if (path.Count() > 0) MoveStraightTo(path.Point(0)->X, path.Point(0)->Y);
  else Mouvement_Stop();
  // A path used up short of the destination is dropped, so that the next step builds another from
  // the new position.
  if (zone->CurrentPath && zone->CurrentPath->Count() == 0) zone->CurrentPath.reset();
}

void TDeplacementManager::ToggleMap() {
  TCreatureManager* cm = FParentCreature->ParentCreatureManager();
  if (cm && cm->KMManager) cm->KMManager->ToggleMap();
}

void TDeplacementManager::BasculerLigneDeDiscussion(const char* Why) {
  TCreatureManager* cm = FParentCreature->ParentCreatureManager();
  if (cm && cm->KMManager) cm->KMManager->BasculerLigneDeDiscussion(Why);
}

void TDeplacementManager::GestionMouvement(bool InInstance) {
  if (InInstance) return;
  const TInt64Point p = FParentCreature->Position;
  if (p.X == 0 || p.Y == 0) {
    ToggleMap();
    return;
  }
  TZone* zone = ZoneManager->GetCurrentZone();
  if (!zone) return;
  const double toDestination = Distance(p, Int64Point(CurrentDestination.X, CurrentDestination.Y));
  if ((FParentCreature->IlFautViderSacsParMail && toDestination < CONST_DISTANCEBOITEMAIL) ||
      (FParentCreature->IlFautVendreGris && toDestination < CONST_DISTANCEPNJ)) {
    Mouvement_Stop();
    zone->CurrentPath.reset();
  }
  const int32_t index = zone->GetCycleFarmCurrentIndex();
  if (FParentCreature->TachePermanente->GetTache() == tpFarmer && index != -1) {
    const TCycle& cycle = *zone->CycleFarm;
    if (cycle.Count() == 0) {
      NoWay("TDeplacementManager.GestionMouvement : cycle de farm sans point, arret du mouvement");
      return;
    }
    // An index left over from a longer cycle, such as 12 with 8 points, starts again at the first
    // point.
    if (index < 0 || index >= cycle.Count()) zone->SetCycleFarmCurrentIndex(0);
    const TGraphSommet* target = cycle.Point(zone->GetCycleFarmCurrentIndex());
    CurrentDestination = plat::TPoint{static_cast<int32_t>(target->X), static_cast<int32_t>(target->Y)};
    if (EstTresProcheDe(p.X, p.Y, CurrentDestination.X, CurrentDestination.Y)) {
      AvancerDansLeCycle(*zone, p);
      target = cycle.Point(zone->GetCycleFarmCurrentIndex());
      const plat::TPoint next{static_cast<int32_t>(target->X), static_cast<int32_t>(target->Y)};
      // The same point also comes back from a cycle of a single point, where stepping from index 0
      // gives 0 again.
      if (next.X == CurrentDestination.X && next.Y == CurrentDestination.Y) {
        // Dangers on both sides: the character waits at this point until one is forgotten.
        Mouvement_Stop();
        return;
      }
      CurrentDestination = next;
      M.Mess("Nouvelle destination du cycle de Farm ", CurrentDestination.X, CurrentDestination.Y);
      zone->CurrentPath.reset();
    }
  }
  MoveTo(CurrentDestination.X, CurrentDestination.Y);
}

// --- Dangers on the way ---------------------------------------------------------------------------

void TDeplacementManager::OublierDangersPasses() {
  const TTick now = CurrentTick();
  std::erase_if(Dangers, [now](const TDanger& d) { return d.Until <= now; });
}

void TDeplacementManager::NoterDanger(const TInt64Point& Where, const std::string& Nom) {
  OublierDangersPasses();
  if (Where.X == 0 && Where.Y == 0) return;
  const TTick until = CurrentTick() + kDureeDangerMs;
  bool known = false;
  // A danger closer than kRayonDanger to a known one renews that entry's ten minutes instead of
  // adding another; the recorded position stays the first one.
  for (TDanger& d : Dangers)
    if (Distance(d.Position, Where) < kRayonDanger) {
      d.Until = until;
      known = true;
    }
  if (!known) Dangers.push_back(TDanger{Where, until});
  M.Mess("Danger : " + Nom + " en " + std::to_string(Where.X) + " , " + std::to_string(Where.Y) +
         ", le cycle de farm l'evite pour un temps");
  // Heading for it: back the way it came, the stretch behind was walked safely.
  TZone* zone = ZoneManager->GetCurrentZone();
  const TInt64Point from = FParentCreature->Position;
  if (!zone || !zone->CycleFarm || zone->CycleFarm->Count() == 0) return;
  const int32_t index = zone->GetCycleFarmCurrentIndex();
  if (index < 0 || index >= zone->CycleFarm->Count()) return;
  const TGraphSommet* heading = zone->CycleFarm->Point(index);
  if (!TronconDangereux(from, Int64Point(heading->X, heading->Y))) return;
  SensDuCycle = -SensDuCycle;
  // Counted from the point it was heading for: walking forward to index 3 of 8 it now goes to 2,
  // and from index 0 it wraps to 7.
  zone->SetCycleFarmCurrentIndex(IndexDansLeCycle(index, SensDuCycle, zone->CycleFarm->Count()));
  zone->CurrentPath.reset();
}

// The result points into Dangers, so it must not be kept across a call that adds or removes
// entries. Expired entries may still be in the list and are passed over here.
const TDeplacementManager::TDanger* TDeplacementManager::DangerPres(const TInt64Point& Where, double Range) const {
  const TTick now = CurrentTick();
  const TDanger* best = nullptr;
  double bestDistance = Range;
  for (const TDanger& d : Dangers) {
    const double distance = Distance(d.Position, Where);
    if (d.Until > now && distance <= bestDistance) best = &d, bestDistance = distance;
  }
  return best;
}

bool TDeplacementManager::TronconDangereux(const TInt64Point& A, const TInt64Point& B) const {
  const TTick now = CurrentTick();
  const double ax = static_cast<double>(A.X), ay = static_cast<double>(A.Y);
  const double dx = static_cast<double>(B.X) - ax, dy = static_cast<double>(B.Y) - ay;
  const double length2 = dx * dx + dy * dy;
  for (const TDanger& d : Dangers) {
    if (d.Until <= now) continue;
    const double px = static_cast<double>(d.Position.X) - ax, py = static_cast<double>(d.Position.Y) - ay;
    // The point of the stretch nearest the danger, as a fraction clamped to its ends. From (0, 0)
    // to (10000, 0), a danger at (4000, 2500) gives 0.4 and a distance of 2500, so the stretch is
    // dangerous; one at (14000, 0) is measured from B, 4000 away, and is not. A danger near A
    // counts in whatever direction B lies, and with A equal to B the distance to A is used.
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    if (std::hypot(px - t * dx, py - t * dy) < kRayonDanger) return true;
  }
  return false;
}

// Needs a cycle with at least one point, because the index is taken modulo the count;
// GestionMouvement checks that first.
void TDeplacementManager::AvancerDansLeCycle(TZone& zone, const TInt64Point& From) {
  OublierDangersPasses();
  const TCycle& cycle = *zone.CycleFarm;
  const int32_t n = cycle.Count();
  const int32_t here = zone.GetCycleFarmCurrentIndex();
  auto step = [&](int32_t sens) { return IndexDansLeCycle(here, sens, n); };
  auto safe = [&](int32_t index) {
    const TGraphSommet* pt = cycle.Point(index);
    return !TronconDangereux(From, Int64Point(pt->X, pt->Y));
  };
  int32_t next = step(SensDuCycle);
  if (!safe(next)) {
    SensDuCycle = -SensDuCycle;
    next = step(SensDuCycle);
    if (!safe(next)) {
      // With both sides blocked the index is unchanged, which the caller recognises as a wait.
      // SensDuCycle stays reversed, so the next attempt tries the other side first, and the
      // message is not repeated until a step succeeds.
      if (!FCycleBloqueDit) M.Mess("Cycle de farm : un danger de chaque cote, attente");
      FCycleBloqueDit = true;
      return;
    }
  }
  FCycleBloqueDit = false;
  zone.SetCycleFarmCurrentIndex(next);
}
