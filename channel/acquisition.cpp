// Applying the typed records to the window's model.
#include <algorithm>

#include "channel/interfaceorvane_unit.h"
#include "channel/records_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"

namespace {
// The two helpers differ for values other than 0 and 1: a 2 counts as false here but as true in
// FlagNot0.
bool FlagIs1(int32_t v) { return v == 1; }
bool FlagNot0(int32_t v) { return v != 0; }
}  // namespace

// Index 0 refers to no text, even when a damaged saved file left something stored there.
std::string TInterfaceOrvane::Texte(int32_t index) const { return TexteRef(index); }

namespace {
// Stores value unless it is already there (the records repeat the same texts five times a second).
void Keep(std::string& into, std::string_view value) {
  if (into != value) into.assign(value);
}
}  // namespace

// Hands a line to the decoder of its record type. Types 2 and 6 share the text decoder, and an
// unknown type leaves the model untouched.
void TInterfaceOrvane::DecodeRecord(int32_t type, TLigne& line) {
  switch (type) {
    case 1: AcquisitionDonneesType1(line); break;
    case 2:
    case 6: AcquisitionDonneesChaine(line); break;
    case 3: AcquisitionDonneesType3(line); break;
    case 5: AcquisitionDonneesType5(line); break;
    case 7: AcquisitionDonneesType7(line); break;
    case 8: AcquisitionDonneesType8(line); break;
    case 10: AcquisitionDonneesType10(line); break;
    case 11: AcquisitionDonneesType11(line); break;
    case 12: AcquisitionDonneesType12(line); break;
    default: break;  // lines 4 and 9 carry nothing
  }
}

// Fetches a type 3 line itself, then decodes it through the overload below. When LireLigne yields
// no line, the player keeps its earlier values.
void TInterfaceOrvane::AcquisitionDonneesType3() {
  if (std::optional<TLigne> line = LireLigne(3, true)) AcquisitionDonneesType3(*line);
}

// Turns the block's text indexes into names without repeats, in the order received. A null
// creature is ignored.
void TInterfaceOrvane::DecodeBuffs(TCreatureSimple* ACreature, const TBuffBlock& block) {
  if (!ACreature) return;
  // Rewritten in place: the lists hold the same names record after record, and assigning a name
  // over the one already there keeps its buffer.
  const auto fill = [this](const std::vector<int32_t>& indexes, std::vector<std::string>& into) {
    // The first kept entries are the new list; whatever lies beyond them is left over from the
    // previous record and is free to be overwritten.
    size_t kept = 0;
    for (int32_t index : indexes) {
      const std::string& text = TexteRef(index);
      if (text.empty()) continue;  // not in the table yet
      const auto end = into.begin() + static_cast<std::ptrdiff_t>(kept);
      // Only the names already written count as duplicates, not the leftovers. With {A, B} stored
      // and B, B received, the first B overwrites A, the second is found and skipped, and the
      // resize leaves {B}.
      if (std::find(into.begin(), end, text) != end) continue;
      if (kept < into.size()) into[kept] = text;
      else into.push_back(text);
      ++kept;
    }
    // Without this cut, effects that have ended would stay at the tail of a list that got shorter.
    into.resize(kept);
  };
  fill(block.Buffs, ACreature->Buffs);
  fill(block.Debuffs, ACreature->Debuffs);
}

// Fills in the player's identity, maxima, money, experience and zone; current health and power
// come with type 3. The account number is 1-based, so 1 selects Comptes[0]. A change of account
// loads its saved texts only after the names above were looked up, so those texts serve from the
// next record on.
void TInterfaceOrvane::AcquisitionDonneesType1(TLigne& line) {
  const TRecordType1 r = ReadRecordType1(line);
  TCreature& p = *FParentCreatureManager->Player;
  p.IndexOrvane = r.NameIndex;
  p.LastUpdate = CurrentTick();
  Keep(p.Name, TexteRef(p.IndexOrvane));
  Keep(p.Classe, TexteRef(r.ClassIndex));
  Keep(p.Race, TexteRef(r.RaceIndex));
  p.SetLevel(r.Level);
  p.HealthMax = r.HealthMax;
  p.PowerType = TCreatureManager::IntToPowerType(r.PowerKind);
  p.PowerMax = r.PowerMax;
  p.Money = r.Money;
  p.XP = r.XP;
  p.XPMax = r.XPMax;
  p.DeplacementManager->ZoneManager->SetCurrentZone(TexteRef(r.ZoneIndex));
  p.InsInAGroupOrRaid = FlagIs1(r.InGroup);
  // Only an account of the list can become current; 0 or a number past the list keeps the current one.
  if (r.Account >= 1 && r.Account <= static_cast<int32_t>(Comptes.size()))
    SetCompteCourant(Comptes[static_cast<size_t>(r.Account - 1)]);
}

