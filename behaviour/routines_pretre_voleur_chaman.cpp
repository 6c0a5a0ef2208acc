// The priest, the rogue and the shaman: their combat, heals, buffs, rest and opening moves.
#include <cmath>

#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// The shadow word's debuff as the add-on names it: its no-break space comes through re-encoded.
const char* const kDouleurDebuff = "Mot de l'ombre\xC3\x82\xC2\xA0: Douleur";

// The rest routines of the three classes stay true while this debuff lasts, which keeps the
// opening move from starting.
bool Malade(const TCreature& c) { return c.ChercheBuff("Mal de la résurrection"); }

}  // namespace

// --- Priest ------------------------------------------------------------------------------------

bool TCreature::GererCombatPretre() {
  // Target must not be null here. Steps run from the most urgent to the least, and the first one
  // that casts ends the tick.
  const TCreatureSimple& t = *Target;
  const double h = HealthRatio(), th = t.HealthRatio();
  if (h < 0.2 && CastSpell("Cri psychique")) return true;
  // Both names are tested because Ame affaiblie outlasts a broken shield and blocks a new one on
  // the same character.
  if (!ChercheBuff("Ame affaiblie") && !ChercheBuff("Mot de pouvoir : Bouclier") &&
      CastSpell("Mot de pouvoir : Bouclier"))
    return true;
  if (!ChercheBuff("Focalisation améliorée") && CastSpell("Focalisation améliorée")) return true;
  if (h <= 0.6 && GererSoinsPretre(*this)) return true;
  GererPierreDeSoins(0.1, 0.1);
  GererPotionMana(1, 0.1);
  GererPotionSoins(0.1, 0.1);
  // Power is read once, after the item calls, and the thresholds below share this reading.
  const double p = PowerRatio();
  if (!ChercheBuff("Feu intérieur") && CastSpell("Feu intérieur")) return true;
  // The debuff is looked up under its re-encoded name but cast under the plain one. Looking for
  // the plain name would miss the debuff and cast the spell again on a target that already has it.
  if (p > 0.5 && th > 0.4 && !t.ChercheBuff(kDouleurDebuff) && CastSpell("Mot de l'ombre : Douleur")) return true;
  if (p > 0.5 && th > 0.5 && !t.ChercheBuff("Flammes sacrées") && CastSpell("Flammes sacrées")) return true;
  if (!t.ChercheBuff("Peste dévorante") && th > 0.65 && h < 0.9 && CastSpell("Peste dévorante")) return true;
  if (p > 0.6 && CastSpell("Attaque mentale")) return true;
  // The spell is held back only when power is 0.5 or less and a wand is available. At 0.4 with a
  // wand the code goes on to Tir; at 0.4 without one it still casts.
  if (!(p <= 0.5 && SacADos->BaguetteIsAvailable()) && CastSpell("Châtiment")) return true;
  // Tir is not sent again while Action2Auto is set, and Action1Auto guards Attaque in the same way
  // below.
  if (Action2Auto) return true;
  if (CastSpell("Tir")) return true;
  if (Action1Auto) return true;
  return CastSpell("Attaque");
}

// Lower health opens faster answers first. At 0.1 Rénovation is tried, and once the unit carries
// it the next call goes to Soins rapides. At 0.17 Rénovation is skipped, and at 0.5 only the last
// list applies. When a list casts nothing, the next one is tried.
bool TCreature::GererSoinsPretre(const TCreatureSimple& unit) {
  const double hr = unit.HealthRatio();
  if (hr > 0.8) return false;
  if (hr < 0.15 && !unit.ChercheBuff("Rénovation") &&
      SoignerParRang(unit, {{"Rénovation", 3, 175}, {"Rénovation", 2, 100}, {"Rénovation", 1, 45}}))
    return true;
  if (hr < 0.2 && SoignerParRang(unit, {{"Soins rapides", 7, 880},
                                        {"Soins rapides", 6, 704},
                                        {"Soins rapides", 5, 567},
                                        {"Soins rapides", 4, 439},
                                        {"Soins rapides", 3, 360},
                                        {"Soins rapides", 2, 290},
                                        {"Soins rapides", 1, 220}}))
    return true;
  // Three spells share this list, ordered by the third number from 1520 down to 50 and not by rank
  // alone, so a new entry belongs at its place in that order.
  return SoignerParRang(unit, {{"Soins supérieurs", 3, 1520},
                               {"Soins supérieurs", 2, 1220},
                               {"Soins supérieurs", 1, 950},
                               {"Soins", 4, 760},
                               {"Soins", 3, 600},
                               {"Soins", 2, 460},
                               {"Soins", 1, 320},
                               {"Soins inférieurs", 3, 147},
                               {"Soins inférieurs", 2, 80},
                               {"Soins inférieurs", 1, 50}});
}

