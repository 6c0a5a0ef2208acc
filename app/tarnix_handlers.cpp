// The main window's handlers: detection, initialisation, the dashboard tick, the hot key, and the
// operations through which the tabs change the root objects.
#include <algorithm>

#include "app/tarnix_unit.h"
#include "app/window_place.h"
#include "channel/interfaceorvane_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

// Windows are numbered from 1, so 0 and anything above 4 give null, as does a slot whose root
// object does not exist yet. CM keeps ownership; callers must not hold the pointer beyond
// FormClose.
TCreatureManager* TTarnix_Form::ManagerOf(int32_t i) {
  return i >= 1 && i <= 4 ? CM[static_cast<size_t>(i)].get() : nullptr;
}

// --- Detection and initialisation -----------------------------------------------------------------

bool TTarnix_Form::EnumWindowsProc(plat::WindowHandle handle) {
  // The title must match exactly. The count is incremented before it is used as an index, so the
  // first window goes to slot 1; once four are stored, further matches are ignored.
  if (plat::Windows().WindowTitle(handle, 128) == CONST_WOW_WINDOW_TITLE && HandleWowActifsNb < 4)
    HandleWowActifs[static_cast<size_t>(++HandleWowActifsNb)] = handle;
  return true;  // the enumeration always goes to the end
}

void TTarnix_Form::DetectFenetresWow_ButtonClick() {
  // The callback appends to the list, so the count and the handles have to be cleared before the
  // enumeration starts.
  HandleWowActifsNb = 0;
  HandleWowActifs.fill(0);
  plat::Windows().EnumWindows([this](plat::WindowHandle h) { return EnumWindowsProc(h); });
  FParams->ShowDetectedWindows();
}

void TTarnix_Form::Initialisation_TimerTimer() {
  TDeclareScope scope("TTarnix_Form.Initialisation_TimerTimer");
  // Until a detection has found a window, each tick ends here and the timer keeps trying. The
  // first tick that gets past this point does the whole setup and switches the timer off at the
  // end.
  if (HandleWowActifsNb == 0) return;
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i) {
    auto& slot = CM[static_cast<size_t>(i)];
    // An existing root object is kept and only has its settings refreshed below.
    if (!slot)
      slot = std::make_unique<TCreatureManager>(HandleWowActifs[static_cast<size_t>(i)],
                                                FParams->SavedVariablesFilename());
    slot->NombreDeFragmentsBut = FParams->NbFragsMax();
    slot->NombreEmplacementsDeclencheurVidage = FParams->NbPlacesVidage();
    slot->PecheManager->ZoneCentrale = FSettings.ZoneCentrale;
    slot->PecheManager->SetPrecisionDetectionChangementPixels(FParams->PecheSensibilite());
  }
  // Slot 1 is certain to be filled, since at least one window was found. A single hot key, bound
  // to the main window, serves all the characters: WMHotKey goes through them itself.
  CM[1]->KMManager->CreationHotKey(FForm->Handle());
  FFarmXP->MettreAJourLaCouleurActivationDesBots();
  M.Mess("desactivation de l'initialiseur et activation de l'interface");
  PageControl1->SetActivePageIndex(1);
  // Needs the root objects created above, whose KMManager gives the screen position of each pixel
  // block.
  PlaceOwnWindows();
  CheckScreenDepth();
  // The dashboard tick starts only now that there are root objects to display.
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
  // Moves a form to a place clear of the given rectangles, starting from where it is now. If there
  // is none the form stays put, and covered remembers it for the single warning at the end.
  auto place = [&](plat::IForm& form, const std::vector<plat::TRect>& keepClear) {
    const plat::TRect now = form.Bounds();
    const auto at = FindFreePlace(screen, form.OuterSize(), keepClear, plat::TPoint{now.Left, now.Top});
    if (at) form.SetPosition(at->X, at->Y);
    covered = covered || !at;
  };
  // The main window goes first, because the trace window is then placed relative to its final
  // bounds.
  place(*FForm, blocks);
  PlaceTraceWindow();
  if (Trace_Form) {
    std::vector<plat::TRect> keepClear = blocks;
    // Must be the last element: the pop_back below drops the main window and keeps the blocks.
    keepClear.push_back(FForm->Bounds());
    const plat::TRect now = Trace_Form->Form().Bounds();
    // Beside the main window if it must, but never over a block.
    if (!FindFreePlace(screen, Trace_Form->Form().OuterSize(), keepClear, plat::TPoint{now.Left, now.Top}))
      keepClear.pop_back();
    place(Trace_Form->Form(), keepClear);
  }
  if (covered)
    M.Warning(
        "Tarnix : l'ecran est trop petit, une fenetre de Tarnix couvre le bloc de pixels d'une fenetre de jeu ; "
        "deplacez-la ou agrandissez l'ecran");
}

