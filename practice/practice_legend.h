// What the practice window writes beside its map, outside the add-on's block: who the character
// is, what it is doing as the world sees it, and what the marks of the map mean.
#pragma once

#include <string>

#include "platform/bitmap.h"
#include "practice/practice_client.h"

namespace practice {

// The character's activity as the world sees it: "MORT", "FANTOME", "PECHE", "COMBAT"...
std::string ActivityOf(TPracticeClient& client);
// The first line of the legend: name, class, level.
std::string IdentityOf(TPracticeClient& client);
// Writes the legend into the picture; the top band where the block is painted stays untouched.
void DrawLegend(TPracticeClient& client, plat::TBitmap& out);
// Draws text in capitals with the window's small built-in font; accented letters lose their accent
// and characters the font lacks show as "?". Returns the x after the last character.
int32_t DrawText(plat::TBitmap& out, int32_t x, int32_t y, const std::string& text, plat::TColor color, int32_t scale);

}  // namespace practice
