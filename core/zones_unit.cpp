#include "core/zones_unit.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <queue>
#include <unordered_set>

#include "common/lini_manager_unit.h"
#include "core/coordkey.h"
#include "core/lutils_unit.h"
#include "platform/platform.h"
#include "diagnostics/ltrace_unit.h"

namespace fs = std::filesystem;

// --- TGraphSommet ---------------------------------------------------------------------------------

namespace {

// Freed vertices, linked through their own memory. One thread uses vertices, so no lock. Under
// AddressSanitizer the general allocator is kept, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleVertices = false;
#else
constexpr bool kRecycleVertices = true;
#endif
struct TFreeVertex {
  TFreeVertex* Next;
};
TFreeVertex* gFreeVertices = nullptr;

}  // namespace

void* TGraphSommet::operator new(size_t ASize) {
  if (!kRecycleVertices || ASize != sizeof(TGraphSommet) || !gFreeVertices) return ::operator new(ASize);
  TFreeVertex* f = gFreeVertices;
  gFreeVertices = f->Next;
  return f;
}

void TGraphSommet::operator delete(void* APointer, size_t ASize) noexcept {
  if (!APointer) return;
  if (!kRecycleVertices || ASize != sizeof(TGraphSommet)) {
    ::operator delete(APointer);
    return;
  }
  static_assert(sizeof(TGraphSommet) >= sizeof(TFreeVertex));
  gFreeVertices = new (APointer) TFreeVertex{gFreeVertices};
}

TGraphSommet::TGraphSommet(const TGraphSommet* AGraphSommet)
    : X(AGraphSommet ? AGraphSommet->X : 0), Y(AGraphSommet ? AGraphSommet->Y : 0) {}

TInt64Point TGraphSommet::ToPoint64(const TGraphSommet* ASommet) {
  if (!ASommet) {
    M.Error("TGraphSommet.ToPoint64 : point non assigné, tracer l'appel svp");
    return Int64Point(0, 0);
  }
  return ASommet->ToPoint64();
}

bool TGraphSommet::HasCoordinates(const TGraphSommet* AnotherGraphSommet) const {
  return AnotherGraphSommet && AnotherGraphSommet->X == X && AnotherGraphSommet->Y == Y;
}

int32_t TGraphSommet::FindAreteIndex(const TGraphSommet* ADest) const {
  for (size_t i = 0; i < Aretes.size(); ++i)
    if (ADest && Aretes[i]->HasCoordinates(ADest)) return static_cast<int32_t>(i);
  return -1;
}

// --- TGraph ---------------------------------------------------------------------------------------

TGraphSommet* TGraph::Add(std::unique_ptr<TGraphSommet> ASommet) {
  Sommets.push_back(std::move(ASommet));
  return Sommets.back().get();
}

TGraphSommet* TGraph::FindSommet(int64_t AX, int64_t AY) const {
  for (const auto& s : Sommets)
    if (s->X == AX && s->Y == AY) return s.get();
  return nullptr;
}

bool TGraph::ContainsSommet(int64_t AX, int64_t AY) const { return FindSommet(AX, AY) != nullptr; }

bool TGraph::ContainsSommet(const TGraphSommet* ASommet) const {
  return ASommet && ContainsSommet(ASommet->X, ASommet->Y);
}

TGraphSommet* TGraph::GetSommetFromCoords(int64_t AX, int64_t AY) const {
  TGraphSommet* s = FindSommet(AX, AY);
  if (!s) M.Error("TGraph.GetSommetFromCoords : sommet n'existe pas : ", AX, AY);
  return s;
}

void TGraph::Link(TGraphSommet* A, TGraphSommet* B) {
  if (!A || !B || A == B) return;
  A->Aretes.push_back(B);
  B->Aretes.push_back(A);
}

