#include "common/lcolors_unit.h"

#include <cmath>

namespace {

uint8_t ScaleComponent(uint8_t component, double percent) {
  const double scaled = component * percent / 100.0;
  if (!(scaled > 0.0)) return 0;  // negative percent, or NaN
  if (scaled >= 255.0) return 255;
  // Ties to even, whatever the floating-point rounding mode happens to be.
  double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<uint8_t>(whole > 255.0 ? 255.0 : whole);
}

}  // namespace

TColor DarkenColor(TColor BaseColor, double DarkPercent) {
  return plat::RGBColor(ScaleComponent(plat::RedOf(BaseColor), DarkPercent),
                        ScaleComponent(plat::GreenOf(BaseColor), DarkPercent),
                        ScaleComponent(plat::BlueOf(BaseColor), DarkPercent));
}
