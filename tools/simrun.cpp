#include "tools/simrun.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

#include "app/settings_unit.h"
#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/lcommunicator_unit.h"
#include "fishing/pechemanager_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "platform/process_memory.h"
#include "platform/sim/sim_faults.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_ini.h"
#include "practice/practice_layout.h"
#include "practice/practice_oracle.h"
#include "practice/practice_scenario.h"
#include "practice/practice_scenario_check.h"
#include "practice/practice_sim.h"
#include "tools/report_writer.h"

namespace simrun {

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: tarnix-sim [--scenario FILE] [--data DIR] [--characters 1,2,...] [--task N=farm|fish|move|assist|clicker "
    "...]\n"
    "                  [--leader N] [--hours H | --minutes M] [--seed S] [--json] [--trace FILE] [--events FILE]\n"
    "                  [--oracle]\n"
    "                  [--faults all|foreground,clipboard,key,click,pixel,cover,move,minimise,close,datagram,write]\n"
    "                  [--fault-rate P]\n";

const std::map<std::string, TTypeTachePermanente> kTasks{{"farm", tpFarmer},
                                                         {"fish", tpPecher},
                                                         {"move", tpDeplacement},
                                                         {"assist", tpAssisterJoueur},
                                                         {"clicker", tpClicker}};

bool ParseWhole(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

bool ParsePositive(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out) && out > 0;
}

bool ParseCharacterList(const std::string& s, std::vector<int32_t>& out) {
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    int64_t n = 0;
    if (!ParseWhole(item, n) || n < 1 || n > 4) return false;
    out.push_back(static_cast<int32_t>(n));
  }
  return !out.empty();
}

// One option; false with a message. i moves past the option's value.
bool ParseOne(const std::vector<std::string>& a, size_t& i, TSimOptions& o, std::string& error) {
  const std::string& opt = a[i];
  auto value = [&](std::string& v) {
    if (i + 1 >= a.size()) return error = opt + " needs a value", false;
    v = a[++i];
    return true;
  };
  static const std::set<std::string> kWithValue{"--scenario", "--data",    "--trace", "--events",
                                                "--characters", "--task",  "--leader", "--hours",
                                                "--minutes",  "--seed",    "--faults", "--fault-rate"};
  std::string v;
  if (opt == "--json") return o.Json = true, true;
  if (opt == "--oracle") return o.Oracle = true, true;
  if (!kWithValue.count(opt)) return error = "unknown option " + opt, false;
  if (!value(v)) return false;
  int64_t n = 0;
  double d = 0;
  if (opt == "--scenario") o.Scenario = v;
  else if (opt == "--data") o.Data = v;
  else if (opt == "--trace") o.TraceFile = v;
  else if (opt == "--events") o.EventsFile = v;
  else if (opt == "--characters") {
    o.Characters.clear();
    if (!ParseCharacterList(v, o.Characters)) return error = "--characters takes numbers from 1 to 4: " + v, false;
  } else if (opt == "--task") {
    const size_t eq = v.find('=');
    if (eq == std::string::npos || !ParseWhole(v.substr(0, eq), n) || n < 1 || n > 4 || !kTasks.count(v.substr(eq + 1)))
      return error = "--task takes N=farm|fish|move|assist|clicker with N from 1 to 4: " + v, false;
    o.Tasks[static_cast<int32_t>(n)] = v.substr(eq + 1);
  } else if (opt == "--leader") {
    if (!ParseWhole(v, n) || n < 1 || n > 4) return error = "--leader takes a character from 1 to 4: " + v, false;
    o.Leader = static_cast<int32_t>(n);
  } else if (opt == "--hours" || opt == "--minutes") {
    if (!ParsePositive(v, d) || d > 24 * 365) return error = opt + " takes a positive number: " + v, false;
    o.DurationMs = static_cast<uint64_t>(std::llround(d * (opt == "--hours" ? 3600000.0 : 60000.0)));
  } else if (opt == "--faults") {
    std::string why;
    if (!sim::ParseFaultKinds(v, o.Faults, why)) return error = "--faults: " + why, false;
  } else if (opt == "--fault-rate") {
    if (!ParsePositive(v, d) || d > 1) return error = "--fault-rate takes a probability above 0, at most 1: " + v, false;
    o.FaultRate = d;
  } else if (opt == "--seed") {
    if (!ParseWhole(v, n) || n < 0) return error = "--seed takes a whole number: " + v, false;
    o.Seed = static_cast<uint64_t>(n);
  }
  return true;
}

std::string TaskName(TTypeTachePermanente t) {
  for (const auto& [name, task] : kTasks)
    if (task == t) return name;
  return "?";
}

// How a character spends each virtual second, read from the world itself.
struct TTracker {
  double LastX = 0, LastY = 0;
  bool Started = false;
  double IdleStretch = 0, DeadStretch = 0;
};

// What the program's side says of a character at a sample, for the idle figures.
enum class TVue {
  NonSuivi,  // a task that may stand still (clicker, move), or no program at all: idle is not judged
  Suivi,     // judged from the world
  Excuse,    // its window cannot be read, or the program stopped its automation and said why
  Occupe     // its loot or fishing sequence runs
};

// A character idle or dead this long (minutes) with its window readable breaks the run.
constexpr double kMaxIdleMinutes = 10;

void Sample(practice::TPracticeWorld& w, int32_t index, TTracker& t, TCharacterFigures& f, double seconds,
            TVue vue = TVue::NonSuivi) {
  practice::TCharacter& c = *w.Character(index);
  const practice::TUnit& me = w.CharUnit(c);
  const double moved = t.Started ? std::hypot(me.X - t.LastX, me.Y - t.LastY) : 0;
  t.LastX = me.X, t.LastY = me.Y, t.Started = true;
  f.Distance += moved;
  const double minutes = seconds / 60.0;
  const bool dead = me.Dead || c.Ghost;
  const bool judged = vue == TVue::Suivi || vue == TVue::Occupe;
  t.DeadStretch = dead && judged ? t.DeadStretch + minutes : 0;
  if (dead) f.MinutesDead += minutes;
  const bool keys = c.Forward || c.Backward;
  const bool fighting = c.LastCombatAt != 0 && w.Now() - c.LastCombatAt < 2000;
  if (!(me.Dead && !c.Ghost)) {
    if (fighting) f.MinutesFighting += minutes;
    else if (c.Sitting) f.MinutesResting += minutes;
    if (keys && moved > 0) f.MinutesWalking += minutes;
    if (keys && moved == 0) f.MinutesStuck += minutes;
  }
  const bool active = dead || (keys && moved > 0) || fighting || c.Sitting || c.Bobber.Active || c.Casting.has_value() ||
                      vue == TVue::Occupe;
  if (vue == TVue::Suivi && !active) {
    f.MinutesIdle += minutes;
    t.IdleStretch += minutes;
    f.LongestIdleMinutes = std::max(f.LongestIdleMinutes, t.IdleStretch);
  } else {
    t.IdleStretch = 0;
  }
}

// A character judged idle or dead for longer than allowed, or "".
std::string TooLongIdle(const TTracker& t, int32_t index, double elapsedMinutes) {
  if (t.IdleStretch <= kMaxIdleMinutes && t.DeadStretch <= kMaxIdleMinutes) return "";
  return "character " + std::to_string(index) + " has been " + (t.DeadStretch > kMaxIdleMinutes ? "dead" : "idle") +
         " for more than " + std::to_string(static_cast<int>(kMaxIdleMinutes)) + " minutes at minute " +
         std::to_string(static_cast<int64_t>(elapsedMinutes));
}

// The world invariants a run must keep; the first one broken, or "".
std::string BrokenInvariant(practice::TPracticeWorld& w, const std::vector<int32_t>& chars) {
  for (int32_t i : chars) {
    practice::TCharacter& c = *w.Character(i);
    const practice::TUnit& me = w.CharUnit(c);
    if (me.Health < 0) return "character " + std::to_string(i) + " has negative health";
    if (c.Money < 0) return "character " + std::to_string(i) + " has negative money";
    for (const auto& [at, slot] : c.Bags)
      if (slot.Count < 0) return "character " + std::to_string(i) + " holds a negative count of " + slot.Item;
  }
  return "";
}

int64_t ResidentMemoryKb() { return plat::ProcessMemory().ResidentKb; }

int64_t PeakMemoryKb() { return plat::ProcessMemory().PeakKb; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The character field of a log line "time character kind text" and what follows it, one space
// taken off: the fields as >> reads them. False for a line without both fields.
bool SplitEventLine(std::string_view line, std::string_view& character, std::string_view& rest) {
  size_t i = 0;
  const auto skip = [&] {
    while (i < line.size() && IsBlank(line[i])) ++i;
  };
  const auto field = [&] {
    const size_t from = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    return line.substr(from, i - from);
  };
  skip();
  if (i == line.size()) return false;
  field();  // the time
  skip();
  if (i == line.size()) return false;
  character = field();
  rest = line.substr(i);
  if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  return true;
}

// One event of a character ("kind text", the kind may hold a space: "cast failed") into its counts.
void CountEventText(std::string_view rest, TCharacterFigures& f) {
  auto is = [&](std::string_view kind) {
    return rest.substr(0, kind.size()) == kind && (rest.size() == kind.size() || rest[kind.size()] == ' ');
  };
  auto text = [&](std::string_view kind) {
    return rest.size() > kind.size() ? rest.substr(kind.size() + 1) : std::string_view();
  };
  if (is("kill")) ++f.Kills;
  else if (is("xp")) f.Experience += std::atoll(std::string(text("xp")).c_str());
  else if (is("level")) ++f.Levels;
  else if (is("death")) ++f.Deaths;
  else if (is("loot")) {
    const std::string_view t = text("loot");  // the corpse's name, "refused", or a click without Shift
    if (t == "refused") ++f.LootRefused;
    else if (!t.starts_with("right click")) ++f.Looted;
  } else if (is("skin")) ++f.Skinned;
  else if (is("fish")) {
    const std::string_view t = text("fish");
    if (t.starts_with("caught")) ++f.FishCaught;
    else if (t == "missed") ++f.FishMissed;
    else if (t == "cast") ++f.FishCasts;
  } else if (is("cast failed")) ++f.CastsFailed;
  else if (is("cast")) ++f.Casts;
  else if (is("chat")) ++f.ChatCommands;
  else if (is("not understood")) ++f.NotUnderstood;
  else if (is("use")) {
    const std::string_view t = text("use");
    if (!t.starts_with("nothing at") && t != "refused in combat") ++f.ItemsUsed;
  }
}

// Takes the world's events as they happen, so that a run of any length keeps none of them: counts
// each played character's figures, writes the events file as it goes, feeds the item ledger and
// notes the first input that reached a character nobody plays (a sequence of one window that went
// to another; each window logs what it received under its own character).
class TEventCounter {
 public:
  TEventCounter(practice::TPracticeWorld& w, const std::vector<int32_t>& chars, const std::string& eventsFile,
                TItemLedger& ledger)
      : FWorld(w), FLedger(ledger), FChars(chars), FCounts(chars.size()) {
    for (int32_t i : chars) FWho.push_back(std::to_string(i));
    if (!eventsFile.empty()) FOut.open(eventsFile, std::ios::binary | std::ios::trunc);
    // What happened before the run's watch began counts too; from now on nothing is kept.
    for (const practice::TPracticeEvent& e : w.Log().Events()) Add(e);
    w.Log().Clear();
    w.Log().SetKeepEvents(false);
    w.Log().OnAdd = [this](const practice::TPracticeEvent& e) { Add(e); };
  }
  ~TEventCounter() { Stop(); }
  // Events from now on are the world's again; the events file is complete.
  void Stop() {
    if (FStopped) return;
    FStopped = true;
    FWorld.Log().OnAdd = nullptr;
    FWorld.Log().SetKeepEvents(true);
    if (FOut.is_open()) FOut.close();
  }
  // The counts of the k-th character (index and name left to the caller).
  const TCharacterFigures& Counts(size_t k) const { return FCounts[k]; }
  const std::string& ForeignInput() const { return FForeign; }

 private:
  void Add(const practice::TPracticeEvent& e) {
    // The log line "time character kind text", in storage kept from one event to the next.
    std::string& line = FLine;
    const bool oneLine = e.Kind.find('\n') == std::string::npos && e.Text.find('\n') == std::string::npos;
    if (oneLine && !FOut.is_open()) {
      // Read back, that line would give this character and "kind text": counted without it.
      line.assign(e.Kind).append(1, ' ').append(e.Text);
      for (size_t k = 0; k < FChars.size(); ++k)
        if (e.Character == FChars[k]) CountEventText(line, FCounts[k]);
    } else {
      char number[24];
      line.assign(number, std::to_chars(number, number + sizeof number, e.Time).ptr);
      line += ' ';
      line.append(number, std::to_chars(number, number + sizeof number, e.Character).ptr);
      line += ' ';
      line += e.Kind;
      line += ' ';
      line += e.Text;
      if (FOut.is_open()) FOut << line << '\n';
      // A text holding a line break makes two lines of the log, counted as such.
      const std::string_view all(line);
      for (size_t from = 0;;) {
        const size_t end = all.find('\n', from);
        CountLine(all.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) break;
        from = end + 1;
      }
    }
    FLedger.Note(e);
    if (FForeign.empty() && (e.Kind == "key" || e.Kind == "click" || e.Kind == "chat") && e.Character != 0 &&
        std::find(FChars.begin(), FChars.end(), e.Character) == FChars.end())
      FForeign = "a " + e.Kind + " reached character " + std::to_string(e.Character) + ", which is not played";
  }
  void CountLine(std::string_view line) {
    std::string_view character, rest;
    if (!SplitEventLine(line, character, rest)) return;
    for (size_t k = 0; k < FWho.size(); ++k)
      if (character == FWho[k]) CountEventText(rest, FCounts[k]);
  }

  practice::TPracticeWorld& FWorld;
  TItemLedger& FLedger;
  std::vector<int32_t> FChars;
  std::vector<std::string> FWho;
  std::vector<TCharacterFigures> FCounts;
  std::ofstream FOut;
  std::string FForeign;
  std::string FLine;
  bool FStopped = false;
};

class TWorkDir {
 public:
  explicit TWorkDir(const fs::path& data) : FPrevious(fs::current_path()) {
    // A fresh folder of its own under the temporary folder; never an existing one.
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::random_device rd;
    for (int attempt = 0; attempt < 100 && FDir.empty(); ++attempt) {
      const fs::path candidate = base / ("tarnix-sim-" + std::to_string(rd()));
      if (fs::create_directory(candidate, ec) && !ec) FDir = candidate;
    }
    if (FDir.empty()) return;
    fs::copy(data, FDir / "Data", fs::copy_options::recursive, ec);
    if (!ec) fs::current_path(FDir, ec);
    FOk = !ec;
  }
  ~TWorkDir() {
    std::error_code ec;
    fs::current_path(FPrevious, ec);
    if (!FDir.empty()) fs::remove_all(FDir, ec);
  }
  bool Ok() const { return FOk; }

 private:
  fs::path FPrevious, FDir;
  bool FOk = false;
};

struct TPrepared {
  fs::path Data, Scenario;
  practice::TPracticeIni Ini;
  std::vector<int32_t> Characters;
};

// Checks the options against the files; the message names the file and line of a problem.
bool Prepare(const TSimOptions& o, TPrepared& p, std::string& error) {
  p.Data = fs::absolute(o.Data);
  if (!fs::is_directory(p.Data)) return error = "data folder " + o.Data + " does not exist", false;
  p.Scenario = o.Scenario.empty() ? p.Data / "Practice" / "Durotar.ini" : fs::absolute(o.Scenario);
  std::ifstream probe(p.Scenario, std::ios::binary);
  if (!probe) return error = "cannot read scenario " + p.Scenario.string(), false;
  std::ostringstream text;
  text << probe.rdbuf();
  p.Ini.LoadFromText(text.str());
  const auto problems = practice::CheckScenario(p.Ini);
  if (!problems.empty()) {
    for (const auto& pr : problems)
      error += (error.empty() ? "" : "\ntarnix-sim: ") + p.Scenario.string() + ":" + std::to_string(pr.Line) + ": " +
               pr.Text;
    return false;
  }
  int32_t count = 0;
  while (p.Ini.HasSection("Personnage-" + std::to_string(count + 1))) ++count;
  p.Characters = o.Characters;
  if (p.Characters.empty())
    for (int32_t i = 1; i <= std::min(count, 4); ++i) p.Characters.push_back(i);
  std::set<int32_t> seen;
  for (int32_t i : p.Characters) {
    if (i > count) return error = "character " + std::to_string(i) + " is not in " + p.Scenario.string(), false;
    if (!seen.insert(i).second) return error = "character " + std::to_string(i) + " is given twice", false;
  }
  for (const auto& [i, task] : o.Tasks)
    if (!seen.count(i))
      return error = "--task " + std::to_string(i) + "=" + task + ": character " + std::to_string(i) + " is not played",
             false;
  if (o.Leader != 0 && !seen.count(o.Leader))
    return error = "--leader " + std::to_string(o.Leader) + ": that character is not played", false;
  return true;
}

// The root object that plays a character, found through its window.
TCreatureManager* ManagerOf(practice::TPracticeSimDesktop& desktop, int32_t character) {
  for (const auto& w : std::as_const(desktop).Windows()) {
    if (w->Client().CharacterIndex() != character) continue;
    for (int32_t i = 1; i <= HandleWowActifsNb; ++i)
      if (CM[static_cast<size_t>(i)] && CM[static_cast<size_t>(i)]->WowHandle == w->Handle())
        return CM[static_cast<size_t>(i)].get();
  }
  return nullptr;
}

// What both kinds of run keep while they play: the per-character samples, the world invariants and
// the memory, then the figures counted from the world's event log.
class TRunWatch {
 public:
  TRunWatch(practice::TPracticeWorld& w, const std::vector<int32_t>& chars, const std::string& eventsFile)
      : FChars(chars),
        FTrackers(chars.size()),
        FLive(chars.size()),
        FLedger(w, chars),
        FEvents(w, chars, eventsFile, FLedger),
        FStart(w.Now()) {}
  // After each virtual stretch of `seconds`: samples, then the first invariant broken (or "").
  // vue: what the program's side says of a character (nothing: idle is not judged).
  std::string Sample(practice::TPracticeWorld& w, double seconds, TSimFigures& f,
                     const std::function<TVue(int32_t)>& vue = nullptr) {
    std::string idle;
    for (size_t k = 0; k < FChars.size(); ++k) {
      simrun::Sample(w, FChars[k], FTrackers[k], FLive[k], seconds, vue ? vue(FChars[k]) : TVue::NonSuivi);
      if (idle.empty()) idle = TooLongIdle(FTrackers[k], FChars[k], static_cast<double>(Elapsed(w)) / 60000.0);
    }
    if (!idle.empty()) return idle;
    if (f.MemoryAfterFirstHourKb == 0 && w.Now() - FStart >= 3600 * 1000) f.MemoryAfterFirstHourKb = ResidentMemoryKb();
    const std::string broken = BrokenInvariant(w, FChars);
    return broken.empty() ? FLedger.Check(w) : broken;
  }
  // The run's figures; taskOf names each character's task.
  void Finish(practice::TPracticeWorld& w, TSimFigures& f, const std::function<std::string(size_t)>& taskOf) {
    f.MemoryAtEndKb = ResidentMemoryKb();
    f.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FWallStart).count();
    f.VirtualSeconds = static_cast<double>(w.Now() - FStart) / 1000.0;
    FEvents.Stop();
    for (size_t k = 0; k < FChars.size(); ++k) {
      TCharacterFigures c = FLive[k];
      const TCharacterFigures& n = FEvents.Counts(k);
      c.Index = FChars[k];
      c.Name = w.CharUnit(*w.Character(c.Index)).Name;
      c.Classe = w.Character(c.Index)->Classe;
      c.Task = taskOf(k);
      c.Kills += n.Kills, c.Experience += n.Experience, c.Levels += n.Levels, c.Deaths += n.Deaths;
      c.Looted += n.Looted, c.Skinned += n.Skinned, c.LootRefused += n.LootRefused;
      c.FishCaught += n.FishCaught, c.FishMissed += n.FishMissed, c.FishCasts += n.FishCasts;
      c.Casts += n.Casts, c.CastsFailed += n.CastsFailed, c.ChatCommands += n.ChatCommands;
      c.NotUnderstood += n.NotUnderstood, c.ItemsUsed += n.ItemsUsed;
      f.Characters.push_back(c);
    }
    f.PeakMemoryKb = PeakMemoryKb();
  }
  uint64_t Elapsed(const practice::TPracticeWorld& w) const { return w.Now() - FStart; }
  // The first input that reached a character nobody plays, or "".
  const std::string& ForeignInput() const { return FEvents.ForeignInput(); }

 private:
  std::vector<int32_t> FChars;
  std::vector<TTracker> FTrackers;
  std::vector<TCharacterFigures> FLive;
  TItemLedger FLedger;
  TEventCounter FEvents;
  uint64_t FStart;
  std::chrono::steady_clock::time_point FWallStart = std::chrono::steady_clock::now();
};

// The oracle's run: the same world, scenario and seed, played by the world's own scripted player
// (farm, or fish for the characters given that task); no Tarnix, no windows. Same figures.
// A character of the scenario that nobody plays stands idle all run: it is left out of the party,
// or it would take a share of every kill near its spot.
void LeavePartyUnplayed(const std::vector<int32_t>& played, practice::TPracticeWorld& world) {
  for (int32_t i = 1; i <= world.CharacterCount(); ++i)
    if (std::find(played.begin(), played.end(), i) == played.end()) world.Character(i)->InGroup = false;
}

void RunOracle(const TSimOptions& o, TPrepared& p, TSimFigures& f) {
  sim::SimPlatform sim(o.Seed);
  plat::PlatformGuard simGuard(sim);
  practice::TPracticeWorld world;
  practice::LoadScenario(p.Ini, world);
  LeavePartyUnplayed(p.Characters, world);
  std::vector<practice::TOracleTask> tasks;
  for (int32_t i : p.Characters) {
    const auto it = o.Tasks.find(i);
    tasks.push_back(it != o.Tasks.end() && it->second == "fish" ? practice::TOracleTask::Fish
                                                                : practice::TOracleTask::Farm);
  }
  std::vector<practice::TOracleState> states(p.Characters.size());
  TRunWatch watch(world, p.Characters, o.EventsFile);
  uint64_t nextSample = 1000;
  while (watch.Elapsed(world) < o.DurationMs && f.Broken.empty()) {
    for (size_t k = 0; k < p.Characters.size(); ++k) practice::OracleAct(world, p.Characters[k], tasks[k], states[k]);
    world.AdvanceTo(world.Now() + practice::kOracleTickMs);
    if (watch.Elapsed(world) < nextSample) continue;
    nextSample += 1000;
    f.Broken = watch.Sample(world, 1.0, f);
  }
  watch.Finish(world, f, [&](size_t k) {
    return std::string(tasks[k] == practice::TOracleTask::Fish ? "oracle-fish" : "oracle-farm");
  });
}

// The run itself, in the work folder; fills f (f.Broken names an invariant that broke).
void Run(const TSimOptions& o, TPrepared& p, TSimFigures& f) {
  sim::SimPlatform sim(o.Seed);
  plat::PlatformGuard simGuard(sim);
  sim.SetDatagramSink(true);
  sim.SetScreenSize(2560, 1600);
  practice::TPracticeWorld world;
  practice::LoadScenario(p.Ini, world);
  LeavePartyUnplayed(p.Characters, world);
  practice::TPracticeSimDesktop desktop(sim);
  // Nothing here reads the key, mouse and line records back: they would only grow.
  sim.SetKeepLogs(false);
  // The program sees the desktop through the witness, which also injects the faults asked for.
  sim::TFaultyPlatform faulty(desktop, sim, o.Seed);
  plat::PlatformGuard guard(faulty);
  const bool echo = M.EchoToStdout;
  M.EchoToStdout = false;
  TTrace_Form trace;
  // The program writes its files mostly while it starts (the trace saved at each start-up warning):
  // a failing write can strike from the first one.
  if (o.Faults.count(sim::TFaultKind::Write)) faulty.SetFault(sim::TFaultKind::Write, o.FaultRate);
  const auto layout = practice::PlanPracticeWindows({2560, 1600}, static_cast<int32_t>(p.Characters.size()), {8, 27});
  for (size_t k = 0; k < p.Characters.size() && k < layout.Clients.size(); ++k)
    desktop.AddWindow(world, p.Characters[k], layout.Clients[k]);
  auto form = std::make_unique<TTarnix_Form>(LoadSettings());
  sim.RunFor(2000);  // the root objects exist and have read their characters
  std::string leaderName;
  if (o.Leader != 0) leaderName = world.CharUnit(*world.Character(o.Leader)).Name;
  for (int32_t i : p.Characters) {
    TCreatureManager* cm = ManagerOf(desktop, i);
    if (!cm) continue;
    const auto it = o.Tasks.find(i);
    const TTypeTachePermanente task = it == o.Tasks.end() ? tpFarmer : kTasks.at(it->second);
    cm->Player->TachePermanente->SetTachePermanente(task);
    // Without --leader, an assistant picks its leader itself, as the Assist button does.
    if (task == tpAssisterJoueur && !leaderName.empty()) {
      cm->Player->ModeBotChef = leaderName;
      cm->Player->ModeBotChefOrdre = "go";
    }
  }
  sim.InjectHotKey(plat::VK_F1_);  // the bots on, as the user's F1 would
  const std::set<int32_t> chosen(p.Characters.begin(), p.Characters.end());
  std::map<plat::WindowHandle, int32_t> played;
  std::vector<plat::WindowHandle> gameWindows;
  for (const auto& w : std::as_const(desktop).Windows())
    if (chosen.count(w->Client().CharacterIndex())) {
      played[w->Handle()] = w->Client().CharacterIndex();
      gameWindows.push_back(w->Handle());
    }
  TInputWitness witness(
      faulty,
      [&](plat::WindowHandle h) {
        const auto it = played.find(h);
        return it == played.end() ? 0 : it->second;
      },
      [&](int32_t character) {
        const TCreatureManager* cm = ManagerOf(desktop, character);
        if (!cm) return false;
        const std::string& loot = cm->KMManager->LootPhase;
        return loot == "ChercheLootEnSpirale" || loot == "CliqueLoot" ||
               (cm->PecheManager && !cm->PecheManager->CycleFini);
      });
  faulty.SetGameWindows(gameWindows);
  for (sim::TFaultKind k : o.Faults) faulty.SetFault(k, o.FaultRate);
  TRunWatch watch(world, p.Characters, o.EventsFile);
  const auto vue = [&](int32_t character) {
    const TCreatureManager* cm = ManagerOf(desktop, character);
    if (!cm) return TVue::NonSuivi;
    const TCreature& pl = *cm->Player;
    const TTypeTachePermanente task = pl.TachePermanente->GetTache();
    if (task != tpFarmer && task != tpPecher && task != tpAssisterJoueur) return TVue::NonSuivi;
    if (!pl.BotActif()) return pl.RaisonArret.empty() ? TVue::NonSuivi : TVue::Excuse;
    if (!cm->InterfaceOrvane || !cm->InterfaceOrvane->ConnexionOrvaneOK) return TVue::Excuse;
    const bool fishing = cm->PecheManager && !cm->PecheManager->CycleFini;
    return fishing || !cm->KMManager->LootPhase.empty() ? TVue::Occupe : TVue::Suivi;
  };
  while (watch.Elapsed(world) < o.DurationMs && f.Broken.empty()) {
    const uint64_t step = std::min<uint64_t>(1000, o.DurationMs - watch.Elapsed(world));
    sim.RunFor(step);
    // The windows bring the world up to date as they repaint; with every one of them closed, the
    // game goes on all the same.
    if (std::none_of(gameWindows.begin(), gameWindows.end(), [&](plat::WindowHandle h) { return sim.Window(h) && sim.Window(h)->Alive; }))
      world.AdvanceTo(sim.Now());
    f.Broken = watch.Sample(world, static_cast<double>(step) / 1000.0, f, vue);
    if (f.Broken.empty()) f.Broken = witness.Check();
    // What every reader has taken in is forgotten, so that memory stays flat over a long run.
    if (f.Broken.empty()) faulty.DropInputs(faulty.InputsDropped() + faulty.Inputs().size());
    desktop.DropSeenCursorMoves();
  }
  if (f.Broken.empty()) f.Broken = witness.Check();
  if (f.Broken.empty()) f.Broken = watch.ForeignInput();
  for (const sim::TFaultRecord& r : faulty.Faults()) ++f.FaultsInjected[sim::FaultName(r.Kind)];
  f.KeysChecked = witness.KeysChecked();
  f.ClicksChecked = witness.ClicksChecked();
  f.InterleavedBetweenSteps = witness.InterleavedBetweenSteps();
  watch.Finish(world, f, [&](size_t k) {
    const TCreatureManager* cm = ManagerOf(desktop, p.Characters[k]);
    return cm ? TaskName(cm->Player->TachePermanente->GetTache()) : std::string("none");
  });
  const std::vector<std::string> lines = trace.Trace_Memo().Lines();
  f.TraceErrors = std::count(lines.begin(), lines.end(), "----------ERROR----------");
  f.TraceWarnings = std::count(lines.begin(), lines.end(), "---Warning---");
  f.DatagramsSent = static_cast<int64_t>(sim.DatagramsSunk());
  if (DM && DM->DebugClient_Comm())
    f.DatagramsQueued = static_cast<int64_t>(DM->DebugClient_Comm()->SendBuffer().size());
  if (!o.TraceFile.empty()) {
    std::ofstream out(o.TraceFile, std::ios::binary);
    for (const std::string& l : lines) out << l << "\n";
  }
  form.reset();
  M.EchoToStdout = echo;
}

}  // namespace

