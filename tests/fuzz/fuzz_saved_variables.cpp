// An account's saved-variables file as the game rewrites it ("chainesWOW = {" and its entries,
// "PersoDB = {" and anything else), read into the string table the way a change of account does.
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Desktop desktop(1024, 768);
  static TCreatureManager cm(desktop.Window, "");
  TInterfaceOrvane& io = *cm.InterfaceOrvane;
  const std::string file = "orvane.lua";
  fuzz::WriteFile(file, data, size);
  io.ChainesDeCaracteresWow = std::make_unique<TListOfString>();
  io.LoadDefaultChaines(file);
  (void)io.CountAvailableChainesWow();
  (void)io.Texte(1);
  return 0;
}
