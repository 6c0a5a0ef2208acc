/*
 * Turns the payload of a captured line into plain structs, using the decoding position kept in the
 * line itself. Each record reader starts by setting that position to byte 4, so the same line can
 * be read again; after that, the order and sizes of the Decode calls are the layout, and swapping
 * two of them shifts what follows. Variable-length parts come last, led by their counts. No
 * checksum is tested here. The item-name helpers work on link texts alone.
 */
#include "channel/records_unit.h"

#include <algorithm>

#include "channel/interfaceorvane_unit.h"

namespace {

// How many entries of `size` bytes fit in the payload after its count byte.
int32_t Fitting(const TLigne& l, int32_t announced, int32_t size) {
  // The inner max keeps the upper bound at 0 for an empty payload, as clamp needs. With length 70
  // and size 5, 69 / 5 allows 13 entries, so 20 announced become 13.
  return std::clamp(announced, 0, std::max(0, l.GetTotalDataSize() - 1) / size);
}

// Bytes 2, 0, 5, 1, 0 give {5, 256} and leave the position just after them.
std::vector<int32_t> ReadIndexes(TLigne& l) {
  // Read as the add-on wrote it. A count larger than the payload (which a line that passed its
  // checksum does not carry) would read the checksum bytes, then zeros past the line: bounded by the
  // byte, it never leaves the line.
  const int32_t n = l.Decode(1);
  std::vector<int32_t> v;
  v.reserve(static_cast<size_t>(std::max(0, n)));
  for (int32_t i = 0; i < n; ++i) v.push_back(l.Decode(2));
  return v;
}

}  // namespace

// The debuffs start where the buffs end, so the order matters. Callers must already stand on the
// buffs' count byte.
TBuffBlock ReadBuffBlock(TLigne& l) {
  TBuffBlock b;
  b.Buffs = ReadIndexes(l);
  b.Debuffs = ReadIndexes(l);
  return b;
}

TRecordType1 ReadRecordType1(TLigne& l) {
  TRecordType1 r{};
  r.NameIndex = l.Decode(4, 2);
  r.ClassIndex = l.Decode(2);
  r.RaceIndex = l.Decode(2);
  r.Level = l.Decode(1);
  r.HealthMax = l.Decode(3);
  r.PowerKind = l.Decode(1);
  r.PowerMax = l.Decode(3);
  // Four-byte fields come back signed: a value of 2^31 or more turns negative.
  r.Money = l.Decode(4);
  r.XP = l.Decode(4);
  r.XPMax = l.Decode(4);
  r.SubZoneIndex = l.Decode(2);
  r.ZoneIndex = l.Decode(2);
  r.InGroup = l.Decode(1);
  r.Account = l.Decode(1);
  return r;
}

TRecordString ReadRecordString(TLigne& l) {
  TRecordString r{};
  r.Index = l.Decode(4, 2);
  r.Part = l.Decode(1);
  r.Parts = l.Decode(1);
  // The characters stop where the payload does, whatever length the part announces.
  const int32_t length = std::min(l.Decode(1), std::max(0, l.GetTotalDataSize() - 5));
  if (length > 0) {
    // Byte by byte as Decode(1) reads them: those past the line's end read as 0.
    const int32_t from = l.DecodageIndex;
    r.Text.assign(static_cast<size_t>(length), '\0');
    for (int32_t i = 0; i < length; ++i) r.Text[static_cast<size_t>(i)] = static_cast<char>(l.Byte(from + i));
    // Byte does not move the position, so it is advanced by hand, as Decode would have done.
    l.DecodageIndex = from + length;
  }
  return r;
}

// The fixed fields fill bytes 4 to 55. With the longest payload that can pass the checksum, 70
// bytes, 18 remain for the buff block: two counts and 8 indexes in total.
TRecordType3 ReadRecordType3(TLigne& l) {
  TRecordType3 r{};
  r.NameIndex = l.Decode(4, 2);
  r.Health = l.Decode(3);
  r.Power = l.Decode(3);
  r.ComboPoints = l.Decode(1);
  r.FullControl = l.Decode(1);
  r.Stealthed = l.Decode(1);
  r.InCombat = l.Decode(1);
  r.CastIndex = l.Decode(2);
  r.ChannelIndex = l.Decode(2);
  r.X = l.Decode(3);
  r.Y = l.Decode(3);
  r.InInstance = l.Decode(1);
  r.TargetIndex = l.Decode(2);
  r.Action1Auto = l.Decode(1);
  r.Action2Auto = l.Decode(1);
  r.OutOfRange = l.Decode(1);
  r.Distance = l.Decode(1);
  r.BackTurned = l.Decode(1);
  r.TooClose = l.Decode(1);
  r.OutOfSight = l.Decode(1);
  r.Sitting = l.Decode(1);
  r.Dead = l.Decode(1);
  r.CorpseX = l.Decode(3);
  r.CorpseY = l.Decode(3);
  r.LootX = l.Decode(2);
  r.LootY = l.Decode(2);
  r.MailboxX = l.Decode(2);
  r.MailboxY = l.Decode(2);
  r.InnkeeperX = l.Decode(2);
  r.InnkeeperY = l.Decode(2);
  r.Buffs = ReadBuffBlock(l);
  return r;
}

