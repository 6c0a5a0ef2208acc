// The soak: four characters (farm, farm, assist, fish) for a long virtual run of the whole
// program against the practice world. Reports the speed ratio (virtual seconds per wall second),
// peak memory, the memory growth after the first virtual hour and the trace errors per hour.
//   tarnix_bench_sim [--benchmark_filter=...]   TARNIX_SOAK_HOURS (default 24) sets the length.
// BM_SimRatio/N: the shipped scenario with its first N characters (bots on, farming) for ten
// virtual minutes; its speed_ratio counter is the figure (virtual seconds per wall second).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/simrun.h"

namespace {

double Field(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 3);
}

void BM_SoakFourCharacters(benchmark::State& state) {
  const char* hours = std::getenv("TARNIX_SOAK_HOURS");
  const std::vector<std::string> args = {"--data",   TARNIX_SOURCE_DIR "/Data",
                                         "--hours",  hours ? hours : "24",
                                         "--task",   "1=farm",
                                         "--task",   "2=farm",
                                         "--task",   "3=assist",  // the mage, behind the warlock
                                         "--task",   "4=fish",    // the warrior, at the fishing spot
                                         "--leader", "1",
                                         "--json"};
  std::string json;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (simrun::SimMain(args, out, err) != 0) state.SkipWithError(err.str().c_str());
    json = out.str();
  }
  const double virtualSeconds = Field(json, "VirtualSeconds");
  state.counters["speed_ratio"] = Field(json, "SpeedRatio");
  state.counters["peak_memory_kb"] = Field(json, "PeakMemoryKb");
  state.counters["memory_growth_after_first_hour_kb"] =
      Field(json, "MemoryAtEndKb") - Field(json, "MemoryAfterFirstHourKb");
  state.counters["trace_errors_per_hour"] = virtualSeconds > 0 ? Field(json, "TraceErrors") * 3600 / virtualSeconds : 0;
}
BENCHMARK(BM_SoakFourCharacters)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SimRatio(benchmark::State& state) {
  std::string characters;
  for (int64_t i = 1; i <= state.range(0); ++i) characters += (i > 1 ? "," : "") + std::to_string(i);
  const std::vector<std::string> args = {"--data", TARNIX_SOURCE_DIR "/Data", "--minutes", "10", "--characters",
                                         characters, "--json"};
  std::string json;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (simrun::SimMain(args, out, err) != 0) state.SkipWithError(err.str().c_str());
    json = out.str();
  }
  state.counters["speed_ratio"] = Field(json, "SpeedRatio");
}
BENCHMARK(BM_SimRatio)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
