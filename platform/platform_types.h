// Plain value types shared by the platform seam and every subsystem above it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A top-level window, control or form; 0 means none.
using WindowHandle = uint64_t;
// A cursor shape as the system knows it; 0 means none.
using CursorHandle = uint64_t;
// 0x00BBGGRR, as the system stores colours.
using TColor = uint32_t;

constexpr TColor clDefault = 0x20000000;       // "use the control's normal colour"
constexpr TColor clInvalidColor = 0xFFFFFFFF;  // a pixel read outside a bitmap

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr uint8_t RedOf(TColor c) { return c & 0xFF; }
constexpr uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect RectFromBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect{left, top, left + width, top + height};
}

// Key and mouse message numbers as the game client receives them.
constexpr uint32_t WM_KEYDOWN_ = 0x0100;
constexpr uint32_t WM_KEYUP_ = 0x0101;

// mouse_event button transitions.
constexpr uint32_t MOUSE_LEFTDOWN = 0x0002;
constexpr uint32_t MOUSE_LEFTUP = 0x0004;
constexpr uint32_t MOUSE_RIGHTDOWN = 0x0008;
constexpr uint32_t MOUSE_RIGHTUP = 0x0010;

// Virtual key codes the program sends.
constexpr uint32_t VK_TAB_ = 0x09;
constexpr uint32_t VK_RETURN_ = 0x0D;
constexpr uint32_t VK_SHIFT_ = 0x10;
constexpr uint32_t VK_CONTROL_ = 0x11;
constexpr uint32_t VK_SPACE_ = 0x20;
constexpr uint32_t VK_F1_ = 0x70;

}  // namespace plat
