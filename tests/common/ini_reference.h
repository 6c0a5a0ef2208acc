// The INI look-ups as they were first written, the reference the indexed ones are checked against.
#pragma once

#include <string>

#include "common/lini_manager_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

// The look-ups as they were first written: SectionExist scanned every section and lower-cased
// every name, GetInt checked the number with the string manager's pattern test. The indexed
// look-ups must answer the same and leave the same trace lines.
namespace old {

inline std::string Loose(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  std::string r = s.substr(b, e - b);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

inline const TIniSection* FindIgnoringCase(const TIniManager& ini, const std::string& name) {
  for (int32_t i = 0; i < ini.SectionCount(); ++i)
    if (Loose(ini.SectionAt(i)->Section()) == Loose(name)) return ini.SectionAt(i);
  return nullptr;
}

inline std::string Get(const TIniManager& ini, const std::string& section, const std::string& key) {
  const int32_t i = ini.FindSectionNormalIndex(section);
  if (i < ini.SectionCount() && Loose(ini.SectionAt(i)->Section()) == Loose(section))
    return ini.SectionAt(i)->KeyList().GetValue(key);
  return "";
}

inline int32_t GetInt(const TIniManager& ini, const std::string& section, const std::string& key) {
  const std::string value = Get(ini, section, key);
  if (SM.CheckType(value, TTypesSimples::tsInteger)) return SM.MyStrToInt(SM.MonTrim(value, ' '));
  M.Error("Ini_Manager_Unit:TIniManager:GetInt:Can't Find " + section + " " + key);
  return 0;
}

}  // namespace old
