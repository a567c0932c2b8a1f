// Reference readings of number text for the fuzz targets' checks, written apart from the
// library's parser: the grammar read on ASCII and exact rounding on digit strings.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "vorlune/types.h"

namespace vorlune::fuzz {

// A number split the way the grammar splits it: the value is
// (negative ? -1 : 1) * digits * 10^scale.
struct ReferenceNumber {
  bool negative = false;
  std::string digits;  // the integer digits without separators, then the fraction digits
  std::int64_t scale = 0;
};

// `text` as ASCII bytes; nullopt when it holds any other unit (no number has one).
inline std::optional<std::string> AsAscii(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

namespace detail {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Strict grouping: without "," any run of digits; with it a first group of 1 to 3 digits and
// then groups of exactly 3.
inline bool ValidIntegerPart(const std::string& part) {
  if (part.find(',') == std::string::npos) return true;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = std::min(part.find(',', start), part.size());
    const std::size_t length = end - start;
    if (first ? (length < 1 || length > 3) : length != 3) return false;
    if (end == part.size()) return true;
    start = end + 1;
  }
}

}  // namespace detail

// The grammar's reading of an ASCII text; nullopt when it is not a number:
//   blanks, a sign, integer digits with strict "," grouping or none, a fraction, an exponent,
//   blanks.
// With `trailing_sign` the sign must follow the number instead (the extra form of
// TextToInteger).
inline std::optional<ReferenceNumber> ReferenceParse(const std::string& text,
                                                     bool trailing_sign = false) {
  ReferenceNumber number;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  const auto end_of = [&](std::size_t k, auto predicate) {
    while (k < text.size() && predicate(text[k])) ++k;
    return k;
  };
  i = end_of(i, detail::IsBlank);
  if (!trailing_sign && (at(i) == '+' || at(i) == '-')) number.negative = text[i++] == '-';
  // Nothing that may follow the integer part is a digit or ",", so the longest run is it.
  std::size_t end = end_of(i, [](char c) { return detail::IsDigit(c) || c == ','; });
  std::string integer = text.substr(i, end - i);
  if (!detail::ValidIntegerPart(integer)) return std::nullopt;
  std::erase(integer, ',');
  i = end;
  std::string fraction;
  if (at(i) == '.') {
    end = end_of(i + 1, detail::IsDigit);
    fraction = text.substr(i + 1, end - i - 1);
    i = end;
  }
  if (integer.empty() && fraction.empty()) return std::nullopt;
  std::int64_t exponent = 0;
  if (at(i) == 'e' || at(i) == 'E') {
    ++i;
    bool negative_exponent = false;
    if (at(i) == '+' || at(i) == '-') negative_exponent = text[i++] == '-';
    end = end_of(i, detail::IsDigit);
    if (end == i) return std::nullopt;
    // Saturated far beyond any text length: the value is then far outside every range.
    for (; i < end; ++i)
      exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000'000);
    if (negative_exponent) exponent = -exponent;
  }
  if (trailing_sign) {
    if (at(i) != '+' && at(i) != '-') return std::nullopt;
    number.negative = text[i++] == '-';
  }
  i = end_of(i, detail::IsBlank);
  if (i != text.size()) return std::nullopt;
  number.digits = integer + fraction;
  number.scale = exponent - static_cast<std::int64_t>(fraction.size());
  return number;
}

// |value| * 10^places rounded to the nearest integer, a tie to the even one, done on the digit
// string; nullopt when the result has more than 21 digits (beyond every limit of the readers).
inline std::optional<unsigned __int128> ReferenceScaled(const ReferenceNumber& number, int places) {
  std::string digits = number.digits;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return 0;
  const std::int64_t shift = number.scale + places;
  const auto size = static_cast<std::int64_t>(digits.size());
  std::string integer;
  char round_digit = '0';
  bool sticky = false;
  if (shift >= 0) {
    if (size + shift > 21) return std::nullopt;
    integer = digits + std::string(static_cast<std::size_t>(shift), '0');
  } else if (-shift <= size) {
    integer = digits.substr(0, static_cast<std::size_t>(size + shift));
    const std::string rest = digits.substr(static_cast<std::size_t>(size + shift));
    round_digit = rest[0];
    sticky = rest.find_first_not_of('0', 1) != std::string::npos;
    if (integer.size() > 21) return std::nullopt;
  }
  // else: below 0.1 after scaling, so the rounding digit is a leading zero and the result 0.
  unsigned __int128 value = 0;
  for (const char c : integer) value = value * 10 + static_cast<unsigned>(c - '0');
  if (round_digit > '5' || (round_digit == '5' && (sticky || (value & 1) != 0))) ++value;
  return value;
}

// The number of digits of the whole part of |value| (0 below 1), from the digit string.
inline std::int64_t ReferenceWholeDigits(const ReferenceNumber& number) {
  const std::size_t first = number.digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  const std::int64_t point = static_cast<std::int64_t>(number.digits.size()) + number.scale;
  return std::max<std::int64_t>(0, point - static_cast<std::int64_t>(first));
}

// True when the value is zero (every digit 0).
inline bool ReferenceIsZero(const ReferenceNumber& number) {
  return number.digits.find_first_not_of('0') == std::string::npos;
}

// The value rounded to a double by the C library (correctly rounded); nullopt when it lies
// beyond the double range.
inline std::optional<double> ReferenceDouble(const ReferenceNumber& number) {
  std::string text = number.negative ? "-" : "";
  text += number.digits.empty() ? "0" : number.digits;
  text += 'e';
  text += std::to_string(number.scale);
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace vorlune::fuzz