void TTarnix_Form::CheckScreenDepth() {
  const int32_t bits = plat::Screen().BitsPerPixel();
  // A shallow screen only causes a warning; the initialisation carries on.
  if (bits >= 24) return;
  M.Warning("Tarnix : l'ecran n'affiche que " + std::to_string(bits) +
            " bits par pixel ; le bloc de pixels de l'add-on demande 24 bits (couleurs vraies) : "
            "passez l'affichage en 24 ou 32 bits");
}

// Sets the preferred place only; PlaceOwnWindows may then move the window off a block. It goes 15
// pixels from the right edge and 40 below the main window, but no lower than 30 pixels above the
// screen's bottom. On a screen 1080 high with a trace window of 300, a main window ending at 600
// gives min(750, 640) = 640, and one ending at 800 gives 750.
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
  // When the foreground window is not a game window, Tarnix itself for instance, no handle matches
  // and the last displayed character stays. That lets the user click in the tabs without losing
  // it.
  const plat::WindowHandle foreground = plat::Windows().GetForegroundWindow();
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (TCreatureManager* cm = ManagerOf(i); cm && cm->WowHandle == foreground) DisplayedCM = cm;
  if (!DisplayedCM) DisplayedCM = ManagerOf(1);
}

void TTarnix_Form::Information_TimerTimer() {
  TDeclareScope scope("TTarnix_Form.Information_TimerTimer");
  // Runs first so that a bot stopped because its window closed is already stopped when the
  // dashboard and the button colours are drawn in this tick.
  CheckClosedGameWindows();
  UpdateFocusedWowWindow();
  if (DisplayedCM && DisplayedCM->Player) ShowDashboard(*DisplayedCM);
  FFarmXP->Repaint();
  FFarmXP->MettreAJourLaCouleurActivationDesBots();
  if (DisplayedCM) FParams->ShowCursorChecksum(*DisplayedCM);
  if (DisplayedCM && DisplayedCM->Player) FFarmXP->FadeMovementArrows(TakeMovementFlags(*DisplayedCM));
}

// The caller guarantees that Player is set.
void TTarnix_Form::ShowDashboard(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  FChemins->ShowPlayerName(p.Name);
  PosJoueur_Label->SetCaption(std::to_string(p.Position.X) + ", " + std::to_string(p.Position.Y) + " " +
                              std::to_string(p.DeplacementManager->Orientation) + " °");
  TZone* zone = p.DeplacementManager->ZoneManager->CurrentZone();
  Zone_Label->SetCaption(zone ? zone->Name : "Zone non définie");
  FollowFarmCycle(cm);
  PosJoueur_Label->Repaint();
  Zone_Label->Repaint();
  FFarmXP->ShowDashboard(cm);
  FParams->ShowCompte(cm);
  const TTypeTachePermanente task = p.TachePermanente->GetTache();
  // The line is drawn again at each tick, but only while the bot is stopped with fishing as the
  // chosen task.
  if (!p.BotActif() && task == tpPecher) cm.PecheManager->DessinerLigneDHorizonDesEaux();
}

void TTarnix_Form::FollowFarmCycle(TCreatureManager& cm) {
  TCreature& p = *cm.Player;
  TZone* zone = p.DeplacementManager->ZoneManager->CurrentZone();
  if (!zone) return;
  // An index of -1 means that no farm cycle is under way. Farming and moving turn -1 into 0 but
  // leave a cycle in progress alone, so index 7 stays 7; any other task writes -1, and the next
  // farm starts again from 0.
  const TTypeTachePermanente task = p.TachePermanente->GetTache();
  if (task == tpFarmer || task == tpDeplacement) {
    if (zone->GetCycleFarmCurrentIndex() == -1) zone->SetCycleFarmCurrentIndex(0);
  } else {
    zone->SetCycleFarmCurrentIndex(-1);
  }
}

TMovementFlags TTarnix_Form::TakeMovementFlags(TCreatureManager& cm) {
  TDeplacementManager& d = *cm.Player->DeplacementManager;
  // The values are matched by position, so they must follow the order of the fields in
  // TMovementFlags.
  const TMovementFlags moved{d.LeftFlag, d.RightFlag, d.ForwardFlag, d.BackFlag, d.StopFlag, d.JumpFlag};
  // Cleared once read, so that a movement lights its arrow for one tick and then fades.
  d.LeftFlag = d.RightFlag = d.ForwardFlag = d.BackFlag = d.StopFlag = d.JumpFlag = false;
  return moved;
}

