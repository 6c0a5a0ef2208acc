#include "practice/practice_addon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "diagnostics/ltrace_unit.h"

namespace practice {

namespace {
constexpr int64_t kMax3 = 0xFFFFFF;

int64_t Clamp(int64_t v, int64_t hi) { return std::clamp<int64_t>(v, 0, hi); }

int64_t Coord(double v) { return Clamp(std::llround(v), kMax3); }

int32_t DistanceClass(double d) {
  if (d <= 500) return 1;
  if (d <= 1000) return 2;
  if (d <= 2000) return 3;
  if (d <= 3000) return 4;
  return 5;
}
}  // namespace

// --- Bytes and pixels -----------------------------------------------------------------------------

void TPayload::PutAny(int64_t value, int32_t size) {
  if (size <= 0) return;
  const auto u = static_cast<uint64_t>(value);
  if (FSize + static_cast<size_t>(size) <= kRoom) {
    uint8_t* out = FBytes.data() + FSize;
    FSize += static_cast<size_t>(size);
    // Bytes beyond the eighth are zeros (a wide zero-filled field), never a shift past the value.
    for (int32_t k = size - 1; k >= 8; --k) *out++ = 0;
    for (int32_t k = std::min(size, 8) - 1; k >= 0; --k) *out++ = static_cast<uint8_t>(u >> (8 * k));
    return;
  }
  for (int32_t k = size - 1; k >= 0; --k, ++FSize)
    if (FSize < kRoom) FBytes[FSize] = k >= 8 ? 0 : static_cast<uint8_t>(u >> (8 * k));
}

void TPayload::Append(const char* bytes, size_t n) {
  const size_t kept = FSize < kRoom ? std::min(n, kRoom - FSize) : 0;
  std::copy(bytes, bytes + kept, FBytes.data() + FSize);
  FSize += n;
}

std::vector<uint8_t> TPayload::Bytes() const {
  return std::vector<uint8_t>(FBytes.begin(), FBytes.begin() + static_cast<std::ptrdiff_t>(std::min(FSize, kRoom)));
}

TLineBytes EncodeLine(uint8_t id, uint8_t type, const std::vector<uint8_t>& payload) {
  return EncodeLine(id, type, payload.data(), payload.size());
}

TLineBytes EncodeLine(uint8_t id, uint8_t type, const uint8_t* payload, size_t size) {
  TLineBytes line{};
  size_t n = size;
  if (n > static_cast<size_t>(kMaxPayload)) {
    M.Error("TAddon.EncodeLine : charge trop longue, coupee a 70 octets, type", static_cast<int32_t>(type));
    n = kMaxPayload;
  }
  line[0] = id;
  line[1] = type;
  line[2] = static_cast<uint8_t>(n);
  uint32_t sum = 123u + id + type + static_cast<uint32_t>(n);
  if (n > 0) std::memcpy(line.data() + 3, payload, n);
  // Eight bytes at a time, summed in pairs into four 16-bit fields (at most 9 x 510 each).
  size_t i = 0;
  uint64_t fields = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, payload + i, sizeof eight);
    fields += (eight & 0x00FF00FF00FF00FFull) + ((eight >> 8) & 0x00FF00FF00FF00FFull);
  }
  for (int32_t f = 0; f < 4; ++f) sum += static_cast<uint32_t>((fields >> (16 * f)) & 0xFFFFu);
  for (; i < n; ++i) sum += payload[i];
  line[3 + n] = static_cast<uint8_t>(sum >> 8);
  line[4 + n] = static_cast<uint8_t>(sum & 0xFF);
  return line;
}

int32_t RoundHalfEven(double x) {
  const double f = std::floor(x);
  const double frac = x - f;
  const bool up = frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0);
  return static_cast<int32_t>(up ? f + 1 : f);
}

int32_t OrvaneToClient(double v, int32_t size, double span) {
  return RoundHalfEven(static_cast<double>(size) * (v / span));
}

