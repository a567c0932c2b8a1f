// Fuzzes version 1's fChange. Input: the amount, the flag and the currency word on three
// lines. Checks: no crash or undefined behaviour; the same result and boxes on a second call;
// at most one box per call, with one of the two fixed titles and a well-formed text that
// sErrorMessage keeps; an empty result after every box; the boxes that the amount calls for
// and no others; the cheque and plain forms built from the same amount words; the UTF-8 entry
// point giving the UTF-16 result.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/number_text.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "reference_number.h"
#include "tests/support/box_recorder.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"

namespace {

using vorlune::Flag;
using vorlune::Text;
using vorlune::TextView;
using vorlune::test_support::ShownBox;
using vorlune::v1::Tallyspeak;

constexpr TextView kErrorNumberIs = u"  Error Number is: ";

// A box of version 1: the information icon, and either the type-mismatch text under "Sorry."
// or a description with its error number under "Unknown Error". Returns the number.
std::int32_t CheckBox(const ShownBox& box) {
  FUZZ_CHECK(box.icon == vorlune::kIconInformation);
  if (box.title == u"Sorry.") {
    FUZZ_CHECK(box.text == u"Unable to evaluate Number");
    return vorlune::kTypeMismatch;
  }
  FUZZ_CHECK(box.title == u"Unknown Error");
  const std::size_t label = box.text.rfind(kErrorNumberIs);
  FUZZ_CHECK(label != Text::npos);
  const std::string digits =
      vorlune::Utf16ToUtf8(TextView(box.text).substr(label + kErrorNumberIs.size()));
  std::int32_t number = 0;
  const std::from_chars_result read =
      std::from_chars(digits.data(), digits.data() + digits.size(), number);
  FUZZ_CHECK(read.ec == std::errc() && std::to_string(number) == digits);
  FUZZ_CHECK(number != vorlune::kTypeMismatch);
  FUZZ_CHECK(TextView(box.text).substr(0, label) == vorlune::ErrorDescription(number));
  return number;
}

// The hundredths words of version 1 (one and two digits): each word followed by one space.
Text HundredthsWords(int hundredths) {
  static constexpr const char16_t* kUnits[] = {u"",      u"One ", u"Two ",   u"Three ", u"Four ",
                                               u"Five ", u"Six ", u"Seven ", u"Eight ", u"Nine "};
  static constexpr const char16_t* kTeens[] = {
      u"Ten ",     u"Eleven ",  u"Twelve ",    u"Thirteen ", u"Fourteen ",
      u"Fifteen ", u"Sixteen ", u"Seventeen ", u"Eighteen ", u"Nineteen "};
  static constexpr const char16_t* kTens[] = {u"",        u"",       u"Twenty ", u"Thirty ",
                                              u"Forty ",  u"Fifty ", u"Sixty ",  u"Seventy ",
                                              u"Eighty ", u"Ninety "};
  if (hundredths >= 10 && hundredths < 20) return kTeens[hundredths - 10];
  return Text(kTens[hundredths / 10]) + kUnits[hundredths % 10];
}

// What the reference reading says the call must give.
struct Expectation {
  std::optional<std::int32_t> error;  // the box's error number; nullopt for no box
  std::uint64_t whole = 0;
  int hundredths = 0;
};

constexpr std::uint64_t kWholeLimit = 1'000'000'000'000'000;  // five groups of three digits

// A whole part beyond the groups fails like text that is not a number, unless it is beyond
// the double range as well.
std::int32_t UnreadableError(const vorlune::fuzz::ReferenceNumber& number) {
  return vorlune::fuzz::ReferenceDouble(number) ? vorlune::kTypeMismatch : vorlune::kOverflow;
}

std::optional<Expectation> Expect(TextView sNumber) {
  if (sNumber.empty()) return Expectation{};
  const std::optional<std::string> ascii = vorlune::fuzz::AsAscii(sNumber);
  if (!ascii) return Expectation{vorlune::kTypeMismatch};
  const std::optional<vorlune::fuzz::ReferenceNumber> number =
      vorlune::fuzz::ReferenceParse(*ascii);
  if (!number) return Expectation{vorlune::kTypeMismatch};
  if (number->negative && !vorlune::fuzz::ReferenceIsZero(*number)) {
    // The minus sign lands inside a group (type mismatch) unless the whole part has 3, 6, 9
    // ... digits, when the cut after the last group starts before the text (error 5).
    const std::int64_t digits = vorlune::fuzz::ReferenceWholeDigits(*number);
    if (digits > 15) return Expectation{UnreadableError(*number)};
    if (digits > 0 && digits % 3 == 0) return Expectation{vorlune::kInvalidArgument};
    return Expectation{vorlune::kTypeMismatch};
  }
  const std::optional<unsigned __int128> count = vorlune::fuzz::ReferenceScaled(*number, 2);
  if (!count || *count >= static_cast<unsigned __int128>(kWholeLimit) * 100) {
    return Expectation{UnreadableError(*number)};
  }
  const auto hundredths = static_cast<std::uint64_t>(*count);
  return Expectation{std::nullopt, hundredths / 100, static_cast<int>(hundredths % 100)};
}

// The cheque and plain forms of one amount share the amount words and the hundredths words.
void CheckForms(const Expectation& expected, TextView plain, TextView cheque, TextView sCurrency) {
  Text amount_words(plain);
  const Text hundredths_words = HundredthsWords(expected.hundredths);
  if (expected.hundredths > 0) {
    const Text tail = u"and " + hundredths_words + u"Hundredths.";
    FUZZ_CHECK(plain.ends_with(tail));
    amount_words.resize(plain.size() - tail.size());
  }
  if (expected.whole == 0) {
    FUZZ_CHECK(amount_words == u"Zero ");
  } else {
    FUZZ_CHECK(amount_words.starts_with(u" ") && amount_words.ends_with(u" ") &&
               amount_words.size() > 2);
  }
  FUZZ_CHECK((amount_words == u" One ") == (expected.whole == 1));

  Text expected_cheque = amount_words + Text(sCurrency.empty() ? TextView(u"Dollar") : sCurrency);
  if (expected.whole != 1) expected_cheque += u"s";
  if (expected.hundredths == 0) {
    expected_cheque += u" only.";
  } else {
    expected_cheque +=
        u" and " + hundredths_words + (expected.hundredths == 1 ? u"Cent only." : u"Cents only.");
  }
  FUZZ_CHECK(cheque == expected_cheque);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> fields =
      vorlune::fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data), size), 3);
  const Text sNumber = vorlune::fuzz::DecodeFuzzText(fields[0]);
  const Flag bUseForChecks = vorlune::fuzz::ParseFlag(fields[1]);
  const Text sCurrency = vorlune::fuzz::DecodeFuzzText(fields[2]);

  vorlune::test_support::BoxRecorder recorder;
  Tallyspeak speaker(recorder.Sink());
  const Text result = speaker.fChange(sNumber, bUseForChecks, sCurrency);
  const std::vector<ShownBox> boxes = recorder.Take();

  FUZZ_CHECK(boxes.size() <= 1);
  std::optional<std::int32_t> error;
  if (!boxes.empty()) {
    error = CheckBox(boxes[0]);
    FUZZ_CHECK(speaker.sErrorMessage() == boxes[0].text);
    FUZZ_CHECK(result.empty());
  } else {
    FUZZ_CHECK(speaker.sErrorMessage().empty());
  }
  if (sNumber.empty()) FUZZ_CHECK(result.empty() && boxes.empty());

  // A second call on the same object, and a call on a new one, give the same.
  FUZZ_CHECK(speaker.fChange(sNumber, bUseForChecks, sCurrency) == result);
  FUZZ_CHECK(recorder.Take() == boxes);
  vorlune::test_support::BoxRecorder fresh_recorder;
  Tallyspeak fresh(fresh_recorder.Sink());
  FUZZ_CHECK(fresh.fChange(sNumber, bUseForChecks, sCurrency) == result);
  FUZZ_CHECK(fresh_recorder.Take() == boxes);

  // Only exactly -1 selects the cheque form.
  const Text plain = fresh.fChange(sNumber, vorlune::kFalse, sCurrency);
  const Text cheque = fresh.fChange(sNumber, vorlune::kTrue, sCurrency);
  FUZZ_CHECK(result == (bUseForChecks == vorlune::kTrue ? cheque : plain));
  fresh_recorder.Take();

  const std::optional<Expectation> expected = Expect(sNumber);
  if (expected) {
    FUZZ_CHECK(expected->error == error);
    if (!error && !sNumber.empty()) CheckForms(*expected, plain, cheque, sCurrency);
  }

  if (vorlune::IsValidUtf8(fields[0]) && vorlune::IsValidUtf8(fields[2])) {
    FUZZ_CHECK(speaker.fChange(fields[0], bUseForChecks, fields[2]) ==
               vorlune::Utf16ToUtf8(result));
    FUZZ_CHECK(recorder.Take() == boxes);
  }
  return 0;
}
