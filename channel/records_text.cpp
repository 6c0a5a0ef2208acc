// Records as named fields, for the diagnostics (the inspector tool and the "Orvane" tab).
#include <string>

#include "channel/interfaceorvane_unit.h"
#include "channel/records_unit.h"

namespace {

std::string Join(const std::vector<int32_t>& v) {
  std::string s;
  // The separator goes before each entry but the first, so {12, 7} gives "12,7" and an empty list
  // gives an empty text.
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s;
}

// Collects name and value pairs in call order, which is the order the diagnostics receive them.
// Each adder returns the object itself, so a whole record can be written as one chained expression
// ending in Take.
class TFields {
 public:
  TFields& operator()(const std::string& name, int32_t value) {
    FList.emplace_back(name, std::to_string(value));
    return *this;
  }
  TFields& Text(const std::string& name, const std::string& value) {
    FList.emplace_back(name, value);
    return *this;
  }
  // Both fields are added even when a list is empty, so a unit without buffs still shows the two
  // names.
  TFields& Buffs(const TBuffBlock& b) {
    FList.emplace_back("Buffs", Join(b.Buffs));
    FList.emplace_back("Debuffs", Join(b.Debuffs));
    return *this;
  }
  // Moves the list out instead of copying it, so it must be the last call: the object no longer
  // holds the fields afterwards.
  TFieldList Take() { return std::move(FList); }

 private:
  TFieldList FList;
};

// The reader moves the decoding position of l, hence the non-const reference; DescribeRecord
// passes its own copy.
TFieldList Describe1(TLigne& l) {
  const TRecordType1 r = ReadRecordType1(l);
  return TFields()("NameIndex", r.NameIndex)("ClassIndex", r.ClassIndex)("RaceIndex", r.RaceIndex)("Level", r.Level)(
             "HealthMax", r.HealthMax)("PowerKind", r.PowerKind)("PowerMax", r.PowerMax)("Money", r.Money)("XP", r.XP)(
             "XPMax", r.XPMax)("SubZoneIndex", r.SubZoneIndex)("ZoneIndex", r.ZoneIndex)("InGroup", r.InGroup)(
             "Account", r.Account)
      .Take();
}

TFieldList Describe3(TLigne& l) {
  const TRecordType3 r = ReadRecordType3(l);
  return TFields()("NameIndex", r.NameIndex)("Health", r.Health)("Power", r.Power)("ComboPoints", r.ComboPoints)(
             "FullControl", r.FullControl)("Stealthed", r.Stealthed)("InCombat", r.InCombat)("CastIndex", r.CastIndex)(
             "ChannelIndex", r.ChannelIndex)("X", r.X)("Y", r.Y)("InInstance", r.InInstance)(
             "TargetIndex", r.TargetIndex)("Action1Auto", r.Action1Auto)("Action2Auto", r.Action2Auto)(
             "OutOfRange", r.OutOfRange)("Distance", r.Distance)("BackTurned", r.BackTurned)("TooClose", r.TooClose)(
             "OutOfSight", r.OutOfSight)("Sitting", r.Sitting)("Dead", r.Dead)("CorpseX", r.CorpseX)(
             "CorpseY", r.CorpseY)("LootX", r.LootX)("LootY", r.LootY)("MailboxX", r.MailboxX)("MailboxY", r.MailboxY)(
             "InnkeeperX", r.InnkeeperX)("InnkeeperY", r.InnkeeperY)
      .Buffs(r.Buffs)
      .Take();
}

TFieldList Describe5(TLigne& l) {
  const TRecordType5 r = ReadRecordType5(l);
  return TFields()("NameIndex", r.NameIndex)("Health", r.Health)("Level", r.Level)("Power", r.Power)(
             "InCombat", r.InCombat)("IsPlayer", r.IsPlayer)("IsElite", r.IsElite)
      .Buffs(r.Buffs)
      .Take();
}

TFieldList Describe8(TLigne& l) {
  const TRecordType8 r = ReadRecordType8(l);
  return TFields()("NameIndex", r.NameIndex)("Health", r.Health)("HealthMax", r.HealthMax)("Level", r.Level)(
             "Power", r.Power)("PowerMax", r.PowerMax)("TargetIndex", r.TargetIndex)("InCombat", r.InCombat)(
             "Happiness", r.Happiness)
      .Buffs(r.Buffs)
      .Take();
}

TFieldList Describe10(TLigne& l) {
  TFields f;
  int32_t k = 1;
  // The reader returns a temporary record; looping directly over its data member keeps the whole
  // record alive until the loop ends. Going through a function that returns a reference to the
  // list would not give that guarantee before C++23.
  for (const TSpellEntry& e : ReadRecordType10(l).Entries) {
    // Numbering starts at 1, so the first entry gives Entry1.Offset, Entry1.BookType and
    // Entry1.DescIndex. The prefix keeps names distinct within one flat list.
    const std::string p = "Entry" + std::to_string(k++) + ".";
    f(p + "Offset", e.Offset)(p + "BookType", e.BookType)(p + "DescIndex", e.DescIndex);
  }
  return f.Take();
}

TFieldList Describe11(TLigne& l) {
  TFields f;
  int32_t k = 1;
  // Lists the slots the reader kept, not the count announced: with a length byte of 11 and 3 slots
  // announced, the names stop at Slot2.
  for (const TSlotEntry& e : ReadRecordType11(l).Slots) {
    const std::string p = "Slot" + std::to_string(k++) + ".";
    f(p + "Bag", e.Bag)(p + "Slot", e.Slot)(p + "LinkIndex", e.LinkIndex)(p + "CountOrBroken", e.CountOrBroken);
  }
  return f.Take();
}

TFieldList Describe12(TLigne& l) {
  const TRecordType12 r = ReadRecordType12(l);
  return TFields()("NameIndex", r.NameIndex)("Position", r.Position)("Health", r.Health)("HealthMax", r.HealthMax)(
             "Level", r.Level)("Power", r.Power)("PowerMax", r.PowerMax)("InCombat", r.InCombat)("X", r.X)("Y", r.Y)
      .Buffs(r.Buffs)
      .Take();
}

}  // namespace

// Tests no checksum: the fields show whatever the bytes decode to, so a caller that needs a
// verified line must check it first.
TFieldList DescribeRecord(int32_t type, const TLigne& line) {
  TLigne l = line;  // reading moves the decoding position
  switch (type) {
    case 1: return Describe1(l);
    case 2:
    // Types 2 and 6 share one layout. The string goes through Text because operator() takes
    // numbers.
    case 6: {
      const TRecordString r = ReadRecordString(l);
      return TFields()("Index", r.Index)("Part", r.Part)("Parts", r.Parts).Text("Text", r.Text).Take();
    }
    case 3: return Describe3(l);
    case 5: return Describe5(l);
    case 7: {
      const TRecordType7 r = ReadRecordType7(l);
      return TFields()("MainHand", r.MainHand)("OffHand", r.OffHand).Take();
    }
    case 8: return Describe8(l);
    case 10: return Describe10(l);
    case 11: return Describe11(l);
    case 12: return Describe12(l);
    // A type without a record gives an empty list, not an error.
    default: return {};
  }
}
