// The "Farm+XP" tab: its controls, the dashboard it shows and its handlers.
#include "app/tab_farmxp.h"

#include <algorithm>

#include "app/control_builders.h"
#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "common/lcolors_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

using ui::MakeButton;
using ui::MakeLabel;
using ui::Place;

// The two bars must be created before BuildBotPanels, which reads their bounds to place the bot
// panels underneath.
TFarmXPTab::TFarmXPTab(plat::IPanel& page, TTarnix_Form& owner) : FarmXP_Tab(page), FOwner(owner) {
  BuildModeButtons();
  BuildIndicators();
  Label25 = MakeLabel(FarmXP_Tab, 10, 170, 125, "SpellBook 0:0");
  Label35 = MakeLabel(FarmXP_Tab, 140, 170, 125, "Sac a Dos 0");
  Label17 = MakeLabel(FarmXP_Tab, 270, 170, 115, "Chaines 0/0");
  Sante_ProgressBar = Place(plat::Toolkit().CreateProgressBar(FarmXP_Tab), 10, 192, 370, 16);
  Mana_ProgressBar = Place(plat::Toolkit().CreateProgressBar(FarmXP_Tab), 10, 212, 370, 16);
  BuildBotPanels();
  BuildArrows();
  SpellBook_Button = MakeButton(FarmXP_Tab, plat::RectFromBounds(200, 334, 85, 24), "spellbook");
  Buffs_Button = MakeButton(FarmXP_Tab, plat::RectFromBounds(292, 334, 85, 24), "buffs");
  SacADos_Button = MakeButton(FarmXP_Tab, plat::RectFromBounds(200, 362, 85, 24), "SacADos");
  Test_Button = MakeButton(FarmXP_Tab, plat::RectFromBounds(292, 362, 85, 24), "test");
  ComboBox1 = Place(plat::Toolkit().CreateComboBox(FarmXP_Tab), 10, 366, 180, 21);
  ComboBox1->SetItems({"Durotar"});
  ComboBox1->SetItemIndex(0);
  SpellBook_Button->SetOnClick([this] { ShowSpellBook_ButtonClick(); });
  SacADos_Button->SetOnClick([this] { ShowSacADos_ButtonClick(); });
  Buffs_Button->SetOnClick([this] { Button21Click(); });
  Test_Button->SetOnClick([this] { Button11Click(); });
}

// Puts the button inside a panel that sticks out by 3 on each side, which ShowTaskFrames colours
// as a frame. A button asked for at 10, 10 with size 70 by 25 gets a panel at 7, 7 of 76 by 31.
// Its own position is relative to that panel, so it still appears where it was asked for.
void TFarmXPTab::MakeFramedButton(const std::string& caption, plat::TRect b, std::unique_ptr<plat::IPanel>& panel,
                                  std::unique_ptr<plat::IButton>& button) {
  panel = Place(plat::Toolkit().CreatePanel(FarmXP_Tab), b.Left - 3, b.Top - 3, b.Width() + 6, b.Height() + 6);
  button = MakeButton(*panel, plat::RectFromBounds(3, 3, b.Width(), b.Height()), caption);
}

void TFarmXPTab::BuildModeButtons() {
  MakeFramedButton("FarmXP", plat::RectFromBounds(10, 10, 70, 25), Panel2, ModeFarm_Button);
  MakeFramedButton("Move", plat::RectFromBounds(90, 10, 70, 25), Panel3, ModeMove_Button);
  MakeFramedButton("Peche", plat::RectFromBounds(170, 10, 70, 25), Panel4, ModePeche_Button);
  MakeFramedButton("HClickr", plat::RectFromBounds(250, 10, 70, 25), Panel7, ModeClicker_Button);
  ModeClickr_WithClick_CheckBox = Place(plat::Toolkit().CreateCheckBox(FarmXP_Tab), 328, 14, 60, 17, "w/click");
  // Ticked from the start; SetTacheOfDisplayed reads the box at the moment a mode button is
  // pressed.
  ModeClickr_WithClick_CheckBox->SetChecked(true);
  // Has no frame of its own, so no mode is highlighted while the assist task is the current one.
  ModeAssist_Button = MakeButton(FarmXP_Tab, plat::RectFromBounds(10, 44, 70, 25), "Assist");
  ModeFarm_Button->SetOnClick([this] { ModeFarm_ButtonClick(); });
  ModePeche_Button->SetOnClick([this] { ModePeche_ButtonClick(); });
  ModeMove_Button->SetOnClick([this] { ModeMove_ButtonClick(); });
  ModeAssist_Button->SetOnClick([this] { ModeAssist_ButtonClick(); });
  ModeClicker_Button->SetOnClick([this] { ModeClicker_ButtonClick(); });
}