TItemLedger::TItemLedger(practice::TPracticeWorld& w, const std::vector<int32_t>& chars) {
  for (int32_t i : chars)
    for (const auto& [at, slot] : w.Character(i)->Bags)
      if (!slot.Item.empty()) FAllowed[i][slot.Item] += slot.Count;
}

void TItemLedger::Note(const practice::TPracticeEvent& e) {
  const size_t plus = e.Text.rfind(" +");
  if (e.Kind != "item" || plus == std::string::npos || !FAllowed.count(e.Character)) return;
  FAllowed[e.Character][e.Text.substr(0, plus)] += std::atoll(e.Text.c_str() + plus + 2);
}

std::string TItemLedger::Check(practice::TPracticeWorld& w) {
  const auto& events = w.Log().Events();
  for (; FSeen < events.size(); ++FSeen) Note(events[FSeen]);
  // What each character holds, item by item in name order: its slots sorted by item name, each
  // run of one name summed (storage kept between checks).
  std::vector<std::pair<std::string_view, int64_t>>& held = FHeld;
  for (const auto& [i, allowed] : FAllowed) {
    held.clear();
    for (const auto& [at, slot] : w.Character(i)->Bags)
      if (!slot.Item.empty()) held.emplace_back(slot.Item, slot.Count);
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < held.size();) {
      const std::string_view item = held[k].first;
      int64_t count = 0;
      for (; k < held.size() && held[k].first == item; ++k) count += held[k].second;
      const auto given = allowed.find(item);
      const int64_t permitted = given == allowed.end() ? 0 : given->second;
      if (count > permitted)
        return "character " + std::to_string(i) + " holds " + std::to_string(count) + " " + std::string(item) +
               ", more than the " + std::to_string(permitted) + " it was given or found";
    }
  }
  return "";
}

