// The add-on encoder of the practice client against bytes computed by hand and against a reader of
// the block written in the test from the wire format.
#include "practice/practice_addon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "practice_support.h"
#include "support/sim_fixture.h"

using namespace practice;
using practice_test::TReader;

namespace {

std::vector<uint8_t> Payload(const TLineBytes& line) {
  return std::vector<uint8_t>(line.begin() + 3, line.begin() + 3 + line[2]);
}

class PracticeAddonTest : public SimTest {
 protected:
  PracticeAddonTest() { EXPECT_TRUE(practice_test::LoadText(practice_test::kSmallScenario, FWorld)); }
  TPracticeWorld FWorld;
};

}  // namespace

TEST(PracticeEncoder, ChecksumOfTheHandExample) {
  const TLineBytes line = EncodeLine(0x01, 0x02, {0x0A, 0x0B, 0x0C});
  EXPECT_EQ(line[2], 0x03);
  EXPECT_EQ(line[3], 0x0A);
  EXPECT_EQ(line[5], 0x0C);
  EXPECT_EQ(line[6], 0x00);  // byte 7: 123 + 1 + 2 + 3 + 10 + 11 + 12 = 162 = 0x00A2
  EXPECT_EQ(line[7], 0xA2);
  for (size_t i = 8; i < line.size(); ++i) EXPECT_EQ(line[i], 0) << i;
}

TEST(PracticeEncoder, EmptyAndFullLines) {
  const TLineBytes empty = EncodeLine(0, 0, {});
  EXPECT_EQ(empty[3], 0x00);
  EXPECT_EQ(empty[4], 0x7B);  // 123
  const TLineBytes full = EncodeLine(0xFF, 0xFF, std::vector<uint8_t>(70, 0xFF));
  const uint32_t sum = 123 + 0xFF + 0xFF + 70 + 70 * 0xFF;
  EXPECT_EQ(full[73], sum >> 8);
  EXPECT_EQ(full[74], sum & 0xFF);
  // One byte too many could not carry its checksum: the line is cut to 70 bytes and stays valid.
  const TLineBytes cut = EncodeLine(1, 1, std::vector<uint8_t>(71, 1));
  EXPECT_EQ(cut[2], 70);
  EXPECT_FALSE(practice_test::ValidPayload(cut).empty());
}

TEST(PracticeEncoder, ValuesAreBigEndian) {
  TPayload p;
  p.Put(0x010203, 3);
  p.Put(0xFFFFFFFF, 4);
  p.Put(0x1234, 2);
  p.Put(7, 1);
  EXPECT_EQ(p.Bytes(), (std::vector<uint8_t>{1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 7}));
}

