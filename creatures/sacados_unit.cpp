/*
 * Holds one character's items in a grid of owned cells and answers questions by item name: how
 * many there are, which to eat, drink or apply first, which scroll gives a buff. SetItem fills a
 * cell, then rebuilds FOccupiedCells, a flat list of raw pointers into the grid that the name
 * searches walk. The constructor fills name lists whose order is the order of preference; food and
 * drink entries also carry a minimum level, compared with the owner's. Pointers handed out stay
 * owned by the grid and die when SetItem replaces their cell.
 */
#include "creatures/sacados_unit.h"

#include <algorithm>

#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// The same six names stand in BouffeList with their levels; a name changed here must change there
// too, since lookups compare whole names exactly.
const char* const kPainsInvoques[] = {"Pain au lait invoqué",   "Pain de route invoqué", "Pain noir invoqué",
                                      "Pain de seigle invoqué", "Pain invoqué",          "Muffin invoqué"};

// An empty slot is a real TItem bearing this name, while a null cell means that nothing was stored
// there. The slot counts depend on that difference.
constexpr std::string_view kSlotVide = "slotvide";

bool InGrid(int32_t bag, int32_t slot) {
  return bag >= 0 && bag < CONST_SAC_NB_ROWS && slot >= 0 && slot < CONST_SAC_NB_COLUMNS;
}

// The first field of a "name;minimum level" entry, as TStringManager::GetField reads it.
std::string_view NameOfEntry(const std::string& entry) { return std::string_view(entry).substr(0, entry.find(';')); }

}  // namespace

TSacADos::TSacADos(TCreature* owner) : FCreatureOwner(owner) {
  // Order matters: FirstAllowedAtLevel returns the first entry that is both carried and allowed,
  // so the conjured breads come before the bought food, highest level first. Sweets such as
  // "Bonbons" are also in BoissonList, so a stack of 5 adds 5 to both the food total and the drink
  // total.
  BouffeList = {"Sucette;1",
                "Barre de chocolat;1",
                "Bonbons;1",
                "Pain au lait invoqué;35",
                "Pain de route invoqué;35",
                "Pain noir invoqué;25",
                "Pain de seigle invoqué;15",
                "Pain invoqué;5",
                "Muffin invoqué;1",
                "Viande séchée coriace;1",
                "Bleu de Darnassus;1",
                "Viande de loup grillée;1",
                "Maquereau ombré;1",
                "Maquereau ombré cru;1",
                "Tête de champignon sylvestre;1",
                "Goujon brillant cru;1",
                "Goujon brillant;1",
                "Pomme rouge brillante;1",
                "Viande de sanglier rôtie;1",
                "Morceau de pain rassis;1",
                "Lutjan à longue mâchoire cru;5",
                "Lutjan à longue mâchoire;5",
                "Thon arc-en-ciel;5",
                "Thon arc-en-ciel cru;5",
                "Cuissot;5",
                "Banane de Tel'Abim;5",
                "Dalaran piquant;5",
                "Pain sorti du four;5",
                "Sagerelle crue;10",
                "Pastèque claquevigne;15",
                "Poisson-chat moustachu cru;15",
                "Poisson-chat moustachu;15",
                "Morilles spongieuses;15",
                "Côtelette de mouton;15",
                "Caprice des nains;15",
                "Pain de maïs moelleux;15",
                "Morue rochécaille crue;25",
                "Morue rochécaille;25",
                "Délicieux humus des grottes;25",
                "Pain épicé de Mulgore;25",
                "Jarret de cochon sauvage;25",
                "Pomme dorette;25",
                "Brie de Stormwind;25",
                "Jambonneau traité;35",
                "Cheddar affiné;35",
                "Citrouille lunaire;35",
                "Truffe noire brute;35",
                "Citrouille lunaire;35",
                "Pain de banane doux;35",
                "Soupe de palourdes de Terremine;35",
                "Bananes frites;45",
                "Poulet rôti;45",
                "Tarte aux cerises maison;45",
                "Cèpe des rois séché;45"};
  // Kept apart from BouffeList so that plain eating doesn't use up buff food;
  // CountNourritureTotale doesn't count these either.
  BouffeBuffList = {"Pomme d'amour;1",          "Surprise aux pommes de cactus;1",
                    "Viande de loup épicée;1",  "Oeufs aux herbes;1",
                    "Viande de kodo rôtie;1",   "Brouet de trotteur;5",
                    "Sagerelle fumée;10",       "Queue de lézard croquante;12",
                    "Tourte surprise;25",       "Bisque de tortue apaisante;25",
                    "Côtes de loup épicées;25", "Aile de busard grillée;25",
                    "Surprise de palourdes;40", "Steak de loup tendre;40"};
  // Conjured water leads the list, so it is drunk before anything bought. The word "invoqué"
  // inside these names is also what CountBoissonInvoquee filters on.
  BoissonList = {"Eau pétillante invoquée;45",
                 "Eau minérale invoquée;35",
                 "Eau de source invoquée;25",
                 "Eau purifiée invoquée;15",
                 "Eau fraîche invoquée;5",
                 "Eau invoquée;1",
                 "Bonbons;1",
                 "Barre de chocolat;1",
                 "Sucette;1",
                 "Eau de source;1",
                 "Lait glacé;5",
                 "Sagerelle crue;10",
                 "Jus de melon;15",
                 "Eau bouillonnante;15",
                 "Nectar sucré;25",
                 "Eau enchantée;25",
                 "Jus de baie lunaire;35",
                 "Soupe de rosée matinale;45"};
  // From here on the entries are bare names with no ";level" part, so they must be counted with
  // levels set to false and searched with FirstFoundOf.
  BandagesList = {"Bandage en lin", "Bandage épais en lin"};
  // Names are matched whole, so "Poison instantané" doesn't stand for "Poison instantané II". With
  // both in the bags, the one listed earlier is taken, here the lower rank.
  PoisonList = {"Poison affaiblissant",  "Poison instantané",       "Poison de distraction mentale",
                "Poison instantané II",  "Poison mortel",           "Poison douloureux",
                "Poison instantané III", "Poison mortel II",        "Poison de distraction mentale II",
                "Poison douloureux II",  "Poison instantané IV",    "Poison mortel III",
                "Poison douloureux III", "Poison affaiblissant II", "Poison de distraction mentale III",
                "Poison instantané V",   "Poison mortel IV",        "Poison douloureux IV",
                "Poison instantané VI"};
  PierresAAiguiserList = {"Pierre à aiguiser brute", "Pierre à aiguiser lourde", "Pierre à aiguiser dense"};
  ConteneursList = {"Palourde à large bouche", "Sac couvert de crasse", "Sac vaseux", "Jardinières de printemps",
                    "Petit paquet marron emballé"};
}

