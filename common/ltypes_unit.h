// Lists, pairs and points: the containers and small records nearly every class holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/ltrace_unit.h"
#include "platform/platform_types.h"

// Screen points are the platform's own.
using TPoint = plat::TPoint;

// Game-map coordinates as the add-on reports them.
struct TInt64Point {
  int64_t X = 0;
  int64_t Y = 0;
  friend bool operator==(const TInt64Point&, const TInt64Point&) = default;
};

inline TInt64Point Int64Point(int64_t X, int64_t Y) { return TInt64Point{X, Y}; }

struct TPairOfStrings {
  TPairOfStrings(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  std::string Key;
  std::string Value;
};

// Val2 is the integer half of the sort pairs: usually the row a sort key came from.
struct TPairSomethingInt {
  explicit TPairSomethingInt(int32_t val2) : Val2(val2) {}
  int32_t Val2;
};

struct TPairOfIntInt : TPairSomethingInt {
  TPairOfIntInt(int32_t first, int32_t second) : TPairSomethingInt(second), Val1(first) {}
  TPoint ToTPoint() const { return TPoint{Val1, Val2}; }
  int32_t Val1;
};

struct TPairOfRealInt : TPairSomethingInt {
  TPairOfRealInt(double val1, int32_t val2) : TPairSomethingInt(val2), Val1(val1) {}
  double Val1;
};

struct TPairOfStringInt : TPairSomethingInt {
  TPairOfStringInt(std::string val1, int32_t val2) : TPairSomethingInt(val2), Val1(std::move(val1)) {}
  std::string Val1;
};

// A queued mouse click: where, which button flag, and a count or delay.
struct TPointBoolInt {
  TPointBoolInt(int32_t x, int32_t y, bool theBool, int32_t theInt)
      : ThePoint{x, y}, TheBool(theBool), TheInt(theInt) {}
  TPoint ThePoint;
  bool TheBool;
  int32_t TheInt;
};

// Whether a TMyList destroys its items.
enum class TListOwnership { Owns, RefersOnly };

// What a list says when asked for an entry it does not hold; the program's other lists of objects
// (a graph's vertices) say the same through it.
inline void ReportIndexOutOfList(int32_t index, const std::string& id) {
  M.Mess("TMyList.GetItem[", index, "] : index hors limites liste id : ", id);
  M.Error("TMyList.GetItem : Result est nil ", id);
}

// A named list of object references that reports bad use through M instead of failing.
// Ownership: an Owns list (the default) takes its items as unique_ptr and destroys the non-null
// ones when cleared or destroyed; Delete hands the removed item back to the caller, so nothing is
// destroyed by removing an entry. A RefersOnly list holds plain pointers to objects owned
// elsewhere (a path's vertices belong to the graph), never destroys them, and is disposed of with
// FreeButNoEmpty.
template <typename T, TListOwnership Ownership = TListOwnership::Owns>
class TMyList {
 public:
  static constexpr bool kOwns = Ownership == TListOwnership::Owns;

  explicit TMyList(std::string id) : FId(std::move(id)) {}
  ~TMyList() {
    if constexpr (kOwns) ClearAndFreeEachObject();
  }
  TMyList(const TMyList&) = delete;
  TMyList& operator=(const TMyList&) = delete;

  const std::string& Id() const { return FId; }

  // Appends and returns the new index; a null item is reported and appended all the same.
  int32_t Add(std::unique_ptr<T> item) requires kOwns { return AddRaw(item.release()); }
  int32_t Add(T* item) requires(!kOwns) { return AddRaw(item); }

  // Inserts before the entry at index; index == count appends.
  void Insert(int32_t index, std::unique_ptr<T> item) requires kOwns {
    if (InsertRaw(index, item.get())) item.release();
  }
  void Insert(int32_t index, T* item) requires(!kOwns) { InsertRaw(index, item); }

  // Removes the entry without destroying its item; an owning list hands the item back.
  [[nodiscard]] std::unique_ptr<T> Delete(int32_t index) requires kOwns { return std::unique_ptr<T>(DeleteRaw(index)); }
  void Delete(int32_t index) requires(!kOwns) { DeleteRaw(index); }

  // The entry at index; null (and reported) for a bad index or a null entry.
  T* GetItem(int32_t index) const {
    // The usual case inline (the spell book's scans ask for every entry); the reports out of line.
    if (index >= 0 && index < Size()) {
      if (T* item = FList[static_cast<size_t>(index)]) return item;
    }
    return MissingItem(index);
  }
  T* Items(int32_t index) const { return GetItem(index); }

  // Room for n entries without growing again (a list about to be filled).
  void Reserve(size_t n) { FList.reserve(n); }

