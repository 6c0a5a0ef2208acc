// The farm cycles ("./Data/Cycles.ini"), mailboxes ("./Data/BoitesMail.ini") and plants
// ("./Data/Plantes.ini") of a zone, read as a zone loads them: the input is written to all three
// files, a zone is made the way the zone manager makes one, its cycle picked for a few levels, and
// its plants written back and read again, which must give the same plants.
#include <cstdlib>

#include "core/zones_unit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WorkDir();
  for (const char* name : {CONST_CYCLES_FILENAME, CONST_MAILBOXES_FILENAME, CONST_PLANTS_FILENAME})
    fuzz::WriteFile(name, data, size);
  TZone zone(nullptr, "Durotar", 1);
  for (int32_t level : {0, 12, 60, 61}) zone.LoadCycleFarm(level);
  if (!zone.SavePlants()) return 0;
  TZone again(nullptr, "Durotar", 1);
  if (again.Plants.size() != zone.Plants.size()) std::abort();
  for (size_t i = 0; i < zone.Plants.size(); ++i)
    if (again.Plants[i]->X != zone.Plants[i]->X || again.Plants[i]->Y != zone.Plants[i]->Y) std::abort();
  return 0;
}
