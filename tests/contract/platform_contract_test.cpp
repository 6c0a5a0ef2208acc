// The platform interface's contract, run unchanged on every backend: what the program's logic
// relies on when it finds the game's windows, types and clicks into them, reads their pixels and
// cursor, waits on timers, talks to the diagnostics server and finds its files.
#include "contract/platform_contract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/toolkit.h"
#include "platform/win32/testing/test_game_layout.h"

namespace contract {
namespace {

using plat::TPoint;
using plat::TRect;

const char* const kFirstTitle = "World of Warcraft";
const char* const kSecondTitle = "World of Warcraft 2";

class PlatformContract : public ::testing::Test {
 protected:
  PlatformContract() : FEnv(MakeContractEnv()), FGuard(FEnv->Platform()) {}
  // Runs for every test, including those that never opened the game or have closed it themselves,
  // so CloseGame must accept both.
  ~PlatformContract() override { FEnv->CloseGame(); }

  // Opens the stand-in game and finds its two windows by title.
  void OpenGame() {
    ASSERT_TRUE(FEnv->OpenGame()) << "the stand-in game's windows did not appear";
    // The first title is a prefix of the second, so a search by prefix would find two windows
    // here; the sizes of 1 below depend on comparing the whole title.
    const auto first = Titled(kFirstTitle), second = Titled(kSecondTitle);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    FFirst = first[0];
    FSecond = second[0];
  }
  // Top-level windows whose title is exactly title.
  static std::vector<plat::WindowHandle> Titled(const std::string& title) {
    std::vector<plat::WindowHandle> found;
    plat::Windows().EnumWindows([&](plat::WindowHandle w) {
      if (plat::Windows().WindowTitle(w) == title) found.push_back(w);
      return true;
    });
    return found;
  }
  // Lets time pass until done() holds or timeoutMs passed; the final value of done().
  bool PassUntil(const std::function<bool()>& done, uint64_t timeoutMs = 3000) {
    // The deadline is measured on the backend's own clock. On the simulated desktop that clock is
    // virtual, and the Pass in the loop is what moves it towards the deadline: 3000 ms take about
    // 300 rounds of 10 ms.
    const uint64_t end = plat::Clock().TickCount64() + timeoutMs;
    while (!done()) {
      if (plat::Clock().TickCount64() > end) return done();
      FEnv->Pass(10);
    }
    return true;
  }
  TPoint Screen(plat::WindowHandle w, int32_t x, int32_t y) { return plat::Windows().ClientToScreen(w, TPoint{x, y}); }
  // Moves the cursor and lets the move settle (moves made back to back can get lost on a real desktop).
  void MoveCursor(TPoint p) {
    ASSERT_TRUE(plat::Mouse().SetCursorPos(p));
    FEnv->Pass(30);
  }
  // Takes no position: the buttons act wherever the cursor is, so MoveCursor has to come first.
  void Click(uint32_t down, uint32_t up) {
    plat::Mouse().MouseEvent(down);
    FEnv->Pass(20);
    plat::Mouse().MouseEvent(up);
  }
  // n is the length of the window's whole log, not the number of new messages. The extra wait lets
  // a surplus message arrive, so that an exact comparison of the result catches it.
  std::vector<std::string> WaitForReceived(bool second, size_t n) {
    PassUntil([&] { return FEnv->Received(second).size() >= n; });
    FEnv->Pass(50);  // and nothing more comes
    return FEnv->Received(second);
  }

