/*
 * Exercises the owning and referring lists, the sorted list of key and value pairs, a few small
 * records and the colour helpers. Lists report bad arguments in the trace and go on with a neutral
 * result, so many tests check both the returned value and the exact line. Ownership is followed by
 * counting destructions, and the sorted list is compared with standard algorithms on random keys.
 * The seeds are fixed, so a failure can be repeated.
 */
#include "common/ltypes_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/common_test_support.h"
#include "common/lcolors_unit.h"
#include "support/sim_fixture.h"

namespace {

// Counts its own destructions, so a test can tell which items a list destroyed.
struct TTracked {
  // The counter belongs to the test and is shared by its items. It must outlive them, so each test
  // declares it before the list.
  explicit TTracked(int* destroyed) : FDestroyed(destroyed) {}
  ~TTracked() { ++*FDestroyed; }
  int* FDestroyed;
};

class TMyListTest : public SimTest {};

TEST_F(TMyListTest, InsertAtCountAppendsAndBeyondReportsAndKeepsTheList) {
  int destroyed = 0;
  TMyList<TTracked> list("L");
  list.Add(std::make_unique<TTracked>(&destroyed));
  // The raw pointer serves to compare identities after ownership has passed to the list.
  auto* second = new TTracked(&destroyed);
  list.Insert(1, std::unique_ptr<TTracked>(second));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(1), second);

  // With two entries, index 2 would still append; 3 is the first index past that and is refused.
  list.Insert(3, std::make_unique<TTracked>(&destroyed));
  list.Insert(-1, std::make_unique<TTracked>(&destroyed));
  EXPECT_EQ(list.Count(), 2);
  // A refused item is not kept, so it is destroyed with its owner, the caller.
  EXPECT_EQ(destroyed, 2);
  const auto lines = TraceLines();
  EXPECT_EQ(CountLine(lines, "llTypes_Unit:TMyList.Insert: index trop grand  3  dans  L"), 1);
  EXPECT_EQ(CountLine(lines, "llTypes_Unit:TMyList.Insert: index negatif  -1  dans  L"), 1);

