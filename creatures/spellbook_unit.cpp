/*
 * Turns the spell lines sent by the add-on into TSpell records, finds them again by name, rank or
 * book position, and tracks a local cooldown for each. AddOrUpdateSpell looks up the record by
 * offset and book type, creates it if needed, parses the fields, then sets the cooldown from the
 * built-in table and after that from the ini file, which has the last word. AddCooldown starts the
 * clock and CooldownEnCours compares the time elapsed with that length.
 */
#include "creatures/spellbook_unit.h"

#include <regex>

#include "common/lini_manager_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// Cooldown is in the ticks of CurrentTick. Name is compared whole, so the "Tir" entry doesn't
// reach "Tir rapide" or "Tir des arcanes".
struct TBuiltInCooldown {
  const char* Name;
  int32_t Cooldown;
};

// Spells whose effect the game shows late (dots, summons, pet feeding): without a cooldown the
// decision loop would cast them again before the add-on reports the effect.
const TBuiltInCooldown kBuiltInCooldowns[] = {
    {"Tir", 5000},
    {"Attaque", 5000},
    {"Corruption", 5000},
    {"Malédiction d'agonie", 5000},
    {"Immolation", 5000},
    {"Respiration interminable", 5000},
    {"Appel du familier", 5000},
    {"Tir des arcanes", 6000},
    {"Attaque mentale", 8000},
    {"Consumer les ombres", 8000},
    {"Création de Pierre de soins (inférieure)", 20000},
    {"Création de Pierre de soins (mineure)", 20000},
    {"Création de Pierre de soins", 20000},
    {"Nourrir le familier", 20000},
    {"Tir rapide", 300000},
    {"Maîtrise élémentaire", 180000},
};

