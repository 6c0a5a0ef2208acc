// Movement control: holds and releases the game's movement keys to walk one character along paths
// of its zone's route graph, and around the zone's farm cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ltypes_unit.h"
#include "core/zones_unit.h"
#include "platform/platform.h"

class TCreature;

inline constexpr int32_t CONST_TEMPS_ROTATION_360_CLAVIER = 1500;
inline constexpr int32_t CONST_ANGLE_MINIMUM_POUR_TOURNER = 5;
inline constexpr int32_t CONST_TAILLEZONEPOINT = 2000;
inline constexpr int32_t CONST_DISTANCEBOITEMAIL = 1000;
inline constexpr int32_t CONST_DISTANCEPNJ = 1000;
inline constexpr int32_t CONST_DISTANCECORPSPOURREZ = 3000;

class TDeplacementManager {
 public:
  // Movement keys of the French keyboard layout.
  static constexpr int32_t _KEY_TURN_LEFT = 81;      // Q
  static constexpr int32_t _KEY_TURN_RIGHT = 68;     // D
  static constexpr int32_t _KEY_MOVE_FORWARD = 90;   // Z
  static constexpr int32_t _KEY_MOVE_BACKWARD = 83;  // S
  static constexpr int32_t KEY_JUMP = 32;            // Space

  TDeplacementManager(TCreature* AParent, plat::WindowHandle TheWowHandle);
  ~TDeplacementManager();
  TDeplacementManager(const TDeplacementManager&) = delete;
  TDeplacementManager& operator=(const TDeplacementManager&) = delete;

  // One step of the behaviour loop: the farm cycle, then a step toward CurrentDestination.
  void GestionMouvement(bool InInstance);
  // One step toward a destination along the current zone's route graph.
  void MoveTo(int64_t DestX, int64_t DestY);
  void MoveTo(const TInt64Point& Dest) { MoveTo(Dest.X, Dest.Y); }
  // Estimates the heading from the last movement and turns toward the point.
  void MoveStraightTo(int64_t DestX, int64_t DestY);
  // Heading in whole degrees from (SX, SY) to (DX, DY); 0 toward growing X, 90 toward shrinking Y.
  static int32_t CalculerOrientation(int64_t SX, int64_t SY, int64_t DX, int64_t DY);
  // A2 - A1 brought into -180 .. 180.
  static int32_t AngleBeetween(int32_t A1, int32_t A2);
  void TurnTo(int32_t NewOrientation);
  // The two points are at most the arrival radius apart.
  static bool EstTresProcheDe(int64_t X, int64_t Y, int64_t DestX, int64_t DestY);
  // Stuck handling: forward again, and after five still steps a random half-turn and a jump.
  void BougeADe();
  void SeRetourner();

  void Mouvement_Stop();
  void Mouvement_TurnLeft(int32_t Angle);
  void Mouvement_TurnRight(int32_t Angle);
  void Mouvement_MoveForward();
  void Mouvement_MoveBackward();
  void Mouvement_Jump();
  void Mouvement_BougerUnPeu();

  TCreature* ParentCreature() const { return FParentCreature; }

  // A place where something the character must not fight stands (where it was attacked or killed),
  // avoided by the farm cycle until Until.
  struct TDanger {
    TInt64Point Position;
    uint64_t Until = 0;
  };
  static constexpr int64_t kRayonDanger = 3000;
  static constexpr uint64_t kDureeDangerMs = 10 * 60 * 1000;
  // Notes the danger (said in the trace with its name) and turns the farm cycle round when the
  // character was heading for it, so that it walks back the way it came.
  void NoterDanger(const TInt64Point& Where, const std::string& Nom);
  // The nearest danger still remembered within Range of the point, or nullptr.
  const TDanger* DangerPres(const TInt64Point& Where, double Range) const;
  // The straight way from A to B passes within kRayonDanger of a remembered danger.
  bool TronconDangereux(const TInt64Point& A, const TInt64Point& B) const;
  // The way the farm cycle is walked: +1 forward, -1 backward.
  int32_t SensDuCycle = 1;
  std::vector<TDanger> Dangers;

  std::unique_ptr<TZoneManager> ZoneManager;
  TInt64Point OldPosition{0, 0};
  TInt64Point PositionDuCorps{0, 0};
  int32_t BougeADeCount = 1;
  int32_t Orientation = 0;
  plat::TPoint CurrentDestination{0, 0};
  bool IsStopped = false;
  plat::WindowHandle WowHandle;
  bool StopFlag = false;
  bool LeftFlag = false;
  bool RightFlag = false;
  bool ForwardFlag = false;
  bool BackFlag = false;
  bool JumpFlag = false;

 private:
  void HoldKey(int32_t Key, int32_t Angle);
  // Nothing to walk to this step: keys released, said once until there is a way again.
  void NoWay(const char* Why);
  void ToggleMap();
  // One Enter through the window's input manager: see TKeyboardAndMouseManager::BasculerLigneDeDiscussion.
  void BasculerLigneDeDiscussion(const char* Why);
  // The index of the cycle's point Step places from Index, going round.
  static int32_t IndexDansLeCycle(int32_t Index, int32_t Step, int32_t Count) {
    return ((Index + Step) % Count + Count) % Count;
  }
  // The next point of the farm cycle in the way it is walked, turning round (or staying) before a
  // stretch with a danger on it.
  void AvancerDansLeCycle(TZone& zone, const TInt64Point& From);
  void OublierDangersPasses();
  bool FCycleBloqueDit = false;

  TCreature* FParentCreature;
  bool FNoWayReported = false;
  // Steps walked in a row without the position changing. Past kPasAvantLigneOuverte, the chat line
  // may have been left open by a lost Enter (keys then type into it, and nothing moves): one Enter
  // closes it. If it was not open, the next stretch of as many still steps opens and closes it again.
  int32_t FPasSansBouger = 0;
  // Turns of at least kVirageVerifie degrees asked for, in a row, after which the heading had not
  // changed: the same sign of a chat line left open, for a character already running.
  bool FVirageDemande = false;
  int32_t FViragesSansEffet = 0;
  static constexpr int32_t kVirageVerifie = 20;
  static constexpr int32_t kViragesAvantLigneOuverte = 6;

 public:
  static constexpr int32_t kPasAvantLigneOuverte = 15;
};
