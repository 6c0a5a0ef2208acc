// The decision loop of a character whose automation is on: one small step per farm-timer tick.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "channel/interfaceorvane_unit.h"
#include "core/lutils_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

void TCreature::OnFarmTimer() {
  TDeclareScope scope("TCreature.OnFarmTimer");
  IA();
}

// The order of the calls is the priority. A handler that returns true ends the tick, so death
// comes before danger, and danger before dropping a target. MayAct holds back only what stands
// below it: the steps above run even during a cast or a cooldown.
void TCreature::IA() {
  TDeclareScope scope("TTarnix_Form.IA");
  FParentCreatureManager->KMManager->SurveillerLigneDeDiscussion();
  ChienDeGarde();
  // A window that cannot be read is not walked in blind.
  const TInterfaceOrvane* io = FParentCreatureManager->InterfaceOrvane.get();
  if (!io || !io->ConnexionOrvaneOK) DeplacementManager->Mouvement_Stop();
  if (GererMort()) return;
  if (GererDanger()) return;
  if (ConditionsDeDeciblage()) {
    Deciblage();
    return;
  }
  // Cleared once acted on, so that one report gives one half turn. The tick then goes on.
  if (TourneDosALaCible) {
    DeplacementManager->SeRetourner();
    TourneDosALaCible = false;
  }
  if (GererLoot()) return;
  if (!MayAct()) return;
  if (TachePermanente->GetTache() == tpAssisterJoueur && ModeBotChef.empty()) ChoisirChef();
  // A pet with a target counts as a fight of its own: it starts the combat routine even when the
  // character is not in combat, and it makes the search for an attacker needless.
  const bool petFighting =
      HasAPet() && FParentCreatureManager->Pet->InCombat() && FParentCreatureManager->Pet->HasTarget();
  if (InCombat() && !HasTarget() && !petFighting && ChercherAgresseur()) return;
  // Back to zero once there is a target or the fight is over, so that the next search is logged
  // again and starts without a turn.
  if (HasTarget() || !InCombat()) FAgresseurEssais = 0;
  if (InCombat() || petFighting) GestionCombatSelonClasse();
  else GestionHorsCombatSelonClasse();
}

bool TCreature::ChercherAgresseur() {
  // The class routines all fight their target: without one they would cast at nothing while being
  // hit. Tab finds what is in front; an attacker behind needs a half turn first.
  TDeclareScope scope("TCreature.ChercherAgresseur");
  if (FAgresseurEssais == 0) M.Mess("En combat sans cible : recherche de l'agresseur");
  // Odd attempts turn first: attempt 0 looks ahead, 1 turns and looks behind, 2 looks again the
  // same way, 3 turns back. Both sides are thus searched over successive ticks.
  if (FAgresseurEssais % 2 == 1) DeplacementManager->SeRetourner();
  ++FAgresseurEssais;
  FParentCreatureManager->KMManager->ChercheCible();
  return true;
}

// True only when a new action may start: the add-on is read, level and zone are known, no refresh
// is awaited, and no cooldown, pause or cast is running.
bool TCreature::MayAct() {
  const TInterfaceOrvane* io = FParentCreatureManager->InterfaceOrvane.get();
  if (!io || !io->ConnexionOrvaneOK) return false;
  if (!EnoughInfoInPossession()) return false;
  // CastSpell sets the first of these flags after sending a spell, so the next decision waits
  // until it has been cleared.
  if (EnAttenteRefreshType3 || EnAttenteRefreshType5) return false;
  // Despite its name, CooldownGeneralIsUp answers true while the general cooldown is still
  // running.
  if (CooldownGeneralIsUp()) return false;
  const TTick now = CurrentTick();
  // The two pauses are separate: one set for a meal or a bandage out of combat no longer holds the
  // character once it is attacked.
  if (!InCombat() && now < PatienterHorsCombatUntil) return false;
  if (InCombat() && now < PatienterEnCombatUntil) return false;
  return !IsCastingOrChanelingASpell();
}

