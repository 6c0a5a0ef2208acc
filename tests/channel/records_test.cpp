// Every record type decoded from a hand-built line whose fields all hold distinct values, so that a
// swapped, shifted or mis-sized field shows.
#include <algorithm>
#include <filesystem>

#include "channel/interfaceorvane_unit.h"
#include "channel/records_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/block_painter.h"
#include "support/sim_fixture.h"

namespace {

// Payload bytes, big-endian values of the given sizes.
class Payload {
 public:
  Payload& operator()(uint32_t value, int size) {
    for (int k = size - 1; k >= 0; --k) FBytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
    return *this;
  }
  Payload& Buffs(std::vector<uint16_t> buffs, std::vector<uint16_t> debuffs) {
    (*this)(static_cast<uint32_t>(buffs.size()), 1);
    for (uint16_t b : buffs) (*this)(b, 2);
    (*this)(static_cast<uint32_t>(debuffs.size()), 1);
    for (uint16_t d : debuffs) (*this)(d, 2);
    return *this;
  }
  TLigne Line(uint8_t type) const {
    TLigne l;
    const LineBytes b = MakeLine(type, type, FBytes);
    std::copy(b.begin(), b.end(), l.Data.begin() + 1);
    return l;
  }

 private:
  std::vector<uint8_t> FBytes;
};

class RecordsTest : public SimTest {
 protected:
  void SetUp() override {
    window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 1024, 768));
    Sim().RunFor(1000);
    cm = std::make_unique<TCreatureManager>(window, "");
    io = cm->InterfaceOrvane.get();
    const std::vector<std::pair<int, std::string>> texts = {{11, "Gorak"},
                                                            {12, "Démoniste"},
                                                            {13, "Orc"},
                                                            {14, "Durotar"},
                                                            {15, "Sanglier"},
                                                            {16, "Armure de démon"},
                                                            {17, "Corruption"},
                                                            {18, "Boule de feu;Rang 3;65"},
                                                            {19, "|cffffffff|Hitem:4540:0:0:0|h[Pain dur]|h|r"},
                                                            {20, "slotvide"},
                                                            {21, "Thrall"},
                                                            {22, "Loup"},
                                                            {24, "Boule de feu"}};
    for (const auto& [i, t] : texts) io->ChainesDeCaracteresWow->Put(i, t);
  }
  void TearDown() override { cm.reset(); }
  TCreature& P() { return *cm->Player; }
  plat::WindowHandle window = 0;
  std::unique_ptr<TCreatureManager> cm;
  TInterfaceOrvane* io = nullptr;
};

TEST_F(RecordsTest, Type1ThePlayersIdentity) {
  std::filesystem::create_directories("Data");
  WriteFile("Data/Comptes.txt", "PREMIER\r\nSECOND\r\n");
  io->LoadComptes();
  TLigne l = Payload()(11, 2)(12, 2)(13, 2)(12, 1)(0x0A0B0C, 3)(1, 1)(0x0D0E0F, 3)(0x10111213, 4)(0x14151617, 4)(
                 0x18191A1B, 4)(99, 2)(14, 2)(1, 1)(2, 1)
                 .Line(1);
  io->AcquisitionDonneesType1(l);
  EXPECT_EQ(P().Name, "Gorak");
  EXPECT_EQ(P().IndexOrvane, 11);
  EXPECT_EQ(P().Classe, "Démoniste");
  EXPECT_EQ(P().Race, "Orc");
  EXPECT_EQ(P().GetLevel(), 12);
  EXPECT_EQ(P().HealthMax, 0x0A0B0C);
  EXPECT_EQ(P().PowerType, ptRage);
  EXPECT_EQ(P().PowerMax, 0x0D0E0F);
  EXPECT_EQ(P().Money, 0x10111213);
  EXPECT_EQ(P().XP, 0x14151617);
  EXPECT_EQ(P().XPMax, 0x18191A1B);
  EXPECT_TRUE(P().InsInAGroupOrRaid);
  EXPECT_EQ(io->CompteCourant(), "SECOND");
  ASSERT_TRUE(P().DeplacementManager->ZoneManager->CurrentZone());
  EXPECT_EQ(P().DeplacementManager->ZoneManager->CurrentZone()->Name, "Durotar");

  // Accounts 0 and past the list keep the current one.
  for (uint32_t account : {0u, 3u}) {
    TLigne other =
        Payload()(11, 2)(12, 2)(13, 2)(12, 1)(1, 3)(0, 1)(1, 3)(0, 4)(0, 4)(0, 4)(0, 2)(14, 2)(0, 1)(account, 1)
            .Line(1);
    io->AcquisitionDonneesType1(other);
    EXPECT_EQ(io->CompteCourant(), "SECOND");
  }
}

