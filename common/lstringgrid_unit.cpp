/*
 * Adds per-cell settings, colour rules, sorting, change reports and file storage to a platform
 * string grid. The grid holds the texts, while the settings live in arrays indexed by column and
 * then row, which MettreAJour keeps at the grid's size. Cell writes through the class end in
 * Recolor, which works out the background and hint again from the cell's rules. Grid events reach
 * the handlers here first and then go on to those installed before. Loading goes through a
 * TMyDatabase, whose method for filling a grid with query results closes the code.
 */
#include "common/lstringgrid_unit.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/ldatabase_order.h"
#include "common/ldatabase_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "platform/platform.h"

namespace {

// Tests the handler first, since an event may have none. Arguments keep their reference nature, so
// a saved handler can still change values such as CanSelect or Key for the caller.
template <class F, class... A>
void Forward(const F& handler, A&&... args) {
  if (handler) handler(std::forward<A>(args)...);
}

// A line break inside a cell is written as backslash-n, the form loading turns back into CR LF.
std::string CellForFile(const std::string& text) {
  std::string r;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair, a lone CR and a lone LF each become one backslash-n, so a cell stays on one
    // line of the file. Reading back therefore yields CR LF whichever form was there.
    if (text[i] == '\r' || text[i] == '\n') {
      r += "\\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      r += text[i];
    }
  }
  return r;
}

// The character a key-down stands for when typed, for the keys that open the editor.
char KeyChar(uint32_t key) {
  if (key == 32 || (key >= 48 && key <= 57)) return static_cast<char>(key);
  if (key >= 65 && key <= 90) return static_cast<char>(key - 'A' + 'a');
  if (key >= 97 && key <= 105) return static_cast<char>('1' + key - 97);  // the keypad's 1 to 9
  return 0;
}

// The word "all" lifts the limit; otherwise the string is the set of accepted characters, and an
// empty one refuses every key.
bool Allowed(const std::string& authorized, char c) {
  if (authorized == "all") return true;
  if (authorized.find(c) != std::string::npos) return true;
  // A letter key stands for both cases.
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return authorized.find(upper) != std::string::npos;
}

}  // namespace

TMyStringGrid::TMyStringGrid(plat::IStringGrid& Grid, TGridChangeEvent OnChange)
    : FGrid(Grid), FOnChange(std::move(OnChange)) {
  // The old handlers are copied before ours replace them, or Forward would call back into this
  // object. MettreAJour comes before RememberSelected, whose read-only lookup needs the arrays.
  FSaved = FGrid.Events();
  InstallHandlers();
  MettreAJour();
  RememberSelected();
}

// The grid must outlive this object, since its handlers are put back here. Two wrappers on one
// grid must be destroyed in reverse order, as each restores what it found.
TMyStringGrid::~TMyStringGrid() { FGrid.Events() = FSaved; }

void TMyStringGrid::InstallHandlers() {
  // The reference matters: assignments go straight into the grid's own event table. The lambdas
  // capture this, so the object must stay at its address while they are installed.
  plat::TStringGridEvents& e = FGrid.Events();
  e.OnSelectCell = [this](int32_t c, int32_t r, bool& can) { OnSelectCell(c, r, can); };
  e.OnDrawCell = [this](int32_t c, int32_t r, const plat::TRect& rect, plat::IGridCanvas& canvas,
                        plat::TGridDrawState s) { OnDrawCell(c, r, rect, canvas, s); };
  e.OnKeyDown = [this](uint32_t& k, plat::TShiftState s) { OnKeyDown(k, s); };
  e.OnKeyPress = [this](char& k) { OnKeyPress(k); };
  e.OnMouseDown = [this](plat::TMouseButton b, plat::TShiftState s, plat::TPoint p) { OnMouseDown(b, s, p); };
  e.OnMouseMove = [this](plat::TShiftState s, plat::TPoint p) { OnMouseMove(s, p); };
  // The others only pass through.
  e.OnClick = [this] { Forward(FSaved.OnClick); };
  e.OnDblClick = [this] { Forward(FSaved.OnDblClick); };
  e.OnEnter = [this] { Forward(FSaved.OnEnter); };
  e.OnExit = [this] { Forward(FSaved.OnExit); };
  e.OnGetEditText = [this](int32_t c, int32_t r, std::string& v) { Forward(FSaved.OnGetEditText, c, r, v); };
  e.OnSetEditText = [this](int32_t c, int32_t r, const std::string& v) { Forward(FSaved.OnSetEditText, c, r, v); };
  e.OnKeyUp = [this](uint32_t& k, plat::TShiftState s) { Forward(FSaved.OnKeyUp, k, s); };
  e.OnMouseUp = [this](plat::TMouseButton b, plat::TShiftState s, plat::TPoint p) { Forward(FSaved.OnMouseUp, b, s, p); };
  e.OnMouseWheelDown = [this](plat::TShiftState s, plat::TPoint p, bool& h) { Forward(FSaved.OnMouseWheelDown, s, p, h); };
  e.OnMouseWheelUp = [this](plat::TShiftState s, plat::TPoint p, bool& h) { Forward(FSaved.OnMouseWheelUp, s, p, h); };
}