// c is the text index of a spell being cast, h that of a channelled one, and 0 means none. A
// nonzero c whose text is still empty leaves the current spell as it was, unless h is set.
void TInterfaceOrvane::ApplyCasting(TCreature& p, int32_t c, int32_t h) {
  if (c != 0 && !TexteRef(c).empty()) {
    p.SetCurrentSpell(p.SpellBook->FindSpell(TexteRef(c)));  // nothing when the book does not hold it
    if (p.CurrentSpell()) {
      p.CurrentSpell()->CastingEnCours = true;
      p.SpellBook->ChannelingEnCours = false;
    }
  }
  if (h != 0) {
    // This runs after the cast branch, so a record carrying both ends with no current spell and
    // channeling on.
    p.SetCurrentSpell(nullptr);
    p.SpellBook->ChannelingEnCours = true;
  }
  if (c == 0 && h == 0) p.SetCurrentSpell(nullptr);
}

void TInterfaceOrvane::ApplyTargetFlags(TCreature& p, const TRecordType3& r) {
  // These only ever set their flag; the behaviour clears them after reacting.
  if (r.OutOfRange == 1) {
    p.HorsPortee = true;
    M.Mess("hors de portee");
  }
  // Unlike the flags around it, the distance is overwritten by each record.
  p.InteractionDistance = r.Distance;
  if (r.BackTurned == 1) {
    p.TourneDosALaCible = true;
    M.Mess("Tourne le dos");
  }
  if (r.TooClose == 1) {
    p.TropPres = true;
    M.Mess("trop pres");
  }
  if (r.OutOfSight == 1) {
    p.CibleHorsChampVision = true;
    M.Mess("hors du champ de vision");
  }
  if (r.Sitting == 1) {
    p.EstAssis = true;
    M.Mess("assis");
  }
}

// Applies the player's fast-changing state. The target gets only its index here; its name, health
// and effects come with type 5.
void TInterfaceOrvane::AcquisitionDonneesType3(TLigne& line) {
  const TRecordType3 r = ReadRecordType3(line);
  TCreature& p = *FParentCreatureManager->Player;
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  p.IndexOrvane = r.NameIndex;
  p.LastUpdate = CurrentTick();
  Keep(p.Name, TexteRef(p.IndexOrvane));
  p.Health = r.Health;
  p.Power = r.Power;
  p.ComboPoints = r.ComboPoints;
  p.FullControl = FlagNot0(r.FullControl);
  p.Stealthed = FlagNot0(r.Stealthed);
  p.SetInCombat(FlagNot0(r.InCombat));
  ApplyCasting(p, r.CastIndex, r.ChannelIndex);
  // The comparison must come before Position is overwritten, or a move could no longer be seen.
  // Equal coordinates leave IsStopped alone: this decoder never sets it to true.
  if (r.X != p.Position.X || r.Y != p.Position.Y) p.DeplacementManager->IsStopped = false;
  p.Position = Int64Point(r.X, r.Y);
  p.IsInInstance = FlagNot0(r.InInstance);
  if (p.Target) p.Target->IndexOrvane = r.TargetIndex;
  p.Action1Auto = FlagIs1(r.Action1Auto);
  p.Action2Auto = FlagIs1(r.Action2Auto);
  ApplyTargetFlags(p, r);
  p.IsDead = FlagNot0(r.Dead);
  p.DeplacementManager->PositionDuCorps = Int64Point(r.CorpseX, r.CorpseY);
  km.LootPos = plat::TPoint{r.LootX, r.LootY};
  km.MailboxPos = plat::TPoint{r.MailboxX, r.MailboxY};
  km.AubergistePos = plat::TPoint{r.InnkeeperX, r.InnkeeperY};
  DecodeBuffs(&p, r.Buffs);
  // Lowered last, once the fields above hold this record's values.
  p.EnAttenteRefreshType3 = false;
}

void TInterfaceOrvane::AcquisitionDonneesType5(TLigne& line) {
  TCreature& p = *FParentCreatureManager->Player;
  // Lowered before the target check, so a record that arrives while there is no target still ends
  // the wait.
  p.EnAttenteRefreshType5 = false;
  if (!p.Target) return;
  const TRecordType5 r = ReadRecordType5(line);
  TCreatureSimple& t = *p.Target;
  // Must run before the new index is stored. The time marks a change of target, not each record:
  // indexes 12, 12, 15 on a target that already holds 12 set it only at 15.
  if (r.NameIndex != t.IndexOrvane) p.DateAcquisitionCibleCourante = CurrentTick();
  t.IndexOrvane = r.NameIndex;
  t.LastUpdate = CurrentTick();
  Keep(t.Name, TexteRef(t.IndexOrvane));
  t.Health = r.Health;
  // Levels are narrowed to one byte, so a value outside 0 to 255 wraps: 256 would be stored as 0.
  t.Level = static_cast<uint8_t>(r.Level);
  t.Power = r.Power;
  // Writes the field directly, whereas the player and the pet go through SetInCombat.
  t.FInCombat = FlagNot0(r.InCombat);
  t.CreatureIsAPlayer = FlagIs1(r.IsPlayer);
  t.IsElite = FlagIs1(r.IsElite);
  DecodeBuffs(&t, r.Buffs);
}

