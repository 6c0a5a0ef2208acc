// The main window's handlers: detection, initialisation, the dashboard tick, switches, hot key.
#include <algorithm>
#include <cmath>

#include "app/tarnix_unit.h"
#include "app/window_place.h"
#include "channel/interfaceorvane_unit.h"
#include "common/lcolors_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"
#include "core/zones_unit.h"

namespace {
TCreatureManager* ManagerOf(int32_t i) { return i >= 1 && i <= 4 ? CM[static_cast<size_t>(i)].get() : nullptr; }
}  // namespace

// --- Detection and initialisation -----------------------------------------------------------------

bool TTarnix_Form::EnumWindowsProc(plat::WindowHandle handle) {
  if (plat::Windows().WindowTitle(handle, 128) == CONST_WOW_WINDOW_TITLE && HandleWowActifsNb < 4)
    HandleWowActifs[static_cast<size_t>(++HandleWowActifsNb)] = handle;
  return true;  // the enumeration always goes to the end
}

void TTarnix_Form::DetectFenetresWow_ButtonClick() {
  HandleWowActifsNb = 0;
  HandleWowActifs.fill(0);
  plat::Windows().EnumWindows([this](plat::WindowHandle h) { return EnumWindowsProc(h); });
  for (int32_t i = 1; i <= 4; ++i) {
    plat::ICheckBox& box = *CheckBox[static_cast<size_t>(i)];
    box.SetCaption(std::to_string(HandleWowActifs[static_cast<size_t>(i)]));
    box.SetChecked(HandleWowActifsNb >= i);
  }
}

void TTarnix_Form::Initialisation_TimerTimer() {
  TDeclareScope scope("TTarnix_Form.Initialisation_TimerTimer");
  if (HandleWowActifsNb == 0) return;
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i) {
    auto& slot = CM[static_cast<size_t>(i)];
    if (!slot)
      slot = std::make_unique<TCreatureManager>(HandleWowActifs[static_cast<size_t>(i)],
                                                SavedVariablesFilename_Edit->Caption());
    slot->NombreDeFragmentsBut = NbFragsMax_UpDown->Position();
    slot->NombreEmplacementsDeclencheurVidage = NbPlacesVidage_UpDown->Position();
    slot->PecheManager->ZoneCentrale = FSettings.ZoneCentrale;
    slot->PecheManager->SetPrecisionDetectionChangementPixels(Peche_Sensibilite_UpDown->Position());
  }
  CM[1]->KMManager->CreationHotKey(FForm->Handle());
  MettreAJourLaCouleurActivationDesBots();
  M.Mess("desactivation de l'initialiseur et activation de l'interface");
  PageControl1->SetActivePageIndex(1);
  PlaceOwnWindows();
  CheckScreenDepth();
  Information_Timer->SetEnabled(true);
  Initialisation_Timer->SetEnabled(false);
}

void TTarnix_Form::PlaceOwnWindows() {
  std::vector<plat::TRect> blocks;
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (const auto& cm = CM[static_cast<size_t>(i)]; cm && cm->KMManager)
      blocks.push_back(cm->KMManager->OrvaneCoordsToScreenCoords(plat::TRect{0, 0, 902, 14}));
  const plat::TPoint screen = plat::Screen().ScreenSize();
  bool covered = false;
  auto place = [&](plat::IForm& form, const std::vector<plat::TRect>& keepClear) {
    const plat::TRect now = form.Bounds();
    const auto at = FindFreePlace(screen, form.OuterSize(), keepClear, plat::TPoint{now.Left, now.Top});
    if (at) form.SetPosition(at->X, at->Y);
    covered = covered || !at;
  };
  place(*FForm, blocks);
  PlaceTraceWindow();
  if (Trace_Form) {
    std::vector<plat::TRect> keepClear = blocks;
    keepClear.push_back(FForm->Bounds());
    const plat::TRect now = Trace_Form->Form().Bounds();
    // Beside the main window if it must, but never over a block.
    if (!FindFreePlace(screen, Trace_Form->Form().OuterSize(), keepClear, plat::TPoint{now.Left, now.Top}))
      keepClear.pop_back();
    place(Trace_Form->Form(), keepClear);
  }
  if (covered)
    M.Warning("Tarnix : l'ecran est trop petit, une fenetre de Tarnix couvre le bloc de pixels d'une fenetre de jeu ; "
              "deplacez-la ou agrandissez l'ecran");
}

