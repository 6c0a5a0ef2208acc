// The string manager SM: fields, positions, trims, recognisers, tolerant conversions and the
// comparisons that sort numbers as numbers. Strings are byte strings; positions are 1-based.
#pragma once

#include <cstdint>
#include <string>

// Days since 30/12/1899 (the toolkit's date); 0 is the zero date.
using TDateTime = double;

// One matching character pair of Distance.
struct TLink {
  int32_t A = 0;
  int32_t B = 0;
  int32_t NbCross = 0;
};

// The value kinds CheckType knows.
enum class TTypesSimples {
  tsUndefined,
  tsEmpty,
  tsNotEmpty,
  tsDefault,
  tsString,
  tsInteger,
  tsNotInteger,
  tsReal,
  tsNotReal,
  tsBoolean,
  tsPositiveInteger,
  tsStrictlyPositiveInteger,
  tsNegativeInteger,
  tsIntegerOrEmpty,
  tsIntegerSerie,
  tsNotIntegerSerie,
  tsNotIntegerNotEmpty,
  tsNegativeIntegerOrEmpty,
  tsPositiveReal,
  tsPositiveRealOrEmpty,
  tsStrictlyPositiveReal,
  tsPseudoReal,
  tsPseudoRealOrEmpty,
  tsRealBetterThanOne,
  tsRealNotBetterThanOne,
  tsNegativeReal,
  tsStrictlyNegativeReal,
  tsNegativeRealOrNotReal,
  tsZeroOrEmpty,
  tsNotZero,
  tsDate,
  tsNotDate,
  tsSpecificColorByExternalFunction,
  tsPhoneNumber,
  tsPhoneNumberOrEmpty,
  tsNotPhoneNumber,
  tsNotPhoneNumberNotEmpty,
  tsEmail,
  tsEmailOrEmpty,
  tsNotEmailNotEmpty,
  tsCountryName,
  tsCountryNameOrEmpty,
  tsNotCountryNameNotEmpty,
  tsNotCountryName,
  tsPaysWithFCFA,
  tsClientCode,
  tsNotClientCode,
  tsNotClientCodeNotEmpty,
  tsClientCodeOrEmpty,
  tsCIP,
  tsNotCIP,
  tsCIPNotPsy,
  tsNotCIPNotEmpty,
  tsNotCIPOrPsy,
  tsPsychotrope,
  tsStupefiant,
  tsStupefiantOrEmpty,
  tsNotCIPNotEmptyOrPsy,
  tsPara,
  tsSpecialite,
  tsFactureNumber,
  tsFactureAllTypesNumber,
  tsFactureFANumber,
  tsFactureScissionNumber,
  tsFactureFANumberOrFactureScissionNumber,
  tsNotFactureNumberAtAllOrEmpty,
  tsNotFactureNumberNotEmpty,
  tsDevisNumber,
  tsNotDevisNumberNotEmpty,
  tsDevisDENumber,
  tsAvoirNumber,
  tsNotAvoirNumberNotEmpty,
  tsSocieteName,
  tsNotSocieteName,
  tsNotSocieteNameNotEmpty,
  tsContactName,
  tsNotContactName,
  tsNotContactNameOrEmpty,
  tsIdCEE,
  tsIdCEEOrEmpty,
  tsNotIdCEE,
  tsNotIdCEENotEmpty,
  tsEcheance,
  tsBarCode,
  tsDesignationCorrecte,
  tsPrixCorrect,
};

// The reference tables behind the table-backed kinds of CheckType.
enum class TReferenceTable { Pays, PaysWithFCFA, Psychotropes, Stupefiants };

// Longest subject RegexMatch looks at; searching is quadratic in the subject's length.
inline constexpr size_t CONST_REGEXMATCH_MAX_SUBJECT = 1024;
// Whether a pattern is kept from the regular-expression compiler: longer than 4096 characters,
// groups nested more than 64 deep, or a back-reference or repeat count of more than nine digits.
bool RegexPatternRefused(const std::string& Pattern);
// Most matching character pairs Distance works on: it makes up to min(|A|, |B|) passes over them.
inline constexpr size_t CONST_DISTANCE_MAX_LINKS = 4096;

