// The practice world: one zone, its creatures, and the characters of the practice windows, on a
// clock it is given. Simple deterministic rules; every random draw goes through the platform's one
// seeded generator. No drawing and no platform windows here: the add-on encoder and the front-ends
// read the world, the input interpreter acts on it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "practice/practice_log.h"

namespace practice {

// Map units are the add-on's map coordinates (a zone spans about 0 to 1 000 000).
constexpr double kRunSpeed = 700.0;   // units per second, forward (Z)
constexpr double kBackSpeed = 450.0;  // units per second, backward (S)
// Q or D held for a full turn. A little slower than the 1500 ms the program assumes, as a real client
// never turns exactly as computed: headings come out short and are corrected from the next steps.
constexpr double kTurnMsPerTurn = 1560.0;
constexpr double kCreatureSpeed = 600.0;  // a creature chasing its attacker
constexpr double kMeleeRange = 500.0;
constexpr double kTabRange = 3000.0;  // Tab finds hostiles in front within this distance
constexpr double kLootRange = 4000.0;
constexpr double kAggroRange = 600.0;
constexpr double kResurrectRange = 3000.0;
constexpr double kNetRange = 2000.0;                   // a creature's net reaches this far
constexpr uint64_t kBlockedEvadeMs = 5000;             // a creature that cannot get any closer gives up
constexpr double kEvadeRange = 8000.0;                 // a creature this far from home gives up
constexpr uint64_t kCoatingMs = 30 * 60 * 1000;        // a weapon coating wears off
constexpr uint64_t kHappinessStepMs = 10 * 60 * 1000;  // a pet grows one step less happy
constexpr uint64_t kWellFedEatMs = 10000;              // eating buff food this long gives its buff
constexpr uint64_t kWellFedMs = 15 * 60 * 1000;        // and the buff lasts this long
constexpr uint64_t kStepMs = 50;
constexpr uint64_t kFlagMs = 1000;  // how long an error flag (range, facing) stays reported
constexpr uint64_t kSicknessMs = 60000;
constexpr uint64_t kGlobalCooldownMs = 1500;
constexpr double kStealthSpeed = 0.7;        // walking in stealth, a share of the usual speed
constexpr double kStealthAggro = 1.0 / 3.0;  // creatures notice a stealthed character this much closer
constexpr int32_t kMaxComboPoints = 5;
constexpr int32_t kEnergyMax = 100;  // energy in cat form
constexpr int32_t kRageMax = 100;    // rage in bear form
constexpr uint64_t kWeakenedSoulMs = 15000;
constexpr int32_t kBookSpell = 1;
constexpr int32_t kBookPet = 2;

enum class TUnitKind { Creature, Character, Pet };

enum class TSpellEffect {
  None,
  Damage,
  Dot,
  Drain,
  Heal,
  Buff,
  Summon,
  PetHeal,
  ManaTap,
  MeleeToggle,
  RangedToggle,
  Conjure,
  Feed,
  Fear,
  Revive,
  Strike,      // melee strike; with energy, one combo point on the target
  Finisher,    // spends the combo points on the target: Amount x points
  Form,        // enters or leaves a shapeshift form
  Root,        // holds a creature in place
  Shield,      // absorbs damage, then the shielded unit's soul is weakened
  WeaponBuff,  // a buff named after the main-hand weapon: more melee damage
  Protection,  // a buff that lowers the melee damage taken
  Stealth,     // enters or leaves stealth
  FeignDeath   // the creatures fighting the caster leave it (for its pet, or home)
};

// Power kinds: what a unit's Power holds.
constexpr int32_t kPowerMana = 0, kPowerRage = 1, kPowerFocus = 2, kPowerEnergy = 3;

struct TAura {
  std::string Name;
  bool Debuff = false;
  uint64_t Until = 0;      // 0: until removed
  int32_t TickAmount = 0;  // damage (debuff) or healing per tick, every 2000 ms
  uint64_t NextTick = 0;
  int32_t SourceId = 0;
  int32_t Absorb = 0;  // a shield: damage it still takes in
  int32_t Armor = 0;   // taken off each melee blow received
};

struct TPracticeSpell {
  int32_t Offset = 0;
  int32_t BookType = kBookSpell;
  std::string Name;
  std::string Rank;  // "Rang 2", or empty
  int32_t Cost = 0;
  int32_t CastMs = 0;  // 0: instant
  bool Channel = false;
  int32_t CooldownMs = 0;
  TSpellEffect Effect = TSpellEffect::None;
  int32_t Amount = 0;
  int32_t Range = 3000;
  int32_t MinRange = 0;
  int32_t DurationMs = 0;
  std::string Aura;        // buff or debuff name; the spell's name when empty
  int32_t PowerKind = -1;  // what the cost is paid in; -1: the character's own power kind
  uint64_t ReadyAt = 0;
  std::string Description() const { return Name + ";" + Rank + ";" + std::to_string(Cost); }
  std::string AuraName() const { return Aura.empty() ? Name : Aura; }
};

struct TItemKind {
  std::string Name;
  std::string Kind;  // nourriture, boisson, bandage, soins, mana, arme, poison, pierre, huile, parchemin, conteneur,
                     // canne, divers
  int32_t Value = 0;
  std::string Buff;  // parchemin: the buff it gives; nourriture: the buff after eating it for a while;
                     // conteneur: what it holds (Value of them)
  int32_t Id = 0;
  std::string Link() const;
};

struct TSlot {
  std::string Item;  // empty: the slot is empty
  int32_t Count = 0;
  bool Broken = false;
};

struct TUnit {
  int32_t Id = 0;
  TUnitKind Kind = TUnitKind::Creature;
  std::string Name;
  int32_t Level = 1;
  int32_t Health = 100, HealthMax = 100;
  int32_t Power = 0, PowerMax = 0, PowerKind = 0;
  double X = 0, Y = 0, Heading = 0;  // heading in degrees: 0 towards +X, 90 towards -Y
  double HomeX = 0, HomeY = 0;
  // The zone the unit is in; empty for the world's own zone ([Monde]). Units of different zones
  // never meet: every zone has its own map coordinates.
  std::string Zone;
  bool Hostile = false, Elite = false;
  std::vector<TAura> Auras;
  bool Dead = false;
  uint64_t DiedAt = 0;
  int32_t RespawnMs = 60000;
  int32_t TargetId = 0;  // characters: their target; creatures and pets: whom they fight
  int32_t FirstAttackerId = 0;
  uint64_t NextSwing = 0;
  int32_t Damage = 5;  // per melee swing
  uint64_t FearedUntil = 0;
  int32_t NetMs = 0;         // creatures: how long the net they throw at a target out of reach holds it
  bool NetThrown = false;    // once a fight
  uint64_t RootedUntil = 0;  // caught in a net: no walking, turning still works
  // Creatures: since when the chase has brought them no closer than ChaseClosest (0: not chasing).
  uint64_t ChaseStillSince = 0;
  double ChaseClosest = 0;
  bool Returning = false;  // creatures: walking home after giving up a chase
  // Corpse
  std::vector<std::pair<std::string, int32_t>> Loot;
  int32_t Money = 0;
  bool HasLoot = false, Skinnable = false, Looted = false, Skinned = false;
  std::string SkinItem = "Cuir léger";
  int32_t OwnerId = 0;  // pets: the character's unit id
  int32_t Happiness = 3;
  bool Attacking = false;  // pets: sent against a target
  bool Summoned = true;    // pets: out (alive or dead) rather than dismissed
  bool HasAura(std::string_view name) const;
  int32_t HealthPercent() const;
};

struct TCasting {
  int32_t SpellIndex = -1;  // into the caster's character's Spells
  int32_t CasterId = 0;
  int32_t TargetId = 0;
  uint64_t Start = 0, End = 0, NextTick = 0;
};

struct TBobber {
  bool Active = false;
  uint64_t ShowAt = 0, BiteAt = 0, BiteEnd = 0;
  bool BiteLogged = false;
  int32_t CenterX = 0, CenterY = 0;  // Orvane coordinates, the fishing band
  bool Visible(uint64_t now) const { return Active && now >= ShowAt; }
  bool Biting(uint64_t now) const { return Visible(now) && now >= BiteAt && now < BiteEnd; }
};

struct TCharacter {
  int32_t UnitId = 0;
  std::string Classe, Race;
  int32_t Xp = 0, XpMax = 1000, Money = 0, Account = 1;
  bool InGroup = false;
  std::vector<TPracticeSpell> Spells;                 // both books
  std::map<std::pair<int32_t, int32_t>, TSlot> Bags;  // (bag, slot); bag 5 = equipment
  std::vector<int32_t> BagSizes{16, 0, 0, 0, 0};
  int32_t PetUnitId = 0;
  std::map<std::string, int32_t> Skills;  // "Dépeçage", "Pêche", ...
  // Keys and the chat line, as the game client sees them
  bool Forward = false, Backward = false, Left = false, Right = false, Shift = false, Ctrl = false;
  bool ChatOpen = false, MapOpen = false, BagsOpen = false;
  std::string ChatLine;
  uint64_t JumpUntil = 0;
  // Fight
  std::optional<TCasting> Casting;
  uint64_t GlobalReadyAt = 0;
  bool AutoMelee = false, AutoRanged = false;
  uint64_t NextMelee = 0, NextRanged = 0;
  int32_t LastTargetId = 0, LastEnemyId = 0;
  uint64_t LastCombatAt = 0;
  uint64_t HorsPorteeUntil = 0, DosUntil = 0, TropPresUntil = 0, HorsVueUntil = 0;
  bool Sitting = false;
  bool EnchantMainHand = false, EnchantOffHand = false;
  uint64_t EnchantMainHandUntil = 0, EnchantOffHandUntil = 0;  // coatings wear off
  uint64_t NextHappinessDrop = 0;                              // a pet grows hungry
  uint64_t WellFedAt = 0;                            // eating buff food: when its buff comes (0: not eating any)
  std::string WellFedBuff;                           // and which buff
  int32_t ClickerPresses = 0;                        // the H key, pressed in the game
  std::pair<int32_t, int32_t> PendingApply{-1, -1};  // a weapon coating waiting for its weapon
  bool FeedPending = false;                          // the feeding spell waits for a click on food
  bool FoodOnCursor = false;                         // food picked up from the bags, waiting to be dropped on the pet
  int32_t FollowId = 0;
  // Combo points: they belong to one target; a new target starts from none.
  int32_t ComboTargetId = 0, ComboPoints = 0;
  // Shapeshift form: the aura of the form (empty: none), and the mana put aside meanwhile.
  std::string Form;
  int32_t FormSavedPowerKind = 0, FormSavedPower = 0, FormSavedPowerMax = 0;
  int32_t WeaponBuffBonus = 0;  // melee bonus while the weapon's own buff is on
  uint64_t FeigningUntil = 0;   // playing dead: creatures take no notice meanwhile
  std::string FeignAura;
  // Death
  bool Ghost = false;
  double CorpseX = 0, CorpseY = 0;
  // Add-on state
  bool IlsMode = false;
  int32_t LootLatchId = 0;
  TBobber Bobber;
  uint64_t NextRegen = 0;
};

// A rock: nobody walks through it, nothing is seen or shot through it.
struct TObstacle {
  double X = 0, Y = 0, Radius = 0;
};

// A zone of the world besides its own: the name the add-on reports, the sub-zone, and where its
// dead come back as ghosts.
struct TOtherZone {
  std::string Name, SubZone;
  double GraveyardX = 0, GraveyardY = 0;
};

struct TFishingSpot {
  double X = 0, Y = 0, Radius = 0;
  std::string Fish;
};

class TPracticeWorld {
 public:
  // --- Building (scenario loading) ---
  TUnit& AddUnit(TUnitKind kind);
  TCharacter& AddCharacter(TUnit& unit);
  void AddItemKind(TItemKind kind);
  std::string Zone = "Durotar", SubZone;
  double GraveyardX = 0, GraveyardY = 0;
  std::vector<TFishingSpot> FishingSpots;
  std::vector<TObstacle> Obstacles;  // they stand in the world's own zone
  std::vector<TOtherZone> OtherZones;
  int32_t XpPerLevelStep = 400;

