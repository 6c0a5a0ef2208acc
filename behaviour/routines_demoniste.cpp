// The warlock: a demon at its side, damage over time, drains, and the wand when mana runs low.
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "navigation/deplacement_unit.h"
#include "platform/platform.h"

namespace {

bool HasAnyOf(const TCreatureSimple& c, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (c.ChercheBuff(n)) return true;
  return false;
}

}  // namespace

bool TCreature::GererCombatDemoniste() {
  const TCreature* pet = FParentCreatureManager->Pet.get();
  const TCreatureSimple& t = *Target;
  const double h = HealthRatio(), p = PowerRatio(), th = t.HealthRatio(), tp = t.PowerRatio();
  // Both are read once. That holds because a successful cast that spends a shard returns at once,
  // so the count is not used after it has changed.
  const int32_t shards = Shards(), goal = FParentCreatureManager->NombreDeFragmentsBut;
  if (!HasTarget() && pet && pet->HasTarget() && CastSpell("PetAssist")) return true;
  GererPierreDeSoins(0.2, 1);
  GererPotionMana(0.1, 0.4);
  GererPotionSoins(0.1, 1);
  if (PetMissing() && shards >= 1 && h > 0.6 && CastSpell("Invocation d'un marcheur du Vide")) return true;
  // Stands in for the summoning when there is no shard or health is too low for it: with 2 shards
  // and health 0.5 the target is feared instead. A target already under Peur is left alone, and
  // the fight goes on below.
  if (PetMissing() && (shards == 0 || h <= 0.6) && !t.ChercheBuff("Peur") && CastSpell("Peur")) return true;
  if (th < 0.3 && HasAnyOf(t, {"Immolation", "Malédiction d'agonie", "Corruption"})) {
    // Tested before the shard goal, so a drain under way is left to finish, since another cast
    // would break it. The shard comes only if the target dies under it.
    if (t.ChercheBuff("Siphon d'âme")) return true;
    if (shards < goal && CastSpell("Siphon d'âme")) return true;
  }
  // PetMissing() must be true when Pet is null, since pet is dereferenced right after it. The
  // spell feeds the demon with the warlock's own health, hence the 0.7 floor.
  if (!PetMissing() && pet->Health > 0 && pet->HealthRatio() < 0.25 && h > 0.7 && !ChercheBuff("Canalisation") &&
      CastSpell("Captation de vie"))
    return true;
  if (h < 0.5 && CastSpell("Voile mortel")) return true;
  // At most one of the three is cast per tick, so a fresh target takes three ticks to carry them
  // all.
  for (const char* dot : {"Malédiction d'agonie", "Corruption", "Immolation"})
    if (!t.ChercheBuff(dot) && CastSpell(dot)) return true;
  if (h < 0.7 && p > 0.7 && !t.ChercheBuff("Drain de vie") && CastSpell("Drain de vie")) return true;
  // Both floors must hold: 400 mana out of 2000 is drained, but 200 out of 2000 is too small a
  // share, and 90 out of 200 is under 101.
  if (p < 0.9 && t.PowerType == ptMana && t.Power >= 101 && tp >= 0.15 && !t.ChercheBuff("Drain de mana") &&
      CastSpell("Drain de mana"))
    return true;
  // This spell consumes a shard, so it is kept for when the goal is met. With a goal of 3 and 3
  // shards it leaves 2, and Siphon d'âme may then gather another.
  if (shards >= goal && th >= 0.4 && CastSpell("Feu de l'âme")) return true;
  if (p < 0.7 && h > 0.95 && CastSpell("Connexion")) return true;
  if (p > 0.6 && th > 0.25 && CastSpell("Trait de l'ombre")) return true;
  if (Action2Auto) return true;
  if (CastSpell("Tir")) return true;
  // The same bolt as above with a lower floor, for when the wand is neither firing nor castable.
  // At mana 0.4 the wand comes first, and the bolt only if it fails.
  if (p > 0.2 && CastSpell("Trait de l'ombre")) return true;
  if (Action1Auto) return true;
  return CastSpell("Attaque");
}

