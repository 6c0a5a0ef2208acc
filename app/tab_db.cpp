// The "DB" tab.
#include "app/tab_db.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/control_builders.h"
#include "app/settings_unit.h"
#include "common/lini_manager_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

std::vector<std::string> ReadLines(const std::string& fileName) {
  // Binary mode keeps the bytes as they are on disk and leaves the line endings to SplitLines.
  std::ifstream in(plat::NativePath(fileName), std::ios::binary);
  // An unreadable file gives no lines, so the caller finds no header and moves on to the next
  // file.
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SplitLines(text);
}

}  // namespace

TDBTab::TDBTab(plat::IPanel& page) : DB_Tab(page), AccountFolder(DefaultAccountFolder()) {
  LoadDB_Button = ui::MakeButton(DB_Tab, plat::RectFromBounds(8, 8, 75, 25), "Load");
  LoadDB_Button->SetOnClick([this] { LoadDB_ButtonClick(); });
  DB_StringGrid = ui::Place(plat::Toolkit().CreateStringGrid(DB_Tab), 4, 40, 381, 370);
  DB_StringGrid->SetColCount(7);
  DB_StringGrid->SetRowCount(2);
  DB_StringGrid->SetOptions(true, true);
}

void TDBTab::LoadDB_ButtonClick() {
  const bool shownBefore = MyDB_StringGrid != nullptr;
  // The old wrapper is destroyed first; assigning directly would build the new one while the old
  // still held the same grid.
  MyDB_StringGrid.reset();
  MyDB_StringGrid = std::make_unique<TMyStringGrid>(*DB_StringGrid, nullptr);
  MyDB_StringGrid->SetTitles(CONST_PERSONNAGESDB_TITLES);
  // The file keeps the sheet as it stood before this rebuild; the rows found below are not saved.
  // The first "Load" of a run has no sheet yet: saving then would write an empty sheet over the
  // stored one, so it only reads.
  if (shownBefore) MyDB_StringGrid->SaveToDB(CONST_PERSONNAGESDB_FILENAME, true);
  MyDB_StringGrid->LoadFromDB(CONST_PERSONNAGESDB_FILENAME);
  M.Mess("avant findallfiles");
  const std::vector<std::string> files = plat::System().FindFiles(plat::NativePath(AccountFolder), "orvaneutils.lua");
  M.Mess("apres findallfiles");
  for (const std::string& file : files) {
    const std::vector<std::string> lines = ReadLines(file);
    const auto header = std::find(lines.begin(), lines.end(), "PersoDB = {");
    if (header == lines.end()) continue;
    // Without a closing line, end is the end of the file and the remaining lines are all tried.
    const auto end = std::find(header + 1, lines.end(), "}");
    for (auto it = header + 1; it != end; ++it) LoadPersoLine(*it);
  }
  // Sorted once, after the last row is in.
  MyDB_StringGrid->TrierColonne("Nom");
}

void TDBTab::LoadPersoLine(const std::string& line) {
  // Only lines whose third field is the UnitName label are characters; each value sits in the
  // field after its label, so the name is field 4.
  if (!MyDB_StringGrid || SM.FieldPos("UnitName", line, ';') != 3) return;
  const std::string name = SM.GetField(line, 4, ';');
  const int32_t levelAt = SM.FieldPos("UnitLevel", line, ';');
  // A missing level counts as 0, and the test below then skips the character, as it does up to
  // level 10.
  const int32_t level = levelAt > 0 ? SM.MyStrToInt(SM.GetField(line, levelAt + 1, ';')) : 0;
  const char* const labels[] = {"Dépeçage", "Travail du cuir", "Couture", "Cuisine", "Pêche"};
  std::string skills[5];
  for (size_t k = 0; k < 5; ++k) {
    const int32_t at = SM.FieldPos(labels[k], line, ';');
    skills[k] = at > 0 ? SM.GetField(line, at + 1, ';') : "0";
  }
  if (level <= 10) return;
  TMyStringGrid& grid = *MyDB_StringGrid;
  int32_t row = grid.FindFirstCell(name, "Nom").Y;
  if (row < 0) {
    // A new name takes the last row, and one more is added after it: with 2 rows it goes into row
    // 1 and the count becomes 3. A known name reuses its row, so its skills are replaced.
    row = grid.GetRowCount() - 1;
    grid.SetRowCount(grid.GetRowCount() + 1);
  }
  grid.SetCellFromColName("Nom", row, name);
  const char* const columns[] = {"Depec", "Cuir", "Couture", "Cuisine", "Peche"};
  for (size_t k = 0; k < 5; ++k) grid.SetCellFromColName(columns[k], row, skills[k]);
}
