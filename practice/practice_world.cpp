// The world's clock, movement, targeting, regeneration, creatures and death. Spells, items, loot
// and fishing are in practice_combat.cpp.
#include "practice/practice_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/platform.h"

namespace practice {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMapMax = 16777215.0;  // three bytes on the wire
// Closing in stops at 80 % of the melee range; within a unit of it a unit is there (a step that
// lands on the distance exactly may leave it a hair beyond).
constexpr double kCloseEnough = kMeleeRange * 0.8 + 1.0;

double Normalize180(double a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}
}  // namespace

std::string TItemKind::Link() const { return "|cffffffff|Hitem:" + std::to_string(Id) + ":0:0:0|h[" + Name + "]|h|r"; }

bool TUnit::HasAura(std::string_view name) const {
  for (const TAura& a : Auras)
    if (a.Name == name) return true;
  return false;
}

int32_t TUnit::HealthPercent() const {
  if (Dead || Health <= 0 || HealthMax <= 0) return 0;
  return std::clamp((Health * 100 + HealthMax - 1) / HealthMax, 1, 100);
}

// --- Building -------------------------------------------------------------------------------------

TUnit& TPracticeWorld::AddUnit(TUnitKind kind) {
  TUnit u;
  u.Id = FNextId++;
  u.Kind = kind;
  FUnits.push_back(u);
  return FUnits.back();
}

TCharacter& TPracticeWorld::AddCharacter(TUnit& unit) {
  unit.Kind = TUnitKind::Character;
  TCharacter c;
  c.UnitId = unit.Id;
  FCharacters.push_back(c);
  return FCharacters.back();
}

void TPracticeWorld::AddItemKind(TItemKind kind) {
  auto it = FItemKindAt.find(kind.Name);
  if (it != FItemKindAt.end()) {
    TItemKind& k = FItemKinds[it->second];
    kind.Id = k.Id;
    k = kind;
    return;
  }
  kind.Id = 2000 + static_cast<int32_t>(FItemKinds.size());
  FItemKindAt.emplace(kind.Name, FItemKinds.size());
  FItemKinds.push_back(kind);
}

// --- Reading --------------------------------------------------------------------------------------

const TItemKind* TPracticeWorld::ItemKind(const std::string& name) const {
  auto it = FItemKindAt.find(name);
  return it == FItemKindAt.end() ? nullptr : &FItemKinds[it->second];
}

bool TPracticeWorld::InCombat(const TCharacter& c) const {
  for (const TUnit& u : FUnits)
    if (u.TargetId != 0 && (u.TargetId == c.UnitId || (c.PetUnitId != 0 && u.TargetId == c.PetUnitId)) &&
        u.Kind == TUnitKind::Creature && !u.Dead)
      return true;
  return false;
}

std::vector<int32_t> TPracticeWorld::PartyOf(const TCharacter& c) const {
  std::vector<int32_t> members;
  PartyOf(c, members);
  return members;
}

void TPracticeWorld::PartyOf(const TCharacter& c, std::vector<int32_t>& members) const {
  members.clear();
  if (!c.InGroup) return;
  for (const TCharacter& o : FCharacters)
    if (o.InGroup && o.UnitId != c.UnitId) members.push_back(o.UnitId);
}

bool TPracticeWorld::HasPartyMembers(const TCharacter& c) const {
  if (!c.InGroup) return false;
  for (const TCharacter& o : FCharacters)
    if (o.InGroup && o.UnitId != c.UnitId) return true;
  return false;
}

bool TPracticeWorld::IsLootable(const TUnit& u, const TCharacter& c) const {
  if (u.Kind != TUnitKind::Creature || !u.Dead) return false;
  if (u.HasLoot && !u.Looted) return true;
  static const std::string kSkinning = "Dépeçage";
  auto skill = c.Skills.find(kSkinning);
  const bool canSkin = skill != c.Skills.end() && skill->second > 0;
  return u.Skinnable && !u.Skinned && (u.Looted || !u.HasLoot) && canSkin;
}