namespace {

// Where the squares of the block go on a client of one size: square sq of line l (0-based) fills
// Squares[l * 25 + sq], painted in that order (a square narrower than a pixel is widened to one,
// over its neighbour, which is painted after it).
struct TBlockGeometry {
  int32_t Width = -1, Height = -1;
  std::array<plat::TRect, 12 * 25> Squares{};
  // Whether no square overlaps another (of its line or of the next): then a square can be painted
  // again on its own.
  bool Disjoint = true;
};

const TBlockGeometry& GeometryFor(int32_t w, int32_t h) {
  // The block is painted again and again at the same size: the last size's layout is kept.
  thread_local TBlockGeometry g;
  if (g.Width == w && g.Height == h) return g;
  g.Width = w, g.Height = h;
  // The block's corners are Orvane (1, 1) and (900, 12). A reader samples each square near its left
  // edge, at positions it rounds from the block's width in pixels (not from 900 units), so squares
  // are laid on that same grid: drawn from the Orvane edges they would be misread at some sizes.
  const int32_t left = OrvaneToClient(1, w, 1024), top = OrvaneToClient(1, h, 768);
  const int32_t bw = OrvaneToClient(900, w, 1024) - left, bh = OrvaneToClient(12, h, 768) - top;
  const int32_t split = top + bh / 2 + 1;  // the lower row's scan line
  const int32_t rows[3] = {top, split, std::max(split + 1, top + bh)};
  auto column = [&](int32_t c) {  // first sampled pixel of column c (0..6)
    return left + RoundHalfEven(static_cast<double>(c * bw) / 6.0) + 1;
  };
  for (int32_t line = 0; line < 12; ++line) {
    const int32_t col = line % 6, row = line / 6;
    const int32_t x0 = column(col), next = col == 5 ? left + bw + 1 : column(col + 1);
    for (int32_t sq = 0; sq < 25; ++sq) {
      const int32_t a = x0 + RoundHalfEven(sq * (bw / 150.0));
      const int32_t e = sq == 24 ? next : x0 + RoundHalfEven((sq + 1) * (bw / 150.0));
      const int32_t from = sq == 0 && col == 0 ? left : a;
      g.Squares[static_cast<size_t>(line * 25 + sq)] =
          plat::TRect{from, row == 0 ? rows[0] : rows[1], std::max(e, a + 1), row == 0 ? rows[1] : rows[2]};
    }
  }
  g.Disjoint = true;
  for (int32_t line = 0; line < 12; ++line)
    for (int32_t sq = 0; sq < 25; ++sq) {
      const int32_t at = line * 25 + sq;
      const bool lastOfRow = line % 6 == 5 && sq == 24;
      if (!lastOfRow && g.Squares[static_cast<size_t>(at)].Right > g.Squares[static_cast<size_t>(at + 1)].Left)
        g.Disjoint = false;
    }
  return g;
}

static_assert(std::endian::native == std::endian::little, "the line comparison reads bytes as little-endian words");

// For each eight bytes of a line (group g: bytes 8g to 8g + 7) and each set of them (bit k: byte
// 8g + k), the squares those bytes belong to (bit s: square s, of bytes 3s to 3s + 2).
constexpr auto kSquaresOfBytes = [] {
  std::array<std::array<uint32_t, 256>, kLineBytes / 8> table{};
  for (size_t group = 0; group < table.size(); ++group)
    for (size_t bytes = 0; bytes < 256; ++bytes)
      for (size_t k = 0; k < 8; ++k)
        if ((bytes >> k) & 1) table[group][bytes] |= 1u << ((8 * group + k) / 3);
  return table;
}();

// Every line, or those that differ from what is shown. A line is painted whole (something else may
// have drawn over part of it since), unless `squaresOnly` says the client shows exactly `shown`:
// then only the squares that differ are.
void PaintBlockLines(plat::TBitmap& client, const TBlock& block, const TBlock* shown, bool squaresOnly = false) {
  const TBlockGeometry& g = GeometryFor(client.Width(), client.Height());
  constexpr uint32_t kWholeLine = (1u << 25) - 1;
  for (int32_t line = 0; line < 12; ++line) {
    const TLineBytes& b = block[static_cast<size_t>(line)];
    if (shown && (*shown)[static_cast<size_t>(line)] == b) continue;
    // The squares painted again, one bit each (square 0 the lowest).
    uint32_t paint = kWholeLine;
    if (shown && squaresOnly && g.Disjoint) {
      const TLineBytes& was = (*shown)[static_cast<size_t>(line)];
      paint = 0;
      // Eight bytes compared at a time: which of them differ, as the eight bits of a byte, gives
      // their squares from a table; the last three bytes one by one.
      size_t at = 0;
      for (; at + 8 <= b.size(); at += 8) {
        uint64_t now, then;
        std::memcpy(&now, b.data() + at, 8);
        std::memcpy(&then, was.data() + at, 8);
        uint64_t differ = now ^ then;  // byte k of the eight is bits 8k..8k+7 (little-endian)
        if (differ == 0) continue;     // most of a line stays as it was
        differ |= differ >> 4, differ |= differ >> 2, differ |= differ >> 1;
        differ &= 0x0101010101010101ull;                                  // bit 8k: byte k differs
        const auto bytes = static_cast<size_t>((differ * 0x0102040810204080ull) >> 56);  // bit k: the same
        paint |= kSquaresOfBytes[at / 8][bytes];
      }
      for (; at < b.size(); ++at)
        if (b[at] != was[at]) paint |= 1u << (at / 3);
    }
    // A line's squares share their rows and lie side by side: the squares are painted on its first
    // row, and the stretch from the first of them to the last is copied to the other rows. (Over a
    // client that shows `shown`, the squares in between show the same on every row already.)
    const plat::TRect* squares = &g.Squares[static_cast<size_t>(line * 25)];
    const int32_t top = std::max(0, squares[0].Top), bottom = std::min(client.Height(), squares[0].Bottom);
    if (top >= bottom) continue;
    plat::TColor* row = client.Row(top);
    for (uint32_t left = paint; left != 0; left &= left - 1) {
      const int32_t sq = std::countr_zero(left);
      const int32_t x0 = std::max(0, squares[sq].Left), x1 = std::min(client.Width(), squares[sq].Right);
      if (x0 < x1) std::fill(row + x0, row + x1, plat::RGBColor(b[3 * sq], b[3 * sq + 1], b[3 * sq + 2]));
    }
    const int32_t from = std::max(0, squares[std::countr_zero(paint)].Left);
    const int32_t to = std::min(client.Width(), squares[31 - std::countl_zero(paint)].Right);
    for (int32_t y = top + 1; y < bottom && from < to; ++y)
      std::copy(client.Row(top) + from, client.Row(top) + to, client.Row(y) + from);
  }
}

}  // namespace