// --- Cells ------------------------------------------------------------------------------------------

bool TMyStringGrid::CheckBornes(int32_t Col, int32_t Row, bool Report) const {
  // Both indexes are examined even if the first is bad, so that each wrong one gets its own
  // message. Fixed columns and rows are within bounds.
  bool ok = true;
  if (Col < 0 || Col >= FGrid.ColCount()) {
    if (Report) M.Error("le numero de colonne", Col, "doit etre compris entre 0 et", FGrid.ColCount() - 1);
    ok = false;
  }
  if (Row < 0 || Row >= FGrid.RowCount()) {
    if (Report) M.Error("le numero de ligne", Row, "doit etre compris entre 0 et", FGrid.RowCount() - 1);
    ok = false;
  }
  return ok;
}

// Tests the settings arrays and not the grid, whose size can differ until MettreAJour has run. One
// array stands for them all because ResizeArrays gives them the same size.
bool TMyStringGrid::InArrays(int32_t Col, int32_t Row) const {
  return Col >= 0 && Row >= 0 && static_cast<size_t>(Col) < FGridBackColor.size() &&
         static_cast<size_t>(Row) < FGridBackColor[static_cast<size_t>(Col)].size();
}

std::string TMyStringGrid::GetCell(int32_t Col, int32_t Row) const {
  if (!CheckBornes(Col, Row, false)) {
    M.Warning("TMyStringGrid.GetCell: bad col row : ", Col, Row);
    return std::string();
  }
  return FGrid.Cell(Col, Row);
}

