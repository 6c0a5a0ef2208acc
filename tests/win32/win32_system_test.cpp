// Clock and timers, clipboard, random numbers, locale, file search and the datagram socket.
#include <algorithm>
#include <fstream>

#include "win32_fixture.h"

namespace win32_test {
namespace {

TEST_F(Win32Test, TickAdvancesAcrossSleep) {
  const uint64_t before = plat::Clock().TickCount64();
  plat::Clock().Sleep(50);
  EXPECT_GE(plat::Clock().TickCount64(), before + 40);  // the tick's grain is coarse on some systems
}

// Setting a handler and an interval must not start the timer. The 150 ms of pumping would hold
// seven periods of 20 ms if it did.
TEST_F(Win32Test, NewTimerIsDisabledWithOneSecondInterval) {
  auto timer = plat::Clock().CreateTimer();
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1000u);
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(20);
  PumpFor(150);
  EXPECT_EQ(fired, 0);
}

TEST_F(Win32Test, EnabledTimerFiresRepeatedlyUntilDisabled) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(20);
  timer->SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return fired >= 5; }));
  timer->SetEnabled(false);
  // The count is read after the timer is disabled, so a tick delivered late, during the pumping
  // that follows, would show as a difference.
  const int atStop = fired;
  PumpFor(150);
  EXPECT_EQ(fired, atStop);
}

TEST_F(Win32Test, ShorterTimerFiresMoreOftenThanLongerOne) {
  auto fast = plat::Clock().CreateTimer(), slow = plat::Clock().CreateTimer();
  int fastCount = 0, slowCount = 0;
  fast->SetOnTimer([&] { ++fastCount; });
  slow->SetOnTimer([&] { ++slowCount; });
  fast->SetInterval(20);
  slow->SetInterval(300);
  fast->SetEnabled(true);
  slow->SetEnabled(true);
  // The result is not needed here, as the next line checks the count that the wait was for.
  PumpUntil([&] { return slowCount >= 2; });
  EXPECT_GE(slowCount, 2);
  // The intervals give a ratio of about 15 to 1. Asking for more than 3 to 1, so at least 7 fast
  // ticks for 2 slow ones, leaves room for a coarse timer.
  EXPECT_GT(fastCount, 3 * slowCount);
}

TEST_F(Win32Test, ZeroIntervalNeverFires) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  // An interval of 0 silences the timer although it is enabled afterwards; the later change to 15
  // needs no second SetEnabled.
  timer->SetInterval(0);
  timer->SetEnabled(true);
  PumpFor(150);
  EXPECT_EQ(fired, 0);
  timer->SetInterval(15);  // a new interval restarts an enabled timer
  EXPECT_TRUE(PumpUntil([&] { return fired >= 1; }));
}

TEST_F(Win32Test, TimerMayDestroyItselfInItsEvent) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] {
    ++fired;
    // This destroys the timer while its own handler is running, so it stays the last statement:
    // nothing captured may be used after it.
    timer.reset();
  });
  timer->SetInterval(15);
  timer->SetEnabled(true);
  PumpFor(200);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timer, nullptr);
}

// Timer events arrive through the message pump, which Sleep does not run. Ten periods of 10 ms
// pass and the handler is still not called.
TEST_F(Win32Test, SleepBlocksTimers) {
  auto timer = plat::Clock().CreateTimer();
  int fired = 0;
  timer->SetOnTimer([&] { ++fired; });
  timer->SetInterval(10);
  timer->SetEnabled(true);
  plat::Clock().Sleep(100);
  EXPECT_EQ(fired, 0);
}

TEST_F(Win32Test, ClipboardKeepsUtf8TextWithAccents) {
  // Plain ASCII, characters of two and three bytes in UTF-8, a CR LF pair and an empty text. Each
  // must come back byte for byte and replace the one before it.
  const std::vector<std::string> texts = {"/script OpenAllBags()", "Sensibilité(3%-10%) çà € ✓", "a\r\nb", ""};
  for (const std::string& text : texts) {
    ASSERT_TRUE(plat::Clipboard().SetText(text));
    EXPECT_EQ(plat::Clipboard().GetText(), text);
  }
}

