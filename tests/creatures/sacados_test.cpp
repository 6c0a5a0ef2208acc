/*
 * Checks the bag grid at two levels. The first fixture uses a grid without an owner for storage,
 * counting and look-ups by name; the second adds a window, a manager and a player, because food
 * choice, scrolls and use commands need level, class, file data or a chat line. Put fills cells,
 * the grid is queried or asked to use an item, and ChatRecorder turns the resulting key presses
 * back into commands with their times. Many answers depend on a priority order, either of the
 * built-in lists, of the grid or of the scroll file.
 */
#include <filesystem>

#include "creatures/chat_commands.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "support/sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Fills a cell the way the pixel channel does.
TItem* Put(TSacADos& sac, int32_t bag, int32_t slot, const std::string& name, int32_t qty = 1, bool broken = false) {
  // An existing item is changed in place, so pointers to it taken earlier stay valid. A new one is
  // handed to the grid, which owns it. The cell must lie inside the grid, because SetItem returns
  // null elsewhere.
  TItem* item = sac.GetItem(bag, slot);
  if (!item) item = sac.SetItem(bag, slot, std::make_unique<TItem>());
  item->Bag = bag;
  item->Slot = slot;
  item->Name = name;
  item->Link = name == "slotvide" ? "slotvide" : "|Hitem:1|h[" + name + "]|h|r";
  // Bag rows receive a quantity and the equipment row a broken flag, so a quantity passed for row
  // 5 is ignored.
  if (bag < CONST_SAC_EQUIPMENT_ROW) item->Qty = qty;
  else item->IsBroken = broken;
  return item;
}

// The grid has no owner here, so these tests keep to calls that need neither level nor class.
class SacADosGridTest : public SimTest {
 protected:
  TSacADos Sac{nullptr};
};

TEST_F(SacADosGridTest, BuiltInListsHaveTheirSizesAndEnds) {
  EXPECT_EQ(Sac.BouffeList.size(), 54u);
  EXPECT_EQ(Sac.BouffeBuffList.size(), 14u);
  EXPECT_EQ(Sac.BoissonList.size(), 18u);
  EXPECT_EQ(Sac.BandagesList.size(), 2u);
  EXPECT_EQ(Sac.PoisonList.size(), 19u);
  EXPECT_EQ(Sac.PierresAAiguiserList.size(), 3u);
  EXPECT_EQ(Sac.ConteneursList.size(), 5u);
  // Entries and positions are pinned as well as sizes, because list order decides which item is
  // preferred. Foods and drinks carry a level after the semicolon, while poisons and containers
  // are plain names.
  EXPECT_EQ(Sac.BouffeList.front(), "Sucette;1");
  EXPECT_EQ(Sac.BouffeList[47], "Citrouille lunaire;35");
  EXPECT_EQ(Sac.BouffeList.back(), "Cèpe des rois séché;45");
  EXPECT_EQ(Sac.BoissonList.front(), "Eau pétillante invoquée;45");
  EXPECT_EQ(Sac.BouffeBuffList.back(), "Steak de loup tendre;40");
  EXPECT_EQ(Sac.PoisonList.back(), "Poison instantané VI");
  EXPECT_EQ(Sac.ConteneursList.back(), "Petit paquet marron emballé");
}

TEST_F(SacADosGridTest, CellsOutsideTheGridAreRefusedAndReadAsAbsent) {
  EXPECT_EQ(Sac.GetItem(0, 0), nullptr);
  // Each pair is one step outside a limit: bags run from 0 to 5 and slots from 0 to 30. The far
  // corner (5,30) is accepted below.
  for (auto [bag, slot] : std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {6, 0}, {0, 31}, {0, -1}}) {
    EXPECT_EQ(Sac.SetItem(bag, slot, std::make_unique<TItem>()), nullptr);
    EXPECT_EQ(Sac.GetItem(bag, slot), nullptr);
  }
  TItem* item = Sac.SetItem(5, 30, std::make_unique<TItem>());
  EXPECT_EQ(Sac.GetItem(5, 30), item);
}

