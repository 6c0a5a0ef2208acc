/*
 * Checks a parsed scenario without building a world and returns the problems found, sorted by
 * line. One checker object is made per call: it first looks at sections as a whole, then collects
 * the known zone names from [Monde], and finally checks each section by the prefix of its name.
 * That middle pass matters because creatures and characters refer to zones that may be declared
 * further down. Problems are gathered rather than stopping at the first one. The rules are
 * stricter than the loader's, which replaces many of the same mistakes with defaults.
 */
#include "practice/practice_scenario_check.h"

#include <algorithm>
#include <set>

namespace practice {

namespace {

// Compared exactly, accents and case included, with masculine and feminine forms as separate
// entries.
const std::set<std::string> kClasses{"Démoniste", "Chasseur", "Chasseresse", "Mage",   "Guerrier", "Prêtre",
                                     "Prêtresse", "Druide",   "Druidesse",   "Voleur", "Chaman",   "Paladin"};
// Must hold the same words as the table in SpellEffectFromText; a word present in only one of them
// is either refused here or logged as unknown when the world is loaded.
const std::set<std::string> kEffects{
    "aucun",     "degats", "dot",      "drain",       "soin",    "buff",       "invocation",  "soinfamilier",
    "connexion", "melee",  "distance", "conjuration", "nourrir", "peur",       "ressusciter", "frappe",
    "finition",  "forme",  "racine",   "bouclier",    "arme",    "protection", "camouflage",  "feindre"};

// Bounds for one key, both ends included.
struct TRange {
  const char* Key;
  int64_t Min, Max;
};

// The numbers each kind of section may hold, and their bounds.
const TRange kCharacterNumbers[] = {
    {"niveau", 1, 80},         {"vie", 0, 10000000},       {"viemax", 1, 10000000},
    {"typepuissance", 0, 4},   {"puissance", 0, 10000000}, {"puissancemax", 0, 10000000},
    {"compte", 1, 99},         {"xp", 0, 100000000},       {"xpmax", 1, 100000000},
    {"argent", 0, 1000000000}, {"x", 0, 1000000},          {"y", 0, 1000000},
    {"groupe", 0, 1}};
// A creature needs at least 1 health, whereas a character may start with 0.
const TRange kCreatureNumbers[] = {{"niveau", 1, 80},
                                   {"vie", 1, 10000000},
                                   {"degats", 0, 1000000},
                                   {"puissance", 0, 10000000},
                                   {"hostile", 0, 1},
                                   {"elite", 0, 1},
                                   {"reapparition", 0, 86400000},
                                   {"filet", 0, 60000},
                                   {"argent", 0, 1000000000},
                                   {"depecable", 0, 1},
                                   {"x", 0, 1000000},
                                   {"y", 0, 1000000}};
const TRange kPetNumbers[] = {{"niveau", 1, 80},          {"vie", 1, 10000000}, {"typepuissance", 0, 4},
                              {"puissance", 0, 10000000}, {"bonheur", 1, 3},    {"degats", 0, 1000000},
                              {"invoque", 0, 1}};

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Meant for a single Run: problems and zone names pile up in the fields and are not reset.
class TChecker {
 public:
  explicit TChecker(const TPracticeIni& ini) : FIni(ini) {}

  std::vector<TScenarioProblem> Run() {
    CheckSections();
    if (!FIni.HasSection("Monde")) Say(0, "missing section [Monde]");
    if (!FIni.HasSection("Personnage-1")) Say(0, "no character: missing section [Personnage-1]");
    // A separate pass, so that the zone names are complete before any section is checked against
    // them, whatever the order of sections in the file.
    for (const auto& s : FIni.Sections())
      if (s.Name == "Monde") CheckOtherZones(s);
    for (const auto& s : FIni.Sections()) CheckSection(s);
    std::sort(FProblems.begin(), FProblems.end(),
              [](const TScenarioProblem& a, const TScenarioProblem& b) { return a.Line < b.Line; });
    return FProblems;
  }

 private:
  void Say(int32_t line, const std::string& text) { FProblems.push_back({line, text}); }

