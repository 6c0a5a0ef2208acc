// The simulated platform is the ground every logic test stands on: if its time, desktop or input
// model is wrong, every other test is wrong with it.
#include "platform/sim/sim_platform.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/sim_toolkit.h"
#include "support/loopback_peer.h"

using plat::RGBColor;
using plat::TBitmap;
using plat::TPoint;
using plat::TRect;

namespace {

// Drives the simulated platform through the plat:: accessors that ordinary code uses, and checks
// the result against sim's own records, window objects and pixel reader. Each fixture test gets a
// fresh SimPlatform, which the guard makes the one that plat:: calls reach. Virtual time starts at
// 0 and is moved on by RunFor, which runs due timers, or by Sleep, which does not, so expected
// times are exact numbers. Handlers for keys, clicks and hot keys run inside the call that
// triggers them, while timers and socket data wait for RunFor.
class SimPlatformTest : public ::testing::Test {
 protected:
  // The seed matters to the randomness test, which builds a second platform with the same 7 and
  // expects the same numbers.
  sim::SimPlatform sim{7};
  // Declared after sim, so it is built once the platform exists and destroyed before the platform
  // goes.
  plat::PlatformGuard guard{sim};
};

using Fired = std::vector<std::pair<char, uint64_t>>;

// The handler keeps a reference to log but its own copies of name and extra, so log must outlive
// the timer. The tests declare log first, and locals are destroyed in reverse order.
std::unique_ptr<plat::ITimer> MakeTimer(uint32_t interval, char name, Fired& log,
                                        std::function<void()> extra = nullptr) {
  auto t = plat::Clock().CreateTimer();
  t->SetInterval(interval);
  t->SetOnTimer([&log, name, extra] {
    // Logged before extra runs, so a handler that sleeps is recorded at the time it started, and
    // one that destroys its own timer touches none of its captures afterwards.
    log.emplace_back(name, plat::Clock().TickCount64());
    if (extra) extra();
  });
  // Enabled last, when the interval and the handler are already in place; the first firing comes
  // one full interval later.
  t->SetEnabled(true);
  return t;
}

TEST_F(SimPlatformTest, TimersFireInDueOrderTiesInCreationOrder) {
  Fired log;
  auto a = MakeTimer(100, 'a', log);
  auto b = MakeTimer(250, 'b', log);
  auto c = MakeTimer(50, 'c', log);
  // The end of the run is inclusive: timers due at exactly 250 still fire, 'b' before 'c' because
  // it was created first.
  sim.RunFor(250);
  const Fired expected = {{'c', 50},  {'a', 100}, {'c', 100}, {'c', 150},
                          {'a', 200}, {'c', 200}, {'b', 250}, {'c', 250}};
  // At 100 and 200, 'a' was created before 'c' and goes first.
  EXPECT_EQ(log, expected);
  EXPECT_EQ(sim.Now(), 250u);
}

TEST_F(SimPlatformTest, SleepInsideAHandlerDelaysEveryOtherTimer) {
  Fired log;
  // Limits the long sleep to the first firing; otherwise each firing of 's' would block for 350
  // again.
  bool slept = false;
  auto slow = MakeTimer(100, 's', log, [&] {
    if (!slept) {
      slept = true;
      plat::Clock().Sleep(350);
    }
  });
  auto other = MakeTimer(100, 'o', log);
  // Missed periods are not made up. After running late at 450, each timer counts its next 100 from
  // there, giving 550 and then 650, which lies beyond the end of the run.
  sim.RunFor(600);
  // 's' fires at 100 and blocks until 450: 'o' (due 100) and 's' (due 200) both run late at 450,
  // once each, earliest deadline first; then both are due at 550, in creation order.
  const Fired expected = {{'s', 100}, {'o', 450}, {'s', 450}, {'s', 550}, {'o', 550}};
  EXPECT_EQ(log, expected);
}

TEST_F(SimPlatformTest, DisabledTimerIsSilentAndReenablingRestartsItsPeriod) {
  Fired log;
  auto t = MakeTimer(100, 't', log);
  sim.RunFor(150);
  t->SetEnabled(false);
  sim.RunFor(200);
  // The 50 already elapsed when the timer was disabled at 150 do not count. It is enabled again at
  // 350, so it next fires at 350 + 100 = 450, within the run that ends at 470.
  t->SetEnabled(true);
  sim.RunFor(120);
  const Fired expected = {{'t', 100}, {'t', 450}};
  EXPECT_EQ(log, expected);
}

// Timers made, destroyed and reprogrammed among others: each of the others keeps its own times.
TEST_F(SimPlatformTest, DestroyingOrReprogrammingATimerLeavesTheOthersTheirOwnTimes) {
  Fired log;
  auto a = MakeTimer(100, 'a', log);
  auto b = MakeTimer(300, 'b', log);
  auto c = MakeTimer(70, 'c', log);
  sim.RunFor(90);
  b.reset();  // the one between them goes before it ever fired
  // Created at 90, so it is due at 115, 140, 165 and 190. At 140 it ties with 'c', which is older
  // and goes first.
  auto d = MakeTimer(25, 'd', log);
  sim.RunFor(50);  // to 140
  // A new interval counts from the moment it is set: 140 + 30 = 170, not from the last firing at
  // 100.
  a->SetInterval(30);  // due again at 170, then every 30
  c->SetEnabled(false);
  sim.RunFor(60);  // to 200
  const Fired expected = {{'c', 70},  {'a', 100}, {'d', 115}, {'c', 140}, {'d', 140},
                          {'d', 165}, {'a', 170}, {'d', 190}, {'a', 200}};
  EXPECT_EQ(log, expected);
}

TEST_F(SimPlatformTest, HandlerMayDestroyItsOwnTimer) {
  Fired log;
  std::unique_ptr<plat::ITimer> t;
  // t is captured by reference because the lambda is built before t holds the timer. When it
  // fires, reset destroys the timer whose handler is still running.
  t = MakeTimer(100, 't', log, [&] { t.reset(); });
  // Long enough for five firings, so a single log entry shows that the timer really ended with the
  // first.
  sim.RunFor(500);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(SimPlatformTest, DesktopEnumeratesFrontToBackAndForgetsClosedWindows) {
  const auto w1 = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(10, 40, 800, 600));
  const auto w2 = sim.CreateWindow("World of Warcraft 2", plat::RectFromBounds(20, 60, 100, 100));
  std::vector<std::string> titles;
  // The newest window is in front, so w2 comes before w1. Returning true asks for the next window.
  plat::Windows().EnumWindows([&](plat::WindowHandle w) {
    titles.push_back(plat::Windows().WindowTitle(w, 128));
    return true;
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"World of Warcraft 2", "World of Warcraft"}));
  // The second argument caps the length of the title: 5 keeps just "World".
  EXPECT_EQ(plat::Windows().WindowTitle(w1, 5), "World");