void PaintBlock(plat::TBitmap& client, const TBlock& block) { PaintBlockLines(client, block, nullptr); }

void PaintBlockChanges(plat::TBitmap& client, const TBlock& block, const TBlock& shown, bool onlyChangedSquares) {
  PaintBlockLines(client, block, &shown, onlyChangedSquares);
}

// --- String table ---------------------------------------------------------------------------------

int32_t TAddonStrings::Intern(const std::string& text) {
  if (text.empty()) return 0;
  auto it = FIndex.find(text);
  if (it != FIndex.end()) return it->second;
  if (FTexts.size() >= 65535) {
    M.Error("TAddonStrings.Intern : table pleine");
    return 0;
  }
  FTexts.push_back(text);
  const auto index = static_cast<int32_t>(FTexts.size());
  FIndex.emplace(text, index);
  return index;
}

std::string TAddonStrings::Text(int32_t index) const { return TextRef(index); }

const std::string& TAddonStrings::TextRef(int32_t index) const {
  static const std::string kNone;
  return index >= 1 && index <= Count() ? FTexts[static_cast<size_t>(index - 1)] : kNone;
}

int32_t TAddonStrings::PartCount(int32_t index) const {
  const size_t n = index >= 1 && index <= Count() ? FTexts[static_cast<size_t>(index - 1)].size() : 0;
  return n == 0 ? 1 : static_cast<int32_t>((n + kMaxPartLength - 1) / kMaxPartLength);
}

std::vector<std::string> TAddonStrings::Parts(int32_t index) const {
  const std::string t = Text(index);
  std::vector<std::string> parts;
  for (size_t at = 0; at < t.size(); at += kMaxPartLength) parts.push_back(t.substr(at, kMaxPartLength));
  if (parts.empty()) parts.emplace_back();
  return parts;
}

// --- Records --------------------------------------------------------------------------------------

TAddon::TAddon(TPracticeWorld& world, int32_t character, uint64_t holdMs)
    : FWorld(world), FCharacter(character), FHoldMs(holdMs) {
  InternWorld();
  FPasDeCible = FStrings.Intern("PasDeCible");
  FPasDePet = FStrings.Intern("PasDePet");
  FSlotVide = FStrings.Intern("slotvide");
}

int32_t TAddon::Idx(const std::string& text) {
  // A text's index never changes once given: the slot's index is the answer whenever its text is
  // this one, whichever place left it there.
  const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&text));
  TTextAt& at = FTextAt[static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> 32) % kTextAtSlots];
  if (at.Index == 0 || at.Text != text) {
    at.Index = FStrings.Intern(text);
    at.Text = text;
  }
  return Ref(at.Index);
}

int32_t TAddon::DescriptionIdx(const TPracticeSpell& s, size_t place) {
  // Whatever was last seen at the place, the answer is Intern(s.Description()) when it matches.
  if (place >= FDescriptionAt.size()) FDescriptionAt.resize(place + 1);
  TDescriptionAt& at = FDescriptionAt[place];
  if (at.Index == 0 || at.Cost != s.Cost || at.Name != s.Name || at.Rank != s.Rank) {
    at.Index = FStrings.Intern(s.Description());
    at.Name = s.Name, at.Rank = s.Rank, at.Cost = s.Cost;
  }
  return Ref(at.Index);
}

