// The "DB" tab of the main window: the character sheet of the user's characters. It holds no
// control yet.
#pragma once

#include "platform/platform.h"
#include "platform/toolkit.h"

class TDBTab {
 public:
  explicit TDBTab(plat::IPanel& page);
  TDBTab(const TDBTab&) = delete;
  TDBTab& operator=(const TDBTab&) = delete;

  plat::IPanel& DB_Tab;
};
