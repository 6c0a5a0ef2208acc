/*
 * Recognises, converts, cuts and compares byte strings, with the working parts in unnamed
 * namespaces behind the methods of TStringManager. The numeric and date conversions check the
 * shape of the text before they parse it, so unsuitable text is reported and gives 0 instead of a
 * partial value. The type-detecting comparison rests on both: it looks for a kind the two strings
 * share, converts them, and falls back to byte order. Field numbers and positions count from 1,
 * and 0 or an empty string stands for nothing found. Compiled recogniser patterns are the state
 * that lasts between calls.
 */
#include "common/lstring_manager_unit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <regex>

#include "diagnostics/ltrace_unit.h"
#include "platform/platform.h"

// The class has no data members and its methods are const; what the recognisers keep between calls
// sits in the TLazyRegex objects below.
TStringManager SM;

namespace {

// libstdc++'s default matcher recurses once per character consumed and overflows the stack on
// subjects of a few thousand bytes; its breadth-first matcher keeps the depth bounded by the
// pattern, whatever the subject. It refuses only back-references, which no pattern here uses.
#ifdef __GLIBCXX__
constexpr std::regex::flag_type kRegexFlags = std::regex::ECMAScript | std::regex_constants::__polynomial;
// The breadth-first matcher needs no cap on the subject, so the limit is set out of reach.
constexpr size_t kRecogniserMaxSubject = SIZE_MAX;
#else
constexpr std::regex::flag_type kRegexFlags = std::regex::ECMAScript;
constexpr size_t kRecogniserMaxSubject = 1000;  // depth-first everywhere: keep the recursion short
#endif

// Pattern compiler guard: the compiler recurses once per nesting level of groups.
constexpr size_t kMaxPatternLength = 4096;
constexpr int kMaxPatternNesting = 64;

// One recogniser's pattern, compiled on first use and kept for the rest of the run.
class TLazyRegex {
 public:
  // Constant construction just stores the pointer, so these globals are ready before dynamic
  // initialisers run. The pattern text must outlive the object, as a string literal does.
  constexpr explicit TLazyRegex(const char* pattern) : FPattern(pattern) {}

  // Empty and overlong subjects answer false before anything is compiled. The first call past that
  // test writes FTried and FRegex without a lock, so first uses must not overlap between threads.
  bool WholeMatch(const std::string& s) {
    if (s.empty() || s.size() > kRecogniserMaxSubject) return false;
    if (!FTried) {
      // Set before compiling, so a pattern that fails is tried once and then answers false for
      // good.
      FTried = true;
      try {
        FRegex.emplace(FPattern, kRegexFlags);
      } catch (const std::regex_error&) {
        FRegex.reset();
      }
    }
    if (!FRegex) return false;
    // Matching can throw as well, when the library gives up on complexity or stack; that counts as
    // no match.
    try {
      return std::regex_match(s, *FRegex);
    } catch (const std::exception&) {
      return false;
    }
  }