  EXPECT_EQ(plat::Windows().GetClientRect(w1), (TRect{0, 0, 800, 600}));
  // The bounds given to CreateWindow place the client area, so client (1, 2) in a window at (10,
  // 40) is screen (11, 42).
  EXPECT_EQ(plat::Windows().ClientToScreen(w1, {1, 2}), (TPoint{11, 42}));
  EXPECT_EQ(plat::Windows().ScreenToClient(w1, {11, 42}), (TPoint{1, 2}));
  // This point lies in both windows and the front one wins. (500, 500) lies in w1 alone, and
  // (1500, 1100) in neither, which gives handle 0.
  EXPECT_EQ(plat::Windows().WindowFromPoint({50, 80}), w2);
  EXPECT_EQ(plat::Windows().WindowFromPoint({500, 500}), w1);
  EXPECT_EQ(plat::Windows().WindowFromPoint({1500, 1100}), 0u);

  EXPECT_TRUE(plat::Windows().SetForegroundWindow(w1));
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), w1);
  // Closing the foreground window hands the foreground to the remaining one, and the dead handle
  // then answers with an empty rectangle instead of its old size.
  sim.CloseWindow(w1);
  EXPECT_FALSE(plat::Windows().IsWindow(w1));
  EXPECT_EQ(plat::Windows().GetClientRect(w1), TRect{});
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), w2);
  int count = 0;
  // The limit of 10 ends the loop even if the enumeration kept handing out windows; the expected
  // count is 1.
  plat::Windows().EnumWindows([&](plat::WindowHandle) { return ++count < 10; });
  EXPECT_EQ(count, 1);
}