void TGraph::Draw(const plat::TRect& ADisplayedCoords, int32_t OutWidth, int32_t OutHeight,
                  plat::TBitmap& DestCanvas) const {
  constexpr plat::TColor kPen = 0xFF0000;
  const plat::TRect out{0, 0, OutWidth, OutHeight};
  DestCanvas.Rectangle(out, kPen, plat::clDefault);  // the frame inside the picture, on its four edges
  for (const auto& s : Sommets) {
    const plat::TPoint p = WowCoordsToScreenCoord(ADisplayedCoords, out, s->ToPoint64());
    DestCanvas.FrameRect(plat::TRect{p.X - 1, p.Y - 1, p.X + 1, p.Y + 1}, kPen);
    for (const TGraphSommet* q : s->Aretes)
      DestCanvas.DrawLine(p, WowCoordsToScreenCoord(ADisplayedCoords, out, q->ToPoint64()), kPen);
  }
}

// --- TPath ----------------------------------------------------------------------------------------

void TPath::Insert(int32_t AIndex, int64_t AX, int64_t AY) {
  if (AIndex < 0 || AIndex > Count()) return;
  Points.insert(Points.begin() + AIndex, std::make_unique<TGraphSommet>(AX, AY));
}

void TPath::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  Points.erase(Points.begin() + AIndex);
}

void TPath::SupprimerDoublonsSuccessifs() {
  int32_t i = 0;
  while (i < Count() - 1) {
    if (Point(i)->HasCoordinates(Point(i + 1))) Delete(i + 1);
    else ++i;
  }
}

// --- Small records --------------------------------------------------------------------------------

TMailbox::TMailbox(int32_t AX, int32_t AY) : X(AX), Y(AY) { M.Mess("create boite mail ", AX, AY); }

TPlant::TPlant(int32_t AX, int32_t AY) : X(AX), Y(AY) { M.Mess("create plant ", AX, AY); }

bool TQuadruplet::Compare(const TQuadruplet& o) const {
  const bool same = X1 == o.X1 && Y1 == o.Y1 && X2 == o.X2 && Y2 == o.Y2;
  const bool swapped = X1 == o.X2 && Y1 == o.Y2 && X2 == o.X1 && Y2 == o.Y1;
  return same || swapped;
}

// --- Path search ----------------------------------------------------------------------------------

TGraphSommet* FindNearestSommet(const TGraph& AGraph, const TInt64Point& APoint) {
  if (AGraph.Sommets.empty()) {
    // What the vertex list and the vertex say when asked for a first vertex that is not there.
    ReportIndexOutOfList(0, "sommets");
    TGraphSommet::ToPoint64(nullptr);
    return nullptr;
  }
  TGraphSommet* best = AGraph.Sommet(0);
  double bestDist = Distance(best->ToPoint64(), APoint);
  for (const auto& s : AGraph.Sommets) {
    const double d = Distance(s->ToPoint64(), APoint);
    if (d < bestDist) {
      best = s.get();
      bestDist = d;
    }
  }
  return best;
}

namespace {

// One tree edge that may be taken: ordered by total, then the parent's tree position, then the
// edge's position in the parent's list — the order in which a full rescan would meet them. The
// two positions share one 64-bit key (parent high, edge low) so a candidate is 16 bytes; the
// target is found again from them.
struct TCandidate {
  double Total;
  uint64_t Order;
  bool operator>(const TCandidate& o) const { return Total != o.Total ? Total > o.Total : Order > o.Order; }
};

}  // namespace

