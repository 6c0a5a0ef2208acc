/*
 * Sorts table values by what they look like. Building a TTypedValue runs the recognisers on the
 * text and keeps the kinds found with the numbers parsed from it; Compare then uses the first kind
 * both sides share, in the order integer, real, date, document number, and falls back to unsigned
 * bytes. A date is parsed only when two dates meet, then cached. The object keeps a pointer to the
 * text, not a copy.
 */
#include "common/ldatabase_order.h"

#include <algorithm>
#include <charconv>

#include "common/lstring_manager_unit.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// An empty range (from == to) counts as digits, so callers that need at least one digit check it
// themselves.
bool Digits(const std::string& s, size_t from, size_t to) {
  if (from > to || to > s.size()) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to), Digit);
}

// "0", or an optional minus and a digit string without leading zero; at most 18 characters.
bool IsInteger(const std::string& s) {
  // Eighteen characters stay below the int64_t limit, so parsing the accepted text cannot
  // overflow.
  if (s.empty() || s.size() > 18) return false;
  if (s == "0") return true;
  const size_t b = s[0] == '-' ? 1 : 0;
  return b < s.size() && s[b] >= '1' && s[b] <= '9' && Digits(s, b + 1, s.size());
}

// "0"; "-?0" then a decimal mark and digits; "-?[1-9][0-9]*" with an optional decimal part.
bool IsReal(const std::string& s) {
  if (s == "0") return true;
  const size_t b = !s.empty() && s[0] == '-' ? 1 : 0;
  if (b >= s.size() || !Digit(s[b])) return false;
  size_t i = b + 1;
  if (s[b] != '0')
    while (i < s.size() && Digit(s[i])) ++i;
  // A whole number is a real too, which lets "12" and "12,5" compare as numbers; "-0" is refused
  // here.
  if (i == s.size()) return s[b] != '0';
  if (s[i] != '.' && s[i] != ',') return false;
  return i + 1 < s.size() && Digits(s, i + 1, s.size());
}

// [0-3][0-9]/[0-1][0-9]/[1-2][0-9]{3}
bool IsDate(const std::string& s) {
  return s.size() == 10 && s[0] >= '0' && s[0] <= '3' && Digit(s[1]) && s[2] == '/' && (s[3] == '0' || s[3] == '1') &&
         Digit(s[4]) && s[5] == '/' && (s[6] == '1' || s[6] == '2') && Digits(s, 7, 10);
}

// Bits, because one text can fit two kinds: "FA012345" gets 8 and 16. It shares 16 with
// "FA123456", so those two compare by number, but nothing with "FA12345" (4), so these compare by
// bytes.
enum : uint8_t { kAvoir = 1, kDevis = 2, kFacture = 4, kFactureFA = 8, kFactureScission = 16 };

uint8_t DocumentKinds(const std::string& s) {
  if (s.size() < 5 || s.size() > 9) return 0;
  const std::string p = s.substr(0, 2);
  const size_t n = s.size();
  uint8_t kinds = 0;
  if (p == "AV" && (n == 5 || n == 6) && Digits(s, 2, n)) kinds |= kAvoir;
  if (p == "DE" && (n == 6 || n == 7) && Digits(s, 2, n)) kinds |= kDevis;
  if (p == "FA") {
    if (n == 7 && s[2] >= '1' && s[2] <= '9' && Digits(s, 3, n)) kinds |= kFacture;
    if (n == 8 && s[2] == '0' && s[3] >= '1' && s[3] <= '9' && Digits(s, 4, n)) kinds |= kFactureFA;
    if ((n == 8 && Digits(s, 2, n)) || (n == 9 && s[2] == '0' && Digits(s, 3, n))) kinds |= kFactureScission;
  }
  return kinds;
}

template <typename N>
int32_t Sign(N a, N b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

TTypedValue::TTypedValue(const std::string& S) : FText(&S) {
  if (S.empty()) return;
  // Cheap first look: every kind but plain text starts with a digit, a minus or a capital letter.
  const char c = S[0];
  if (Digit(c) || c == '-') {
    FIsInteger = IsInteger(S);
    if (FIsInteger) std::from_chars(S.data(), S.data() + S.size(), FInteger);
    FIsReal = IsReal(S);
    if (FIsReal) {
      // std::from_chars takes only a point as decimal mark, whatever the locale.
      std::string dotted = S;
      std::replace(dotted.begin(), dotted.end(), ',', '.');
      const auto [end, ec] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), FReal);
      // Out of range as a double: the string manager reports it and counts it as 0.
      if (ec != std::errc() || end != dotted.data() + dotted.size()) FReal = SM.MyStrToFloat(S);
    }
    FIsDate = IsDate(S);
  } else if (c == 'A' || c == 'D' || c == 'F') {
    FDocumentKinds = DocumentKinds(S);
    // At most 7 digits follow the two letters; leading zeros drop out, so "AV0012" gives 12.
    if (FDocumentKinds) std::from_chars(S.data() + 2, S.data() + S.size(), FDocumentNumber);
  }
}

double TTypedValue::Date() const {
  if (!FDateRead) {
    FDate = SM.MyStrToDate(*FText, "jj/mm/aaaa");
    FDateRead = true;
  }
  return FDate;
}

int32_t TTypedValue::Compare(const TTypedValue& O) const {
  const std::string &a = *FText, &b = *O.FText;
  // Texts that differ can still give 0 below: "1,0" and "1.0", or "AV001" and "AV0001".
  if (a == b) return 0;
  if (FIsInteger && O.FIsInteger) return Sign(FInteger, O.FInteger);
  if (FIsReal && O.FIsReal) return Sign(FReal, O.FReal);
  if (FIsDate && O.FIsDate) return Sign(Date(), O.Date());
  if (FDocumentKinds & O.FDocumentKinds) return Sign(FDocumentNumber, O.FDocumentNumber);
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
  const int64_t d = static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size());
  return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

int32_t TTypedValue::CompareWithBeginsBy(const TTypedValue& O) const {
  const std::string &a = *FText, &b = *O.FText;
  // Without the emptiness test n would be 0 and an empty text would match everything. "1" and "12"
  // give 0 here, while Compare gives -1.
  if (!a.empty() && !b.empty()) {
    const size_t n = std::min(a.size(), b.size());
    if (a.compare(0, n, b, 0, n) == 0) return 0;
  }
  return Compare(O);
}
