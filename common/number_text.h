// The platform's number conversions: number text to double or to a scaled integer, and numbers
// back to text.
//
// Number grammar (TextToDouble, ReadScaledNumber):
//   [blanks] [+|-] integer-part [. [digits]] [(e|E) [+|-] digits] [blanks]
// where blanks are spaces and tabs, at least one digit stands in the integer part or the
// fraction, and a "," grouping of the integer part, if used, is strict: a first group of 1 to 3
// digits, then groups of exactly 3 ("1,234" yes; "1,23", ",123", "1,,234", "1234,567" no).
// Nothing else is a number: no inf/nan, hex, currency symbols, parentheses, trailing sign,
// inner blanks or non-ASCII digits. Every reader runs in time linear in the text's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/currency.h"
#include "common/fixed_text.h"
#include "common/plain_digits.h"
#include "vorlune/types.h"

namespace vorlune {

// A number text split by the grammar, as views into the text. Its exact value is
//   (negative ? -1 : 1) * N * 10^(exponent - fraction_digits.size())
// where N is the integer read from integer_digits followed by fraction_digits.
// `integer_digits` may hold "," separators (validated); `fraction_digits` holds only digits.
// `exponent` is the exponent part's value, saturated to +-kExponentLimit.
struct DecimalNumber {
  static constexpr std::int64_t kExponentLimit = std::int64_t{1} << 40;
  bool negative = false;
  TextView integer_digits;
  TextView fraction_digits;
  std::int64_t exponent = 0;
};

// Splits `text` by the grammar; nullopt when it is not a number. Never allocates.
std::optional<DecimalNumber> ParseNumberText(TextView text) noexcept;

// |value| * 10^places rounded to the nearest integer, a tie to the even one, exactly, when that
// integer is below `limit`; nullopt when it is not. `places` lies in -30..30; `number` comes
// from ParseNumberText (its grouping is trusted). Linear in the digits, never allocates.
std::optional<std::uint64_t> ScaledMagnitude(const DecimalNumber& number, int places,
                                             std::uint64_t limit) noexcept;

// The exact reading of a number text at a fixed number of decimal places, the one reader both
// converters take their values from.
enum class ScaledStatus : std::uint8_t {
  kValue,       // `magnitude` holds the value
  kNotANumber,  // the text does not follow the grammar
  kOutOfRange,  // the rounded magnitude reaches the limit for its sign
};
struct ScaledNumber {
  ScaledStatus status = ScaledStatus::kNotANumber;
  bool negative = false;        // the text's sign, also for a value that reads as zero ("-0")
  std::uint64_t magnitude = 0;  // |value| * 10^places, rounded: set for kValue only
};
// The first magnitudes outside the range, for each sign.
struct MagnitudeLimits {
  std::uint64_t positive;
  std::uint64_t negative;
};
inline constexpr MagnitudeLimits kCurrencyLimits = {CurrencyMagnitudeLimit(false),
                                                    CurrencyMagnitudeLimit(true)};

// ReadScaledNumber for every text that ReadPlainMagnitude leaves: blanks and a sign with at
// most 19 digits and an optional point in one pass, every other text by ParseNumberText and
// ScaledMagnitude, so the result is the same exact value either way.
ScaledNumber ReadScaledNumberInFull(TextView text, int places, MagnitudeLimits limits) noexcept;

// Reads `text` by the grammar as |value| * 10^places, rounded to the nearest integer, a tie to
// the even one. `places` lies in 0..19. Linear in the text's length; never allocates or throws.
[[gnu::always_inline]] inline ScaledNumber ReadScaledNumber(TextView text, int places,
                                                            MagnitudeLimits limits) noexcept {
  if (const std::optional<std::uint64_t> magnitude = ReadPlainMagnitude(text, places);
      magnitude && *magnitude < limits.positive) {
    return {ScaledStatus::kValue, false, *magnitude};
  }
  return ReadScaledNumberInFull(text, places, limits);
}

// Text to double, correctly rounded (a value too small for a double reads as zero, keeping the
// sign: "-1e-400" is -0.0). Raises error 13 for text that is not a number and error 6 for a
// value that rounds beyond the double range ("1.8e308"; all-zero digits are zero whatever the
// exponent). Never allocates.
double TextToDouble(TextView text);

// The formatters below never allocate and never throw.

// A Currency as an optional "-" and its digits, then "." and the fraction digits without
// trailing zeros when it is not whole: "0", "-123", "12.25", "0.5".
ShortText CurrencyToText(Currency value) noexcept;

// A double as text: below 10^15 in magnitude, up to 15 significant digits in plain notation
// ("1234", "-12.5", "0.001"); from 10^15 on, and below 10^-4, the exponent form with up to 15
// significant digits ("1E+15", "1.23456789012346E+15", "1E-05"). Rounding to 15 digits comes
// first, so 999999999999999.5 gives "1E+15". Negative zero is "0"; NaN is "NaN" and the
// infinities "Infinity" and "-Infinity" (no reader here produces them).
ShortText DoubleToText(double value) noexcept;

// A 32-bit integer as an optional "-" and its digits.
ShortText IntegerToText(std::int32_t value) noexcept;

}  // namespace vorlune
