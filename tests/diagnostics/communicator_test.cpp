#include <algorithm>
#include <regex>

#include "diagnostics/diaglistener.h"
#include "diagnostics/ldebug_unit.h"
#include "support/loopback_peer.h"
#include "support/sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class CommunicatorTest : public SimTest {
 protected:
  LoopbackPeer server;
  std::unique_ptr<plat::IUdpSocket> socket = plat::System().CreateUdpSocket();
  Lines received;  // "id|payload"
  // A communicator whose first ready-to-send event, right after connecting, has passed.
  std::unique_ptr<TClientCommunicator> Make(const std::string& timesFile = "") {
    auto comm = std::make_unique<TClientCommunicator>(
        *socket, "127.0.0.1", server.Port(),
        [this](const std::string& id, const std::string& payload) { received.push_back(id + "|" + payload); },
        timesFile);
    Sim().RunFor(0);
    return comm;
  }
};

TEST_F(CommunicatorTest, LongMessagesLeaveInPartsOfTwentyThousandCharacters) {
  auto comm = Make();
  struct Case {
    size_t length;
    Lines prefixes;
    std::vector<size_t> chunkSizes;
  };
  const std::vector<Case> cases = {
      {20000, {"ID;"}, {20000}},
      {20001, {"partiel;1;2;ID;", "partiel;2;2;ID;"}, {20000, 1}},
      {40000, {"partiel;1;3;ID;", "partiel;2;3;ID;", "partiel;3;3;ID;"}, {20000, 20000, 0}},
  };
  for (const Case& c : cases) {
    comm->SendWithLengthManagement(std::string(c.length, 'x'), "ID");
    Sim().RunFor(100 * c.prefixes.size());
    for (size_t i = 0; i < c.prefixes.size(); ++i) {
      const std::string d = server.Receive();
      ASSERT_EQ(d.rfind(c.prefixes[i], 0), 0u) << c.length << " part " << i + 1;
      EXPECT_EQ(d.size() - c.prefixes[i].size(), c.chunkSizes[i]) << c.length << " part " << i + 1;
    }
    EXPECT_EQ(server.Receive(), "<nothing>");
    EXPECT_TRUE(comm->SendBuffer().empty());
  }
}

TEST_F(CommunicatorTest, TheQueueLeavesOneLinePerTickOrAtOnceAfterAReply) {
  auto comm = Make();
  comm->SendWithLengthManagement("a", "R1");
  comm->SendWithLengthManagement("b", "R2");
  comm->SendWithLengthManagement("c", "R3");
  Sim().RunFor(99);
  EXPECT_EQ(comm->SendBuffer().size(), 3u);
  Sim().RunFor(1);
  EXPECT_EQ(server.Receive(), "R1;a");
  EXPECT_EQ(comm->SendBuffer().size(), 2u);
  Sim().RunFor(30);
  server.Reply("R1;done");
  Sim().RunFor(1);  // the reply is read and the next line leaves without waiting for the tick
  EXPECT_EQ(server.Receive(), "R2;b");
  EXPECT_EQ(received, Lines{"R1|done"});
  EXPECT_EQ(comm->RequestTimes(), Lines{"R1;30"});
}

TEST_F(CommunicatorTest, RepliesAreReassembledWhateverTheOrderOfTheirParts) {
  auto comm = Make();
  comm->SendWithLengthManagement("hello", "Q");
  Sim().RunFor(100);
  server.Receive();
  server.Reply("partiel;2;2;Q;world");
  server.Reply("partiel;1;2;Q;hello ");
  server.Reply("E;");
  Sim().RunFor(1);
  EXPECT_EQ(received, (Lines{"Q|hello world", "E|"}));
}