// The grid's unique_ptrs free the items. FCreatureOwner is a plain pointer and is not deleted
// here.
TSacADos::~TSacADos() = default;

TItem* TSacADos::GetItem(int32_t bag, int32_t slot) const {
  if (!InGrid(bag, slot)) return nullptr;
  return FSacADos[bag][slot].get();
}

// Passing a null item clears the cell, and the result is then nullptr as well, so a null result
// alone doesn't prove that the position was refused.
TItem* TSacADos::SetItem(int32_t bag, int32_t slot, std::unique_ptr<TItem> item) {
  if (!InGrid(bag, slot)) {
    M.Error("TSacADos.SetItem: emplacement hors limites ", bag, slot);
    return nullptr;
  }
  // The assignment destroys the former item, which leaves its pointer in FOccupiedCells dangling
  // until the rebuild on the next line. No name search may come between the two.
  FSacADos[bag][slot] = std::move(item);
  ListOccupiedCells();
  return FSacADos[bag][slot].get();
}

// Walks all 6 x 31 cells again on each store. The order, rows then columns, is what makes
// FirstCellNamed return the earliest cell, with equipped items last. Empty-slot items are listed
// too.
void TSacADos::ListOccupiedCells() {
  FOccupiedCells.clear();
  for (const auto& row : FSacADos)
    for (const auto& cell : row)
      if (cell) FOccupiedCells.push_back(cell.get());
}

TItem* TSacADos::FirstCellNamed(std::string_view name) const {
  for (TItem* cell : FOccupiedCells)
    if (cell->Name == name) return cell;
  return nullptr;
}

// Adds up stack sizes, not cells: stacks of 20 and 5 give 25. A cell whose Qty is 0 adds nothing
// here, although FirstCellNamed would still return it.
int32_t TSacADos::QtyOfCellsNamed(std::string_view name) const {
  int32_t total = 0;
  for (const TItem* cell : FOccupiedCells)
    if (cell->Name == name) total += cell->Qty;
  return total;
}

