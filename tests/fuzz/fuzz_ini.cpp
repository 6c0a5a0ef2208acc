// An INI file the program reads (cycles, mailboxes, plants, mana and cooldowns), split into lines
// and built into sections the way the file reader does, then looked up the way the readers above it do.
#include "common/lini_manager_unit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WorkDir();
  fuzz::WriteFile("file.ini", data, size);
  TIniManager ini("file.ini");
  for (int32_t i = 0; i < ini.SectionCount() && i < 16; ++i) {
    const TIniSection* s = ini.SectionAt(i);
    if (!s) continue;
    (void)ini.SectionExist(s->Section());
    (void)ini.FindSectionNormalIndex(s->Section());
    for (int32_t k = 0; k < s->KeyList().Count() && k < 16; ++k) {
      const std::string key = s->KeyList().GetItem(k)->Key;
      (void)ini.Get(s->Section(), key);
      (void)ini.GetInt(" " + s->Section() + " ", key);
    }
  }
  (void)ini.Get("Cycle-1", "zone");
  (void)ini.GetInt("Cycle-1", "x1");
  return 0;
}