TEST_F(CommunicatorTest, PartsThatCannotBePlacedAreIgnoredAndInterleavedRepliesStayApart) {
  auto comm = Make();
  comm->SendWithLengthManagement("x", "Q");
  Sim().RunFor(100);
  server.Receive();
  for (const char* bad : {"partiel;1;999999999;Q;a", "partiel;1;0;Q;a", "partiel;1;-3;Q;a", "partiel;0;2;Q;a",
                          "partiel;3;2;Q;a", "partiel;x;2;Q;a", "partiel;1;2", "partiel", "only-one-field"})
    server.Reply(bad);
  server.Reply("partiel;1;2;A;a1");
  server.Reply("partiel;1;2;B;b1");
  server.Reply("partiel;2;3;A;wrong count");  // not the reply A that is under way
  server.Reply("partiel;2;2;B;-b2");
  server.Reply("partiel;2;2;A;-a2");
  Sim().RunFor(1);
  EXPECT_EQ(received, (Lines{"B|b1-b2", "A|a1-a2"}));
}

TEST_F(CommunicatorTest, AnIdWithASemicolonIsReportedAndStillSent) {
  auto comm = Make();
  comm->SendWithLengthManagement("m", "a;b");
  Sim().RunFor(100);
  EXPECT_EQ(server.Receive(), "a;b;m");
  EXPECT_NE(std::find(TraceLines().begin(), TraceLines().end(),
                      "TClientCommunicator.SendWithLengthManagement : Id ne doit pas contenir de point virgule"),
            TraceLines().end());
}

TEST_F(CommunicatorTest, FreshIdsAreTenLettersFromAToY) {
  const std::regex pattern("^[A-Y]{10}$");
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(std::regex_match(TClientCommunicator::NewReqId(), pattern));
  auto comm = Make();
  comm->SendWithLengthManagement("m", "");
  Sim().RunFor(100);
  EXPECT_TRUE(std::regex_match(server.Receive(), std::regex("^[A-Y]{10};m$")));
}

TEST_F(CommunicatorTest, RequestTimesAreLoadedAtCreationAndSavedAtDestruction) {
  WriteFile("times.txt", "OLD;12\r\nQ;999\r\nbroken line\r\n");
  auto comm = Make("times.txt");
  comm->SendWithLengthManagement("x", "Q");
  Sim().RunFor(100);
  server.Receive();
  Sim().RunFor(40);
  server.Reply("Q;ok");
  Sim().RunFor(1);
  EXPECT_EQ(comm->RequestTimes(), (Lines{"OLD;12", "Q;40"}));
  comm.reset();
  EXPECT_EQ(ReadFile("times.txt"), "OLD;12\r\nQ;40\r\n");
}

TEST_F(CommunicatorTest, AnUnreachableServerNeitherBlocksNorGrowsTheQueueWithoutBound) {
  const uint16_t deadPort = server.Port();
  server.Close();  // nobody listens there any more
  TDebugManager dm("Tarnix", "127.0.0.1", deadPort);
  ASSERT_EQ(DM, &dm);
  for (int i = 0; i < 3 * static_cast<int>(CONST_SEND_QUEUE_MAX_LINES); ++i) TDebugManager::DeclareBegin("X");
  Sim().RunFor(60 * 1000);
  EXPECT_LE(dm.DebugClient_Comm()->SendBuffer().size(), CONST_SEND_QUEUE_MAX_LINES);
  const Lines lines = TraceLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("file d'envoi pleine") != std::string::npos; }),
            1);
}

// A socket whose sends fail as a pattern says: every send, or every other one (a datagram to a
// closed port under Wine: the refusal comes back on the next send). The test plays the server's
// replies itself.
class ScriptedSocket final : public plat::IUdpSocket {
 public:
  explicit ScriptedSocket(int failEvery) : FFailEvery(failEvery) {}
  bool Connect(const std::string&, uint16_t) override { return true; }
  bool IsConnected() const override { return true; }
  int64_t Send(const std::string& d) override {
    return (FSends++ % FFailEvery == 0) ? -1 : static_cast<int64_t>(d.size());
  }
  void SetOnReceive(std::function<void(const std::string&)> f) override { FOnReceive = std::move(f); }
  void SetOnCanSend(std::function<void()>) override {}
  void Reply(const std::string& d) { FOnReceive(d); }

 private:
  int FFailEvery;
  int FSends = 0;
  std::function<void(const std::string&)> FOnReceive;
};

