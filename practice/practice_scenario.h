// Scenarios: small INI files that describe a practice world (zone, creatures, items) and its
// characters (class, level, spells, bags, pet). See Data/Practice/Durotar.ini for every key.
#pragma once

#include <string>

#include "practice/practice_ini.h"
#include "practice/practice_world.h"

namespace practice {

// Fills an empty world from a scenario. Bad entries are reported and skipped; false when the
// scenario has no character at all.
bool LoadScenario(const TPracticeIni& ini, TPracticeWorld& world);
bool LoadScenarioFile(const std::string& fileName, TPracticeWorld& world);
// "degats" -> TSpellEffect::Damage ...; None (and reported) for an unknown word.
TSpellEffect SpellEffectFromText(const std::string& word);

}  // namespace practice
