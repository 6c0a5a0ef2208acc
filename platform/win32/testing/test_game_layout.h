// Where TestGameWindow puts its windows and which colours it paints; shared with the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

// --- The add-on's block, for the channel's tests -----------------------------------------------------
// A game window showing a block is bigger, so that each 6-unit square spans several pixels.
constexpr int32_t kBlockClientWidth = 800;
constexpr int32_t kBlockClientHeight = 600;

using TLineBytes = std::array<uint8_t, 75>;  // bytes 1..75 at [0..74]

// A line that passes the reader's test: identifier, type, length, payload, then the big-endian sum
// of 123 and every byte before it.
inline TLineBytes MakeValidLine(uint8_t type, const std::vector<uint8_t>& payload) {
  TLineBytes b{};
  const size_t n = payload.size() < 70 ? payload.size() : 70;
  b[0] = type;
  b[1] = type;
  b[2] = static_cast<uint8_t>(n);
  uint32_t sum = 123u + b[0] + b[1] + b[2];
  for (size_t i = 0; i < n; ++i) sum += b[3 + i] = payload[i];
  b[3 + n] = static_cast<uint8_t>(sum >> 8);
  b[4 + n] = static_cast<uint8_t>(sum & 0xFF);
  return b;
}

// A string-table entry: 2-byte index, part, number of parts, length, characters.
inline TLineBytes MakeStringEntry(uint8_t type, uint16_t index, uint8_t part, uint8_t parts, const std::string& text) {
  std::vector<uint8_t> p{static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index & 0xFF), part, parts,
                         static_cast<uint8_t>(text.size())};
  p.insert(p.end(), text.begin(), text.end());
  return MakeValidLine(type, p);
}

// One square of the block as a client rectangle and its colour.
struct TBlockSquare {
  int32_t Left, Top, Right, Bottom;
  uint8_t R, G, B;
};

// The squares of line `line` (1 to 12) on a client area of width x height: the block lies in the
// virtual 1024 x 768 space stretched over the client area, lines 1-6 side by side in the upper half
// of the band y = 1..12 and lines 7-12 in the lower half, each 150 units wide with 25 squares of 6.
// A pixel belongs to the square under its centre.
inline std::vector<TBlockSquare> BlockSquares(int32_t width, int32_t height, int line, const TLineBytes& bytes) {
  const int column = (line - 1) % 6, row = (line - 1) / 6;
  int32_t top = -1, bottom = -1;
  for (int32_t y = 0; y < height; ++y) {
    const double oy = (y + 0.5) * 768.0 / height;
    if (oy < 1 + row * 5.5 || oy >= 1 + (row + 1) * 5.5) continue;
    if (top < 0) top = y;
    bottom = y + 1;
  }
  std::vector<TBlockSquare> squares;
  if (top < 0) return squares;
  for (int32_t x = 0; x < width; ++x) {
    const double ox = (x + 0.5) * 1024.0 / width - 1 - column * 150;
    if (ox < 0 || ox >= 150) continue;
    const int square = static_cast<int>(ox / 6);
    const size_t at = static_cast<size_t>(square) * 3;
    if (!squares.empty() && squares.back().Right == x && squares.back().R == bytes[at] &&
        squares.back().G == bytes[at + 1] && squares.back().B == bytes[at + 2]) {
      squares.back().Right = x + 1;  // same colour continues
      continue;
    }
    squares.push_back({x, top, x + 1, bottom, bytes[at], bytes[at + 1], bytes[at + 2]});
  }
  return squares;
}

// The block file TestGameWindow paints: one line of the block per text line, "<line> <75 bytes>".
inline std::string BlockFileLine(int line, const TLineBytes& bytes) {
  std::string text = std::to_string(line);
  for (uint8_t b : bytes) text += " " + std::to_string(b);
  return text + "\n";
}

}  // namespace game_layout
