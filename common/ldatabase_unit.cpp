/*
 * Keeps a table by column and answers queries through one sorted list of row numbers per field.
 * Loading splits the lines into cells and builds the lists; SetData and DeleteData only mark lists
 * out of date, and QueryInit, which Query and QueryAll call first, rebuilds those. Exact and
 * prefix queries halve the sorted list, the other modes walk it from end to end. Rows are gathered
 * in FCurrentQueryResult and then copied to FQueryResults, which the caller reads. Deleted rows
 * keep their number and cells but are left out when a list is rebuilt.
 */
#include "common/ldatabase_unit.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "common/ldatabase_order.h"
#include "common/lini_manager_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// The string manager's regular-expression rules, with the pattern compiled once per query instead
// of once per value: a subject that is empty or longer than CONST_REGEXMATCH_MAX_SUBJECT never
// matches, nor does a pattern that does not compile or nests too deep.
class TQueryPattern {
 public:
  // A refused or invalid pattern leaves FRegex empty, and Search then answers false for every
  // subject.
  explicit TQueryPattern(const std::string& pattern) {
    if (RegexPatternRefused(pattern)) return;
    try {
#ifdef __GLIBCXX__
      // This libstdc++ flag picks the matcher that does not backtrack, so time stays polynomial in
      // the subject's length; a pattern with back-references throws here and so matches nothing.
      FRegex.emplace(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
#else
      FRegex.emplace(pattern, std::regex::ECMAScript);
#endif
    } catch (const std::regex_error&) {
      FRegex.reset();
    }
  }
  // Whether the pattern matches anywhere in s; tooLong counts the subjects refused for their size.
  bool Search(const std::string& s, int64_t& tooLong) const {
    if (!FRegex || s.empty()) return false;
    if (s.size() > CONST_REGEXMATCH_MAX_SUBJECT) {
      ++tooLong;
      return false;
    }
    try {
      return std::regex_search(s, *FRegex);
    } catch (const std::exception&) {
      return false;
    }
  }

 private:
  std::optional<std::regex> FRegex;
};

// Said once per query, not once per value.
void ReportTooLong(int64_t tooLong) {
  if (tooLong > 0) M.Mess("TMyDatabase.Query: valeurs trop longues pour une expression reguliere : ", tooLong);
}

// True does not mean that out is filled: over the limit it stays untouched, so the caller tests
// size first. Binary mode hands the line ends to SplitLines as they stand in the file.
bool ReadWholeFile(const std::string& fileName, std::string& out, uint64_t& size) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  size = std::filesystem::file_size(fileName, ec);
  if (ec) return false;
  if (size > CONST_DATABASE_MAX_FILE_BYTES) return true;  // the caller refuses it by its size
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// --- Loading ----------------------------------------------------------------------------------------

TMyDatabase::TMyDatabase(const std::string& FileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FileName, ec)) {
    M.Error("LDatabase_Unit:TMyDatabase.Create : bad filename", FileName);
    return;
  }
  FFileName = FileName;
  FNbDeletedDatas = 0;
  LoadFromFile(FileName);
}

// Each early return comes before LoadFromStringList, so a file that cannot be read or is too big
// leaves the table already loaded as it was.
void TMyDatabase::LoadFromFile(const std::string& FileName) {
  std::string text;
  uint64_t size = 0;
  if (!ReadWholeFile(FileName, text, size)) return;
  if (size > CONST_DATABASE_MAX_FILE_BYTES) {
    M.Error("LDatabase_Unit:TMyDatabase.LoadFromFile : fichier trop gros", FileName, size);
    return;
  }
  LoadFromStringList(SplitLines(text));
}

void TMyDatabase::Clear() {
  IndexEmptyAll();
  FFieldNames.clear();
  FDatas.clear();
  FDeletedFlag.clear();
  FIndexIsUpdated.clear();
  FCurrentQueryResult.clear();
  FQueryResults.clear();
  FNbDeletedDatas = 0;
  FHasData = false;
}

