#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "common/error.h"
#include "common/number_text.h"

namespace vorlune {
namespace {

constexpr bool IsBlank(char16_t c) noexcept {
  return c == u' ' || c == u'\t';
}
constexpr bool IsDigit(char16_t c) noexcept {
  return c >= u'0' && c <= u'9';
}

// The number of digits of a validated integer part. Strict grouping fixes where the commas
// are: a first group of f = 1..3 digits and g - 1 further groups of ",ddd" make
// size = f + 4(g - 1), so size % 4 = f marks the first comma and size / 4 counts them.
std::int64_t IntegerDigitCount(TextView digits) noexcept {
  std::size_t size = digits.size();
  bool grouped = size > 4 && digits[size % 4] == u',';
  return static_cast<std::int64_t>(grouped ? size - size / 4 : size);
}

// The digits of a number once its leading zeros are dropped: the value is
// 0.d1d2...d(count) * 10^magnitude, so a non-zero value lies in [10^(magnitude-1), 10^magnitude).
struct Significand {
  std::int64_t count = 0;      // 0 for the value zero
  std::int64_t magnitude = 0;  // meaningful only when count > 0
};

// Texts are far shorter than 2^50 units, so the digit counts and the saturated exponent
// (at most 2^40) leave all of the sums below far from the int64 limits. Reads only the
// leading zeros.
Significand Measure(const DecimalNumber& number, int places) noexcept {
  std::int64_t leading_zeros = 0;
  bool found = false;
  for (char16_t c : number.integer_digits) {
    if (c == u'0') {
      ++leading_zeros;
    } else if (c != u',') {
      found = true;
      break;
    }
  }
  if (!found) {
    for (char16_t c : number.fraction_digits) {
      if (c != u'0') {
        found = true;
        break;
      }
      ++leading_zeros;
    }
  }
  if (!found) return {};
  auto fraction = static_cast<std::int64_t>(number.fraction_digits.size());
  std::int64_t count = IntegerDigitCount(number.integer_digits) + fraction - leading_zeros;
  // The digits read as an integer times 10^(exponent - fraction + places); that integer has
  // `count` significant digits.
  return {count, count + number.exponent - fraction + places};
}

// Calls visit(digit) for each digit in order: the integer part without its commas, then the
// fraction.
template <class Visit>
void ForEachDigit(const DecimalNumber& number, Visit&& visit) noexcept {
  for (char16_t c : number.integer_digits) {
    if (c != u',') visit(c - u'0');
  }
  for (char16_t c : number.fraction_digits) visit(c - u'0');
}

// The common shape of a number text, read in one pass: [blanks] [+|-] digits [. digits]
// [blanks] with at most 19 digits in all, so that they fit a uint64 (10^19 - 1 < 2^64).
// Texts of any other shape (grouping, an exponent, more digits, no number at all) give
// nullopt and take the general path, which also decides their errors.
struct PlainNumber {
  bool negative = false;
  std::uint64_t digits = 0;  // integer and fraction digits read as one integer
  int fraction_count = 0;
  int digit_count = 0;
};

// A unit's digit value; above 9 for every unit that is not an ASCII digit.
constexpr unsigned DigitValue(char16_t c) noexcept {
  return static_cast<unsigned>(c) - u'0';
}

// Inline: it is the first step of every conversion.
[[gnu::always_inline]] inline std::optional<PlainNumber> ScanPlainNumber(TextView text) noexcept {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  PlainNumber number;
  while (p != end && IsBlank(*p)) ++p;
  if (p != end && (*p == u'-' || *p == u'+')) number.negative = *p++ == u'-';
  const char16_t* const start = p;
  std::uint64_t digits = 0;
  for (unsigned digit; p != end && (digit = DigitValue(*p)) <= 9; ++p) digits = digits * 10 + digit;
  const char16_t* const point = p;
  if (p != end && *p == u'.') {
    for (unsigned digit; ++p != end && (digit = DigitValue(*p)) <= 9;) digits = digits * 10 + digit;
    const std::ptrdiff_t fraction_count = p - point - 1;
    if (fraction_count > 19) return std::nullopt;
    number.fraction_count = static_cast<int>(fraction_count);
  }
  const std::ptrdiff_t count = (point - start) + number.fraction_count;
  // Unsigned wrap-around in the loops above is harmless: such texts are refused here.
  if (count == 0 || count > 19) return std::nullopt;
  if (p != end) {
    while (p != end && IsBlank(*p)) ++p;
    if (p != end) return std::nullopt;
  }
  number.digits = digits;
  number.digit_count = static_cast<int>(count);
  return number;
}

}  // namespace

std::optional<DecimalNumber> ParseNumberText(TextView text) noexcept {
  const std::size_t n = text.size();
  std::size_t i = 0;
  DecimalNumber number;
  while (i < n && IsBlank(text[i])) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) number.negative = text[i++] == u'-';

