// The diagnostics client's send queue while its server does not answer: 10 000 debug notices wait,
// and each new one pushes out the oldest.
//   BM_NoticeOnAFullQueue   one handler notice queued through the debug manager (built, judged, the
//                           oldest line dropped, the new one queued)
//   BM_PlainDequeRotation   the reference: a deque of 10 000 strings of the same length, the front
//                           one popped and a copy of the new text pushed at the back
#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "platform/sim/sim_platform.h"

namespace {

const char* const kFiller = "TCreature.OnFarmTimer";
const char* const kNotice = "TInterfaceOrvane.localOnTimer";

void BM_NoticeOnAFullQueue(benchmark::State& state) {
  sim::SimPlatform platform(1);
  plat::PlatformGuard guard(platform);
  const bool echo = M.EchoToStdout;
  M.EchoToStdout = false;
  {
    TDebugManager dm("Tarnix", "127.0.0.1", 9);  // virtual time never runs: nothing leaves
    for (size_t i = 0; i < CONST_SEND_QUEUE_MAX_LINES; ++i) TDebugManager::DeclareBegin(kFiller);
    for (auto _ : state) TDebugManager::DeclareBegin(kNotice);
    benchmark::DoNotOptimize(dm.DebugClient_Comm()->SendBuffer().size());
  }
  M.EchoToStdout = echo;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoticeOnAFullQueue);

void BM_PlainDequeRotation(benchmark::State& state) {
  std::deque<std::string> queue;
  for (size_t i = 0; i < CONST_SEND_QUEUE_MAX_LINES; ++i) queue.push_back(std::string("DEBUG;Tarnix;DB;") + kFiller);
  const std::string notice = std::string("DEBUG;Tarnix;DB;") + kNotice;
  for (auto _ : state) {
    queue.pop_front();
    queue.push_back(notice);
  }
  benchmark::DoNotOptimize(queue.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainDequeRotation);

}  // namespace
