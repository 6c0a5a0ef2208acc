#include "core/zones_unit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <unordered_set>

#include "common/lini_manager_unit.h"
#include "core/coordkey.h"
#include "core/lutils_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

// --- TGraphSommet ---------------------------------------------------------------------------------

bool TFreeBlockStack::Grow() noexcept {
  const size_t capacity = Capacity ? 2 * Capacity : 256;
  void* grown = std::realloc(static_cast<void*>(Items), capacity * sizeof(void*));
  if (!grown) return false;
  Items = static_cast<void**>(grown);
  Capacity = capacity;
  return true;
}

namespace {

// Freed vertices. Under AddressSanitizer the general allocator is kept, so that a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleVertices = false;
#else
constexpr bool kRecycleVertices = true;
#endif
TFreeBlockStack gFreeVertices = {};

}  // namespace

void* TGraphSommet::operator new(size_t ASize) {
  if (kRecycleVertices && ASize == sizeof(TGraphSommet))
    if (void* p = gFreeVertices.Take()) return p;
  return ::operator new(ASize);
}

void TGraphSommet::operator delete(void* APointer, size_t ASize) noexcept {
  if (!APointer) return;
  if (kRecycleVertices && ASize == sizeof(TGraphSommet) && gFreeVertices.Keep(APointer)) return;
  ::operator delete(APointer);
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

bool TGraph::Remove(const TGraphSommet* AVertex) {
  for (const auto& s : Sommets) s->Aretes.EraseIf([AVertex](const TGraphSommet* t) { return t == AVertex; });
  return Sommets.EraseIf([AVertex](const std::unique_ptr<TGraphSommet>& s) { return s.get() == AVertex; }) > 0;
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

// One tree edge that may be taken: ordered by total, then by the order in which it was offered.
// Tree vertices are added one after the other and offer their edges in list order, so that is the
// order (parent's tree position, edge's position in its list) in which a full rescan would meet
// them. The total is kept as its bit pattern: totals are sums of square roots, never negative nor
// -0, and the bits of such doubles order as the values do, so two integer compares without a
// branch order two candidates.
struct TCandidate {
  uint64_t TotalBits;
  uint64_t Order;  // offer number (high half), target slot (low half)
  static TCandidate Of(double total, uint32_t seq, int32_t target) {
    return {std::bit_cast<uint64_t>(total), (static_cast<uint64_t>(seq) << 32) | static_cast<uint32_t>(target)};
  }
  double Total() const { return std::bit_cast<double>(TotalBits); }
  int32_t Target() const { return static_cast<int32_t>(static_cast<uint32_t>(Order)); }
  friend bool operator<(const TCandidate& a, const TCandidate& b) {
    return (a.TotalBits < b.TotalBits) | ((a.TotalBits == b.TotalBits) & (a.Order < b.Order));
  }
};

// The candidates in a radix heap. A search never offers less than what it took last: an offer's
// total is the taker's total plus a length, and the offer number only grows. So each candidate can
// wait in the bucket of the highest bit where its key (total bits, then offer order: 128 bits)
// differs from the last key taken. Taking the next one empties the lowest non-empty bucket: its
// smallest key is the next in order, and every other key there shares more leading bits with it,
// so it moves to a lower bucket. A key moves down a few times at most, by appending to a bucket:
// the order taken is exactly a plain min-heap's, without its cost per level.
class TCandidateHeap {
 public:
  bool Empty() const { return FCount == 0; }
  void Clear() {
    for (size_t w = 0; w < kMaskWords; ++w)
      for (uint64_t m = FMask[w]; m; m &= m - 1) FBuckets[w * 64 + static_cast<size_t>(std::countr_zero(m))].Size = 0;
    FMask = {};
    FLast = {0, 0};
    FCount = 0;
  }
  void Push(const TCandidate& c) {
    Put(c);
    ++FCount;
  }
  TCandidate Pop() {
    --FCount;
    const size_t b = LowestBucket();
    TBucket& bucket = FBuckets[b];
    const TCandidate* items = bucket.Items.get();
    if (b == 0) {  // keys equal to the last taken (offer numbers differ, so there is never more than one)
      if (--bucket.Size == 0) FMask[0] &= ~uint64_t{1};
      return items[bucket.Size];
    }
    const size_t n = bucket.Size;
    bucket.Size = 0;
    FMask[b >> 6] &= ~(uint64_t{1} << (b & 63));
    size_t m = 0;
    for (size_t k = 1; k < n; ++k) m = items[k] < items[m] ? k : m;
    FLast = items[m];
    // Every other key there goes to a lower bucket, never back to this one, whose storage is
    // still being read.
    for (size_t k = 0; k < n; ++k)
      if (k != m) Put(items[k]);
    return FLast;
  }

 private:
  static constexpr size_t kBuckets = 129;  // bucket 0: equal keys; bucket i: highest differing bit i - 1
  static constexpr size_t kMaskWords = 3;
  // Storage kept from one search to the next, grown by doubling.
  struct TBucket {
    std::unique_ptr<TCandidate[]> Items;
    uint32_t Size = 0;
    uint32_t Capacity = 0;
  };

  size_t BucketOf(const TCandidate& c) const {
    const uint64_t high = c.TotalBits ^ FLast.TotalBits;
    if (high) return 128 - static_cast<size_t>(std::countl_zero(high));
    return 64 - static_cast<size_t>(std::countl_zero(c.Order ^ FLast.Order));
  }
  [[gnu::always_inline]] void Put(const TCandidate& c) {
    const size_t b = BucketOf(c);
    TBucket& bucket = FBuckets[b];
    if (bucket.Size == bucket.Capacity) Grow(bucket);
    bucket.Items[bucket.Size++] = c;
    FMask[b >> 6] |= uint64_t{1} << (b & 63);
  }
  [[gnu::noinline]] static void Grow(TBucket& bucket) {
    const uint32_t capacity = bucket.Capacity ? 2 * bucket.Capacity : 16;
    auto items = std::make_unique_for_overwrite<TCandidate[]>(capacity);
    std::copy(bucket.Items.get(), bucket.Items.get() + bucket.Size, items.get());
    bucket.Items = std::move(items);
    bucket.Capacity = capacity;
  }
  size_t LowestBucket() const {
    for (size_t w = 0;; ++w)
      if (FMask[w]) return w * 64 + static_cast<size_t>(std::countr_zero(FMask[w]));
  }

  std::array<TBucket, kBuckets> FBuckets;
  std::array<uint64_t, kMaskWords> FMask{};
  TCandidate FLast{0, 0};
  size_t FCount = 0;
};

// The candidates in a binary heap, for small graphs: their heaps stay small, and a few levels of a
// binary heap cost less than the radix heap's moves between buckets. Same order taken. The keys
// are kept as pairs and compared as such: the compare then steers branches the processor can
// guess ahead, instead of a chain of conditional moves it has to wait for.
class TBinaryCandidateHeap {
 public:
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  void Push(const TCandidate& c) {
    FItems.emplace_back(c.TotalBits, c.Order);
    std::push_heap(FItems.begin(), FItems.end(), std::greater<>());
  }
  TCandidate Pop() {
    std::pop_heap(FItems.begin(), FItems.end(), std::greater<>());
    const auto [totalBits, order] = FItems.back();
    FItems.pop_back();
    return {totalBits, order};
  }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> FItems;
};

// The arrays one search reads and writes, by slot and by tree position.
struct TSearchArrays {
  const TGraph* Graph;
  const TCoordKey* SlotAt;
  const char* HasVertex;
  const int32_t* AdjStart;
  const int32_t* AdjTo;
  const double* AdjLength;
  double* Best;
  int32_t* OfferedBy;
  int32_t* Touched;
  TInt64Point* TreeAt;
  int32_t* TreeParent;
  double* TreeTotal;
};

// Grows the tree from beginSlot until endSlot is in it or no candidate is left, then leaves the
// working arrays as it found them; gives the tree's size.
//
// A slot's best total only goes down, and each offer for it is pushed only when it beats the best
// so far: of the candidates waiting for a slot, exactly one carries its best total, and the others
// are stale. Candidates come out in order of total, so the one taken for a slot is its last offer
// and joins the tree once; after that no offer can beat its total (an offer is a later taker's
// total plus a length), so a slot in the tree is never offered again. The begin goes through the
// heap like any other slot, so that the loop below is the only place a slot joins the tree.
template <class THeap>
size_t GrowTree(const TSearchArrays& s, THeap& heap, int32_t beginSlot, int32_t endSlot) {
  double* const best = s.Best;
  int32_t* const offeredBy = s.OfferedBy;
  int32_t* const touched = s.Touched;
  size_t treeCount = 0, touchedCount = 0;
  uint32_t seq = 0;

  best[beginSlot] = 0;
  offeredBy[beginSlot] = -1;
  touched[touchedCount++] = beginSlot;
  heap.Push(TCandidate::Of(0, seq++, beginSlot));
  while (!heap.Empty()) {
    const TCandidate cand = heap.Pop();
    const int32_t id = cand.Target();
    const double dist = cand.Total();
    if (dist != best[id]) continue;  // beaten by a later offer, taken already or to be taken
    const auto pos = static_cast<int32_t>(treeCount);
    const TCoordKey at = s.SlotAt[id];
    s.TreeAt[treeCount] = TInt64Point{at.X, at.Y};
    s.TreeParent[treeCount] = offeredBy[id];
    s.TreeTotal[treeCount++] = dist;
    // A slot with no vertex has no edges either.
    const int32_t first = s.AdjStart[id], last = s.AdjStart[id + 1];
    if (first == last && !s.HasVertex[id])
      s.Graph->GetSommetFromCoords(at.X, at.Y);  // reports the vertex the graph lacks
    if (id == endSlot) break;
    for (int32_t k = first; k < last; ++k) {
      // A candidate is worth keeping only when its total beats every earlier one for the same
      // position: earlier ones come from earlier tree vertices or edges, so they win the ties. A
      // total that is not below the starting best can never be taken.
      const int32_t to = s.AdjTo[k];
      const double total = s.AdjLength[k] + dist;
      double& b = best[to];
      if (!(total < b)) continue;
      if (b == CONST_DISTMAX_PATH) touched[touchedCount++] = to;
      b = total;
      offeredBy[to] = pos;
      heap.Push(TCandidate::Of(total, seq++, to));
    }
  }
  // When the heap ran dry first, the end cannot be reached: the caller says so.
  heap.Clear();
  for (size_t k = 0; k < touchedCount; ++k) best[touched[k]] = CONST_DISTMAX_PATH;
  return treeCount;
}

}  // namespace

// What every search of one graph needs, kept with the graph: the graph seen by position (a tree
// vertex stands for every graph vertex at its position, and its edges are those of the first of
// them, as a look-up by position finds it), its edges as arrays with their lengths, and the
// search's working storage. Positions are numbered in slots along a Z-order curve over the map,
// so that near positions, which a search meets together, share cache lines in every array. A
// copy of the graph's shape is kept beside it: when any graph was edited since the last search,
// the search first checks that shape against the graph (a linear pass, no hashing, no allocation)
// and rebuilds everything when anything changed.
struct TGraphSearchCache {
  // The shape the derived data was built from: per vertex its address, position and where its
  // edges start in EdgeTarget.
  struct TShape {
    const TGraphSommet* Vertex;
    int64_t X, Y;
    size_t EdgeStart;
  };
  std::vector<TShape> Shape;                    // one more entry at the end, for the last edge range
  std::vector<const TGraphSommet*> EdgeTarget;  // every entry of every vertex's Aretes
  // For each of those entries, its vertex and its place in that vertex's list.
  struct TEdgeEntry {
    uint32_t Vertex;
    uint32_t Index;
  };
  std::vector<TEdgeEntry> EdgeEntry;
  // Matches' scratch: by vertex, where its list's entries are.
  mutable std::vector<const TGraphSommet* const*> ListData;
  // Position -> id in order of arrival -> slot.
  TCoordIndex Positions{0};
  std::vector<int32_t> SlotOf;
  // By slot: the position, whether a vertex of the graph is there (not so for a position only
  // reached by an edge to a vertex outside the graph, or a stray begin or end) and the edges of
  // the first vertex there.
  std::vector<TCoordKey> At;
  std::vector<char> HasVertex;
  std::vector<int32_t> AdjStart;
  std::vector<int32_t> AdjTo;
  std::vector<double> AdjLength;
  int32_t BuiltPositions = 0;  // positions found in the graph itself; more are begin/end strays
  bool Built = false;
  uint64_t CheckedAtEdit = 0;  // gGraphEdits when the graph was last found to match
  // Working storage. By slot: the best total offered so far (CONST_DISTMAX_PATH when none), reset
  // through Touched (the slots a search changed, written by index) after each search, and the tree
  // position of the vertex that offered it.
  std::vector<double> Best;
  std::vector<int32_t> OfferedBy;
  std::vector<int32_t> Touched;
  TCandidateHeap Heap;
  TBinaryCandidateHeap SmallHeap;

  bool Matches(const TGraph& g) const {
    const size_t n = g.Sommets.size();
    if (n + 1 != Shape.size()) return false;
    // Two passes, each of a fixed length, so that no loop ends at a place the processor cannot
    // foresee: the vertices first (their addresses, positions and list lengths; where each list's
    // entries now are), then every edge entry at once, in the order they were recorded.
    bool same = true;
    const TGraphSommet* const* const* lists = ListData.data();
    for (size_t i = 0; i < n; ++i) {
      const TGraphSommet* v = g.Sommets[i].get();
      const TShape& s = Shape[i];
      same &=
          (v == s.Vertex) & (v->X == s.X) & (v->Y == s.Y) & (v->Aretes.size() == Shape[i + 1].EdgeStart - s.EdgeStart);
      ListData[i] = v->Aretes.data();
    }
    // Only now are the lists known to be as long as recorded.
    if (!same) return false;
    const TGraphSommet* const* targets = EdgeTarget.data();
    const TEdgeEntry* entries = EdgeEntry.data();
    for (size_t k = 0, edges = EdgeTarget.size(); k < edges; ++k)
      same &= lists[entries[k].Vertex][entries[k].Index] == targets[k];
    return same;
  }

  void Build(const TGraph& g) {
    const size_t n = g.Sommets.size();
    Shape.clear();
    EdgeTarget.clear();
    EdgeEntry.clear();
    Positions = TCoordIndex(n + 1);
    std::vector<const TGraphSommet*> first;  // by id
    for (const auto& v : g.Sommets) {
      Shape.push_back({v.get(), v->X, v->Y, EdgeTarget.size()});
      EdgeTarget.insert(EdgeTarget.end(), v->Aretes.begin(), v->Aretes.end());
      for (size_t k = 0; k < v->Aretes.size(); ++k)
        EdgeEntry.push_back({static_cast<uint32_t>(Shape.size() - 1), static_cast<uint32_t>(k)});
      if (Positions.FindOrInsert(TCoordKey{v->X, v->Y}) == static_cast<int32_t>(first.size())) first.push_back(v.get());
    }
    Shape.push_back({nullptr, 0, 0, EdgeTarget.size()});
    ListData.resize(n);
    // The ids the edges of the first vertices lead to; a position only reached that way gets an id
    // with no vertex.
    std::vector<int32_t> edgeTo;
    for (const TGraphSommet* f : first)
      for (const TGraphSommet* t : f->Aretes) edgeTo.push_back(Positions.FindOrInsert(TCoordKey{t->X, t->Y}));
    const size_t positions = static_cast<size_t>(Positions.Count());
    // Slots in Z-order: positions relative to the smallest (signed values mapped in order onto
    // unsigned ones), scaled into 32 bits, their bits interleaved.
    auto ordered = [](int64_t v) { return static_cast<uint64_t>(v) ^ (uint64_t{1} << 63); };
    uint64_t minX = ~uint64_t{0}, minY = ~uint64_t{0}, spread = 0;
    for (size_t id = 0; id < positions; ++id) {
      const TCoordKey& p = Positions.Key(static_cast<int32_t>(id));
      minX = std::min(minX, ordered(p.X));
      minY = std::min(minY, ordered(p.Y));
    }
    for (size_t id = 0; id < positions; ++id) {
      const TCoordKey& p = Positions.Key(static_cast<int32_t>(id));
      spread |= (ordered(p.X) - minX) | (ordered(p.Y) - minY);
    }
    const int shift = std::bit_width(spread) > 32 ? std::bit_width(spread) - 32 : 0;
    auto spreadBits = [](uint64_t v) {  // the low 32 bits of v to the even bits
      v &= 0xFFFFFFFFu;
      v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
      v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
      v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
      v = (v | (v << 2)) & 0x3333333333333333ull;
      v = (v | (v << 1)) & 0x5555555555555555ull;
      return v;
    };
    std::vector<std::pair<uint64_t, int32_t>> order(positions);
    for (size_t id = 0; id < positions; ++id) {
      const TCoordKey& p = Positions.Key(static_cast<int32_t>(id));
      order[id] = {spreadBits((ordered(p.X) - minX) >> shift) | (spreadBits((ordered(p.Y) - minY) >> shift) << 1),
                   static_cast<int32_t>(id)};
    }
    std::sort(order.begin(), order.end());
    SlotOf.assign(positions, 0);
    At.resize(positions);
    HasVertex.assign(positions, 0);
    for (size_t s = 0; s < positions; ++s) {
      const int32_t id = order[s].second;
      SlotOf[static_cast<size_t>(id)] = static_cast<int32_t>(s);
      At[s] = Positions.Key(id);
      HasVertex[s] = static_cast<size_t>(id) < first.size();
    }
    // Edges by slot: those of the first vertex at the position, in its Aretes order.
    std::vector<int32_t> edgeFrom(first.size() + 1, 0);  // by id, into edgeTo
    for (size_t id = 0; id < first.size(); ++id)
      edgeFrom[id + 1] = edgeFrom[id] + static_cast<int32_t>(first[id]->Aretes.size());
    AdjStart.assign(1, 0);
    AdjTo.clear();
    AdjLength.clear();
    AdjTo.reserve(edgeTo.size());
    AdjLength.reserve(edgeTo.size());
    for (size_t s = 0; s < positions; ++s) {
      const size_t id = static_cast<size_t>(order[s].second);
      if (id < first.size()) {
        const TGraphSommet* f = first[id];
        const TInt64Point from = f->ToPoint64();
        for (size_t k = 0; k < f->Aretes.size(); ++k) {
          AdjLength.push_back(Distance(from, f->Aretes[k]->ToPoint64()));
          AdjTo.push_back(SlotOf[static_cast<size_t>(edgeTo[static_cast<size_t>(edgeFrom[id]) + k])]);
        }
      }
      AdjStart.push_back(static_cast<int32_t>(AdjTo.size()));
    }
    BuiltPositions = Positions.Count();
    Best.assign(positions, CONST_DISTMAX_PATH);
    OfferedBy.assign(positions, -1);
    Heap.Clear();
    Built = true;
  }

  // The slot of a position; one the graph lacks gets a slot with no vertex and no edges.
  int32_t SlotAt(int64_t x, int64_t y) {
    const int32_t id = Positions.FindOrInsert(TCoordKey{x, y});
    if (id == static_cast<int32_t>(SlotOf.size())) {
      SlotOf.push_back(static_cast<int32_t>(At.size()));
      At.push_back(TCoordKey{x, y});
      HasVertex.push_back(0);
      AdjStart.push_back(AdjStart.back());
      Best.push_back(CONST_DISTMAX_PATH);
      OfferedBy.push_back(-1);
    }
    return SlotOf[static_cast<size_t>(id)];
  }
};

TGraph::TGraph() = default;
TGraph::~TGraph() = default;

TGraphSearchCache& TGraph::SearchCache() const {
  if (!FSearchCache) FSearchCache = std::make_unique<TGraphSearchCache>();
  // Positions added for a begin or an end outside the graph are dropped with a rebuild, so that
  // searches from stray positions cannot grow the cache without bound.
  // The graph is read again only when some graph was edited since it was last found to match.
  TGraphSearchCache& c = *FSearchCache;
  if (!c.Built || c.Positions.Count() != c.BuiltPositions || (c.CheckedAtEdit != gGraphEdits && !c.Matches(*this)))
    c.Build(*this);
  c.CheckedAtEdit = gGraphEdits;
  return c;
}

void TSearchTree::Clear() {
  FCount = 0;
  FGraph.reset();
}

const TGraph& TSearchTree::Graph() const {
  if (!FGraph) FGraph = MakeGraph();
  return *FGraph;
}

std::unique_ptr<TGraph> TSearchTree::MakeGraph() const {
  // The children are first gathered by parent (childStart[p] to childStart[p + 1] in children), so
  // that each vertex's list is then written in one go, vertex after vertex.
  const size_t n = static_cast<size_t>(FCount);
  std::vector<int32_t> childStart(n + 1, 0), children(n);
  for (size_t i = 1; i < n; ++i) ++childStart[static_cast<size_t>(FParents[i]) + 1];
  for (size_t p = 0; p < n; ++p) childStart[p + 1] += childStart[p];
  std::vector<int32_t> cursor(childStart.begin(), childStart.end() - 1);
  for (size_t i = 1; i < n; ++i)
    children[static_cast<size_t>(cursor[static_cast<size_t>(FParents[i])]++)] = static_cast<int32_t>(i);
  auto tree = std::make_unique<TGraph>();
  tree->Sommets.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    auto v = std::make_unique<TGraphSommet>(FAt[i]);
    v->DistanceCumulee = FTotals[i];
    tree->Sommets.push_back(std::move(v));
  }
  for (size_t p = 0; p < n; ++p) {
    const int32_t first = childStart[p], last = childStart[p + 1];
    if (first == last) continue;
    auto& list = tree->Sommets[p]->Aretes;
    list.reserve(static_cast<size_t>(last - first));
    for (int32_t k = first; k < last; ++k)
      list.push_back(tree->Sommets[static_cast<size_t>(children[static_cast<size_t>(k)])].get());
  }
  return tree;
}

