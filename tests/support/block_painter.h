// Paints lines of the add-on's block into a simulated game window the way the add-on lays them out:
// in the 1024 x 768 virtual space stretched over the client area, twelve lines of 25 squares of
// 6 units, lines 1-6 in the upper half of the band from y = 1 to 12, lines 7-12 in the lower half.
// Tests build line bytes by hand (with their checksum) and check what the reader makes of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

using LineBytes = std::array<uint8_t, 75>;  // bytes 1..75 at [0..74]

// A valid line: identifier, type, payload, checksum; the rest zero.
inline LineBytes MakeLine(uint8_t id, uint8_t type, const std::vector<uint8_t>& payload) {
  LineBytes b{};
  b[0] = id;
  b[1] = type;
  b[2] = static_cast<uint8_t>(payload.size());
  uint32_t sum = 123 + id + type + b[2];
  for (size_t i = 0; i < payload.size() && i < 70; ++i) {
    b[3 + i] = payload[i];
    sum += payload[i];
  }
  const size_t n = payload.size();
  if (n <= 70) {
    b[3 + n] = static_cast<uint8_t>(sum >> 8);
    b[4 + n] = static_cast<uint8_t>(sum & 0xFF);
  }
  return b;
}

// A string-table entry (lines 2 and 6): index, part, parts, length, characters.
inline LineBytes MakeStringLine(uint8_t type, uint16_t index, uint8_t part, uint8_t parts, const std::string& text) {
  std::vector<uint8_t> p = {static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index & 0xFF), part, parts,
                            static_cast<uint8_t>(text.size())};
  for (char c : text) p.push_back(static_cast<uint8_t>(c));
  return MakeLine(type, type, p);
}

// Paints line `line` (1 to 12) into the window's client pixels.
inline void PaintLine(sim::SimPlatform& sim, plat::WindowHandle w, int line, const LineBytes& bytes) {
  sim::SimWindow* win = sim.Window(w);
  const int width = win->Client.Width(), height = win->Client.Height();
  const int col = (line - 1) % 6, row = (line - 1) / 6;
  for (int y = 0; y < height; ++y) {
    const double oy = (y + 0.5) * 768.0 / height;
    if (oy < 1 + row * 5.5 || oy >= 1 + (row + 1) * 5.5) continue;
    for (int x = 0; x < width; ++x) {
      const double ox = (x + 0.5) * 1024.0 / width - 1 - col * 150;
      if (ox < 0 || ox >= 150) continue;
      const int square = static_cast<int>(ox / 6);
      const size_t at = static_cast<size_t>(square) * 3;
      win->Client.SetPixel(x, y, plat::RGBColor(bytes[at], bytes[at + 1], bytes[at + 2]));
    }
  }
}