TLigne Type3(uint32_t cast, uint32_t channel, uint32_t x, uint32_t y, std::vector<uint16_t> buffs = {}) {
  return Payload()(11, 2)(0x010203, 3)(0x040506, 3)(3, 1)(0, 1)(7, 1)(1, 1)(cast, 2)(channel, 2)(x, 3)(y, 3)(1, 1)(
             15, 2)(1, 1)(2, 1)(1, 1)(4, 1)(1, 1)(1, 1)(1, 1)(1, 1)(9, 1)(0x111111, 3)(0x222222, 3)(300, 2)(400, 2)(
             5, 2)(6, 2)(7, 2)(8, 2)
      .Buffs(buffs, {17})
      .Line(3);
}

TEST_F(RecordsTest, Type3ThePlayersState) {
  TLigne l = Type3(0, 0, 0x0A0000, 0x0B0000, {16, 16});
  io->AcquisitionDonneesType3(l);
  TCreature& p = P();
  EXPECT_EQ(p.Name, "Gorak");
  EXPECT_EQ(p.Health, 0x010203);
  EXPECT_EQ(p.Power, 0x040506);
  EXPECT_EQ(p.ComboPoints, 3);
  EXPECT_FALSE(p.FullControl);  // flag != 0
  EXPECT_TRUE(p.Stealthed);     // 7 counts: flag != 0
  EXPECT_TRUE(p.InCombat());
  EXPECT_EQ(p.Position, Int64Point(0x0A0000, 0x0B0000));
  EXPECT_TRUE(p.IsInInstance);
  EXPECT_EQ(p.Target->IndexOrvane, 15);
  EXPECT_EQ(p.Target->Name, "");  // only the index: the name comes with the target record
  EXPECT_TRUE(p.Action1Auto);
  EXPECT_FALSE(p.Action2Auto);  // 2 is not 1
  EXPECT_TRUE(p.HorsPortee);
  EXPECT_EQ(p.InteractionDistance, 4);
  EXPECT_TRUE(p.TourneDosALaCible && p.TropPres && p.CibleHorsChampVision && p.EstAssis);
  EXPECT_TRUE(p.IsDead);
  EXPECT_EQ(p.DeplacementManager->PositionDuCorps, Int64Point(0x111111, 0x222222));
  EXPECT_EQ(cm->KMManager->LootPos, (plat::TPoint{300, 400}));
  EXPECT_EQ(cm->KMManager->MailboxPos, (plat::TPoint{5, 6}));
  EXPECT_EQ(cm->KMManager->AubergistePos, (plat::TPoint{7, 8}));
  EXPECT_EQ(p.Buffs, std::vector<std::string>{"Armure de démon"});  // listed twice, kept once
  EXPECT_EQ(p.Debuffs, std::vector<std::string>{"Corruption"});
  EXPECT_FALSE(p.EnAttenteRefreshType3);
  const auto lines = TraceLines();
  for (const char* said : {"hors de portee", "Tourne le dos", "trop pres", "hors du champ de vision", "assis"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << said;
}

TEST_F(RecordsTest, EachRecordReplacesTheBuffListsWhateverTheirFormerLength) {
  using Names = std::vector<std::string>;
  struct Case {
    std::vector<uint16_t> buffs;
    Names expected;
  };
  // In turn: growing, shrinking, duplicates far apart, an index not in the table yet, nothing.
  const Case cases[] = {
      {{16}, {"Armure de démon"}},
      {{17, 16, 15, 14}, {"Corruption", "Armure de démon", "Sanglier", "Durotar"}},
      {{15, 17}, {"Sanglier", "Corruption"}},
      {{14, 99, 15, 14, 15, 16}, {"Durotar", "Sanglier", "Armure de démon"}},
      {{16, 17, 16}, {"Armure de démon", "Corruption"}},
      {{}, {}},
      {{99}, {}},
      {{15}, {"Sanglier"}},
  };
  for (const Case& c : cases) {
    TLigne l = Type3(0, 0, 100, 200, c.buffs);
    io->AcquisitionDonneesType3(l);
    EXPECT_EQ(P().Buffs, c.expected) << c.buffs.size() << " indexes";
    EXPECT_EQ(P().Debuffs, Names{"Corruption"});
  }
}

TEST_F(RecordsTest, Type3FlagsThatOnlySetAndThePositionRule) {
  TLigne first = Type3(0, 0, 100, 200);
  io->AcquisitionDonneesType3(first);
  P().HorsPortee = false;
  P().DeplacementManager->IsStopped = true;
  TLigne same = Payload()(11, 2)(1, 3)(1, 3)(0, 1)(1, 1)(0, 1)(0, 1)(0, 2)(0, 2)(100, 3)(200, 3)(0, 1)(0, 2)(0, 1)(
                    0, 1)(2, 1)(0, 1)(0, 1)(0, 1)(0, 1)(0, 1)(0, 1)(0, 3)(0, 3)(0, 2)(0, 2)(0, 2)(0, 2)(0, 2)(0, 2)
                    .Buffs({}, {})
                    .Line(3);
  P().EstAssis = true;
  io->AcquisitionDonneesType3(same);
  EXPECT_FALSE(P().HorsPortee);                    // 2 leaves the flag as it was
  EXPECT_TRUE(P().EstAssis);                       // 0 does not clear it either
  EXPECT_TRUE(P().DeplacementManager->IsStopped);  // same position: untouched
  TLigne moved = Type3(0, 0, 101, 200);
  io->AcquisitionDonneesType3(moved);
  EXPECT_FALSE(P().DeplacementManager->IsStopped);
}

TEST_F(RecordsTest, Type3CastingRules) {
  P().SpellBook->AddOrUpdateSpell(23, 1, "Boule de feu;Rang 3;65");
  TLigne casting = Type3(24, 0, 1, 1);
  io->AcquisitionDonneesType3(casting);
  ASSERT_TRUE(P().CurrentSpell());
  EXPECT_TRUE(P().CurrentSpell()->CastingEnCours);
  EXPECT_FALSE(P().SpellBook->ChannelingEnCours);
  TLigne channelling = Type3(0, 17, 1, 1);
  io->AcquisitionDonneesType3(channelling);
  EXPECT_EQ(P().CurrentSpell(), nullptr);
  EXPECT_TRUE(P().SpellBook->ChannelingEnCours);
  TLigne idle = Type3(0, 0, 1, 1);
  io->AcquisitionDonneesType3(idle);
  EXPECT_EQ(P().CurrentSpell(), nullptr);
  EXPECT_TRUE(P().SpellBook->ChannelingEnCours);  // c and h both 0 leave the channelling flag
}

TEST_F(RecordsTest, Type5TheTargetAndItsAcquisitionStamp) {
  TLigne l = Payload()(15, 2)(0x0102, 2)(33, 1)(0x0304, 2)(1, 1)(1, 1)(1, 1).Buffs({16}, {}).Line(5);
  P().EnAttenteRefreshType5 = true;
  io->AcquisitionDonneesType5(l);
  TCreatureSimple& t = *P().Target;
  EXPECT_FALSE(P().EnAttenteRefreshType5);
  EXPECT_EQ(t.Name, "Sanglier");
  EXPECT_EQ(t.Health, 0x0102);
  EXPECT_EQ(t.Level, 33);
  EXPECT_EQ(t.Power, 0x0304);
  EXPECT_TRUE(t.FInCombat && t.CreatureIsAPlayer && t.IsElite);
  EXPECT_EQ(t.Buffs, std::vector<std::string>{"Armure de démon"});
  EXPECT_EQ(P().DateAcquisitionCibleCourante, Sim().Now());
  Sim().RunFor(500);
  io->AcquisitionDonneesType5(l);  // the same index: no new stamp
  EXPECT_EQ(P().DateAcquisitionCibleCourante, Sim().Now() - 500);
}

TEST_F(RecordsTest, IndexZeroNamesNoTextEvenWhenSomethingIsStoredThere) {
  // What a saved-variables entry with a non-numeric index leaves behind.
  io->ChainesDeCaracteresWow->Put(0, "reste du fichier");
  TLigne identity =
      Payload()(0, 2)(0, 2)(0, 2)(12, 1)(1, 3)(0, 1)(1, 3)(0, 4)(0, 4)(0, 4)(0, 2)(0, 2)(0, 1)(0, 1).Line(1);
  io->AcquisitionDonneesType1(identity);
  EXPECT_EQ(P().Name, "");
  EXPECT_EQ(P().Classe, "");
  EXPECT_EQ(P().Race, "");
  TLigne target = Payload()(0, 2)(1, 2)(3, 1)(0, 2)(0, 1)(0, 1)(0, 1).Buffs({}, {}).Line(5);
  io->AcquisitionDonneesType5(target);
  EXPECT_EQ(P().Target->Name, "");
}

TEST_F(RecordsTest, Types7And8EnchantmentsAndThePet) {
  TLigne e = Payload()(1, 1)(2, 1).Line(7);
  io->AcquisitionDonneesType7(e);
  EXPECT_TRUE(P().EnchantMainHand);
  EXPECT_FALSE(P().EnchantOffHand);
  TLigne l = Payload()(22, 2)(0x010203, 3)(0x040506, 3)(9, 1)(0x070809, 3)(0x0A0B0C, 3)(15, 2)(1, 1)(2, 1)
                 .Buffs({}, {17})
                 .Line(8);
  io->AcquisitionDonneesType8(l);
  TCreature& pet = *cm->Pet;
  EXPECT_EQ(pet.Name, "Loup");
  EXPECT_EQ(pet.Health, 0x010203);
  EXPECT_EQ(pet.HealthMax, 0x040506);
  EXPECT_EQ(pet.GetLevel(), 9);
  EXPECT_EQ(pet.Power, 0x070809);
  EXPECT_EQ(pet.PowerMax, 0x0A0B0C);
  EXPECT_EQ(pet.Target->Name, "Sanglier");
  EXPECT_TRUE(pet.InCombat());
  EXPECT_EQ(pet.Happiness, 2);
  EXPECT_EQ(pet.Debuffs, std::vector<std::string>{"Corruption"});
}

TEST_F(RecordsTest, Type10SpellbookEntries) {
  TLigne none = Payload()(0, 1).Line(10);
  io->AcquisitionDonneesType10(none);
  EXPECT_EQ(P().SpellBook->Count(), 0);
  TLigne l = Payload()(2, 1)(23, 2)(1, 1)(18, 2)(4, 2)(2, 1)(17, 2).Line(10);
  io->AcquisitionDonneesType10(l);
  TSpell* s = P().SpellBook->FindSpell(23, 1);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Name, "Boule de feu");
  EXPECT_EQ(P().SpellBook->CountPetSpells(), 1);
}

TEST_F(RecordsTest, Type11BagSlots) {
  TSacADos& bags = *P().SacADos;
  bags.SetItem(5, 16, std::make_unique<TItem>())->Qty = 7;
  TLigne l = Payload()(3, 1)(1, 1)(7, 1)(19, 2)(20, 1)(5, 1)(16, 1)(19, 2)(1, 1)(6, 1)(3, 1)(19, 2)(9, 1).Line(11);
  io->AcquisitionDonneesType11(l);
  ASSERT_TRUE(bags.GetItem(1, 7));
  EXPECT_EQ(bags.GetItem(1, 7)->Name, "Pain dur");
  EXPECT_EQ(bags.GetItem(1, 7)->Qty, 20);
  EXPECT_TRUE(bags.GetItem(5, 16)->IsBroken);
  EXPECT_EQ(bags.GetItem(5, 16)->Qty, 7);  // the equipment row keeps its count
  EXPECT_EQ(bags.GetItem(6, 3), nullptr);  // bag 6 does not exist: ignored

  // The same slot reported again: emptied, then an unknown text, then the bread once more.
  const struct {
    int32_t linkIndex;
    const char* link;
    const char* name;
  } reports[] = {
      {20, "slotvide", "slotvide"}, {99, "", ""}, {19, "|cffffffff|Hitem:4540:0:0:0|h[Pain dur]|h|r", "Pain dur"}};
  for (const auto& r : reports) {
    TLigne again = Payload()(1, 1)(1, 1)(7, 1)(r.linkIndex, 2)(3, 1).Line(11);
    io->AcquisitionDonneesType11(again);
    EXPECT_EQ(bags.GetItem(1, 7)->Link, r.link) << r.linkIndex;
    EXPECT_EQ(bags.GetItem(1, 7)->Name, r.name) << r.linkIndex;
    EXPECT_EQ(bags.GetItem(1, 7)->Qty, 3);
  }
}

TEST(ItemLinks, NameBetweenTheBrackets) {
  EXPECT_EQ(ItemNameFromLink("|cffffffff|Hitem:4540:0:0:0|h[Pain dur]|h|r"), "Pain dur");
  EXPECT_EQ(ItemNameFromLink("|h[Pain dur"), "");  // no "]|h"
  EXPECT_EQ(ItemNameFromLink("slotvide"), "slotvide");
  EXPECT_EQ(ItemNameFromLink(""), "");
  EXPECT_EQ(ItemNameInLink("|Hitem:1|h[Eau]|h|r"), "Eau");
}

TEST_F(RecordsTest, Type12OnePartyMemberByPosition) {
  TLigne l =
      Payload()(21, 2)(3, 1)(0x010203, 3)(0x040506, 3)(60, 1)(0x070809, 3)(0x0A0B0C, 3)(1, 1)(0x0D0E0F, 3)(0x101112, 3)
          .Buffs({16}, {})
          .Line(12);
  io->AcquisitionDonneesType12(l);
  TCreatureSimple& m = *cm->Party[3];
  EXPECT_EQ(m.Name, "Thrall");
  EXPECT_EQ(m.PosInRaid, 3);
  EXPECT_EQ(m.Health, 0x010203);
  EXPECT_EQ(m.HealthMax, 0x040506);
  EXPECT_EQ(m.Level, 60);
  EXPECT_EQ(m.Power, 0x070809);
  EXPECT_EQ(m.PowerMax, 0x0A0B0C);
  EXPECT_TRUE(m.FInCombat);
  EXPECT_EQ(m.Position, Int64Point(0x0D0E0F, 0x101112));
  EXPECT_EQ(m.Buffs, std::vector<std::string>{"Armure de démon"});
  for (int i = 1; i <= 40; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(cm->Party[static_cast<size_t>(i)]->Name, "") << i;
  }
  TLigne outside = Payload()(21, 2)(41, 1)(1, 3)(1, 3)(1, 1)(1, 3)(1, 3)(1, 1)(1, 3)(1, 3).Buffs({}, {}).Line(12);
  io->AcquisitionDonneesType12(outside);  // position 41: ignored
}

TEST_F(RecordsTest, TheFirstAcquisitionNamingTheAccountLooksTextsUpBeforeLoadingItsFile) {
  std::filesystem::create_directories("Data");
  WriteFile("Data/Comptes.txt", "COMPTE1\r\n");
  const std::string folder = WorkDir() + "/WTF/Account/COMPTE1/SavedVariables";
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/orvane.lua", "chainesWOW = {\r\n[50] = \"Nomdufichier\",\r\n}\r\n");
  cm = std::make_unique<TCreatureManager>(window, WorkDir() + "/WTF/Account/");
  io = cm->InterfaceOrvane.get();
  TLigne l = Payload()(50, 2)(0, 2)(0, 2)(1, 1)(1, 3)(0, 1)(1, 3)(0, 4)(0, 4)(0, 4)(0, 2)(0, 2)(0, 1)(1, 1).Line(1);
  io->AcquisitionDonneesType1(l);
  EXPECT_EQ(P().Name, "");  // looked up before the file was read
  EXPECT_EQ(io->CompteCourant(), "COMPTE1");
  io->AcquisitionDonneesType1(l);
  EXPECT_EQ(P().Name, "Nomdufichier");
}

TEST_F(RecordsTest, AWholeBlockOnScreenFillsTheModelThroughTheTimer) {
  PaintLine(Sim(), window, 2, MakeStringLine(2, 30, 1, 1, "Kargath"));
  const TLigne state = Type3(0, 0, 5000, 6000);
  LineBytes bytes{};
  std::copy(state.Data.begin() + 1, state.Data.end(), bytes.begin());
  PaintLine(Sim(), window, 3, bytes);
  Sim().RunFor(200);
  EXPECT_EQ(P().Position, Int64Point(5000, 6000));
  EXPECT_EQ(io->ChainesDeCaracteresWow->Get(30), "Kargath");
}

TEST(RecordDescription, FieldsAreNamedInOrder) {
  TLigne l = Payload()(1, 1)(0, 1).Line(7);
  const TFieldList f = DescribeRecord(7, l);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"MainHand", "1"}));
  EXPECT_EQ(DescribeRecord(4, l).size(), 0u);
  TLigne many = Payload()(200, 1)(1, 2)(1, 1)(1, 2).Line(10);  // announces 200 entries, holds 1
  EXPECT_EQ(DescribeRecord(10, many).size(), 3u);
}

}  // namespace
