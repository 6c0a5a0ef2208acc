// The "Orvane" tab of the main window: the pixel channel's diagnostics of the displayed character's
// game window. "->" dumps one line of the last capture to the trace window, "Montre les lignes"
// captures the block again, "stop timer" pauses or resumes that window's acquisition.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/toolkit.h"

class TCreatureManager;

class TOrvaneTab {
 public:
  explicit TOrvaneTab(plat::IPanel& page);
  TOrvaneTab(const TOrvaneTab&) = delete;
  TOrvaneTab& operator=(const TOrvaneTab&) = delete;

  void OrvaneMontreLignes_ButtonClick();
  void OrvaneMontreDonnees_ButtonClick();
  void OrvaneStopTimer_ButtonClick();

  plat::IPanel& Orvane_Tab;
  std::unique_ptr<plat::IButton> OrvaneMontreLignes_Button, OrvaneMontreDonnees_Button, OrvaneStopTimer_Button;
  std::unique_ptr<plat::IEdit> Edit5;
  std::unique_ptr<plat::IUpDown> UpDown1;

 private:
  // The displayed character's root object, when there is one with its channel.
  static TCreatureManager* Displayed();
};
