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

// ASCII digits with at most one '.', at most `places` digits after it and at most
// 19 - places before it (`places` 0..19), read as the value times 10^places: exact, below
// 10^19, no rounding. nullopt for every other text (blanks, a sign, grouping, an exponent, more
// digits), which the full reader decides.
[[gnu::always_inline]] inline std::optional<std::uint64_t> ReadPlainMagnitude(
    TextView text, int places) noexcept {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  std::uint64_t digits = 0;
  std::size_t point = size;  // where the '.' stands; `size` for none
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned digit = static_cast<unsigned>(units[i]) - u'0';
    if (digit <= 9) {
      // Wraps only for texts of more than 19 digits, which the counts below refuse.
      digits = digits * 10 + digit;
    } else if (units[i] == u'.' && point == size) {
      point = i;
    } else {
      return std::nullopt;
    }
  }
  const std::size_t fraction = point == size ? 0 : size - point - 1;
  const auto scale = static_cast<std::size_t>(places);
  // `point` counts the integer digits; a text needs a digit in one of the parts.
  if (point + fraction == 0 || fraction > scale || point + scale > 19) return std::nullopt;
  return digits * kPowersOfTen[scale - fraction];
}

}  // namespace vorlune
