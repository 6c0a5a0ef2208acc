#include "common/lini_manager_unit.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// Section names as SectionExist compares them: lower case, no outer blanks or control bytes.
std::string LooseName(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  std::string r = s.substr(b, e - b);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// LooseName(a) == LooseName(b), without building either.
bool LooseEqual(const std::string& a, const std::string& b) {
  size_t ab = 0, ae = a.size(), bb = 0, be = b.size();
  while (ab < ae && static_cast<unsigned char>(a[ab]) <= 32) ++ab;
  while (ae > ab && static_cast<unsigned char>(a[ae - 1]) <= 32) --ae;
  while (bb < be && static_cast<unsigned char>(b[bb]) <= 32) ++bb;
  while (be > bb && static_cast<unsigned char>(b[be - 1]) <= 32) --be;
  if (ae - ab != be - bb) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < ae - ab; ++i)
    if (lower(a[ab + i]) != lower(b[bb + i])) return false;
  return true;
}

bool ReadWholeFile(const std::string& fileName, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    lines.emplace_back(Text, start, i - start);
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A line break after the last line adds no line.
  if (start < Text.size()) lines.emplace_back(Text, start, std::string::npos);
  return lines;
}

TIniManager::TIniManager(const std::string& FileName)
    : FSectionList(std::make_unique<TMyList<TIniSection>>("fSectionList")) {
  LoadFromFile(FileName);
}

void TIniManager::LoadFromFile(const std::string& FileName) {
  std::string text;
  if (!ReadWholeFile(FileName, text)) {
    M.Error("Ini_Manager_Unit:LoadFromFile:Bad filename : " + FileName);
    return;
  }
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) {
    M.Error("Ini_Manager_Unit:LoadFromFile:Fichier ini vide");
    return;
  }
  AnalyseStrings(&lines);
}

void TIniManager::AnalyseStrings(const std::vector<std::string>* Lines) {
  if (!Lines) {
    M.Error("TIniManager.AnalyseStrings: parametre Lignes vide");
    return;
  }
  std::vector<std::unique_ptr<TIniSection>> sections;
  std::unique_ptr<TIniSection> current;
  std::vector<std::pair<std::string, std::string>> pairs;
  // A section without a name is dropped with its pairs.
  auto closeCurrent = [&] {
    if (current && !current->Section().empty()) {
      current->KeyList().AddKeyValues(std::move(pairs));
      sections.push_back(std::move(current));
    }
    current.reset();
    pairs.clear();
  };
  for (const std::string& line : *Lines) {
    const std::string type = SM.IniLineGetType(line);
    if (type == "section") {
      closeCurrent();
      current = std::make_unique<TIniSection>(SM.MonTrim(SM.IniLineGetSection(line), ' '));
    } else if (type == "keyvalue" && current) {
      std::string key = SM.MonTrim(SM.IniLineGetKey(line), ' ');
      std::string value = SM.MonTrim(SM.IniLineGetValue(line), ' ');
      if (!key.empty() && !value.empty()) pairs.emplace_back(std::move(key), std::move(value));
    }
  }
  closeCurrent();
  AddSections(std::move(sections));
}

// Same order as AddSection of each in turn: a section goes before every section whose name is
// not less than its own, so of two equal names the one read later comes first. Done as one
// sort and merge so that a file of many sections loads in n log n.
void TIniManager::AddSections(std::vector<std::unique_ptr<TIniSection>> Sections) {
  if (!FSectionList) FSectionList = std::make_unique<TMyList<TIniSection>>("fSectionList");
  FLooseIndexStale = true;
  std::reverse(Sections.begin(), Sections.end());
  std::stable_sort(Sections.begin(), Sections.end(),
                   [](const auto& a, const auto& b) { return a->Section() < b->Section(); });
  std::vector<std::unique_ptr<TIniSection>> old = FSectionList->TakeAll();
  size_t i = 0, j = 0;
  while (i < Sections.size() || j < old.size()) {
    if (j == old.size() || (i < Sections.size() && Sections[i]->Section() <= old[j]->Section()))
      FSectionList->Add(std::move(Sections[i++]));
    else FSectionList->Add(std::move(old[j++]));
  }
}

int32_t TIniManager::FindSectionNormalIndex(const std::string& Name) const {
  if (!FSectionList) return 0;
  // The list is kept in order, so the first name not less than Name is found by halving.
  int32_t lo = 0, hi = FSectionList->Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (FSectionList->GetItem(mid)->Section() < Name) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void TIniManager::AddSection(std::unique_ptr<TIniSection> Section) {
  if (!FSectionList) FSectionList = std::make_unique<TMyList<TIniSection>>("fSectionList");
  FLooseIndexStale = true;
  if (!Section) {
    FSectionList->Insert(0, std::move(Section));  // reported by the list
    return;
  }
  const int32_t index = FindSectionNormalIndex(Section->Section());
  FSectionList->Insert(index, std::move(Section));
}

std::string TIniManager::Get(const std::string& Section, const std::string& Key) const {
  if (!FSectionList) {
    M.Error("Ini_Manager_Unit:TIniManager.Get:Pas de sections");
    return std::string();
  }
  const int32_t i = FindSectionNormalIndex(Section);
  if (i < FSectionList->Count()) {
    const TIniSection* section = FSectionList->GetItem(i);
    if (LooseEqual(section->Section(), Section)) return section->KeyList().GetValue(Key);
  }
  return std::string();
}

int32_t TIniManager::GetInt(const std::string& Section, const std::string& Key) const {
  const std::string value = Get(Section, Key);
  if (IniIsWholeNumber(value)) {
    const std::string trimmed = SM.MonTrim(value, ' ');
    int64_t v = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), v);
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    return SM.MyStrToInt(trimmed);  // out of range: the string manager says so and gives 0
  }
  M.Error("Ini_Manager_Unit:TIniManager:GetInt:Can't Find " + Section + " " + Key);
  return 0;
}

const TIniSection* TIniManager::FindSectionIgnoringCase(const std::string& Section) const {
  if (!FSectionList) return nullptr;
  if (FLooseIndexStale) {
    FLooseIndex.clear();
    FLooseIndex.reserve(static_cast<size_t>(FSectionList->Count()));
    // emplace keeps the first position of a name: the one a scan from the start would find.
    for (int32_t i = 0; i < FSectionList->Count(); ++i) {
      const TIniSection* section = FSectionList->GetItem(i);
      if (section) FLooseIndex.emplace(LooseName(section->Section()), i);
    }
    FLooseIndexStale = false;
  }
  const auto it = FLooseIndex.find(LooseName(Section));
  return it == FLooseIndex.end() ? nullptr : FSectionList->GetItem(it->second);
}

bool IniIsWholeNumber(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && S[b] == ' ') ++b;
  while (e > b && S[e - 1] == ' ') --e;
  const size_t n = e - b;
  // 18 characters always fit in 64 bits.
  if (n == 0 || n > 18) return false;
  if (n == 1 && S[b] == '0') return true;
  size_t i = b;
  if (S[i] == '-') ++i;
  if (i == e || S[i] < '1' || S[i] > '9') return false;
  for (++i; i < e; ++i)
    if (S[i] < '0' || S[i] > '9') return false;
  return true;
}

bool TIniManager::SectionExist(const std::string& Section) const { return FindSectionIgnoringCase(Section) != nullptr; }

bool TIniManager::SectionKeyExist(const std::string& Section, const std::string& Key) const {
  const TIniSection* section = FindSectionIgnoringCase(Section);
  return section && section->KeyList().KeyExist(Key);
}