TEST_F(SacADosGridTest, TwoStacksAreCountedTogetherAndTheLowerBagThenSlotIsFound) {
  Put(Sac, 3, 1, "Pain invoqué", 4);
  Put(Sac, 1, 9, "Pain invoqué", 2);
  Put(Sac, 1, 4, "Pain invoqué", 5);
  Put(Sac, 0, 2, "Eau invoquée", 7);
  // The three stacks give 4 + 2 + 5 = 11, and the water is left out. The look-up compares bag
  // before slot, so (1,4) beats (1,9) and (3,1) even though it was filled last.
  EXPECT_EQ(Sac.CountItem("Pain invoqué"), 11);
  TItem* found = Sac.FindItemByName("Pain invoqué");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Bag, 1);
  EXPECT_EQ(found->Slot, 4);
  EXPECT_EQ(Sac.FindItemByName("pain invoqué"), nullptr);
  // The whole name must match; a prefix counts nothing.
  EXPECT_EQ(Sac.CountItem("Pain"), 0);
}

TEST_F(SacADosGridTest, AReplacedOrEmptiedCellIsNoLongerFoundOrCounted) {
  Put(Sac, 2, 5, "Bandage en lin", 3);
  Put(Sac, 4, 1, "Bandage en lin", 6);
  // Storing null empties the cell. Of the 3 + 6 bandages only the 6 in bag 4 remain, and the
  // look-up moves on to that stack.
  Sac.SetItem(2, 5, nullptr);
  EXPECT_EQ(Sac.CountItem("Bandage en lin"), 6);
  EXPECT_EQ(Sac.FindItemByName("Bandage en lin"), Sac.GetItem(4, 1));
  auto other = std::make_unique<TItem>();
  other->Name = "Sucette";
  other->Qty = 2;
  // The grid takes over the new item, and the bandage that was in this cell must vanish from both
  // counts and look-ups.
  Sac.SetItem(4, 1, std::move(other));
  EXPECT_EQ(Sac.CountItem("Bandage en lin"), 0);
  EXPECT_EQ(Sac.GetBandageItem(), nullptr);
  EXPECT_EQ(Sac.CountItem("Sucette"), 2);
  Sac.GetItem(4, 1)->Name = "Bandage épais en lin";  // renamed in place, as a new report does
  // The same query answered null a moment ago. Names can change without a call to SetItem, so an
  // earlier answer must not be reused blindly.
  EXPECT_EQ(Sac.GetBandageItem(), Sac.GetItem(4, 1));
}

TEST_F(SacADosGridTest, SlotCountsSkipColumnZeroAndTheEquipmentRow) {
  Put(Sac, 0, 1, "Pain invoqué", 4);
  Put(Sac, 0, 2, "slotvide");
  Put(Sac, 4, 30, "Bandage en lin", 3);
  Put(Sac, 2, 0, "Sac vaseux", 1);  // column 0: not a slot
  Put(Sac, 1, 0, "slotvide");       // column 0: not a slot
  Put(Sac, 5, 16, "Épée longue");   // equipment
  Put(Sac, 5, 17, "slotvide");      // equipment
  // Occupied are (0,1) and (4,30), free is (0,2), and the total is their sum, 3. The other four
  // cells add to none of these counts.
  EXPECT_EQ(Sac.CountOccupiedSlots(), 2);
  EXPECT_EQ(Sac.CountFreeSlots(), 1);
  EXPECT_EQ(Sac.CountTotalSlots(), 3);
  // The equipment row and column 0 are still seen by name.
  EXPECT_EQ(Sac.FindItemByName("Sac vaseux")->Slot, 0);
  EXPECT_EQ(Sac.FindItemByName("Épée longue")->Bag, 5);
  // Put sets no quantity in the equipment row, so it is given here to show that CountItem does
  // include that row.
  Sac.GetItem(5, 16)->Qty = 1;
  EXPECT_EQ(Sac.CountItem("Épée longue"), 1);
}

TEST_F(SacADosGridTest, WandAvailableOnlyWhenPresentNotEmptyAndNotBroken) {
  EXPECT_FALSE(Sac.BaguetteIsAvailable());  // nothing reported
  // The wand is looked for in row 5, slot 18 alone. An empty marker or a broken item there makes
  // it unavailable, and the quantity of 0 used below does not matter.
  Put(Sac, 5, 18, "slotvide");
  EXPECT_FALSE(Sac.BaguetteIsAvailable());
  Put(Sac, 5, 18, "Baguette magique", 0, true);
  EXPECT_FALSE(Sac.BaguetteIsAvailable());
  Put(Sac, 5, 18, "Baguette magique", 0, false);
  EXPECT_TRUE(Sac.BaguetteIsAvailable());
  Put(Sac, 5, 17, "Baguette magique");  // another slot of the row is no ranged weapon
  Put(Sac, 5, 18, "slotvide");
  EXPECT_FALSE(Sac.BaguetteIsAvailable());
}

