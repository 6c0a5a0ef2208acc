// The add-on side of the practice client: the string table it sends in parts, the twelve records
// of the pixel block built from the world, and the painting of the block at a window's real client
// size. Written from the wire format alone; it shares nothing with the program's decoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "practice/practice_world.h"

namespace practice {

constexpr int32_t kLineBytes = 75;
constexpr int32_t kMaxPayload = 70;
constexpr int32_t kMaxPartLength = 65;
constexpr int32_t kMaxEntriesPerRecord = 13;
using TLineBytes = std::array<uint8_t, kLineBytes>;
using TBlock = std::array<TLineBytes, 12>;

// Big-endian values appended one after the other, kept in place (the block is built many times a
// second). Bytes past kRoom, far more than a line carries, are counted but not kept.
class TPayload {
 public:
  static constexpr size_t kRoom = 128;
  // A value of one or two bytes (most of them) where there is room is written here, inline in the
  // records; anything else by PutAny.
  void Put(int64_t value, int32_t size) {
    if ((size == 1 || size == 2) && FSize + static_cast<size_t>(size) <= kRoom) {
      if (size == 2) FBytes[FSize++] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> 8);
      FBytes[FSize++] = static_cast<uint8_t>(value);
      return;
    }
    PutAny(value, size);
  }
  void PutAny(int64_t value, int32_t size);
  void Append(const char* bytes, size_t n);
  const uint8_t* Data() const { return FBytes.data(); }
  size_t Size() const { return FSize; }
  std::vector<uint8_t> Bytes() const;

 private:
  std::array<uint8_t, kRoom> FBytes;
  size_t FSize = 0;
};

// Identifier, type, length, payload, checksum (123 + bytes 1..N+3, high byte first), zeros after.
// A payload longer than 70 bytes is cut to 70 (and reported): it could not carry its checksum.
TLineBytes EncodeLine(uint8_t id, uint8_t type, const uint8_t* payload, size_t size);
TLineBytes EncodeLine(uint8_t id, uint8_t type, const std::vector<uint8_t>& payload);

// Nearest whole number, halves to the even neighbour.
int32_t RoundHalfEven(double x);
// Client pixel of an Orvane coordinate: round(size * (v / span)), halves to the even neighbour.
int32_t OrvaneToClient(double v, int32_t size, double span);
// The twelve lines at the top-left of a client-sized bitmap: lines 1-6 and 7-12 in two rows over
// Orvane (1, 1)-(900, 12), 25 squares per line, each square (red, green, blue) = 3 bytes, laid on
// the rounded grid a reader of the block computes from the block's size in pixels.
void PaintBlock(plat::TBitmap& client, const TBlock& block);
// The same, over a client that already shows `shown` at this size: only the lines that differ are
// painted again, whole. With onlyChangedSquares, when the caller knows that nothing else drew over
// the block since `shown` was painted, only the squares that differ are.
void PaintBlockChanges(plat::TBitmap& client, const TBlock& block, const TBlock& shown,
                       bool onlyChangedSquares = false);

// The add-on's string table: texts by 2-byte index (from 1), sent in parts of at most 65 bytes.
class TAddonStrings {
 public:
  // The index of a text, added at the end when new; 0 for the empty text.
  int32_t Intern(const std::string& text);
  std::string Text(int32_t index) const;
  const std::string& TextRef(int32_t index) const;  // an empty text for an unknown index
  int32_t Count() const { return static_cast<int32_t>(FTexts.size()); }
  // The parts of an entry, in order; an empty text is one empty part.
  std::vector<std::string> Parts(int32_t index) const;
  // How many parts Parts(index) gives, without cutting them.
  int32_t PartCount(int32_t index) const;

 private:
  std::vector<std::string> FTexts;  // FTexts[i - 1] is index i
  std::unordered_map<std::string, int32_t> FIndex;
};

// The records of one window's character. Cycling content (string parts, spellbook and bag pages,
// party members) moves on once per hold period, so that a reader sampling at least that often
// sees every page; values (health, position...) are fresh at every build.
class TAddon {
 public:
  TAddon(TPracticeWorld& world, int32_t character, uint64_t holdMs);
  // The twelve lines as the add-on paints them now; lootPos is the corpse reported under the cursor.
  TBlock Build(uint64_t now, std::pair<int32_t, int32_t> lootPos);
  // Whether a build at `now` moves the cycling content on to its next page. Between such builds,
  // a build that nobody reads changes nothing that a later build shows.
  bool StepDue(uint64_t now) const { return !FStarted || now >= FNextStep; }
  TAddonStrings& Strings() { return FStrings; }
  const TAddonStrings& Strings() const { return FStrings; }
  int32_t CharacterIndex() const { return FCharacter; }

  // Records, exposed for tests (payloads only).
  std::vector<uint8_t> Record1() { return PayloadOf(&TAddon::PutRecord1); }
  std::vector<uint8_t> Record3(uint64_t now, std::pair<int32_t, int32_t> lootPos) {
    return PayloadOf(&TAddon::PutRecord3, now, lootPos);
  }
  std::vector<uint8_t> Record5() { return PayloadOf(&TAddon::PutRecord5); }
  std::vector<uint8_t> Record7() { return PayloadOf(&TAddon::PutRecord7); }
  std::vector<uint8_t> Record8() { return PayloadOf(&TAddon::PutRecord8); }
  std::vector<uint8_t> Record10() { return PayloadOf(&TAddon::PutRecord10); }
  std::vector<uint8_t> Record11() { return PayloadOf(&TAddon::PutRecord11); }
  std::vector<uint8_t> Record12() { return PayloadOf(&TAddon::PutRecord12); }
  // A string entry: index, part number, number of parts, length, bytes.
  std::vector<uint8_t> StringRecord(int32_t index, int32_t part) {
    return PayloadOf(&TAddon::PutStringRecord, index, part);
  }
  // The spellbook entries and bag slots in the order their pages are sent.
  std::vector<const TPracticeSpell*> SpellOrder() const;
  std::vector<std::pair<int32_t, int32_t>> SlotOrder() const;