std::string TMyStringGrid::CutToLength(int32_t Col, int32_t Row, const std::string& Text) const {
  if (!InArrays(Col, Row)) return Text;
  const int32_t max = FGridTextMaxLength[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  // A negative maximum means no limit, and 0 empties the text. The length is counted in bytes.
  return max >= 0 && Text.size() > static_cast<size_t>(max) ? Text.substr(0, static_cast<size_t>(max)) : Text;
}

// The ordinary write, which respects the read-only flag and the maximum length. A refused write
// leaves both text and colour as they were.
void TMyStringGrid::SetCell(int32_t Col, int32_t Row, const std::string& Text) {
  if (!CheckBornes(Col, Row, false)) {
    M.Error("TMyStringGrid.SetCell:bad col row : ", Col, Row);
    return;
  }
  if (InArrays(Col, Row) && FGridReadOnly[static_cast<size_t>(Col)][static_cast<size_t>(Row)]) {
    M.Warning("TMyStringGrid.SetCell:Trying to write in a read-only cell " + std::to_string(Col) + " " +
              std::to_string(Row));
    return;
  }
  FGrid.SetCell(Col, Row, CutToLength(Col, Row, Text));
  Recolor(Col, Row);
}

// Writes even into read-only cells, which Clear and query results need, but the maximum length
// still applies.
void TMyStringGrid::SetAuthorityCell(int32_t Col, int32_t Row, const std::string& Text) {
  if (!CheckBornes(Col, Row, true)) return;
  FGrid.SetCell(Col, Row, CutToLength(Col, Row, Text));
  Recolor(Col, Row);
}

void TMyStringGrid::SetTitles(const std::string& Names) {
  const int32_t n = SM.FieldCount(Names, ';');
  // One title is required for each column that is not fixed: with one fixed column out of four,
  // "A;B;C" fits. On a mismatch nothing is changed.
  if (n != FGrid.ColCount() - FGrid.FixedCols()) {
    M.Error("TMyStringGrid.setTitles : donnees de titre pas a la bonne taille");
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = SM.GetField(Names, i + 1, ';');
    SetColName(FGrid.FixedCols() + i, name);
    // Row 0 is written on the grid directly, so neither the read-only flag nor the length limit
    // applies to titles.
    FGrid.SetCell(FGrid.FixedCols() + i, 0, name);
  }
  if (ActivationAutoSize) AutoSize();
}

void TMyStringGrid::SetColName(int32_t Col, const std::string& Name) {
  if (Col < 0 || Col >= FGrid.ColCount()) {
    M.Error("TMyStringGrid.SetColName: trying to access a bad col");
    return;
  }
  // Names can be given before the arrays have caught up with the grid, so the list is lengthened
  // here when needed.
  if (FColNames.size() < static_cast<size_t>(FGrid.ColCount())) FColNames.resize(static_cast<size_t>(FGrid.ColCount()));
  FColNames[static_cast<size_t>(Col)] = Name;
}

std::string TMyStringGrid::GetColName(int32_t Col) const {
  return Col >= 0 && static_cast<size_t>(Col) < FColNames.size() ? FColNames[static_cast<size_t>(Col)] : "";
}

// The first match wins, so a duplicated name reaches its leftmost column. Unnamed columns hold an
// empty name, which an empty Name would therefore find.
int32_t TMyStringGrid::GetColIndex(const std::string& Name) const {
  const auto it = std::find(FColNames.begin(), FColNames.end(), Name);
  if (it == FColNames.end()) {
    M.Error("TMyStringGrid.GetColIndex : colonne n'existe pas : " + Name);
    return -1;
  }
  return static_cast<int32_t>(it - FColNames.begin());
}

void TMyStringGrid::SetCellFromColName(const std::string& Name, int32_t Row, const std::string& Text) {
  // An unknown name gives -1, which SetCell turns down, so nothing is written and both methods
  // report.
  SetCell(GetColIndex(Name), Row, Text);
}

// Without a column name the search goes down one column before moving to the next, skipping fixed
// columns and rows. {-1, -1} means not found.
plat::TPoint TMyStringGrid::FindFirstCell(const std::string& Value, const std::string& ColName) const {
  const auto scan = [&](int32_t col) {
    for (int32_t row = FGrid.FixedRows(); row < FGrid.RowCount(); ++row)
      if (FGrid.Cell(col, row) == Value) return row;
    return -1;
  };
  if (!ColName.empty()) {
    const int32_t col = GetColIndex(ColName);
    const int32_t row = col >= 0 ? scan(col) : -1;
    return row >= 0 ? plat::TPoint{col, row} : plat::TPoint{-1, -1};
  }
  for (int32_t col = FGrid.FixedCols(); col < FGrid.ColCount(); ++col)
    if (const int32_t row = scan(col); row >= 0) return plat::TPoint{col, row};
  return plat::TPoint{-1, -1};
}

void TMyStringGrid::SetRowCount(int32_t N) {
  // At least one row besides the fixed ones must remain, so callers with no data still ask for
  // one, as ShowQueryResults does.
  if (N <= FGrid.FixedRows()) {
    M.Error("TMyStringGrid.SetRowCount : impossible de supprimer la premiere ligne");
    return;
  }
  // Should the resize move the selection, OnSelectCell must neither report a change nor recolour,
  // because the arrays still have their old size. MettreAJour then brings them into line.
  FActivationSelectCell = false;
  FGrid.SetRowCount(N);
  FActivationSelectCell = true;
  MettreAJour();
}

void TMyStringGrid::SetColCount(int32_t N) {
  FActivationSelectCell = false;
  FGrid.SetColCount(N);
  FActivationSelectCell = true;
  MettreAJour();
}

void TMyStringGrid::SetRow(int32_t Row) {
  if (Row < FGrid.FixedRows() || Row >= FGrid.RowCount()) {
    M.Error("TMyStringGrid.SetRow : Bad new Row : ", Row);
    return;
  }
  FGrid.SetSelection(FGrid.Col(), Row);
}

// Fixed cells keep their texts, and read-only cells are emptied like the others. Each write also
// recolours its cell.
void TMyStringGrid::Clear() {
  for (int32_t col = FGrid.FixedCols(); col < FGrid.ColCount(); ++col)
    for (int32_t row = FGrid.FixedRows(); row < FGrid.RowCount(); ++row) SetAuthorityCell(col, row, "");
}

// --- Sorting, numbering, sizes -----------------------------------------------------------------------

void TMyStringGrid::TrierColonne(const std::string& Name) {
  const int32_t col = GetColIndex(Name);
  // An unknown name was already reported by GetColIndex, so the call ends without a second
  // message.
  if (col >= 0) TrierColonne(col);
}

void TMyStringGrid::TrierColonne(int32_t Col) {
  if (Col < 0 || Col >= FGrid.ColCount()) {
    M.Error("TMyStringGrid.TrierColonne: bad col : ", Col);
    return;
  }
  const int32_t fixedRows = FGrid.FixedRows(), rows = FGrid.RowCount(), cols = FGrid.ColCount();
  std::vector<std::string> selected;
  // The selected row's texts are kept because its row number means nothing once the rows have
  // moved.
  for (int32_t c = 0; c < cols; ++c) selected.push_back(FGrid.Cell(c, FGrid.Row()));
  const int32_t fromTop = FGrid.Row() - FGrid.TopRow();
  // Moving the selection during the sort is not an edit by the user, so change reports are held
  // back until the end.
  FActivationSelectCell = false;
  // Whole rows move: take every row's texts, order them by the column, write them back.
  std::vector<std::vector<std::string>> table;
  for (int32_t r = fixedRows; r < rows; ++r) {
    std::vector<std::string> line;
    for (int32_t c = 0; c < cols; ++c) line.push_back(FGrid.Cell(c, r));
    table.push_back(std::move(line));
  }
  // Row numbers are sorted instead of the rows, and the table stays untouched until it is written
  // back. With keys c, a, b the order becomes 1, 2, 0.
  std::vector<size_t> order(table.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t key = static_cast<size_t>(Col);
  // A merge sort: the type-detecting order is not transitive across kinds of values.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return TTypedValue(table[a][key]).Compare(TTypedValue(table[b][key])) < 0;
  });
  // Reversing the finished order also reverses rows with equal keys, so these do not keep their
  // former order in a descending sort.
  if (!FSensTri) std::reverse(order.begin(), order.end());
  // Texts go straight to the grid, past read-only flags and length limits. Fonts, limits and rules
  // stay at their positions instead of travelling with the rows, which is why RecolorAll follows.
  for (size_t i = 0; i < order.size(); ++i)
    for (int32_t c = 0; c < cols; ++c)
      FGrid.SetCell(c, fixedRows + static_cast<int32_t>(i), table[order[i]][static_cast<size_t>(c)]);
  // Remembered so that the next click on this title reverses the direction.
  FColTri = Col;
  NumeroterLignes();
  // The selected row follows its texts, at the same distance from the top when it can.
  for (int32_t r = fixedRows; r < rows; ++r) {
    bool same = true;
    // With numbering on, column 0 is left out, since NumeroterLignes has just rewritten it. Among
    // identical rows the first is selected.
    for (int32_t c = Numerotation ? 1 : 0; c < cols && same; ++c) same = FGrid.Cell(c, r) == selected[static_cast<size_t>(c)];
    if (!same) continue;
    FGrid.SetSelection(FGrid.Col(), r);
    // Comes after SetSelection so that the wanted scroll position has the last word.
    FGrid.SetTopRow(r - fromTop);
    break;
  }
  FActivationSelectCell = true;
  // The remembered text must match the sorted grid, or leaving the cell would report the sort as a
  // change.
  RememberSelected();
  RecolorAll();
  FGrid.Repaint();
}

