#include "fishing/pechemanager_unit.h"

#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

TPecheManager::TPecheManager(TCreatureManager* AParentCreatureManager)
    : FParentCreatureManager(AParentCreatureManager) {
  M.Mess("TPecheManager.Create");
  PecheTimer = plat::Clock().CreateTimer();
  PecheTimer->SetInterval(400);
  PecheTimer->SetEnabled(false);
  PecheTimer->SetOnTimer([this] { LocalOnTimer(); });
}

TPecheManager::~TPecheManager() = default;

void TPecheManager::LocalOnTimer() {
  TDeclareScope scope("TPecheManager.localOnTimer");
  if (CycleFini) LancerCycle();
}

void TPecheManager::LancerCycle() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  // A closed or minimised game window gets no cycle at all (said once, when it went).
  if (km.FenetreWowIndisponible()) return;
  CycleFini = false;
  M.Mess("Lancer de la ligne");
  km.SetWowAsForegroundWindow();
  LanceLaLigne();
  M.Mess("Recherche bouchon zone centrale");
  if (!km.FenetreWowIndisponible() && ChercheLeBouchon()) {
    M.Mess("Analyse du mouvement du bouchon");
    AttendQueCaMorde();
    km.SetWowAsForegroundWindow();
    // No strike on a window that went away meanwhile: the click would land on whatever is there now.
    if (!km.FenetreWowIndisponible()) {
      M.Mess("Mouvement détecté, shift-clic droit sur le bouchon");
      FerreLePoisson();
    }
  }
  CycleFini = true;
}

void TPecheManager::LanceLaLigne() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  M.Mess("lancelaligne");
  km.SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);  // the neutral point's numbers taken as screen pixels
  plat::Clock().Sleep(400);
  SendShiftDown(km.WowHandle());
  plat::Clock().Sleep(400);
  km.SendInConsole("/orvaneutils peche");
  plat::Clock().Sleep(400);
  SendShiftUp(km.WowHandle());
  plat::Clock().Sleep(1000);
}

bool TPecheManager::ChercheLeBouchon() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  const plat::TPoint p = km.RechercheCurseurDansFenetreWow(ZoneCentrale, 0);
  if (km.FenetreWowIndisponible()) return false;  // already said: the cycle just ends
  if (p.X == 0 && p.Y == 0) {
    M.Mess("Bouchon non trouvé, réinitialisation du cycle");
    plat::Clock().Sleep(1500);
    return false;
  }
  km.SetMousePos(p);
  ZoneBouchon = km.RecherchePrecise(p);
  km.SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);
  return true;
}

void TPecheManager::AttendQueCaMorde() {
  if (ZoneBouchon.Right - ZoneBouchon.Left < 10 || ZoneBouchon.Bottom - ZoneBouchon.Top < 10) {
    M.Mess("zone bouchon trop petite pour détection efficace");
    return;
  }
  FParentCreatureManager->KMManager->DetectChangementPixels(ZoneBouchon, CONST_TEMPSMAXAATTENDREBOUCHON,
                                                            FPrecisionDeVariationPixelPourFerrer / 100.0);
}

void TPecheManager::FerreLePoisson() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  SendShiftDown(km.WowHandle());
  plat::Clock().Sleep(20);
  const plat::TPoint centre{ZoneBouchon.Left + (ZoneBouchon.Right - ZoneBouchon.Left) / 2,
                            ZoneBouchon.Top + (ZoneBouchon.Bottom - ZoneBouchon.Top) / 2};
  km.MouseClick(centre, false, 0);
  plat::Clock().Sleep(500);
  SendShiftUp(km.WowHandle());
  plat::Clock().Sleep(500);
}

void TPecheManager::EnregistreLeCurseurBouchon() {
  FSommeDeControleCurseurPeche = FParentCreatureManager->KMManager->SommeDeControleCurseurCourant();
}

void TPecheManager::DessinerLigneDHorizonDesEaux() {
  const plat::TRect r = FParentCreatureManager->KMManager->OrvaneCoordsToScreenCoords(ZoneCentrale);
  DrawRectangle(r.Left, r.Top, r.Right, r.Bottom, plat::RGBColor(255, 0, 0), 0);
}