int32_t TAddon::LinkIdx(const TItemKind& k, size_t place) {
  if (place >= FLinkAt.size()) FLinkAt.resize(place + 1);
  TLinkAt& at = FLinkAt[place];
  if (at.Index == 0 || at.Id != k.Id || at.Name != k.Name) {
    at.Index = FStrings.Intern(k.Link());
    at.Name = k.Name, at.Id = k.Id;
  }
  return Ref(at.Index);
}

const TItemKind* TAddon::KindAt(const std::string& item, size_t place) {
  // A kind's name is its own (the world keeps one kind by name): the kind there last is the one
  // named `item` when its name is.
  const std::vector<TItemKind>& kinds = FWorld.ItemKinds();
  if (place >= FKindAt.size()) FKindAt.resize(place + 1, SIZE_MAX);
  size_t& at = FKindAt[place];
  if (at < kinds.size() && kinds[at].Name == item) return &kinds[at];
  const TItemKind* k = FWorld.ItemKind(item);
  at = k ? static_cast<size_t>(k - kinds.data()) : SIZE_MAX;
  return k;
}

void TAddon::InternWorld() {
  // A fixed order, so that the same scenario always gives the same table (and saved file).
  const TCharacter* c = FWorld.Character(FCharacter);
  if (c) {
    const TUnit& u = FWorld.CharUnit(*c);
    for (const std::string& t : {u.Name, c->Classe, c->Race, FWorld.ZoneOf(u), FWorld.SubZoneOf(u)}) FStrings.Intern(t);
  }
  for (const char* t : {"PasDeCible", "PasDePet", "slotvide"}) FStrings.Intern(t);
  if (c)
    for (const TPracticeSpell& s : c->Spells) FStrings.Intern(s.Name), FStrings.Intern(s.Description());
  for (const TItemKind& k : FWorld.ItemKinds()) FStrings.Intern(k.Link());
  for (const TUnit& u : FWorld.Units()) FStrings.Intern(u.Name);
  for (int32_t i = 1; i <= FWorld.CharacterCount(); ++i) {
    const TCharacter& o = *FWorld.Character(i);
    FStrings.Intern(o.Classe), FStrings.Intern(o.Race);
    for (const TPracticeSpell& s : o.Spells) FStrings.Intern(s.Name), FStrings.Intern(s.AuraName());
    for (const TUnit& u : FWorld.Units())
      for (const TAura& a : u.Auras) FStrings.Intern(a.Name);
  }
  for (const char* t : {"Fantôme", "Mal de la résurrection", "Nourriture", "Boisson", "Premiers soins",
                        "Un bandage a été appliqué recemment", "Effet Nourrir le familier", "Siphon d'âme"})
    FStrings.Intern(t);
}

void TAddon::PutBuffs(TPayload& p, const TUnit& u, int32_t room) {
  // room: how many indexes fit after the fixed part; debuffs keep up to half of it.
  std::vector<int32_t>& buffs = FBuffs;
  std::vector<int32_t>& debuffs = FDebuffs;
  buffs.clear(), debuffs.clear();
  for (const TAura& a : u.Auras) (a.Debuff ? debuffs : buffs).push_back(Idx(a.Name));
  const size_t d = std::min(debuffs.size(), static_cast<size_t>(room / 2));
  const size_t b = std::min(buffs.size(), static_cast<size_t>(room) - d);
  const size_t d2 = std::min(debuffs.size(), static_cast<size_t>(room) - b);
  p.Put(static_cast<int64_t>(b), 1);
  for (size_t i = 0; i < b; ++i) p.Put(buffs[i], 2);
  p.Put(static_cast<int64_t>(d2), 1);
  for (size_t i = 0; i < d2; ++i) p.Put(debuffs[i], 2);
}

