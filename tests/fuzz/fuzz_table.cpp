// A text table the program reads ("./Data/PersoDB.db", the type checker's reference tables, any
// file the inspector is given): loaded with its indexes, then queried in every mode on its first
// field with a key taken from the input itself.
#include "common/ldatabase_unit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WorkDir();
  fuzz::WriteFile("table.db", data, size);
  TMyDatabase db("table.db");
  db.QueryAll();
  for (int32_t row : db.QueryResults())
    for (int32_t f = 0; f < db.DataFieldCount() && f < 4; ++f) (void)db.DBGetString(f, row);
  if (db.DataFieldCount() == 0) return 0;
  const std::string field = db.FieldNames().front();
  // The key: the last row's first value, or the header's first name; short, as a user types one.
  std::string key = db.DataCountWithDeleted() > 0 ? db.DBGetString(0, db.DataCountWithDeleted() - 1) : field;
  if (key.size() > 32) key.resize(32);
  for (TQueryMode mode : {qmExact, qmBeginsBy, qmRegExp, qmContains, qmIsContained, qmSimilarity}) {
    // Each value is a pattern in the contained mode and a Distance in the similar one: keep the
    // table small there so that an input runs in milliseconds.
    if ((mode == qmIsContained || mode == qmSimilarity) && db.DataCountWithDeleted() > 64) continue;
    db.Query(field, key, mode);
    (void)db.QueryGetResultCount();
  }
  return 0;
}