TEST_F(SimPlatformTest, EnumerationStopsWhenTheCallbackSaysSo) {
  for (int i = 0; i < 5; ++i) sim.CreateWindow("w", plat::RectFromBounds(0, 30, 10, 10));
  int seen = 0;
  // The callback returns false on its third call, so that window is counted and the last two of
  // the five are not visited.
  plat::Windows().EnumWindows([&](plat::WindowHandle) { return ++seen < 3; });
  EXPECT_EQ(seen, 3);
}

TEST_F(SimPlatformTest, ScreenCopyShowsTheTopmostWindowsPixelsAndDrawnLines) {
  const auto back = sim.CreateWindow("back", plat::RectFromBounds(100, 100, 50, 50));
  sim.Window(back)->Client.Fill(RGBColor(10, 20, 30));
  sim.Window(back)->Client.SetPixel(0, 0, RGBColor(1, 2, 3));
  TBitmap shot;
  // shot starts empty and the copy gives it the size of the rectangle. The size is asserted before
  // any pixel is read.
  plat::Screen().CopyScreen(plat::RectFromBounds(100, 100, 4, 2), shot);
  ASSERT_EQ(shot.Width(), 4);
  ASSERT_EQ(shot.Height(), 2);
  EXPECT_EQ(shot.Pixel(0, 0), RGBColor(1, 2, 3));
  EXPECT_EQ(shot.Pixel(3, 1), RGBColor(10, 20, 30));

  // A window on top covers the block: the copy shows the cover, not the block.
  const auto cover = sim.CreateWindow("cover", plat::RectFromBounds(90, 90, 20, 20));
  sim.Window(cover)->Client.Fill(RGBColor(200, 0, 0));
  plat::Screen().CopyScreen(plat::RectFromBounds(100, 100, 1, 1), shot);
  EXPECT_EQ(shot.Pixel(0, 0), RGBColor(200, 0, 0));
  sim.CloseWindow(cover);

  // The line is given in screen coordinates and lies over the window without changing its Client
  // bitmap. That is why Repainted brings back the fill colour at the same spot.
  plat::Screen().DrawLine(0, {100, 101}, {103, 101}, RGBColor(0, 255, 0), 1);
  plat::Screen().CopyScreen(plat::RectFromBounds(100, 101, 4, 1), shot);
  EXPECT_EQ(shot.Pixel(2, 0), RGBColor(0, 255, 0));
  sim.Repainted(back);
  plat::Screen().CopyScreen(plat::RectFromBounds(100, 101, 4, 1), shot);
  EXPECT_EQ(shot.Pixel(2, 0), RGBColor(10, 20, 30));

  // Off the screen the copy is black and stays in bounds.
  plat::Screen().CopyScreen(plat::RectFromBounds(-2, -2, 3, 3), shot);
  EXPECT_EQ(shot.Pixel(0, 0), 0u);
}

// The copy is built row by row for speed: it must show exactly what each single screen pixel shows,
// over overlapping windows, their frames, a minimised and a hidden one, lines drawn on the screen
// and the screen's edges.
TEST_F(SimPlatformTest, ScreenCopyAgreesWithEveryScreenPixel) {
  // A small screen keeps the comparison of every pixel quick and lets c, which reaches 230 by 180,
  // run past two edges.
  sim.SetScreenSize(200, 150);
  const auto a = sim.CreateWindow("a", plat::RectFromBounds(10, 20, 80, 60));
  const auto b = sim.CreateWindow("b", plat::RectFromBounds(50, 40, 90, 70));
  const auto c = sim.CreateWindow("c", plat::RectFromBounds(150, 100, 80, 80));  // runs off the screen
  // Covers the whole screen in front of a, b and c, so if a minimised window were still drawn,
  // nearly every pixel would differ.
  const auto hidden = sim.CreateWindow("min", plat::RectFromBounds(0, 0, 200, 150));
  sim.Minimize(hidden);
  // A small window in front of the middle of a: a shows again on its right.
  const auto d = sim.CreateWindow("d", plat::RectFromBounds(20, 30, 10, 10));
  // Blue tells the windows apart (0, 60, 120, 180), while red and green hold the client x and y. A
  // pixel taken from the wrong window or the wrong offset therefore shows up as a mismatch.
  int shade = 0;
  for (auto w : {a, b, c, d}) {
    TBitmap& client = sim.Window(w)->Client;
    for (int32_t y = 0; y < client.Height(); ++y)
      for (int32_t x = 0; x < client.Width(); ++x)
        client.SetPixel(x, y, RGBColor(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(shade)));
    shade += 60;
  }
  plat::Screen().DrawLine(0, {5, 70}, {180, 75}, RGBColor(0, 255, 0), 3);
  // The first rectangle overshoots the screen on all four sides, the second starts inside a and
  // crosses into b, and the third runs off the bottom right corner.
  for (const TRect r : {plat::RectFromBounds(-5, -5, 210, 160), plat::RectFromBounds(40, 30, 30, 50),
                        plat::RectFromBounds(140, 95, 100, 100)}) {
    TBitmap shot(3, 3, RGBColor(9, 9, 9));  // a bitmap of another size is resized
    plat::Screen().CopyScreen(r, shot);
    ASSERT_EQ(shot.Width(), r.Width());
    ASSERT_EQ(shot.Height(), r.Height());
    // Counting first gives one failure per rectangle instead of one for each differing pixel.
    int mismatches = 0;
    for (int32_t y = 0; y < r.Height(); ++y)
      for (int32_t x = 0; x < r.Width(); ++x)
        if (shot.Pixel(x, y) != sim.ScreenPixel({r.Left + x, r.Top + y})) ++mismatches;
    EXPECT_EQ(mismatches, 0) << r.Left << "," << r.Top;
  }
}

