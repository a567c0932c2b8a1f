// The double formatters against printf's 15-digit rounding on random and near-whole values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "common/number_text.h"
#include "common_test_support.h"
#include "tests/reference/text_procedures.h"

namespace vorlune {
namespace {

using reference::NumberToSignedText;

// The text the formatters should write, built from glibc's correctly rounded "%.14e".
std::u16string ReferenceText(double value, bool sign_position) {
  char scientific[40];
  std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
  std::string digits;
  digits += scientific[0];
  digits.append(scientific + 2, 14);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = std::atoi(scientific + 17);
  std::string out;
  if (value < 0) {
    out += '-';
  } else if (sign_position) {
    out += ' ';
  }
  if (value == 0) {
    out += '0';
  } else if (exponent < -4 || exponent > 14) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += e;
  } else if (exponent < 0) {
    out += sign_position ? "." : "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += '.';
      out.append(digits, whole);
    }
  }
  return std::u16string(out.begin(), out.end());
}

TEST(NumberFormatSweep, DoublesMatchPrintfRounding) {
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> ulps(-8, 8);
  std::uniform_int_distribution<int> power(-30, 30);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 1000000; ++i) {
    double value = 0;
    switch (kind(rng)) {
      case 0:  // a few units in the last place from a whole number or a power of ten
        value = std::nextafter(std::round(unit(rng) * std::pow(10.0, power(rng) / 2)), 0.0);
        for (int k = ulps(rng); k != 0; k += k > 0 ? -1 : 1) {
          value = std::nextafter(value, k > 0 ? INFINITY : 0.0);
        }
        break;
      case 1:  // a decimal fraction of a few places, as the fraction steps compute them
        value = std::round(unit(rng) * 1e4) / 1e4 * std::pow(10.0, power(rng) / 6);
        break;
      case 2:  // any finite double
        value = std::bit_cast<double>(bits(rng));
        if (!std::isfinite(value)) continue;
        break;
      default:  // plain magnitudes around the notation bounds
        value = unit(rng) * std::pow(10.0, power(rng));
        break;
    }
    if (kind(rng) == 0) value = -value;
    SCOPED_TRACE(test_support::Printable(ReferenceText(value, true)));
    ASSERT_EQ(NumberToSignedText(value), ReferenceText(value, true)) << value;
    ASSERT_EQ(DoubleToText(value), ReferenceText(value, false)) << value;
  }
}

}  // namespace
}  // namespace vorlune
