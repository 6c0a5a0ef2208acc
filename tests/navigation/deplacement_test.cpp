// Movement control: headings, key holds, stuck handling, walking a path and the farm cycle, judged
// by the timed key log of the simulated game window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/sim_fixture.h"

namespace {

// Drives the player's movement manager against a simulated game window and compares the key
// messages it sent, in order and with their times. The fixture opens the window, builds the
// creature manager on it and clears the log; tests then place the player, call a movement method
// and read the log back. Times come from the simulated clock, so holds are compared exactly. The
// old position, the stop state and the current path carry over between the steps of a test, so the
// order of calls matters.
constexpr uint32_t kDown = plat::WM_KEYDOWN_;
constexpr uint32_t kUp = plat::WM_KEYUP_;
constexpr uint64_t Q = 81, D = 68, Z = 90, S = 83, Space = 32, Map = 77;

// (time since the mark, message, key)
struct Key {
  uint64_t At;
  uint32_t Message;
  uint64_t VKey;
  friend bool operator==(const Key&, const Key&) = default;
};

// Lets a failed comparison print readable keys; it sits in the namespace of Key so that
// argument-dependent lookup finds it from inside the test library.
std::ostream& operator<<(std::ostream& os, const Key& k) {
  return os << "{" << k.At << ", " << (k.Message == kDown ? "down" : "up") << ", " << k.VKey << "}";
}

class DeplacementTest : public SimTest {
 protected:
  DeplacementTest() {
    FWow = Sim().CreateWindow("World of Warcraft", plat::TRect{0, 0, 800, 600});
    FCM = std::make_unique<TCreatureManager>(FWow, "");
    // Last, so that anything sent while the manager was being built is not counted in a test.
    Mark();
  }
  TCreature& Player() { return *FCM->Player; }
  TDeplacementManager& Dm() { return *Player().DeplacementManager; }
  // Looked up afresh at each call and dereferenced unchecked, so a current zone must exist.
  TZone& Zone() { return *Dm().ZoneManager->CurrentZone(); }
  // Forget the keys sent so far; times are then counted from now.
  void Mark() {
    Sim().Window(FWow)->KeyLog.clear();
    FMark = Sim().Now();
  }
  std::vector<Key> Keys() {
    std::vector<Key> out;
    // Mark() empties the log as it takes the time, so no entry is older than FMark and the
    // unsigned difference cannot wrap.
    for (const auto& e : Sim().Window(FWow)->KeyLog) out.push_back({e.Time - FMark, e.Message, e.WParam});
    return out;
  }
  // Counts whole-line matches over the entire trace; Mark() does not reset it, so the counts cover
  // the test from its start.
  size_t CountTrace(const std::string& line) const {
    const auto lines = TraceLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // A straight east-west route: (10000, 10000) - (30000, 10000) - (50000, 10000).
  void StraightRoute() {
    TGraph& g = *Zone().ZoneGraph;
    auto* a = g.Add(std::make_unique<TGraphSommet>(10000, 10000));
    auto* b = g.Add(std::make_unique<TGraphSommet>(30000, 10000));
    auto* c = g.Add(std::make_unique<TGraphSommet>(50000, 10000));
    g.Link(a, b);
    g.Link(b, c);
  }

  plat::WindowHandle FWow = 0;
  // Destroyed before the SimTest base, so the manager goes while the base fixture still stands.
  std::unique_ptr<TCreatureManager> FCM;
  uint64_t FMark = 0;
};

// Order matters in the comparison: turn keys first, then forward and back. The jump key is not
// among them.
const std::vector<Key> kStopKeys{{0, kUp, Q}, {0, kUp, D}, {0, kUp, Z}, {0, kUp, S}};

}  // namespace

TEST(DeplacementHeadings, CalculerOrientationInEachQuarter) {
  // Y grows downward, so a negative DY points north, which is 90. Fractions are cut rather than
  // rounded: (1, -1000) is about 89.9 and gives 89. Just below east the result is 360, not 0, so
  // callers must accept both, and two equal points give 90.
  struct Case {
    int64_t SX, SY, DX, DY;
    int32_t Expected;
  } cases[] = {{0, 0, 10, 0, 0},     {0, 0, 0, -10, 90},    {0, 0, -10, 0, 180},  {0, 0, 0, 10, 270},
               {0, 0, 10, 10, 315},  {0, 0, 10, -10, 45},   {0, 0, -10, 10, 225}, {0, 0, -10, -10, 135},
               {5, 5, 5, 5, 90},     {0, 0, 1000, -1, 0},   {0, 0, 1000, 1, 360}, {0, 0, -1000, 1, 180},
               {0, 0, 1, -1000, 89}, {100, 100, 200, 0, 45}};
  for (const auto& c : cases)
    EXPECT_EQ(TDeplacementManager::CalculerOrientation(c.SX, c.SY, c.DX, c.DY), c.Expected)
        << "(" << c.SX << "," << c.SY << ") -> (" << c.DX << "," << c.DY << ")";
}

TEST(DeplacementHeadings, AngleBeetweenStaysWithinHalfATurn) {
  // The result is A2 - A1 brought within -180 to 180, positive meaning a left turn: 10 - 350 =
  // -340, plus 360, gives 20. Both ends are kept, so opposite headings give 180 or -180 depending
  // on the order.
  struct Case {
    int32_t A1, A2, Expected;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, -180},
               {90, 0, -90},  {0, 181, -179}, {181, 0, 179}};
  for (const auto& c : cases)
    EXPECT_EQ(TDeplacementManager::AngleBeetween(c.A1, c.A2), c.Expected) << c.A1 << " " << c.A2;
}

