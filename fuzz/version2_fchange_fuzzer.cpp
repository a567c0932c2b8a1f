// Fuzzes version 2's fchange. Input: the number, the case, the flag and the two currency words
// on five lines. Checks: no crash or undefined behaviour; the same result and boxes on a
// second call and on a new object; exactly the boxes that the number calls for, each with its
// fixed title and text; the case, flag and default-word rules; the result of -x equal to
// "Minus " and the result of x wherever x reads as a non-zero value within the limits; the
// UTF-8 entry point giving the UTF-16 result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/text_ops.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "reference_number.h"
#include "tests/support/box_recorder.h"
#include "vorlune/utf.h"
#include "vorlune/version2.h"

namespace {

using vorlune::Flag;
using vorlune::Text;
using vorlune::TextView;
using vorlune::Variant;
using vorlune::test_support::ShownBox;
using vorlune::v2::Tallyspeak;

constexpr double kLargestSpelled = 922337203685476.0;
constexpr TextView kTooBig = u"Number to big to calculate";

ShownBox InvalidNumberBox() {
  return {u"Unable to evaluate number.  Make sure you have typed in a valid number.", u"Error.",
          vorlune::kIconCritical};
}

// The general report of `procedure` for error `number`.
ShownBox GeneralBox(std::u16string_view procedure, std::int32_t number) {
  const std::string digits = std::to_string(number);
  Text text = u"An unknown error occured in Function " + Text(procedure) +
              u".\r\rThe error number is: " + vorlune::Utf8ToUtf16(digits) + u"\rDescription: " +
              Text(vorlune::ErrorDescription(number));
  return {text, procedure == u"fchange" ? u"Unknown Error." : u"Unknown Error",
          vorlune::kIconCritical};
}

// Every box version 2 can show has one of these forms.
void CheckBoxForm(const ShownBox& box) {
  FUZZ_CHECK(box.icon == vorlune::kIconCritical);
  if (box.title == u"Error.") {
    FUZZ_CHECK(box == InvalidNumberBox());
    return;
  }
  bool known = false;
  for (const std::u16string_view procedure :
       {u"fchange", u"NumberToWord", u"AddTMBT", u"DoNumber", u"DoDecimal", u"GetLenDeci"}) {
    for (const std::int32_t number : {5, 6, 7, 9, 11, 13, 51}) {
      known = known || box == GeneralBox(procedure, number);
    }
  }
  FUZZ_CHECK(known);
}

enum class LetterCase { kAsBuilt, kUpper, kLower };

bool AsciiCaseless(TextView text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] + (u'a' - u'A') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// No unit outside ASCII lower-cases to a letter of "upper" or "lower", so an ASCII comparison
// is enough.
LetterCase CaseOf(TextView sCase) {
  if (AsciiCaseless(sCase, u"upper")) return LetterCase::kUpper;
  if (AsciiCaseless(sCase, u"lower")) return LetterCase::kLower;
  return LetterCase::kAsBuilt;
}

Text Cased(LetterCase letter_case, TextView text) {
  switch (letter_case) {
    case LetterCase::kUpper:
      return vorlune::MapCase(text, vorlune::CaseDirection::kUpper);
    case LetterCase::kLower:
      return vorlune::MapCase(text, vorlune::CaseDirection::kLower);
    case LetterCase::kAsBuilt:
      break;
  }
  return Text(text);
}

// What the reference reading says a call must give.
struct Expectation {
  std::vector<ShownBox> boxes;
  bool empty_variant = false;
  bool too_big = false;
  // Whether the words spell a non-zero amount: in currency mode whole units or whole cents,
  // otherwise any ten-thousandth.
  bool non_zero = false;
};

std::optional<Expectation> Expect(TextView sStrNum, bool currency_mode) {
  Expectation expected;
  const std::optional<std::string> ascii = vorlune::fuzz::AsAscii(sStrNum);
  const std::optional<vorlune::fuzz::ReferenceNumber> number =
      ascii ? vorlune::fuzz::ReferenceParse(*ascii) : std::nullopt;
  if (!number) {
    expected.boxes = {InvalidNumberBox()};
    expected.empty_variant = true;
    return expected;
  }
  const std::optional<double> value = vorlune::fuzz::ReferenceDouble(*number);
  if (!value) {
    expected.boxes = {GeneralBox(u"fchange", vorlune::kOverflow)};
    expected.empty_variant = true;
    return expected;
  }
  if (*value > kLargestSpelled) {
    expected.too_big = true;
    return expected;
  }
  const std::optional<unsigned __int128> count = vorlune::fuzz::ReferenceScaled(*number, 4);
  // Only a negative value gets here beyond the Currency range (the limit turned away the rest):
  // neither digit string is read, and the driver then finds no integer group.
  const unsigned __int128 most_negative = static_cast<unsigned __int128>(1) << 63;
  if (!count || *count > most_negative) {
    expected.boxes = {GeneralBox(u"DoNumber", vorlune::kOverflow),
                      GeneralBox(u"DoDecimal", vorlune::kOverflow),
                      GeneralBox(u"fchange", vorlune::kSubscriptOutOfRange)};
    expected.empty_variant = true;
    return expected;
  }
  expected.non_zero = currency_mode ? *count >= 100 : *count > 0;
  return expected;
}

struct Call {
  Variant result;
  std::vector<ShownBox> boxes;
  friend bool operator==(const Call&, const Call&) = default;
};

class Caller {
 public:
  Caller() : speaker_(recorder_.Sink()) {}
  Call operator()(TextView sStrNum, TextView sCase, Flag bUseCurrency, TextView strCurrencyType,
                  TextView strCurrencyUnit) {
    Call call;
    call.result = speaker_.fchange(sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit);
    call.boxes = recorder_.Take();
    return call;
  }
  const Tallyspeak& speaker() const { return speaker_; }
  std::vector<ShownBox> Take() { return recorder_.Take(); }

