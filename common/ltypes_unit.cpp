#include "common/ltypes_unit.h"

namespace {

bool PairKeyLess(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) {
  return a.first < b.first;
}

}  // namespace

int32_t TListOfPairOfStrings::GetIndex(const std::string& key) const { return GetIndex(key, 0, Size() - 1); }

// Halves the range on every call, so the depth stays logarithmic.
int32_t TListOfPairOfStrings::GetIndex(const std::string& key, int32_t lo, int32_t hi) const {
  if (lo > hi) return lo;
  const std::string& keyLo = FList[static_cast<size_t>(lo)]->Key;
  const std::string& keyHi = FList[static_cast<size_t>(hi)]->Key;
  if (key == keyLo) return lo;
  if (key == keyHi) return hi;
  if (key < keyLo) return lo;
  if (key > keyHi) return hi + 1;
  const int32_t mid = (lo + hi) / 2;
  if (key < FList[static_cast<size_t>(mid)]->Key) return GetIndex(key, lo + 1, mid);
  return GetIndex(key, mid, hi - 1);
}

TPairOfStrings* TListOfPairOfStrings::Find(const std::string& key) const {
  const int32_t i = GetIndex(key);
  if (i >= 0 && i < Size() && FList[static_cast<size_t>(i)]->Key == key) return FList[static_cast<size_t>(i)];
  return nullptr;
}

void TListOfPairOfStrings::AddKeyValue(const std::string& key, const std::string& value) {
  if (key.empty()) {
    M.Error("LTypes_Unit:TListOfPairOfStrings.add: cle vide");
    return;
  }
  if (value.empty()) M.Warning("LTypes_Unit:TListOfPairOfStrings.add: data vide");
  if (TPairOfStrings* pair = Find(key)) {
    pair->Value = value;
    return;
  }
  Insert(GetIndex(key), std::make_unique<TPairOfStrings>(key, value));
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
