// The shipped reading of the number text, and the reference DoNumber, DoDecimal and GetLenDeci
// that the sweeps check it against.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/number_text.h"
#include "tests/reference/text_procedures.h"
#include "tests/reference/version2_procedures.h"
#include "tests/version2/v2_test_support.h"
#include "version2/number_reading.h"

namespace vorlune::v2::detail {
namespace {

using reference::TextToCurrency;
using reference::v2::DoDecimal;
using reference::v2::DoNumber;
using reference::v2::GetLenDeci;
using test_support::BoxRecorder;
using test_support::kDoDecimalOverflow;
using test_support::kDoNumberOverflow;
using test_support::Printable;
using test_support::ShownBox;

// What a reading gives: a value, or the number of the failure it raised.
struct Outcome {
  // A failed call leaves `value` at 0 and a successful one leaves `error` at 0, so comparing both
  // fields never mixes up a failure with a genuine 0.
  std::int64_t value = 0;
  std::int32_t error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& o, std::ostream* out) {
    *out << (o.error != 0 ? "error " + std::to_string(o.error) : std::to_string(o.value));
  }
};

// Turns a call into something comparable: a bool result becomes 0 or 1, and an AutomationError
// becomes its number. Exceptions of other types pass through and fail the test.
template <class F>
Outcome OutcomeOf(F&& f) {
  try {
    return {static_cast<std::int64_t>(f()), 0};
  } catch (const AutomationError& e) {
    return {0, e.number()};
  }
}

// The reading decides the limit without a double where it can; it must agree with the double
// everywhere, above all around the midpoint between 922337203685476 and the next double.
TEST(NumberReading, AgreesWithTheDoubleAndCurrencyReadings) {
  // Doubles of this size are 0.125 apart, so 922337203685476.0625 lies midway between the limit
  // and the next double. Rounding to even takes it back to the limit, which is not above it, while
  // the text with a further 1 far to the right must round up to .125 and count as above. The texts
  // around 922337203685477.5807 do the same for the ends of the Currency range.
  const char16_t* const texts[] = {
      u"0",
      u"-0",
      u"5",
      u" 12 ",
      u"1,234.5",
      u"12.34567",
      u"0.00005",
      u"0.00015",
      u"1e-400",
      u"1e3",
      u"abc",
      u"",
      u" ",
      u"1,23",
      u"12-",
      u"922337203685476",
      u"922337203685476.06",
      u"922337203685476.0625",
      u"922337203685476.06250000000000001",
      u"922337203685476.06249999",
      u"922337203685476.0626",
      u"922337203685476.1",
      u"922337203685476.125",
      u"922337203685477",
      u"922337203685477.5807",
      u"922337203685477.58075",
      u"922337203685477.5808",
      u"9223372036854775808",
      u"1e15",
      u"1e400",
      u"-1e400",
      u"-922337203685477.5808",
      u"-922337203685477.58085",
      u"-922337203685477.5809",
      u"-1e20",
  };
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Printable(text));
    const NumberReading reading(text);
    // Both sides go through OutcomeOf, so a text that raises must raise the same error number in
    // both readings, not merely fail in each.
    EXPECT_EQ(OutcomeOf([&] { return reading.IsAboveLimit(); }),
              OutcomeOf([&] { return TextToDouble(text) > 922337203685476.0; }));
    EXPECT_EQ(OutcomeOf([&] { return reading.Value().count(); }),
              OutcomeOf([&] { return TextToCurrency(text).count(); }));
    // `has_value` must be true exactly when Value() returns without raising, so callers may test
    // it first instead of catching.
    EXPECT_EQ(reading.has_value(), OutcomeOf([&] { return reading.Value().count(); }).error == 0);
  }
}

