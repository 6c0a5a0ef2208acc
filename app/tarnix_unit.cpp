// The main window: its controls and their layout.
#include "app/tarnix_unit.h"

#include "common/lcolors_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "fishing/pechemanager_unit.h"

std::array<plat::WindowHandle, 5> HandleWowActifs{};
int32_t HandleWowActifsNb = 0;
TTarnix_Form* Tarnix_Form = nullptr;

namespace {

template <typename T>
std::unique_ptr<T> Place(std::unique_ptr<T> control, int32_t left, int32_t top, int32_t width, int32_t height,
                         const std::string& caption = "") {
  control->SetBounds(left, top, width, height);
  if (!caption.empty()) control->SetCaption(caption);
  return control;
}

std::unique_ptr<plat::ILabel> MakeLabel(plat::IControl& parent, int32_t left, int32_t top, int32_t width,
                                        const std::string& caption) {
  return Place(plat::Toolkit().CreateLabel(parent), left, top, width, 16, caption);
}

std::unique_ptr<plat::IButton> MakeButton(plat::IControl& parent, plat::TRect r, const std::string& caption) {
  return Place(plat::Toolkit().CreateButton(parent), r.Left, r.Top, r.Width(), r.Height(), caption);
}

std::unique_ptr<plat::IPanel> MakeGroup(plat::IControl& parent, plat::TRect r, const std::string& caption) {
  return Place(plat::Toolkit().CreateGroupBox(parent), r.Left, r.Top, r.Width(), r.Height(), caption);
}

// An up-down with the edit that shows its position.
void MakeSpinner(plat::IControl& parent, int32_t left, int32_t top, int32_t min, int32_t max, int32_t position,
                 std::unique_ptr<plat::IEdit>& edit, std::unique_ptr<plat::IUpDown>& updown) {
  edit = Place(plat::Toolkit().CreateEdit(parent), left, top, 40, 21);
  updown = Place(plat::Toolkit().CreateUpDown(parent), left + 40, top, 17, 21);
  updown->SetRange(min, max);
  updown->SetAssociate(edit.get());
  updown->SetPosition(position);
}

}  // namespace

TTarnix_Form::TTarnix_Form(const TTarnixSettings& settings) : FSettings(settings) {
  FForm = plat::Toolkit().CreateForm();
  FForm->SetCaption("Tarnix");
  FForm->SetClientSize(401, 470);
  Initialisation_Timer = plat::Clock().CreateTimer();
  Initialisation_Timer->SetInterval(100);
  Initialisation_Timer->SetOnTimer([this] { Initialisation_TimerTimer(); });
  Information_Timer = plat::Clock().CreateTimer();
  Information_Timer->SetInterval(100);
  Information_Timer->SetOnTimer([this] { Information_TimerTimer(); });
  Chemin_Timer = plat::Clock().CreateTimer();
  Chemin_Timer->SetInterval(500);
  BuildHeader();
  BuildParamsTab();
  BuildFarmTab();
  Label2 = MakeLabel(*Chemins_Tab, 8, 8, 200, "Label2");
  FForm->SetOnHotKey([this](int32_t id) { WMHotKey(id); });
  FForm->SetOnClose([this] {
    FormClose();
    return true;
  });
  Tarnix_Form = this;
  FormCreate();
  FForm->Show();
}

TTarnix_Form::~TTarnix_Form() {
  Initialisation_Timer->SetEnabled(false);
  Information_Timer->SetEnabled(false);
  FormClose();
  if (Tarnix_Form == this) Tarnix_Form = nullptr;
}

