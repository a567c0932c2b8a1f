// Fuzzes the number-text readers TextToDouble, TextToCurrency and TextToInteger against
// references of their own: a reading of the grammar of their own, the C library's correctly
// rounded strtod for doubles, and exact rounding on digit strings for Currency and the 16-bit
// integer. The formatters must read back to the value they wrote, and the inline reader of
// plain digits takes exactly the plain texts, at every number of places the converters use.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/number_text.h"
#include "common/plain_digits.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "reference_number.h"
#include "tests/reference/text_procedures.h"

namespace {

using vorlune::AutomationError;
using vorlune::Currency;
using vorlune::Text;
using vorlune::TextView;
using vorlune::fuzz::ReferenceNumber;

// A reader's outcome: its value or the error number it raised.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::int32_t error = 0;
};

// Runs a reader; any exception but error 13 or 6 is a finding.
template <class T, class Reader>
Outcome<T> Read(Reader reader) {
  Outcome<T> outcome;
  try {
    outcome.value = reader();
  } catch (const AutomationError& e) {
    outcome.error = e.number();
  }
  FUZZ_CHECK(outcome.value || outcome.error == vorlune::kTypeMismatch ||
             outcome.error == vorlune::kOverflow);
  return outcome;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Fifteen significant digits read back within a few units of the fifteenth, except that the
// largest doubles round up to 1.79769313486232E+308, which lies beyond the double range.
void CheckDoubleReadsBack(double value, const Outcome<double>& read_back) {
  if (read_back.error == vorlune::kOverflow) {
    FUZZ_CHECK(std::fabs(value) >= 1.79769313486231e308);
    return;
  }
  FUZZ_CHECK(read_back.value && std::fabs(*read_back.value - value) <= std::fabs(value) * 1e-14);
}

void CheckDoubleFormatting(double value) {
  CheckDoubleReadsBack(
      value, Read<double>([&] { return vorlune::TextToDouble(vorlune::DoubleToText(value)); }));
  CheckDoubleReadsBack(
      value, Read<double>([&] {
        return vorlune::TextToDouble(vorlune::reference::NumberToSignedText(value));
      }));
}

void CheckCurrencyFormatting(Currency value) {
  const Outcome<Currency> plain = Read<Currency>(
      [&] { return vorlune::reference::TextToCurrency(vorlune::CurrencyToText(value)); });
  FUZZ_CHECK(plain.value && *plain.value == value);
  const Outcome<Currency> signed_form = Read<Currency>([&] {
    return vorlune::reference::TextToCurrency(vorlune::reference::NumberToSignedText(value));
  });
  FUZZ_CHECK(signed_form.value && *signed_form.value == value);
}

void CheckInteger(TextView text, const std::optional<std::string>& ascii) {
  const Outcome<std::int16_t> read =
      Read<std::int16_t>([&] { return vorlune::reference::TextToInteger(text); });
  // Besides the grammar, the sign may follow the number.
  std::optional<ReferenceNumber> reference;
  if (ascii) reference = vorlune::fuzz::ReferenceParse(*ascii);
  if (ascii && !reference) reference = vorlune::fuzz::ReferenceParse(*ascii, true);
  FUZZ_CHECK(reference.has_value() == (read.error != vorlune::kTypeMismatch));
  if (reference) {
    const std::optional<unsigned __int128> magnitude =
        vorlune::fuzz::ReferenceScaled(*reference, 0);
    const unsigned __int128 limit = reference->negative ? 32768 : 32767;
    if (magnitude && *magnitude <= limit) {
      const auto expected = static_cast<std::int32_t>(*magnitude);
      FUZZ_CHECK(read.value && *read.value == (reference->negative ? -expected : expected));
    } else {
      FUZZ_CHECK(read.error == vorlune::kOverflow);
    }
  }
  if (read.value) {
    const Outcome<std::int16_t> again = Read<std::int16_t>(
        [&] { return vorlune::reference::TextToInteger(vorlune::IntegerToText(*read.value)); });
    FUZZ_CHECK(again.value && *again.value == *read.value);
  }
}

// Plain digits: at most one '.', a digit somewhere, at most `places` digits after the '.' and
// 19 - places before it; the parts read digit by digit from `ascii` (nullopt when it is not
// ASCII).
std::optional<vorlune::PlainParts> ExpectedPlainParts(const std::optional<std::string>& ascii,
                                                      int places) {
  std::optional<vorlune::PlainParts> expected = vorlune::PlainParts{0, 0, 0};
  int integer = 0;
  int fraction = -1;  // no '.' yet
  for (const char c : ascii.value_or("?")) {
    if (c == '.' && fraction < 0) {
      fraction = 0;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else if (fraction < 0) {
      expected->whole = expected->whole * 10 + static_cast<std::uint64_t>(c - '0');
      ++integer;
    } else {
      expected->fraction = expected->fraction * 10 + static_cast<std::uint64_t>(c - '0');
      ++fraction;
    }
  }
  fraction = fraction < 0 ? 0 : fraction;
  if (integer + fraction == 0 || fraction > places || integer + places > 19) return std::nullopt;
  for (int i = fraction; i < places; ++i) expected->fraction *= 10;
  expected->digits = static_cast<std::size_t>(integer);
  return expected;
}

void CheckPlainParts(const std::optional<vorlune::PlainParts>& read,
                     const std::optional<vorlune::PlainParts>& expected) {
  FUZZ_CHECK(read.has_value() == expected.has_value());
  FUZZ_CHECK(!read || (read->whole == expected->whole && read->fraction == expected->fraction &&
                       read->digits == expected->digits));
}

// The plain reader on the decoded text and on the input's own bytes read as UTF-8, in which
// no byte from 0x80 on is a digit.
void CheckPlainParts(TextView text, const std::optional<std::string>& ascii,
                     std::string_view bytes) {
  const bool bytes_ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
  const std::optional<std::string> bytes_if_ascii =
      bytes_ascii ? std::optional<std::string>(bytes) : std::nullopt;
  for (const int places : {0, 2, 4}) {
    CheckPlainParts(vorlune::ReadPlainParts(text, places), ExpectedPlainParts(ascii, places));
    CheckPlainParts(vorlune::ReadPlainParts(bytes, places),
                    ExpectedPlainParts(bytes_if_ascii, places));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text text =
      vorlune::fuzz::DecodeFuzzText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<std::string> ascii = vorlune::fuzz::AsAscii(text);

  const std::optional<vorlune::DecimalNumber> split = vorlune::ParseNumberText(text);
  const Outcome<double> as_double = Read<double>([&] { return vorlune::TextToDouble(text); });
  const Outcome<Currency> as_currency =
      Read<Currency>([&] { return vorlune::reference::TextToCurrency(text); });

  // The two readers and the split they share agree with each other, and with the reference,
  // on what is a number. No unit outside ASCII (a full-width digit, a no-break space) belongs
  // to one.
  std::optional<ReferenceNumber> expected;
  if (ascii) expected = vorlune::fuzz::ReferenceParse(*ascii);
  const bool is_number = split.has_value();
  FUZZ_CHECK(is_number == expected.has_value());
  FUZZ_CHECK(is_number == (as_double.error != vorlune::kTypeMismatch));
  FUZZ_CHECK(is_number == (as_currency.error != vorlune::kTypeMismatch));

  if (expected) {
    const ReferenceNumber& reference = *expected;

    // strtod rounds correctly, so it is the reference for TextToDouble.
    const std::optional<double> expected_double = vorlune::fuzz::ReferenceDouble(reference);
    if (expected_double) {
      FUZZ_CHECK(as_double.value && SameBits(*as_double.value, *expected_double));
    } else {
      FUZZ_CHECK(as_double.error == vorlune::kOverflow);
    }

    const std::optional<unsigned __int128> count = vorlune::fuzz::ReferenceScaled(reference, 4);
    const unsigned __int128 limit =
        (static_cast<unsigned __int128>(1) << 63) - (reference.negative ? 0 : 1);
    if (count && *count <= limit) {
      const auto magnitude = static_cast<std::uint64_t>(*count);
      const std::uint64_t expected_count = reference.negative ? 0 - magnitude : magnitude;
      FUZZ_CHECK(as_currency.value &&
                 as_currency.value->count() == static_cast<std::int64_t>(expected_count));
    } else {
      FUZZ_CHECK(as_currency.error == vorlune::kOverflow);
    }

    // Where doubles still resolve ten-thousandths, the two readings lie within one of them:
    // the Currency reading is the exact value within 0.00005, and the double reading and the
    // count divided by 10000 are each within 2^-53 of their value relatively, which below
    // 10^11 is under 0.0000112 each.
    if (as_double.value && as_currency.value && std::fabs(*as_double.value) <= 1e11) {
      FUZZ_CHECK(std::fabs(as_currency.value->ToDouble() - *as_double.value) <= 1e-4);
    }

    // The text form of NumberToSignedText reads the text as a double first.
    if (as_double.value) {
      FUZZ_CHECK(vorlune::reference::NumberToSignedText(TextView(text)) ==
                 vorlune::reference::NumberToSignedText(*as_double.value));
    } else {
      const Outcome<int> refused = Read<int>([&] {
        vorlune::reference::NumberToSignedText(TextView(text));
        return 0;
      });
      FUZZ_CHECK(refused.error == vorlune::kOverflow);
    }
  }

  if (as_double.value) CheckDoubleFormatting(*as_double.value);
  if (as_currency.value) CheckCurrencyFormatting(*as_currency.value);
  CheckInteger(text, ascii);
  CheckPlainParts(text, ascii, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
