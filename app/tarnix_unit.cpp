// The main window: its header, its page control and the tabs that fill it.
#include "app/tarnix_unit.h"

#include "app/control_builders.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"

std::array<plat::WindowHandle, 5> HandleWowActifs{};
int32_t HandleWowActifsNb = 0;
TTarnix_Form* Tarnix_Form = nullptr;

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
  // FChemins is looked up at each tick, not here: the tab is only built by BuildTabs, further
  // down.
  Chemin_Timer->SetOnTimer([this] { FChemins->Chemin_TimerTimer(); });
  BuildHeader();
  BuildTabs();
  FForm->SetOnHotKey([this](int32_t id) { WMHotKey(id); });
  FForm->SetOnClose([this] {
    FormClose();
    return true;
  });
  // The global is set before FormCreate, so whatever that calls can already reach the window
  // through it.
  Tarnix_Form = this;
  FormCreate();
  FForm->Show();
}

// The timers are stopped first because their callbacks hold this. FormClose also runs from the
// close handler, so it can run twice for one window and must bear it. The global is cleared only
// if it still points here.
TTarnix_Form::~TTarnix_Form() {
  Initialisation_Timer->SetEnabled(false);
  Information_Timer->SetEnabled(false);
  Chemin_Timer->SetEnabled(false);
  FormClose();
  if (Tarnix_Form == this) Tarnix_Form = nullptr;
}

void TTarnix_Form::BuildHeader() {
  Pos_Label = ui::MakeLabel(*FForm, 4, 4, 28, "Pos");
  PosJoueur_Label = ui::MakeLabel(*FForm, 34, 4, 200, "PosJoueur_Label");
  Zone_Label = ui::MakeLabel(*FForm, 240, 4, 157, "Zone_Label");
  PageControl1 = ui::Place(plat::Toolkit().CreatePageControl(*FForm), 2, 24, 397, 444);
}

void TTarnix_Form::BuildTabs() {
  // Every page first, so that the pages keep their order whatever each tab builds.
  plat::IPanel& params = PageControl1->AddPage("Params");
  plat::IPanel& farmXP = PageControl1->AddPage("Farm+XP");
  plat::IPanel& chemins = PageControl1->AddPage("Chemins");
  plat::IPanel& orvane = PageControl1->AddPage("Orvane");
  plat::IPanel& db = PageControl1->AddPage("DB");
  // Index 1 is Farm+XP. It is selected before the change handler is set, as that handler uses
  // FChemins, which is not built yet.
  PageControl1->SetActivePageIndex(1);
  FParams = std::make_unique<TParamsTab>(params, *this, FSettings);
  FFarmXP = std::make_unique<TFarmXPTab>(farmXP, *this);
  FChemins = std::make_unique<TCheminsTab>(chemins, *this);
  PageControl1->SetOnChange([this] { PageControl1Change(); });
  FOrvane = std::make_unique<TOrvaneTab>(orvane);
  FDB = std::make_unique<TDBTab>(db);
}

void TTarnix_Form::PageControl1Change() {
  const int32_t page = PageControl1->ActivePageIndex();
  // The page is recognised by its caption, so this text must stay equal to the one given to
  // AddPage. A negative index means no active page and counts as leaving the editor.
  const bool chemins = page >= 0 && PageControl1->PageCaption(page) == "Chemins";
  // Leaving the route editor is the moment to say that its edits live only in memory.
  if (chemins || Chemin_Timer->Enabled()) FChemins->TabShown(chemins);
}

void TTarnix_Form::FormCreate() {
  M.Mess("TForm1.FormCreate");  // lost: the trace window does not exist yet
  FDebugManager = std::make_unique<TDebugManager>("Tarnix", FSettings.DebugServerAddress, FSettings.DebugServerPort);
  DetectFenetresWow_ButtonClick();
  const plat::TPoint screen = plat::Screen().ScreenSize();
  // The outer width, frame included, leaves 15 pixels at the right edge: a 410-wide window on a
  // 1920-wide screen goes to X = 1495.
  FForm->SetPosition(screen.X - FForm->OuterSize().X - 15, 15);
  NbLignesLues = 0;
  TCheminsTab::LoadAlleRAComboBox(*FFarmXP->ComboBox1);
  AddPOIMode = false;
  GotoMode = false;
  // Started last, so that the first tick finds the flags, the lists and the detected windows in
  // place.
  Initialisation_Timer->SetEnabled(true);
}
