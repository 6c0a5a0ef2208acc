#include "core/zones_unit.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <queue>
#include <unordered_set>

#include "common/lini_manager_unit.h"
#include "core/coordkey.h"
#include "core/lutils_unit.h"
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
  DestCanvas.FillRect(out, plat::clDefault);
  DestCanvas.FrameRect(out, kPen);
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
// edge's position in the parent's list — the order in which a full rescan would meet them.
struct TCandidate {
  double Total;
  int32_t TreePos;
  int32_t EdgePos;
  int32_t TargetId;
  bool operator>(const TCandidate& o) const {
    if (Total != o.Total) return Total > o.Total;
    if (TreePos != o.TreePos) return TreePos > o.TreePos;
    return EdgePos > o.EdgePos;
  }
};

using TCandidateHeap = std::priority_queue<TCandidate, std::vector<TCandidate>, std::greater<TCandidate>>;

// The graph seen by position: a tree vertex stands for every graph vertex at its position, and its
// edges are those of the first of them, as a lookup by position finds it.
class TPositions {
 public:
  explicit TPositions(const TGraph& AGraph) : FIndex(AGraph.Sommets.size() + 1) {
    FFirst.reserve(AGraph.Sommets.size());
    for (const auto& s : AGraph.Sommets)
      if (FIndex.FindOrInsert(TCoordKey{s->X, s->Y}) == static_cast<int32_t>(FFirst.size())) FFirst.push_back(s.get());
    FInTree.assign(FFirst.size(), 0);
    FBest.assign(FFirst.size(), CONST_DISTMAX_PATH);
  }
  int32_t IdOf(int64_t x, int64_t y) {
    const int32_t id = FIndex.FindOrInsert(TCoordKey{x, y});
    if (id == static_cast<int32_t>(FFirst.size())) {
      // Only an edge to a vertex the graph does not hold gets here.
      FFirst.push_back(nullptr);
      FInTree.push_back(0);
      FBest.push_back(CONST_DISTMAX_PATH);
    }
    return id;
  }
  const TCoordKey& Where(int32_t id) const { return FIndex.Key(id); }
  const TGraphSommet* First(int32_t id) const { return FFirst[static_cast<size_t>(id)]; }
  bool InTree(int32_t id) const { return FInTree[static_cast<size_t>(id)] != 0; }
  void SetInTree(int32_t id) { FInTree[static_cast<size_t>(id)] = 1; }
  // A candidate is worth keeping only when its total beats every earlier one for the same
  // position: earlier ones come from earlier tree vertices or edges, so they win the ties. A total
  // that is not below the starting best can never be taken.
  bool Improves(int32_t id, double total) {
    double& best = FBest[static_cast<size_t>(id)];
    if (!(total < best)) return false;
    best = total;
    return true;
  }

 private:
  TCoordIndex FIndex;
  std::vector<const TGraphSommet*> FFirst;
  std::vector<char> FInTree;
  std::vector<double> FBest;
};

}  // namespace

std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd) {
  auto tree = std::make_unique<TGraph>();
  tree->Sommets.reserve(AGraph.Sommets.size());
  TPositions positions(AGraph);
  std::vector<TCandidate> storage;
  storage.reserve(AGraph.Sommets.size() * 2);
  TCandidateHeap heap(std::greater<TCandidate>(), std::move(storage));

  auto addToTree = [&](int64_t x, int64_t y, double dist, int32_t id) -> TGraphSommet* {
    TGraphSommet* t = tree->Add(std::make_unique<TGraphSommet>(x, y));
    t->DistanceCumulee = dist;
    positions.SetInTree(id);
    const int32_t pos = tree->Count() - 1;
    const TGraphSommet* g = positions.First(id);
    if (!g) {
      AGraph.GetSommetFromCoords(x, y);  // reports the vertex the graph lacks
      return t;
    }
    const TInt64Point from = g->ToPoint64();
    for (size_t j = 0; j < g->Aretes.size(); ++j) {
      const TGraphSommet* n = g->Aretes[j];
      const int32_t nid = positions.IdOf(n->X, n->Y);
      if (positions.InTree(nid)) continue;
      const double total = Distance(from, n->ToPoint64()) + dist;
      if (positions.Improves(nid, total)) heap.push({total, pos, static_cast<int32_t>(j), nid});
    }
    return t;
  };

  std::vector<int32_t> parentPos{-1};  // tree position of each tree vertex's parent
  parentPos.reserve(AGraph.Sommets.size() + 1);
  const int32_t endId = positions.IdOf(AnEnd.X, AnEnd.Y);
  addToTree(ABegin.X, ABegin.Y, 0, positions.IdOf(ABegin.X, ABegin.Y));
  while (!positions.InTree(endId)) {
    while (!heap.empty() && positions.InTree(heap.top().TargetId)) heap.pop();
    if (heap.empty()) break;  // AnEnd cannot be reached: the caller says so
    const TCandidate c = heap.top();
    heap.pop();
    const TCoordKey at = positions.Where(c.TargetId);
    addToTree(at.X, at.Y, c.Total, c.TargetId);
    parentPos.push_back(c.TreePos);
  }
  // The tree edges, parent to child, in the order the children were added.
  std::vector<int32_t> childCount(parentPos.size(), 0);
  for (int32_t p : parentPos)
    if (p >= 0) ++childCount[static_cast<size_t>(p)];
  for (int32_t i = 0; i < tree->Count(); ++i) tree->Sommet(i)->Aretes.reserve(childCount[static_cast<size_t>(i)]);
  for (size_t i = 1; i < parentPos.size(); ++i)
    tree->Sommet(parentPos[i])->Aretes.push_back(tree->Sommet(static_cast<int32_t>(i)));
  return tree;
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
  const std::string tmp = FileName + ".tmp";
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, FileName, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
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