void TTarnix_Form::BuildHeader() {
  Pos_Label = MakeLabel(*FForm, 4, 4, 28, "Pos");
  PosJoueur_Label = MakeLabel(*FForm, 34, 4, 200, "PosJoueur_Label");
  Zone_Label = MakeLabel(*FForm, 240, 4, 157, "Zone_Label");
  PageControl1 = Place(plat::Toolkit().CreatePageControl(*FForm), 2, 24, 397, 444);
  Params_Tab = &PageControl1->AddPage("Params");
  FarmXP_Tab = &PageControl1->AddPage("Farm+XP");
  Chemins_Tab = &PageControl1->AddPage("Chemins");
  Orvane_Tab = &PageControl1->AddPage("Orvane");
  DB_Tab = &PageControl1->AddPage("DB");
  PageControl1->SetActivePageIndex(1);
}

void TTarnix_Form::BuildPecheGroup() {
  plat::IToolkit& tk = plat::Toolkit();
  Peche_GroupBox = MakeGroup(*Params_Tab, plat::RectFromBounds(4, 4, 381, 108), "Peche");
  CursorChecksumTitle_Label = MakeLabel(*Peche_GroupBox, 8, 20, 100, "Cursor CheckSum");
  CursorChecksum_Label = MakeLabel(*Peche_GroupBox, 112, 20, 120, "0");
  for (auto* bar : {&GreenBar1_Panel, &GreenBar2_Panel}) {
    *bar = Place(tk.CreatePanel(*Peche_GroupBox), 8, bar == &GreenBar1_Panel ? 44 : 54, 150, 5);
    (*bar)->SetColor(plat::RGBColor(0, 255, 64));
  }
  Button12 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(170, 40, 25, 22), "+");
  Button23 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(198, 40, 25, 22), "-");
  Button24 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(236, 40, 25, 22), "+");
  Button25 = MakeButton(*Peche_GroupBox, plat::RectFromBounds(264, 40, 25, 22), "-");
  Button12->SetOnClick([this] { MoveFishingBand(10, 0); });
  Button23->SetOnClick([this] { MoveFishingBand(-10, 0); });
  Button24->SetOnClick([this] { MoveFishingBand(0, 10); });
  Button25->SetOnClick([this] { MoveFishingBand(0, -10); });
  Sensibilite_Label = MakeLabel(*Peche_GroupBox, 8, 78, 130, "Sensibilité(3%-10%)");
  MakeSpinner(*Peche_GroupBox, 140, 75, 1, 100, FSettings.PecheSensibilite, Peche_Sensibilite_Edit,
              Peche_Sensibilite_UpDown);
  // The fishing manager takes what the spinner shows before the step is applied.
  Peche_Sensibilite_UpDown->SetOnChanging([this](bool&) {
    if (DisplayedCM && DisplayedCM->PecheManager)
      DisplayedCM->PecheManager->SetPrecisionDetectionChangementPixels(Peche_Sensibilite_UpDown->Position());
  });
}

void TTarnix_Form::BuildParamsTab() {
  BuildPecheGroup();
  Compte_GroupBox = MakeGroup(*Params_Tab, plat::RectFromBounds(4, 116, 381, 48), "Compte");
  SavedVariablesFilename_Edit = Place(plat::Toolkit().CreateEdit(*Compte_GroupBox), 8, 18, 365, 21);
  SavedVariablesFilename_Edit->SetCaption(FSettings.AccountFolder);

  Clickr_GroupBox = MakeGroup(*Params_Tab, plat::RectFromBounds(4, 168, 381, 72), "Clickr");
  DetectFenetresWow_Button = MakeButton(*Clickr_GroupBox, plat::RectFromBounds(8, 18, 140, 25), "detect fenetres wow");
  DetectFenetresWow_Button->SetOnClick([this] { DetectFenetresWow_ButtonClick(); });
  for (int32_t i = 1; i <= 4; ++i)
    CheckBox[static_cast<size_t>(i)] = Place(plat::Toolkit().CreateCheckBox(*Clickr_GroupBox), 8 + (i - 1) * 92, 48,
                                             90, 17, "CheckBox" + std::to_string(i));

  Fragments_GroupBox = MakeGroup(*Params_Tab, plat::RectFromBounds(4, 244, 188, 52), "Fragments");
  MakeSpinner(*Fragments_GroupBox, 8, 20, 1, 99, FSettings.NbFragsMax, NbFragsMax_Edit, NbFragsMax_UpDown);
  NbFragsMax_UpDown->SetOnClick([this](bool) { ApplyFragments(); });
  Button3 = MakeButton(*Fragments_GroupBox, plat::RectFromBounds(80, 18, 50, 25), "Max");
  Button3->SetOnClick([this] {
    NbFragsMax_UpDown->SetPosition(80);
    ApplyFragments();
  });

  Vidage_GroupBox = MakeGroup(*Params_Tab, plat::RectFromBounds(197, 244, 188, 52), "Vidage");
  MakeSpinner(*Vidage_GroupBox, 8, 20, 0, 1000, FSettings.NbPlacesVidage, NbPlaces_Vidage_Edit, NbPlacesVidage_UpDown);
  NbPlacesVidage_UpDown->SetOnClick([this](bool) { ApplyVidage(); });
}

