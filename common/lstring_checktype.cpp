// The string manager's similarity score and type checker.
#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <vector>

#include "common/ldatabase_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// Two links conflict unless one comes strictly after the other in both strings, so sharing a
// position counts as a conflict just like crossing. (1,1) and (2,2) can stand together; (1,2) and
// (2,1) cross; (1,1) and (1,2) share a position of A. A link also conflicts with itself, which
// Distance relies on.
bool Conflict(const TLink& r, const TLink& s) { return (r.A <= s.A && r.B >= s.B) || (r.A >= s.A && r.B <= s.B); }

// Matching pairs, counted without building them.
uint64_t CountLinks(const std::string& a, const std::string& b) {
  // One counter per byte value: each byte of a adds the number of its occurrences in b. "aab"
  // against "ab" gives 1 + 1 + 1 = 3. The unsigned char in both loops keeps bytes above 127 from
  // becoming negative indexes.
  std::array<uint64_t, 256> inB{};
  for (unsigned char c : b) ++inB[c];
  uint64_t n = 0;
  for (unsigned char c : a) n += inB[c];
  return n;
}

}  // namespace

// Scores likeness from 0 to 100 by greedily keeping matching byte pairs that do not conflict. Each
// pass keeps the link with the lowest conflict count and drops whatever conflicts with it, until
// no candidate is left. Two empty strings are answered first, since the final division would be by
// zero; if just one is empty there are no links and the score is 0.
double TStringManager::Distance(const std::string& A, const std::string& B) const {
  if (A.empty() && B.empty()) return 100.0;
  // The candidates number up to |A| x |B|: a long text of repeated letters is refused outright.
  const uint64_t links = CountLinks(A, B);
  // Tested before anything is reserved, so a refused pair costs only the counting. The refusal is
  // reported and scores 0 even when the two strings are equal.
  if (links > CONST_DISTANCE_MAX_LINKS) {
    M.Mess("TStringManager.Distance: trop de correspondances ", links);
    return 0.0;
  }
  // Candidates in (A, B) order, outer loop on A; removals keep that order.
  std::vector<TLink> candidates;
  candidates.reserve(static_cast<size_t>(links));
  // Positions start at 1 because the tree below cannot take index 0: zero has no lowest set bit,
  // so add would loop forever on it.
  for (size_t i = 0; i < A.size(); ++i)
    for (size_t j = 0; j < B.size(); ++j)
      if (A[i] == B[j]) candidates.push_back(TLink{static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), 0});
  // Each pass adds to every candidate r the number of candidates s in conflict with it. Both
  // halves of the conflict test hold only for s = r (links are distinct pairs), so the count is
  //   #{s : s.A >= r.A, s.B <= r.B} + #{s : s.A <= r.A, s.B >= r.B} - 1,
  // two dominance counts over B positions in a Fenwick tree, one sweep each way along the sorted
  // list: O(k log |B|) a pass instead of O(k^2), same counts, same pick.
  const size_t m = B.size();
  // One cell per position of B, with cell 0 unused. It is allocated once and cleared before each
  // sweep.
  std::vector<int32_t> tree(m + 1);
  // x & (~x + 1) is the lowest set bit of x; adding it moves to the next cell whose range covers
  // the position. With m = 6, add(3) raises cells 3 and 4, then stops at 8.
  auto add = [&tree, m](int32_t at) {
    for (size_t x = static_cast<size_t>(at); x <= m; x += x & (~x + 1)) ++tree[x];
  };
  // Number of inserted links whose B is at most the given position, found by removing the lowest
  // set bit each time: upTo(6) sums cells 6 and 4. upTo(0) is 0, which the forward sweep needs
  // when B is 1.
  auto upTo = [&tree](int32_t at) {
    int32_t n = 0;
    for (size_t x = static_cast<size_t>(at); x > 0; x -= x & (~x + 1)) n += tree[x];
    return n;
  };
  int64_t chosen = 0;
  // The loop ends because each pass removes at least the picked link, which conflicts with itself.
  // NbCross is not cleared between passes: the pick rests on the running total, so resetting it
  // could change scores.
  while (!candidates.empty()) {
    const size_t k = candidates.size();
    // s.A <= r.A and s.B >= r.B: sweep forward, a whole group of equal A inserted before its queries.
    std::fill(tree.begin(), tree.end(), 0);
    for (size_t g = 0; g < k;) {
      size_t e = g;
      while (e < k && candidates[e].A == candidates[g].A) add(candidates[e++].B);
      const int32_t inserted = static_cast<int32_t>(e);
      // The links inserted so far minus those with a smaller B leaves those with an equal or
      // greater B. The - 1 is there because the link itself is counted in both sweeps. For "ab"
      // against "ba" the links are (1,2) and (2,1): this sweep adds 0 and 1, the backward one 2
      // and 1, so both reach 2.
      for (size_t i = g; i < e; ++i) candidates[i].NbCross += inserted - upTo(candidates[i].B - 1) - 1;
      g = e;
    }
    // s.A >= r.A and s.B <= r.B: the same sweep backwards.
    std::fill(tree.begin(), tree.end(), 0);
    for (size_t e = k; e > 0;) {
      size_t g = e;
      while (g > 0 && candidates[g - 1].A == candidates[e - 1].A) add(candidates[--g].B);
      for (size_t i = g; i < e; ++i) candidates[i].NbCross += upTo(candidates[i].B);
      e = g;
    }
    // min_element keeps the earliest of equal counts.
    const TLink pick = *std::min_element(candidates.begin(), candidates.end(),
                                         [](const TLink& x, const TLink& y) { return x.NbCross < y.NbCross; });
    ++chosen;
    // The pick is a copy, so it stays intact while the erase shifts elements. The survivors keep
    // their (A, B) order, without which the next pass could not group equal A.
    std::erase_if(candidates, [&pick](const TLink& s) { return Conflict(pick, s); });
  }
  // Kept links rise strictly in both strings, so there are at most as many as the shorter string
  // has bytes, and the score cannot pass 100. "abc" against "abd" keeps 2 links: 2 * 200 / 6 is
  // about 66.7.
  return static_cast<double>(chosen) * 200.0 / static_cast<double>(A.size() + B.size());
}