void TAddon::PutRecord1(TPayload& p) {
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return;
  const TUnit& u = FWorld.CharUnit(*c);
  p.Put(Idx(u.Name), 2);
  p.Put(Idx(c->Classe), 2);
  p.Put(Idx(c->Race), 2);
  p.Put(Clamp(u.Level, 255), 1);
  p.Put(Clamp(u.HealthMax, kMax3), 3);
  p.Put(Clamp(u.PowerKind, 255), 1);
  p.Put(Clamp(u.PowerMax, kMax3), 3);
  p.Put(Clamp(c->Money, 0xFFFFFFFF), 4);
  p.Put(Clamp(c->Xp, 0xFFFFFFFF), 4);
  p.Put(Clamp(c->XpMax, 0xFFFFFFFF), 4);
  p.Put(Idx(FWorld.SubZoneOf(u)), 2);
  p.Put(Idx(FWorld.ZoneOf(u)), 2);
  p.Put(FWorld.HasPartyMembers(*c) ? 1 : 0, 1);
  p.Put(Clamp(c->Account, 255), 1);
  return;
}

void TAddon::PutRecord3(TPayload& p, uint64_t now, std::pair<int32_t, int32_t> lootPos) {
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return;
  const TUnit& u = FWorld.CharUnit(*c);
  const TUnit* t = FWorld.Unit(u.TargetId);
  const TPracticeSpell* cast = c->Casting ? &c->Spells[static_cast<size_t>(c->Casting->SpellIndex)] : nullptr;
  p.Put(Idx(u.Name), 2);
  p.Put(Clamp(u.Health, kMax3), 3);
  p.Put(Clamp(u.Power, kMax3), 3);
  p.Put(Clamp(FWorld.ComboPointsOnTarget(*c), 255), 1);
  p.Put(u.Dead ? 0 : 1, 1);  // full control
  p.Put(FWorld.Stealthed(u) ? 1 : 0, 1);
  p.Put(FWorld.InCombat(*c) ? 1 : 0, 1);
  p.Put(cast && !cast->Channel ? Idx(cast->Name) : 0, 2);
  p.Put(cast && cast->Channel ? Idx(cast->Name) : 0, 2);
  p.Put(Coord(u.X), 3);
  p.Put(Coord(u.Y), 3);
  p.Put(0, 1);  // instance
  p.Put(t ? Idx(t->Name) : Ref(FPasDeCible), 2);
  p.Put(c->AutoMelee ? 1 : 0, 1);
  p.Put(c->AutoRanged ? 1 : 0, 1);
  p.Put(now < c->HorsPorteeUntil ? 1 : 0, 1);
  p.Put(t ? DistanceClass(FWorld.DistanceBetween(u, *t)) : 0, 1);
  p.Put(now < c->DosUntil ? 1 : 0, 1);
  p.Put(now < c->TropPresUntil ? 1 : 0, 1);
  p.Put(now < c->HorsVueUntil ? 1 : 0, 1);  // out of sight
  p.Put(c->Sitting ? 1 : 0, 1);
  p.Put(u.Dead ? 1 : 0, 1);
  p.Put(u.Dead ? Coord(c->CorpseX) : 0, 3);
  p.Put(u.Dead ? Coord(c->CorpseY) : 0, 3);
  p.Put(Clamp(lootPos.first, 0xFFFF), 2);
  p.Put(Clamp(lootPos.second, 0xFFFF), 2);
  p.Put(0, 4);  // mailbox under the cursor
  p.Put(0, 4);  // innkeeper under the cursor
  PutBuffs(p, u, (kMaxPayload - 52 - 2) / 2);
  return;
}

void TAddon::PutRecord5(TPayload& p) {
  const TCharacter* c = FWorld.Character(FCharacter);
  const TUnit* t = c ? FWorld.Unit(FWorld.CharUnit(*c).TargetId) : nullptr;
  if (!t) {
    p.Put(Ref(FPasDeCible), 2);
    p.Put(0, 8);  // health, level, power, combat, player, elite
    p.Put(0, 2);  // no buffs, no debuffs
    return;
  }
  const TCharacter* tc = nullptr;
  for (int32_t i = 1; i <= FWorld.CharacterCount(); ++i)
    if (FWorld.Character(i)->UnitId == t->Id) tc = FWorld.Character(i);
  p.Put(Idx(t->Name), 2);
  p.Put(t->HealthPercent(), 2);
  p.Put(Clamp(t->Level, 255), 1);
  p.Put(Clamp(t->Power, 0xFFFF), 2);
  p.Put(tc ? FWorld.InCombat(*tc) : FWorld.CreatureInCombat(*t), 1);
  p.Put(t->Kind == TUnitKind::Character ? 1 : 0, 1);
  p.Put(t->Elite ? 1 : 0, 1);
  PutBuffs(p, *t, (kMaxPayload - 10 - 2) / 2);
  return;
}

void TAddon::PutRecord7(TPayload& p) {
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return;
  p.Put(static_cast<uint8_t>(c->EnchantMainHand), 1);
  p.Put(static_cast<uint8_t>(c->EnchantOffHand), 1);
}

