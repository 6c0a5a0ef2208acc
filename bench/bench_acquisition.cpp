// One acquisition of the block on the simulated desktop: a practice window of 1024 x 768 (its block
// is 899 x 11 pixels) read by the program's channel, next to a plain copy of the same pixels.
//   BM_AcquisitionSim   the whole acquisition: the screen copy (the practice window repainting its
//                       block first, as a live game does), then the sampling and decoding of the lines
//   BM_CaptureSim       the screen copy alone
//   BM_CopySamePixels   copying 899 x 11 pixels from one buffer to another: the reference
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_ini.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"

namespace {

// The shipped scenario's first character in a practice window, and its root object.
class TOneWindow {
 public:
  TOneWindow() : FSimGuard(FSim) {
    std::ifstream in(TARNIX_SOURCE_DIR "/Data/Practice/Durotar.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    practice::TPracticeIni ini;
    ini.LoadFromText(text.str());
    practice::LoadScenario(ini, FWorld);
    FSim.SetScreenSize(2560, 1600);
    FDesktop = std::make_unique<practice::TPracticeSimDesktop>(FSim);
    FGuard = std::make_unique<plat::PlatformGuard>(*FDesktop);
    FEcho = M.EchoToStdout;
    M.EchoToStdout = false;
    FTrace = std::make_unique<TTrace_Form>();
    const plat::WindowHandle w = FDesktop->AddWindow(FWorld, 1, plat::RectFromBounds(8, 27, 1024, 768)).Handle();
    FManager = std::make_unique<TCreatureManager>(w, "");
  }
  ~TOneWindow() {
    FManager.reset();
    FTrace.reset();
    M.EchoToStdout = FEcho;
  }
  TInterfaceOrvane& Channel() { return *FManager->InterfaceOrvane; }

 private:
  sim::SimPlatform FSim{1};
  plat::PlatformGuard FSimGuard;
  practice::TPracticeWorld FWorld;
  std::unique_ptr<practice::TPracticeSimDesktop> FDesktop;
  std::unique_ptr<plat::PlatformGuard> FGuard;
  std::unique_ptr<TTrace_Form> FTrace;
  std::unique_ptr<TCreatureManager> FManager;
  bool FEcho = true;
};

void BM_AcquisitionSim(benchmark::State& state) {
  TOneWindow one;
  for (auto _ : state) one.Channel().AcquisitionDesDonnees();
  state.counters["pixels"] = static_cast<double>(one.Channel().CurBitmap.Pixels().size());
}
BENCHMARK(BM_AcquisitionSim)->Unit(benchmark::kMicrosecond);

void BM_CaptureSim(benchmark::State& state) {
  TOneWindow one;
  for (auto _ : state) one.Channel().CopierPixelsTousTypes();
  state.counters["pixels"] = static_cast<double>(one.Channel().CurBitmap.Pixels().size());
}
BENCHMARK(BM_CaptureSim)->Unit(benchmark::kMicrosecond);

void BM_CopySamePixels(benchmark::State& state) {
  const std::vector<plat::TColor> from(899 * 11, plat::RGBColor(1, 2, 3));
  std::vector<plat::TColor> to(from.size());
  for (auto _ : state) {
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(to.size());
}
BENCHMARK(BM_CopySamePixels)->Unit(benchmark::kMicrosecond);

}  // namespace