TInputWitness::TInputWitness(sim::TFaultyPlatform& p, std::function<int32_t(plat::WindowHandle)> characterOf,
                             std::function<bool(int32_t)> sequenceOpen)
    : FPlatform(p), FCharacterOf(std::move(characterOf)), FSequenceOpen(std::move(sequenceOpen)) {
  FPlatform.OnMouseUse = [this] { MouseUse(); };
  FPlatform.OnTurnEnd = [this] { TurnEnd(); };
}

namespace {
std::string WindowName(int32_t character, plat::WindowHandle w) {
  if (character != 0) return "character " + std::to_string(character) + "'s window";
  if (w == 0) return "the desktop";
  std::ostringstream s;
  s << "window 0x" << std::hex << w << ", not a played game window";
  return s.str();
}
}  // namespace

void TInputWitness::DropClosed() {
  for (auto it = FHolding.begin(); it != FHolding.end();) it = FSequenceOpen(it->first) ? std::next(it) : FHolding.erase(it);
}

void TInputWitness::MouseUse() {
  const int32_t acting = FCharacterOf(FPlatform.ActingWindow());
  DropClosed();
  for (auto& [c, hold] : FHolding) {
    if (c == acting) continue;
    if (FPlatform.TurnRunning(hold.Turn)) {
      if (FBroken.empty())
        FBroken = (acting != 0 ? "character " + std::to_string(acting) + "'s sequence" : std::string("a sequence")) +
                  " used the mouse in the middle of a step of character " + std::to_string(c) +
                  "'s loot or fishing sequence (interleaved on the shared mouse) at " +
                  std::to_string(FPlatform.Now()) + " ms";
    } else if (!hold.Counted) {
      hold.Counted = true;
      ++FBetweenSteps;
    }
  }
  if (acting != 0 && FSequenceOpen(acting)) {
    const auto it = FHolding.find(acting);
    if (it == FHolding.end()) FHolding[acting] = THold{FPlatform.CurrentTurn(), false};
    else it->second.Turn = FPlatform.CurrentTurn();
  }
}