void TInterfaceOrvane::AcquisitionDonneesType7(TLigne& line) {
  const TRecordType7 r = ReadRecordType7(line);
  TCreature& p = *FParentCreatureManager->Player;
  p.EnchantMainHand = FlagIs1(r.MainHand);
  p.EnchantOffHand = FlagIs1(r.OffHand);
}

void TInterfaceOrvane::AcquisitionDonneesType8(TLigne& line) {
  const TRecordType8 r = ReadRecordType8(line);
  TCreature& pet = *FParentCreatureManager->Pet;
  pet.IndexOrvane = r.NameIndex;
  pet.LastUpdate = CurrentTick();
  Keep(pet.Name, TexteRef(pet.IndexOrvane));
  pet.Health = r.Health;
  pet.HealthMax = r.HealthMax;
  pet.SetLevel(r.Level);
  pet.Power = r.Power;
  pet.PowerMax = r.PowerMax;
  if (pet.Target) {
    pet.Target->IndexOrvane = r.TargetIndex;
    // The pet's target gets its name here at once, from the same index, while the player's target
    // waits for its type 5 record.
    Keep(pet.Target->Name, TexteRef(r.TargetIndex));
  }
  pet.SetInCombat(FlagNot0(r.InCombat));
  pet.Happiness = r.Happiness;
  DecodeBuffs(&pet, r.Buffs);
}

void TInterfaceOrvane::AcquisitionDonneesType10(TLigne& line) {
  const TRecordType10 r = ReadRecordType10(line);
  TCreature* p = FParentCreatureManager->Player.get();
  for (const TSpellEntry& e : r.Entries) {
    // Both checks sit inside the loop, so a missing player or book logs one message per entry, and
    // a record without entries logs nothing.
    if (!p) {
      M.Mess("PERSO NON ASSIGNE");
      continue;
    }
    if (!p->SpellBook) {
      M.Mess("spellbook non assigné");
      continue;
    }
    p->SpellBook->AddOrUpdateSpell(e.Offset, static_cast<uint8_t>(e.BookType), TexteRef(e.DescIndex));
  }
}

void TInterfaceOrvane::AcquisitionDonneesType11(TLigne& line) {
  const TRecordType11 r = ReadRecordType11(line);
  TSacADos& bags = *FParentCreatureManager->Player->SacADos;
  for (const TSlotEntry& e : r.Slots) {
    // An entry outside bags 0 to 5 or slots 0 to 30 is dropped alone; the rest of the record is
    // still applied.
    if (e.Bag < 0 || e.Bag > 5 || e.Slot < 0 || e.Slot > 30) continue;
    TItem* item = bags.GetItem(e.Bag, e.Slot);
    // An item already in the slot is updated in place. A new one is handed over to the bags, and
    // the pointer returned is used only if it is not null.
    if (!item) item = bags.SetItem(e.Bag, e.Slot, std::make_unique<TItem>());
    if (!item) continue;
    item->Bag = e.Bag;
    item->Slot = e.Slot;
    Keep(item->Link, TexteRef(e.LinkIndex));
    // The name is cut out of the link, so the link has to be updated first.
    Keep(item->Name, ItemNameInLink(item->Link));
    // One number has two meanings. In bags 0 to 4 it is a quantity, so 20 in bag 2 gives Qty 20;
    // in bag 5 it is a state, where 1 means broken and anything else not broken. The other field
    // is left as it was.
    if (e.Bag <= 4) item->Qty = e.CountOrBroken;
    else item->IsBroken = e.CountOrBroken == 1;
  }
}

void TInterfaceOrvane::AcquisitionDonneesType12(TLigne& line) {
  const TRecordType12 r = ReadRecordType12(line);
  // Position is used directly as the index into Party, so the range must be checked first. Element
  // 0 is never written here.
  if (r.Position < 1 || r.Position > 40) return;
  TCreatureSimple& m = *FParentCreatureManager->Party[static_cast<size_t>(r.Position)];
  m.IndexOrvane = r.NameIndex;
  m.LastUpdate = CurrentTick();
  Keep(m.Name, TexteRef(m.IndexOrvane));
  m.PosInRaid = static_cast<uint8_t>(r.Position);
  m.Health = r.Health;
  m.HealthMax = r.HealthMax;
  m.Level = static_cast<uint8_t>(r.Level);
  m.Power = r.Power;
  m.PowerMax = r.PowerMax;
  m.FInCombat = FlagIs1(r.InCombat);
  m.Position = Int64Point(r.X, r.Y);
  DecodeBuffs(&m, r.Buffs);
}
