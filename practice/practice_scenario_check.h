// A strict reading of a scenario file, for the tools that must refuse a bad one rather than play a
// world the author did not mean: each problem with the line it is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/practice_ini.h"

namespace practice {

struct TScenarioProblem {
  int32_t Line = 0;  // 0: the file as a whole
  std::string Text;
};

// Missing sections, unknown classes and spell effects, numbers that are not numbers or out of
// range, duplicated sections and characters. Empty when the scenario is sound.
std::vector<TScenarioProblem> CheckScenario(const TPracticeIni& ini);

}  // namespace practice