  // A null item is reported before the index is looked at.
  list.Insert(-5, nullptr);
  EXPECT_EQ(TraceLines().back(), "llTypes_Unit:TMyList.Insert:Non Assigned Item  L");
  EXPECT_EQ(CountLine(TraceLines(), "llTypes_Unit:TMyList.Insert: index negatif  -5  dans  L"), 0);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(TMyListTest, InsertBeforeShiftsEntries) {
  int destroyed = 0;
  TMyList<TTracked> list("L");
  auto* a = new TTracked(&destroyed);
  auto* b = new TTracked(&destroyed);
  list.Add(std::unique_ptr<TTracked>(a));
  // Inserting at 0 moves the existing entry to index 1 without replacing or destroying it.
  list.Insert(0, std::unique_ptr<TTracked>(b));
  EXPECT_EQ(list.GetItem(0), b);
  EXPECT_EQ(list.GetItem(1), a);
  EXPECT_EQ(list.IndexOf(a), 1);
}

TEST_F(TMyListTest, DeleteHandsTheItemBackAlive) {
  int destroyed = 0;
  // The list is on the heap so that the test can destroy it at a chosen moment, while the removed
  // item is still held.
  auto list = std::make_unique<TMyList<TTracked>>("L");
  auto* last = new TTracked(&destroyed);
  list->Add(std::make_unique<TTracked>(&destroyed));
  list->Add(std::unique_ptr<TTracked>(last));
  // Delete removes the entry and passes ownership to the caller. Ignoring the result of an owning
  // list would destroy the item at once.
  std::unique_ptr<TTracked> kept = list->Delete(1);
  EXPECT_EQ(kept.get(), last);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(destroyed, 0);

  // One entry remains, so index 1 is now just past the end. A bad index returns null and leaves
  // the list as it was.
  EXPECT_EQ(list->Delete(1), nullptr);
  EXPECT_EQ(list->Delete(-1), nullptr);
  EXPECT_EQ(CountLine(TraceLines(), "lTypes_Unit:TMyList.Delete : Bad index  1  dans  L"), 1);
  EXPECT_EQ(CountLine(TraceLines(), "lTypes_Unit:TMyList.Delete : Bad index  -1  dans  L"), 1);
  EXPECT_EQ(list->Count(), 1);

  list.reset();
  EXPECT_EQ(destroyed, 1);  // only the entry still in the list
  kept.reset();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(TMyListTest, DestructionSkipsNullEntriesAndAddingNullIsReported) {
  int destroyed = 0;
  {
    TMyList<TTracked> list("fSectionList");
    list.Add(std::make_unique<TTracked>(&destroyed));
    // A null is reported but still takes a place: Add returns its index, 1, and the count reaches
    // 3. Code that walks a list must therefore expect null entries.
    EXPECT_EQ(list.Add(nullptr), 1);
    list.Add(std::make_unique<TTracked>(&destroyed));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(CountLine(TraceLines(), "lTypes_Unit:TMyList.Add: Adding nil to list  dans  fSectionList"), 1);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST_F(TMyListTest, ReferringListLeavesItsItemsAlive) {
  int destroyed = 0;
  // The items are local objects, so a list that tried to delete them would corrupt memory. The
  // count must still be 0 at the end, before they go out of scope.
  TTracked a(&destroyed), b(&destroyed);
  {
    TMyList<TTracked, TListOwnership::RefersOnly> path("path");
    path.Add(&a);
    path.Add(&b);
    path.Delete(0);
    EXPECT_EQ(path.GetItem(0), &b);
    // After this call the inner list is gone, so GetCount reports that and gives 0. Destroying the
    // outer list must still work in this state.
    path.FreeButNoEmpty();
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_EQ(TraceLines().back(), "TMyList.getCount : fList non assignee :");
  }
  EXPECT_EQ(destroyed, 0);
}

TEST_F(TMyListTest, GetItemReportsBadIndexesAndNullEntries) {
  int destroyed = 0;
  TMyList<TTracked> list("L");
  list.Add(std::make_unique<TTracked>(&destroyed));
  list.Add(nullptr);
  // Remembering the number of lines lets the test compare exactly what the next call adds, in
  // order, whatever was traced before.
  const size_t before = TraceLines().size();

  EXPECT_EQ(list.GetItem(2), nullptr);
  auto lines = TraceLines();
  std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
  EXPECT_EQ(added, (std::vector<std::string>{"TMyList.GetItem[ 2 ] : index hors limites liste id :  L", "",
                                             "----------ERROR----------", "TMyList.GetItem : Result est nil  L"}));

  // Index 1 is valid but holds null, so the first message differs from that of a bad index. The
  // closing message is common to both, and its count of 2 includes the earlier call.
  EXPECT_EQ(list.GetItem(1), nullptr);
  EXPECT_EQ(CountLine(TraceLines(), "TMyList.GetItem : resultat nil  L"), 1);
  EXPECT_EQ(CountLine(TraceLines(), "TMyList.GetItem : Result est nil  L"), 2);

  // IndexOf reports a null argument and still finds the null entry.
  EXPECT_EQ(list.IndexOf(nullptr), 1);
  EXPECT_EQ(CountLine(TraceLines(), "lTypes_Unit:TMyList.IndexOf: Non Assigned Item  L"), 1);
}

class TListOfPairOfStringsTest : public SimTest {};

// Reads the keys by index, so a comparison checks the stored order as well as the content.
std::vector<std::string> Keys(const TListOfPairOfStrings& list) {
  std::vector<std::string> keys;
  for (int32_t i = 0; i < list.Count(); ++i) keys.push_back(list.GetItem(i)->Key);
  return keys;
}

TEST_F(TListOfPairOfStringsTest, KeepsKeysSortedUniqueAndCaseSensitive) {
  TListOfPairOfStrings list("P");
  list.AddKeyValue("b", "1");
  list.AddKeyValue("a", "2");
  list.AddKeyValue("c", "3");
  // Adding a key that exists replaces its value: "b" goes from "1" to "4" and the list keeps three
  // entries.
  list.AddKeyValue("b", "4");
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.GetValue("b"), "4");

  list.AddKeyValue("A", "upper");
  list.AddKeyValue("ab", "prefix first");
  list.AddKeyValue("\xC3\xA9", "accent");  // bytes above 127 sort after every letter
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"A", "a", "ab", "b", "c", "\xC3\xA9"}));
  EXPECT_EQ(list.GetValue("A"), "upper");
  EXPECT_EQ(list.GetValue("a"), "2");
}

