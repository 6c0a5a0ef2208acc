// Where scripts/run puts the practice windows: side by side, never over each other, left of a
// column kept free for Tarnix's main window, each as large as the screen allows and never so small
// that the add-on's block cannot be read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform_types.h"

namespace practice {

// Below this client width the squares of the block are under two pixels apart.
inline constexpr int32_t kPracticeMinClientWidth = 400;
inline constexpr int32_t kPracticeMaxClientWidth = 1024;
// Tarnix's main window (401 x 470 inside its frame) stands at the right edge of the screen.
inline constexpr int32_t kTarnixColumnWidth = 440;

struct TPracticeLayout {
  // The windows' client areas on the screen, as many as fit (at most the number asked).
  std::vector<plat::TRect> Clients;
};

// frame: a window's outer size minus its client size (borders and title bar); the client area
// starts frame.X / 2 from the window's left edge and frame.Y - frame.X / 2 from its top.
TPracticeLayout PlanPracticeWindows(plat::TPoint screen, int32_t count, plat::TPoint frame);

// Where a window's outer top-left corner goes for its client area to be client (frame as above).
plat::TPoint OuterTopLeft(const plat::TRect& client, plat::TPoint frame);

// The screen rectangle that the add-on's block covers in a client area (with a pixel of margin).
plat::TRect BlockOnScreen(const plat::TRect& client);

}  // namespace practice
