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
  FParentCreatureManager->Player->ChienDeGarde();
  if (CycleFini) LancerCycle();
  else EtapeSuivante();
}

void TPecheManager::Attendre(TEtape AEtape, uint32_t ms) {
  FEtape = AEtape;
  PecheTimer->SetInterval(ms);  // restarts the period from now
}

void TPecheManager::LancerCycle() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  // A closed or minimised game window gets no cycle at all (said once, when it went).
  if (km.FenetreWowIndisponible()) return;
  CycleFini = false;
  M.Mess("Lancer de la ligne");
  km.SetWowAsForegroundWindow();
  M.Mess("lancelaligne");
  km.SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);  // the neutral point's numbers taken as screen pixels
  Attendre(TEtape::Ligne, 400);
}

void TPecheManager::EtapeSuivante() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  if (km.FenetreWowIndisponible()) return FinirCycle();
  switch (FEtape) {
    case TEtape::Ligne:
      LanceLaLigne();
      return Attendre(TEtape::Recherche, 1000);
    case TEtape::Recherche:
      // Another window's search has the mouse: this one starts when it is done.
      if (!km.PrendreSouris()) return Attendre(TEtape::Recherche, kPasRecherche);
      M.Mess("Recherche bouchon zone centrale");
      if (!km.CommencerRechercheCurseur(ZoneCentrale, 0)) return PasDeBouchon();
      [[fallthrough]];
    case TEtape::Grille: {
      // The other windows may have taken the front between two columns.
      km.SetWowAsForegroundWindow();
      if (km.PoursuivreRechercheCurseur()) return Attendre(TEtape::Grille, kPasRecherche);
      const plat::TPoint p = km.ResultatRechercheCurseur();
      if (p.X == 0 && p.Y == 0) return PasDeBouchon();
      km.SetMousePos(p);
      if (!km.CommencerRecherchePrecise(p)) return BouchonTrouve();
      return Attendre(TEtape::Tache, kPasRecherche);
    }
    case TEtape::Tache:
      km.SetWowAsForegroundWindow();
      if (km.PoursuivreRecherchePrecise(kSondesParPas)) return Attendre(TEtape::Tache, kPasRecherche);
      return BouchonTrouve();
    case TEtape::Surveillance:
      if (km.EchantillonnerDetectionChangement()) return Attendre(TEtape::Surveillance, kPeriodeSurveillance);
      // A bite or the time up: the strike follows either way.
      return Ferrer();
    case TEtape::Fin: return FinirCycle();
  }
}

void TPecheManager::PasDeBouchon() {
  FParentCreatureManager->KMManager->RendreSouris();
  // A window gone has said so already: the cycle just ends.
  if (FParentCreatureManager->KMManager->FenetreWowIndisponible()) return FinirCycle();
  M.Mess("Bouchon non trouvé, réinitialisation du cycle");
  if (++FLancersSansBouchon >= kLancersSansBouchon) {
    FLancersSansBouchon = 0;
    FParentCreatureManager->KMManager->BasculerLigneDeDiscussion("Pas de bouchon après plusieurs lancers");
  }
  Attendre(TEtape::Fin, 1500);
}

void TPecheManager::BouchonTrouve() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  km.RendreSouris();
  FLancersSansBouchon = 0;
  FParentCreatureManager->Player->NoterProgres();
  ZoneBouchon = km.ResultatRecherchePrecise();
  km.SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);
  if (km.FenetreWowIndisponible()) return FinirCycle();
  M.Mess("Analyse du mouvement du bouchon");
  // A spot too small to watch is struck at once; otherwise the first sample comes now.
  if (AttendQueCaMorde() && km.EchantillonnerDetectionChangement())
    return Attendre(TEtape::Surveillance, kPeriodeSurveillance);
  Ferrer();
}

void TPecheManager::Ferrer() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  km.SetWowAsForegroundWindow();
  // No strike on a window that went away meanwhile: the click would land on whatever is there now.
  if (!km.FenetreWowIndisponible()) {
    M.Mess("Mouvement détecté, shift-clic droit sur le bouchon");
    FerreLePoisson();
  }
  FinirCycle();
}

void TPecheManager::FinirCycle() {
  FParentCreatureManager->KMManager->RendreSouris();
  CycleFini = true;
  FEtape = TEtape::Fin;
  PecheTimer->SetInterval(400);
}

void TPecheManager::Interrompre() {
  if (!CycleFini) M.Mess("Cycle de pêche interrompu");
  FinirCycle();
}

void TPecheManager::LanceLaLigne() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  // The other windows may have taken the front during the pause before.
  km.SetWowAsForegroundWindow();
  SendShiftDown(km.WowHandle());
  plat::Clock().Sleep(400);
  km.SendInConsole("/orvaneutils peche");
  plat::Clock().Sleep(400);
  SendShiftUp(km.WowHandle());
}

bool TPecheManager::AttendQueCaMorde() {
  if (ZoneBouchon.Right - ZoneBouchon.Left < 10 || ZoneBouchon.Bottom - ZoneBouchon.Top < 10) {
    M.Mess("zone bouchon trop petite pour détection efficace");
    return false;
  }
  return FParentCreatureManager->KMManager->CommencerDetectionChangement(
      ZoneBouchon, CONST_TEMPSMAXAATTENDREBOUCHON, FPrecisionDeVariationPixelPourFerrer / 100.0);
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
