// The "Orvane" tab of the main window: the pixel channel's diagnostics of the displayed character's
// game window. It holds no control yet.
#pragma once

#include "platform/platform.h"
#include "platform/toolkit.h"

class TOrvaneTab {
 public:
  explicit TOrvaneTab(plat::IPanel& page);
  TOrvaneTab(const TOrvaneTab&) = delete;
  TOrvaneTab& operator=(const TOrvaneTab&) = delete;

  plat::IPanel& Orvane_Tab;
};
