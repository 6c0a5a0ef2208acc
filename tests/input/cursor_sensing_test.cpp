// Cursor fingerprints, the spirals, the grid search, the spot's extent and the pixel-change watch,
// on a plain simulated desktop whose screen and cursor shapes the tests set.
#include <algorithm>

#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "support/sim_fixture.h"

namespace {

using plat::TPoint;
using plat::TRect;

// The whole line must match, so a trace line that only contains the text does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// The fixture starts without a window: each test calls Open with the rectangle it needs, and until
// then cm and km are null. cm owns the manager and km is only borrowed from it, so km must not be
// used after TearDown has reset cm.
class CursorSensingTest : public SimTest {
 protected:
  // The window gets foreground and focus before the manager is built, so SetWowAsForegroundWindow
  // finds nothing to do and spends none of its 100 ms of pauses.
  void Open(TRect client) {
    window = Sim().CreateWindow("World of Warcraft", client);
    plat::Windows().SetForegroundWindow(window);
    plat::Windows().SetFocus(window);
    cm = std::make_unique<TCreatureManager>(window, "");
    km = cm->KMManager.get();
  }
  void TearDown() override { cm.reset(); }
  // The cursor positions set from index `from` on.
  std::vector<TPoint> MovesFrom(size_t from) {
    // The simulator's log grows for the whole test and holds pairs of time and position. Callers
    // note its size before the action and pass it here to see only the moves that action made.
    std::vector<TPoint> v;
    for (size_t i = from; i < Sim().CursorMoves().size(); ++i) v.push_back(Sim().CursorMoves()[i].second);
    return v;
  }
  // Only a 20 x 20 corner of the image is painted and the rest is transparent, so drawing it over
  // another picture leaves part of the older one visible.
  plat::CursorHandle SpecialCursor() {
    plat::TBitmap img(32, 32, sim::kTransparent);
    img.FillRect(TRect{0, 0, 20, 20}, plat::RGBColor(90, 200, 255));
    return Sim().AddCursorImage(img);
  }
  plat::WindowHandle window = 0;
  std::unique_ptr<TCreatureManager> cm;
  TKeyboardAndMouseManager* km = nullptr;
};

TEST_F(CursorSensingTest, FingerprintCountsOneColumnAndOneRowOutsideTheBitmap) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  struct Case {
    int32_t w, h;
    plat::TColor fill;
    int32_t expected;
  };
  // A w x h bitmap has (w - 1) * (h - 1) pixels summed by their channels and w + h - 1 positions
  // counted as white, 765 each. For 300 x 2 in (255, 1, 255) that is 299 * 511 + 301 * 765 =
  // 383054. At 1 x 1 nothing lies inside, so the colour has no effect.
  const Case cases[] = {
      {32, 32, plat::RGBColor(0, 0, 0), 63 * 765},  {32, 32, plat::RGBColor(255, 255, 255), 32 * 32 * 765},
      {1, 1, plat::RGBColor(0, 0, 0), 765},         {1, 1, plat::RGBColor(12, 34, 56), 765},
      {2, 2, plat::RGBColor(1, 2, 3), 3 * 765 + 6},  // only (1, 1) lies inside
      // Rows longer than 255 pixels of full red and blue: no channel's sum spills into another's.
      {600, 3, plat::RGBColor(255, 255, 255), 600 * 3 * 765},
      {300, 2, plat::RGBColor(255, 1, 255), 299 * 511 + 301 * 765},
  };
  for (const Case& c : cases) {
    const plat::TBitmap bmp(c.w, c.h, c.fill);
    EXPECT_EQ(km->SommeDeControle(bmp), c.expected) << c.w << "x" << c.h;
    // Each call also keeps its result in LastSommeControle, which the grid search test reads
    // afterwards.
    EXPECT_EQ(km->LastSommeControle, c.expected);
  }
  // Column 0 and row 0 are left out, whatever they hold; 3 x 2 has two pixels inside.
  plat::TBitmap mixed(3, 2, plat::RGBColor(0, 0, 0));
  mixed.SetPixel(0, 0, plat::RGBColor(200, 200, 200));
  mixed.SetPixel(1, 0, plat::RGBColor(100, 0, 0));
  mixed.SetPixel(0, 1, plat::RGBColor(0, 50, 0));
  mixed.SetPixel(1, 1, plat::RGBColor(1, 2, 3));
  mixed.SetPixel(2, 1, plat::RGBColor(10, 0, 0));
  // (1, 1) gives 1 + 2 + 3 = 6 and (2, 1) gives 10. The other four positions count 765 each
  // whatever was painted there, for a total of 3076.
  EXPECT_EQ(km->SommeDeControle(mixed), 6 + 10 + 4 * 765);
}