// A payload that outgrows its room still counts every byte, so the line is cut and reported rather
// than sent as if it fitted; wide fields are zeros above their eighth byte.
TEST(PracticeEncoder, AnOverlongPayloadIsCountedAndCut) {
  TPayload p;
  p.Put(0x0102, 10);
  EXPECT_EQ(p.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
  for (int i = 0; i < 20; ++i) p.Put(0x0A0B0C0D0E0F, 6);
  p.Append("xyz", 3);
  EXPECT_EQ(p.Size(), 133u);
  EXPECT_EQ(p.Bytes().size(), TPayload::kRoom);
  const TLineBytes cut = EncodeLine(1, 1, p.Data(), p.Size());
  EXPECT_EQ(cut[2], 70);
  EXPECT_EQ(cut[3 + 10], 0x0A);
  EXPECT_FALSE(practice_test::ValidPayload(cut).empty());
}

TEST(PracticeEncoder, OrvaneToClientRoundsHalvesToEven) {
  EXPECT_EQ(OrvaneToClient(512, 801, 1024), 400);  // 400.5
  EXPECT_EQ(OrvaneToClient(512, 803, 1024), 402);  // 401.5
  EXPECT_EQ(OrvaneToClient(1024, 800, 1024), 800);
  EXPECT_EQ(OrvaneToClient(900, 800, 1024), 703);  // 703.125
}

// Every line painted at a window's real size is read back byte for byte at the reader's positions.
TEST(PracticeEncoder, BlockReadsBackAtEveryClientSize) {
  const std::vector<std::pair<int32_t, int32_t>> sizes{{1024, 768},  {800, 600},  {801, 600},   {1280, 720},
                                                       {1920, 1080}, {640, 480},  {1366, 768},  {1600, 1200},
                                                       {320, 240},   {1023, 767}, {2560, 1440}, {1440, 900}};
  TBlock block{};
  for (size_t k = 0; k < 12; ++k) {
    std::vector<uint8_t> payload;
    for (size_t i = 0; i < 70; ++i) payload.push_back(static_cast<uint8_t>(k * 31 + i * 7 + 1));
    block[k] = EncodeLine(static_cast<uint8_t>(k), static_cast<uint8_t>(k + 1), payload);
  }
  for (const auto& [w, h] : sizes) {
    plat::TBitmap client(w, h, plat::RGBColor(1, 2, 3));
    PaintBlock(client, block);
    for (int32_t idx = 1; idx <= 12; ++idx)
      EXPECT_EQ(practice_test::SampleLine(client, idx), block[static_cast<size_t>(idx - 1)])
          << w << "x" << h << " line " << idx;
  }
}

// Repainting only the lines (or, over an untouched client, the squares) that changed leaves the same
// pixels as painting the new block whole; at a size where squares overlap, lines are painted whole.
TEST(PracticeEncoder, PaintingTheChangedLinesEqualsPaintingTheWholeBlock) {
  auto blockOf = [](uint8_t seed) {
    TBlock block{};
    for (size_t k = 0; k < 12; ++k) {
      std::vector<uint8_t> payload;
      for (size_t i = 0; i < 70; ++i) payload.push_back(static_cast<uint8_t>(k * seed + i * 3 + 1));
      block[k] = EncodeLine(static_cast<uint8_t>(k), static_cast<uint8_t>(k + 1), payload);
    }
    return block;
  };
  const TBlock before = blockOf(31);
  TBlock after = before;
  after[2] = blockOf(77)[2];
  after[11] = blockOf(5)[11];
  after[6][40] ^= 0x5A;  // one square of a line, and its checksum's
  after[6][4 + after[6][2]] ^= 0x01;
  after[8][3 * 5 + 2] ^= 0x10;  // the last byte of a square
  after[9][3 * 20] ^= 0x20;     // the first byte of one
  for (size_t sq : {1, 4, 9, 10, 17, 23}) after[10][3 * sq + sq % 3] ^= 0x40;  // six squares apart
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{1024, 768}, {1366, 768}, {1270, 950}, {320, 240}}) {
    plat::TBitmap changed(w, h, plat::RGBColor(1, 2, 3)), squares(w, h, plat::RGBColor(1, 2, 3)),
        whole(w, h, plat::RGBColor(1, 2, 3));
    PaintBlock(changed, before);
    PaintBlockChanges(changed, after, before);
    PaintBlock(squares, before);
    PaintBlockChanges(squares, after, before, true);
    PaintBlock(whole, after);
    EXPECT_TRUE(changed.Pixels() == whole.Pixels()) << w << "x" << h;
    EXPECT_TRUE(squares.Pixels() == whole.Pixels()) << w << "x" << h;
    EXPECT_EQ(practice_test::SampleLine(changed, 3), after[2]);
  }
  // Too small a client for the squares to lie side by side (unreadable anyway): the changed lines
  // are painted whole, in the one order that covers a widened square's neighbour as before.
  for (size_t sq = 0; sq < 25; sq += 2) after[4][3 * sq + 1] ^= 0x33;  // every other square of a line
  plat::TBitmap changed(120, 90, plat::RGBColor(1, 2, 3)), squares(120, 90, plat::RGBColor(1, 2, 3));
  PaintBlock(changed, before);
  PaintBlockChanges(changed, after, before);
  PaintBlock(squares, before);
  PaintBlockChanges(squares, after, before, true);
  EXPECT_TRUE(squares.Pixels() == changed.Pixels());
}