  std::unique_ptr<IContractEnv> FEnv;
  // Declared after FEnv because it is built from FEnv's platform; members are destroyed in reverse
  // order, so the guard also goes before the platform it refers to.
  plat::PlatformGuard FGuard;
  plat::WindowHandle FFirst = 0, FSecond = 0;
};

// --- Windows ----------------------------------------------------------------------------------------

TEST_F(PlatformContract, GameWindowsAreFoundByTheirExactTitleAndGoWhenTheGameEnds) {
  OpenGame();
  auto& w = plat::Windows();
  EXPECT_NE(FFirst, FSecond);
  EXPECT_TRUE(w.IsWindow(FFirst));
  EXPECT_FALSE(w.IsWindow(0));
  // The second title has 19 characters, and its first 17 are exactly the first title.
  EXPECT_EQ(w.WindowTitle(FSecond, 17), kFirstTitle);  // cut to 17 characters
  EXPECT_EQ(w.WindowTitle(FSecond, 0), "");
  int calls = 0;
  // Gives true on the first call and false on the second. The two game windows guarantee that
  // there is a second window to be called for.
  w.EnumWindows([&](plat::WindowHandle) { return ++calls < 2; });
  EXPECT_EQ(calls, 2) << "the enumeration goes on after the callback said stop";

  FEnv->CloseGame();
  // Windows may take a moment to disappear on a real desktop, hence the wait. FFirst keeps its old
  // handle, and the checks below show that a dead handle yields empty values instead of an error.
  EXPECT_TRUE(PassUntil([&] { return !w.IsWindow(FFirst) && !w.IsWindow(FSecond); }));
  EXPECT_TRUE(Titled(kFirstTitle).empty());
  EXPECT_EQ(w.WindowTitle(FFirst), "");
  EXPECT_EQ(w.GetClientRect(FFirst), TRect{});
  EXPECT_EQ(w.GetWindowRect(FFirst), TRect{});
  EXPECT_FALSE(w.SetForegroundWindow(FFirst));
  w.SendKeyMessage(FFirst, plat::WM_KEYDOWN_, plat::VK_RETURN_, 0);  // a dead window: nothing happens
}

TEST_F(PlatformContract, GeometryMapsClientPointsToTheScreenAndBack) {
  OpenGame();
  auto& w = plat::Windows();
  EXPECT_EQ(w.GetClientRect(FFirst), (TRect{0, 0, game_layout::kClientWidth, game_layout::kClientHeight}));
  EXPECT_EQ(w.GetClientRect(FSecond), (TRect{0, 0, game_layout::kClientWidth, game_layout::kClientHeight}));
  const TRect outer = w.GetWindowRect(FFirst);
  const TPoint origin = Screen(FFirst, 0, 0);
  EXPECT_TRUE(outer.Contains(origin));
  // The client area is 320 x 240, so its last pixel is at 319, 239.
  EXPECT_TRUE(outer.Contains(Screen(FFirst, game_layout::kClientWidth - 1, game_layout::kClientHeight - 1)));
  // The mapping is a plain shift without scaling: with the origin at 50, 60 the client point 7, 9
  // would be at 57, 69 on the screen.
  EXPECT_EQ(Screen(FFirst, 7, 9), (TPoint{origin.X + 7, origin.Y + 9}));
  EXPECT_EQ(w.ScreenToClient(FFirst, TPoint{origin.X + 7, origin.Y + 9}), (TPoint{7, 9}));
  EXPECT_EQ(w.WindowFromPoint(Screen(FFirst, 100, 100)), FFirst);
  EXPECT_EQ(w.WindowFromPoint(Screen(FSecond, 100, 100)), FSecond);
}

TEST_F(PlatformContract, ForegroundAndFocusMoveBetweenTheGameWindows) {
  OpenGame();
  auto& w = plat::Windows();
  // The first window comes twice so that going back to a window that has lost the foreground is
  // covered too.
  for (plat::WindowHandle target : {FFirst, FSecond, FFirst}) {
    ASSERT_TRUE(w.SetForegroundWindow(target));
    FEnv->Pass(50);
    EXPECT_EQ(w.GetForegroundWindow(), target);
    EXPECT_TRUE(w.SetFocus(target));
    EXPECT_EQ(w.GetFocus(), target);
  }
}

// --- Keys and clicks --------------------------------------------------------------------------------

TEST_F(PlatformContract, KeyMessagesReachTheirWindowOnlyAndBeforeTheCallReturns) {
  OpenGame();
  auto& w = plat::Windows();
  // The windows are addressed by handle, and neither is brought to the front first: key messages
  // must not depend on the foreground or the focus.
  w.SendKeyMessage(FSecond, plat::WM_KEYDOWN_, 65, 0);
  w.SendKeyMessage(FFirst, plat::WM_KEYDOWN_, plat::VK_RETURN_, 0);
  w.SendKeyMessage(FFirst, plat::WM_KEYUP_, plat::VK_RETURN_, 0);
  // Control goes down before key 86 and comes up after it. The program's key combinations rest on
  // this order, so the log is compared as a sequence.
  w.SendKeyMessage(FFirst, plat::WM_KEYDOWN_, plat::VK_CONTROL_, 0);
  w.SendKeyMessage(FFirst, plat::WM_KEYDOWN_, 86, 0);
  w.SendKeyMessage(FFirst, plat::WM_KEYUP_, 86, 0);
  w.SendKeyMessage(FFirst, plat::WM_KEYUP_, plat::VK_CONTROL_, 0);
  // No waiting: each message was handled before its call returned.
  EXPECT_EQ(FEnv->Received(false),
            (std::vector<std::string>{"KEYDOWN 13", "KEYUP 13", "KEYDOWN 17", "KEYDOWN 86", "KEYUP 86", "KEYUP 17"}));
  EXPECT_EQ(FEnv->Received(true), (std::vector<std::string>{"KEYDOWN 65"}));
}

TEST_F(PlatformContract, ClicksReachTheWindowUnderTheCursorAtItsClientPoint) {
  OpenGame();
  MoveCursor(Screen(FSecond, 30, 40));
  EXPECT_EQ(plat::Mouse().GetCursorPos(), Screen(FSecond, 30, 40));
  Click(plat::MOUSE_LEFTDOWN, plat::MOUSE_LEFTUP);
  MoveCursor(Screen(FFirst, 250, 180));
  Click(plat::MOUSE_RIGHTDOWN, plat::MOUSE_RIGHTUP);
  MoveCursor(Screen(FFirst, 60, 50));
  Click(plat::MOUSE_LEFTDOWN, plat::MOUSE_LEFTUP);
  // Two clicks in the first window make four messages. The second window was clicked before them,
  // so its two messages have had at least as long to arrive.
  EXPECT_EQ(WaitForReceived(false, 4), (std::vector<std::string>{"RBUTTONDOWN 250 180", "RBUTTONUP 250 180",
                                                                 "LBUTTONDOWN 60 50", "LBUTTONUP 60 50"}));
  EXPECT_EQ(FEnv->Received(true), (std::vector<std::string>{"LBUTTONDOWN 30 40", "LBUTTONUP 30 40"}));
}

TEST_F(PlatformContract, AHotKeyReachesTheFormThatRegisteredItWhileTheGameIsInFront) {
  OpenGame();
  auto form = plat::Toolkit().CreateForm();
  form->Show();
  std::vector<int32_t> ids;
  form->SetOnHotKey([&](int32_t id) { ids.push_back(id); });
  ASSERT_TRUE(plat::Windows().RegisterHotKey(form->Handle(), 7, 0, plat::VK_F1_));
  // Puts the game in front of the form, so the key has to reach a form that is not the foreground
  // window.
  ASSERT_TRUE(plat::Windows().SetForegroundWindow(FFirst));
  FEnv->Pass(50);
  // Pressed before the registered key: if it were delivered, its event would show up as an
  // additional id in the comparison with {7}.
  FEnv->PressKey(plat::VK_F1_ + 1);  // not registered
  FEnv->PressKey(plat::VK_F1_);
  EXPECT_TRUE(PassUntil([&] { return !ids.empty(); }));
  FEnv->Pass(100);
  EXPECT_EQ(ids, std::vector<int32_t>{7});
  // The key belongs to its first owner.
  auto other = plat::Toolkit().CreateForm();
  EXPECT_FALSE(plat::Windows().RegisterHotKey(other->Handle(), 8, 0, plat::VK_F1_));
}

// --- Screen and cursor ------------------------------------------------------------------------------

TEST_F(PlatformContract, ScreenCopyOfTheGameWindowsIsPixelExact) {
  OpenGame();
  FEnv->Pass(200);  // let them paint
  for (bool second : {false, true}) {
    const TPoint origin = Screen(second ? FSecond : FFirst, 0, 0);
    plat::TBitmap shot;
    plat::Screen().CopyScreen(
        plat::RectFromBounds(origin.X, origin.Y, game_layout::kClientWidth, game_layout::kClientHeight), shot);
    // The sizes are asserted first because the loops below read every pixel of the client area.
    ASSERT_EQ(shot.Width(), game_layout::kClientWidth);
    ASSERT_EQ(shot.Height(), game_layout::kClientHeight);
    // Counts the differing pixels, each comparison adding 0 or 1, so a wrong picture gives one
    // failure with a total rather than up to 76800 separate ones.
    int wrong = 0;
    for (const auto& q : game_layout::Quadrants(second))
      for (int32_t y = q.Top; y < q.Bottom; ++y)
        for (int32_t x = q.Left; x < q.Right; ++x) wrong += shot.Pixel(x, y) != plat::RGBColor(q.R, q.G, q.B);
    EXPECT_EQ(wrong, 0) << (second ? kSecondTitle : kFirstTitle);
  }
}

TEST_F(PlatformContract, ScreenCopyOutsideTheScreenIsBlack) {
  const TPoint size = plat::Screen().ScreenSize();
  ASSERT_GT(size.X, 100);
  ASSERT_GT(size.Y, 100);
  plat::TBitmap shot;
  // The copy starts 4 columns left of the screen and 3 rows above it. Pixel 3, 7 is screen point
  // -1, 4 and pixel 9, 2 is screen point 5, -1, the last column and the last row that are still
  // outside. Pixels inside the screen are not checked, as their colour depends on the desktop.
  plat::Screen().CopyScreen(plat::RectFromBounds(-4, -3, 10, 8), shot);
  ASSERT_EQ(shot.Width(), 10);
  ASSERT_EQ(shot.Height(), 8);
  EXPECT_EQ(shot.Pixel(0, 0), 0u);
  EXPECT_EQ(shot.Pixel(3, 7), 0u);
  EXPECT_EQ(shot.Pixel(9, 2), 0u);
  // Columns 0 and 1 are still on the screen and column 2 is the first one beyond its right edge.
  // The bitmap is reused, so the copy must also replace its former 10 x 8 size.
  plat::Screen().CopyScreen(plat::RectFromBounds(size.X - 2, size.Y - 2, 6, 6), shot);
  ASSERT_EQ(shot.Width(), 6);
  EXPECT_EQ(shot.Pixel(2, 0), 0u);
  EXPECT_EQ(shot.Pixel(5, 5), 0u);
}

// Sum of the pixels of a picture of the cursor drawn over a fixed background.
uint64_t Fingerprint(plat::CursorHandle cursor) {
  // The background is not black, so that black cursor pixels change the sum as well.
  plat::TBitmap bmp(32, 32, plat::RGBColor(1, 2, 3));
  plat::Mouse().DrawCursor(cursor, bmp);
  uint64_t sum = 0;
  for (plat::TColor c : bmp.Pixels()) sum += c;
  return sum;
}

TEST_F(PlatformContract, CursorShapesOfTheGameWindowAreTold) {
  OpenGame();
  // Gives the cursor's handle at a client point, or 0 if none was told within a second; the
  // assertions below catch the 0.
  auto cursorAt = [&](int32_t x, int32_t y) {
    MoveCursor(Screen(FFirst, x, y));
    plat::CursorHandle c = 0;
    PassUntil([&] { return (c = plat::Mouse().CurrentCursor()) != 0; }, 1000);
    return c;
  };
  // The declarators are evaluated from left to right, so the cursor goes left, right and left
  // again; the halves meet at x = 160. The third point differs from the first, which shows that
  // the handle belongs to the shape and not to the position.
  const plat::CursorHandle arrow = cursorAt(40, 120), hand = cursorAt(280, 120), arrowAgain = cursorAt(60, 100);
  ASSERT_NE(arrow, 0u);
  ASSERT_NE(hand, 0u);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(arrow, arrowAgain);
  // The fingerprint of an untouched background. The ull suffix makes the product 64 bits wide,
  // like the sum it is compared with.
  const uint64_t blank = 32ull * 32 * plat::RGBColor(1, 2, 3);
  EXPECT_NE(Fingerprint(arrow), blank) << "the arrow draws nothing";
  EXPECT_NE(Fingerprint(hand), blank) << "the hand draws nothing";
  EXPECT_NE(Fingerprint(arrow), Fingerprint(hand));
  EXPECT_EQ(Fingerprint(arrow), Fingerprint(arrowAgain));
}

TEST_F(PlatformContract, NoCursorDrawsNothing) {
  // An arbitrary colour fills all 64 pixels, so a single changed pixel breaks the comparison.
  plat::TBitmap bmp(8, 8, 77);
  plat::Mouse().DrawCursor(0, bmp);
  EXPECT_EQ(bmp.Pixels(), std::vector<plat::TColor>(64, 77));
  EXPECT_EQ(plat::Mouse().CursorHotSpot(0), (TPoint{0, 0}));
}

// --- Clipboard --------------------------------------------------------------------------------------

TEST_F(PlatformContract, ClipboardGivesBackTheUtf8TextLastSet) {
  // Covers characters of several bytes and a line break that must stay \r\n. The empty text comes
  // last, to show that it replaces the previous text instead of leaving it there.
  for (const std::string& text : {std::string("/script OpenAllBags()"), std::string("Sensibilité(3%-10%) çà € ✓"),
                                  std::string("a\r\nb"), std::string("")}) {
    ASSERT_TRUE(plat::Clipboard().SetText(text));
    EXPECT_EQ(plat::Clipboard().GetText(), text);
  }
}

// --- Time -------------------------------------------------------------------------------------------

TEST_F(PlatformContract, TickCountAdvancesAcrossASleepAndNeverGoesBack) {
  const uint64_t before = plat::Clock().TickCount64();
  plat::Clock().Sleep(50);
  const uint64_t after = plat::Clock().TickCount64();
  EXPECT_GE(after, before + 40);  // a real tick's grain is coarse on some systems
  EXPECT_GE(plat::Clock().TickCount64(), after);
}

TEST_F(PlatformContract, NewTimerIsDisabledWithAOneSecondInterval) {
  auto timer = plat::Clock().CreateTimer();
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1000u);
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(20);
  EXPECT_EQ(timer->Interval(), 20u);
  // More than seven periods of 20 ms: setting a handler and an interval must not start the timer.
  FEnv->Pass(150);
  EXPECT_EQ(fired, 0);
}

TEST_F(PlatformContract, EnabledTimerFiresRepeatedlyUntilDisabled) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(20);
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(PassUntil([&] { return fired >= 5; }));
  timer->SetEnabled(false);
  // Taken after disabling, so the comparison shows that no firing already due slips through later.
  const int atStop = fired;
  FEnv->Pass(150);
  EXPECT_EQ(fired, atStop);
}

