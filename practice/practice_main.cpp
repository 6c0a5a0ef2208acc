// PracticeClient.exe: one practice game window in real time, for the demo and the Wine tests.
//   PracticeClient.exe [scenario.ini] [--character N] [--seed S] [--size WxH] [--position X,Y]
//                      [--wtf folder] [--events file] [--list-game-windows] [--plan-layout N]
// --events appends every event of the practice world to the file as it happens ("time character
// kind text" lines), for a test to read what came of the program's actions.
// --list-game-windows prints the number of open windows titled "World of Warcraft" and exits with
// that number as its exit code (scripts/run asks it, under Wine, whether a game is already open).
// --plan-layout N prints where N practice windows go on this screen, so that no window covers the
// block of another and Tarnix's main window has its column; the exit code is how many fit.
#include <cstdio>
#include <fstream>
#include <memory>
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

struct TOptions {
  std::string Scenario = "./Data/Practice/Durotar.ini";
  std::string Wtf = "./Data/WTF/Account";
  std::string Events;
  int32_t Character = 1;
  uint64_t Seed = 1;
  int32_t Width = 1024, Height = 768;
  int32_t PlanLayout = 0;
  int32_t Left = -1, Top = -1;
  bool ListWindows = false;
};

bool ParsePair(const std::string& s, char sep, int32_t& a, int32_t& b) {
  const auto f = SplitFields(s, sep);
  int64_t x = 0, y = 0;
  if (f.size() != 2 || !ParseInt(f[0], x) || !ParseInt(f[1], y)) return false;
  a = static_cast<int32_t>(x), b = static_cast<int32_t>(y);
  return true;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string next = i + 1 < argc ? argv[i + 1] : "";
    int64_t v = 0;
    if (a == "--list-game-windows") o.ListWindows = true;
    else if (a == "--plan-layout" && ParseInt(next, v)) o.PlanLayout = static_cast<int32_t>(v), ++i;
    else if (a == "--character" && ParseInt(next, v)) o.Character = static_cast<int32_t>(v), ++i;
    else if (a == "--seed" && ParseInt(next, v)) o.Seed = static_cast<uint64_t>(v), ++i;
    else if (a == "--size" && ParsePair(next, 'x', o.Width, o.Height)) ++i;
    else if (a == "--position" && ParsePair(next, ',', o.Left, o.Top)) ++i;
    else if (a == "--wtf" && !next.empty()) o.Wtf = next, ++i;
    else if (a == "--events" && !next.empty()) o.Events = next, ++i;
    else if (!a.empty() && a[0] != '-') o.Scenario = a;
  }
  return o;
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

plat::TCursorShape ShapeOf(TCursorKind k) {
  if (k == TCursorKind::Loot) return plat::TCursorShape::Hand;
  if (k == TCursorKind::Bobber) return plat::TCursorShape::Cross;
  return plat::TCursorShape::Arrow;
}

class TPracticeWindow {
 public:
  TPracticeWindow(TPracticeWorld& world, const TOptions& o)
      : FClient(world, o.Character, 250), FWidth(o.Width), FHeight(o.Height) {
    plat::IToolkit& tk = plat::Toolkit();
    FForm = tk.CreateForm();
    FForm->SetCaption("World of Warcraft");
    FForm->SetClientSize(o.Width, o.Height);
    if (o.Left >= 0 && o.Top >= 0) FForm->SetPosition(o.Left, o.Top);
    FView = tk.CreatePaintBox(*FForm);
    FView->SetBounds(0, 0, o.Width, o.Height);
    Wire();
    FTimer = plat::Clock().CreateTimer();
    FTimer->SetInterval(50);
    FTimer->SetOnTimer([this] { Frame(); });
    FTimer->SetEnabled(true);
    Frame();
  }
  plat::IForm& Form() { return *FForm; }

