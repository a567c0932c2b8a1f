#include "version1/amount_reading.h"

#include <algorithm>
#include <optional>

#include "common/error.h"
#include "common/number_text.h"

namespace vorlune::v1::detail {
namespace {

// Raises the failure that TextToDouble gives `sNumber` (13 for text that is not a number, 6
// beyond the double range), or the type mismatch when it reads the text.
[[noreturn]] void RaiseUnreadable(TextView sNumber) {
  TextToDouble(sNumber);
  RaiseError(kTypeMismatch);
}

struct WholePartSize {
  bool value_is_zero;
  std::int64_t digit_count;  // of |value| truncated toward zero; 0 below 1
};

// The value is N * 10^(exponent - fraction digits), N the digits of both parts in a row, so
// the decimal point stands after the integer digits shifted right by the exponent; the whole
// part's digits run from the first non-zero digit to that point.
WholePartSize MeasureWholePart(const DecimalNumber& number) noexcept {
  std::int64_t position = 0;
  std::int64_t first_nonzero = -1;
  const auto read = [&](TextView digits) {
    for (const char16_t character : digits) {
      if (character == u',') continue;
      if (first_nonzero < 0 && character != u'0') first_nonzero = position;
      ++position;
    }
  };
  read(number.integer_digits);
  const std::int64_t point = position + number.exponent;
  read(number.fraction_digits);
  if (first_nonzero < 0) return {true, 0};
  return {false, std::max<std::int64_t>(0, point - first_nonzero)};
}

// A negative amount is never spelled. Its whole part is written with a minus sign but filled to
// whole groups by its digit count alone, so the text has one character over whole groups. With
// 3, 6, 9 ... digits the groups are pure digits and the cut after the last one would start
// before the text (invalid argument); with any other count the sign lands in the last group
// (type mismatch). An amount between -1 and 0 gets the type mismatch too, and whole parts from
// 10^15 on fail as positive ones do. Returns for a negative zero, which is spelled as zero.
void RefuseNegativeAmount(TextView sNumber) {
  // The reader took this text for a number, so the grammar reads it too.
  const std::optional<DecimalNumber> number = ParseNumberText(sNumber);
  if (!number) RaiseUnreadable(sNumber);
  const WholePartSize whole = MeasureWholePart(*number);
  if (whole.value_is_zero) return;
  if (whole.digit_count > kMaxWholeDigits) RaiseUnreadable(sNumber);
  if (whole.digit_count > 0 && whole.digit_count % 3 == 0) RaiseError(kInvalidArgument);
  RaiseError(kTypeMismatch);
}

}  // namespace

// TextToDouble shares the reader's grammar, and its only other failure, overflow, needs a
// value far beyond 10^15; so it is consulted only for text that is not spelled anyway.
Amount ReadAmountInFull(TextView sNumber) {
  constexpr std::uint64_t kCountLimit = kWholeLimit * kHundredthsPerUnit;
  const ScaledNumber count = ReadScaledNumberInFull(sNumber, 2, {kCountLimit, kCountLimit});
  if (count.status == ScaledStatus::kNotANumber) RaiseUnreadable(sNumber);
  if (count.negative) RefuseNegativeAmount(sNumber);
  // 10^15 and more: written in exponent form, whose letter and sign fail the digit reading.
  if (count.status == ScaledStatus::kOutOfRange) RaiseUnreadable(sNumber);
  return {count.magnitude / kHundredthsPerUnit,
          static_cast<std::int32_t>(count.magnitude % kHundredthsPerUnit)};
}

}  // namespace vorlune::v1::detail
