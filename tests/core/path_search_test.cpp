// The path search: nearest vertices, the shortest-path tree and the path read back from it, and
// the fast search checked against the plain rescanning one on thousands of random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/coordkey.h"
#include "core/route_search_oracle.h"
#include "core/zones_unit.h"
#include "support/sim_fixture.h"

namespace {

using Coords = std::vector<std::pair<int64_t, int64_t>>;

Coords PathCoords(const TPath* p) {
  Coords out;
  if (!p) return out;
  for (const auto& s : p->Points) out.emplace_back(s->X, s->Y);
  return out;
}

// A graph from a vertex list and edges given as index pairs, in that order.
std::unique_ptr<TGraph> MakeGraph(const Coords& vertices, const std::vector<std::pair<int, int>>& edges) {
  auto g = std::make_unique<TGraph>();
  for (auto [x, y] : vertices) g->Add(std::make_unique<TGraphSommet>(x, y));
  for (auto [a, b] : edges) g->Link(g->Sommet(a), g->Sommet(b));
  return g;
}

// The same graph with every coordinate c at c * AScale + AnOffset: same vertices in the same order,
// same edge lists.
std::unique_ptr<TGraph> Moved(const TGraph& g, int64_t AScale, int64_t AnOffset) {
  auto out = std::make_unique<TGraph>();
  std::unordered_map<const TGraphSommet*, TGraphSommet*> to;
  for (const auto& s : g.Sommets)
    to[s.get()] = out->Add(std::make_unique<TGraphSommet>(s->X * AScale + AnOffset, s->Y * AScale + AnOffset));
  for (const auto& s : g.Sommets)
    for (const TGraphSommet* t : s->Aretes) to.at(s.get())->Aretes.push_back(to.at(t));
  return out;
}

// Same vertices in the same order, same distances, same children in the same order.
void ExpectSameTree(const TGraph& expected, const TGraph& actual, const std::string& what) {
  ASSERT_EQ(expected.Count(), actual.Count()) << what;
  for (int32_t i = 0; i < expected.Count(); ++i) {
    const TGraphSommet* e = expected.Sommet(i);
    const TGraphSommet* a = actual.Sommet(i);
    ASSERT_EQ(e->X, a->X) << what << " vertex " << i;
    ASSERT_EQ(e->Y, a->Y) << what << " vertex " << i;
    ASSERT_EQ(e->DistanceCumulee, a->DistanceCumulee) << what << " vertex " << i;
    ASSERT_EQ(e->Aretes.size(), a->Aretes.size()) << what << " vertex " << i;
    for (size_t j = 0; j < e->Aretes.size(); ++j)
      ASSERT_TRUE(e->Aretes[j]->HasCoordinates(a->Aretes[j])) << what << " vertex " << i << " child " << j;
  }
}

class PathSearchTest : public SimTest {};

}  // namespace

TEST_F(PathSearchTest, TriangleKeepsTheEdgeFromTheEarlierTreeVertexOnATie) {
  // A-B-C on a line with a direct A-C edge: C is reached at 20 from A and from B; A is scanned first.
  auto g = MakeGraph({{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}, {0, 2}});
  auto tree = GrowDijkstraTree(*g, *g->Sommet(0), *g->Sommet(2));
  auto path = ReadPathFromTree(*tree, *g->Sommet(0), *g->Sommet(2), Int64Point(0, 0), Int64Point(20, 0));
  EXPECT_EQ(PathCoords(path.get()), (Coords{{0, 0}, {20, 0}}));
}

TEST_F(PathSearchTest, EqualTotalsGoToTheEarlierEdgeOfTheSameTreeVertex) {
  // From the root, two neighbours at distance 10; the end lies beyond both at the same total.
  auto g = MakeGraph({{0, 0}, {0, 10}, {10, 0}, {10, 10}}, {{0, 2}, {0, 1}, {1, 3}, {2, 3}});
  auto tree = GrowDijkstraTree(*g, *g->Sommet(0), *g->Sommet(3));
  ASSERT_GE(tree->Count(), 3);
  EXPECT_EQ(tree->Sommet(1)->X, 10);  // (10, 0) is the first entry of the root's edge list
  auto path = ReadPathFromTree(*tree, *g->Sommet(0), *g->Sommet(3), Int64Point(0, 0), Int64Point(10, 10));
  EXPECT_EQ(PathCoords(path.get()), (Coords{{0, 0}, {10, 0}, {10, 10}}));
}