// Accepts "Rang 1" or "Rang 12" but not "Rang 0", "Rang 01" or an empty text. std::regex can
// throw, both when built and when matching; either way the text counts as no rank.
bool IsRankText(const std::string& text) {
  try {
    static const std::regex rankPattern("^Rang [1-9][0-9]*$");
    return std::regex_match(text, rankPattern);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// --- TSpell ---------------------------------------------------------------------------------------

TSpell::TSpell(int32_t offset, uint8_t bookType) : Offset(offset), BookType(bookType) {
  // One reading serves all three fields, so they start out equal. The cooldown clock starts at
  // creation, so a spell never cast can already report a cooldown in progress.
  const TTick now = CurrentTick();
  CurrentCastStart = now;
  CurrentCastPredictedEnd = now;
  CurrentCooldownBeginTime = now;
}

TSpell::~TSpell() { M.Mess("TSPell.Destroy offset ", Offset, " booktype ", BookType); }

bool TSpell::CooldownEnCours() const {
  const TTick now = CurrentTick();
  // With a start time ahead of the present, the elapsed time would be meaningless, so a spell that
  // has a cooldown at all counts as still waiting.
  if (now < CurrentCooldownBeginTime) return FCooldownNormal > 0;
  // The end is exclusive: a cooldown of 5000 begun at tick 1000 still runs at 5999 and is over at
  // 6000. A cooldown of 0 is never in progress.
  return static_cast<int64_t>(now - CurrentCooldownBeginTime) < static_cast<int64_t>(FCooldownNormal);
}

void TSpell::AddCooldown() { CurrentCooldownBeginTime = CurrentTick(); }

// Acts on the spell passed in, not on this one; a null pointer is logged and ignored.
void TSpell::AddCooldown(TSpell* spell) {
  if (!spell) {
    M.Error("Creatures_Unit::TSpell.AddCooldown - appel a un TSpell nil");
    return;
  }
  spell->AddCooldown();
}

// --- TSpellBook -----------------------------------------------------------------------------------

TSpellBook::TSpellBook() {
  M.Mess("TSpellBook.Create");
  CooldownIniManager = std::make_unique<TIniManager>(CONST_MANAETCOOLDOWNS_FILENAME);
}

TSpellBook::~TSpellBook() = default;

// Visits the spells in book order, skips null entries and stops at the first one accepted. The
// predicate gets a modifiable spell, which FindMaxRankSpell needs to keep a pointer to it.
template <typename Pred>
TSpell* TSpellBook::FirstWhere(Pred pred) const {
  for (int32_t i = 0; i < Spells.GetCount(); ++i)
    if (TSpell* spell = Spells.GetItem(i); spell && pred(*spell)) return spell;
  return nullptr;
}

template <typename Pred>
int32_t TSpellBook::CountWhere(Pred pred) const {
  int32_t n = 0;
  for (int32_t i = 0; i < Spells.GetCount(); ++i)
    if (const TSpell* spell = Spells.GetItem(i); spell && pred(*spell)) ++n;
  return n;
}

// Ignores the rank: with several ranks in the book, this gives the one stored first, not the
// highest.
TSpell* TSpellBook::FindSpell(const std::string& name) const {
  return FirstWhere([&](const TSpell& s) { return s.Name == name; });
}

TSpell* TSpellBook::FindSpell(const std::string& name, int32_t rank) const {
  // Rank 0 means "the best one known", which also finds spells that have no rank.
  if (rank == 0) return FindMaxRankSpell(name);
  return FirstWhere([&](const TSpell& s) { return s.Name == name && s.Rang == rank; });
}

// Looks up the position in FByOffset, first indexing the spells added since the last call. It
// changes that index although it is const, so two threads must not call it at once on the same
// book.
TSpell* TSpellBook::FindSpell(int32_t offset, uint8_t bookType) const {
  // The offset fills the bits above the 8 of the book type, so different pairs never share a key:
  // offset 3 with type 1 gives 3 * 256 + 1 = 769. The cast to uint32_t keeps a negative offset
  // from spreading into the upper bits.
  const auto keyOf = [](int32_t o, uint8_t b) { return (static_cast<uint64_t>(static_cast<uint32_t>(o)) << 8) | b; };
  const int32_t count = Spells.GetCount();
  // Fewer spells than were indexed means that stored positions may be stale, so the index starts
  // over.
  if (count < FIndexed) FByOffset.clear(), FIndexed = 0;
  for (; FIndexed < count; ++FIndexed)
    if (const TSpell* s = Spells.GetItem(FIndexed)) FByOffset.emplace(keyOf(s->Offset, s->BookType), FIndexed);
  const auto it = FByOffset.find(keyOf(offset, bookType));
  if (it == FByOffset.end()) return nullptr;
  TSpell* s = Spells.GetItem(it->second);
  if (s && s->Offset == offset && s->BookType == bookType) return s;
  // An entry changed in place since it was indexed: look the slow way, and index again next time.
  FByOffset.clear(), FIndexed = 0;
  return FirstWhere([&](const TSpell& x) { return x.Offset == offset && x.BookType == bookType; });
}

TSpell* TSpellBook::FindMaxRankSpell(const std::string& name) const {
  TSpell* best = nullptr;
  // The predicate refuses every spell on purpose, so that FirstWhere walks the whole book. The
  // strict > keeps the earliest of equal ranks.
  FirstWhere([&](TSpell& s) {
    if (s.Name == name && (!best || s.Rang > best->Rang)) best = &s;
    return false;
  });
  return best;
}

void TSpellBook::AddOrUpdateSpell(int32_t offset, uint8_t bookType, const std::string& data) {
  // Done before the empty test, so a line without data still raises the estimate while leaving the
  // stored spells alone.
  if (offset > EstimatedNumberOfSpells) EstimatedNumberOfSpells = offset;
  if (data.empty()) return;
  TSpell* spell = FindSpell(offset, bookType);
  if (!spell) {
    // Add takes ownership and its result is the new entry's position, used to get the plain
    // pointer back.
    spell = Spells.GetItem(Spells.Add(std::make_unique<TSpell>(offset, bookType)));
  } else if (spell->Donnees == data) {
    return;  // the add-on repeats every spell line over and over
  }
  // Stored so that an identical line returns early next time, without parsing or searching the ini
  // file.
  spell->Donnees = data;
  spell->Name = SM.GetField(data, 1, ';');
  // With "Corruption;Rang 3;50" the name is "Corruption", substr(5) skips "Rang " and leaves 3,
  // and the cost is 50.
  const std::string rankText = SM.GetField(data, 2, ';');
  // A rank too large for 32 bits is refused by the conversion and reads as no rank.
  spell->Rang = IsRankText(rankText) ? SM.MyStrToInt(rankText.substr(5)) : 0;
  const std::string costText = SM.GetField(data, 3, ';');
  // A cost that is not an integer leaves the former one in place, whereas a bad rank is reset to
  // 0.
  if (SM.IsAInteger(costText)) spell->Cout = SM.MyStrToInt(costText);
  // The order gives the file priority over the table. A spell named in neither keeps the cooldown
  // it had.
  ApplyBuiltInCooldown(*spell);
  ApplyFileCooldown(*spell);
}

void TSpellBook::ApplyBuiltInCooldown(TSpell& spell) const {
  for (const TBuiltInCooldown& entry : kBuiltInCooldowns) {
    if (spell.Name == entry.Name) {
      spell.SetCooldownNormal(entry.Cooldown);
      return;
    }
  }
}

// Sections "Spell-1", "Spell-2", ... are read up to the first missing one; the first section
// naming the spell wins.
void TSpellBook::ApplyFileCooldown(TSpell& spell) const {
  // The numbering must have no gap: with Spell-1, Spell-2 and Spell-4, the last is never read.
  for (int32_t n = 1;; ++n) {
    const std::string section = "Spell-" + std::to_string(n);
    if (!CooldownIniManager->SectionExist(section)) return;
    if (CooldownIniManager->Get(section, "name") == spell.Name) {
      spell.SetCooldownNormal(CooldownIniManager->GetInt(section, "Cooldown"));
      return;
    }
  }
}

std::string TSpellBook::BookTypeToStr(uint8_t bookType) {
  if (bookType == CONST_BOOKTYPE_SPELL) return "BOOKTYPE_SPELL";
  if (bookType == CONST_BOOKTYPE_PET) return "BOOKTYPE_PET";
  return "";
}

// Returns -1 for an empty book. Unlike EstimatedNumberOfSpells, it takes only stored spells into
// account, not offsets whose line came empty.
int32_t TSpellBook::GetMaxOffset() const {
  int32_t result = -1;
  for (int32_t i = 0; i < Spells.GetCount(); ++i)
    if (const TSpell* spell = Spells.GetItem(i); spell && spell->Offset > result) result = spell->Offset;
  return result;
}

// Each stored entry counts, so two ranks of one spell make 2.
int32_t TSpellBook::CountPlayerSpells() const {
  return CountWhere([](const TSpell& s) { return s.BookType == CONST_BOOKTYPE_SPELL; });
}

int32_t TSpellBook::CountPetSpells() const {
  return CountWhere([](const TSpell& s) { return s.BookType == CONST_BOOKTYPE_PET; });
}

void TSpellBook::Show() const {
  for (int32_t i = 0; i < Spells.GetCount(); ++i) {
    const TSpell* entry = Spells.GetItem(i);
    if (!entry) continue;
    const TSpell& spell = *entry;
    // This is the position in Spells, which follows the order of arrival and can differ from the
    // offset shown below.
    M.Mess("SORT NUMERO ", i);
    M.Mess("Nom : ", spell.Name);
    M.Mess("Rang : ", spell.Rang);
    M.Mess("Offset, booktype : ", spell.Offset, spell.BookType);
    M.Mess("Cout : ", spell.Cout);
    M.Mess("EnergyType : ", static_cast<int32_t>(spell.EnergyType));
    M.Mess("CastingOrChannelingType : ", static_cast<int32_t>(spell.CastingOrChannelingType));
    M.Mess("Cooldown : ", spell.CooldownNormal());
  }
}
