// A route file as a player edits it by hand, read into a graph, written back, and searched from
// near its first point to near its last one (and to the middle one) the way a zone builds a path,
// the tree then read as a graph; the first search keeps its candidates in the binary heap, the
// second in the radix heap.
#include <cstdint>

#include "core/zones_unit.h"
#include "fuzz/fuzz_support.h"

namespace {
void Search(const TGraph& g, const TInt64Point& from, const TInt64Point& to, size_t radixHeapFrom) {
  const TGraphSommet* d = FindNearestSommet(g, from);
  const TGraphSommet* e = FindNearestSommet(g, to);
  if (!d || !e) return;
  gRadixHeapFromPositions = radixHeapFrom;
  TSearchTree tree;
  SearchDijkstraTree(g, *d, *e, tree);
  (void)ReadPathFromSearch(tree, *d, *e, from, to);
  (void)ReadPathFromTree(*tree, *d, *e, from, to);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WorkDir();
  fuzz::WriteFile("route.ini", data, size);
  TGraph g;
  LoadRouteFile(g, "route.ini");
  (void)RouteFileText(g);
  if (g.Count() == 0) return 0;
  const TInt64Point first = g.Sommet(0)->ToPoint64();
  Search(g, first, g.Sommet(g.Count() - 1)->ToPoint64(), SIZE_MAX);
  Search(g, first, g.Sommet(g.Count() / 2)->ToPoint64(), 0);
  return 0;
}
