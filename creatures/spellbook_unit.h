// The spellbook of a character or pet: the entries the pixel channel reports, completed by the
// cooldowns of the built-in table and of "./Data/ManaEtCooldowns.ini".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/ltypes_unit.h"
#include "creatures/creatures_unit.h"

class TIniManager;

inline constexpr const char* CONST_MANAETCOOLDOWNS_FILENAME = "./Data/ManaEtCooldowns.ini";
inline constexpr int32_t CONST_COOLDOWN_GENERAL = 1700;
inline constexpr int32_t CONST_DUREEMAX_INCANTATION = 11000;
inline constexpr uint8_t CONST_BOOKTYPE_SPELL = 1;
inline constexpr uint8_t CONST_BOOKTYPE_PET = 2;

enum TCastingOrChannelingType : int32_t { Casting = 0, Channeling = 1 };

// One spellbook entry, identified by (Offset, BookType).
class TSpell {
 public:
  TSpell(int32_t offset, uint8_t bookType);
  ~TSpell();
  TSpell(const TSpell&) = delete;
  TSpell& operator=(const TSpell&) = delete;

  int32_t CooldownNormal() const { return FCooldownNormal; }
  void SetCooldownNormal(int32_t ms) { FCooldownNormal = ms; }
  // Less than CooldownNormal ms since the last cast (or since the entry was created).
  bool CooldownEnCours() const;
  // The cooldown starts now.
  void AddCooldown();
  // The same for a spell that may be missing: a missing one is reported and nothing else happens.
  static void AddCooldown(TSpell* spell);

 private:
  int32_t FCooldownNormal = 0;

 public:
  std::string Name;
  // The record text the entry was last read from: the same text again changes nothing.
  std::string Donnees;
  int32_t Rang = 0;
  int32_t Offset = 0;
  uint8_t BookType = 0;
  int32_t Cout = 0;
  TEnergyType EnergyType = etMana;
  TCastingOrChannelingType CastingOrChannelingType = Casting;
  int32_t Duree = 0;
  TTick CurrentCooldownBeginTime = 0;
  int32_t CastingTime = 0;
  bool CastingEnCours = false;
  TTick CurrentCastStart = 0;
  TTick CurrentCastPredictedEnd = 0;
};

class TSpellBook {
 public:
  // Reads the cooldown file, once.
  TSpellBook();
  ~TSpellBook();
  TSpellBook(const TSpellBook&) = delete;
  TSpellBook& operator=(const TSpellBook&) = delete;

  // First entry of that exact name, any rank; nullptr when none.
  TSpell* FindSpell(const std::string& name) const;
  // rank 0: the highest rank of that name; otherwise that name at that exact rank.
  TSpell* FindSpell(const std::string& name, int32_t rank) const;
  TSpell* FindSpell(int32_t offset, uint8_t bookType) const;
  // Greatest Rang of that name; the first in list order on equal ranks.
  TSpell* FindMaxRankSpell(const std::string& name) const;
  // data: "name;Rang n;cost" from the string table. Idempotent: the channel sends it again and again.
  void AddOrUpdateSpell(int32_t offset, uint8_t bookType, const std::string& data);
  static std::string BookTypeToStr(uint8_t bookType);
  // -1 when the book is empty.
  int32_t GetMaxOffset() const;
  int32_t CountPlayerSpells() const;
  int32_t CountPetSpells() const;
  int32_t Count() const { return Spells.GetCount(); }
  // Every entry, for the diagnostics views.
  void Show() const;

  std::unique_ptr<TIniManager> CooldownIniManager;
  // In the order first seen; the book owns them and never removes one.
  TMyList<TSpell> Spells{"Spellbook"};
  int32_t EstimatedNumberOfSpells = 0;
  bool ChannelingEnCours = false;

 private:
  template <typename Pred>
  TSpell* FirstWhere(Pred pred) const;
  template <typename Pred>
  int32_t CountWhere(Pred pred) const;
  void ApplyBuiltInCooldown(TSpell& spell) const;
  void ApplyFileCooldown(TSpell& spell) const;

  // The list position of the first entry of each (offset, book type), for the first FIndexed
  // entries: the channel looks every spell line up five times a second.
  mutable std::unordered_map<uint64_t, int32_t> FByOffset;
  mutable int32_t FIndexed = 0;
};