void TFarmXPTab::BuildIndicators() {
  struct Indicator {
    std::unique_ptr<plat::ILabel>* label;
    const char* caption;
  };
  // Each entry points at the member that will own the label, which lets one loop create and store
  // them all. The order here decides the place on the tab.
  const Indicator indicators[] = {{&Mort_Label, "Mort"},
                                  {&Combat_Label, "combat"},
                                  {&HorsPortee_Label, "Hors Portee"},
                                  {&TourneDos_Label, "Tourne Dos"},
                                  {&FullControl_Label, "Full Control"},
                                  {&Furtif_Label, "furtif"},
                                  {&TropPres_Label, "Trop pres"},
                                  {&Assis_Label, "Assis"},
                                  {&Elite_Label, "Elite"},
                                  {&Casting_Label, "Casting"},
                                  {&Chaneling_Label, "Chaneling"},
                                  {&AttaqueAuto_Label, "Attaque Auto"},
                                  {&TirAuto_Label, "Tir Auto"}};
  // Three labels per row, filled from left to right: k = 4 is column 1 of row 1, at left 140 and
  // top 95.
  int32_t k = 0;
  for (const Indicator& ind : indicators) {
    *ind.label = MakeLabel(FarmXP_Tab, 10 + (k % 3) * 130, 78 + (k / 3) * 17, 125, ind.caption);
    ++k;
  }
}

void TFarmXPTab::BuildBotPanels() {
  // A 2 x 2 grid under the power bar; each button leaves a 4-pixel coloured border of its panel.
  const plat::TRect sante = Sante_ProgressBar->Bounds();
  // Taking the positions from the bars makes the grid follow them if they are moved.
  const plat::TRect mana = Mana_ProgressBar->Bounds();
  const int32_t width = sante.Width() / 2, height = 46;
  // Slot 0 is a filler because bots are numbered from 1. With the bars at left 10, 370 wide and
  // ending at 228, the width is 185, the columns start at 10 and 197, and the rows at 230 and 278.
  const int32_t left[5] = {0, sante.Left, sante.Left + width + 2, sante.Left, sante.Left + width + 2};
  const int32_t top[5] = {0, mana.Bottom + 2, mana.Bottom + 2, mana.Bottom + 2 + height + 2,
                          mana.Bottom + 2 + height + 2};
  for (int32_t i = 1; i <= 4; ++i) {
    const size_t at = static_cast<size_t>(i);
    BotPanel[at] = Place(plat::Toolkit().CreatePanel(FarmXP_Tab), left[i], top[i], width, height);
    BotButton[at] =
        MakeButton(*BotPanel[at], plat::RectFromBounds(4, 4, width - 8, height - 8), "Bot" + std::to_string(i));
    // The number is captured by value, so each button keeps its own after the loop has moved on.
    BotButton[at]->SetOnClick([this, i] { BotButtonClick(i); });
  }
}

void TFarmXPTab::BuildArrows() {
  std::unique_ptr<plat::ILabel>* arrows[] = {&Gauche_Label, &Avance_Label, &Back_Label,
                                             &Droite_Label, &Stop_Label,   &Jump_Label};
  // Runs parallel to the array of labels above: the two must keep the same order and length. The
  // labels stand 28 apart, so the third starts at 66.
  const char* captions[] = {"<", "^", "v", ">", "o", "-"};
  for (int32_t k = 0; k < 6; ++k) {
    *arrows[k] = Place(plat::Toolkit().CreateLabel(FarmXP_Tab), 10 + k * 28, 334, 24, 28, captions[k]);
    (*arrows[k])->SetFont(21, true);
    (*arrows[k])->SetFontColor(0);
  }
}

// --- The dashboard ---------------------------------------------------------------------------------

void TFarmXPTab::ShowDashboard(TCreatureManager& cm) {
  // The three steps all dereference cm.Player, so the caller must pass a manager that has one.
  ShowTaskFrames(cm);
  ShowIndicators(cm);
  ShowCounters(cm);
}

