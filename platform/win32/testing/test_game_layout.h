// Where TestGameWindow puts its windows and which colours it paints; shared with the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace game_layout {

constexpr int32_t kClientWidth = 320;
constexpr int32_t kClientHeight = 240;
constexpr int32_t kLeft = 40;         // outer left of "World of Warcraft"
constexpr int32_t kSecondLeft = 420;  // outer left of "World of Warcraft 2"
constexpr int32_t kTop = 60;

struct TQuadrant {
  int32_t Left, Top, Right, Bottom;
  uint8_t R, G, B;
};

// Four quadrants of distinct colours; the second window uses other colours.
inline std::vector<TQuadrant> Quadrants(bool second) {
  const int32_t w = kClientWidth, h = kClientHeight;
  if (second) return {{0, 0, w, h, 90, 90, 90}};
  return {{0, 0, w / 2, h / 2, 200, 30, 40},
          {w / 2, 0, w, h / 2, 20, 180, 60},
          {0, h / 2, w / 2, h, 30, 60, 220},
          {w / 2, h / 2, w, h, 250, 240, 10}};
}

}  // namespace game_layout