void TMyStringGrid::NumeroterLignes() {
  // Numbers go into column 0, so without a fixed column they would overwrite data. Counting starts
  // at 1 on the first row that is not fixed.
  if (!Numerotation || FGrid.FixedCols() < 1) return;
  for (int32_t r = FGrid.FixedRows(); r < FGrid.RowCount(); ++r)
    FGrid.SetCell(0, r, std::to_string(r - FGrid.FixedRows() + 1));
}

void TMyStringGrid::AutoSize() {
  if (!ActivationAutoSize) return;
  const int32_t cols = FGrid.ColCount();
  const bool scroll = FGrid.VisibleRowCount() + FGrid.FixedRows() < FGrid.RowCount();
  // Every column starts at the minimum width and grows to its widest text, titles included.
  std::vector<int64_t> widths(static_cast<size_t>(cols), CONST_COLON_MIN_SIZE);
  for (int32_t c = 0; c < cols; ++c)
    for (int32_t r = 0; r < FGrid.RowCount(); ++r)
      widths[static_cast<size_t>(c)] = std::max<int64_t>(widths[static_cast<size_t>(c)], FGrid.TextWidth(FGrid.Cell(c, r)));
  // Pixels left over once the columns, the separators between them, the border and, if rows
  // overflow, the scroll bar are counted. A negative result means the columns are too wide, and
  // they then keep their natural widths.
  const auto spare = [&] {
    int64_t sum = 0;
    for (int64_t w : widths) sum += w;
    return FGrid.Bounds().Width() - (sum + CONST_ASCENSEUR_WIDTH_PIXEL * (scroll ? 1 : 0) +
                                     cols * CONST_EPAISSEUR_LIGNE_INTER_COLONNES +
                                     CONST_EPAISSEUR_BORDURE_DROITE_ET_GAUCHE);
  };
  int64_t left = spare();
  if (left > 0) {
    int64_t sum = 0;
    for (int64_t w : widths) sum += w;
    // The spare width is shared in proportion: widths of 100 and 300 with 200 to spare become 150
    // and 450.
    for (int64_t& w : widths) w += w * left / sum;
  }
  left = spare();
  // Integer division loses a few pixels, which go to the last column: three widths of 100 with 100
  // to spare become 133 each, leaving 1.
  if (left > 0) widths.back() = std::max<int64_t>(CONST_COLON_MIN_SIZE, widths.back() + left);
  for (int32_t c = 0; c < cols; ++c) FGrid.SetColWidth(c, static_cast<int32_t>(widths[static_cast<size_t>(c)]));
}