bool TCreature::EnoughInfoInPossession() {
  const TZoneManager* zones = DeplacementManager ? DeplacementManager->ZoneManager.get() : nullptr;
  // Level 0 stands for a level not yet known.
  if (GetLevel() != 0 && zones && zones->CurrentZone()) {
    FWaitingForInfoSaid = false;
    return true;
  }
  // Said once per wait: the add-on may take a while to report the level and the zone.
  if (!FWaitingForInfoSaid) M.Mess("Pas assez d'information, en attente");
  FWaitingForInfoSaid = true;
  return false;
}

// Only decides and logs the reason; IA then calls Deciblage to let the target go. The first
// matching test wins, and several of them are lifted in combat so that the character does not drop
// what is hitting it.
bool TCreature::ConditionsDeDeciblage() {
  if (!HasTarget()) return false;
  const TCreatureSimple& t = *Target;
  const TCreature* pet = FParentCreatureManager->Pet.get();
  const bool petInCombat = pet && pet->InCombat();
  auto drop = [](const char* why) {
    M.Mess(why);
    return true;
  };
  if (t.CreatureIsAPlayer) {
    M.Mess("Deciblage : autre joueur");
    FParentCreatureManager->KMManager->QuitterDeForce();
    return true;
  }
  if (&t == this) return drop("Deciblage : moi meme");
  // The check for an empty name keeps a pet whose name is not known yet from matching a target
  // that has no name either.
  if (pet && !pet->Name.empty() && t.Name == pet->Name) return drop("Deciblage : pet");
  // An elite that is already on the character is fought when the fight can be won (else it is run
  // from, before this): dropping it would leave the character beaten without hitting back.
  if (t.IsElite && !(InCombat() && CombatGagnable(t))) return drop("Deciblage : cible elite");
  // At level 20 a target of level 25 is kept and one of level 26 is dropped. In combat the level
  // no longer matters.
  if (!InCombat() && static_cast<int32_t>(t.Level) - GetLevel() > 5) return drop("Deciblage : cible trop haut niveau");
  // An assistant never loots: its dead target would otherwise be kept for good (and with it a
  // target, it neither follows nor asks for the next one).
  if (DateAcquisitionCibleCourante < t.LastUpdate && t.Health == 0 &&
      (!IlFautLooter || TachePermanente->GetTache() == tpAssisterJoueur))
    return drop("Deciblage : cible morte hors phase loot");
  // Applies in combat too: a target that is still unhurt after this delay is given up, and the
  // delay runs from the moment it was acquired.
  if (CurrentTick() - DateAcquisitionCibleCourante > CONST_TEMPSMAXCIBLAGE && t.EstAFullLife())
    return drop("Deciblage : full life depuis longtemps");
  // Range matters only before the fight starts, whereas a target out of sight, tested below, is
  // dropped even in combat.
  if (HorsPortee && !InCombat()) return drop("Deciblage : hors portee et pas en combat");
  if (InteractionDistance >= 5 && !InCombat()) return drop("Deciblage : interaction distance");
  if (CibleHorsChampVision) return drop("Deciblage : hors du champ de vision");
  // An assistant takes on what its leader has begun: that is what it is there for.
  if (t.HealthRatio() < 1 && !InCombat() && !petInCombat && TachePermanente->GetTache() != tpAssisterJoueur)
    return drop("Deciblage : Cible commencée par quelqu'un d'autre");
  return false;
}

void TCreature::Deciblage() {
  TDeclareScope scope("TTarnix_Form.Deciblage");
  TempsDebutRechercheCible = DateAcquisitionCibleCourante = CurrentTick();
  // ClearTarget is a pseudo-action: CastSpell sends it at once, without looking in the spell book
  // or starting the general cooldown.
  CastSpell("ClearTarget");
  // A blank creature rather than null, so that code reading Target can still dereference it.
  Target = std::make_unique<TCreatureSimple>();
  // Both flags described the old target. Left set, they would get the next one dropped as well.
  HorsPortee = false;
  CibleHorsChampVision = false;
}

