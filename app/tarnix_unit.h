// The main window: detection of the game windows, one root object per window, the dashboard of the
// focused character, the bot and task switches, the F1 hot key and the parameters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_unit.h"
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

  // Handlers, named as the user knows them.
  void DetectFenetresWow_ButtonClick();
  bool EnumWindowsProc(plat::WindowHandle handle);
  void Initialisation_TimerTimer();
  void Information_TimerTimer();
  void UpdateFocusedWowWindow();
  void MettreAJourLaCouleurActivationDesBots();
  void BotButtonClick(int32_t i);
  void SetTacheOfDisplayed(int32_t task);
  void WMHotKey(int32_t id);
  void ApplyFragments();
  void ApplyVidage();
  void MoveFishingBand(int32_t dLeftRight, int32_t dTopBottom);
  void FormClose();

  TCreatureManager* DisplayedCM = nullptr;
  int32_t NbLignesLues = 0;
  bool AddPOIMode = false;
  bool GotoMode = false;

  // Controls above the page control.
  std::unique_ptr<plat::ILabel> Pos_Label, PosJoueur_Label, Zone_Label;
  std::unique_ptr<plat::IPageControl> PageControl1;
  plat::IPanel* Params_Tab = nullptr;
  plat::IPanel* FarmXP_Tab = nullptr;
  plat::IPanel* Chemins_Tab = nullptr;
  plat::IPanel* Orvane_Tab = nullptr;
  plat::IPanel* DB_Tab = nullptr;

  // "Params".
  std::unique_ptr<plat::IPanel> Peche_GroupBox, Compte_GroupBox, Clickr_GroupBox, Fragments_GroupBox, Vidage_GroupBox;
  std::unique_ptr<plat::ILabel> CursorChecksumTitle_Label, CursorChecksum_Label, Sensibilite_Label;
  std::unique_ptr<plat::IPanel> GreenBar1_Panel, GreenBar2_Panel;
  std::unique_ptr<plat::IButton> Button12, Button23, Button24, Button25;
  std::unique_ptr<plat::IEdit> Peche_Sensibilite_Edit;
  std::unique_ptr<plat::IUpDown> Peche_Sensibilite_UpDown;
  std::unique_ptr<plat::IEdit> SavedVariablesFilename_Edit;
  std::unique_ptr<plat::IButton> DetectFenetresWow_Button;
  std::array<std::unique_ptr<plat::ICheckBox>, 5> CheckBox;  // 1 to 4
  std::unique_ptr<plat::IEdit> NbFragsMax_Edit;
  std::unique_ptr<plat::IUpDown> NbFragsMax_UpDown;
  std::unique_ptr<plat::IButton> Button3;
  std::unique_ptr<plat::IEdit> NbPlaces_Vidage_Edit;
  std::unique_ptr<plat::IUpDown> NbPlacesVidage_UpDown;

  // "Farm+XP".
  std::unique_ptr<plat::IPanel> Panel2, Panel3, Panel4, Panel7;
  std::unique_ptr<plat::IButton> ModeFarm_Button, ModeMove_Button, ModePeche_Button, ModeClicker_Button,
      ModeAssist_Button;
  std::unique_ptr<plat::ICheckBox> ModeClickr_WithClick_CheckBox;
  std::unique_ptr<plat::ILabel> Mort_Label, Combat_Label, HorsPortee_Label, TourneDos_Label, FullControl_Label,
      Furtif_Label, TropPres_Label, Assis_Label, Elite_Label, Casting_Label, Chaneling_Label, AttaqueAuto_Label,
      TirAuto_Label;
  std::unique_ptr<plat::ILabel> Label25, Label35, Label17;
  std::unique_ptr<plat::IProgressBar> Sante_ProgressBar, Mana_ProgressBar;
  // Bot panel and button of game window i, 1 to 4 (Panel1/Button2, Panel8/Button1, Panel9/Button26,
  // Panel10/Button27).
  std::array<std::unique_ptr<plat::IPanel>, 5> BotPanel;
  std::array<std::unique_ptr<plat::IButton>, 5> BotButton;
  std::unique_ptr<plat::ILabel> Gauche_Label, Droite_Label, Avance_Label, Back_Label, Stop_Label, Jump_Label;
  std::unique_ptr<plat::IButton> SpellBook_Button, Buffs_Button, SacADos_Button, Test_Button;
  std::unique_ptr<plat::IComboBox> ComboBox1;

  // "Chemins".
  std::unique_ptr<plat::ILabel> Label2;

  std::unique_ptr<plat::ITimer> Initialisation_Timer, Information_Timer, Chemin_Timer;

 private:
  void FormCreate();
  void BuildHeader();
  void BuildParamsTab();
  void BuildPecheGroup();
  void BuildFarmTab();
  void BuildIndicators();
  void BuildBotPanels();
  void BuildArrows();
  void PlaceTraceWindow();
  // Moves the main and trace windows off the game windows' blocks; said once when it cannot.
  void PlaceOwnWindows();
  void CheckScreenDepth();
  void ShowDashboard(TCreatureManager& cm);
  void ShowIndicators(TCreatureManager& cm);
  void ShowCounters(TCreatureManager& cm);
  void FollowFarmCycle(TCreatureManager& cm);
  void FadeMovementArrows(TCreatureManager& cm);
  void CheckClosedGameWindows();
  bool IsGameWindowClosed(int32_t i) const { return FClosed[static_cast<size_t>(i)]; }
  // A button inside a frame panel 3 pixels larger on each side, whose colour shows the task.
  void MakeFramedButton(const std::string& caption, plat::TRect bounds, std::unique_ptr<plat::IPanel>& panel,
                        std::unique_ptr<plat::IButton>& button);

  TTarnixSettings FSettings;
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<TDebugManager> FDebugManager;
  std::array<bool, 5> FClosed{};
};

extern TTarnix_Form* Tarnix_Form;