class TStringManager {
 public:
  // Fields and positions.
  int32_t FieldCount(const std::string& S, char Sep) const;
  std::string GetField(const std::string& S, int32_t N, char Sep) const;
  int32_t FieldPos(const std::string& Value, const std::string& S, char Sep) const;
  int32_t MyStrPos(const std::string& Sub, const std::string& S) const;
  std::string MyStrCopy(const std::string& S, int32_t From, int32_t To) const;
  bool BeginsBy(const std::string& S, const std::string& Prefix) const;
  bool EndsBy(const std::string& S, const std::string& Suffix) const;
  std::string InvertString(const std::string& S) const;
  std::string MonTrim(const std::string& S, char C) const;
  std::string MyReplace(const std::string& S, const std::string& Old, const std::string& New) const;
  std::string SlashNToCR(const std::string& S) const;
  std::string FilterOutCharacters(const std::string& S, const std::string& Allowed) const;

  // Recognisers: true only for a non-empty S matching the whole pattern; no trimming.
  bool IsADate(const std::string& S) const;
  bool IsAReal(const std::string& S) const;
  bool IsAInteger(const std::string& S) const;
  bool IsAIntegerSerie(const std::string& S) const;
  bool IsABoolean(const std::string& S) const;
  bool IsATelephoneNumber(const std::string& S) const;
  bool IsAnEmailAddress(const std::string& S) const;
  bool IsAFactureNumber(const std::string& S) const;
  bool IsAFactureFANumber(const std::string& S) const;
  bool IsAFactureScissionNumber(const std::string& S) const;
  bool IsAAvoirNumber(const std::string& S) const;
  bool IsADevisNumber(const std::string& S) const;
  bool IsADevisDENumber(const std::string& S) const;
  bool IsACorrectSocieteName(const std::string& S) const;
  bool IsACorrectContactName(const std::string& S) const;
  bool IsACorrectIdCEE(const std::string& S) const;
  bool IsAEcheance(const std::string& S) const;
  bool IsASpecialite(const std::string& S) const;
  bool IsACIP7(const std::string& S) const;
  bool IsACIP13(const std::string& S) const;
  bool IsACIP(const std::string& S) const;
  // Compiles Pattern now; whether it matches anywhere in S. False for an empty S, a pattern that
  // does not compile, or an S longer than CONST_REGEXMATCH_MAX_SUBJECT (reported).
  bool RegexMatch(const std::string& Pattern, const std::string& S) const;

  // Conversions and comparisons.
  std::string TransformePointEnVirgule(const std::string& S) const;
  std::string TransformeVirguleEnPoint(const std::string& S) const;
  double MyStrToFloat(const std::string& S) const;
  int32_t MyStrToInt(const std::string& S) const;
  TDateTime MyStrToDate(const std::string& S, const std::string& Format) const;
  std::string FormatRealString(const std::string& S, char Sep, int32_t Digits) const;
  int32_t CompareStringsWithTypeDetection(const std::string& A, const std::string& B) const;
  int32_t CompareStrWithBeginsBy(const std::string& A, const std::string& B) const;
  double Distance(const std::string& A, const std::string& B) const;
  bool CheckType(const std::string& S, TTypesSimples Kind) const;

  // INI line helpers.
  std::string IniLineGetType(const std::string& Line) const;
  std::string IniLineGetSection(const std::string& Line) const;
  std::string IniLineGetKey(const std::string& Line) const;
  std::string IniLineGetValue(const std::string& Line) const;

 private:
  bool CheckTypeNumeric(const std::string& S, TTypesSimples Kind, bool& answer) const;
  bool CheckTypeDocument(const std::string& S, TTypesSimples Kind, bool& answer) const;
  bool CheckTypeReference(const std::string& S, TTypesSimples Kind, bool& answer) const;
  bool IsInReferenceTable(TReferenceTable Table, const std::string& S) const;
};

// The one string manager of the program.
extern TStringManager SM;

// The user's decimal separator, '.' before a platform is installed.
char LocaleDecimalSeparator();
// Days since 30/12/1899 of a valid calendar date (no check).
TDateTime EncodeDate(int32_t Year, int32_t Month, int32_t Day);
