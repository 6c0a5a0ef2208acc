// The typed records of the pixel block, field by field, as read from a line. Reading a record and
// applying it to the model are separate steps, so that the diagnostics (the inspector tool, the
// "Orvane" tab) show exactly what the reader sees.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TLigne;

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

// Readers: Decode(4, size) for the first field, then each field in sequence. Entry counts are
// limited to what the line's payload can hold.
TBuffBlock ReadBuffBlock(TLigne& l);
TRecordType1 ReadRecordType1(TLigne& l);
TRecordString ReadRecordString(TLigne& l);
TRecordType3 ReadRecordType3(TLigne& l);
TRecordType5 ReadRecordType5(TLigne& l);
TRecordType7 ReadRecordType7(TLigne& l);
TRecordType8 ReadRecordType8(TLigne& l);
TRecordType10 ReadRecordType10(TLigne& l);
TRecordType11 ReadRecordType11(TLigne& l);
TRecordType12 ReadRecordType12(TLigne& l);

// A record as named fields and values, for the diagnostics; empty for lines 4 and 9.
using TFieldList = std::vector<std::pair<std::string, std::string>>;
TFieldList DescribeRecord(int32_t type, const TLigne& line);

// The item name inside a game link «...|h[Name]|h...»; "slotvide" stays as it is.
std::string ItemNameFromLink(const std::string& link);