// Every pixel between the first and the last one a row of the block paints is painted, whether the
// squares are an odd or an even number of pixels wide, the block painted whole or only its changed
// squares. A pixel is painted when it comes out the same over two backgrounds.
TEST(PracticeEncoder, TheBlockLeavesNoGapInItsRows) {
  TBlock before{};
  for (size_t k = 0; k < 12; ++k) {
    std::vector<uint8_t> payload;
    for (size_t i = 0; i < 70; ++i) payload.push_back(static_cast<uint8_t>(k * 31 + i * 5 + 2));
    before[k] = EncodeLine(static_cast<uint8_t>(k), static_cast<uint8_t>(k + 1), payload);
  }
  TBlock after = before;  // two squares of each line changed: those alone are painted again
  for (TLineBytes& line : after) line[10] ^= 0x55, line[40] ^= 0x0F;
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{
           {1024, 768}, {801, 600}, {1023, 767}, {1366, 768}, {333, 250}, {1270, 950}, {2560, 1440}}) {
    for (const bool changes : {false, true}) {
      plat::TBitmap a(w, h, plat::RGBColor(1, 2, 3)), b(w, h, plat::RGBColor(200, 100, 50));
      for (plat::TBitmap* client : {&a, &b}) {
        if (!changes) {
          PaintBlock(*client, after);
          continue;
        }
        PaintBlock(*client, before);
        PaintBlockChanges(*client, after, before, true);
      }
      int32_t rows = 0;
      for (int32_t y = 0; y < h; ++y) {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < w; ++x)
          if (a.Pixel(x, y) == b.Pixel(x, y)) last = x, first = first < 0 ? x : first;
        if (first < 0) continue;
        ++rows;
        for (int32_t x = first; x <= last; ++x)
          ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << w << "x" << h << " changes " << changes << " at " << x << "," << y;
      }
      EXPECT_GT(rows, 1) << w << "x" << h;
    }
  }
}

TEST(PracticeEncoder, ReaderGeometryOfTheTestMatchesTheKnownSizes) {
  // The test's own reader must agree with the stated geometry, or the test above proves nothing.
  using practice_test::RoundEven;
  EXPECT_EQ(RoundEven(1024 * (900.0 / 1024)) - RoundEven(1024 * (1.0 / 1024)), 899);
  EXPECT_EQ(RoundEven(768 * (12.0 / 768)) - RoundEven(768 * (1.0 / 768)), 11);
  EXPECT_EQ(RoundEven(800 * (900.0 / 1024)) - RoundEven(800 * (1.0 / 1024)), 702);
  EXPECT_EQ(RoundEven(600 * (12.0 / 768)) - RoundEven(600 * (1.0 / 768)), 8);
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < 6; ++c) columns.push_back(RoundEven(static_cast<double>(c * 899) / 6) + 1);
  EXPECT_EQ(columns, (std::vector<int32_t>{1, 151, 301, 451, 600, 750}));
}

TEST(PracticeStrings, PartsOfAtMost65Bytes) {
  TAddonStrings s;
  const std::string longText(140, 'x');
  const int32_t i = s.Intern(longText);
  EXPECT_EQ(s.Intern(longText), i);
  EXPECT_EQ(s.Intern(""), 0);
  const auto parts = s.Parts(i);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].size(), 65u);
  EXPECT_EQ(parts[1].size(), 65u);
  EXPECT_EQ(parts[2].size(), 10u);
  EXPECT_EQ(s.Parts(s.Intern(std::string(65, 'y'))).size(), 1u);
  EXPECT_EQ(s.Parts(s.Intern(std::string(66, 'y'))).size(), 2u);
}

TEST_F(PracticeAddonTest, StringRecordLayout) {
  TAddon addon(FWorld, 1, 200);
  const std::string link = FWorld.ItemKind("Arc en bois renforcé de la garde de Tranchecolline")->Link();
  const int32_t idx = addon.Strings().Intern(link);
  ASSERT_GT(link.size(), 65u);
  const auto r = addon.StringRecord(idx, 2);
  TReader rd(r);
  EXPECT_EQ(rd.Next(2), idx);
  EXPECT_EQ(rd.Next(1), 2);
  EXPECT_EQ(rd.Next(1), 2);
  const auto len = static_cast<size_t>(rd.Next(1));
  EXPECT_EQ(len, link.size() - 65);
  EXPECT_EQ(std::string(r.begin() + 5, r.end()), link.substr(65));
  EXPECT_LE(r.size(), 70u);
}

