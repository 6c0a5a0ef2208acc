// Spells, auto-attacks, damage and kills, experience, items, loot and fishing of the practice world.
#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "practice/practice_world.h"

namespace practice {

namespace {
// This list decides which spells need a hostile target in CheckOffensive, and which ones
// ApplySpell sends to ApplyHarmful. A harmful effect left out of it would be handled as a spell on
// the caster.
bool IsOffensive(TSpellEffect e) {
  return e == TSpellEffect::Damage || e == TSpellEffect::Dot || e == TSpellEffect::Drain || e == TSpellEffect::Fear ||
         e == TSpellEffect::MeleeToggle || e == TSpellEffect::RangedToggle || e == TSpellEffect::Strike ||
         e == TSpellEffect::Finisher || e == TSpellEffect::Root;
}

// Spells that land on a friendly character when one is targeted, on the caster otherwise.
bool IsFriendly(TSpellEffect e) {
  return e == TSpellEffect::Heal || e == TSpellEffect::Buff || e == TSpellEffect::Shield;
}

// Strikes and finishers are held to melee reach, whatever range the spell itself gives.
bool IsMeleeStrike(TSpellEffect e) { return e == TSpellEffect::Strike || e == TSpellEffect::Finisher; }

std::string BookName(int32_t book) { return book == kBookPet ? "BOOKTYPE_PET" : "BOOKTYPE_SPELL"; }
}  // namespace

// --- Casting --------------------------------------------------------------------------------------

bool TPracticeWorld::CastSpell(int32_t ch, int32_t offset, int32_t bookType) {
  // All the refusals come before the cost is taken and the cooldowns are set, so a refused cast
  // costs nothing. It leaves a note, and for range, facing or sight also a timed flag on the
  // character.
  TCharacter* cp = Character(ch);
  if (!cp) return false;
  TCharacter& c = *cp;
  TUnit& me = CharUnit(c);
  const std::string what = std::to_string(offset) + "," + BookName(bookType);
  // The offset alone does not identify a spell: the spell book and the pet book may use the same
  // one.
  auto it = std::find_if(c.Spells.begin(), c.Spells.end(),
                         [&](const TPracticeSpell& s) { return s.Offset == offset && s.BookType == bookType; });
  if (me.Dead) return Note(ch, "cast failed", what + " mort"), false;
  if (it == c.Spells.end()) return Note(ch, "cast failed", what + " inconnu"), false;
  TPracticeSpell& s = *it;
  // A spell from the pet book is cast by the pet and paid from the pet's power, but its cooldown
  // is kept in the character's spell list.
  TUnit* caster = bookType == kBookPet ? Unit(c.PetUnitId) : &me;
  if (!caster || caster->Dead || (caster->Kind == TUnitKind::Pet && !caster->Summoned))
    return Note(ch, "cast failed", s.Name + " pas de familier"), false;
  // Auto-attack toggles may be switched during a cast or the global cooldown. They neither start
  // that cooldown nor end stealth or a feigned death by themselves.
  const bool toggle = s.Effect == TSpellEffect::MeleeToggle || s.Effect == TSpellEffect::RangedToggle;
  if (bookType == kBookSpell && c.Casting && !toggle) return Note(ch, "cast failed", s.Name + " occupe"), false;
  if (!toggle && bookType == kBookSpell && FNow < c.GlobalReadyAt)
    return Note(ch, "cast failed", s.Name + " recharge globale"), false;
  if (FNow < s.ReadyAt) return Note(ch, "cast failed", s.Name + " recharge"), false;
  // Form spells cost nothing; any other cost is paid in the spell's own power kind, which a form
  // may have put aside (mana in bear or cat form).
  const int32_t cost = s.Effect == TSpellEffect::Form ? 0 : s.Cost;
  // A negative PowerKind means whatever power the caster uses now. A mana spell tried by a bear
  // with rage is therefore refused as "forme" instead of being paid in rage.
  const int32_t costKind = s.PowerKind >= 0 ? s.PowerKind : caster->PowerKind;
  if (cost > 0 && bookType == kBookSpell && costKind != caster->PowerKind)
    return Note(ch, "cast failed", s.Name + " forme"), false;
  if (caster->Power < cost) return Note(ch, "cast failed", s.Name + " puissance"), false;
  // Combat forbids entering stealth, not leaving it.
  if (s.Effect == TSpellEffect::Stealth && !Stealthed(me) && InCombat(c))
    return Note(ch, "cast failed", s.Name + " en combat"), false;
  // Bag 5 is the equipment and slot 16 the main hand. ApplySelf later uses the name of this weapon
  // for the aura.
  if (s.Effect == TSpellEffect::WeaponBuff) {
    auto w = c.Bags.find({5, 16});
    if (w == c.Bags.end() || w->second.Item.empty()) return Note(ch, "cast failed", s.Name + " pas d'arme"), false;
  }
  if (IsOffensive(s.Effect) && !CheckOffensive(ch, c, s, caster)) return false;
  int32_t targetId = IsOffensive(s.Effect) ? me.TargetId : 0;
  // FriendlyTarget gives 0 after it has noted a refusal. A friendly spell from the pet book skips
  // it and keeps 0, and ApplySpell then falls back on the caster.
  if (IsFriendly(s.Effect) && bookType == kBookSpell && (targetId = FriendlyTarget(ch, c, s)) == 0) return false;
  // From here on the cast counts as made. Cost and cooldown are taken at the start, and an
  // interrupted cast does not give them back.
  caster->Power -= cost;
  s.ReadyAt = FNow + static_cast<uint64_t>(s.CooldownMs);
  if (!toggle && bookType == kBookSpell) c.GlobalReadyAt = FNow + kGlobalCooldownMs;
  // Stealth is left out because ApplySelf has to see whether it is on in order to switch it off.
  if (s.Effect != TSpellEffect::Stealth && !toggle) BreakStealth(me);
  // An earlier feint ends before the spell is applied. Feigning again thus removes the old aura
  // first and then sets a new one.
  if (!toggle) StopFeigning(c);
  const TUnit* t = targetId == me.Id ? nullptr : Unit(targetId);
  Note(ch, "cast", s.Name + (t ? " -> " + t->Name : std::string()));
  // Spells of the pet book skip this step and take effect at once.
  if (bookType == kBookSpell && (s.CastMs > 0 || s.Channel)) {
    const auto index = static_cast<int32_t>(it - c.Spells.begin());
    const uint64_t length = static_cast<uint64_t>(s.Channel ? s.DurationMs : s.CastMs);
    // A channel runs for DurationMs and a cast for CastMs. The last value is the first channel
    // tick, one second from now.
    c.Casting = TCasting{index, caster->Id, targetId, FNow, FNow + length, FNow + 1000};
    if (c.Sitting) Stand(ch);
    return true;
  }
  ApplySpell(ch, c, s, caster->Id, targetId);
  return true;
}

// Here ch and c are the character who gave the order, while caster may be the pet. The flags go to
// the character in either case.
bool TPracticeWorld::CheckOffensive(int32_t ch, TCharacter& c, const TPracticeSpell& s, TUnit* caster) {
  TUnit& me = CharUnit(c);
  // Switching off needs no target, so an auto-attack can be stopped even when nothing valid is
  // selected.
  if (s.Effect == TSpellEffect::MeleeToggle && c.AutoMelee) return true;  // switching off
  if (s.Effect == TSpellEffect::RangedToggle && c.AutoRanged) return true;
  if (s.Effect == TSpellEffect::RangedToggle) {
    // Slot 18 of the equipment holds the ranged weapon. It must be there and not be broken before
    // shooting can be switched on.
    auto w = c.Bags.find({5, 18});
    if (w == c.Bags.end() || w->second.Item.empty() || w->second.Broken)
      return Note(ch, "cast failed", s.Name + " pas d'arme a distance"), false;
  }
  const TUnit* t = Unit(me.TargetId);
  if (!t || t->Dead || t->Kind != TUnitKind::Creature || !t->Hostile)
    return Note(ch, "cast failed", s.Name + " pas de cible"), false;
  if (s.Effect == TSpellEffect::Finisher && ComboPointsOnTarget(c) == 0)
    return Note(ch, "cast failed", s.Name + " pas de points de combo"), false;
  const double d = DistanceBetween(*caster, *t);
  // The spell's own range can shorten the melee reach but not extend it.
  const double range = IsMeleeStrike(s.Effect) ? std::min<double>(s.Range, kMeleeRange) : s.Range;
  if (d > range) {
    c.HorsPorteeUntil = FNow + kFlagMs;
    return Note(ch, "cast failed", s.Name + " hors de portee"), false;
  }
  if (d < s.MinRange) {
    c.TropPresUntil = FNow + kFlagMs;
    return Note(ch, "cast failed", s.Name + " trop pres"), false;
  }
  // Up to 90 degrees to either side counts as facing, which is the front half of the circle. The
  // pet's facing is not tested.
  if (caster->Id == me.Id && std::fabs(BearingOffset(me, t->X, t->Y)) > 90.0) {
    c.DosUntil = FNow + kFlagMs;
    return Note(ch, "cast failed", s.Name + " dos a la cible"), false;
  }
  if (!InSight(*caster, *t)) {
    c.HorsVueUntil = FNow + kFlagMs;
    return Note(ch, "cast failed", s.Name + " hors du champ de vision"), false;
  }
  return true;
}

// Gives the caster unless another character is selected, so a heal cast while an enemy is targeted
// lands on the caster. A result of 0 means refused, with the note already written.
int32_t TPracticeWorld::FriendlyTarget(int32_t ch, TCharacter& c, const TPracticeSpell& s) {
  TUnit& me = CharUnit(c);
  TUnit* t = Unit(me.TargetId);
  TUnit* to = &me;
  // A spell of no range (a self buff) never leaves the caster.
  if (s.Range > 0 && t && t->Kind == TUnitKind::Character && t->Id != me.Id) {
    // The ghost state is kept in the character and not in the unit, hence the second lookup.
    const TCharacter* tc = Character(CharacterIndexOfUnit(t->Id));
    if (t->Dead || (tc && tc->Ghost)) return Note(ch, "cast failed", s.Name + " cible morte"), 0;
    if (DistanceBetween(me, *t) > s.Range) {
      c.HorsPorteeUntil = FNow + kFlagMs;
      return Note(ch, "cast failed", s.Name + " hors de portee"), 0;
    }
    if (!InSight(me, *t)) {
      c.HorsVueUntil = FNow + kFlagMs;
      return Note(ch, "cast failed", s.Name + " hors du champ de vision"), 0;
    }
    to = t;
  }
  // ApplyFriendly puts this aura on the target with each shield. The name must stay the same in
  // both places, or shields could follow each other without a wait.
  if (s.Effect == TSpellEffect::Shield && to->HasAura("Ame affaiblie"))
    return Note(ch, "cast failed", s.Name + " ame affaiblie"), 0;
  return to->Id;
}

// Moves a cast or channel on by one step. A cast applies its spell once at the end, a channel once
// a second until its end.
void TPracticeWorld::StepCasting(int32_t ch, TCharacter& c) {
  if (!c.Casting) return;
  TCasting& k = *c.Casting;
  const TPracticeSpell& s = c.Spells[static_cast<size_t>(k.SpellIndex)];
  if (s.Channel) {
    const TUnit* t = Unit(k.TargetId);
    // TargetId 0 stands for a spell without a target, which no death can interrupt.
    if (k.TargetId != 0 && (!t || t->Dead)) return Interrupt(ch, c, "cible morte");
    if (FNow >= k.NextTick) {
      // Counted from the tick that was due and not from FNow, so a late step does not push back
      // the later ones. With ticks due at 1000 and 2000, a step at 1040 still leaves the next at
      // 2000.
      k.NextTick += 1000;
      ApplySpell(ch, c, s, k.CasterId, k.TargetId);
    }
    // The tick comes before this test, so a tick due exactly at the end still counts. Casting is
    // tested afresh because k would refer to nothing if the tick had ended the channel.
    if (c.Casting && FNow >= c.Casting->End) c.Casting.reset();
    return;
  }
  if (FNow < k.End) return;
  // k refers into c.Casting, so it has to be copied before the reset. The spell is then applied
  // with no cast in progress.
  const TCasting done = k;
  c.Casting.reset();
  const TUnit* t = Unit(done.TargetId);
  if (done.TargetId != 0 && (!t || t->Dead)) return Note(ch, "cast failed", s.Name + " cible morte");
  // A friend who ran off while the heal was being cast is out of its reach.
  if (t && IsFriendly(s.Effect) && t->Id != c.UnitId && DistanceBetween(CharUnit(c), *t) > s.Range) {
    c.HorsPorteeUntil = FNow + kFlagMs;
    return Note(ch, "cast failed", s.Name + " hors de portee");
  }
  ApplySpell(ch, c, s, done.CasterId, done.TargetId);
}

// The name is read before the reset, since the reset discards the index that leads to it. With no
// cast under way nothing happens, not even a note.
void TPracticeWorld::Interrupt(int32_t ch, TCharacter& c, const std::string& why) {
  if (!c.Casting) return;
  Note(ch, "interrupted", c.Spells[static_cast<size_t>(c.Casting->SpellIndex)].Name + " " + why);
  c.Casting.reset();
}

void TPracticeWorld::ApplySpell(int32_t ch, TCharacter& c, const TPracticeSpell& s, int32_t casterId,
                                int32_t targetId) {
  // Instant spells, finished casts and channel ticks all come through here. The units are looked
  // up again by id, because time may have passed since the cast began.
  TUnit* caster = Unit(casterId);
  if (!caster) return;
  if (IsOffensive(s.Effect) && s.Effect != TSpellEffect::MeleeToggle && s.Effect != TSpellEffect::RangedToggle) {
    // A target that has died or gone by now is passed over without a note.
    if (TUnit* t = Unit(targetId); t && !t->Dead) ApplyHarmful(ch, s, *caster, *t);
    return;
  }
  if (s.Effect == TSpellEffect::MeleeToggle) {
    c.AutoMelee = !c.AutoMelee;
    // The first swing is due at once, at the next StepAutoAttacks.
    c.NextMelee = FNow;
    return Note(ch, "auto", std::string("melee ") + (c.AutoMelee ? "on" : "off"));
  }
  if (s.Effect == TSpellEffect::RangedToggle) {
    c.AutoRanged = !c.AutoRanged;
    c.NextRanged = FNow;
    return Note(ch, "auto", std::string("ranged ") + (c.AutoRanged ? "on" : "off"));
  }
  if (IsFriendly(s.Effect)) {
    TUnit* t = Unit(targetId);
    return ApplyFriendly(ch, c, s, t ? *t : *caster);
  }
  if (s.Effect == TSpellEffect::Form) return ToggleForm(ch, c, s);
  if (s.Effect == TSpellEffect::FeignDeath) return FeignDeath(ch, c, s);
  ApplySelf(ch, c, s);
}

void TPracticeWorld::FeignDeath(int32_t ch, TCharacter& c, const TPracticeSpell& s) {
  TUnit& me = CharUnit(c);
  c.FeigningUntil = FNow + static_cast<uint64_t>(s.DurationMs);
  // The aura's name is kept so that StopFeigning can remove this very aura later.
  c.FeignAura = s.AuraName();
  // Both auto-attacks must stop: the next swing would set a freed creature's TargetId back to the
  // character.
  c.AutoMelee = c.AutoRanged = false;
  SetAura(me, c.FeignAura, false, static_cast<uint64_t>(s.DurationMs), 0, me.Id);
  // Who fights it leaves it: for the pet when the pet is fighting that creature, otherwise home.
  const TUnit* pet = Unit(c.PetUnitId);
  for (TUnit& u : FUnits) {
    // Creatures fighting someone else, the pet included, are left as they are.
    if (u.Kind != TUnitKind::Creature || u.Dead || u.TargetId != me.Id) continue;
    if (pet && pet->Summoned && !pet->Dead && pet->Attacking && pet->TargetId == u.Id) u.TargetId = pet->Id;
    else GiveUp(u);
  }
  Note(ch, "spell", s.Name);
}

void TPracticeWorld::StopFeigning(TCharacter& c) {
  // Zero means not feigning, so this may be called on any cast.
  if (c.FeigningUntil == 0) return;
  // The aura was given the same duration as the feint. Once that time has passed, there is just
  // the field left to clear.
  if (FNow < c.FeigningUntil) RemoveAura(CharUnit(c), c.FeignAura);
  c.FeigningUntil = 0;
}

void TPracticeWorld::ApplyFriendly(int32_t ch, TCharacter& c, const TPracticeSpell& s, TUnit& target) {
  const auto duration = static_cast<uint64_t>(s.DurationMs);
  const std::string to = " -> " + target.Name;
  switch (s.Effect) {
    case TSpellEffect::Heal:
      if (s.DurationMs > 0) {  // healing over time, every 2 s
        // The amount is spread over ticks of two seconds: 60 over 12000 ms makes 6 ticks of 10.
        // Division rounds down, so 100 gives 6 times 16, and the lower bound of 1 prevents a
        // division by zero for durations under 2000 ms.
        const int32_t ticks = std::max(1, s.DurationMs / 2000);
        SetAura(target, s.AuraName(), false, duration, std::max(1, s.Amount / ticks), c.UnitId);
        Note(ch, "buff", s.AuraName() + to);
      } else {
        // The note gives the health really gained: at 90 of 100, a heal of 30 is logged as +10.
        const int32_t before = target.Health;
        target.Health = std::min(target.HealthMax, target.Health + s.Amount);
        Note(ch, "heal", s.Name + to + " +" + std::to_string(target.Health - before));
      }
      break;
    case TSpellEffect::Buff:
      SetAura(target, s.AuraName(), false, duration, 0, c.UnitId);
      Note(ch, "buff", s.AuraName() + to);
      break;
    case TSpellEffect::Shield:
      SetAura(target, s.AuraName(), false, duration, 0, c.UnitId);
      // Relies on SetAura leaving the aura it has just set at the back of the list. This must come
      // before the next SetAura, after which the back would be "Ame affaiblie".
      target.Auras.back().Absorb = std::max(1, s.Amount);
      SetAura(target, "Ame affaiblie", true, kWeakenedSoulMs, 0, c.UnitId);
      Note(ch, "buff", s.AuraName() + to);
      break;
    default: break;
  }
  Note(ch, "spell", s.Name);
}

int32_t TPracticeWorld::ComboPointsOnTarget(const TCharacter& c) const {
  // Points count only while the creature they were built on is the target. Selecting another gives
  // 0 but does not erase them, so they count again once the first is selected again.
  const TUnit* me = Unit(c.UnitId);
  return me && me->TargetId != 0 && me->TargetId == c.ComboTargetId ? c.ComboPoints : 0;
}

void TPracticeWorld::ToggleForm(int32_t ch, TCharacter& c, const TPracticeSpell& s) {
  const std::string form = s.AuraName();
  // Casting the spell of the current form leaves that form and enters no other.
  if (c.Form == form) return LeaveForm(ch, c);
  // The old form must go first. Its power put aside is then back in place, and the lines below
  // save that instead of the old form's rage or energy.
  LeaveForm(ch, c);
  TUnit& me = CharUnit(c);
  c.Form = form;
  c.FormSavedPowerKind = me.PowerKind;
  c.FormSavedPower = me.Power;
  c.FormSavedPowerMax = me.PowerMax;
  // For a form spell, Amount is the kind of power the form uses, not a quantity. Rage starts empty
  // and energy full; with any other value the power stays as it is.
  if (s.Amount == kPowerRage) me.PowerKind = kPowerRage, me.Power = 0, me.PowerMax = kRageMax;
  if (s.Amount == kPowerEnergy) me.PowerKind = kPowerEnergy, me.Power = me.PowerMax = kEnergyMax;
  SetAura(me, form, false, 0, 0, me.Id);
  Note(ch, "form entered", form);
}

void TPracticeWorld::LeaveForm(int32_t ch, TCharacter& c) {
  if (c.Form.empty()) return;
  TUnit& me = CharUnit(c);
  RemoveAura(me, c.Form);
  // A form that kept the same kind of power gets nothing back here, so what was spent during the
  // form stays spent.
  if (me.PowerKind != c.FormSavedPowerKind) {
    // The mana put aside comes back as it was; rage and energy are lost.
    me.PowerKind = c.FormSavedPowerKind;
    me.Power = c.FormSavedPower;
    me.PowerMax = c.FormSavedPowerMax;
  }
  Note(ch, "form left", c.Form);
  c.Form.clear();
}

// Does nothing for a unit that is not stealthed, so callers need not test it. "Camouflage" has to
// match the name that ApplySelf sets.
void TPracticeWorld::BreakStealth(TUnit& u) {
  if (!Stealthed(u)) return;
  RemoveAura(u, "Camouflage");
  Note(CharacterIndexOfUnit(u.Id), "stealth", "off");
}

void TPracticeWorld::ApplyHarmful(int32_t ch, const TPracticeSpell& s, TUnit& caster, TUnit& target) {
  // A creature that had no target turns on the caster, be it the character or the pet, and first
  // strikes 1.5 seconds later.
  if (target.TargetId == 0) {
    target.TargetId = caster.Id;
    target.NextSwing = FNow + 1500;
  }
  // Set once and kept, whoever does the most damage afterwards: Kill gives the kill to this unit.
  // It must be set before the damage, which may kill at once.
  if (target.FirstAttackerId == 0) target.FirstAttackerId = caster.Id;
  if (TCharacter* c = Character(ch)) c->LastCombatAt = FNow;
  switch (s.Effect) {
    case TSpellEffect::Damage: DealDamage(caster, target, RollDamage(s.Amount), s.Name); break;
    case TSpellEffect::Drain: {
      // Rolled once, so that the health gained equals the damage sent, even if a shield or a low
      // health total takes up part of the blow.
      const int32_t amount = RollDamage(s.Amount);
      DealDamage(caster, target, amount, s.Name);
      caster.Health = std::min(caster.HealthMax, caster.Health + amount);
      // Kill clears the auras of its victim, and this test keeps a new one from landing on the
      // corpse.
      if (!s.Aura.empty() && !target.Dead)
        SetAura(target, s.Aura, true, static_cast<uint64_t>(s.DurationMs), 0, caster.Id);
      break;
    }
    case TSpellEffect::Dot: {
      // Spread as for a heal over time: Amount 45 over 9000 ms makes 4 ticks of 11.
      const int32_t ticks = std::max(1, s.DurationMs / 2000);
      SetAura(target, s.AuraName(), true, static_cast<uint64_t>(s.DurationMs), std::max(1, s.Amount / ticks),
              caster.Id);
      Note(ch, "debuff", s.AuraName() + " " + target.Name);
      break;
    }
    case TSpellEffect::Fear:
      // The time limit and the aura get the same duration and should be changed together. The same
      // holds for Root below.
      target.FearedUntil = FNow + static_cast<uint64_t>(s.DurationMs);
      SetAura(target, s.AuraName(), true, static_cast<uint64_t>(s.DurationMs), 0, caster.Id);
      Note(ch, "debuff", s.AuraName() + " " + target.Name);
      break;
    case TSpellEffect::Root:
      target.RootedUntil = FNow + static_cast<uint64_t>(s.DurationMs);
      SetAura(target, s.AuraName(), true, static_cast<uint64_t>(s.DurationMs), 0, caster.Id);
      Note(ch, "debuff", s.AuraName() + " " + target.Name);
      break;
    case TSpellEffect::Strike: {
      TCharacter* c = Character(ch);
      // Just the character's own strikes, made with energy, build combo points; a strike by the
      // pet gives none.
      const bool energy = caster.PowerKind == kPowerEnergy && c && caster.Id == c->UnitId;
      const int32_t id = target.Id;
      DealDamage(caster, target, s.Amount, s.Name);
      if (energy) {
        // Points do not carry over: with 3 on one creature, a strike on another leaves 1, on the
        // new one.
        if (c->ComboTargetId != id) c->ComboTargetId = id, c->ComboPoints = 0;
        c->ComboPoints = std::min(kMaxComboPoints, c->ComboPoints + 1);
        Note(ch, "combo", std::to_string(c->ComboPoints));
      }
      break;
    }
    case TSpellEffect::Finisher: {
      TCharacter* c = Character(ch);
      if (!c) break;
      // The points are read, then spent, then multiply the damage: Amount 20 with 3 points deals
      // 60. They are gone whatever comes of the blow.
      const int32_t points = c->ComboTargetId == target.Id ? c->ComboPoints : 0;
      c->ComboPoints = 0;
      Note(ch, "combo", "0");
      DealDamage(caster, target, s.Amount * points, s.Name);
      break;
    }
    default: break;
  }
}

void TPracticeWorld::ApplySelf(int32_t ch, TCharacter& c, const TPracticeSpell& s) {
  TUnit& me = CharUnit(c);
  TUnit* pet = Unit(c.PetUnitId);
  const auto duration = static_cast<uint64_t>(s.DurationMs);
  switch (s.Effect) {
    case TSpellEffect::Heal: me.Health = std::min(me.HealthMax, me.Health + s.Amount); break;
    case TSpellEffect::Buff: SetAura(me, s.AuraName(), false, duration, 0, me.Id); break;
    case TSpellEffect::ManaTap:
      // The instant form pays in health but leaves at least 1: at 30 health, an Amount of 50
      // leaves 1 and still gives 50 power. The channelled form costs no health.
      if (!s.Channel) me.Health = std::max(1, me.Health - s.Amount);
      me.Power = std::min(me.PowerMax, me.Power + s.Amount);
      break;
    case TSpellEffect::Summon:
    case TSpellEffect::Revive: SummonPet(ch, c, s.Effect == TSpellEffect::Revive); break;
    case TSpellEffect::PetHeal:
      if (pet && pet->Summoned && !pet->Dead) {
        pet->Health = std::min(pet->HealthMax, pet->Health + s.Amount);
        SetAura(*pet, s.AuraName(), false, duration, 0, me.Id);
      }
      break;
    // Here s.Aura is the name of the item to make and Amount the number of pieces, at least one.
    case TSpellEffect::Conjure: AddItem(c, s.Aura, std::max(1, s.Amount)); break;
    case TSpellEffect::WeaponBuff:
      // The buff bears the main-hand weapon's name (the cast checked there is one).
      SetAura(me, c.Bags[{5, 16}].Item, false, duration, 0, me.Id);
      // StepAutoAttacks adds this bonus while the character has an aura named after the weapon in
      // hand, so changing to a weapon of another name loses it.
      c.WeaponBuffBonus = s.Amount;
      break;
    case TSpellEffect::Protection:
      SetAura(me, s.AuraName(), false, duration, 0, me.Id);
      // The armour goes on the aura just set, which SetAura is expected to leave at the back.
      me.Auras.back().Armor = s.Amount;
      break;
    case TSpellEffect::Stealth:
      // CastSpell leaves stealth alone for this effect, so the state from before the cast decides
      // between on and off.
      if (Stealthed(me)) {
        BreakStealth(me);
      } else {
        SetAura(me, "Camouflage", false, 0, 0, me.Id);
        // A swing or a shot would break the stealth just entered.
        c.AutoMelee = c.AutoRanged = false;
        Note(ch, "stealth", "on");
      }
      break;
    case TSpellEffect::Feed:
      // The feeding itself waits for ClickFoodInBags, which reads this flag and clears it.
      c.FeedPending = pet && pet->Summoned && !pet->Dead;
      Note(ch, "feed", c.FeedPending ? "waiting for food" : "no pet");
      break;
    default: break;
  }
  Note(ch, "spell", s.Name);
}

void TPracticeWorld::SummonPet(int32_t ch, TCharacter& c, bool revive) {
  TUnit* pet = Unit(c.PetUnitId);
  // The pet's unit exists even while it is not summoned. Summoning changes this unit and creates
  // none.
  if (!pet) return Note(ch, "pet", "none to summon");
  // A beast that died must be revived; a demon (its master has no reviving spell) is summoned anew.
  const bool canRevive = std::any_of(c.Spells.begin(), c.Spells.end(),
                                     [](const TPracticeSpell& s) { return s.Effect == TSpellEffect::Revive; });
  // A summon is accepted for a living pet, which is then brought back to its master with full
  // health. A revival is refused for one.
  if (revive && !pet->Dead) return Note(ch, "pet", "not dead");
  if (!revive && pet->Dead && canRevive) return Note(ch, "pet", "dead, revive it");
  const TUnit& me = CharUnit(c);
  pet->Summoned = true;
  pet->Dead = false;
  // Multiplying before dividing keeps the precision: of 500 health, a revived pet gets 150.
  pet->Health = revive ? std::max(1, pet->HealthMax * 3 / 10) : pet->HealthMax;
  pet->X = me.X + 200, pet->Y = me.Y;
  // Any earlier fight is forgotten, so the pet comes back idle.
  pet->Attacking = false;
  pet->TargetId = 0;
  Note(ch, "pet", (revive ? "revived " : "summoned ") + pet->Name);
}

void TPracticeWorld::PetAttack(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  TUnit* pet = Unit(c->PetUnitId);
  const TUnit* t = Unit(CharUnit(*c).TargetId);
  if (!pet || !pet->Summoned || pet->Dead) return Note(ch, "pet", "attack: no pet");
  if (!t || t->Dead || !t->Hostile) return Note(ch, "pet", "attack: no target");
  pet->Attacking = true;
  // The target is copied at the moment of the order. The pet stays on it when its master selects
  // something else.
  pet->TargetId = t->Id;
  pet->NextSwing = FNow + 1000;
  Note(ch, "pet", "attack " + t->Name);
}

void TPracticeWorld::PetFollow(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  TUnit* pet = Unit(c->PetUnitId);
  if (!pet || !pet->Summoned) return Note(ch, "pet", "follow: no pet");
  pet->Attacking = false;
  pet->TargetId = 0;
  Note(ch, "pet", "follow");
}

// --- Auto-attacks, damage, kills ------------------------------------------------------------------

void TPracticeWorld::StepAutoAttacks(TCharacter& c) {
  TUnit& me = CharUnit(c);
  TUnit* t = Unit(me.TargetId);
  // Losing the target switches both attacks off for good: a new target does not start them again
  // without another toggle.
  if (!t || t->Dead || t->Kind != TUnitKind::Creature) {
    c.AutoMelee = c.AutoRanged = false;
    return;
  }
  // Most steps neither swing nor shoot: the distance and the bearing are not worked out for them.
  const bool meleeDue = c.AutoMelee && FNow >= c.NextMelee;
  if (!meleeDue && !(c.AutoRanged && FNow >= c.NextRanged)) return;
  const double d = DistanceBetween(me, *t);
  const bool facing = std::fabs(BearingOffset(me, t->X, t->Y)) <= 90.0;
  if (meleeDue) {
    // A swing out of reach or with the back turned at 10000 is tried again at 10500. One that
    // lands puts the next at 12000.
    c.NextMelee = FNow + 500;  // a failed swing is tried again soon
    if (d > kMeleeRange) c.HorsPorteeUntil = FNow + kFlagMs;
    else if (!facing) c.DosUntil = FNow + kFlagMs;
    else {
      c.NextMelee = FNow + 2000;
      if (t->TargetId == 0) t->TargetId = me.Id, t->NextSwing = FNow + 1500;
      if (t->FirstAttackerId == 0) t->FirstAttackerId = me.Id;
      BreakStealth(me);
      const auto w = c.Bags.find({5, 16});
      // The aura must bear the name of the weapon held now. An empty slot is ruled out first.
      const bool coated = w != c.Bags.end() && !w->second.Item.empty() && me.HasAura(w->second.Item);
      DealDamage(me, *t, RollDamage(4 + me.Level * 2) + (coated ? c.WeaponBuffBonus : 0), "Attaque");
    }
  }
  // The swing may have killed the target, so it is looked up and tested again before a shot.
  t = Unit(me.TargetId);
  if (c.AutoRanged && t && !t->Dead && FNow >= c.NextRanged) {
    c.NextRanged = FNow + 500;
    if (d > 3000) c.HorsPorteeUntil = FNow + kFlagMs;
    else if (c.Classe.rfind("Chass", 0) == 0 && d < 800) c.TropPresUntil = FNow + kFlagMs;
    else if (!facing) c.DosUntil = FNow + kFlagMs;
    else if (!InSight(me, *t)) c.HorsVueUntil = FNow + kFlagMs;
    else {
      c.NextRanged = FNow + 1500;
      if (t->TargetId == 0) t->TargetId = me.Id, t->NextSwing = FNow + 1500;
      if (t->FirstAttackerId == 0) t->FirstAttackerId = me.Id;
      BreakStealth(me);
      DealDamage(me, *t, RollDamage(5 + me.Level * 2), "Tir");
    }
  }
}

void TPracticeWorld::DealDamage(TUnit& attacker, TUnit& victim, int32_t amount, const std::string& what) {
  // A second blow in the same step on a unit already dead is dropped, so one death is not counted
  // twice.
  if (victim.Dead) return;
  const int32_t ch =
      victim.Kind == TUnitKind::Creature ? CharacterIndexOfUnit(attacker.Id) : CharacterIndexOfUnit(victim.Id);
  // Comes before the shields, so a blow that is fully absorbed still ends stealth.
  if (amount > 0 && victim.Id != attacker.Id) BreakStealth(victim);
  // A shield takes the blow first, as far as it still can.
  for (size_t i = 0; i < victim.Auras.size() && amount > 0;) {
    TAura& a = victim.Auras[i];
    if (a.Absorb <= 0) {
      ++i;
      continue;
    }
    // A blow of 50 on a shield with 30 left uses up the shield, and 20 go on to the next shield or
    // to health.
    const int32_t taken = std::min(amount, a.Absorb);
    a.Absorb -= taken;
    amount -= taken;
    Note(ch, "absorb", a.Name + " " + victim.Name + " " + std::to_string(taken));
    // When a spent aura is erased, the next one moves into its place, so i stays where it is.
    if (a.Absorb > 0) ++i;
    else victim.Auras.erase(victim.Auras.begin() + static_cast<std::ptrdiff_t>(i));
  }
  victim.Health -= amount;
  Note(ch, "damage", attacker.Name + " " + what + " " + victim.Name + " " + std::to_string(amount));
  // Rage comes from blows: half the damage dealt, a third of the damage taken, up to the maximum.
  if (attacker.Kind == TUnitKind::Character && attacker.PowerKind == 1 && attacker.Id != victim.Id)
    attacker.Power = std::min(attacker.PowerMax, attacker.Power + std::max(1, amount / 2));
  if (victim.Kind == TUnitKind::Character && victim.PowerKind == 1 && amount > 0)
    victim.Power = std::min(victim.PowerMax, victim.Power + std::max(1, amount / 3));
  // Also covers damage that did not come through ApplyHarmful or an auto-attack: the creature
  // turns on whoever hurt it.
  if (victim.Kind == TUnitKind::Creature && victim.TargetId == 0 && attacker.Id != victim.Id) {
    victim.TargetId = attacker.Id;
    victim.NextSwing = FNow + 1500;
  }
  if (victim.Health > 0) return;
  if (victim.Kind == TUnitKind::Creature) return Kill(victim, attacker);
  if (victim.Kind == TUnitKind::Character) return CharacterDies(victim);
  // Kinds other than creature and character end here, as the pet does. Its unit stays in the
  // world, so SummonPet can bring it back.
  victim.Dead = true;
  victim.Health = 0;
  victim.Attacking = false;
  Note(ch, "pet", "death " + victim.Name);
}

void TPracticeWorld::Kill(TUnit& victim, TUnit& killer) {
  // Must be read before the auras are cleared below, as it decides whether the fragment is given.
  const bool siphon = victim.HasAura("Siphon d'âme");
  victim.Dead = true;
  victim.Health = 0;
  victim.DiedAt = FNow;
  victim.TargetId = 0;
  victim.FearedUntil = victim.RootedUntil = 0;
  victim.Auras.clear();
  // A creature with neither items nor money leaves no loot.
  victim.HasLoot = !victim.Loot.empty() || victim.Money > 0;
  victim.Looted = victim.Skinned = false;
  // The first attacker has the kill, even if another unit struck the last blow. The killer counts
  // when nobody was recorded.
  const int32_t tagger = victim.FirstAttackerId ? victim.FirstAttackerId : killer.Id;
  const int32_t ch = CharacterIndexOfUnit(tagger);
  Note(ch, "kill", victim.Name);
  TCharacter* c = Character(ch);
  // Without a character behind the kill, nobody gets a fragment or experience.
  if (!c) return;
  if (siphon) AddItem(*c, "Fragment d'âme", 1);
  ShareXp(ch, *c, victim);
}

namespace {
// How near a kill a party member must be to have its share (the game's hundred yards or so).
constexpr double kXpShareReach = 10000;
}  // namespace

void TPracticeWorld::ShareXp(int32_t ch, TCharacter& c, const TUnit& victim) {
  // The character with the kill takes part without a test of distance or death. PartyOf has to
  // leave it out, or it would be counted twice.
  std::vector<int32_t> takers{ch};
  for (int32_t id : PartyOf(c)) {
    const TUnit* u = Unit(id);
    if (u && !u->Dead && DistanceBetween(*u, victim) <= kXpShareReach) takers.push_back(CharacterIndexOfUnit(id));
  }
  // Shares follow the levels: 20 and 30 add up to 50 and get 0.4 and 0.6. The sum is taken before
  // the second loop, in which GainXp may raise a level.
  int32_t levels = 0;
  for (int32_t t : takers) levels += CharUnit(*Character(t)).Level;
  for (int32_t t : takers) {
    TCharacter& m = *Character(t);
    GainXp(t, m, victim, levels > 0 ? static_cast<double>(CharUnit(m).Level) / levels : 1.0);
  }
}

void TPracticeWorld::GainXp(int32_t ch, TCharacter& c, const TUnit& victim, double share) {
  TUnit& me = CharUnit(c);
  const int32_t diff = victim.Level - me.Level;
  // A victim more than five levels below gives nothing, not even the minimum of 5.
  if (diff < -5) return;
  // A level 10 victim against level 8 gives 45 + 50 + 20 = 115, and 230 if elite; a share of 0.4
  // of that is 92. Level 1 against level 6 comes to 0 and is raised to 5.
  int32_t xp = std::max(5, 45 + 5 * victim.Level + 10 * diff);
  if (victim.Elite) xp *= 2;
  xp = std::max(1, static_cast<int32_t>(xp * share + 0.5));
  c.Xp += xp;
  Note(ch, "xp", std::to_string(xp));
  // A loop, since one kill may be worth several levels. What exceeds the threshold is carried
  // over: 450 of 400 leaves 50 towards the next. At level 60 experience still adds up, but no
  // level comes of it.
  while (c.Xp >= c.XpMax && me.Level < 60) {
    c.Xp -= c.XpMax;
    c.XpMax += XpPerLevelStep;
    me.Level += 1;
    me.HealthMax += me.HealthMax / 10;
    // Power of kind 0 alone grows with the level; the maxima of rage and energy stay fixed.
    if (me.PowerKind == 0) me.PowerMax += me.PowerMax / 10;
    me.Health = me.HealthMax;
    if (me.PowerKind == 0) me.Power = me.PowerMax;
    // The chained assignment first raises the saved maximum by a tenth, then fills the saved power
    // to it: 300 becomes 330 for both.
    if (!c.Form.empty() && c.FormSavedPowerKind == kPowerMana)  // the mana put aside grows too
      c.FormSavedPower = c.FormSavedPowerMax += c.FormSavedPowerMax / 10;
    Note(ch, "level", std::to_string(me.Level));
  }
}

// --- Items ----------------------------------------------------------------------------------------

void TPracticeWorld::AddItem(TCharacter& c, const std::string& name, int32_t count) {
  // An unknown name is registered as "divers", so that later lookups find a kind for it.
  // UseContainerItem has no effect for that kind.
  if (!ItemKind(name)) AddItemKind(TItemKind{name, "divers", 0, "", 0});
  const int32_t ch = CharacterIndexOfUnit(c.UnitId);
  // An existing pile takes the whole count, with no upper limit. Bag 5 is left out, so equipment
  // does not act as a pile.
  for (auto& [at, slot] : c.Bags)
    if (at.first < 5 && slot.Item == name) {
      slot.Count += count;
      return Note(ch, "item", name + " +" + std::to_string(count));
    }
  for (int32_t bag = 0; bag < 5; ++bag)
    for (int32_t s = 1; s <= c.BagSizes[static_cast<size_t>(bag)]; ++s) {
      // Slots count from 1. The index operator creates a missing entry as an empty slot, which is
      // then free to be filled.
      TSlot& slot = c.Bags[{bag, s}];
      if (!slot.Item.empty()) continue;
      slot = TSlot{name, count, false};
      return Note(ch, "item", name + " +" + std::to_string(count));
    }
  // With no pile and no free slot the item is gone, and the note is its one trace.
  Note(ch, "item", "bags full, lost " + name);
}

void TPracticeWorld::ConsumeItem(TCharacter& c, std::pair<int32_t, int32_t> at) {
  TSlot& slot = c.Bags[at];
  // The emptied slot stays in Bags as a blank entry. Finding a key is therefore not enough, and
  // callers also test whether Item is empty.
  if (--slot.Count <= 0) slot = TSlot{};
}

void TPracticeWorld::UseContainerItem(int32_t ch, int32_t bag, int32_t slot) {
  TCharacter* cp = Character(ch);
  if (!cp) return;
  TCharacter& c = *cp;
  TUnit& me = CharUnit(c);
  auto it = c.Bags.find({bag, slot});
  // Bag 5 is refused here, as equipment is not used through this call.
  if (bag < 0 || bag > 4 || it == c.Bags.end() || it->second.Item.empty() || me.Dead)
    return Note(ch, "use", "nothing at " + std::to_string(bag) + "," + std::to_string(slot));
  // A copy, because ConsumeItem may blank the slot while the name is still needed.
  const std::string name = it->second.Item;
  const TItemKind* k = ItemKind(name);
  const std::string kind = k ? k->Kind : "divers";
  const int32_t value = k ? k->Value : 0;
  Note(ch, "use", name);
  // Refused before anything is consumed, so the food or drink stays in the bag.
  if ((kind == "nourriture" || kind == "boisson") && InCombat(c)) return Note(ch, "use", "refused in combat");
  if (kind == "nourriture" || kind == "boisson") {
    const bool food = kind == "nourriture";
    const int32_t max = food ? me.HealthMax : me.PowerMax;
    // The amount is a tenth of the maximum: 850 health gives 85.
    SetAura(me, food ? "Nourriture" : "Boisson", false, 20000, std::max(1, max * 10 / 100), me.Id);
    // Stand clears this and removes both auras, so getting up ends the meal.
    c.Sitting = true;
    if (food && k && !k->Buff.empty()) {
      c.WellFedAt = FNow + kWellFedEatMs;
      c.WellFedBuff = k->Buff;
    }
  } else if (kind == "soins") {
    me.Health = std::min(me.HealthMax, me.Health + value);
  } else if (kind == "mana") {
    me.Power = std::min(me.PowerMax, me.Power + value);
  } else if (kind == "bandage") {
    // The value is split into four parts over 8 seconds: 100 gives 25 each.
    SetAura(me, "Premiers soins", false, 8000, std::max(1, value / 4), me.Id);
    SetAura(me, "Un bandage a été appliqué recemment", true, 60000, 0, me.Id);
  } else if (kind == "parchemin") {
    SetAura(me, k->Buff, false, 1800000, 0, me.Id);
  } else if (kind == "poison" || kind == "pierre" || kind == "huile") {
    // Nothing is consumed yet: PickupInventoryItem does that once a weapon slot is chosen. Using
    // another such item first replaces the pending one.
    c.PendingApply = {bag, slot};
    return;
  } else if (kind == "conteneur") {
    // The container goes first, so its slot can take the contents when the bags are otherwise
    // full.
    ConsumeItem(c, {bag, slot});
    if (k && !k->Buff.empty()) AddItem(c, k->Buff, std::max(1, value));
    return;
  } else {
    // Other kinds are noted as used but stay in the bag.
    return;
  }
  ConsumeItem(c, {bag, slot});
}

void TPracticeWorld::PickupInventoryItem(int32_t ch, int32_t slot) {
  TCharacter* c = Character(ch);
  if (!c) return;
  auto weapon = c->Bags.find({5, slot});
  // A negative bag number means that nothing is waiting to be applied. A refusal keeps the pending
  // item, so another slot can still be tried.
  if (c->PendingApply.first < 0 || (slot != 16 && slot != 17) || weapon == c->Bags.end() || weapon->second.Item.empty())
    return Note(ch, "enchant", "nothing to apply on " + std::to_string(slot));
  ConsumeItem(*c, c->PendingApply);
  // Cleared so that one use coats one weapon.
  c->PendingApply = {-1, -1};
  (slot == 16 ? c->EnchantMainHand : c->EnchantOffHand) = true;
  (slot == 16 ? c->EnchantMainHandUntil : c->EnchantOffHandUntil) = FNow + kCoatingMs;
  Note(ch, "enchant", slot == 16 ? "main hand" : "off hand");
}

void TPracticeWorld::OpenAllBags(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  c->BagsOpen = !c->BagsOpen;
  Note(ch, "bags", c->BagsOpen ? "open" : "closed");
}

void TPracticeWorld::Stand(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  TUnit& me = CharUnit(*c);
  // The note is written when the character really was sitting, while the auras are removed in
  // either case.
  const bool was = c->Sitting;
  c->Sitting = false;
  RemoveAura(me, "Nourriture");
  RemoveAura(me, "Boisson");
  if (was) Note(ch, "stand", "");
}

namespace {
// The first food in the bags (not the equipment), or none.
const std::pair<const std::pair<int32_t, int32_t>, TSlot>* FirstFood(const TPracticeWorld& w, const TCharacter& c) {
  for (const auto& entry : c.Bags) {
    const TItemKind* k = w.ItemKind(entry.second.Item);
    // The pointer leads to the entry in c.Bags itself, and its key tells ClickPetPortrait what to
    // consume.
    if (entry.first.first <= 4 && k && k->Kind == "nourriture" && entry.second.Count > 0) return &entry;
  }
  return nullptr;
}
}  // namespace

void TPracticeWorld::ClickFoodInBags(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  const bool spell = c->FeedPending;
  // The feeding spell is good for one click, even if no food is found.
  c->FeedPending = false;
  if (!FirstFood(*this, *c)) return Note(ch, "feed", "no food");
  c->FoodOnCursor = true;
  // After the spell the click feeds at once. ClickPetPortrait insists on food on the cursor, so
  // the flag is set just before.
  if (spell) return ClickPetPortrait(ch);
  Note(ch, "feed", "food on the cursor");
}

void TPracticeWorld::ClickPetPortrait(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c || !c->FoodOnCursor) return;
  // Cleared before the other tests, so a refusal also takes the food off the cursor.
  c->FoodOnCursor = false;
  TUnit* pet = Unit(c->PetUnitId);
  if (!pet || !pet->Summoned || pet->Dead) return Note(ch, "feed", "no pet");
  // The cursor holds a flag and not a particular item, so the food is looked up again and may be
  // gone by now.
  const auto* food = FirstFood(*this, *c);
  if (!food) return Note(ch, "feed", "no food");
  ConsumeItem(*c, food->first);
  pet->Happiness = 3;
  // The wait for the next drop in happiness starts over with the meal.
  c->NextHappinessDrop = FNow + kHappinessStepMs;
  SetAura(*pet, "Effet Nourrir le familier", false, 10000, 0, c->UnitId);
  Note(ch, "feed", "pet fed");
}