// A socket that sends at most Max bytes of a datagram, or fails while Fail is set.
class ThrottledSocket final : public plat::IUdpSocket {
 public:
  bool Connect(const std::string&, uint16_t) override { return true; }
  bool IsConnected() const override { return true; }
  int64_t Send(const std::string& d) override { return Fail ? -1 : static_cast<int64_t>(std::min(d.size(), Max)); }
  void SetOnReceive(std::function<void(const std::string&)>) override {}
  void SetOnCanSend(std::function<void()>) override {}
  bool Fail = true;
  size_t Max = 1000;
};

TEST_F(CommunicatorTest, AFullQueueDropsItsOldestDebugNoticeAndOnlyThenItsOldestLine) {
  ThrottledSocket socket;
  TClientCommunicator comm(socket, "127.0.0.1", 1111, nullptr, "");
  const auto& q = comm.SendBuffer();
  const size_t max = CONST_SEND_QUEUE_MAX_LINES;
  comm.SendWithLengthManagement("premier", "ID");
  for (size_t i = 0; i + 1 < max; ++i) comm.SendWithLengthManagement("d" + std::to_string(i), "DEBUG");
  comm.SendWithLengthManagement("x", "ID2");
  ASSERT_EQ(q.size(), max);
  EXPECT_EQ(q[0], "ID;premier");
  EXPECT_EQ(q[1], "DEBUG;d1");
  EXPECT_EQ(q.back(), "ID2;x");

  // Other lines push out every debug notice, then the oldest lines.
  for (size_t i = 0; i < max; ++i) comm.SendWithLengthManagement(std::to_string(i), "N");
  ASSERT_EQ(q.size(), max);
  EXPECT_EQ(q.front(), "N;0");
  EXPECT_EQ(std::count_if(q.begin(), q.end(), [](const std::string& l) { return l.rfind("DEBUG;", 0) == 0; }), 0);

  // A debug notice among them is the next to go, wherever it stands.
  comm.SendWithLengthManagement("a", "DEBUG");
  comm.SendWithLengthManagement("b", "DEBUG");
  EXPECT_EQ(q.front(), "N;1");
  EXPECT_EQ(q[q.size() - 2], "N;" + std::to_string(max - 1));
  EXPECT_EQ(q.back(), "DEBUG;b");

  // A head sent in part is judged by what is left of it: "N;1" minus two bytes is no notice, and a
  // line that leaves whole no longer counts.
  socket.Fail = false;
  socket.Max = 2;
  comm.OnCanS();
  EXPECT_EQ(q.front(), "1");
  socket.Max = 1000;
  comm.OnCanS();
  EXPECT_EQ(q.front(), "N;2");
  comm.SendWithLengthManagement("c", "DEBUG");  // room for it: nothing dropped
  comm.SendWithLengthManagement("d", "DEBUG");  // "DEBUG;b" is the oldest notice
  EXPECT_EQ(q.size(), max);
  EXPECT_EQ(q.front(), "N;2");
  EXPECT_EQ(q[q.size() - 3], "N;" + std::to_string(max - 1));
  EXPECT_EQ(q[q.size() - 2], "DEBUG;c");
  EXPECT_EQ(q.back(), "DEBUG;d");
}

