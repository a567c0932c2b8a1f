// Currency: the automation fixed-point type, a signed 64-bit count of ten-thousandths.
#pragma once

#include <compare>
#include <cstdint>

namespace vorlune {

class Currency {
 public:
  static constexpr std::int64_t kScale = 10000;  // counts per unit

  constexpr Currency() noexcept = default;
  static constexpr Currency FromCount(std::int64_t count) noexcept { return Currency(count); }
  // A whole number of units; raises error 6 outside the range.
  static Currency FromUnits(std::int64_t units);

  constexpr std::int64_t count() const noexcept { return count_; }
  constexpr bool is_negative() const noexcept { return count_ < 0; }
  constexpr bool is_zero() const noexcept { return count_ == 0; }
  constexpr bool is_whole() const noexcept { return count_ % kScale == 0; }

  // The count divided by 10000 (rounded to the nearest double).
  double ToDouble() const noexcept { return static_cast<double>(count_) / kScale; }

  // Exact on the count; raise error 6 when the result leaves the range.
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator*(Currency a, std::int64_t factor);

  friend constexpr bool operator==(Currency, Currency) noexcept = default;
  friend constexpr auto operator<=>(Currency, Currency) noexcept = default;

 private:
  constexpr explicit Currency(std::int64_t count) noexcept : count_(count) {}
  std::int64_t count_ = 0;
};

// Truncation toward zero to a whole number of units. A Currency has no negative zero, so
// -0.5 gives 0.
constexpr Currency Truncate(Currency value) noexcept {
  return Currency::FromCount(value.count() / Currency::kScale * Currency::kScale);
}

// Truncation toward zero of a double (std::trunc).
double Truncate(double value) noexcept;

// Rounds to the nearest signed 32-bit integer, a tie to the even one (12.5 -> 12, 13.5 -> 14).
// Raises error 6 for NaN or a value outside the 32-bit range.
std::int32_t RoundToInt32(double value);

// base raised to exponent, then the floating-point status is checked: an invalid operation
// raises error 5, a division by zero error 11, an overflow error 6. 10 to a whole power up to
// 22 is exact. The caller's own pending floating-point flags are left as they were.
double CheckedPower(double base, double exponent);

}  // namespace vorlune