TEST(DeplacementHeadings, ArrivalRadiusIncludes2000) {
  // The limit is on the straight distance, not on each axis: the last case is off by only 1500 in
  // X and in Y, yet is too far.
  EXPECT_TRUE(TDeplacementManager::EstTresProcheDe(0, 0, 2000, 0));
  EXPECT_FALSE(TDeplacementManager::EstTresProcheDe(0, 0, 2001, 0));
  EXPECT_TRUE(TDeplacementManager::EstTresProcheDe(500000, 500000, 500000, 502000));
  EXPECT_FALSE(TDeplacementManager::EstTresProcheDe(500000, 500000, 500000, 497999));
  EXPECT_TRUE(TDeplacementManager::EstTresProcheDe(500000, 500000, 501400, 498600));   // 1980 apart
  EXPECT_FALSE(TDeplacementManager::EstTresProcheDe(500000, 500000, 501500, 498500));  // 2121 apart
}

TEST_F(DeplacementTest, TurnToHoldsTheTurnKeyInProportionToTheAngle) {
  Dm().Orientation = 0;
  // Differences of 4 and -4 fall in the dead band and send nothing; 5 is the first that turns.
  Dm().TurnTo(4);
  Dm().TurnTo(356);
  EXPECT_TRUE(Keys().empty());
  Dm().TurnTo(5);
  // Half a turn is held for 750 ms, so 5 degrees gives 5 * 750 / 180 = 20.8, cut to 20, and 90
  // degrees gives 375.
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kDown, Q}, {20, kUp, Q}}));
  EXPECT_TRUE(Dm().LeftFlag);
  Mark();
  Dm().TurnTo(-90 + 360);
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kDown, D}, {375, kUp, D}}));
  EXPECT_TRUE(Dm().RightFlag);
  EXPECT_EQ(Dm().Orientation, 0);  // turning does not change the estimate
  EXPECT_FALSE(Dm().IsStopped);
}

TEST_F(DeplacementTest, StopSendsTheFourKeyUpsOnceUntilSomethingMoves) {
  Dm().Mouvement_Stop();
  // IsStopped is already set by the first call, so this one sends nothing.
  Dm().Mouvement_Stop();
  EXPECT_EQ(Keys(), kStopKeys);
  EXPECT_TRUE(Dm().IsStopped);
  EXPECT_TRUE(Dm().StopFlag);
  Mark();
  Dm().IsStopped = false;  // as the player record does when the position changes
  Dm().Mouvement_Stop();
  EXPECT_EQ(Keys(), kStopKeys);
}

TEST_F(DeplacementTest, KeyActionsAndTheirHolds) {
  Dm().Mouvement_MoveForward();
  // The key is released before it is pressed and then stays down; only a later stop lets it go.
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kUp, Z}, {0, kDown, Z}}));
  Mark();
  Dm().Mouvement_MoveBackward();
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kUp, S}, {0, kDown, S}}));
  Mark();
  Dm().Mouvement_Jump();
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kUp, Space}, {0, kDown, Space}}));
  EXPECT_TRUE(Dm().ForwardFlag && Dm().BackFlag && Dm().JumpFlag);
  EXPECT_EQ(CountTrace("TDeplacementManager.Mouvement_MoveBackward"), 1u);
  EXPECT_EQ(CountTrace("TDeplacementManager.Mouvement_Jump"), 1u);
  Mark();
  Dm().SeRetourner();
  std::vector<Key> expected = kStopKeys;
  // 750 ms on the left key is the half turn, begun only after the four releases.
  expected.insert(expected.end(), {{0, kDown, Q}, {750, kUp, Q}});
  EXPECT_EQ(Keys(), expected);
  Mark();
  Dm().Mouvement_BougerUnPeu();
  expected = {{0, kUp, Z}, {0, kDown, Z}};
  // The stop comes 10 ms after the press; it is sent in full because moving forward cleared
  // IsStopped.
  for (Key k : kStopKeys) expected.push_back({10, k.Message, k.VKey});
  EXPECT_EQ(Keys(), expected);
}

