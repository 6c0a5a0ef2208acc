// An in-memory picture: screen copies, the cursor image, and the route map are drawn into one.
// It is plain data, the same on every backend; the backends fill it and show it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform_types.h"

namespace plat {

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int32_t width, int32_t height, TColor fill = 0) { SetSize(width, height, fill); }

  // Resizes to width x height (negative counts as 0); every pixel becomes fill.
  void SetSize(int32_t width, int32_t height, TColor fill = 0);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  // The pixel at (x, y); clInvalidColor outside the bitmap, as the system's pixel read answers.
  // (Both are here, inline: screen copies and captures call them for every pixel.)
  TColor Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clInvalidColor;
    return FPixels[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)];
  }
  // Sets one pixel; outside the bitmap nothing happens.
  void SetPixel(int32_t x, int32_t y, TColor c) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    FPixels[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)] = c;
  }
  void Fill(TColor c);
  // Fills [left, right) x [top, bottom), clipped to the bitmap.
  void FillRect(const TRect& r, TColor c);
  // A straight segment of the given pen width, both ends included, clipped to the bitmap.
  void DrawLine(TPoint from, TPoint to, TColor c, int32_t penWidth = 1);
  // Outline of r with the given pen width.
  void FrameRect(const TRect& r, TColor c, int32_t penWidth = 1);
  // A rectangle as a canvas draws one: [left, right) x [top, bottom) filled with brush, its border
  // drawn over the fill in pen, one pixel wide. An empty or reversed rectangle draws nothing.
  void Rectangle(const TRect& r, TColor pen, TColor brush);
  // Copies src onto this bitmap with its top-left corner at (x, y), clipped.
  void Draw(int32_t x, int32_t y, const TBitmap& src);

  const std::vector<TColor>& Pixels() const { return FPixels; }
  // The first pixel of row y (0 <= y < Height()); the row's Width() pixels follow it.
  TColor* Row(int32_t y) { return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  const TColor* Row(int32_t y) const {
    return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
  }

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TColor> FPixels;
};

}  // namespace plat
