/*
 * Checks how number texts are read, from the bare grammar up to the typed converters.
 * ParseNumberText splits a text into sign, digit runs and exponent, ScaledMagnitude rounds such a
 * split number to an integer, and ReadPlainMagnitude is a short way for simple texts that must
 * agree with the full reader. TextToDouble, TextToCurrency and TextToInteger are then held to
 * their rounding, their range edges and their two errors: a type mismatch for a text that is no
 * number, an overflow for a number that does not fit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/number_text.h"
#include "common_test_support.h"
#include "tests/reference/text_procedures.h"

namespace vorlune {
namespace {

using reference::TextToCurrency;
using reference::TextToInteger;

using test_support::Printable;
using test_support::RaisedError;

// As ten-thousandths these are 922337203685477.5807 and -922337203685477.5808, the edges that the
// currency rows below approach from both sides.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinCount = std::numeric_limits<std::int64_t>::min();

TEST(ParseNumberText, AcceptsTheGrammar) {
  struct Case {
    TextView text;
    bool negative;
    TextView integer_digits;
    TextView fraction_digits;
    std::int64_t exponent;
  };
  // The digit runs come back as they stand in the text, with commas and leading zeros, so code
  // that uses them must skip the commas. Either run may be empty, but not both. The exponent is
  // the written one and is not adjusted for the fraction: "-1,234.5e2" keeps fraction "5" and
  // exponent 2.
  const Case cases[] = {
      {u"0", false, u"0", u"", 0},
      {u"-1", true, u"1", u"", 0},
      {u"+1", false, u"1", u"", 0},
      {u"  12  ", false, u"12", u"", 0},
      {u"\t12\t", false, u"12", u"", 0},
      {u"1,234", false, u"1,234", u"", 0},
      {u"12,345,678", false, u"12,345,678", u"", 0},
      {u"123,456", false, u"123,456", u"", 0},
      {u"000,123", false, u"000,123", u"", 0},
      {u"1234567", false, u"1234567", u"", 0},
      {u"1,234.50", false, u"1,234", u"50", 0},
      {u"1.", false, u"1", u"", 0},
      {u".5", false, u"", u"5", 0},
      {u"-.5", true, u"", u"5", 0},
      {u"1e3", false, u"1", u"", 3},
      {u"1E3", false, u"1", u"", 3},
      {u"1e+3", false, u"1", u"", 3},
      {u"1e-3", false, u"1", u"", -3},
      {u"1.e3", false, u"1", u"", 3},
      {u".5E-007", false, u"", u"5", -7},
      {u" -1,234.5e2 ", true, u"1,234", u"5", 2},
      // exponents beyond the limit saturate
      {u"1e99999999999999999999999999", false, u"1", u"", DecimalNumber::kExponentLimit},
      {u"1e-99999999999999999999999999", false, u"1", u"", -DecimalNumber::kExponentLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    std::optional<DecimalNumber> number = ParseNumberText(c.text);
    // Stops the test here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->negative, c.negative);
    EXPECT_EQ(number->integer_digits, c.integer_digits);
    EXPECT_EQ(number->fraction_digits, c.fraction_digits);
    EXPECT_EQ(number->exponent, c.exponent);
  }
}

TEST(ParseNumberText, RefusesEverythingElse) {
  // Rows with a NUL give their length explicitly, because a view made from a plain literal would
  // end at the NUL. Their literals are split after "\0" so that the digit that follows does not
  // become part of the octal escape.
  const TextView cases[] = {
      u"",
      u" ",
      u"\t",
      u".",
      u"+",
      u"-",
      u"+.",
      u"e5",
      u".e5",
      // strict grouping
      u"1,23",
      u",123",
      u"1,,234",
      u"1234,567",
      u"1,234,56",
      u"1,2345",
      u"1,",
      u",",
      u"1,.5",
      u"1.234,5",
      u"1,234.5,6",
      // exponents
      u"1e",
      u"1e+",
      u"1e-",
      u"1e 5",
      u"1 e5",
      u"1e5.5",
      u"1e5e5",
      u"1d5",
      // signs
      u"+-1",
      u"--1",
      u"1-",
      u"1+",
      u"- 1",
      u"-+1",
      // inner blanks and other blanks
      u"1 2",
      u"1 .5",
      u"1. 5",
      u"1\n",
      u"\n1",
      u"\u00A01",
      u"1\u2009000",
      // other notations
      u"inf",
      u"-inf",
      u"Infinity",
      u"nan",
      u"NaN",
      u"0x10",
      u"&H10",
      u"$1",
      u"1$",
      u"(1)",
      u"1%",
      u"1.5.",
      u"1..5",
      u"..5",
      u"1_000",
      u"1'000",
      // digits that are not ASCII: full-width, Arabic-Indic, superscript
      u"\uFF11\uFF12",
      u"\u0661\u0662",
      u"1\u00B2",
      // embedded NUL
      std::u16string_view(u"1\0", 2),
      std::u16string_view(u"\0"
                          u"1",
                          2),
      std::u16string_view(u"1\0"
                          u"2",
                          3),
  };
  for (TextView text : cases) {
    SCOPED_TRACE(Printable(text));
    EXPECT_FALSE(ParseNumberText(text).has_value());
    // The converters must report these texts as no number at all, never as a number out of range.
    EXPECT_EQ(RaisedError([&] { TextToDouble(text); }), kTypeMismatch);
    EXPECT_EQ(RaisedError([&] { TextToCurrency(text); }), kTypeMismatch);
  }
}

TEST(ParseNumberText, IsLinearOnHugeTexts) {
  // A megabyte of commas, digits or exponent digits: read in one pass, never recursively.
  std::u16string groups = u"1";
  // Gives a 1 followed by 250000 groups, a well-formed number of 750001 digits that no Currency
  // can hold.
  for (int i = 0; i < 250000; ++i) groups += u",000";
  EXPECT_TRUE(ParseNumberText(groups).has_value());
  EXPECT_EQ(RaisedError([&] { TextToCurrency(groups); }), kOverflow);
  EXPECT_FALSE(ParseNumberText(std::u16string(1000000, u',')).has_value());
  // The fault lies in the last group, so it shows up only after a million valid characters.
  EXPECT_FALSE(ParseNumberText(groups + u",00").has_value());

  // Leading zeros must not count towards the exponent limit: this exponent has a million and one
  // digits and is still 1.
  std::u16string exponent = u"1e" + std::u16string(1000000, u'0') + u"1";
  ASSERT_TRUE(ParseNumberText(exponent).has_value());
  EXPECT_EQ(ParseNumberText(exponent)->exponent, 1);
  EXPECT_EQ(TextToDouble(exponent), 10.0);
  std::u16string big_exponent = u"1e" + std::u16string(1000000, u'9');
  EXPECT_EQ(ParseNumberText(big_exponent)->exponent, DecimalNumber::kExponentLimit);
}

TEST(ScaledMagnitude, RoundsTiesToEvenExactly) {
  struct Case {
    TextView text;
    int places;
    std::uint64_t limit;
    std::optional<std::uint64_t> expected;
  };
  // The expected number is |text| * 10^places, rounded with ties to even, and nullopt unless it is
  // below the limit. The comparison comes after the rounding: "99.5" becomes 100, which a limit of
  // 100 refuses and 101 admits. In the last two rows a long run of fraction zeros cancels against
  // the exponent, leaving 0.1 and 1.
  const Case cases[] = {
      {u"12.345", 2, 10000, 1234},  // 1234.5, tie to even
      {u"12.355", 2, 10000, 1236},  // 1235.5
      {u"12.3450000001", 2, 10000, 1235},
      {u"125", -1, 100, 12},
      {u"135", -1, 100, 14},
      {u"0.5", 0, 10, 0},
      {u"0.51", 0, 10, 1},
      {u"0.05", 0, 10, 0},              // below a tenth
      {u"-2.5", 0, 10, 2},              // the magnitude
      {u"99.5", 0, 100, std::nullopt},  // rounds to the limit
      {u"99.5", 0, 101, 100},
      {u"0", 0, 0, std::nullopt},  // nothing is below a limit of 0
      {u"0.000", 4, 1, 0},
      {u"1e-30", 30, 10, 1},
      {u"18446744073709551615", 0, std::numeric_limits<std::uint64_t>::max(), std::nullopt},
      {u"18446744073709551614", 0, std::numeric_limits<std::uint64_t>::max(),
       18446744073709551614u},
      {u"1e19", 0, std::numeric_limits<std::uint64_t>::max(), 10000000000000000000u},
      {u"1e20", 0, std::numeric_limits<std::uint64_t>::max(), std::nullopt},
      {u"0.00000000000000000000000000000000000000001e40", 0, 10, 0},
      {u"0.00000000000000000000000000000000000000001e41", 0, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    std::optional<DecimalNumber> number = ParseNumberText(c.text);
    // The rows hold valid numbers, so a nullopt expected below comes from the limit and not from
    // the grammar.
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(ScaledMagnitude(*number, c.places, c.limit), c.expected);
  }
}

// The inline reader takes only the plain texts and reads them as the full reader does; every
// other text it leaves to the full reader.
TEST(ReadPlainMagnitude, TakesOnlyPlainTextsAndAgreesWithTheFullReader) {
  struct Case {
    TextView text;
    int places;
    // An empty value means that the text is left to the full reader, not that it is no number:
    // "-1" and "1,234" are numbers too.
    std::optional<std::uint64_t> plain;
  };
  // The value is scaled by 10^places, so "5." with 2 places is 500. Whole digits and places
  // together may come to 19, because 10^19 - 1 still fits 64 unsigned bits while 20 digits may
  // not. In the last row the low byte alone would pass for a digit, so the whole unit has to be
  // tested.
  const Case cases[] = {
      {u"0", 4, 0},
      {u"7", 0, 7},
      {u"123456.78", 2, 12345678},
      {u"123456.78", 4, 1234567800},
      {u"5.", 2, 500},
      {u".5", 2, 50},
      {u"0.0001", 4, 1},
      {u"999999999999999.9999", 4, 9999999999999999999u},  // 15 + 4 digits: the most
      {u"9999999999999999", 4, std::nullopt},              // 16 + 4 would pass 10^19
      {u"9999999999999999999", 0, 9999999999999999999u},
      {u"99999999999999999999", 0, std::nullopt},
      {u"1.234", 2, std::nullopt},  // rounds: the full reader's
      {u"", 4, std::nullopt},
      {u".", 4, std::nullopt},
      {u"1.2.3", 4, std::nullopt},
      {u"..5", 4, std::nullopt},
      {u" 1", 4, std::nullopt},
      {u"1 ", 4, std::nullopt},
      {u"-1", 4, std::nullopt},
      {u"+1", 4, std::nullopt},
      {u"1,234", 4, std::nullopt},
      {u"1e3", 4, std::nullopt},
      {u"1\xff10", 4, std::nullopt},  // a fullwidth digit
      {u"\x8030", 4, std::nullopt},   // '0' under a high byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    SCOPED_TRACE(c.places);
    EXPECT_EQ(ReadPlainMagnitude(c.text, c.places), c.plain);
    // The largest limit for both signs, so that no row with a plain value is refused for its size.
    const MagnitudeLimits limits = {~std::uint64_t{0}, ~std::uint64_t{0}};
    const ScaledNumber full = ReadScaledNumberInFull(c.text, c.places, limits);
    // When the short way takes a text, the full reader must find the same unsigned value.
    if (c.plain) {
      EXPECT_EQ(full.status, ScaledStatus::kValue);
      EXPECT_FALSE(full.negative);
      EXPECT_EQ(full.magnitude, *c.plain);
    }
    // Compared for the rows without a plain value as well, refused texts included: a caller must
    // not be able to tell which way was taken.
    const ScaledNumber read = ReadScaledNumber(c.text, c.places, limits);
    EXPECT_EQ(read.status, full.status);
    EXPECT_EQ(read.negative, full.negative);
    EXPECT_EQ(read.magnitude, full.magnitude);
  }
}

TEST(TextToDouble, ReadsCorrectlyRounded) {
  const double kDenormMin = std::numeric_limits<double>::denorm_min();
  struct Case {
    TextView text;
    double expected;
  };
  // 9007199254740993 is 2^53 + 1, where doubles are 2 apart, so it is a tie and goes down to the
  // even significand; a single digit far behind the point lifts it to the next double.
  // 9007199254740995 is the next tie and goes up for the same reason. Texts too small for the
  // smallest denormal give zero, not an error.
  const Case cases[] = {
      {u"0", 0.0},
      {u"1", 1.0},
      {u"-1", -1.0},
      {u" 1,234.5 ", 1234.5},
      {u"0.1", 0.1},
      {u".5", 0.5},
      {u"1.", 1.0},
      {u"1e3", 1000.0},
      {u"922337203685476", 922337203685476.0},
      {u"9007199254740993", 9007199254740992.0},  // a tie, to the even significand
      {u"9007199254740993.0000000000000000000001", 9007199254740994.0},
      {u"9007199254740995", 9007199254740996.0},
      {u"2.2250738585072011e-308", 2.2250738585072011e-308},
      {u"2.2250738585072012e-308", DBL_MIN},
      // range edges
      {u"1.7976931348623157e308", DBL_MAX},
      {u"1.7976931348623158e308", DBL_MAX},  // below the halfway point to 2^1024
      {u"-1.7976931348623157e308", -DBL_MAX},
      {u"4.9e-324", kDenormMin},
      {u"4.9406564584124654e-324", kDenormMin},
      {u"2.4703282292062328e-324", kDenormMin},  // just above half the smallest denormal
      {u"2.4703282292062327e-324", 0.0},         // just below it
      {u"1e-400", 0.0},
      {u"1e-99999999999999999999", 0.0},
      {u"0e999999999999999999", 0.0},
      {u"0.0000e99999", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    double value = TextToDouble(c.text);
    // Compares bits, because == would accept a zero of the wrong sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.expected))
        << value;
  }
}

TEST(TextToDouble, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(TextToDouble(u"-0")));
  EXPECT_TRUE(std::signbit(TextToDouble(u"-1e-400")));
  // This lies below half the smallest denormal, so the magnitude rounds to zero and the sign alone
  // is left.
  EXPECT_TRUE(std::signbit(TextToDouble(u"-2e-324")));
  EXPECT_FALSE(std::signbit(TextToDouble(u"0.000")));
}

TEST(TextToDouble, RaisesOverflowBeyondTheRange) {
  // Holds strings rather than views, because the last one is built at run time and a view of it
  // would outlive its characters.
  const std::u16string cases[] = {
      u"1.7976931348623159e308",  // above the halfway point to 2^1024
      u"1.8e308",
      u"-1.8e308",
      u"1e309",
      u"1e99999999999999999999",
      std::u16string(400, u'9'),
  };
  for (const std::u16string& text : cases) {
    SCOPED_TRACE(Printable(text));
    EXPECT_EQ(RaisedError([&] { TextToDouble(text); }), kOverflow);
  }
}

TEST(TextToDouble, UsesEveryDigitOfALongText) {
  // 9007199254740993 is halfway between two doubles; a single non-zero digit far behind the
  // point, past the digits kept in the buffer, must still round it up.
  std::u16string halfway = u"9007199254740993." + std::u16string(2000, u'0');
  EXPECT_EQ(TextToDouble(halfway), 9007199254740992.0);
  EXPECT_EQ(TextToDouble(halfway + u"1"), 9007199254740994.0);
  // A million digits scaled back to a small number.
  std::u16string long_one = u"1" + std::u16string(1000000, u'0') + u"e-1000000";
  // The exponent has to be kept exactly at a million; were it cut to a smaller limit, the two
  // powers would no longer cancel.
  EXPECT_EQ(TextToDouble(long_one), 1.0);
  std::u16string long_fraction = u"0." + std::u16string(1000000, u'0') + u"1e1000001";
  EXPECT_EQ(TextToDouble(long_fraction), 1.0);
}

TEST(TextToCurrency, RoundsToFourPlacesTiesToEven) {
  struct Case {
    TextView text;
    std::int64_t count;
  };
  // The count is the value times 10000, with ties to even: 0.00015 is 1.5 counts and gives 2,
  // 0.00025 is 2.5 and also gives 2, while 0.000250001 is past the tie and gives 3. A negative
  // value that rounds to nothing is plain 0, since a count has no negative zero.
  const Case cases[] = {
      {u"0", 0},
      {u"1", 10000},
      {u" 1,234.5 ", 12345000},
      {u"0.99999", 10000},
      {u"12.34567", 123457},
      {u"0.00005", 0},  // ties go to the even count
      {u"0.00015", 2},
      {u"0.00025", 2},
      {u"0.000250001", 3},
      {u"0.00004999999999999999999999", 0},
      {u"-0.00005", 0},
      {u"-0.00015", -2},
      {u"-12.25", -122500},
      {u"1.5e-4", 2},
      {u"1e-5", 0},
      {u"1e14", 1000000000000000000},
      {u"0e99999999999", 0},
      {u"-0", 0},
      // range edges
      {u"922337203685477.5807", kMaxCount},
      {u"922337203685477.58074999", kMaxCount},
      {u"922,337,203,685,477.5807", kMaxCount},
      {u"-922337203685477.5808", kMinCount},
      {u"-922337203685477.58084", kMinCount},
      {u"-922337203685477.58085", kMinCount},  // a tie, to the even count 2^63
      {u"922337203685476", 9223372036854760000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(TextToCurrency(c.text).count(), c.count);
  }
}

// A run of digits of every length from 0 to 11 ends at a point, or at a unit that is no ASCII
// digit whatever its bits: a digit's low byte under a high byte, the top bit set, a surrogate.
TEST(TextToCurrency, ReadsDigitRunsOfEveryLengthWhateverEndsThem) {
  const char16_t kRun[] = u"98765432109";
  // The slash and the colon are the ASCII neighbours of '0' and '9', which catches a range test
  // that is off by one. Units such as 0x0130 and 0xb039 have a digit as their low byte.
  const char16_t kEnds[] = {u'/',      u':',      u'x',      u'\0',     u'\x0130', u'\x0660',
                            u'\xff10', u'\x8030', u'\xb039', u'\xd800', u'\xffff'};
  // Holds the value of the first length digits of kRun; for length 3 it is 987.
  std::int64_t whole = 0;
  for (std::size_t length = 0; length <= 11; ++length) {
    const std::u16string run(kRun, length);
    SCOPED_TRACE(Printable(run));
    if (length > 0) {
      EXPECT_EQ(TextToCurrency(run).count(), whole * 10000);
      EXPECT_EQ(TextToCurrency(run + u".25").count(), whole * 10000 + 2500);
      // Indexed by the number of fraction digits: "0.98" is 98 * 100 = 9800 counts. Longer
      // fractions are left out because they would round.
      static constexpr std::int64_t kScale[] = {10000, 1000, 100, 10, 1};
      if (length <= 4) {
        EXPECT_EQ(TextToCurrency(u"0." + run).count(), whole * kScale[length]);
      }
    }
    for (const char16_t end : kEnds) {
      SCOPED_TRACE(static_cast<int>(end));
      // Places the unit in the middle of the text here and at its very end in the next check,
      // after whole digits and after fraction digits.
      EXPECT_EQ(RaisedError([&] { TextToCurrency(run + end + u"12"); }), kTypeMismatch);
      EXPECT_EQ(RaisedError([&] { TextToCurrency(u"1." + run + end); }), kTypeMismatch);
    }
    // Runs after the checks, so that whole matches the next length. The guard keeps the
    // terminating NUL of kRun from being added as a digit.
    if (length < 11) whole = whole * 10 + (kRun[length] - u'0');
  }
}

TEST(TextToCurrency, RaisesOverflowOutsideTheRange) {
  // The range is tested on the rounded count. The first row is 2^63 - 0.5 counts, a tie that goes
  // to the even 2^63, one more than the largest count. The negative side allows 2^63 itself, so it
  // takes a little more than the tie to leave the range there.
  const TextView cases[] = {
      u"922337203685477.58075",  // rounds to ...5808
      u"922337203685477.5808",  u"-922337203685477.580850001",
      u"-922337203685477.5809", u"1e15",
      u"99999999999999999999",  u"1e99999999999",
  };
  for (TextView text : cases) {
    SCOPED_TRACE(Printable(text));
    EXPECT_EQ(RaisedError([&] { TextToCurrency(text); }), kOverflow);
  }
}

TEST(TextToInteger, ReadsTheNearestInteger) {
  struct Case {
    TextView text;
    std::int16_t value;
  };
  // The sign may stand on either side of the number, and blanks may follow a trailing one. The
  // rounding applies to the magnitude, so "12.5-" gives -12, and "-32768.5" still fits because its
  // tie goes to 32768.
  const Case cases[] = {
      {u"0", 0},           {u"7", 7},           {u"42", 42},
      {u"09", 9},          {u"007", 7},         {u"-5", -5},
      {u"+5", 5},          {u" 5 ", 5},         {u"5-", -5},  // a trailing sign
      {u"5+", 5},          {u"0-", 0},          {u"5- ", -5},
      {u" 12.5-\t", -12},  {u"2.5", 2},  // ties to even
      {u"3.5", 4},         {u"-2.5", -2},       {u"0.5", 0},
      {u"1.5", 2},         {u"2.5000001", 3},   {u"1e3", 1000},
      {u"1,000", 1000},    {u"32767", 32767},   {u"32767.4", 32767},
      {u"-32768", -32768}, {u"32768-", -32768}, {u"-32768.5", -32768},  // a tie, to the even 32768
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(TextToInteger(c.text), c.value);
  }
}

TEST(TextToInteger, RaisesForNoNumberOrOutOfRange) {
  struct Case {
    TextView text;
    std::int32_t error;
  };
  // In "1e-" the minus does not help: taken as a trailing sign it leaves "1e", which is no number.
  // "1e5-" is well formed and fails on its size alone.
  const Case cases[] = {
      {u"", kTypeMismatch},
      {u" ", kTypeMismatch},
      {u"-", kTypeMismatch},
      {u"+", kTypeMismatch},
      {u"a", kTypeMismatch},
      {u"x-", kTypeMismatch},
      {u"5a", kTypeMismatch},
      {u"--5", kTypeMismatch},
      {u"5--", kTypeMismatch},
      {u"-5-", kTypeMismatch},  // a sign on both sides
      {u"+5-", kTypeMismatch},
      {u"-5+", kTypeMismatch},
      {u"5 -", kTypeMismatch},  // a trailing sign stands directly after the number
      {u" - 5", kTypeMismatch},
      {u"1e-", kTypeMismatch},
      {u"\u0663", kTypeMismatch},  // Arabic-Indic three
      {u"\uFF13", kTypeMismatch},  // full-width three
      {std::u16string_view(u"\0", 1), kTypeMismatch},
      {u"32767.5", kOverflow},  // ties to the even 32768
      {u"32768", kOverflow},
      {u"-32769", kOverflow},
      {u"-32768.51", kOverflow},
      {u"1e5", kOverflow},
      {u"1e5-", kOverflow},
      {u"99999999999999999999999", kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(RaisedError([&] { TextToInteger(c.text); }), c.error);
  }
}

TEST(TextToInteger, ReadsEverySingleCharacter) {
  // The group spellers read one character at a time: digits give their value, every other
  // unit is a type mismatch.
  for (char32_t c = 0; c < 0x10000; ++c) {
    // The loop counter is wider than a unit, because a char16_t would wrap to 0 before reaching
    // the bound and the loop would not end.
    char16_t unit = static_cast<char16_t>(c);
    // The explicit length makes the NUL unit a text of one character instead of an empty one.
    TextView text(&unit, 1);
    if (c >= u'0' && c <= u'9') {
      EXPECT_EQ(TextToInteger(text), static_cast<std::int16_t>(c - u'0'));
    } else {
      // This branch also covers the signs, the point and the blanks, which are part of the grammar
      // but make no number on their own.
      EXPECT_EQ(RaisedError([&] { TextToInteger(text); }), kTypeMismatch) << int(c);
    }
  }
}

}  // namespace
}  // namespace vorlune