 private:
  template <typename... TArgs, typename... TGiven>
  std::vector<uint8_t> PayloadOf(void (TAddon::*put)(TPayload&, TArgs...), TGiven... given) {
    TPayload p;
    (this->*put)(p, given...);
    return p.Bytes();
  }
  // Each record appends its payload to an empty p.
  void PutRecord1(TPayload& p);
  void PutRecord3(TPayload& p, uint64_t now, std::pair<int32_t, int32_t> lootPos);
  void PutRecord5(TPayload& p);
  void PutRecord7(TPayload& p);
  void PutRecord8(TPayload& p);
  void PutRecord10(TPayload& p);
  void PutRecord11(TPayload& p);
  void PutRecord12(TPayload& p);
  void PutStringRecord(TPayload& p, int32_t index, int32_t part);
  void InternWorld();
  void PutBuffs(TPayload& p, const TUnit& u, int32_t room);
  void NextStep();
  // The (index, part) that follows `after` among every part of the indexes this build referred
  // to, going round to the first; {0, 0} when there is none.
  std::pair<int32_t, int32_t> NextReferencedPart(std::pair<int32_t, int32_t> after) const;
  // The same among every part of the whole table.
  std::pair<int32_t, int32_t> NextPartOfAll(std::pair<int32_t, int32_t> after) const;
  int32_t Idx(const std::string& text);
  // The same for a text already in the table: it is marked as referred to by this build (a few
  // dozen calls a build, so inline, and the mark is written without being read first).
  int32_t Ref(int32_t index) {
    if (index) {
      const auto at = static_cast<size_t>(index);
      if (at >= FReferencedAt.size()) FReferencedAt.resize(at + 1, 0);
      FReferencedAt[at] = FBuildCount;
    }
    return index;
  }
  // A spell's description and an item kind's link, without writing them out while they are the
  // ones last seen at that place: the spell's place in the page order, the slot's in its own.
  int32_t DescriptionIdx(const TPracticeSpell& s, size_t place);
  int32_t LinkIdx(const TItemKind& k, size_t place);
  // The kind of the item named `item` in the slot at that place (nullptr for none), looked up by
  // name only when it is not the kind found there last.
  const TItemKind* KindAt(const std::string& item, size_t place);
  const std::vector<std::pair<int32_t, int32_t>>& Slots();
  const std::vector<const TPracticeSpell*>& Spells();

  TPracticeWorld& FWorld;
  int32_t FCharacter;
  uint64_t FHoldMs;
  uint64_t FNextStep = 0;
  bool FStarted = false;
  uint32_t FStepCount = 0;
  TAddonStrings FStrings;
  // The indexes the records refer to: FReferencedAt[i] is the number of the last build that
  // referred to i.
  std::vector<uint64_t> FReferencedAt;
  uint64_t FBuildCount = 1;
  std::pair<int32_t, int32_t> FHotPart{0, 0}, FAllPart{0, 0};  // last (index, part) sent on lines 2, 6
  size_t FSpellPage = SIZE_MAX, FSlotPage = SIZE_MAX, FPartyTurn = SIZE_MAX;  // the first step brings them to 0
  // The block is built many times a second from a world that mostly stands still: the index of a
  // text is kept by the place it was read from, and used again while the text there is the same.
  // The few dozen places read again and again share a small table, the slot picked from the place's
  // address; a place that comes to a slot holding another text takes the slot over.
  struct TTextAt {
    std::string Text;
    int32_t Index = 0;
  };
  static constexpr size_t kTextAtSlots = 128;
  std::array<TTextAt, kTextAtSlots> FTextAt;
  struct TDescriptionAt {
    std::string Name, Rank;
    int32_t Cost = 0, Index = 0;
  };
  std::vector<TDescriptionAt> FDescriptionAt;  // by place
  struct TLinkAt {
    std::string Name;
    int32_t Id = 0, Index = 0;
  };
  std::vector<TLinkAt> FLinkAt;  // by place
  std::vector<size_t> FKindAt;   // by place, the kind's place in the world's kinds (SIZE_MAX: none)
  int32_t FPasDeCible = 0, FPasDePet = 0, FSlotVide = 0;
  // The page orders, kept while what they are made of is unchanged.
  std::vector<std::pair<int32_t, int32_t>> FSlots;
  std::array<int32_t, 5> FSlotsBagSizes{-1, -1, -1, -1, -1};
  std::vector<int32_t> FSlotsEquipment, FEquipmentNow;
  std::vector<const TPracticeSpell*> FSpells;
  std::vector<std::pair<int32_t, int32_t>> FSpellsKeys;
  const TPracticeSpell* FSpellsData = nullptr;
  std::vector<int32_t> FBuffs, FDebuffs;  // PutBuffs' lists, kept from one build to the next
  std::vector<int32_t> FParty;            // PutRecord12's, the same
};

// Writes the account's saved variables as the game would: orvane.lua (the string table) and
// orvaneutils.lua (the characters of that account), under root/<account>/SavedVariables/.
// False (and reported) when a file cannot be written.
bool WriteSavedVariables(const std::string& accountRoot, const std::string& account, const TAddonStrings& strings,
                         const TPracticeWorld& world, int32_t accountNumber);

}  // namespace practice
