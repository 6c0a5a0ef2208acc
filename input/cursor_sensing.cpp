// Cursor sensing: the grid search for a special cursor, the extent of its spot, and the watch of a
// screen rectangle for a change of its pixels. Each blocks the user-interface thread while it runs.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/lutils_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

namespace {
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr int32_t kDureeReference = 3000;

uint64_t Now() { return plat::Clock().TickCount64(); }

// The share of the reference that a sample moved, in whole percent (0 for a reference of 0).
int64_t PourcentageEcart(int64_t sample, int64_t reference) {
  if (reference == 0) return 0;
  return static_cast<int64_t>(
      std::trunc(std::fabs(static_cast<double>(sample - reference)) * 100.0 / static_cast<double>(reference)));
}
}  // namespace

bool TKeyboardAndMouseManager::FenetreWowIndisponible() {
  const plat::WindowHandle w = WowHandle();
  const bool perdue = !plat::Windows().IsWindow(w) || plat::Windows().IsIconic(w);
  if (perdue && !FFenetrePerdueSignalee) M.Mess("Fenêtre du jeu fermée ou réduite : séquence interrompue");
  FFenetrePerdueSignalee = perdue;
  return perdue;
}

plat::TPoint TKeyboardAndMouseManager::RechercheCurseurDansFenetreWow(const plat::TRect& AZoneRecherche,
                                                                      int32_t ASommeControle) {
  const int32_t ZoneWidth = AZoneRecherche.Right - AZoneRecherche.Left;
  const int32_t ZoneHeight = AZoneRecherche.Bottom - AZoneRecherche.Top;
  if (ZoneWidth <= 0 || ZoneHeight <= 0) {
    M.Mess("RechercheCurseurDansFenetreWow : zone de recherche vide");
    return plat::TPoint{0, 0};
  }
  SetWowAsForegroundWindow();
  plat::Clock().Sleep(40);
  if (FenetreWowIndisponible()) return plat::TPoint{0, 0};
  SetMousePos(OrvaneCoordsToScreenCoords(CONST_WOW_EMPTY_NEUTRAL_POINT));
  plat::Clock().Sleep(20);
  ClassicSommeControle = SommeDeControleCurseurCourant();
  // Eight rows; as many columns as keep the cells square (halves to even). A band far taller than
  // wide still gets one column.
  const int32_t NbPasHoriz = std::max(1, static_cast<int32_t>(std::nearbyint(ZoneWidth * 8.0 / ZoneHeight)));
  const int32_t StepI = ZoneWidth / NbPasHoriz;
  const int32_t StepJ = ZoneHeight / 8;
  SetMousePos(OrvaneCoordsToScreenCoords(AZoneRecherche.Left, AZoneRecherche.Top));
  for (int32_t I = 0; I < NbPasHoriz; ++I)
    for (int32_t J = 0; J < 8; ++J) {
      if (FenetreWowIndisponible()) return plat::TPoint{0, 0};
      const plat::TPoint probe =
          OrvaneCoordsToScreenCoords(AZoneRecherche.Left + StepI * I, AZoneRecherche.Top + StepJ * J);
      SetMousePos(probe);
      plat::Clock().Sleep(30);
      const int32_t sdc = SommeDeControleCurseurCourant();
      const bool match = ASommeControle != 0 ? sdc == ASommeControle : sdc != ClassicSommeControle;
      if (match) {
        LastSommeControle = sdc;
        return probe;
      }
    }
  return plat::TPoint{0, 0};
}

plat::TRect TKeyboardAndMouseManager::RecherchePrecise(plat::TPoint APoint) {
  M.Mess("TKeyboardAndMouseManager.RecherchePrecise");
  plat::TRect result{APoint.X, APoint.Y, APoint.X, APoint.Y};
  SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);  // the neutral point's numbers taken as screen pixels
  plat::Clock().Sleep(80);
  const int32_t InitSDC = SommeDeControleCurseurCourant();
  SetMousePos(APoint);
  plat::Clock().Sleep(200);
  const int32_t CurSDC = SommeDeControleCurseurCourant();
  if (InitSDC == CurSDC) {
    M.Mess("----Curseur Bouchon non détecté");
    return result;
  }
  const auto pass = [&](int32_t span) {
    plat::TPoint centre = APoint;
    for (int32_t k = 0; k < CONST_TAILLEMAXZONEBOUCHON; ++k) {
      if (FenetreWowIndisponible()) return;
      const int32_t dx = plat::System().Random(2 * span) - span;
      const int32_t dy = plat::System().Random(2 * span) - span;
      const plat::TPoint q{centre.X + dx, centre.Y + dy};
      SetMousePos(q);
      plat::Clock().Sleep(80);
      if (SommeDeControleCurseurCourant() != CurSDC) continue;
      result.Left = std::min(result.Left, q.X);
      result.Top = std::min(result.Top, q.Y);
      result.Right = std::max(result.Right, q.X);
      result.Bottom = std::max(result.Bottom, q.Y);
      centre = plat::TPoint{(result.Left + result.Right) / 2, (result.Top + result.Bottom) / 2};
    }
  };
  pass(20);
  if (result.Right - result.Left < 10 || result.Bottom - result.Top < 10) {
    M.Mess("Recherche plus précise");
    pass(8);
  }
  return result;
}

