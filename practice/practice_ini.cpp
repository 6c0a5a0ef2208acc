/*
 * Parses INI text into an ordered list of sections and answers lookups by exact, case-sensitive
 * linear search. LoadFromFile reads the whole file and passes it to LoadFromText, which replaces
 * whatever was held before. Value getters go through Find, so when a section name occurs twice
 * only the first one answers. Values stay as text and are converted on each GetInt or GetReal
 * call.
 */
#include "practice/practice_ini.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "diagnostics/ltrace_unit.h"

namespace practice {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> SplitFields(const std::string& text, char sep) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t p = text.find(sep, start);
    if (p == std::string::npos) {
      // The rest after the last separator is always pushed, so empty text gives one empty field.
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, p - start));
    start = p + 1;
  }
}

// May write out even when it returns false: "12x" stores 12 before the end check rejects it.
bool ParseInt(const std::string& text, int64_t& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  // std::from_chars accepts a leading minus but not a plus.
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool TPracticeIni::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  // Returning here leaves the previously loaded sections in place.
  if (!in) {
    M.Error("TPracticeIni.LoadFromFile : fichier illisible : " + fileName);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  LoadFromText(s.str());
  return true;
}

void TPracticeIni::LoadFromText(const std::string& text) {
  FSections.clear();
  std::istringstream in(text);
  std::string raw;
  TSection* current = nullptr;
  int32_t number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      FSections.push_back(TSection{Trim(line.substr(1, line.size() - 2)), {}, number, {}});
      // Taken again after each push_back, because growth of the vector moves the sections.
      current = &FSections.back();
      continue;
    }
    const size_t eq = line.find('=');
    // Drops lines without "=" and keys that come before the first section.
    if (!current || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    const std::string value = Trim(line.substr(eq + 1));
    bool replaced = false;
    // A repeated key keeps its first position but takes the new value and line. Keys and KeyLines
    // are parallel and must grow together.
    for (size_t k = 0; k < current->Keys.size(); ++k)
      if (current->Keys[k].first == key)
        current->Keys[k].second = value, current->KeyLines[k] = number, replaced = true;
    if (!replaced && !key.empty()) {
      current->Keys.emplace_back(key, value);
      current->KeyLines.push_back(number);
    }
  }
}

const TPracticeIni::TSection* TPracticeIni::Find(const std::string& section) const {
  for (const TSection& s : FSections)
    if (s.Name == section) return &s;
  return nullptr;
}

int32_t TPracticeIni::LineOf(const std::string& section, const std::string& key) const {
  const TSection* s = Find(section);
  if (!s) return 0;
  if (key.empty()) return s->Line;
  for (size_t k = 0; k < s->Keys.size(); ++k)
    if (s->Keys[k].first == key) return s->KeyLines[k];
  return 0;
}

bool TPracticeIni::HasSection(const std::string& section) const { return Find(section) != nullptr; }

bool TPracticeIni::HasKey(const std::string& section, const std::string& key) const {
  const TSection* s = Find(section);
  if (!s) return false;
  for (const auto& kv : s->Keys)
    if (kv.first == key) return true;
  return false;
}

std::string TPracticeIni::Get(const std::string& section, const std::string& key, const std::string& def) const {
  const TSection* s = Find(section);
  if (!s) return def;
  for (const auto& kv : s->Keys)
    if (kv.first == key) return kv.second;
  return def;
}

int64_t TPracticeIni::GetInt(const std::string& section, const std::string& key, int64_t def) const {
  int64_t v = 0;
  // A missing key yields empty text, which ParseInt rejects, so missing and malformed values both
  // end in def.
  return ParseInt(Get(section, key), v) ? v : def;
}

double TPracticeIni::GetReal(const std::string& section, const std::string& key, double def) const {
  std::string t = Trim(Get(section, key));
  // Accepts a decimal comma, since std::from_chars expects a point whatever the locale: "1,5"
  // reads as 1.5.
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) ? def : v;
}

std::vector<std::string> TPracticeIni::NumberedValues(const std::string& section, const std::string& prefix) const {
  std::vector<std::string> values;
  // Numbering starts at 1 and a gap ends it: with 1, 2 and 4 present, two values are returned.
  for (int i = 1; HasKey(section, prefix + std::to_string(i)); ++i)
    values.push_back(Get(section, prefix + std::to_string(i)));
  return values;
}

}  // namespace practice