TEST_F(TListOfPairOfStringsTest, MissingKeyWarnsOnlyInGetValue) {
  TListOfPairOfStrings list("P");
  list.AddKeyValue("k", "v");
  // KeyExist is the silent way to ask. GetValue returns an empty string for a missing key and also
  // writes a warning, which the exact comparison below pins down.
  EXPECT_FALSE(list.KeyExist("x"));
  const size_t before = TraceLines().size();
  EXPECT_EQ(list.GetValue("x"), "");
  auto lines = TraceLines();
  std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
  EXPECT_EQ(added,
            (std::vector<std::string>{"---Warning---", "TListOfPairOfStrings.getValue: parametre n'existe pas : x"}));
}

TEST_F(TListOfPairOfStringsTest, EmptyKeyIsRefusedEmptyValueIsStoredWithAWarning) {
  TListOfPairOfStrings list("P");
  list.AddKeyValue("", "v");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(TraceLines().back(), "LTypes_Unit:TListOfPairOfStrings.add: cle vide");
  // An empty value is allowed, so GetValue returning an empty string doesn't prove that the key is
  // missing; KeyExist does.
  list.AddKeyValue("k", "");
  EXPECT_TRUE(list.KeyExist("k"));
  EXPECT_EQ(TraceLines().back(), "LTypes_Unit:TListOfPairOfStrings.add: data vide");
}

TEST_F(TListOfPairOfStringsTest, GetIndexIsTheInsertionPlaceForEveryKey) {
  TListOfPairOfStrings empty("E");
  EXPECT_EQ(empty.GetIndex("x"), 0);

  // Short keys, and long ones that share their first 17 bytes; letters of both cases and a byte
  // above 127: byte order throughout.
  std::mt19937 gen(7);
  // The last byte is negative where char is signed, so a comparison that forgot to treat bytes as
  // unsigned would put it before the letters.
  const std::string alphabet = "abcdefAB\xE9";
  const std::string longStart(17, 'k');
  auto randomKey = [&] {
    // About a third of the keys get the long start, so their order is decided after byte 17.
    std::string k = gen() % 3 == 0 ? longStart : std::string();
    for (size_t n = 1 + gen() % 3; n > 0; --n) k += alphabet[gen() % alphabet.size()];
    return k;
  };
  for (int size = 1; size <= 40; ++size) {
    TListOfPairOfStrings list("P");
    std::vector<std::string> keys;
    while (static_cast<int>(keys.size()) < size) {
      const std::string k = randomKey();
      // Duplicates are drawn again, so the list and the reference hold exactly the requested
      // number of distinct keys.
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
      keys.push_back(k);
      list.AddKeyValue(k, "v");
    }
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(Keys(list), keys);
    // The probes include the empty key, keys that fall between others, and the long start alone.
    // No letter k is in the alphabet, so the long start is never a key itself and must land just
    // before its extensions.
    std::vector<std::string> probes{"", "a", "aa", "b", "cab", "f", "fff", "zzz", longStart, longStart + "zz"};
    for (int i = 0; i < 20; ++i) probes.push_back(randomKey());
    for (const std::string& probe : probes) {
      // lower_bound gives the first place whose key is not smaller than the probe. With keys a and
      // c, a probe of b gives 1, and so does a probe of c.
      const auto expected = std::lower_bound(keys.begin(), keys.end(), probe) - keys.begin();
      ASSERT_EQ(list.GetIndex(probe), expected) << "size " << size << " probe " << probe;
      const bool present = std::binary_search(keys.begin(), keys.end(), probe);
      ASSERT_EQ(list.KeyExist(probe), present) << "size " << size << " probe " << probe;
    }
    EXPECT_EQ(list.GetIndex("\xFF"), size);  // past every key
  }
}

