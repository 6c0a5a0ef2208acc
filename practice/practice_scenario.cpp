/*
 * Turns a parsed INI scenario into a running practice world: zones, fishing spots, obstacles, item
 * kinds, creatures, then characters with their spells, bags, buffs and pet. LoadScenario drives
 * the helpers in a fixed order, because later sections are resolved against what earlier ones put
 * in the world. List values are semicolon-separated fields, read through Int and Text, which give
 * a fallback for a missing field. Loading is lenient: a bad entry is skipped or replaced by a
 * default, often with an error logged, and the scenario still loads as long as it has a first
 * character.
 */
#include "practice/practice_scenario.h"

#include <algorithm>
#include <map>

#include "diagnostics/ltrace_unit.h"

namespace practice {

namespace {

// The index is tested before the parse, so a list that is too short is fine. A missing field and
// one that is not a number both give def: for "50;60", Int(f, 2, 3000) is 3000.
int32_t Int(const std::vector<std::string>& f, size_t i, int32_t def = 0) {
  int64_t v = 0;
  return i < f.size() && ParseInt(f[i], v) ? static_cast<int32_t>(v) : def;
}

// A missing field and a blank one both come back empty, so callers need a single empty() test for
// the two cases.
std::string Text(const std::vector<std::string>& f, size_t i) { return i < f.size() ? Trim(f[i]) : std::string(); }

// A level within the checker's range, so that the health and damage derived from it stay in range
// even for a file that was not checked first.
int32_t LevelOf(const TPracticeIni& ini, const std::string& sec) {
  // The clamp runs on 64 bits before the narrowing cast, so a huge value becomes 80 instead of
  // wrapping: 500 gives 80, 0 gives 1.
  return static_cast<int32_t>(std::clamp<int64_t>(ini.GetInt(sec, "niveau", 1), 1, 80));
}

// offset;livre;nom;rang;cout;incantation;recharge;effet;valeur;portee;duree;aura;canalise;portee_min;puissance
bool ParseSpell(const std::string& value, TPracticeSpell& s) {
  // Only the first eight fields are required; those after effet fall back to defaults. The -1
  // default for the offset makes a missing or unreadable one fail the same test as a negative one.
  // The target spell is untouched when the entry is refused.
  const auto f = SplitFields(value, ';');
  if (f.size() < 8 || Int(f, 0, -1) < 0 || Text(f, 2).empty()) {
    M.Error("Scenario : sort mal forme : " + value);
    return false;
  }
  s.Offset = Int(f, 0);
  // Anything other than the pet book's number, including a blank field, counts as the character's
  // own spell book.
  s.BookType = Int(f, 1, kBookSpell) == kBookPet ? kBookPet : kBookSpell;
  s.Name = Text(f, 2);
  s.Rank = Text(f, 3);
  s.Cost = Int(f, 4);
  s.CastMs = Int(f, 5);
  s.CooldownMs = Int(f, 6);
  s.Effect = SpellEffectFromText(Text(f, 7));
  s.Amount = Int(f, 8);
  s.Range = Int(f, 9, 3000);
  s.DurationMs = Int(f, 10);
  s.Aura = Text(f, 11);
  s.Channel = Int(f, 12) == 1;
  s.MinRange = Int(f, 13);
  // -1 means that no power kind was given, and LoadCharacter settles it later, since the
  // character's own kind is not known here. Other values are pulled into range: 7 becomes 4, -5
  // becomes -1.
  s.PowerKind = std::clamp(Int(f, 14, -1), -1, 4);
  return true;
}

void LoadItems(const TPracticeIni& ini, TPracticeWorld& world) {
  // nom;type;valeur;buff
  for (const std::string& v : ini.NumberedValues("Objets", "objet")) {
    const auto f = SplitFields(v, ';');
    // An item with no name is dropped without a message; a blank type is accepted and becomes
    // "divers".
    if (Text(f, 0).empty()) continue;
    world.AddItemKind(TItemKind{Text(f, 0), Text(f, 1).empty() ? "divers" : Text(f, 1), Int(f, 2), Text(f, 3), 0});
  }
}

// The zone key of a creature or a character: empty for the world's own zone (or none given).
std::string ZoneKey(const TPracticeIni& ini, const std::string& sec, const TPracticeWorld& world) {
  // The result depends on world.Zone and world.OtherZones, so both must be filled before any
  // creature or character is loaded. An unknown name is reported and the unit ends up in the
  // world's own zone.
  const std::string zone = Trim(ini.Get(sec, "zone"));
  if (zone.empty() || zone == world.Zone) return "";
  if (world.OtherZone(zone)) return zone;
  M.Error("Scenario : zone inconnue dans [" + sec + "] : " + zone);
  return "";
}

// Gives the places where one creature section puts its units. The "positions" key, as in
// "100,200;300,400", gives two points and makes x and y ignored. A part that does not split into
// exactly two numbers' worth of fields is dropped, so the list can come back empty and the section
// then adds no unit.
std::vector<std::pair<double, double>> Positions(const TPracticeIni& ini, const std::string& sec) {
  std::vector<std::pair<double, double>> out;
  if (ini.HasKey(sec, "positions")) {
    for (const std::string& p : SplitFields(ini.Get(sec, "positions"), ';')) {
      const auto xy = SplitFields(p, ',');
      if (xy.size() == 2) out.emplace_back(Int(xy, 0), Int(xy, 1));
    }
  } else {
    out.emplace_back(ini.GetReal(sec, "x"), ini.GetReal(sec, "y"));
  }
  return out;
}

void LoadCreatures(const TPracticeIni& ini, TPracticeWorld& world) {
  // Sections must be numbered from 1 without a gap: with Creature-1 and Creature-3 but no
  // Creature-2, the loop stops after the first.
  for (int n = 1; ini.HasSection("Creature-" + std::to_string(n)); ++n) {
    const std::string sec = "Creature-" + std::to_string(n);
    const std::string zone = ZoneKey(ini, sec, world);
    for (const auto& [x, y] : Positions(ini, sec)) {
      // AddUnit may move the units already stored, so this reference is good only until the next
      // one is added, which is the next turn of the loop.
      TUnit& u = world.AddUnit(TUnitKind::Creature);
      u.Zone = zone;
      u.Name = ini.Get(sec, "nom", "Creature");
      u.Level = LevelOf(ini, sec);
      // The default grows with the level, which must therefore be set first: level 10 gives 40 +
      // 20 * 10 = 240. The "vie" key sets both current and maximum health.
      u.HealthMax = u.Health = static_cast<int32_t>(ini.GetInt(sec, "vie", 40 + 20 * u.Level));
      u.Power = u.PowerMax = static_cast<int32_t>(ini.GetInt(sec, "puissance", 0));
      // The starting place is also stored as the home place.
      u.X = u.HomeX = x;
      u.Y = u.HomeY = y;
      u.Heading = ini.GetReal(sec, "orientation", 0);
      u.Hostile = ini.GetInt(sec, "hostile", 1) == 1;
      u.Elite = ini.GetInt(sec, "elite", 0) == 1;
      // The default uses integer division, done after the multiplication: level 5 gives 2 + 15 / 2
      // = 9.
      u.Damage = static_cast<int32_t>(ini.GetInt(sec, "degats", 2 + u.Level * 3 / 2));
      u.NetMs = static_cast<int32_t>(ini.GetInt(sec, "filet", 0));
      u.RespawnMs = static_cast<int32_t>(ini.GetInt(sec, "reapparition", 60000));
      u.Money = static_cast<int32_t>(ini.GetInt(sec, "argent", 0));
      u.Skinnable = ini.GetInt(sec, "depecable", 0) == 1;
      u.SkinItem = ini.Get(sec, "peau", "Cuir léger");
      for (const std::string& l : ini.NumberedValues(sec, "butin")) {
        const auto f = SplitFields(l, ';');
        // The second field is raised to at least 1, so leaving it out or writing 0 both give 1.
        if (!Text(f, 0).empty()) u.Loot.emplace_back(Text(f, 0), std::max(1, Int(f, 1, 1)));
      }
    }
  }
}

void LoadBags(const TPracticeIni& ini, const std::string& sec, TCharacter& c) {
  // Sizes are read before the contents, because the slot check below compares against them.
  // Without the key there is one bag of 16 slots and four empty places.
  const auto sizes = SplitFields(ini.Get(sec, "sacs", "16;0;0;0;0"), ';');
  // Fills exactly five entries whatever the length of the list: a missing size is 0, and one of 40
  // is cut to 30.
  for (size_t i = 0; i < 5; ++i) c.BagSizes[i] = std::clamp(Int(sizes, i), 0, 30);
  for (const std::string& v : ini.NumberedValues(sec, "sac")) {  // sac;emplacement;nom;nombre
    const auto f = SplitFields(v, ';');
    const int32_t bag = Int(f, 0, -1), slot = Int(f, 1, -1);
    // Slots count from 1 up to the bag's size, so a bag of size 0 accepts nothing. With sizes
    // "16;0;0;0;0", place 0;16 is accepted while 0;17 and 1;1 are reported and skipped. The -1
    // defaults above make missing numbers fail here too.
    if (bag < 0 || bag > 4 || slot < 1 || slot > c.BagSizes[static_cast<size_t>(bag)] || Text(f, 2).empty()) {
      M.Error("Scenario : objet de sac mal place : " + v);
      continue;
    }
    // A second entry for the same bag and slot replaces the first.
    c.Bags[{bag, slot}] = TSlot{Text(f, 2), std::max(1, Int(f, 3, 1)), false};
  }
  for (const std::string& v : ini.NumberedValues(sec, "equipement")) {  // emplacement;nom;casse
    const auto f = SplitFields(v, ';');
    const int32_t slot = Int(f, 0, -1);
    if (slot < 0 || slot > 30 || Text(f, 1).empty()) continue;
    // Worn equipment shares the container with the bags under bag number 5, one past the real bags
    // 0 to 4, so the two cannot collide. Slot 0 is allowed here, unlike in a bag.
    c.Bags[{5, slot}] = TSlot{Text(f, 1), 1, Int(f, 2) == 1};
  }
}

// Gives the character a pet when it has a Familier section with its own number, or knows a
// summoning spell. The spells must already be loaded, or the second case would be missed.
void LoadPet(const TPracticeIni& ini, TPracticeWorld& world, int n, TCharacter& c) {
  const std::string sec = "Familier-" + std::to_string(n);
  bool summons = false;
  for (const TPracticeSpell& s : c.Spells) summons |= s.Effect == TSpellEffect::Summon;
  if (!ini.HasSection(sec) && !summons) return;
  const TUnit& owner = world.CharUnit(c);
  // Everything needed from the owner is copied out before the pet is added. The pet starts 200
  // units along X from its owner: an owner at 500000 puts it at 500200.
  const double x = owner.X + 200, y = owner.Y;
  const int32_t ownerId = owner.Id;
  const std::string zone = owner.Zone;
  TUnit& pet = world.AddUnit(TUnitKind::Pet);  // may move the units: owner is not used after this
  pet.Name = ini.Get(sec, "nom", "Familier");
  pet.Level = LevelOf(ini, sec);
  pet.HealthMax = pet.Health = static_cast<int32_t>(ini.GetInt(sec, "vie", 100));
  pet.PowerKind = static_cast<int32_t>(ini.GetInt(sec, "typepuissance", 2));
  pet.PowerMax = pet.Power = static_cast<int32_t>(ini.GetInt(sec, "puissance", 100));
  pet.Happiness = static_cast<int32_t>(ini.GetInt(sec, "bonheur", 3));
  pet.Damage = static_cast<int32_t>(ini.GetInt(sec, "degats", 5));
  pet.Summoned = ini.GetInt(sec, "invoque", 1) == 1;
  pet.X = x, pet.Y = y;
  pet.Zone = zone;
  pet.OwnerId = ownerId;
  // Owner and pet refer to each other by unit id rather than by pointer, so the link survives the
  // units being moved in memory.
  c.PetUnitId = pet.Id;
}

// Builds the unit first, then the character that goes with it. The pet comes last for two reasons:
// it depends on the spells, and adding its unit may move the others, after which u must not be
// used.
bool LoadCharacter(const TPracticeIni& ini, TPracticeWorld& world, int n) {
  const std::string sec = "Personnage-" + std::to_string(n);
  TUnit& u = world.AddUnit(TUnitKind::Character);
  u.Name = ini.Get(sec, "nom", "Pratique" + std::to_string(n));
  u.Level = LevelOf(ini, sec);
  u.HealthMax = static_cast<int32_t>(ini.GetInt(sec, "viemax", 100));
  // Starts at full health unless "vie" says otherwise, so the maximum has to be read first; power
  // follows the same pattern.
  u.Health = static_cast<int32_t>(ini.GetInt(sec, "vie", u.HealthMax));
  u.PowerKind = static_cast<int32_t>(ini.GetInt(sec, "typepuissance", 0));
  u.PowerMax = static_cast<int32_t>(ini.GetInt(sec, "puissancemax", 100));
  u.Power = static_cast<int32_t>(ini.GetInt(sec, "puissance", u.PowerMax));
  u.X = ini.GetReal(sec, "x", 500000);
  u.Y = ini.GetReal(sec, "y", 500000);
  u.Heading = ini.GetReal(sec, "orientation", 90);
  u.Zone = ZoneKey(ini, sec, world);
  u.Damage = 4 + 2 * u.Level;
  TCharacter& c = world.AddCharacter(u);
  c.Classe = ini.Get(sec, "classe", "Guerrier");
  c.Race = ini.Get(sec, "race", "Orc");
  c.Account = static_cast<int32_t>(ini.GetInt(sec, "compte", n));
  c.Xp = static_cast<int32_t>(ini.GetInt(sec, "xp", 0));
  // Raised to at least 1, so a scenario giving 0 or a negative number still has a positive step.
  c.XpMax = static_cast<int32_t>(std::max<int64_t>(1, ini.GetInt(sec, "xpmax", 1000)));
  c.Money = static_cast<int32_t>(ini.GetInt(sec, "argent", 0));
  c.InGroup = ini.GetInt(sec, "groupe", 0) == 1;
  for (const std::string& v : ini.NumberedValues(sec, "sort")) {
    TPracticeSpell s;
    if (!ParseSpell(v, s)) continue;
    // A spell from the pet's book with no power kind of its own keeps -1.
    if (s.PowerKind < 0) s.PowerKind = s.BookType == kBookSpell ? u.PowerKind : -1;  // paid in the character's own
    c.Spells.push_back(s);
  }
  for (const std::string& v : ini.NumberedValues(sec, "competence")) {  // nom;valeur
    const auto f = SplitFields(v, ';');
    // A skill named twice keeps the last value read.
    if (!Text(f, 0).empty()) c.Skills[Text(f, 0)] = Int(f, 1);
  }
  LoadBags(ini, sec, c);
  for (const std::string& v : ini.NumberedValues(sec, "buff"))
    world.Unit(c.UnitId)->Auras.push_back(TAura{Trim(v), false, 0, 0, 0, c.UnitId});
  LoadPet(ini, world, n, c);
  return true;
}

}  // namespace

// The match is exact, including case. The checker keeps its own list of the same words, so a new
// effect has to be added in both places or the checker will refuse scenarios that load here.
TSpellEffect SpellEffectFromText(const std::string& word) {
  static const std::map<std::string, TSpellEffect> kEffects{{"aucun", TSpellEffect::None},
                                                            {"degats", TSpellEffect::Damage},
                                                            {"dot", TSpellEffect::Dot},
                                                            {"drain", TSpellEffect::Drain},
                                                            {"soin", TSpellEffect::Heal},
                                                            {"buff", TSpellEffect::Buff},
                                                            {"invocation", TSpellEffect::Summon},
                                                            {"soinfamilier", TSpellEffect::PetHeal},
                                                            {"connexion", TSpellEffect::ManaTap},
                                                            {"melee", TSpellEffect::MeleeToggle},
                                                            {"distance", TSpellEffect::RangedToggle},
                                                            {"conjuration", TSpellEffect::Conjure},
                                                            {"nourrir", TSpellEffect::Feed},
                                                            {"peur", TSpellEffect::Fear},
                                                            {"ressusciter", TSpellEffect::Revive},
                                                            {"frappe", TSpellEffect::Strike},
                                                            {"finition", TSpellEffect::Finisher},
                                                            {"forme", TSpellEffect::Form},
                                                            {"racine", TSpellEffect::Root},
                                                            {"bouclier", TSpellEffect::Shield},
                                                            {"arme", TSpellEffect::WeaponBuff},
                                                            {"protection", TSpellEffect::Protection},
                                                            {"camouflage", TSpellEffect::Stealth},
                                                            {"feindre", TSpellEffect::FeignDeath}};
  auto it = kEffects.find(word);
  if (it != kEffects.end()) return it->second;
  M.Error("Scenario : effet inconnu : " + word);
  return TSpellEffect::None;
}

// Zones come first because creatures and characters name them, and world.Zone precedes the other
// zones because their duplicate test uses it. The world should be empty at the start, since
// entries are added to its lists and nothing is cleared.
bool LoadScenario(const TPracticeIni& ini, TPracticeWorld& world) {
  world.Zone = ini.Get("Monde", "zone", "Durotar");
  world.SubZone = ini.Get("Monde", "souszone", "");
  const auto grave = SplitFields(ini.Get("Monde", "cimetiere", "500000;500000"), ';');
  // Each coordinate falls back on its own, so "300000" alone gives a graveyard at 300000, 500000.
  world.GraveyardX = Int(grave, 0, 500000);
  world.GraveyardY = Int(grave, 1, 500000);
  world.XpPerLevelStep = static_cast<int32_t>(ini.GetInt("Monde", "xpparniveau", 400));
  for (const std::string& v : ini.NumberedValues("Monde", "autrezone")) {  // nom;souszone;cimetiere x;cimetiere y
    const auto f = SplitFields(v, ';');
    // A name must be new against both the world's own zone and those already added; the first one
    // given wins.
    if (Text(f, 0).empty() || Text(f, 0) == world.Zone || world.OtherZone(Text(f, 0))) {
      M.Error("Scenario : autre zone sans nom ou donnee deux fois : " + v);
      continue;
    }
    world.OtherZones.push_back(TOtherZone{Text(f, 0), Text(f, 1), static_cast<double>(Int(f, 2, 500000)),
                                          static_cast<double>(Int(f, 3, 500000))});
  }
  for (const std::string& v : ini.NumberedValues("Monde", "peche")) {  // x;y;rayon;poisson
    const auto f = SplitFields(v, ';');
    world.FishingSpots.push_back(TFishingSpot{static_cast<double>(Int(f, 0)), static_cast<double>(Int(f, 1)),
                                              static_cast<double>(Int(f, 2, 3000)), Text(f, 3)});
  }
  for (const std::string& v : ini.NumberedValues("Monde", "rocher")) {  // x;y;rayon
    const auto f = SplitFields(v, ';');
    world.Obstacles.push_back(
        TObstacle{static_cast<double>(Int(f, 0)), static_cast<double>(Int(f, 1)), static_cast<double>(Int(f, 2, 500))});
  }
  LoadItems(ini, world);
  LoadCreatures(ini, world);
  int n = 1;
  for (; ini.HasSection("Personnage-" + std::to_string(n)); ++n) LoadCharacter(ini, world, n);
  if (n == 1) M.Error("Scenario : aucun personnage");
  // The loop leaves n one past the last character: two characters give n = 3, and n = 1 means that
  // not even Personnage-1 exists.
  return n > 1;
}

bool LoadScenarioFile(const std::string& fileName, TPracticeWorld& world) {
  TPracticeIni ini;
  // A file that cannot be loaded returns false before the world is touched.
  return ini.LoadFromFile(fileName) && LoadScenario(ini, world);
}

}  // namespace practice