std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd) {
  return GrowDijkstraTree(AGraph, ABegin, AnEnd, nullptr);
}

std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd,
                                         std::vector<int32_t>* AParents) {
  TSearchTree tree;
  SearchDijkstraTree(AGraph, ABegin, AnEnd, tree);
  if (AParents) {
    AParents->resize(static_cast<size_t>(tree.Count()));
    for (int32_t i = 0; i < tree.Count(); ++i) (*AParents)[static_cast<size_t>(i)] = tree.Parent(i);
  }
  return tree.MakeGraph();
}

void SearchDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd,
                        TSearchTree& ATree) {
  ATree.FGraph.reset();
  TGraphSearchCache& c = AGraph.SearchCache();
  const int32_t endSlot = c.SlotAt(AnEnd.X, AnEnd.Y);
  const int32_t beginSlot = c.SlotAt(ABegin.X, ABegin.Y);
  // Each position joins the tree and is touched at most once: arrays of the positions' count hold
  // them, written by index. Taken after SlotAt, which may lengthen the arrays.
  const size_t positions = c.At.size();
  auto fit = [positions](auto& v) {
    if (v.size() < positions) v.resize(positions);
  };
  fit(ATree.FAt);
  fit(ATree.FParents);
  fit(ATree.FTotals);
  fit(c.Touched);
  const TSearchArrays arrays{&AGraph,          c.At.data(),        c.HasVertex.data(),    c.AdjStart.data(),
                             c.AdjTo.data(),   c.AdjLength.data(), c.Best.data(),         c.OfferedBy.data(),
                             c.Touched.data(), ATree.FAt.data(),   ATree.FParents.data(), ATree.FTotals.data()};
  const size_t treeCount = positions >= gRadixHeapFromPositions ? GrowTree(arrays, c.Heap, beginSlot, endSlot)
                                                                : GrowTree(arrays, c.SmallHeap, beginSlot, endSlot);
  ATree.FCount = static_cast<int32_t>(treeCount);
}