void TAddon::PutRecord8(TPayload& p) {
  const TCharacter* c = FWorld.Character(FCharacter);
  const TUnit* pet = c ? FWorld.Unit(c->PetUnitId) : nullptr;
  if (!pet || !pet->Summoned) {
    p.Put(Ref(FPasDePet), 2);
    p.Put(0, 17);
    p.Put(0, 2);
    return;
  }
  const TUnit* target = pet->Attacking ? FWorld.Unit(pet->TargetId) : nullptr;
  bool fighting = target && !target->Dead;
  for (const TUnit& u : FWorld.Units())
    if (u.Kind == TUnitKind::Creature && !u.Dead && u.TargetId == pet->Id) fighting = true;
  p.Put(Idx(pet->Name), 2);
  p.Put(Clamp(pet->Health, kMax3), 3);
  p.Put(Clamp(pet->HealthMax, kMax3), 3);
  p.Put(Clamp(pet->Level, 255), 1);
  p.Put(Clamp(pet->Power, kMax3), 3);
  p.Put(Clamp(pet->PowerMax, kMax3), 3);
  p.Put(target ? Idx(target->Name) : Ref(FPasDeCible), 2);
  p.Put(fighting ? 1 : 0, 1);
  p.Put(Clamp(pet->Happiness, 255), 1);
  PutBuffs(p, *pet, (kMaxPayload - 19 - 2) / 2);
  return;
}

std::vector<const TPracticeSpell*> TAddon::SpellOrder() const {
  std::vector<const TPracticeSpell*> spells;
  if (const TCharacter* c = FWorld.Character(FCharacter))
    for (const TPracticeSpell& s : c->Spells) spells.push_back(&s);
  std::stable_sort(spells.begin(), spells.end(), [](const TPracticeSpell* a, const TPracticeSpell* b) {
    return std::make_pair(a->BookType, a->Offset) < std::make_pair(b->BookType, b->Offset);
  });
  return spells;
}

const std::vector<const TPracticeSpell*>& TAddon::Spells() {
  const TCharacter* c = FWorld.Character(FCharacter);
  const TPracticeSpell* data = c ? c->Spells.data() : nullptr;
  const size_t n = c ? c->Spells.size() : 0;
  bool same = data == FSpellsData && n == FSpellsKeys.size();
  for (size_t i = 0; same && i < n; ++i) same = FSpellsKeys[i] == std::make_pair(data[i].BookType, data[i].Offset);
  if (!same) {
    FSpells = SpellOrder();
    FSpellsData = data;
    FSpellsKeys.clear();
    for (size_t i = 0; i < n; ++i) FSpellsKeys.emplace_back(data[i].BookType, data[i].Offset);
  }
  return FSpells;
}

void TAddon::PutRecord10(TPayload& p) {
  const auto& spells = Spells();
  const size_t pages = (spells.size() + kMaxEntriesPerRecord - 1) / kMaxEntriesPerRecord;
  const size_t first = pages ? (FSpellPage % pages) * kMaxEntriesPerRecord : 0;
  const size_t n = std::min(spells.size() - first, static_cast<size_t>(kMaxEntriesPerRecord));
  p.Put(static_cast<int64_t>(n), 1);
  for (size_t i = first; i < first + n; ++i) {
    p.Put(Clamp(spells[i]->Offset, 0xFFFF), 2);
    p.Put(spells[i]->BookType, 1);
    p.Put(DescriptionIdx(*spells[i], i), 2);
  }
  return;
}

std::vector<std::pair<int32_t, int32_t>> TAddon::SlotOrder() const {
  std::vector<std::pair<int32_t, int32_t>> slots;
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return slots;
  for (int32_t bag = 0; bag < 5; ++bag)
    for (int32_t s = 1; s <= std::min(c->BagSizes[static_cast<size_t>(bag)], 30); ++s) slots.emplace_back(bag, s);
  std::vector<int32_t> equipment{16, 17, 18};
  for (const auto& [at, slot] : c->Bags)
    if (at.first == 5 && at.second >= 0 && at.second <= 30) equipment.push_back(at.second);
  std::sort(equipment.begin(), equipment.end());
  equipment.erase(std::unique(equipment.begin(), equipment.end()), equipment.end());
  for (int32_t s : equipment) slots.emplace_back(5, s);
  return slots;
}

