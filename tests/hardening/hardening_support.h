// What the hardening tests share: the outcome of one call of each version (its result and the
// message boxes it showed), the fixed boxes of both versions, and readable traces of texts.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/box_recorder.h"
#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::test_support {

// One call: the result (nullopt for version 2's empty variant) and the boxes it showed.
struct Outcome {
  std::optional<Text> result;
  std::vector<ShownBox> boxes;
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.result ? Printable(*outcome.result) : std::string("<empty variant>"));
    for (const ShownBox& box : outcome.boxes) {
      *out << " + ";
      PrintTo(box, out);
    }
  }
};

// A version-2 object with its own recorder; each call returns its outcome.
class Speller2 {
 public:
  Speller2() : speller_(recorder_.Sink()) {}
  Outcome operator()(TextView sStrNum, TextView sCase = {}, Flag bUseCurrency = kFalse,
                     TextView strCurrencyType = {}, TextView strCurrencyUnit = {}) {
    Variant result =
        speller_.fchange(sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit);
    Outcome outcome;
    if (!result.is_empty()) outcome.result = result.TakeText();
    outcome.boxes = recorder_.Take();
    return outcome;
  }

 private:
  BoxRecorder recorder_;
  v2::Tallyspeak speller_;
};

// A version-1 object with its own recorder; each call returns its outcome.
class Speller1 {
 public:
  Speller1() : speller_(recorder_.Sink()) {}
  Outcome operator()(TextView sNumber, Flag bUseForChecks = kFalse, TextView sCurrency = {}) {
    Outcome outcome;
    outcome.result = speller_.fChange(sNumber, bUseForChecks, sCurrency);
    outcome.boxes = recorder_.Take();
    return outcome;
  }
  const v1::Tallyspeak& object() const { return speller_; }

 private:
  BoxRecorder recorder_;
  v1::Tallyspeak speller_;
};

// The fixed boxes the bad inputs lead to.
inline const ShownBox kInvalidNumber2 = {
    u"Unable to evaluate number.  Make sure you have typed in a valid number.", u"Error.", 16};
inline const ShownBox kOverflow2 = {
    u"An unknown error occured in Function fchange.\r\rThe error number is: 6\r"
    u"Description: Overflow",
    u"Unknown Error.", 16};
// A negative value below the Currency range: neither digit string is read, and the driver
// then has no integer group.
inline const std::vector<ShownBox> kBelowCurrencyRange2 = {
    {u"An unknown error occured in Function DoNumber.\r\rThe error number is: 6\r"
     u"Description: Overflow",
     u"Unknown Error", 16},
    {u"An unknown error occured in Function DoDecimal.\r\rThe error number is: 6\r"
     u"Description: Overflow",
     u"Unknown Error", 16},
    {u"An unknown error occured in Function fchange.\r\rThe error number is: 9\r"
     u"Description: Subscript out of range",
     u"Unknown Error.", 16},
};
inline const ShownBox kSorry1 = {u"Unable to evaluate Number", u"Sorry.", 64};
inline const ShownBox kOverflow1 = {u"Overflow  Error Number is: 6", u"Unknown Error", 64};
inline const ShownBox kInvalidArgument1 = {
    u"Invalid procedure call or argument  Error Number is: 5", u"Unknown Error", 64};

}  // namespace vorlune::test_support
