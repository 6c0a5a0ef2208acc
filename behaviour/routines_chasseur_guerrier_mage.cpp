// The hunter, the warrior and the mage: their combat, buffs, rest and opening moves.
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "navigation/deplacement_unit.h"

// --- Hunter ------------------------------------------------------------------------------------

bool TCreature::GererCombatChasseur() {
  const TCreature* pet = FParentCreatureManager->Pet.get();
  const TCreatureSimple& t = *Target;
  // Health, mana and the target's health are read once here, so the conditions below that use them
  // judge the tick by its start, even after a stone or potion has been used.
  const double h = HealthRatio(), p = PowerRatio(), th = t.HealthRatio();
  // With no target of its own, the hunter takes over the one its pet is already fighting. As in
  // the steps below, true means the tick's action is spent and nothing further is tried.
  if (!HasTarget() && pet && pet->HasTarget() && CastSpell("PetAssist")) return true;
  if (PetMissing() && h > 0.25 && (CastSpell("Appel du familier") || CastSpell("Ressusciter le familier"))) return true;
  // The test on Health keeps a dead pet out: its ratio of 0 would otherwise pass as below 0.5. The
  // buff test avoids renewing a heal that is still running.
  if (pet && pet->Health > 0 && pet->HealthRatio() < 0.5 && !pet->ChercheBuff("Guérison du familier") &&
      CastSpell("Guérison du familier"))
    return true;
  if (h < 0.8 && !ChercheBuff("Feindre la mort") && CastSpell("Feindre la mort")) {
    DeplacementManager->Mouvement_BougerUnPeu();
    return true;
  }
  // The results of these three calls are ignored, so a stone or potion does not cost the tick its
  // shot.
  GererPierreDeSoins(0.2, 1);
  GererPotionSoins(0.1, 1);
  GererPotionMana(1, 0.1);
  if (!t.ChercheBuff("Marque du chasseur") && CastSpell("Marque du chasseur")) return true;
  // This block does not return: after the melee blow, and the step back if there is a pet, the
  // shots below are still tried in the same tick.
  if (TropPres) {
    M.Mess("Gestion Trop Près");
    if (!CastSpell("Attaque du raptor")) CastSpell("Attaque");
    // Backing off is only for a hunter whose pet can hold the creature; a pet named PasDePet
    // counts as none. Without one, TropPres stays set here, which rules out Tir automatique below
    // and leaves the melee attacks.
    if (pet && pet->Name != "PasDePet") {
      DeplacementManager->Mouvement_MoveBackward();
      // The thread sleeps two seconds between starting and stopping the backward move, so nothing
      // else on it runs meanwhile. The stop must follow, or the character keeps walking.
      plat::Clock().Sleep(2000);
      DeplacementManager->Mouvement_Stop();
      TropPres = false;
      CastSpell("Tir");
      M.Mess("tir apres trop pres");
    }
  }
  if (!t.ChercheBuff("Morsure de serpent") && CastSpell("Morsure de serpent")) return true;
  if (p > 0.7 && InteractionDistance >= 3 && CastSpell("Tir des arcanes")) return true;
  if (!ChercheBuff("Tir rapide") && th > 0.5 && CastSpell("Tir rapide")) return true;
  if (pet && !pet->ChercheBuff("Courroux bestial") && th > 0.5 && CastSpell("Courroux bestial")) return true;
  if (Race == "Orc" && !ChercheBuff("Fureur sanguinaire") && th > 0.5 && InteractionDistance <= 1 &&
      CastSpell("Fureur sanguinaire"))
    return true;
  if (p > 0.6 && CastSpell("Intimidation")) return true;
  // An automatic shot already under way ends the tick, so neither it nor the melee attack is asked
  // for again.
  if (Action2Auto) return true;
  if (!TropPres && InteractionDistance >= 3 && CastSpell("Tir automatique")) return true;
  if (Action1Auto) return true;
  return CastSpell("Attaque du raptor") || CastSpell("Attaque");
}

// True means still resting, which keeps the buffs and the opening move from running. Spells end
// the tick at once, while drinking and eating do not, so both can be started in one pass.
bool TCreature::GererReposChasseur() {
  const TCreature* pet = FParentCreatureManager->Pet.get();
  if (PetMissing() && (CastSpell("Appel du familier") || CastSpell("Ressusciter le familier"))) return true;
  if (pet && pet->HealthRatio() < 0.7 && PowerRatio() > 0.9 && !pet->ChercheBuff("Guérison du familier") &&
      CastSpell("Guérison du familier"))
    return true;
  // Fed only when there is food to give: without it the feeding sequence does nothing, and asking
  // for it again at every tick would keep the hunter resting for ever.
  if (pet && pet->Happiness <= 2 && !pet->ChercheBuff("Effet Nourrir le familier") &&
      SacADos->CountNourritureTotale() > 0 && CastSpell("Nourrir le familier"))
    return true;
  GererBoire(0.75);
  GererManger(0.65);
  if (GererSoinsNonMagiques()) return true;
  // Rest ends only when all three conditions hold. With health 0.7 and mana 0.75 it goes on; at
  // mana 0.8 it ends, unless resurrection sickness is present, which is waited out in full.
  return !(HealthRatio() >= 0.6 && PowerRatio() >= 0.8 && !ChercheBuff("Mal de la résurrection"));
}