void TTarnix_Form::MakeFramedButton(const std::string& caption, plat::TRect b, std::unique_ptr<plat::IPanel>& panel,
                                    std::unique_ptr<plat::IButton>& button) {
  panel = Place(plat::Toolkit().CreatePanel(*FarmXP_Tab), b.Left - 3, b.Top - 3, b.Width() + 6, b.Height() + 6);
  button = MakeButton(*panel, plat::RectFromBounds(3, 3, b.Width(), b.Height()), caption);
}

void TTarnix_Form::BuildFarmTab() {
  MakeFramedButton("FarmXP", plat::RectFromBounds(10, 10, 70, 25), Panel2, ModeFarm_Button);
  MakeFramedButton("Move", plat::RectFromBounds(90, 10, 70, 25), Panel3, ModeMove_Button);
  MakeFramedButton("Peche", plat::RectFromBounds(170, 10, 70, 25), Panel4, ModePeche_Button);
  MakeFramedButton("HClickr", plat::RectFromBounds(250, 10, 70, 25), Panel7, ModeClicker_Button);
  ModeClickr_WithClick_CheckBox =
      Place(plat::Toolkit().CreateCheckBox(*FarmXP_Tab), 328, 14, 60, 17, "w/click");
  ModeClickr_WithClick_CheckBox->SetChecked(true);
  ModeAssist_Button = MakeButton(*FarmXP_Tab, plat::RectFromBounds(10, 44, 70, 25), "Assist");
  ModeFarm_Button->SetOnClick([this] { SetTacheOfDisplayed(tpFarmer); });
  ModePeche_Button->SetOnClick([this] { SetTacheOfDisplayed(tpPecher); });
  ModeMove_Button->SetOnClick([this] { SetTacheOfDisplayed(tpDeplacement); });
  ModeAssist_Button->SetOnClick([this] { SetTacheOfDisplayed(tpAssisterJoueur); });
  ModeClicker_Button->SetOnClick([this] { SetTacheOfDisplayed(tpClicker); });
  BuildIndicators();
  Label25 = MakeLabel(*FarmXP_Tab, 10, 170, 125, "SpellBook 0:0");
  Label35 = MakeLabel(*FarmXP_Tab, 140, 170, 125, "Sac a Dos 0");
  Label17 = MakeLabel(*FarmXP_Tab, 270, 170, 115, "Chaines 0/0");
  Sante_ProgressBar = Place(plat::Toolkit().CreateProgressBar(*FarmXP_Tab), 10, 192, 370, 16);
  Mana_ProgressBar = Place(plat::Toolkit().CreateProgressBar(*FarmXP_Tab), 10, 212, 370, 16);
  BuildBotPanels();
  BuildArrows();
  SpellBook_Button = MakeButton(*FarmXP_Tab, plat::RectFromBounds(200, 334, 85, 24), "spellbook");
  Buffs_Button = MakeButton(*FarmXP_Tab, plat::RectFromBounds(292, 334, 85, 24), "buffs");
  SacADos_Button = MakeButton(*FarmXP_Tab, plat::RectFromBounds(200, 362, 85, 24), "SacADos");
  Test_Button = MakeButton(*FarmXP_Tab, plat::RectFromBounds(292, 362, 85, 24), "test");
  ComboBox1 = Place(plat::Toolkit().CreateComboBox(*FarmXP_Tab), 10, 366, 180, 21);
}

