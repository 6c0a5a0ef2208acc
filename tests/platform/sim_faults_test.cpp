// The simulated platform's faults on purpose and the cost of a screen copy: what the sensing
// sequences and their tests rely on.
#include <gtest/gtest.h>

#include "platform/sim/sim_faults.h"
#include "platform/sim/sim_platform.h"

namespace {

using plat::TPoint;

TEST(SimFaults, AnActionAtAGivenTimeRunsInsideTheSleepThatReachesIt) {
  sim::SimPlatform sim;
  plat::PlatformGuard guard(sim);
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(100, 100, 200, 100));
  uint64_t closedAt = 0;
  sim.At(250, [&] {
    closedAt = sim.Now();
    sim.CloseWindow(w);
  });
  plat::Clock().Sleep(200);
  EXPECT_TRUE(plat::Windows().IsWindow(w));
  plat::Clock().Sleep(100);  // 300: the action ran on the way
  EXPECT_FALSE(plat::Windows().IsWindow(w));
  EXPECT_EQ(closedAt, 300u);
  // An action already due runs at once; one in the future waits for the run loop too.
  int ran = 0;
  sim.At(0, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  sim.At(1000, [&] { ++ran; });
  sim.RunFor(600);
  EXPECT_EQ(ran, 1);
  sim.RunFor(200);
  EXPECT_EQ(ran, 2);
}

TEST(SimFaults, AScreenCopyTakesItsFrameAfterShowingTheScreenAsItWas) {
  sim::SimPlatform sim;
  plat::PlatformGuard guard(sim);
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(0, 0, 10, 10));
  sim.Window(w)->Client.Fill(plat::RGBColor(1, 2, 3));
  plat::TBitmap shot;
  uint64_t seenAt = 99;
  sim.OnBeforeScreenCopy = [&](const plat::TRect& r) {
    seenAt = sim.Now();
    EXPECT_EQ(r, plat::RectFromBounds(2, 2, 3, 3));
    sim.Window(w)->Client.Fill(plat::RGBColor(9, 9, 9));
  };
  plat::Screen().CopyScreen(plat::RectFromBounds(2, 2, 3, 3), shot);
  EXPECT_EQ(sim.Now(), 0u) << "no cost by default";
  EXPECT_EQ(shot.Pixel(0, 0), plat::RGBColor(9, 9, 9)) << "what the hook painted is what the copy shows";
  sim.SetScreenCopyMs(16);
  plat::Screen().CopyScreen(plat::RectFromBounds(2, 2, 3, 3), shot);
  EXPECT_EQ(seenAt, 0u);
  EXPECT_EQ(sim.Now(), 16u);
}

TEST(SimFaults, AMinimisedWindowShowsNothingAndTakesNoClickUntilRestored) {
  sim::SimPlatform sim;
  plat::PlatformGuard guard(sim);
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(100, 100, 200, 100));
  sim.Window(w)->Client.Fill(plat::RGBColor(200, 0, 0));
  const TPoint inside{150, 150};
  sim.Minimize(w);
  EXPECT_TRUE(plat::Windows().IsIconic(w));
  EXPECT_EQ(plat::Windows().WindowFromPoint(inside), 0u);
  plat::TBitmap shot;
  plat::Screen().CopyScreen(plat::RectFromBounds(inside.X, inside.Y, 1, 1), shot);
  EXPECT_NE(shot.Pixel(0, 0), plat::RGBColor(200, 0, 0));
  // Made the foreground window, it stays minimised, as on the real system.
  plat::Windows().SetForegroundWindow(w);
  EXPECT_TRUE(plat::Windows().IsIconic(w));
  sim.Minimize(w, false);
  EXPECT_FALSE(plat::Windows().IsIconic(w));
  EXPECT_EQ(plat::Windows().WindowFromPoint(inside), w);
}

TEST(SimFaults, AnUnreadableCursorComesBackAsNoHandle) {
  sim::SimPlatform sim;
  plat::PlatformGuard guard(sim);
  // The cursor over another program's window.
  sim.CreateWindow("World of Warcraft", plat::RectFromBounds(100, 100, 200, 100));
  plat::Mouse().SetCursorPos({150, 150});
  EXPECT_EQ(plat::Mouse().CurrentCursor(), sim.DefaultCursor());
  sim.SetCursorUnreadable(true);
  EXPECT_EQ(plat::Mouse().CurrentCursor(), 0u);
  sim.SetCursorUnreadable(false);
  EXPECT_EQ(plat::Mouse().CurrentCursor(), sim.DefaultCursor());
}

}  // namespace

namespace {

// A window moved by a fault comes back where it stood, also when a second move struck it before
// the first one's return (it used to stay moved for good, over its neighbour's block).
TEST(SimFaults, AWindowMovedTwiceComesBackWhereItStoodBeforeTheFirstMove) {
  sim::SimPlatform sim;
  plat::PlatformGuard simGuard(sim);
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(100, 100, 200, 100));
  const TPoint home = sim.Windows().ClientToScreen(w, {0, 0});
  sim::TFaultyPlatform faulty(sim, sim, 7);
  plat::PlatformGuard guard(faulty);
  faulty.SetGameWindows({w});
  faulty.SetFault(sim::TFaultKind::Move, 1.0);
  plat::Windows().SendKeyMessage(w, plat::WM_KEYDOWN_, 'Z', 0);
  EXPECT_EQ(sim.Windows().ClientToScreen(w, {0, 0}), (TPoint{home.X + 24, home.Y + 24}));
  sim.RunFor(2000);
  plat::Windows().SendKeyMessage(w, plat::WM_KEYUP_, 'Z', 0);
  EXPECT_EQ(sim.Windows().ClientToScreen(w, {0, 0}), (TPoint{home.X + 48, home.Y + 48}));
  faulty.SetFault(sim::TFaultKind::Move, 0);
  sim.RunFor(3500);  // the first move's return
  EXPECT_EQ(sim.Windows().ClientToScreen(w, {0, 0}), home);
  sim.RunFor(2500);  // the second's finds it back already
  EXPECT_EQ(sim.Windows().ClientToScreen(w, {0, 0}), home);
  EXPECT_EQ(faulty.Faults().size(), 2u);
}

}  // namespace