TEST_F(SimPlatformTest, KeyMessagesAreLoggedWithVirtualTimeAndHandledSynchronously) {
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 10, 10));
  std::vector<uint64_t> seenKeys;
  sim.Window(w)->OnKey = [&](const sim::KeyEvent& e) { seenKeys.push_back(e.WParam); };
  plat::Windows().SendKeyMessage(w, plat::WM_KEYDOWN_, 13, 0);
  EXPECT_EQ(seenKeys, std::vector<uint64_t>{13});  // handled before SendKeyMessage returned
  // Moves virtual time on, so the key release is stamped 10 where the press was stamped 0.
  plat::Clock().Sleep(10);
  plat::Windows().SendKeyMessage(w, plat::WM_KEYUP_, 13, 0);
  const std::vector<sim::KeyEvent> expected = {{0, plat::WM_KEYDOWN_, 13, 0}, {10, plat::WM_KEYUP_, 13, 0}};
  EXPECT_EQ(sim.Window(w)->KeyLog, expected);
  sim.CloseWindow(w);
  plat::Windows().SendKeyMessage(w, plat::WM_KEYDOWN_, 13, 0);  // a dead handle: ignored
  // Still the press and the release from before the window closed; the third message added
  // nothing.
  EXPECT_EQ(seenKeys.size(), 2u);
}

// Without the records (a long run that only listens), keys and clicks still reach the window's
// handlers and lines are still drawn.
TEST_F(SimPlatformTest, WithoutRecordsKeysAndClicksStillReachTheWindow) {
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 10, 10));
  std::vector<sim::KeyEvent> seen;
  int clicks = 0;
  sim.Window(w)->OnKey = [&](const sim::KeyEvent& e) { seen.push_back(e); };
  sim.Window(w)->OnMouse = [&](uint32_t, TPoint) { ++clicks; };
  // Switched off after the handlers are attached: only the records stop, not the delivery.
  sim.SetKeepLogs(false);
  plat::Windows().SendKeyMessage(w, plat::WM_KEYDOWN_, 13, 0);
  plat::Mouse().SetCursorPos({2, 32});
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
  // Drawn at y = 50, below the window, which ends at y = 40. The line must appear on the screen
  // although DrawnLines stays empty.
  plat::Screen().DrawLine(0, {50, 50}, {60, 50}, RGBColor(0, 255, 0), 1);
  EXPECT_TRUE(sim.Window(w)->KeyLog.empty());
  EXPECT_TRUE(sim.MouseLog().empty());
  EXPECT_TRUE(sim.DrawnLines().empty());
  EXPECT_EQ(seen, (std::vector<sim::KeyEvent>{{0, plat::WM_KEYDOWN_, 13, 0}}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sim.ScreenPixel({55, 50}), RGBColor(0, 255, 0));
}

