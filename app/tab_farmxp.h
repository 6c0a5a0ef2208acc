// The "Farm+XP" tab of the main window: the task buttons, the dashboard of the displayed character
// (state indicators, counters, health and power bars, movement arrows) and the four bot buttons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/toolkit.h"

class TCreatureManager;
class TTarnix_Form;

// Which movements the character made since the dashboard last looked.
struct TMovementFlags {
  bool Left = false, Right = false, Forward = false, Back = false, Stop = false, Jump = false;
};

class TFarmXPTab {
 public:
  TFarmXPTab(plat::IPanel& page, TTarnix_Form& owner);
  TFarmXPTab(const TFarmXPTab&) = delete;
  TFarmXPTab& operator=(const TFarmXPTab&) = delete;

  // The dashboard of the displayed character: task frames, indicators, counters and bars.
  void ShowDashboard(TCreatureManager& cm);
  // Each arrow darkens a little at every tick and lights up green when its movement happened.
  void FadeMovementArrows(const TMovementFlags& moved);
  // Repaints the four bot buttons: red without a root object, grey once the game window closed,
  // blue while the bot runs, light orange otherwise.
  void MettreAJourLaCouleurActivationDesBots();
  void Repaint() { FarmXP_Tab.Repaint(); }

  // Handlers, named as the user knows them.
  void ModeFarm_ButtonClick();
  void ModeMove_ButtonClick();
  void ModePeche_ButtonClick();
  void ModeClicker_ButtonClick();
  void ModeAssist_ButtonClick();
  // Bot button of game window i, 1 to 4 (Button2, Button1, Button26, Button27).
  void BotButtonClick(int32_t i);
  // The four printing buttons: the displayed character's spellbook, bags, buffs and debuffs, and
  // the states of the main window's timers, to the trace window.
  void ShowSpellBook_ButtonClick();
  void ShowSacADos_ButtonClick();
  void Button21Click();
  void Button11Click();

  plat::IPanel& FarmXP_Tab;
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

 private:
  void BuildModeButtons();
  void BuildIndicators();
  void BuildBotPanels();
  void BuildArrows();
  // A button inside a frame panel 3 pixels larger on each side, whose colour shows the task.
  void MakeFramedButton(const std::string& caption, plat::TRect bounds, std::unique_ptr<plat::IPanel>& panel,
                        std::unique_ptr<plat::IButton>& button);
  void SetTacheOfDisplayed(int32_t task);
  void ShowTaskFrames(TCreatureManager& cm);
  void ShowIndicators(TCreatureManager& cm);
  void ShowCounters(TCreatureManager& cm);

  TTarnix_Form& FOwner;
};
