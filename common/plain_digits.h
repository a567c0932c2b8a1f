// The number texts nearly every call reads, read inline ahead of the full reader: plain ASCII
// digits with an optional point and a short fraction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vorlune/types.h"

namespace vorlune {

// 10^0 to 10^19, all that a uint64 holds.
inline constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                                 10ULL,
                                                 100ULL,
                                                 1000ULL,
                                                 10000ULL,
                                                 100000ULL,
                                                 1000000ULL,
                                                 10000000ULL,
                                                 100000000ULL,
                                                 1000000000ULL,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};

// A plain text's integer digits and its fraction digits, the fraction in 10^-places.
struct PlainParts {
  std::uint64_t whole;
  std::uint64_t fraction;
};

// ASCII digits with at most one '.', at most `places` digits after it and at most
// 19 - places before it (`places` 0..19): its parts, exact, with whole * 10^places + fraction
// below 10^19, no rounding. nullopt for every other text (blanks, a sign, grouping, an
// exponent, more digits), which the full reader decides.
[[gnu::always_inline]] inline std::optional<PlainParts> ReadPlainParts(TextView text,
                                                                       int places) noexcept {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  // A count of more than 19 digits wraps the parts, harmlessly: the counts below refuse it.
  PlainParts parts{0, 0};
  std::size_t i = 0;
  for (unsigned digit; i < size && (digit = static_cast<unsigned>(units[i]) - u'0') <= 9; ++i) {
    parts.whole = parts.whole * 10 + digit;
  }
  const std::size_t integer = i;  // the integer digits
  std::size_t fraction = 0;
  if (i != size) {
    if (units[i] != u'.') return std::nullopt;
    for (unsigned digit; ++i < size && (digit = static_cast<unsigned>(units[i]) - u'0') <= 9;) {
      parts.fraction = parts.fraction * 10 + digit;
    }
    if (i != size) return std::nullopt;
    fraction = size - integer - 1;
  }
  const auto scale = static_cast<std::size_t>(places);
  // A text needs a digit in one of the parts.
  if (integer + fraction == 0 || fraction > scale || integer + scale > 19) return std::nullopt;
  parts.fraction *= kPowersOfTen[scale - fraction];
  return parts;
}

// The same text read as the value times 10^places.
[[gnu::always_inline]] inline std::optional<std::uint64_t> ReadPlainMagnitude(TextView text,
                                                                              int places) noexcept {
  const std::optional<PlainParts> parts = ReadPlainParts(text, places);
  if (!parts) return std::nullopt;
  return parts->whole * kPowersOfTen[static_cast<std::size_t>(places)] + parts->fraction;
}

}  // namespace vorlune