TEST_F(PracticeAddonTest, PlayerIdentityRecord) {
  TAddon addon(FWorld, 1, 200);
  const auto r = addon.Record1();
  ASSERT_EQ(r.size(), 32u);
  TReader rd(r);
  const TAddonStrings& s = addon.Strings();
  EXPECT_EQ(s.Text(static_cast<int32_t>(rd.Next(2))), "Grokmar");
  EXPECT_EQ(s.Text(static_cast<int32_t>(rd.Next(2))), "Démoniste");
  EXPECT_EQ(s.Text(static_cast<int32_t>(rd.Next(2))), "Orc");
  EXPECT_EQ(rd.Next(1), 12);
  EXPECT_EQ(rd.Next(3), 260);
  EXPECT_EQ(rd.Next(1), 0);  // mana
  EXPECT_EQ(rd.Next(3), 420);
  EXPECT_EQ(rd.Next(4), 0);    // money
  EXPECT_EQ(rd.Next(4), 0);    // experience
  EXPECT_EQ(rd.Next(4), 300);  // experience needed
  EXPECT_EQ(s.Text(static_cast<int32_t>(rd.Next(2))), "Tranchecolline");
  EXPECT_EQ(s.Text(static_cast<int32_t>(rd.Next(2))), "Durotar");
  EXPECT_EQ(rd.Next(1), 0);  // alone
  EXPECT_EQ(rd.Next(1), 1);  // account line 1
}

// A text is looked up again when the place it was read from holds another one: a name changed in
// place, and buffs that move down their list when the first goes.
TEST_F(PracticeAddonTest, ATextChangedInItsPlaceIsLookedUpAgain) {
  TAddon addon(FWorld, 1, 200);
  TUnit& me = FWorld.CharUnit(*FWorld.Character(1));
  const TAddonStrings& s = addon.Strings();
  auto name = [&] { return s.Text(static_cast<int32_t>(TReader(addon.Record1()).Next(2))); };
  EXPECT_EQ(name(), "Grokmar");
  me.Name = "Grokmar le Second";
  EXPECT_EQ(name(), "Grokmar le Second");
  me.Name = "Grokmar";
  EXPECT_EQ(name(), "Grokmar");

  auto buffs = [&] {
    TReader rd(addon.Record3(0, {0, 0}));
    for (int32_t k = 0; k < 52; ++k) rd.Next(1);  // the fixed part
    std::vector<std::string> out;
    for (int64_t n = rd.Next(1); n > 0; --n) out.push_back(s.Text(static_cast<int32_t>(rd.Next(2))));
    return out;
  };
  me.Auras.clear();
  for (const char* buff : {"Armure démoniaque", "Nourriture", "Boisson"}) me.Auras.push_back(TAura{buff});
  EXPECT_EQ(buffs(), (std::vector<std::string>{"Armure démoniaque", "Nourriture", "Boisson"}));
  me.Auras.erase(me.Auras.begin());
  EXPECT_EQ(buffs(), (std::vector<std::string>{"Nourriture", "Boisson"}));
  me.Auras[1].Name = "Premiers soins";
  EXPECT_EQ(buffs(), (std::vector<std::string>{"Nourriture", "Premiers soins"}));

  // The spell at the head of the spellbook page, its rank changed; the slot at the head of the bag
  // page, another item put in it.
  TCharacter& c = *FWorld.Character(1);
  auto spellShown = [&] {
    TReader rd(addon.Record10());
    EXPECT_GT(rd.Next(1), 0);
    const int64_t offset = rd.Next(2), book = rd.Next(1);
    const std::string text = s.Text(static_cast<int32_t>(rd.Next(2)));
    for (const TPracticeSpell& spell : c.Spells) {
      if (spell.Offset == offset && spell.BookType == book) {
        EXPECT_EQ(text, spell.Description());
      }
    }
    return text;
  };
  const std::string description = spellShown();
  for (TPracticeSpell& spell : c.Spells) spell.Rank = "Rang 9";
  EXPECT_NE(spellShown(), description);
  auto slotShown = [&] {
    TReader rd(addon.Record11());
    EXPECT_GT(rd.Next(1), 0);
    const auto bag = static_cast<int32_t>(rd.Next(1)), slot = static_cast<int32_t>(rd.Next(1));
    return std::make_pair(std::make_pair(bag, slot), s.Text(static_cast<int32_t>(rd.Next(2))));
  };
  const auto at = slotShown().first;
  for (const char* item : {"Pain sorti du four", "Arc en bois renforcé de la garde de Tranchecolline"}) {
    c.Bags[at].Item = item;
    EXPECT_EQ(slotShown().second, FWorld.ItemKind(item)->Link());
  }
}