namespace {

// Begin position, D, the tree positions from D to E, E, end position, repeats removed; nullptr
// when E is not in the tree. AtOf(i) is the position of tree vertex i, AParent(i) its parent's.
template <class TAtOf, class TParentOf>
std::unique_ptr<TPath> ReadPathBack(int32_t ACount, TAtOf AtOf, TParentOf ParentOf, const TGraphSommet& D,
                                    const TGraphSommet& E, const TInt64Point& ABeginPoint,
                                    const TInt64Point& AnEndingPoint) {
  // The tree positions from E's parent back to D's position.
  std::vector<TInt64Point> chain;
  if (!D.HasCoordinates(&E)) {
    // The tree holds each position once and stops growing at E: E is its last vertex or absent.
    int32_t at = ACount - 1;
    if (at <= 0 || !(AtOf(at) == E.ToPoint64())) return nullptr;
    bool reachedD = false;
    for (at = ParentOf(at); at >= 0 && !reachedD; at = ParentOf(at)) {
      const TInt64Point p = AtOf(at);
      chain.push_back(p);
      reachedD = p == D.ToPoint64();
    }
    if (!reachedD) return nullptr;
  }
  // Begin position, D, the chain in walking order, E, end position; a point at the same position
  // as the one before it is left out.
  auto path = std::make_unique<TPath>();
  path->Points.reserve(chain.size() + 4);
  auto add = [&path](int64_t x, int64_t y) {
    if (path->Points.empty() || path->Points.back()->X != x || path->Points.back()->Y != y) path->Add(x, y);
  };
  add(ABeginPoint.X, ABeginPoint.Y);
  add(D.X, D.Y);
  for (auto p = chain.rbegin(); p != chain.rend(); ++p) add(p->X, p->Y);
  add(E.X, E.Y);
  add(AnEndingPoint.X, AnEndingPoint.Y);
  return path;
}

}  // namespace

