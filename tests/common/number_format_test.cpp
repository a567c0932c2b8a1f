/*
 * Pins the exact texts that the formatters write for Currency counts, doubles and 32-bit integers,
 * up to the ends of each range. Most tests walk a table of inputs and expected texts, with the
 * input in the trace so that a failing row can be told from the others. Two styles are held apart:
 * CurrencyToText and DoubleToText write "0.5", while NumberToSignedText writes " .5", with a
 * position for the sign and no zero before the point. The last test feeds written texts back to
 * the readers, which ties both directions together.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/currency.h"
#include "common/number_text.h"
#include "common_test_support.h"
#include "tests/reference/text_procedures.h"

namespace vorlune {
namespace {

using reference::NumberToSignedText;
using reference::TextToCurrency;

using test_support::Printable;
using test_support::RaisedError;

// A count is in ten-thousandths, so 10000 is one whole unit and the largest count reads
// 922337203685477.5807.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinCount = std::numeric_limits<std::int64_t>::min();

TEST(CurrencyToText, WritesDigitsWithoutSpaceOrGrouping) {
  struct Case {
    std::int64_t count;
    TextView expected;
  };
  // Trailing zeros of the four places go, and the point goes with the last of them: 122500 is
  // 12.2500 and gives "12.25", 1230000 gives "123". The magnitude of kMinCount is 2^63, which a
  // signed 64-bit integer cannot hold, so negating the count before writing its digits would break
  // that row.
  const Case cases[] = {
      {0, u"0"},
      {-50000, u"-5"},
      {1230000, u"123"},
      {122500, u"12.25"},
      {5000, u"0.5"},
      {-5000, u"-0.5"},
      {625, u"0.0625"},
      {9223372036854760000, u"922337203685476"},
      {kMaxCount, u"922337203685477.5807"},
      {kMinCount, u"-922337203685477.5808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(CurrencyToText(Currency::FromCount(c.count)), c.expected);
  }
}

TEST(DoubleToText, WritesFifteenDigitsPlainOrExponent) {
  struct Case {
    double value;
    TextView expected;
  };
  // The notation follows from the value after rounding to 15 significant digits: plain from 0.0001
  // up to below 10^15, an exponent of at least two digits elsewhere. 0.1 + 0.2 is slightly above
  // 0.3 and loses its excess in the rounding. Negative zero is written without a sign.
  const Case cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {5.0, u"5"},
      {-5.0, u"-5"},
      {1234.0, u"1234"},
      {-12.5, u"-12.5"},
      {0.1 + 0.2, u"0.3"},
      {0.001, u"0.001"},
      {0.0001, u"0.0001"},  // the smallest plain magnitude
      {0.00001, u"1E-05"},
      {0.000012345, u"1.2345E-05"},
      {123456789012345.6, u"123456789012346"},
      {999999999999999.0, u"999999999999999"},
      {999999999999999.5, u"1E+15"},  // rounding to 15 digits reaches 10^15
      {1e15, u"1E+15"},
      {-1e15, u"-1E+15"},
      {1234567890123456.0, u"1.23456789012346E+15"},
      {1e100, u"1E+100"},
      {DBL_MAX, u"1.79769313486232E+308"},
      {-DBL_MAX, u"-1.79769313486232E+308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
      {std::numeric_limits<double>::quiet_NaN(), u"NaN"},
      {std::numeric_limits<double>::infinity(), u"Infinity"},
      {-std::numeric_limits<double>::infinity(), u"-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DoubleToText(c.value), c.expected);
  }
}

TEST(IntegerToText, WritesSignAndDigits) {
  EXPECT_EQ(IntegerToText(0), u"0");
  EXPECT_EQ(IntegerToText(89), u"89");
  EXPECT_EQ(IntegerToText(-1), u"-1");
  EXPECT_EQ(IntegerToText(std::numeric_limits<std::int32_t>::max()), u"2147483647");
  // The magnitude 2147483648 has no positive 32-bit counterpart.
  EXPECT_EQ(IntegerToText(std::numeric_limits<std::int32_t>::min()), u"-2147483648");
}

TEST(NumberToSignedText, WritesCurrencyWithSignPosition) {
  struct Case {
    std::int64_t count;
    TextView expected;
  };
  // Zeros between the point and the first digit stay, so a count of 1 gives " .0001".
  const Case cases[] = {
      {2500, u" .25"},
      {-2500, u"-.25"},
      {0, u" 0"},
      {250000, u" 25"},
      {625, u" .0625"},
      {5000, u" .5"},
      {1, u" .0001"},
      {-125000, u"-12.5"},
      {kMaxCount, u" 922337203685477.5807"},
      {kMinCount, u"-922337203685477.5808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(NumberToSignedText(Currency::FromCount(c.count)), c.expected);
  }
}

TEST(NumberToSignedText, WritesDoubleRoundedToFifteenDigits) {
  struct Case {
    double value;
    TextView expected;
  };
  // A carry may lengthen the whole part: 99999999999999.95 rounds up at its 15th digit to 10^14,
  // which still has 15 digits and so stays plain.
  const Case cases[] = {
      {2.9999999999999996, u" 3"},  // a unit in the last place below 3
      {51.00000000000001, u" 51"},
      {3.0, u" 3"},
      {0.25, u" .25"},
      {-0.25, u"-.25"},
      {0.0, u" 0"},
      {-0.0, u" 0"},
      {25.0, u" 25"},
      {-1234.5, u"-1234.5"},
      {0.0001, u" .0001"},
      {-0.00001, u"-1E-05"},
      {1e15, u" 1E+15"},
      {999999999999999.0, u" 999999999999999"},
      // just below a power of ten the 15th digit is one place further right
      {99.99999999999994, u" 99.9999999999999"},
      {99.99999999999999, u" 100"},
      {999.9999999999994, u" 999.999999999999"},
      {9.999999999999996, u" 10"},
      {0.9999999999999996, u" 1"},
      {1000.0000000000002, u" 1000"},
      {99999999999999.95, u" 100000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumberToSignedText(c.value), c.expected);
  }
}

TEST(NumberToSignedText, WritesEveryFourPlaceFractionAsItsDigits) {
  // A fraction of c ten-thousandths, scaled by 10 to the number of its places, lies within a
  // few units in the last place of the whole number c without trailing zeros; fifteen digits
  // write it as that number.
  for (std::int64_t count = 1; count < 10000; ++count) {
    std::u16string places = std::u16string(NumberToSignedText(Currency::FromCount(count)).view());
    // The space and the point are not places, hence the 2. Counts below 10000 have no whole part,
    // so the result is 1 to 4 and a valid index into kPowers. For 2500 the text " .25" gives 2,
    // the product is 0.25 * 100, and " 25" is expected.
    int exponent = static_cast<int>(places.size()) - 2;
    constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
    double product = Currency::FromCount(count).ToDouble() * kPowers[exponent];
    // The loop below ends because count starts at 1; a zero would divide forever.
    std::int64_t digits = count;
    while (digits % 10 == 0) digits /= 10;
    std::u16string expected = u" " + std::u16string(IntegerToText(static_cast<int>(digits)).view());
    ASSERT_EQ(NumberToSignedText(product), expected) << count;
  }
}

TEST(NumberToSignedText, ReadsTextWithTextToDouble) {
  EXPECT_EQ(NumberToSignedText(TextView(u"0.25")), u" .25");
  EXPECT_EQ(NumberToSignedText(TextView(u" -12 ")), u"-12");
  EXPECT_EQ(RaisedError([] { NumberToSignedText(TextView(u"abc")); }), kTypeMismatch);
  EXPECT_EQ(RaisedError([] { NumberToSignedText(TextView(u"1e400")); }), kOverflow);
}

TEST(NumberFormat, ReadsBackWhatItWrites) {
  // Every formatter's output is a number text again, with the value it was given (to 15
  // digits for doubles); the converters rely on this when they read a result back.
  const std::int64_t counts[] = {0, 1, -1, 2500, -2500, 625, 123456789, kMaxCount, kMinCount};
  for (std::int64_t count : counts) {
    SCOPED_TRACE(count);
    Currency value = Currency::FromCount(count);
    // Currency must come back exactly, since the text carries all four places.
    EXPECT_EQ(TextToCurrency(CurrencyToText(value)), value);
    EXPECT_EQ(TextToCurrency(NumberToSignedText(value)), value);
  }
  // DBL_MAX is left out: written with 15 digits it lies above DBL_MAX and reads as overflow.
  const double doubles[] = {0.0, 3.0, -0.25, 1e-5, 1.5e-300, 123456789012345.0, 1e15, 1e300};
  for (double value : doubles) {
    SCOPED_TRACE(value);
    char fifteen_digits[32];
    std::snprintf(fifteen_digits, sizeof fifteen_digits, "%.14e", value);
    // Fifteen digits need not identify a double, so the comparison is with the rounded value:
    // "%.14e" writes one digit before the point and fourteen after it.
    double expected = std::strtod(fifteen_digits, nullptr);
    EXPECT_EQ(TextToDouble(DoubleToText(value)), expected);
    EXPECT_EQ(TextToDouble(NumberToSignedText(value)), expected);
  }
}

}  // namespace
}  // namespace vorlune
