// Farming end to end on the practice world, judged from the world's own event log: each class of
// the shipped scenario plays two virtual hours alone; a rock fallen across a farm cycle makes the
// character stuck until the stuck handling gets it past; the clicker task's key reaches the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "practice/practice_scenario.h"
#include "practice/practice_world.h"
#include "sim_report.h"
#include "tools/simrun.h"

namespace {

namespace fs = std::filesystem;
using sim_report::Figure;
using sim_report::ReadAll;

const std::string kData = std::string(TARNIX_SOURCE_DIR) + "/Data";
const std::string kScenario = kData + "/Practice/Durotar.ini";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class FarmWorldTest : public ::testing::Test {
 protected:
  FarmWorldTest() {
    std::string pattern = (fs::temp_directory_path() / "tarnix-farmworld-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
    FDir = pattern;
  }
  ~FarmWorldTest() override {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  int Run(const std::vector<std::string>& args, std::string& out) {
    std::ostringstream o, e;
    const int code = simrun::SimMain(args, o, e);
    out = o.str();
    if (code != 0) ADD_FAILURE() << e.str();
    return code;
  }
  fs::path FDir;
};

// Who a "damage" event says was hit by the given attacker, among the world's units; "" when the
// attacker is someone else.
std::string VictimOf(const std::string& text, const std::string& attacker, const practice::TPracticeWorld& w) {
  if (text.rfind(attacker + " ", 0) != 0) return "";
  const size_t amount = text.rfind(' ');
  const std::string head = text.substr(0, amount);
  std::string best;
  for (const practice::TUnit& u : w.Units())
    if (head.size() > u.Name.size() && head.compare(head.size() - u.Name.size(), u.Name.size(), u.Name) == 0 &&
        head[head.size() - u.Name.size() - 1] == ' ' && u.Name.size() > best.size())
      best = u.Name;
  return best;
}

}  // namespace

// Each class alone for two virtual hours, bot on, task "FarmXP": it kills along its cycle, loots
// (the hunter also skins), rests, gains experience, and never hits a player, the elite of the zone
// or a creature more than five levels above it. The figures are printed for the record.
TEST_F(FarmWorldTest, EachClassFarmsTwoHoursAlone) {
#if defined(__SANITIZE_ADDRESS__)
  // Eight virtual hours take minutes under the sanitizers; the native stage runs them, and the
  // ten-minute runs of each class cover the same code here.
  GTEST_SKIP() << "two-hour runs: native build only";
#endif
  practice::TPracticeWorld world;
  ASSERT_TRUE(practice::LoadScenarioFile(kScenario, world));
  for (int ch = 1; ch <= world.CharacterCount(); ++ch) {
    const practice::TCharacter& c = *world.Character(ch);
    const practice::TUnit& me = world.CharUnit(c);
    SCOPED_TRACE(c.Classe);
    const fs::path events = FDir / "events.txt";
    std::string out;
    ASSERT_EQ(Run({"--data", kData, "--characters", std::to_string(ch), "--hours", "2", "--json", "--events",
                   events.string()},
                  out),
              0);
    const double kills = Figure(out, "Kills", ch);
    EXPECT_GE(kills, 40) << out;
    EXPECT_GE(Figure(out, "Looted", ch), kills * 0.8) << out;
    if (c.Classe == "Chasseur") {
      EXPECT_GE(Figure(out, "Skinned", ch), kills * 0.5) << out;
    }
    EXPECT_GT(Figure(out, "Experience", ch), 0) << out;
    EXPECT_GT(Figure(out, "MinutesResting", ch), 0) << out;
    EXPECT_EQ(Figure(out, "NotUnderstood", ch), 0) << out;
    EXPECT_LT(Figure(out, "MinutesStuck", ch), 2) << out;
    std::printf(
        "[ figures  ] %s: kills %.0f, experience %.0f, deaths %.0f, looted %.0f, given up %.0f, skinned %.0f, "
        "minutes stuck %.2f\n",
        c.Classe.c_str(), kills, Figure(out, "Experience", ch), Figure(out, "Deaths", ch), Figure(out, "Looted", ch),
        Figure(out, "LootRefused", ch), Figure(out, "Skinned", ch), Figure(out, "MinutesStuck", ch));
    // A creature too strong for it may still attack it first (it walks past one), and then it
    // fights back: what it must not do is start on one.
    const practice::TUnit* pet = world.Unit(c.PetUnitId);
    int hits = 0;
    std::set<std::string> attackedBy;
    int level = me.Level;
    for (const std::string& line : Lines(ReadAll(events))) {
      std::istringstream in(line);
      uint64_t t = 0;
      int who = 0;
      std::string kind, rest;
      in >> t >> who >> kind;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (kind == "level" && who == ch) level = std::stoi(rest);
      if (kind == "aggro" && who == ch) attackedBy.insert(rest);
      if (kind == "kill" || kind == "evade") attackedBy.erase(rest);
      if (who != ch || kind != "damage") continue;
      std::string victim = VictimOf(rest, me.Name, world);
      if (victim.empty() && pet) victim = VictimOf(rest, pet->Name, world);
      if (victim.empty()) {  // a blow taken: from whom
        for (const practice::TUnit& u : world.Units())
          if (rest.rfind(u.Name + " ", 0) == 0) attackedBy.insert(u.Name);
        continue;
      }
      ++hits;
      for (const practice::TUnit& u : world.Units()) {
        if (u.Name != victim) continue;
        EXPECT_NE(u.Kind, practice::TUnitKind::Character) << line;
        EXPECT_FALSE(u.Elite) << line;
        if (!attackedBy.count(victim)) {
          EXPECT_LE(u.Level, level + 5) << line;
        }
      }
    }
    EXPECT_GT(hits, 0);
  }
}

// A wall of rocks across the warlock's first cycle edge, the creatures calmed so that nothing but
// the wall is in its way: it walks into the wall, stands still, the stuck handling turns it and
// jumps, and it gets past and goes on round its cycle.
TEST_F(FarmWorldTest, ARockAcrossTheCycleIsGotPastByTheStuckHandling) {
  std::string text = ReadAll(kScenario);
  std::string calm;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("hostile=", 0) == 0) continue;
    calm += line + "\n";
    if (line.rfind("[Creature-", 0) == 0) calm += "hostile=0\n";
  }
  const size_t monde = calm.find("[Monde]\n");
  ASSERT_NE(monde, std::string::npos);
  calm.insert(monde + 8, "rocher8=533357;474466;400\nrocher9=532803;474696;400\nrocher10=532249;474926;400\n");
  // The numbered keys are read from 1 up: renumber the wall after the shipped rocks.
  int n = 0;
  for (const std::string& line : Lines(text)) n += line.rfind("rocher", 0) == 0;
  for (int k = 0; k < 3; ++k) {
    const std::string from = "rocher" + std::to_string(8 + k) + "=", to = "rocher" + std::to_string(n + 1 + k) + "=";
    calm.replace(calm.find(from), from.size(), to);
  }
  const fs::path scenario = FDir / "wall.ini";
  std::ofstream(scenario, std::ios::binary) << calm;
  practice::TPracticeWorld check;
  ASSERT_TRUE(practice::LoadScenarioFile(scenario.string(), check));
  ASSERT_EQ(check.Obstacles.size(), static_cast<size_t>(n + 3));