TEST_F(CursorSensingTest, DrawCursorWithoutABitmapSaysSoAndAnUnreadableCursorKeepsTheLastPicture) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  // A null bitmap must end in a trace line, not in a crash.
  DrawCursor(nullptr);
  EXPECT_TRUE(HasLine(TraceLines(), "lUtils_unit : DrawCursor : le TBitmap doit etre affecté"));
  plat::Mouse().SetCursorPos({300, 300});
  const int32_t ordinary = km->SommeDeControleCurseurCourant();
  // Regions are in client coordinates: the cursor at screen (300, 300) is at (200, 200) in this
  // window, inside the region. The cursor shape therefore changes without any mouse move.
  Sim().Window(window)->CursorRegions.push_back({TRect{100, 100, 300, 300}, SpecialCursor()});
  Sim().SetCursorUnreadable(true);
  // The special cursor is already showing, but it can't be read, so the answer is still the
  // fingerprint of the last picture drawn. Only when reading works again does the change appear.
  EXPECT_EQ(km->SommeDeControleCurseurCourant(), ordinary);
  Sim().SetCursorUnreadable(false);
  EXPECT_NE(km->SommeDeControleCurseurCourant(), ordinary);
}

// Each cursor is drawn over what CursorBmp already holds, so the fingerprint depends on the
// earlier pictures as well as on the current cursor. The steps go through the cases where an
// answer remembered for a cursor would be wrong.
TEST_F(CursorSensingTest, CurrentCursorFingerprintFollowsEveryChangeOfTheDrawnPicture) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  plat::TBitmap small(32, 32, sim::kTransparent);
  small.FillRect(TRect{0, 0, 5, 5}, plat::RGBColor(7, 8, 9));
  const plat::CursorHandle smallCursor = Sim().AddCursorImage(small);
  const plat::CursorHandle bigCursor = SpecialCursor();
  auto& regions = Sim().Window(window)->CursorRegions;
  plat::Mouse().SetCursorPos({300, 300});
  // Each answer must be the fingerprint of the picture as it now stands (a copy summed afresh).
  const auto check = [&](const char* step) {
    const int32_t answer = km->SommeDeControleCurseurCourant();
    plat::TBitmap copy = km->CursorBmp;
    EXPECT_EQ(answer, km->SommeDeControle(copy)) << step;
    EXPECT_EQ(km->LastSommeControle, answer) << step;
    return answer;
  };
  const int32_t ordinary = check("ordinary");
  EXPECT_EQ(check("ordinary again"), ordinary);
  regions.push_back({TRect{100, 100, 300, 300}, bigCursor});
  const int32_t big = check("big over ordinary");
  EXPECT_NE(big, ordinary);
  // The mouse stays still and only the region's shape is swapped. The small cursor paints 5 x 5
  // pixels, so most of the big one's 20 x 20 stay in the picture.
  regions.back().Cursor = smallCursor;
  const int32_t smallOverBig = check("small over big");
  EXPECT_NE(smallOverBig, big);
  EXPECT_EQ(check("small again"), smallOverBig);
  // A pixel changed under the small cursor's transparent part: the same cursor, another picture.
  km->CursorBmp.SetPixel(10, 10, plat::RGBColor(1, 1, 1));
  const int32_t touched = check("small over a touched picture");
  EXPECT_NE(touched, smallOverBig);
  // Resized and blanked: nothing of the old picture may be reused.
  km->CursorBmp.SetSize(16, 16);
  check("small over a smaller blank picture");
  // The bitmap is now 16 x 16, smaller than the cursor's painted 20 x 20 part, so the drawing is
  // also cut at the edges.
  regions.back().Cursor = bigCursor;
  check("big over small");
}

