/*
 * Checks how spell records become entries of a spell book and how cooldowns are found and timed. A
 * record of the form name;rank;cost is stored under its offset and book type, then read back by
 * that pair or by name and rank. Normal cooldowns come from a file read when the book is created,
 * with a built-in table behind it, and the simulated clock decides when they have elapsed. A
 * cooldown file must therefore exist before the book is constructed.
 */
#include <filesystem>

#include "creatures/spellbook_unit.h"
#include "support/sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class SpellBookTest : public SimTest {
 protected:
  // Call this before creating the TSpellBook that should use the content; a book already built
  // does not see it.
  void WriteCooldownFile(const std::string& content) {
    std::filesystem::create_directories("Data");
    WriteFile(CONST_MANAETCOOLDOWNS_FILENAME, content);
  }
};

TEST_F(SpellBookTest, RecordFieldsGiveNameRankAndCost) {
  TSpellBook book;
  book.AddOrUpdateSpell(23, CONST_BOOKTYPE_SPELL, "Boule de feu;Rang 12;140");
  TSpell* spell = book.FindSpell(23, CONST_BOOKTYPE_SPELL);
  ASSERT_NE(spell, nullptr);
  EXPECT_EQ(spell->Name, "Boule de feu");
  EXPECT_EQ(spell->Rang, 12);
  EXPECT_EQ(spell->Cout, 140);
  EXPECT_EQ(spell->Offset, 23);
  EXPECT_EQ(spell->BookType, CONST_BOOKTYPE_SPELL);
  // The record says nothing about energy, casting type or cooldown, so these are the values a new
  // spell has without it.
  EXPECT_EQ(spell->EnergyType, etMana);
  EXPECT_EQ(spell->CastingOrChannelingType, Casting);
  EXPECT_EQ(spell->CooldownNormal(), 0);
}

TEST_F(SpellBookTest, OnlyRangFollowedByANumberWithoutLeadingZeroIsARank) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"Rang 1", 1},  {"Rang 12", 12},         {"Rang 0", 0},   {"Rang 07", 0}, {"rang 3", 0},
      {"Rang3", 0},   {"Rang 3 ", 0},          {" Rang 3", 0},  {"", 0},        {"Rang ", 0},
      {"Rang -2", 0}, {"Rang 99999999999", 0}, {"Apprenti", 0},
  };
  int32_t offset = 1;
  for (const auto& [text, rank] : cases) {
    // Each row gets a new book, so a rank left by an earlier row cannot hide a failed parse. The
    // number that is too large for 32 bits must give 0, not a wrapped value.
    TSpellBook book;
    book.AddOrUpdateSpell(offset, CONST_BOOKTYPE_SPELL, "Sort;" + text + ";10");
    ASSERT_NE(book.FindSpell(offset, CONST_BOOKTYPE_SPELL), nullptr) << text;
    EXPECT_EQ(book.FindSpell(offset, CONST_BOOKTYPE_SPELL)->Rang, rank) << "'" << text << "'";
    ++offset;
  }
}

TEST_F(SpellBookTest, ACostThatIsNotAWholeNumberKeepsThePreviousCost) {
  TSpellBook book;
  book.AddOrUpdateSpell(5, CONST_BOOKTYPE_SPELL, "Soins;Rang 1;abc");
  EXPECT_EQ(book.FindSpell("Soins")->Cout, 0);
  book.AddOrUpdateSpell(5, CONST_BOOKTYPE_SPELL, "Soins;Rang 1;55");
  // Neither "5,5" nor an empty cost replaces the 55, yet the rank of the same record is still
  // taken over and becomes 2.
  book.AddOrUpdateSpell(5, CONST_BOOKTYPE_SPELL, "Soins;Rang 2;5,5");
  book.AddOrUpdateSpell(5, CONST_BOOKTYPE_SPELL, "Soins;Rang 2;");
  EXPECT_EQ(book.FindSpell("Soins")->Cout, 55);
  EXPECT_EQ(book.FindSpell("Soins")->Rang, 2);
}

