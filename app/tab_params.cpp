// The "Params" tab: its controls and their handlers.
#include "app/tab_params.h"

#include "app/control_builders.h"
#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"

using ui::MakeButton;
using ui::MakeGroup;
using ui::MakeLabel;
using ui::MakeSpinner;
using ui::Place;

// The settings only supply the starting values and no reference to them is kept; afterwards the
// controls hold the current values, which the accessors read back.
TParamsTab::TParamsTab(plat::IPanel& page, TTarnix_Form& owner, const TTarnixSettings& settings)
    : Params_Tab(page), FOwner(owner) {
  BuildPecheGroup(settings);
  BuildCompteGroup(settings);
  BuildClickrGroup();
  BuildFragmentsGroup(settings);
  BuildVidageGroup(settings);
}

void TParamsTab::BuildPecheGroup(const TTarnixSettings& settings) {
  plat::IToolkit& tk = plat::Toolkit();
  Peche_GroupBox = MakeGroup(Params_Tab, plat::RectFromBounds(4, 4, 381, 108), "Peche");
  CursorChecksumTitle_Label = MakeLabel(*Peche_GroupBox, 8, 20, 100, "Cursor CheckSum");
  CursorChecksum_Label = MakeLabel(*Peche_GroupBox, 112, 20, 120, "0");
  // Looping over the addresses of the members lets each bar be created in place. The address also
  // picks the position: the first bar sits at 44, the second at 54.
  for (auto* bar : {&GreenBar1_Panel, &GreenBar2_Panel}) {
    *bar = Place(tk.CreatePanel(*Peche_GroupBox), 8, bar == &GreenBar1_Panel ? 44 : 54, 150, 5);
    (*bar)->SetColor(plat::RGBColor(0, 255, 64));
  }
  Button12 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(170, 40, 25, 22), "+");
  Button23 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(198, 40, 25, 22), "-");
  Button24 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(236, 40, 25, 22), "+");
  Button25 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(264, 40, 25, 22), "-");
  Button12->SetOnClick([this] { Button12Click(); });
  Button23->SetOnClick([this] { Button23Click(); });
  Button24->SetOnClick([this] { Button24Click(); });
  Button25->SetOnClick([this] { Button25Click(); });
  Sensibilite_Label = MakeLabel(*Peche_GroupBox, 8, 78, 130, "Sensibilité(3%-10%)");
  MakeSpinner(*Peche_GroupBox, 140, 75, 1, 100, settings.PecheSensibilite, Peche_Sensibilite_Edit,
              Peche_Sensibilite_UpDown);
  // The bool& argument is left as it came, so this handler never refuses a step.
  Peche_Sensibilite_UpDown->SetOnChanging([this](bool&) { Peche_Sensibilite_UpDownChanging(); });
}

void TParamsTab::BuildCompteGroup(const TTarnixSettings& settings) {
  Compte_GroupBox = MakeGroup(Params_Tab, plat::RectFromBounds(4, 116, 381, 48), "Compte");
  SavedVariablesFilename_Edit = Place(plat::Toolkit().CreateEdit(*Compte_GroupBox), 8, 18, 365, 21);
  // No change handler is attached: the text is read when Initialisation_TimerTimer creates a root
  // object, and typing here does not update the ones that already exist.
  SavedVariablesFilename_Edit->SetCaption(settings.AccountFolder);
}

void TParamsTab::BuildClickrGroup() {
  Clickr_GroupBox = MakeGroup(Params_Tab, plat::RectFromBounds(4, 168, 381, 72), "Clickr");
  DetectFenetresWow_Button = MakeButton(*Clickr_GroupBox, plat::RectFromBounds(8, 18, 140, 25), "detect fenetres wow");
  DetectFenetresWow_Button->SetOnClick([this] { FOwner.DetectFenetresWow_ButtonClick(); });
  // Index 0 of the array stays empty so that box i matches game window i. The boxes start at 8,
  // 100, 192 and 284, and the last one ends at 374, inside the 381 pixels of the group. Their
  // captions are replaced by ShowDetectedWindows.
  for (int32_t i = 1; i <= 4; ++i)
    CheckBox[static_cast<size_t>(i)] = Place(plat::Toolkit().CreateCheckBox(*Clickr_GroupBox), 8 + (i - 1) * 92, 48, 90,
                                             17, "CheckBox" + std::to_string(i));
}

