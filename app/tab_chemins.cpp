// The "Chemins" tab: its controls.
#include "app/tab_chemins.h"

#include "app/control_builders.h"

TCheminsTab::TCheminsTab(plat::IPanel& page) : Chemins_Tab(page) {
  Label2 = ui::MakeLabel(Chemins_Tab, 8, 8, 200, "Label2");
}

void TCheminsTab::ShowPlayerName(const std::string& name) { Label2->SetCaption(name); }
