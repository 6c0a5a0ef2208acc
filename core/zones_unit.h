// Zone route graphs, paths, farm cycles, mailboxes and plants, their files, and the path search.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/ltypes_unit.h"
#include "platform/bitmap.h"
#include "platform/platform_types.h"

class TZoneManager;
class TDeplacementManager;

inline constexpr double CONST_DISTMAX_PATH = 1000000000;
inline constexpr const char* CONST_PATH_REP = "./Data/Path/";
inline constexpr const char* CONST_CYCLES_FILENAME = "./Data/Cycles.ini";
inline constexpr const char* CONST_MAILBOXES_FILENAME = "./Data/BoitesMail.ini";
inline constexpr const char* CONST_PLANTS_FILENAME = "./Data/Plantes.ini";

class TGraphSommet;

// Freed blocks kept for reuse, as a stack of their addresses: taking one reads the stack, not the
// freed memory, so taking many in a row does not wait on each block in turn. One thread uses
// vertices, so no lock. Never released: a block may come back while static objects are destroyed.
struct TFreeBlockStack {
  void** Items;
  size_t Size;
  size_t Capacity;
  void* Take() { return Size ? Items[--Size] : nullptr; }
  // False when the stack cannot grow: the caller frees the block itself.
  bool Keep(void* ABlock) noexcept {
    if (Size == Capacity && !Grow()) return false;
    Items[Size++] = ABlock;
    return true;
  }
  bool Grow() noexcept;
};

// Storage of vertices' edge lists. The lists are short, and every path search makes one per tree
// vertex with children and drops them with the tree: blocks of up to kMaxRecycledAretes entries
// are kept by size and reused, like the vertices themselves. Under AddressSanitizer the general
// allocator is kept, so that a use after free is still caught.
namespace aretes_storage {
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecycle = false;
#else
inline constexpr bool kRecycle = true;
#endif
inline constexpr size_t kMaxRecycledAretes = 16;
inline TFreeBlockStack gFreeBlocks[kMaxRecycledAretes + 1] = {};
}  // namespace aretes_storage

template <class T>
struct TAretesAllocator {
  using value_type = T;
  TAretesAllocator() = default;
  template <class U>
  TAretesAllocator(const TAretesAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    using namespace aretes_storage;
    if (kRecycle && n <= kMaxRecycledAretes)
      if (void* p = gFreeBlocks[n].Take()) return static_cast<T*>(p);
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    using namespace aretes_storage;
    if (kRecycle && n <= kMaxRecycledAretes && gFreeBlocks[n].Keep(p)) return;
    ::operator delete(p);
  }
  friend bool operator==(const TAretesAllocator&, const TAretesAllocator&) { return true; }
};

// Every edit of a graph's vertex list or of a vertex's edge list, anywhere, is counted here. A
// path search keeps indexes built from its graph, and checks them against the graph only when
// this count has moved since it last did. One thread uses graphs, so no lock.
inline uint64_t gGraphEdits = 0;

// A list any code may read like a vector, whose every edit goes through a member that counts it
// in gGraphEdits. Reserving room is not an edit.
template <class T, class TAlloc = std::allocator<T>>
class TEditCountedList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T, TAlloc>::const_iterator;
  using iterator = const_iterator;

  size_t size() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }
  const T& operator[](size_t i) const { return FItems[i]; }
  const T& back() const { return FItems.back(); }
  const T* data() const { return FItems.data(); }
  void reserve(size_t n) { FItems.reserve(n); }
  void shrink_to_fit() { FItems.shrink_to_fit(); }

  void push_back(T AValue) {
    ++gGraphEdits;
    FItems.push_back(std::move(AValue));
  }
  const_iterator erase(const_iterator AWhere) {
    ++gGraphEdits;
    return FItems.erase(AWhere);
  }
  void Set(size_t i, T AValue) {
    ++gGraphEdits;
    FItems[i] = std::move(AValue);
  }
  // Drops every entry for which APredicate holds; gives how many went.
  template <class TPredicate>
  size_t EraseIf(TPredicate APredicate) {
    ++gGraphEdits;
    return std::erase_if(FItems, APredicate);
  }

 private:
  std::vector<T, TAlloc> FItems;
};

