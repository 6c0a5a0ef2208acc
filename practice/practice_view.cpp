#include "practice/practice_view.h"

#include <algorithm>
#include <cmath>

#include "practice/practice_legend.h"

namespace practice {

namespace {
const plat::TColor kGround = plat::RGBColor(58, 82, 40);
const plat::TColor kHostile = plat::RGBColor(210, 40, 40);
const plat::TColor kNeutral = plat::RGBColor(230, 210, 60);
const plat::TColor kElite = plat::RGBColor(170, 60, 200);
const plat::TColor kCorpse = plat::RGBColor(120, 120, 120);
const plat::TColor kLootable = plat::RGBColor(240, 190, 40);
const plat::TColor kFriend = plat::RGBColor(70, 130, 255);
const plat::TColor kPet = plat::RGBColor(60, 220, 220);
const plat::TColor kMe = plat::RGBColor(255, 255, 255);
const plat::TColor kWater = plat::RGBColor(20, 60, 140);
const plat::TColor kSplash = plat::RGBColor(240, 240, 255);
const plat::TColor kDialog = plat::RGBColor(40, 30, 20);
const plat::TColor kButton = plat::RGBColor(150, 20, 20);

struct TCanvas {
  plat::TBitmap& B;
  plat::TPoint P(double ox, double oy) const {
    return {OrvaneToClient(ox, B.Width(), 1024), OrvaneToClient(oy, B.Height(), 768)};
  }
  void Box(double ox, double oy, double halfW, double halfH, plat::TColor c, bool filled = true) {
    const plat::TPoint a = P(ox - halfW, oy - halfH), b = P(ox + halfW, oy + halfH);
    const plat::TRect r{a.X, a.Y, std::max(b.X, a.X + 2), std::max(b.Y, a.Y + 2)};
    if (filled) B.FillRect(r, c);
    else B.FrameRect(r, c, 2);
  }
};

plat::TColor UnitColour(const TUnit& u, bool lootable) {
  if (u.Dead) return lootable ? kLootable : kCorpse;
  if (u.Kind == TUnitKind::Character) return kFriend;
  if (u.Kind == TUnitKind::Pet) return kPet;
  if (u.Elite) return kElite;
  return u.Hostile ? kHostile : kNeutral;
}

// The fishing spots within sight: a frame of the spot's extent around its centre.
void DrawFishingSpots(TPracticeClient& client, TCanvas& cv) {
  TPracticeWorld& w = client.World();
  const TUnit& me = w.CharUnit(client.Character());
  for (const TFishingSpot& spot : w.FishingSpots) {
    const TOrvanePoint s = ProjectToScene(me, spot.X, spot.Y);
    if (s.X < -50 || s.Y < -50 || s.X > 1074 || s.Y > 818) continue;
    cv.Box(s.X, s.Y, 14, 14, plat::RGBColor(40, 90, 170), false);
  }
}

void DrawUnits(TPracticeClient& client, TCanvas& cv) {
  TPracticeWorld& w = client.World();
  const TCharacter& c = client.Character();
  const TUnit& me = w.CharUnit(c);
  for (const TUnit& u : w.Units()) {
    if (u.Id == me.Id || (u.Kind == TUnitKind::Pet && !u.Summoned)) continue;
    const TOrvanePoint s = ProjectToScene(me, u.X, u.Y);
    if (s.X < -50 || s.Y < -50 || s.X > 1074 || s.Y > 818) continue;
    const bool lootable = w.IsLootable(u, c);
    cv.Box(s.X, s.Y, 6, 6, UnitColour(u, lootable));
    if (lootable) cv.Box(s.X, s.Y, kCorpseHalfWidth, kCorpseHalfHeight, kLootable, false);
    if (u.Id == me.TargetId) cv.Box(s.X, s.Y, 11, 11, kMe, false);
  }
  if (c.Ghost && c.CorpseX != 0) {
    const TOrvanePoint s = ProjectToScene(me, c.CorpseX, c.CorpseY);
    cv.Box(s.X, s.Y, 8, 8, kCorpse, false);
  }
  // The character: a box with its heading drawn upwards.
  cv.Box(512, 384, 7, 7, c.Ghost ? kCorpse : kMe);
  cv.B.DrawLine(cv.P(512, 384), cv.P(512, 360), kMe, 2);
}

void DrawOverlays(TPracticeClient& client, TCanvas& cv) {
  TPracticeWorld& w = client.World();
  const TCharacter& c = client.Character();
  const TUnit& me = w.CharUnit(c);
  TOrvaneRect r;
  if (client.BobberRect(r)) {
    const bool splash = c.Bobber.Biting(w.Now());
    cv.Box((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, kBobberHalfSize, kBobberHalfSize, splash ? kSplash : kWater);
    if (!splash) cv.Box((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, 6, 6, kHostile);
  }
  if (me.Dead && !c.Ghost) {  // "release spirit"
    cv.Box(kReleaseX, kReleaseY, 120, 40, kDialog);
    cv.Box(kReleaseX, kReleaseY, 40, 12, kButton);
  }
  if (c.Ghost && std::hypot(me.X - c.CorpseX, me.Y - c.CorpseY) <= kResurrectRange) {  // "accept"
    cv.Box(kAcceptX, kAcceptY, 120, 40, kDialog);
    cv.Box(kAcceptX, kAcceptY, 40, 12, plat::RGBColor(20, 120, 20));
  }
  // Health and power bars at the bottom left.
  const double hp = me.HealthMax > 0 ? std::clamp(1.0 * me.Health / me.HealthMax, 0.0, 1.0) : 0;
  const double pw = me.PowerMax > 0 ? std::clamp(1.0 * me.Power / me.PowerMax, 0.0, 1.0) : 0;
  cv.Box(20 + 100 * hp, 700, 100 * hp, 6, plat::RGBColor(30, 200, 30));
  cv.Box(20 + 100 * pw, 716, 100 * pw, 6, plat::RGBColor(40, 80, 230));
  if (c.MapOpen) cv.Box(512, 400, 400, 300, plat::RGBColor(180, 160, 110), false);
}
}  // namespace

void RenderScene(TPracticeClient& client, const TBlock& block, plat::TBitmap& out) {
  out.Fill(kGround);
  TCanvas cv{out};
  DrawFishingSpots(client, cv);
  DrawUnits(client, cv);
  DrawOverlays(client, cv);
  DrawLegend(client, out);
  PaintBlock(out, block);
}

}  // namespace practice
