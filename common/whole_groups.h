// The groups of three digits of a whole part below 10^15, from the highest down, for the
// writers that spell them straight into their place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlune::detail {

// How many groups `whole` (below 10^15) has: 1 up to 999 ... 5 from 10^12 on.
constexpr std::size_t GroupCount(std::uint64_t whole) noexcept {
  return std::size_t{1} + (whole >= 1000) + (whole >= 1'000'000) + (whole >= 1'000'000'000) +
         (whole >= 1'000'000'000'000);
}

// Calls `put(out, group, position)` for each group above the lowest of a whole part below
// 10^15 taken as `groups` groups (1 to 5: its own GroupCount, or more when its text has leading
// zeros, whose groups are zero), from the highest down (position 4 for the trillions ... 1 for
// the thousands; a group of zeros is passed too), with `out` the end of what was written so
// far and the new end returned; returns the lowest group. Each step takes its groups off the
// value with a multiply by a reciprocal, so that neither a division chain nor an array of
// groups is needed and few values are live. The steps go by `groups`, not by the value's
// magnitude: a count taken from the text's length is known long before the value, and a
// mispredicted step is found out at once.
template <class Unit, class Put>
[[gnu::always_inline]] inline std::uint32_t PutHigherGroups(Unit*& out, std::uint64_t whole,
                                                            std::size_t groups,
                                                            Put&& put) noexcept {
  std::uint64_t below_billions = whole;
  if (groups >= 4) {
    const auto billions = static_cast<std::uint32_t>(whole / 1'000'000'000);  // below 10^6
    below_billions -= std::uint64_t{billions} * 1'000'000'000;
    if (groups == 5) out = put(out, billions / 1000, 4);
    out = put(out, billions % 1000, 3);
  }
  auto rest = static_cast<std::uint32_t>(below_billions);  // below 10^9
  if (groups >= 3) {
    const std::uint32_t millions = rest / 1'000'000;
    rest -= millions * 1'000'000;
    out = put(out, millions, 2);
  }
  if (groups >= 2) {
    const std::uint32_t thousands = rest / 1000;
    rest -= thousands * 1000;
    out = put(out, thousands, 1);
  }
  return rest;
}

// The groups a whole part written with `digits` digits (0 to 19, leading zeros included) is
// taken as having; its value is below 10^15, so five at most. One load from a table.
inline constexpr std::uint8_t kGroupsOfDigits[20] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3,
                                                     4, 4, 4, 5, 5, 5, 5, 5, 5, 5};
constexpr std::size_t GroupsOfDigits(std::size_t digits) noexcept {
  return kGroupsOfDigits[digits];
}

}  // namespace vorlune::detail
