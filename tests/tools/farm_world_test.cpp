// Farming end to end on the practice world, judged from the world's own event log: each class of
// the shipped scenario plays two virtual hours alone; a rock fallen across a farm cycle makes the
// character stuck until the stuck handling gets it past; the clicker task's key reaches the game.
#include <gtest/gtest.h>

#include <algorithm>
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
// The druid, priest, rogue and shaman in the same zone.
const std::string kClassesScenario = kData + "/Practice/Durotar-classes.ini";
// The warrior of Durotar.ini leading, a priest beside it.
const std::string kGroupScenario = kData + "/Practice/Durotar-groupe.ini";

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
  // The first four classes, then the other four, who may die no more often than the warlock does.
  double warlockDeaths = -1;
  for (const std::string& scenario : {kScenario, kClassesScenario}) {
    practice::TPracticeWorld world;
    ASSERT_TRUE(practice::LoadScenarioFile(scenario, world));
    for (int ch = 1; ch <= world.CharacterCount(); ++ch) {
      const practice::TCharacter& c = *world.Character(ch);
      const practice::TUnit& me = world.CharUnit(c);
      SCOPED_TRACE(c.Classe);
      const fs::path events = FDir / "events.txt";
      std::string out;
      ASSERT_EQ(Run({"--data", kData, "--scenario", scenario, "--characters", std::to_string(ch), "--hours", "2",
                     "--json", "--events", events.string()},
                    out),
                0);
      const double kills = Figure(out, "Kills", ch);
      if (c.Classe == "Démoniste") warlockDeaths = Figure(out, "Deaths", ch);
      if (scenario == kClassesScenario) {
        ASSERT_GE(warlockDeaths, 0);
        EXPECT_LE(Figure(out, "Deaths", ch), warlockDeaths) << out;
      }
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
}

namespace {

// The lines of an events file that one character wrote, without their time and character.
std::vector<std::string> EventsOf(const fs::path& file, int character) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(ReadAll(file))) {
    std::istringstream in(line);
    uint64_t t = 0;
    int who = 0;
    in >> t >> who;
    std::string rest;
    std::getline(in, rest);
    if (who == character && !rest.empty()) out.push_back(rest.substr(1));
  }
  return out;
}