// One vertex. In a zone graph Aretes holds both ends of every edge; in a path tree, the children.
// Its position is fixed when it is made.
class TGraphSommet {
 public:
  TGraphSommet(int64_t AX, int64_t AY) : X(AX), Y(AY) {}
  explicit TGraphSommet(const TInt64Point& APoint) : X(APoint.X), Y(APoint.Y) {}
  // Copies the position only: no edges, no distance.
  explicit TGraphSommet(const TGraphSommet* AGraphSommet);
  TGraphSommet(const TGraphSommet&) = delete;
  TGraphSommet& operator=(const TGraphSommet&) = delete;
  // Every path search makes and drops thousands of vertices: they reuse freed vertices' memory.
  static void* operator new(size_t ASize);
  static void operator delete(void* APointer, size_t ASize) noexcept;

  // (X, Y); reports a missing vertex and gives (0, 0).
  static TInt64Point ToPoint64(const TGraphSommet* ASommet);
  TInt64Point ToPoint64() const { return Int64Point(X, Y); }
  bool HasCoordinates(const TGraphSommet* AnotherGraphSommet) const;
  // Index of the first neighbour at ADest's position, or -1.
  int32_t FindAreteIndex(const TGraphSommet* ADest) const;

  const int64_t X;
  const int64_t Y;
  TEditCountedList<TGraphSommet*, TAretesAllocator<TGraphSommet*>> Aretes;  // not owned: the graph owns every vertex
  double DistanceCumulee = 0;
};

struct TGraphSearchCache;

class TGraph {
 public:
  TGraph();
  ~TGraph();
  TGraph(const TGraph&) = delete;
  TGraph& operator=(const TGraph&) = delete;

  int32_t Count() const { return static_cast<int32_t>(Sommets.size()); }
  TGraphSommet* Sommet(int32_t i) const { return Sommets[static_cast<size_t>(i)].get(); }
  // Appends a vertex the graph will own.
  TGraphSommet* Add(std::unique_ptr<TGraphSommet> ASommet);
  bool ContainsSommet(int64_t AX, int64_t AY) const;
  bool ContainsSommet(const TGraphSommet* ASommet) const;
  // First vertex at (AX, AY); reports and gives nullptr when there is none.
  TGraphSommet* GetSommetFromCoords(int64_t AX, int64_t AY) const;
  // Silent lookup for callers that handle absence themselves.
  TGraphSommet* FindSommet(int64_t AX, int64_t AY) const;
  // Links two vertices both ways (a self-loop is dropped).
  void Link(TGraphSommet* A, TGraphSommet* B);
  // Paints the part ADisplayedCoords of the map onto an OutWidth x OutHeight surface.
  void Draw(const plat::TRect& ADisplayedCoords, int32_t OutWidth, int32_t OutHeight, plat::TBitmap& DestCanvas) const;

  // The path search's indexes and working storage for this graph, checked against the graph and
  // rebuilt when it was edited.
  TGraphSearchCache& SearchCache() const;

  // Drops AVertex and every edge to it. False when the graph does not hold it.
  bool Remove(const TGraphSommet* AVertex);

  TEditCountedList<std::unique_ptr<TGraphSommet>> Sommets;
  int32_t PointCourantIndex = 0;
  int32_t AreteCouranteIndex = 0;

 private:
  mutable std::unique_ptr<TGraphSearchCache> FSearchCache;
};

// An ordered walk. It keeps its own copies of the positions, so it stays valid when the graph or
// the search tree it came from is replaced.
class TPath {
 public:
  TPath() = default;
  virtual ~TPath() = default;
  TPath(const TPath&) = delete;
  TPath& operator=(const TPath&) = delete;

  int32_t Count() const { return static_cast<int32_t>(Points.size()); }
  TGraphSommet* Point(int32_t i) const { return Points[static_cast<size_t>(i)].get(); }
  void Add(int64_t AX, int64_t AY) { Points.push_back(std::make_unique<TGraphSommet>(AX, AY)); }
  void Insert(int32_t AIndex, int64_t AX, int64_t AY);
  void Delete(int32_t AIndex);
  void SupprimerDoublonsSuccessifs();

  std::vector<std::unique_ptr<TGraphSommet>> Points;
};

