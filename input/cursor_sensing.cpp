// Cursor sensing: the grid search for a special cursor, the extent of its spot, and the watch of a
// screen rectangle for a change of its pixels. Each runs whole, holding the user-interface thread,
// or in pieces (a column, a few probes, one sample) for a caller driven by its timer.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/lutils_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

namespace {
constexpr uint32_t SRCCOPY = 0x00CC0020;
// Length in milliseconds of the opening phase of a watch, in which samples are averaged into the
// reference instead of being compared with it.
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
  // A minimised window counts as lost just like a closed one.
  const bool perdue = !plat::Windows().IsWindow(w) || plat::Windows().IsIconic(w);
  // The message goes out on the change from present to lost; the flag falls again once the window
  // is back, so a later loss is reported anew.
  if (perdue && !FFenetrePerdueSignalee) M.Mess("Fenêtre du jeu fermée ou réduite : séquence interrompue");
  FFenetrePerdueSignalee = perdue;
  return perdue;
}

plat::TPoint TKeyboardAndMouseManager::RechercheCurseurDansFenetreWow(const plat::TRect& AZoneRecherche,
                                                                      int32_t ASommeControle) {
  // A search that cannot start gives (0, 0), the value that the fishing cycle also reads as no
  // bobber found.
  if (!CommencerRechercheCurseur(AZoneRecherche, ASommeControle)) return plat::TPoint{0, 0};
  while (PoursuivreRechercheCurseur()) {
  }
  return FGrille.Resultat;
}

bool TKeyboardAndMouseManager::CommencerRechercheCurseur(const plat::TRect& AZoneRecherche, int32_t ASommeControle) {
  // The old state is cleared before the checks that can fail, so a refused search leaves no
  // earlier hit to be read as its own.
  FGrille = TGrille{};
  const int32_t ZoneWidth = AZoneRecherche.Right - AZoneRecherche.Left;
  const int32_t ZoneHeight = AZoneRecherche.Bottom - AZoneRecherche.Top;
  if (ZoneWidth <= 0 || ZoneHeight <= 0) {
    M.Mess("RechercheCurseurDansFenetreWow : zone de recherche vide");
    return false;
  }
  SetWowAsForegroundWindow();
  plat::Clock().Sleep(40);
  if (FenetreWowIndisponible()) return false;
  SetMousePos(OrvaneCoordsToScreenCoords(CONST_WOW_EMPTY_NEUTRAL_POINT));
  plat::Clock().Sleep(20);
  // The cursor's sum at the neutral point is the baseline: with ASommeControle at 0, a probe
  // matches as soon as its sum differs from this one.
  ClassicSommeControle = SommeDeControleCurseurCourant();
  // Eight rows; as many columns as keep the cells square (halves to even). A band far taller than
  // wide still gets one column.
  FGrille.Zone = AZoneRecherche;
  FGrille.Somme = ASommeControle;
  // For the fishing band, 512 by 153, this gives 512 * 8 / 153 = 26.8, so 27 columns, with steps
  // of 18 across and 19 down after integer division. Probes sit at the top left of each cell, so
  // the last one is at (724, 286), short of the band's far edges.
  FGrille.NbPasHoriz = std::max(1, static_cast<int32_t>(std::nearbyint(ZoneWidth * 8.0 / ZoneHeight)));
  FGrille.StepI = ZoneWidth / FGrille.NbPasHoriz;
  FGrille.StepJ = ZoneHeight / 8;
  SetMousePos(OrvaneCoordsToScreenCoords(AZoneRecherche.Left, AZoneRecherche.Top));
  return true;
}

bool TKeyboardAndMouseManager::PoursuivreRechercheCurseur() {
  TGrille& g = FGrille;
  if (g.I >= g.NbPasHoriz) return false;
  // One column, top to bottom.
  for (int32_t J = 0; J < 8; ++J) {
    if (FenetreWowIndisponible()) {
      g.I = g.NbPasHoriz;
      return false;
    }
    // Converted afresh for each probe, so the grid follows a game window that is moved or resized
    // during the search.
    const plat::TPoint probe = OrvaneCoordsToScreenCoords(g.Zone.Left + g.StepI * g.I, g.Zone.Top + g.StepJ * J);
    SetMousePos(probe);
    plat::Clock().Sleep(30);
    const int32_t sdc = SommeDeControleCurseurCourant();
    const bool match = g.Somme != 0 ? sdc == g.Somme : sdc != ClassicSommeControle;
    if (match) {
      LastSommeControle = sdc;
      // The hit is kept in screen pixels, not in the Orvane coordinates of the zone.
      g.Resultat = probe;
      g.I = g.NbPasHoriz;
      return false;
    }
  }
  return ++g.I < g.NbPasHoriz;
}