 private:
  vorlune::test_support::BoxRecorder recorder_;
  Tallyspeak speaker_;
};

// The result of -x against the result of x, for x that begins with a digit or the point.
void CheckNegative(Caller& caller, TextView body, TextView sCase, Flag bUseCurrency,
                   TextView strCurrencyType, TextView strCurrencyUnit) {
  const std::optional<Expectation> expected = Expect(body, bUseCurrency == vorlune::kTrue);
  if (!expected || !expected->boxes.empty() || expected->too_big) return;
  const Call positive = caller(body, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit);
  const Text negative_text = u"-" + Text(body);
  const Call negative =
      caller(negative_text, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit);
  FUZZ_CHECK(positive.boxes.empty() && negative.boxes.empty());
  FUZZ_CHECK(!positive.result.is_empty() && !negative.result.is_empty());
  const Text minus = expected->non_zero ? Cased(CaseOf(sCase), u"Minus ") : Text();
  FUZZ_CHECK(negative.result.text() == minus + Text(positive.result.text()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> fields =
      vorlune::fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data), size), 5);
  const Text sStrNum = vorlune::fuzz::DecodeFuzzText(fields[0]);
  const Text sCase = vorlune::fuzz::DecodeFuzzText(fields[1]);
  const Flag bUseCurrency = vorlune::fuzz::ParseFlag(fields[2]);
  const Text strCurrencyType = vorlune::fuzz::DecodeFuzzText(fields[3]);
  const Text strCurrencyUnit = vorlune::fuzz::DecodeFuzzText(fields[4]);
  const bool currency_mode = bUseCurrency == vorlune::kTrue;

  Caller caller;
  const Call call = caller(sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit);
  for (const ShownBox& box : call.boxes) CheckBoxForm(box);

  // A second call on the same object, and a call on a new one, give the same.
  FUZZ_CHECK(caller(sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit) == call);
  Caller fresh;
  FUZZ_CHECK(fresh(sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit) == call);

  const std::optional<Expectation> expected = Expect(sStrNum, currency_mode);
  if (expected) {
    FUZZ_CHECK(call.boxes == expected->boxes);
    FUZZ_CHECK(call.result.is_empty() == expected->empty_variant);
    if (expected->too_big) FUZZ_CHECK(call.result.text() == kTooBig);
  }

  if (call.boxes.empty() && call.result.text() != kTooBig) {
    // The case is applied to the words as built, the defaults are the words "Dollar" and
    // "Cent", and only exactly -1 selects currency mode.
    const Call as_built = fresh(sStrNum, u"", bUseCurrency, strCurrencyType, strCurrencyUnit);
    FUZZ_CHECK(call.result.text() == Cased(CaseOf(sCase), as_built.result.text()));
    const Call spelled_out_defaults =
        fresh(sStrNum, sCase, bUseCurrency, strCurrencyType.empty() ? u"Dollar" : strCurrencyType,
              strCurrencyUnit.empty() ? u"Cent" : strCurrencyUnit);
    FUZZ_CHECK(spelled_out_defaults == call);
    if (!currency_mode) {
      FUZZ_CHECK(fresh(sStrNum, sCase, vorlune::kFalse, strCurrencyType, strCurrencyUnit) == call);
    }
  }

  // -x against x, for x as the text has it after blanks and a plus sign.
  std::size_t start = 0;
  while (start < sStrNum.size() && (sStrNum[start] == u' ' || sStrNum[start] == u'\t')) ++start;
  if (start < sStrNum.size() && sStrNum[start] == u'+') ++start;
  if (start < sStrNum.size() &&
      ((sStrNum[start] >= u'0' && sStrNum[start] <= u'9') || sStrNum[start] == u'.')) {
    CheckNegative(fresh, TextView(sStrNum).substr(start), sCase, bUseCurrency, strCurrencyType,
                  strCurrencyUnit);
  }

  if (vorlune::IsValidUtf8(fields[0]) && vorlune::IsValidUtf8(fields[1]) &&
      vorlune::IsValidUtf8(fields[3]) && vorlune::IsValidUtf8(fields[4])) {
    const std::optional<std::string> utf8 =
        caller.speaker().fchange(fields[0], fields[1], bUseCurrency, fields[3], fields[4]);
    FUZZ_CHECK(utf8.has_value() == !call.result.is_empty());
    if (utf8) FUZZ_CHECK(*utf8 == vorlune::Utf16ToUtf8(call.result.text()));
    FUZZ_CHECK(caller.Take() == call.boxes);
  }
  return 0;
}