TEST_F(SpellBookTest, RepeatedRecordsUpdateInPlaceAndEmptyDataOnlyRaisesTheEstimate) {
  TSpellBook book;
  book.AddOrUpdateSpell(3, CONST_BOOKTYPE_SPELL, "Soins;Rang 1;30");
  book.AddOrUpdateSpell(3, CONST_BOOKTYPE_SPELL, "Soins;Rang 1;30");
  book.AddOrUpdateSpell(3, CONST_BOOKTYPE_PET, "Morsure;Rang 1;10");  // same offset, other book
  // An empty record stores no spell and only lifts the estimate to 40. The 7 that follows is lower
  // and leaves it there.
  book.AddOrUpdateSpell(40, CONST_BOOKTYPE_SPELL, "");
  book.AddOrUpdateSpell(7, CONST_BOOKTYPE_SPELL, "");
  // Offset and book type together identify an entry: the repeated record updates the first one,
  // and the pet record at the same offset is a second.
  EXPECT_EQ(book.Count(), 2);
  EXPECT_EQ(book.EstimatedNumberOfSpells, 40);
  EXPECT_EQ(book.FindSpell(40, CONST_BOOKTYPE_SPELL), nullptr);
  EXPECT_EQ(book.FindSpell(3, CONST_BOOKTYPE_PET)->Name, "Morsure");
  EXPECT_EQ(book.FindSpell(3, CONST_BOOKTYPE_SPELL)->Name, "Soins");
  EXPECT_EQ(book.CountPlayerSpells(), 1);
  EXPECT_EQ(book.CountPetSpells(), 1);
  // An entry put straight into the list after those look-ups is found too.
  TSpell* added = book.Spells.GetItem(book.Spells.Add(std::make_unique<TSpell>(9, CONST_BOOKTYPE_PET)));
  // Spells can also be added directly to the list, so a look-up must not depend on
  // AddOrUpdateSpell having seen the entry.
  EXPECT_EQ(book.FindSpell(9, CONST_BOOKTYPE_PET), added);
  EXPECT_EQ(book.FindSpell(9, CONST_BOOKTYPE_SPELL), nullptr);
}

TEST_F(SpellBookTest, FindSpellByNameRankOrHighestRank) {
  TSpellBook book;
  EXPECT_EQ(book.FindSpell("Éclair"), nullptr);
  EXPECT_EQ(book.FindMaxRankSpell("Éclair"), nullptr);
  // An empty book reports -1 as its highest offset.
  EXPECT_EQ(book.GetMaxOffset(), -1);
  book.AddOrUpdateSpell(10, CONST_BOOKTYPE_SPELL, "Éclair;Rang 2;20");
  book.AddOrUpdateSpell(11, CONST_BOOKTYPE_SPELL, "Éclair;Rang 12;90");
  book.AddOrUpdateSpell(4, CONST_BOOKTYPE_SPELL, "Éclair;Rang 3;30");
  book.AddOrUpdateSpell(12, CONST_BOOKTYPE_SPELL, "Éclair;Rang 12;91");  // same rank, later
  book.AddOrUpdateSpell(2, CONST_BOOKTYPE_SPELL, "éclair;Rang 40;1");    // other letter case
  // Without a rank the first entry added wins, here offset 10 with rank 2, although offset 4 is
  // lower and offset 11 has a higher rank.
  EXPECT_EQ(book.FindSpell("Éclair")->Offset, 10);
  // Rank 0 asks for the highest rank, as FindMaxRankSpell does. Offsets 11 and 12 tie at rank 12
  // and the earlier one is kept; the rank 40 entry differs in its first letter and does not count.
  EXPECT_EQ(book.FindSpell("Éclair", 0)->Offset, 11);
  EXPECT_EQ(book.FindMaxRankSpell("Éclair")->Offset, 11);
  EXPECT_EQ(book.FindSpell("Éclair", 3)->Offset, 4);
  EXPECT_EQ(book.FindSpell("Éclair", 5), nullptr);
  EXPECT_EQ(book.FindSpell("Éclai"), nullptr);
  EXPECT_EQ(book.GetMaxOffset(), 12);
}

TEST_F(SpellBookTest, BookTypeNames) {
  EXPECT_EQ(TSpellBook::BookTypeToStr(1), "BOOKTYPE_SPELL");
  EXPECT_EQ(TSpellBook::BookTypeToStr(2), "BOOKTYPE_PET");
  EXPECT_EQ(TSpellBook::BookTypeToStr(0), "");
  EXPECT_EQ(TSpellBook::BookTypeToStr(3), "");
}