bool TCreature::GererBuffsChasseur() {
  if (!ChercheBuff("Aspect du faucon") && CastSpell("Aspect du faucon")) return true;
  // Reached without the falcon aspect only when casting it was just refused, so the monkey is a
  // fallback and does not replace a falcon already up.
  if (!ChercheBuff("Aspect du faucon") && !ChercheBuff("Aspect du singe") && CastSpell("Aspect du singe")) return true;
  if (GererBuffsBouffe() || GererBuffsArmes()) return true;
  return GererBuffsParchemin("Armure;Endurance;Intelligence;Esprit");
}

// True from GererDeplacement ends the pass, so the pet is sent and the shots fired only once no
// more moving is needed. The method itself returns true in every case.
bool TCreature::GererIntroChasseur() {
  GererPetFollow();
  if (GererDeplacement()) return true;
  GererPetAttaque();
  CastSpell("Marque du chasseur");
  if (!Action2Auto) CastSpell("Tir automatique");
  return true;
}

// The first stage to return true ends the pass: no buff is cast while resting, and no fight is
// opened before both are done.
bool TCreature::GererHorsCombatChasseur() {
  return GererReposChasseur() || GererBuffsChasseur() || GererIntroChasseur();
}

// --- Warrior -----------------------------------------------------------------------------------

bool TCreature::GererCombatGuerrier() {
  const TCreatureSimple& t = *Target;
  GererPierreDeSoins(0.2, 1);
  GererPotionSoins(0.1, 1);
  const int32_t d = InteractionDistance;
  if (d >= 4 && CastSpell("Tir à l'arbalète")) return true;
  if (!ChercheBuff("Cri de guerre") && CastSpell("Cri de guerre")) return true;
  if (!ChercheBuff("Rage sanguinaire") && HealthRatio() > 0.5 && CastSpell("Rage sanguinaire")) return true;
  if (!Action1Auto && CastSpell("Attaque")) return true;
  if (!t.ChercheBuff("Pourfendre") && CastSpell("Pourfendre")) return true;
  if (Race == "Tauren" && d <= 2 && CastSpell("Choc martial")) return true;
  if (Race == "Orc" && d <= 2 && CastSpell("Fureur sanguinaire")) return true;
  // From here the results are ignored: both strikes are asked for in the same tick, and the
  // routine returns true even if neither goes off.
  CastSpell("Fulgurance");
  CastSpell("Frappe héroïque");
  // If the automatic attack is still off here, the request above was refused, so it is tried once
  // more.
  if (!Action1Auto) CastSpell("Attaque");
  return true;
}

bool TCreature::GererBuffsGuerrier() {
  if (!ChercheBuff("Cri de guerre") && CastSpell("Cri de guerre")) return true;
  if (GererBuffsBouffe() || GererBuffsArmes()) return true;
  return GererBuffsParchemin("Armure;Endurance;Force;Esprit");
}

bool TCreature::GererReposGuerrier() {
  if (GererSoinsNonMagiques()) return true;
  GererManger(0.9);
  // Only health and resurrection sickness count: rage drains away outside combat, so waiting for
  // it would never end the rest.
  return !(HealthRatio() >= 0.9 && !ChercheBuff("Mal de la résurrection"));
}

bool TCreature::GererIntroGuerrier() {
  if (GererDeplacement()) return true;
  if (CastSpell("Charge")) return true;
  CastSpell("Lancer");
  CastSpell("Tir avec une arme à feu");
  return true;
}

// Buffs come before rest, the reverse of the hunter's order.
bool TCreature::GererHorsCombatGuerrier() {
  return GererBuffsGuerrier() || GererReposGuerrier() || GererIntroGuerrier();
}

// --- Mage --------------------------------------------------------------------------------------