void TMyDatabase::LoadFromStringList(const std::vector<std::string>& Lines) {
  // A second load replaces the table: its field names do not pile up after the first ones.
  Clear();
  // From here on the old table is gone: no lines, or too many cells, leave an empty one with
  // FHasData false.
  if (Lines.empty()) return;
  const std::string& header = Lines.front();
  const int32_t n = SM.FieldCount(header, ';');
  const uint64_t rows = Lines.size() - 1;
  // Counted in 64 bits, as an int32_t product could overflow. Taking at least 1 on each side
  // bounds the rows even when there are no fields. 16 fields allow 1048576 rows, and accepted row
  // numbers fit int32_t.
  if (static_cast<uint64_t>(std::max(n, 1)) * std::max<uint64_t>(rows, 1) > CONST_DATABASE_MAX_CELLS) {
    M.Error("LDatabase_Unit:TMyDatabase.LoadFromStringList : table trop grande", n, rows);
    return;
  }
  FFieldNames.assign(static_cast<size_t>(n), std::string());
  FillFieldsNames(header);
  FDeletedFlag.assign(rows, false);
  FDatas.assign(static_cast<size_t>(n), std::vector<std::string>(rows));
  FIndexIsUpdated.assign(static_cast<size_t>(n), false);
  FHasData = true;
  // One pass over each line instead of GetField per field: the same split at ";".
  for (size_t r = 0; r < rows; ++r) {
    const std::string& line = Lines[r + 1];
    size_t start = 0;
    for (int32_t f = 0; f < n; ++f) {
      if (start > line.size()) break;  // a short row: the rest stays empty
      size_t end = line.find(';', start);
      if (end == std::string::npos) end = line.size();
      std::string value(line, start, end - start);
      if (value.find("\\n") != std::string::npos) value = SM.SlashNToCR(value);
      FDatas[static_cast<size_t>(f)][r] = std::move(value);
      start = end + 1;
    }
  }
  IndexesCreate();
}

// The size of FFieldNames decides how many names are read, so it must be set first; extra names in
// Header are ignored and missing ones become empty.
void TMyDatabase::FillFieldsNames(const std::string& Header) {
  size_t start = 0;
  for (std::string& name : FFieldNames) {
    if (start > Header.size()) {
      name.clear();
      continue;
    }
    size_t end = Header.find(';', start);
    if (end == std::string::npos) end = Header.size();
    name.assign(Header, start, end - start);
    start = end + 1;
  }
}

// --- Cells ------------------------------------------------------------------------------------------

void TMyDatabase::SetData(int32_t Field, int32_t Row, const std::string& Value) {
  if (Field < 0 || Field >= static_cast<int32_t>(FDatas.size()) || Row < 0 || Row >= DataCountWithDeleted()) {
    M.Error("TMyDatabase.SetData: Bad Field / pos : ", Field, Row);
    return;
  }
  FDatas[static_cast<size_t>(Field)][static_cast<size_t>(Row)] = Value;
  // Writing to a deleted row restores it whole: DeleteData left its cells in place, so the other
  // fields show their old values again.
  if (FDeletedFlag[static_cast<size_t>(Row)]) {
    FDeletedFlag[static_cast<size_t>(Row)] = false;
    --FNbDeletedDatas;
    // The row comes back into every index.
    std::fill(FIndexIsUpdated.begin(), FIndexIsUpdated.end(), false);
  }
  FIndexIsUpdated[static_cast<size_t>(Field)] = false;
}

std::string TMyDatabase::DBGetString(int32_t Field, int32_t Row) const {
  if (!FHasData) {
    M.Error("TMyDatabase.DBGetString: fDatas not assigned");
    return std::string();
  }
  if (Field < 0 || Field >= DataFieldCount()) {
    M.Error("TMyDatabase.DBGetString: champ hors limites", Field);
    return std::string();
  }
  if (Field >= static_cast<int32_t>(FDatas.size())) {
    M.Error("TMyDatabase.DBGetString: fDatas[" + std::to_string(Field) + "] not assigned");
    return std::string();
  }
  if (Row < 0 || Row >= DataCountWithDeleted()) {
    M.Error("TMyDatabase.DBGetString: index hors limites ", Row);
    return std::string();
  }
  // The cell still holds its text, but a deleted row reads as empty. A stored empty value gives
  // the same answer, so use IsDeleted to tell them apart.
  if (FDeletedFlag[static_cast<size_t>(Row)]) {
    M.Error("TMyDatabase.DBGetString:Trying to Get deleted Data at pos " + std::to_string(Row));
    return std::string();
  }
  return FDatas[static_cast<size_t>(Field)][static_cast<size_t>(Row)];
}

