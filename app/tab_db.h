// The "DB" tab of the main window: the character sheet of the user's characters (name and profession
// skills), gathered from the add-on's "orvaneutils.lua" files under the account folder and kept in
// the text table "./Data/PersoDB.db".
#pragma once

#include <memory>
#include <string>

#include "common/lstringgrid_unit.h"
#include "platform/platform.h"
#include "platform/toolkit.h"

inline constexpr const char* CONST_PERSONNAGESDB_FILENAME = "./Data/PersoDB.db";
inline constexpr const char* CONST_PERSONNAGESDB_TITLES = "Nom;Depec;Cuir;Couture;Cuisine;Peche";

class TDBTab {
 public:
  explicit TDBTab(plat::IPanel& page);
  TDBTab(const TDBTab&) = delete;
  TDBTab& operator=(const TDBTab&) = delete;

  // Rebuilds the sheet: saves what it shows, loads it back, then adds every character line found.
  void LoadDB_ButtonClick();
  // Applies one character line of an "orvaneutils.lua" file to the sheet.
  void LoadPersoLine(const std::string& line);

  plat::IPanel& DB_Tab;
  std::unique_ptr<plat::IButton> LoadDB_Button;
  std::unique_ptr<plat::IStringGrid> DB_StringGrid;
  // The grid's wrapper, made anew at each "Load".
  std::unique_ptr<TMyStringGrid> MyDB_StringGrid;
  // The folder searched for the add-on's files (the game's account folder by default).
  std::string AccountFolder;
};