bool TCreature::GererBuffsDemoniste() {
  const int32_t shards = Shards();
  if (PetMissing() && shards >= 1 && CastSpell("Invocation d'un marcheur du Vide")) return true;
  // Below level 10 the imp, which costs no shard, fills in when the first summoning was not
  // possible.
  if (PetMissing() && GetLevel() < 10 && CastSpell("Invocation d'un diablotin")) return true;
  if (!PetMissing() && !FParentCreatureManager->Pet->ChercheBuff("Lien spirituel") && CastSpell("Lien spirituel"))
    return true;
  if (!ChercheBuff("Résurrection de Pierre d'âme")) {
    const char* const stones[] = {"Pierre d'âme mineure", "Pierre d'âme inférieure", "Pierre d'âme"};
    int32_t held = 0;
    for (const char* s : stones) held += SacADos->CountItem(s);
    if (held == 0) {
      // The strongest stone is tried only with more than 2 shards; a refusal falls through to the
      // next smaller one.
      if (shards > 2 && CastSpell("Création de Pierre d'âme")) return true;
      if (CastSpell("Création de Pierre d'âme (inférieure)")) return true;
      if (CastSpell("Création de Pierre d'âme (mineure)")) return true;
    } else {
      bool ready = false;
      for (const char* s : stones) {
        const TItem* item = SacADos->FindItemByName(s);
        ready = ready || (item && item->CooldownEndTick < CurrentTick());
      }
      // Using the stone takes a cast that walking would interrupt, so the character halts first,
      // but only if at least one stone is off cooldown.
      if (ready) DeplacementManager->Mouvement_Stop();
      for (const char* s : stones) {
        if (!SacADos->UseItem(s, true, 0)) continue;
        // The out-of-combat wait covers the stone's use for five seconds. If no stone could be
        // used, the loop ends and the other buffs are still tried.
        PatienterHorsCombatUntil = CurrentTick() + 5000;
        return true;
      }
    }
  }
  const bool lesser = SacADos->CountItem("Pierre de soins inférieure") > 0;
  if (!lesser && shards >= 3 && CastSpell("Création de Pierre de soins (inférieure)")) return true;
  // Reached without a lesser stone only when making one was refused or shards are short; the minor
  // one is then made, unless one is already held.
  if (!lesser && SacADos->CountItem("Pierre de soins mineure") == 0 && shards >= 3 &&
      CastSpell("Création de Pierre de soins (mineure)"))
    return true;
  if (PowerRatio() > 0.5) {
    if (!ChercheBuff("Armure démoniaque") && CastSpell("Armure démoniaque")) return true;
    if (!ChercheBuff("Peau de démon") && !ChercheBuff("Armure démoniaque") && CastSpell("Peau de démon")) return true;
  }
  if (!ChercheBuff("Respiration interminable") && CastSpell("Respiration interminable")) return true;
  if (GererBuffsBouffe() || GererBuffsArmes()) return true;
  return GererBuffsParchemin("Esprit;Endurance;Intelligence");
}

bool TCreature::GererReposDemoniste() {
  const TCreature* pet = FParentCreatureManager->Pet.get();
  if (pet && pet->HealthRatio() < 0.8) {
    const TSpell* casting = pet->CurrentSpell();
    // The demon may be casting or channelling, and a new order would cut that off. Its current
    // spell and its spell book can each be null, so both are tested first.
    const bool petBusy = (casting && casting->CastingEnCours) || (pet->SpellBook && pet->SpellBook->ChannelingEnCours);
    if (!petBusy && CastSpell("Consumer les ombres")) return true;
  }
  // Read before drinking and eating, and used again in the final test, so what those bring counts
  // only from the next pass.
  const double h = HealthRatio(), p = PowerRatio();
  // Turns spare health into mana. At health 0.95 and mana 0.85 it is cast; while eating or
  // drinking it is not, as the cast would end the meal.
  if (!EstEnTrainDeBoire() && !EstEnTrainDeManger() && h >= 0.95 && p <= 0.9 && CastSpell("Connexion")) return true;
  GererBoire(0.65);
  GererManger(0.65);
  if (GererSoinsNonMagiques()) return true;
  return !(h >= 0.8 && p >= 0.8 && !ChercheBuff("Mal de la résurrection"));
}