TEST_F(PathSearchTest, PathsAroundASingleNearestVertex) {
  TZone zone(nullptr, "", 0);
  zone.ZoneGraph = MakeGraph({{100, 100}, {5000, 5000}}, {{0, 1}});
  // Both positions nearest to V (100, 100): start, V, end.
  auto path = zone.BuildPath(Int64Point(90, 90), Int64Point(120, 130));
  EXPECT_EQ(PathCoords(path.get()), (Coords{{90, 90}, {100, 100}, {120, 130}}));
  // The start lies exactly on V: V, end.
  path = zone.BuildPath(Int64Point(100, 100), Int64Point(120, 130));
  EXPECT_EQ(PathCoords(path.get()), (Coords{{100, 100}, {120, 130}}));
}

TEST_F(PathSearchTest, PathTakesTheShorterOfTwoWays) {
  TZone zone(nullptr, "", 0);
  // Via (0, 1000): 1000 + 6403; via (1000, 0) and (1000, 1000): 2000 + 5657.
  zone.ZoneGraph =
      MakeGraph({{0, 0}, {1000, 0}, {1000, 1000}, {5000, 5000}, {0, 1000}}, {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {4, 3}});
  auto path = zone.BuildPath(Int64Point(-50, 10), Int64Point(5100, 5100));
  EXPECT_EQ(PathCoords(path.get()), (Coords{{-50, 10}, {0, 0}, {0, 1000}, {5000, 5000}, {5100, 5100}}));
}

TEST_F(PathSearchTest, UnreachableEndGivesNoPathAndTheConnectivityError) {
  TZone zone(nullptr, "", 0);
  zone.ZoneGraph = MakeGraph({{0, 0}, {10, 0}, {1000, 1000}, {1010, 1000}}, {{0, 1}, {2, 3}});
  EXPECT_EQ(zone.BuildPath(Int64Point(0, 0), Int64Point(1010, 1000)), nullptr);
  const auto lines = TraceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TZone.BuildDijkstraTree: probleme connexité ?"), lines.end());
  // The tree holds what could be reached.
  EXPECT_EQ(zone.CurDijkstraTree->Count(), 2);
}

// A tree vertex at a position no graph vertex holds (a begin or an end given from outside, or
// reached through an edge to a vertex outside the graph) is reported once as it joins the tree,
// the end included, and leads nowhere.
TEST_F(PathSearchTest, ATreeVertexTheGraphLacksIsReportedOnceEvenAsTheEnd) {
  struct TRow {
    const char* What;
    std::pair<int64_t, int64_t> Begin, End;
    int32_t TreeCount;
  };
  const TRow rows[] = {
      {"end outside, reached by an edge", {0, 0}, {20, 0}, 3},
      {"begin outside", {50, 50}, {0, 0}, 1},
      {"begin and end the same outside position", {20, 0}, {20, 0}, 1},
  };
  auto reports = [this](const std::string& line) {
    const auto lines = TraceLines();
    return std::count(lines.begin(), lines.end(), line);
  };
  for (const TRow& row : rows) {
    auto g = MakeGraph({{0, 0}, {10, 0}}, {{0, 1}});
    TGraphSommet outside(20, 0);
    g->Sommet(0)->Aretes.push_back(&outside);
    const TGraphSommet b(row.Begin.first, row.Begin.second), e(row.End.first, row.End.second);
    const auto& lacked = row.Begin.first == 0 ? row.End : row.Begin;
    const std::string report = "TGraph.GetSommetFromCoords : sommet n'existe pas :  " + std::to_string(lacked.first) +
                               " " + std::to_string(lacked.second);
    const auto before = reports(report);
    TSearchTree tree;
    SearchDijkstraTree(*g, b, e, tree);
    EXPECT_EQ(tree.Count(), row.TreeCount) << row.What;
    EXPECT_EQ(reports(report) - before, 1) << row.What;
  }
}

TEST_F(PathSearchTest, EmptyGraphHasNoNearestVertexAndNoPath) {
  TZone zone(nullptr, "", 0);
  EXPECT_EQ(zone.FindNearestPoint(Int64Point(5, 5)), nullptr);
  EXPECT_EQ(zone.BuildPath(Int64Point(5, 5), Int64Point(50, 50)), nullptr);
  const auto lines = TraceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TGraphSommet.ToPoint64 : point non assigné, tracer l'appel svp"),
            lines.end());
}

