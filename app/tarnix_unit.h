// The main window: detection of the game windows, one root object per window, the timers, the F1
// hot key and the window's place. Each tab of its page control is a class of its own (app/tab_*.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_unit.h"
#include "app/tab_chemins.h"
#include "app/tab_db.h"
#include "app/tab_farmxp.h"
#include "app/tab_orvane.h"
#include "app/tab_params.h"
#include "platform/platform.h"
#include "platform/toolkit.h"

class TCreatureManager;
class TDebugManager;

// The detected game windows, 1 to 4 in detection order; 0 for an empty slot; index 0 unused.
extern std::array<plat::WindowHandle, 5> HandleWowActifs;
extern int32_t HandleWowActifsNb;

inline constexpr const char* CONST_WOW_WINDOW_TITLE = "World of Warcraft";

class TTarnix_Form {
 public:
  explicit TTarnix_Form(const TTarnixSettings& settings = TTarnixSettings());
  ~TTarnix_Form();
  TTarnix_Form(const TTarnix_Form&) = delete;
  TTarnix_Form& operator=(const TTarnix_Form&) = delete;

  plat::IForm& Form() { return *FForm; }
  TParamsTab& Params() { return *FParams; }
  TFarmXPTab& FarmXP() { return *FFarmXP; }
  TCheminsTab& Chemins() { return *FChemins; }
  TOrvaneTab& Orvane() { return *FOrvane; }
  TDBTab& DB() { return *FDB; }

  // The root object of game window i, 1 to 4; null for an empty slot.
  static TCreatureManager* ManagerOf(int32_t i);
  bool IsGameWindowClosed(int32_t i) const { return FClosed[static_cast<size_t>(i)]; }

  // Handlers, named as the user knows them.
  void DetectFenetresWow_ButtonClick();
  bool EnumWindowsProc(plat::WindowHandle handle);
  void Initialisation_TimerTimer();
  void Information_TimerTimer();
  void UpdateFocusedWowWindow();
  void WMHotKey(int32_t id);
  // Another tab was chosen: the route editor's view and timer follow.
  void PageControl1Change();
  void FormClose();

  // What the tabs change in the root objects.
  // The standing task of the displayed character; the clicker task also takes whether it clicks.
  void SetTacheOfDisplayed(int32_t task, bool clickrWithClick);
  // The shard goal and the bag-emptying trigger of every root object.
  void SetNombreDeFragmentsBut(int32_t goal);
  void SetNombreEmplacementsDeclencheurVidage(int32_t slots);
  // Grows the displayed character's fishing band by dLeftRight on the left and on the right and by
  // dTopBottom at the top and at the bottom; a negative step shrinks it.
  void MoveFishingBand(int32_t dLeftRight, int32_t dTopBottom);
  // The movements the character made since the last call; clears them.
  static TMovementFlags TakeMovementFlags(TCreatureManager& cm);

  TCreatureManager* DisplayedCM = nullptr;
  int32_t NbLignesLues = 0;
  bool AddPOIMode = false;
  bool GotoMode = false;

  // Controls above the page control.
  std::unique_ptr<plat::ILabel> Pos_Label, PosJoueur_Label, Zone_Label;
  std::unique_ptr<plat::IPageControl> PageControl1;

  std::unique_ptr<plat::ITimer> Initialisation_Timer, Information_Timer, Chemin_Timer;

 private:
  void FormCreate();
  void BuildHeader();
  void BuildTabs();
  void PlaceTraceWindow();
  // Moves the main and trace windows off the game windows' blocks; said once when it cannot.
  void PlaceOwnWindows();
  void CheckScreenDepth();
  void ShowDashboard(TCreatureManager& cm);
  void FollowFarmCycle(TCreatureManager& cm);
  void CheckClosedGameWindows();

  // The tabs, in page order; each builds its controls and handles their events.
  std::unique_ptr<TParamsTab> FParams;
  std::unique_ptr<TFarmXPTab> FFarmXP;
  std::unique_ptr<TCheminsTab> FChemins;
  std::unique_ptr<TOrvaneTab> FOrvane;
  std::unique_ptr<TDBTab> FDB;
  TTarnixSettings FSettings;
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<TDebugManager> FDebugManager;
  std::array<bool, 5> FClosed{};
};

extern TTarnix_Form* Tarnix_Form;