TRecordType5 ReadRecordType5(TLigne& l) {
  TRecordType5 r{};
  r.NameIndex = l.Decode(4, 2);
  // Two bytes here, against three in types 3, 8 and 12.
  r.Health = l.Decode(2);
  r.Level = l.Decode(1);
  r.Power = l.Decode(2);
  r.InCombat = l.Decode(1);
  r.IsPlayer = l.Decode(1);
  r.IsElite = l.Decode(1);
  r.Buffs = ReadBuffBlock(l);
  return r;
}

TRecordType7 ReadRecordType7(TLigne& l) {
  TRecordType7 r{};
  r.MainHand = l.Decode(4, 1);
  r.OffHand = l.Decode(1);
  return r;
}

TRecordType8 ReadRecordType8(TLigne& l) {
  TRecordType8 r{};
  r.NameIndex = l.Decode(4, 2);
  r.Health = l.Decode(3);
  r.HealthMax = l.Decode(3);
  r.Level = l.Decode(1);
  r.Power = l.Decode(3);
  r.PowerMax = l.Decode(3);
  r.TargetIndex = l.Decode(2);
  r.InCombat = l.Decode(1);
  r.Happiness = l.Decode(1);
  r.Buffs = ReadBuffBlock(l);
  return r;
}

TRecordType10 ReadRecordType10(TLigne& l) {
  TRecordType10 r;
  // Decode(4, 1) also moves the position to byte 5, where the first entry starts.
  const int32_t n = Fitting(l, l.Decode(4, 1), 5);
  r.Entries.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TSpellEntry e{};
    e.Offset = l.Decode(2);
    e.BookType = l.Decode(1);
    e.DescIndex = l.Decode(2);
    r.Entries.push_back(e);
  }
  return r;
}

TRecordType11 ReadRecordType11(TLigne& l) {
  TRecordType11 r;
  const int32_t n = Fitting(l, l.Decode(4, 1), 5);
  r.Slots.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TSlotEntry e{};
    e.Bag = l.Decode(1);
    e.Slot = l.Decode(1);
    e.LinkIndex = l.Decode(2);
    e.CountOrBroken = l.Decode(1);
    r.Slots.push_back(e);
  }
  return r;
}

TRecordType12 ReadRecordType12(TLigne& l) {
  TRecordType12 r{};
  r.NameIndex = l.Decode(4, 2);
  r.Position = l.Decode(1);
  r.Health = l.Decode(3);
  r.HealthMax = l.Decode(3);
  r.Level = l.Decode(1);
  r.Power = l.Decode(3);
  r.PowerMax = l.Decode(3);
  r.InCombat = l.Decode(1);
  r.X = l.Decode(3);
  r.Y = l.Decode(3);
  r.Buffs = ReadBuffBlock(l);
  return r;
}

// The view points into the caller's characters and must not outlive them.
std::string_view ItemNameInLink(std::string_view link) {
  // Without this case the missing closing mark would give an empty name.
  if (link == "slotvide") return link;
  const size_t openAt = link.find("|h[");
  const size_t closeAt = link.find("]|h");
  const int64_t a = openAt == std::string_view::npos ? 0 : static_cast<int64_t>(openAt) + 1;
  const int64_t b = closeAt == std::string_view::npos ? 0 : static_cast<int64_t>(closeAt) + 1;
  // Positions count from 1, with 0 for not found. In "|h[Epee]|h", a is 1 and b is 8, so
  // characters 4 to 7 are kept: "Epee".
  const int64_t from = a + 3, to = std::min<int64_t>(b - 1, static_cast<int64_t>(link.size()));
  // Covers an empty name and a missing "]|h", where to is -1, before the length is cast to
  // unsigned.
  if (to < from) return std::string_view();
  return link.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// Copies the view, so the result can outlive link.
std::string ItemNameFromLink(const std::string& link) { return std::string(ItemNameInLink(link)); }