TEST_F(PathSearchTest, NearestVertexFirstInListOrderAmongEquals) {
  TZone zone(nullptr, "", 0);
  zone.ZoneGraph = MakeGraph({{10, 0}, {0, 10}, {-10, 0}, {3, 3}}, {});
  EXPECT_EQ(zone.FindNearestPoint(Int64Point(0, 0)), zone.ZoneGraph->Sommet(3));
  zone.ZoneGraph = MakeGraph({{10, 0}, {0, 10}, {-10, 0}}, {});
  EXPECT_EQ(zone.FindNearestPoint(Int64Point(0, 0)), zone.ZoneGraph->Sommet(0));
}

TEST_F(PathSearchTest, NearestNotAlreadyConnectedSkipsThePointAndItsNeighbours) {
  TZone zone(nullptr, "", 0);
  // P at (0, 0) linked to (5, 0); (0, 8) is free; (100, 0) is farther still.
  zone.ZoneGraph = MakeGraph({{100, 0}, {0, 0}, {5, 0}, {0, 8}}, {{1, 2}});
  EXPECT_EQ(zone.FindNearestPointNotAlreadyConnected(Int64Point(0, 0)), zone.ZoneGraph->Sommet(3));
  // The first vertex is the starting candidate and is never tested against the forbidden list.
  zone.ZoneGraph = MakeGraph({{0, 0}, {5, 0}, {900, 0}}, {{0, 1}});
  EXPECT_EQ(zone.FindNearestPointNotAlreadyConnected(Int64Point(0, 0)), zone.ZoneGraph->Sommet(0));
  // A position with no vertex forbids nothing.
  EXPECT_EQ(zone.FindNearestPointNotAlreadyConnected(Int64Point(6, 0)), zone.ZoneGraph->Sommet(1));
}

// No trace window here: thousands of unreachable ends would each rewrite the trace file.
TEST(PathSearchOracle, SameTreeAndPathAsThePlainSearchOnRandomGraphs) {
  std::mt19937_64 rng(20240611);
  int compared = 0, unreachable = 0;
  for (int round = 0; round < 3000; ++round) {
    oracle::TRandomGraphOptions o;
    std::uniform_int_distribution<int32_t> size(1, 60);
    o.Vertices = size(rng);
    o.ExtraEdges = size(rng);
    o.GridStep = (round % 3 == 0) ? 0 : (round % 3 == 1 ? 10 : 250000);  // grids make ties common
    o.Span = (round % 3 == 0) ? 1000000 : 1000;
    if (o.GridStep == 250000) o.Span = 1000000;
    o.Connected = round % 4 != 0;
    o.DuplicateEdges = round % 5 == 0 ? 5 : 0;
    o.DuplicatePositions = round % 7 == 0 ? 3 : 0;
    auto g = oracle::RandomRouteGraph(rng, o);
    std::uniform_int_distribution<int32_t> pick(0, g->Count() - 1);
    const TGraphSommet& b = *g->Sommet(pick(rng));
    const TGraphSommet& e = *g->Sommet(pick(rng));
    const std::string what = "round " + std::to_string(round);
    auto expected = oracle::LiteralDijkstraTree(*g, b, e);
    auto actual = GrowDijkstraTree(*g, b, e);
    ExpectSameTree(*expected, *actual, what);
    const TInt64Point from = Int64Point(b.X - 3, b.Y + 7), to = Int64Point(e.X + 1, e.Y);
    auto expectedPath = oracle::LiteralReadPath(*expected, b, e, from, to);
    auto actualPath = ReadPathFromTree(*actual, b, e, from, to);
    ASSERT_EQ(expectedPath == nullptr, actualPath == nullptr) << what;
    ASSERT_EQ(PathCoords(expectedPath.get()), PathCoords(actualPath.get())) << what;
    ++compared;
    unreachable += expectedPath == nullptr;
    if (HasFatalFailure()) return;
  }
  // Both kinds of ending were exercised.
  EXPECT_EQ(compared, 3000);
  EXPECT_GT(unreachable, 50);
  EXPECT_LT(unreachable, 2000);
}