TEST_F(CommunicatorTest, JoinedLinesReadAsTheSameLineSentWholeFullQueueOrNot) {
  ThrottledSocket socket;
  TClientCommunicator comm(socket, "127.0.0.1", 1111, nullptr, "");
  const auto& q = comm.SendBuffer();
  const size_t max = CONST_SEND_QUEUE_MAX_LINES;
  comm.SendJoined("DEBUG", {"Tarnix", ";DB;", "A"});
  EXPECT_EQ(q.back(), "DEBUG;Tarnix;DB;A");
  for (size_t i = 1; i < max; ++i) comm.SendJoined("DEBUG", {"p", std::to_string(i)});
  ASSERT_EQ(q.size(), max);
  // Full: each line takes the place of the oldest notice, longer or shorter than the line it drops.
  const std::string longName(300, 'L');
  comm.SendJoined("DEBUG", {"Tarnix", ";DE;", longName});
  comm.SendJoined("DEBUG", {"", "", ""});
  comm.SendJoined("ID", {"x", ";", "y"});
  ASSERT_EQ(q.size(), max);
  EXPECT_EQ(q.front(), "DEBUG;p3");
  EXPECT_EQ(q[q.size() - 3], "DEBUG;Tarnix;DE;" + longName);
  EXPECT_EQ(q[q.size() - 2], "DEBUG;");
  EXPECT_EQ(q.back(), "ID;x;y");
  // An ordinary line in the queue: notices still go first, the line stays counted as one.
  comm.SendJoined("DEBUG", {"z"});
  EXPECT_EQ(q.front(), "DEBUG;p4");
  EXPECT_EQ(q.back(), "DEBUG;z");
  EXPECT_EQ(std::count(q.begin(), q.end(), "ID;x;y"), 1);

  // An id with a semicolon is said, as SendWithLengthManagement says it, and the line still queued.
  TClientCommunicator other(socket, "127.0.0.1", 1111, nullptr, "");
  other.SendJoined("A;B", {"m", "n"});
  EXPECT_EQ(other.SendBuffer().back(), "A;B;mn");
  const Lines trace = TraceLines();
  EXPECT_EQ(std::count(trace.begin(), trace.end(),
                       "TClientCommunicator.SendWithLengthManagement : Id ne doit pas contenir de point virgule"),
            1);
}

TEST_F(CommunicatorTest, JoinedLineIsANoticeExactlyWhenItsIdIsDebug) {
  // A joined line at the head of a full queue, then one notice more: a notice at the head is the one
  // dropped, an ordinary line stays and the oldest notice behind it goes.
  struct TCase {
    std::string Id;
    std::string_view A, B, C;  // the pieces
    std::string Line;
    bool Notice;
  };
  const TCase cases[] = {
      {"DEBUG", "Tarnix", ";DB;", "A", "DEBUG;Tarnix;DB;A", true},
      {"DEBUG", "", "", "", "DEBUG;", true},
      {"DEBU", "G;", "a", "", "DEBU;G;a", false},
      {"DEBUGS", "b", "", "", "DEBUGS;b", false},
      {"debug", "c", "", "", "debug;c", false},
      {"XDEBUG", "d", "", "", "XDEBUG;d", false},
  };
  ThrottledSocket socket;
  for (const TCase& c : cases) {
    TClientCommunicator comm(socket, "127.0.0.1", 1111, nullptr, "");
    const auto& q = comm.SendBuffer();
    comm.SendJoined(c.Id, {c.A, c.B, c.C});
    ASSERT_EQ(q.front(), c.Line);
    for (size_t i = 1; i < CONST_SEND_QUEUE_MAX_LINES; ++i) comm.SendJoined("DEBUG", {"p", std::to_string(i)});
    comm.SendJoined("DEBUG", {"last"});
    ASSERT_EQ(q.size(), CONST_SEND_QUEUE_MAX_LINES);
    EXPECT_EQ(q.front(), c.Notice ? "DEBUG;p1" : c.Line) << c.Line;
    EXPECT_EQ(q[1], "DEBUG;p2") << c.Line;
    EXPECT_EQ(q.back(), "DEBUG;last");
  }
}

// The error lines about failed sends, and the counts they give.
Lines FailureLines(const Lines& trace) {
  Lines out;
  for (const std::string& l : trace)
    if (l.rfind("echec a envoi de ", 0) == 0) out.push_back(l);
  return out;
}

TEST_F(CommunicatorTest, AFailedSendKeepsTheLineAndIsReportedOncePerOutage) {
  ScriptedSocket failing(1);
  TClientCommunicator comm(failing, "127.0.0.1", 1111, nullptr, "");
  comm.SendWithLengthManagement("payload", "ID");
  Sim().RunFor(10 * 1000);
  EXPECT_EQ(comm.SendBuffer().front(), "ID;payload");
  const Lines lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "----------ERROR----------"), 1);
  EXPECT_EQ(FailureLines(lines), Lines{"echec a envoi de  ID;payload"});
}

