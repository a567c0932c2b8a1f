// The floating-point std::to_chars and std::from_chars for the WebAssembly build, whose C++
// library (Emscripten 3.1.6's libc++) lacks them. Force-included there (cmake/emscripten.cmake)
// so that the shared sources stay as they are. Both are correctly rounded, ties to even, as the
// standard's functions are: the C library's printf and strtod (musl's) are, and so is the exact
// integer path that spares the common scientific forms printf's slower digit generation. The
// "C" locale is the only one the module has.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorlune::wasm {

using Wide = unsigned __int128;

// 10^0 .. 10^38, all below 2^128.
struct PowersOfTen {
  Wide value[39];
  constexpr PowersOfTen() : value() {
    value[0] = 1;
    for (int i = 1; i < 39; ++i) value[i] = value[i - 1] * 10;
  }
};
inline constexpr PowersOfTen kPowersOfTen;

// The significand of `value` (finite, above 0) rounded to `digits` decimal digits (1..18),
// ties to even, as D with value ~ D * 10^(exponent - digits + 1). value = m * 2^e exactly, so
// D = round(m * 2^e * 10^q) with q = digits - 1 - exponent is a quotient of two integers;
// false when either is 2^127 or more (values far from 1: printf takes them).
inline bool RoundedDigits(double value, int digits, std::uint64_t& rounded,
                          int& exponent) noexcept {
  int binary = 0;
  const auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(value, &binary), 53));
  const int e = binary - 53;
  // value lies in [2^(binary-1), 2^binary): floor((binary - 1) * log10(2)) is its decimal
  // exponent or one less (78913 / 2^18 is log10(2) to within what these exponents need).
  exponent = ((binary - 1) * 78913) >> 18;
  const Wide* ten = kPowersOfTen.value;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int q = digits - 1 - exponent;
    if (q > 38 || q < -38 || e > 70 || e < -120) return false;
    Wide numerator = m;
    if (q >= 0 && __builtin_mul_overflow(numerator, ten[q], &numerator)) return false;
    if (e >= 0) {
      if (numerator >> (127 - e) != 0) return false;
      numerator <<= e;
    }
    // numerator / denominator, the denominator 10^-q * 2^-e: a shift when it is a power of 2.
    Wide quotient = 0;
    Wide remainder = 0;
    Wide denominator = 0;
    const int shift = e < 0 ? -e : 0;
    if (q >= 0) {
      quotient = numerator >> shift;
      remainder = numerator - (quotient << shift);
      denominator = Wide{1} << shift;
    } else {
      if (ten[-q] >> (127 - shift) != 0) return false;
      denominator = ten[-q] << shift;
      quotient = numerator / denominator;
      remainder = numerator - quotient * denominator;
    }
    // The exponent is right when the value before rounding has exactly `digits` digits.
    if (quotient >= ten[digits]) {
      ++exponent;
      continue;
    }
    if (quotient < ten[digits - 1]) {
      --exponent;
      continue;
    }
    const Wide rest = denominator - remainder;
    if (remainder > rest || (remainder == rest && (quotient & 1) != 0)) ++quotient;
    if (quotient == ten[digits]) {  // 9.99...5 rounds up to the next power of ten
      quotient /= 10;
      ++exponent;
    }
    rounded = static_cast<std::uint64_t>(quotient);
    return true;
  }
  return false;
}

// printf's "%.*e" of `value` into `out` (room for 32 bytes) by RoundedDigits; its length, or
// 0 where that path does not apply.
inline int ScientificExact(char* out, double value, int precision) noexcept {
  if (!(value != 0 && std::isfinite(value)) || precision < 0 || precision > 17) return 0;
  char* p = out;
  if (value < 0) *p++ = '-';
  std::uint64_t rounded = 0;
  int exponent = 0;
  if (!RoundedDigits(std::fabs(value), precision + 1, rounded, exponent)) return 0;
  char digits[20];
  for (int i = precision; i >= 0; --i, rounded /= 10)
    digits[i] = static_cast<char>('0' + rounded % 10);
  *p++ = digits[0];
  if (precision > 0) {
    *p++ = '.';
    std::memcpy(p, digits + 1, static_cast<std::size_t>(precision));
    p += precision;
  }
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<int>(p - out);
}

}  // namespace vorlune::wasm

namespace std {

// Scientific, fixed or general form with `precision` digits, as printf's %e, %f and %g.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) noexcept {
  const char* pattern = format == chars_format::fixed     ? "%.*f"
                        : format == chars_format::general ? "%.*g"
                        : format == chars_format::hex     ? "%.*a"
                                                          : "%.*e";
  // Room for any value the converters write (at most 17 digits and an exponent); a longer
  // form is reported as too large.
  char text[512];
  int length = format == chars_format::scientific
                   ? vorlune::wasm::ScientificExact(text, value, precision)
                   : 0;
  if (length == 0) length = std::snprintf(text, sizeof text, pattern, precision, value);
  if (length < 0 || static_cast<size_t>(length) >= sizeof text || length > last - first)
    return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc()};
}

// The decimal form [-]digits[.digits][(e|E)[+|-]digits]. A value beyond the double range, or
// one that rounds to zero from nonzero digits, is out of range and leaves `value` unchanged.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) noexcept {
  const char* p = first;
  auto digits = [&p, last] {
    const char* start = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p - start;
  };
  if (p != last && *p == '-') ++p;
  const char* mantissa = p;
  long count = digits();
  if (p != last && *p == '.') {
    ++p;
    count += digits();
  }
  if (count == 0) return {first, errc::invalid_argument};
  bool nonzero = false;
  for (const char* q = mantissa; q != p; ++q) nonzero |= *q >= '1' && *q <= '9';
  const char* end = p;
  if (p != last && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != last && (*p == '+' || *p == '-')) ++p;
    if (digits() > 0) end = p;
  }
  char text[1024];
  if (end - first >= static_cast<long>(sizeof text)) return {first, errc::invalid_argument};
  std::memcpy(text, first, static_cast<size_t>(end - first));
  text[end - first] = '\0';
  const double read = std::strtod(text, nullptr);
  if (std::isinf(read) || (read == 0 && nonzero)) return {end, errc::result_out_of_range};
  value = read;
  return {end, errc()};
}

}  // namespace std