namespace {

// The reference tables, each opened on first use and kept for the rest of the run; a missing
// file gives an empty table, reported once when it is opened.
std::unique_ptr<TMyDatabase> GlobDbPays, GlobDbPaysWithFCFA, GlobDbPsychotropes, GlobDbStupefiants;

TMyDatabase& ReferenceTable(TReferenceTable table) {
  struct TSource {
    std::unique_ptr<TMyDatabase>* Db;
    const char* FileName;
  };
  // The rows are indexed by the numeric value of TReferenceTable, so their order must follow that
  // enum. Each row points to the global pointer rather than to the table, so it stays valid after
  // the tables are closed. The paths are relative to the working directory.
  static const TSource kSources[] = {{&GlobDbPays, "./Data/Pays.db"},
                                     {&GlobDbPaysWithFCFA, "./Data/PaysFCFA.db"},
                                     {&GlobDbPsychotropes, "./Data/Psychotropes.db"},
                                     {&GlobDbStupefiants, "./Data/Stupefiants.db"}};
  const TSource& source = kSources[static_cast<size_t>(table)];
  if (!*source.Db) *source.Db = std::make_unique<TMyDatabase>(source.FileName);
  return **source.Db;
}

}  // namespace

// Ends the life of the tables, and with it that of references got earlier from ReferenceTable. A
// later lookup finds a null pointer and opens the file again.
void CloseReferenceTables() {
  GlobDbPays.reset();
  GlobDbPaysWithFCFA.reset();
  GlobDbPsychotropes.reset();
  GlobDbStupefiants.reset();
}

