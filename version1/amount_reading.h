// ReadAmount: the whole part and the hundredths of a version-1 amount, or the failure that
// spelling it would meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/plain_digits.h"
#include "common/whole_groups.h"
#include "vorlune/types.h"

namespace vorlune::v1::detail {

// The scale words reach Trillion: five groups, whole parts below 10^15.
inline constexpr int kMaxWholeDigits = 15;
inline constexpr std::uint64_t kWholeLimit = 1'000'000'000'000'000;
inline constexpr std::uint64_t kHundredthsPerUnit = 100;

struct Amount {
  std::uint64_t whole;      // below kWholeLimit
  std::int32_t hundredths;  // 0..99
  // The whole part's groups (GroupCount), from the text's digits when it was read plainly:
  // those are known long before the value.
  std::uint8_t groups = static_cast<std::uint8_t>(vorlune::detail::GroupCount(whole));
};

// The whole part and the hundredths from the exact decimal value of `sNumber`, the value
// rounded to hundredths once, a tie to the even one, so that hundredths reaching 100 carry into
// the whole part (ReadAmount below reads plain digits inline and leaves the rest to this). A zero
// written with a sign ("-0") is zero.
//
// Raises what spelling the amount fails with: error 13 for text that is not a number, for a
// whole part of 10^15 or more (its exponent form fails the digit reading) and for most
// negative amounts (the sign lands in a group); error 5 for a negative amount whose whole part
// has 3, 6, 9 ... digits (the cut before the sign starts before the text); error 6 for a value
// beyond the double range. Never allocates.
Amount ReadAmountInFull(TextView sNumber);

// The amount of plain digits, which nearly every call reads, inline; nullopt for every other
// text, which ReadAmountInFull decides.
// In UTF-16 units or UTF-8 bytes.
template <class View>
[[gnu::always_inline]] inline std::optional<Amount> ReadPlainAmount(View sNumber) noexcept {
  const std::optional<PlainParts> parts = ReadPlainParts(sNumber, 2);
  if (!parts || parts->whole >= kWholeLimit) return std::nullopt;
  // Leading zeros are digits but make no groups (rare: they take the count from the value).
  const std::size_t groups = parts->digits <= 1 || sNumber[0] != '0'
                                 ? vorlune::detail::GroupsOfDigits(parts->digits)
                                 : vorlune::detail::GroupCount(parts->whole);
  return Amount{parts->whole, static_cast<std::int32_t>(parts->fraction),
                static_cast<std::uint8_t>(groups)};
}

// ReadAmount, inline for plain digits.
[[gnu::always_inline]] inline Amount ReadAmount(TextView sNumber) {
  if (const std::optional<Amount> amount = ReadPlainAmount(sNumber)) return *amount;
  return ReadAmountInFull(sNumber);
}

}  // namespace vorlune::v1::detail