TEST(Spiral, ThirteenFirstPoints) {
  TMySpirale s;
  // Y grows downwards, so the path goes left, up, right, down. Its legs have lengths 1, 1, 2, 2,
  // 3, 3, which with the starting point makes 13 points.
  const std::vector<TPoint> expected = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1},  {1, 0},  {1, 1},
                                        {0, 1}, {-1, 1}, {-2, 1},  {-2, 0}, {-2, -1}, {-2, -2}};
  std::vector<TPoint> got;
  for (size_t i = 0; i < expected.size(); ++i) got.push_back(s.GetNextSpiralPoint());
  EXPECT_EQ(got, expected);
}

TEST_F(CursorSensingTest, LootSpiralOfA1024By768WindowHas196PointsAndVisits195) {
  // The frame adds 8 pixels across and 30 down: the outer rectangle is 1024 x 768.
  Open(plat::RectFromBounds(104, 126, 1016, 738));
  const TRect outer = plat::Windows().GetWindowRect(window);
  ASSERT_EQ(outer.Width(), 1024);
  ASSERT_EQ(outer.Height(), 768);
  const TPoint c{outer.Left + 512, outer.Top + 384};
  km->MouvementCurseurEnSpirale_Start();
  const auto& pts = km->PointsRechercheLoot;
  // The centre is left out, so the list starts one step to the left. Legs of 1, 1, 2, 2 up to 13,
  // 13 give 182 points and end at (-7, -7); one more leg of 14 to the right gives 196 and ends at
  // (7, -7). That is why Y stops at 6 below the centre while X reaches 7 on both sides.
  ASSERT_EQ(pts.size(), 196u);
  // The steps are a 24th of the outer rectangle, truncated: 1024 / 24 gives 42 and 768 / 24 gives
  // 32.
  EXPECT_EQ(pts.front(), (TPoint{c.X - 42, c.Y}));
  EXPECT_EQ(pts.back(), (TPoint{c.X + 7 * 42, c.Y - 7 * 32}));
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const TPoint& p : pts) {
    EXPECT_EQ((p.X - c.X) % 42, 0);
    EXPECT_EQ((p.Y - c.Y) % 32, 0);
    minX = std::min(minX, (p.X - c.X) / 42), maxX = std::max(maxX, (p.X - c.X) / 42);
    minY = std::min(minY, (p.Y - c.Y) / 32), maxY = std::max(maxY, (p.Y - c.Y) / 32);
  }
  EXPECT_EQ(minX, -7);
  EXPECT_EQ(maxX, 7);
  EXPECT_EQ(minY, -7);
  EXPECT_EQ(maxY, 6);
  const size_t before = Sim().CursorMoves().size();
  // Starting at 1 counts the final call, the one that returns false. That call moves the cursor
  // too, so 195 calls give 195 moves, and the last point of the list, pts[195], is built but not
  // visited.
  int calls = 1;
  while (km->MouvementCurseurEnSpirale_Next()) ++calls;
  EXPECT_EQ(calls, 195);
  const auto moves = MovesFrom(before);
  ASSERT_EQ(moves.size(), 195u);
  EXPECT_EQ(moves.back(), pts[194]);
}

TEST_F(CursorSensingTest, LootSpiralOfANarrowWindowUsesStepOne) {
  // The frame makes the outer width 18, and 18 / 24 truncates to 0. With a step of 0 all points
  // would share one column, so the step must be at least 1. The height is large enough to keep its
  // own step.
  Open(plat::RectFromBounds(200, 200, 10, 300));
  km->MouvementCurseurEnSpirale_Start();
  const TRect outer = plat::Windows().GetWindowRect(window);
  const TPoint c{outer.Left + outer.Width() / 2, outer.Top + outer.Height() / 2};
  ASSERT_EQ(km->PointsRechercheLoot.size(), 196u);
  EXPECT_EQ(km->PointsRechercheLoot.back(), (TPoint{c.X + 7, c.Y - 7 * (outer.Height() / 24)}));
}