void TTarnix_Form::CheckClosedGameWindows() {
  // A game window that closed: its character stops, its capture stops, and nothing is sent to the
  // dead handle any more; the other characters go on.
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i) {
    TCreatureManager* cm = ManagerOf(i);
    // A window already known to be closed is skipped, which keeps the stop and the message from
    // being repeated at every tick.
    if (!cm || IsGameWindowClosed(i) || plat::Windows().IsWindow(cm->WowHandle)) continue;
    FClosed[static_cast<size_t>(i)] = true;
    cm->Player->SetBotActif(false);
    cm->InterfaceOrvane->Timer().SetEnabled(false);
    M.Mess("Fenetre de jeu fermee, automatisation arretee : ", cm->Player->Name);
  }
}

// --- The hot key ---------------------------------------------------------------------------------

void TTarnix_Form::WMHotKey(int32_t id) {
  if (id != TOGGLEBOTHOTKEYID) return;
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i) {
    TCreatureManager* cm = ManagerOf(i);
    if (!cm || IsGameWindowClosed(i)) continue;
    // Each character flips its own state; they are not brought to a common one. If bot 1 runs and
    // bot 2 does not, the key stops 1 and starts 2.
    cm->Player->SetBotActif(!cm->Player->BotActif());
    // Done whichever way the bot was switched, so no movement under way carries over into the new
    // state.
    cm->Player->DeplacementManager->Mouvement_Stop();
  }
  FFarmXP->MettreAJourLaCouleurActivationDesBots();
  if (!DisplayedCM || !DisplayedCM->Player) return;
  TCreature& p = *DisplayedCM->Player;
  p.DeplacementManager->Mouvement_Stop();
  // The state is read after the toggle, so the bobber cursor is recorded when the bot has just
  // been started, not when it stops.
  if (p.BotActif() && p.TachePermanente->GetTache() == tpPecher && DisplayedCM->PecheManager)
    DisplayedCM->PecheManager->EnregistreLeCurseurBouchon();
}

// --- What the tabs change ---------------------------------------------------------------------------

void TTarnix_Form::SetTacheOfDisplayed(int32_t task, bool clickrWithClick) {
  if (!DisplayedCM || !DisplayedCM->Player) return;
  TCreature& p = *DisplayedCM->Player;
  // The cast checks nothing: task must be a value of TTypeTachePermanente.
  p.TachePermanente->SetTachePermanente(static_cast<TTypeTachePermanente>(task));
  // Other tasks leave the click option as it was last set.
  if (task == tpClicker) p.ClickrModeWithClick = clickrWithClick;
}

// Root objects not created yet are skipped here; they get the goal from the spinner in
// Initialisation_TimerTimer.
void TTarnix_Form::SetNombreDeFragmentsBut(int32_t goal) {
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (TCreatureManager* cm = ManagerOf(i)) cm->NombreDeFragmentsBut = goal;
}

void TTarnix_Form::SetNombreEmplacementsDeclencheurVidage(int32_t slots) {
  for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
    if (TCreatureManager* cm = ManagerOf(i)) cm->NombreEmplacementsDeclencheurVidage = slots;
}

void TTarnix_Form::MoveFishingBand(int32_t dLeftRight, int32_t dTopBottom) {
  if (!DisplayedCM || !DisplayedCM->PecheManager) return;
  // A reference, so the fishing manager's own band changes. Opposite edges move by equal amounts
  // and the centre stays: a step of 10 turns Left 100 and Right 300 into 90 and 310.
  plat::TRect& band = DisplayedCM->PecheManager->ZoneCentrale;
  band.Left -= dLeftRight;
  band.Right += dLeftRight;
  band.Top -= dTopBottom;
  band.Bottom += dTopBottom;
}

void TTarnix_Form::FormClose() {
  // Both timers stop before anything is destroyed, so no tick can reach a root object that is
  // gone.
  Information_Timer->SetEnabled(false);
  Chemin_Timer->SetEnabled(false);
  FChemins->WarnUnsavedEdits();
  // DisplayedCM owns nothing and points into CM, so it is cleared before the objects are released.
  DisplayedCM = nullptr;
  // Goes through all four slots rather than HandleWowActifsNb, since a later detection may have
  // lowered that count.
  for (int32_t i = 1; i <= 4; ++i) CM[static_cast<size_t>(i)].reset();
}
