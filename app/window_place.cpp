/*
 * Finds a spot for a window by testing candidate rectangles against the areas to keep clear, and
 * takes the first that fits.
 */
#include "app/window_place.h"

#include <algorithm>

// Strict comparisons: rectangles that only share an edge, such as 0 to 10 and 10 to 20, do not
// overlap.
bool RectsOverlap(const plat::TRect& a, const plat::TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

std::optional<plat::TPoint> FindFreePlace(plat::TPoint screen, plat::TPoint size,
                                          const std::vector<plat::TRect>& keepClear, plat::TPoint preferred) {
  auto freeAt = [&](int32_t x, int32_t y) {
    const plat::TRect r = plat::RectFromBounds(x, y, size.X, size.Y);
    return std::none_of(keepClear.begin(), keepClear.end(), [&](const plat::TRect& k) { return RectsOverlap(r, k); });
  };
  if (freeAt(preferred.X, preferred.Y)) return preferred;
  constexpr int32_t kStep = 8, kMargin = 15;
  const int32_t right = screen.X - size.X - kMargin, bottom = screen.Y - size.Y;
  if (right < 0 || bottom < 0) return std::nullopt;
  // With a right limit of 1505 the columns tried are 1505, 1497 and so on, each from top to
  // bottom.
  for (int32_t x = right; x >= 0; x -= kStep)
    for (int32_t y = std::min(kMargin, bottom); y <= bottom; y += kStep)
      if (freeAt(x, y)) return plat::TPoint{x, y};
  return std::nullopt;
}
