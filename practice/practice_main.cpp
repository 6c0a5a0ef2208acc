// PracticeClient.exe: practice game windows in real time, for the demo and the Wine tests.
//   PracticeClient.exe [scenario.ini] [--character N | --characters N,N,...] [--seed S] [--size WxH]
//                      [--position X,Y] [--wtf folder] [--events file] [--list-game-windows] [--plan-layout N]
// --characters 1,2,3,4 plays up to four characters of the scenario in one shared world (one clock,
// one set of creatures), a "World of Warcraft" window each; --character N (the default: 1) plays one.
// With several characters and neither --size nor --position, the windows go side by side as
// --plan-layout plans them; with either, every window has that client size (default 1024x768) and
// they stand in one row from that position (default 0,0). Closing a window removes that character's
// window only; the program ends with its last window.
// --events appends every event of the practice world to the file as it happens ("time character
// kind text" lines, the character being its number in the scenario), including a "position X Y"
// line of each played character every second, for a test to read what came of the program's actions.
// --list-game-windows prints the number of open windows titled "World of Warcraft" and exits with
// that number as its exit code (scripts/run asks it, under Wine, whether a game is already open).
// --plan-layout N prints where N practice windows go on this screen, so that no window covers the
// block of another and Tarnix's main window has its column; the exit code is how many fit.
// A bad option or value, or a character not in the scenario: a message and exit code 2.
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "diagnostics/ltrace_unit.h"
#include "platform/platform.h"
#include "platform/toolkit.h"
#include "platform/win32/win32_platform.h"
#include "practice/practice_client.h"
#include "practice/practice_ini.h"
#include "practice/practice_layout.h"
#include "practice/practice_scenario.h"
#include "practice/practice_view.h"

namespace {

using namespace practice;

constexpr const char* kUsage =
    "usage: PracticeClient.exe [scenario.ini] [--character N | --characters N,N,...] [--seed S] [--size WxH]\n"
    "                          [--position X,Y] [--wtf folder] [--events file] [--list-game-windows]\n"
    "                          [--plan-layout N]\n";

int Refuse(const std::string& why) {
  std::fprintf(stderr, "PracticeClient: %s\n%s", why.c_str(), kUsage);
  std::fflush(stderr);
  return 2;
}

int CountGameWindows() {
  int n = 0;
  plat::Windows().EnumWindows([&](plat::WindowHandle w) {
    if (plat::Windows().WindowTitle(w) == "World of Warcraft") ++n;
    return true;
  });
  return n;
}

// The account that the type-1 record names: line k of the program's account list.
std::string AccountName(int32_t k) {
  std::ifstream in("./Data/Comptes.txt");
  std::string line;
  for (int32_t i = 1; std::getline(in, line); ++i)
    if (i == k && !Trim(line).empty()) return Trim(line);
  return "PRATIQUE" + std::to_string(k);
}

// A window's outer size minus its client size, measured on a form never shown.
plat::TPoint WindowFrame() {
  auto probe = plat::Toolkit().CreateForm();
  probe->SetClientSize(400, 300);
  const plat::TPoint outer = probe->OuterSize(), client = probe->ClientSize();
  return {outer.X - client.X, outer.Y - client.Y};
}

// Prints "X,Y WxH" (the window's place and its client size) for each practice window that fits
// this screen uncovered, and exits with their number.
int PlanLayout(int32_t count) {
  const plat::TPoint frame = WindowFrame();
  const TPracticeLayout layout = PlanPracticeWindows(plat::Screen().ScreenSize(), count, frame);
  for (const plat::TRect& r : layout.Clients) {
    const plat::TPoint at = OuterTopLeft(r, frame);
    std::printf("%d,%d %dx%d\n", at.X, at.Y, r.Width(), r.Height());
  }
  std::fflush(stdout);
  return static_cast<int>(layout.Clients.size());
}

int PracticeMain(const TPracticeOptions& o) {
  if (o.PlanLayout > 0) return PlanLayout(o.PlanLayout);
  if (o.ListWindows) {
    const int n = CountGameWindows();
    std::printf("%d\n", n);
    std::fflush(stdout);
    return n;
  }
  plat::System().Randomize(o.Seed);
  TPracticeWorld world;
  if (!LoadScenarioFile(o.Scenario, world)) {
    M.Error("PracticeClient : scenario ou personnage introuvable : " + o.Scenario);
    return Refuse("cannot read the scenario " + o.Scenario);
  }
  std::string error;
  if (!CheckPracticeCharacters(world, o.Characters, error)) return Refuse(error + " " + o.Scenario);
  std::ofstream events;
  if (!o.Events.empty()) {
    events.open(o.Events, std::ios::binary | std::ios::app);
    if (!events) return Refuse("cannot write the event log " + o.Events);
    world.Log().OnAdd = [&events](const TPracticeEvent& e) {
      events << e.Time << ' ' << e.Character << ' ' << e.Kind << ' ' << e.Text << '\n';
      events.flush();
    };
  }
  world.AdvanceTo(plat::Clock().TickCount64());
  TPracticeSession session(world, o.Characters, PlacePracticeWindows(o, plat::Screen().ScreenSize(), WindowFrame()));
  // The game writes its saved variables; written at start, the table matches the add-on's indexes.
  std::set<int32_t> accounts;
  for (int32_t k : o.Characters) {
    const int32_t account = world.Character(k)->Account;
    if (accounts.insert(account).second)
      WriteSavedVariables(o.Wtf, AccountName(account), TAddon(world, k, 250).Strings(), world, account);
  }
  session.Show();
  session.Run();
  world.Log().OnAdd = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto platform = plat::CreateWin32Platform();
  plat::PlatformGuard guard(*platform);
  TPracticeOptions options;
  std::string error;
  if (!ParsePracticeOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) return Refuse(error);
  return PracticeMain(options);
}