  const fs::path events = FDir / "events.txt", trace = FDir / "trace.txt";
  std::string out;
  ASSERT_EQ(Run({"--data", kData, "--scenario", scenario.string(), "--characters", "1", "--minutes", "10", "--json",
                 "--events", events.string(), "--trace", trace.string()},
                out),
            0);
  const std::string log = ReadAll(events), traced = ReadAll(trace);
  EXPECT_NE(log.find(" 1 jump"), std::string::npos) << "never stuck long enough to jump";
  EXPECT_NE(traced.find("TDeplacementManager.Mouvement_Jump"), std::string::npos);
  // Past the wall: the cycle's later points are reached, more than once round.
  size_t reached = 0;
  for (size_t at = traced.find("Nouvelle destination du cycle de Farm"); at != std::string::npos;
       at = traced.find("Nouvelle destination du cycle de Farm", at + 1))
    ++reached;
  EXPECT_GE(reached, 10u) << out;
  EXPECT_EQ(Figure(out, "Kills", 1), 0);  // nothing hostile
}

// The clicker task presses H in the game window (and clicks, with "w/click"); the game counts it.
TEST_F(FarmWorldTest, TheClickerKeyReachesTheGame) {
  const fs::path events = FDir / "events.txt";
  std::string out;
  ASSERT_EQ(Run({"--data", kData, "--characters", "2", "--task", "2=clicker", "--minutes", "2", "--json", "--events",
                 events.string()},
                out),
            0);
  int presses = 0, last = 0;
  for (const std::string& line : Lines(ReadAll(events))) {
    const size_t at = line.find(" 2 clicker ");
    if (at == std::string::npos) continue;
    ++presses;
    const int count = std::stoi(line.substr(at + 11));
    EXPECT_EQ(count, last + 1);
    last = count;
  }
  // One press a 400 ms tick, once the bot has its data.
  EXPECT_GE(presses, 200);
  EXPECT_LE(presses, 300);
}

// A scorpid comes at the mage from behind: in combat with nothing targeted, she looks for it with
// Tab, turns round when Tab finds nothing in front, and fights it instead of casting at nothing.
TEST_F(FarmWorldTest, AnAttackerFromBehindIsFoundAndFought) {
  std::string text = ReadAll(kScenario);
  const size_t first = text.find("[Personnage-1]");
  ASSERT_NE(first, std::string::npos);
  // She stands alone at 560000;480000 facing +Y, far from the creatures of the loops; the scorpid
  // waits 550 behind her.
  const std::string at = "x=505000\ny=480000\n";
  ASSERT_NE(text.find(at), std::string::npos);
  text.replace(text.find(at), at.size(), "x=560000\ny=480000\n");
  text.insert(first, "[Creature-10]\nnom=Scorpide ravageur\nniveau=12\nvie=280\ndegats=13\nx=560000\ny=479450\n\n");
  const fs::path scenario = FDir / "behind.ini";
  std::ofstream(scenario, std::ios::binary) << text;
  const fs::path events = FDir / "events.txt", trace = FDir / "trace.txt";
  std::string out;
  ASSERT_EQ(Run({"--data", kData, "--scenario", scenario.string(), "--characters", "3", "--minutes", "3", "--json",
                 "--events", events.string(), "--trace", trace.string()},
                out),
            0);
  const std::string log = ReadAll(events);
  const size_t aggro = log.find(" 3 aggro Scorpide ravageur");
  ASSERT_NE(aggro, std::string::npos);
  EXPECT_LT(std::stoull(log.substr(log.rfind('\n', aggro) + 1)), 5000u) << "the scorpid attacks at once";
  EXPECT_NE(log.find(" 3 kill Scorpide ravageur", aggro), std::string::npos) << out;
  EXPECT_EQ(Figure(out, "Deaths", 3), 0) << out;
  EXPECT_NE(ReadAll(trace).find("En combat sans cible : recherche de l'agresseur"), std::string::npos);
}
