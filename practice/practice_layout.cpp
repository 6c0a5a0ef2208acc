/*
 * Plans a grid of up to four equal 4:3 client areas, keeping a column at the right of the screen
 * free. The largest window count that fits wins, and for that count the column number giving the
 * widest client. The layout is empty when not even one fits.
 */
#include "practice/practice_layout.h"

#include <algorithm>

namespace practice {

namespace {

// The largest 4:3 client width that a grid of cols x rows cells allows; 0 when below the minimum.
int32_t ClientWidthFor(plat::TPoint area, int32_t cols, int32_t rows, plat::TPoint frame) {
  const int32_t byWidth = area.X / cols - frame.X;
  // Height left under the frame, turned into a 4:3 width: 900 / 2 - 39 = 411 gives 548.
  const int32_t byHeight = (area.Y / rows - frame.Y) * 4 / 3;
  const int32_t w = std::min({byWidth, byHeight, kPracticeMaxClientWidth});
  return w >= kPracticeMinClientWidth ? w : 0;
}

}  // namespace

TPracticeLayout PlanPracticeWindows(plat::TPoint screen, int32_t count, plat::TPoint frame) {
  const plat::TPoint area{screen.X - kTarnixColumnWidth, screen.Y};
  for (int32_t n = std::min(count, 4); n >= 1; --n) {
    int32_t bestWidth = 0, bestCols = 1;
    for (int32_t cols = 1; cols <= n; ++cols) {
      // Rows round up: three windows in two columns need two rows.
      const int32_t w = ClientWidthFor(area, cols, (n + cols - 1) / cols, frame);
      if (w > bestWidth) bestWidth = w, bestCols = cols;
    }
    if (bestWidth == 0) continue;
    TPracticeLayout layout;
    const int32_t height = bestWidth * 3 / 4;
    const int32_t cellW = bestWidth + frame.X, cellH = height + frame.Y;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t left = (i % bestCols) * cellW + frame.X / 2;
      // Half of frame.X borders the left, and the top takes frame.Y less that half; OuterTopLeft
      // subtracts the same amounts.
      const int32_t top = (i / bestCols) * cellH + frame.Y - frame.X / 2;
      layout.Clients.push_back(plat::RectFromBounds(left, top, bestWidth, height));
    }
    return layout;
  }
  return {};
}

plat::TPoint OuterTopLeft(const plat::TRect& client, plat::TPoint frame) {
  return {client.Left - frame.X / 2, client.Top - (frame.Y - frame.X / 2)};
}

plat::TRect BlockOnScreen(const plat::TRect& client) {
  const int32_t w = client.Width(), h = client.Height();
  // Scaled sizes round up, then gain one pixel: width 800 gives 704 + 1.
  return {client.Left, client.Top, client.Left + (901 * w + 1023) / 1024 + 1, client.Top + (13 * h + 767) / 768 + 1};
}

}  // namespace practice
