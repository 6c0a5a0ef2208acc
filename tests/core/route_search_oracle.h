// The path search as first written — every added vertex rescans the whole tree and finds vertices
// by linear search — kept as the reference the fast search must match, and random route graphs to
// compare them on. Shared by the tests and the benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/lutils_unit.h"
#include "core/zones_unit.h"

namespace oracle {

inline std::unique_ptr<TGraph> LiteralDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin,
                                                   const TGraphSommet& AnEnd) {
  auto tree = std::make_unique<TGraph>();
  tree->Add(std::make_unique<TGraphSommet>(&ABegin));
  while (!tree->ContainsSommet(AnEnd.X, AnEnd.Y)) {
    double best = CONST_DISTMAX_PATH;
    TGraphSommet* parent = nullptr;
    const TGraphSommet* candidate = nullptr;
    for (const auto& t : tree->Sommets) {
      const TGraphSommet* g = AGraph.FindSommet(t->X, t->Y);
      if (!g) continue;
      for (const TGraphSommet* n : g->Aretes) {
        if (tree->ContainsSommet(n->X, n->Y)) continue;
        const double total = Distance(g->ToPoint64(), n->ToPoint64()) + t->DistanceCumulee;
        if (total < best) {
          best = total;
          parent = t.get();
          candidate = n;
        }
      }
    }
    if (!candidate) break;
    TGraphSommet* child = tree->Add(std::make_unique<TGraphSommet>(candidate));
    child->DistanceCumulee = best;
    parent->Aretes.push_back(child);
  }
  return tree;
}

// Walks back from E by scanning the tree for the vertex listing point 2 as a child.
inline std::unique_ptr<TPath> LiteralReadPath(const TGraph& ATree, const TGraphSommet& D, const TGraphSommet& E,
                                              const TInt64Point& B, const TInt64Point& F) {
  auto path = std::make_unique<TPath>();
  path->Add(B.X, B.Y);
  path->Add(D.X, D.Y);
  path->Add(E.X, E.Y);
  path->Add(F.X, F.Y);
  while (!path->Point(1)->HasCoordinates(path->Point(2))) {
    const TGraphSommet* parent = nullptr;
    for (const auto& t : ATree.Sommets) {
      for (const TGraphSommet* c : t->Aretes)
        if (c->HasCoordinates(path->Point(2))) parent = t.get();
      if (parent) break;
    }
    if (!parent) return nullptr;
    path->Insert(2, parent->X, parent->Y);
  }
  path->SupprimerDoublonsSuccessifs();
  return path;
}

struct TRandomGraphOptions {
  int32_t Vertices = 50;
  int32_t ExtraEdges = 40;
  int32_t GridStep = 0;            // > 0: positions on a coarse grid, so equal distances are common
  int32_t Span = 1000000;          // positions in 0 .. Span
  bool Connected = true;           // false: some vertices are left in separate parts
  int32_t DuplicateEdges = 0;      // edges added a second time
  int32_t DuplicatePositions = 0;  // extra vertices at the position of an existing one
};

// A route graph like the hand-made ones: each vertex joined to a near earlier one, plus shortcuts.
inline std::unique_ptr<TGraph> RandomRouteGraph(std::mt19937_64& rng, const TRandomGraphOptions& o) {
  auto g = std::make_unique<TGraph>();
  std::uniform_int_distribution<int64_t> coord(0, o.Span);
  auto pos = [&]() {
    int64_t v = coord(rng);
    return o.GridStep > 0 ? v / o.GridStep * o.GridStep : v;
  };
  for (int32_t i = 0; i < o.Vertices; ++i) g->Add(std::make_unique<TGraphSommet>(pos(), pos()));
  auto nearOf = [&](int32_t i, int32_t below) {
    // The nearest of a few random candidates below `below`.
    std::uniform_int_distribution<int32_t> pick(0, below - 1);
    int32_t best = pick(rng);
    for (int32_t k = 0; k < 12; ++k) {
      const int32_t c = pick(rng);
      if (Distance(g->Sommet(c)->ToPoint64(), g->Sommet(i)->ToPoint64()) <
          Distance(g->Sommet(best)->ToPoint64(), g->Sommet(i)->ToPoint64()))
        best = c;
    }
    return best;
  };
  std::uniform_int_distribution<int32_t> coin(0, 9);
  for (int32_t i = 1; i < o.Vertices; ++i)
    if (o.Connected || coin(rng) != 0) g->Link(g->Sommet(i), g->Sommet(nearOf(i, i)));
  std::uniform_int_distribution<int32_t> any(0, o.Vertices - 1);
  for (int32_t k = 0; k < o.ExtraEdges && o.Vertices > 1; ++k) {
    const int32_t a = any(rng);
    g->Link(g->Sommet(a), g->Sommet(nearOf(a, o.Vertices)));
  }
  for (int32_t k = 0; k < o.DuplicateEdges && o.Vertices > 1; ++k) {
    TGraphSommet* a = g->Sommet(any(rng));
    if (!a->Aretes.empty()) g->Link(a, a->Aretes[static_cast<size_t>(any(rng)) % a->Aretes.size()]);
  }
  for (int32_t k = 0; k < o.DuplicatePositions && o.Vertices > 1; ++k) {
    const TGraphSommet* twin = g->Sommet(any(rng));
    TGraphSommet* d = g->Add(std::make_unique<TGraphSommet>(twin->X, twin->Y));
    g->Link(d, g->Sommet(any(rng)));
  }
  return g;
}

}  // namespace oracle
