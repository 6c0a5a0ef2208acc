// The practice client's own small INI reader: scenario files are tiny, and the client must not
// depend on the program's libraries. Sections keep their file order; keys keep their last value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace practice {

class TPracticeIni {
 public:
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;  // file order
    int32_t Line = 0;                                       // of the "[name]" line, from 1
    std::vector<int32_t> KeyLines;                          // the line of each key's last value
  };

  // Reads a file; false (and reported) when it cannot be read.
  bool LoadFromFile(const std::string& fileName);
  // Parses text: "[name]" sections, "key=value" lines, ";" and "#" comments, CR LF or LF.
  void LoadFromText(const std::string& text);

  bool HasSection(const std::string& section) const;
  bool HasKey(const std::string& section, const std::string& key) const;
  // The value, or def when the section or key is missing.
  std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const;
  // The value as a whole number; def when missing or not a number.
  int64_t GetInt(const std::string& section, const std::string& key, int64_t def = 0) const;
  double GetReal(const std::string& section, const std::string& key, double def = 0) const;
  const std::vector<TSection>& Sections() const { return FSections; }
  // The line (from 1) of a key, or of the section when key is empty; 0 when missing.
  int32_t LineOf(const std::string& section, const std::string& key = "") const;
  // The values of key1, key2, ... in order, stopping at the first missing number.
  std::vector<std::string> NumberedValues(const std::string& section, const std::string& prefix) const;

 private:
  const TSection* Find(const std::string& section) const;
  std::vector<TSection> FSections;
};

// Splits at sep; "a;;b" gives three fields.
std::vector<std::string> SplitFields(const std::string& text, char sep);
std::string Trim(const std::string& s);
// Whole number parse without exceptions; false when the text is not one.
bool ParseInt(const std::string& text, int64_t& out);

}  // namespace practice
