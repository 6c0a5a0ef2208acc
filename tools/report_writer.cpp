/*
 * Writes a report to a stream as it is produced, either as one JSON object or as indented text. A
 * caller opens the root with Begin, gives values or nested Begin/End pairs, closes it with End and
 * then calls Finish. The writers keep state only for the levels now open, and End drops the
 * innermost one without checking, so the pairs must balance. JSON keys and texts pass through
 * JsonQuote, which uses Utf8Length to tell real characters from stray bytes. A writer holds the
 * stream by reference, so the stream must outlive it.
 */
#include "tools/report_writer.h"

#include <cstdio>
#include <vector>

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t cp;
  // C0 and C1 could only start overlong forms, so the range begins at C2 and the final check needs
  // no two-byte case.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + n - 1].
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = cp << 6 | (cc & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not valid.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string Escape(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  return buf;
}

std::string DecimalText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

class TJsonWriter final : public TReportWriter {
 public:
  explicit TJsonWriter(std::ostream& out) : FOut(out) {}
  void Begin(std::string_view key, bool array) override {
    // Runs before the new level is pushed, so the comma and key belong to the parent.
    Prefix(key);
    FOut << (array ? '[' : '{');
    FFirst.push_back(true);
    FClosers.push_back(array ? ']' : '}');
  }
  void End() override {
    // The parent's flag was already cleared by Begin, so the next sibling gets its comma.
    FFirst.pop_back();
    FOut << FClosers.back();
    FClosers.pop_back();
  }
  void Text(std::string_view key, std::string_view value) override {
    Prefix(key);
    FOut << JsonQuote(value);
  }
  void Number(std::string_view key, int64_t value) override {
    Prefix(key);
    FOut << value;
  }
  void Decimal(std::string_view key, double value) override {
    Prefix(key);
    FOut << DecimalText(value);
  }
  void Flag(std::string_view key, bool value) override {
    Prefix(key);
    FOut << (value ? "true" : "false");
  }
  void Finish() override { FOut << '\n'; }

 private:
  void Prefix(std::string_view key) {
    // At the root no level is open, so neither a comma nor a flag applies.
    if (!FFirst.empty()) {
      if (!FFirst.back()) FOut << ',';
      FFirst.back() = false;
    }
    if (!key.empty()) FOut << JsonQuote(key) << ':';
  }

 private:
  std::ostream& FOut;
  std::vector<bool> FFirst;
  std::vector<char> FClosers;
};

class TTextWriter final : public TReportWriter {
 public:
  explicit TTextWriter(std::ostream& out) : FOut(out) {}
  void Begin(std::string_view key, bool array) override {
    // The root object prints nothing; an element of an array shows as "-".
    if (FDepth > 0) Line(key.empty() ? "-" : std::string(key) + ":");
    // Raised after the heading is printed, so the heading stays at its parent's indent and the
    // members go one step deeper.
    ++FDepth;
    (void)array;
  }
  void End() override { --FDepth; }
  void Text(std::string_view key, std::string_view value) override { Value(key, std::string(value)); }
  void Number(std::string_view key, int64_t value) override { Value(key, std::to_string(value)); }
  void Decimal(std::string_view key, double value) override { Value(key, DecimalText(value)); }
  void Flag(std::string_view key, bool value) override { Value(key, value ? "true" : "false"); }
  void Finish() override {}

 private:
  void Value(std::string_view key, const std::string& value) {
    Line(key.empty() ? "- " + value : std::string(key) + ": " + value);
  }
  void Line(const std::string& text) {
    // Depth 1, the root's members, has no indent; depth 3 gives four spaces.
    FOut << std::string(static_cast<size_t>(FDepth > 1 ? (FDepth - 1) * 2 : 0), ' ') << text << '\n';
  }
  std::ostream& FOut;
  int FDepth = 0;
};

}  // namespace

std::string JsonQuote(std::string_view s) {
  std::string r = "\"";
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      r += '\\';
      r += static_cast<char>(c);
    } else if (c == '\n') {
      r += "\\n";
    } else if (c == '\r') {
      r += "\\r";
    } else if (c == '\t') {
      r += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      r += Escape(c);
    } else if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (const size_t n = Utf8Length(s, i)) {
      r.append(s.substr(i, n));
      i += n;
      continue;
    } else {
      r += Escape(c);
    }
    ++i;
  }
  return r + "\"";
}

std::unique_ptr<TReportWriter> MakeTextWriter(std::ostream& out) { return std::make_unique<TTextWriter>(out); }
std::unique_ptr<TReportWriter> MakeJsonWriter(std::ostream& out) { return std::make_unique<TJsonWriter>(out); }
