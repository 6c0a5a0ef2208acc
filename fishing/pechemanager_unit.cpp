#include "fishing/pechemanager_unit.h"

#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "input/lutils_unit.h"

TPecheManager::TPecheManager(TCreatureManager* AParentCreatureManager)
    : FParentCreatureManager(AParentCreatureManager) {
  M.Mess("TPecheManager.Create");
  // The fishing cycle itself comes with the fishing task; until then the timer has no event.
  PecheTimer = plat::Clock().CreateTimer();
  PecheTimer->SetInterval(400);
  PecheTimer->SetEnabled(false);
}

TPecheManager::~TPecheManager() = default;

void TPecheManager::EnregistreLeCurseurBouchon() {
  FSommeDeControleCurseurPeche = FParentCreatureManager->KMManager->SommeDeControleCurseurCourant();
}

void TPecheManager::DessinerLigneDHorizonDesEaux() {
  const plat::TRect r = FParentCreatureManager->KMManager->OrvaneCoordsToScreenCoords(ZoneCentrale);
  DrawRectangle(r.Left, r.Top, r.Right, r.Bottom, plat::RGBColor(255, 0, 0), 0);
}
