#include "practice/practice_oracle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace practice {
namespace {

constexpr double kFacingSlack = 8.0;   // degrees: close enough, the keys are released
constexpr double kRunCone = 45.0;      // degrees: runs only when the goal is roughly ahead
constexpr double kRangeMargin = 0.85;  // stops this far into a spell's range

void StopKeys(TPracticeWorld& w, int32_t ch) {
  for (char k : {'Z', 'S', 'Q', 'D'}) w.SetKey(ch, k, false);
}

// Turns towards (x, y) and runs there while it is ahead; true once within stopAt.
bool Steer(TPracticeWorld& w, int32_t ch, double x, double y, double stopAt) {
  const TUnit& me = w.CharUnit(*w.Character(ch));
  const double off = TPracticeWorld::BearingOffset(me, x, y);
  const bool arrived = std::hypot(x - me.X, y - me.Y) <= stopAt;
  w.SetKey(ch, 'Q', off > kFacingSlack);
  w.SetKey(ch, 'D', off < -kFacingSlack);
  w.SetKey(ch, 'S', false);
  w.SetKey(ch, 'Z', !arrived && std::fabs(off) < kRunCone);
  return arrived;
}

bool Faces(const TUnit& me, const TUnit& t) { return std::fabs(TPracticeWorld::BearingOffset(me, t.X, t.Y)) < 60.0; }

// Whether the character can pay for s now (a form may have put its kind of power aside).
bool CanPay(const TPracticeWorld& w, const TCharacter& c, const TUnit& me, const TPracticeSpell& s) {
  const bool kind = s.Cost == 0 || s.PowerKind < 0 || s.PowerKind == me.PowerKind;
  return s.BookType == kBookSpell && kind && s.Cost <= me.Power && w.Now() >= s.ReadyAt && w.Now() >= c.GlobalReadyAt;
}

// The strongest damage the character can cast at t now: direct damage, a drain, a melee strike, a
// damage over time that t does not carry yet, or a finisher once three combo points are in (or the
// target is nearly dead); none during the global cooldown.
const TPracticeSpell* StrongestSpell(const TPracticeWorld& w, const TCharacter& c, const TUnit& me, const TUnit& t) {
  const TPracticeSpell* best = nullptr;
  int32_t bestAmount = 0;
  const double d = w.DistanceBetween(me, t);
  const int32_t points = w.ComboPointsOnTarget(c);
  for (const TPracticeSpell& s : c.Spells) {
    if (!CanPay(w, c, me, s) || d < s.MinRange) continue;
    const bool dot = s.Effect == TSpellEffect::Dot;
    int32_t amount = s.Amount;
    if (s.Effect == TSpellEffect::Finisher) {
      if (points < 3 && !(points > 0 && t.HealthPercent() <= 20)) continue;
      amount = s.Amount * points;
    } else if (s.Effect != TSpellEffect::Damage && s.Effect != TSpellEffect::Drain &&
               s.Effect != TSpellEffect::Strike && !dot) {
      continue;
    }
    if (dot && t.HasAura(s.AuraName())) continue;
    if (!best || amount > bestAmount) best = &s, bestAmount = amount;
  }
  return best;
}

// In a fight and hurt: the shield when the soul allows it, below 40 % the biggest heal it can
// afford (on itself: its target is the creature).
const TPracticeSpell* Defence(const TPracticeWorld& w, const TCharacter& c, const TUnit& me) {
  const TPracticeSpell* best = nullptr;
  const bool low = me.Health * 10 < me.HealthMax * 4;
  for (const TPracticeSpell& s : c.Spells) {
    if (!CanPay(w, c, me, s)) continue;
    if (s.Effect == TSpellEffect::Shield && !me.HasAura("Ame affaiblie") && !me.HasAura(s.AuraName())) return &s;
    if (low && s.Effect == TSpellEffect::Heal && s.DurationMs == 0 && (!best || s.Amount > best->Amount)) best = &s;
  }
  return best;
}

const TPracticeSpell* SpellOfEffect(const TCharacter& c, TSpellEffect e) {
  for (const TPracticeSpell& s : c.Spells)
    if (s.BookType == kBookSpell && s.Effect == e) return &s;
  return nullptr;
}

bool IsMine(const TCharacter& c, const TUnit& u) {
  return u.FirstAttackerId == c.UnitId || (c.PetUnitId != 0 && u.FirstAttackerId == c.PetUnitId);
}

// A creature fighting the character or its pet, or none.
const TUnit* Attacker(const TPracticeWorld& w, const TCharacter& c) {
  for (const TUnit& u : w.Units())
    if (u.Kind == TUnitKind::Creature && !u.Dead && u.TargetId != 0 &&
        (u.TargetId == c.UnitId || (c.PetUnitId != 0 && u.TargetId == c.PetUnitId)))
      return &u;
  return nullptr;
}

// The nearest creature worth fighting: alive, hostile, not elite, not above the character's level
// by more than two, and nobody else's fight; one in sight before one behind a rock.
const TUnit* NearestFairCreature(const TPracticeWorld& w, const TCharacter& c, const TUnit& me) {
  for (bool anywhere : {false, true}) {
    const TUnit* best = nullptr;
    for (const TUnit& u : w.Units()) {
      if (u.Kind != TUnitKind::Creature || u.Dead || !u.Hostile || u.Elite || u.Level > me.Level + 2) continue;
      if (u.TargetId != 0 && u.TargetId != c.UnitId && u.TargetId != c.PetUnitId) continue;
      if (!anywhere && !w.InSight(me, u)) continue;
      if (!best || w.DistanceBetween(me, u) < w.DistanceBetween(me, *best)) best = &u;
    }
    if (best) return best;
  }
  return nullptr;
}

// The nearest corpse of the character's own fights that it may still loot or skin.
const TUnit* NearestCorpse(const TPracticeWorld& w, const TCharacter& c, const TUnit& me) {
  const TUnit* best = nullptr;
  for (const TUnit& u : w.Units())
    if (IsMine(c, u) && w.IsLootable(u, c) && (!best || w.DistanceBetween(me, u) < w.DistanceBetween(me, *best)))
      best = &u;
  return best;
}

// Uses the first item of that kind in the bags; false when there is none.
bool UseFirstOfKind(TPracticeWorld& w, int32_t ch, const TCharacter& c, const std::string& kind) {
  for (const auto& [at, slot] : c.Bags) {
    const TItemKind* k = w.ItemKind(slot.Item);
    if (at.first > 4 || !k || k->Kind != kind || slot.Count <= 0) continue;
    w.UseContainerItem(ch, at.first, at.second);
    return true;
  }
  return false;
}

void ComeBack(TPracticeWorld& w, int32_t ch, const TCharacter& c) {
  if (!c.Ghost) {
    StopKeys(w, ch);
    w.Release(ch);
    return;
  }
  if (Steer(w, ch, c.CorpseX, c.CorpseY, kResurrectRange * 0.9)) {
    StopKeys(w, ch);
    w.AcceptResurrection(ch);
  }
}

void Fight(TPracticeWorld& w, int32_t ch, TCharacter& c, const TUnit& me, const TUnit& t) {
  if (TUnit* pet = w.Unit(c.PetUnitId); pet && pet->Summoned && !pet->Dead && pet->TargetId != t.Id) w.PetAttack(ch);
  const TPracticeSpell* spell = StrongestSpell(w, c, me, t);
  const TPracticeSpell* ranged = SpellOfEffect(c, TSpellEffect::RangedToggle);
  const TPracticeSpell* melee = SpellOfEffect(c, TSpellEffect::MeleeToggle);
  const double d = w.DistanceBetween(me, t);
  double reach = kMeleeRange;
  if (spell) reach = spell->Range;
  else if (ranged && !(melee && d <= kMeleeRange)) reach = ranged->Range;
  if (!w.InSight(me, t)) {
    // A rock in the way: round it by the side nearer to this character, then look again.
    for (const TObstacle& o : w.Obstacles) {
      const double dx = t.X - me.X, dy = t.Y - me.Y, len2 = dx * dx + dy * dy;
      const double k = len2 > 0 ? std::clamp(((o.X - me.X) * dx + (o.Y - me.Y) * dy) / len2, 0.0, 1.0) : 0.0;
      double px = me.X + k * dx - o.X, py = me.Y + k * dy - o.Y;
      const double off = std::hypot(px, py);
      if (off >= o.Radius) continue;
      if (off < 1e-6) px = -dy, py = dx;  // straight through the middle: either side
      const double n = std::hypot(px, py);
      Steer(w, ch, o.X + px / n * (o.Radius + 300), o.Y + py / n * (o.Radius + 300), 50);
      return;
    }
  }
  if (const TPracticeSpell* defence = Defence(w, c, me)) {
    StopKeys(w, ch);
    w.CastSpell(ch, defence->Offset, defence->BookType);
    return;
  }
  if (!Steer(w, ch, t.X, t.Y, reach * kRangeMargin) || !Faces(me, t)) return;
  w.SetKey(ch, 'Z', false);
  if (spell) {
    w.CastSpell(ch, spell->Offset, spell->BookType);
    return;
  }
  if (melee && d <= kMeleeRange) {
    if (!c.AutoMelee) w.CastSpell(ch, melee->Offset, melee->BookType);
  } else if (ranged && !c.AutoRanged && d >= ranged->MinRange) {
    w.CastSpell(ch, ranged->Offset, ranged->BookType);
  }
}

// Out of combat and low: rests (eating and drinking when it can) until nearly full.
bool Rest(TPracticeWorld& w, int32_t ch, const TCharacter& c, const TUnit& me, TOracleState& state) {
  const bool usesMana = me.PowerKind == 0 && me.PowerMax > 0;
  const double health = me.HealthMax > 0 ? static_cast<double>(me.Health) / me.HealthMax : 1.0;
  const double mana = usesMana ? static_cast<double>(me.Power) / me.PowerMax : 1.0;
  if (!state.Resting && (health < 0.5 || mana < 0.35)) state.Resting = true;
  if (state.Resting && health >= 0.9 && mana >= 0.8) state.Resting = false;
  if (!state.Resting) return false;
  if (!me.HasAura("Nourriture") && health < 0.8) UseFirstOfKind(w, ch, c, "nourriture");
  if (!me.HasAura("Boisson") && mana < 0.6) UseFirstOfKind(w, ch, c, "boisson");
  return true;
}

void Farm(TPracticeWorld& w, int32_t ch, TCharacter& c, TOracleState& state) {
  const TUnit& me = w.CharUnit(c);
  if (me.Dead) return ComeBack(w, ch, c);
  if (c.Casting) return;
  const TUnit* t = w.Unit(me.TargetId);
  const bool fighting = t && t->Kind == TUnitKind::Creature && !t->Dead && t->Hostile;
  if (!fighting) {
    if (const TUnit* a = Attacker(w, c)) {
      w.TargetUnit(ch, a->Id);
      return;
    }
  }
  if (fighting) return Fight(w, ch, c, me, *t);
  if (const TUnit* corpse = NearestCorpse(w, c, me)) {
    if (Steer(w, ch, corpse->X, corpse->Y, kLootRange * kRangeMargin)) {
      StopKeys(w, ch);
      w.LootCorpse(ch, corpse->Id);
    }
    return;
  }
  if (const TPracticeSpell* summon = SpellOfEffect(c, TSpellEffect::Summon)) {
    const TUnit* pet = w.Unit(c.PetUnitId);
    if ((!pet || pet->Dead || !pet->Summoned) && summon->Cost <= me.Power && w.Now() >= summon->ReadyAt) {
      StopKeys(w, ch);
      w.CastSpell(ch, summon->Offset, summon->BookType);
      return;
    }
  }
  if (Rest(w, ch, c, me, state)) {
    StopKeys(w, ch);
    return;
  }
  if (const TUnit* prey = NearestFairCreature(w, c, me)) w.TargetUnit(ch, prey->Id);
}

void Fish(TPracticeWorld& w, int32_t ch, TCharacter& c) {
  const TUnit& me = w.CharUnit(c);
  if (me.Dead) return ComeBack(w, ch, c);
  if (c.Bobber.Biting(w.Now())) return w.ClickBobber(ch);
  if (!c.Bobber.Active && !c.Casting) w.StartFishing(ch);
}

}  // namespace

void OracleAct(TPracticeWorld& w, int32_t ch, TOracleTask task, TOracleState& state) {
  TCharacter* c = w.Character(ch);
  if (!c) return;
  if (task == TOracleTask::Fish) return Fish(w, ch, *c);
  Farm(w, ch, *c, state);
}

}  // namespace practice