bool TMyDatabase::DeleteData(int32_t Row) {
  // IsDeleted also answers false for a bad row, after reporting it, so the range test must follow
  // to keep such a row from being written.
  if (!IsDeleted(Row) && Row >= 0 && Row < DataCountWithDeleted()) {
    FDeletedFlag[static_cast<size_t>(Row)] = true;
    ++FNbDeletedDatas;
    // The row may stand in every field's list, so all go out of date. Rows are not renumbered, and
    // row numbers held elsewhere keep their meaning.
    std::fill(FIndexIsUpdated.begin(), FIndexIsUpdated.end(), false);
    return true;
  }
  return false;
}

bool TMyDatabase::IsDeleted(int32_t Row) const {
  if (FDeletedFlag.empty()) {
    M.Error("TMyDatabase.IsDeleted:trying to acces a non assigned dynamic array");
    return false;
  }
  if (Row < 0 || Row >= DataCountWithDeleted()) {
    M.Error("TMyDatabase.IsDeleted:Index " + std::to_string(Row) + " en dehors des limites du dynamic array");
    return false;
  }
  return FDeletedFlag[static_cast<size_t>(Row)];
}

int32_t TMyDatabase::GetFieldPos(const std::string& Name) const {
  const auto it = std::find(FFieldNames.begin(), FFieldNames.end(), Name);
  if (it == FFieldNames.end()) {
    M.Error("TMyDatabase.GetFieldPos:impossible de trouver le champ " + Name);
    return -1;
  }
  return static_cast<int32_t>(it - FFieldNames.begin());
}

// --- Indexes ----------------------------------------------------------------------------------------

int32_t TMyDatabase::ComparePairsStringInt(const std::string& Value1, const std::string& Value2) {
  return TTypedValue(Value1).Compare(TTypedValue(Value2));
}

void TMyDatabase::IndexEmptyAll() { FIndexes.clear(); }

void TMyDatabase::IndexesCreate() {
  M.Refresh();
  IndexEmptyAll();
  FIndexes.resize(FFieldNames.size());
  FIndexIsUpdated.assign(FFieldNames.size(), false);
  for (int32_t f = 0; f < static_cast<int32_t>(FDatas.size()); ++f) IndexCreateField(f);
}

void TMyDatabase::IndexCreateField(int32_t Field) {
  if (Field < 0 || Field >= static_cast<int32_t>(FDatas.size())) return;
  if (FIndexes.size() < FDatas.size()) FIndexes.resize(FDatas.size());
  const std::vector<std::string>& column = FDatas[static_cast<size_t>(Field)];
  // Each value is classified once (number, date, document number...), not at every comparison.
  struct TEntry {
    TTypedValue Key;
    int32_t Row;
  };
  // Each Key points at its string in column, so the column must not change while entries is in
  // use.
  std::vector<TEntry> entries;
  entries.reserve(column.size());
  // Deleted rows are skipped, so the list can be shorter than the column and a position in it is
  // not a row number.
  for (size_t r = 0; r < column.size(); ++r)
    if (!FDeletedFlag[r]) entries.push_back(TEntry{TTypedValue(column[r]), static_cast<int32_t>(r)});
  // The type-detecting order is not transitive across kinds ("9" < "10" < "1a" < "9"): a merge
  // sort stays within bounds and ends whatever the comparison says.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Key.Compare(b.Key) < 0; });
  TIndex& index = FIndexes[static_cast<size_t>(Field)];
  index.Rows.clear();
  index.Rows.reserve(entries.size());
  for (const TEntry& e : entries) index.Rows.push_back(e.Row);
  index.Exists = true;
  FIndexIsUpdated[static_cast<size_t>(Field)] = true;
}

std::vector<int32_t> TMyDatabase::IndexRows(int32_t Field) const {
  if (Field < 0 || Field >= static_cast<int32_t>(FIndexes.size())) return {};
  return FIndexes[static_cast<size_t>(Field)].Rows;
}

// Goes from position to row to cell: with Rows {2, 0, 1}, position 0 gives row 2. Nothing is
// checked here, so callers must keep IndexPos within Rows, and the reference lasts only until the
// table changes.
const std::string& TMyDatabase::ValueAt(int32_t Field, int32_t IndexPos) const {
  const int32_t row = FIndexes[static_cast<size_t>(Field)].Rows[static_cast<size_t>(IndexPos)];
  return FDatas[static_cast<size_t>(Field)][static_cast<size_t>(row)];
}

