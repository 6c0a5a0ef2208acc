// The real Windows backend of the platform seam. This header stays free of <windows.h> so that the
// program's entry point can include it without dragging the system headers into portable code.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/toolkit.h"

namespace plat {

// The platform on the running Windows session. Create it once, on the user-interface thread, before
// any window exists (it declares the process DPI-aware).
std::unique_ptr<IPlatform> CreateWin32Platform();

}  // namespace plat