 private:
  uint64_t Now() const { return plat::Clock().TickCount64(); }
  TOrvanePoint ToOrvane(plat::TPoint p) const { return {p.X * 1024.0 / FWidth, p.Y * 768.0 / FHeight}; }

  void Wire() {
    FForm->SetOnKey([this](uint32_t message, uint64_t vk) {
      FClient.OnKey(Now(), message, vk, [] { return plat::Clipboard().GetText(); });
    });
    FView->SetOnMouseDown([this](plat::TMouseButton b, bool shift, plat::TPoint p) {
      if (b == plat::TMouseButton::Middle) return;
      FClient.OnMouse(Now(), b == plat::TMouseButton::Left ? plat::MOUSE_LEFTDOWN : plat::MOUSE_RIGHTDOWN, ToOrvane(p),
                      shift);
    });
    FView->SetOnMouseMove([this](plat::TPoint p) { FClient.CursorSeen(ToOrvane(p)); });
    FView->SetCursorFor([this](plat::TPoint p) {
      FClient.World().AdvanceTo(Now());
      return ShapeOf(FClient.CursorAt(ToOrvane(p)));
    });
  }

  void Frame() {
    FClient.World().AdvanceTo(Now());
    FPicture.SetSize(FWidth, FHeight);
    RenderScene(FClient, FClient.BuildBlock(Now()), FPicture);
    FView->SetPicture(FPicture);
  }

  TPracticeClient FClient;
  int32_t FWidth, FHeight;
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<plat::IPaintBox> FView;
  std::unique_ptr<plat::ITimer> FTimer;
  plat::TBitmap FPicture;
};

// Prints "X,Y WxH" (the window's place and its client size) for each practice window that fits
// this screen uncovered, and exits with their number.
int PlanLayout(int32_t count) {
  auto probe = plat::Toolkit().CreateForm();
  probe->SetClientSize(400, 300);
  const plat::TPoint outer = probe->OuterSize(), client = probe->ClientSize();
  const plat::TPoint frame{outer.X - client.X, outer.Y - client.Y};
  const TPracticeLayout layout = PlanPracticeWindows(plat::Screen().ScreenSize(), count, frame);
  for (const plat::TRect& r : layout.Clients)
    std::printf("%d,%d %dx%d\n", r.Left - frame.X / 2, r.Top - (frame.Y - frame.X / 2), r.Width(), r.Height());
  std::fflush(stdout);
  return static_cast<int>(layout.Clients.size());
}

int PracticeMain(const TOptions& o) {
  if (o.PlanLayout > 0) return PlanLayout(o.PlanLayout);
  if (o.ListWindows) {
    const int n = CountGameWindows();
    std::printf("%d\n", n);
    std::fflush(stdout);
    return n;
  }
  plat::System().Randomize(o.Seed);
  TPracticeWorld world;
  if (!LoadScenarioFile(o.Scenario, world) || !world.Character(o.Character)) {
    M.Error("PracticeClient : scenario ou personnage introuvable : " + o.Scenario);
    return 2;
  }
  std::ofstream events;
  if (!o.Events.empty()) {
    events.open(o.Events, std::ios::binary | std::ios::app);
    world.Log().OnAdd = [&events](const TPracticeEvent& e) {
      events << e.Time << ' ' << e.Character << ' ' << e.Kind << ' ' << e.Text << '\n';
      events.flush();
    };
  }
  world.AdvanceTo(plat::Clock().TickCount64());
  TPracticeWindow window(world, o);
  // The game writes its saved variables; written at start, the table matches the add-on's indexes.
  const int32_t account = world.Character(o.Character)->Account;
  WriteSavedVariables(o.Wtf, AccountName(account), TAddon(world, o.Character, 250).Strings(), world, account);
  window.Form().SetOnClose([] { return true; });
  window.Form().Show();
  plat::Toolkit().Run(window.Form());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto platform = plat::CreateWin32Platform();
  plat::PlatformGuard guard(*platform);
  return PracticeMain(ParseOptions(argc, argv));
}
