#include "version2/number_reading.h"

#include "common/error.h"
#include "common/number_text.h"

namespace vorlune::v2::detail {
namespace {

// kLargestSpelled lies in [2^49, 2^50), where doubles are 1/8 apart, and it is an even multiple
// of 1/8; so a text's double exceeds it exactly when the text's value exceeds the midpoint
// kLargestSpelled + 1/16, a tie going down to the even neighbour. In ten-thousandths that
// midpoint is this whole count. A count rounded to four places that lies below it or above it
// decides the question (rounding moves a value by at most half a count); only a count equal to
// it leaves the question to the double itself.
constexpr std::uint64_t kMidpointCount = 9223372036854760625;

}  // namespace

NumberReading::NumberReading(TextView sStrNum) noexcept : text_(sStrNum) {
  const ScaledNumber number = ReadScaledNumber(sStrNum, Currency::kPlaces, kCurrencyLimits);
  if (number.status == ScaledStatus::kNotANumber) {
    failure_ = kTypeMismatch;
    return;
  }
  if (number.status == ScaledStatus::kOutOfRange) {
    // Out of the Currency range the double decides, and beyond the double range its overflow
    // is the failure.
    failure_ = kOverflow;
    limit_ = Limit::kAskTheDouble;
    return;
  }
  value_ = CurrencyFromMagnitude(number.negative, number.magnitude);
  if (!number.negative && number.magnitude >= kMidpointCount) {
    limit_ = number.magnitude == kMidpointCount ? Limit::kAskTheDouble : Limit::kAbove;
  }
}

bool NumberReading::AskTheDouble() const {
  return TextToDouble(text_) > kLargestSpelled;
}

}  // namespace vorlune::v2::detail
