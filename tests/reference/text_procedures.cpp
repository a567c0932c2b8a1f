#include "tests/reference/text_procedures.h"

#include <algorithm>
#include <optional>

#include "common/error.h"
#include "common/number_text.h"

namespace vorlune::reference {
namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// The shipped formatters' text of the magnitude with the sign position in front and the "0"
// before the point dropped: "0.25" becomes ".25", "0" stays.
ShortText WithSignPosition(bool negative, ShortText written) noexcept {
  TextView digits = written.view();
  if (!digits.empty() && digits.front() == u'-') digits.remove_prefix(1);
  if (digits.size() > 1 && digits[0] == u'0' && digits[1] == u'.') digits.remove_prefix(1);
  ShortText out;
  out.Append(negative ? u'-' : u' ');
  out.Append(digits);  // at most the 22 units the formatters write
  return out;
}

}  // namespace

TextView Substring(TextView text, std::int64_t start, std::int64_t length) {
  if (start < 1 || length < 0) RaiseError(kInvalidArgument);
  auto size = static_cast<std::int64_t>(text.size());
  if (start > size) return TextView();
  std::int64_t available = size - (start - 1);
  return text.substr(static_cast<std::size_t>(start - 1),
                     static_cast<std::size_t>(std::min(length, available)));
}

TextView Leftmost(TextView text, std::int64_t count) {
  if (count < 0) RaiseError(kInvalidArgument);
  if (count >= static_cast<std::int64_t>(text.size())) return text;
  return text.substr(0, static_cast<std::size_t>(count));
}

TextView Rightmost(TextView text, std::int64_t count) {
  if (count < 0) RaiseError(kInvalidArgument);
  if (count >= static_cast<std::int64_t>(text.size())) return text;
  return text.substr(text.size() - static_cast<std::size_t>(count));
}

Currency TextToCurrency(TextView text) {
  const ScaledNumber number = ReadScaledNumber(text, Currency::kPlaces, kCurrencyLimits);
  if (number.status == ScaledStatus::kNotANumber) RaiseError(kTypeMismatch);
  if (number.status == ScaledStatus::kOutOfRange) RaiseError(kOverflow);
  return CurrencyFromMagnitude(number.negative, number.magnitude);
}

std::int16_t TextToInteger(TextView text) {
  // -32768..32767: the first magnitude outside is 32768, or 32769 for a negative value.
  constexpr MagnitudeLimits kLimits = {32768, 32769};
  const ScaledNumber read = ReadScaledNumber(text, 0, kLimits);
  if (read.status == ScaledStatus::kOutOfRange) RaiseError(kOverflow);
  if (read.status == ScaledStatus::kValue) {
    const auto value = static_cast<std::int32_t>(read.magnitude);
    return static_cast<std::int16_t>(read.negative ? -value : value);
  }

  // A trailing sign stands directly after the number; blanks may follow it.
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  bool trailing_negative = false;
  TextView body = text;
  if (end > 0 && (text[end - 1] == u'+' || text[end - 1] == u'-')) {
    trailing_negative = text[end - 1] == u'-';
    body = text.substr(0, end - 1);
    if (body.empty() || IsBlank(body.back())) RaiseError(kTypeMismatch);
  }
  std::optional<DecimalNumber> number = ParseNumberText(body);
  if (!number) RaiseError(kTypeMismatch);
  if (body.size() != text.size()) {
    // A sign on both sides is no number; an explicit leading "+" counts as a sign too.
    std::size_t first = 0;
    while (IsBlank(body[first])) ++first;
    if (body[first] == u'+' || body[first] == u'-') RaiseError(kTypeMismatch);
    number->negative = trailing_negative;
  }
  std::optional<std::uint64_t> magnitude =
      ScaledMagnitude(*number, 0, number->negative ? kLimits.negative : kLimits.positive);
  if (!magnitude) RaiseError(kOverflow);
  auto value = static_cast<std::int32_t>(*magnitude);
  return static_cast<std::int16_t>(number->negative ? -value : value);
}

ShortText NumberToSignedText(Currency value) noexcept {
  return WithSignPosition(value.is_negative(), CurrencyToText(value));
}

ShortText NumberToSignedText(double value) noexcept {
  // DoubleToText writes "-" exactly where the sign position shows it.
  const ShortText written = DoubleToText(value);
  return WithSignPosition(!written.empty() && written.view().front() == u'-', written);
}

ShortText NumberToSignedText(TextView text) {
  return NumberToSignedText(TextToDouble(text));
}

}  // namespace vorlune::reference
