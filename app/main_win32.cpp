// Tarnix.exe: the real program on the Windows backend.
#include "app/tarnix_project.h"
#include "platform/win32/win32_platform.h"

int main() {
  auto platform = plat::CreateWin32Platform();
  plat::PlatformGuard guard(*platform);
  return TarnixMain();
}
