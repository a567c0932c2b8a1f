// What the hardening tests share: the outcome of one call of each version (its result and the
// message boxes it showed), the fixed boxes of both versions, and readable traces of texts.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::hardening {

// At most this many units of a text go into a trace; megabyte inputs stay readable.
inline constexpr std::size_t kTraceLimit = 80;

// UTF-8 with control characters and lone surrogates written as \uXXXX, cut after kTraceLimit
// units with the full length noted.
inline std::string Printable(TextView text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kTraceLimit; ++i) {
    const char16_t c = text[i];
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      append_utf8(out, TextView(&c, 1));
    }
  }
  out += "\"";
  if (text.size() > kTraceLimit) out += " (" + std::to_string(text.size()) + " units)";
  return out;
}

struct ShownBox {
  Text text;
  Text title;
  int icon;
  friend bool operator==(const ShownBox&, const ShownBox&) = default;
  friend void PrintTo(const ShownBox& box, std::ostream* out) {
    *out << "[" << Printable(box.title) << "] " << Printable(box.text) << " (icon " << box.icon
         << ")";
  }
};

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

// Keeps every box shown on its sink.
class BoxRecorder {
 public:
  MessageSink Sink() {
    return [this](const MessageBox& box) {
      boxes_.push_back({Text(box.text), Text(box.title), box.icon});
    };
  }
  std::vector<ShownBox> Take() {
    std::vector<ShownBox> out;
    out.swap(boxes_);
    return out;
  }

 private:
  std::vector<ShownBox> boxes_;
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
    if (!result.is_empty()) outcome.result = result.take_text();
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

}  // namespace vorlune::hardening