// Works in stages spread over several ticks: release the spirit, walk the ghost back toward the
// corpse, then accept the resurrection. While the character is dead it returns true, so nothing
// else in IA runs.
bool TCreature::GererMort() {
  TDeclareScope scope("TCreature.GererMort");
  // Kept from the start because IsDead is cleared below: the tick in which the character rises
  // still counts as a dead one.
  const bool dead = IsDead;
  if (!dead) {
    // Reset while alive, so that the next death starts as not yet noted.
    FMortNotee = false;
    return false;
  }
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  TDeplacementManager& dm = *DeplacementManager;
  const TInt64Point corpse = dm.PositionDuCorps;
  if (!ChercheBuff("Fantôme")) {
    NoterMort();
    M.Mess("MORT A : " + std::to_string(corpse.X) + " , " + std::to_string(corpse.Y));
    const plat::TPoint release = km.OrvaneCoordsToScreenCoords(520, 180);
    // Waits before clicking the release point; the sleep holds this call for three seconds.
    plat::Clock().Sleep(3000);
    km.MouseClick(release, true, 0);
    // The current path was made for the living character's position, so it is dropped and the
    // ghost does not resume it.
    if (TZone* zone = dm.ZoneManager->CurrentZone()) zone->CurrentPath.reset();
  }
  const bool ghost = ChercheBuff("Fantôme");
  // A zero in either coordinate is taken as an unknown corpse position. The ghost then neither
  // walks nor clicks, and the next tick tries again.
  const bool corpseKnown = corpse.X != 0 && corpse.Y != 0;
  if (ghost && corpseKnown && !PeutSeRelever(corpse)) {
    // Near the chosen point and still not allowed to rise: the last stretch is toward the corpse.
    const TInt64Point rise = PointDeResurrection(corpse);
    dm.MoveTo(TDeplacementManager::EstTresProcheDe(Position.X, Position.Y, rise.X, rise.Y) ? corpse : rise);
  } else if (ghost && corpseKnown) {
    dm.Mouvement_Stop();
    km.MouseClick(km.OrvaneCoordsToScreenCoords(513, 180), true, 0);
    // Set here without waiting for the add-on, so the next tick can treat the character as alive.
    // Looting and skinning left over from the lost fight are cancelled with it.
    IsDead = false;
    IlFautLooter = false;
    IlFautDepecer = false;
    ++CtNbMorts;
    M.Suivi(5, "nb morts ", CtNbMorts);
    ArreterApresMorts();
  }
  return dead;
}

// False means that a target is held and movement is left alone; true means that this step has
// dealt with movement, even when that meant standing still.
bool TCreature::GererDeplacement() {
  if (HasTarget()) return false;
  // An assistant has no farm cycle of its own to walk: it keeps up with its leader, and waits where
  // it is while it has none.
  if (TachePermanente->GetTache() == tpAssisterJoueur) return ModeBotChef.empty() || GererDeplacementAssistant();
  // Only the farming task looks for enemies on its way; the others just move.
  if (TachePermanente->GetTache() == tpFarmer) FParentCreatureManager->KMManager->ChercheCible();
  DeplacementManager->GestionMouvement(IsInInstance);
  return true;
}

bool TCreature::GererOrdres() {
  TDeclareScope scope("TCreature.GererOrdres");
  // A copy, since the order itself may be cleared below while the text is still in use.
  const std::string order = ModeBotChefOrdre;
  TDeplacementManager& dm = *DeplacementManager;
  if (order == "go") {
    // A record that has stopped coming (the leader's window closed, it left) no longer tells where
    // the leader is.
    const TCreatureSimple* leader = Chef();
    // A zero coordinate counts as unknown, like a missing record, and leads to following by name.
    if (leader && leader->Position.X != 0 && leader->Position.Y != 0) {
      dm.MoveTo(leader->Position);
    } else if (!ModeBotChef.empty()) {
      // The leader's position is not known here: the game follows by name. The game keeps
      // following once asked, so the command is sent again only now and then, not at every tick.
      const TTick now = CurrentTick();
      // Sent when never asked before (0), when the tick counter has gone back to a smaller value,
      // or when the delay is over. The second test comes before the subtraction, which would
      // otherwise give a meaningless gap.
      if (FDernierSuivre == 0 || now < FDernierSuivre || now - FDernierSuivre >= kRelanceSuivreMs) {
        FDernierSuivre = now;
        CastSpell("Suivre " + ModeBotChef);
      }
      // The game now moves the character, so it is marked as moving; otherwise a later "stop"
      // would be ignored by the test below.
      dm.IsStopped = false;
      plat::Clock().Sleep(50);
    }
  } else if (order == "stop") {
    if (!dm.IsStopped) {
      // A step under its own control breaks the game's follow mode; the stop that comes next ends
      // that step.
      dm.Mouvement_MoveForward();
      dm.Mouvement_Stop();
    }
  } else if (order == "inventaire") {
    CastSpell(order);
    ModeBotChefOrdre.clear();
  } else if (order.rfind("use ", 0) == 0 && order.size() > 4 &&
             order.find_first_not_of("0123456789", 4) == std::string::npos) {
    CastSpell(order);
  }
  return false;
}