TEST_F(PlatformContract, ShorterTimerFiresMoreOftenThanLongerOne) {
  auto fast = plat::Clock().CreateTimer(), slow = plat::Clock().CreateTimer();
  int fastCount = 0, slowCount = 0;
  fast->SetOnTimer([&] { ++fastCount; });
  slow->SetOnTimer([&] { ++slowCount; });
  fast->SetInterval(20);
  slow->SetInterval(300);
  fast->SetEnabled(true);
  slow->SetEnabled(true);
  EXPECT_TRUE(PassUntil([&] { return slowCount >= 2; }));
  // In the 600 ms that two slow periods take, the fast timer could fire about 30 times; more than
  // 6 is enough, which leaves room for a busy system.
  EXPECT_GT(fastCount, 3 * slowCount);
}

TEST_F(PlatformContract, ZeroIntervalNeverFiresUntilGivenAnInterval) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(0);
  timer->SetEnabled(true);
  FEnv->Pass(150);
  EXPECT_EQ(fired, 0);
  // The timer is still enabled, so the new interval alone must start it, without another
  // SetEnabled.
  timer->SetInterval(15);
  EXPECT_TRUE(PassUntil([&] { return fired >= 1; }));
}

TEST_F(PlatformContract, TimerMayDestroyItselfInItsEvent) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] {
    ++fired;
    // Has to be the handler's last action, since the handler may be destroyed along with the timer
    // that holds it. The backend in turn must not touch the timer after the call returns.
    timer.reset();
  });
  timer->SetInterval(15);
  timer->SetEnabled(true);
  // Long enough for 13 periods of 15 ms, so a timer that outlived its reset would be counted
  // again.
  FEnv->Pass(200);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timer, nullptr);
}