// The search keeps its indexes with the graph between searches: every kind of edit a graph allows
// must be seen by the next search. Same tree and paths as the plain search after each edit. Each
// edit falls between two searches with no other graph work between them (the plain search makes
// graphs of its own, which would make the next search read the graph again anyway).
TEST(PathSearchOracle, SearchesOfOneGraphFollowItsEdits) {
  std::mt19937_64 rng(24);
  oracle::TRandomGraphOptions o;
  o.Vertices = 40;
  o.ExtraEdges = 20;
  o.GridStep = 10;
  o.Span = 300;
  auto g = oracle::RandomRouteGraph(rng, o);
  // Vertices outside the graph that edges may point at.
  std::vector<std::unique_ptr<TGraphSommet>> outside;
  auto any = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng); };
  for (int round = 0; round < 400; ++round) {
    TSearchTree before;
    SearchDijkstraTree(*g, *g->Sommet(0), *g->Sommet(any(g->Count())), before);
    TGraphSommet* v = g->Sommet(any(g->Count()));
    switch (round % 7) {
      case 0: g->Link(v, g->Sommet(any(g->Count()))); break;
      case 1: g->Link(v, g->Add(std::make_unique<TGraphSommet>(any(300), any(300)))); break;
      case 2:
        if (!v->Aretes.empty()) v->Aretes.erase(v->Aretes.begin() + any(static_cast<int32_t>(v->Aretes.size())));
        break;
      case 3:
        if (!v->Aretes.empty()) v->Aretes.Set(0, g->Sommet(any(g->Count())));
        break;
      case 4:  // a vertex and every edge to it, as the route editor drops one
        if (g->Count() > 1) g->Remove(v);
        break;
      case 5:
        outside.push_back(std::make_unique<TGraphSommet>(any(300), any(300)));
        v->Aretes.push_back(outside.back().get());
        break;
      default:  // an edge turned to a vertex outside the graph
        if (!outside.empty() && !v->Aretes.empty())
          v->Aretes.Set(static_cast<size_t>(any(static_cast<int32_t>(v->Aretes.size()))),
                        outside[static_cast<size_t>(any(static_cast<int32_t>(outside.size())))].get());
        break;
    }
    for (int k = 0; k < 3; ++k) {
      const TGraphSommet& b = *g->Sommet(any(g->Count()));
      // Now and then an end the graph does not hold.
      const TGraphSommet stray(any(300), any(300));
      const TGraphSommet& e = k == 2 && round % 5 == 0 ? stray : *g->Sommet(any(g->Count()));
      const std::string what = "round " + std::to_string(round) + " search " + std::to_string(k);
      const TInt64Point from = Int64Point(b.X + 1, b.Y), to = Int64Point(e.X, e.Y - 1);
      TSearchTree searched;
      SearchDijkstraTree(*g, b, e, searched);
      auto searchedPath = ReadPathFromSearch(searched, b, e, from, to);
      auto expected = oracle::LiteralDijkstraTree(*g, b, e);
      ExpectSameTree(*expected, *searched, what);
      std::vector<int32_t> parents;
      auto actual = GrowDijkstraTree(*g, b, e, &parents);
      ExpectSameTree(*expected, *actual, what);
      auto expectedPath = oracle::LiteralReadPath(*expected, b, e, from, to);
      EXPECT_EQ(PathCoords(searchedPath.get()), PathCoords(expectedPath.get())) << what;
      EXPECT_EQ(PathCoords(ReadPathFromTree(*actual, b, e, from, to).get()), PathCoords(expectedPath.get())) << what;
      EXPECT_EQ(PathCoords(ReadPathFromParents(*actual, parents, b, e, from, to).get()), PathCoords(expectedPath.get()))
          << what;
      if (HasFatalFailure()) return;
    }
  }
}

// Small graphs keep their candidates in a binary heap, large ones in a radix heap. Each, forced on
// graphs of every kind, grows the plain search's tree and path, ties on grids included.
TEST(PathSearchOracle, BothCandidateHeapsGiveThePlainSearchsTreeAndPath) {
  struct TRow {
    const char* Heap;
    size_t RadixFrom;
  };
  const TRow rows[] = {{"binary", SIZE_MAX}, {"radix", 0}};
  const size_t kept = gRadixHeapFromPositions;
  for (const TRow& row : rows) {
    gRadixHeapFromPositions = row.RadixFrom;
    std::mt19937_64 rng(515);
    for (int round = 0; round < 600 && !HasFatalFailure(); ++round) {
      oracle::TRandomGraphOptions o;
      o.Vertices = std::uniform_int_distribution<int32_t>(1, 120)(rng);
      o.ExtraEdges = o.Vertices;
      o.GridStep = round % 2 ? 0 : 10;  // a grid makes equal totals common
      o.Span = round % 2 ? 1000000 : 400;
      o.Connected = round % 5 != 0;
      o.DuplicatePositions = round % 7 == 0 ? 3 : 0;
      auto g = oracle::RandomRouteGraph(rng, o);
      std::uniform_int_distribution<int32_t> pick(0, g->Count() - 1);
      const TGraphSommet& b = *g->Sommet(pick(rng));
      const TGraphSommet& e = *g->Sommet(pick(rng));
      const std::string what = std::string(row.Heap) + " round " + std::to_string(round);
      auto expected = oracle::LiteralDijkstraTree(*g, b, e);
      TSearchTree tree;
      SearchDijkstraTree(*g, b, e, tree);
      ExpectSameTree(*expected, *tree, what);
      const TInt64Point from = Int64Point(b.X, b.Y + 3), to = Int64Point(e.X - 2, e.Y);
      EXPECT_EQ(PathCoords(ReadPathFromSearch(tree, b, e, from, to).get()),
                PathCoords(oracle::LiteralReadPath(*expected, b, e, from, to).get()))
          << what;
    }
  }
  gRadixHeapFromPositions = kept;
}