void TInputWitness::TurnEnd() {
  // Every step of a sequence is a timer event: a sequence that ended did so before its event ended.
  DropClosed();
  for (const auto& [w, key] : FPlatform.HeldModifiers())
    if (FBroken.empty())
      FBroken = "key " + std::to_string(key) + " is still held down in " + WindowName(FCharacterOf(w), w) +
                " after a timer event ended";
}

std::string TInputWitness::Check() {
  const auto& inputs = FPlatform.Inputs();
  const size_t dropped = FPlatform.InputsDropped();
  for (; FSeen < dropped + inputs.size(); ++FSeen) {
    const sim::TInputRecord& r = inputs[FSeen - dropped];
    ++(r.Click ? FClicks : FKeys);
    if (!FBroken.empty()) continue;
    const int32_t reached = FCharacterOf(r.Reached), acting = FCharacterOf(r.Acting);
    if (reached == 0 || (acting != 0 && reached != acting))
      FBroken = std::string(r.Click ? "a click" : "a key") +
                (acting != 0 ? " of character " + std::to_string(acting) + "'s sequence" : "") + " reached " +
                WindowName(reached, r.Reached) + " at " + std::to_string(r.Time) + " ms";
  }
  if (FBroken.empty() && FPlatform.StalePastes() > 0)
    FBroken = "a chat line was pasted from a clipboard that did not hold the text its sequence put there";
  return FBroken;
}

