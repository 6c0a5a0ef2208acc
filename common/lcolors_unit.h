// Colours (0x00BBGGRR) and the two helpers the status displays use.
#pragma once

#include <cstdint>

#include "platform/platform_types.h"

using TColor = plat::TColor;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;

// Light orange (R 255, G 186, B 115).
constexpr TColor CLORANGECLAIR = 7584511;

// Each of red, green and blue scaled by DarkPercent / 100, rounded half to even, kept in 0..255;
// above 100 brightens.
TColor DarkenColor(TColor BaseColor, double DarkPercent);

inline TColor BooleanToColor(bool ABool, TColor ATrueColor, TColor AFalseColor) {
  return ABool ? ATrueColor : AFalseColor;
}
