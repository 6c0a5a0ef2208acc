// The fishing manager of one game window. Its cycle (cast, find the bobber, watch, strike) runs
// from PecheTimer; the timer is only enabled while the character's task is fishing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

class TCreatureManager;

inline constexpr int32_t CONST_TEMPSMAXAATTENDREBOUCHON = 23000;
inline constexpr int32_t CONST_POURCENTAGECHECKSUMBOUCHONPOURFERRER = 5;

class TPecheManager {
 public:
  explicit TPecheManager(TCreatureManager* AParentCreatureManager);
  ~TPecheManager();
  TPecheManager(const TPecheManager&) = delete;
  TPecheManager& operator=(const TPecheManager&) = delete;

  // One tick of PecheTimer: a new cycle when none is running, else the cycle's next step.
  void LocalOnTimer();
  // Starts a cycle: cast, find the bobber, watch it, strike. The cycle goes on step by step from
  // the timer: a step holds the thread only while it has the keyboard or the mouse (the cast with
  // Shift held, the searches, the strike); the waits between and the watch for a bite leave the
  // other game windows their turns.
  void LancerCycle();
  // Ends a cycle under way without striking (the bot was stopped); the next tick starts afresh.
  void Interrompre();
  // The cast with Shift held: about 0.8 s.
  void LanceLaLigne();
  // Begins the watch of ZoneBouchon; false when the spot is too small to watch or off the screen.
  bool AttendQueCaMorde();
  void FerreLePoisson();

  void SetPrecisionDetectionChangementPixels(int32_t APercent) { FPrecisionDeVariationPixelPourFerrer = APercent; }
  int32_t PrecisionDetectionChangementPixels() const { return FPrecisionDeVariationPixelPourFerrer; }
  // Keeps the fingerprint of the cursor now under the mouse as the bobber's.
  void EnregistreLeCurseurBouchon();
  int32_t SommeDeControleCurseurPeche() const { return FSommeDeControleCurseurPeche; }
  // Outlines the search band on the screen in red, so the user can aim the camera at the water.
  void DessinerLigneDHorizonDesEaux();

  // 400 ms between cycles (a cycle's steps set the interval they wait), disabled at creation.
  std::unique_ptr<plat::ITimer> PecheTimer;
  plat::TRect WowClientRect;
  // The band (Orvane coordinates) in which the bobber is looked for.
  plat::TRect ZoneCentrale{256, 153, 768, 306};
  plat::TPoint PositionBouchon;
  plat::TRect ZoneBouchon;
  bool CycleFini = true;
  // The sample period of the watch for a bite.
  static constexpr uint32_t kPeriodeSurveillance = 100;
  // The pause between two pieces of a search (a column of the grid, a few probes of the spot).
  static constexpr uint32_t kPasRecherche = 10;
  static constexpr int32_t kSondesParPas = 5;
  // Casts in a row without a bobber after which the chat line is taken to be stuck open (a lost
  // Enter): the cast command then never reaches the game.
  static constexpr int32_t kLancersSansBouchon = 3;

 private:
  enum class TEtape { Ligne, Recherche, Grille, Tache, Surveillance, Fin };
  void EtapeSuivante();
  void BouchonTrouve();
  void PasDeBouchon();
  void Ferrer();
  void FinirCycle();
  // The next step comes at the timer's next tick, ms from now.
  void Attendre(TEtape AEtape, uint32_t ms);
  TEtape FEtape = TEtape::Fin;
  TCreatureManager* FParentCreatureManager;
  int32_t FPrecisionDeVariationPixelPourFerrer = CONST_POURCENTAGECHECKSUMBOUCHONPOURFERRER;
  int32_t FSommeDeControleCurseurPeche = 0;
  int32_t FLancersSansBouchon = 0;
};
