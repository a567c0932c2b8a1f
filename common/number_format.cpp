#include <charconv>
#include <cmath>

#include "common/number_text.h"

namespace vorlune {
namespace {

void AppendAscii(ShortText& out, const char* first, const char* last) noexcept {
  for (; first != last; ++first) out.Append(static_cast<char16_t>(*first));
}

// Writes the decimal digits of `value`.
void AppendUnsigned(ShortText& out, std::uint64_t value) noexcept {
  char digits[20];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  AppendAscii(out, digits, end);
}

// |count| of a Currency without overflow for the count -2^63.
std::uint64_t Magnitude(std::int64_t count) noexcept {
  return count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
}

// A Currency's digits: the whole units, then "." and the fraction without trailing zeros
// when there is one.
void AppendCurrency(ShortText& out, Currency value) noexcept {
  std::uint64_t magnitude = Magnitude(value.count());
  std::uint64_t units = magnitude / Currency::kScale;
  auto fraction = static_cast<unsigned>(magnitude % Currency::kScale);
  AppendUnsigned(out, units);
  if (fraction == 0) return;
  out.Append(u'.');
  char digits[4];
  for (int i = 3; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
  int length = 4;
  while (digits[length - 1] == '0') --length;  // fraction != 0 keeps one digit
  AppendAscii(out, digits, digits + length);
}

// A double rounded to 15 significant digits, the way the platform writes numbers.
struct Rounded {
  char digits[15];   // significant digits, without trailing zeros
  int count = 0;     // 1..15; the single digit 0 for zero
  int exponent = 0;  // decimal exponent of the first digit
};

// A whole number below 10^15 rounds to itself; so does a value so close to one that the
// 15th significant digit cannot move. Returns false when the exact path must decide.
bool RoundNearWhole(double magnitude, Rounded& r) noexcept {
  if (!(magnitude >= 0.5 && magnitude < 999999999999999.0)) return false;
  double whole = std::nearbyint(magnitude);  // any rounding mode: only a candidate
  // Both lie below 2^50, where their difference is exact (Sterbenz).
  double distance = std::fabs(magnitude - whole);
  auto integer = static_cast<std::uint64_t>(whole);
  char text[20];
  char* end = std::to_chars(text, text + sizeof text, integer).ptr;
  int digits = static_cast<int>(end - text);
  r.count = digits;
  while (r.count > 1 && text[r.count - 1] == '0') --r.count;
  r.exponent = digits - 1;
  // The value's own integer part has one digit fewer when it lies just below a power of ten
  // (99.99... below 100, 0.99... below 1); its 15th significant digit then stands one place
  // further right.
  bool power_of_ten = r.count == 1 && text[0] == '1';
  int value_digits = magnitude < whole && power_of_ten ? digits - 1 : digits;
  // kHalfUnit[k] = 0.5 * 10^(k - 15), half a unit in the 15th digit of a value with k integer
  // digits. Staying well inside it keeps the inexact constants from deciding a boundary case.
  static constexpr double kHalfUnit[] = {5e-16, 5e-15, 5e-14, 5e-13, 5e-12, 5e-11, 5e-10, 5e-9,
                                         5e-8,  5e-7,  5e-6,  5e-5,  5e-4,  5e-3,  5e-2,  5e-1};
  if (distance != 0 && !(distance < kHalfUnit[value_digits] * 0.9)) return false;
  for (int i = 0; i < r.count; ++i) r.digits[i] = text[i];
  return true;
}

Rounded RoundTo15Digits(double magnitude) noexcept {
  Rounded r;
  if (magnitude == 0) {
    r.digits[0] = '0';
    r.count = 1;
    return r;
  }
  if (RoundNearWhole(magnitude, r)) return r;
  // "d.dddddddddddddde+ddd": 15 significant digits, correctly rounded by to_chars.
  char text[32];
  char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14).ptr;
  r.digits[0] = text[0];
  for (int i = 0; i < 14; ++i) r.digits[i + 1] = text[2 + i];
  r.count = 15;
  while (r.count > 1 && r.digits[r.count - 1] == '0') --r.count;
  // text[16] is 'e', text[17] the exponent's sign, its digits follow.
  std::from_chars(text + 18, end, r.exponent);
  if (text[17] == '-') r.exponent = -r.exponent;
  return r;
}

// Plain notation for decimal exponents -4..14, the exponent form outside (1E-05, 1E+15).
void AppendDouble(ShortText& out, double magnitude) noexcept {
  if (std::isnan(magnitude)) return out.Append(u"NaN");
  if (std::isinf(magnitude)) return out.Append(u"Infinity");
  Rounded r = RoundTo15Digits(magnitude);
  if (r.exponent < -4 || r.exponent > 14) {
    out.Append(static_cast<char16_t>(r.digits[0]));
    if (r.count > 1) {
      out.Append(u'.');
      AppendAscii(out, r.digits + 1, r.digits + r.count);
    }
    out.Append(u'E');
    out.Append(r.exponent < 0 ? u'-' : u'+');
    int e = r.exponent < 0 ? -r.exponent : r.exponent;
    if (e < 10) out.Append(u'0');
    AppendUnsigned(out, static_cast<std::uint64_t>(e));
    return;
  }
  if (r.exponent < 0) {
    out.Append(u'0');
    out.Append(u'.');
    for (int i = -1; i > r.exponent; --i) out.Append(u'0');
    AppendAscii(out, r.digits, r.digits + r.count);
    return;
  }
  int whole = r.exponent + 1;
  for (int i = 0; i < whole; ++i)
    out.Append(i < r.count ? static_cast<char16_t>(r.digits[i]) : u'0');
  if (r.count > whole) {
    out.Append(u'.');
    AppendAscii(out, r.digits + whole, r.digits + r.count);
  }
}

}  // namespace

ShortText CurrencyToText(Currency value) noexcept {
  ShortText out;
  if (value.is_negative()) out.Append(u'-');
  AppendCurrency(out, value);
  return out;
}

ShortText DoubleToText(double value) noexcept {
  ShortText out;
  // Negative zero prints as "0".
  if (std::signbit(value) && value != 0 && !std::isnan(value)) out.Append(u'-');
  AppendDouble(out, std::fabs(value));
  return out;
}

ShortText IntegerToText(std::int32_t value) noexcept {
  ShortText out;
  if (value < 0) out.Append(u'-');
  AppendUnsigned(out, Magnitude(value));
  return out;
}

}  // namespace vorlune