TEST_F(SacADosGridTest, ConjuredAndTotalCounts) {
  Put(Sac, 0, 1, "Pain noir invoqué", 3);
  Put(Sac, 0, 2, "Muffin invoqué", 2);
  Put(Sac, 0, 3, "Pain de maïs moelleux", 5);
  Put(Sac, 0, 4, "Eau invoquée", 4);
  Put(Sac, 0, 5, "Eau pétillante invoquée", 1);
  Put(Sac, 0, 6, "Eau de source", 6);
  Put(Sac, 0, 7, "Bonbons", 10);            // both a food and a drink
  Put(Sac, 0, 8, "Citrouille lunaire", 2);  // listed twice among the foods
  Put(Sac, 0, 9, "Bandage épais en lin", 8);
  Put(Sac, 1, 1, "Bandage en lin", 1);
  // Conjured food is 3 + 2 = 5 and conjured drink 4 + 1 = 5, so the corn bread, the spring water
  // and the sweets stay out.
  EXPECT_EQ(Sac.CountNourritureInvoquee(), 5);
  EXPECT_EQ(Sac.CountBoissonInvoquee(), 5);
  // All drinks: 4 + 1 + 6 + 10 = 21. The 10 sweets count here and again among the foods.
  EXPECT_EQ(Sac.CountBoissonTotale(), 21);
  EXPECT_EQ(Sac.CountNourritureTotale(), 22);  // 3 + 2 + 5 + 10 + 2: each stack once
  EXPECT_EQ(Sac.CountBandages(), 9);
}

TEST_F(SacADosGridTest, FirstListedPoisonStoneAndBandageInTheBags) {
  EXPECT_EQ(Sac.GetPoisonItem(), nullptr);
  Put(Sac, 0, 1, "Poison mortel II");
  Put(Sac, 2, 7, "Poison instantané");
  Put(Sac, 1, 1, "Pierre à aiguiser dense");
  Put(Sac, 0, 3, "Pierre à aiguiser lourde");
  Put(Sac, 1, 2, "Bandage épais en lin");
  // List order outranks bag order: the poison in bag 2 is chosen although another one lies in bag
  // 0.
  EXPECT_EQ(Sac.GetPoisonItem(), Sac.GetItem(2, 7));
  EXPECT_EQ(Sac.GetPierreAAiguiserItem(), Sac.GetItem(0, 3));
  EXPECT_EQ(Sac.GetBandageItem(), Sac.GetItem(1, 2));
}

TEST_F(SacADosGridTest, ShowLogsEveryPresentCell) {
  Put(Sac, 0, 3, "Pain invoqué");
  Put(Sac, 5, 18, "slotvide");
  // The trace already holds earlier lines, so its length is noted and only what Show adds is
  // compared. Cells that hold no item produce no line, but a cell marked slotvide does.
  const size_t before = TraceLines().size();
  Sac.Show();
  const Lines lines = TraceLines();
  EXPECT_EQ(Lines(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
            (Lines{"slot  0 3  :  Pain invoqué", "slot  5 18  :  slotvide"}));
}

// With a game window: level, class, scrolls and the use commands.
class SacADosTest : public SimTest {
 protected:
  // The scroll file must be written before the manager is built, because it is read at
  // construction. The recorder is hooked in before any command can be typed, so no paste is
  // missed.
  void SetUp() override {
    std::filesystem::create_directories("Data");
    WriteFile(CONST_PARCHEMINS_FILENAME,
              "Buff;Parchemin1;Parchemin2\n"
              "Armure;Parchemin de protection II;Parchemin de protection\n"
              "Esprit;Parchemin d'esprit\n"
              "Armure;Parchemin de protection III\n");
    Window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, 1024, 768));
    Chat = std::make_unique<ChatRecorder>(Sim(), Window);
    Manager = std::make_unique<TCreatureManager>(Window, "");
    Player = Manager->Player.get();
    Sac = Player->SacADos.get();
    Sim().RunFor(1000);  // the clock is past every fresh item's zero deadline
  }

  plat::WindowHandle Window = 0;
  std::unique_ptr<ChatRecorder> Chat;
  std::unique_ptr<TCreatureManager> Manager;
  // Player and Sac point into objects held by Manager and are valid only as long as it lives.
  TCreature* Player = nullptr;
  TSacADos* Sac = nullptr;
};

