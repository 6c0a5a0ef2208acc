// The "Chemins" tab of the main window: the route editor of the displayed character's zone. Today
// it shows the character's name.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/toolkit.h"

class TCheminsTab {
 public:
  explicit TCheminsTab(plat::IPanel& page);
  TCheminsTab(const TCheminsTab&) = delete;
  TCheminsTab& operator=(const TCheminsTab&) = delete;

  void ShowPlayerName(const std::string& name);

  plat::IPanel& Chemins_Tab;
  std::unique_ptr<plat::ILabel> Label2;
};
