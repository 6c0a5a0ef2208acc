/*
 * Checks the string helpers reached through SM: field splitting, one-based substrings, text
 * recognisers, regular expressions, conversions, sorting, similarity scores and type checks. Tests
 * are largely tables of input and expected result, walked by a loop that prints the failing input.
 * Bad input is expected to give a neutral result such as 0, false or an empty string, and several
 * tests also read the last trace line to see that the refusal was reported. Tests that change the
 * decimal separator or read the trace use the SimTest fixture, while the others call SM directly.
 */
#include "common/lstring_manager_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/common_test_support.h"
#include "support/sim_fixture.h"

namespace {

using enum TTypesSimples;

// An empty text has no field at all, yet a single separator already makes two empty ones. Code
// that loops from 1 to FieldCount relies on this difference.
TEST(TStringManagerFieldsTest, FieldsCountEmptyFieldsAndEndEmpty) {
  EXPECT_EQ(SM.FieldCount("", ';'), 0);
  EXPECT_EQ(SM.FieldCount(";", ';'), 2);
  EXPECT_EQ(SM.FieldCount("a;;b", ';'), 3);
  struct Case {
    const char* s;
    int32_t n;
    const char* expected;
  };
  // Fields are numbered from 1. A number outside the range gives an empty string, just as a field
  // that is really empty does: field 2 of "a;;b" and field 3 of "a;b" look the same, so a caller
  // who must tell them apart needs FieldCount.
  const Case cases[] = {{"a;;b", 3, "b"}, {"a;;b", 2, ""}, {"a;;b", 1, "a"}, {"a;b", 3, ""},
                        {"a;b", 0, ""},   {"a;b", -1, ""}, {";", 2, ""},     {"x", 1, "x"}};
  for (const Case& c : cases) EXPECT_EQ(SM.GetField(c.s, c.n, ';'), c.expected) << c.s << " " << c.n;
  // The result is the one-based number of the field, or 0 when no field matches. Searching for an
  // empty text finds the empty field 2 of "a;;b", but gives 0 on an empty text because that has no
  // fields.
  EXPECT_EQ(SM.FieldPos("", "a;;b", ';'), 2);
  EXPECT_EQ(SM.FieldPos("b", "a;;b", ';'), 3);
  EXPECT_EQ(SM.FieldPos("c", "a;;b", ';'), 0);
  EXPECT_EQ(SM.FieldPos("", "", ';'), 0);
}

TEST(TStringManagerFieldsTest, PositionsAreOneBasedAndClipped) {
  struct Case {
    const char* s;
    int32_t from, to;
    const char* expected;
  };
  // Both bounds are one-based and inclusive, and the third value is an end position, not a length.
  // From 0 to 2 is clipped to 1..2 and gives "ab"; were it a count of characters moved along with
  // the start, the result would differ for 2..10 on "abc", which gives "bc". A reversed range or a
  // start past the end gives an empty string.
  const Case cases[] = {{"abcdef", 0, 2, "ab"}, {"abc", 2, 10, "bc"},   {"abc", 3, 2, ""},
                        {"", 1, 5, ""},         {"abc", -9, 99, "abc"}, {"abc", 4, 9, ""}};
  for (const Case& c : cases) EXPECT_EQ(SM.MyStrCopy(c.s, c.from, c.to), c.expected) << c.from << ".." << c.to;
  EXPECT_EQ(SM.MyStrPos("cd", "abcdcd"), 3);
  // An empty search text counts as not found, so 0 covers both this case and a real miss.
  EXPECT_EQ(SM.MyStrPos("", "abc"), 0);
  EXPECT_EQ(SM.MyStrPos("x", "abc"), 0);
  EXPECT_TRUE(SM.BeginsBy("abc", "ab"));
  EXPECT_FALSE(SM.BeginsBy("ab", "abc"));
  // An empty prefix is refused here, unlike std::string::starts_with, which accepts it.
  EXPECT_FALSE(SM.BeginsBy("abc", ""));
  EXPECT_TRUE(SM.EndsBy("abc", "bc"));
  EXPECT_FALSE(SM.EndsBy("abc", "ab"));
}

TEST(TStringManagerFieldsTest, TrimReplaceAndFilter) {
  EXPECT_EQ(SM.MonTrim("  a b  ", ' '), "a b");
  // Trimming stops at the first character that differs from the given one, so the leading tab also
  // protects whatever follows it.
  EXPECT_EQ(SM.MonTrim("\ta ", ' '), "\ta");
  EXPECT_EQ(SM.MonTrim("   ", ' '), "");
  EXPECT_EQ(SM.MyReplace("aXa", "a", "aa"), "aaXaa");  // inserted text is not scanned again
  // An empty search text leaves the input as it is; it would otherwise match at each position.
  EXPECT_EQ(SM.MyReplace("abc", "", "z"), "abc");
  // The input holds a backslash followed by the letter n, two characters, and each such pair
  // becomes a carriage return and a line feed.
  EXPECT_EQ(SM.SlashNToCR("a\\nb\\n"), "a\r\nb\r\n");
  // The second argument lists the characters to keep, not those to drop.
  EXPECT_EQ(SM.FilterOutCharacters("a1b2c3", "123"), "123");
  EXPECT_EQ(SM.InvertString("abc"), "cba");
}

TEST(TStringManagerRecognisersTest, NumbersDatesAndDocuments) {
  struct Case {
    // The recognisers share one signature, so a pointer to member lets a single table drive them
    // through SM.*c.test. A recogniser with another signature can't be added to this table.
    bool (TStringManager::*test)(const std::string&) const;
    const char* s;
    bool expected;
  };
  // Each 18-digit number fits a signed 64-bit integer, whereas nineteen nines exceed its maximum
  // of 9223372036854775807. The two strings sit on either side of that limit.
  const std::string digits18(18, '9'), digits19(19, '9');
  // Neighbouring rows show where similar kinds part. "007" is refused as an integer but accepted
  // as a series of digits, and a real needs digits on both sides of its comma or point. The CIP
  // pairs differ just in their final digit, so length and digits alone don't decide. CIP7 also
  // tolerates spaces around the number.
  const Case cases[] = {
      {&TStringManager::IsAInteger, "0", true},
      {&TStringManager::IsAInteger, "-12", true},
      {&TStringManager::IsAInteger, "007", false},
      {&TStringManager::IsAInteger, "-0", false},
      {&TStringManager::IsAInteger, "", false},
      {&TStringManager::IsAInteger, " 1", false},
      {&TStringManager::IsAReal, "0,5", true},
      {&TStringManager::IsAReal, "-12.25", true},
      {&TStringManager::IsAReal, ".5", false},
      {&TStringManager::IsAReal, "1.", false},
      {&TStringManager::IsAReal, "12", true},
      {&TStringManager::IsAReal, "1,2,3", false},
      {&TStringManager::IsAIntegerSerie, "007", true},
      {&TStringManager::IsABoolean, "True", false},
      {&TStringManager::IsADate, "31/12/2020", true},
      {&TStringManager::IsADate, "1/1/2020", false},
      {&TStringManager::IsAnEmailAddress, "a.b@cd.fr", true},
      {&TStringManager::IsAnEmailAddress, "A@cd.fr", false},
      {&TStringManager::IsATelephoneNumber, "+33 1.23", true},
      {&TStringManager::IsATelephoneNumber, "12345", false},
      {&TStringManager::IsAFactureNumber, "FA12345", true},
      {&TStringManager::IsAFactureNumber, "FA02345", false},
      {&TStringManager::IsAFactureFANumber, "FA012345", true},
      {&TStringManager::IsAFactureScissionNumber, "FA123456", true},
      {&TStringManager::IsAAvoirNumber, "AV99", false},
      {&TStringManager::IsAAvoirNumber, "AV100", true},
      {&TStringManager::IsADevisDENumber, "DE012345", true},
      {&TStringManager::IsACorrectSocieteName, "ACME SA", true},
      {&TStringManager::IsACorrectContactName, "1ABC", false},
      {&TStringManager::IsACorrectIdCEE, "FR12345678901", true},
      {&TStringManager::IsACIP7, " 1234562 ", true},
      {&TStringManager::IsACIP7, "1234563", false},
      {&TStringManager::IsACIP13, "3400930000001", false},
      {&TStringManager::IsACIP13, "3400930000005", true},
  };
  for (const Case& c : cases) EXPECT_EQ((SM.*c.test)(c.s), c.expected) << "\"" << c.s << "\"";
  EXPECT_TRUE(SM.IsAInteger(digits18));
  EXPECT_FALSE(SM.IsAInteger(digits19));
}

// The default matcher of the standard library recursed once per character and overflowed the
// stack on subjects of a few thousand bytes; these must answer without crashing.
TEST(TStringManagerRecognisersTest, LongSubjectsDoNotCrash) {
  const std::string digits(100000, '7');
  EXPECT_TRUE(SM.IsAIntegerSerie(digits));
  EXPECT_TRUE(SM.IsAReal("1" + digits + ",5"));
  EXPECT_FALSE(SM.IsAReal(digits + ";"));
  // The long run of spaces comes before the digits, so the recogniser has to get through all of it
  // before it can accept.
  EXPECT_TRUE(SM.IsATelephoneNumber(std::string(100000, ' ') + "123456"));
  EXPECT_FALSE(SM.IsAnEmailAddress(std::string(100000, 'a') + "@"));
  EXPECT_TRUE(SM.IsACorrectSocieteName(std::string(100000, 'A')));
  // The subject has exactly the greatest accepted length, and the nested groups under a star make
  // the matcher repeat work for each character.
  EXPECT_TRUE(SM.RegexMatch("^((a|b)|(c|d))*$", std::string(CONST_REGEXMATCH_MAX_SUBJECT, 'a')));
  // Here it is the pattern that is huge: 100000 unclosed groups must give false instead of
  // exhausting the stack.
  EXPECT_FALSE(SM.RegexMatch(std::string(100000, '('), "a"));
}

// GoogleTest wants one fixture class per suite name, so tests that need the simulated platform
// live in this suite and the plain TEST cases use other names.
class TStringManagerTest : public SimTest {};

TEST_F(TStringManagerTest, RegexMatchSearchesAnywhereAndRefusesWhatItCannotDo) {
  // A match may lie anywhere in the subject, so a caller who wants the whole text tested must
  // write both ^ and $ in the pattern.
  EXPECT_TRUE(SM.RegexMatch("b+", "abbc"));
  EXPECT_FALSE(SM.RegexMatch("^b", "abc"));
  EXPECT_FALSE(SM.RegexMatch("B", "abc"));
  // An empty pattern is refused, although a regular expression engine would normally let it match
  // anything.
  EXPECT_FALSE(SM.RegexMatch("", ""));
  // A malformed pattern gives false; no exception may reach the caller.
  EXPECT_FALSE(SM.RegexMatch("(", "("));
  // Numbers the compiler would read past a long's range are refused; long literal digits are not.
  EXPECT_FALSE(SM.RegexMatch("a\\11111111111111111111", "a"));
  EXPECT_FALSE(SM.RegexMatch("a{99999999999999999999}", "a"));
  EXPECT_FALSE(SM.RegexMatch("a{1,99999999999999999999}", "a"));
  EXPECT_TRUE(SM.RegexMatch("^a{2,3}$", "aaa"));
  EXPECT_TRUE(SM.RegexMatch("12345678901234567890", "n 12345678901234567890"));
  // The escape covers just the point, so the digits after it are literal text and not a group
  // number, however many there are.
  EXPECT_TRUE(SM.RegexMatch("\\.99999999999", "x.99999999999"));
  // One character over the cap is refused before a match that would clearly succeed. The trace
  // ends with the subject's length, 1025, so changing the cap also means changing the expected
  // line.
  EXPECT_FALSE(SM.RegexMatch("a", std::string(CONST_REGEXMATCH_MAX_SUBJECT + 1, 'a')));
  EXPECT_EQ(TraceLines().back(), "TStringManager.RegexMatch: texte trop long  1025");
}

TEST_F(TStringManagerTest, FloatConversionAcceptsBothMarksWhateverTheLocale) {
  // The same two texts are read under each separator, so neither the comma nor the point may
  // depend on the current setting.
  for (char sep : {',', '.'}) {
    Sim().SetDecimalSeparator(sep);
    EXPECT_DOUBLE_EQ(SM.MyStrToFloat("0,5"), 0.5);
    EXPECT_DOUBLE_EQ(SM.MyStrToFloat("-12.25"), -12.25);
  }
  Sim().SetDecimalSeparator(',');
  EXPECT_EQ(SM.MyStrToFloat("1.5x"), 0.0);
  // The input had a point but the trace shows a comma: the text is rewritten to the current
  // separator before it is judged.
  EXPECT_EQ(TraceLines().back(), "TStringManager.MyStrToFloat : 1,5x is not a real");
  EXPECT_EQ(SM.MyStrToFloat(".5"), 0.0);
}

TEST_F(TStringManagerTest, IntConversionNeeds32Bits) {
  EXPECT_EQ(SM.MyStrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(SM.MyStrToInt("2147483647"), INT32_MAX);
  // This is one more than INT32_MAX. It is a well-formed integer, but it must be refused and not
  // wrap to a negative value. The 0 returned can't be told from a real zero, so only the trace
  // shows the failure.
  EXPECT_EQ(SM.MyStrToInt("2147483648"), 0);
  const auto lines = TraceLines();
  EXPECT_EQ(lines.back(), "TStringManager.MyStrToInt : 2147483648 is not an integer");
  // A warning writes its heading first and its message second, which puts the heading next to
  // last.
  EXPECT_EQ(lines[lines.size() - 2], "---Warning---");
  EXPECT_EQ(SM.MyStrToInt("12.5"), 0);
}

TEST_F(TStringManagerTest, DatesAreCheckedAgainstTheCalendar) {
  // Dates are day counts held in a double. With 01/01/1900 as day 2, day 0 falls on 30/12/1899,
  // and 29/02/2020 is day 43890.
  EXPECT_EQ(SM.MyStrToDate("29/02/2020", "jj/mm/aaaa"), 43890.0);
  EXPECT_EQ(SM.MyStrToDate("01/01/1900", "jj/mm/aaaa"), 2.0);
  EXPECT_EQ(SM.MyStrToDate("2020-03-04", "aaaa-mm-jj"), EncodeDate(2020, 3, 4));
  // Most of these have the right shape but name a day, month or year that doesn't exist; 2019 is
  // not a leap year. "1/1/2020" fails on shape, as the format asks for two digits. A failed
  // conversion returns 0.0.
  for (const char* bad : {"31/02/2020", "29/02/2019", "00/01/2020", "01/13/2020", "01/01/0000", "1/1/2020"}) {
    EXPECT_EQ(SM.MyStrToDate(bad, "jj/mm/aaaa"), 0.0) << bad;
    EXPECT_EQ(TraceLines().back(), "erreur encodage date :  " + std::string(bad)) << bad;
  }
}

TEST_F(TStringManagerTest, FormatRealStringRoundsOnlyLongFractions) {
  Sim().SetDecimalSeparator(',');
  struct Case {
    const char* s;
    char sep;
    int32_t digits;
    const char* expected;
  };
  // Both 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0,12
  // and 0,38. A fraction that is already short enough is not padded, and only its mark changes, as
  // in "1.5" to "1,5". Text that is not a number comes back untouched.
  const Case cases[] = {
      {"0,125", ',', 2, "0,12"}, {"0.375", ',', 2, "0,38"}, {"1.5", ',', 2, "1,5"},
      {"1,5", '.', 2, "1.5"},    {"abc", ',', 2, "abc"},    {"12", ',', 2, "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(SM.FormatRealString(c.s, c.sep, c.digits), c.expected) << c.s;
}

TEST_F(TStringManagerTest, ComparisonSortsNumbersAsNumbers) {
  std::vector<std::string> v = {"10", "abc", "9"};
  // std::sort needs a consistent strict order even when numbers and words are mixed. Plain byte
  // order would put "10" before "9"; here the numbers go by value and come before the word.
  std::sort(v.begin(), v.end(),
            [](const std::string& a, const std::string& b) { return SM.CompareStringsWithTypeDetection(a, b) < 0; });
  EXPECT_EQ(v, (std::vector<std::string>{"9", "10", "abc"}));

  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Several rows have a sign that byte order would reverse: "DE10000" against "DE9999", "9,5"
  // against "10", and 2 January against 1 February. The accented letter must sort after "z", which
  // requires its bytes to be compared as unsigned.
  const Case cases[] = {
      // Credit notes compare by number; "AV99" has too few digits to be one, so bytes decide.
      {"AV1000", "AV999", 1},      {"AV100", "AV99", -1}, {"DE10000", "DE9999", 1},
      {"FA12345", "AV100", 1},     {"9,5", "10", -1},     {"02/01/2020", "01/02/2020", -1},
      {"FA012345", "FA012344", 1}, {"abc", "abd", -1},    {"ab", "abc", -1},
      {"\xC3\xA9", "z", 1},        {"x", "x", 0},
  };
  for (const Case& c : cases) {
    const int r = SM.CompareStringsWithTypeDetection(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
    // comparison.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  // Zero here means that the second text begins with the first, not that the two are equal.
  EXPECT_EQ(SM.CompareStrWithBeginsBy("Jean", "Jean Dupont"), 0);
  EXPECT_LT(SM.CompareStrWithBeginsBy("Jean", "Paul"), 0);
}

TEST_F(TStringManagerTest, DistanceScoresNonCrossingMatches) {
  EXPECT_DOUBLE_EQ(SM.Distance("martin", "martin"), 100.0);
  EXPECT_DOUBLE_EQ(SM.Distance("abc", "xyz"), 0.0);
  // Two empty texts count as identical, since the general formula would divide zero by zero.
  EXPECT_DOUBLE_EQ(SM.Distance("", ""), 100.0);
  EXPECT_DOUBLE_EQ(SM.Distance("abc", ""), 0.0);
  // The score is 200 times the matches kept, divided by the sum of both lengths. Between "abc" and
  // "acb" the b and c matches cross, so a and one of them remain: 2 * 200 / 6, about 66.7.
  EXPECT_DOUBLE_EQ(SM.Distance("abc", "acb"), 2 * 200.0 / 6);
  EXPECT_DOUBLE_EQ(SM.Distance("aaaa", "aa"), 2 * 200.0 / 6);
  // Too many matching pairs to score in reasonable time: refused, not hung.
  EXPECT_DOUBLE_EQ(SM.Distance(std::string(100000, 'a'), "a"), 0.0);
  EXPECT_EQ(TraceLines().back(), "TStringManager.Distance: trop de correspondances  100000");
}

// The greedy choice of non-crossing matches as plainly as it can be written: every pass compares
// every candidate with every other. The fast Distance must give the same score to the last bit.
double PlainDistance(const std::string& A, const std::string& B) {
  if (A.empty() && B.empty()) return 100.0;
  // Two pairs conflict when they cross or share a position: (2,3) and (3,2) conflict, (1,1) and
  // (2,2) don't. A pair also conflicts with itself, which is what removes the chosen pair below
  // and lets the loop end.
  auto conflict = [](const TLink& r, const TLink& s) {
    return (r.A <= s.A && r.B >= s.B) || (r.A >= s.A && r.B <= s.B);
  };
  // Candidates are built in order of position in A, then in B. This order settles ties, so it is
  // part of the result.
  std::vector<TLink> candidates;
  for (size_t i = 0; i < A.size(); ++i)
    for (size_t j = 0; j < B.size(); ++j)
      if (A[i] == B[j]) candidates.push_back(TLink{static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), 0});
  int chosen = 0;
  while (!candidates.empty()) {
    // NbCross is not reset between passes, so the counts of survivors keep growing. For "abc" and
    // "acb" the first pass gives 1, 2, 2 and picks (1,1); the second raises the others to 4 and 4.
    // Resetting the counts could change which pair is chosen.
    for (TLink& r : candidates)
      for (const TLink& s : candidates)
        if (conflict(r, s)) ++r.NbCross;
    size_t best = 0;
    // The strict comparison keeps the earliest candidate among equal counts.
    for (size_t i = 1; i < candidates.size(); ++i)
      if (candidates[i].NbCross < candidates[best].NbCross) best = i;
    // A copy is needed because erase_if moves elements within the vector, and a reference could
    // come to name another pair halfway through.
    const TLink pick = candidates[best];
    ++chosen;
    std::erase_if(candidates, [&](const TLink& s) { return conflict(pick, s); });
  }
  return chosen * 200.0 / static_cast<double>(A.size() + B.size());
}

TEST(TStringManagerDistanceTest, SameScoresAsThePlainGreedySearchOnRandomStrings) {
  // The fixed seed makes each run draw the same numbers, so a failing pair can be reproduced.
  std::mt19937 random(20);
  for (int round = 0; round < 3000; ++round) {
    // Small alphabets give many equal characters, ties and crossings.
    const int alphabet = 1 + static_cast<int>(random() % 4);
    // Lengths run from 0 to 12, so empty texts are drawn too.
    auto text = [&] {
      std::string s(random() % 13, ' ');
      for (char& c : s) c = static_cast<char>('a' + random() % static_cast<unsigned>(alphabet));
      return s;
    };
    const std::string a = text(), b = text();
    // Exact equality of doubles is intended: equal numbers of matches put through the same formula
    // give identical bits.
    EXPECT_EQ(SM.Distance(a, b), PlainDistance(a, b)) << '"' << a << "\" \"" << b << '"';
  }
  // Near the cap of matching pairs: two equal 64-letter texts of four letters.
  std::string a(64, ' ');
  for (char& c : a) c = static_cast<char>('w' + random() % 4);
  std::string b = a;
  // Shuffling a copy keeps the count of each letter, so both comparisons below have the same
  // number of matching pairs, at least 4 * 16 * 16 = 1024, and differ just in how the pairs cross.
  std::shuffle(b.begin(), b.end(), random);
  EXPECT_EQ(SM.Distance(a, a), PlainDistance(a, a));
  EXPECT_EQ(SM.Distance(a, b), PlainDistance(a, b));
}

TEST_F(TStringManagerTest, CheckTypeTrimsSpacesThenTestsTheKind) {
  Sim().SetDecimalSeparator(',');
  struct Case {
    const char* s;
    TTypesSimples kind;
    bool expected;
  };
  // The kinds overlap and some ignore the value. "3000000000" is an integer by its form but fails
  // as a positive one, being beyond INT32_MAX, and zero counts as negative unless the kind says
  // strictly. tsDate accepts 31/02/2020, which MyStrToDate refuses, so passing this check doesn't
  // mean that the date converts. Reals follow the separator set above, hence "12," but not "12.".
  const Case cases[] = {
      {"  12  ", tsInteger, true},
      {"\t12", tsInteger, false},
      {"12.0", tsInteger, false},
      {"3000000000", tsInteger, true},
      {"3000000000", tsPositiveInteger, false},
      {"0", tsNegativeInteger, true},
      {"0", tsStrictlyPositiveInteger, false},
      {"", tsIntegerOrEmpty, true},
      {"   ", tsEmpty, true},
      {"12,", tsPseudoReal, true},
      {"12.", tsPseudoReal, false},
      {"-0,5", tsStrictlyNegativeReal, true},
      {"0,99", tsRealNotBetterThanOne, true},
      {"abc", tsNegativeRealOrNotReal, true},
      {"", tsZeroOrEmpty, true},
      {"0", tsNotZero, false},
      {"31/02/2020", tsDate, true},
      {"ACME  SA", tsDesignationCorrecte, false},
      {"ACME (50%)", tsDesignationCorrecte, true},
      {"12,5", tsPrixCorrect, true},
      {"12.5", tsPrixCorrect, false},
      {"12,555", tsPrixCorrect, false},
      {"0", tsPrixCorrect, false},
      {"0123", tsClientCode, true},
      {"123", tsNotClientCodeNotEmpty, true},
      {"1234562", tsCIP, true},
      {"1234562", tsPara, true},
      {"3234569", tsSpecialite, true},
      {"FA012345", tsFactureAllTypesNumber, true},
      {"AV100", tsNotFactureNumberAtAllOrEmpty, true},
      {"1234567890123", tsBarCode, true},
      {"x", tsUndefined, false},
      {"x", tsString, true},
      {"FRANCE", tsCountryName, false},  // no reference table loaded
      {"FRANCE", tsNotCountryName, true},
      {"1234562", tsCIPNotPsy, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SM.CheckType(c.s, c.kind), c.expected) << "\"" << c.s << "\" kind " << static_cast<int>(c.kind);
  // A kind without a test of its own gives false and a trace line, so a caller can't take false
  // alone as a verdict on the text.
  EXPECT_FALSE(SM.CheckType("x", tsSpecificColorByExternalFunction));
  EXPECT_EQ(TraceLines().back(), "TMyStringGrid.CheckType: Analyse de ce type pas encore implémentée");
}

}  // namespace