const std::vector<std::pair<int32_t, int32_t>>& TAddon::Slots() {
  const TCharacter* c = FWorld.Character(FCharacter);
  std::array<int32_t, 5> sizes{-1, -1, -1, -1, -1};
  FEquipmentNow.clear();
  if (c) {
    for (size_t bag = 0; bag < sizes.size(); ++bag) sizes[bag] = c->BagSizes[bag];
    for (auto it = c->Bags.lower_bound({5, INT32_MIN}); it != c->Bags.end() && it->first.first == 5; ++it)
      if (it->first.second >= 0 && it->first.second <= 30) FEquipmentNow.push_back(it->first.second);
  }
  if (sizes != FSlotsBagSizes || FEquipmentNow != FSlotsEquipment) {
    FSlots = SlotOrder();
    FSlotsBagSizes = sizes;
    FSlotsEquipment = FEquipmentNow;
  }
  return FSlots;
}

void TAddon::PutRecord11(TPayload& p) {
  const TCharacter* c = FWorld.Character(FCharacter);
  const auto& slots = Slots();
  const size_t pages = (slots.size() + kMaxEntriesPerRecord - 1) / kMaxEntriesPerRecord;
  const size_t first = pages ? (FSlotPage % pages) * kMaxEntriesPerRecord : 0;
  const size_t n = std::min(slots.size() - first, static_cast<size_t>(kMaxEntriesPerRecord));
  p.Put(static_cast<int64_t>(n), 1);
  // The slots go up in (bag, slot) order, as the bags are kept: one walk finds them all.
  if (n == 0) return;
  static const TSlot kEmpty;
  auto it = c->Bags.lower_bound(slots[first]);
  for (size_t i = first; i < first + n; ++i) {
    while (it != c->Bags.end() && it->first < slots[i]) ++it;
    const TSlot& s = it != c->Bags.end() && it->first == slots[i] ? it->second : kEmpty;
    int32_t text = 0;
    if (s.Item.empty()) {
      text = Ref(FSlotVide);
    } else {
      const TItemKind* k = KindAt(s.Item, i);
      text = k ? LinkIdx(*k, i) : Idx("|h[" + s.Item + "]|h");
    }
    p.Put(slots[i].first, 1);
    p.Put(slots[i].second, 1);
    p.Put(text, 2);
    p.Put(slots[i].first == 5 ? (s.Broken ? 1 : 0) : Clamp(s.Count, 255), 1);
  }
  return;
}

void TAddon::PutRecord12(TPayload& p) {
  const TCharacter* c = FWorld.Character(FCharacter);
  std::vector<int32_t>& party = FParty;
  party.clear();
  if (c) FWorld.PartyOf(*c, party);
  if (party.empty()) return;
  const size_t turn = FPartyTurn % party.size();
  const TUnit& m = *FWorld.Unit(party[turn]);
  const TCharacter* mc = nullptr;
  for (int32_t i = 1; i <= FWorld.CharacterCount(); ++i)
    if (FWorld.Character(i)->UnitId == m.Id) mc = FWorld.Character(i);
  p.Put(Idx(m.Name), 2);
  p.Put(static_cast<int64_t>(turn + 1), 1);
  p.Put(Clamp(m.Health, kMax3), 3);
  p.Put(Clamp(m.HealthMax, kMax3), 3);
  p.Put(Clamp(m.Level, 255), 1);
  p.Put(Clamp(m.Power, kMax3), 3);
  p.Put(Clamp(m.PowerMax, kMax3), 3);
  p.Put(mc && FWorld.InCombat(*mc) ? 1 : 0, 1);
  p.Put(Coord(m.X), 3);
  p.Put(Coord(m.Y), 3);
  PutBuffs(p, m, (kMaxPayload - 23 - 2) / 2);
  return;
}

void TAddon::PutStringRecord(TPayload& p, int32_t index, int32_t part) {
  const int32_t parts = FStrings.PartCount(index);
  if (part < 1 || part > parts) return;
  const std::string& whole = FStrings.TextRef(index);
  const size_t from = static_cast<size_t>(part - 1) * kMaxPartLength;
  const size_t length = from < whole.size() ? std::min(whole.size() - from, static_cast<size_t>(kMaxPartLength)) : 0;
  p.Put(index, 2);
  p.Put(part, 1);
  p.Put(parts, 1);
  p.Put(static_cast<int64_t>(length), 1);
  p.Append(whole.data() + from, length);
}

// --- Cycling --------------------------------------------------------------------------------------