TEST_F(SacADosTest, FoodAndDrinkByPreferenceAndLevel) {
  // Both conjured items need level 25, so at 20 they are passed over and the result is null,
  // however many are carried.
  Player->SetLevel(20);
  Put(*Sac, 0, 1, "Pain noir invoqué", 10);       // level 25
  Put(*Sac, 0, 2, "Eau de source invoquée", 10);  // level 25
  EXPECT_EQ(Sac->GetNourritureItem(), nullptr);
  EXPECT_EQ(Sac->GetBoissonItem(), nullptr);
  Put(*Sac, 1, 1, "Pain de maïs moelleux", 2);  // level 15, after the breads in the list
  Put(*Sac, 1, 2, "Jus de melon", 2);
  EXPECT_EQ(Sac->GetNourritureItem(), Sac->GetItem(1, 1));
  EXPECT_EQ(Sac->GetBoissonItem(), Sac->GetItem(1, 2));
  // The level limit is inclusive: at exactly 25 the conjured items qualify, and they win over the
  // lower ones because they stand earlier in the lists.
  Player->SetLevel(25);
  EXPECT_EQ(Sac->GetNourritureItem(), Sac->GetItem(0, 1));
  EXPECT_EQ(Sac->GetBoissonItem(), Sac->GetItem(0, 2));
  Put(*Sac, 4, 9, "Sucette", 1);  // sweets come first
  EXPECT_EQ(Sac->GetNourritureItem(), Sac->GetItem(4, 9));
}

TEST_F(SacADosTest, OnlyAWarriorFallsBackOnBuffFood) {
  Player->SetLevel(20);
  Put(*Sac, 0, 1, "Pain noir invoqué", 10);
  Put(*Sac, 0, 2, "Tourte surprise", 3);            // buff food, level 25
  Put(*Sac, 0, 3, "Queue de lézard croquante", 3);  // buff food, level 12
  for (const char* classe : {"Mage", "Prêtre", "Guerrier"}) {
    // GetBouffeBuffItem gives the same answer for each class. Only GetNourritureItem looks at the
    // class, and it falls back on that answer when no ordinary food fits. At level 20 the level 25
    // pie is skipped and the level 12 food is taken.
    Player->Classe = classe;
    EXPECT_EQ(Sac->GetBouffeBuffItem(), Sac->GetItem(0, 3)) << classe;
    EXPECT_EQ(Sac->GetNourritureItem(), Player->Classe == "Guerrier" ? Sac->GetItem(0, 3) : nullptr) << classe;
  }
  // The loop ended on the warrior, so this checks the fallback itself: 5 is below both 12 and 25.
  Player->SetLevel(5);
  EXPECT_EQ(Sac->GetNourritureItem(), nullptr);  // the warrior has no buff food at level 5
}

TEST_F(SacADosTest, UseCommandsForSelfAndForAWeapon) {
  Put(*Sac, 0, 3, "Pain invoqué", 4);
  Put(*Sac, 2, 7, "Poison instantané", 5);
  const uint64_t start = Sim().Now();
  // The second argument becomes the last number of the command, 1 or 0. A weapon slot other than 0
  // appends a PickupInventoryItem call for that slot.
  EXPECT_TRUE(Sac->UseItem(Sac->GetItem(0, 3), true, 0));
  EXPECT_TRUE(Sac->UseItem("Poison instantané", false, CONST_INVSLOT_MAINHAND));
  // The second command opens 50 ms after the first, which is the simulated time that typing one
  // command takes.
  EXPECT_EQ(Chat->Commands(),
            (std::vector<ChatCommand>{{start, "/script UseContainerItem(0,3,1)"},
                                      {start + 50, "/script UseContainerItem(2,7,0); PickupInventoryItem(16)"}}));
  const Lines lines = TraceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Use Item  Pain invoqué"), lines.end());
}