// A zone keeps its last search's tree as arrays and makes its graph only when asked: the graph read
// after each search is that search's tree, never one made for an earlier search.
TEST_F(PathSearchTest, TheZonesTreeReadAfterEachSearchIsThatSearchsTree) {
  TZone zone(nullptr, "", 0);
  std::mt19937_64 rng(99);
  oracle::TRandomGraphOptions o;
  o.Vertices = 80;
  o.ExtraEdges = 60;
  o.GridStep = 10;
  o.Span = 500;
  zone.ZoneGraph = oracle::RandomRouteGraph(rng, o);
  const TGraph& g = *zone.ZoneGraph;
  std::uniform_int_distribution<int32_t> pick(0, g.Count() - 1);
  for (int search = 0; search < 40; ++search) {
    const TGraphSommet& b = *g.Sommet(pick(rng));
    const TGraphSommet& e = *g.Sommet(pick(rng));
    const std::string what = "search " + std::to_string(search);
    auto expected = oracle::LiteralDijkstraTree(g, b, e);
    auto path = zone.BuildPath(b.ToPoint64(), e.ToPoint64());
    EXPECT_EQ(PathCoords(path.get()), PathCoords(oracle::LiteralReadPath(*expected, b, e, b.ToPoint64(), e.ToPoint64()).get()))
        << what;
    // Every other search leaves its tree unread, so the next one must drop a tree made before.
    if (search % 2 == 0) continue;
    ExpectSameTree(*expected, *zone.CurDijkstraTree, what);
    ExpectSameTree(*expected, *zone.CurDijkstraTree, what + ", read again");
    if (HasFatalFailure()) return;
  }
}

// The position index numbers positions in the order they come, across the growths of its table.
TEST(CoordIndexTest, IdsStayInArrivalOrderAcrossGrowth) {
  TCoordIndex index(1);
  for (int64_t i = 0; i < 1000; ++i) ASSERT_EQ(index.FindOrInsert(TCoordKey{i * 7, -i}), i) << i;
  for (int64_t i = 0; i < 1000; ++i) ASSERT_EQ(index.Find(TCoordKey{i * 7, -i}), i) << i;
  EXPECT_EQ(index.Find(TCoordKey{1, 1}), -1);
  EXPECT_EQ(index.FindOrInsert(TCoordKey{14, -2}), 2);
  EXPECT_EQ(index.Count(), 1000);
}

// Positions far apart, negative or near the ends of the 64-bit range get their slots like any
// other: the search still matches the plain one. Each row moves and scales the same random graphs.
TEST(PathSearchOracle, SameTreeAndPathForFarApartAndNegativePositions) {
  struct TRow {
    const char* Name;
    int64_t Scale;
    int64_t Offset;
  };
  const TRow rows[] = {
      {"negative", 1, -2000000},
      {"straddling zero", 3, -1500000},
      {"huge spread", int64_t{1} << 40, -(int64_t{1} << 61)},
      {"near the top", 1, (int64_t{1} << 62) + (int64_t{1} << 61)},
  };
  for (const TRow& row : rows) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 60; ++round) {
      oracle::TRandomGraphOptions o;
      o.Vertices = 30;
      o.ExtraEdges = 20;
      o.GridStep = round % 2 ? 100 : 0;
      o.Span = 1000000;
      o.Connected = round % 3 != 0;
      auto g = Moved(*oracle::RandomRouteGraph(rng, o), row.Scale, row.Offset);
      std::uniform_int_distribution<int32_t> pick(0, g->Count() - 1);
      const TGraphSommet& b = *g->Sommet(pick(rng));
      const TGraphSommet& e = *g->Sommet(pick(rng));
      const std::string what = std::string(row.Name) + " round " + std::to_string(round);
      auto expected = oracle::LiteralDijkstraTree(*g, b, e);
      std::vector<int32_t> parents;
      auto actual = GrowDijkstraTree(*g, b, e, &parents);
      ExpectSameTree(*expected, *actual, what);
      const TInt64Point from = b.ToPoint64(), to = e.ToPoint64();
      EXPECT_EQ(PathCoords(ReadPathFromParents(*actual, parents, b, e, from, to).get()),
                PathCoords(oracle::LiteralReadPath(*expected, b, e, from, to).get()))
          << what;
      if (HasFatalFailure()) return;
    }
  }
}