bool TCreature::GererBuffsPretre() {
  // With power at 0.8 or below this also skips the food and weapon buffs at the end, which the
  // druid's routine still tries.
  if (PowerRatio() <= 0.8) return false;
  // One buff is cast per tick. A buff that cannot be cast does not block those after it.
  for (const char* buff : {"Mot de pouvoir : Robustesse", "Esprit divin", "Protection contre l'Ombre", "Feu intérieur"})
    if (!ChercheBuff(buff) && CastSpell(buff)) return true;
  if (Race == "Troll" && !ChercheBuff("Garde de l'ombre") && CastSpell("Garde de l'ombre")) return true;
  if (Race == "Mort-vivant" && !ChercheBuff("Toucher de faiblesse") && CastSpell("Toucher de faiblesse")) return true;
  if (!ChercheBuff("Focalisation améliorée") && CastSpell("Focalisation améliorée")) return true;
  if (ChercheBuff("Varicelle de silithide") && CastSpell("Abolir maladie")) return true;
  if (ChercheBuff("Limace noire") && CastSpell("Abolir maladie")) return true;
  return GererBuffsBouffe() || GererBuffsArmes();
}

bool TCreature::GererReposPretre() {
  // Between 0.7 and 0.8 health, drinking and eating are started but do not hold the tick: at 0.75
  // health and 0.9 power the result depends on the debuff alone. Power uses 0.85 in both tests, so
  // low power does hold it.
  if (HealthRatio() < 0.8 || PowerRatio() < 0.85) {
    GererBoire(0.8);
    GererManger(0.65);
    if (HealthRatio() < 0.7 || PowerRatio() < 0.85) return true;
  }
  return Malade(*this);
}

bool TCreature::GererIntroPretre() {
  if (GererDeplacement()) return true;
  if (CastSpell("Tir")) return true;
  CastSpell("Châtiment");
  return true;
}

bool TCreature::GererHorsCombatPretre() {
  return GererSoinsPretre(*this) || GererBuffsPretre() || GererReposPretre() || GererIntroPretre();
}

// The priest's own health comes first below 0.25, since a dead healer heals nobody; after that the
// group is served, and attacks take what is left. The result can be false when even Attaque is not
// cast.
bool TCreature::GererCombatGroupePretre() {
  if (!ModeBotChef.empty()) CastSpell("Assist " + ModeBotChef);
  GererOrdres();
  if (HealthRatio() < 0.25 && GererSoinsPretre(*this)) return true;
  if (GererSoinsGroupePretre()) return true;
  if (!ChercheBuff("Feu intérieur") && CastSpell("Feu intérieur")) return true;
  if (CastSpell("Tir")) return true;
  return CastSpell("Attaque");
}

bool TCreature::GererHorsCombatGroupePretre() {
  GererOrdres();
  return GererBuffsGroupePretre() || GererSoinsGroupePretre();
}

bool TCreature::GererSoinsGroupePretre() {
  // If there is nobody to heal, or the heal is not cast, control falls through to the rest below.
  if (const TCreatureSimple* unit = MembreASoigner(0.8); unit && GererSoinsPretre(*unit)) return true;
  // Out of a fight, the healer's own mana is the group's next heal: it drinks while the leader stands
  // near, never while it walks away (drinking would only be broken by following).
  return !InCombat() && ReposEnGroupePossible() && GererReposPretre();
}

bool TCreature::GererBuffsGroupePretre() {
  // Someone hurt comes before anyone's buffs: the heals that follow take the tick.
  if (MembreASoigner(0.8)) return false;
  // A false result can mean low power as well as nothing left to cast, which is why power is
  // tested again on the next line.
  if (!InCombat() && GererBuffsPretre()) return true;
  if (PowerRatio() <= 0.8) return false;
  // The party's fortitude, one member per tick, on those that are near and alive.
  const TCreatureManager& cm = *FParentCreatureManager;
  // The party is numbered from 1 to 40, and the manager's constructor fills those slots, so slot 0
  // must not be read here.
  for (int i = 1; i <= 40; ++i) {
    const TCreatureSimple& m = *cm.Party[static_cast<size_t>(i)];
    // An empty name marks an unused slot. The priest is skipped because GererBuffsPretre already
    // covers its own fortitude.
    if (m.Name.empty() || m.Name == Name || m.Health <= 0 || !AProximite(m)) continue;
    // A cast that fails moves on to the next member. Each call starts again from slot 1 and passes
    // over those who already have the buff.
    if (!m.ChercheBuff("Mot de pouvoir : Robustesse") && CastSpell("Mot de pouvoir : Robustesse", 0, m.Name))
      return true;
  }
  return false;
}

// --- Rogue -------------------------------------------------------------------------------------

bool TCreature::GererCombatVoleur() {
  const TCreatureSimple& t = *Target;
  GererPierreDeSoins(0.2, 1);
  GererPotionSoins(0.1, 1);
  const int32_t d = InteractionDistance;
  if (d >= 4 && CastSpell("Tir avec une arme à feu")) return true;
  // Same rule as PointsPourFinir in the druid's file, which is local to that file: a target at 0.3
  // gives 1.5, so 2 points are enough.
  if (ComboPoints >= static_cast<int32_t>(std::ceil(t.HealthRatio() * 5 - 1e-9)) && CastSpell("Eviscération"))
    return true;
  if (d <= 1 && CastSpell("Attaque pernicieuse")) return true;
  if (HealthRatio() < 0.1 && CastSpell("Disparition")) return true;
  if (Race == "Tauren" && d <= 2 && CastSpell("Choc martial")) return true;
  if (Race == "Orc" && d <= 2 && CastSpell("Fureur sanguinaire")) return true;
  // At distance 2 or 3 neither the shot nor the strike applies, so the tick can come down to this
  // automatic attack.
  if (!Action1Auto) CastSpell("Attaque");
  return true;
}