TEST_F(PlatformContract, SleepBlocksTimersAndTheyDoNotCatchUpAfter) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(10);
  timer->SetEnabled(true);
  plat::Clock().Sleep(200);
  EXPECT_EQ(fired, 0);
  // Twenty periods went by during the sleep: the timer runs late once, not twenty times.
  FEnv->Pass(5);
  EXPECT_GE(fired, 1);
  // Two are accepted because a regular period may end during the wait, right after the late
  // firing.
  EXPECT_LE(fired, 2);
}

// --- Datagrams --------------------------------------------------------------------------------------

TEST_F(PlatformContract, DatagramsMakeTheRoundTripWithThePeerOnlyThroughTheEventLoop) {
  auto peer = FEnv->OpenUdpPeer(), stranger = FEnv->OpenUdpPeer();
  ASSERT_NE(peer->Port(), 0);
  auto socket = plat::System().CreateUdpSocket();
  std::vector<std::string> received;
  socket->SetOnReceive([&](const std::string& d) { received.push_back(d); });
  EXPECT_FALSE(socket->IsConnected());
  EXPECT_EQ(socket->Send("early"), -1);
  ASSERT_TRUE(socket->Connect("127.0.0.1", peer->Port()));
  EXPECT_TRUE(socket->IsConnected());
  // Send gives the number of bytes sent, 17 for this text, and -1 when there is no connection.
  EXPECT_EQ(socket->Send("DEBUG;Tarnix;DB;X"), 17);
  uint16_t from = 0;
  // The socket's own port is not known beforehand; the peer learns it from the datagram and uses
  // it for the replies.
  EXPECT_EQ(peer->Receive(2000, &from), std::optional<std::string>("DEBUG;Tarnix;DB;X"));
  ASSERT_NE(from, 0);
  // Sent before the peer's replies, so if the socket did not filter by sender it would be expected
  // at the front of the received list.
  ASSERT_TRUE(stranger->SendTo(from, "not for you"));
  ASSERT_TRUE(peer->SendTo(from, "world"));
  // The explicit length keeps the zero byte and what follows it; without it the string would end
  // after "bin".
  ASSERT_TRUE(peer->SendTo(from, std::string("bin\0ary", 7)));
  EXPECT_TRUE(received.empty()) << "delivered outside the event loop";
  EXPECT_TRUE(PassUntil([&] { return received.size() >= 2; }));
  // Gives a duplicate or the stranger's datagram time to show up before the exact comparison.
  FEnv->Pass(100);
  EXPECT_EQ(received, (std::vector<std::string>{"world", std::string("bin\0ary", 7)}));
}

