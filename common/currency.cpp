#include "common/currency.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "common/error.h"

namespace vorlune {

Currency Currency::FromUnits(std::int64_t units) {
  std::int64_t count = 0;
  if (__builtin_mul_overflow(units, kScale, &count)) RaiseError(kOverflow);
  return Currency(count);
}

Currency operator-(Currency a, Currency b) {
  std::int64_t count = 0;
  if (__builtin_sub_overflow(a.count_, b.count_, &count)) RaiseError(kOverflow);
  return Currency(count);
}

Currency operator*(Currency a, std::int64_t factor) {
  std::int64_t count = 0;
  if (__builtin_mul_overflow(a.count_, factor, &count)) RaiseError(kOverflow);
  return Currency(count);
}

double Truncate(double value) noexcept {
  return std::trunc(value);
}

std::int32_t RoundToInt32(double value) {
  // Rejecting everything outside (-2^31 - 1, 2^31) first keeps NaN and the infinities out of
  // the arithmetic below; the last range check catches the ties that round outward.
  constexpr double kBelow = -2147483649.0;
  constexpr double kAbove = 2147483648.0;
  if (!(value > kBelow && value < kAbove)) RaiseError(kOverflow);
  // Below 2^31 in magnitude a double has at least 21 fraction bits, so value - floor(value)
  // is exact and the comparison with one half decides the tie without any rounding mode.
  double floor = std::floor(value);
  double rest = value - floor;
  double rounded = floor;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  if (rounded < -2147483648.0 || rounded > 2147483647.0) RaiseError(kOverflow);
  return static_cast<std::int32_t>(rounded);
}

double CheckedPower(double base, double exponent) {
  constexpr int kChecked = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  // The caller's own pending flags survive the check.
  std::fexcept_t saved;
  std::fegetexceptflag(&saved, kChecked);
  std::feclearexcept(kChecked);
  // Volatile accesses keep the compiler from folding or moving the power out from between
  // the flag operations, which it does not know to depend on.
  volatile double in_base = base;
  volatile double in_exponent = exponent;
  volatile double result = std::pow(in_base, in_exponent);
  int raised = std::fetestexcept(kChecked);
  std::fesetexceptflag(&saved, kChecked);
  if (raised & FE_INVALID) RaiseError(kInvalidArgument);
  if (raised & FE_DIVBYZERO) RaiseError(kDivisionByZero);
  if (raised & FE_OVERFLOW) RaiseError(kOverflow);
  return result;
}

}  // namespace vorlune
