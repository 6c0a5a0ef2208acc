// Read-only INI files: sections of key = value lines, read once at creation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
  // These two ignore case and outer blanks of the section name.
  bool SectionExist(const std::string& Section) const;
  bool SectionKeyExist(const std::string& Section, const std::string& Key) const;

  // First position whose name is not less than Name in byte order; the count when none.
  int32_t FindSectionNormalIndex(const std::string& Name) const;
  void AddSection(std::unique_ptr<TIniSection> Section);

  int32_t SectionCount() const { return FSectionList ? FSectionList->Count() : 0; }
  const TIniSection* SectionAt(int32_t Index) const { return FSectionList ? FSectionList->GetItem(Index) : nullptr; }

 private:
  const TIniSection* FindSectionIgnoringCase(const std::string& Section) const;
  void AddSections(std::vector<std::unique_ptr<TIniSection>> Sections);

  // Null only in a manager whose content was moved away.
  std::unique_ptr<TMyList<TIniSection>> FSectionList;
  // Lower-cased, blank-stripped name -> position of the first section bearing it. The route
  // loader asks for a section per edge: a scan of the whole list each time made loading quadratic.
  // Rebuilt on the first look-up after sections were added.
  mutable std::unordered_map<std::string, int32_t> FLooseIndex;
  mutable bool FLooseIndexStale = true;
};

// Whether S, once trimmed of spaces, is a whole number as the INI reader reads it: "0", or an
// optional "-" then a digit 1-9 then digits, at most 18 characters.
bool IniIsWholeNumber(const std::string& S);

// Splits file bytes into lines at CR LF, LF or CR; bytes are kept as they are.
std::vector<std::string> SplitLines(const std::string& Text);
