// tarnix-sim: the whole program (main window, root objects, every timer) against in-process
// practice games on the simulated platform, for hours of virtual time, as fast as the machine
// allows. The figures come from the practice world's own event log: what really happened, not
// what Tarnix believes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class TReportWriter;
namespace practice {
class TPracticeWorld;
}

namespace simrun {

struct TSimOptions {
  std::string Scenario;  // default: <data>/Practice/Durotar.ini
  std::string Data = "Data";
  std::vector<int32_t> Characters;       // empty: every character of the scenario
  std::map<int32_t, std::string> Tasks;  // by character: farm, fish, move, assist, clicker
  int32_t Leader = 0;
  uint64_t DurationMs = 3600 * 1000;
  uint64_t Seed = 1;
  bool Json = false;
  // The practice world's own scripted player instead of Tarnix: the ceiling to compare with.
  bool Oracle = false;
  std::string TraceFile, EventsFile;
};

// Reads the command line (without the program name); false with a message on a bad option.
bool ParseSimOptions(const std::vector<std::string>& args, TSimOptions& o, std::string& error);

struct TCharacterFigures {
  int32_t Index = 0;
  std::string Name, Classe, Task;
  int64_t Kills = 0, Experience = 0, Levels = 0, Deaths = 0;
  int64_t Looted = 0, Skinned = 0, LootRefused = 0;
  int64_t FishCaught = 0, FishMissed = 0, FishCasts = 0;
  int64_t Casts = 0, CastsFailed = 0, ChatCommands = 0, NotUnderstood = 0, ItemsUsed = 0;
  double MinutesDead = 0, MinutesResting = 0, MinutesFighting = 0, MinutesWalking = 0, MinutesStuck = 0;
  double Distance = 0;
};

struct TSimFigures {
  std::vector<TCharacterFigures> Characters;
  double VirtualSeconds = 0, WallSeconds = 0;
  int64_t PeakMemoryKb = 0;
  // Resident memory after the first virtual hour (0 for a shorter run) and at the end.
  int64_t MemoryAfterFirstHourKb = 0, MemoryAtEndKb = 0;
  int64_t TraceErrors = 0, TraceWarnings = 0;
  int64_t DatagramsSent = 0, DatagramsQueued = 0;
  std::string Broken;  // the world invariant that broke, when one did
};

// Every item a character holds came from the scenario or from the world's own gifts (loot,
// skinning, fishing, conjuring, a soul shard), each of which the world records as an "item" event
// ("name +count"). A world invariant of every run.
class TItemLedger {
 public:
  TItemLedger(practice::TPracticeWorld& w, const std::vector<int32_t>& chars);
  // The first character holding more of an item than it was ever given, or "".
  std::string Check(practice::TPracticeWorld& w);

 private:
  std::map<int32_t, std::map<std::string, int64_t>> FAllowed;
  size_t FSeen = 0;
};

// The counts of one character's events in a practice event log ("time character kind text" lines,
// as the world writes them); times are left to the run.
void CountEvents(const std::string& eventLog, TCharacterFigures& f);

// The figures as "Key: value" text or one JSON object, by the writer given.
void Report(TReportWriter& w, const TSimFigures& f);

// The whole tool: 0 after a run, 1 when the run ended early (an invariant broken), 2 on a bad
// option, scenario or data folder (said on err with the file and line).
int SimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace simrun