TEST_F(CursorSensingTest, GridSearchOfTheFishingBandProbes27ColumnsOf8RowsFromTheTopLeftCorner) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  // The band is 512 x 153, and the steps are 512 / 27 = 18 and 153 / 8 = 19 after truncation. The
  // last probe is therefore at (724, 286), a little short of the far edges.
  const TRect band{256, 153, 768, 306};
  const size_t before = Sim().CursorMoves().size();
  const uint64_t t0 = Sim().Now();
  // (0, 0) is the answer for nothing found.
  EXPECT_EQ(km->RechercheCurseurDansFenetreWow(band, 0), (TPoint{0, 0}));
  const auto moves = MovesFrom(before);
  // The neutral point, the corner, then 216 probes.
  ASSERT_EQ(moves.size(), 2u + 27 * 8);
  EXPECT_EQ(moves[0], km->OrvaneCoordsToScreenCoords(256, 96));
  EXPECT_EQ(moves[2], km->OrvaneCoordsToScreenCoords(256, 153));
  EXPECT_EQ(moves[3], km->OrvaneCoordsToScreenCoords(256, 153 + 19));  // down the column first
  EXPECT_EQ(moves[10], km->OrvaneCoordsToScreenCoords(256 + 18, 153));
  EXPECT_EQ(moves.back(), km->OrvaneCoordsToScreenCoords(256 + 18 * 26, 153 + 19 * 7));
  // The two opening moves take 60 ms together and each probe 30 ms, so a search that finds nothing
  // lasts 6540 ms of simulated time.
  EXPECT_EQ(Sim().Now() - t0, 40u + 20 + 216 * 30);
}

TEST_F(CursorSensingTest, GridSearchStopsAtTheFirstProbeOverASpecialCursor) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  const plat::CursorHandle special = SpecialCursor();
  // Over Orvane (400..440, 250..290): the first probe inside is column 8 (x 400), row 6 (y 267).
  Sim().Window(window)->CursorRegions.push_back({TRect{400, 250, 440, 290}, special});
  const TPoint hit = km->RechercheCurseurDansFenetreWow(TRect{256, 153, 768, 306}, 0);
  // Column 7 is at x 382 and row 5 at y 248, both just outside the region, while column 8 and row
  // 6 fall at (400, 267), inside it.
  EXPECT_EQ(hit, km->OrvaneCoordsToScreenCoords(256 + 18 * 8, 153 + 19 * 6));
  EXPECT_NE(km->LastSommeControle, km->ClassicSommeControle);
  // The cursor is left on the spot it found, and LastSommeControle still holds the special
  // cursor's fingerprint, different from the reference in ClassicSommeControle.
  EXPECT_EQ(plat::Mouse().GetCursorPos(), hit);
}

TEST_F(CursorSensingTest, GridSearchWithAFingerprintThatNeverChangesEndsWithNothing) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  // The special cursor covers the whole band, yet the search can't see it: with an unreadable
  // cursor the fingerprint never leaves its old value. The search must then end after its normal
  // 6540 ms rather than stop on a false hit or go on without end.
  Sim().Window(window)->CursorRegions.push_back({TRect{256, 153, 768, 306}, SpecialCursor()});
  Sim().SetCursorUnreadable(true);
  const uint64_t t0 = Sim().Now();
  EXPECT_EQ(km->RechercheCurseurDansFenetreWow(TRect{256, 153, 768, 306}, 0), (TPoint{0, 0}));
  EXPECT_EQ(Sim().Now() - t0, 40u + 20 + 216 * 30);
}

TEST_F(CursorSensingTest, SpotExtentGrowsOverTheSpecialCursorAndStaysAPointWithoutOne) {
  // With the client area at the screen's origin, client and screen coordinates are equal, so the
  // region and the returned extent can be compared directly.
  Open(plat::RectFromBounds(0, 0, 1024, 768));
  const TPoint p{500, 400};
  // Without a special cursor under p, the result is an empty rectangle with both corners at p.
  EXPECT_EQ(km->RecherchePrecise(p), (TRect{500, 400, 500, 400}));
  EXPECT_TRUE(HasLine(TraceLines(), "----Curseur Bouchon non détecté"));
  // A 30 x 30 spot around p: the extent stays inside it and (with 25 probes) covers most of it.
  const TRect spot{485, 385, 515, 415};
  Sim().Window(window)->CursorRegions.push_back({spot, SpecialCursor()});
  const TRect r = km->RecherchePrecise(p);
  EXPECT_GE(r.Left, spot.Left);
  EXPECT_GE(r.Top, spot.Top);
  // Right and bottom are compared strictly because a rectangle's far edges are not part of it: x
  // 515 is already outside the spot.
  EXPECT_LT(r.Right, spot.Right);
  EXPECT_LT(r.Bottom, spot.Bottom);
  EXPECT_GE(r.Width(), 10);
  EXPECT_GE(r.Height(), 10);
}