// What every search of one graph needs, kept with the graph: the graph seen by position (a tree
// vertex stands for every graph vertex at its position, and its edges are those of the first of
// them, as a look-up by position finds it), its edges as arrays with their lengths, and the
// search's working storage. A copy of the graph's shape is kept beside it: the graph's fields are
// public, so each search first checks that shape against the graph (a linear pass, no hashing,
// no allocation) and rebuilds everything when anything changed.
struct TGraphSearchCache {
  // The shape the derived data was built from.
  std::vector<const TGraphSommet*> Vertices;
  std::vector<int64_t> VertexX, VertexY;
  std::vector<int32_t> EdgeStart;               // per vertex, into EdgeTarget
  std::vector<const TGraphSommet*> EdgeTarget;  // every entry of every vertex's Aretes
  std::vector<int32_t> ForeignEdges;            // entries pointing outside the graph
  std::vector<TCoordKey> ForeignAt;             // where those pointed when built
  // By position id: the first vertex there (nullptr for a position only reached by an edge to a
  // vertex outside the graph) and its edges.
  TCoordIndex Positions{0};
  std::vector<const TGraphSommet*> First;
  std::vector<int32_t> AdjStart, AdjTo;
  std::vector<double> AdjLength;
  int32_t BuiltPositions = 0;  // positions found in the graph itself; more are begin/end strays
  bool Built = false;
  // Working storage, reset through Touched after each search.
  std::vector<char> InTree;
  std::vector<double> Best;
  std::vector<int32_t> Touched;
  std::vector<TCandidate> Heap;
  std::vector<int32_t> ParentPos;
  std::vector<int32_t> TreeId;  // position id of each tree vertex
  std::vector<int32_t> ChildCount;
  size_t LastTreeSize = 0;

  bool Matches(const TGraph& g) const {
    if (g.Sommets.size() != Vertices.size()) return false;
    size_t k = 0;
    for (size_t i = 0; i < Vertices.size(); ++i) {
      const TGraphSommet* v = g.Sommets[i].get();
      if (v != Vertices[i] || v->X != VertexX[i] || v->Y != VertexY[i]) return false;
      if (v->Aretes.size() != static_cast<size_t>(EdgeStart[i + 1] - EdgeStart[i])) return false;
      for (const TGraphSommet* n : v->Aretes)
        if (n != EdgeTarget[k++]) return false;
    }
    for (size_t f = 0; f < ForeignEdges.size(); ++f) {
      const TGraphSommet* n = EdgeTarget[static_cast<size_t>(ForeignEdges[f])];
      if (!(TCoordKey{n->X, n->Y} == ForeignAt[f])) return false;
    }
    return true;
  }

  void Build(const TGraph& g) {
    const size_t n = g.Sommets.size();
    Vertices.clear();
    VertexX.clear();
    VertexY.clear();
    EdgeStart.assign(1, 0);
    EdgeTarget.clear();
    ForeignEdges.clear();
    ForeignAt.clear();
    Positions = TCoordIndex(n + 1);
    First.clear();
    for (const auto& v : g.Sommets) {
      Vertices.push_back(v.get());
      VertexX.push_back(v->X);
      VertexY.push_back(v->Y);
      EdgeTarget.insert(EdgeTarget.end(), v->Aretes.begin(), v->Aretes.end());
      EdgeStart.push_back(static_cast<int32_t>(EdgeTarget.size()));
      if (Positions.FindOrInsert(TCoordKey{v->X, v->Y}) == static_cast<int32_t>(First.size())) First.push_back(v.get());
    }
    // Entries of Aretes that are not vertices of this graph: their positions are checked too.
    std::unordered_set<const TGraphSommet*> inGraph(Vertices.begin(), Vertices.end());
    for (size_t k = 0; k < EdgeTarget.size(); ++k) {
      const TGraphSommet* t = EdgeTarget[k];
      if (inGraph.count(t)) continue;
      ForeignEdges.push_back(static_cast<int32_t>(k));
      ForeignAt.push_back(TCoordKey{t->X, t->Y});
    }
    // Edges by position: those of the first vertex at each position, in its Aretes order.
    AdjStart.assign(1, 0);
    AdjTo.clear();
    AdjLength.clear();
    for (size_t id = 0; id < First.size(); ++id) {
      const TGraphSommet* f = First[id];
      const TInt64Point from = f->ToPoint64();
      for (const TGraphSommet* t : f->Aretes) {
        AdjTo.push_back(Positions.FindOrInsert(TCoordKey{t->X, t->Y}));
        AdjLength.push_back(Distance(from, t->ToPoint64()));
      }
      AdjStart.push_back(static_cast<int32_t>(AdjTo.size()));
    }
    // Positions reached only through an edge to a vertex outside the graph: no vertex, no edges.
    while (First.size() < static_cast<size_t>(Positions.Count())) {
      First.push_back(nullptr);
      AdjStart.push_back(AdjStart.back());
    }
    BuiltPositions = Positions.Count();
    InTree.assign(First.size(), 0);
    Best.assign(First.size(), CONST_DISTMAX_PATH);
    Touched.clear();
    Heap.clear();
    Heap.reserve(n * 2);
    Built = true;
  }

