// The type-detecting order of the tables' values (numbers as numbers, dates as dates, document
// numbers by their number, anything else byte by byte), with each value classified once: sorting a
// column then compares two classified values instead of running the recognisers at every step.
// It gives the same answers as the string manager's CompareStringsWithTypeDetection.
#pragma once

#include <cstdint>
#include <string>

class TTypedValue {
 public:
  // Classifies S, which must outlive this object.
  explicit TTypedValue(const std::string& S);

  const std::string& Text() const { return *FText; }
  // Negative, 0 or positive as Text() sorts before, with or after Other's text.
  int32_t Compare(const TTypedValue& Other) const;
  // 0 when either text begins with the other (neither empty); otherwise Compare.
  int32_t CompareWithBeginsBy(const TTypedValue& Other) const;

 private:
  double Date() const;

  const std::string* FText;
  bool FIsInteger = false;
  bool FIsReal = false;
  bool FIsDate = false;
  mutable bool FDateRead = false;  // a bad date is reported when first compared, as the string manager does
  uint8_t FDocumentKinds = 0;  // one bit per kind of document number
  int64_t FInteger = 0;
  double FReal = 0.0;
  mutable double FDate = 0.0;
  int64_t FDocumentNumber = 0;
};