// A 4 x 4 zone: 9 pixels inside (1..3, 1..3) and 7 read outside at 765 each.
class DetectorTest : public CursorSensingTest {
 protected:
  // The fingerprint counts the first row and column as white, which for 4 x 4 is 4 + 4 - 1 = 7
  // positions, or 5355. Paint has only the nine inner pixels to make up the rest.
  static constexpr int32_t kOutside = 7 * 765;
  void SetUp() override {
    Open(plat::RectFromBounds(0, 0, 400, 300));
    // Each screen copy costs 16 ms of simulated time. That moves the clock forward while the
    // detector samples, and lets the tests bound its reaction to one or two frames.
    Sim().SetScreenCopyMs(16);
  }
  // Paints the zone's inside so that the fingerprint is `sum`.
  void Paint(int32_t sum) {
    plat::TBitmap& client = Sim().Window(window)->Client;
    // The inner pixels are filled one after the other up to white. For 10000 the rest is 4645: six
    // pixels take 765 each, the seventh takes 55 as (19, 18, 18), and the last two stay black. A
    // sum above 12240 can't be reached and just paints all nine white.
    int32_t left = sum - kOutside;
    for (int32_t y = 1; y <= 3; ++y)
      for (int32_t x = 1; x <= 3; ++x) {
        const int32_t v = std::min(left, 765);
        left -= v;
        const auto c = static_cast<uint8_t>(v / 3);
        const auto r = static_cast<uint8_t>(v - 2 * c);
        client.SetPixel(zone.Left + x, zone.Top + y, plat::RGBColor(r, c, c));
      }
  }
  // Runs the detector with the zone's sum at 10000 until `changeAt` ms after the start, `after` then.
  uint64_t Run(int32_t after, uint64_t changeAt, int32_t tpsMax, size_t* copies = nullptr) {
    const uint64_t t0 = Sim().Now();
    size_t n = 0;
    // The hook runs before each screen copy and picks the picture from the simulated time, so the
    // change appears in the first sample taken at or after changeAt.
    Sim().OnBeforeScreenCopy = [&](const TRect&) {
      ++n;
      Sim().Repainted(window);  // the outline drawn at each sample does not stay
      Paint(Sim().Now() - t0 >= changeAt ? after : 10000);
    };
    km->DetectChangementPixels(screenZone, tpsMax, 0.05);
    // The hook holds references to this call's local variables, so it must be removed before the
    // function returns.
    Sim().OnBeforeScreenCopy = nullptr;
    if (copies) *copies = n;
    return Sim().Now() - t0;
  }
  TRect zone{100, 100, 104, 104};  // client coordinates, the same on the screen here
  TRect screenZone{100, 100, 104, 104};
};

TEST_F(DetectorTest, StopsAtFivePercentEitherWayAndNotJustBelow) {
  ASSERT_EQ(plat::Windows().ClientToScreen(window, {zone.Left, zone.Top}), (TPoint{screenZone.Left, screenZone.Top}));
  struct Case {
    int32_t after;
    bool stops;
  };
  // The reference is 10000 and the threshold 0.05, so a difference of 500 stops the watch in
  // either direction, while 499 lets it run to the limit. The change comes at 5000 ms, after the
  // 3000 ms spent on the reference.
  for (const Case c : {Case{10500, true}, Case{9500, true}, Case{10499, false}}) {
    const uint64_t took = Run(c.after, 5000, 20000);
    if (c.stops) {
      EXPECT_GE(took, 5000u) << c.after;
      EXPECT_LE(took, 5000u + 32) << c.after;  // the first sample after the change, one frame
    } else {
      // The limit runs from the start of the call, with the reference time included.
      EXPECT_GE(took, 20000u) << c.after;
      EXPECT_LE(took, 20000u + 16) << c.after;
    }
  }
}

