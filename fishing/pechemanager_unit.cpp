#include "fishing/pechemanager_unit.h"

#include "diagnostics/ltrace_unit.h"

TPecheManager::TPecheManager(TCreatureManager* AParentCreatureManager)
    : FParentCreatureManager(AParentCreatureManager) {
  M.Mess("TPecheManager.Create");
  // The fishing cycle itself comes with the fishing task; until then the timer has no event.
  PecheTimer = plat::Clock().CreateTimer();
  PecheTimer->SetInterval(400);
  PecheTimer->SetEnabled(false);
}

TPecheManager::~TPecheManager() = default;