// Forgotten cursor moves leave the others their numbers: CursorMoves()[k] is move
// CursorMovesDropped() + k.
TEST_F(SimPlatformTest, ForgottenCursorMovesLeaveTheOthersTheirNumbers) {
  for (int32_t x = 0; x < 5; ++x) plat::Mouse().SetCursorPos({x, 1});
  // The argument is a move number, not a count: moves 0, 1 and 2 go, and the first one kept is
  // move 3, at x = 3.
  sim.DropCursorMoves(3);
  EXPECT_EQ(sim.CursorMovesDropped(), 3u);
  ASSERT_EQ(sim.CursorMoves().size(), 2u);
  EXPECT_EQ(sim.CursorMoves()[0].second, (TPoint{3, 1}));
  sim.DropCursorMoves(2);  // gone already: nothing changes
  EXPECT_EQ(sim.CursorMovesDropped(), 3u);
  EXPECT_EQ(sim.CursorMoves().size(), 2u);
  // The dropped total stops at the 5 moves made rather than jumping to 100, so the next move is
  // number 5 and is kept.
  sim.DropCursorMoves(100);  // past the last: every one, no more
  EXPECT_EQ(sim.CursorMovesDropped(), 5u);
  EXPECT_TRUE(sim.CursorMoves().empty());
  plat::Mouse().SetCursorPos({9, 9});
  ASSERT_EQ(sim.CursorMoves().size(), 1u);
  EXPECT_EQ(sim.CursorMoves()[0].second, (TPoint{9, 9}));
}

TEST_F(SimPlatformTest, ClickReachesTheWindowUnderTheCursorAtItsClientPoint) {
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(100, 100, 200, 200));
  std::vector<std::pair<uint32_t, TPoint>> clicks;
  sim.Window(w)->OnMouse = [&](uint32_t flags, TPoint p) { clicks.emplace_back(flags, p); };
  plat::Mouse().SetCursorPos({150, 120});
  // MouseEvent takes no position: it acts where the cursor stands. Screen (150, 120) less the
  // window's origin (100, 100) gives client point (50, 20).
  plat::Mouse().MouseEvent(plat::MOUSE_RIGHTDOWN);
  plat::Mouse().MouseEvent(plat::MOUSE_RIGHTUP);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].first, plat::MOUSE_RIGHTDOWN);
  EXPECT_EQ(clicks[0].second, (TPoint{50, 20}));
  EXPECT_EQ(plat::Mouse().GetCursorPos(), (TPoint{150, 120}));
  ASSERT_EQ(sim.MouseLog().size(), 2u);
  EXPECT_EQ(sim.MouseLog()[1].Window, w);
}

// Boils the current cursor image down to one number by drawing it on black, where untouched pixels
// add 0. The sum is at most 32 * 32 * 765 = 783360, which fits an int. Equal images give equal
// sums, but different images could share one, so it suits only a comparison of images known to
// differ in total.
int Fingerprint() {
  TBitmap bmp(32, 32, 0);
  plat::Mouse().DrawCursor(plat::Mouse().CurrentCursor(), bmp);
  int sum = 0;
  for (plat::TColor c : bmp.Pixels()) sum += plat::RedOf(c) + plat::GreenOf(c) + plat::BlueOf(c);
  return sum;
}

TEST_F(SimPlatformTest, CursorImageFollowsTheRegionUnderTheCursor) {
  const auto w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 400, 300));
  TBitmap bobber(32, 32, sim::kTransparent);
  bobber.FillRect({0, 0, 20, 20}, RGBColor(255, 0, 0));
  const auto bobberCursor = sim.AddCursorImage(bobber);
  // The region is in client coordinates: x = 250 and x = 300 fall inside it, x = 50 outside. The
  // test converts each point to the screen before moving the cursor.
  sim.Window(w)->CursorRegions.push_back({TRect{200, 0, 400, 300}, bobberCursor});

  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(w, {50, 50}));
  const int plain = Fingerprint();
  EXPECT_EQ(plat::Mouse().CurrentCursor(), sim.DefaultCursor());
  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(w, {250, 50}));
  EXPECT_EQ(plat::Mouse().CurrentCursor(), bobberCursor);
  const int special = Fingerprint();
  EXPECT_NE(plain, special);
  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(w, {300, 60}));
  EXPECT_EQ(Fingerprint(), special);
}