TEST_F(SacADosTest, AUseBlocksEveryBagStackOfThatNameFor30Seconds) {
  Put(*Sac, 0, 3, "Pain invoqué", 4);
  Put(*Sac, 3, 12, "Pain invoqué", 2);
  Put(*Sac, 1, 1, "Eau invoquée", 2);
  EXPECT_TRUE(Sac->UseItem(Sac->GetItem(0, 3), true, 0));
  const uint64_t used = Sim().Now();  // the deadline is set once the command is typed
  EXPECT_FALSE(Sac->UseItem(Sac->GetItem(3, 12), true, 0));
  EXPECT_FALSE(Sac->UseItem("Pain invoqué", true, 0));
  EXPECT_TRUE(Sac->UseItem("Eau invoquée", true, 0));  // other names are free
  // Typing the water command moved the clock, so the remaining wait is worked out from the noted
  // time. At exactly 30000 ms the name is still blocked; one millisecond later it is free.
  Sim().RunFor(used + 30000 - Sim().Now());
  EXPECT_FALSE(Sac->UseItem(Sac->GetItem(3, 12), true, 0));
  Sim().RunFor(1);
  EXPECT_TRUE(Sac->UseItem(Sac->GetItem(3, 12), true, 0));
  // Refused uses must type nothing, so only the three accepted ones appear.
  EXPECT_EQ(Chat->Texts(), (Lines{"/script UseContainerItem(0,3,1)", "/script UseContainerItem(1,1,1)",
                                  "/script UseContainerItem(3,12,1)"}));
}

TEST_F(SacADosTest, UsingNothingSendsNothing) {
  // A null item and a name that is in no bag are both refused with false, before any key is sent.
  EXPECT_FALSE(Sac->UseItem(nullptr, true, 0));
  EXPECT_FALSE(Sac->UseItem("Pain invoqué", true, 0));
  EXPECT_TRUE(Chat->Commands().empty());
}

TEST_F(SacADosTest, ScrollsFollowTheFileLinesAndTheirOrder) {
  EXPECT_EQ(Sac->GetParcheminLowerItem("Armure"), "");
  Put(*Sac, 0, 1, "Parchemin de protection", 1);
  Put(*Sac, 0, 2, "Parchemin de protection III", 1);
  // Lines are tried from the top and their fields from left to right. The second field of the
  // first Armure line is in the bags, so it wins over the scroll of the later line.
  EXPECT_EQ(Sac->GetParcheminLowerItem("Armure"), "Parchemin de protection");
  Put(*Sac, 0, 3, "Parchemin de protection II", 1);
  EXPECT_EQ(Sac->GetParcheminLowerItem("Armure"), "Parchemin de protection II");
  // A quantity of 0 counts as not carried, even though the named cell is still there.
  Sac->GetItem(0, 3)->Qty = 0;
  Sac->GetItem(0, 1)->Qty = 0;
  EXPECT_EQ(Sac->GetParcheminLowerItem("Armure"), "Parchemin de protection III");  // next line
  // An empty string covers both a buff whose scrolls are not carried and, below, a buff with no
  // line at all.
  EXPECT_EQ(Sac->GetParcheminLowerItem("Esprit"), "");
  EXPECT_EQ(Sac->GetParcheminLowerItem("Force"), "");
}

TEST_F(SacADosTest, ScrollFieldsAreReadOneByOneEmptyOnesIncluded) {
  // The table is replaced in memory, without the file, to try lines with empty, missing and
  // trailing fields.
  Manager->ParcheminsDB = {"Vol;;Plume", "Vol;Aile;", "Saut", "Saut;", ";Rien", "Vol;Aile;;Plume"};
  EXPECT_EQ(Sac->GetParcheminLowerItem("Vol"), "");
  Put(*Sac, 0, 1, "Plume", 1);
  EXPECT_EQ(Sac->GetParcheminLowerItem("Vol"), "Plume");  // past an empty field
  Put(*Sac, 0, 2, "Aile", 2);
  EXPECT_EQ(Sac->GetParcheminLowerItem("Vol"), "Plume");  // the first line still answers first
  Sac->GetItem(0, 1)->Qty = 0;
  EXPECT_EQ(Sac->GetParcheminLowerItem("Vol"), "Aile");
  EXPECT_EQ(Sac->GetParcheminLowerItem("Saut"), "");
  // An empty buff name matches the line that starts with a semicolon, but its scroll is not in the
  // bags, so the result is still empty.
  EXPECT_EQ(Sac->GetParcheminLowerItem(""), "");
  // A cell with no name yet answers to the empty field, ahead of the scroll after it.
  Sac->GetItem(0, 1)->Qty = 1;
  Put(*Sac, 0, 3, "", 1);
  EXPECT_EQ(Sac->GetParcheminLowerItem("Vol"), "");
  // With a quantity of 0 the unnamed cell no longer matches the empty field, and the search
  // reaches Plume again.
  Sac->GetItem(0, 3)->Qty = 0;
  EXPECT_EQ(Sac->GetParcheminLowerItem("Vol"), "Plume");
}

}  // namespace