bool TCreature::EstEnTrainDeManger() const { return ChercheBuff("Cannibalisme") || ChercheBuff("Nourriture"); }

bool TCreature::EstEnTrainDeBoire() const {
  return ChercheBuff("Evocation") || ChercheBuff("Boisson") || ChercheBuff("Nourriture cérébrale");
}

// Eats only when not already eating, when health is under the given ratio and when the bags hold
// food. With 0.6, a character at 55 percent eats and one at 60 percent does not.
bool TCreature::GererManger(double healthRatio) {
  return SeRestaurer(!EstEnTrainDeManger() && HealthRatio() < healthRatio && SacADos->CountNourritureTotale() > 0,
                     "Manger");
}

bool TCreature::GererBoire(double powerRatio) {
  return SeRestaurer(!EstEnTrainDeBoire() && PowerRatio() < powerRatio && SacADos->CountBoissonTotale() > 0, "Boire");
}

// Moving would interrupt a meal or a drink, hence the stop first. True means that the action was
// requested, not that it worked. The last pause gives the buff time to appear, or the next check
// could use up a second item.
bool TCreature::SeRestaurer(bool needed, const char* action) {
  if (!needed) return false;
  DeplacementManager->Mouvement_Stop();
  plat::Clock().Sleep(50);
  CastSpell(action);
  plat::Clock().Sleep(500);
  return true;
}

// Both ratios must be under their bounds. A bound above 1 switches its test off: with h = 0.3 and
// p = 2, a character at 25 percent health uses an item whatever its power. An item that cannot be
// used lets the next in the list be tried.
void TCreature::UseFirstOf(const std::vector<const char*>& items, double h, double p, const char* message) {
  if (HealthRatio() >= h || PowerRatio() >= p) return;
  for (const char* item : items) {
    if (!SacADos->UseItem(item, true, 0)) continue;
    M.Mess(message);
    return;
  }
}

// The better stone comes first, unlike the potions below.
void TCreature::GererPierreDeSoins(double h, double p) {
  UseFirstOf({"Pierre de soins inférieure", "Pierre de soins mineure"}, h, p, "Utilisation d'une pierre de soins");
}

// Listed from weakest to strongest, as for mana, so a strong potion is spent only when no weaker
// one could be used.
void TCreature::GererPotionSoins(double h, double p) {
  UseFirstOf({"Potion de soins mineure", "Potion de soins inférieure", "Potion de soins", "Potion de soins supérieure",
              "Potion de soins excellente"},
             h, p, "Utilisation d'une potion de soins");
}

void TCreature::GererPotionMana(double h, double p) {
  UseFirstOf({"Potion de mana mineure", "Potion de mana inférieure", "Potion de mana", "Potion de mana supérieure"}, h,
             p, "Utilisation d'une potion de mana");
}

bool TCreature::GererSoinsNonMagiques() {
  if (HealthRatio() >= 0.4 || ChercheBuff("Premiers soins") || ChercheBuff("Un bandage a été appliqué recemment") ||
      SacADos->CountBandages() <= 0)
    return false;
  DeplacementManager->Mouvement_Stop();
  plat::Clock().Sleep(50);
  SacADos->UseItem(SacADos->GetBandageItem(), true, 0);
  // Keeps MayAct false out of combat while the bandage works, so no later tick interrupts it: used
  // at tick 10000, it holds until 16200.
  PatienterHorsCombatUntil = CurrentTick() + 6200;
  plat::Clock().Sleep(100);
  return true;
}

