// NumberReading: the number text of one conversion, read once and shared by the limit test,
// the spelling, and by the reports of a reading that failed.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>

#include "common/currency.h"
#include "common/error.h"
#include "common/number_text.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// The largest value spelled; the largest whole Currency value, 922337203685477, is turned away.
inline constexpr double kLargestSpelled = 922337203685476.0;

// kLargestSpelled lies in [2^49, 2^50), where doubles are 1/8 apart, and it is an even multiple
// of 1/8; so a text's double exceeds it exactly when the text's value exceeds the midpoint
// kLargestSpelled + 1/16, a tie going down to the even neighbour. In ten-thousandths that
// midpoint is this whole count. A count rounded to four places that lies below it or above it
// decides the question (rounding moves a value by at most half a count); only a count equal to
// it leaves the question to the double itself.
inline constexpr std::uint64_t kMidpointCount = 9223372036854760625;

// Plain texts whose whole part lies below this are below kMidpointCount whatever their
// fraction, so below the limit.
inline constexpr std::uint64_t kPlainWholeLimit = 922337203685476;
inline constexpr std::uint64_t kCountsPerUnit = Currency::kScale;
static_assert(kPlainWholeLimit * kCountsPerUnit <= kMidpointCount);

class NumberReading {
 public:
  // Reads `sStrNum`, which must outlive the reading. Never throws; no allocation. Inline, so
  // that the common shape's reading stays in registers.
  explicit NumberReading(TextView sStrNum) noexcept
      : NumberReading(sStrNum, ReadPlainParts(sStrNum, Currency::kPlaces)) {}

  // The same, given what ReadPlainParts(sStrNum, 4) read, so that a plain text is read once.
  NumberReading(TextView sStrNum, const std::optional<PlainParts>& plain) noexcept
      : text_(sStrNum) {
    if (plain && plain->whole < kPlainWholeLimit) {
      value_ = CurrencyFromMagnitude(false, plain->whole * kCountsPerUnit + plain->fraction);
      return;
    }
    const ScaledNumber number = ReadScaledNumberInFull(sStrNum, Currency::kPlaces, kCurrencyLimits);
    if (number.status == ScaledStatus::kValue) {
      value_ = CurrencyFromMagnitude(number.negative, number.magnitude);
      if (!number.negative && number.magnitude >= kMidpointCount) {
        limit_ = number.magnitude == kMidpointCount ? Limit::kAskTheDouble : Limit::kAbove;
      }
      return;
    }
    // Out of the Currency range the double decides, and beyond the double range its overflow
    // is the failure.
    const bool out_of_range = number.status == ScaledStatus::kOutOfRange;
    failure_ = out_of_range ? kOverflow : kTypeMismatch;
    if (out_of_range) limit_ = Limit::kAskTheDouble;
  }

  // Whether TextToDouble(sStrNum) > kLargestSpelled. Raises what TextToDouble raises: error 13
  // for text that is not a number, 6 for a value beyond the double range. This and Value() are
  // inline, since every conversion asks them.
  bool IsAboveLimit() const {
    if (failure_ == kTypeMismatch) RaiseError(kTypeMismatch);
    if (limit_ == Limit::kAskTheDouble) return AskTheDouble();
    return limit_ == Limit::kAbove;
  }

  // True when Value() returns a value.
  bool has_value() const noexcept { return failure_ == 0; }
  // The error number Value() raises; 0 when it returns a value.
  std::int32_t failure() const noexcept { return failure_; }

  // True when the value was read and lies below the limit without asking the double: every
  // number spelled but a few texts at the limit itself.
  bool IsBelowLimit() const noexcept { return failure_ == 0 && limit_ == Limit::kBelow; }
  // The value, when IsBelowLimit().
  Currency ValueBelowLimit() const noexcept {
    assert(IsBelowLimit());
    return value_;
  }

  // The value read to four places, a tie to the even one. Raises error 13 for text that is not
  // a number, 6 outside the Currency range.
  Currency Value() const {
    if (failure_ != 0) RaiseError(failure_);
    return value_;
  }

 private:
  bool AskTheDouble() const;

  enum class Limit : std::uint8_t { kBelow, kAbove, kAskTheDouble };

  TextView text_;
  std::int32_t failure_ = 0;  // the error number Value() raises, 0 for none
  Currency value_;
  Limit limit_ = Limit::kBelow;
};

// |Truncate(value)| in whole units. Truncating first keeps the magnitude within int64 even for
// the most negative Currency, whose own magnitude is 2^63.
constexpr std::uint64_t WholeMagnitude(Currency value) noexcept {
  const std::int64_t units = value.count() / Currency::kScale;
  return units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
}

// |value - Truncate(value)| in ten-thousandths, 0 to 9999.
constexpr std::uint32_t FractionMagnitude(Currency value) noexcept {
  const std::int64_t rest = value.count() % Currency::kScale;
  return static_cast<std::uint32_t>(rest < 0 ? -rest : rest);
}

// The number that a fraction of `fraction` ten-thousandths (0 to 9999) is spelled as. In
// currency mode its whole hundredths: f ten-thousandths times 100, truncated toward zero, are
// f / 100. Otherwise its decimal places read as a whole number: for f with z trailing zeros
// the fraction text shows 4 - z places, and the fraction times 10^(4 - z) is f / 10^z, a whole
// number below 10^4; a double product off by an ulp still writes as that number at 15
// significant digits, so dropping the trailing zeros gives the same digits.
constexpr std::uint32_t FractionNumber(std::uint32_t fraction, bool currency_mode) noexcept {
  constexpr std::uint32_t kCountsPerHundredth = Currency::kScale / 100;
  if (currency_mode) return fraction / kCountsPerHundredth;
  if (fraction == 0) return 0;
  while (fraction % 10 == 0) fraction /= 10;
  return fraction;
}

// The decimal places of a fraction of `fraction` ten-thousandths as its text shows them: the
// four places less the trailing zeros, 0 for no fraction.
constexpr std::int16_t DecimalPlaces(std::uint32_t fraction) noexcept {
  if (fraction == 0) return 0;
  std::int16_t places = Currency::kPlaces;
  for (; fraction % 10 == 0; fraction /= 10) --places;
  return places;
}

}  // namespace vorlune::v2::detail