 private:
  const char* FPattern;
  bool FTried = false;
  std::optional<std::regex> FRegex;
};

// Checks the shape and not the calendar: 39/19/2999 passes here and is turned down later by
// MyStrToDate.
TLazyRegex DateRegExp(R"(^[0-3][0-9]/[0-1][0-9]/[1-2][0-9]{3}$)");
// Takes either separator but no plus sign, exponent, thousands separator or needless leading zero:
// "0,5", "-3.25" and "12" pass, while "-0", "007" and "1." do not.
TLazyRegex RealRegExp(R"(^\-?0[\.\,][0-9]+$|^0$|^\-?[1-9][0-9]*([\.\,][0-9]+)?$)");
TLazyRegex IntegerRegExp(R"(^0$|^\-?[1-9][0-9]*$)");
TLazyRegex IntegerSerieRegExp(R"(^[0-9]+$)");
TLazyRegex EmailAddressRegExp(R"(^[a-z0-9._\-]+@[a-z0-9._\-]{2,}\.[a-z]{2,4}$)");
TLazyRegex TelephoneRegExp(R"(^\+?[ \.0-9]{6}[ \.0-9]*$)");
TLazyRegex BooleanRegExp(R"(^true$|^false$)");
// These three differ in digit count and leading zero: FA12345 fits the first and FA012345 the
// second. The third takes six digits, or seven when the first is 0, so it accepts FA012345 too.
TLazyRegex FactureRegExp(R"(^FA[1-9][0-9]{4}$)");
TLazyRegex FactureFARegExp(R"(^FA0[1-9][0-9]{4}$)");
TLazyRegex FactureScissionRegExp(R"(^FA0?[0-9]{6}$)");
// Four or five digits here against six starting with 0 in the next pattern, so no string fits
// both.
TLazyRegex DevisRegExp(R"(^DE[0-9]{4}[0-9]?$)");
TLazyRegex DevisDERegExp(R"(^DE0[0-9]{5}$)");
TLazyRegex AvoirRegExp(R"(^AV[0-9]{3}[0-9]?$)");
TLazyRegex SocieteRegExp(R"(^[ A-Z0-9\-\.']{4}[ A-Z0-9\-\.']*$)");
// Unlike the pattern above, digits are refused among the first four characters and accepted after
// them.
TLazyRegex ContactRegExp(R"(^[ A-Z\-\.']{4}[ A-Z0-9\-\.']*$)");
TLazyRegex IdCEERegExp(R"(^[A-Z]{2}[0-9]{11}$)");

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

// Whole-string conversion; nullopt when s is not a number of that type in range.
template <typename N>
std::optional<N> ParseNumber(const std::string& s) {
  N value{};
  const char* end = s.data() + s.size();
  // from_chars skips no blanks and takes no plus sign, and it may stop early, so the end pointer
  // is checked as well: "12x" parses 12 but is refused. Empty text fails with an error code.
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseInt32(const std::string& s) {
  auto v = ParseNumber<int64_t>(s);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// Rounds to the nearest whole number, ties to the even one.
double RoundHalfEven(double v) {
  // Working from the floor keeps negatives right: -2.5 gives floor -3 and fraction 0.5, and since
  // -3 is odd the result is -2. Likewise 2.5 gives 2 and 3.5 gives 4.
  double whole = std::floor(v);
  const double fraction = v - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole;
}

std::string ReplaceChar(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

// Strips bytes up to 32 at both ends. The unsigned casts keep bytes above 127, which a signed char
// would show as negative, from being stripped too.
std::string TrimControls(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

bool PatternTooDeep(const std::string& pattern) {
  if (pattern.size() > kMaxPatternLength) return true;
  int depth = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // An escaped parenthesis opens no group, so the character after a backslash is skipped.
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == '(') {
      if (++depth > kMaxPatternNesting) return true;
    } else if (pattern[i] == ')') {
      // The depth stops at 0, so stray closing parentheses cannot offset groups opened later.
      depth = std::max(0, depth - 1);
    }
  }
  return false;
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1 to 12, because it indexes the table.
int32_t DaysInMonth(int64_t y, int32_t m) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 01/01/0001 to the given date.
int64_t DayNumber(int64_t y, int32_t m, int32_t d) {
  // Whole years before y contribute 365 days each plus their leap days. For 01/03/2024 that is
  // 738885, then 31 and 29 for January and February, giving 738945.
  const int64_t py = y - 1;
  int64_t days = 365 * py + py / 4 - py / 100 + py / 400;
  for (int32_t month = 1; month < m; ++month) days += DaysInMonth(y, month);
  return days + d - 1;
}

}  // namespace

char LocaleDecimalSeparator() { return plat::HasPlatform() ? plat::System().DecimalSeparator() : '.'; }

TDateTime EncodeDate(int32_t Year, int32_t Month, int32_t Day) {
  // 30/12/1899 maps to 0, so 01/01/1900 gives 2 and 01/03/2024 gives 45352.
  return static_cast<TDateTime>(DayNumber(Year, Month, Day) - DayNumber(1899, 12, 30));
}

// ---- Fields and positions ----

int32_t TStringManager::FieldCount(const std::string& S, char Sep) const {
  if (S.empty()) return 0;
  // Separators are counted, so empty fields count as well: "a;;b" has three and "a;" has two.
  return 1 + static_cast<int32_t>(std::count(S.begin(), S.end(), Sep));
}

// A field number past the end gives an empty string, the same answer as for an empty field;
// FieldCount tells the two apart.
std::string TStringManager::GetField(const std::string& S, int32_t N, char Sep) const {
  if (N < 1 || S.empty()) return std::string();
  size_t start = 0;
  for (int32_t field = 1; field < N; ++field) {
    const size_t sep = S.find(Sep, start);
    if (sep == std::string::npos) return std::string();
    start = sep + 1;
  }
  const size_t end = S.find(Sep, start);
  return S.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int32_t TStringManager::FieldPos(const std::string& Value, const std::string& S, char Sep) const {
  if (S.empty()) return 0;
  size_t start = 0;
  for (int32_t field = 1;; ++field) {
    const size_t end = S.find(Sep, start);
    const size_t len = (end == std::string::npos ? S.size() : end) - start;
    // The whole field must equal Value, so "ab" is not found in "abc;d". An empty Value finds the
    // first empty field, except in an empty S, which has none.
    if (S.compare(start, len, Value) == 0) return field;
    if (end == std::string::npos) return 0;
    start = end + 1;
  }
}

int32_t TStringManager::MyStrPos(const std::string& Sub, const std::string& S) const {
  if (Sub.empty()) return 0;
  const size_t p = S.find(Sub);
  return p == std::string::npos ? 0 : static_cast<int32_t>(p) + 1;
}

std::string TStringManager::MyStrCopy(const std::string& S, int32_t From, int32_t To) const {
  // Both ends are inclusive and are clamped to the string, so "abcdef" from 2 to 4 gives "bcd". A
  // start past the end leaves to below from and returns before substr could throw.
  const int64_t from = std::max<int64_t>(From, 1);
  const int64_t to = std::min<int64_t>(To, static_cast<int64_t>(S.size()));
  if (S.empty() || to < from) return std::string();
  return S.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

bool TStringManager::BeginsBy(const std::string& S, const std::string& Prefix) const {
  // An empty prefix matches nothing here, which EndsBy inherits and CompareStrWithBeginsBy relies
  // on.
  if (S.empty() || Prefix.empty() || Prefix.size() > S.size()) return false;
  return S.compare(0, Prefix.size(), Prefix) == 0;
}

bool TStringManager::EndsBy(const std::string& S, const std::string& Suffix) const {
  return BeginsBy(InvertString(S), InvertString(Suffix));
}

std::string TStringManager::InvertString(const std::string& S) const { return std::string(S.rbegin(), S.rend()); }

std::string TStringManager::MonTrim(const std::string& S, char C) const {
  const size_t b = S.find_first_not_of(C);
  if (b == std::string::npos) return std::string();
  const size_t e = S.find_last_not_of(C);
  return S.substr(b, e - b + 1);
}

std::string TStringManager::MyReplace(const std::string& S, const std::string& Old, const std::string& New) const {
  // An empty Old is found at every position without advancing, so the loop below would not end.
  if (Old.empty()) return S;
  std::string result;
  size_t start = 0;
  for (size_t p = S.find(Old); p != std::string::npos; p = S.find(Old, start)) {
    result.append(S, start, p - start);
    result += New;
    // The search resumes after the replaced text in S, so inserted text is not scanned again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    start = p + Old.size();
  }
  result.append(S, start, std::string::npos);
  return result;
}

std::string TStringManager::SlashNToCR(const std::string& S) const { return MyReplace(S, "\\n", "\r\n"); }

std::string TStringManager::FilterOutCharacters(const std::string& S, const std::string& Allowed) const {
  std::string result;
  for (char c : S)
    if (Allowed.find(c) != std::string::npos) result += c;
  return result;
}

// ---- Recognisers ----

bool TStringManager::IsADate(const std::string& S) const { return DateRegExp.WholeMatch(S); }
bool TStringManager::IsAReal(const std::string& S) const { return RealRegExp.WholeMatch(S); }
bool TStringManager::IsAInteger(const std::string& S) const {
  // 18 digits always fit in 64 bits.
  return S.size() <= 18 && IntegerRegExp.WholeMatch(S);
}
bool TStringManager::IsAIntegerSerie(const std::string& S) const { return IntegerSerieRegExp.WholeMatch(S); }
bool TStringManager::IsABoolean(const std::string& S) const { return BooleanRegExp.WholeMatch(S); }
bool TStringManager::IsATelephoneNumber(const std::string& S) const { return TelephoneRegExp.WholeMatch(S); }
bool TStringManager::IsAnEmailAddress(const std::string& S) const { return EmailAddressRegExp.WholeMatch(S); }
bool TStringManager::IsAFactureNumber(const std::string& S) const { return FactureRegExp.WholeMatch(S); }
bool TStringManager::IsAFactureFANumber(const std::string& S) const { return FactureFARegExp.WholeMatch(S); }
bool TStringManager::IsAFactureScissionNumber(const std::string& S) const {
  return FactureScissionRegExp.WholeMatch(S);
}
bool TStringManager::IsAAvoirNumber(const std::string& S) const { return AvoirRegExp.WholeMatch(S); }
bool TStringManager::IsADevisNumber(const std::string& S) const { return DevisRegExp.WholeMatch(S); }
bool TStringManager::IsADevisDENumber(const std::string& S) const { return DevisDERegExp.WholeMatch(S); }
bool TStringManager::IsACorrectSocieteName(const std::string& S) const { return SocieteRegExp.WholeMatch(S); }
bool TStringManager::IsACorrectContactName(const std::string& S) const { return ContactRegExp.WholeMatch(S); }
bool TStringManager::IsACorrectIdCEE(const std::string& S) const { return IdCEERegExp.WholeMatch(S); }
bool TStringManager::IsAEcheance(const std::string& S) const { return S == "comptant" || S == "30jours"; }
bool TStringManager::IsASpecialite(const std::string& S) const { return BeginsBy(S, "3"); }

namespace {

// Digits weighted 2, 3, ... on all but the last, sum mod 11 mod 10 against the last digit.
bool CipKeyMatches(const std::string& s, size_t length) {
  // Blanks and control bytes around the code are dropped first. For 3400007 the sum is 3*2 + 4*3 =
  // 18, 18 mod 11 is 7, and 7 is the last digit; a remainder of 10 calls for a 0.
  const std::string t = TrimControls(s);
  if (t.size() != length || !AllDigits(t)) return false;
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < length; ++i) sum += (t[i] - '0') * static_cast<int64_t>(i + 2);
  return sum % 11 % 10 == t[length - 1] - '0';
}

}  // namespace

bool TStringManager::IsACIP7(const std::string& S) const { return CipKeyMatches(S, 7); }
bool TStringManager::IsACIP13(const std::string& S) const { return CipKeyMatches(S, 13); }
bool TStringManager::IsACIP(const std::string& S) const { return IsACIP7(S) || IsACIP13(S); }

bool RegexPatternRefused(const std::string& Pattern) {
  if (PatternTooDeep(Pattern)) return true;
  // The compiler reads a back-reference number or a repeat count into a long without checking
  // for overflow: a number of more than nine digits there is refused.
  bool inBraces = false;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    const char c = Pattern[i];
    if (c == '}') inBraces = false;
    // Numbers matter after a backslash, after an opening brace, and after a comma inside braces,
    // which starts the upper bound of a repeat. A comma elsewhere is literal text.
    if (c != '\\' && c != '{' && !(c == ',' && inBraces)) continue;
    if (c == '{') inBraces = true;
    size_t end = i + 1;
    while (end < Pattern.size() && Pattern[end] >= '0' && Pattern[end] <= '9') ++end;
    if (end - (i + 1) > 9) return true;
    // Past the digits; a backslash also escapes the one character after it.
    i = std::max(end, c == '\\' ? i + 2 : i + 1) - 1;
  }
  return false;
}

bool TStringManager::RegexMatch(const std::string& Pattern, const std::string& S) const {
  if (S.empty()) return false;
  if (S.size() > CONST_REGEXMATCH_MAX_SUBJECT) {
    M.Mess("TStringManager.RegexMatch: texte trop long ", static_cast<uint64_t>(S.size()));
    return false;
  }
  if (RegexPatternRefused(Pattern)) return false;
  try {
    // Compiled again at each call, after the length and pattern checks, so that neither the
    // compiler nor the matcher sees input beyond those limits.
    const std::regex re(Pattern, kRegexFlags);
    return std::regex_search(S, re);
  } catch (const std::exception&) {
    return false;  // the pattern does not compile, or the matcher gave up
  }
}

// ---- Conversions ----

std::string TStringManager::TransformePointEnVirgule(const std::string& S) const { return ReplaceChar(S, '.', ','); }
std::string TStringManager::TransformeVirguleEnPoint(const std::string& S) const { return ReplaceChar(S, ',', '.'); }

double TStringManager::MyStrToFloat(const std::string& S) const {
  std::string s = S;
  const char sep = LocaleDecimalSeparator();
  // Both separators become the user's one before the test. With a comma, "1.234,5" turns into
  // "1,234,5", which is not a real, so grouped thousands are reported and give 0.
  if (sep == ',' || sep == '.') s = ReplaceChar(ReplaceChar(s, '.', sep), ',', sep);
  if (IsAReal(s)) {
    // from_chars ignores the C locale; it wants '.'.
    if (auto v = ParseNumber<double>(ReplaceChar(s, ',', '.'))) return *v;
  }
  M.Error("TStringManager.MyStrToFloat : " + s + " is not a real");
  return 0.0;
}

int32_t TStringManager::MyStrToInt(const std::string& S) const {
  // IsAInteger lets through up to 18 characters, so 3000000000 passes it and is stopped by the
  // 32-bit range check, with the same warning and 0.
  if (IsAInteger(S)) {
    if (auto v = ParseInt32(S)) return *v;
  }
  M.Warning("TStringManager.MyStrToInt : " + S + " is not an integer");
  return 0;
}

TDateTime TStringManager::MyStrToDate(const std::string& S, const std::string& Format) const {
  // The places of aaaa, mm and jj in Format are applied to S as offsets, and the characters
  // between them are not compared: with "jj/mm/aaaa", "01-03-2024" is read like "01/03/2024".
  const size_t py = Format.find("aaaa"), pm = Format.find("mm"), pd = Format.find("jj");
  auto part = [&S](size_t pos, size_t len) { return pos < S.size() ? S.substr(pos, len) : std::string(); };
  if (py != std::string::npos && pm != std::string::npos && pd != std::string::npos) {
    const std::string ys = part(py, 4), ms = part(pm, 2), ds = part(pd, 2);
    if (AllDigits(ys) && AllDigits(ms) && AllDigits(ds)) {
      const int64_t y = *ParseNumber<int64_t>(ys);
      const int32_t m = *ParseNumber<int32_t>(ms), d = *ParseNumber<int32_t>(ds);
      // The month is tested before DaysInMonth uses it as an index. Year 24 is taken as the year
      // 24, with no century added.
      if (y >= 1 && y <= 1000000 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m))
        return EncodeDate(static_cast<int32_t>(y), m, d);
    }
  }
  M.Error("erreur encodage date : ", S);
  return 0.0;
}

std::string TStringManager::FormatRealString(const std::string& S, char Sep, int32_t Digits) const {
  const std::string r = ReplaceChar(ReplaceChar(S, '.', Sep), ',', Sep);
  const int32_t digits = std::clamp(Digits, 0, 15);
  // Text that is no real, or has few enough decimals, comes back with just its separators changed;
  // no zeros are added.
  if (!IsAReal(r) || GetField(r, 2, Sep).size() <= static_cast<size_t>(digits)) return r;
  const double scale = std::pow(10.0, digits);
  // Ties go to the even digit: "0.125" with two digits scales to 12.5, rounds to 12 and becomes
  // 0.12.
  return TTraceValue::FormatReal(RoundHalfEven(MyStrToFloat(r) * scale) / scale);
}

// ---- Comparisons ----

namespace {

template <typename N>
int32_t Sign(N a, N b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int32_t ByteCompare(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  // Bytes are compared unsigned, so those above 127 sort after ASCII. When one string begins the
  // other, the shorter comes first. The result's sign matters, not its size.
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
  const int64_t d = static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size());
  return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t TStringManager::CompareStringsWithTypeDetection(const std::string& A, const std::string& B) const {
  if (A == B) return 0;
  // Integers are tried before reals because a double cannot hold all 18-digit values exactly. An
  // integer beside a decimal is compared as a real, so "1" and "1.0" give 0 although the strings
  // differ.
  if (IsAInteger(A) && IsAInteger(B)) return Sign(*ParseNumber<int64_t>(A), *ParseNumber<int64_t>(B));
  if (IsAReal(A) && IsAReal(B)) return Sign(MyStrToFloat(A), MyStrToFloat(B));
  if (IsADate(A) && IsADate(B)) return Sign(MyStrToDate(A, "jj/mm/aaaa"), MyStrToDate(B, "jj/mm/aaaa"));
  const bool sameKind = (IsAAvoirNumber(A) && IsAAvoirNumber(B)) || (IsADevisNumber(A) && IsADevisNumber(B)) ||
                        (IsAFactureNumber(A) && IsAFactureNumber(B)) ||
                        (IsAFactureFANumber(A) && IsAFactureFANumber(B)) ||
                        (IsAFactureScissionNumber(A) && IsAFactureScissionNumber(B));
  if (sameKind) return Sign(*ParseNumber<int64_t>(A.substr(2)), *ParseNumber<int64_t>(B.substr(2)));
  // Pairs of mixed kinds end here, which makes the order circular at times: "9" < "10" as numbers,
  // "10" < "1a" and "1a" < "9" as bytes.
  return ByteCompare(A, B);
}

int32_t TStringManager::CompareStrWithBeginsBy(const std::string& A, const std::string& B) const {
  // A prefix counts as equal in either direction, so "FA1" equals "FA12345". An empty string is no
  // prefix and goes through the normal comparison.
  if (BeginsBy(A, B) || BeginsBy(B, A)) return 0;
  return CompareStringsWithTypeDetection(A, B);
}

// ---- INI line helpers ----

std::string TStringManager::IniLineGetType(const std::string& Line) const {
  const std::string t = MonTrim(Line, ' ');
  // The tests run in order of precedence: "[a=b]" is a section and "; x=1" a comment, although
  // both hold an equals sign. Just spaces are trimmed, so the caller must have removed the line
  // end.
  if (!t.empty() && t.front() == '[' && t.back() == ']') return "section";
  if (BeginsBy(t, "'")) return "comment";
  if (BeginsBy(t, ";")) return "comment";
  if (t.empty()) return "comment";
  if (t.find('=') != std::string::npos) return "keyvalue";
  return "error";
}

std::string TStringManager::IniLineGetSection(const std::string& Line) const {
  const size_t open = Line.find('['), close = Line.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  return Line.substr(open + 1, close - open - 1);
}

std::string TStringManager::IniLineGetKey(const std::string& Line) const {
  const size_t eq = Line.find('=');
  // The key keeps its blanks: "k =v" gives "k" followed by a space.
  return eq == std::string::npos ? std::string() : Line.substr(0, eq);
}

std::string TStringManager::IniLineGetValue(const std::string& Line) const { return GetField(Line, 2, '='); }
