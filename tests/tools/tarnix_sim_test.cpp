// tarnix-sim as its users run it: the options and scenarios it refuses, the figures it reports
// against the practice world's own event log, and runs that replay from their seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "practice/practice_world.h"
#include "tools/simrun.h"

namespace {

namespace fs = std::filesystem;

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

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A number of the JSON report: the character's own when index > 0.
double Figure(const std::string& json, const std::string& key, int index = 0) {
  std::string scope = json;
  if (index > 0) {
    const size_t at = json.find("{\"Index\":" + std::to_string(index) + ",");
    if (at == std::string::npos) return -1;
    scope = json.substr(at, json.find('}', at) - at);
  }
  std::smatch m;
  if (!std::regex_search(scope, m, std::regex("\"" + key + "\":(-?[0-9.]+)"))) return -1;
  return std::stod(m[1]);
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

TEST_F(TarnixSimTest, TheSameSeedReplaysTheSameRun) {
  std::vector<std::string> logs, reports;
  for (int run = 0; run < 2; ++run) {
    const fs::path events = FDir / ("events" + std::to_string(run) + ".txt");
    const TResult r = Sim({"--data", kData, "--minutes", "2", "--seed", "7", "--json", "--events", events.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    logs.push_back(ReadAll(events));
    // Everything but the wall clock and the memory.
    reports.push_back(std::regex_replace(
        r.Out, std::regex("\"(WallSeconds|SpeedRatio|PeakMemoryKb|MemoryAfterFirstHourKb|MemoryAtEndKb)\":[0-9.]+"),
        ""));
  }
  EXPECT_FALSE(logs[0].empty());
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(reports[0], reports[1]);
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
}

TEST_F(TarnixSimTest, TenVirtualMinutesOfTheShippedScenario) {
  const TResult r = Sim({"--data", kData, "--minutes", "10"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  for (const char* name : {"Grokmar", "Tharok", "Ilyanna", "Morgash"}) EXPECT_NE(r.Out.find(name), std::string::npos);
  EXPECT_NE(r.Out.find("VirtualSeconds: 600"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Broken: \n"), std::string::npos) << r.Out;
}

}  // namespace