bool TCreature::GererCombatMage() {
  const TCreatureSimple& t = *Target;
  const double th = t.HealthRatio();
  if (HealthRatio() < 0.3 && !ChercheBuff("Bouclier de mana") && CastSpell("Bouclier de mana")) return true;
  // Gems are tried from the weakest to the strongest, and only below a fifth of the mana.
  for (const char* gem : {"Agate de mana", "Jade de mana", "Citrine de mana"})
    if (PowerRatio() < 0.2 && SacADos->UseItem(gem, true, 0)) return true;
  GererPierreDeSoins(0.2, 1);
  GererPotionSoins(0.1, 1);
  GererPotionMana(1, 0.1);
  const double p = PowerRatio();
  if (HealthRatio() < 0.1 && CastSpell("Bloc de glace")) return true;
  // The mana floors decide what is left to cast. At 0.5 all the fire spells are open; at 0.28 only
  // Trait de feu passes; at 0.2 none does and the wand takes over.
  if (th > 0.1 && p > 0.25 && CastSpell("Trait de feu")) return true;
  if (th > 0.4 && !t.ChercheBuff("Boule de feu") && p > 0.3 && CastSpell("Boule de feu")) return true;
  // Also the way a weakened target is finished: at 0.3 health the line above is skipped, and Boule
  // de feu is cast here only if Brûlure is refused.
  if (p > 0.3 && (CastSpell("Brûlure") || CastSpell("Boule de feu"))) return true;
  if (Action2Auto) return true;
  if (CastSpell("Tir")) return true;
  if (Action1Auto) return true;
  return CastSpell("Attaque");
}

bool TCreature::GererBuffsMage() {
  const double p = PowerRatio();
  if (!ChercheBuff("Intelligence des arcanes") && p > 0.8 && CastSpell("Intelligence des arcanes")) return true;
  if (p > 0.8) {
    // From best to weakest: a lower armour is tried only when no better one is up and casting
    // those was refused.
    const bool mage = ChercheBuff("Armure du mage"), ice = ChercheBuff("Armure de glace");
    if (!mage && CastSpell("Armure du mage")) return true;
    if (!mage && !ice && CastSpell("Armure de glace")) return true;
    if (!mage && !ice && !ChercheBuff("Armure de givre") && CastSpell("Armure de givre")) return true;
  }
  if (!ChercheBuff("Atténuation de la magie") && p > 0.8 && CastSpell("Atténuation de la magie")) return true;
  if (!ChercheBuff("Combustion") && p > 0.8 && CastSpell("Combustion")) return true;
  if (!ChercheBuff("Evocation") && p < 0.5 && CastSpell("Evocation")) {
    // Evocation is channelled for eight seconds and another action would cut it short, so the
    // out-of-combat wait is set to the same length.
    PatienterHorsCombatUntil = CurrentTick() + 8000;
    return true;
  }
  const std::pair<const char*, const char*> gems[] = {{"Citrine de mana", "Invocation d'une citrine de mana"},
                                                      {"Jade de mana", "Invocation d'une jade de mana"},
                                                      {"Agate de mana", "Invocation d'une agate de mana"}};
  // One gem of each kind is kept, the strongest conjured first. Each success ends the pass, so a
  // full set takes several passes.
  for (const auto& [gem, spell] : gems)
    if (SacADos->CountItem(gem) == 0 && CastSpell(spell)) return true;
  if (SacADos->CountNourritureInvoquee() <= 4 && CastSpell("Invocation de nourriture")) return true;
  if (SacADos->CountBoissonInvoquee() <= 4 && CastSpell("Invocation d'eau")) return true;
  if (GererBuffsBouffe() || GererBuffsArmes()) return true;
  return GererBuffsParchemin("Esprit");
}

bool TCreature::GererReposMage() {
  GererBoire(0.9);
  GererManger(0.9);
  if (GererSoinsNonMagiques()) return true;
  return !(HealthRatio() >= 0.9 && PowerRatio() >= 0.9 && !ChercheBuff("Mal de la résurrection"));
}

bool TCreature::GererIntroMage() {
  if (GererDeplacement()) return true;
  if (CastSpell("Explosion pyrotechnique")) return true;
  CastSpell("Boule de feu");
  return true;
}

bool TCreature::GererHorsCombatMage() {
  // Checked before the buffs, because casting one would make the mage stand up and lose the rest
  // of the drink.
  if (EstEnTrainDeBoire() && PowerRatio() < 0.9) return true;
  return GererBuffsMage() || GererReposMage() || GererIntroMage();
}

// --- In a group --------------------------------------------------------------------------------

bool TCreature::GererCombatGroupeGuerrier() {
  // The leader's target first, then the warrior's own fight.
  if (!ModeBotChef.empty()) CastSpell("Assist " + ModeBotChef);
  return GererCombatGuerrier();
}

void TCreature::GererHorsCombatGroupeMage() {
  // Opens on the target the leader gave it; keeps up with the leader and asks for its target when it
  // fights nearby; between fights conjures, buffs and rests as alone.
  if (HasTarget() && Target->Health > 0 && GererIntroMage()) return;
  // Comes before the drinking test, so the leader is followed even in the middle of a drink.
  GererDeplacementAssistant();
  if (EstEnTrainDeBoire() && PowerRatio() < 0.9) return;
  if (!GererBuffsMage() && ReposEnGroupePossible()) GererReposMage();
}