TEST_F(DetectorTest, ATimeLimitWithinTheReferenceTakesNoWatchSample) {
  // The reference takes its 3000 ms even when the limit is 0. Once it is done no time is left, so
  // the change is not watched for.
  for (const int32_t tpsMax : {0, 3000}) {
    size_t copies = 0;
    const uint64_t took = Run(20000, 0, tpsMax, &copies);  // the picture changes from the start
    EXPECT_GE(took, 3000u);
    EXPECT_LE(took, 3016u);
    // The division rounds up: 3000 ms is not a multiple of 16, so 188 copies are needed and the
    // call ends at 3008 ms.
    EXPECT_EQ(copies, (took + 15) / 16) << "reference samples only";
  }
}

TEST_F(DetectorTest, AnEmptyOrOffScreenZoneReturnsAtOnceWithALine) {
  // The zones are one of zero width, one with crossed edges, one beyond the screen's far corner
  // and one before its origin. Each must return without spending any simulated time and write its
  // own line.
  for (const TRect z :
       {TRect{100, 100, 100, 104}, TRect{100, 100, 96, 90}, TRect{5000, 5000, 5010, 5010}, TRect{-40, -40, -10, -10}}) {
    const uint64_t t0 = Sim().Now();
    km->DetectChangementPixels(z, 23000, 0.05);
    EXPECT_EQ(Sim().Now(), t0);
  }
  EXPECT_EQ(CountLines(TraceLines(), "DetectChangementPixels : zone vide ou hors de l'écran, rien à surveiller"), 4);
}

TEST_F(CursorSensingTest, ASequenceOnAClosedWindowEndsAtOnceWithOneLine) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  // The closing is set on the simulated clock, so it happens in the middle of the search, after
  // about 30 of the 216 probes.
  Sim().At(Sim().Now() + 1000, [&] { Sim().CloseWindow(window); });
  const size_t before = Sim().CursorMoves().size();
  EXPECT_EQ(km->RechercheCurseurDansFenetreWow(TRect{256, 153, 768, 306}, 0), (TPoint{0, 0}));
  EXPECT_LT(MovesFrom(before).size(), 40u);
  EXPECT_LE(Sim().Now(), 1100u);
  const uint64_t t1 = Sim().Now();
  km->DetectChangementPixels(TRect{300, 300, 340, 340}, 23000, 0.05);
  EXPECT_EQ(Sim().Now(), t1);
  // The second sequence finds the window already closed and returns at once without repeating the
  // line.
  EXPECT_EQ(CountLines(TraceLines(), "Fenêtre du jeu fermée ou réduite : séquence interrompue"), 1);
}

TEST_F(CursorSensingTest, TheSweepGoesOnWhileTheCorpsePositionHasAZeroCoordinate) {
  // A blank window: the channel reads nothing, so LootPos keeps what the test put there.
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  TCreature& p = *cm->Player;
  struct Case {
    TPoint lootPos;
    size_t moves;
    const char* next;
  };
  // The position counts as found only when both coordinates are non-zero, so (300, 0) and (0, 200)
  // let the sweep run through its 195 points, while (300, 200) ends it after one move.
  for (const Case c :
       {Case{{300, 0}, 1 + 195, "FinLoot"}, Case{{0, 200}, 1 + 195, "FinLoot"}, Case{{300, 200}, 1, "CliqueLoot"}}) {
    // The flags are set again for each case because a sweep that ends in FinLoot clears both.
    p.IlFautLooter = p.IlFautDepecer = true;
    km->MouvementCurseurEnSpirale_Start();
    km->LootPos = c.lootPos;
    // Setting the phase by hand puts the next timer call straight into the sweep, which then runs
    // to its end within that single call.
    km->LootPhase = "ChercheLootEnSpirale";
    const size_t before = Sim().CursorMoves().size();
    km->OnLootTimer();
    EXPECT_EQ(MovesFrom(before).size(), c.moves) << c.lootPos.X << "," << c.lootPos.Y;
    EXPECT_EQ(km->LootPhase, c.next);
    // A corpse given up is not tried again.
    EXPECT_EQ(p.IlFautLooter, c.next != std::string("FinLoot"));
    EXPECT_EQ(p.IlFautDepecer, c.next != std::string("FinLoot"));
  }
}