class TCycle : public TPath {
 public:
  int32_t LevelMin = 1;
  int32_t LevelMax = 60;
  std::string Description;
  int32_t PointMisEnValeurDansChemins = 0;
};

class TMailbox {
 public:
  TMailbox(int32_t AX, int32_t AY);
  int32_t X;
  int32_t Y;
};

class TPlant {
 public:
  TPlant(int32_t AX, int32_t AY);
  int32_t X;
  int32_t Y;
  uint64_t DernierRammassageTick = 0;
};

// One edge while a graph is written.
struct TQuadruplet {
  int32_t X1, Y1, X2, Y2;
  // The same edge, in either direction.
  bool Compare(const TQuadruplet& AnotherQuadruplet) const;
};

// --- Graph algorithms, shared by the zones and the route inspector ---------------------------

// Nearest vertex, the first in list order among equals; nullptr (reported) on an empty graph.
TGraphSommet* FindNearestSommet(const TGraph& AGraph, const TInt64Point& APoint);
// Graphs with at least this many positions keep a search's candidates in a radix heap, smaller
// ones in a binary heap; both take them in the same order. Tests move it to check each.
inline size_t gRadixHeapFromPositions = 4096;

// One search's shortest-path tree as the search leaves it: by tree position (the order in which
// positions joined the tree), the position, the parent's tree position (-1 for the root) and the
// total from the root. A path is read from these arrays alone; the tree as a graph of vertex
// objects is made the first time it is asked for, and dropped by the next search.
class TSearchTree {
 public:
  TSearchTree() = default;
  TSearchTree(const TSearchTree&) = delete;
  TSearchTree& operator=(const TSearchTree&) = delete;

  int32_t Count() const { return FCount; }
  TInt64Point At(int32_t i) const { return FAt[static_cast<size_t>(i)]; }
  int32_t Parent(int32_t i) const { return FParents[static_cast<size_t>(i)]; }
  double Total(int32_t i) const { return FTotals[static_cast<size_t>(i)]; }
  // Empties the tree.
  void Clear();
  // The tree as a graph: its vertices in tree order, each with its total and its children in tree
  // order. Made at the first call after a search.
  const TGraph& Graph() const;
  const TGraph* operator->() const { return &Graph(); }
  const TGraph& operator*() const { return Graph(); }
  // A new graph of the tree, the caller's to keep.
  std::unique_ptr<TGraph> MakeGraph() const;

 private:
  friend void SearchDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd,
                                 TSearchTree& ATree);
  // Sized for the largest tree so far (written by index); FCount entries are this tree's.
  std::vector<TInt64Point> FAt;
  std::vector<int32_t> FParents;
  std::vector<double> FTotals;
  int32_t FCount = 0;
  mutable std::unique_ptr<TGraph> FGraph;
};

// The shortest-path tree grown from ABegin until AnEnd's position is in it (or nothing more can
// be reached: AnEnd is then missing from the tree), into ATree, whose storage is reused. Same tree
// as the plain rescanning search, ties included, in O(E log V).
void SearchDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd, TSearchTree& ATree);
// The same tree as a graph of vertex objects.
std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd);
// The same, also giving the tree position of each tree vertex's parent (-1 for the root).
std::unique_ptr<TGraph> GrowDijkstraTree(const TGraph& AGraph, const TGraphSommet& ABegin, const TGraphSommet& AnEnd,
                                         std::vector<int32_t>* AParents);
// Begin position, D, the tree vertices from D to E, E, end position, repeats removed; nullptr
// when E is not in the tree.
std::unique_ptr<TPath> ReadPathFromTree(const TGraph& ATree, const TGraphSommet& D, const TGraphSommet& E,
                                        const TInt64Point& ABeginPoint, const TInt64Point& AnEndingPoint);
// ReadPathFromTree for a tree just grown, from its parent positions: the same path without
// searching the tree.
std::unique_ptr<TPath> ReadPathFromParents(const TGraph& ATree, const std::vector<int32_t>& AParents,
                                           const TGraphSommet& D, const TGraphSommet& E, const TInt64Point& ABeginPoint,
                                           const TInt64Point& AnEndingPoint);
