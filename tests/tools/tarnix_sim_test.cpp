// tarnix-sim as its users run it: the options and scenarios it refuses, the figures it reports
// against the practice world's own event log, and runs that replay from their seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/sim/sim_faults.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_world.h"
#include "sim_report.h"
#include "tools/simrun.h"

namespace {

namespace fs = std::filesystem;
using sim_report::Figure;
using sim_report::ReadAll;

const std::string kData = std::string(TARNIX_SOURCE_DIR) + "/Data";

struct TResult {
  int Code;
  std::string Out, Err;
};

TResult Sim(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = simrun::SimMain(args, out, err);
  return {code, out.str(), err.str()};
}

class TarnixSimTest : public ::testing::Test {
 protected:
  TarnixSimTest() {
    std::string pattern = (fs::temp_directory_path() / "tarnix-simtest-XXXXXX").string();
    FDir = ::mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
  }
  ~TarnixSimTest() override {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  // The shipped scenario with some lines replaced ("key=value" of one section) or added.
  std::string Scenario(const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string text = ReadAll(kData + "/Practice/Durotar.ini");
    for (const auto& [from, to] : edits) {
      const size_t at = from.empty() ? std::string::npos : text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
      else text += "\n" + to + "\n";
    }
    const fs::path p = FDir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  fs::path FDir;
};

TEST_F(TarnixSimTest, BadOptionsAreRefusedWithTheReason) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--hours"}, "--hours needs a value"},
      {{"--hours", "0"}, "--hours takes a positive number"},
      {{"--minutes", "abc"}, "--minutes takes a positive number"},
      {{"--hours", "1", "--minutes", "5"}, "give --hours or --minutes, once"},
      {{"--characters", "1,5"}, "--characters takes numbers from 1 to 4"},
      {{"--task", "1=dance"}, "--task takes N=farm|fish|move|assist|clicker"},
      {{"--task", "farm"}, "--task takes N=farm|fish|move|assist|clicker"},
      {{"--seed", "-3"}, "--seed takes a whole number"},
      {{"--faults", "key,thunder"}, "--faults: unknown fault \"thunder\""},
      {{"--faults", ""}, "--faults: no fault named"},
      {{"--fault-rate", "1.5"}, "--fault-rate takes a probability above 0, at most 1"},
      {{"--data", "/nonexistent/Data"}, "data folder /nonexistent/Data does not exist"},
      {{"--data", kData, "--scenario", "/nonexistent.ini"}, "cannot read scenario /nonexistent.ini"},
      {{"--data", kData, "--characters", "1,1"}, "character 1 is given twice"},
      {{"--data", kData, "--characters", "1", "--task", "2=fish"}, "--task 2=fish: character 2 is not played"},
      {{"--data", kData, "--characters", "1", "--leader", "3"}, "--leader 3: that character is not played"},
  };
  for (const auto& [args, message] : cases) {
    const TResult r = Sim(args);
    EXPECT_EQ(r.Code, 2) << args[0];
    EXPECT_NE(r.Err.find("tarnix-sim: " + message), std::string::npos) << args[0] << ": " << r.Err;
    EXPECT_EQ(r.Out, "") << args[0];
  }
}

TEST_F(TarnixSimTest, ABadScenarioIsRefusedWithItsFileLineAndProblem) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> Edits;
    std::string Problem;  // after "file:line: ", the line found by its text below
    std::string LineText;
  };
  const std::vector<Case> cases = {
      {{{"classe=Démoniste", "classe=Astronaute"}}, "unknown class \"Astronaute\"", "classe=Astronaute"},
      {{{";peur", ";foudre"}}, ": unknown spell effect \"foudre\"", ";foudre"},
      {{{"niveau=11", "niveau=900"}}, "niveau=900: out of range 1 to 80", "niveau=900"},
      {{{"niveau=11", "niveau=onze"}}, "niveau=onze: not a whole number", "niveau=onze"},
      {{{"", "[Personnage-2]\nnom=Bis"}}, "section [Personnage-2] given twice", "nom=Bis"},
      {{{"\n[Monde]\n", "\n[Mondial]\n"}}, "unknown section [Mondial]", "[Mondial]"},
  };
  for (const Case& c : cases) {
    const std::string file = Scenario("bad.ini", c.Edits);
    const std::string text = ReadAll(file);
    // The line the problem is on, counted from 1; a section given twice is reported at its header.
    const size_t at = text.find(c.LineText);
    ASSERT_NE(at, std::string::npos) << c.LineText;
    int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
    if (c.Problem.find("given twice") != std::string::npos) --line;
    const TResult r = Sim({"--data", kData, "--scenario", file, "--minutes", "1"});
    EXPECT_EQ(r.Code, 2) << c.Problem;
    // A spell's problem names its key first ("sort10: ...").
    const std::string where = file + ":" + std::to_string(line) + ": ";
    const size_t found = r.Err.find(where);
    ASSERT_NE(found, std::string::npos) << "wanted line " << line << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.Problem, found), std::string::npos) << r.Err;
  }
  // A scenario without its world section.
  const fs::path bare = FDir / "bare.ini";
  std::ofstream(bare) << "[Personnage-1]\nnom=Seul\n";
  const TResult r = Sim({"--data", kData, "--scenario", bare.string()});
  EXPECT_EQ(r.Code, 2);
  EXPECT_NE(r.Err.find(bare.string() + ":0: missing section [Monde]"), std::string::npos) << r.Err;
}