void TTarnix_Form::CheckScreenDepth() {
  const int32_t bits = plat::Screen().BitsPerPixel();
  if (bits >= 24) return;
  M.Warning("Tarnix : l'ecran n'affiche que " + std::to_string(bits) +
            " bits par pixel ; le bloc de pixels de l'add-on demande 24 bits (couleurs vraies) : "
            "passez l'affichage en 24 ou 32 bits");
}

void TTarnix_Form::PlaceTraceWindow() {
  if (!Trace_Form) return;
  const plat::TPoint screen = plat::Screen().ScreenSize();
  const plat::TPoint trace = Trace_Form->Form().OuterSize();
  const plat::TRect main = FForm->Bounds();
  Trace_Form->Form().SetPosition(screen.X - trace.X - 15,
                                 std::min(screen.Y - trace.Y - 30, main.Top + main.Height() + 40));
}

// --- The dashboard ---------------------------------------------------------------------------------

void TTarnix_Form::UpdateFocusedWowWindow() {
  const plat::WindowHandle foreground = plat::Windows().GetForegroundWindow();
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (TCreatureManager* cm = ManagerOf(i); cm && cm->WowHandle == foreground) DisplayedCM = cm;
  if (!DisplayedCM) DisplayedCM = ManagerOf(1);
}

void TTarnix_Form::Information_TimerTimer() {
  TDeclareScope scope("TTarnix_Form.Information_TimerTimer");
  CheckClosedGameWindows();
  UpdateFocusedWowWindow();
  if (DisplayedCM && DisplayedCM->Player) ShowDashboard(*DisplayedCM);
  FarmXP_Tab->Repaint();
  MettreAJourLaCouleurActivationDesBots();
  if (DisplayedCM)
    CursorChecksum_Label->SetCaption(std::to_string(DisplayedCM->KMManager->SommeDeControleCurseurCourant()));
  if (DisplayedCM && DisplayedCM->Player) FadeMovementArrows(*DisplayedCM);
}

void TTarnix_Form::ShowDashboard(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  Label2->SetCaption(p.Name);
  PosJoueur_Label->SetCaption(std::to_string(p.Position.X) + ", " + std::to_string(p.Position.Y) + " " +
                              std::to_string(p.DeplacementManager->Orientation) + " °");
  TZone* zone = p.DeplacementManager->ZoneManager->CurrentZone();
  Zone_Label->SetCaption(zone ? zone->Name : "Zone non définie");
  const TTypeTachePermanente task = p.TachePermanente->GetTache();
  Panel2->SetColor(task == tpFarmer ? clBlue : plat::clDefault);
  Panel3->SetColor(task == tpDeplacement ? clBlue : plat::clDefault);
  Panel4->SetColor(task == tpPecher ? clBlue : plat::clDefault);
  Panel7->SetColor(task == tpClicker ? clBlue : plat::clDefault);
  FollowFarmCycle(cm);
  PosJoueur_Label->Repaint();
  Zone_Label->Repaint();
  ShowIndicators(cm);
  ShowCounters(cm);
  Compte_GroupBox->SetCaption("Compte : " + cm.InterfaceOrvane->CompteCourant());
  if (!p.BotActif() && task == tpPecher) cm.PecheManager->DessinerLigneDHorizonDesEaux();
}

