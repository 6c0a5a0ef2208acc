// The route path search on connected random route graphs, three ways in the same binary: the
// project's search (the path as the zone builds it; apart, the same with its tree made into vertex
// objects, as when the tree is read as a graph), the plain rescanning search it must
// match, and a plain binary-heap search over adjacency arrays that reuses its workspace, the
// reference for speed. The walk goes corner to corner, so the tree covers most of the graph.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/lutils_unit.h"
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
  static std::unordered_map<int32_t, TCase> cases;
  auto it = cases.find(vertices);
  if (it == cases.end()) it = cases.emplace(vertices, MakeCase(vertices)).first;
  return it->second;
}

// Plain Dijkstra with a binary heap over arrays of vertex numbers; the arrays are built once per
// graph, and the distance, parent and heap storage are kept from one search to the next.
class TPlainHeapSearch {
 public:
  explicit TPlainHeapSearch(const TGraph& g) {
    std::unordered_map<const TGraphSommet*, int32_t> id;
    for (int32_t i = 0; i < g.Count(); ++i) id.emplace(g.Sommet(i), i);
    FStart.push_back(0);
    for (int32_t i = 0; i < g.Count(); ++i) {
      for (const TGraphSommet* n : g.Sommet(i)->Aretes) {
        FTo.push_back(id.at(n));
        FLength.push_back(Distance(g.Sommet(i)->ToPoint64(), n->ToPoint64()));
      }
      FStart.push_back(static_cast<int32_t>(FTo.size()));
    }
    FDist.assign(static_cast<size_t>(g.Count()), 0);
    FParent.assign(static_cast<size_t>(g.Count()), -1);
    FDone.assign(static_cast<size_t>(g.Count()), 0);
    FHeap.reserve(static_cast<size_t>(g.Count()) * 2);
  }
  // The vertex numbers from begin to end, in FPath.
  void Search(int32_t begin, int32_t end) {
    for (int32_t v : FTouched) {
      FDone[static_cast<size_t>(v)] = 0;
      FParent[static_cast<size_t>(v)] = -1;
    }
    FTouched.clear();
    FHeap.clear();
    FPath.clear();
    auto touch = [&](int32_t v, double d, int32_t parent) {
      if (FParent[static_cast<size_t>(v)] == -1 && v != begin) FTouched.push_back(v);
      FDist[static_cast<size_t>(v)] = d;
      FParent[static_cast<size_t>(v)] = parent;
      FHeap.push_back({d, v});
      std::push_heap(FHeap.begin(), FHeap.end(), std::greater<>());
    };
    FTouched.push_back(begin);
    touch(begin, 0, -2);
    while (!FHeap.empty()) {
      std::pop_heap(FHeap.begin(), FHeap.end(), std::greater<>());
      const auto [d, v] = FHeap.back();
      FHeap.pop_back();
      if (FDone[static_cast<size_t>(v)] || d > FDist[static_cast<size_t>(v)]) continue;
      FDone[static_cast<size_t>(v)] = 1;
      if (v == end) break;
      for (int32_t k = FStart[static_cast<size_t>(v)]; k < FStart[static_cast<size_t>(v) + 1]; ++k) {
        const int32_t n = FTo[static_cast<size_t>(k)];
        const double nd = d + FLength[static_cast<size_t>(k)];
        if (FDone[static_cast<size_t>(n)]) continue;
        if (FParent[static_cast<size_t>(n)] != -1 && !(nd < FDist[static_cast<size_t>(n)])) continue;
        touch(n, nd, v);
      }
    }
    for (int32_t v = end; v >= 0 && FParent[static_cast<size_t>(v)] != -1; v = FParent[static_cast<size_t>(v)])
      FPath.push_back(v);
  }
  const std::vector<int32_t>& Path() const { return FPath; }

 private:
  std::vector<int32_t> FStart, FTo;
  std::vector<double> FLength, FDist;
  std::vector<int32_t> FParent, FTouched, FPath;
  std::vector<char> FDone;
  std::vector<std::pair<double, int32_t>> FHeap;
};

int32_t IndexOf(const TGraph& g, const TGraphSommet* s) {
  for (int32_t i = 0; i < g.Count(); ++i)
    if (g.Sommet(i) == s) return i;
  return -1;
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

// What a zone does for a path: the search into its kept tree, the path read from it; with
// treeGraph, the tree also made into vertex objects, as when it is read as a graph.
void RunProjectSearch(benchmark::State& state, bool treeGraph) {
  const TCase& c = CaseFor(static_cast<int32_t>(state.range(0)));
  TSearchTree tree;
  for (auto _ : state) {
    SearchDijkstraTree(*c.Graph, *c.Begin, *c.End, tree);
    auto path = ReadPathFromSearch(tree, *c.Begin, *c.End, c.Begin->ToPoint64(), c.End->ToPoint64());
    benchmark::DoNotOptimize(path);
    if (treeGraph) benchmark::DoNotOptimize(tree->Count());
  }
  state.counters["tree"] = tree.Count();
}

void BM_PathSearchProject(benchmark::State& state) { RunProjectSearch(state, false); }
void BM_PathSearchProjectTreeGraph(benchmark::State& state) { RunProjectSearch(state, true); }

void BM_PathSearchPlainHeap(benchmark::State& state) {
  const TCase& c = CaseFor(static_cast<int32_t>(state.range(0)));
  TPlainHeapSearch search(*c.Graph);
  const int32_t begin = IndexOf(*c.Graph, c.Begin), end = IndexOf(*c.Graph, c.End);
  for (auto _ : state) {
    search.Search(begin, end);
    benchmark::DoNotOptimize(search.Path().data());
  }
  state.counters["path"] = static_cast<double>(search.Path().size());
}

}  // namespace

// The literal search is quadratic: only the small sizes.
BENCHMARK(BM_PathSearchLiteral)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSearchProject)->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSearchProjectTreeGraph)->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSearchPlainHeap)->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