bool TStringManager::IsInReferenceTable(TReferenceTable Table, const std::string& S) const {
  TMyDatabase& db = ReferenceTable(Table);
  // An empty table (missing file) has no field to look in: nothing to report at every call.
  if (db.DataFieldCount() == 0) return false;
  std::string upper = S;
  // Only the letters a to z are raised; other bytes, accented letters included, go into the
  // pattern unchanged.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const bool country = Table == TReferenceTable::Pays || Table == TReferenceTable::PaysWithFCFA;
  // The anchors make the pattern cover the whole field, so part of a name is not enough. Both
  // country tables are searched by name, the two others by code.
  db.Query(country ? "Nom Pays" : "Cip", "^" + upper + "$", qmRegExp);
  return db.QueryGetResultCount() > 0;
}

bool TStringManager::CheckType(const std::string& Str, TTypesSimples Kind) const {
  using enum TTypesSimples;
  const std::string S = MonTrim(Str, ' ');
  const bool empty = S.empty();
  bool answer = false;
  // Each helper returns whether Kind belongs to its group, not the verdict, which it leaves in
  // answer. The first group that claims the kind settles it, and the switch below handles the
  // kinds none of them claims.
  if (CheckTypeNumeric(S, Kind, answer) || CheckTypeDocument(S, Kind, answer) || CheckTypeReference(S, Kind, answer))
    return answer;
  switch (Kind) {
    case tsEmpty: return empty;
    case tsNotEmpty: return !empty;
    case tsDefault:
    case tsString: return true;
    case tsBoolean: return IsABoolean(S);
    case tsZeroOrEmpty: return S == "0" || empty;
    // A comparison of text, not of value: "00" and the empty string both count as not zero.
    case tsNotZero: return S != "0";
    case tsDate: return IsADate(S);
    case tsNotDate: return !IsADate(S);
    case tsSpecificColorByExternalFunction:
      M.Mess("TMyStringGrid.CheckType: Analyse de ce type pas encore implémentée");
      return false;
    case tsPhoneNumber: return IsATelephoneNumber(S);
    case tsPhoneNumberOrEmpty: return empty || IsATelephoneNumber(S);
    case tsNotPhoneNumber: return !IsATelephoneNumber(S);
    case tsNotPhoneNumberNotEmpty: return !empty && !IsATelephoneNumber(S);
    case tsEmail: return IsAnEmailAddress(S);
    case tsEmailOrEmpty: return empty || IsAnEmailAddress(S);
    case tsNotEmailNotEmpty: return !empty && !IsAnEmailAddress(S);
    case tsEcheance: return IsAEcheance(S);
    case tsBarCode: return S.size() == 13;
    case tsDesignationCorrecte:
      // Accepts 1 to 53 bytes. Comparing the filtered text with S rejects it as soon as the filter
      // changes anything, and two blanks in a row are refused too, as in "ABC  500".
      return !S.empty() && S.size() <= 53 &&
             FilterOutCharacters(S, "ABCDEFGHIJKLMNOPQRSTUVWXYZ -.'0123456789%/-+*(),") == S &&
             S.find("  ") == std::string::npos && S.front() != ' ' && S.back() != ' ';
    default: return false;  // tsUndefined
  }
}