void TTarnix_Form::FollowFarmCycle(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  TZone* zone = p.DeplacementManager->ZoneManager->CurrentZone();
  if (!zone) return;
  const TTypeTachePermanente task = p.TachePermanente->GetTache();
  if (task == tpFarmer || task == tpDeplacement) {
    if (zone->GetCycleFarmCurrentIndex() == -1) zone->SetCycleFarmCurrentIndex(0);
  } else {
    zone->SetCycleFarmCurrentIndex(-1);
  }
}

void TTarnix_Form::ShowIndicators(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  const auto show = [](plat::ILabel& label, bool value, plat::TColor whenTrue, plat::TColor whenFalse) {
    label.SetFontColor(BooleanToColor(value, whenTrue, whenFalse));
  };
  show(*Assis_Label, p.EstAssis, clRed, clBlack);
  show(*Mort_Label, p.IsDead, clRed, clBlack);
  show(*HorsPortee_Label, p.HorsPortee, clRed, clBlack);
  show(*TourneDos_Label, p.TourneDosALaCible, clRed, clBlack);
  show(*FullControl_Label, p.FullControl, clGreen, clRed);
  show(*Furtif_Label, p.Stealthed, clYellow, clBlack);
  show(*TropPres_Label, p.TropPres, clRed, clBlack);
  show(*Casting_Label, p.IsCastingASpell(), clGreen, clBlack);
  show(*Elite_Label, p.Target && p.Target->IsElite, clRed, clBlack);
  show(*Chaneling_Label, p.IsChanelingASpell(), clGreen, clBlack);
  show(*Combat_Label, p.InCombat(), clRed, clBlack);
  show(*AttaqueAuto_Label, p.Action1Auto, clGreen, clBlack);
  show(*TirAuto_Label, p.Action2Auto, clGreen, clBlack);
}

void TTarnix_Form::ShowCounters(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  const TSpellBook& book = *p.SpellBook;
  Label25->SetCaption("SpellBook " + std::to_string(book.CountPlayerSpells()) + "+" +
                      std::to_string(book.CountPetSpells()) + "/" +
                      std::to_string(std::max(book.EstimatedNumberOfSpells, book.GetMaxOffset())));
  Label17->SetCaption("Chaines " + std::to_string(cm.InterfaceOrvane->CountAvailableChainesWow()) + "/" +
                      std::to_string(cm.InterfaceOrvane->EstimatedChainesTotalCount));
  Label35->SetCaption("Sac aDos : " + std::to_string(p.SacADos->CountOccupiedSlots()) + "/" +
                      std::to_string(p.SacADos->CountTotalSlots()));
  Sante_ProgressBar->SetColor(clGreen);
  Sante_ProgressBar->SetMax(p.HealthMax);
  Sante_ProgressBar->SetPosition(p.Health);
  Mana_ProgressBar->SetMax(p.PowerMax);
  Mana_ProgressBar->SetPosition(p.Power);
  Mana_ProgressBar->SetColor(TCreatureManager::PowerTypeToColor(p.PowerType));
}

void TTarnix_Form::FadeMovementArrows(TCreatureManager& cm) {
  TDeplacementManager& d = *cm.Player->DeplacementManager;
  const std::pair<plat::ILabel*, bool*> arrows[] = {
      {Gauche_Label.get(), &d.LeftFlag},    {Droite_Label.get(), &d.RightFlag}, {Avance_Label.get(), &d.ForwardFlag},
      {Back_Label.get(), &d.BackFlag},      {Stop_Label.get(), &d.StopFlag},    {Jump_Label.get(), &d.JumpFlag}};
  for (const auto& [label, flag] : arrows) {
    label->SetFontColor(DarkenColor(label->FontColor(), 10));
    if (*flag) {
      label->SetFontColor(clGreen);
      *flag = false;
    }
  }
}