bool TCreature::GererBuffsVoleur() {
  // One string serves as both buff name and item name. UseItem returns false for an item that is
  // not found or is still on cooldown, and the next elixir is then tried.
  for (const char* elixir :
       {"Elixir d'agilité inférieure", "Elixir de défense mineure", "Elixir de sang de troll fort"})
    if (!ChercheBuff(elixir) && SacADos->UseItem(elixir, true, 0)) return true;
  if (GererBuffsBouffe() || GererBuffsArmes()) return true;
  return GererBuffsParchemin("Armure;Endurance");
}

bool TCreature::GererReposVoleur() {
  GererManger(0.9);
  if (GererSoinsNonMagiques()) return true;
  // True while health is below 0.9 or the debuff lasts, so the opener waits for both to clear.
  return !(HealthRatio() >= 0.9 && !Malade(*this));
}

bool TCreature::GererIntroVoleur() {
  if (GererDeplacement()) return true;
  // Ranged openers come before Attaque, and the first one that can be cast wins. The result is
  // true even if none was.
  for (const char* opener : {"Tir avec une arme à feu", "Tir à l'arc", "Tir à l'arbalète", "Lancer", "Attaque"})
    if (CastSpell(opener)) return true;
  return true;
}

bool TCreature::GererCombatGroupeVoleur() {
  // The leader's target first, then the rogue's own fight.
  if (!ModeBotChef.empty()) CastSpell("Assist " + ModeBotChef);
  return GererCombatVoleur();
}

// There is no healing step as in the other classes; GererReposVoleur looks after health through
// food and non-magical care.
bool TCreature::GererHorsCombatVoleur() { return GererBuffsVoleur() || GererReposVoleur() || GererIntroVoleur(); }

// --- Shaman ------------------------------------------------------------------------------------

bool TCreature::GererCombatChaman() {
  if (!ChercheBuff("Bouclier de foudre") && CastSpell("Bouclier de foudre")) return true;
  // The totem's buff has a shorter name than the spell that places it, so the two strings differ
  // on purpose.
  if (!ChercheBuff("Peau de pierre") && CastSpell("Totem de Peau de pierre")) return true;
  if (HealthRatio() < 0.4 && GererSoinsChaman(*this)) return true;
  GererPierreDeSoins(0.2, 1);
  GererPotionSoins(0.1, 0.2);
  GererPotionMana(1, 0.1);
  if (PowerRatio() > 0.2 && CastSpell("Eclair")) return true;
  return CastSpell("Attaque");
}

bool TCreature::GererSoinsChaman(const TCreatureSimple& unit) {
  if (unit.HealthRatio() > 0.8) return false;
  // The order follows the third number, not the rank: Vague de soins inférieurs at 186 sits
  // between ranks 4 (316) and 3 (155) of Vague de soins.
  return SoignerParRang(unit, {{"Vague de soins", 7, 854},
                               {"Vague de soins", 6, 622},
                               {"Vague de soins", 5, 440},
                               {"Vague de soins", 4, 316},
                               {"Vague de soins inférieurs", 1, 186},
                               {"Vague de soins", 3, 155},
                               {"Vague de soins", 2, 78},
                               {"Vague de soins", 1, 44}});
}

bool TCreature::GererBuffsChaman() {
  // The weapon's enchantment shows as a buff named after the weapon. An empty hand has nothing to
  // enchant.
  const TItem* weapon = SacADos->GetItem(5, 16);
  // A null item and the name "slotvide" both count as an empty hand; the null test has to come
  // first because the name is read through the pointer.
  if (weapon && weapon->Name != "slotvide" && !ChercheBuff(weapon->Name) && CastSpell("Arme Croque-roc")) return true;
  if (!ChercheBuff("Maîtrise élémentaire") && CastSpell("Maîtrise élémentaire")) return true;
  if (!ChercheBuff("Bouclier de foudre") && CastSpell("Bouclier de foudre")) return true;
  return GererBuffsBouffe() || GererBuffsArmes();
}

bool TCreature::GererReposChaman() {
  GererBoire(0.65);
  GererManger(0.65);
  // Rest ends only when health and power both reach 0.8 and the debuff is gone; 0.9 health with
  // 0.7 power keeps resting.
  return !(HealthRatio() >= 0.8 && PowerRatio() >= 0.8 && !Malade(*this));
}

bool TCreature::GererIntroChaman() {
  if (GererDeplacement()) return true;
  CastSpell("Eclair");
  return true;
}

bool TCreature::GererHorsCombatChaman() {
  // The intro must stay last: it returns true even when nothing is cast, so a step placed after it
  // would not run.
  return GererSoinsChaman(*this) || GererBuffsChaman() || GererReposChaman() || GererIntroChaman();
}