TEST_F(PracticeAddonTest, PlayerStateRecordWithoutTargetAndDead) {
  TAddon addon(FWorld, 1, 200);
  auto r = addon.Record3(0, {0, 0});
  ASSERT_EQ(r.size(), 54u);  // 52 and an empty buff block
  TReader rd(r);
  rd.Next(2);
  EXPECT_EQ(rd.Next(3), 260);
  EXPECT_EQ(rd.Next(3), 420);
  rd.Next(8);                     // combo, control, stealth, combat, cast, channel
  EXPECT_EQ(rd.Next(3), 500000);  // X
  EXPECT_EQ(rd.Next(3), 500000);  // Y
  rd.Next(1);
  EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(rd.Next(2))), "PasDeCible");
  TUnit& me = FWorld.CharUnit(*FWorld.Character(1));
  me.Dead = true;
  FWorld.Character(1)->CorpseX = 123456;
  FWorld.Character(1)->CorpseY = 654321;
  r = addon.Record3(0, {300, 200});
  TReader dead(r);
  dead.Next(2 + 3 + 3 + 1);
  EXPECT_EQ(dead.Next(1), 0);  // no control while dead
  dead.Next(1 + 1 + 2 + 2 + 3 + 3 + 1 + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1);
  EXPECT_EQ(dead.Next(1), 1);
  EXPECT_EQ(dead.Next(3), 123456);
  EXPECT_EQ(dead.Next(3), 654321);
  EXPECT_EQ(dead.Next(2), 300);
  EXPECT_EQ(dead.Next(2), 200);
}

TEST_F(PracticeAddonTest, BuffBlocksNeverOverflowTheLine) {
  TUnit& me = FWorld.CharUnit(*FWorld.Character(1));
  for (int i = 0; i < 7; ++i) me.Auras.push_back(TAura{"Buff " + std::to_string(i), false});
  for (int i = 0; i < 7; ++i) me.Auras.push_back(TAura{"Debuff " + std::to_string(i), true});
  TAddon addon(FWorld, 1, 200);
  const auto r = addon.Record3(0, {0, 0});
  EXPECT_LE(r.size(), 70u);
  TReader rd(std::vector<uint8_t>(r.begin() + 52, r.end()));
  const int64_t b = rd.Next(1);
  for (int64_t i = 0; i < b; ++i)
    EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(rd.Next(2))).rfind("Buff ", 0), 0u);
  const int64_t d = rd.Next(1);
  for (int64_t i = 0; i < d; ++i)
    EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(rd.Next(2))).rfind("Debuff ", 0), 0u);
  EXPECT_EQ(b + d, 8);
  EXPECT_GE(d, 4);
  EXPECT_EQ(rd.Position(), r.size() - 52);
}

TEST_F(PracticeAddonTest, TargetAndPetRecords) {
  TAddon addon(FWorld, 1, 200);
  TReader none(addon.Record5());
  EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(none.Next(2))), "PasDeCible");
  FWorld.TargetByName(1, "Sanglier de Durotar");
  FWorld.Unit(FWorld.CharUnit(*FWorld.Character(1)).TargetId)->Health = 37;
  const auto r = addon.Record5();
  ASSERT_EQ(r.size(), 12u);
  TReader t(r);
  EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(t.Next(2))), "Sanglier de Durotar");
  EXPECT_EQ(t.Next(2), 37);  // per cent of 100
  EXPECT_EQ(t.Next(1), 11);
  TReader pet(addon.Record8());
  EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(pet.Next(2))), "Kruk");
  EXPECT_EQ(pet.Next(3), 330);
  FWorld.Unit(FWorld.Character(1)->PetUnitId)->Summoned = false;
  TReader gone(addon.Record8());
  EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(gone.Next(2))), "PasDePet");
}