void TTarnix_Form::MettreAJourLaCouleurActivationDesBots() {
  for (int32_t i = 1; i <= 4; ++i) {
    const size_t at = static_cast<size_t>(i);
    TCreatureManager* cm = ManagerOf(i);
    if (!cm) {
      BotPanel[at]->SetColor(clRed);
      continue;
    }
    if (IsGameWindowClosed(i)) {
      BotPanel[at]->SetColor(clGray);
      BotButton[at]->SetCaption(cm->Player->Name + " (fermée)");
      continue;
    }
    BotPanel[at]->SetColor(cm->Player->BotActif() ? clBlue : CLORANGECLAIR);
    BotButton[at]->SetCaption(cm->Player->Name);
  }
}

void TTarnix_Form::CheckClosedGameWindows() {
  // A game window that closed: its character stops, its capture stops, and nothing is sent to the
  // dead handle any more; the other characters go on.
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i) {
    TCreatureManager* cm = ManagerOf(i);
    if (!cm || IsGameWindowClosed(i) || plat::Windows().IsWindow(cm->WowHandle)) continue;
    FClosed[static_cast<size_t>(i)] = true;
    cm->Player->SetBotActif(false);
    cm->InterfaceOrvane->Timer().SetEnabled(false);
    M.Mess("Fenetre de jeu fermee, automatisation arretee : ", cm->Player->Name);
  }
}

// --- Switches --------------------------------------------------------------------------------------

void TTarnix_Form::BotButtonClick(int32_t i) {
  TCreatureManager* cm = ManagerOf(i);
  if (!cm || IsGameWindowClosed(i)) return;
  cm->Player->SetBotActif(!cm->Player->BotActif());
  BotPanel[static_cast<size_t>(i)]->SetColor(cm->Player->BotActif() ? clBlue : CLORANGECLAIR);
  BotPanel[static_cast<size_t>(i)]->Repaint();
  cm->KMManager->SetWowAsForegroundWindow();
}

void TTarnix_Form::SetTacheOfDisplayed(int32_t task) {
  if (!DisplayedCM || !DisplayedCM->Player) return;
  TCreature& p = *DisplayedCM->Player;
  p.TachePermanente->SetTachePermanente(static_cast<TTypeTachePermanente>(task));
  if (task == tpClicker) p.ClickrModeWithClick = ModeClickr_WithClick_CheckBox->Checked();
}

void TTarnix_Form::WMHotKey(int32_t id) {
  if (id != TOGGLEBOTHOTKEYID) return;
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i) {
    TCreatureManager* cm = ManagerOf(i);
    if (!cm || IsGameWindowClosed(i)) continue;
    cm->Player->SetBotActif(!cm->Player->BotActif());
    cm->Player->DeplacementManager->Mouvement_Stop();
  }
  MettreAJourLaCouleurActivationDesBots();
  if (!DisplayedCM || !DisplayedCM->Player) return;
  TCreature& p = *DisplayedCM->Player;
  p.DeplacementManager->Mouvement_Stop();
  if (p.BotActif() && p.TachePermanente->GetTache() == tpPecher && DisplayedCM->PecheManager)
    DisplayedCM->PecheManager->EnregistreLeCurseurBouchon();
}

void TTarnix_Form::ApplyFragments() {
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (TCreatureManager* cm = ManagerOf(i)) cm->NombreDeFragmentsBut = NbFragsMax_UpDown->Position();
}

void TTarnix_Form::ApplyVidage() {
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (TCreatureManager* cm = ManagerOf(i)) cm->NombreEmplacementsDeclencheurVidage = NbPlacesVidage_UpDown->Position();
}

void TTarnix_Form::MoveFishingBand(int32_t dLeftRight, int32_t dTopBottom) {
  if (!DisplayedCM || !DisplayedCM->PecheManager) return;
  plat::TRect& band = DisplayedCM->PecheManager->ZoneCentrale;
  band.Left -= dLeftRight;
  band.Right += dLeftRight;
  band.Top -= dTopBottom;
  band.Bottom += dTopBottom;
}

void TTarnix_Form::FormClose() {
  Information_Timer->SetEnabled(false);
  DisplayedCM = nullptr;
  for (int32_t i = 1; i <= 4; ++i) CM[static_cast<size_t>(i)].reset();
}
