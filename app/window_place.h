// Where Tarnix's own windows stand: never over the add-on's block of a game window, or the program
// would hide from itself what it reads.
#pragma once

#include <optional>
#include <vector>

#include "platform/platform_types.h"

bool RectsOverlap(const plat::TRect& a, const plat::TRect& b);

// A top-left corner for a window of this outer size, inside the screen, covering none of keepClear:
// preferred when it is free, else the free place nearest the screen's right edge, highest first.
// Nothing when the window cannot stand anywhere without covering one of them.
std::optional<plat::TPoint> FindFreePlace(plat::TPoint screen, plat::TPoint size,
                                          const std::vector<plat::TRect>& keepClear, plat::TPoint preferred);