void TFarmXPTab::ShowTaskFrames(TCreatureManager& cm) {
  // The character has one permanent task at a time, so at most one frame is blue and the others
  // return to the default colour.
  const TTypeTachePermanente task = cm.Player->TachePermanente->GetTache();
  Panel2->SetColor(task == tpFarmer ? clBlue : plat::clDefault);
  Panel3->SetColor(task == tpDeplacement ? clBlue : plat::clDefault);
  Panel4->SetColor(task == tpPecher ? clBlue : plat::clDefault);
  Panel7->SetColor(task == tpClicker ? clBlue : plat::clDefault);
}

void TFarmXPTab::ShowIndicators(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  // The state is shown by the text colour alone; the captions set at construction do not change.
  const auto show = [](plat::ILabel& label, bool value, plat::TColor whenTrue, plat::TColor whenFalse) {
    label.SetFontColor(BooleanToColor(value, whenTrue, whenFalse));
  };
  show(*Assis_Label, p.EstAssis, clRed, clBlack);
  show(*Mort_Label, p.IsDead, clRed, clBlack);
  show(*HorsPortee_Label, p.HorsPortee, clRed, clBlack);
  show(*TourneDos_Label, p.TourneDosALaCible, clRed, clBlack);
  // The reverse of most indicators: losing control is what needs attention, so false is the red
  // case.
  show(*FullControl_Label, p.FullControl, clGreen, clRed);
  show(*Furtif_Label, p.Stealthed, clYellow, clBlack);
  show(*TropPres_Label, p.TropPres, clRed, clBlack);
  show(*Casting_Label, p.IsCastingASpell(), clGreen, clBlack);
  // There may be no target, so it is tested first; without one the label is black.
  show(*Elite_Label, p.Target && p.Target->IsElite, clRed, clBlack);
  show(*Chaneling_Label, p.IsChanelingASpell(), clGreen, clBlack);
  show(*Combat_Label, p.InCombat(), clRed, clBlack);
  show(*AttaqueAuto_Label, p.Action1Auto, clGreen, clBlack);
  show(*TirAuto_Label, p.Action2Auto, clGreen, clBlack);
}

void TFarmXPTab::ShowCounters(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  const TSpellBook& book = *p.SpellBook;
  // The total is the larger of the estimate and the highest offset: 40 player spells and 5 pet
  // spells with an estimate of 50 and an offset of 45 read "40+5/50".
  Label25->SetCaption("SpellBook " + std::to_string(book.CountPlayerSpells()) + "+" +
                      std::to_string(book.CountPetSpells()) + "/" +
                      std::to_string(std::max(book.EstimatedNumberOfSpells, book.GetMaxOffset())));
  Label17->SetCaption("Chaines " + std::to_string(cm.InterfaceOrvane->CountAvailableChainesWow()) + "/" +
                      std::to_string(cm.InterfaceOrvane->EstimatedChainesTotalCount));
  Label35->SetCaption("Sac aDos : " + std::to_string(p.SacADos->CountOccupiedSlots()) + "/" +
                      std::to_string(p.SacADos->CountTotalSlots()));
  Sante_ProgressBar->SetColor(clGreen);
  // The maximum is set before the position, so that the new value is not measured against the
  // previous maximum.
  Sante_ProgressBar->SetMax(p.HealthMax);
  Sante_ProgressBar->SetPosition(p.Health);
  Mana_ProgressBar->SetMax(p.PowerMax);
  Mana_ProgressBar->SetPosition(p.Power);
  // The second bar serves whatever kind of power the character uses, so its colour is chosen again
  // at each update.
  Mana_ProgressBar->SetColor(TCreatureManager::PowerTypeToColor(p.PowerType));
}

// Gives each arrow a short afterglow: a movement turns it green, and each later call without that
// movement darkens it by another step.
void TFarmXPTab::FadeMovementArrows(const TMovementFlags& moved) {
  const std::pair<plat::ILabel*, bool> arrows[] = {
      {Gauche_Label.get(), moved.Left}, {Droite_Label.get(), moved.Right}, {Avance_Label.get(), moved.Forward},
      {Back_Label.get(), moved.Back},   {Stop_Label.get(), moved.Stop},    {Jump_Label.get(), moved.Jump}};
  for (const auto& [label, flag] : arrows) {
    // The fading comes before the test, so an arrow whose movement has just happened shows the
    // full green.
    label->SetFontColor(DarkenColor(label->FontColor(), 10));
    if (flag) label->SetFontColor(clGreen);
  }
}

