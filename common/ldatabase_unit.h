// TMyDatabase: one semicolon-separated text table held in memory, with one sorted index per field,
// queried one field at a time (exact value, prefix, regular expression, containment both ways,
// similarity). The table is read once and never written back; the grid view writes the same format.
//
// File format: lines ending in CR LF, LF or CR; line 1 is the header (field names joined by ";"),
// every further line is a row. A short row is padded with empty values, a long one is cut to the
// header. The two characters backslash and "n" inside a value stand for a CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMyStringGrid;

enum TQueryMode : int32_t {
  qmExact = 0,
  qmBeginsBy = 1,
  qmRegExp = 2,
  qmSimilarity = 3,
  qmContains = 4,
  qmIsContained = 5,
};

// First and last index positions of a match; (-1, -1) when there is none.
struct TPairInteger {
  int32_t Val1 = -1;
  int32_t Val2 = -1;
  friend bool operator==(const TPairInteger&, const TPairInteger&) = default;
};

// Largest file a table is read from; a bigger one is refused with its message.
inline constexpr uint64_t CONST_DATABASE_MAX_FILE_BYTES = 64ull * 1024 * 1024;
// Most cells (fields x rows) a table holds; a file that would need more is refused.
inline constexpr uint64_t CONST_DATABASE_MAX_CELLS = 16ull * 1024 * 1024;

class TMyDatabase {
 public:
  // An empty table (no fields, no rows) to be filled by LoadFromStringList.
  TMyDatabase() = default;
  // Reads FileName; a missing file is reported and leaves the table empty.
  explicit TMyDatabase(const std::string& FileName);

  // Reads the file's lines and loads them; a missing file does nothing.
  void LoadFromFile(const std::string& FileName);
  // Replaces the table with these lines (header first) and builds every index.
  void LoadFromStringList(const std::vector<std::string>& Lines);
  // Field name i := field i + 1 of Header at ";".
  void FillFieldsNames(const std::string& Header);

  int32_t DataFieldCount() const { return static_cast<int32_t>(FFieldNames.size()); }
  int32_t DataCountWithDeleted() const { return static_cast<int32_t>(FDeletedFlag.size()); }
  const std::vector<std::string>& FieldNames() const { return FFieldNames; }
  const std::string& FileName() const { return FFileName; }
  int32_t NbDeletedDatas() const { return FNbDeletedDatas; }

  // Stores Value, clears the row's deleted flag and puts the field's index out of date.
  void SetData(int32_t Field, int32_t Row, const std::string& Value);
  // The stored value; "" (reported) for a deleted row or a position that does not exist.
  std::string DBGetString(int32_t Field, int32_t Row) const;
  // Marks a row deleted: queries no longer find it. False (nothing done) for a bad or deleted row.
  bool DeleteData(int32_t Row);
  bool IsDeleted(int32_t Row) const;
  // First field named exactly Name; -1 (reported) when there is none.
  int32_t GetFieldPos(const std::string& Name) const;

  void IndexesCreate();
  void IndexCreateField(int32_t Field);
  void IndexEmptyAll();
  // The rows of a field's index in index order (sorted by the field's values); empty when absent.
  std::vector<int32_t> IndexRows(int32_t Field) const;

  // Type-detecting order of two values (numbers as numbers, dates as dates...).
  static int32_t ComparePairsStringInt(const std::string& Value1, const std::string& Value2);
  // First and last positions of Field's index between Start and Finish whose value begins with
  // Key or with which Key begins.
  TPairInteger DichotomicFind(int32_t Field, const std::string& Key, int32_t Start, int32_t Finish) const;

  void QueryInit();
  // Runs one query; its rows are then read with QueryGetResult.
  void Query(const std::string& FieldName, const std::string& Key, TQueryMode Mode);
  // Every row: in Field's index order, or in row order when Field is -1 or has no index.
  void QueryAll(int32_t Field = -1);
  int32_t QueryGetResultCount() const { return static_cast<int32_t>(FQueryResults.size()); }
  // Row number of result i (0-based); -1 outside the results.
  int32_t QueryGetResult(int32_t i) const;
  const std::vector<int32_t>& QueryResults() const { return FQueryResults; }
  // Fills a grid view with the result rows: FieldList names the columns (";"-separated, "" = all).
  void ShowQueryResults(TMyStringGrid& Grid, const std::string& FieldList, bool ShowTitles) const;

 private:
  // The index of a field: row numbers sorted by the field's values (the values stay in FDatas).
  struct TIndex {
    bool Exists = false;
    std::vector<int32_t> Rows;
  };

  void Clear();
  const std::string& ValueAt(int32_t Field, int32_t IndexPos) const;
  TPairInteger DichotomicFindIn(int32_t Field, const std::string& Key, int32_t Start, int32_t Finish) const;
  void QueryElementary(const std::string& FieldName, const std::string& Key, TQueryMode Mode);
  void QueryRegExp(int32_t Field, const std::string& Pattern);
  void QueryIsContained(int32_t Field, const std::string& Key);
  void QuerySimilarity(int32_t Field, const std::string& Key);

  std::string FFileName;
  std::vector<std::string> FFieldNames;
  bool FHasData = false;
  std::vector<std::vector<std::string>> FDatas;  // [field][row]
  std::vector<bool> FDeletedFlag;
  int32_t FNbDeletedDatas = 0;
  std::vector<TIndex> FIndexes;
  std::vector<bool> FIndexIsUpdated;
  std::vector<int32_t> FCurrentQueryResult;
  std::vector<int32_t> FQueryResults;
};

// Closes the string manager's reference tables ("./Data/Pays.db", "./Data/PaysFCFA.db",
// "./Data/Psychotropes.db", "./Data/Stupefiants.db"); the next look-up opens them again.
void CloseReferenceTables();
