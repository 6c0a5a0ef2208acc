// Map positions and undirected edges as hash keys, for the lookups by position of the path search
// and the route files.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TCoordKey {
  int64_t X;
  int64_t Y;
  friend bool operator==(const TCoordKey&, const TCoordKey&) = default;
};

struct TCoordKeyHash {
  size_t operator()(const TCoordKey& k) const {
    // splitmix-style mixing: route points sit on a coarse grid, so plain xor would collide.
    uint64_t h = static_cast<uint64_t>(k.X) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<uint64_t>(k.Y) + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
    return static_cast<size_t>(h);
  }
};

// An edge with its two ends in a fixed order, so that both directions give the same key.
struct TEdgeKey {
  TCoordKey A;
  TCoordKey B;
  static TEdgeKey Of(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
    const TCoordKey p{X1, Y1}, q{X2, Y2};
    const bool pFirst = X1 < X2 || (X1 == X2 && Y1 <= Y2);
    return pFirst ? TEdgeKey{p, q} : TEdgeKey{q, p};
  }
  friend bool operator==(const TEdgeKey&, const TEdgeKey&) = default;
};

struct TEdgeKeyHash {
  size_t operator()(const TEdgeKey& k) const {
    const TCoordKeyHash h;
    return h(k.A) * 31 + h(k.B);
  }
};

// Position -> index, open addressing in one small array of indexes (the positions themselves are
// kept in insertion order beside it): the path search does a lookup per edge, and node-based maps
// spent most of its time allocating and missing the cache.
class TCoordIndex {
 public:
  explicit TCoordIndex(size_t expected) {
    size_t cap = 16;
    while (cap < expected * 2) cap <<= 1;
    FSlots.assign(cap, -1);
    FMask = cap - 1;
    FKeys.reserve(expected);
  }
  // The index of the position, or the next index (Count()) after storing it there.
  int32_t FindOrInsert(const TCoordKey& k) {
    int32_t& slot = FSlots[Probe(k)];
    if (slot >= 0) return slot;
    const int32_t id = static_cast<int32_t>(FKeys.size());
    slot = id;
    FKeys.push_back(k);
    // Growing moves the slots: the id is returned from the copy, not through the old slot.
    if (FKeys.size() * 2 > FSlots.size()) Grow();
    return id;
  }
  // The index of the position, or -1.
  int32_t Find(const TCoordKey& k) const { return FSlots[Probe(k)]; }
  int32_t Count() const { return static_cast<int32_t>(FKeys.size()); }
  const TCoordKey& Key(int32_t i) const { return FKeys[static_cast<size_t>(i)]; }

 private:
  size_t Probe(const TCoordKey& k) const {
    size_t i = TCoordKeyHash{}(k)&FMask;
    while (FSlots[i] >= 0 && !(FKeys[static_cast<size_t>(FSlots[i])] == k)) i = (i + 1) & FMask;
    return i;
  }
  void Grow() {
    FSlots.assign(FSlots.size() * 2, -1);
    FMask = FSlots.size() - 1;
    for (size_t j = 0; j < FKeys.size(); ++j) {
      size_t i = TCoordKeyHash{}(FKeys[j]) & FMask;
      while (FSlots[i] >= 0) i = (i + 1) & FMask;
      FSlots[i] = static_cast<int32_t>(j);
    }
  }
  std::vector<int32_t> FSlots;
  std::vector<TCoordKey> FKeys;
  size_t FMask = 0;
};