void TMyStringGrid::ResizeArrays() {
  const size_t cols = static_cast<size_t>(FGrid.ColCount()), rows = static_cast<size_t>(FGrid.RowCount());
  // Existing cells keep their settings and just the new ones take the default: going from 3 rows
  // to 5 fills rows 3 and 4. Shrinking discards settings, so growing again brings defaults. A new
  // per-cell array must be added to this list, because InArrays vouches for them all.
  const auto fit = [&](auto& cells, const auto& value) {
    cells.resize(cols);
    for (auto& column : cells) column.resize(rows, value);
  };
  fit(FGridBackColor, CONST_DEFAULT_BACKGROUND_COLOR);
  fit(FGridFont, TGridFont{});
  fit(FGridTextMaxLength, -1);
  fit(FGridMaxDecimalDigits, 2);
  fit(FGridReadOnly, false);
  fit(FGridHiddenChars, false);
  fit(FGridAuthorizedChar, std::string("all"));
  fit(FGridDefaultValue, std::string());
  fit(FGridHints, std::string());
  fit(FGridMaxValue, 2147483647);
  fit(FGridMinValue, -2147483647);
  fit(FGridColorConstraints, std::vector<TQuadrupletTypeSimpleColorHintContrainte>());
  FColNames.resize(cols);
}

// The order matters: recolouring indexes the arrays, and the widths are measured once the row
// numbers are in place. With the flag off, the arrays keep their old size too.
void TMyStringGrid::MettreAJour() {
  if (!FMettreAJourFlag) return;
  ResizeArrays();
  NumeroterLignes();
  RecolorAll();
  AutoSize();
}

// --- Colours ------------------------------------------------------------------------------------------

void TMyStringGrid::InitColors(int32_t Col, int32_t Row) {
  if (!FUpdateColorsFlag) return;
  if (!InArrays(Col, Row)) {
    M.Error("TMyStringGrid.InitColors: Bad Params ", Col, Row);
    return;
  }
  FGridBackColor[static_cast<size_t>(Col)][static_cast<size_t>(Row)] = CONST_DEFAULT_BACKGROUND_COLOR;
  // Hints on fixed cells survive a recolour. Elsewhere the hint returns to the default, so one set
  // by SetCellHint lasts until the cell is next recoloured.
  if (Col >= FGrid.FixedCols() && Row >= FGrid.FixedRows())
    FGridHints[static_cast<size_t>(Col)][static_cast<size_t>(Row)] = FDefaultHint;
}

