/*
 * Turns a command line into one query on a table and prints the selected rows as text or JSON. The
 * arguments are parsed first, then the file's kind and size are checked, and only then is the
 * table opened, so each error returns 2 before anything is written to the output. Both printers
 * read the result list that the query call left in the database object, so Query or QueryAll has
 * to run before them.
 */
#include "tools/tablereport.h"

#include <filesystem>
#include <optional>

#include "common/ldatabase_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "tools/report_writer.h"

namespace {

struct TOptions {
  std::string File;
  bool Json = false;
  bool WithQuery = false;
  std::string Field, Key, ModeWord;
  TQueryMode Mode = qmExact;
};

// The whole word must match, case included: "prefix" gives qmBeginsBy, while "Prefix" or "pre"
// gives no value, which ParseArgs reports as an error.
std::optional<TQueryMode> ModeOf(const std::string& word) {
  static const std::pair<const char*, TQueryMode> kModes[] = {
      {"exact", qmExact},       {"prefix", qmBeginsBy},      {"regexp", qmRegExp},
      {"contains", qmContains}, {"contained", qmIsContained}, {"similar", qmSimilarity}};
  for (const auto& [name, mode] : kModes)
    if (word == name) return mode;
  return std::nullopt;
}

bool ParseArgs(const std::vector<std::string>& args, TOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      o.Json = true;
    } else if (a == "--query") {
      // Three words must follow. With five arguments and --query at index 1, 1 + 3 = 4 is still a
      // valid index; with four arguments it is not, and the option is refused.
      if (i + 3 >= args.size()) {
        error = "--query needs FIELD MODE KEY";
        return false;
      }
      o.WithQuery = true;
      o.Field = args[i + 1];
      const auto mode = ModeOf(args[i + 2]);
      if (!mode) {
        error = "unknown query mode " + args[i + 2];
        return false;
      }
      o.Mode = *mode;
      o.ModeWord = args[i + 2];
      o.Key = args[i + 3];
      // Steps over FIELD, MODE and KEY, so a key that starts with a dash is taken as a key and not
      // as an option.
      i += 3;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (o.File.empty()) {
      o.File = a;
    } else {
      error = "one table file only";
      return false;
    }
  }
  if (o.File.empty()) error = "no table file";
  return !o.File.empty();
}

// A value on one line: line breaks inside it shown as the file writes them.
std::string OneLine(const std::string& v) {
  std::string r;
  for (size_t i = 0; i < v.size(); ++i) {
    // Only a CR LF pair is replaced; a lone CR or LF is copied unchanged. The bound on i + 1 keeps
    // a CR at the very end from being compared with a character past it.
    if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
      r += "\\n";
      ++i;
    } else {
      r += v[i];
    }
  }
  return r;
}

std::string RowText(const TMyDatabase& db, int32_t row) {
  std::string line;
  for (int32_t f = 0; f < db.DataFieldCount(); ++f) line += (f ? ";" : "") + OneLine(db.DBGetString(f, row));
  return line;
}

void PrintText(std::ostream& out, const TMyDatabase& db, const TOptions& o) {
  std::string fields;
  for (const std::string& name : db.FieldNames()) fields += (fields.empty() ? "" : ";") + name;
  out << "fields: " << fields << "\nrows: " << db.DataCountWithDeleted() << "\n";
  if (o.WithQuery) out << "query: " << o.Field << " " << o.ModeWord << " " << o.Key << "\n";
  out << "result: " << db.QueryGetResultCount() << " rows\n";
  for (int32_t row : db.QueryResults()) out << "  " << row << ": " << RowText(db, row) << "\n";
}

// Rows appear here as bare row numbers without their values, unlike in the text form.
void PrintJson(std::ostream& out, const TMyDatabase& db) {
  out << "{\"fields\": [";
  for (size_t i = 0; i < db.FieldNames().size(); ++i) out << (i ? ", " : "") << JsonQuote(db.FieldNames()[i]);
  out << "], \"rows\": " << db.DataCountWithDeleted() << ", \"result\": [";
  for (size_t i = 0; i < db.QueryResults().size(); ++i) out << (i ? ", " : "") << db.QueryResults()[i];
  out << "]}\n";
}

}  // namespace

int InspectTableCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TOptions o;
  std::string problem;
  if (!ParseArgs(args, o, problem)) {
    err << "tarnix-inspect: " << problem << "\nusage: tarnix-inspect " << INSPECT_TABLE_USAGE << "\n";
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(o.File, ec)) {
    err << "tarnix-inspect table: cannot read " << o.File << "\n";
    return 2;
  }
  const uintmax_t size = std::filesystem::file_size(o.File, ec);
  if (ec || size > CONST_DATABASE_MAX_FILE_BYTES) {
    err << "tarnix-inspect table: " << o.File << " is larger than " << CONST_DATABASE_MAX_FILE_BYTES
        << " bytes, the most a table may hold\n";
    return 2;
  }
  // The table's own reports would mix with the output: the answer is the output.
  const bool echo = M.EchoToStdout;
  // From here to the restore below, failures set code instead of returning, so that the caller's
  // echo setting is put back on every path.
  M.EchoToStdout = false;
  TMyDatabase db(o.File);
  int code = 0;
  // Zero fields count as a failure only when the file has bytes in it; an empty file goes on to
  // the query.
  if (size > 0 && db.DataFieldCount() == 0) {
    err << "tarnix-inspect table: " << o.File << " holds more cells than a table may hold\n";
    code = 2;
  } else if (o.WithQuery) {
    bool known = false;
    // The name must equal a field exactly, and it is checked before Query is called.
    for (const std::string& name : db.FieldNames()) known = known || name == o.Field;
    if (!known) {
      err << "tarnix-inspect table: no field named " << o.Field << "\n";
      code = 2;
    } else {
      db.Query(o.Field, o.Key, o.Mode);
    }
  } else {
    db.QueryAll();
  }
  M.EchoToStdout = echo;
  if (code != 0) return code;
  if (o.Json) PrintJson(out, db);
  else PrintText(out, db, o);
  return 0;
}