size_t CountStarting(const std::vector<std::string>& events, const std::string& prefix) {
  return static_cast<size_t>(
      std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

}  // namespace

// A warrior leading and a priest assisting it for a virtual hour: the priest keeps up with it,
// heals it when it is hurt and buffs it, never dies, and the pair kills more than the warrior alone.
TEST_F(FarmWorldTest, APriestAssistingAWarriorFollowsHealsAndBuffsIt) {
  practice::TPracticeWorld world;
  ASSERT_TRUE(practice::LoadScenarioFile(kGroupScenario, world));
  ASSERT_EQ(world.Character(1)->Classe, "Guerrier");
  ASSERT_EQ(world.Character(2)->Classe, "Prêtre");
  const std::string leader = world.CharUnit(*world.Character(1)).Name;
  std::string alone, pair;
  ASSERT_EQ(Run({"--data", kData, "--scenario", kGroupScenario, "--characters", "1", "--hours", "1", "--json"}, alone),
            0);
  const fs::path events = FDir / "events.txt";
  ASSERT_EQ(Run({"--data", kData, "--scenario", kGroupScenario, "--characters", "1,2", "--task", "2=assist", "--leader",
                 "1", "--hours", "1", "--json", "--events", events.string()},
                pair),
            0);
  std::printf(
      "[ figures  ] warrior alone: kills %.0f, deaths %.0f; with the priest: kills %.0f, deaths %.0f, priest "
      "deaths %.0f, distance walked %.0f and %.0f\n",
      Figure(alone, "Kills", 1), Figure(alone, "Deaths", 1), Figure(pair, "Kills", 1), Figure(pair, "Deaths", 1),
      Figure(pair, "Deaths", 2), Figure(pair, "Distance", 1), Figure(pair, "Distance", 2));
  EXPECT_GT(Figure(pair, "Kills", 1), Figure(alone, "Kills", 1)) << alone << pair;
  EXPECT_EQ(Figure(pair, "Deaths", 2), 0) << pair;
  EXPECT_EQ(Figure(pair, "NotUnderstood", 2), 0) << pair;
  // It went where the warrior went: left behind, it would have walked next to nothing.
  EXPECT_GT(Figure(pair, "Distance", 2), 0.8 * Figure(pair, "Distance", 1)) << pair;
  const auto priest = EventsOf(events, 2);
  EXPECT_GE(CountStarting(priest, "heal Soins inférieurs -> " + leader), 10u);
  EXPECT_GE(CountStarting(priest, "buff Mot de pouvoir : Robustesse -> " + leader), 1u);
}

// A mage assisting the shipped warlock follows it across its farm loop, asks for its target when it
// fights nearby and burns it down with it (it used to follow only, and kept a dead target for good).
TEST_F(FarmWorldTest, AMageAssistingTheWarlockFollowsItAndFightsItsTargets) {
  practice::TPracticeWorld world;
  ASSERT_TRUE(practice::LoadScenarioFile(kScenario, world));
  ASSERT_EQ(world.Character(1)->Classe, "Démoniste");
  ASSERT_EQ(world.Character(3)->Classe, "Mage");
  const std::string leader = world.CharUnit(*world.Character(1)).Name;
  const fs::path events = FDir / "events.txt";
  std::string out;
  ASSERT_EQ(Run({"--data", kData, "--scenario", kScenario, "--characters", "1,3", "--task", "3=assist",
                 "--leader", "1", "--minutes", "30", "--json", "--events", events.string()},
                out),
            0);
  const auto mage = EventsOf(events, 3);
  std::printf("[ figures  ] mage assisting the warlock, 30 minutes: %zu assists, %zu fire balls, distance %.0f and %.0f\n",
              CountStarting(mage, "chat /assist " + leader), CountStarting(mage, "cast Boule de feu -> "),
              Figure(out, "Distance", 1), Figure(out, "Distance", 3));
  EXPECT_EQ(Figure(out, "Deaths", 3), 0) << out;
  EXPECT_GT(Figure(out, "Distance", 3), 0.8 * Figure(out, "Distance", 1)) << out;
  EXPECT_GE(CountStarting(mage, "chat /assist " + leader), 10u);
  EXPECT_GE(CountStarting(mage, "cast Boule de feu -> "), 20u);
  // Never a fire ball at nothing: a dead target is dropped.
  EXPECT_LE(CountStarting(mage, "cast failed Boule de feu pas de cible"), 2u);
}

// The rogue builds combo points with its strikes and spends them on its finisher; the druid takes
// the moonkin form and leaves it again.
TEST_F(FarmWorldTest, TheRogueSpendsItsComboPointsAndTheDruidChangesForm) {
  practice::TPracticeWorld world;
  ASSERT_TRUE(practice::LoadScenarioFile(kClassesScenario, world));
  int druid = 0, rogue = 0;
  for (int ch = 1; ch <= world.CharacterCount(); ++ch) {
    if (world.Character(ch)->Classe == "Druide") druid = ch;
    if (world.Character(ch)->Classe == "Voleur") rogue = ch;
  }
  ASSERT_TRUE(druid && rogue);
  const fs::path events = FDir / "events.txt";
  std::string out;
  ASSERT_EQ(Run({"--data", kData, "--scenario", kClassesScenario, "--characters",
                 std::to_string(druid) + "," + std::to_string(rogue), "--minutes", "20", "--json", "--events",
                 events.string()},
                out),
            0);
  const auto r = EventsOf(events, rogue);
  EXPECT_GE(CountStarting(r, "cast Attaque pernicieuse"), 5u);
  EXPECT_GE(CountStarting(r, "cast Eviscération"), 3u);
  // Points come before the finisher, and the finisher takes them all.
  int points = 0;
  for (const std::string& e : r) {
    if (e.rfind("combo ", 0) == 0) points = std::stoi(e.substr(6));
    if (e.rfind("cast Eviscération", 0) == 0) {
      EXPECT_GT(points, 0);
    }
  }
  const auto d = EventsOf(events, druid);
  EXPECT_GE(CountStarting(d, "form entered Forme de sélénien"), 2u);
  EXPECT_GE(CountStarting(d, "form left Forme de sélénien"), 2u);
  EXPECT_EQ(Figure(out, "Deaths", druid) + Figure(out, "Deaths", rogue), 0) << out;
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

namespace {

// The scenario with its elite moved onto the warlock's farm loop, between two of its points, as a
// new user placing creatures might; written in the test's folder.
fs::path ScenarioWithEliteOnTheLoop(const fs::path& dir) {
  std::string text = ReadAll(kScenario);
  const std::string home = "nom=Gardien kolkar\nniveau=14\nvie=900\ndegats=30\nelite=1\nreapparition=120000\nx=509500\ny=477000";
  const size_t at = text.find(home);
  if (at == std::string::npos) return {};
  text.replace(at, home.size(),
               "nom=Gardien kolkar\nniveau=14\nvie=900\ndegats=30\nelite=1\nreapparition=120000\nx=532800\ny=474700");
  const fs::path path = dir / "elite-on-the-loop.ini";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace

// Before: beaten to death by the elite, risen beside it, beaten again, 60 to 100 times in two hours.
// Now it runs from it, its cycle turns round before that stretch, and a ghost rises away from it:
// few deaths, and most of the kills of the same world without the elite there (or, failing that,
// its automation stopped, with its reason in the trace).
TEST_F(FarmWorldTest, AnEliteOnTheFarmLoopIsRunFromAndWalkedRound) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two-hour runs: native build only";
#endif
  const fs::path elite = ScenarioWithEliteOnTheLoop(FDir);
  ASSERT_FALSE(elite.empty()) << "the elite's section of the scenario changed";
  for (const char* ch : {"1", "3"}) {  // the warlock, the mage
    SCOPED_TRACE(ch);
    std::string without, with;
    ASSERT_EQ(Run({"--data", kData, "--characters", ch, "--hours", "2", "--json"}, without), 0);
    const fs::path trace = FDir / "trace.txt";
    const fs::path events = FDir / "events.txt";
    ASSERT_EQ(Run({"--data", kData, "--scenario", elite.string(), "--characters", ch, "--hours", "2", "--json",
                   "--trace", trace.string(), "--events", events.string()},
                  with),
              0);
    const int index = std::stoi(ch);
    EXPECT_GT(Lines(ReadAll(events)).size(), 0u);
    const std::string log = ReadAll(events);
    EXPECT_NE(log.find(" aggro Gardien kolkar"), std::string::npos) << "the elite never came near: the test shows nothing";
    EXPECT_LE(Figure(with, "Deaths", index), 3) << with;
    const bool stopped = ReadAll(trace).find("Automatisation arretee pour") != std::string::npos;
    EXPECT_TRUE(Figure(with, "Kills", index) >= 0.5 * Figure(without, "Kills", index) || stopped) << with << without;
    std::printf("[ figures  ] character %s, elite on the loop: kills %.0f (%.0f without it), deaths %.0f\n", ch,
                Figure(with, "Kills", index), Figure(without, "Kills", index), Figure(with, "Deaths", index));
  }
}

// Each kind of desktop fault at 0.002 for an hour of four characters (farm, farm, farm, fish): the
// play it costs stays small against the same seed without faults, and no character stays idle.
TEST_F(FarmWorldTest, EachKindOfDesktopFaultCostsLittlePlay) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "hour-long runs: native build only";
#endif
  const std::vector<std::string> common = {"--data", kData, "--characters", "1,2,3,4", "--task", "1=farm",
                                           "--task", "2=farm", "--task", "3=farm", "--task", "4=fish",
                                           "--hours", "1", "--seed", "3", "--json"};
  std::string clean;
  ASSERT_EQ(Run(common, clean), 0);
  for (const std::string kind :
       {"foreground", "clipboard", "key", "click", "pixel", "cover", "move", "minimise", "datagram", "write"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--faults", kind, "--fault-rate", "0.002"});
    std::string out;
    ASSERT_EQ(Run(args, out), 0);
    if (kind != "write") {
      EXPECT_GT(Figure(out, kind), 0) << "never struck";
    }
    for (int ch = 1; ch <= 4; ++ch) {
      SCOPED_TRACE(ch);
      const double play = Figure(out, "Kills", ch) + Figure(out, "FishCaught", ch);
      const double cleanPlay = Figure(clean, "Kills", ch) + Figure(clean, "FishCaught", ch);
      EXPECT_GE(play, 0.8 * cleanPlay) << out;
      EXPECT_LE(Figure(out, "Deaths", ch), Figure(clean, "Deaths", ch) + 1) << out;
      EXPECT_LE(Figure(out, "LongestIdleMinutes", ch), 5) << out;
    }
  }
}