void TMyStringGrid::ExecuteColorConstraints(int32_t Col, int32_t Row) {
  if (!FUpdateColorsFlag) return;
  if (Col < 0 || static_cast<size_t>(Col) >= FGridColorConstraints.size()) {
    M.Error("TMyStringGrid.ExecuteColorconstraints: Bad Params Col ", Col);
    return;
  }
  if (Row < 0 || static_cast<size_t>(Row) >= FGridColorConstraints[static_cast<size_t>(Col)].size()) {
    M.Error("TMyStringGrid.ExecuteColorconstraints: Bad Params Row ", Row);
    return;
  }
  const std::string text = FGrid.Cell(Col, Row);
  // These references point into the arrays, so an external colour callback must not resize the
  // grid or add rules to this cell while the loop runs.
  plat::TColor& back = FGridBackColor[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  std::string& hint = FGridHints[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  // Every matching rule applies in the order added: the last one sets the colour and the hints are
  // joined. Rules for red with hint "a" and blue with hint "b" give blue and, from an empty
  // default, "a-b".
  for (const auto& rule : FGridColorConstraints[static_cast<size_t>(Col)][static_cast<size_t>(Row)]) {
    if (rule.TheTypeSimple == TTypesSimples::tsSpecificColorByExternalFunction) {
      if (!rule.TheCallBackExternalColorConstraint) continue;
      const plat::TColor c = rule.TheCallBackExternalColorConstraint(Col, Row, rule);
      // The special value leaves the colour of earlier rules in place. No hint is added on this
      // path.
      if (c != CONST_NO_EXTERNAL_COLOR) back = c;
    } else if (SM.CheckType(text, rule.TheTypeSimple)) {
      back = rule.TheColor;
      hint = hint.empty() ? rule.TheHint : hint + "-" + rule.TheHint;
    }
  }
}

// The reset has to come first, or the colour and hints of rules that no longer match would remain.
void TMyStringGrid::Recolor(int32_t Col, int32_t Row) {
  InitColors(Col, Row);
  ExecuteColorConstraints(Col, Row);
}

void TMyStringGrid::RecolorAll() {
  for (int32_t c = 0; c < FGrid.ColCount(); ++c)
    for (int32_t r = 0; r < FGrid.RowCount(); ++r) Recolor(c, r);
}

// --- Per-cell settings --------------------------------------------------------------------------------

#define TARNIX_CELL_SETTER(Name, Array, Type)                                       \
  void TMyStringGrid::Name(int32_t Col, int32_t Row, Type Value) {                  \
    if (!CheckBornes(Col, Row, true) || !InArrays(Col, Row)) return;                \
    Array[static_cast<size_t>(Col)][static_cast<size_t>(Row)] = Value;              \
  }
// These setters store the value and nothing more, with no repaint or recolour. A new maximum
// length does not shorten text already there, and a new read-only flag reaches the grid's editing
// option when the cell is next selected.
TARNIX_CELL_SETTER(SetCellFont, FGridFont, const TGridFont&)
TARNIX_CELL_SETTER(SetCellTextMaxLength, FGridTextMaxLength, int32_t)
TARNIX_CELL_SETTER(SetCellReadOnly, FGridReadOnly, bool)
TARNIX_CELL_SETTER(SetCellAuthorizedChars, FGridAuthorizedChar, const std::string&)
TARNIX_CELL_SETTER(SetCellHint, FGridHints, const std::string&)
#undef TARNIX_CELL_SETTER

void TMyStringGrid::SetCellBackColor(int32_t Col, int32_t Row, plat::TColor Color) {
  // A colour set by hand shows at once but lasts until the next Recolor, which goes back to the
  // default and the rules.
  if (!CheckBornes(Col, Row, true) || !InArrays(Col, Row)) return;
  FGridBackColor[static_cast<size_t>(Col)][static_cast<size_t>(Row)] = Color;
  FGrid.Repaint();
}

plat::TColor TMyStringGrid::GetCellBackColor(int32_t Col, int32_t Row) const {
  // Gives the stored colour; a fixed or selected cell is painted in another one by OnDrawCell.
  return InArrays(Col, Row) ? FGridBackColor[static_cast<size_t>(Col)][static_cast<size_t>(Row)]
                            : CONST_DEFAULT_BACKGROUND_COLOR;
}

std::string TMyStringGrid::GetCellHint(int32_t Col, int32_t Row) const {
  // Silent outside the arrays, because OnMouseMove also asks while the pointer is over no cell.
  return InArrays(Col, Row) ? FGridHints[static_cast<size_t>(Col)][static_cast<size_t>(Row)] : "";
}

void TMyStringGrid::AddColorConstraint(int32_t Col, int32_t Row, const TQuadrupletTypeSimpleColorHintContrainte& Rule) {
  if (!CheckBornes(Col, Row, true) || !InArrays(Col, Row)) return;
  // Rules are appended, so a later one overrides the colour of those before it.
  FGridColorConstraints[static_cast<size_t>(Col)][static_cast<size_t>(Row)].push_back(Rule);
  Recolor(Col, Row);
}

// --- Handlers -----------------------------------------------------------------------------------------

void TMyStringGrid::RememberSelected() {
  OldCellCol = FGrid.Col();
  OldCellRow = FGrid.Row();
  FOldCellVal = FGrid.Cell(OldCellCol, OldCellRow);
  const bool readOnly = InArrays(OldCellCol, OldCellRow) &&
                        FGridReadOnly[static_cast<size_t>(OldCellCol)][static_cast<size_t>(OldCellRow)];
  FGrid.SetOptions(!readOnly, true);
}

void TMyStringGrid::OnSelectCell(int32_t Col, int32_t Row, bool& CanSelect) {
  if (FActivationSelectCell) {
    const int32_t oldCol = OldCellCol, oldRow = OldCellRow;
    // The editor of the cell being left is accepted when the selection moves; what it holds counts.
    const std::string now = FGrid.EditorMode() ? FGrid.EditorText() : FGrid.Cell(oldCol, oldRow);
    // A change is reported once the user moves to another cell and the text differs from what it
    // was on arrival. Selecting the same cell again reports nothing.
    if (FOnChangeFlag && (oldCol != Col || oldRow != Row) && now != FOldCellVal && FOnChange) {
      // A copy is passed because the callback may move the selection, which would rewrite
      // FOldCellVal during the call.
      const std::string previous = FOldCellVal;
      FOnChange(oldCol, oldRow, previous);
    }
    if (InArrays(oldCol, oldRow)) Recolor(oldCol, oldRow);
  }
  Forward(FSaved.OnSelectCell, Col, Row, CanSelect);
  // The earlier handler may veto the move; the tracking then stays on the old cell.
  if (!CanSelect) return;
  // The event concerns the cell about to be selected, so the arguments are used instead of
  // RememberSelected, which reads the grid's current selection. This also runs while change
  // reports are held back.
  OldCellCol = Col;
  OldCellRow = Row;
  FOldCellVal = FGrid.Cell(Col, Row);
  const bool readOnly = InArrays(Col, Row) && FGridReadOnly[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  FGrid.SetOptions(!readOnly, true);
}

void TMyStringGrid::OnDrawCell(int32_t Col, int32_t Row, const plat::TRect& Rect, plat::IGridCanvas& Canvas,
                               plat::TGridDrawState State) {
  // Painting may come while the grid is already resized and the arrays are not, so the indexes are
  // checked against the arrays.
  if (Col < 0 || static_cast<size_t>(Col) >= FGridBackColor.size()) {
    M.Error("TMyStringGrid.OnDrawCell: bad Col ", Col);
    return;
  }
  if (Row < 0 || static_cast<size_t>(Row) >= FGridBackColor[static_cast<size_t>(Col)].size()) {
    M.Error("TMyStringGrid.OnDrawCell: bad Row ", Row);
    return;
  }
  const bool fixed = Col < FGrid.FixedCols() || Row < FGrid.FixedRows();
  const bool selected = !fixed && Col == FGrid.Col() && Row == FGrid.Row();
  const TGridFont& font = FGridFont[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  plat::TColor back = FGridBackColor[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  // Fixed cells win over the selection, and the selection over the cell's own colour.
  if (fixed) back = CONST_FIXED_CELL_COLOR;
  else if (selected) back = CONST_SELECTED_BACKGROUND_COLOR;
  Canvas.FillRect(Rect, back);
  const plat::TColor text = fixed ? 0 : (selected ? 0xFFFFFF : font.Color);
  Canvas.TextRect(Rect, FGrid.Cell(Col, Row), text, true);
  // The earlier handler draws last, on top of what was painted here.
  Forward(FSaved.OnDrawCell, Col, Row, Rect, Canvas, State);
}

void TMyStringGrid::OnKeyDown(uint32_t& Key, plat::TShiftState Shift) {
  const int32_t col = FGrid.Col(), row = FGrid.Row();
  const char c = KeyChar(Key);
  // Typing starts an edit when no Ctrl or Alt is held, no editor is open, and the cell accepts the
  // key. FOldCellVal keeps the former text, so emptying the cell still counts as a change when it
  // is left.
  if (c != 0 && !Shift.Ctrl && !Shift.Alt && !FGrid.EditorMode() && InArrays(col, row) &&
      !FGridReadOnly[static_cast<size_t>(col)][static_cast<size_t>(row)] &&
      Allowed(FGridAuthorizedChar[static_cast<size_t>(col)][static_cast<size_t>(row)], c)) {
    // Typing replaces the content: the cell is emptied and the editor takes the character.
    SetAuthorityCell(col, row, "");
    FGrid.ShowEditor();
  }
  Forward(FSaved.OnKeyDown, Key, Shift);
}

void TMyStringGrid::OnKeyPress(char& Key) {
  const int32_t col = FGrid.Col(), row = FGrid.Row();
  // Codes below 32, such as Backspace and Enter, pass unfiltered so that editing keeps working.
  if (InArrays(col, row) && static_cast<unsigned char>(Key) >= 32) {
    const std::string& allowed = FGridAuthorizedChar[static_cast<size_t>(col)][static_cast<size_t>(row)];
    const int32_t max = FGridTextMaxLength[static_cast<size_t>(col)][static_cast<size_t>(row)];
    // Unlike Allowed, this compares the exact character, so a list with just "A" refuses "a". The
    // length limit counts what the open editor already holds. A refused key becomes 0, and the
    // earlier handler sees that 0.
    if ((allowed != "all" && allowed.find(Key) == std::string::npos) ||
        (max >= 0 && FGrid.EditorMode() && FGrid.EditorText().size() >= static_cast<size_t>(max)))
      Key = 0;
  }
  Forward(FSaved.OnKeyPress, Key);
}

void TMyStringGrid::OnMouseDown(plat::TMouseButton Button, plat::TShiftState Shift, plat::TPoint P) {
  const plat::TPoint cell = FGrid.MouseToCell(P);
  if (Button == plat::TMouseButton::Left && cell.Y >= 0 && cell.Y < FGrid.FixedRows() && cell.X >= FGrid.FixedCols()) {
    // A click on the column sorted last reverses the direction; another column is sorted in the
    // current one. The flip must precede the sort, which reads FSensTri and then sets FColTri.
    if (cell.X == FColTri) FSensTri = !FSensTri;
    TrierColonne(cell.X);
  }
  Forward(FSaved.OnMouseDown, Button, Shift, P);
}

void TMyStringGrid::OnMouseMove(plat::TShiftState Shift, plat::TPoint P) {
  const plat::TPoint cell = FGrid.MouseToCell(P);
  // Refreshed at each move, and empty when the pointer is over no known cell.
  FCurrentHint = GetCellHint(cell.X, cell.Y);
  Forward(FSaved.OnMouseMove, Shift, P);
}

// --- Files --------------------------------------------------------------------------------------------

bool TMyStringGrid::SaveToDB(const std::string& FileName, bool WithTitles) const {
  std::string content;
  // One line holds the columns that are not fixed, joined by semicolons and ended by CR LF: cells
  // a and b give "a;b". Row numbers in a fixed column are therefore not saved.
  const auto line = [&](int32_t row) {
    for (int32_t c = FGrid.FixedCols(); c < FGrid.ColCount(); ++c)
      content += (c > FGrid.FixedCols() ? ";" : "") + CellForFile(FGrid.Cell(c, row));
    content += "\r\n";
  };
  if (WithTitles) line(0);
  for (int32_t r = FGrid.FixedRows(); r < FGrid.RowCount(); ++r) line(r);
  // The text is complete before the file is touched, so the writing is a single step that succeeds
  // or is reported.
  if (!plat::ReplaceFile(FileName, content)) {
    M.Error("TMyStringGrid.SaveToDB : impossible d'ecrire le fichier ", FileName);
    return false;
  }
  return true;
}

void TMyStringGrid::LoadFromDB(const std::string& FileName) {
  TMyDatabase db(FileName);
  // An unreadable file was reported when opened; the grid keeps what it shows.
  if (db.DataFieldCount() == 0) return;
  // The query must run first, since ShowQueryResults displays the stored results.
  db.QueryAll();
  db.ShowQueryResults(*this, "", true);
}

// The table's side of showing a query's rows in a grid view.
void TMyDatabase::ShowQueryResults(TMyStringGrid& Grid, const std::string& FieldList, bool ShowTitles) const {
  std::string list = FieldList;
  // An empty list stands for all the table's fields, in their order.
  if (list.empty())
    for (size_t i = 0; i < FFieldNames.size(); ++i) list += (i ? ";" : "") + FFieldNames[i];
  const int32_t names = SM.FieldCount(list, ';');
  plat::IStringGrid& g = Grid.Grid();
  Grid.Clear();
  // At least one column and one row are kept even without data, because SetRowCount refuses to
  // leave just the fixed rows.
  Grid.SetColCount(g.FixedCols() + std::max(1, names));
  Grid.SetRowCount(g.FixedRows() + std::max(1, QueryGetResultCount()));
  // Cleared again after the resize, so that cells it added start empty as well.
  Grid.Clear();
  // The column count was set from the same list, which is what SetTitles requires.
  if (ShowTitles && names > 0) Grid.SetTitles(list);
  std::vector<int32_t> fields;
  // Field positions are looked up once, before the rows. A negative one marks an unknown name,
  // whose column stays empty.
  for (int32_t c = 0; c < names; ++c) fields.push_back(GetFieldPos(SM.GetField(list, c + 1, ';')));
  for (int32_t i = 0; i < QueryGetResultCount(); ++i)
    for (int32_t c = 0; c < names; ++c)
      if (fields[static_cast<size_t>(c)] >= 0)
        Grid.SetAuthorityCell(g.FixedCols() + c, g.FixedRows() + i,
                              DBGetString(fields[static_cast<size_t>(c)], FQueryResults[static_cast<size_t>(i)]));
  // Widths depend on the texts, so the final sizing waits until the cells are filled.
  Grid.AutoSize();
}
