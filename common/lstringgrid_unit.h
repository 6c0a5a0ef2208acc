// TMyStringGrid: a wrapper around the toolkit's string grid that adds, per cell, a background, a
// font, a maximum length, a read-only flag, the characters the keyboard may type, a hint and colour
// rules; column names from the title row; automatic widths; row numbers in the first column;
// sorting by a click on a title; search; and saving and loading as a text table. Every event of the
// grid passes through the wrapper, then goes on to the handler the grid had before; destroying the
// wrapper gives the grid its handlers back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/lstring_manager_unit.h"
#include "platform/toolkit.h"

inline constexpr plat::TColor CONST_DEFAULT_BACKGROUND_COLOR = 0xFFFFFF;
inline constexpr plat::TColor CONST_SELECTED_BACKGROUND_COLOR = 0x800000;  // navy
inline constexpr plat::TColor CONST_FIXED_CELL_COLOR = 0xF0F0F0;           // the system's button face
inline constexpr plat::TColor CONST_NO_EXTERNAL_COLOR = 0x1FFFFFFF;
inline constexpr int32_t CONST_COLON_MIN_SIZE = 25;
inline constexpr int32_t CONST_ASCENSEUR_WIDTH_PIXEL = 15;
inline constexpr int32_t CONST_EPAISSEUR_BORDURE_DROITE_ET_GAUCHE = 12;
inline constexpr int32_t CONST_EPAISSEUR_LIGNE_INTER_COLONNES = 1;

struct TGridFont {
  int32_t Height = 0;  // 0: the grid's own
  bool Bold = false;
  plat::TColor Color = 0;
};

struct TQuadrupletTypeSimpleColorHintContrainte;
using TExternalColorConstraint =
    std::function<plat::TColor(int32_t col, int32_t row, const TQuadrupletTypeSimpleColorHintContrainte& rule)>;

// A colour rule: when the cell's text is of the kind, the cell takes the colour and the hint.
struct TQuadrupletTypeSimpleColorHintContrainte {
  TTypesSimples TheTypeSimple = TTypesSimples::tsUndefined;
  plat::TColor TheColor = CONST_DEFAULT_BACKGROUND_COLOR;
  std::string TheHint;
  TExternalColorConstraint TheCallBackExternalColorConstraint;
};

// Called when the selection leaves a cell whose text changed: (column, row, previous text).
using TGridChangeEvent = std::function<void(int32_t col, int32_t row, const std::string& oldValue)>;

class TMyStringGrid {
 public:
  TMyStringGrid(plat::IStringGrid& Grid, TGridChangeEvent OnChange);
  ~TMyStringGrid();
  TMyStringGrid(const TMyStringGrid&) = delete;
  TMyStringGrid& operator=(const TMyStringGrid&) = delete;

  plat::IStringGrid& Grid() { return FGrid; }

  std::string GetCell(int32_t Col, int32_t Row) const;
  void SetCell(int32_t Col, int32_t Row, const std::string& Text);
  void SetAuthorityCell(int32_t Col, int32_t Row, const std::string& Text);
  void SetTitles(const std::string& Names);
  void SetColName(int32_t Col, const std::string& Name);
  std::string GetColName(int32_t Col) const;
  int32_t GetColIndex(const std::string& Name) const;
  void SetCellFromColName(const std::string& Name, int32_t Row, const std::string& Text);
  // (column, row) of the first cell holding Value exactly; (-1, -1) when none.
  plat::TPoint FindFirstCell(const std::string& Value, const std::string& ColName) const;
  int32_t GetRowCount() const { return FGrid.RowCount(); }
  int32_t GetColCount() const { return FGrid.ColCount(); }
  void SetRowCount(int32_t N);
  void SetColCount(int32_t N);
  void SetRow(int32_t Row);
  void Clear();
  void TrierColonne(int32_t Col);
  void TrierColonne(const std::string& Name);
  int32_t ColTri() const { return FColTri; }
  bool SensTri() const { return FSensTri; }
  void NumeroterLignes();
  void AutoSize();
  void MettreAJour();
  bool CheckBornes(int32_t Col, int32_t Row, bool Report) const;
  plat::TPoint MouseToCell(int32_t X, int32_t Y) const { return FGrid.MouseToCell(plat::TPoint{X, Y}); }
  // Writes the table as a text table, replacing the file whole; false when it cannot be written.
  bool SaveToDB(const std::string& FileName, bool WithTitles) const;
  void LoadFromDB(const std::string& FileName);

  // Per-cell settings.
  void SetCellBackColor(int32_t Col, int32_t Row, plat::TColor Color);
  plat::TColor GetCellBackColor(int32_t Col, int32_t Row) const;
  void SetCellFont(int32_t Col, int32_t Row, const TGridFont& Font);
  void SetCellTextMaxLength(int32_t Col, int32_t Row, int32_t MaxLength);
  void SetCellReadOnly(int32_t Col, int32_t Row, bool ReadOnly);
  void SetCellAuthorizedChars(int32_t Col, int32_t Row, const std::string& Chars);
  void SetCellHint(int32_t Col, int32_t Row, const std::string& Hint);
  std::string GetCellHint(int32_t Col, int32_t Row) const;
  void AddColorConstraint(int32_t Col, int32_t Row, const TQuadrupletTypeSimpleColorHintContrainte& Rule);
  // The hint of the cell the mouse last moved over.
  const std::string& CurrentHint() const { return FCurrentHint; }

  bool Numerotation = true;
  bool ActivationAutoSize = true;

 private:
  template <typename T>
  using TCells = std::vector<std::vector<T>>;

  void InstallHandlers();
  void ResizeArrays();
  void InitColors(int32_t Col, int32_t Row);
  void ExecuteColorConstraints(int32_t Col, int32_t Row);
  void Recolor(int32_t Col, int32_t Row);
  void RecolorAll();
  std::string CutToLength(int32_t Col, int32_t Row, const std::string& Text) const;
  bool InArrays(int32_t Col, int32_t Row) const;
  void RememberSelected();
  // Handlers.
  void OnSelectCell(int32_t Col, int32_t Row, bool& CanSelect);
  void OnDrawCell(int32_t Col, int32_t Row, const plat::TRect& Rect, plat::IGridCanvas& Canvas,
                  plat::TGridDrawState State);
  void OnKeyDown(uint32_t& Key, plat::TShiftState Shift);
  void OnKeyPress(char& Key);
  void OnMouseDown(plat::TMouseButton Button, plat::TShiftState Shift, plat::TPoint P);
  void OnMouseMove(plat::TShiftState Shift, plat::TPoint P);

  plat::IStringGrid& FGrid;
  TGridChangeEvent FOnChange;
  plat::TStringGridEvents FSaved;
  TCells<plat::TColor> FGridBackColor;
  TCells<TGridFont> FGridFont;
  TCells<int32_t> FGridTextMaxLength, FGridMaxDecimalDigits;
  TCells<bool> FGridReadOnly, FGridHiddenChars;
  TCells<std::string> FGridAuthorizedChar, FGridDefaultValue, FGridHints;
  TCells<int32_t> FGridMaxValue, FGridMinValue;
  TCells<std::vector<TQuadrupletTypeSimpleColorHintContrainte>> FGridColorConstraints;
  std::vector<std::string> FColNames;
  std::string FOldCellVal;
  int32_t OldCellCol = -1, OldCellRow = -1;
  int32_t FColTri = -1;
  bool FSensTri = true;
  bool FOnChangeFlag = true, FUpdateColorsFlag = true, FMettreAJourFlag = true, FActivationSelectCell = true;
  std::string FDefaultHint;
  std::string FCurrentHint;
};
