// A character's bags and equipped items as the pixel channel reports them, the built-in lists of
// item names the behaviour loop asks about, and the use of an item through a chat-line command.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "creatures/creatures_unit.h"

inline constexpr int32_t CONST_GENERAL_ITEM_COOLDOWN = 30000;

// Rows 0 to 4 are the backpack and the four bags; row 5 the equipment by inventory slot.
inline constexpr int32_t CONST_SAC_NB_ROWS = 6;
inline constexpr int32_t CONST_SAC_NB_COLUMNS = 31;
inline constexpr int32_t CONST_SAC_EQUIPMENT_ROW = 5;
inline constexpr int32_t CONST_INVSLOT_MAINHAND = 16;
inline constexpr int32_t CONST_INVSLOT_OFFHAND = 17;
inline constexpr int32_t CONST_INVSLOT_RANGED = 18;

// The content of one grid cell.
struct TItem {
  int32_t Bag = 0;
  int32_t Slot = 0;
  int32_t InventorySlot = 0;
  std::string Link;
  std::string Name;  // "slotvide" for an empty slot
  TTick CooldownEndTick = 0;
  int32_t Qty = 0;
  bool IsBroken = false;
};

class TSacADos {
 public:
  explicit TSacADos(TCreature* owner);
  ~TSacADos();
  TSacADos(const TSacADos&) = delete;
  TSacADos& operator=(const TSacADos&) = delete;

  // The cell's item; nullptr when absent or outside the grid.
  TItem* GetItem(int32_t bag, int32_t slot) const;
  // Replaces (and frees) whatever the cell held; returns the stored item, nullptr outside the grid.
  TItem* SetItem(int32_t bag, int32_t slot, std::unique_ptr<TItem> item);

  // First cell, rows 0 to 5 and in each row columns 0 to 30, of that exact name.
  TItem* FindItemByName(const std::string& name) const;
  // Sum of Qty over every cell of that name, the equipment row included.
  int32_t CountItem(const std::string& name) const;
  // Bag cells only (rows 0 to 4, columns 1 to 30): occupied, empty, and all reported ones.
  int32_t CountOccupiedSlots() const;
  int32_t CountFreeSlots() const;
  int32_t CountTotalSlots() const;
  // A ranged weapon is equipped and not broken.
  bool BaguetteIsAvailable() const;

  int32_t CountNourritureInvoquee() const;
  int32_t CountBoissonInvoquee() const;
  int32_t CountBoissonTotale() const;
  int32_t CountNourritureTotale() const;
  int32_t CountBandages() const;

  // The first entry of the list, in preference order, that is in the bags and allowed at the
  // owner's level. A warrior with no plain food falls back on buff food.
  TItem* GetNourritureItem() const;
  TItem* GetBoissonItem() const;
  TItem* GetBouffeBuffItem() const;
  TItem* GetPoisonItem() const;
  TItem* GetPierreAAiguiserItem() const;
  TItem* GetBandageItem() const;
  // The preferred scroll in the bags that gives this buff; "" when none.
  std::string GetParcheminLowerItem(std::string_view buffName) const;

  // Sends the use command; inventorySlot not 0 applies the used item to that equipped weapon.
  // False (nothing sent) for no item or an item still cooling down.
  bool UseItem(TItem* item, bool useOnSelf, int32_t inventorySlot);
  bool UseItem(const std::string& name, bool useOnSelf, int32_t inventorySlot);
  // Every bag stack of the same name waits 30 s: the game state needs that long to catch up.
  void SetCooldownForAllItemsLike(const TItem& item);
  void Show() const;

  TCreature* CreatureOwner() const { return FCreatureOwner; }

  std::vector<std::string> BouffeList;
  std::vector<std::string> BoissonList;
  std::vector<std::string> BouffeBuffList;
  std::vector<std::string> BandagesList;
  std::vector<std::string> PoisonList;
  std::vector<std::string> PierresAAiguiserList;
  std::vector<std::string> ConteneursList;

 private:
  // The scans below visit only the cells that hold an item, in grid order.
  TItem* FirstCellNamed(std::string_view name) const;
  int32_t QtyOfCellsNamed(std::string_view name) const;
  void ListOccupiedCells();
  TItem* FirstFoundOf(const std::vector<std::string>& names) const;
  TItem* FirstAllowedAtLevel(const std::vector<std::string>& entries) const;
  int32_t CountAllOf(const std::vector<std::string>& entries, bool levels, std::string_view part) const;

  TCreature* FCreatureOwner;
  std::array<std::array<std::unique_ptr<TItem>, CONST_SAC_NB_COLUMNS>, CONST_SAC_NB_ROWS> FSacADos;
  // The non-empty cells of FSacADos, rows then columns; SetItem, the only writer of the grid, keeps it.
  std::vector<TItem*> FOccupiedCells;
};