plat::TRect TKeyboardAndMouseManager::RecherchePrecise(plat::TPoint APoint) {
  if (CommencerRecherchePrecise(APoint))
    while (PoursuivreRecherchePrecise(CONST_TAILLEMAXZONEBOUCHON)) {
    }
  return FTache.Resultat;
}

bool TKeyboardAndMouseManager::CommencerRecherchePrecise(plat::TPoint APoint) {
  M.Mess("TKeyboardAndMouseManager.RecherchePrecise");
  FTache = TTache{};
  // The spot starts as an empty rectangle on the hit. If the start fails below, BouchonTrouve
  // still reads it, and AttendQueCaMorde then refuses it as under 10 pixels.
  FTache.Resultat = plat::TRect{APoint.X, APoint.Y, APoint.X, APoint.Y};
  FTache.Depart = FTache.Centre = APoint;
  SetMousePos(CONST_WOW_EMPTY_NEUTRAL_POINT);  // the neutral point's numbers taken as screen pixels
  plat::Clock().Sleep(80);
  const int32_t InitSDC = SommeDeControleCurseurCourant();
  SetMousePos(APoint);
  plat::Clock().Sleep(200);
  // This sum defines the spot: a later probe belongs to it when the cursor there gives exactly the
  // same value.
  FTache.CurSDC = SommeDeControleCurseurCourant();
  if (InitSDC == FTache.CurSDC) {
    M.Mess("----Curseur Bouchon non détecté");
    return false;
  }
  return true;
}

bool TKeyboardAndMouseManager::PoursuivreRecherchePrecise(int32_t ANbSondes) {
  // Random probes around a centre that follows the spot as it grows: a pass of 25 within 20 pixels
  // of the first hit, then, when the spot is still under 10 pixels wide or high, a second of 25
  // within 8.
  TTache& t = FTache;
  plat::TRect& result = t.Resultat;
  for (int32_t n = 0; n < ANbSondes; ++n) {
    // The change of pass is made here, at the start of a probe, so a batch that ends exactly on a
    // full pass leaves it to the next call.
    if (t.K == CONST_TAILLEMAXZONEBOUCHON) {
      if (t.Span == 8 || (result.Right - result.Left >= 10 && result.Bottom - result.Top >= 10)) return false;
      M.Mess("Recherche plus précise");
      t.Span = 8;
      t.K = 0;
      t.Centre = t.Depart;  // each pass starts from the first hit
    }
    ++t.K;
    // Span 8 with K at its maximum is the state of a finished second pass, so later calls also
    // return false. The rectangle found so far is kept.
    if (FenetreWowIndisponible()) {
      t.Span = 8;
      t.K = CONST_TAILLEMAXZONEBOUCHON;
      return false;
    }
    const int32_t dx = plat::System().Random(2 * t.Span) - t.Span;
    const int32_t dy = plat::System().Random(2 * t.Span) - t.Span;
    const plat::TPoint q{t.Centre.X + dx, t.Centre.Y + dy};
    SetMousePos(q);
    plat::Clock().Sleep(80);
    // A miss leaves the rectangle and the centre alone but still uses up one probe of the pass.
    if (SommeDeControleCurseurCourant() != t.CurSDC) continue;
    result.Left = std::min(result.Left, q.X);
    result.Top = std::min(result.Top, q.Y);
    result.Right = std::max(result.Right, q.X);
    result.Bottom = std::max(result.Bottom, q.Y);
    // With a first hit at (100, 100) and another at (110, 96), the box is 100..110 by 96..100 and
    // the next probes are drawn around (105, 98).
    t.Centre = plat::TPoint{(result.Left + result.Right) / 2, (result.Top + result.Bottom) / 2};
  }
  if (t.K < CONST_TAILLEMAXZONEBOUCHON) return true;
  // Must agree with the test at the start of the loop: true here promises the caller that the next
  // call has a second pass to begin.
  return t.Span == 20 && (result.Right - result.Left < 10 || result.Bottom - result.Top < 10);
}