  // Integer part with strict grouping: a first run of 1..3 digits when a "," follows it, then
  // groups of exactly 3 after each ",".
  const std::size_t integer_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i < n && text[i] == u',') {
    if (i - integer_start > 3 || i == integer_start) return std::nullopt;
    while (i < n && text[i] == u',') {
      std::size_t group_start = ++i;
      while (i < n && IsDigit(text[i])) ++i;
      if (i - group_start != 3) return std::nullopt;
    }
  }
  number.integer_digits = text.substr(integer_start, i - integer_start);

  if (i < n && text[i] == u'.') {
    std::size_t fraction_start = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    number.fraction_digits = text.substr(fraction_start, i - fraction_start);
  }
  if (number.integer_digits.empty() && number.fraction_digits.empty()) return std::nullopt;

  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative_exponent = text[i++] == u'-';
    if (i == n || !IsDigit(text[i])) return std::nullopt;
    std::int64_t exponent = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      // Saturating keeps a megabyte of exponent digits linear and in range; any exponent
      // beyond the limit already puts the value far outside every target type.
      if (exponent < DecimalNumber::kExponentLimit) exponent = exponent * 10 + (text[i] - u'0');
    }
    if (exponent > DecimalNumber::kExponentLimit) exponent = DecimalNumber::kExponentLimit;
    number.exponent = negative_exponent ? -exponent : exponent;
  }

  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return std::nullopt;
  return number;
}

std::optional<std::uint64_t> ScaledMagnitude(const DecimalNumber& number, int places,
                                             std::uint64_t limit) noexcept {
  Significand sig = Measure(number, places);
  // The result is below 2^64 < 10^20, so a value of 10^20 or more (magnitude above 20) can
  // never be below the limit. Below 0.1 (magnitude under 0) it rounds to zero.
  if (sig.magnitude > 20) return std::nullopt;
  if (sig.count == 0 || sig.magnitude < 0) {
    return limit > 0 ? std::optional<std::uint64_t>(0) : std::nullopt;
  }
  // The scaled value has `whole` digits before its point, counting the leading zeros: those
  // digits form the integer, the next one decides the rounding and the rest only as a sticky
  // bit. Leading zeros add nothing, so at most 20 significant digits meet the checked
  // arithmetic.
  std::int64_t whole = IntegerDigitCount(number.integer_digits) + number.exponent + places;
  std::uint64_t integer = 0;
  int round_digit = 0;
  bool sticky = false;
  bool overflow = false;
  std::int64_t index = 0;
  ForEachDigit(number, [&](int digit) {
    if (index < whole) {
      overflow |= __builtin_mul_overflow(integer, std::uint64_t{10}, &integer) ||
                  __builtin_add_overflow(integer, static_cast<std::uint64_t>(digit), &integer);
    } else if (index == whole) {
      round_digit = digit;
    } else {
      sticky |= digit != 0;
    }
    ++index;
  });
  // Fewer digits than places before the point: zeros follow, at most 20 of them by the
  // magnitude bound above.
  for (; index < whole && !overflow; ++index) {
    overflow = __builtin_mul_overflow(integer, std::uint64_t{10}, &integer);
  }
  if (overflow) return std::nullopt;
  bool up = round_digit > 5 || (round_digit == 5 && (sticky || (integer & 1) != 0));
  if (up && __builtin_add_overflow(integer, std::uint64_t{1}, &integer)) return std::nullopt;
  if (integer >= limit) return std::nullopt;
  return integer;
}

namespace {

// The plain number's digits D with f fraction digits are the value times 10^f. For f <= places
// the scaled value is D * 10^(places - f), exact; otherwise it is D / 10^(f - places), whose
// remainder against half the divisor decides the rounding (the divisor is even, so the half is
// exact), a tie going to the even quotient. f and places are at most 19, so every power is in
// the table.
[[gnu::always_inline]] inline std::optional<std::uint64_t> ScalePlainNumber(
    const PlainNumber& plain, int places) noexcept {
  if (plain.fraction_count <= places) {
    std::uint64_t scaled = 0;
    if (__builtin_mul_overflow(
            plain.digits, kPowersOfTen[static_cast<std::size_t>(places - plain.fraction_count)],
            &scaled)) {
      return std::nullopt;
    }
    return scaled;
  }
  const std::uint64_t divisor =
      kPowersOfTen[static_cast<std::size_t>(plain.fraction_count - places)];
  const std::uint64_t quotient = plain.digits / divisor;
  const std::uint64_t remainder = plain.digits % divisor;
  const std::uint64_t half = divisor / 2;
  const bool up = remainder > half || (remainder == half && (quotient & 1) != 0);
  return quotient + (up ? 1 : 0);
}

}  // namespace