// Uses the list as last built: after SetData or DeleteData, call QueryInit first to bring it up to
// date.
TPairInteger TMyDatabase::DichotomicFind(int32_t Field, const std::string& Key, int32_t Start, int32_t Finish) const {
  if (Field < 0 || Field >= static_cast<int32_t>(FIndexes.size()) || !FIndexes[static_cast<size_t>(Field)].Exists) {
    M.Error("TMyDatabase.DichotomicFindFirst:liste index non assignée");
    return TPairInteger{};
  }
  return DichotomicFindIn(Field, Key, Start, Finish);
}

TPairInteger TMyDatabase::DichotomicFindIn(int32_t Field, const std::string& Key, int32_t Start,
                                           int32_t Finish) const {
  const int32_t count = static_cast<int32_t>(FIndexes[static_cast<size_t>(Field)].Rows.size());
  // An empty list ends here too: QueryElementary then passes Finish = -1, and the answer is a
  // reported (-1, -1).
  if (Start < 0 || Start >= count || Finish < 0 || Finish >= count || Finish < Start) {
    M.Error("TMyDatabase.DichotomicFindFirst:Paire Start / Finish non valide : " + std::to_string(Start) + "," +
            std::to_string(Finish));
    return TPairInteger{};
  }
  const TTypedValue key(Key);
  const auto compare = [&](int32_t pos) { return key.CompareWithBeginsBy(TTypedValue(ValueAt(Field, pos))); };
  // Halving the range: each step keeps the half whose ends bracket the key.
  int32_t found = -1;
  for (;;) {
    // With "10", "20", "30", "40" and key "30", the ends 0 and 3 bracket the key; position 1 is
    // too low, so Start becomes 1, and the next middle, 2, matches.
    const int32_t c1 = compare(Start), c2 = compare(Finish);
    if (!(c1 >= 0 && c2 <= 0)) return TPairInteger{};
    if (c1 == 0) found = Start;
    if (c2 == 0) found = Finish;
    const int32_t mid = Start + (Finish - Start) / 2;
    const int32_t c3 = compare(mid);
    if (c3 == 0) found = mid;
    if (found != -1) break;
    // Two neighbours have nothing between them; without this stop mid would equal Start and the
    // loop could run forever.
    if (Finish - Start <= 1 || c3 == 0) return TPairInteger{};
    if (c3 < 0) Finish = mid;
    else Start = mid;
  }
  // One match is enough to stop the halving; its neighbours are taken in while they match, up to
  // the ends of the list rather than Start and Finish.
  int32_t low = found, high = found;
  while (low > 0 && compare(low - 1) == 0) --low;
  while (high < count - 1 && compare(high + 1) == 0) ++high;
  return TPairInteger{low, high};
}

// --- Queries ----------------------------------------------------------------------------------------

void TMyDatabase::QueryInit() {
  for (int32_t f = 0; f < static_cast<int32_t>(FIndexIsUpdated.size()); ++f)
    if (!FIndexIsUpdated[static_cast<size_t>(f)]) IndexCreateField(f);
  FCurrentQueryResult.clear();
  FQueryResults.clear();
}

void TMyDatabase::Query(const std::string& FieldName, const std::string& Key, TQueryMode Mode) {
  QueryInit();
  QueryElementary(FieldName, Key, Mode);
  FQueryResults = FCurrentQueryResult;
}

void TMyDatabase::QueryElementary(const std::string& FieldName, const std::string& Key, TQueryMode Mode) {
  FCurrentQueryResult.clear();
  const int32_t p = GetFieldPos(FieldName);
  if (p == -1) return;
  if (p >= static_cast<int32_t>(FDatas.size())) return;
  if (!FIndexIsUpdated[static_cast<size_t>(p)]) IndexCreateField(p);
  const std::vector<int32_t>& rows = FIndexes[static_cast<size_t>(p)].Rows;
  const int32_t count = static_cast<int32_t>(rows.size());
  switch (Mode) {
    case qmBeginsBy:
    case qmExact: {
      TPairInteger range = DichotomicFindIn(p, Key, 0, count - 1);
      if (range.Val1 == -1) return;
      // The prefix range also holds shorter and longer texts: for key "12" over "1", "12", "123"
      // it is 0 to 2, cut to 1 to 1. Without an exact value Val1 passes Val2 and nothing is added.
      if (Mode == qmExact) {
        while (range.Val1 <= range.Val2 && ValueAt(p, range.Val1) != Key) ++range.Val1;
        while (range.Val2 >= range.Val1 && ValueAt(p, range.Val2) != Key) --range.Val2;
      }
      for (int32_t i = range.Val1; i <= range.Val2; ++i) FCurrentQueryResult.push_back(rows[static_cast<size_t>(i)]);
      return;
    }
    case qmRegExp: QueryRegExp(p, Key); return;
    // Key is read as regular-expression text: "a.c" matches a value "abc".
    case qmContains: QueryRegExp(p, "^.*" + Key + ".*$"); return;
    case qmIsContained: QueryIsContained(p, Key); return;
    case qmSimilarity: QuerySimilarity(p, Key); return;
  }
}