  // The id of a position; one the graph lacks gets an id with no vertex and no edges.
  int32_t IdOf(int64_t x, int64_t y) {
    const int32_t id = Positions.FindOrInsert(TCoordKey{x, y});
    if (id == static_cast<int32_t>(First.size())) {
      First.push_back(nullptr);
      AdjStart.push_back(AdjStart.back());
      InTree.push_back(0);
      Best.push_back(CONST_DISTMAX_PATH);
    }
    return id;
  }
};

TGraph::TGraph() = default;
TGraph::~TGraph() = default;

TGraphSearchCache& TGraph::SearchCache() const {
  if (!FSearchCache) FSearchCache = std::make_unique<TGraphSearchCache>();
  // Positions added for a begin or an end outside the graph are dropped with a rebuild, so that
  // searches from stray positions cannot grow the cache without bound.
  if (!FSearchCache->Built || FSearchCache->Positions.Count() != FSearchCache->BuiltPositions ||
      !FSearchCache->Matches(*this))
    FSearchCache->Build(*this);
  return *FSearchCache;
}

std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd) {
  return GrowDijkstraTree(AGraph, ABegin, AnEnd, nullptr);
}

std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd,
                                         std::vector<int32_t>* AParents) {
  auto tree = std::make_unique<TGraph>();
  TGraphSearchCache& c = AGraph.SearchCache();
  auto heapLess = std::greater<TCandidate>();
  auto& heap = c.Heap;

  auto addToTree = [&](int64_t x, int64_t y, double dist, int32_t id) {
    TGraphSommet* t = tree->Add(std::make_unique<TGraphSommet>(x, y));
    t->DistanceCumulee = dist;
    c.InTree[static_cast<size_t>(id)] = 1;
    c.Touched.push_back(id);
    c.TreeId.push_back(id);
    const int32_t pos = tree->Count() - 1;
    if (!c.First[static_cast<size_t>(id)]) {
      AGraph.GetSommetFromCoords(x, y);  // reports the vertex the graph lacks
      return;
    }
    const int32_t from = c.AdjStart[static_cast<size_t>(id)], to = c.AdjStart[static_cast<size_t>(id) + 1];
    for (int32_t k = from; k < to; ++k) {
      const int32_t nid = c.AdjTo[static_cast<size_t>(k)];
      if (c.InTree[static_cast<size_t>(nid)]) continue;
      // A candidate is worth keeping only when its total beats every earlier one for the same
      // position: earlier ones come from earlier tree vertices or edges, so they win the ties. A
      // total that is not below the starting best can never be taken.
      const double total = c.AdjLength[static_cast<size_t>(k)] + dist;
      double& best = c.Best[static_cast<size_t>(nid)];
      if (!(total < best)) continue;
      if (best == CONST_DISTMAX_PATH) c.Touched.push_back(nid);
      best = total;
      heap.push_back({total, (static_cast<uint64_t>(pos) << 32) | static_cast<uint32_t>(k - from)});
      std::push_heap(heap.begin(), heap.end(), heapLess);
    }
  };

  std::vector<int32_t>& parentPos = c.ParentPos;
  parentPos.assign(1, -1);  // tree position of each tree vertex's parent
  c.TreeId.clear();
  tree->Sommets.reserve(c.LastTreeSize);
  // The position a candidate leads to.
  auto targetOf = [&c](const TCandidate& cand) {
    const int32_t id = c.TreeId[static_cast<size_t>(cand.Order >> 32)];
    return c.AdjTo[static_cast<size_t>(c.AdjStart[static_cast<size_t>(id)]) + (cand.Order & 0xFFFFFFFFu)];
  };
  const int32_t endId = c.IdOf(AnEnd.X, AnEnd.Y);
  addToTree(ABegin.X, ABegin.Y, 0, c.IdOf(ABegin.X, ABegin.Y));
  while (!c.InTree[static_cast<size_t>(endId)]) {
    while (!heap.empty() && c.InTree[static_cast<size_t>(targetOf(heap.front()))]) {
      std::pop_heap(heap.begin(), heap.end(), heapLess);
      heap.pop_back();
    }
    if (heap.empty()) break;  // AnEnd cannot be reached: the caller says so
    std::pop_heap(heap.begin(), heap.end(), heapLess);
    const TCandidate cand = heap.back();
    heap.pop_back();
    const int32_t target = targetOf(cand);
    const TCoordKey at = c.Positions.Key(target);
    addToTree(at.X, at.Y, cand.Total, target);
    parentPos.push_back(static_cast<int32_t>(cand.Order >> 32));
  }
  c.LastTreeSize = static_cast<size_t>(tree->Count());
  heap.clear();
  for (int32_t id : c.Touched) {
    c.InTree[static_cast<size_t>(id)] = 0;
    c.Best[static_cast<size_t>(id)] = CONST_DISTMAX_PATH;
  }
  c.Touched.clear();
  // The tree edges, parent to child, in the order the children were added.
  c.ChildCount.assign(parentPos.size(), 0);
  for (int32_t p : parentPos)
    if (p >= 0) ++c.ChildCount[static_cast<size_t>(p)];
  for (int32_t i = 0; i < tree->Count(); ++i)
    if (c.ChildCount[static_cast<size_t>(i)]) tree->Sommet(i)->Aretes.reserve(c.ChildCount[static_cast<size_t>(i)]);
  for (size_t i = 1; i < parentPos.size(); ++i)
    tree->Sommet(parentPos[i])->Aretes.push_back(tree->Sommet(static_cast<int32_t>(i)));
  if (AParents) *AParents = parentPos;
  return tree;
}