// --- Loot and fishing -----------------------------------------------------------------------------

void TPracticeWorld::LootCorpse(int32_t ch, int32_t unitId) {
  TCharacter* c = Character(ch);
  TUnit* u = Unit(unitId);
  // All conditions are tested here again, so the caller may pass any unit id.
  if (!c || !u || !IsLootable(*u, *c) || DistanceBetween(CharUnit(*c), *u) > kLootRange)
    return Note(ch, "loot", "refused");
  // Loot and skin take two calls: the first empties the corpse, and a later one, if IsLootable
  // still allows it, takes the skin.
  if (u->HasLoot && !u->Looted) {
    u->Looted = true;
    for (const auto& [name, count] : u->Loot) AddItem(*c, name, count);
    c->Money += u->Money;
    return Note(ch, "loot", u->Name);
  }
  u->Skinned = true;
  AddItem(*c, u->SkinItem, 1);
  Note(ch, "skin", u->Name);
}

void TPracticeWorld::StartIls(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  c->IlsMode = true;
  // Forgetting the latch lets CursorSeen report the same corpse again after a new command.
  c->LootLatchId = 0;
  Note(ch, "ils", "");
}

void TPracticeWorld::StartFishing(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  const TUnit& me = CharUnit(*c);
  const TFishingSpot* spot = nullptr;
  // Where spots overlap, the last one in the list wins.
  for (const TFishingSpot& f : FishingSpots)
    if (std::hypot(me.X - f.X, me.Y - f.Y) <= f.Radius) spot = &f;
  if (me.Dead || !spot) return Note(ch, "fish", "no water here");
  TBobber& b = c->Bobber;
  // A new cast takes over the same bobber, so one still in the water is simply replaced.
  b.Active = true;
  b.BiteLogged = false;
  b.ShowAt = FNow + 1000;
  // Cast at 0 with a random part of 2000, the bobber shows at 1000, bites at 18000 and is lost at
  // 21000.
  b.BiteAt = b.ShowAt + 15000 + static_cast<uint64_t>(plat::System().Random(5000));
  b.BiteEnd = b.BiteAt + 3000;
  // This is a place in the scene and not on the map: BobberRect uses it directly, so it does not
  // move with the character.
  b.CenterX = 276 + plat::System().Random(473);
  b.CenterY = 173 + plat::System().Random(114);
  Note(ch, "fish", "cast");
}

