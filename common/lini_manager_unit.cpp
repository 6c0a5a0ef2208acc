#include "common/lini_manager_unit.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Without outer blanks and control bytes: the part of a name that SectionExist compares.
std::string_view LooseCore(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Equal once both are lower-cased and stripped of outer blanks and control bytes.
bool LooseEqual(std::string_view a, std::string_view b) {
  a = LooseCore(a);
  b = LooseCore(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Trimmed of space characters only, as MonTrim(s, ' ') does.
std::string_view TrimSpaces(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::string_view();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Calls f on each line of Text, split as SplitLines splits it.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    f(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) f(text.substr(start));
}

bool ReadWholeFile(const std::string& fileName, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  // In one read of the size the file has now, then whatever it grew by meanwhile.
  const uintmax_t size = std::filesystem::file_size(fileName, ec);
  if (!ec && size < out.max_size() / 2) {
    out.resize(static_cast<size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return false;
    if (!in) return true;  // the end came first
  }
  out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Sections in byte order of name, later ones first among equal names, with the hashes of their
// names by the exact and the loose index and their ranks in the file.
struct TIniManager::TReadSections {
  std::vector<std::unique_ptr<TIniSection>> Sections;
  std::vector<uint32_t> ExactHashes;
  std::vector<uint32_t> LooseHashes;
  std::vector<uint32_t> Reads;
};

// The sections of a run of lines, each built when its last line has been read. The names stay
// views into the lines, for the sort and the name hashes.
class TIniManager::TSectionReader {
 public:
  TSectionReader(const TNameIndex& exact, const TNameIndex& loose) : FExact(exact), FLoose(loose) {}

  void Reserve(size_t sections) { FRead.reserve(sections); }

  void Line(std::string_view line) {
    const TIniLine l = ReadIniLine(line);
    if (l.Kind == TIniLineKind::Section) {
      Close();
      FName = l.Name;
      FOpen = true;
    } else if (l.Kind == TIniLineKind::KeyValue && FOpen && !l.Key.empty() && !l.Value.empty()) {
      FPairs.emplace_back(l.Key, l.Value);
    }
  }

  // The kept sections in byte order of name, of equal names the one read later first.
  TReadSections Take() {
    Close();
    // Sorted on the 8 bytes after the prefix all names share, which mostly decide; the names are
    // compared only when those are equal.
    size_t common = FRead.empty() ? 0 : FRead[0].Name.size();
    for (const TRead& r : FRead) {
      const std::string_view first = FRead[0].Name.substr(0, common);
      size_t n = 0;
      while (n < common && n < r.Name.size() && r.Name[n] == first[n]) ++n;
      common = n;
    }
    struct TKey {
      uint64_t Bytes;
      uint32_t Index;
    };
    std::vector<TKey> order(FRead.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = TKey{KeyBytes(FRead[i].Name, common), i};
    std::sort(order.begin(), order.end(), [this](const TKey& a, const TKey& b) {
      if (a.Bytes != b.Bytes) return a.Bytes < b.Bytes;
      const int c = FRead[a.Index].Name.compare(FRead[b.Index].Name);
      return c != 0 ? c < 0 : a.Index > b.Index;
    });
    TReadSections out;
    out.Sections.reserve(order.size());
    out.ExactHashes.reserve(order.size());
    out.LooseHashes.reserve(order.size());
    out.Reads.reserve(order.size());
    for (const TKey& k : order) {
      TRead& r = FRead[k.Index];
      out.Sections.push_back(std::move(r.Section));
      out.ExactHashes.push_back(r.ExactHash);
      out.LooseHashes.push_back(r.LooseHash);
      out.Reads.push_back(k.Index);
    }
    FRead.clear();
    return out;
  }

 private:
  struct TRead {
    std::string_view Name;
    std::unique_ptr<TIniSection> Section;
    uint32_t ExactHash = 0;
    uint32_t LooseHash = 0;
  };

  // A section without a name is dropped with its pairs.
  void Close() {
    if (FOpen && !FName.empty()) {
      auto section = std::make_unique<TIniSection>(std::string(FName));
      TListOfPairOfStrings& keys = section->KeyList();
      if (FPairs.size() <= kFewPairs) {
        keys.Reserve(FPairs.size());
        for (const auto& [key, value] : FPairs) keys.AddKeyValue(std::string(key), std::string(value));
      } else {
        std::vector<std::pair<std::string, std::string>> pairs;
        pairs.reserve(FPairs.size());
        for (const auto& [key, value] : FPairs) pairs.emplace_back(key, value);
        keys.AddKeyValues(std::move(pairs));
      }
      FRead.push_back(TRead{FName, std::move(section), FExact.NameHash(FName), FLoose.NameHash(FName)});
    }
    FPairs.clear();
    FOpen = false;
  }

  // Bytes from..from+8 of the name, the first one highest, zeros past its end. When these differ
  // between two names they order them: a name that ends first is a prefix of the other there.
  static uint64_t KeyBytes(std::string_view name, size_t from) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i)
      key = key << 8 | (from + i < name.size() ? static_cast<unsigned char>(name[from + i]) : 0u);
    return key;
  }

  // Up to this many pairs go in one by one (they land in the same place); more are sorted once.
  static constexpr size_t kFewPairs = 8;

  const TNameIndex& FExact;
  const TNameIndex& FLoose;
  std::vector<TRead> FRead;
  // The pairs of the section being read.
  std::vector<std::pair<std::string_view, std::string_view>> FPairs;
  std::string_view FName;
  bool FOpen = false;
};

TIniLine ReadIniLine(std::string_view Line) {
  TIniLine r;
  const std::string_view t = TrimSpaces(Line);
  if (!t.empty() && t.front() == '[' && t.back() == ']') {
    r.Kind = TIniLineKind::Section;
    // Between the first "[" and the first "]" of the line; nothing when the "]" comes first.
    const size_t open = Line.find('['), close = Line.find(']');
    if (close > open) r.Name = TrimSpaces(Line.substr(open + 1, close - open - 1));
  } else if (t.empty() || t.front() == '\'' || t.front() == ';') {
    r.Kind = TIniLineKind::Comment;
  } else if (const size_t eq = Line.find('='); eq != std::string_view::npos) {
    r.Kind = TIniLineKind::KeyValue;
    r.Key = TrimSpaces(Line.substr(0, eq));
    // The second field at "=": up to the next "=" or the end of the line.
    const size_t next = Line.find('=', eq + 1);
    r.Value = TrimSpaces(Line.substr(eq + 1, next == std::string_view::npos ? std::string_view::npos : next - eq - 1));
  }
  return r;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  ForEachLine(Text, [&lines](std::string_view line) { lines.emplace_back(line); });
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
  // Any byte starts a line, so a file has no lines only when it is empty.
  if (text.empty()) {
    M.Error("Ini_Manager_Unit:LoadFromFile:Fichier ini vide");
    return;
  }
  TSectionReader reader(FExactIndex, FLooseIndex);
  // Each section kept takes a "[" and at least four bytes ("[x]" and a line break) but the last.
  reader.Reserve(std::min(static_cast<size_t>(std::count(text.begin(), text.end(), '[')), text.size() / 4 + 1));
  ForEachLine(text, [&reader](std::string_view line) { reader.Line(line); });
  MergeSections(reader.Take());
}

void TIniManager::AnalyseStrings(const std::vector<std::string>* Lines) {
  if (!Lines) {
    M.Error("TIniManager.AnalyseStrings: parametre Lignes vide");
    return;
  }
  TSectionReader reader(FExactIndex, FLooseIndex);
  for (const std::string& line : *Lines) reader.Line(line);
  MergeSections(reader.Take());
}

// A new section goes before every section whose name is not less than its own: in a merge, before
// the equal names already there.
void TIniManager::MergeSections(TReadSections Read) {
  std::vector<std::unique_ptr<TIniSection>>& Sections = Read.Sections;
  if (!FSectionList) FSectionList = std::make_unique<TMyList<TIniSection>>("fSectionList");
  std::vector<std::unique_ptr<TIniSection>> old = FSectionList->TakeAll();
  if (old.empty()) {
    // The list is these sections in this order: the indexes come from the hashes taken while the
    // names were at hand.
    FExactIndex.Reset(Sections.size(), true);
    FLooseIndex.Reset(Sections.size(), true);
    for (size_t i = 0; i < Sections.size(); ++i) {
      const TIniSection* section = Sections[i].get();
      FSectionList->Add(std::move(Sections[i]));
      FExactIndex.Insert(section, Read.ExactHashes[i], Read.Reads[i]);
      FLooseIndex.Insert(section, Read.LooseHashes[i], Read.Reads[i]);
    }
    FExactIndexStale = false;
    FLooseIndexStale = false;
    return;
  }
  FExactIndexStale = true;
  FLooseIndexStale = true;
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
  if (!Section) {
    FSectionList->Insert(0, std::move(Section));  // reported and refused by the list
    return;
  }
  FExactIndexStale = true;
  FLooseIndexStale = true;
  const int32_t index = FindSectionNormalIndex(Section->Section());
  FSectionList->Insert(index, std::move(Section));
}

// FNV-1a over the bytes, or over the loose form of the name without building it, then mixed so
// that the low bits (the slot) depend on every bit of the name.
uint32_t TIniManager::TNameIndex::NameHash(std::string_view Name) const {
  if (FLoose) Name = LooseCore(Name);
  uint32_t h = 2166136261u;
  for (char c : Name) {
    h ^= static_cast<unsigned char>(FLoose ? Lower(c) : c);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

void TIniManager::TNameIndex::Reset(size_t Count, bool ByRead) {
  size_t capacity = 16;
  while (capacity < 2 * Count) capacity *= 2;
  FSlots.assign(capacity, TSlot{});
  FByRead.assign(ByRead ? Count : 0, TSlot{});
  FLastSlot = nullptr;
}

void TIniManager::TNameIndex::Insert(const TIniSection* Section, uint32_t Hash, uint32_t Read) {
  const size_t mask = FSlots.size() - 1;
  size_t s = Hash & mask;
  for (; FSlots[s].Section; s = (s + 1) & mask) {
    const TSlot& slot = FSlots[s];
    if (slot.Hash != Hash) continue;
    if (FLoose ? LooseEqual(slot.Section->Section(), Section->Section())
               : slot.Section->Section() == Section->Section())
      return;
  }
  FSlots[s] = TSlot{Section, Hash, Read};
  if (Read < FByRead.size()) FByRead[Read] = FSlots[s];
}

const TIniManager::TNameIndex::TSlot* TIniManager::TNameIndex::Find(std::string_view Name) const {
  if (FSlots.empty()) return nullptr;
  if (FLastSlot) {
    if (Name == FLastName) return FLastSlot;
    // The section read after the last one found, when the index answers for it.
    const size_t next = static_cast<size_t>(FLastSlot->Read) + 1;
    if (FLastSlot->Read != kNotRead && next < FByRead.size()) {
      const TSlot& slot = FByRead[next];
      if (slot.Section &&
          (FLoose ? LooseEqual(slot.Section->Section(), Name) : std::string_view(slot.Section->Section()) == Name)) {
        FLastName.assign(Name);
        FLastSlot = &slot;
        return &slot;
      }
    }
  }
  const size_t mask = FSlots.size() - 1;
  const uint32_t h = NameHash(Name);
  for (size_t s = h & mask; FSlots[s].Section; s = (s + 1) & mask) {
    const TSlot& slot = FSlots[s];
    if (slot.Hash != h) continue;
    if (FLoose ? LooseEqual(slot.Section->Section(), Name) : std::string_view(slot.Section->Section()) == Name) {
      FLastName.assign(Name);
      FLastSlot = &slot;
      return &slot;
    }
  }
  return nullptr;
}

void TIniManager::TNameIndex::Build(const TMyList<TIniSection>& List) {
  Reset(static_cast<size_t>(List.Count()));
  // In list order, so that each name keeps its first position.
  for (int32_t p = 0; p < List.Count(); ++p) {
    const TIniSection* section = List.GetItem(p);
    Insert(section, NameHash(section->Section()));
  }
}

const TIniSection* TIniManager::FindSection(const std::string& Section) const {
  if (!FSectionList) return nullptr;
  if (FExactIndexStale) {
    FExactIndex.Build(*FSectionList);
    FExactIndexStale = false;
  }
  // A name present as it is: its first position is where the halving search stops, and it
  // matches itself.
  if (const TNameIndex::TSlot* slot = FExactIndex.Find(Section)) return slot->Section;
  const int32_t i = FindSectionNormalIndex(Section);
  if (i < FSectionList->Count()) {
    const TIniSection* section = FSectionList->GetItem(i);
    if (LooseEqual(section->Section(), Section)) return section;
  }
  return nullptr;
}

std::string TIniManager::Get(const std::string& Section, const std::string& Key) const {
  if (!FSectionList) {
    M.Error("Ini_Manager_Unit:TIniManager.Get:Pas de sections");
    return std::string();
  }
  const TIniSection* section = FindSection(Section);
  return section ? section->KeyList().GetValue(Key) : std::string();
}

int32_t TIniManager::GetInt(const std::string& Section, const std::string& Key) const {
  return GetInt(FindSection(Section), Section, Key);
}

int32_t TIniManager::GetInt(const TIniSection* Found, const std::string& Section, const std::string& Key) const {
  std::string value;
  if (!FSectionList) M.Error("Ini_Manager_Unit:TIniManager.Get:Pas de sections");
  else if (Found) value = Found->KeyList().GetValue(Key);
  if (IniIsWholeNumber(value)) {
    const std::string_view trimmed = TrimSpaces(value);
    int64_t v = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), v);
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    return SM.MyStrToInt(std::string(trimmed));  // out of range: the string manager says so and gives 0
  }
  M.Error("Ini_Manager_Unit:TIniManager:GetInt:Can't Find " + Section + " " + Key);
  return 0;
}

const TIniSection* TIniManager::FindSectionIgnoringCase(const std::string& Section) const {
  if (!FSectionList) return nullptr;
  if (FLooseIndexStale) {
    FLooseIndex.Build(*FSectionList);
    FLooseIndexStale = false;
  }
  const TNameIndex::TSlot* slot = FLooseIndex.Find(Section);
  return slot ? slot->Section : nullptr;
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
