// Read-only INI files: sections of key = value lines, read once at creation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ltypes_unit.h"

class TIniSection {
 public:
  explicit TIniSection(std::string section) : FSection(std::move(section)), FKeyList("") {}

  const std::string& Section() const { return FSection; }
  TListOfPairOfStrings& KeyList() { return FKeyList; }
  const TListOfPairOfStrings& KeyList() const { return FKeyList; }

 private:
  std::string FSection;
  TListOfPairOfStrings FKeyList;
};

class TIniManager {
 public:
  explicit TIniManager(const std::string& FileName);
  TIniManager(TIniManager&&) = default;
  TIniManager& operator=(TIniManager&&) = default;

  void LoadFromFile(const std::string& FileName);
  // Builds the sections from the lines; null is reported.
  void AnalyseStrings(const std::vector<std::string>* Lines);

  // Lookups: the section by exact bytes, then compared ignoring case and outer blanks.
  std::string Get(const std::string& Section, const std::string& Key) const;
  int32_t GetInt(const std::string& Section, const std::string& Key) const;
  // The section Get(Section, Key) reads from, or null; nothing is reported. A reader of several
  // keys of one section looks it up once and hands it to the GetInt below.
  const TIniSection* FindSection(const std::string& Section) const;
  // GetInt(Section, Key) when Found is FindSection(Section): the same value and the same reports.
  int32_t GetInt(const TIniSection* Found, const std::string& Section, const std::string& Key) const;
  // These two ignore case and outer blanks of the section name.
  bool SectionExist(const std::string& Section) const;
  bool SectionKeyExist(const std::string& Section, const std::string& Key) const;

  // First position whose name is not less than Name in byte order; the count when none.
  int32_t FindSectionNormalIndex(const std::string& Name) const;
  void AddSection(std::unique_ptr<TIniSection> Section);

  int32_t SectionCount() const { return FSectionList ? FSectionList->Count() : 0; }
  const TIniSection* SectionAt(int32_t Index) const { return FSectionList ? FSectionList->GetItem(Index) : nullptr; }

 private:
  // Names -> the first section bearing the name, by open addressing; either by exact bytes, or
  // lower-cased and stripped of outer blanks and control bytes.
  class TNameIndex {
   public:
    static constexpr uint32_t kNotRead = UINT32_MAX;
    struct TSlot {
      const TIniSection* Section = nullptr;  // null: an empty slot
      uint32_t Hash = 0;
      uint32_t Read = kNotRead;  // the section's rank in the file it came from, if known
    };
    explicit TNameIndex(bool Loose) : FLoose(Loose) {}
    // Empties the index and sizes it for Count names; with ByRead, for Count sections read from
    // a file, whose ranks Insert is given.
    void Reset(size_t Count, bool ByRead = false);
    // Holds exactly the sections of List.
    void Build(const TMyList<TIniSection>& List);
    // Adds the section unless a section of the same name is there already; Hash is NameHash of
    // its name, Read its rank in the file or kNotRead.
    void Insert(const TIniSection* Section, uint32_t Hash, uint32_t Read = kNotRead);
    // The slot of Name, or null.
    const TSlot* Find(std::string_view Name) const;
    uint32_t NameHash(std::string_view Name) const;

   private:
    bool FLoose;
    std::vector<TSlot> FSlots;
    // By rank in the file: the slot of each section the index answers for (the others empty).
    // Readers often ask for the sections in the order of the file: the one after the last hit is
    // tried before the table.
    std::vector<TSlot> FByRead;
    // The last name found and its slot: readers ask for several keys of one section in a row.
    mutable std::string FLastName;
    mutable const TSlot* FLastSlot = nullptr;
  };

  class TSectionReader;

  const TIniSection* FindSectionIgnoringCase(const std::string& Section) const;
  // Sections already in byte order of name, later ones first among equal names, merged into the
  // list as AddSection of each in turn would place them.
  struct TReadSections;
  void MergeSections(TReadSections Read);

  // Null only in a manager whose content was moved away. It never holds a null section: the list
  // refuses to insert one.
  std::unique_ptr<TMyList<TIniSection>> FSectionList;
  // The route loader asks for a section per edge: a scan or a halving search of the whole list
  // each time made loading slow. Both indexes are built when a file is read into an empty
  // manager, and rebuilt on the first look-up that needs them after other additions.
  mutable TNameIndex FExactIndex{false};
  mutable TNameIndex FLooseIndex{true};
  mutable bool FExactIndexStale = true;
  mutable bool FLooseIndexStale = true;
};

// One line as the INI line helpers of the string manager read it, without building strings: its
// type, and for a section its trimmed name, for a key/value line its trimmed key and value. The
// views point into Line.
enum class TIniLineKind { Section, Comment, KeyValue, Error };
struct TIniLine {
  TIniLineKind Kind = TIniLineKind::Error;
  std::string_view Name;
  std::string_view Key;
  std::string_view Value;
};
TIniLine ReadIniLine(std::string_view Line);

// Whether S, once trimmed of spaces, is a whole number as the INI reader reads it: "0", or an
// optional "-" then a digit 1-9 then digits, at most 18 characters.
bool IniIsWholeNumber(const std::string& S);

// Splits file bytes into lines at CR LF, LF or CR; bytes are kept as they are.
std::vector<std::string> SplitLines(const std::string& Text);
