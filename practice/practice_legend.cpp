/*
 * Turns a practice client's state into short French status lines and paints them over its picture
 * with a built-in bitmap font, along with a colour key in the bottom right corner. The labels all
 * pass through one text routine, which first reduces them to characters the glyph table can hold,
 * then fills one small square per lit cell. Sizes follow from a single whole-number scale taken
 * from the picture's width. Nothing is kept between calls, so each picture is drawn from the state
 * of that moment.
 */
#include "practice/practice_legend.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "practice/practice_view.h"

namespace practice {

namespace {

// 5 x 7 glyphs, one row a string, '#' lit.
struct TGlyph {
  char C;
  // Top row first. DrawText reads columns 0 to 4 without looking for the end of the string, so
  // each row needs its five characters, blanks included.
  std::array<const char*, 7> Rows;
};

// Order is free, since GlyphOf searches by character. The '?' entry must stay: DrawText falls back
// on it without a further null check.
const TGlyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'^', {"  #  ", " # # ", "#   #", "     ", "     ", "     ", "     "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
};

const TGlyph* GlyphOf(char c) {
  for (const TGlyph& g : kGlyphs)
    if (g.C == c) return &g;
  return nullptr;
}

// Capitals without accents; the two-byte UTF-8 Latin-1 letters the game's French texts use.
std::string Folded(const std::string& text) {
  // Matched byte for byte, so the text must be UTF-8 with composed letters; a plain letter
  // followed by a combining accent keeps the letter and shows the accent as "?".
  static const char* const kFrom[] = {"à", "â", "ä", "ç", "é", "è", "ê", "ë", "î", "ï", "ô", "ö", "ù",
                                      "û", "ü", "À", "Â", "Ç", "É", "È", "Ê", "Î", "Ô", "Ù", "Û"};
  // Runs parallel to kFrom, 25 entries each: "é" is at index 4 there and 'E' at index 4 here. A
  // letter added to one must be added to the other at the same place.
  static const char kTo[] = "AAACEEEEIIOOUUUAACEEEIOUU";
  std::string out;
  // No step in the loop header: each branch moves i by the bytes it consumed.
  for (size_t i = 0; i < text.size();) {
    bool done = false;
    // Stops at the first match, because i then already points at the next character.
    for (size_t k = 0; k < std::size(kFrom) && !done; ++k) {
      const size_t n = std::strlen(kFrom[k]);
      // compare shortens n to what is left of the text, so a letter cut off at the end does not
      // match and nothing is read past it.
      if (text.compare(i, n, kFrom[k]) == 0) {
        out += kTo[k];
        i += n;
        done = true;
      }
    }
    if (done) continue;
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and miss
    // the test below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {  // one "?" for a whole multi-byte character
      out += '?';
      // Skips the first byte, then the continuation bytes (10xxxxxx): the euro sign, E2 82 AC,
      // gives a single "?".
      ++i;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    ++i;
  }
  return out;
}

struct TMark {
  plat::TColor Colour;
  bool Filled;
  const char* Text;
};

const TMark kMarks[] = {
    {plat::RGBColor(255, 255, 255), true, "MOI"},     {plat::RGBColor(210, 40, 40), true, "HOSTILE"},
    {plat::RGBColor(230, 210, 60), true, "NEUTRE"},   {plat::RGBColor(170, 60, 200), true, "ELITE"},
    {plat::RGBColor(70, 130, 255), true, "JOUEUR"},   {plat::RGBColor(60, 220, 220), true, "FAMILIER"},
    {plat::RGBColor(120, 120, 120), true, "CADAVRE"}, {plat::RGBColor(240, 190, 40), false, "A DEPOUILLER"},
    {plat::RGBColor(20, 60, 140), true, "BOUCHON"},   {plat::RGBColor(40, 90, 170), false, "COIN DE PECHE"},
};

const plat::TColor kText = plat::RGBColor(255, 255, 255);
const plat::TColor kShade = plat::RGBColor(20, 30, 15);

}  // namespace

// Each character takes 6 * scale across, five columns and a blank one. "OK" from x = 4 at scale 2
// returns 4 + 2 * 12 = 28, the last gap included; empty text returns x unchanged. Lines are not
// wrapped.
int32_t DrawText(plat::TBitmap& out, int32_t x, int32_t y, const std::string& text, plat::TColor color, int32_t scale) {
  for (char c : Folded(text)) {
    const TGlyph* g = GlyphOf(c);
    if (!g) g = GlyphOf('?');
    for (int32_t row = 0; row < 7; ++row)
      for (int32_t col = 0; col < 5; ++col)
        if (g->Rows[static_cast<size_t>(row)][col] == '#')
          out.FillRect({x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale}, color);
    x += 6 * scale;
  }
  return x;
}

// The first test that holds wins, so the order is the priority. Ghost comes before Dead because a
// ghost can still be marked dead, and would otherwise read "MORT".
std::string ActivityOf(TPracticeClient& client) {
  TPracticeWorld& w = client.World();
  const TCharacter& c = client.Character();
  const TUnit& me = w.CharUnit(c);
  if (c.Ghost) return "FANTOME";
  if (me.Dead) return "MORT";
  if (c.Bobber.Active) return "PECHE";
  if (c.Casting) return "INCANTATION";
  // A target alone is not a fight, nor is an automatic attack without a target: both are needed.
  if (me.TargetId != 0 && (c.AutoMelee || c.AutoRanged)) return "COMBAT";
  if (c.Sitting) return "ASSIS";
  // Only these two keys count as walking; they also hide following, which is tested last.
  if (c.Forward || c.Backward) return "MARCHE";
  if (c.FollowId != 0) return "SUIT UN JOUEUR";
  return "INACTIF";
}

// Gives for instance "PERSONNAGE 2 : Zoé - Mage - NIVEAU 12". Case and accents are left alone
// here; DrawText folds them when drawing.
std::string IdentityOf(TPracticeClient& client) {
  const TCharacter& c = client.Character();
  const TUnit& me = client.World().CharUnit(c);
  return "PERSONNAGE " + std::to_string(client.CharacterIndex()) + " : " + me.Name + " - " + c.Classe + " - NIVEAU " +
         std::to_string(me.Level);
}

void DrawLegend(TPracticeClient& client, plat::TBitmap& out) {
  const int32_t w = out.Width(), h = out.Height();
  // Whole division: 1024 wide gives 1, 1280 gives 2, and 400 gives 0, raised to 1 so that the text
  // does not vanish.
  const int32_t scale = std::max(1, w / 640);
  // Seven glyph rows and two blank ones.
  const int32_t line = 9 * scale;
  // Under the block: it ends at 13/768 of the height; leave a margin below it.
  const int32_t top = std::max(h * 20 / 768, 4) + scale;
  // In a 1024 x 768 picture top is 20 + 1 = 21, so the lines start at y = 21, 30, 39 and, once
  // there are key presses to show, 48.
  DrawText(out, 4, top, "^ BLOC DE L'ADD-ON : NE PAS LE COUVRIR", plat::RGBColor(255, 230, 120), scale);
  DrawText(out, 4, top + line, IdentityOf(client), kText, scale);
  DrawText(out, 4, top + 2 * line, "ACTIVITE : " + ActivityOf(client), kText, scale);
  if (const int32_t presses = client.Character().ClickerPresses; presses > 0)
    DrawText(out, 4, top + 3 * line, "TOUCHE H : " + std::to_string(presses), kText, scale);
  // The marks of the map, bottom right.
  const int32_t rows = static_cast<int32_t>(std::size(kMarks));
  // Room for 20 characters. The mark and its gap take 10 * scale of the 120 * scale, leaving 18
  // characters for a label; the longest now has 13.
  const int32_t x = w - 20 * 6 * scale;
  // Counted up from the bottom, so a new mark raises the panel: ten rows at scale 1 in a height of
  // 768 start at 768 - 90 - 4 = 674.
  int32_t y = h - rows * line - 4;
  // Painted before the marks, which it would otherwise cover.
  out.FillRect({x - 4, y - 4, w, h}, kShade);
  for (const TMark& m : kMarks) {
    // As tall as a glyph, so that the square lines up with its label.
    const plat::TRect box{x, y, x + 7 * scale, y + 7 * scale};
    if (m.Filled) out.FillRect(box, m.Colour);
    else out.FrameRect(box, m.Colour, std::max(1, scale));
    DrawText(out, x + 10 * scale, y, m.Text, kText, scale);
    y += line;
  }
}

}  // namespace practice