TItem* TSacADos::FindItemByName(const std::string& name) const { return FirstCellNamed(name); }

int32_t TSacADos::CountItem(const std::string& name) const { return QtyOfCellsNamed(name); }

// Column 0 and the equipment row are not bag space.
int32_t TSacADos::CountOccupiedSlots() const {
  int32_t n = 0;
  // Walks the grid rather than FOccupiedCells because the position decides what counts: 5 rows of
  // 30 columns, at most 150 slots. The null test must come before the name is read.
  for (int32_t bag = 0; bag < CONST_SAC_EQUIPMENT_ROW; ++bag)
    for (int32_t slot = 1; slot < CONST_SAC_NB_COLUMNS; ++slot)
      if (const TItem* cell = FSacADos[bag][slot].get(); cell && cell->Name != kSlotVide) ++n;
  return n;
}

// Counts only slots stored as "slotvide". A null cell is not free space, so a bag that was never
// filled in gives 0 here.
int32_t TSacADos::CountFreeSlots() const {
  int32_t n = 0;
  for (int32_t bag = 0; bag < CONST_SAC_EQUIPMENT_ROW; ++bag)
    for (int32_t slot = 1; slot < CONST_SAC_NB_COLUMNS; ++slot)
      if (const TItem* cell = FSacADos[bag][slot].get(); cell && cell->Name == kSlotVide) ++n;
  return n;
}

// Equals CountOccupiedSlots plus CountFreeSlots: with 16 stored cells of which 10 are "slotvide",
// the three give 16, 6 and 10. All three loops must keep the same bounds for this to hold.
int32_t TSacADos::CountTotalSlots() const {
  int32_t n = 0;
  for (int32_t bag = 0; bag < CONST_SAC_EQUIPMENT_ROW; ++bag)
    for (int32_t slot = 1; slot < CONST_SAC_NB_COLUMNS; ++slot)
      if (FSacADos[bag][slot]) ++n;
  return n;
}

bool TSacADos::BaguetteIsAvailable() const {
  // Row 5, column 18. The kind of weapon is not looked at, so whatever intact item fills that slot
  // makes this true.
  const TItem* weapon = GetItem(CONST_SAC_EQUIPMENT_ROW, CONST_INVSLOT_RANGED);
  return weapon && weapon->Name != "slotvide" && !weapon->IsBroken;
}

// A name listed twice (the food list holds one) is counted once. With levels, the entries are
// "name;minimum level"; only the names holding `part` count (all of them when it is empty).
int32_t TSacADos::CountAllOf(const std::vector<std::string>& entries, bool levels, std::string_view part) const {
  // The views point into the strings of `entries`, which stay unchanged during the call, so no
  // name is copied.
  std::vector<std::string_view> counted;
  counted.reserve(entries.size());
  int32_t total = 0;
  for (const std::string& entry : entries) {
    const std::string_view name = levels ? NameOfEntry(entry) : std::string_view(entry);
    // Searching for an empty `part` finds it at position 0, so an empty filter lets every name
    // through.
    if (name.find(part) == std::string_view::npos) continue;
    // Without this check, the second "Citrouille lunaire;35" in the food list would turn a stack
    // of 10 into 20.
    if (std::find(counted.begin(), counted.end(), name) != counted.end()) continue;
    counted.push_back(name);
    total += QtyOfCellsNamed(name);
  }
  return total;
}

int32_t TSacADos::CountNourritureInvoquee() const {
  // Built once, on the first call, because CountAllOf takes a vector of strings. These names carry
  // no level, hence the false below.
  static const std::vector<std::string> kNames(std::begin(kPainsInvoques), std::end(kPainsInvoques));
  return CountAllOf(kNames, false, "");
}

// "invoquée" begins with "invoqué", so the filter keeps the six conjured waters and drops the
// rest, such as "Eau de source".
int32_t TSacADos::CountBoissonInvoquee() const { return CountAllOf(BoissonList, true, "invoqué"); }
int32_t TSacADos::CountBoissonTotale() const { return CountAllOf(BoissonList, true, ""); }
int32_t TSacADos::CountNourritureTotale() const { return CountAllOf(BouffeList, true, ""); }
int32_t TSacADos::CountBandages() const { return CountAllOf(BandagesList, false, ""); }

