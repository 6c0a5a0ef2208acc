/*
 * Draws one character's view of the world into a bitmap, turns the command line into options and
 * window places, and runs one window per character. Options are parsed first, then checked against
 * the loaded world, then placed; a session builds the windows from the result. Each window's timer
 * advances the shared world to the current tick, has its client build the block and hands the
 * finished picture to the paint box, while input goes the other way, scaled to the 1024 by 768
 * scene. Closing only marks a window: the session's own timer destroys it later and ends the event
 * loop after the last one.
 */
#include "practice/practice_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "practice/practice_ini.h"
#include "practice/practice_layout.h"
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

// Takes positions and sizes in the 1024 by 768 scene and draws them at whatever size the bitmap
// has. It only refers to the bitmap, which must outlive it.
struct TCanvas {
  plat::TBitmap& B;
  plat::TPoint P(double ox, double oy) const {
    return {OrvaneToClient(ox, B.Width(), 1024), OrvaneToClient(oy, B.Height(), 768)};
  }
  // Both corners are converted separately, and the box is then kept at least 2 pixels wide and
  // high, so that small markers do not vanish in a small window.
  void Box(double ox, double oy, double halfW, double halfH, plat::TColor c, bool filled = true) {
    const plat::TPoint a = P(ox - halfW, oy - halfH), b = P(ox + halfW, oy + halfH);
    const plat::TRect r{a.X, a.Y, std::max(b.X, a.X + 2), std::max(b.Y, a.Y + 2)};
    if (filled) B.FillRect(r, c);
    else B.FrameRect(r, c, 2);
  }
};

// The order of the tests matters: death hides everything else, so a dead elite is grey or gold,
// and for a living creature the elite colour hides whether it is hostile.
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
    // The margin of 50 is wider than the marker's half size of 14, so a spot just outside still
    // shows its edge: centred at x = -10, it reaches to 4.
    if (s.X < -50 || s.Y < -50 || s.X > 1074 || s.Y > 818) continue;
    cv.Box(s.X, s.Y, 14, 14, plat::RGBColor(40, 90, 170), false);
  }
}