void TKeyboardAndMouseManager::MyBitBlt(plat::TBitmap& DestHandle, int32_t DestLeft, int32_t DestTop, int32_t DestWidth,
                                        int32_t DestHeight, plat::WindowHandle SrcHandle, int32_t SrcLeft,
                                        int32_t SrcTop, uint32_t CopyMode) {
  // Any other copy mode, or an empty size, leaves the destination untouched without a message.
  if (CopyMode != SRCCOPY || DestWidth <= 0 || DestHeight <= 0) return;
  // A zero source handle means that the coordinates are already screen pixels; otherwise they are
  // relative to that window's client area.
  const plat::TPoint src = SrcHandle == 0 ? plat::TPoint{SrcLeft, SrcTop}
                                          : plat::Windows().ClientToScreen(SrcHandle, plat::TPoint{SrcLeft, SrcTop});
  const plat::TRect r = plat::RectFromBounds(src.X, src.Y, DestWidth, DestHeight);
  // When the copy covers the whole destination, the screen is read straight into it. The change
  // watch takes this path, since B has the size of its zone.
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
  if (!CommencerDetectionChangement(ZoneASurveiller, TpsMax, PourcentageChangement)) return;
  while (EchantillonnerDetectionChangement()) {
  }
}

bool TKeyboardAndMouseManager::CommencerDetectionChangement(const plat::TRect& ZoneASurveiller, int32_t TpsMax,
                                                            double PourcentageChangement) {
  M.Mess("DetectChangementPixels. Precision : ", PourcentageChangement);
  const plat::TRect& z = ZoneASurveiller;
  const plat::TPoint ecran = plat::Screen().ScreenSize();
  // A zone partly on the screen is accepted; one wholly outside it is refused.
  if (z.Width() <= 0 || z.Height() <= 0 || z.Right <= 0 || z.Bottom <= 0 || z.Left >= ecran.X || z.Top >= ecran.Y) {
    M.Mess("DetectChangementPixels : zone vide ou hors de l'écran, rien à surveiller");
    return false;
  }
  // Sized once for the whole watch, so that every sample sums the same number of pixels and stays
  // comparable with the reference.
  B.SetSize(z.Width(), z.Height());
  FDetection = TDetection{};
  FDetection.Zone = z;
  FDetection.TpsMax = TpsMax;
  FDetection.Pourcentage = PourcentageChangement;
  // The reference phase and the time limit both count from here. With 23000 ms for fishing, about
  // 20 s remain for comparing after the 3 s of reference.
  FDetection.LeTemps = Now();
  return true;
}

bool TKeyboardAndMouseManager::EchantillonnerDetectionChangement() {
  TDetection& d = FDetection;
  const plat::TRect& z = d.Zone;
  const auto echantillon = [&] {
    MyBitBlt(B, 0, 0, B.Width(), B.Height(), 0, z.Left, z.Top, SRCCOPY);
    return static_cast<int64_t>(SommeDeControle(B));
  };
  // False here looks the same as a change or the time running out, so the caller must check the
  // window itself before acting, as Ferrer does.
  if (FenetreWowIndisponible()) return false;
  if (d.Reference) {
    if (Now() - d.LeTemps < static_cast<uint64_t>(kDureeReference)) {
      d.SDC = echantillon();
      d.SDCReference += d.SDC;
      ++d.SDCCountParticipations;
      M.Suivi(3, d.SDCReference / d.SDCCountParticipations);
      DrawRectangle(z.Left, z.Top, z.Right, z.Bottom, plat::RGBColor(255, 0, 0), 0);
      return true;
    }
    // Until now SDCReference held the running total; from here on it is the average. The test
    // avoids a division by zero when the phase passed without a sample.
    if (d.SDCCountParticipations > 0) d.SDCReference /= d.SDCCountParticipations;
    d.Reference = false;
  }
  // Reached in the same call that closes the reference phase, so the first comparison needs no
  // extra tick.
  if (d.CaBougePas && Now() - d.LeTemps < static_cast<uint64_t>(std::max(0, d.TpsMax))) {
    d.SDC = echantillon();
    M.Suivi(3, PourcentageEcart(d.SDC, d.SDCReference), " %");
    // Pourcentage is a fraction, 0.05 for a setting of 5. With a reference of 200000 the margin is
    // 10000: a sample of 209000 counts as still, while 210000 already counts as a change because
    // the comparison is strict.
    d.CaBougePas = static_cast<double>(d.SDCReference) * d.Pourcentage >
                   std::fabs(static_cast<double>(d.SDC - d.SDCReference));
    DrawRectangle(z.Left, z.Top, z.Right, z.Bottom, plat::RGBColor(255, 0, 0), 0);
    // A change ends the watch with this sample: its caller acts on it at once.
    if (d.CaBougePas) return true;
  }
  // A change and the end of the time both arrive here. After a change CaBougePas stays false, so
  // another call takes no new sample and returns false again.
  M.Suivi(3, PourcentageEcart(d.SDC, d.SDCReference), " %");
  M.Refresh();
  return false;
}