// Sets the panel colour for each of the four bots: red without a manager, grey when the game
// window is closed, blue when the automation is on and light orange when it is off. The first two
// cases skip the rest, so the caption and colour they leave are not overwritten.
void TFarmXPTab::MettreAJourLaCouleurActivationDesBots() {
  for (int32_t i = 1; i <= 4; ++i) {
    const size_t at = static_cast<size_t>(i);
    TCreatureManager* cm = TTarnix_Form::ManagerOf(i);
    if (!cm) {
      // Without a manager there is no character name to show, and the button keeps its present
      // caption.
      BotPanel[at]->SetColor(clRed);
      continue;
    }
    if (FOwner.IsGameWindowClosed(i)) {
      BotPanel[at]->SetColor(clGray);
      BotButton[at]->SetCaption(cm->Player->Name + " (fermée)");
      continue;
    }
    BotPanel[at]->SetColor(cm->Player->BotActif() ? clBlue : CLORANGECLAIR);
    // Stopped by the program itself: the button says why until the automation is switched on again.
    const std::string& why = cm->Player->RaisonArret;
    // The reason appears only while the bot is off: a character stopped for reason X reads "Name
    // (arret : X)", and the plain name returns once it is active.
    BotButton[at]->SetCaption(why.empty() || cm->Player->BotActif() ? cm->Player->Name
                                                                    : cm->Player->Name + " (arret : " + why + ")");
  }
}

// --- Handlers --------------------------------------------------------------------------------------

void TFarmXPTab::ModeFarm_ButtonClick() { SetTacheOfDisplayed(tpFarmer); }
void TFarmXPTab::ModeMove_ButtonClick() { SetTacheOfDisplayed(tpDeplacement); }
void TFarmXPTab::ModePeche_ButtonClick() { SetTacheOfDisplayed(tpPecher); }
void TFarmXPTab::ModeClicker_ButtonClick() { SetTacheOfDisplayed(tpClicker); }
void TFarmXPTab::ModeAssist_ButtonClick() { SetTacheOfDisplayed(tpAssisterJoueur); }

// The tick is passed with every task, not just the clicker one; the form receives both and applies
// them to the displayed character.
void TFarmXPTab::SetTacheOfDisplayed(int32_t task) {
  FOwner.SetTacheOfDisplayed(task, ModeClickr_WithClick_CheckBox->Checked());
}

// Switches the automation of bot i, whether or not it is the displayed character. A slot without a
// manager or with a closed game window ignores the click.
void TFarmXPTab::BotButtonClick(int32_t i) {
  TCreatureManager* cm = TTarnix_Form::ManagerOf(i);
  if (!cm || FOwner.IsGameWindowClosed(i)) return;
  cm->Player->SetBotActif(!cm->Player->BotActif());
  // Coloured here with the same two colours as the regular update, so that the click is answered
  // at once.
  BotPanel[static_cast<size_t>(i)]->SetColor(cm->Player->BotActif() ? clBlue : CLORANGECLAIR);
  BotPanel[static_cast<size_t>(i)]->Repaint();
  // The click brought this program to the front, so the game window is put back there last.
  cm->KMManager->SetWowAsForegroundWindow();
}

// --- The printing buttons --------------------------------------------------------------------------

void TFarmXPTab::ShowSpellBook_ButtonClick() {
  // Does nothing when no character is displayed; the same test guards the other buttons that print
  // a character's data.
  if (FOwner.DisplayedCM && FOwner.DisplayedCM->Player) FOwner.DisplayedCM->Player->SpellBook->Show();
}

void TFarmXPTab::ShowSacADos_ButtonClick() {
  if (FOwner.DisplayedCM && FOwner.DisplayedCM->Player) FOwner.DisplayedCM->Player->SacADos->Show();
}

// Prints the displayed character's effects to the trace, each list under its own heading.
void TFarmXPTab::Button21Click() {
  if (!FOwner.DisplayedCM || !FOwner.DisplayedCM->Player) return;
  const TCreature& p = *FOwner.DisplayedCM->Player;
  M.Mess("BUFFS");
  M.Mess(p.Buffs);
  M.Mess("DEBUFFS");
  M.Mess(p.Debuffs);
}

// Traces whether the form's three timers are running. It needs no displayed character, so it also
// works before one is found.
void TFarmXPTab::Button11Click() {
  M.Mess("CheminTimer ", FOwner.Chemin_Timer->Enabled());
  M.Mess("informationTimer ", FOwner.Information_Timer->Enabled());
  M.Mess("initialisationTimer ", FOwner.Initialisation_Timer->Enabled());
}
