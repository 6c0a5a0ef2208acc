// The "Orvane" tab.
#include "app/tab_orvane.h"

#include "app/control_builders.h"
#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// The fields of a player-state line, in the order the dump decodes them from byte 1.
struct TDumpField {
  const char* Label;
  // How many bytes Decode takes for this field, which also decides where the next field starts.
  int32_t Bytes;
};
// The entries have no offsets: each Decode call goes on where the previous one stopped, so a
// missing, added or resized entry shifts every field after it. The first six entries take 9 bytes,
// for example, which puts "level" at byte 10 and "HPmax" at bytes 11 to 13; the whole table covers
// bytes 1 to 60.
constexpr TDumpField kStandardDecoding[] = {
    {"id ligne", 1}, {"typeligne", 1}, {"tailledata", 1}, {"nom", 2},     {"class", 2},    {"race", 2},
    {"level", 1},    {"HPmax", 3},     {"powertype", 1},  {"manamax ou  energy ou rage", 3},
    {"money", 4},    {"armor", 2},     {"resSac", 2},     {"resFeu", 2},  {"resNat", 2},   {"resFro", 2},
    {"resOmb", 2},   {"resArc", 2},    {"force", 2},      {"agil", 2},    {"endu", 2},     {"intel", 2},
    {"esprit", 2},   {"xp", 4},        {"xpmax", 4},      {"subzone", 2}, {"zone", 2},     {"isdead", 1},
    {"checksum", 2}};

}  // namespace

TOrvaneTab::TOrvaneTab(plat::IPanel& page) : Orvane_Tab(page) {
  OrvaneMontreLignes_Button = ui::MakeButton(Orvane_Tab, plat::RectFromBounds(10, 12, 120, 25), "Montre les lignes");
  // Lines 1 to 12 are the block's; 0 is allowed and reads outside it.
  ui::MakeSpinner(Orvane_Tab, 140, 14, 0, 12, 1, Edit5, UpDown1);
  OrvaneMontreDonnees_Button = ui::MakeButton(Orvane_Tab, plat::RectFromBounds(205, 12, 40, 25), "->");
  OrvaneStopTimer_Button = ui::MakeButton(Orvane_Tab, plat::RectFromBounds(255, 12, 90, 25), "stop timer");
  // The handlers capture this, so the tab must stay at one address while its buttons live.
  OrvaneMontreLignes_Button->SetOnClick([this] { OrvaneMontreLignes_ButtonClick(); });
  OrvaneMontreDonnees_Button->SetOnClick([this] { OrvaneMontreDonnees_ButtonClick(); });
  OrvaneStopTimer_Button->SetOnClick([this] { OrvaneStopTimer_ButtonClick(); });
}

// One null result stands for no main window, no displayed character or no channel, so the handlers
// need a single test.
TCreatureManager* TOrvaneTab::Displayed() {
  TCreatureManager* cm = Tarnix_Form ? Tarnix_Form->DisplayedCM : nullptr;
  return cm && cm->InterfaceOrvane ? cm : nullptr;
}

void TOrvaneTab::OrvaneMontreLignes_ButtonClick() {
  if (TCreatureManager* cm = Displayed()) cm->InterfaceOrvane->CopierPixelsTousTypes();
}

void TOrvaneTab::OrvaneStopTimer_ButtonClick() {
  if (TCreatureManager* cm = Displayed()) cm->InterfaceOrvane->ToggleActivateTimer();
}

void TOrvaneTab::OrvaneMontreDonnees_ButtonClick() {
  TCreatureManager* cm = Displayed();
  if (!cm) return;
  std::optional<TLigne> line = cm->InterfaceOrvane->LireLigne(UpDown1->Position(), false);
  // A line that could not be read prints nothing at all.
  if (!line) return;
  for (int32_t i = 1; i <= TLigne::kPixels; ++i)
    M.Mess("couleur ", i, ":", static_cast<int64_t>(line->Couleurs[static_cast<size_t>(i)]));
  for (int32_t i = 1; i <= TLigne::kBytes; ++i) M.Mess("data ", i, ":", static_cast<int32_t>(line->Byte(i)));
  M.Mess("Checksum ", line->Checksum());
  M.Mess("en decodage standard");
  line->DecodageIndex = 1;
  // The table is applied whatever type of line was chosen, so the labels only make sense for a
  // player-state line.
  for (const TDumpField& f : kStandardDecoding) M.Mess(f.Label, line->Decode(f.Bytes));
}
