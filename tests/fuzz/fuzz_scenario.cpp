// A practice scenario file as a user writes it: parsed, checked the way the practice client
// checks it before starting, and loaded into a world.
#include "fuzz/fuzz_support.h"
#include "practice/practice_ini.h"
#include "practice/practice_scenario.h"
#include "practice/practice_scenario_check.h"
#include "practice/practice_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WorkDir();
  practice::TPracticeIni ini;
  ini.LoadFromText(fuzz::Bytes(data, size));
  (void)practice::CheckScenario(ini);
  practice::TPracticeWorld world;
  (void)practice::LoadScenario(ini, world);
  return 0;
}
