// The pixel channel of one game window: the add-on paints twelve lines of coloured squares in the
// top-left corner of the client area; the reader copies them five times a second, checks each
// line's checksum and hands it to the record of its type. Texts travel through a string table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class TCreatureManager;
class TCreature;
class TCreatureSimple;
struct TBuffBlock;
struct TRecordType3;

// One captured line: 25 sampled pixels, 75 bytes.
class TLigne {
 public:
  static constexpr int32_t kPixels = 25;
  static constexpr int32_t kBytes = 75;

  // The line's length byte N: the payload runs from byte 4 to byte N + 3.
  uint8_t GetTotalDataSize() const { return Data[3]; }
  // 123 + bytes 1 .. N+3 equals bytes N+4 (high) and N+5 (low); a length above 70 never passes.
  bool Checksum() const;
  // Big-endian value of bytes AFrom .. AFrom+ASize-1 (bytes outside 1..75 read as 0), wrapping in
  // 32 bits; the next value in sequence then starts after them.
  // (Inline: the records read every field through it, five times a second per window.)
  int32_t Decode(int32_t AFrom, int32_t ASize) {
    uint32_t value = 0;
    if (AFrom >= 1 && ASize >= 0 && ASize <= kBytes + 1 - AFrom) {
      const uint8_t* bytes = Data.data() + AFrom;  // all inside the line: no check per byte
      for (int32_t k = 0; k < ASize; ++k) value = value * 256u + bytes[k];
    } else {
      for (int32_t k = 0; k < ASize; ++k) value = value * 256u + Byte(AFrom + k);
    }
    DecodageIndex = AFrom + ASize;
    return static_cast<int32_t>(value);
  }
  int32_t Decode(int32_t ASize) { return Decode(DecodageIndex, ASize); }
  // Byte i (1 to 75); 0 outside.
  uint8_t Byte(int32_t i) const { return i >= 1 && i <= kBytes ? Data[static_cast<size_t>(i)] : 0; }

  std::array<plat::TColor, kPixels + 1> Couleurs{};  // 1 to 25
  std::array<uint8_t, kBytes + 1> Data{};            // 1 to 75
  int32_t DecodageIndex = 1;
};

// The string table: texts by the add-on's 2-byte index; positions never sent are empty.
class TListOfString {
 public:
  TListOfString();
  std::string Get(int32_t Index) const;
  // The same text without a copy; valid until the next Put. (Inline: the records look texts up by
  // the hundred thousand.)
  const std::string& At(int32_t Index) const {
    return Index >= 0 && Index < Count() ? FStringList[static_cast<size_t>(Index)] : NoText();
  }
  // The empty text answered for an index with none.
  static const std::string& NoText();
  // Stores the text, growing the table as needed; indexes outside 0..65535 are not the add-on's.
  void Put(int32_t Index, const std::string& AValue);
  int32_t Count() const { return static_cast<int32_t>(FStringList.size()); }
  // How many of the indexes AFirst to ALast hold a text (no copies made).
  int32_t CountFilled(int32_t AFirst, int32_t ALast) const;

 private:
  std::vector<std::string> FStringList;
  // How many entries hold a text, kept by Put: the dashboard counts them every second.
  int32_t FFilled = 0;
};

inline constexpr int32_t CONST_MAX_STRING_INDEX = 65535;

struct TPartieDeChaine {
  int32_t Index;
  int32_t Partie;
  int32_t NombreTotalDeParties;
  std::string Chaine;
};

// Parts of long texts waiting for their siblings.
class TChainesPartiellesManager {
 public:
  TChainesPartiellesManager();
  void AddChaine(int32_t AnIndex, int32_t APartie, int32_t ANombreTotalDeParties, const std::string& AChaine);
  // Position of the part in arrival order, or -1.
  int32_t Find(int32_t AnIndex, int32_t APartie) const;
  // Part 1 is there and so is every part up to the count part 1 announces.
  bool IsComplete(int32_t AnIndex) const;
  // The parts joined in part order, taken out of the store; "" (and an error) when incomplete.
  std::string GetChaineAndDelete(int32_t AnIndex);
  int32_t Count() const { return static_cast<int32_t>(ChainesPartielles.size()); }

  std::vector<TPartieDeChaine> ChainesPartielles;
};

inline constexpr const char* CONST_COMPTES_FILENAME = "./Data/Comptes.txt";

class TInterfaceOrvane {
 public:
  TInterfaceOrvane(TCreatureManager* AParentCreatureManager, const std::string& ARepertoireWTF);
  ~TInterfaceOrvane();
  TInterfaceOrvane(const TInterfaceOrvane&) = delete;
  TInterfaceOrvane& operator=(const TInterfaceOrvane&) = delete;