TEST_F(Win32Test, RandomStaysInRangeAndReplaysAfterReseeding) {
  auto& sys = plat::System();
  // Random(n) gives 0 to n - 1. A range of zero or less gives 0 instead of failing, and a range of
  // 1 has no other value to give.
  EXPECT_EQ(sys.Random(0), 0);
  EXPECT_EQ(sys.Random(-3), 0);
  EXPECT_EQ(sys.Random(1), 0);
  std::vector<int32_t> first, second;
  sys.Randomize(42);
  for (int i = 0; i < 200; ++i) first.push_back(sys.Random(10));
  sys.Randomize(42);
  for (int i = 0; i < 200; ++i) second.push_back(sys.Random(10));
  EXPECT_EQ(first, second);
  // With ten values, 200 draws miss a given one about once in a billion runs, and the fixed seed
  // makes the outcome repeatable. Together the two checks pin both ends of the range.
  EXPECT_EQ(*std::min_element(first.begin(), first.end()), 0);
  EXPECT_EQ(*std::max_element(first.begin(), first.end()), 9);
}

TEST_F(Win32Test, DecimalSeparatorIsPointOrComma) {
  const char c = plat::System().DecimalSeparator();
  EXPECT_TRUE(c == '.' || c == ',');
}

TEST_F(Win32Test, FindFilesSearchesSubfoldersIgnoringCase) {
  namespace fs = std::filesystem;
  // The tick count in the name keeps this run's folder apart from those of other runs.
  const fs::path root = fs::temp_directory_path() / ("tarnix_find_" + std::to_string(plat::Clock().TickCount64()));
  fs::create_directories(root / "b" / "deep");
  fs::create_directories(root / "a");
  for (const fs::path& p : {root / "a" / "PersoDB.db", root / "b" / "deep" / "persodb.DB", root / "b" / "other.db"})
    std::ofstream(p) << "x";
  const auto found = plat::System().FindFiles(root.string(), "PERSODB.db");
  ASSERT_EQ(found.size(), 2u);
  // The names come back as they are spelt on disk, not as they were asked for. The indexes also
  // fix the order: folder a before folder b.
  EXPECT_EQ(fs::path(found[0]).filename().string(), "PersoDB.db");
  EXPECT_EQ(fs::path(found[1]).filename().string(), "persodb.DB");
  EXPECT_TRUE(plat::System().FindFiles((root / "missing").string(), "x").empty());
  fs::remove_all(root);
}

TEST_F(Win32Test, DatagramsMakeTheRoundTripWithThePeerOnly) {
  TUdpPeer peer, stranger;
  ASSERT_NE(peer.Port(), 0);
  auto socket = plat::System().CreateUdpSocket();
  std::vector<std::string> received;
  int canSend = 0;
  socket->SetOnReceive([&](const std::string& d) { received.push_back(d); });
  socket->SetOnCanSend([&] { ++canSend; });
  EXPECT_FALSE(socket->IsConnected());
  // Send returns -1 while there is no connection, and the number of bytes, 5 for "hello", once
  // there is one.
  EXPECT_EQ(socket->Send("early"), -1);
  ASSERT_TRUE(socket->Connect("127.0.0.1", peer.Port()));
  EXPECT_TRUE(socket->IsConnected());
  EXPECT_EQ(socket->Send("hello"), 5);
  // The peer learns the socket's own port from the first datagram; the replies below need it as
  // their destination.
  uint16_t from = 0;
  EXPECT_EQ(peer.Receive(2000, &from), std::optional<std::string>("hello"));
  ASSERT_NE(from, 0);
  // The stranger sends first, so its text would be at the front of the received list if the socket
  // accepted it.
  ASSERT_TRUE(stranger.SendTo(from, "not for you"));
  ASSERT_TRUE(peer.SendTo(from, "world"));
  // The length is given because the text holds a zero byte: without it the string would end after
  // "bin".
  ASSERT_TRUE(peer.SendTo(from, std::string("bin\0ary", 7)));
  EXPECT_TRUE(PumpUntil([&] { return received.size() >= 2; }));
  // Two datagrams have arrived by now; the extra time is for a third, unwanted one to show itself.
  PumpFor(100);
  EXPECT_EQ(received, (std::vector<std::string>{"world", std::string("bin\0ary", 7)}));
  EXPECT_GE(canSend, 1);
}

TEST_F(Win32Test, BadAddressDoesNotConnect) {
  auto socket = plat::System().CreateUdpSocket();
  // Neither an empty address nor one with 999 as its first number may leave the socket half
  // connected, hence the Send that must still return -1.
  EXPECT_FALSE(socket->Connect("", 1111));
  EXPECT_FALSE(socket->Connect("999.1.2.3", 1111));
  EXPECT_FALSE(socket->IsConnected());
  EXPECT_EQ(socket->Send("x"), -1);
}

}  // namespace
}  // namespace win32_test