std::unique_ptr<TPath> ReadPathFromParents(const TGraph& ATree, const std::vector<int32_t>& AParents,
                                           const TGraphSommet& D, const TGraphSommet& E, const TInt64Point& ABeginPoint,
                                           const TInt64Point& AnEndingPoint) {
  auto path = std::make_unique<TPath>();
  path->Add(ABeginPoint.X, ABeginPoint.Y);
  path->Add(D.X, D.Y);
  path->Add(E.X, E.Y);
  path->Add(AnEndingPoint.X, AnEndingPoint.Y);
  if (!D.HasCoordinates(&E)) {
    // The tree holds each position once and stops growing at E: E is its last vertex or absent.
    int32_t at = ATree.Count() - 1;
    if (at <= 0 || AParents.size() != static_cast<size_t>(ATree.Count()) || !ATree.Sommet(at)->HasCoordinates(&E))
      return nullptr;
    std::vector<const TGraphSommet*> chain;
    bool reachedD = false;
    for (at = AParents[static_cast<size_t>(at)]; at >= 0 && !reachedD; at = AParents[static_cast<size_t>(at)]) {
      const TGraphSommet* p = ATree.Sommet(at);
      chain.push_back(p);
      reachedD = p->HasCoordinates(&D);
    }
    if (!reachedD) return nullptr;
    // Inserted at position 2 one by one, the walk back ends up in walking order.
    for (const TGraphSommet* p : chain) path->Insert(2, p->X, p->Y);
  }
  path->SupprimerDoublonsSuccessifs();
  return path;
}