  // Number of entries, null entries included.
  int32_t GetCount() const {
    if (FDisposed) {
      M.Mess("TMyList.getCount : fList non assignee :");
      return 0;
    }
    return Size();
  }
  int32_t Count() const { return GetCount(); }

  // First index holding exactly this reference, or -1.
  int32_t IndexOf(const T* item) const {
    if (!item) M.Error("lTypes_Unit:TMyList.IndexOf: Non Assigned Item ", FId);
    auto it = std::find(FList.begin(), FList.end(), item);
    return it == FList.end() ? -1 : static_cast<int32_t>(it - FList.begin());
  }

  // Destroys every non-null item, then empties the list.
  void ClearAndFreeEachObject() requires kOwns {
    for (T*& item : FList) {
      delete item;
      item = nullptr;
    }
    FList.clear();
  }

  // Forgets every reference without touching the objects; the list counts as gone afterwards.
  void FreeButNoEmpty() requires(!kOwns) {
    FList.clear();
    FList.shrink_to_fit();
    FDisposed = true;
  }

  // Empties the list and hands every item over, in order (nulls included).
  [[nodiscard]] std::vector<std::unique_ptr<T>> TakeAll() requires kOwns {
    std::vector<std::unique_ptr<T>> items;
    items.reserve(FList.size());
    for (T* item : FList) items.emplace_back(item);
    FList.clear();
    return items;
  }

 protected:
  int32_t Size() const { return static_cast<int32_t>(FList.size()); }
  // GetItem's answer for an index out of the list or a nil entry, with its reports.
  [[gnu::noinline]] T* MissingItem(int32_t index) const {
    if (index < 0 || index >= Size()) {
      ReportIndexOutOfList(index, FId);
      return nullptr;
    }
    M.Error("TMyList.GetItem : resultat nil ", FId);
    M.Error("TMyList.GetItem : Result est nil ", FId);
    return nullptr;
  }

  int32_t AddRaw(T* item) {
    if (!item) M.Warning("lTypes_Unit:TMyList.Add: Adding nil to list", " dans ", FId);
    FDisposed = false;
    FList.push_back(item);
    return Size() - 1;
  }

  bool InsertRaw(int32_t index, T* item) {
    if (!item) {
      M.Error("llTypes_Unit:TMyList.Insert:Non Assigned Item ", FId);
      return false;
    }
    if (index < 0) {
      M.Error("llTypes_Unit:TMyList.Insert: index negatif ", index, " dans ", FId);
      return false;
    }
    if (index > Size()) {
      M.Error("llTypes_Unit:TMyList.Insert: index trop grand ", index, " dans ", FId);
      return false;
    }
    FDisposed = false;
    FList.insert(FList.begin() + index, item);
    return true;
  }

  T* DeleteRaw(int32_t index) {
    if (index < 0 || index >= Size()) {
      M.Error("lTypes_Unit:TMyList.Delete : Bad index ", index, " dans ", FId);
      return nullptr;
    }
    T* item = FList[static_cast<size_t>(index)];
    FList.erase(FList.begin() + index);
    return item;
  }

  std::vector<T*> FList;  // owned or not, by Ownership
  std::string FId;
  bool FDisposed = false;
};

// Key/value pairs kept sorted by key in byte order; keys are unique. Entries come in only through
// AddKeyValue, so the order holds and no entry is null.
class TListOfPairOfStrings : private TMyList<TPairOfStrings> {
 public:
  explicit TListOfPairOfStrings(std::string id) : TMyList(std::move(id)) {}

  using TMyList::ClearAndFreeEachObject;
  using TMyList::Count;
  using TMyList::Delete;
  using TMyList::GetCount;
  using TMyList::GetItem;
  using TMyList::Id;
  using TMyList::IndexOf;
  using TMyList::Items;
  using TMyList::Reserve;

  // Replaces the value of a present key, else inserts the pair at its sorted place.
  void AddKeyValue(const std::string& key, const std::string& value);
  // Same result as AddKeyValue of each pair in turn, reports included, in n log n.
  void AddKeyValues(std::vector<std::pair<std::string, std::string>> pairs);
  // The value of key; a missing key is reported and gives "".
  std::string GetValue(const std::string& key) const;
  bool KeyExist(const std::string& key) const;
  // Position of key, or where it would be inserted (0 to count).
  int32_t GetIndex(const std::string& key) const;

 private:
  // The pair stored under key, or null; never reports.
  TPairOfStrings* Find(const std::string& key) const;
  // The pair at index at (a GetIndex answer) when it holds key, else null.
  TPairOfStrings* PairAt(int32_t at, const std::string& key) const;
};
