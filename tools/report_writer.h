// One report, two renderings: indented "Key: value" text for people, or one JSON object.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class TReportWriter {
 public:
  virtual ~TReportWriter() = default;
  // Opens an object or an array; the key is "" for an element of an array (and for the root).
  virtual void Begin(std::string_view key, bool array) = 0;
  virtual void End() = 0;
  virtual void Text(std::string_view key, std::string_view value) = 0;
  virtual void Number(std::string_view key, int64_t value) = 0;
  virtual void Decimal(std::string_view key, double value) = 0;
  virtual void Flag(std::string_view key, bool value) = 0;
  // Ends the output (the JSON object's closing brace and the final line break).
  virtual void Finish() = 0;
};

std::unique_ptr<TReportWriter> MakeTextWriter(std::ostream& out);
std::unique_ptr<TReportWriter> MakeJsonWriter(std::ostream& out);

// A JSON string literal with its quotes. Texts from the game may not be UTF-8: bytes that do not
// form a valid UTF-8 sequence are written as the Latin-1 character of that value.
std::string JsonQuote(std::string_view s);
