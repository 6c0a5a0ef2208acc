// TZoneManager: the zones one character has visited.
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

TZoneManager::TZoneManager(TDeplacementManager* AParent) : FParentDeplacement(AParent) {
  // The unnamed level 0 zone gives FCurZone something to point to before the first zone name
  // arrives.
  Zones.push_back(std::make_unique<TZone>(this, "", 0));
  FCurZone = Zones.back().get();
}

TZoneManager::~TZoneManager() = default;

TZone* TZoneManager::GetCurrentZone() const {
  if (!FCurZone) M.Error("TZoneManager.GetCurrentZone : zone non définie");
  return FCurZone;
}

void TZoneManager::SetCurrentZone(TZone* AValue) { FCurZone = AValue; }

// Makes the zone of that name current, creating it if Zones holds none. An empty name or the
// current zone's own name returns early, so CurrentPath survives and the map is not toggled.
void TZoneManager::SetCurrentZone(const std::string& AValue) {
  if (AValue.empty() || (FCurZone && FCurZone->Name == AValue)) return;
  TZone* found = nullptr;
  for (const auto& z : Zones)
    if (z->Name == AValue) found = found ? found : z.get();
  TCreature* player = FParentDeplacement ? FParentDeplacement->ParentCreature() : nullptr;
  if (!found) {
    M.Mess("Je charge nouvelle zone : ", AValue);
    // Without a player the zone gets level 0. Growing Zones moves only the owning pointers, so
    // zone addresses already handed out, FCurZone among them, stay valid.
    Zones.push_back(std::make_unique<TZone>(this, AValue, player ? player->GetLevel() : 0));
    found = Zones.back().get();
  }
  FCurZone = found;
  FCurZone->CurrentPath.reset();
  if (!player) return;
  // The game shows the new zone's coordinates only once its map has been opened.
  if (TCreatureManager* cm = player->ParentCreatureManager(); cm && cm->KMManager) cm->KMManager->ToggleMap();
  player->EnAttenteRefreshType3 = true;
}