  // --- Reading ---
  uint64_t Now() const { return FNow; }
  TPracticeLog& Log() { return FLog; }
  const TPracticeLog& Log() const { return FLog; }
  int32_t CharacterCount() const { return static_cast<int32_t>(FCharacters.size()); }
  // 1-based; nullptr outside 1..CharacterCount(). (Inline, as Unit: every step and every record
  // asks for them many times.)
  TCharacter* Character(int32_t index) {
    return index >= 1 && index <= CharacterCount() ? &FCharacters[static_cast<size_t>(index - 1)] : nullptr;
  }
  const TCharacter* Character(int32_t index) const {
    return index >= 1 && index <= CharacterCount() ? &FCharacters[static_cast<size_t>(index - 1)] : nullptr;
  }
  TUnit* Unit(int32_t id) {
    return id >= 1 && id <= static_cast<int32_t>(FUnits.size()) ? &FUnits[static_cast<size_t>(id - 1)] : nullptr;
  }
  const TUnit* Unit(int32_t id) const {
    return id >= 1 && id <= static_cast<int32_t>(FUnits.size()) ? &FUnits[static_cast<size_t>(id - 1)] : nullptr;
  }
  TUnit& CharUnit(TCharacter& c) { return *Unit(c.UnitId); }
  const TUnit& CharUnit(const TCharacter& c) const { return *Unit(c.UnitId); }
  const std::vector<TUnit>& Units() const { return FUnits; }
  const std::vector<TItemKind>& ItemKinds() const { return FItemKinds; }
  const TItemKind* ItemKind(const std::string& name) const;
  bool InCombat(const TCharacter& c) const;
  bool CreatureInCombat(const TUnit& u) const { return u.TargetId != 0 && !u.Dead; }
  // The party members of a character, its own unit excluded, in character order.
  std::vector<int32_t> PartyOf(const TCharacter& c) const;
  // The same, into members (emptied first).
  void PartyOf(const TCharacter& c, std::vector<int32_t>& members) const;
  bool HasPartyMembers(const TCharacter& c) const;  // !PartyOf(c).empty(), without the list
  bool IsLootable(const TUnit& u, const TCharacter& c) const;
  // Infinite between units of different zones.
  double DistanceBetween(const TUnit& a, const TUnit& b) const;
  // False when a rock stands between the two points (of the world's own zone).
  bool InSight(double ax, double ay, double bx, double by) const;
  bool InSight(const TUnit& a, const TUnit& b) const {
    return a.Zone == b.Zone && (!a.Zone.empty() || InSight(a.X, a.Y, b.X, b.Y));
  }
  // The zone and sub-zone names the add-on reports for a unit.
  const std::string& ZoneOf(const TUnit& u) const { return u.Zone.empty() ? Zone : u.Zone; }
  const std::string& SubZoneOf(const TUnit& u) const;
  // The zone of that name: nullptr for the world's own zone and for an unknown name.
  const TOtherZone* OtherZone(const std::string& name) const;
  // Whether a name is the world's own zone or one of the others.
  bool KnowsZone(const std::string& name) const { return name == Zone || OtherZone(name); }
  // Signed heading difference from a unit's heading to the direction of (x, y), -180..180.
  static double BearingOffset(const TUnit& from, double x, double y);
  int32_t CountItem(const TCharacter& c, const std::string& name) const;

