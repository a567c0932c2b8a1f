// The floating-point std::to_chars and std::from_chars for the WebAssembly build, whose C++
// library (Emscripten 3.1.6's libc++) lacks them. Force-included there (cmake/emscripten.cmake)
// so that the shared sources stay as they are. Both go through the C library's printf and
// strtod, which in Emscripten (musl) are correctly rounded, ties to even, as the standard's
// functions are; the "C" locale is the only one the module has.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace std {

// Scientific, fixed or general form with `precision` digits, as printf's %e, %f and %g.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) noexcept {
  const char* spec = format == chars_format::fixed     ? "%.*f"
                     : format == chars_format::general ? "%.*g"
                     : format == chars_format::hex     ? "%.*a"
                                                       : "%.*e";
  // Room for any value the converters write (at most 17 digits and an exponent); a longer
  // form is reported as too large.
  char text[512];
  const int length = std::snprintf(text, sizeof text, spec, precision, value);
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