// The parts of indexes i1 < i2 < ... are (i1, 1..n1), (i2, 1..n2), ... in that order; the one after
// `after` is the next part of after's own index while it has one, else the first part of the next
// index, else the very first part.
std::pair<int32_t, int32_t> TAddon::NextReferencedPart(std::pair<int32_t, int32_t> after) const {
  // Index 0 is never referred to; the marks are read from `after` on, then from the start.
  const size_t end = FReferencedAt.size();
  const auto next = [&](size_t i) {
    while (i < end && FReferencedAt[i] != FBuildCount) ++i;
    return i;
  };
  size_t i = next(after.first > 1 ? static_cast<size_t>(after.first) : 1);
  if (i < end && i == static_cast<size_t>(after.first)) {
    if (after.second < FStrings.PartCount(after.first)) return {after.first, std::max(after.second + 1, 1)};
    i = next(i + 1);
  }
  if (i >= end) i = next(1);
  if (i >= end) return {0, 0};
  return {static_cast<int32_t>(i), 1};
}

std::pair<int32_t, int32_t> TAddon::NextPartOfAll(std::pair<int32_t, int32_t> after) const {
  // The indexes 1..Count(), without listing them.
  const int32_t count = FStrings.Count();
  if (count == 0) return {0, 0};
  if (after.first >= 1 && after.first <= count) {
    if (after.second < FStrings.PartCount(after.first)) return {after.first, std::max(after.second + 1, 1)};
    return {after.first < count ? after.first + 1 : 1, 1};
  }
  return {1, 1};
}

void TAddon::NextStep() {
  // Line 2 goes round the texts the records refer to now; line 6 round the whole table.
  FHotPart = NextReferencedPart(FHotPart);
  FAllPart = NextPartOfAll(FAllPart);
}

TBlock TAddon::Build(uint64_t now, std::pair<int32_t, int32_t> lootPos) {
  const bool step = !FStarted || now >= FNextStep;
  if (step) {
    FStarted = true;
    FNextStep = now + FHoldMs;
    ++FStepCount, ++FSpellPage, ++FSlotPage, ++FPartyTurn;
  }
  ++FBuildCount;
  // Lines 2 and 6 are written after the others, which tell which texts are wanted now.
  std::array<TPayload, 13> records;
  PutRecord1(records[1]);
  PutRecord3(records[3], now, lootPos);
  PutRecord5(records[5]);
  PutRecord7(records[7]);
  PutRecord8(records[8]);
  PutRecord10(records[10]);
  PutRecord11(records[11]);
  PutRecord12(records[12]);
  if (step) NextStep();
  PutStringRecord(records[2], FHotPart.first, FHotPart.second);
  PutStringRecord(records[6], FAllPart.first, FAllPart.second);
  TBlock block;
  const auto id = static_cast<uint8_t>(FStepCount & 0xFF);
  for (int32_t k = 1; k <= 12; ++k) {
    const TPayload& p = records[static_cast<size_t>(k)];
    block[static_cast<size_t>(k - 1)] = EncodeLine(id, static_cast<uint8_t>(k), p.Data(), p.Size());
  }
  return block;
}

// --- Saved variables ------------------------------------------------------------------------------

bool WriteSavedVariables(const std::string& accountRoot, const std::string& account, const TAddonStrings& strings,
                         const TPracticeWorld& world, int32_t accountNumber) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(accountRoot) / account / "SavedVariables";
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::ofstream lua(dir / "orvane.lua", std::ios::binary | std::ios::trunc);
  std::ofstream utils(dir / "orvaneutils.lua", std::ios::binary | std::ios::trunc);
  if (!lua || !utils) {
    M.Error("WriteSavedVariables : ecriture impossible dans " + dir.string());
    return false;
  }
  lua << "\nchainesWOW = {\n";
  for (int32_t i = 1; i <= strings.Count(); ++i) lua << "\t[" << i << "] = \"" << strings.Text(i) << "\",\n";
  lua << "}\n";
  utils << "\nPersoDB = {\n";
  for (int32_t i = 1; i <= world.CharacterCount(); ++i) {
    const TCharacter& c = *world.Character(i);
    if (c.Account != accountNumber) continue;
    const TUnit& u = world.CharUnit(c);
    auto skill = [&](const char* name) {
      auto it = c.Skills.find(name);
      return std::to_string(it == c.Skills.end() ? 0 : it->second);
    };
    utils << "\t[\"" << u.Name << "\"] = \"Pratique;Horde;UnitName;" << u.Name << ";UnitLevel;" << u.Level
          << ";Dépeçage;" << skill("Dépeçage") << ";Travail du cuir;" << skill("Travail du cuir") << ";Couture;"
          << skill("Couture") << ";Cuisine;" << skill("Cuisine") << ";Pêche;" << skill("Pêche") << ";\",\n";
  }
  utils << "}\n";
  return static_cast<bool>(lua) && static_cast<bool>(utils);
}

}  // namespace practice