TItem* TSacADos::FirstAllowedAtLevel(const std::vector<std::string>& entries) const {
  // Without an owner the level is 0, and since the built-in entries start at 1, nothing is
  // allowed.
  const int32_t level = FCreatureOwner ? FCreatureOwner->GetLevel() : 0;
  for (const std::string& entry : entries) {
    // The level is checked only for an item that is present, and a refusal moves on to the next
    // entry. At level 20 with "Pain noir invoqué" (25) and "Pain invoqué" (5) in the bags, the
    // first fails 25 <= 20 and the second is returned.
    TItem* item = FirstCellNamed(NameOfEntry(entry));
    if (item && SM.MyStrToInt(SM.GetField(entry, 2, ';')) <= level) return item;
  }
  return nullptr;
}

// Buff food is tried only once the plain list has given nothing, and it goes through the same
// level check. For the other classes the result is then nullptr, even with buff food in the bags.
TItem* TSacADos::GetNourritureItem() const {
  if (TItem* item = FirstAllowedAtLevel(BouffeList)) return item;
  // A warrior has no other way to regain health out of combat than eating.
  if (FCreatureOwner && FCreatureOwner->Classe == "Guerrier") return GetBouffeBuffItem();
  return nullptr;
}

TItem* TSacADos::GetBoissonItem() const { return FirstAllowedAtLevel(BoissonList); }
TItem* TSacADos::GetBouffeBuffItem() const { return FirstAllowedAtLevel(BouffeBuffList); }

// Like FirstAllowedAtLevel, but for lists without levels. The outer loop runs over the names, so
// list order wins over position in the bags.
TItem* TSacADos::FirstFoundOf(const std::vector<std::string>& names) const {
  for (const std::string& name : names)
    if (TItem* item = FindItemByName(name)) return item;
  return nullptr;
}

TItem* TSacADos::GetPoisonItem() const { return FirstFoundOf(PoisonList); }
TItem* TSacADos::GetPierreAAiguiserItem() const { return FirstFoundOf(PierresAAiguiserList); }
TItem* TSacADos::GetBandageItem() const { return FirstFoundOf(BandagesList); }

std::string TSacADos::GetParcheminLowerItem(std::string_view buffName) const {
  if (!FCreatureOwner || !FCreatureOwner->ParentCreatureManager()) return "";
  for (const std::string& line : FCreatureOwner->ParentCreatureManager()->ParcheminsDB) {
    // The search goes on after a matching line that yields no scroll, so a buff may have several
    // lines and the earlier ones are preferred.
    if (NameOfEntry(line) != buffName) continue;
    // The scrolls are the fields after the buff's name, in preference order (an empty one included).
    std::string_view rest(line);
    // For "Buff;A;B" the first pass cuts "Buff;" and tries "A", the second cuts "A;" and tries
    // "B". No separator is left by then, so substr takes the whole rest and the loop ends. A line
    // without ";" is never entered.
    for (size_t sep = rest.find(';'); sep != std::string_view::npos;) {
      rest.remove_prefix(sep + 1);
      sep = rest.find(';');
      const std::string_view scroll = rest.substr(0, sep);
      if (QtyOfCellsNamed(scroll) > 0) return std::string(scroll);
    }
  }
  return "";
}

void TSacADos::SetCooldownForAllItemsLike(const TItem& item) {
  const std::string name = item.Name;  // item may be one of the cells updated below
  // Read once, so that all the stacks become usable again at the same tick.
  const TTick endTick = CurrentTick() + CONST_GENERAL_ITEM_COOLDOWN;
  // Column 0 is included here, unlike in the slot counts. The equipment row is left out, so an
  // equipped item of the same name keeps its own end tick.
  for (int32_t bag = 0; bag < CONST_SAC_EQUIPMENT_ROW; ++bag)
    for (auto& cell : FSacADos[bag])
      if (cell && cell->Name == name) cell->CooldownEndTick = endTick;
}

// Covers the equipment row and column 0 as well. Empty slots appear as "slotvide", while null
// cells are skipped.
void TSacADos::Show() const {
  for (int32_t bag = 0; bag < CONST_SAC_NB_ROWS; ++bag)
    for (int32_t slot = 0; slot < CONST_SAC_NB_COLUMNS; ++slot)
      if (const TItem* cell = GetItem(bag, slot)) M.Mess("slot ", bag, slot, " : ", cell->Name);
}
