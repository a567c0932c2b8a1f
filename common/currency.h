// Currency: the automation fixed-point type, a signed 64-bit count of ten-thousandths.
#pragma once

#include <compare>
#include <cstdint>

namespace vorlune {

class Currency {
 public:
  static constexpr std::int64_t kScale = 10000;  // counts per unit
  static constexpr int kPlaces = 4;              // decimal places of a count

  constexpr Currency() noexcept = default;
  static constexpr Currency FromCount(std::int64_t count) noexcept { return Currency(count); }

  constexpr std::int64_t count() const noexcept { return count_; }
  constexpr bool is_negative() const noexcept { return count_ < 0; }

  // The count divided by 10000 (rounded to the nearest double).
  double ToDouble() const noexcept { return static_cast<double>(count_) / kScale; }

  // Exact on the count; raises error 6 when the result leaves the range.
  friend Currency operator-(Currency a, Currency b);

  friend constexpr bool operator==(Currency, Currency) noexcept = default;
  friend constexpr auto operator<=>(Currency, Currency) noexcept = default;

 private:
  constexpr explicit Currency(std::int64_t count) noexcept : count_(count) {}
  std::int64_t count_ = 0;
};

// Counts run from -2^63 to 2^63 - 1, so the first magnitude outside the range is 2^63 for a
// positive value and 2^63 + 1 for a negative one.
constexpr std::uint64_t CurrencyMagnitudeLimit(bool negative) noexcept {
  return (std::uint64_t{1} << 63) + (negative ? 1 : 0);
}

// The Currency of a sign and a magnitude in ten-thousandths below CurrencyMagnitudeLimit.
// Modular negation (defined since C++20) gives the count -2^63 for the magnitude 2^63.
constexpr Currency CurrencyFromMagnitude(bool negative, std::uint64_t magnitude) noexcept {
  return Currency::FromCount(static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude));
}

// Truncation toward zero to a whole number of units. A Currency has no negative zero, so
// -0.5 gives 0.
constexpr Currency Truncate(Currency value) noexcept {
  return Currency::FromCount(value.count() / Currency::kScale * Currency::kScale);
}

}  // namespace vorlune
