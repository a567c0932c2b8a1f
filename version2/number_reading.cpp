#include "version2/number_reading.h"

#include <cstddef>
#include <optional>

#include "common/error.h"
#include "common/number_text.h"

namespace vorlune::v2::detail {
namespace {

// The first magnitude outside the Currency range: counts run from -2^63 to 2^63 - 1, so a
// negative magnitude may be one larger.
constexpr std::uint64_t MagnitudeLimit(bool negative) noexcept {
  return (std::uint64_t{1} << 63) + (negative ? 1 : 0);
}

// kLargestSpelled lies in [2^49, 2^50), where doubles are 1/8 apart, and it is an even multiple
// of 1/8; so a text's double exceeds it exactly when the text's value exceeds the midpoint
// kLargestSpelled + 1/16, a tie going down to the even neighbour. In ten-thousandths that
// midpoint is this whole count. A count rounded to four places that lies below it or above it
// decides the question (rounding moves a value by at most half a count); only a count equal to
// it leaves the question to the double itself.
constexpr std::uint64_t kMidpointCount = 9223372036854760625;

// The short form: an optional sign, 1 to 15 digits, optionally "." and up to four digits. Four
// places need no rounding, and 15 digits with four places stay below 10^19, within 64 bits.
constexpr std::size_t kShortFormDigits = 15;
constexpr int kPlaces = 4;

// A digit's value; above 9 for every other unit.
constexpr unsigned DigitValue(char16_t c) noexcept {
  return static_cast<unsigned>(c) - u'0';
}

Currency Signed(bool negative, std::uint64_t magnitude) noexcept {
  // Modular negation gives the count -2^63 for the magnitude 2^63.
  return Currency::FromCount(static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude));
}

// Reads the commonest texts in one pass, giving the exact magnitude in ten-thousandths; false
// leaves the reading to the full grammar.
bool ReadShortForm(TextView text, bool& negative, std::uint64_t& magnitude) noexcept {
  const char16_t* next = text.data();
  const char16_t* const end = next + text.size();
  negative = false;
  if (next != end && (*next == u'-' || *next == u'+')) negative = *next++ == u'-';
  const char16_t* const integer_start = next;
  std::uint64_t whole = 0;
  for (unsigned digit; next != end && (digit = DigitValue(*next)) <= 9; ++next) {
    whole = whole * 10 + digit;
  }
  const auto integer_digits = static_cast<std::size_t>(next - integer_start);
  if (integer_digits == 0 || integer_digits > kShortFormDigits) return false;
  std::uint64_t fraction = 0;
  int places = 0;
  if (next != end && *next == u'.') {
    ++next;
    for (unsigned digit; next != end && places < kPlaces && (digit = DigitValue(*next)) <= 9;
         ++next, ++places) {
      fraction = fraction * 10 + digit;
    }
  }
  if (next != end) return false;
  for (; places < kPlaces; ++places) fraction *= 10;
  magnitude = whole * static_cast<std::uint64_t>(Currency::kScale) + fraction;
  return true;
}

}  // namespace

NumberReading::NumberReading(TextView sStrNum) noexcept : text_(sStrNum) {
  bool negative = false;
  std::uint64_t exact = 0;
  std::optional<std::uint64_t> magnitude;
  if (ReadShortForm(sStrNum, negative, exact)) {
    if (exact < MagnitudeLimit(negative)) magnitude = exact;
  } else {
    const std::optional<DecimalNumber> number = ParseNumberText(sStrNum);
    if (!number) {
      failure_ = kTypeMismatch;
      return;
    }
    negative = number->negative;
    magnitude = ScaledMagnitude(*number, kPlaces, MagnitudeLimit(negative));
  }
  if (!magnitude) {
    // Out of the Currency range the double decides, and beyond the double range its overflow
    // is the failure.
    failure_ = kOverflow;
    limit_ = Limit::kAskTheDouble;
    return;
  }
  value_ = Signed(negative, *magnitude);
  if (!negative && *magnitude >= kMidpointCount) {
    limit_ = *magnitude == kMidpointCount ? Limit::kAskTheDouble : Limit::kAbove;
  }
}

bool NumberReading::AskTheDouble() const {
  return TextToDouble(text_) > kLargestSpelled;
}

}  // namespace vorlune::v2::detail
