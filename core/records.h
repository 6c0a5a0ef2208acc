// The plain records of the pixel block, field by field. They carry no behaviour: the channel reads
// them from a line, the model is changed from them, the inspector prints them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A buff block: the string indexes of the buffs, then of the debuffs.
struct TBuffBlock {
  std::vector<int32_t> Buffs;
  std::vector<int32_t> Debuffs;
};

struct TRecordType1 {
  int32_t NameIndex, ClassIndex, RaceIndex, Level, HealthMax, PowerKind, PowerMax, Money, XP, XPMax;
  int32_t SubZoneIndex, ZoneIndex, InGroup, Account;
};

struct TRecordType3 {
  int32_t NameIndex, Health, Power, ComboPoints, FullControl, Stealthed, InCombat, CastIndex, ChannelIndex;
  int32_t X, Y, InInstance, TargetIndex, Action1Auto, Action2Auto, OutOfRange, Distance, BackTurned, TooClose;
  int32_t OutOfSight, Sitting, Dead, CorpseX, CorpseY, LootX, LootY, MailboxX, MailboxY, InnkeeperX, InnkeeperY;
  TBuffBlock Buffs;
};

struct TRecordType5 {
  int32_t NameIndex, Health, Level, Power, InCombat, IsPlayer, IsElite;
  TBuffBlock Buffs;
};

struct TRecordString {
  int32_t Index, Part, Parts;
  std::string Text;
};

struct TRecordType7 {
  int32_t MainHand, OffHand;
};

struct TRecordType8 {
  int32_t NameIndex, Health, HealthMax, Level, Power, PowerMax, TargetIndex, InCombat, Happiness;
  TBuffBlock Buffs;
};

struct TSpellEntry {
  int32_t Offset, BookType, DescIndex;
};
struct TRecordType10 {
  std::vector<TSpellEntry> Entries;
};

struct TSlotEntry {
  int32_t Bag, Slot, LinkIndex, CountOrBroken;
};
struct TRecordType11 {
  std::vector<TSlotEntry> Slots;
};

struct TRecordType12 {
  int32_t NameIndex, Position, Health, HealthMax, Level, Power, PowerMax, InCombat, X, Y;
  TBuffBlock Buffs;
};