TEST_F(SimPlatformTest, HotKeyReachesTheFormThatRegisteredIt) {
  auto form = plat::Toolkit().CreateForm();
  std::vector<int32_t> ids;
  form->SetOnHotKey([&](int32_t id) { ids.push_back(id); });
  EXPECT_TRUE(plat::Windows().RegisterHotKey(form->Handle(), 0, 0, plat::VK_F1_));
  // The same key is refused a second time even under another id, so the form later hears id 0
  // only.
  EXPECT_FALSE(plat::Windows().RegisterHotKey(form->Handle(), 1, 0, plat::VK_F1_));
  EXPECT_TRUE(sim.InjectHotKey(plat::VK_F1_));
  EXPECT_FALSE(sim.InjectHotKey(plat::VK_F1_ + 1));
  EXPECT_EQ(ids, std::vector<int32_t>{0});
}

TEST_F(SimPlatformTest, ClipboardAndRandomnessAreDeterministic) {
  EXPECT_TRUE(plat::Clipboard().SetText("/script CastSpell(23,BOOKTYPE_SPELL); été"));
  EXPECT_EQ(plat::Clipboard().GetText(), "/script CastSpell(23,BOOKTYPE_SPELL); été");

  sim::SimPlatform other(7);
  std::vector<int32_t> a, b;
  for (int i = 0; i < 20; ++i) {
    // Drawing from both platforms in turn would make the lists differ if they shared one
    // generator.
    a.push_back(plat::System().Random(1000));
    b.push_back(other.System().Random(1000));
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(plat::System().Random(0), 0);
}

TEST_F(SimPlatformTest, FormsAreDesktopWindowsWithTheirCaption) {
  auto form = plat::Toolkit().CreateForm();
  form->SetCaption("Tarnix");
  form->SetClientSize(401, 470);
  form->Show();
  EXPECT_EQ(plat::Windows().WindowTitle(form->Handle(), 128), "Tarnix");
  EXPECT_EQ(form->ClientSize(), (TPoint{401, 470}));
  form->SetPosition(1000, 15);
  EXPECT_EQ(plat::Windows().GetWindowRect(form->Handle()).Left, 1000);
  bool asked = false;
  // Returning false vetoes the close, so the form stays visible and its handle stays valid until
  // the object is destroyed.
  form->SetOnClose([&] {
    asked = true;
    return false;
  });
  form->Close();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(form->Visible());
  // The handle is copied first, because form is null after the reset.
  const auto h = form->Handle();
  form.reset();
  EXPECT_FALSE(plat::Windows().IsWindow(h));
}

TEST_F(SimPlatformTest, ControlsKeepStateAndFireTheirEvents) {
  auto form = plat::Toolkit().CreateForm();
  auto edit = plat::Toolkit().CreateEdit(*form);
  auto updown = plat::Toolkit().CreateUpDown(*form);
  updown->SetRange(1, 99);
  updown->SetAssociate(edit.get());
  updown->SetPosition(5);
  EXPECT_EQ(edit->Caption(), "5");
  std::vector<std::string> events;
  // Fires before the step is taken, so it still sees 5, while OnClick fires afterwards and finds
  // "6" in the associated edit.
  updown->SetOnChanging([&](bool&) { events.push_back("changing at " + std::to_string(updown->Position())); });
  updown->SetOnClick([&](bool up) { events.push_back(std::string(up ? "up " : "down ") + edit->Caption()); });
  updown->ClickArrow(true);
  EXPECT_EQ(events, (std::vector<std::string>{"changing at 5", "up 6"}));
  updown->SetPosition(500);
  EXPECT_EQ(updown->Position(), 99);

  auto box = plat::Toolkit().CreateCheckBox(*form);
  int clicks = 0;
  box->SetOnClick([&] { ++clicks; });
  box->Click();
  EXPECT_TRUE(box->Checked());
  // A click on a disabled box is ignored, leaving the count at 1 from the click before.
  box->SetEnabled(false);
  box->Click();
  EXPECT_EQ(clicks, 1);

  auto pages = plat::Toolkit().CreatePageControl(*form);
  for (const char* c : {"Params", "Farm+XP", "Chemins"}) pages->AddPage(c);
  pages->SetActivePageIndex(1);
  EXPECT_EQ(pages->PageCaption(pages->ActivePageIndex()), "Farm+XP");
  // An index past the last page is ignored and page 1 stays active. The combo box below differs:
  // an index past its items clears the selection to -1.
  pages->SetActivePageIndex(7);
  EXPECT_EQ(pages->ActivePageIndex(), 1);

  auto combo = plat::Toolkit().CreateComboBox(*form);
  combo->SetItems({"Durotar", "Orgrimmar"});
  combo->Choose(1);
  EXPECT_EQ(combo->Caption(), "Orgrimmar");
  combo->SetItemIndex(5);
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(SimPlatformTest, UdpSocketTalksOnlyToItsPeerAndDeliversFromTheRunLoop) {
  LoopbackPeer server, stranger;
  auto socket = plat::System().CreateUdpSocket();
  std::vector<std::string> received;
  socket->SetOnReceive([&](const std::string& d) { received.push_back(d); });
  EXPECT_FALSE(socket->IsConnected());
  EXPECT_EQ(socket->Send("too early"), -1);
  ASSERT_TRUE(socket->Connect("127.0.0.1", server.Port()));
  // Send returns the number of bytes sent, 17 for this text, against -1 before the socket is
  // connected.
  EXPECT_EQ(socket->Send("DEBUG;Tarnix;DB;X"), 17);
  EXPECT_EQ(server.Receive(), "DEBUG;Tarnix;DB;X");

  server.Reply("id;reply");
  // LastSender is known only once the server has received something, so this must come after
  // Receive. The datagram does arrive at the socket's address but is dropped because it is not
  // from the connected peer.
  stranger.SendTo(server.LastSender(), "not from the peer");
  EXPECT_TRUE(received.empty());  // nothing is delivered outside the run loop
  sim.RunFor(1);
  EXPECT_EQ(received, std::vector<std::string>{"id;reply"});
}

TEST_F(SimPlatformTest, UdpConnectRejectsABadAddress) {
  auto socket = plat::System().CreateUdpSocket();
  // The .invalid ending is reserved and never resolves, so the failure does not depend on the
  // network.
  EXPECT_FALSE(socket->Connect("no such host.invalid", 1111));
  EXPECT_FALSE(socket->IsConnected());
}

}  // namespace

namespace {

// The screen copy looks the windows up once per copy; the plain per-pixel reading is its oracle,
// on random desktops: overlapping, hidden, minimised and off-screen windows, lines on the screen.
TEST_F(SimPlatformTest, AScreenCopyShowsWhatTheScreenShowsPixelByPixel) {
  // The fixed seed repeats the same desktops on each run of a build. Another standard library or
  // compiler may give others, since the distribution's method and the order in which arguments are
  // evaluated are not fixed by the language.
  std::mt19937 random(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  sim.SetScreenSize(320, 240);
  std::vector<plat::WindowHandle> windows;
  // Windows and lines pile up from round to round, so the last round compares a stack of 20
  // windows.
  for (int round = 0; round < 20; ++round) {
    const plat::WindowHandle w = sim.CreateWindow(
        "W" + std::to_string(round), plat::RectFromBounds(pick(-60, 300), pick(-60, 220), pick(1, 120), pick(1, 90)));
    sim.Window(w)->Client.Fill(plat::RGBColor(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(round * 10), 7));
    // Both ends of pick are included, so this hides one window in six. Minimising is drawn
    // separately, and a window may get both.
    if (pick(0, 5) == 0) sim.Window(w)->Visible = false;
    if (pick(0, 5) == 0) sim.Minimize(w);
    if (pick(0, 3) == 0)
      plat::Screen().DrawLine(0, {pick(0, 319), pick(0, 239)}, {pick(0, 319), pick(0, 239)}, plat::RGBColor(1, 2, 3),
                              2);
    // Reaches from 20 pixels before the screen to well past its far edges, for example 300 + 200 =
    // 500 on a screen 320 wide.
    const plat::TRect r = plat::RectFromBounds(pick(-20, 300), pick(-20, 220), pick(1, 200), pick(1, 150));
    plat::TBitmap copy;
    plat::Screen().CopyScreen(r, copy);
    for (int32_t y = 0; y < copy.Height(); ++y)
      for (int32_t x = 0; x < copy.Width(); ++x)
        ASSERT_EQ(copy.Pixel(x, y), sim.ScreenPixel({r.Left + x, r.Top + y}))
            << "round " << round << " at " << x << "," << y;
  }
}

}  // namespace