double TPracticeWorld::DistanceBetween(const TUnit& a, const TUnit& b) const {
  if (a.Zone != b.Zone) return std::numeric_limits<double>::infinity();
  return std::hypot(a.X - b.X, a.Y - b.Y);
}

const std::string& TPracticeWorld::SubZoneOf(const TUnit& u) const {
  const TOtherZone* z = u.Zone.empty() ? nullptr : OtherZone(u.Zone);
  return z ? z->SubZone : SubZone;
}

const TOtherZone* TPracticeWorld::OtherZone(const std::string& name) const {
  for (const TOtherZone& z : OtherZones)
    if (z.Name == name && name != Zone) return &z;
  return nullptr;
}

bool TPracticeWorld::InSight(double ax, double ay, double bx, double by) const {
  for (const TObstacle& o : Obstacles) {
    // Distance from the rock's centre to the segment a-b.
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((o.X - ax) * dx + (o.Y - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (std::hypot(ax + t * dx - o.X, ay + t * dy - o.Y) < o.Radius) return false;
  }
  return true;
}

void TPracticeWorld::PlaceUnit(TUnit& u, double x, double y) {
  if (!u.Zone.empty()) {  // the rocks stand in the world's own zone
    u.X = x;
    u.Y = y;
    return;
  }
  // A distance is never below either of its sides: a rock farther than its radius along x or y
  // needs no exact distance.
  for (const TObstacle& o : Obstacles) {
    if (std::abs(x - o.X) >= o.Radius || std::abs(y - o.Y) >= o.Radius) continue;
    const double d = std::hypot(x - o.X, y - o.Y);
    if (d >= o.Radius) continue;
    if (d <= 0) return;  // dead centre: no way to tell the side, stay put
    x = o.X + (x - o.X) / d * o.Radius;
    y = o.Y + (y - o.Y) / d * o.Radius;
  }
  // Pushed out of one rock into another: the step is not taken.
  for (const TObstacle& o : Obstacles)
    if (std::abs(x - o.X) < o.Radius - 1e-6 && std::abs(y - o.Y) < o.Radius - 1e-6 &&
        std::hypot(x - o.X, y - o.Y) < o.Radius - 1e-6)
      return;
  u.X = x;
  u.Y = y;
}

double TPracticeWorld::BearingOffset(const TUnit& from, double x, double y) {
  if (x == from.X && y == from.Y) return 0;
  const double dir = std::atan2(-(y - from.Y), x - from.X) * 180.0 / kPi;
  return Normalize180(dir - from.Heading);
}

int32_t TPracticeWorld::CountItem(const TCharacter& c, const std::string& name) const {
  int32_t n = 0;
  for (const auto& [at, slot] : c.Bags)
    if (slot.Item == name) n += slot.Count;
  return n;
}

int32_t TPracticeWorld::CharacterIndexOfUnit(int32_t unitId) const {
  const TUnit* u = Unit(unitId);
  if (u && u->Kind == TUnitKind::Pet) unitId = u->OwnerId;
  for (size_t i = 0; i < FCharacters.size(); ++i)
    if (FCharacters[i].UnitId == unitId) return static_cast<int32_t>(i + 1);
  return 0;
}

TUnit* TPracticeWorld::FindUnitByName(const std::string& name, const TUnit& near) {
  // The exact name first; otherwise, as the game's /target does, a name that begins with it.
  for (bool prefix : {false, true}) {
    TUnit* best = nullptr;
    for (TUnit& u : FUnits) {
      const bool match = prefix ? u.Name.rfind(name + " ", 0) == 0 : u.Name == name;
      if (!match || (u.Kind == TUnitKind::Pet && !u.Summoned) || u.Zone != near.Zone) continue;
      if (!best || DistanceBetween(u, near) < DistanceBetween(*best, near)) best = &u;
    }
    if (best) return best;
  }
  return nullptr;
}

int32_t TPracticeWorld::RollDamage(int32_t base) { return std::max(1, base * (80 + plat::System().Random(41)) / 100); }

// --- Time -----------------------------------------------------------------------------------------

void TPracticeWorld::AdvanceTo(uint64_t t) {
  if (!FStarted) {
    // The world starts on the clock it is first given: virtual time in tests, real ticks in the exe.
    FStarted = true;
    FNow = t;
    for (TCharacter& c : FCharacters) c.NextRegen = t + 2000;
    return;
  }
  while (FNow < t) Step(std::min<uint64_t>(kStepMs, t - FNow));
}

void TPracticeWorld::Step(uint64_t dt) {
  FNow += dt;
  for (int32_t ch = 1; ch <= CharacterCount(); ++ch) StepCharacter(ch, dt);
  MeasureAggroBox();
  for (TUnit& u : FUnits) {
    if (u.Kind == TUnitKind::Creature) StepCreature(u, dt);
    if (u.Kind == TUnitKind::Pet) StepPet(u, dt);
  }
  for (TUnit& u : FUnits)
    if (!u.Dead && !u.Auras.empty()) StepAuras(u);  // most units have none to step
}

void TPracticeWorld::MeasureAggroBox() {
  // Beyond this along one axis, that axis alone puts the squared distance past the aggro bound
  // StepCreature tests first (its 1.01 times the squared range), with room to spare for rounding.
  constexpr double kReach = kAggroRange * 1.01;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  FAggroBox = {kInf, -kInf, kInf, -kInf};
  for (const TCharacter& c : FCharacters) {
    const TUnit& cu = CharUnit(c);
    if (std::isnan(cu.X) || std::isnan(cu.Y)) {  // no box holds such a character: test every creature
      FAggroBox = {-kInf, kInf, -kInf, kInf};
      return;
    }
    FAggroBox.MinX = std::min(FAggroBox.MinX, cu.X - kReach);
    FAggroBox.MaxX = std::max(FAggroBox.MaxX, cu.X + kReach);
    FAggroBox.MinY = std::min(FAggroBox.MinY, cu.Y - kReach);
    FAggroBox.MaxY = std::max(FAggroBox.MaxY, cu.Y + kReach);
  }
}

void TPracticeWorld::StepCharacter(int32_t ch, uint64_t dt) {
  TCharacter& c = *Character(ch);
  TUnit& u = CharUnit(c);
  if (u.Dead && !c.Ghost) return;
  StepMovement(c, u, dt);
  if (c.Ghost) return;
  if (c.WellFedAt != 0 && !u.HasAura("Nourriture")) c.WellFedAt = 0;  // stood up before the buff came
  if (c.WellFedAt != 0 && FNow >= c.WellFedAt) {
    c.WellFedAt = 0;
    SetAura(u, c.WellFedBuff, false, kWellFedMs, 0, u.Id);
    Note(ch, "buff", c.WellFedBuff);
  }
  if (c.FollowId != 0 && !c.Forward && !c.Backward) {
    if (const TUnit* leader = Unit(c.FollowId); leader && !leader->Dead && leader->Zone == u.Zone)
      MoveTowards(u, leader->X, leader->Y, kRunSpeed * (Stealthed(u) ? kStealthSpeed : 1.0), dt, 300);
  }
  StepCasting(ch, c);
  StepAutoAttacks(c);
  StepRegen(c, u);
  StepFishing(ch, c);
  if (InCombat(c)) c.LastCombatAt = FNow;
}

void TPracticeWorld::StepMovement(TCharacter& c, TUnit& u, uint64_t dt) {
  const double turn = (c.Left ? 1.0 : 0.0) - (c.Right ? 1.0 : 0.0);
  if (turn != 0) {
    u.Heading = std::fmod(u.Heading + turn * 360.0 * static_cast<double>(dt) / kTurnMsPerTurn + 720.0, 360.0);
  }
  const double speed =
      ((c.Forward ? kRunSpeed : 0.0) - (c.Backward ? kBackSpeed : 0.0)) * (Stealthed(u) ? kStealthSpeed : 1.0);
  if (speed == 0 || FNow < u.RootedUntil) return;
  const double dist = speed * static_cast<double>(dt) / 1000.0;
  const double rad = u.Heading * kPi / 180.0;
  PlaceUnit(u, std::clamp(u.X + std::cos(rad) * dist, 1.0, kMapMax),
            std::clamp(u.Y - std::sin(rad) * dist, 1.0, kMapMax));
  c.FollowId = 0;
  const int32_t ch = CharacterIndexOfUnit(u.Id);
  StopFeigning(c);
  if (c.Sitting) Stand(ch);
  if (c.Casting) Interrupt(ch, c, "mouvement");
  if (c.Bobber.Active) {
    c.Bobber.Active = false;
    Note(ch, "fish", "fishing cancelled");
  }
}

void TPracticeWorld::MoveTowards(TUnit& u, double x, double y, double speed, uint64_t dt, double stopAt) {
  if (x == u.X && y == u.Y) return;  // already there (a creature at home, mostly)
  const double d = std::hypot(x - u.X, y - u.Y);
  if (d <= stopAt || d <= 0 || FNow < u.RootedUntil) return;
  const double step = std::min(speed * static_cast<double>(dt) / 1000.0, d - stopAt);
  const double fromX = u.X, fromY = u.Y;
  PlaceUnit(u, u.X + (x - u.X) / d * step, u.Y + (y - u.Y) / d * step);
  // Creatures and pets find their way round a rock they run into: when the straight step gained
  // little, they step along the rock's edge instead, on the side of where they are going.
  if (std::hypot(u.X - fromX, u.Y - fromY) < step * 0.5) {
    for (const TObstacle& o : Obstacles) {
      const double ox = fromX - o.X, oy = fromY - o.Y, r = std::hypot(ox, oy);
      if (r <= 0 || r > o.Radius + step) continue;
      // On a tie (heading for the very centre) always the same side, so that it does not dither.
      double tx = -oy / r, ty = ox / r;
      if (tx * (x - fromX) + ty * (y - fromY) < 0) tx = -tx, ty = -ty;
      u.X = fromX, u.Y = fromY;
      PlaceUnit(u, fromX + tx * step, fromY + ty * step);
      break;
    }
  }
  u.Heading = std::fmod(std::atan2(-(y - u.Y), x - u.X) * 180.0 / kPi + 360.0, 360.0);
}

void TPracticeWorld::StepRegen(TCharacter& c, TUnit& u) {
  if (FNow < c.NextRegen) return;
  c.NextRegen = FNow + 2000;
  const bool resting = !InCombat(c) && FNow >= c.LastCombatAt + 5000;
  if (resting) u.Health = std::min(u.HealthMax, u.Health + std::max(1, u.HealthMax * 3 / 100));
  if (u.PowerKind == 0 && resting) u.Power = std::min(u.PowerMax, u.Power + std::max(1, u.PowerMax * 4 / 100));
  if (u.PowerKind == 1 && resting) u.Power = std::max(0, u.Power - 3);
  if (u.PowerKind == 2) u.Power = std::min(u.PowerMax, u.Power + 10);
  if (u.PowerKind == 3) u.Power = std::min(u.PowerMax, u.Power + 20);
  // Buff food is eaten to the end of its time, full health or not.
  if (u.Health >= u.HealthMax && c.WellFedAt == 0) RemoveAura(u, "Nourriture");
  if (u.Power >= u.PowerMax) RemoveAura(u, "Boisson");
  if (!u.HasAura("Nourriture") && !u.HasAura("Boisson")) c.Sitting = false;
  if (TUnit* pet = Unit(c.PetUnitId); pet && pet->Summoned && !pet->Dead && !pet->Attacking)
    pet->Health = std::min(pet->HealthMax, pet->Health + std::max(1, pet->HealthMax * 5 / 100));
  StepWear(c);
}

void TPracticeWorld::StepWear(TCharacter& c) {
  if (c.EnchantMainHand && FNow >= c.EnchantMainHandUntil) c.EnchantMainHand = false;
  if (c.EnchantOffHand && FNow >= c.EnchantOffHandUntil) c.EnchantOffHand = false;
  TUnit* pet = Unit(c.PetUnitId);
  if (!pet || !pet->Summoned || pet->Dead) return;
  if (c.NextHappinessDrop == 0) c.NextHappinessDrop = FNow + kHappinessStepMs;
  if (FNow < c.NextHappinessDrop) return;
  c.NextHappinessDrop = FNow + kHappinessStepMs;
  if (pet->Happiness > 1) --pet->Happiness;
}

void TPracticeWorld::StepAuras(TUnit& u) {
  for (size_t i = 0; i < u.Auras.size();) {
    const TAura& at = u.Auras[i];
    if (at.Until != 0 && FNow >= at.Until) {
      u.Auras.erase(u.Auras.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (at.TickAmount != 0 && FNow >= at.NextTick) {
      u.Auras[i].NextTick = FNow + 2000;
      const TAura a = at;  // a copy: the damage below may change the list
      if (a.Debuff) {
        TUnit* source = Unit(a.SourceId);
        DealDamage(source ? *source : u, u, a.TickAmount, a.Name);
        if (u.Dead) return;
      } else if (a.Name == "Boisson") {
        u.Power = std::min(u.PowerMax, u.Power + a.TickAmount);
      } else {
        u.Health = std::min(u.HealthMax, u.Health + a.TickAmount);
      }
    }
    ++i;
  }
}

void TPracticeWorld::SetAura(TUnit& u, const std::string& name, bool debuff, uint64_t durationMs, int32_t tick,
                             int32_t source) {
  RemoveAura(u, name);
  u.Auras.push_back(TAura{name, debuff, durationMs ? FNow + durationMs : 0, tick, FNow + 2000, source});
}

void TPracticeWorld::RemoveAura(TUnit& u, const std::string& name) {
  std::erase_if(u.Auras, [&](const TAura& a) { return a.Name == name; });
}

// --- Creatures and pets ---------------------------------------------------------------------------

void TPracticeWorld::StepCreature(TUnit& u, uint64_t dt) {
  if (u.Dead) {
    if (FNow < u.DiedAt + static_cast<uint64_t>(u.RespawnMs)) return;
    u.Dead = false;
    u.Health = u.HealthMax;
    u.X = u.HomeX, u.Y = u.HomeY;
    u.Auras.clear();
    u.RootedUntil = 0;
    u.TargetId = u.FirstAttackerId = 0;
    u.NetThrown = u.Returning = false;
    u.Looted = u.Skinned = false;
    Note(0, "respawn", u.Name);
    return;
  }
  if (u.TargetId == 0) {
    // After giving up, a creature walks back home before it notices anyone again.
    if (u.Returning && std::hypot(u.X - u.HomeX, u.Y - u.HomeY) < 1.0) u.Returning = false;
    const bool nearSomeone = u.X >= FAggroBox.MinX && u.X <= FAggroBox.MaxX && u.Y >= FAggroBox.MinY &&
                             u.Y <= FAggroBox.MaxY;
    if (u.Hostile && !u.Returning && nearSomeone) {
      for (const TCharacter& c : FCharacters) {
        const TUnit& cu = CharUnit(c);
        // Most creatures stand far from every character: that needs no exact distance, and is
        // looked at first.
        const double dx = u.X - cu.X, dy = u.Y - cu.Y;
        if (dx * dx + dy * dy > kAggroRange * kAggroRange * 1.01) continue;
        if (cu.Dead || c.Ghost || FNow < c.FeigningUntil) continue;
        // A character in stealth is noticed only much closer.
        const double reach = Stealthed(cu) ? kAggroRange * kStealthAggro : kAggroRange;
        if (DistanceBetween(u, cu) > reach || !InSight(u, cu)) continue;
        u.TargetId = cu.Id;
        u.NextSwing = FNow + 1500;
        Note(CharacterIndexOfUnit(cu.Id), "aggro", u.Name);
        break;
      }
    }
    // Most creatures stand at home: MoveTowards would return at once, so it is not called for them.
    if (u.TargetId == 0 && (u.X != u.HomeX || u.Y != u.HomeY)) MoveTowards(u, u.HomeX, u.HomeY, kCreatureSpeed, dt, 0);
    return;
  }
  const TUnit* t = Unit(u.TargetId);
  const int32_t tch = t ? CharacterIndexOfUnit(t->Id) : 0;
  const TCharacter* tc = tch ? Character(tch) : nullptr;
  const bool gone = !t || t->Dead || (tc && tc->Ghost && t->Kind == TUnitKind::Character) || t->Zone != u.Zone;
  // A creature that cannot get at its target (a rock in the way) gives up as one led too far does.
  const bool blocked =
      u.ChaseStillSince != 0 && FNow >= u.ChaseStillSince + kBlockedEvadeMs && DistanceBetween(u, *t) > kCloseEnough;
  if (gone || blocked || std::hypot(u.X - u.HomeX, u.Y - u.HomeY) > kEvadeRange) return GiveUp(u);
  if (u.FearedUntil > FNow) {
    MoveTowards(u, u.X + (u.X - t->X), u.Y + (u.Y - t->Y), kCreatureSpeed * 0.5, dt, 0);
    return;
  }
  if (DistanceBetween(u, *t) > kCloseEnough) {
    if (u.NetMs > 0 && !u.NetThrown && DistanceBetween(u, *t) <= kNetRange && InSight(u, *t)) {
      u.NetThrown = true;
      TUnit& victim = *Unit(u.TargetId);
      victim.RootedUntil = FNow + static_cast<uint64_t>(u.NetMs);
      SetAura(victim, "Filet", true, static_cast<uint64_t>(u.NetMs), 0, u.Id);
      Note(tch, "net", u.Name);
    }
    // Progress is getting closer than ever in this chase: jostling to and fro against two rocks is
    // none.
    // Held in place (rooted), a creature waits: that is no chase getting nowhere.
    if (FNow < u.RootedUntil) {
      u.ChaseStillSince = 0;
      return;
    }
    MoveTowards(u, t->X, t->Y, kCreatureSpeed, dt, kMeleeRange * 0.8);
    const double now = DistanceBetween(u, *t);
    if (u.ChaseStillSince == 0 || now < u.ChaseClosest - 0.5) {
      u.ChaseClosest = now;
      u.ChaseStillSince = FNow;
    }
    return;
  }
  u.ChaseStillSince = 0;
  if (FNow >= u.NextSwing) {
    u.NextSwing = FNow + 2000;
    TUnit& victim = *Unit(u.TargetId);
    int32_t armor = 0;  // protective buffs take some of each blow
    for (const TAura& a : victim.Auras) armor += a.Armor;
    DealDamage(u, victim, std::max(1, RollDamage(u.Damage) - armor), "Attaque");
  }
}

void TPracticeWorld::GiveUp(TUnit& u) {
  u.TargetId = 0;
  u.ChaseStillSince = 0;
  u.Returning = true;
  u.NetThrown = false;
  u.Health = u.HealthMax;
  u.RootedUntil = 0;
  std::erase_if(u.Auras, [](const TAura& a) { return a.Debuff; });
  Note(0, "evade", u.Name);
}

void TPracticeWorld::StepPet(TUnit& pet, uint64_t dt) {
  if (!pet.Summoned || pet.Dead) return;
  const TUnit* owner = Unit(pet.OwnerId);
  if (!owner) return;
  TUnit* t = pet.Attacking ? Unit(pet.TargetId) : nullptr;
  if (t && t->Dead) {
    pet.Attacking = false;
    pet.TargetId = 0;
    t = nullptr;
  }
  if (!t) {
    MoveTowards(pet, owner->X, owner->Y, kRunSpeed, dt, 300);
    return;
  }
  if (DistanceBetween(pet, *t) > kCloseEnough) {
    MoveTowards(pet, t->X, t->Y, kRunSpeed, dt, kMeleeRange * 0.8);
    return;
  }
  if (FNow >= pet.NextSwing) {
    pet.NextSwing = FNow + 2000;
    DealDamage(pet, *t, RollDamage(pet.Damage), "Attaque");
  }
}

// --- Keys and targets -----------------------------------------------------------------------------

void TPracticeWorld::SetKey(int32_t ch, char key, bool down) {
  TCharacter* c = Character(ch);
  if (!c) return;
  if (key == 'Z') c->Forward = down;
  if (key == 'S') c->Backward = down;
  if (key == 'Q') c->Left = down;
  if (key == 'D') c->Right = down;
}

void TPracticeWorld::Jump(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  c->JumpUntil = FNow + 600;
  if (c->Casting) Interrupt(ch, *c, "saut");
  Note(ch, "jump", "");
}

void TPracticeWorld::PressClickerKey(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  ++c->ClickerPresses;
  Note(ch, "clicker", std::to_string(c->ClickerPresses));
}

void TPracticeWorld::ToggleMap(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  c->MapOpen = !c->MapOpen;
  Note(ch, "map", c->MapOpen ? "open" : "closed");
}

void TPracticeWorld::SetTarget(int32_t ch, TCharacter& c, int32_t targetId) {
  TUnit& u = CharUnit(c);
  // Targeting the unit already targeted changes nothing, but "the last target" is then that unit
  // too: a TargetUnit, a cast and a TargetLastTarget leave the target where it was.
  if (u.TargetId == targetId) {
    c.LastTargetId = targetId;
    return;
  }
  c.LastTargetId = u.TargetId;
  u.TargetId = targetId;
  const TUnit* t = Unit(targetId);
  if (t && t->Kind == TUnitKind::Creature && t->Hostile) c.LastEnemyId = targetId;
  c.AutoMelee = c.AutoRanged = false;
  Note(ch, "target", t ? t->Name : "none");
}

void TPracticeWorld::TabTarget(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c || CharUnit(*c).Dead) return;
  const TUnit& me = CharUnit(*c);
  std::vector<std::pair<double, int32_t>> found;
  for (const TUnit& u : FUnits) {
    if (u.Kind != TUnitKind::Creature || u.Dead || !u.Hostile) continue;
    // A distance is never below either of its sides: farther than the range along x or y is out
    // of range, and most creatures are.
    if (std::abs(u.X - me.X) > kTabRange || std::abs(u.Y - me.Y) > kTabRange) continue;
    const double d = DistanceBetween(me, u);
    if (d <= kTabRange && std::fabs(BearingOffset(me, u.X, u.Y)) <= 90.0 && InSight(me, u)) found.emplace_back(d, u.Id);
  }
  std::sort(found.begin(), found.end());
  if (found.empty()) {
    Note(ch, "tab", "nothing in front");
    return;
  }
  // Tab cycles: the nearest, unless it is already the target and another one is there.
  int32_t pick = found[0].second;
  if (pick == me.TargetId && found.size() > 1) pick = found[1].second;
  SetTarget(ch, *c, pick);
}

void TPracticeWorld::TargetByName(int32_t ch, const std::string& name) {
  TCharacter* c = Character(ch);
  if (!c) return;
  TUnit& me = CharUnit(*c);
  const TUnit* pet = Unit(c->PetUnitId);
  if (name == "target") return;
  if (name == "player") return SetTarget(ch, *c, me.Id);
  if (name == "pet") return SetTarget(ch, *c, pet && pet->Summoned ? pet->Id : 0);
  if (name == "pettarget") return SetTarget(ch, *c, pet && pet->Summoned && pet->Attacking ? pet->TargetId : 0);
  if (TUnit* u = FindUnitByName(name, me)) return SetTarget(ch, *c, u->Id);
  Note(ch, "target", "not found " + name);
}

void TPracticeWorld::TargetUnit(int32_t ch, int32_t unitId) {
  if (TCharacter* c = Character(ch); c && Unit(unitId)) SetTarget(ch, *c, unitId);
}

void TPracticeWorld::TargetLastTarget(int32_t ch) {
  if (TCharacter* c = Character(ch)) SetTarget(ch, *c, c->LastTargetId);
}

void TPracticeWorld::TargetLastEnemy(int32_t ch) {
  if (TCharacter* c = Character(ch)) SetTarget(ch, *c, c->LastEnemyId);
}

void TPracticeWorld::ClearTarget(int32_t ch) {
  if (TCharacter* c = Character(ch)) SetTarget(ch, *c, 0);
}

void TPracticeWorld::Assist(int32_t ch, const std::string& name) {
  TCharacter* c = Character(ch);
  if (!c) return;
  const TUnit* leader = FindUnitByName(name, CharUnit(*c));
  if (!leader || leader->Kind != TUnitKind::Character) return Note(ch, "assist", "not found " + name);
  SetTarget(ch, *c, leader->TargetId);
}

void TPracticeWorld::Follow(int32_t ch, const std::string& name) {
  TCharacter* c = Character(ch);
  if (!c) return;
  const TUnit* leader = FindUnitByName(name, CharUnit(*c));
  if (!leader || leader->Kind != TUnitKind::Character || leader->Id == c->UnitId)
    return Note(ch, "follow", "not found " + name);
  c->FollowId = leader->Id;
  Note(ch, "follow", name);
}

// --- Death ----------------------------------------------------------------------------------------

void TPracticeWorld::CharacterDies(TUnit& u) {
  const int32_t ch = CharacterIndexOfUnit(u.Id);
  TCharacter& c = *Character(ch);
  LeaveForm(ch, c);
  u.Dead = true;
  u.Health = 0;
  c.Casting.reset();
  c.AutoMelee = c.AutoRanged = c.Sitting = false;
  c.Forward = c.Backward = c.Left = c.Right = false;
  c.Bobber.Active = false;
  c.CorpseX = u.X, c.CorpseY = u.Y;
  u.RootedUntil = 0;
  std::erase_if(u.Auras, [](const TAura& a) { return a.Name == "Nourriture" || a.Name == "Boisson"; });
  Note(ch, "death", u.Name);
}

void TPracticeWorld::Release(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  TUnit& u = CharUnit(*c);
  if (!u.Dead || c->Ghost) return Note(ch, "release", "refused");
  c->Ghost = true;
  const TOtherZone* zone = u.Zone.empty() ? nullptr : OtherZone(u.Zone);
  u.X = zone ? zone->GraveyardX : GraveyardX;
  u.Y = zone ? zone->GraveyardY : GraveyardY;
  u.Health = 1;
  u.Auras.clear();
  SetAura(u, "Fantôme", false, 0, 0, 0);
  Note(ch, "release", "");
}

void TPracticeWorld::AcceptResurrection(int32_t ch) {
  TCharacter* c = Character(ch);
  if (!c) return;
  TUnit& u = CharUnit(*c);
  if (!c->Ghost || std::hypot(u.X - c->CorpseX, u.Y - c->CorpseY) > kResurrectRange)
    return Note(ch, "resurrection", "refused");
  c->Ghost = false;
  u.Dead = false;
  u.X = c->CorpseX, u.Y = c->CorpseY;
  u.Health = std::max(1, u.HealthMax / 2);
  u.Power = u.PowerKind == 1 ? 0 : u.PowerMax / 2;
  RemoveAura(u, "Fantôme");
  SetAura(u, "Mal de la résurrection", true, kSicknessMs, 0, 0);
  c->CorpseX = c->CorpseY = 0;
  Note(ch, "resurrection", "");
}

// --- Zones ----------------------------------------------------------------------------------------

bool TPracticeWorld::Travel(int32_t ch, const std::string& zone, double x, double y) {
  TCharacter* c = Character(ch);
  if (!c) return false;
  TUnit& u = CharUnit(*c);
  if (!KnowsZone(zone) || u.Dead || c->Ghost || c->Casting || InCombat(*c)) {
    Note(ch, "zone", "refused " + zone);
    return false;
  }
  SetTarget(ch, *c, 0);
  c->FollowId = 0;
  c->Sitting = false;
  c->Bobber.Active = false;
  u.Zone = zone == Zone ? std::string() : zone;
  u.X = x, u.Y = y;
  if (TUnit* pet = Unit(c->PetUnitId)) {
    pet->Zone = u.Zone;
    pet->X = x + 200, pet->Y = y;
    pet->Attacking = false;
    pet->TargetId = 0;
  }
  Note(ch, "zone", zone);
  return true;
}

}  // namespace practice
