/*
 * Draws into a row-major pixel array and clips in two places: FillRect cuts rectangles to the
 * bitmap, and SetPixel drops points outside it. Lines are stamped through FillRect, frames are
 * built from lines and bordered rectangles from fills, so they inherit that clipping. Row
 * addresses are computed from the width, so the size fields and the pixel array must change
 * together, as they do in SetSize.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

void TBitmap::SetSize(int32_t width, int32_t height, TColor fill) {
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  FPixels.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), fill);
}

void TBitmap::Fill(TColor c) { std::fill(FPixels.begin(), FPixels.end(), c); }

void TBitmap::FillRect(const TRect& r, TColor c) {
  const int32_t x0 = std::max(0, r.Left), x1 = std::min(FWidth, r.Right);
  const int32_t y0 = std::max(0, r.Top), y1 = std::min(FHeight, r.Bottom);
  // A rectangle wholly left or right of the bitmap gives x0 >= x1; std::fill would then get a
  // reversed range and run out of the row.
  if (x0 >= x1) return;
  for (int32_t y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + x1, c);
}

void TBitmap::DrawLine(TPoint from, TPoint to, TColor c, int32_t penWidth) {
  // Bresenham; a wide pen stamps a square of penWidth around each point.
  const int32_t half = std::max(1, penWidth) / 2;
  // half pixels lie before the point and extra after it: a pen of 3 gives 1 and 1, a pen of 4
  // gives 2 and 1, so the stamp is penWidth wide.
  const int32_t extra = std::max(1, penWidth) - 1 - half;
  int64_t x = from.X, y = from.Y;
  const int64_t dx = std::llabs(static_cast<int64_t>(to.X) - from.X);
  const int64_t dy = -std::llabs(static_cast<int64_t>(to.Y) - from.Y);
  const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
  int64_t err = dx + dy;
  // A segment far outside the bitmap would loop for long; stop once both ends are reached.
  for (;;) {
    if (x >= -penWidth && y >= -penWidth && x <= FWidth + penWidth && y <= FHeight + penWidth)
      FillRect(TRect{static_cast<int32_t>(x - half), static_cast<int32_t>(y - half),
                     static_cast<int32_t>(x + extra + 1), static_cast<int32_t>(y + extra + 1)},
               c);
    if (x == to.X && y == to.Y) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Right and Bottom are themselves drawn on, unlike in FillRect: a frame from 0 to 10 covers eleven
// columns.
void TBitmap::FrameRect(const TRect& r, TColor c, int32_t penWidth) {
  DrawLine({r.Left, r.Top}, {r.Right, r.Top}, c, penWidth);
  DrawLine({r.Right, r.Top}, {r.Right, r.Bottom}, c, penWidth);
  DrawLine({r.Right, r.Bottom}, {r.Left, r.Bottom}, c, penWidth);
  DrawLine({r.Left, r.Bottom}, {r.Left, r.Top}, c, penWidth);
}

void TBitmap::Rectangle(const TRect& r, TColor pen, TColor brush) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  FillRect(r, brush);
  FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, pen);
  FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, pen);
  FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, pen);
  FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, pen);
}

void TBitmap::Draw(int32_t x, int32_t y, const TBitmap& src) {
  for (int32_t sy = 0; sy < src.Height(); ++sy)
    for (int32_t sx = 0; sx < src.Width(); ++sx) SetPixel(x + sx, y + sy, src.Pixel(sx, sy));
}

}  // namespace plat