void DrawUnits(TPracticeClient& client, TCanvas& cv) {
  TPracticeWorld& w = client.World();
  const TCharacter& c = client.Character();
  const TUnit& me = w.CharUnit(c);
  for (const TUnit& u : w.Units()) {
    // The character itself is drawn separately at the centre, and a pet that is not summoned stays
    // in the unit list but must not show.
    if (u.Id == me.Id || (u.Kind == TUnitKind::Pet && !u.Summoned)) continue;
    const TOrvanePoint s = ProjectToScene(me, u.X, u.Y);
    if (s.X < -50 || s.Y < -50 || s.X > 1074 || s.Y > 818) continue;
    const bool lootable = w.IsLootable(u, c);
    cv.Box(s.X, s.Y, 6, 6, UnitColour(u, lootable));
    if (lootable) cv.Box(s.X, s.Y, kCorpseHalfWidth, kCorpseHalfHeight, kLootable, false);
    // The target's frame, 11 to each side, leaves the unit's own box of 6 visible inside it.
    if (u.Id == me.TargetId) cv.Box(s.X, s.Y, 11, 11, kMe, false);
  }
  // Zero means that there is no corpse: AcceptResurrection resets the place to 0, while movement
  // keeps coordinates at 1 or more.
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
  // The rectangle is filled in by the call and is read only when it returns true.
  if (client.BobberRect(r)) {
    const bool splash = c.Bobber.Biting(w.Now());
    cv.Box((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, kBobberHalfSize, kBobberHalfSize, splash ? kSplash : kWater);
    if (!splash) cv.Box((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, 6, 6, kHostile);
  }
  // Release sets Ghost but leaves Dead set, so both flags are needed here. This dialog and the
  // next can never show together, as one needs a ghost and the other forbids it.
  if (me.Dead && !c.Ghost) {  // "release spirit"
    cv.Box(kReleaseX, kReleaseY, 120, 40, kDialog);
    cv.Box(kReleaseX, kReleaseY, 40, 12, kButton);
  }
  // The same range test as in AcceptResurrection: the dialog shows only where accepting would not
  // be refused.
  if (c.Ghost && std::hypot(me.X - c.CorpseX, me.Y - c.CorpseY) <= kResurrectRange) {  // "accept"
    cv.Box(kAcceptX, kAcceptY, 120, 40, kDialog);
    cv.Box(kAcceptX, kAcceptY, 40, 12, plat::RGBColor(20, 120, 20));
  }
  // Health and power bars at the bottom left.
  const double hp = me.HealthMax > 0 ? std::clamp(1.0 * me.Health / me.HealthMax, 0.0, 1.0) : 0;
  // The factor 1.0 makes this a division of doubles; in whole numbers any bar not full would drop
  // to 0. A maximum of 0 gives an empty bar instead of a division by zero.
  const double pw = me.PowerMax > 0 ? std::clamp(1.0 * me.Power / me.PowerMax, 0.0, 1.0) : 0;
  // Centre and half width grow together, which pins the left edge at 20: half health gives centre
  // 70 and half width 50, so 20 to 120, and full health reaches 220. At 0, Box still leaves a
  // sliver of 2 pixels.
  cv.Box(20 + 100 * hp, 700, 100 * hp, 6, plat::RGBColor(30, 200, 30));
  cv.Box(20 + 100 * pw, 716, 100 * pw, 6, plat::RGBColor(40, 80, 230));
  if (c.MapOpen) cv.Box(512, 400, 400, 300, plat::RGBColor(180, 160, 110), false);
}
}  // namespace

void RenderScene(TPracticeClient& client, const TBlock& block, plat::TBitmap& out) {
  // The caller sizes the bitmap and may reuse it, so the last frame is wiped first. From here on,
  // later steps cover earlier ones.
  out.Fill(kGround);
  TCanvas cv{out};
  DrawFishingSpots(client, cv);
  DrawUnits(client, cv);
  DrawOverlays(client, cv);
  DrawLegend(client, out);
  PaintBlock(out, block);
}

// --- The command line -----------------------------------------------------------------------------

namespace {

// Leaves a and b untouched unless both numbers are good. The range is checked in 64 bits before
// narrowing, so a huge value is refused rather than wrapped.
bool ParsePair(const std::string& s, char sep, int32_t& a, int32_t& b) {
  const auto f = SplitFields(s, sep);
  int64_t x = 0, y = 0;
  if (f.size() != 2 || !ParseInt(f[0], x) || !ParseInt(f[1], y)) return false;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
  a = static_cast<int32_t>(x), b = static_cast<int32_t>(y);
  return true;
}

// Keeps the order given, which becomes the order of the windows: "2,1" opens character 2 first. On
// failure, out may hold the numbers read so far.
bool ParseCharacterList(const std::string& text, std::vector<int32_t>& out, std::string& error) {
  out.clear();
  for (const std::string& field : SplitFields(text, ',')) {
    int64_t n = 0;
    if (!ParseInt(Trim(field), n) || n < 1 || n > 1000) {
      error = "--characters takes character numbers separated by commas (such as 1,2,3), not \"" + text + "\"";
      return false;
    }
    if (std::find(out.begin(), out.end(), n) != out.end()) {
      error = "--characters names character " + std::to_string(n) + " twice";
      return false;
    }
    out.push_back(static_cast<int32_t>(n));
  }
  // Counted after the whole list is read, so the message can give the full number, and a malformed
  // or repeated entry is reported before an excess.
  if (out.size() > static_cast<size_t>(kMaxPracticeCharacters)) {
    error = "--characters names " + std::to_string(out.size()) + " characters; at most " +
            std::to_string(kMaxPracticeCharacters) + " play in one PracticeClient";
    return false;
  }
  return true;
}

}  // namespace

// Writes into o as it goes: defaults stay where an option is absent, a repeated option's last
// value wins, and a failure leaves the earlier ones applied.
bool ParsePracticeOptions(const std::vector<std::string>& args, TPracticeOptions& o, std::string& error) {
  bool one = false, several = false, scenarioSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasNext = i + 1 < args.size();
    const std::string next = hasNext ? args[i + 1] : "";
    // Always returns false, so that a caller can report and leave in one statement. For "--seed
    // -3" it says: --seed takes a whole number of 0 or more, not "-3".
    const auto bad = [&](const std::string& wants) {
      error = a + (hasNext ? " takes " + wants + ", not \"" + next + "\"" : " needs a value: " + wants);
      return false;
    };
    int64_t v = 0;
    if (a.empty()) {
      error = "an empty argument";
      return false;
    }
    if (a == "--list-game-windows") {
      o.ListWindows = true;
      continue;
    }
    // Tested before the missing value, so a mistyped last option is called unknown. A new option
    // that takes a value must be added both here and to the chain below; named only here, its
    // value would be swallowed silently.
    if (a.size() > 1 && a[0] == '-' && a != "--plan-layout" && a != "--character" && a != "--characters" &&
        a != "--seed" && a != "--size" && a != "--position" && a != "--wtf" && a != "--events") {
      error = "unknown option " + a;
      return false;
    }
    // A lone "-" counts as a file name, not as an option.
    if (a[0] != '-' || a.size() == 1) {
      if (scenarioSeen) {
        error = "one scenario file only (\"" + o.Scenario + "\" and \"" + a + "\")";
        return false;
      }
      o.Scenario = a, scenarioSeen = true;
      continue;
    }
    if (!hasNext) return bad("a value");
    // Steps over the value, so one that begins with "-" is not read again as an option. The copy
    // in next was taken before this.
    ++i;
    if (a == "--plan-layout") {
      if (!ParseInt(next, v) || v < 1 || v > kMaxPracticeCharacters) return bad("a number of windows from 1 to 4");
      o.PlanLayout = static_cast<int32_t>(v);
    } else if (a == "--character") {
      if (!ParseInt(next, v) || v < 1 || v > 1000) return bad("a character number");
      o.Characters = {static_cast<int32_t>(v)};
      one = true;
    } else if (a == "--characters") {
      if (!ParseCharacterList(next, o.Characters, error)) return false;
      several = true;
    } else if (a == "--seed") {
      if (!ParseInt(next, v) || v < 0) return bad("a whole number of 0 or more");
      o.Seed = static_cast<uint64_t>(v);
    } else if (a == "--size") {
      if (!ParsePair(next, 'x', o.Width, o.Height) || o.Width < 1 || o.Height < 1 || o.Width > 10000 ||
          o.Height > 10000)
        return bad("WIDTHxHEIGHT, such as 1024x768");
      // Needed because a given 1024x768 looks just like the default, yet it turns off the planned
      // layout for several characters.
      o.SizeGiven = true;
    } else if (a == "--position") {
      // Negative values are refused, which keeps -1 free to mean that no position was given.
      if (!ParsePair(next, ',', o.Left, o.Top) || o.Left < 0 || o.Top < 0) return bad("X,Y of 0 or more, such as 0,0");
    } else if (a == "--wtf" || a == "--events") {
      if (next.empty()) return bad("a file or folder name");
      (a == "--wtf" ? o.Wtf : o.Events) = next;
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (one && several) {
    error = "--character and --characters cannot be used together";
    return false;
  }
  return true;
}

bool CheckPracticeCharacters(const TPracticeWorld& world, const std::vector<int32_t>& characters, std::string& error) {
  for (int32_t k : characters)
    if (!world.Character(k)) {
      error = "character " + std::to_string(k) + " is not in the scenario";
      return false;
    }
  return true;
}

std::vector<TPracticeWindowPlace> PlacePracticeWindows(const TPracticeOptions& o, plat::TPoint screen,
                                                       plat::TPoint frame) {
  const size_t n = o.Characters.size();
  std::vector<TPracticeWindowPlace> places;
  // A position of -1 is passed on as it is; the window's constructor then leaves the placing to
  // the system.
  if (n == 1) {
    places.push_back({o.Left, o.Top, o.Width, o.Height});
    return places;
  }
  if (!o.SizeGiven && o.Left < 0) {
    const TPracticeLayout layout = PlanPracticeWindows(screen, static_cast<int32_t>(n), frame);
    // The plan gives client areas, while a form is positioned by its outer corner.
    for (const plat::TRect& r : layout.Clients) {
      const plat::TPoint at = OuterTopLeft(r, frame);
      places.push_back({at.X, at.Y, r.Width(), r.Height()});
    }
    // Windows left out of the plan take the size of the last planned one, or the minimum width at
    // 4:3 when none fitted. With two of four planned, the others go to 30,30 and 60,60.
    const int32_t w = places.empty() ? kPracticeMinClientWidth : places.back().Width;
    const int32_t h = places.empty() ? kPracticeMinClientWidth * 3 / 4 : places.back().Height;
    for (int32_t k = 1; places.size() < n; ++k) places.push_back({30 * k, 30 * k, w, h});
    return places;
  }
  // With --size alone the position is still -1 and becomes 0. The step includes the frame: clients
  // 800 wide with a frame of 16 start at 0, 816 and 1632. The screen's width is not considered
  // here.
  const int32_t left = std::max(o.Left, 0), top = std::max(o.Top, 0);
  for (size_t k = 0; k < n; ++k)
    places.push_back({left + static_cast<int32_t>(k) * (o.Width + frame.X), top, o.Width, o.Height});
  return places;
}

// --- The windows ----------------------------------------------------------------------------------

namespace {
plat::TCursorShape ShapeOf(TCursorKind k) {
  if (k == TCursorKind::Loot) return plat::TCursorShape::Hand;
  if (k == TCursorKind::Bobber) return plat::TCursorShape::Cross;
  return plat::TCursorShape::Arrow;
}
}  // namespace

TPracticeGameWindow::TPracticeGameWindow(TPracticeWorld& world, int32_t character, const TPracticeWindowPlace& place,
                                         uint64_t positionEveryMs)
    : FClient(world, character, 250), FWidth(place.Width), FHeight(place.Height), FPositionEvery(positionEveryMs) {
  plat::IToolkit& tk = plat::Toolkit();
  FForm = tk.CreateForm();
  FForm->SetCaption("World of Warcraft");
  FForm->SetClientSize(FWidth, FHeight);
  if (place.Left >= 0 && place.Top >= 0) FForm->SetPosition(place.Left, place.Top);
  FView = tk.CreatePaintBox(*FForm);
  FView->SetBounds(0, 0, FWidth, FHeight);
  // The handlers capture this, so the window must stay at one address; the session holds it by
  // pointer.
  Wire();
  FForm->SetOnClose([this] {
    OnClosed();
    return true;
  });
  FTimer = plat::Clock().CreateTimer();
  FTimer->SetInterval(50);
  FTimer->SetOnTimer([this] { Frame(); });
  FTimer->SetEnabled(true);
  // Gives the window a picture before the first tick of the timer. If nothing has advanced the
  // world yet, this also starts its clock.
  Frame();
}

TPracticeGameWindow::~TPracticeGameWindow() {
  // The timer goes first, so that no Frame can reach a view already gone, and the view goes before
  // the form it was created on.
  FTimer.reset();
  FView.reset();
  FForm.reset();
}

uint64_t TPracticeGameWindow::Now() const { return plat::Clock().TickCount64(); }

TOrvanePoint TPracticeGameWindow::ToOrvane(plat::TPoint p) const {
  // Uses the client size set at creation, which must not be 0. In a 512 by 384 window the point
  // 256,192 becomes 512,384, the scene's centre.
  return {p.X * 1024.0 / FWidth, p.Y * 768.0 / FHeight};
}

void TPracticeGameWindow::Wire() {
  FForm->SetOnKey([this](uint32_t message, uint64_t vk) {
    if (FClosed) return;
    // The clipboard is handed over as a function, so it is read only if the client calls it.
    FClient.OnKey(Now(), message, vk, [] { return plat::Clipboard().GetText(); });
  });
  FView->SetOnMouseDown([this](plat::TMouseButton b, bool shift, plat::TPoint p) {
    if (FClosed || b == plat::TMouseButton::Middle) return;
    FClient.OnMouse(Now(), b == plat::TMouseButton::Left ? plat::MOUSE_LEFTDOWN : plat::MOUSE_RIGHTDOWN, ToOrvane(p),
                    shift);
  });
  FView->SetOnMouseMove([this](plat::TPoint p) {
    if (!FClosed) FClient.CursorSeen(ToOrvane(p));
  });
  FView->SetCursorFor([this](plat::TPoint p) {
    // The cursor may be asked for between two frames, so the world is brought up to date first.
    FClient.World().AdvanceTo(Now());
    return ShapeOf(FClient.CursorAt(ToOrvane(p)));
  });
}

void TPracticeGameWindow::Frame() {
  if (FClosed) return;
  const uint64_t now = Now();
  TPracticeWorld& world = FClient.World();
  // Done before the block and the scene are built, so both show the same moment. Windows share the
  // world: one whose time is already reached takes no further step.
  world.AdvanceTo(now);
  // FNextPosition starts at 0, so the first frame logs a position at once when logging is on.
  // Later ones come on the first frame at or after the interval.
  if (FPositionEvery > 0 && now >= FNextPosition) {
    const TUnit& me = world.CharUnit(FClient.Character());
    world.Note(FClient.CharacterIndex(), "position",
               std::to_string(std::lround(me.X)) + " " + std::to_string(std::lround(me.Y)));
    FNextPosition = now + FPositionEvery;
  }
  FPicture.SetSize(FWidth, FHeight);
  RenderScene(FClient, FClient.BuildBlock(now), FPicture);
  FView->SetPicture(FPicture);
}

void TPracticeGameWindow::OnClosed() {
  if (FClosed) return;
  TPracticeWorld& world = FClient.World();
  // Movement up to the moment of closing still counts, so time advances before the keys are
  // released.
  world.AdvanceTo(Now());
  // Nobody plays this character any more: what its keys held is let go.
  for (char key : {'Z', 'S', 'Q', 'D'}) world.SetKey(FClient.CharacterIndex(), key, false);
  world.Note(FClient.CharacterIndex(), "window", "closed");
  FClosed = true;
  FTimer->SetEnabled(false);
}

TPracticeSession::TPracticeSession(TPracticeWorld& world, const std::vector<int32_t>& characters,
                                   const std::vector<TPracticeWindowPlace>& places, uint64_t positionEveryMs) {
  // A character without a place gets the default one: 1024 by 768, wherever the system puts it.
  for (size_t k = 0; k < characters.size(); ++k)
    FWindows.push_back(std::make_unique<TPracticeGameWindow>(
        world, characters[k], k < places.size() ? places[k] : TPracticeWindowPlace{}, positionEveryMs));
  FKeeper = plat::Toolkit().CreateForm();
  FKeeper->SetCaption("PracticeClient");
  FSweeper = plat::Clock().CreateTimer();
  FSweeper->SetInterval(50);
  FSweeper->SetOnTimer([this] { Sweep(); });
  FSweeper->SetEnabled(true);
}

TPracticeSession::~TPracticeSession() {
  // Stopped first, so that no sweep runs while the windows are being destroyed.
  FSweeper.reset();
  FWindows.clear();
  FKeeper.reset();
}

void TPracticeSession::Show() {
  for (auto& w : FWindows) w->Form().Show();
}

void TPracticeSession::Run() {
  // Once the session has ended the sweeper is off and the keeper already closed, so nothing would
  // be left to end a new loop.
  if (!FEnded) plat::Toolkit().Run(*FKeeper);
}

// The pointers are borrowed: one dangles once its window is closed and swept. A window closed but
// not yet swept is already left out.
std::vector<TPracticeGameWindow*> TPracticeSession::Windows() const {
  std::vector<TPracticeGameWindow*> open;
  for (const auto& w : FWindows)
    if (!w->Closed()) open.push_back(w.get());
  return open;
}

// Runs on its own timer, never inside a window's handler: a closed window is destroyed here, so
// that its title leaves the desktop and a program looking for game windows no longer finds it.
void TPracticeSession::Sweep() {
  FWindows.erase(std::remove_if(FWindows.begin(), FWindows.end(), [](const auto& w) { return w->Closed(); }),
                 FWindows.end());
  // FEnded makes the closing happen once. A session without characters ends on its first sweep.
  if (!FWindows.empty() || FEnded) return;
  FEnded = true;
  FSweeper->SetEnabled(false);
  FKeeper->Close();
}

}  // namespace practice