// Two managers share one simulated mouse. The sweep spends simulated time between its moves, so
// the other window's clicker falls due while it runs and has to wait until it is over.
TEST_F(CursorSensingTest, ALootSweepAndAnotherWindowsClickerDueTogetherNeverInterleaveOnTheMouse) {
  Open(plat::RectFromBounds(100, 100, 600, 400));
  const auto other = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(800, 100, 400, 300));
  TCreatureManager second(other, "");
  second.Player->ClickrModeWithClick = true;
  second.Player->TachePermanente->SetTachePermanente(tpClicker);
  // The loot timer (100 ms) and the clicker (400 ms) both due at 400 ms from now.
  Sim().RunFor(300);
  cm->Player->IlFautLooter = true;
  ASSERT_TRUE(cm->Player->GererLoot());
  second.Player->SetBotActif(true);
  const size_t from = Sim().CursorMoves().size();
  Sim().RunFor(6000);
  second.Player->SetBotActif(false);
  // The sweep: every move into the first window (nothing lootable there, so the whole spiral).
  const plat::TRect ra = plat::Windows().GetWindowRect(window);
  uint64_t first = UINT64_MAX, last = 0;
  size_t sweep = 0;
  for (size_t i = from; i < Sim().CursorMoves().size(); ++i) {
    const auto& [t, p] = Sim().CursorMoves()[i];
    // The point (256, 96) lies inside the window's outer rectangle but is not a step of the
    // spiral, so counting it would upset the expected 195.
    if (!ra.Contains(p) || p == TPoint{256, 96}) continue;
    ++sweep, first = std::min(first, t), last = std::max(last, t);
  }
  ASSERT_EQ(sweep, 195u);
  size_t before = 0, after = 0;
  for (const sim::MouseEventRecord& m : Sim().MouseLog()) {
    if (m.Window != other) continue;
    EXPECT_FALSE(m.Time >= first && m.Time <= last)
        << "a click of the other window at " << m.Time << " inside the sweep";
    (m.Time < first ? before : after) += 1;
  }
  // The clicker clicked on both sides of the sweep, never during it.
  EXPECT_GE(before, 2u);
  EXPECT_GE(after, 2u);
  EXPECT_TRUE(km->LootPhase.empty());
}

TEST_F(CursorSensingTest, TheClickerPressesHAndClicksOnlyWhenAsked) {
  Open(plat::RectFromBounds(100, 100, 1024, 768));
  for (const bool withClick : {false, true}) {
    // Both logs keep growing from one pass to the next, so the new entries are found from the
    // sizes noted here.
    const size_t keys = Sim().Window(window)->KeyLog.size();
    const size_t clicks = Sim().MouseLog().size();
    km->SequenceClicker(withClick);
    const auto& log = Sim().Window(window)->KeyLog;
    ASSERT_EQ(log.size(), keys + 2);
    EXPECT_EQ(log[keys].Message, plat::WM_KEYDOWN_);
    EXPECT_EQ(log[keys].WParam, 72u);
    EXPECT_EQ(log[keys + 1].Message, plat::WM_KEYUP_);
    EXPECT_EQ(log[keys + 1].WParam, 72u);
    // A click leaves two entries, press and release; without the click the mouse log must not grow
    // at all.
    ASSERT_EQ(Sim().MouseLog().size(), clicks + (withClick ? 2 : 0));
    if (withClick) {
      EXPECT_EQ(Sim().MouseLog()[clicks].Flags, plat::MOUSE_LEFTDOWN);
      EXPECT_EQ(Sim().MouseLog()[clicks].Position, km->OrvaneCoordsToScreenCoords(426, 208));
      EXPECT_EQ(Sim().MouseLog()[clicks + 1].Flags, plat::MOUSE_LEFTUP);
    }
  }
}

}  // namespace