TEST_F(TListOfPairOfStringsTest, BatchAddEqualsAddingOneByOne) {
  std::mt19937 gen(3);
  std::vector<std::pair<std::string, std::string>> pairs;
  // There are 520 possible keys for 300 draws, so repeats are likely. Each value is the number of
  // its draw, which shows whether the last one wins in the batch as it does one by one.
  for (int i = 0; i < 300; ++i)
    pairs.emplace_back(std::string(1, static_cast<char>('a' + gen() % 26)) + std::to_string(gen() % 20),
                       std::to_string(i));
  TListOfPairOfStrings one("P"), batch("P");
  // Both lists start with the same key, so the batch has to merge with existing entries and not
  // just fill an empty list.
  one.AddKeyValue("m5", "before");
  batch.AddKeyValue("m5", "before");
  // The pointer is borrowed from the list. Its comparison at the end shows that a batch updates
  // the pair in place, so pointers held by callers stay valid.
  const TPairOfStrings* kept = batch.GetItem(0);
  for (const auto& p : pairs) one.AddKeyValue(p.first, p.second);
  batch.AddKeyValues(pairs);
  ASSERT_EQ(Keys(batch), Keys(one));
  for (int32_t i = 0; i < one.Count(); ++i) EXPECT_EQ(batch.GetItem(i)->Value, one.GetItem(i)->Value);
  // A key already present keeps its pair object.
  EXPECT_EQ(batch.GetItem(batch.GetIndex("m5")), kept);
}

TEST(TPairsTest, RecordsKeepTheirFieldsInOrder) {
  const TPairOfIntInt p(3, 4);
  EXPECT_EQ(p.Val1, 3);
  EXPECT_EQ(p.Val2, 4);
  EXPECT_EQ(p.ToTPoint(), (TPoint{3, 4}));
  const TPointBoolInt click(10, 20, true, 5);
  EXPECT_EQ(click.ThePoint, (TPoint{10, 20}));
  // The first coordinate doesn't fit in 32 bits, so a narrowing anywhere on the way would change
  // it.
  EXPECT_EQ(Int64Point(-5000000000LL, 7), (TInt64Point{-5000000000LL, 7}));
}

TEST(TColorsTest, DarkenColorScalesEachComponentWithTiesToEven) {
  struct Case {
    TColor base;
    double percent;
    TColor expected;
  };
  // Each component is multiplied by the percentage, rounded, and held within 0 to 255: 200 at 150
  // percent would be 300 and becomes 255, while 100 becomes 150. A negative percentage gives
  // black, and values above 100 lighten the colour despite the function's name.
  const Case cases[] = {
      {clWhite, 50, plat::RGBColor(128, 128, 128)},  // 127.5 -> 128
      {clWhite, 200, clWhite},
      {plat::RGBColor(5, 7, 9), 50, plat::RGBColor(2, 4, 4)},  // 2.5 -> 2, 3.5 -> 4, 4.5 -> 4
      {plat::RGBColor(10, 20, 30), 80, plat::RGBColor(8, 16, 24)},
      {plat::RGBColor(200, 100, 0), 150, plat::RGBColor(255, 150, 0)},
      {CLORANGECLAIR, 0, clBlack},
      {clWhite, -20, clBlack},
  };
  for (const Case& c : cases) EXPECT_EQ(DarkenColor(c.base, c.percent), c.expected) << c.base << " " << c.percent;
  EXPECT_EQ(CLORANGECLAIR, plat::RGBColor(255, 186, 115));
  EXPECT_EQ(BooleanToColor(true, clLime, clRed), clLime);
  EXPECT_EQ(BooleanToColor(false, clLime, clRed), clRed);
}

}  // namespace