  // --- Time ---
  // Runs the rules up to time t in steps of at most kStepMs (nothing when t is not later).
  void AdvanceTo(uint64_t t);

  // --- Actions of a character (index 1-based), as the game client carries them out ---
  void SetKey(int32_t ch, char key, bool down);  // 'Z', 'S', 'Q', 'D'
  void Jump(int32_t ch);
  // The H key: the clicker task's key. It does nothing in the world but is counted and shown.
  void PressClickerKey(int32_t ch);
  void TabTarget(int32_t ch);
  void ToggleMap(int32_t ch);
  bool CastSpell(int32_t ch, int32_t offset, int32_t bookType);
  void TargetByName(int32_t ch, const std::string& name);
  // Targets that very unit: the oracle player's way, which needs no name to tell units apart.
  void TargetUnit(int32_t ch, int32_t unitId);
  void TargetLastTarget(int32_t ch);
  void TargetLastEnemy(int32_t ch);
  // The combo points a character has on its current target.
  int32_t ComboPointsOnTarget(const TCharacter& c) const;
  bool Stealthed(const TUnit& u) const { return u.HasAura("Camouflage"); }
  void ClearTarget(int32_t ch);
  void PetAttack(int32_t ch);
  void PetFollow(int32_t ch);
  void UseContainerItem(int32_t ch, int32_t bag, int32_t slot);
  void PickupInventoryItem(int32_t ch, int32_t slot);
  void OpenAllBags(int32_t ch);
  void Stand(int32_t ch);
  void Assist(int32_t ch, const std::string& name);
  void Follow(int32_t ch, const std::string& name);
  void StartFishing(int32_t ch);
  void StartIls(int32_t ch);
  void Release(int32_t ch);
  void AcceptResurrection(int32_t ch);
  // The character, with its pet, taken to (x, y) of a zone, as a flight or a boat would: its
  // target dropped, its attacks stopped. Refused (false) in a fight, while casting, dead, or to a
  // zone the world does not know.
  bool Travel(int32_t ch, const std::string& zone, double x, double y);
  void LootCorpse(int32_t ch, int32_t unitId);
  void ClickBobber(int32_t ch);
  // A click on the food in the open bags: feeds at once after the feeding spell, otherwise takes the
  // food onto the cursor.
  void ClickFoodInBags(int32_t ch);
  // A click on the pet's portrait: the food on the cursor goes to the pet.
  void ClickPetPortrait(int32_t ch);
  void Note(int32_t ch, const std::string& kind, const std::string& text) { FLog.Add(FNow, ch, kind, text); }