TEST_F(DeplacementTest, StandingStillPressesForwardThenTurnsAndJumpsOnTheSixthStep) {
  StraightRoute();
  Player().Position = Int64Point(10000, 10000);
  Dm().MoveTo(50000, 10000);  // first step: the path is built and the position recorded
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(CountTrace("Creation CurrentPath"), 1u);
  EXPECT_EQ(Dm().OldPosition, Int64Point(10000, 10000));
  for (int32_t step = 2; step <= 5; ++step) {
    Mark();
    Dm().MoveTo(50000, 10000);
    EXPECT_EQ(Keys(), (std::vector<Key>{{0, kUp, Z}, {0, kDown, Z}})) << "step " << step;
    EXPECT_EQ(Dm().BougeADeCount, step);
  }
  Mark();
  // The count has reached its limit: after the forward press comes a turn of 625 ms, or 150
  // degrees, then a jump. Either side is accepted for the turn, and the count restarts at 1.
  Dm().MoveTo(50000, 10000);
  const std::vector<Key> keys = Keys();
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[0], (Key{0, kUp, Z}));
  EXPECT_EQ(keys[1], (Key{0, kDown, Z}));
  EXPECT_TRUE(keys[2].VKey == Q || keys[2].VKey == D);
  EXPECT_EQ(keys[2], (Key{0, kDown, keys[2].VKey}));
  EXPECT_EQ(keys[3], (Key{625, kUp, keys[2].VKey}));
  EXPECT_EQ(keys[4], (Key{625, kUp, Space}));
  EXPECT_EQ(keys[5], (Key{625, kDown, Space}));
  EXPECT_EQ(Dm().BougeADeCount, 1);
  EXPECT_EQ(CountTrace("Creation CurrentPath"), 1u);  // the path is kept between steps
}

TEST_F(DeplacementTest, MovingSteersFromTheLastMovementTowardTheNextPoint) {
  StraightRoute();
  Player().Position = Int64Point(10000, 14000);
  // Unused.
  Dm().MoveTo(50000, 10000);
  // The character moved north (heading 90) and the next point, (10000, 10000), lies straight north.
  Player().Position = Int64Point(10000, 13000);
  // From Y 14000 to 13000 the heading is 90. The vertex is still 3000 away, beyond the radius, so
  // it stays the target and no correction is due.
  Mark();
  Dm().MoveTo(50000, 10000);
  EXPECT_EQ(Dm().Orientation, 90);
  EXPECT_TRUE(Keys().empty());
  // On that vertex: it is dropped and the next one lies east (heading 0): a right turn of 90.
  Player().Position = Int64Point(10000, 10000);
  Mark();
  Dm().MoveTo(50000, 10000);
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kDown, D}, {375, kUp, D}}));
  EXPECT_EQ(Dm().BougeADeCount, 1);
  EXPECT_EQ(Dm().OldPosition, Int64Point(10000, 10000));
  ASSERT_NE(Zone().CurrentPath, nullptr);
  EXPECT_EQ(Zone().CurrentPath->Point(0)->X, 30000);
}

TEST_F(DeplacementTest, ArrivalStopsAndDropsThePath) {
  StraightRoute();
  // 1500 short of the destination, inside the arrival radius of 2000.
  Player().Position = Int64Point(48500, 10000);
  Dm().MoveTo(50000, 10000);
  Dm().MoveTo(50000, 10000);
  EXPECT_EQ(Keys(), kStopKeys);
  EXPECT_EQ(Zone().CurrentPath, nullptr);
}

TEST_F(DeplacementTest, NoPositionYetMeansNoStepAndTheMapIsOpened) {
  StraightRoute();
  // X at zero alone is enough to count as no position, even with a valid Y.
  Player().Position = Int64Point(0, 10000);
  Dm().MoveTo(50000, 10000);
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Zone().CurrentPath, nullptr);
  Dm().GestionMouvement(false);
  // Two full presses of the map key, 50 ms apart.
  EXPECT_EQ(Keys(), (std::vector<Key>{{0, kDown, Map}, {0, kUp, Map}, {50, kDown, Map}, {50, kUp, Map}}));
  Mark();
  Dm().GestionMouvement(true);  // in an instance nothing at all happens
  EXPECT_TRUE(Keys().empty());
}