std::unique_ptr<TPath> ReadPathFromTree(const TGraph& ATree, const TGraphSommet& D, const TGraphSommet& E,
                                        const TInt64Point& ABeginPoint, const TInt64Point& AnEndingPoint) {
  // Parent of each position: the first tree vertex listing it as a child.
  TCoordIndex children(static_cast<size_t>(ATree.Count()) + 1);
  std::vector<int32_t> parentOf;
  for (int32_t i = 0; i < ATree.Count(); ++i)
    for (const TGraphSommet* child : ATree.Sommet(i)->Aretes)
      if (children.FindOrInsert(TCoordKey{child->X, child->Y}) == static_cast<int32_t>(parentOf.size()))
        parentOf.push_back(i);

  auto path = std::make_unique<TPath>();
  path->Add(ABeginPoint.X, ABeginPoint.Y);
  path->Add(D.X, D.Y);
  path->Add(E.X, E.Y);
  path->Add(AnEndingPoint.X, AnEndingPoint.Y);
  // A tree has no cycle, so the walk back ends within its size; the bound guards bad input.
  for (int32_t steps = 0; !path->Point(1)->HasCoordinates(path->Point(2)); ++steps) {
    const int32_t id = children.Find(TCoordKey{path->Point(2)->X, path->Point(2)->Y});
    if (id < 0 || steps > ATree.Count()) return nullptr;
    const int32_t parent = parentOf[static_cast<size_t>(id)];
    path->Insert(2, ATree.Sommet(parent)->X, ATree.Sommet(parent)->Y);
  }
  path->SupprimerDoublonsSuccessifs();
  return path;
}

// --- Files ----------------------------------------------------------------------------------------

bool ReplaceFileAtomically(const std::string& FileName, const std::string& Content) {
  return plat::ReplaceFile(FileName, Content);
}

bool LoadRouteFile(TGraph& AGraph, const std::string& FileName) {
  std::error_code ec;
  if (FileName.empty() || !fs::is_regular_file(FileName, ec)) return false;
  TIniManager ini(FileName);
  // Position -> the first vertex there, as the look-up by coordinates finds it.
  TCoordIndex at(AGraph.Sommets.size() + static_cast<size_t>(ini.SectionCount()) + 1);
  std::vector<TGraphSommet*> vertexOf;
  for (const auto& s : AGraph.Sommets)
    if (at.FindOrInsert(TCoordKey{s->X, s->Y}) == static_cast<int32_t>(vertexOf.size())) vertexOf.push_back(s.get());
  auto vertexAt = [&](int64_t x, int64_t y) {
    const int32_t id = at.FindOrInsert(TCoordKey{x, y});
    if (id == static_cast<int32_t>(vertexOf.size()))
      vertexOf.push_back(AGraph.Add(std::make_unique<TGraphSommet>(x, y)));
    return vertexOf[static_cast<size_t>(id)];
  };
  for (int32_t n = 1;; ++n) {
    const std::string section = "arete-" + std::to_string(n);
    if (!ini.SectionExist(section)) break;
    TGraphSommet* a = vertexAt(ini.GetInt(section, "x1"), ini.GetInt(section, "y1"));
    TGraphSommet* b = vertexAt(ini.GetInt(section, "x2"), ini.GetInt(section, "y2"));
    AGraph.Link(a, b);
  }
  return true;
}

std::string RouteFileText(const TGraph& AGraph) {
  std::vector<TQuadruplet> edges;
  std::unordered_set<TEdgeKey, TEdgeKeyHash> seen;
  for (const auto& v : AGraph.Sommets) {
    for (const TGraphSommet* w : v->Aretes) {
      const TQuadruplet q{static_cast<int32_t>(v->X), static_cast<int32_t>(v->Y), static_cast<int32_t>(w->X),
                          static_cast<int32_t>(w->Y)};
      // The first occurrence of each edge, in either direction, is the one written.
      if (seen.insert(TEdgeKey::Of(q.X1, q.Y1, q.X2, q.Y2)).second) edges.push_back(q);
    }
  }
  std::string text;
  for (size_t k = 0; k < edges.size(); ++k) {
    const TQuadruplet& q = edges[k];
    text += "[arete-" + std::to_string(k + 1) + "]\r\n";
    text += "   x1=" + std::to_string(q.X1) + "\r\n";
    text += "   y1=" + std::to_string(q.Y1) + "\r\n";
    text += "   x2=" + std::to_string(q.X2) + "\r\n";
    text += "   y2=" + std::to_string(q.Y2) + "\r\n";
  }
  return text;
}
