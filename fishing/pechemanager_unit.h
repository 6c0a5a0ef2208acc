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

  // One tick of PecheTimer: a new cycle when none is running.
  void LocalOnTimer();
  // Cast, find the bobber, watch it, strike; blocks until the cycle is over (up to about 40 s).
  void LancerCycle();
  void LanceLaLigne();
  bool ChercheLeBouchon();
  void AttendQueCaMorde();
  void FerreLePoisson();

  void SetPrecisionDetectionChangementPixels(int32_t APercent) { FPrecisionDeVariationPixelPourFerrer = APercent; }
  int32_t PrecisionDetectionChangementPixels() const { return FPrecisionDeVariationPixelPourFerrer; }
  // Keeps the fingerprint of the cursor now under the mouse as the bobber's.
  void EnregistreLeCurseurBouchon();
  int32_t SommeDeControleCurseurPeche() const { return FSommeDeControleCurseurPeche; }
  // Outlines the search band on the screen in red, so the user can aim the camera at the water.
  void DessinerLigneDHorizonDesEaux();

  // 400 ms, disabled at creation.
  std::unique_ptr<plat::ITimer> PecheTimer;
  plat::TRect WowClientRect;
  // The band (Orvane coordinates) in which the bobber is looked for.
  plat::TRect ZoneCentrale{256, 153, 768, 306};
  plat::TPoint PositionBouchon;
  plat::TRect ZoneBouchon;
  bool CycleFini = true;

 private:
  TCreatureManager* FParentCreatureManager;
  int32_t FPrecisionDeVariationPixelPourFerrer = CONST_POURCENTAGECHECKSUMBOUCHONPOURFERRER;
  int32_t FSommeDeControleCurseurPeche = 0;
};
