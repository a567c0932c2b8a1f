// vorlune_double_text: the number text the component makes of a late-bound double argument.
#include <cmath>
#include <cstring>

#include "common/number_text.h"
#include "vorlune/vorlune_c.h"

extern "C" vorlune_code vorlune_double_text(double value, char* buffer, size_t capacity,
                                            size_t* size) {
  if (size == nullptr || (buffer == nullptr && capacity != 0)) return VORLUNE_INVALID_ARGUMENT;
  if (!std::isfinite(value)) return VORLUNE_NOT_FINITE;
  const auto text = vorlune::DoubleToText(value);
  const vorlune::TextView digits = text.view();
  // The text is ASCII: one byte a unit.
  if (capacity < digits.size() + 1) {
    *size = digits.size() + 1;
    return VORLUNE_BUFFER_TOO_SMALL;
  }
  for (std::size_t i = 0; i < digits.size(); ++i) buffer[i] = static_cast<char>(digits[i]);
  buffer[digits.size()] = '\0';
  *size = digits.size();
  return VORLUNE_OK;
}