// A fishing character at the spot for a few virtual minutes: the figures are the event log's.
TEST_F(TarnixSimTest, TheFiguresAreThoseOfTheWorldsEventLog) {
  const std::string scenario = Scenario("fish.ini", {{"x=535000\ny=480000", "x=560000\ny=470000"}});
  const fs::path events = FDir / "events.txt";
  const TResult r = Sim({"--data", kData, "--scenario", scenario, "--characters", "1", "--task", "1=fish", "--minutes",
                         "5", "--json", "--events", events.string()});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const std::string log = ReadAll(events);
  auto count = [&](const std::string& what) {
    int n = 0;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);)
      if (l.find(" 1 " + what) != std::string::npos) ++n;
    return n;
  };
  EXPECT_EQ(Figure(r.Out, "ChatCommands", 1), count("chat "));
  EXPECT_EQ(Figure(r.Out, "FishCasts", 1), count("fish cast"));
  EXPECT_EQ(Figure(r.Out, "FishCaught", 1), count("fish caught "));
  EXPECT_EQ(Figure(r.Out, "FishMissed", 1), count("fish missed"));
  EXPECT_GT(Figure(r.Out, "FishCasts", 1), 0) << "the character never fished: " << r.Out;
  EXPECT_GE(Figure(r.Out, "VirtualSeconds"), 300);
  EXPECT_NE(r.Out.find("\"Task\":\"fish\""), std::string::npos);
}

