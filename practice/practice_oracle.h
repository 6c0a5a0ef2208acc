// The oracle: a plain scripted player inside the practice world. It reads every position and state
// exactly and acts at once, through the same actions as the game client's input, under the same
// rules (ranges, facing, cooldowns, power, turning and running speeds). It is not clever: it walks
// to the nearest fair creature, fights with the strongest spell it can afford, loots, rests when
// low, comes back from death; it fishes by striking exactly on the bite. What Tarnix achieves is
// measured as a share of what the oracle achieves on the same scenario and seed.
#pragma once

#include <cstdint>

#include "practice/practice_world.h"

namespace practice {

enum class TOracleTask { Farm, Fish };

// How often the oracle looks and acts: every step of the world's rules.
constexpr uint64_t kOracleTickMs = kStepMs;

// What the oracle remembers of one character between two looks.
struct TOracleState {
  bool Resting = false;  // rests until nearly full once it has started
};

// One look and one set of actions for character ch (1-based).
void OracleAct(TPracticeWorld& w, int32_t ch, TOracleTask task, TOracleState& state);

}  // namespace practice