void TParamsTab::BuildFragmentsGroup(const TTarnixSettings& settings) {
  Fragments_GroupBox = MakeGroup(Params_Tab, plat::RectFromBounds(4, 244, 188, 52), "Fragments");
  MakeSpinner(*Fragments_GroupBox, 8, 20, 1, 99, settings.NbFragsMax, NbFragsMax_Edit, NbFragsMax_UpDown);
  // Attached after the starting value is set, so building the group cannot call back into the
  // owner.
  NbFragsMax_UpDown->SetOnClick([this](bool) { NbFragsMax_UpDownClick(); });
  Button3 = MakeButton(*Fragments_GroupBox, plat::RectFromBounds(80, 18, 50, 25), "Max");
  Button3->SetOnClick([this] { Button3Click(); });
}

void TParamsTab::BuildVidageGroup(const TTarnixSettings& settings) {
  Vidage_GroupBox = MakeGroup(Params_Tab, plat::RectFromBounds(197, 244, 188, 52), "Vidage");
  MakeSpinner(*Vidage_GroupBox, 8, 20, 0, 1000, settings.NbPlacesVidage, NbPlaces_Vidage_Edit, NbPlacesVidage_UpDown);
  NbPlacesVidage_UpDown->SetOnClick([this](bool) { NbPlacesVidage_UpDownClick(); });
}

// --- What the tab shows ----------------------------------------------------------------------------

void TParamsTab::ShowDetectedWindows() {
  // All four boxes are rewritten, not only those in use, so a second detection that finds fewer
  // windows clears the rest. With two windows found, boxes 1 and 2 show their handles and are
  // checked, while 3 and 4 show 0 and are unchecked.
  for (int32_t i = 1; i <= 4; ++i) {
    plat::ICheckBox& box = *CheckBox[static_cast<size_t>(i)];
    box.SetCaption(std::to_string(HandleWowActifs[static_cast<size_t>(i)]));
    box.SetChecked(HandleWowActifsNb >= i);
  }
}

// The caller must have a root object with its KMManager; nothing is tested here.
void TParamsTab::ShowCursorChecksum(TCreatureManager& cm) {
  CursorChecksum_Label->SetCaption(std::to_string(cm.KMManager->SommeDeControleCurseurCourant()));
}

void TParamsTab::ShowCompte(TCreatureManager& cm) {
  Compte_GroupBox->SetCaption("Compte : " + cm.InterfaceOrvane->CompteCourant());
}

// --- Handlers --------------------------------------------------------------------------------------

// The displayed character's fishing band: Button12 and Button23 widen and narrow it by 10 pixels on
// each side, Button24 and Button25 make it taller and shorter.
void TParamsTab::Button12Click() { FOwner.MoveFishingBand(10, 0); }
// A negative step moves both edges inwards: Left gains 10 and Right loses 10, so one click takes
// 20 pixels off the width.
void TParamsTab::Button23Click() { FOwner.MoveFishingBand(-10, 0); }
void TParamsTab::Button24Click() { FOwner.MoveFishingBand(0, 10); }
void TParamsTab::Button25Click() { FOwner.MoveFishingBand(0, -10); }

void TParamsTab::Peche_Sensibilite_UpDownChanging() {
  // The fishing manager takes what the spinner shows before the step is applied.
  TCreatureManager* cm = FOwner.DisplayedCM;
  // Only the displayed character is changed. With none displayed nothing is lost, because
  // Initialisation_TimerTimer hands the spinner's value to the root objects it sets up.
  if (cm && cm->PecheManager) cm->PecheManager->SetPrecisionDetectionChangementPixels(PecheSensibilite());
}

// Unlike the fishing sensitivity, the goal goes to the root objects of all detected windows, not
// just the displayed one.
void TParamsTab::NbFragsMax_UpDownClick() { FOwner.SetNombreDeFragmentsBut(NbFragsMax()); }

void TParamsTab::Button3Click() {
  NbFragsMax_UpDown->SetPosition(80);
  // Called directly so that the new goal reaches the root objects without relying on SetPosition
  // to raise the click event.
  NbFragsMax_UpDownClick();
}

void TParamsTab::NbPlacesVidage_UpDownClick() { FOwner.SetNombreEmplacementsDeclencheurVidage(NbPlacesVidage()); }