// The digits are filled with zeros on the left to a multiple of three, so they split evenly into
// groups: 1234 becomes "001234", while 123 stays as it is.
TEST(DoNumber, DigitsOfTheWholeMagnitudeFilledToGroups) {
  struct Case {
    const char16_t* text;
    const char16_t* digits;
  };
  const Case cases[] = {
      {u"5", u"005"},
      {u"123", u"123"},
      {u"1234", u"001234"},
      {u"1,234", u"001234"},
      {u"1234567", u"001234567"},
      {u"12.99", u"012"},  // truncated, never rounded up
      {u"0.5", u"000"},
      {u"0", u"000"},
      {u"  5  ", u"005"},
      {u"0.99999", u"001"},  // four-place rounding reads 1.0000
      {u"1e3", u"001000"},
      // Negative values give the digits of their magnitude.
      {u"-5", u"005"},
      {u"-12.25", u"012"},
      {u"-0.5", u"000"},
      {u"922337203685476", u"922337203685476"},
      {u"922337203685477.5807", u"922337203685477"},
      {u"-922337203685477.5808", u"922337203685477"},  // the most negative Currency
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    // A new recorder for each case keeps a box shown for one text from being counted against
    // another.
    BoxRecorder recorder;
    EXPECT_EQ(DoNumber(recorder.Sink(), c.text), TextView(c.digits));
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

TEST(DoNumberAndDoDecimal, UnreadableTextReportsAndGivesEmptyText) {
  // Each procedure puts its own name in the box, so the same failure needs one expected text for
  // DoNumber and another for DoDecimal.
  const ShownBox do_number_mismatch = {
      u"An unknown error occured in Function DoNumber.\r\rThe error number is: 13\r"
      u"Description: Type mismatch",
      u"Unknown Error", 16};
  const ShownBox do_decimal_mismatch = {
      u"An unknown error occured in Function DoDecimal.\r\rThe error number is: 13\r"
      u"Description: Type mismatch",
      u"Unknown Error", 16};
  struct Case {
    const char16_t* text;
    ShownBox do_number_box;
    ShownBox do_decimal_box;
  };
  // The first text is one ten-thousandth below the lowest Currency, -922337203685477.5808, which
  // DoNumber accepts in the test above; the third is the same step past the top.
  const Case cases[] = {
      {u"-922337203685477.5809", kDoNumberOverflow, kDoDecimalOverflow},
      {u"-1e20", kDoNumberOverflow, kDoDecimalOverflow},
      {u"922337203685477.5808", kDoNumberOverflow, kDoDecimalOverflow},
      {u"abc", do_number_mismatch, do_decimal_mismatch},
      {u"", do_number_mismatch, do_decimal_mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    BoxRecorder recorder;
    EXPECT_EQ(DoNumber(recorder.Sink(), c.text), TextView());
    EXPECT_EQ(DoDecimal(recorder.Sink(), c.text, kTrue), TextView());
    EXPECT_EQ(DoDecimal(recorder.Sink(), c.text, kFalse), TextView());
    // The three calls share one recorder, so this checks that each shows exactly one box, in call
    // order, and that DoDecimal reports alike in both modes.
    EXPECT_EQ(recorder.boxes(),
              (std::vector<ShownBox>{c.do_number_box, c.do_decimal_box, c.do_decimal_box}));
  }
}

// Currency mode gives whole hundredths, so 12.5 becomes 50 and then "050". The other mode drops
// the trailing zeros of the fraction and reads the rest as a number: 12.0625 gives 625, and
// 12.1234 gives "001234". That loses the leading zeros, so 12.5 and 12.05 both give "005" and only
// the place count, 1 against 2, tells them apart.
TEST(DoDecimal, FractionDigitsInBothModesAndTheirPlaceCount) {
  struct Case {
    const char16_t* text;
    const char16_t* currency;
    const char16_t* places;
    std::int16_t place_count;
  };
  const Case cases[] = {
      {u"12.5", u"050", u"005", 1},
      {u"12.25", u"025", u"025", 2},
      {u"12.125", u"012", u"125", 3},
      {u"12.0625", u"006", u"625", 4},
      {u"12.1234", u"012", u"001234", 4},
      {u"12.9999", u"099", u"009999", 4},
      {u"12.05", u"005", u"005", 2},
      {u"12.99", u"099", u"099", 2},
      {u"12.01", u"001", u"001", 2},
      {u"12.1", u"010", u"001", 1},
      {u"12", u"000", u"000", 0},
      {u"12.00", u"000", u"000", 0},
      {u"12.00001", u"000", u"000", 0},     // read as 12.0000
      {u"12.34567", u"034", u"003457", 4},  // read as 12.3457
      {u"12.001", u"000", u"001", 3},
      {u"12.0003", u"000", u"003", 4},
      {u"12.0051", u"000", u"051", 4},
      {u"12.1299", u"012", u"001299", 4},  // cents are truncated
      {u"0.25", u"025", u"025", 2},
      {u"-12.25", u"025", u"025", 2},
      {u"-12.5", u"050", u"005", 1},
      {u"-922337203685477.5808", u"058", u"005808", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    BoxRecorder recorder;
    EXPECT_EQ(DoDecimal(recorder.Sink(), c.text, kTrue), TextView(c.currency));
    EXPECT_EQ(DoDecimal(recorder.Sink(), c.text, kFalse), TextView(c.places));
    // Only the canonical true selects currency mode.
    EXPECT_EQ(DoDecimal(recorder.Sink(), c.text, 1), TextView(c.places));
    const Currency value = TextToCurrency(c.text);
    // Subtracting the truncated value leaves the fraction with its sign, and the signed text form
    // is what GetLenDeci measures, as in " .5" or "-.25".
    EXPECT_EQ(GetLenDeci(recorder.Sink(), reference::NumberToSignedText(value - Truncate(value))),
              c.place_count);
    // The shipped DecimalPlaces works from the numeric fraction and must reach the same count as
    // the reference does from text length.
    EXPECT_EQ(DecimalPlaces(FractionMagnitude(NumberReading(c.text).Value())), c.place_count);
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

// Only the length matters, not the characters. The two units taken off are the sign position and
// the point, so " .25" has 4 units and gives 2. A single unit would give -1, which is raised to 0,
// and 1234567 would give 5, which is cut to 4.
TEST(GetLenDeci, LengthLessTwoRaisedToZeroAndCutToFour) {
  struct Case {
    Text fraction;
    std::int16_t count;
  };
  const Case cases[] = {
      {u"", 0},
      {u"a", 0},
      {u"ab", 0},
      {u" 0", 0},
      {u" .5", 1},
      {u" .25", 2},
      {u"-.25", 2},
      {u" .125", 3},
      {u" .0625", 4},
      {u" .1234", 4},
      {u"1234567", 4},
      {Text(40, u'1'), 4},
      {Text(32769, u'1'), 4},  // a count of 32767 still fits 16 bits
  };
  for (const Case& c : cases) {
    // Long texts are traced by their length, since printing 32769 digits would bury the failure
    // message.
    SCOPED_TRACE(c.fraction.size() > 12 ? std::to_string(c.fraction.size()) + " units"
                                        : Printable(c.fraction));
    BoxRecorder recorder;
    EXPECT_EQ(GetLenDeci(recorder.Sink(), c.fraction), c.count);
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

// 32770 units less two is 32768, one more than a signed 16-bit count can hold. The overflow comes
// before the cut to four could bring the count back into range, so the result is 0 with a box
// rather than 4.
TEST(GetLenDeci, CountBeyondSixteenBitsReportsOverflowAndGivesZero) {
  BoxRecorder recorder;
  EXPECT_EQ(GetLenDeci(recorder.Sink(), Text(32770, u'1')), 0);
  const ShownBox expected = {
      u"An unknown error occured in Function GetLenDeci.\r\rThe error number is: 6\r"
      u"Description: Overflow",
      u"Unknown Error", 16};
  EXPECT_EQ(recorder.boxes(), std::vector<ShownBox>{expected});
}

}  // namespace
}  // namespace vorlune::v2::detail