  void CheckSections() {
    std::set<std::string> seen, names;
    for (const auto& s : FIni.Sections()) {
      // insert reports false in second when the name was already there, so the repeat is flagged
      // and not the first occurrence.
      if (!seen.insert(s.Name).second) Say(s.Line, "section [" + s.Name + "] given twice");
      if (!StartsWith(s.Name, "Personnage-")) continue;
      const std::string name = Value(s, "nom");
      // Characters without a "nom" are left out of the comparison, since the loader names those
      // after their section number.
      if (!name.empty() && !names.insert(name).second) Say(Line(s, "nom"), "character \"" + name + "\" given twice");
    }
  }

  // The first match wins if a key is repeated. A missing key and an empty value look the same to
  // callers.
  static std::string Value(const TPracticeIni::TSection& s, const std::string& key) {
    for (const auto& kv : s.Keys)
      if (kv.first == key) return kv.second;
    return "";
  }
  // KeyLines runs parallel to Keys, one line number per key. A key that is absent is placed on the
  // section's own line.
  static int32_t Line(const TPracticeIni::TSection& s, const std::string& key) {
    for (size_t k = 0; k < s.Keys.size(); ++k)
      if (s.Keys[k].first == key) return s.KeyLines[k];
    return s.Line;
  }

  // Taking the array by reference lets N be deduced, so each table can have its own length without
  // an end marker.
  template <size_t N>
  void CheckNumbers(const TPracticeIni::TSection& s, const TRange (&ranges)[N]) {
    for (const TRange& r : ranges) {
      const std::string v = Value(s, r.Key);
      // An absent key is no problem, because the loader has a default for it.
      if (v.empty()) continue;
      int64_t n = 0;
      // With niveau=90 the message reads "niveau=90: out of range 1 to 80"; text that does not
      // parse gets the other message and no range test.
      if (!ParseInt(v, n)) Say(Line(s, r.Key), std::string(r.Key) + "=" + v + ": not a whole number");
      else if (n < r.Min || n > r.Max)
        Say(Line(s, r.Key),
            std::string(r.Key) + "=" + v + ": out of range " + std::to_string(r.Min) + " to " + std::to_string(r.Max));
    }
  }

  void CheckSpells(const TPracticeIni::TSection& s) {
    for (size_t k = 0; k < s.Keys.size(); ++k) {
      const auto& [key, value] = s.Keys[k];
      if (!StartsWith(key, "sort")) continue;
      const auto f = SplitFields(value, ';');
      // The same minimum as in ParseSpell. The entry is abandoned here because the checks below
      // read field 7 directly; past this point, one spell can yield several problems.
      if (f.size() < 8 || Trim(f[2]).empty()) {
        Say(s.KeyLines[k], key + ": a spell needs offset;livre;nom;rang;cout;incantation;recharge;effet");
        continue;
      }
      int64_t offset = 0;
      if (!ParseInt(f[0], offset) || offset < 0) Say(s.KeyLines[k], key + ": bad spell offset \"" + f[0] + "\"");
      const std::string effect = Trim(f[7]);
      if (!kEffects.count(effect)) Say(s.KeyLines[k], key + ": unknown spell effect \"" + effect + "\"");
      int64_t n = 0;
      // The fifteenth field is optional and may be blank. When written it must be 0 to 4, so an
      // explicit -1 is refused although the loader accepts it.
      if (f.size() > 14 && !Trim(f[14]).empty() && (!ParseInt(f[14], n) || n < 0 || n > 4))
        Say(s.KeyLines[k], key + ": bad power kind \"" + Trim(f[14]) + "\"");
      // For a form, valeur is required and holds a power kind, so 2 and 4 are refused here even
      // though they pass as an ordinary power kind.
      if (effect == "forme" && (f.size() < 9 || !ParseInt(f[8], n) || (n != 0 && n != 1 && n != 3)))
        Say(s.KeyLines[k], key + ": a form needs its power kind as valeur (0, 1 or 3)");
    }
  }

