// The loot sequence after a kill (a square-spiral sweep of the game window while the add-on watches
// for a lootable corpse under the cursor, then a shift-right-click on it) and the clicker's action.
#include <algorithm>

#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

namespace {
uint64_t Now() { return plat::Clock().TickCount64(); }
}  // namespace

// Lays the sweep's points around the window's centre, one step being a 24th of the width or
// height: in a window 1920 wide StepI is 80, so a spiral offset of 3 lies 240 pixels from the
// centre. The points are screen pixels taken from WowRect as read here, so a window moved later is
// not followed.
void TKeyboardAndMouseManager::MouvementCurseurEnSpirale_Start() {
  plat::Clock().Sleep(40);
  WowRect = plat::Windows().GetWindowRect(WowHandle());
  const plat::TPoint C{WowRect.Left + (WowRect.Right - WowRect.Left) / 2,
                       WowRect.Top + (WowRect.Bottom - WowRect.Top) / 2};
  const int32_t StepI = std::max(1, (WowRect.Right - WowRect.Left) / 24);
  const int32_t StepJ = std::max(1, (WowRect.Bottom - WowRect.Top) / 24);
  PointsRechercheLoot.clear();
  TMySpirale spirale;
  spirale.GetNextSpiralPoint();  // the centre itself is not visited
  for (;;) {
    const plat::TPoint o = spirale.GetNextSpiralPoint();
    PointsRechercheLoot.push_back(plat::TPoint{C.X + StepI * o.X, C.Y + StepJ * o.Y});
    // Tested after the push, so the first point beyond offset 6 is stored too and closes the list.
    if (o.X > 6) break;
  }
  PointsRechercheLootCurIndex = 0;
}

bool TKeyboardAndMouseManager::MouvementCurseurEnSpirale_Next() {
  const int32_t count = static_cast<int32_t>(PointsRechercheLoot.size());
  if (count == 0 || PointsRechercheLootCurIndex < 0 || PointsRechercheLootCurIndex >= count) return false;
  SetMousePos(PointsRechercheLoot[static_cast<size_t>(PointsRechercheLootCurIndex)]);
  ++PointsRechercheLootCurIndex;
  // The index has already moved on: with 196 points, the call that visits index 194 returns false
  // although it did move the mouse, and the last stored point is left out.
  return PointsRechercheLootCurIndex < count - 1;
}

void TKeyboardAndMouseManager::RafraichirCanal() {
  if (RelireCanal) RelireCanal();
}

void TKeyboardAndMouseManager::LootFin() {
  LootPhase.clear();
  FSearchLootTimer->SetEnabled(false);
  TCreature& player = *FParentCreatureManager->Player;
  if (player.BotActif()) player.FarmTimer().SetEnabled(true);
}

void TKeyboardAndMouseManager::LootSweep() {
  TCreature& player = *FParentCreatureManager->Player;
  SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);  // the neutral point's numbers taken as screen pixels
  bool encore = true;
  // Runs within one timer tick, up to 195 points at 15 ms or about 3 s. A position with either
  // coordinate 0 counts as not found, so LootPos must be zero on entry or the sweep is skipped.
  while (encore && (LootPos.X == 0 || LootPos.Y == 0)) {
    if (FenetreWowIndisponible()) return LootFin();
    encore = MouvementCurseurEnSpirale_Next();
    plat::Clock().Sleep(15);
    if (PointsRechercheLootCurIndex == 20) RafraichirCanal();
  }
  // Read again before judging: the loop itself asks for a reading just once, after the twentieth
  // point, and would miss a corpse met later.
  RafraichirCanal();
  if (LootPos.X != 0 && LootPos.Y != 0) {
    LootPhase = "CliqueLoot";
    return;
  }
  // Nothing under the sweep: the corpse is given up.
  LootPhase = "FinLoot";
  player.IlFautLooter = false;
  player.IlFautDepecer = false;
}

void TKeyboardAndMouseManager::LootClick() {
  TCreature& player = *FParentCreatureManager->Player;
  // One flag per pass: with both set, the loot flag goes first and the skinning flag stays, which
  // makes the next pass the skinning one.
  if (player.IlFautLooter) player.IlFautLooter = false;
  else if (player.IlFautDepecer) player.IlFautDepecer = false;
  SetWowAsForegroundWindow();
  const plat::TPoint cible = OrvaneCoordsToScreenCoords(LootPos);
  plat::Clock().Sleep(80);
  if (FenetreWowIndisponible()) return LootFin();
  SendShiftDown(WowHandle());
  plat::Clock().Sleep(80);
  // Zero wait cycles make the click happen now, while Shift is down; a delayed one would come
  // after the release below.
  MouseClick(cible, false, 0);
  plat::Clock().Sleep(80);
  SendShiftUp(WowHandle());
  plat::Clock().Sleep(80);
  LootPhase = "AttendreLootCorpsInit";
  LootPos = plat::TPoint{0, 0};
}

// Each tick runs the one phase named by LootPhase, which then names the next. Waits are deadlines
// compared on later ticks, so they do not block the thread as the sweep and the click do.
void TKeyboardAndMouseManager::OnLootTimer() {
  TDeclareScope scope("TKeyboardAndMouseManager.OnLootTimer");
  M.Suivi(3, LootPhase);
  M.Refresh();
  TCreature& player = *FParentCreatureManager->Player;
  const bool SecondLoot = !player.IlFautLooter && player.IlFautDepecer;
  if (!LootPhase.empty() && FenetreWowIndisponible()) return LootFin();
  if (LootPhase == "AttendreCorpsTombeInit") {
    FPasseDepecage = SecondLoot;
    // A skinning pass starts at once, a first loot 500 ms later.
    LootWaitUntilTick = SecondLoot ? Now() : Now() + 500;
    LootPhase = "AttendreCorpsTombe";
  } else if (LootPhase == "AttendreCorpsTombe") {
    if (Now() >= LootWaitUntilTick) LootPhase = "InitLootSearch";
  } else if (LootPhase == "InitLootSearch") {
    plat::Clock().Sleep(200);
    SendInConsole("/ov ils");
    plat::Clock().Sleep(200);
    LootPos = plat::TPoint{0, 0};
    MouvementCurseurEnSpirale_Start();
    LootPhase = "ChercheLootEnSpirale";
  } else if (LootPhase == "ChercheLootEnSpirale") {
    LootSweep();
  } else if (LootPhase == "CliqueLoot") {
    LootClick();
  } else if (LootPhase == "AttendreLootCorpsInit") {
    // Skinning is a cast of its own: its pass waits longer after the click than a loot does.
    LootWaitUntilTick = FPasseDepecage ? Now() + 2500 : Now() + 1200;
    LootPhase = "AttendreLootCorps";
  } else if (LootPhase == "AttendreLootCorps") {
    if (Now() >= LootWaitUntilTick) LootPhase = "FinLoot";
  } else if (LootPhase == "FinLoot") {
    LootFin();
  }
}

void TKeyboardAndMouseManager::SequenceClicker(bool WithClick) {
  SendKey(WowHandle(), 72);  // H
  if (WithClick) MouseClick(OrvaneCoordsToScreenCoords(426, 208), true, 0);
}
