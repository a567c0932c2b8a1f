/*
 * Subtracts the raw ten-thousandths, so nothing is rescaled or rounded: 15000 - 2500 gives 12500.
 */
#include "common/currency.h"

#include "common/error.h"

namespace vorlune {

Currency operator-(Currency a, Currency b) {
  std::int64_t count = 0;
  if (__builtin_sub_overflow(a.count_, b.count_, &count)) RaiseError(kOverflow);
  return Currency(count);
}

}  // namespace vorlune