TEST_F(DeplacementTest, WithoutAPathTheKeysStopAndItIsSaidOnce) {
  // Two separate parts: the destination cannot be reached.
  TGraph& g = *Zone().ZoneGraph;
  g.Link(g.Add(std::make_unique<TGraphSommet>(10000, 10000)), g.Add(std::make_unique<TGraphSommet>(20000, 10000)));
  g.Link(g.Add(std::make_unique<TGraphSommet>(90000, 90000)), g.Add(std::make_unique<TGraphSommet>(95000, 90000)));
  Player().Position = Int64Point(10000, 10000);
  // Clears IsStopped, without which the stop would have nothing to send and the key log would stay
  // empty.
  Dm().Mouvement_MoveForward();
  Mark();
  for (int step = 0; step < 20; ++step) Dm().MoveTo(95000, 90000);
  EXPECT_EQ(Keys(), kStopKeys);  // released once, no steering
  EXPECT_EQ(CountTrace("TDeplacementManager.MoveTo : pas de chemin, arret du mouvement"), 1u);
  // The search is retried on every step, but a lasting condition is said once.
  EXPECT_EQ(CountTrace("TZone.BuildDijkstraTree: probleme connexité ?"), 1u);
  EXPECT_EQ(CountTrace("Creation CurrentPath"), 1u);
  EXPECT_EQ(Zone().CurrentPath, nullptr);
}

TEST_F(DeplacementTest, FarmCycleWrapsToItsFirstPoint) {
  Zone().CycleFarm->Add(100000, 100000);
  Zone().CycleFarm->Add(200000, 100000);
  Zone().CycleFarm->Add(200000, 200000);
  Zone().SetCycleFarmCurrentIndex(2);
  Zone().CurrentPath = std::make_unique<TPath>();
  // About 1414 from the last point, so it counts as reached and index 2 moves on past the end, to
  // 0.
  Player().Position = Int64Point(201000, 199000);
  ASSERT_EQ(Player().TachePermanente->GetTache(), tpFarmer);
  Dm().GestionMouvement(false);
  EXPECT_EQ(Zone().GetCycleFarmCurrentIndex(), 0);
  EXPECT_EQ(Dm().CurrentDestination, (plat::TPoint{100000, 100000}));
  EXPECT_EQ(CountTrace("Nouvelle destination du cycle de Farm  100000 100000"), 1u);
}

TEST_F(DeplacementTest, FarmCycleIndexOutOfRangeRestartsAtZero) {
  Zone().CycleFarm->Add(100000, 100000);
  Zone().CycleFarm->Add(200000, 100000);
  // With two points the valid indexes are 0 and 1. The player stands some 70000 from the first
  // point, so arrival cannot move the index on and hide the reset.
  for (int32_t bad : {2, 7, -5}) {
    Zone().SetCycleFarmCurrentIndex(bad);
    Player().Position = Int64Point(150000, 150000);
    Dm().GestionMouvement(false);
    EXPECT_EQ(Zone().GetCycleFarmCurrentIndex(), 0) << bad;
    EXPECT_EQ(Dm().CurrentDestination, (plat::TPoint{100000, 100000})) << bad;
  }
  // -1 pauses the cycle: the destination is left alone.
  Dm().CurrentDestination = plat::TPoint{1, 2};
  Zone().SetCycleFarmCurrentIndex(-1);
  Dm().GestionMouvement(false);
  EXPECT_EQ(Dm().CurrentDestination, (plat::TPoint{1, 2}));
}

TEST_F(DeplacementTest, EmptyFarmCycleSendsNoSteering) {
  Player().Position = Int64Point(150000, 150000);
  // A key must be held for the first step to release it; the second step then finds the character
  // stopped and adds neither keys nor a trace line.
  Dm().Mouvement_MoveForward();
  Mark();
  Dm().GestionMouvement(false);
  Dm().GestionMouvement(false);
  EXPECT_EQ(Keys(), kStopKeys);
  EXPECT_EQ(CountTrace("TDeplacementManager.GestionMouvement : cycle de farm sans point, arret du mouvement"), 1u);
  EXPECT_EQ(Dm().CurrentDestination, (plat::TPoint{0, 0}));
}

TEST_F(DeplacementTest, NearTheMailboxWithFullBagsTheCharacterStops) {
  StraightRoute();
  Dm().CurrentDestination = plat::TPoint{50000, 10000};
  Player().TachePermanente->SetTachePermanente(tpDeplacement);
  // 500 from the destination, within the arrival radius.
  Player().Position = Int64Point(49500, 10000);
  Player().IlFautViderSacsParMail = true;
  Zone().CurrentPath = std::make_unique<TPath>();
  // A point off the route marks the old path; keeping it would leave no creation line in the
  // trace.
  Zone().CurrentPath->Add(1, 1);
  Mark();
  Dm().GestionMouvement(false);
  EXPECT_EQ(Keys(), kStopKeys);
  EXPECT_EQ(CountTrace("Creation CurrentPath"), 1u);  // the old path was dropped and rebuilt
}