// The third run writes no events file: its figures, counted without the log lines, are the same.
TEST_F(TarnixSimTest, TheSameSeedReplaysTheSameRun) {
  std::vector<std::string> logs, reports;
  for (int run = 0; run < 3; ++run) {
    const fs::path events = FDir / ("events" + std::to_string(run) + ".txt");
    std::vector<std::string> args{"--data", kData, "--minutes", "2", "--seed", "7", "--json"};
    if (run < 2) args.insert(args.end(), {"--events", events.string()});
    const TResult r = Sim(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    if (run < 2) logs.push_back(ReadAll(events));
    // Everything but the wall clock and the memory.
    reports.push_back(std::regex_replace(
        r.Out, std::regex("\"(WallSeconds|SpeedRatio|PeakMemoryKb|MemoryAfterFirstHourKb|MemoryAtEndKb)\":[0-9.]+"),
        ""));
  }
  EXPECT_FALSE(logs[0].empty());
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(reports[0], reports[2]);
}

// The acting half end to end: each class of the shipped scenario, switched on with F1 on its farm
// cycle, finds creatures, kills them with its routine and loots them (the hunter also skins), in
// the world's own record; it never kills the elite of the zone.
TEST_F(TarnixSimTest, EachClassFarmsItsCycle) {
  struct Case {
    int Character;
    const char* Classe;
    bool Skins;
  };
  for (const Case& c :
       {Case{1, "Démoniste", false}, Case{2, "Chasseur", true}, Case{3, "Mage", false}, Case{4, "Guerrier", false}}) {
    SCOPED_TRACE(c.Classe);
    const fs::path events = FDir / "events.txt";
    const TResult r = Sim({"--data", kData, "--characters", std::to_string(c.Character), "--minutes", "10", "--json",
                           "--events", events.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find(std::string("\"Classe\":\"") + c.Classe + "\""), std::string::npos);
    EXPECT_GE(Figure(r.Out, "Kills", c.Character), 3) << r.Out;
    EXPECT_GE(Figure(r.Out, "Looted", c.Character), 1) << r.Out;
    if (c.Skins) {
      EXPECT_GE(Figure(r.Out, "Skinned", c.Character), 1) << r.Out;
    }
    EXPECT_GT(Figure(r.Out, "Experience", c.Character), 0) << r.Out;
    EXPECT_EQ(Figure(r.Out, "NotUnderstood", c.Character), 0) << r.Out;
    EXPECT_LT(Figure(r.Out, "MinutesStuck", c.Character), 1) << r.Out;
    EXPECT_EQ(ReadAll(events).find(" kill Gardien kolkar"), std::string::npos);
  }
}

// Creatures that hit ten times harder than the shipped ones: the warlock dies, releases its
// spirit, runs back to its corpse, resurrects, and goes back to its cycle.
TEST_F(TarnixSimTest, AKilledCharacterComesBackAndFarmsAgain) {
  const std::string scenario = Scenario("hard.ini", {{"degats=12\n", "degats=120\n"}, {"degats=13\n", "degats=120\n"}});
  const fs::path events = FDir / "events.txt";
  const TResult r = Sim({"--data", kData, "--scenario", scenario, "--characters", "1", "--minutes", "5", "--json",
                         "--events", events.string()});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_GE(Figure(r.Out, "Deaths", 1), 1) << r.Out;
  const std::string log = ReadAll(events);
  const size_t death = log.find(" 1 death Grokmar");
  ASSERT_NE(death, std::string::npos);
  const size_t release = log.find(" 1 release \n", death);
  ASSERT_NE(release, std::string::npos) << "no release after the death";
  const size_t back = log.find(" 1 resurrection \n", release);
  ASSERT_NE(back, std::string::npos) << "no resurrection after the release";
  // Farming resumed: the character takes a creature as its target and casts at it again.
  size_t target = log.find(" 1 target ", back);
  while (target != std::string::npos && log.compare(target, 16, " 1 target none \n") == 0)
    target = log.find(" 1 target ", target + 1);
  EXPECT_NE(target, std::string::npos) << "no creature targeted after the resurrection";
  EXPECT_NE(log.find(" 1 cast ", back), std::string::npos);
}

// The ceiling: the world's own scripted player, omniscient and instant but bound by the same rules.
// It strikes every bite it waits for, loots every kill, skins as a hunter, leaves the elite alone,
// and replays from its seed like a normal run.
TEST_F(TarnixSimTest, TheOraclePlaysUnderTheWorldsRules) {
  const std::string scenario = Scenario("fish.ini", {{"x=535000\ny=480000", "x=560000\ny=470000"}});
  std::vector<std::string> logs;
  for (int run = 0; run < 2; ++run) {
    const fs::path events = FDir / ("oracle" + std::to_string(run) + ".txt");
    const TResult r = Sim({"--data", kData, "--scenario", scenario, "--characters", "1,2", "--task", "1=fish",
                           "--minutes", "10", "--oracle", "--json", "--events", events.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    logs.push_back(ReadAll(events));
    if (run > 0) continue;
    EXPECT_NE(r.Out.find("\"Task\":\"oracle-fish\""), std::string::npos) << r.Out;
    EXPECT_GT(Figure(r.Out, "FishCaught", 1), 5) << r.Out;
    EXPECT_EQ(Figure(r.Out, "FishMissed", 1), 0) << r.Out;
    EXPECT_LE(Figure(r.Out, "FishCasts", 1) - Figure(r.Out, "FishCaught", 1), 1) << r.Out;
    const double kills = Figure(r.Out, "Kills", 2);
    EXPECT_GE(kills, 5) << r.Out;
    EXPECT_GE(Figure(r.Out, "Looted", 2), kills - 1) << r.Out;
    EXPECT_GE(Figure(r.Out, "Skinned", 2), 1) << r.Out;
    EXPECT_EQ(logs[0].find(" kill Gardien kolkar"), std::string::npos);
  }
  EXPECT_EQ(logs[0], logs[1]);
}

// The item invariant: what a character holds never exceeds what the scenario gave it plus what the
// world recorded giving it since.
TEST(TItemLedgerTest, AnItemThatAppearsWithoutAGiftIsReported) {
  practice::TPracticeWorld world;
  practice::TUnit& unit = world.AddUnit(practice::TUnitKind::Character);
  world.AddCharacter(unit).Bags[{0, 1}] = practice::TSlot{"Pain", 3, false};
  simrun::TItemLedger ledger(world, {1});
  EXPECT_EQ(ledger.Check(world), "");
  world.Character(1)->Bags[{0, 2}] = practice::TSlot{"Pain", 1, false};
  EXPECT_EQ(ledger.Check(world), "character 1 holds 4 Pain, more than the 3 it was given or found");
  world.Note(1, "item", "Pain +1");
  EXPECT_EQ(ledger.Check(world), "");
  world.Character(1)->Bags[{0, 3}] = practice::TSlot{"Cuir léger", 2, false};
  world.Note(1, "item", "Cuir léger +1");
  world.Note(2, "item", "Cuir léger +5");  // another character's gift is not this one's
  EXPECT_EQ(ledger.Check(world), "character 1 holds 2 Cuir léger, more than the 1 it was given or found");
  world.Note(1, "item", "Cuir léger +1");
  EXPECT_EQ(ledger.Check(world), "");
  // One item's slots on both sides of another's are counted together.
  world.Character(1)->Bags[{0, 4}] = practice::TSlot{"Pain", 1, false};
  EXPECT_EQ(ledger.Check(world), "character 1 holds 5 Pain, more than the 4 it was given or found");
  world.Character(1)->Bags[{0, 4}] = practice::TSlot{"Dague", 1, false};
  EXPECT_EQ(ledger.Check(world), "character 1 holds 1 Dague, more than the 0 it was given or found");
}

TEST_F(TarnixSimTest, TenVirtualMinutesOfTheShippedScenario) {
  const TResult r = Sim({"--data", kData, "--minutes", "10"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  for (const char* name : {"Grokmar", "Tharok", "Ilyanna", "Morgash"}) EXPECT_NE(r.Out.find(name), std::string::npos);
  EXPECT_NE(r.Out.find("VirtualSeconds: 600"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Broken: \n"), std::string::npos) << r.Out;
}

// The desktop invariants on hand-made sequences: two game windows side by side (characters 1 and
// 2), a third program's window over part of the second, and one timer whose event is the sequence.
class TInputWitnessTest : public ::testing::Test {
 protected:
  TInputWitnessTest()
      : FFaulty(FSim, FSim, 5),
        FWitness(
            FFaulty, [this](plat::WindowHandle w) { return w == A   ? 1
                                                           : w == B ? 2
                                                                    : 0; },
            [this](int32_t c) { return FOpen.count(c) > 0; }) {
    FSim.SetScreenSize(1600, 800);
    A = FSim.CreateWindow("World of Warcraft", plat::RectFromBounds(10, 30, 600, 400));
    B = FSim.CreateWindow("World of Warcraft", plat::RectFromBounds(700, 30, 600, 400));
    Other = FSim.CreateWindow("Bloc-notes", plat::RectFromBounds(1000, 300, 300, 200));
  }
  // Runs one timer event that performs the sequence; the witness's verdict after it.
  std::string Turn(const std::function<void(plat::IPlatform&)>& sequence) {
    auto timer = FFaulty.Clock().CreateTimer();
    timer->SetInterval(100);
    timer->SetOnTimer([&] {
      sequence(FFaulty);
      FTimerDone = true;
    });
    FTimerDone = false;
    timer->SetEnabled(true);
    FSim.RunFor(100);
    timer->SetEnabled(false);
    EXPECT_TRUE(FTimerDone);
    return FWitness.Check();
  }
  static void Click(plat::IPlatform& p, plat::TPoint at) {
    p.Mouse().SetCursorPos(at);
    p.Mouse().MouseEvent(plat::MOUSE_RIGHTDOWN);
    p.Mouse().MouseEvent(plat::MOUSE_RIGHTUP);
  }
  static void Key(plat::IPlatform& p, plat::WindowHandle w, uint32_t vk, bool down) {
    p.Windows().SendKeyMessage(w, down ? plat::WM_KEYDOWN_ : plat::WM_KEYUP_, vk, 0);
  }
  sim::SimPlatform FSim{1};
  sim::TFaultyPlatform FFaulty;
  std::set<int32_t> FOpen;
  simrun::TInputWitness FWitness;
  plat::WindowHandle A = 0, B = 0, Other = 0;
  bool FTimerDone = false;
};

TEST_F(TInputWitnessTest, AShiftClickOnItsOwnWindowAndAPastedCommandBreakNothing) {
  EXPECT_EQ(Turn([&](plat::IPlatform& p) {
              p.Windows().SetForegroundWindow(A);
              Key(p, A, plat::VK_SHIFT_, true);
              Click(p, p.Windows().ClientToScreen(A, {300, 200}));
              Key(p, A, plat::VK_SHIFT_, false);
              p.Clipboard().SetText("/script ClearTarget()");
              Key(p, A, plat::VK_CONTROL_, true);
              Key(p, A, 'V', true);
              Key(p, A, 'V', false);
              Key(p, A, plat::VK_CONTROL_, false);
            }),
            "");
  EXPECT_EQ(FWitness.KeysChecked(), 6);
  EXPECT_EQ(FWitness.ClicksChecked(), 2);
}

// A long run forgets the inputs the witness has checked: those that come after are still checked,
// each once.
TEST_F(TInputWitnessTest, InputsForgottenOnceCheckedLeaveTheLaterOnesChecked) {
  auto keyOnA = [&](plat::IPlatform& p) {
    p.Windows().SetForegroundWindow(A);
    Key(p, A, 'Z', true);
    Key(p, A, 'Z', false);
  };
  EXPECT_EQ(Turn(keyOnA), "");
  FFaulty.DropInputs(FFaulty.InputsDropped() + FFaulty.Inputs().size());
  EXPECT_EQ(FFaulty.InputsDropped(), 2u);
  EXPECT_TRUE(FFaulty.Inputs().empty());
  EXPECT_EQ(Turn(keyOnA), "");
  EXPECT_EQ(FWitness.KeysChecked(), 4);
  FFaulty.DropInputs(3);  // the first of the second turn's two
  EXPECT_EQ(FWitness.Check(), "");
  EXPECT_EQ(FWitness.KeysChecked(), 4);
  EXPECT_NE(Turn([&](plat::IPlatform& p) {
              p.Windows().SetForegroundWindow(A);
              Key(p, B, 'Z', true);
            }),
            "");
}

TEST_F(TInputWitnessTest, EachBrokenSequenceIsNamed) {
  const std::vector<std::pair<std::string, std::function<void(plat::IPlatform&)>>> cases = {
      {"a key of character 1's sequence reached character 2's window",
       [&](plat::IPlatform& p) {
         p.Windows().SetForegroundWindow(A);
         Key(p, B, 'H', true);
       }},
      // The point is on the second game window: the first one's coordinates went wrong.
      {"a click of character 1's sequence reached character 2's window",
       [&](plat::IPlatform& p) {
         p.Windows().SetForegroundWindow(A);
         Click(p, p.Windows().ClientToScreen(B, {10, 10}));
       }},
      // Another program's window covers the point of the second game window.
      {"a click of character 2's sequence reached window 0x",
       [&](plat::IPlatform& p) {
         p.Windows().SetFocus(B);  // the foreground would raise it over the other program's window
         Click(p, p.Windows().ClientToScreen(B, {400, 350}));
       }},
      {"a click of character 1's sequence reached the desktop",
       [&](plat::IPlatform& p) {
         p.Windows().SetForegroundWindow(A);
         Click(p, {650, 600});
       }},
      {"key 16 is still held down in character 1's window after a timer event ended",
       [&](plat::IPlatform& p) {
         p.Windows().SetForegroundWindow(A);
         Key(p, A, plat::VK_SHIFT_, true);
         Click(p, p.Windows().ClientToScreen(A, {300, 200}));
       }},
  };
  for (const auto& [message, sequence] : cases) {
    sim::SimPlatform sim(1);
    sim::TFaultyPlatform faulty(sim, sim, 5);
    sim.SetScreenSize(1600, 800);
    // Same desktop as the fixture's, in a fresh simulation for each case.
    A = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(10, 30, 600, 400));
    B = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(700, 30, 600, 400));
    Other = sim.CreateWindow("Bloc-notes", plat::RectFromBounds(1000, 300, 300, 200));
    simrun::TInputWitness witness(
        faulty, [&](plat::WindowHandle w) { return w == A   ? 1
                                                   : w == B ? 2
                                                            : 0; }, [](int32_t) { return false; });
    auto timer = faulty.Clock().CreateTimer();
    timer->SetInterval(100);
    timer->SetOnTimer([&, seq = sequence] { seq(faulty); });
    timer->SetEnabled(true);
    sim.RunFor(100);
    timer->SetEnabled(false);
    EXPECT_EQ(witness.Check().rfind(message, 0), 0u) << message << " / " << witness.Check();
  }
}

TEST_F(TInputWitnessTest, AnotherWindowUsingTheMouseInsideAStepIsInterleaved) {
  // Character 1's step moves the mouse, then (as a message pump inside a step would) lets the other
  // timers run before it ends: character 2's timer uses the mouse in the middle of it.
  FOpen.insert(1);
  auto second = FFaulty.Clock().CreateTimer();
  second->SetInterval(50);
  second->SetOnTimer([&] {
    FFaulty.Windows().SetForegroundWindow(B);
    FFaulty.Mouse().SetCursorPos(FFaulty.Windows().ClientToScreen(B, {100, 100}));
    second->SetEnabled(false);
  });
  const std::string broken = Turn([&](plat::IPlatform& p) {
    p.Windows().SetForegroundWindow(A);
    p.Mouse().SetCursorPos(p.Windows().ClientToScreen(A, {100, 100}));
    second->SetEnabled(true);
    FSim.RunFor(60);
  });
  EXPECT_EQ(broken.rfind("character 2's sequence used the mouse in the middle of a step of character 1's loot or "
                         "fishing sequence (interleaved on the shared mouse)",
                         0),
            0u)
      << broken;
}

TEST_F(TInputWitnessTest, AnotherWindowUsingTheMouseBetweenTwoStepsIsCounted) {
  // Character 1's sweep moves the mouse and keeps its sequence open for the click to come.
  FOpen.insert(1);
  auto sweep = [&](plat::IPlatform& p) {
    p.Windows().SetForegroundWindow(A);
    p.Mouse().SetCursorPos(p.Windows().ClientToScreen(A, {100, 100}));
  };
  EXPECT_EQ(Turn(sweep), "");
  // Character 2 uses the mouse before character 1's click: twice, one sequence counted once.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Turn([&](plat::IPlatform& p) {
                p.Windows().SetForegroundWindow(B);
                p.Mouse().SetCursorPos(p.Windows().ClientToScreen(B, {100, 100}));
              }),
              "");
  EXPECT_EQ(FWitness.InterleavedBetweenSteps(), 1);
}

TEST_F(TInputWitnessTest, ASequenceThatEndedNoLongerHoldsTheMouse) {
  FOpen.insert(1);
  Turn([&](plat::IPlatform& p) {
    p.Windows().SetForegroundWindow(A);
    Click(p, p.Windows().ClientToScreen(A, {100, 100}));
    FOpen.erase(1);  // its click was the last step
  });
  // Opened again later, but it has not used the mouse yet this time.
  FOpen.insert(1);
  EXPECT_EQ(Turn([&](plat::IPlatform& p) {
              p.Windows().SetForegroundWindow(B);
              Click(p, p.Windows().ClientToScreen(B, {100, 100}));
            }),
            "");
}

TEST_F(TInputWitnessTest, APasteAfterABusyClipboardIsAStaleChatLine) {
  FFaulty.SetFault(sim::TFaultKind::Clipboard, 1.0);
  const std::string broken = Turn([&](plat::IPlatform& p) {
    EXPECT_FALSE(p.Clipboard().SetText("/script CastSpell(3,BOOKTYPE_SPELL);"));
    Key(p, A, plat::VK_CONTROL_, true);
    Key(p, A, 'V', true);
    Key(p, A, 'V', false);
    Key(p, A, plat::VK_CONTROL_, false);
  });
  EXPECT_EQ(broken, "a chat line was pasted from a clipboard that did not hold the text its sequence put there");
  ASSERT_EQ(FFaulty.Faults().size(), 1u);
  EXPECT_EQ(FFaulty.Faults()[0].Kind, sim::TFaultKind::Clipboard);
}

TEST(TFaultyPlatformTest, ALostKeystrokeLosesItsKeyUpTooAndTheSeedDecidesWhich) {
  auto run = [](uint64_t seed) {
    sim::SimPlatform sim(1);
    sim::TFaultyPlatform faulty(sim, sim, seed);
    const plat::WindowHandle w = sim.CreateWindow("World of Warcraft", plat::RectFromBounds(10, 30, 200, 100));
    faulty.SetFault(sim::TFaultKind::Key, 0.5);
    for (uint32_t vk = 'A'; vk <= 'Z'; ++vk) {
      faulty.Windows().SendKeyMessage(w, plat::WM_KEYDOWN_, vk, 0);
      faulty.Windows().SendKeyMessage(w, plat::WM_KEYUP_, vk, 0);
    }
    std::string got;
    for (const sim::KeyEvent& e : sim.Window(w)->KeyLog)
      got += std::string(e.Message == plat::WM_KEYDOWN_ ? "+" : "-") + static_cast<char>(e.WParam);
    return std::make_pair(got, faulty.Faults().size());
  };
  const auto [keys, lost] = run(3);
  EXPECT_GT(lost, 0u);
  EXPECT_LT(lost, 26u);
  EXPECT_EQ(keys.size(), (26 - lost) * 4);
  for (size_t i = 0; i + 3 < keys.size(); i += 4) {  // whole keystrokes only: "+X-X"
    EXPECT_EQ(keys[i], '+');
    EXPECT_EQ(keys[i + 2], '-');
    EXPECT_EQ(keys[i + 1], keys[i + 3]);
  }
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3).first, run(4).first);
}

// Whole runs of the program with one kind of fault (then all of them) striking often: the run
// ends with every invariant kept, and the fault really struck.
TEST_F(TarnixSimTest, FaultsInjectedIntoWholeRunsBreakNoInvariant) {
  for (const std::string kinds : {"foreground", "clipboard", "key", "click", "pixel", "cover", "move", "minimise",
                                  "close", "datagram", "write", "all"}) {
    const fs::path trace = FDir / ("trace-" + kinds + ".txt");
    // A run writes files only when it saves the trace (at each warning or error), a few times in
    // all: a failing write strikes one write in two.
    const std::string rate = kinds == "write" ? "0.5" : "0.05";
    const TResult r = Sim({"--data", kData, "--minutes", "4", "--seed", "3", "--faults", kinds, "--fault-rate", rate,
                           "--json", "--trace", trace.string()});
    EXPECT_EQ(r.Code, 0) << kinds << ": " << r.Err;
    EXPECT_NE(r.Out.find("\"Broken\":\"\""), std::string::npos) << kinds << ": " << r.Out;
    if (kinds != "all") {
      EXPECT_GT(Figure(r.Out, kinds), 0) << kinds << " never struck: " << r.Out;
    }
    EXPECT_GT(Figure(r.Out, "KeysChecked"), 0) << kinds;
    // The faults the program can notice are said once each where it noticed them.
    const std::string lines = ReadAll(trace);
    auto said = [&](const std::string& text) {
      int n = 0;
      for (size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) ++n;
      return n;
    };
    // A busy clipboard is tried again: a command is given up (and said) only after five busy tries.
    if (kinds == "clipboard") {
      EXPECT_LE(said("Presse-papiers occupé : commande non envoyée : /") * 5, Figure(r.Out, kinds));
    }
    if (kinds == "foreground") {
      EXPECT_EQ(said("Premier plan refusé pour la fenêtre du jeu"), Figure(r.Out, kinds));
    }
    // Every write that failed was the trace's own save, and each one is said in the trace.
    if (kinds == "write") {
      EXPECT_EQ(said("TTrace_Form.SaveLog : impossible d'ecrire le fichier ./trace.txt"), Figure(r.Out, kinds));
    }
    // With windows closing, the few clicks of four minutes may never come.
    if (kinds != "close" && kinds != "all") {
      EXPECT_GT(Figure(r.Out, "ClicksChecked"), 0) << kinds;
    }
  }
}

TEST_F(TarnixSimTest, TheSameSeedReplaysTheSameFaults) {
  std::vector<std::string> logs, reports;
  for (int run = 0; run < 2; ++run) {
    const fs::path events = FDir / ("faults" + std::to_string(run) + ".txt");
    const TResult r = Sim({"--data", kData, "--minutes", "2", "--seed", "11", "--faults", "all", "--fault-rate", "0.02",
                           "--json", "--events", events.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    logs.push_back(ReadAll(events));
    reports.push_back(std::regex_replace(
        r.Out, std::regex("\"(WallSeconds|SpeedRatio|PeakMemoryKb|MemoryAfterFirstHourKb|MemoryAtEndKb)\":[0-9.]+"),
        ""));
  }
  EXPECT_NE(reports[0].find("\"FaultsInjected\":{"), std::string::npos) << reports[0];
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