bool TCreature::GererIntroDemoniste() {
  GererPetFollow();
  if (GererDeplacement()) return true;
  GererPetAttaque();
  // Only one opening spell is cast per pass, the curse first. The wand is started only when both
  // spells are refused.
  if (CastSpell("Malédiction d'agonie")) return true;
  if (CastSpell("Trait de l'ombre")) return true;
  if (!Action2Auto) CastSpell("Tir");
  return true;
}

bool TCreature::GererHorsCombatDemoniste() {
  return GererBuffsDemoniste() || GererReposDemoniste() || GererIntroDemoniste();
}

bool TCreature::GererCombatGroupeDemoniste() {
  const TCreature* pet = FParentCreatureManager->Pet.get();
  if (!ModeBotChef.empty()) CastSpell("Assist " + ModeBotChef);
  GererOrdres();
  GererPetAttaque();
  GererPierreDeSoins(0.2, 1);
  GererPotionMana(0.1, 0.4);
  GererPotionSoins(0.1, 1);
  // The target is looked at only after the assist, the orders and the potions, so the ratios below
  // are not taken before those calls.
  const TCreatureSimple& t = *Target;
  const double h = HealthRatio(), p = PowerRatio(), th = t.HealthRatio(), tp = t.PowerRatio();
  const int32_t shards = Shards(), goal = FParentCreatureManager->NombreDeFragmentsBut;
  // The health floor is 0.15 here against 0.6 when alone, and no fear is cast when the summoning
  // is not possible.
  if (PetMissing() && shards >= 1 && h > 0.15 && CastSpell("Invocation d'un marcheur du Vide")) return true;
  if (th < 0.05 && HasAnyOf(t, {"Immolation", "Malédiction d'agonie", "Corruption"}) && shards < goal &&
      !t.ChercheBuff("Siphon d'âme") && CastSpell("Siphon d'âme"))
    return true;
  if (!PetMissing() && pet->Health > 0 && pet->HealthRatio() < 0.25 && h > 0.7 && !ChercheBuff("Canalisation") &&
      CastSpell("Captation de vie"))
    return true;
  if (h < 0.5 && CastSpell("Voile mortel")) return true;
  // Each with its own chance, whatever the target already carries.
  for (const char* dot : {"Malédiction d'agonie", "Corruption", "Immolation"})
    if (plat::System().Random(10) == 0 && CastSpell(dot)) return true;
  if (h < 0.7 && p > 0.7 && !t.ChercheBuff("Drain de vie") && CastSpell("Drain de vie")) return true;
  if (p < 0.9 && t.PowerType == ptMana && t.Power >= 101 && tp >= 0.15 && !t.ChercheBuff("Drain de mana") &&
      CastSpell("Drain de mana"))
    return true;
  if (shards >= goal && th >= 0.4 && CastSpell("Feu de l'âme")) return true;
  if (p > 0.2 && CastSpell("Trait de l'ombre")) return true;
  // Since the bolt comes first above 0.2 mana, this is mostly reached at or below that: at mana
  // 0.15 and health 0.8 it restores mana before the wand is considered.
  if (p < 0.3 && h > 0.7 && CastSpell("Connexion")) return true;
  if (Action2Auto) return true;
  if (CastSpell("Tir")) return true;
  if (Action1Auto) return true;
  return CastSpell("Attaque");
}

void TCreature::GererHorsCombatGroupeDemoniste() {
  TCreature* pet = FParentCreatureManager->Pet.get();
  if (pet && pet->DeplacementManager->IsStopped) {
    CastSpell("PetFollow");
    // Clearing the flag makes the follow order go out once for each stop, not on every pass.
    pet->DeplacementManager->IsStopped = false;
  }
  plat::Clock().Sleep(50);
  GererOrdres();
  // Its rest waits for the leader to stand: a drink started behind a walking leader is lost.
  if (!GererBuffsDemoniste() && ReposEnGroupePossible()) GererReposDemoniste();
}
