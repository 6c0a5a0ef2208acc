// The account list ("./Data/Comptes.txt"), read as the channel starts, then each account made the
// current one in turn, which reads that account's saved texts.
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Desktop desktop(1024, 768);
  static TCreatureManager cm(desktop.Window, "");
  fuzz::WriteFile(CONST_COMPTES_FILENAME, data, size);
  TInterfaceOrvane& io = *cm.InterfaceOrvane;
  io.LoadComptes();
  size_t n = 0;
  for (const std::string& compte : io.Comptes) {
    if (++n > 8) break;
    io.SetCompteCourant(compte);
  }
  io.SetCompteCourant("");
  return 0;
}