  void CheckRocks(const TPracticeIni::TSection& s) {
    for (size_t k = 0; k < s.Keys.size(); ++k) {
      const auto& [key, value] = s.Keys[k];
      if (!StartsWith(key, "rocher")) continue;
      const auto f = SplitFields(value, ';');
      int64_t n[3] = {0, 0, 0};
      // The size test comes first and guards the three reads after it. All three fields are
      // required, while the loader would use a radius of 500 for a missing one.
      const bool numbers = f.size() == 3 && ParseInt(f[0], n[0]) && ParseInt(f[1], n[1]) && ParseInt(f[2], n[2]);
      if (!numbers || n[0] < 0 || n[1] < 0 || n[2] <= 0 || n[2] > 100000)
        Say(s.KeyLines[k], key + "=" + value + ": a rock needs x;y;rayon, the radius from 1 to 100000");
    }
  }

  // Other zones: nom;souszone;cimetiere x;cimetiere y, each name once.
  void CheckOtherZones(const TPracticeIni::TSection& s) {
    // Starts the set with the world's own zone, using the same default as LoadScenario, so another
    // zone repeating that name is caught as a duplicate.
    FZones.insert(Value(s, "zone").empty() ? "Durotar" : Value(s, "zone"));
    for (size_t k = 0; k < s.Keys.size(); ++k) {
      const auto& [key, value] = s.Keys[k];
      if (!StartsWith(key, "autrezone")) continue;
      const auto f = SplitFields(value, ';');
      int64_t x = 0, y = 0;
      const std::string name = f.empty() ? "" : Trim(f[0]);
      // Exactly four fields are needed, and only an entry that passes adds its name to the known
      // zones. A creature placed in a zone refused here is therefore reported as well.
      if (name.empty() || f.size() != 4 || !ParseInt(f[2], x) || !ParseInt(f[3], y) || x < 0 || x > 1000000 || y < 0 ||
          y > 1000000)
        Say(s.KeyLines[k], key + "=" + value + ": another zone needs nom;souszone;x;y, x and y from 0 to 1000000");
      else if (!FZones.insert(name).second) Say(s.KeyLines[k], key + ": zone \"" + name + "\" given twice");
    }
  }

  // Relies on FZones having been filled by the earlier pass. No zone means the world's own, which
  // is accepted.
  void CheckZoneKey(const TPracticeIni::TSection& s) {
    const std::string zone = Trim(Value(s, "zone"));
    if (!zone.empty() && !FZones.count(zone)) Say(Line(s, "zone"), "unknown zone \"" + zone + "\"");
  }

  void CheckSection(const TPracticeIni::TSection& s) {
    if (s.Name == "Monde") CheckRocks(s);
    if (s.Name != "Monde" && (StartsWith(s.Name, "Personnage-") || StartsWith(s.Name, "Creature-"))) CheckZoneKey(s);
    if (StartsWith(s.Name, "Personnage-")) {
      const std::string classe = Value(s, "classe");
      if (!classe.empty() && !kClasses.count(classe)) Say(Line(s, "classe"), "unknown class \"" + classe + "\"");
      CheckNumbers(s, kCharacterNumbers);
      CheckSpells(s);
    } else if (StartsWith(s.Name, "Creature-")) {
      CheckNumbers(s, kCreatureNumbers);
    } else if (StartsWith(s.Name, "Familier-")) {
      CheckNumbers(s, kPetNumbers);
    } else if (s.Name != "Monde" && s.Name != "Objets") {
      // Catches misspelt names: "Creatures-1" does not begin with "Creature-" and lands here,
      // where the loader would simply never look at it.
      Say(s.Line, "unknown section [" + s.Name + "]");
    }
  }

  // Held by reference, so the parsed file must outlive the checker.
  const TPracticeIni& FIni;
  std::vector<TScenarioProblem> FProblems;
  std::set<std::string> FZones;  // the world's own zone and the others
};

}  // namespace

// The temporary checker lives until the end of this statement, and the list is returned by value,
// so nothing refers back to it.
std::vector<TScenarioProblem> CheckScenario(const TPracticeIni& ini) { return TChecker(ini).Run(); }

}  // namespace practice
