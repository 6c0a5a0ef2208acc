// The INI look-ups as they were first written, the reference the indexed ones are checked against.
#pragma once

#include <string>
#include <utility>
#include <vector>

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

// A section as a list of its name and its pairs in key order.
struct TSectionDump {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Pairs;
  bool operator==(const TSectionDump&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TSectionDump& d) {
  out << "[" << d.Name << "]";
  for (const auto& [key, value] : d.Pairs) out << " " << key << "=" << value;
  return out;
}

// The lines of a file as they were first split: at CR LF, LF or CR, nothing after a last break.
inline std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

// The sections as the first reader built them: each line classified and cut by the string
// manager's INI line helpers, each section inserted before the first one whose name is not less
// than its own, each pair put in with AddKeyValue's rule (a repeated key replaces the value).
inline std::vector<TSectionDump> Analyse(const std::vector<std::string>& lines) {
  std::vector<TSectionDump> list;
  bool open = false;
  TSectionDump current;
  auto close = [&] {
    if (open && !current.Name.empty()) {
      size_t at = 0;
      while (at < list.size() && list[at].Name < current.Name) ++at;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), current);
    }
    open = false;
  };
  for (const std::string& line : lines) {
    const std::string type = SM.IniLineGetType(line);
    if (type == "section") {
      close();
      current = TSectionDump{SM.MonTrim(SM.IniLineGetSection(line), ' '), {}};
      open = true;
    } else if (type == "keyvalue" && open) {
      const std::string key = SM.MonTrim(SM.IniLineGetKey(line), ' ');
      const std::string value = SM.MonTrim(SM.IniLineGetValue(line), ' ');
      if (key.empty() || value.empty()) continue;
      size_t at = 0;
      while (at < current.Pairs.size() && current.Pairs[at].first < key) ++at;
      if (at < current.Pairs.size() && current.Pairs[at].first == key) current.Pairs[at].second = value;
      else current.Pairs.insert(current.Pairs.begin() + static_cast<std::ptrdiff_t>(at), {key, value});
    }
  }
  close();
  return list;
}

inline std::vector<TSectionDump> Dump(const TIniManager& ini) {
  std::vector<TSectionDump> list;
  for (int32_t i = 0; i < ini.SectionCount(); ++i) {
    const TIniSection* s = ini.SectionAt(i);
    TSectionDump d{s->Section(), {}};
    for (int32_t k = 0; k < s->KeyList().Count(); ++k)
      d.Pairs.emplace_back(s->KeyList().GetItem(k)->Key, s->KeyList().GetItem(k)->Value);
    list.push_back(std::move(d));
  }
  return list;
}

}  // namespace old