TEST_F(PlatformContract, ABadAddressDoesNotConnect) {
  auto socket = plat::System().CreateUdpSocket();
  EXPECT_FALSE(socket->Connect("", 1111));
  EXPECT_FALSE(socket->Connect("999.1.2.3", 1111));
  // A failed Connect leaves the socket as it was before, so Send still gives -1.
  EXPECT_FALSE(socket->IsConnected());
  EXPECT_EQ(socket->Send("x"), -1);
}

// --- Files ------------------------------------------------------------------------------------------

class PlatformContractFiles : public PlatformContract {
 protected:
  // The seed and the test's name go into the folder name, so the tests do not work in each other's
  // files.
  PlatformContractFiles()
      : FRoot(std::filesystem::temp_directory_path() /
              ("tarnix_contract_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // Clears what an earlier run with the same name may have left, since FindFiles would count
    // those files too.
    std::filesystem::remove_all(FRoot);
    std::filesystem::create_directories(FRoot);
  }
  ~PlatformContractFiles() override {
    std::error_code ec;
    // The overload with an error code does not throw, which matters in a destructor: a folder that
    // cannot be removed must not end the program.
    std::filesystem::remove_all(FRoot, ec);
  }
  std::string Root() const { return FRoot.string(); }
  std::filesystem::path FRoot;
};

TEST_F(PlatformContractFiles, FindFilesSearchesSubfoldersIgnoringCaseAndSorts) {
  namespace fs = std::filesystem;
  fs::create_directories(FRoot / "b" / "deep");
  fs::create_directories(FRoot / "a");
  // Two names match apart from case. The other two must be left out: one differs altogether, the
  // other merely begins with the wanted name.
  for (const fs::path& p : {FRoot / "b" / "deep" / "persodb.DB", FRoot / "a" / "PersoDB.db", FRoot / "b" / "other.db",
                            FRoot / "b" / "PersoDB.db.bak"})
    std::ofstream(p) << "x";
  const auto found = plat::System().FindFiles(Root(), "PERSODB.db");
  // The folder decides the order: the path through a sorts before the one through b.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(fs::path(found[0]).filename().string(), "PersoDB.db");
  EXPECT_EQ(fs::path(found[1]).filename().string(), "persodb.DB");
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
  for (const std::string& f : found) EXPECT_TRUE(fs::is_regular_file(f)) << f;  // full paths that open
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(plat::System().FindFiles((FRoot / "missing").string(), "x").empty());
}

TEST_F(PlatformContractFiles, APathWrittenWithBackslashesOpensTheSameFile) {
  // The program writes its paths with Windows separators ("Data\Path\..."): on this system they
  // must name the file that its own separators name.
  std::filesystem::create_directories(FRoot / "Data" / "Path");
  const std::string written = plat::NativePath(Root() + "\\Data\\Path\\route.ini");
  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is searched for and read.
  std::ofstream(written, std::ios::binary) << "[1]\n";
  // Where a backslash is an ordinary character, an unconverted path would create one oddly named
  // file beside the root folder; looking through the system's own separators reveals that.
  EXPECT_TRUE(std::filesystem::is_regular_file(FRoot / "Data" / "Path" / "route.ini")) << written;
  const auto found = plat::System().FindFiles(plat::NativePath(Root() + "\\Data"), "ROUTE.INI");
  ASSERT_EQ(found.size(), 1u);
  std::ifstream in(found[0], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[1]\n");
}

}  // namespace
}  // namespace contract