void TTarnix_Form::BuildIndicators() {
  struct Indicator {
    std::unique_ptr<plat::ILabel>* label;
    const char* caption;
  };
  const Indicator indicators[] = {
      {&Mort_Label, "Mort"},         {&Combat_Label, "combat"},     {&HorsPortee_Label, "Hors Portee"},
      {&TourneDos_Label, "Tourne Dos"}, {&FullControl_Label, "Full Control"}, {&Furtif_Label, "furtif"},
      {&TropPres_Label, "Trop pres"}, {&Assis_Label, "Assis"},       {&Elite_Label, "Elite"},
      {&Casting_Label, "Casting"},   {&Chaneling_Label, "Chaneling"}, {&AttaqueAuto_Label, "Attaque Auto"},
      {&TirAuto_Label, "Tir Auto"}};
  int32_t k = 0;
  for (const Indicator& ind : indicators) {
    *ind.label = MakeLabel(*FarmXP_Tab, 10 + (k % 3) * 130, 78 + (k / 3) * 17, 125, ind.caption);
    ++k;
  }
}

void TTarnix_Form::BuildBotPanels() {
  // A 2 x 2 grid under the power bar; each button leaves a 4-pixel coloured border of its panel.
  const plat::TRect sante = Sante_ProgressBar->Bounds();
  const plat::TRect mana = Mana_ProgressBar->Bounds();
  const int32_t width = sante.Width() / 2, height = 46;
  const int32_t left[5] = {0, sante.Left, sante.Left + width + 2, sante.Left, sante.Left + width + 2};
  const int32_t top[5] = {0, mana.Bottom + 2, mana.Bottom + 2, mana.Bottom + 2 + height + 2,
                          mana.Bottom + 2 + height + 2};
  for (int32_t i = 1; i <= 4; ++i) {
    const size_t at = static_cast<size_t>(i);
    BotPanel[at] = Place(plat::Toolkit().CreatePanel(*FarmXP_Tab), left[i], top[i], width, height);
    BotButton[at] = MakeButton(*BotPanel[at], plat::RectFromBounds(4, 4, width - 8, height - 8), "Bot" + std::to_string(i));
    BotButton[at]->SetOnClick([this, i] { BotButtonClick(i); });
  }
}

void TTarnix_Form::BuildArrows() {
  std::unique_ptr<plat::ILabel>* arrows[] = {&Gauche_Label, &Avance_Label, &Back_Label,
                                             &Droite_Label, &Stop_Label,   &Jump_Label};
  const char* captions[] = {"<", "^", "v", ">", "o", "-"};
  for (int32_t k = 0; k < 6; ++k) {
    *arrows[k] = Place(plat::Toolkit().CreateLabel(*FarmXP_Tab), 10 + k * 28, 334, 24, 28, captions[k]);
    (*arrows[k])->SetFont(21, true);
    (*arrows[k])->SetFontColor(0);
  }
}

void TTarnix_Form::FormCreate() {
  M.Mess("TForm1.FormCreate");  // lost: the trace window does not exist yet
  FDebugManager = std::make_unique<TDebugManager>("Tarnix", FSettings.DebugServerAddress, FSettings.DebugServerPort);
  DetectFenetresWow_ButtonClick();
  const plat::TPoint screen = plat::Screen().ScreenSize();
  FForm->SetPosition(screen.X - FForm->OuterSize().X - 15, 15);
  NbLignesLues = 0;
  AddPOIMode = false;
  GotoMode = false;
  Initialisation_Timer->SetEnabled(true);
}
