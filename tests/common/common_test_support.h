// Helpers shared by the tests of the shared conversions.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "common/error.h"
#include "common/fixed_text.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"

namespace vorlune::testing {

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

// A readable form of a text for SCOPED_TRACE: UTF-8 with control units and surrogates
// written as \uXXXX.
inline std::string Printable(TextView text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      AppendUtf8(out, TextView(&c, 1));
    }
  }
  return out;
}

}  // namespace vorlune::testing

namespace vorlune {

// GoogleTest prints a failing FixedText as its text rather than as bytes.
template <std::size_t Capacity>
void PrintTo(const FixedText<Capacity>& text, std::ostream* out) {
  *out << '"' << testing::Printable(text.view()) << '"';
}

}  // namespace vorlune