  // Recomputes the block's screen corners from the window's current client area.
  void AdaptationLectureALaTailleEcranWow();
  // Copies the block from the screen into CurBitmap.
  void CopierPixelsTousTypes();
  // Position in CurBitmap of the first pixel of line AnIdx (1 to 12).
  plat::TPoint GetCoordonnesPixelsLigne(int32_t AnIdx) const;
  // The 25 pixels of line Idx (1 to 12) in the last capture, as they are: no judgement, no statistics.
  TLigne EchantillonnerLigne(int32_t Idx) const;
  // Samples line Idx of the last capture; with CheckIt, tests the checksum and keeps the verdict.
  // Nothing for a failed or empty line.
  std::optional<TLigne> LireLigne(int32_t Idx, bool CheckIt);
  // One acquisition of all lines, in the add-on's order.
  void AcquisitionDesDonnees();
  void localOnTimer();
  void ToggleActivateTimer();
  plat::ITimer& Timer() { return *FTimer; }

  // A string-table entry (lines 2 and 6).
  void AcquisitionDonneesChaine(TLigne& ALigne);
  // The typed records, applied to the model from a line that passed its checksum.
  void AcquisitionDonneesType1(TLigne& line);
  void AcquisitionDonneesType3(TLigne& line);
  void AcquisitionDonneesType5(TLigne& line);
  void AcquisitionDonneesType7(TLigne& line);
  void AcquisitionDonneesType8(TLigne& line);
  void AcquisitionDonneesType10(TLigne& line);
  void AcquisitionDonneesType11(TLigne& line);
  void AcquisitionDonneesType12(TLigne& line);
  // Reads line 3 of the last capture and applies it (the loot sequence refreshes the loot point so).
  void AcquisitionDonneesType3();
  // A unit's buffs and debuffs from a buff block; nothing without a unit.
  void DecodeBuffs(TCreatureSimple* ACreature, const TBuffBlock& block);
  // The text of a string index; "" when the table does not hold it.
  std::string Texte(int32_t index) const;
  // The same text without a copy; valid until the table next changes.
  const std::string& TexteRef(int32_t index) const {
    return index == 0 ? TListOfString::NoText() : ChainesDeCaracteresWow->At(index);
  }
  // Non-empty texts at indexes 1 to 5000.
  int32_t CountAvailableChainesWow() const;
  // Reads the add-on's saved table of texts ("chainesWOW = {" and the entry lines after it).
  void LoadDefaultChaines(const std::string& ChainesWowFileName);
  const std::string& CompteCourant() const { return FCompteCourant; }
  // A new account loads its saved table of texts.
  void SetCompteCourant(const std::string& AValue);
  void LoadComptes();
  // The saved-variables file of an account.
  std::string SavedVariablesFileName(const std::string& compte) const;

  TCreatureManager* ParentCreatureManager() const { return FParentCreatureManager; }

  plat::WindowHandle WowHandle = 0;
  std::vector<std::string> Comptes;
  int32_t CSStatsFailed = 0;
  int32_t CSStatsOK = 0;
  // Past this many lines counted, both counts are halved: the verdict follows the last few seconds.
  static constexpr int32_t kLignesJugees = 100;
  std::unique_ptr<TListOfString> ChainesDeCaracteresWow;
  std::unique_ptr<TChainesPartiellesManager> ChainesPartiellesManager;
  plat::TBitmap CurBitmap;
  plat::TPoint DebutBlocPixelsOrvane;
  plat::TPoint FinBlocPixelsOrvane;
  bool ConnexionOrvaneOK = true;
  int32_t EstimatedChainesTotalCount = 0;

 private:
  void StepChannelOneTowardGreen();
  void ReportBadLine();
  void JudgeConnection(bool lineGood);
  void DecodeRecord(int32_t type, TLigne& line);
  void ApplyCasting(TCreature& p, int32_t castIndex, int32_t channelIndex);
  void ApplyTargetFlags(TCreature& p, const TRecordType3& r);

  TCreatureManager* FParentCreatureManager;
  std::unique_ptr<plat::ITimer> FTimer;
  // Offsets of the 25 sampled pixels (1 to 25) for a capture FSampleOffsetsWidth wide.
  mutable std::array<int32_t, TLigne::kPixels + 1> FSampleOffsets{};
  mutable int32_t FSampleOffsetsWidth = -1;
  std::string FCompteCourant;
  std::string FRepertoireWTF;
};