bool TStringManager::CheckTypeNumeric(const std::string& S, TTypesSimples Kind, bool& answer) const {
  using enum TTypesSimples;
  const bool empty = S.empty();
  auto isInt = [&] { return IsAInteger(S); };
  auto isReal = [&] { return IsAReal(S); };
  // The signed kinds read 32 bits: a wider integer satisfies none of them.
  auto int32If = [&](auto test) {
    int64_t v = 0;
    // isInt must come first, because from_chars stops without error at the first character that is
    // not a digit. A number too wide even for 64 bits gives an error here and so false.
    if (!isInt() || std::from_chars(S.data(), S.data() + S.size(), v).ec != std::errc()) return false;
    // "3000000000" fits in v but exceeds INT32_MAX, so it is neither positive nor negative here,
    // while tsInteger looks at isInt alone. Zero satisfies both tsPositiveInteger and
    // tsNegativeInteger.
    return v >= INT32_MIN && v <= INT32_MAX && test(v);
  };
  auto realIf = [&](auto test) { return isReal() && test(MyStrToFloat(S)); };
  // Also accepts an integer followed by a bare decimal separator, such as "12," where the
  // separator is a comma.
  auto pseudoReal = [&] {
    const char sep = LocaleDecimalSeparator();
    return isReal() || (!S.empty() && S.back() == sep && IsAInteger(S.substr(0, S.size() - 1)));
  };
  switch (Kind) {
    case tsInteger: answer = isInt(); return true;
    case tsNotInteger: answer = !isInt(); return true;
    case tsReal: answer = isReal(); return true;
    case tsNotReal: answer = !isReal(); return true;
    case tsPositiveInteger: answer = int32If([](int64_t v) { return v >= 0; }); return true;
    case tsStrictlyPositiveInteger: answer = int32If([](int64_t v) { return v >= 1; }); return true;
    case tsNegativeInteger: answer = int32If([](int64_t v) { return v <= 0; }); return true;
    case tsIntegerOrEmpty: answer = isInt() || empty; return true;
    case tsIntegerSerie: answer = IsAIntegerSerie(S); return true;
    case tsNotIntegerSerie: answer = !IsAIntegerSerie(S); return true;
    case tsNotIntegerNotEmpty: answer = !isInt() && !empty; return true;
    case tsNegativeIntegerOrEmpty: answer = empty || int32If([](int64_t v) { return v <= 0; }); return true;
    case tsPositiveReal: answer = realIf([](double v) { return v >= 0; }); return true;
    case tsPositiveRealOrEmpty: answer = empty || realIf([](double v) { return v >= 0; }); return true;
    case tsStrictlyPositiveReal: answer = realIf([](double v) { return v > 0; }); return true;
    case tsPseudoReal: answer = pseudoReal(); return true;
    case tsPseudoRealOrEmpty: answer = empty || pseudoReal(); return true;
    case tsRealBetterThanOne: answer = realIf([](double v) { return v >= 1; }); return true;
    // Negates the whole test, so text that is not a real number satisfies this kind as well.
    case tsRealNotBetterThanOne: answer = !realIf([](double v) { return v >= 1; }); return true;
    case tsNegativeReal: answer = realIf([](double v) { return v <= 0; }); return true;
    case tsStrictlyNegativeReal: answer = realIf([](double v) { return v < 0; }); return true;
    case tsNegativeRealOrNotReal: answer = !isReal() || realIf([](double v) { return v <= 0; }); return true;
    case tsPrixCorrect:
      // The price must be above zero, contain no point, and come back unchanged from
      // FormatRealString with a comma and 2, so the way it is written counts as well as its value.
      answer = !empty && S.find('.') == std::string::npos && realIf([](double v) { return v > 0; }) &&
               FormatRealString(S, ',', 2) == S;
      return true;
    default: return false;
  }
}