void TCreature::OuvrirConteneurs() {
  const plat::WindowHandle wow = FParentCreatureManager->WowHandle;
  for (const std::string& name : SacADos->ConteneursList) {
    if (SacADos->CountItem(name) <= 0) continue;
    // Shift is pressed and released for each container, so it is never left down when a name is
    // skipped or the loop ends. Each one opened costs at least 800 ms in this call.
    SendShiftDown(wow);
    plat::Clock().Sleep(400);
    SacADos->UseItem(name, true, 0);
    SendShiftUp(wow);
    plat::Clock().Sleep(400);
  }
}

bool TCreature::GererBuffsBouffe() {
  if (ChercheBuff("Bien nourri")) return false;
  TItem* food = SacADos->GetBouffeBuffItem();
  // The food is ready only once its cooldown end is strictly past. False lets the caller go on to
  // something else.
  if (!food || food->CooldownEndTick >= CurrentTick()) return false;
  DeplacementManager->Mouvement_Stop();
  plat::Clock().Sleep(50);
  if (!SacADos->UseItem(food, true, 0)) return false;
  // The pause starts only after the item was really used; a failed use leaves the character free
  // to act.
  PatienterHorsCombatUntil = CurrentTick() + 10500;
  return true;
}

// Treats one weapon per call, the main hand (slot 16) before the off hand (17), so a second weapon
// waits for a later call. A missing cell and one named "slotvide" both count as empty.
bool TCreature::GererBuffsArmes() {
  auto holds = [&](int32_t slot) {
    const TItem* cell = SacADos->GetItem(5, slot);
    return cell && cell->Name != "slotvide";
  };
  int32_t slot = 0;
  if (holds(16) && !EnchantMainHand) slot = 16;
  else if (holds(17) && !EnchantOffHand) slot = 17;
  else return false;
  auto apply = [&](TItem* item, TTick pause) {
    DeplacementManager->Mouvement_Stop();
    plat::Clock().Sleep(50);
    if (!SacADos->UseItem(item, false, slot)) return false;
    PatienterHorsCombatUntil = CurrentTick() + pause;
    return true;
  };
  // The first kind found decides: a stone first, then the oil, for the main hand only, then a
  // poison. If its use fails, the others are not tried in this call.
  if (TItem* stone = SacADos->GetPierreAAiguiserItem(); stone && stone->CooldownEndTick < CurrentTick())
    return apply(stone, 2800);
  if (TItem* oil = SacADos->FindItemByName("Huile de sorcier inférieure"); oil && slot == 16) return apply(oil, 4000);
  if (TItem* poison = SacADos->GetPoisonItem(); poison && poison->CooldownEndTick < CurrentTick())
    return apply(poison, 2800);
  return false;
}

// Takes a list of buffs separated by ";". If the character already has one of them, no scroll is
// read; otherwise the first scroll that can be used is, and the rest are left.
bool TCreature::GererBuffsParchemin(const std::string& buffs) {
  // The non-empty names between the ";", in order, until `stop` answers true for one.
  const auto anyName = [&buffs](auto stop) {
    for (size_t from = 0; from <= buffs.size();) {
      // The last name has no separator after it, so its end is the end of the text. "A;B" gives
      // "A" from 0 to 1, then "B" from 2 to 3, and the next start, 4, ends the loop.
      const size_t sep = std::min(buffs.find(';', from), buffs.size());
      if (sep > from && stop(std::string_view(buffs).substr(from, sep - from))) return true;
      from = sep + 1;
    }
    return false;
  };
  if (anyName([this](std::string_view b) { return ChercheBuff(b); })) return false;
  return anyName([this](std::string_view b) {
    // An empty result means no scroll for this buff, and the search goes on with the next name.
    const std::string scroll = SacADos->GetParcheminLowerItem(b);
    if (scroll.empty() || !SacADos->UseItem(scroll, true, 0)) return false;
    PatienterHorsCombatUntil = CurrentTick() + 2000;
    return true;
  });
}

