#include "common/ltypes_unit.h"

namespace {

bool PairKeyLess(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) {
  return a.first < b.first;
}

// Negative, zero or positive, in byte order as std::string compares, without a library call for
// the short keys INI files hold.
int CompareKeys(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n > 16) return a.compare(b);
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

int32_t TListOfPairOfStrings::GetIndex(const std::string& key) const {
  // Keys mostly come in order: past the last one is tried first.
  const int32_t n = Size();
  if (n == 0 || CompareKeys(FList.back()->Key, key) < 0) return n;
  // The first key not less than key, halving the range with one comparison a step.
  int32_t lo = 0, hi = n - 1;  // the last key is not less than key
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (CompareKeys(FList[static_cast<size_t>(mid)]->Key, key) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

TPairOfStrings* TListOfPairOfStrings::Find(const std::string& key) const { return PairAt(GetIndex(key), key); }

TPairOfStrings* TListOfPairOfStrings::PairAt(int32_t at, const std::string& key) const {
  if (at < Size() && CompareKeys(FList[static_cast<size_t>(at)]->Key, key) == 0) return FList[static_cast<size_t>(at)];
  return nullptr;
}

void TListOfPairOfStrings::AddKeyValue(const std::string& key, const std::string& value) {
  if (key.empty()) {
    M.Error("LTypes_Unit:TListOfPairOfStrings.add: cle vide");
    return;
  }
  if (value.empty()) M.Warning("LTypes_Unit:TListOfPairOfStrings.add: data vide");
  const int32_t at = GetIndex(key);
  if (TPairOfStrings* pair = PairAt(at, key)) {
    pair->Value = value;
    return;
  }
  Insert(at, std::make_unique<TPairOfStrings>(key, value));
}

// Loading a large file pair by pair would shift the array once per key; this sorts once and
// merges, keeping the existing pair objects of keys that are already present.
void TListOfPairOfStrings::AddKeyValues(std::vector<std::pair<std::string, std::string>> pairs) {
  std::vector<std::pair<std::string, std::string>> kept;
  kept.reserve(pairs.size());
  for (auto& p : pairs) {
    if (p.first.empty()) {
      M.Error("LTypes_Unit:TListOfPairOfStrings.add: cle vide");
      continue;
    }
    if (p.second.empty()) M.Warning("LTypes_Unit:TListOfPairOfStrings.add: data vide");
    kept.push_back(std::move(p));
  }
  std::stable_sort(kept.begin(), kept.end(), PairKeyLess);
  // Of a repeated key, the last one given wins.
  std::vector<std::pair<std::string, std::string>> unique;
  unique.reserve(kept.size());
  for (auto& p : kept) {
    if (!unique.empty() && unique.back().first == p.first) unique.back().second = std::move(p.second);
    else unique.push_back(std::move(p));
  }
  std::vector<TPairOfStrings*> merged;
  merged.reserve(FList.size() + unique.size());
  size_t i = 0, j = 0;
  while (i < FList.size() || j < unique.size()) {
    if (j == unique.size() || (i < FList.size() && FList[i]->Key < unique[j].first)) {
      merged.push_back(FList[i++]);
    } else if (i == FList.size() || unique[j].first < FList[i]->Key) {
      merged.push_back(new TPairOfStrings(std::move(unique[j].first), std::move(unique[j].second)));
      ++j;
    } else {
      FList[i]->Value = std::move(unique[j].second);
      merged.push_back(FList[i++]);
      ++j;
    }
  }
  FList = std::move(merged);
  FDisposed = false;
}

std::string TListOfPairOfStrings::GetValue(const std::string& key) const {
  if (const TPairOfStrings* pair = Find(key)) return pair->Value;
  M.Warning("TListOfPairOfStrings.getValue: parametre n'existe pas : " + key);
  return std::string();
}

bool TListOfPairOfStrings::KeyExist(const std::string& key) const { return Find(key) != nullptr; }