 private:
  void Step(uint64_t dt);
  void StepCharacter(int32_t ch, uint64_t dt);
  void StepMovement(TCharacter& c, TUnit& u, uint64_t dt);
  void StepCasting(int32_t ch, TCharacter& c);
  void StepAutoAttacks(TCharacter& c);
  void StepRegen(TCharacter& c, TUnit& u);
  // Coatings wear off and pets grow hungry with time.
  void StepWear(TCharacter& c);
  void StepFishing(int32_t ch, TCharacter& c);
  void StepCreature(TUnit& u, uint64_t dt);
  // The box outside which a creature is farther than the aggro range from every character along
  // one axis at least, measured once per step before the creatures move (they never move a
  // character).
  void MeasureAggroBox();
  void StepPet(TUnit& pet, uint64_t dt);
  void StepAuras(TUnit& u);
  void Interrupt(int32_t ch, TCharacter& c, const std::string& why);
  bool CheckOffensive(int32_t ch, TCharacter& c, const TPracticeSpell& s, TUnit* caster);
  // The unit a friendly spell lands on: the current target when it is a character, otherwise the
  // caster (0 with a failure event when the friend cannot take it).
  int32_t FriendlyTarget(int32_t ch, TCharacter& c, const TPracticeSpell& s);
  void ApplyFriendly(int32_t ch, TCharacter& c, const TPracticeSpell& s, TUnit& target);
  void ToggleForm(int32_t ch, TCharacter& c, const TPracticeSpell& s);
  void LeaveForm(int32_t ch, TCharacter& c);
  void BreakStealth(TUnit& u);
  void FeignDeath(int32_t ch, TCharacter& c, const TPracticeSpell& s);
  void StopFeigning(TCharacter& c);
  // A creature gives up its fight: back home, healed, its debuffs gone.
  void GiveUp(TUnit& u);
  void ApplySpell(int32_t ch, TCharacter& c, const TPracticeSpell& s, int32_t casterId, int32_t targetId);
  void ApplyHarmful(int32_t ch, const TPracticeSpell& s, TUnit& caster, TUnit& target);
  void ApplySelf(int32_t ch, TCharacter& c, const TPracticeSpell& s);
  void DealDamage(TUnit& attacker, TUnit& victim, int32_t amount, const std::string& what);
  void Kill(TUnit& victim, TUnit& killer);
  void CharacterDies(TUnit& u);
  // The kill's experience for the character that tagged it and, in a party, for every member near
  // the kill (alive, in the same zone, within kXpShareReach), each its share by level.
  void ShareXp(int32_t ch, TCharacter& c, const TUnit& victim);
  void GainXp(int32_t ch, TCharacter& c, const TUnit& victim, double share);
  void SummonPet(int32_t ch, TCharacter& c, bool revive);
  void AddItem(TCharacter& c, const std::string& name, int32_t count);
  void ConsumeItem(TCharacter& c, std::pair<int32_t, int32_t> at);
  void MoveTowards(TUnit& u, double x, double y, double speed, uint64_t dt, double stopAt);
  // Moves a unit to (x, y) unless that is inside a rock: then it is pushed back to the rock's edge,
  // so that a unit walking at an angle slides along it and one walking straight at it stays put.
  void PlaceUnit(TUnit& u, double x, double y);
  int32_t CharacterIndexOfUnit(int32_t unitId) const;
  TUnit* FindUnitByName(const std::string& name, const TUnit& near);
  int32_t RollDamage(int32_t base);
  void SetTarget(int32_t ch, TCharacter& c, int32_t targetId);
  void SetAura(TUnit& u, const std::string& name, bool debuff, uint64_t durationMs, int32_t tick, int32_t source);
  void RemoveAura(TUnit& u, const std::string& name);

  uint64_t FNow = 0;
  struct TBox {
    double MinX, MaxX, MinY, MaxY;
  };
  TBox FAggroBox{};
  bool FStarted = false;
  int32_t FNextId = 1;
  std::vector<TUnit> FUnits;
  std::vector<TCharacter> FCharacters;
  std::vector<TItemKind> FItemKinds;
  std::unordered_map<std::string, size_t> FItemKindAt;  // name -> place in FItemKinds
  TPracticeLog FLog;
};

}  // namespace practice