TEST_F(PracticeAddonTest, SpellbookPagesOfThirteenInTurn) {
  TCharacter& c = *FWorld.Character(1);
  for (int i = 0; i < 12; ++i) {
    TPracticeSpell s;
    s.Offset = 100 + i;
    s.Name = "Sort " + std::to_string(i);
    s.Rank = "Rang 1";
    s.Cost = 10 + i;
    c.Spells.push_back(s);
  }
  TAddon addon(FWorld, 1, 200);
  std::map<std::pair<int64_t, int64_t>, std::string> seen;
  for (uint64_t t = 0; t <= 400; t += 200) {
    addon.Build(t, {0, 0});
    TReader rd(addon.Record10());
    const int64_t n = rd.Next(1);
    EXPECT_LE(n, 13);
    for (int64_t i = 0; i < n; ++i) {
      const int64_t off = rd.Next(2), book = rd.Next(1);
      seen[{book, off}] = addon.Strings().Text(static_cast<int32_t>(rd.Next(2)));
    }
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ((seen[{1, 3}]), "Trait de l'ombre;Rang 2;40");
  EXPECT_EQ((seen[{2, 1}]), "Tourment;Rang 1;50");
  EXPECT_EQ((seen[{1, 111}]), "Sort 11;Rang 1;21");
}

TEST_F(PracticeAddonTest, BagSlotsEmptyMarkerAndBrokenEquipment) {
  TAddon addon(FWorld, 1, 200);
  std::map<std::pair<int64_t, int64_t>, std::pair<std::string, int64_t>> seen;
  for (uint64_t t = 0; t <= 600; t += 200) {
    addon.Build(t, {0, 0});
    TReader rd(addon.Record11());
    const int64_t n = rd.Next(1);
    for (int64_t i = 0; i < n; ++i) {
      const int64_t bag = rd.Next(1), slot = rd.Next(1);
      const std::string link = addon.Strings().Text(static_cast<int32_t>(rd.Next(2)));
      seen[{bag, slot}] = {link, rd.Next(1)};
    }
  }
  EXPECT_EQ(seen.size(), 16u + 6u + 3u);
  EXPECT_EQ((seen[{0, 1}].first), "|cffffffff|Hitem:2000:0:0:0|h[Pain sorti du four]|h|r");
  EXPECT_EQ((seen[{0, 1}].second), 10);
  EXPECT_EQ((seen[{1, 6}].first), "slotvide");
  EXPECT_EQ((seen[{5, 17}].first), "slotvide");
  EXPECT_NE((seen[{5, 18}].first.find("|h[Arc en bois")), std::string::npos);
  EXPECT_EQ((seen[{5, 18}].second), 1);  // broken
}

TEST_F(PracticeAddonTest, PartyMembersInTurn) {
  for (const char* name : {"Tharok", "Ilyanna", "Morgash"}) {
    TUnit& u = FWorld.AddUnit(TUnitKind::Character);
    u.Name = name;
    FWorld.AddCharacter(u).InGroup = true;
  }
  FWorld.Character(1)->InGroup = true;
  TAddon addon(FWorld, 1, 200);
  std::vector<std::pair<std::string, int64_t>> turns;
  for (uint64_t t = 0; t <= 800; t += 100) {
    const TBlock block = addon.Build(t, {0, 0});
    TReader rd(Payload(block[11]));
    const std::string name = addon.Strings().Text(static_cast<int32_t>(rd.Next(2)));
    turns.emplace_back(name, rd.Next(1));
  }
  // One member per hold period of 200 ms, every member in turn, positions 1 to 3.
  const std::vector<std::pair<std::string, int64_t>> want{{"Tharok", 1},  {"Tharok", 1},  {"Ilyanna", 2},
                                                          {"Ilyanna", 2}, {"Morgash", 3}, {"Morgash", 3},
                                                          {"Tharok", 1},  {"Tharok", 1},  {"Ilyanna", 2}};
  EXPECT_EQ(turns, want);
  EXPECT_EQ(FWorld.PartyOf(*FWorld.Character(1)).size(), 3u);
  // A member leaves: the turns go round the two left; the character leaves: no member is sent.
  FWorld.Character(3)->InGroup = false;
  TReader rd(Payload(addon.Build(1000, {0, 0})[11]));
  EXPECT_EQ(addon.Strings().Text(static_cast<int32_t>(rd.Next(2))), "Morgash");
  EXPECT_EQ(rd.Next(1), 2);
  FWorld.Character(1)->InGroup = false;
  EXPECT_EQ(addon.Build(1200, {0, 0})[11][2], 0);
}

// Every text of the table reaches a reader of lines 2 and 6, multi-part ones reassembled.
TEST_F(PracticeAddonTest, EveryStringArrivesThroughLinesTwoAndSix) {
  TAddon addon(FWorld, 1, 200);
  std::map<int64_t, std::map<int64_t, std::string>> parts;
  std::map<int64_t, int64_t> announced;
  const int32_t steps = 2 * addon.Strings().Count() + 10;
  for (int32_t k = 0; k < steps; ++k) {
    const TBlock block = addon.Build(static_cast<uint64_t>(k) * 200, {0, 0});
    for (size_t line : {1u, 5u}) {
      const auto p = practice_test::ValidPayload(block[line]);
      ASSERT_FALSE(p.empty());
      TReader rd(p);
      const int64_t idx = rd.Next(2), part = rd.Next(1), count = rd.Next(1), len = rd.Next(1);
      ASSERT_EQ(static_cast<size_t>(len) + 5, p.size());
      ASSERT_LE(len, 65);
      parts[idx][part] = std::string(p.begin() + 5, p.end());
      announced[idx] = count;
    }
  }
  for (int32_t i = 1; i <= addon.Strings().Count(); ++i) {
    ASSERT_EQ(static_cast<int64_t>(parts[i].size()), announced[i]) << addon.Strings().Text(i);
    std::string text;
    for (const auto& [n, t] : parts[i]) text += t;
    EXPECT_EQ(text, addon.Strings().Text(i));
  }
}

TEST_F(PracticeAddonTest, LineTwoLeavesATextNoLongerReferredTo) {
  // Line 2 goes round the texts of the build it is sent in, not those of earlier builds.
  TAddon addon(FWorld, 1, 200);
  const std::string name = "Sanglier de Durotar";
  const int32_t index = addon.Strings().Intern(name);
  const int32_t steps = 2 * addon.Strings().Count() + 10;
  uint64_t now = 0;
  const auto lineTwoIndex = [&] {
    const auto p = practice_test::ValidPayload(addon.Build(now, {0, 0})[1]);
    now += 200;
    EXPECT_FALSE(p.empty());
    return p.size() >= 2 ? p[0] * 256 + p[1] : 0;
  };
  FWorld.TargetByName(1, name);
  bool sent = false;
  for (int32_t k = 0; k < steps && !sent; ++k) sent = lineTwoIndex() == index;
  ASSERT_TRUE(sent) << "the target's name never came on line 2";
  FWorld.ClearTarget(1);
  for (int32_t k = 0; k < steps; ++k) ASSERT_NE(lineTwoIndex(), index) << "step " << k;
}

TEST_F(PracticeAddonTest, StringLinesHoldForTheHoldPeriod) {
  TAddon addon(FWorld, 1, 250);
  const TBlock a = addon.Build(1000, {0, 0});
  const TBlock b = addon.Build(1249, {0, 0});
  const TBlock c = addon.Build(1250, {0, 0});
  EXPECT_EQ(a[1], b[1]);
  EXPECT_EQ(a[5], b[5]);
  EXPECT_NE(a[5], c[5]);
}

TEST_F(PracticeAddonTest, SavedVariablesFiles) {
  TAddon addon(FWorld, 1, 200);
  const std::string root = WorkDir() + "/WTF/Account";
  ASSERT_TRUE(WriteSavedVariables(root, "PRATIQUE1", addon.Strings(), FWorld, 1));
  std::ifstream lua(root + "/PRATIQUE1/SavedVariables/orvane.lua");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(lua, line)) lines.push_back(line);
  auto header = std::find(lines.begin(), lines.end(), "chainesWOW = {");
  ASSERT_NE(header, lines.end());
  EXPECT_EQ(*(header + 1), "\t[1] = \"Grokmar\",");
  EXPECT_EQ(*(header + addon.Strings().Count()), "\t[" + std::to_string(addon.Strings().Count()) + "] = \"" +
                                                     addon.Strings().Text(addon.Strings().Count()) + "\",");
  std::ifstream utils(root + "/PRATIQUE1/SavedVariables/orvaneutils.lua");
  std::vector<std::string> u;
  while (std::getline(utils, line)) u.push_back(line);
  auto db = std::find(u.begin(), u.end(), "PersoDB = {");
  ASSERT_NE(db, u.end());
  const auto fields = SplitFields(*(db + 1), ';');
  ASSERT_GE(fields.size(), 16u);
  EXPECT_EQ(fields[2], "UnitName");
  EXPECT_EQ(fields[3], "Grokmar");
  EXPECT_EQ(fields[4], "UnitLevel");
  EXPECT_EQ(fields[5], "12");
  EXPECT_EQ(fields[6], "Dépeçage");
  EXPECT_EQ(fields[7], "50");
  EXPECT_EQ(fields[14], "Pêche");
  EXPECT_EQ(fields[15], "0");
  EXPECT_EQ(*(db + 2), "}");
}