void TCreature::GererPetFollow() {
  if (HasTarget() || PetMissing()) return;
  TCreature& pet = *FParentCreatureManager->Pet;
  // The pet's IsStopped serves as a marker: GererPetAttaque sets it, and this clears it, so the
  // follow command goes out once after an attack and not at every tick.
  if (pet.DeplacementManager->IsStopped) CastSpell("PetFollow");
  pet.DeplacementManager->IsStopped = false;
}

void TCreature::GererPetAttaque() {
  if (!PetMissing()) {
    CastSpell("PetAttaque");
    FParentCreatureManager->Pet->DeplacementManager->IsStopped = true;
  }
  plat::Clock().Sleep(50);
}

void TCreature::RoutineManquante() {
  // A class text the routines do not know: the character does nothing, said once.
  if (FMissingRoutineSaid == Classe) return;
  FMissingRoutineSaid = Classe;
  M.Mess("Classe inconnue : " + Classe + " : le personnage ne fait rien");
}

void TCreature::GestionHorsCombatSelonClasse() {
  TDeclareScope scope("TTarnix_Form.GestionHorsCombatSelonClasse");
  // Assisting a leader selects the group routine where the class has one here; rogue, warrior,
  // hunter and shaman use the same routine either way.
  const bool group = TachePermanente->GetTache() == tpAssisterJoueur;
  const std::string& c = Classe;
  if (c == "Voleur") GererHorsCombatVoleur();
  else if (c == "Prêtresse" || c == "Prêtre") group ? GererHorsCombatGroupePretre() : GererHorsCombatPretre();
  else if (c == "Mage") group ? GererHorsCombatGroupeMage() : void(GererHorsCombatMage());
  else if (c == "Guerrier") GererHorsCombatGuerrier();
  else if (c == "Démoniste") group ? GererHorsCombatGroupeDemoniste() : void(GererHorsCombatDemoniste());
  else if (c == "Druidesse" || c == "Druide") group ? GererHorsCombatGroupeDruide() : GererHorsCombatDruide();
  else if (c == "Chasseur" || c == "Chasseresse") GererHorsCombatChasseur();
  else if (c == "Chaman") GererHorsCombatChaman();
  else RoutineManquante();
  // Comes after the class routine and also runs for an unknown class. Fishing is left out, so its
  // ticks are not held up by the pauses of OuvrirConteneurs.
  if (TachePermanente->GetTache() != tpPecher) OuvrirConteneurs();
}

void TCreature::GestionCombatSelonClasse() {
  TDeclareScope scope("TTarnix_Form.GestionCombat");
  // The classes with a group routine differ from those out of combat: rogue and warrior have one
  // here, the mage does not.
  const bool group = TachePermanente->GetTache() == tpAssisterJoueur;
  const std::string& c = Classe;
  if (c == "Voleur") group ? GererCombatGroupeVoleur() : GererCombatVoleur();
  else if (c == "Prêtresse" || c == "Prêtre") group ? GererCombatGroupePretre() : GererCombatPretre();
  else if (c == "Mage") GererCombatMage();
  else if (c == "Guerrier") group ? GererCombatGroupeGuerrier() : GererCombatGuerrier();
  else if (c == "Démoniste") group ? GererCombatGroupeDemoniste() : GererCombatDemoniste();
  else if (c == "Druidesse" || c == "Druide") group ? GererCombatGroupeDruide() : GererCombatDruide();
  else if (c == "Chasseur" || c == "Chasseresse") GererCombatChasseur();
  else if (c == "Chaman") GererCombatChaman();
  else RoutineManquante();
}

// Covers no pet object, a dead pet and the placeholder name "PasDePet". Callers dereference Pet as
// soon as this is false, so the null test must remain first.
bool TCreature::PetMissing() const {
  const TCreature* pet = FParentCreatureManager->Pet.get();
  return !pet || pet->Health <= 0 || pet->Name == "PasDePet";
}

int32_t TCreature::Shards() const { return SacADos->CountItem("Fragment d'âme"); }