std::unique_ptr<TPath> ReadPathFromParents(const TGraph& ATree, const std::vector<int32_t>& AParents,
                                           const TGraphSommet& D, const TGraphSommet& E, const TInt64Point& ABeginPoint,
                                           const TInt64Point& AnEndingPoint) {
  if (!D.HasCoordinates(&E) && AParents.size() != static_cast<size_t>(ATree.Count())) return nullptr;
  return ReadPathBack(
      ATree.Count(), [&](int32_t i) { return ATree.Sommet(i)->ToPoint64(); },
      [&](int32_t i) { return AParents[static_cast<size_t>(i)]; }, D, E, ABeginPoint, AnEndingPoint);
}

std::unique_ptr<TPath> ReadPathFromSearch(const TSearchTree& ATree, const TGraphSommet& D, const TGraphSommet& E,
                                          const TInt64Point& ABeginPoint, const TInt64Point& AnEndingPoint) {
  return ReadPathBack(
      ATree.Count(), [&](int32_t i) { return ATree.At(i); }, [&](int32_t i) { return ATree.Parent(i); }, D, E,
      ABeginPoint, AnEndingPoint);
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
  std::string section = "arete-";
  const size_t prefix = section.size();
  for (int32_t n = 1;; ++n) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    section.replace(prefix, std::string::npos, digits, static_cast<size_t>(end - digits));
    // One look-up for the four numbers. A section Get finds matches the name ignoring case, so
    // SectionExist is asked only when there is none.
    const TIniSection* found = ini.FindSection(section);
    if (!found && !ini.SectionExist(section)) break;
    TGraphSommet* a = vertexAt(ini.GetInt(found, section, "x1"), ini.GetInt(found, section, "y1"));
    TGraphSommet* b = vertexAt(ini.GetInt(found, section, "x2"), ini.GetInt(found, section, "y2"));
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