ScaledNumber ReadScaledNumberInFull(TextView text, int places, MagnitudeLimits limits) noexcept {
  ScaledNumber result;
  std::optional<std::uint64_t> magnitude;
  if (const std::optional<PlainNumber> plain = ScanPlainNumber(text)) {
    result.negative = plain->negative;
    magnitude = ScalePlainNumber(*plain, places);
  } else {
    const std::optional<DecimalNumber> number = ParseNumberText(text);
    if (!number) return result;
    result.negative = number->negative;
    magnitude =
        ScaledMagnitude(*number, places, result.negative ? limits.negative : limits.positive);
  }
  if (!magnitude || *magnitude >= (result.negative ? limits.negative : limits.positive)) {
    result.status = ScaledStatus::kOutOfRange;
    return result;
  }
  result.status = ScaledStatus::kValue;
  result.magnitude = *magnitude;
  return result;
}

namespace {

// More significant digits than a double ever needs to round correctly (at most 767 decide a
// halfway case), so a sticky '1' after them stands for every dropped non-zero digit.
constexpr std::int64_t kKeptDigits = 780;

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double TextToDouble(TextView text) {
  // Clinger's fast path: an integer below 2^53 and a power of ten up to 10^22 are both exact,
  // so one division rounds correctly. 15 digits stay below 10^15 < 2^53.
  if (std::optional<PlainNumber> plain = ScanPlainNumber(text); plain && plain->digit_count <= 15) {
    double value = static_cast<double>(plain->digits) / kExactPowers[plain->fraction_count];
    return plain->negative ? -value : value;
  }
  std::optional<DecimalNumber> number = ParseNumberText(text);
  if (!number) RaiseError(kTypeMismatch);
  Significand sig = Measure(*number, 0);
  const double zero = number->negative ? -0.0 : 0.0;
  if (sig.count == 0) return zero;
  // The largest double is below 10^309 and the smallest denormal above 10^-324, so these
  // magnitudes are decided without reading the digits.
  if (sig.magnitude > 310) RaiseError(kOverflow);
  if (sig.magnitude < -330) return zero;

  // The significant digits as text: sign, digits, sticky digit, 'e', exponent.
  char buffer[1 + kKeptDigits + 1 + 1 + 8];
  char* w = buffer;
  if (number->negative) *w++ = '-';
  char* const digits = w;
  bool leading = true;
  bool sticky = false;
  ForEachDigit(*number, [&](int digit) {
    leading = leading && digit == 0;
    if (leading) return;
    if (w - digits < kKeptDigits) {
      *w++ = static_cast<char>('0' + digit);
    } else {
      sticky |= digit != 0;
    }
  });
  if (sticky) *w++ = '1';
  auto kept = static_cast<std::int64_t>(w - digits);
  // value = (kept digits as an integer) * 10^(magnitude - kept)
  auto exponent = static_cast<int>(sig.magnitude - kept);

  // Clinger's fast path again, now for grouped texts and exponents.
  if (kept <= 15 && exponent >= -22 && exponent <= 22) {
    std::uint64_t integer = 0;
    for (const char* p = digits; p != w; ++p)
      integer = integer * 10 + static_cast<unsigned>(*p - '0');
    auto value = static_cast<double>(integer);  // below 10^15 < 2^53: exact
    value = exponent < 0 ? value / kExactPowers[-exponent] : value * kExactPowers[exponent];
    return number->negative ? -value : value;
  }

  *w++ = 'e';
  w = std::to_chars(w, buffer + sizeof buffer, exponent).ptr;
  double value = 0;
  std::from_chars_result result = std::from_chars(buffer, w, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range is an overflow for a value at least 1 and an underflow below it.
    if (sig.magnitude > 0) RaiseError(kOverflow);
    return zero;
  }
  if (result.ec != std::errc() || result.ptr != w) RaiseError(kInternalError);
  if (std::isinf(value)) RaiseError(kOverflow);
  return value;
}

}  // namespace vorlune