TEST_F(SpellBookTest, BuiltInCooldownsWithoutAFile) {
  // One row of each kind of value, and the prefix case: "(mineure)" is not the plain stone.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"Corruption", 5000},
      {"Tir des arcanes", 6000},
      {"Consumer les ombres", 8000},
      {"Création de Pierre de soins (mineure)", 20000},
      {"Maîtrise élémentaire", 180000},
      {"Tir rapide", 300000},
      {"Tir automatique", 0},
      {"Boule de feu", 0},
      {"tir", 0},
  };
  // The whole name is compared with the table, so "tir" gets 0 although longer names containing
  // that word have a cooldown. Names the table does not give a cooldown also get 0.
  TSpellBook book;
  int32_t offset = 1;
  for (const auto& [name, cooldown] : cases) {
    book.AddOrUpdateSpell(offset, CONST_BOOKTYPE_SPELL, name + ";;0");
    EXPECT_EQ(book.FindSpell(offset, CONST_BOOKTYPE_SPELL)->CooldownNormal(), cooldown) << name;
    ++offset;
  }
  // The missing file was reported by the INI reader.
  bool reported = false;
  // The report may stand anywhere in the trace, so all lines are searched.
  for (const std::string& line : TraceLines()) reported |= line.find("Bad filename") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(SpellBookTest, TheFileOverridesTheTableAndTheLowerSectionWins) {
  WriteCooldownFile(
      "[Spell-1]\nname=Trait de l'ombre\nCooldown=6000\n"
      "[Spell-2]\nname=Corruption\nCooldown=12000\n"
      "[Spell-3]\nname=Trait de l'ombre\nCooldown=9000\n"
      "[Spell-4]\nname=Immolation\nCooldown=15000\n"
      "[Spell-6]\nname=Drain de vie\nCooldown=3000\n");
  // Sections are read by rising number up to the first gap. Spell-5 is absent, so Spell-6 is never
  // reached and Drain de vie stays at 0. Of the two sections for Trait de l'ombre the lower one
  // gives 6000.
  TSpellBook book;
  book.AddOrUpdateSpell(1, CONST_BOOKTYPE_SPELL, "Trait de l'ombre;Rang 1;25");
  book.AddOrUpdateSpell(2, CONST_BOOKTYPE_SPELL, "Corruption;Rang 1;35");
  book.AddOrUpdateSpell(3, CONST_BOOKTYPE_SPELL, "Immolation;Rang 1;25");
  book.AddOrUpdateSpell(4, CONST_BOOKTYPE_SPELL, "Drain de vie;Rang 1;55");  // after the gap
  book.AddOrUpdateSpell(5, CONST_BOOKTYPE_SPELL, "Malédiction d'agonie;Rang 1;25");
  EXPECT_EQ(book.FindSpell("Trait de l'ombre")->CooldownNormal(), 6000);
  // The file's 12000 replaces the built-in 5000. A name the file lacks, such as the last one here,
  // keeps its built-in value.
  EXPECT_EQ(book.FindSpell("Corruption")->CooldownNormal(), 12000);
  EXPECT_EQ(book.FindSpell("Immolation")->CooldownNormal(), 15000);
  EXPECT_EQ(book.FindSpell("Drain de vie")->CooldownNormal(), 0);
  EXPECT_EQ(book.FindSpell("Malédiction d'agonie")->CooldownNormal(), 5000);
}

TEST_F(SpellBookTest, TheFileIsReadOnceWhenTheBookIsCreated) {
  WriteCooldownFile("[Spell-1]\nname=Trait de l'ombre\nCooldown=6000\n");
  TSpellBook book;
  // The rewrite comes after construction, so the spell added next must still get 6000.
  WriteCooldownFile("[Spell-1]\nname=Trait de l'ombre\nCooldown=1000\n");
  book.AddOrUpdateSpell(1, CONST_BOOKTYPE_SPELL, "Trait de l'ombre;Rang 1;25");
  EXPECT_EQ(book.FindSpell("Trait de l'ombre")->CooldownNormal(), 6000);
}

TEST_F(SpellBookTest, ANewSpellWithACooldownCountsAsCoolingDownUntilItElapses) {
  Sim().RunFor(1000);
  TSpellBook book;
  book.AddOrUpdateSpell(1, CONST_BOOKTYPE_SPELL, "Corruption;Rang 1;35");
  book.AddOrUpdateSpell(2, CONST_BOOKTYPE_SPELL, "Boule de feu;Rang 1;35");
  TSpell* corruption = book.FindSpell("Corruption");
  // Adding the spell starts its cooldown at once. A spell with a cooldown of 0 is ready
  // immediately.
  EXPECT_TRUE(corruption->CooldownEnCours());
  EXPECT_FALSE(book.FindSpell("Boule de feu")->CooldownEnCours());
  // The 5000 ms are still running after 4999 and over at exactly 5000. AddCooldown then starts
  // them afresh.
  Sim().RunFor(4999);
  EXPECT_TRUE(corruption->CooldownEnCours());
  Sim().RunFor(1);
  EXPECT_FALSE(corruption->CooldownEnCours());
  corruption->AddCooldown();
  EXPECT_TRUE(corruption->CooldownEnCours());
}

TEST_F(SpellBookTest, AddCooldownOnAMissingSpellIsReported) {
  // The static form accepts a null spell and writes a trace line instead of touching it.
  TSpell::AddCooldown(nullptr);
  const Lines lines = TraceLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Creatures_Unit::TSpell.AddCooldown - appel a un TSpell nil");
}

TEST_F(SpellBookTest, ShowListsEveryEntryAndDestructionIsLogged) {
  {
    // The inner block ends the book's life, so that the destruction line can be checked after it.
    TSpellBook book;
    book.AddOrUpdateSpell(7, CONST_BOOKTYPE_PET, "Morsure;Rang 2;15");
    const size_t before = TraceLines().size();
    book.Show();
    const Lines lines = TraceLines();
    // The first line shows the position in the list, 0, not the offset 7. Book, energy and casting
    // types are printed as numbers.
    EXPECT_EQ(Lines(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
              (Lines{"SORT NUMERO  0", "Nom :  Morsure", "Rang :  2", "Offset, booktype :  7 2", "Cout :  15",
                     "EnergyType :  0", "CastingOrChannelingType :  0", "Cooldown :  0"}));
  }
  EXPECT_EQ(TraceLines().back(), "TSPell.Destroy offset  7  booktype  2");
}

}  // namespace