bool ParseSimOptions(const std::vector<std::string>& args, TSimOptions& o, std::string& error) {
  bool timeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--hours" || args[i] == "--minutes") {
      if (timeGiven) return error = "give --hours or --minutes, once", false;
      timeGiven = true;
    }
    if (!ParseOne(args, i, o, error)) return false;
  }
  return true;
}

void CountEvents(const std::string& eventLog, TCharacterFigures& f) {
  std::istringstream in(eventLog);
  std::string line;
  const std::string who = std::to_string(f.Index);
  while (std::getline(in, line)) {
    std::string_view character, rest;
    if (SplitEventLine(line, character, rest) && character == who) CountEventText(rest, f);
  }
}

void Report(TReportWriter& w, const TSimFigures& f) {
  w.Begin("", false);
  w.Begin("Characters", true);
  for (const TCharacterFigures& c : f.Characters) {
    w.Begin("", false);
    w.Number("Index", c.Index);
    w.Text("Name", c.Name);
    w.Text("Classe", c.Classe);
    w.Text("Task", c.Task);
    const std::pair<const char*, int64_t> counts[] = {{"Kills", c.Kills},
                                                      {"Experience", c.Experience},
                                                      {"Levels", c.Levels},
                                                      {"Deaths", c.Deaths},
                                                      {"Looted", c.Looted},
                                                      {"Skinned", c.Skinned},
                                                      {"LootRefused", c.LootRefused},
                                                      {"FishCaught", c.FishCaught},
                                                      {"FishMissed", c.FishMissed},
                                                      {"FishCasts", c.FishCasts},
                                                      {"Casts", c.Casts},
                                                      {"CastsFailed", c.CastsFailed},
                                                      {"ChatCommands", c.ChatCommands},
                                                      {"NotUnderstood", c.NotUnderstood},
                                                      {"ItemsUsed", c.ItemsUsed}};
    for (const auto& [name, v] : counts) w.Number(name, v);
    const std::pair<const char*, double> minutes[] = {
        {"MinutesDead", c.MinutesDead},         {"MinutesResting", c.MinutesResting},
        {"MinutesFighting", c.MinutesFighting}, {"MinutesWalking", c.MinutesWalking},
        {"MinutesStuck", c.MinutesStuck},       {"MinutesIdle", c.MinutesIdle},
        {"LongestIdleMinutes", c.LongestIdleMinutes}, {"Distance", c.Distance}};
    for (const auto& [name, v] : minutes) w.Decimal(name, v);
    w.End();
  }
  w.End();
  w.Decimal("VirtualSeconds", f.VirtualSeconds);
  w.Decimal("WallSeconds", f.WallSeconds);
  w.Decimal("SpeedRatio", f.WallSeconds > 0 ? f.VirtualSeconds / f.WallSeconds : 0.0);
  w.Number("PeakMemoryKb", f.PeakMemoryKb);
  w.Number("MemoryAfterFirstHourKb", f.MemoryAfterFirstHourKb);
  w.Number("MemoryAtEndKb", f.MemoryAtEndKb);
  w.Number("TraceErrors", f.TraceErrors);
  w.Number("TraceWarnings", f.TraceWarnings);
  w.Number("DatagramsSent", f.DatagramsSent);
  w.Number("DatagramsQueued", f.DatagramsQueued);
  w.Number("KeysChecked", f.KeysChecked);
  w.Number("ClicksChecked", f.ClicksChecked);
  w.Number("InterleavedBetweenSteps", f.InterleavedBetweenSteps);
  if (!f.FaultsInjected.empty()) {
    w.Begin("FaultsInjected", false);
    for (const auto& [kind, n] : f.FaultsInjected) w.Number(kind, n);
    w.End();
  }
  w.Text("Broken", f.Broken);
  w.End();
  w.Finish();
}

int SimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TSimOptions o;
  std::string error;
  if (!ParseSimOptions(args, o, error)) {
    err << "tarnix-sim: " << error << "\n" << kUsage;
    return 2;
  }
  TPrepared p;
  if (!Prepare(o, p, error)) {
    err << "tarnix-sim: " << error << "\n";
    return 2;
  }
  // Files named on the command line are the caller's: absolute before the run moves to its folder.
  if (!o.TraceFile.empty()) o.TraceFile = fs::absolute(o.TraceFile).string();
  if (!o.EventsFile.empty()) o.EventsFile = fs::absolute(o.EventsFile).string();
  TWorkDir work(p.Data);
  if (!work.Ok()) {
    err << "tarnix-sim: cannot copy the data folder " << p.Data.string() << " to a work folder\n";
    return 2;
  }
  TSimFigures f;
  if (o.Oracle) RunOracle(o, p, f);
  else Run(o, p, f);
  Report(*(o.Json ? MakeJsonWriter(out) : MakeTextWriter(out)), f);
  if (!f.Broken.empty()) {
    err << "tarnix-sim: the run ended early: " << f.Broken << "\n";
    return 1;
  }
  return 0;
}

}  // namespace simrun
