// Helpers shared by the tests of the shared conversions.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "common/error.h"
#include "common/fixed_text.h"
#include "tests/support/box_recorder.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"

namespace vorlune::test_support {

// The number of the AutomationError that `f` raises, or 0 when it returns normally.
template <class F>
std::int32_t RaisedError(F&& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace vorlune::test_support

namespace vorlune {

// GoogleTest prints a failing FixedText as its text rather than as bytes.
template <std::size_t Capacity>
void PrintTo(const FixedText<Capacity>& text, std::ostream* out) {
  *out << test_support::Printable(text.view());
}

}  // namespace vorlune