void TKeyboardAndMouseManager::MyBitBlt(plat::TBitmap& DestHandle, int32_t DestLeft, int32_t DestTop, int32_t DestWidth,
                                        int32_t DestHeight, plat::WindowHandle SrcHandle, int32_t SrcLeft,
                                        int32_t SrcTop, uint32_t CopyMode) {
  if (CopyMode != SRCCOPY || DestWidth <= 0 || DestHeight <= 0) return;
  const plat::TPoint src = SrcHandle == 0 ? plat::TPoint{SrcLeft, SrcTop}
                                          : plat::Windows().ClientToScreen(SrcHandle, plat::TPoint{SrcLeft, SrcTop});
  const plat::TRect r = plat::RectFromBounds(src.X, src.Y, DestWidth, DestHeight);
  if (DestLeft == 0 && DestTop == 0 && DestHandle.Width() == DestWidth && DestHandle.Height() == DestHeight) {
    plat::Screen().CopyScreen(r, DestHandle);
    return;
  }
  plat::TBitmap part;
  plat::Screen().CopyScreen(r, part);
  DestHandle.Draw(DestLeft, DestTop, part);
}

void TKeyboardAndMouseManager::DetectChangementPixels(const plat::TRect& ZoneASurveiller, int32_t TpsMax,
                                                      double PourcentageChangement) {
  M.Mess("DetectChangementPixels. Precision : ", PourcentageChangement);
  const plat::TRect& z = ZoneASurveiller;
  const plat::TPoint ecran = plat::Screen().ScreenSize();
  if (z.Width() <= 0 || z.Height() <= 0 || z.Right <= 0 || z.Bottom <= 0 || z.Left >= ecran.X || z.Top >= ecran.Y) {
    M.Mess("DetectChangementPixels : zone vide ou hors de l'écran, rien à surveiller");
    return;
  }
  B.SetSize(z.Width(), z.Height());
  const auto echantillon = [&] {
    MyBitBlt(B, 0, 0, B.Width(), B.Height(), 0, z.Left, z.Top, SRCCOPY);
    return static_cast<int64_t>(SommeDeControle(B));
  };
  bool CaBougePas = true;
  const uint64_t LeTemps = Now();
  int64_t SDCReference = 0, SDCCountParticipations = 0, SDC = 0;
  while (Now() - LeTemps < static_cast<uint64_t>(kDureeReference)) {
    if (FenetreWowIndisponible()) return;
    SDC = echantillon();
    SDCReference += SDC;
    ++SDCCountParticipations;
    M.Suivi(3, SDCReference / SDCCountParticipations);
    DrawRectangle(z.Left, z.Top, z.Right, z.Bottom, plat::RGBColor(255, 0, 0), 0);
  }
  if (SDCCountParticipations > 0) SDCReference /= SDCCountParticipations;
  while (CaBougePas && Now() - LeTemps < static_cast<uint64_t>(std::max(0, TpsMax))) {
    if (FenetreWowIndisponible()) return;
    SDC = echantillon();
    M.Suivi(3, PourcentageEcart(SDC, SDCReference), " %");
    CaBougePas =
        static_cast<double>(SDCReference) * PourcentageChangement > std::fabs(static_cast<double>(SDC - SDCReference));
    DrawRectangle(z.Left, z.Top, z.Right, z.Bottom, plat::RGBColor(255, 0, 0), 0);
  }
  M.Suivi(3, PourcentageEcart(SDC, SDCReference), " %");
  M.Refresh();
}
