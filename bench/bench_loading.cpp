// Loading a route file through the INI reader, next to a plain one-pass reader of the same file
// that builds the same graph: the reference for "linear in the size of the file".
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unordered_map>

#include "common/lini_manager_unit.h"
#include "core/coordkey.h"
#include "core/zones_unit.h"

namespace {

// A route file of `edges` edges over about edges / 1.5 points, as the program writes it.
std::string RouteFileOf(int32_t edges) {
  std::mt19937_64 rng(static_cast<uint64_t>(edges));
  const int32_t points = std::max(2, edges * 2 / 3);
  std::uniform_int_distribution<int32_t> coord(0, 1000000), pick(0, points - 1);
  std::vector<std::pair<int32_t, int32_t>> at(static_cast<size_t>(points));
  for (auto& p : at) p = {coord(rng), coord(rng)};
  std::string text;
  for (int32_t n = 1; n <= edges; ++n) {
    const auto a = at[static_cast<size_t>(n <= points - 1 ? n : pick(rng))];
    const auto b = at[static_cast<size_t>(n <= points - 1 ? n - 1 : pick(rng))];
    text += "[arete-" + std::to_string(n) + "]\r\n   x1=" + std::to_string(a.first) +
            "\r\n   y1=" + std::to_string(a.second) + "\r\n   x2=" + std::to_string(b.first) +
            "\r\n   y2=" + std::to_string(b.second) + "\r\n";
  }
  return text;
}

const std::string& FileFor(int32_t edges) {
  static std::unordered_map<int32_t, std::string> files;
  auto [it, added] = files.emplace(edges, "");
  if (added) {
    it->second =
        (std::filesystem::temp_directory_path() / ("tarnix_bench_route_" + std::to_string(edges) + ".ini")).string();
    std::ofstream(it->second, std::ios::binary) << RouteFileOf(edges);
  }
  return it->second;
}

// The reference: one pass over the bytes, sections in file order, no look-ups by name.
void PlainLoad(TGraph& g, const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unordered_map<TCoordKey, TGraphSommet*, TCoordKeyHash> at;
  auto vertexAt = [&](int64_t x, int64_t y) {
    auto [it, added] = at.emplace(TCoordKey{x, y}, nullptr);
    if (added) it->second = g.Add(std::make_unique<TGraphSommet>(x, y));
    return it->second;
  };
  int64_t v[4] = {0, 0, 0, 0};
  int seen = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) e = text.size();
    const size_t eq = text.find('=', i);
    if (eq < e && eq >= i + 2) {
      const int k = (text[eq - 2] == 'y' ? 1 : 0) + (text[eq - 1] == '2' ? 2 : 0);
      std::from_chars(text.data() + eq + 1, text.data() + e, v[k]);
      if (++seen == 4) {
        g.Link(vertexAt(v[0], v[1]), vertexAt(v[2], v[3]));
        seen = 0;
      }
    }
    i = e + 1;
  }
}

void BM_RouteLoadIni(benchmark::State& state) {
  const std::string& file = FileFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    TGraph g;
    LoadRouteFile(g, file);
    benchmark::DoNotOptimize(g.Count());
  }
}

// The INI reader alone on the same files: reading, building the sections, freeing them.
void BM_IniLoadRouteFile(benchmark::State& state) {
  const std::string& file = FileFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    TIniManager ini(file);
    benchmark::DoNotOptimize(ini.SectionCount());
  }
}

void BM_RouteLoadPlain(benchmark::State& state) {
  const std::string& file = FileFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    TGraph g;
    PlainLoad(g, file);
    benchmark::DoNotOptimize(g.Count());
  }
}

}  // namespace

BENCHMARK(BM_RouteLoadIni)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLoadRouteFile)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteLoadPlain)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