void TPracticeWorld::StepFishing(int32_t ch, TCharacter& c) {
  TBobber& b = c.Bobber;
  if (!b.Active) return;
  // BiteLogged keeps the bite from being noted again at each step until the bobber goes.
  if (!b.BiteLogged && FNow >= b.BiteAt) {
    b.BiteLogged = true;
    Note(ch, "fish", "bite");
  }
  // A bite that nobody clicked in time ends the cast by itself.
  if (FNow >= b.BiteEnd) {
    b.Active = false;
    Note(ch, "fish", "missed");
  }
}

void TPracticeWorld::ClickBobber(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c || !c->Bobber.Visible(FNow)) return;
  // Asked before Active is cleared, since the answer may depend on it. A click before the bite
  // also ends the cast, as missed.
  const bool caught = c->Bobber.Biting(FNow);
  c->Bobber.Active = false;
  if (!caught) return Note(ch, "fish", "missed");
  std::string fish = "Goujon brillant cru";
  const TUnit& me = CharUnit(*c);
  // The place where the character stands now decides the catch. A spot that names no fish leaves
  // the earlier choice as it is.
  for (const TFishingSpot& f : FishingSpots)
    if (std::hypot(me.X - f.X, me.Y - f.Y) <= f.Radius && !f.Fish.empty()) fish = f.Fish;
  AddItem(*c, fish, 1);
  Note(ch, "fish", "caught " + fish);
}

}  // namespace practice