// The same path read from a search's tree arrays.
std::unique_ptr<TPath> ReadPathFromSearch(const TSearchTree& ATree, const TGraphSommet& D, const TGraphSommet& E,
                                          const TInt64Point& ABeginPoint, const TInt64Point& AnEndingPoint);
// Reads a route file into an empty graph; false when the file does not exist.
bool LoadRouteFile(TGraph& AGraph, const std::string& FileName);
// The route-file text of a graph, each undirected edge once.
std::string RouteFileText(const TGraph& AGraph);
// Writes Content to a temporary file beside FileName, then renames it over FileName: readers see
// the old file or the new one, never half of one. False (nothing replaced) on any failure.
bool ReplaceFileAtomically(const std::string& FileName, const std::string& Content);

class TZone {
 public:
  // Loads the zone's route graph, cycles, mailboxes and plants.
  TZone(TZoneManager* AParent, const std::string& AZoneName, int32_t APlayerLevel);
  TZone(const TZone&) = delete;
  TZone& operator=(const TZone&) = delete;

  TGraphSommet* FindNearestPoint(const TInt64Point& APoint) const;
  TGraphSommet* FindNearestPointNotAlreadyConnected(const TInt64Point& APoint) const;
  void BuildDijkstraTree(const TGraphSommet* ABeginPoint, const TGraphSommet* AnEndPoint);
  // nullptr when the graph is empty or the end cannot be reached.
  std::unique_ptr<TPath> BuildPath(const TInt64Point& ABeginPoint, const TInt64Point& AnEndingPoint);
  void LoadZoneGraph();
  // False, reported with the file name, when the route file cannot be written.
  bool SaveZoneGraph();
  void LoadAllCycleFarm();
  void LoadCycleFarm(int32_t PlayerLevel);
  void LoadMailboxes();
  void LoadPlants();
  // Rewrites the plant file with this zone's plants; the other zones' entries are kept.
  bool SavePlants();
  std::string RouteFileName() const;

  int32_t GetCycleFarmCurrentIndex() const { return FCycleFarmCurrentIndex; }
  void SetCycleFarmCurrentIndex(int32_t AValue) { FCycleFarmCurrentIndex = AValue; }
  TZoneManager* ParentZoneManager() const { return FParentZoneManager; }

  std::string Name;
  std::unique_ptr<TGraph> ZoneGraph;
  // The last search's tree; read as a graph (CurDijkstraTree->...), it is made then.
  TSearchTree CurDijkstraTree;
  std::unique_ptr<TCycle> CycleFarm;
  std::vector<std::unique_ptr<TCycle>> AllCycleFarm;
  std::vector<std::unique_ptr<TMailbox>> Mailboxes;
  std::unique_ptr<TPath> CurrentPath;
  std::vector<std::unique_ptr<TPlant>> Plants;

 private:
  int32_t FCycleFarmCurrentIndex = 0;
  TZoneManager* FParentZoneManager;
  // The last pair of vertices found not connected: a search retried on every step says it once.
  std::optional<std::pair<TInt64Point, TInt64Point>> FUnreachableReported;
};

class TZoneManager {
 public:
  // Starts with one unnamed zone as the current zone. AParent may be nullptr (no character).
  explicit TZoneManager(TDeplacementManager* AParent);
  ~TZoneManager();
  TZoneManager(const TZoneManager&) = delete;
  TZoneManager& operator=(const TZoneManager&) = delete;

  // The current zone; reported and nullptr when there is none.
  TZone* GetCurrentZone() const;
  // The same without the report, for callers that simply skip when there is none.
  TZone* CurrentZone() const { return FCurZone; }
  // Stores the zone as current, nothing else.
  void SetCurrentZone(TZone* AValue);
  // Switches to the named zone, loading it the first time; then toggles the map and awaits a
  // fresh player record.
  void SetCurrentZone(const std::string& AValue);
  // The route file name of a zone; "" (with a warning) for a zone not in the table.
  static std::string ZoneNameToPathFileName(const std::string& AZoneName);
  TDeplacementManager* ParentDeplacement() const { return FParentDeplacement; }

  std::vector<std::unique_ptr<TZone>> Zones;

 private:
  TZone* FCurZone = nullptr;
  TDeplacementManager* FParentDeplacement;
};