bool TStringManager::CheckTypeDocument(const std::string& S, TTypesSimples Kind, bool& answer) const {
  using enum TTypesSimples;
  const bool empty = S.empty();
  const bool clientCode = S.size() == 4 && IsAIntegerSerie(S);
  // A lambda, so the three number checks run only for the kinds that need them.
  auto anyFacture = [&] { return IsAFactureNumber(S) || IsAFactureFANumber(S) || IsAFactureScissionNumber(S); };
  switch (Kind) {
    case tsClientCode: answer = clientCode; return true;
    case tsNotClientCode: answer = !clientCode; return true;
    case tsNotClientCodeNotEmpty: answer = !clientCode && !empty; return true;
    case tsClientCodeOrEmpty: answer = clientCode || empty; return true;
    case tsFactureNumber: answer = IsAFactureNumber(S); return true;
    case tsFactureAllTypesNumber: answer = anyFacture(); return true;
    case tsFactureFANumber: answer = IsAFactureFANumber(S); return true;
    case tsFactureScissionNumber: answer = IsAFactureScissionNumber(S); return true;
    case tsFactureFANumberOrFactureScissionNumber:
      answer = IsAFactureFANumber(S) || IsAFactureScissionNumber(S);
      return true;
    case tsNotFactureNumberAtAllOrEmpty: answer = !anyFacture() || empty; return true;
    // Tests the plain invoice form alone, unlike tsNotFactureNumberAtAllOrEmpty, which rules out
    // all three forms and lets the empty string through.
    case tsNotFactureNumberNotEmpty: answer = !IsAFactureNumber(S) && !empty; return true;
    case tsDevisNumber: answer = IsADevisNumber(S); return true;
    case tsNotDevisNumberNotEmpty: answer = !IsADevisNumber(S) && !empty; return true;
    case tsDevisDENumber: answer = IsADevisDENumber(S); return true;
    case tsAvoirNumber: answer = IsAAvoirNumber(S); return true;
    case tsNotAvoirNumberNotEmpty: answer = !IsAAvoirNumber(S) && !empty; return true;
    case tsSocieteName: answer = IsACorrectSocieteName(S); return true;
    case tsNotSocieteName: answer = !IsACorrectSocieteName(S); return true;
    case tsNotSocieteNameNotEmpty: answer = !IsACorrectSocieteName(S) && !empty; return true;
    case tsContactName: answer = IsACorrectContactName(S); return true;
    case tsNotContactName: answer = !IsACorrectContactName(S); return true;
    case tsNotContactNameOrEmpty: answer = !IsACorrectContactName(S) || empty; return true;
    case tsIdCEE: answer = IsACorrectIdCEE(S); return true;
    case tsIdCEEOrEmpty: answer = IsACorrectIdCEE(S) || empty; return true;
    case tsNotIdCEE: answer = !IsACorrectIdCEE(S); return true;
    case tsNotIdCEENotEmpty: answer = !IsACorrectIdCEE(S) && !empty; return true;
    default: return false;
  }
}

bool TStringManager::CheckTypeReference(const std::string& S, TTypesSimples Kind, bool& answer) const {
  using enum TTypesSimples;
  const bool empty = S.empty();
  auto in = [&](TReferenceTable t) { return IsInReferenceTable(t, S); };
  auto cip = [&] { return IsACIP(S); };
  switch (Kind) {
    case tsCountryName: answer = in(TReferenceTable::Pays); return true;
    // Emptiness is tested first, so an empty string neither opens nor queries the table.
    case tsCountryNameOrEmpty: answer = empty || in(TReferenceTable::Pays); return true;
    case tsNotCountryNameNotEmpty: answer = !empty && !in(TReferenceTable::Pays); return true;
    // With an empty table the lookup is false for any text, so the negated kinds then accept any
    // country name, and tsCIPNotPsy accepts any CIP.
    case tsNotCountryName: answer = !in(TReferenceTable::Pays); return true;
    case tsPaysWithFCFA: answer = in(TReferenceTable::PaysWithFCFA); return true;
    case tsCIP: answer = cip(); return true;
    case tsNotCIP: answer = !cip(); return true;
    case tsCIPNotPsy: answer = cip() && !in(TReferenceTable::Psychotropes); return true;
    case tsNotCIPNotEmpty: answer = !cip() && !empty; return true;
    case tsNotCIPOrPsy: answer = !cip() || in(TReferenceTable::Psychotropes); return true;
    case tsPsychotrope: answer = in(TReferenceTable::Psychotropes); return true;
    case tsStupefiant: answer = in(TReferenceTable::Stupefiants); return true;
    case tsStupefiantOrEmpty: answer = empty || in(TReferenceTable::Stupefiants); return true;
    // Differs from tsNotCIPOrPsy only for the empty string, which passes there because it is not a
    // CIP but here only if the table matches it.
    case tsNotCIPNotEmptyOrPsy: answer = (!cip() && !empty) || in(TReferenceTable::Psychotropes); return true;
    case tsPara: answer = cip() && !BeginsBy(S, "3"); return true;
    case tsSpecialite: answer = IsASpecialite(S); return true;
    default: return false;
  }
}
