// The route path search, plain rescanning version against the heap version, on connected random
// route graphs. The walk goes corner to corner, so the tree covers most of the graph.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/route_search_oracle.h"
#include "core/zones_unit.h"

namespace {

struct TCase {
  std::unique_ptr<TGraph> Graph;
  const TGraphSommet* Begin;
  const TGraphSommet* End;
};

TCase MakeCase(int32_t vertices) {
  std::mt19937_64 rng(static_cast<uint64_t>(vertices) * 7919);
  oracle::TRandomGraphOptions o;
  o.Vertices = vertices;
  o.ExtraEdges = vertices / 2;
  TCase c;
  c.Graph = oracle::RandomRouteGraph(rng, o);
  c.Begin = FindNearestSommet(*c.Graph, Int64Point(0, 0));
  c.End = FindNearestSommet(*c.Graph, Int64Point(1000000, 1000000));
  return c;
}

const TCase& CaseFor(int32_t vertices) {
  static TCase c300 = MakeCase(300), c2000 = MakeCase(2000), c5000 = MakeCase(5000);
  return vertices == 300 ? c300 : vertices == 2000 ? c2000 : c5000;
}

void BM_PathSearchLiteral(benchmark::State& state) {
  const TCase& c = CaseFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    auto tree = oracle::LiteralDijkstraTree(*c.Graph, *c.Begin, *c.End);
    auto path = oracle::LiteralReadPath(*tree, *c.Begin, *c.End, c.Begin->ToPoint64(), c.End->ToPoint64());
    benchmark::DoNotOptimize(path);
    state.counters["tree"] = tree->Count();
  }
}

void BM_PathSearchFast(benchmark::State& state) {
  const TCase& c = CaseFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    auto tree = GrowDijkstraTree(*c.Graph, *c.Begin, *c.End);
    auto path = ReadPathFromTree(*tree, *c.Begin, *c.End, c.Begin->ToPoint64(), c.End->ToPoint64());
    benchmark::DoNotOptimize(path);
    state.counters["tree"] = tree->Count();
  }
}

}  // namespace

BENCHMARK(BM_PathSearchLiteral)->Arg(300)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSearchFast)->Arg(300)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
