/*
 * Settles by double the limit cases that the ten-thousandths count leaves open.
 */
#include "version2/number_reading.h"

#include "common/number_text.h"

namespace vorlune::v2::detail {

bool NumberReading::AskTheDouble() const {
  return TextToDouble(text_) > kLargestSpelled;
}

}  // namespace vorlune::v2::detail