void TMyDatabase::QueryRegExp(int32_t Field, const std::string& Pattern) {
  const TQueryPattern pattern(Pattern);
  const std::vector<int32_t>& rows = FIndexes[static_cast<size_t>(Field)].Rows;
  int64_t tooLong = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (pattern.Search(ValueAt(Field, static_cast<int32_t>(i)), tooLong)) FCurrentQueryResult.push_back(rows[i]);
  ReportTooLong(tooLong);
}

void TMyDatabase::QueryIsContained(int32_t Field, const std::string& Key) {
  // Each value is its own pattern; the key is the subject.
  const std::vector<int32_t>& rows = FIndexes[static_cast<size_t>(Field)].Rows;
  int64_t tooLong = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // For value "ab" and key "cabd" the pattern is "^.*ab.*$", which matches, so the row is kept.
    // A pattern is compiled for each row, unlike in QueryRegExp.
    const TQueryPattern pattern("^.*" + ValueAt(Field, static_cast<int32_t>(i)) + ".*$");
    if (pattern.Search(Key, tooLong)) FCurrentQueryResult.push_back(rows[i]);
  }
  // The key is the subject each time, so one long key would be counted once per row; it is
  // reported as 1.
  ReportTooLong(tooLong > 0 ? 1 : 0);
}

void TMyDatabase::QuerySimilarity(int32_t Field, const std::string& Key) {
  const std::vector<int32_t>& rows = FIndexes[static_cast<size_t>(Field)].Rows;
  struct TScored {
    double Score;
    int32_t Row;
  };
  // Each entry goes before the entries of equal score already placed: walking the index backwards
  // and sorting stably by falling score gives that order.
  std::vector<TScored> scored;
  scored.reserve(rows.size());
  // No row is left out, only ranked, the highest score first. With rows 4, 7, 2 scoring 0.5, 0.9,
  // 0.5, the walk gives 2, 7, 4 and the sort 7, 2, 4.
  for (size_t i = rows.size(); i > 0; --i)
    scored.push_back(TScored{SM.Distance(Key, ValueAt(Field, static_cast<int32_t>(i - 1))), rows[i - 1]});
  std::stable_sort(scored.begin(), scored.end(), [](const TScored& a, const TScored& b) { return a.Score > b.Score; });
  for (const TScored& s : scored) FCurrentQueryResult.push_back(s.Row);
}

void TMyDatabase::QueryAll(int32_t Field) {
  QueryInit();
  if (Field != -1 && Field >= 0 && Field < static_cast<int32_t>(FIndexes.size()) &&
      FIndexes[static_cast<size_t>(Field)].Exists) {
    // QueryInit has refreshed this list and it holds no deleted row, whereas the row-order branch
    // must test each flag.
    FCurrentQueryResult = FIndexes[static_cast<size_t>(Field)].Rows;
  } else if (FHasData && DataCountWithDeleted() > 0) {
    for (int32_t r = 0; r < DataCountWithDeleted(); ++r)
      if (!FDeletedFlag[static_cast<size_t>(r)]) FCurrentQueryResult.push_back(r);
  } else {
    // Reached only when the table has no row at all; one whose rows are all deleted gives an empty
    // result without this message.
    M.Mess("TMyDatabase.QueryAll: Requete sur base vide");
  }
  FQueryResults = FCurrentQueryResult;
}

int32_t TMyDatabase::QueryGetResult(int32_t i) const {
  if (i < 0 || i >= QueryGetResultCount()) return -1;
  // Results are row numbers kept from the last query: a row deleted since is still listed, and
  // DBGetString then reports it.
  return FQueryResults[static_cast<size_t>(i)];
}
