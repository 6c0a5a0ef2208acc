// The "Params" tab of the main window: the fishing band and sensitivity, the account folder, the
// detected game windows, the shard goal and the bag-emptying trigger.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/settings_unit.h"
#include "platform/platform.h"
#include "platform/toolkit.h"

class TCreatureManager;
class TTarnix_Form;

class TParamsTab {
 public:
  TParamsTab(plat::IPanel& page, TTarnix_Form& owner, const TTarnixSettings& settings);
  TParamsTab(const TParamsTab&) = delete;
  TParamsTab& operator=(const TParamsTab&) = delete;

  // What the user has set, as the root objects take it when they are created.
  int32_t NbFragsMax() const { return NbFragsMax_UpDown->Position(); }
  int32_t NbPlacesVidage() const { return NbPlacesVidage_UpDown->Position(); }
  int32_t PecheSensibilite() const { return Peche_Sensibilite_UpDown->Position(); }
  std::string SavedVariablesFilename() const { return SavedVariablesFilename_Edit->Caption(); }

  // The detected game windows, one check box each.
  void ShowDetectedWindows();
  void ShowCursorChecksum(TCreatureManager& cm);
  void ShowCompte(TCreatureManager& cm);

  // Handlers, named as the user knows them.
  void Button12Click();
  void Button23Click();
  void Button24Click();
  void Button25Click();
  void Peche_Sensibilite_UpDownChanging();
  void NbFragsMax_UpDownClick();
  void Button3Click();
  void NbPlacesVidage_UpDownClick();

  plat::IPanel& Params_Tab;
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

 private:
  void BuildPecheGroup(const TTarnixSettings& settings);
  void BuildCompteGroup(const TTarnixSettings& settings);
  void BuildClickrGroup();
  void BuildFragmentsGroup(const TTarnixSettings& settings);
  void BuildVidageGroup(const TTarnixSettings& settings);

  TTarnix_Form& FOwner;
};