TEST_F(CommunicatorTest, ALastingOutageIsSaidAtMostOnceAMinuteWithTheCountOfFailedSends) {
  struct Case {
    int failEvery;
    std::string count;  // failed sends in the minute after the first line (a send every 100 ms)
  };
  for (const Case& c : {Case{1, "600"}, Case{2, "300"}}) {
    SCOPED_TRACE(c.failEvery);
    const size_t before = FailureLines(TraceLines()).size();
    ScriptedSocket socket(c.failEvery);
    TClientCommunicator comm(socket, "127.0.0.1", 1111, nullptr, "");
    for (int i = 0; i < 7000; ++i) comm.SendWithLengthManagement("n", "DEBUG");
    Sim().RunFor(10 * 60 * 1000);
    Lines failures = FailureLines(TraceLines());
    failures.erase(failures.begin(), failures.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(failures.size(), 10u);  // the first failure, then one a minute
    EXPECT_EQ(failures[0], "echec a envoi de  DEBUG;n");
    for (size_t i = 1; i < failures.size(); ++i)
      EXPECT_EQ(failures[i], "echec a envoi de  DEBUG;n (" + c.count + " envois en echec depuis le message precedent)");
  }
}

TEST_F(CommunicatorTest, TheOutageEndsWhenTheServerIsHeardFrom) {
  ScriptedSocket socket(2);
  TClientCommunicator comm(socket, "127.0.0.1", 1111, nullptr, "");
  for (int i = 0; i < 100; ++i) comm.SendWithLengthManagement("n", "DEBUG");
  Sim().RunFor(2000);  // fails and succeeds in turn: a success alone ends nothing
  EXPECT_EQ(FailureLines(TraceLines()).size(), 1u);
  socket.Reply("DEBUG;ok");
  Sim().RunFor(1000);  // the next failure starts a new outage, said at once
  const Lines lines = TraceLines();
  EXPECT_EQ(FailureLines(lines).size(), 2u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TClientCommunicator : serveur de nouveau joignable"), lines.end());
}

TEST_F(CommunicatorTest, DebugNoticesNameTheProgramAndTheHandler) {
  {
    TDebugManager dm("Tarnix", "127.0.0.1", server.Port());
    {
      TDeclareScope scope("TCreature.OnFarmTimer");
      Sim().RunFor(100);
    }
    Sim().RunFor(100);
    EXPECT_EQ(server.Receive(), "DEBUG;Tarnix;DB;TCreature.OnFarmTimer");
    EXPECT_EQ(server.Receive(), "DEBUG;Tarnix;DE;TCreature.OnFarmTimer");
  }
  EXPECT_EQ(DM, nullptr);
  TDebugManager::DeclareBegin("nothing without a manager");
  Sim().RunFor(200);
  EXPECT_EQ(server.Receive(), "<nothing>");
}

TEST(DiagListener, FlagsTheHandlerThatBeganAndNeverEnded) {
  TDiagListener l(5000);
  EXPECT_TRUE(l.Feed("DEBUG;Tarnix;DB;TInterfaceOrvane.localOnTimer", 0));
  EXPECT_TRUE(l.Feed("DEBUG;Tarnix;DE;TInterfaceOrvane.localOnTimer", 3));
  EXPECT_TRUE(l.Feed("DEBUG;Tarnix;DB;TPecheManager.localOnTimer", 10));
  EXPECT_TRUE(l.Feed("DEBUG;Other;DB;A;with;semicolons", 10));
  EXPECT_FALSE(l.Feed("id;payload", 10));
  EXPECT_FALSE(l.Feed("DEBUG;Tarnix;XX;A", 10));
  EXPECT_EQ(l.Status(20), (Lines{"Other: A;with;semicolons (10 ms)", "Tarnix: TPecheManager.localOnTimer (10 ms)"}));
  EXPECT_TRUE(l.NewHangs(5009).empty());
  EXPECT_EQ(l.NewHangs(6000), (Lines{"Other: A;with;semicolons began 5990 ms ago and has not ended",
                                     "Tarnix: TPecheManager.localOnTimer began 5990 ms ago and has not ended"}));
  EXPECT_TRUE(l.NewHangs(9000).empty());  // each hang is told once
  l.Feed("DEBUG;Tarnix;DE;TPecheManager.localOnTimer", 9000);
  EXPECT_EQ(l.Status(9000)[1], "Tarnix: idle");
}

}  // namespace
