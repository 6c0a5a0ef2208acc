// tarnix-sim: the whole program (main window, root objects, every timer) against in-process
// practice games on the simulated platform, for hours of virtual time, as fast as the machine
// allows. The figures come from the practice world's own event log: what really happened, not
// what Tarnix believes.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sim/sim_faults.h"

class TReportWriter;
namespace practice {
class TPracticeWorld;
struct TPracticeEvent;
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
  // Faults of the desktop injected into the run, each chance taken with FaultRate; the seed decides
  // when they strike.
  std::set<sim::TFaultKind> Faults;
  double FaultRate = 0.02;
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
  // Neither walking, fighting, resting, looting, fishing, casting nor dead, while its window could
  // be read and its automation was on; and the longest such stretch.
  double MinutesIdle = 0, LongestIdleMinutes = 0;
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
  // Under faults: how many of each kind struck, and the keys and clicks checked for their window.
  std::map<std::string, int64_t> FaultsInjected;
  int64_t KeysChecked = 0, ClicksChecked = 0, InterleavedBetweenSteps = 0;
};

// The desktop invariants of a run of the program, seen from the platform: every key and click
// reached the game window of the character whose sequence sent it; no window used the shared mouse
// while another window's loot or fishing step that had moved it was still running; no modifier key
// stayed down once a timer event ended; no chat line received a clipboard other than the text its
// sequence put there.
// A loot sequence sweeps in one timer event and clicks in a later one: another window may use the
// mouse in between. That is counted, not an error: the click computes its point again from the
// add-on's coordinates, so nothing of the sweep's cursor position is relied on.
class TInputWitness {
 public:
  // characterOf names the played character of a window (0: not a played game window);
  // sequenceOpen tells whether a character's loot or fishing sequence is under way.
  TInputWitness(sim::TFaultyPlatform& p, std::function<int32_t(plat::WindowHandle)> characterOf,
                std::function<bool(int32_t)> sequenceOpen);
  // The first invariant broken so far, or "". Checks the keys and clicks recorded since the last call.
  std::string Check();
  int64_t KeysChecked() const { return FKeys; }
  int64_t ClicksChecked() const { return FClicks; }
  // Sequences of one window that another window's mouse use came between two steps of.
  int64_t InterleavedBetweenSteps() const { return FBetweenSteps; }

 private:
  void DropClosed();
  void MouseUse();
  void TurnEnd();
  sim::TFaultyPlatform& FPlatform;
  std::function<int32_t(plat::WindowHandle)> FCharacterOf;
  std::function<bool(int32_t)> FSequenceOpen;
  // Characters whose open sequence has used the mouse: the turn of its last use, and whether another
  // window's use came between its steps already.
  struct THold {
    uint64_t Turn;
    bool Counted;
  };
  std::map<int32_t, THold> FHolding;
  int64_t FBetweenSteps = 0;
  size_t FSeen = 0;
  int64_t FKeys = 0, FClicks = 0;
  std::string FBroken;
};

// Every item a character holds came from the scenario or from the world's own gifts (loot,
// skinning, fishing, conjuring, a soul shard), each of which the world records as an "item" event
// ("name +count"). A world invariant of every run.
class TItemLedger {
 public:
  TItemLedger(practice::TPracticeWorld& w, const std::vector<int32_t>& chars);
  // Takes one gift into account (any other event changes nothing).
  void Note(const practice::TPracticeEvent& e);
  // The first character holding more of an item than it was ever given, or "": the gifts still
  // kept in the world's log are taken into account first.
  std::string Check(practice::TPracticeWorld& w);

 private:
  std::map<int32_t, std::map<std::string, int64_t, std::less<>>> FAllowed;
  size_t FSeen = 0;
  std::vector<std::pair<std::string_view, int64_t>> FHeld;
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