// Edge lists keep their freed storage for reuse by size: lists made, grown, shrunk and dropped in
// turn never share a block, and each keeps its own entries.
TEST(AretesStorageTest, ReusedBlocksKeepEachListsOwnEntries) {
  std::vector<std::unique_ptr<TGraphSommet>> targets;
  for (int i = 0; i < 40; ++i) targets.push_back(std::make_unique<TGraphSommet>(i, -i));
  std::mt19937_64 rng(3);
  std::vector<std::unique_ptr<TGraphSommet>> live;
  std::vector<std::vector<int>> expected;  // target numbers of each live vertex's list
  for (int step = 0; step < 3000; ++step) {
    const int action = std::uniform_int_distribution<int>(0, 3)(rng);
    if (action == 0 || live.empty()) {
      // A new vertex with a list of 0 to 20 entries, reserved exactly or grown one by one.
      live.push_back(std::make_unique<TGraphSommet>(0, 0));
      expected.emplace_back();
      const int count = std::uniform_int_distribution<int>(0, 20)(rng);
      if (step % 2) live.back()->Aretes.reserve(static_cast<size_t>(count));
      for (int k = 0; k < count; ++k) {
        const int t = std::uniform_int_distribution<int>(0, 39)(rng);
        live.back()->Aretes.push_back(targets[static_cast<size_t>(t)].get());
        expected.back().push_back(t);
      }
      continue;
    }
    const size_t at = std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng);
    auto& list = live[at]->Aretes;
    if (action == 1) {
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (action == 2 && !list.empty()) {
      list.erase(list.begin());
      expected[at].erase(expected[at].begin());
      list.shrink_to_fit();
    } else {
      const int t = std::uniform_int_distribution<int>(0, 39)(rng);
      list.push_back(targets[static_cast<size_t>(t)].get());
      expected[at].push_back(t);
    }
    for (size_t v = 0; v < live.size(); ++v) {
      ASSERT_EQ(live[v]->Aretes.size(), expected[v].size()) << "step " << step;
      for (size_t k = 0; k < expected[v].size(); ++k)
        ASSERT_EQ(live[v]->Aretes[k], targets[static_cast<size_t>(expected[v][k])].get()) << "step " << step;
    }
  }
}

// Thousands of vertices and edge lists freed at once (a large search tree dropped) are all kept and
// handed out again whole: every reused vertex and list holds what was last written to it.
TEST(AretesStorageTest, AWholeTreeFreedAndRebuiltKeepsEveryVertexAndList) {
  constexpr int kCount = 5000;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<TGraphSommet>> made;
    for (int i = 0; i < kCount; ++i) {
      made.push_back(std::make_unique<TGraphSommet>(i, round));
      made.back()->DistanceCumulee = i * 0.5;
    }
    for (int i = 0; i < kCount; ++i)
      for (int k = 1; k <= 1 + i % 4; ++k) made[static_cast<size_t>(i)]->Aretes.push_back(made[static_cast<size_t>((i + k) % kCount)].get());
    for (int i = 0; i < kCount; ++i) {
      const TGraphSommet& v = *made[static_cast<size_t>(i)];
      ASSERT_EQ(v.X, i);
      ASSERT_EQ(v.Y, round);
      ASSERT_EQ(v.DistanceCumulee, i * 0.5);
      ASSERT_EQ(v.Aretes.size(), static_cast<size_t>(1 + i % 4));
      for (int k = 1; k <= 1 + i % 4; ++k) ASSERT_EQ(v.Aretes[static_cast<size_t>(k - 1)]->X, (i + k) % kCount);
    }
  }
}
