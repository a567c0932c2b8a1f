// Every kind of bad input through the C++ API of both versions: what each gets, exactly. The
// rows are the kinds of input the README's table lists; version 1 is called in its cheque form.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hardening_support.h"

namespace vorlune::hardening {
namespace {

using test_support::BoxRecorder;
using test_support::kBelowCurrencyRange2;
using test_support::kInvalidArgument1;
using test_support::kInvalidNumber2;
using test_support::kOverflow1;
using test_support::kOverflow2;
using test_support::kSorry1;
using test_support::Outcome;
using test_support::Printable;
using test_support::ShownBox;
using test_support::Speller1;
using test_support::Speller2;

using namespace std::string_view_literals;

// A spelled result with no message box. The empty second member matters as much as the text: the
// comparison also fails when the right words come with a box.
Outcome Words(TextView text) {
  return {Text(text), {}};
}
// Version 2 refuses by giving no value at all, so the result is nullopt and not an empty text; the
// two compare unequal.
Outcome Refused2() {
  return {std::nullopt, {kInvalidNumber2}};
}
// Version 1 has no "no value" state: its refusals hold a present but empty text, and the box is
// what sets them apart from Words(u"").
Outcome Refused1() {
  return {Text(), {kSorry1}};
}
// The result is the same as for a refused text; the box alone tells a number out of the double
// range from one that is no number.
Outcome Overflow2() {
  return {std::nullopt, {kOverflow2}};
}
Outcome Overflow1() {
  return {Text(), {kOverflow1}};
}

// One input with the outcome each version must give, so that differences between the versions
// stand side by side in a row.
struct BothVersions {
  const char* kind;
  // A view, which fits rows built from literals. A plain literal converts up to its first NUL, so
  // rows with NULs need the sv suffix to keep their length: u"\0"sv is one unit long, while u"\0"
  // would be the empty text, for which version 1 shows no box.
  TextView input;
  Outcome version2;  // fchange(input)
  Outcome version1;  // fChange(input, -1)
};

// Runs each row through both versions. The trace names the kind and the input, since many rows
// share a kind and all run from the same two checks.
void ExpectBoth(const std::vector<BothVersions>& rows) {
  for (const BothVersions& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + ": " + Printable(row.input));
    // New spellers for every row, so a box or other state from one row cannot reach the next
    // comparison.
    Speller2 spell2;
    Speller1 spell1;
    EXPECT_EQ(spell2(row.input), row.version2);
    EXPECT_EQ(spell1(row.input, kTrue), row.version1);
  }
}

// Apart from the empty text, both versions must refuse the same inputs. Two literals depend on
// escape rules: u"1\0002" is '1', NUL, '2', because an octal escape ends after three digits, and
// the '5' after \xD800 is written \x35 because a hex escape would swallow a plain 5.
TEST(BadInput, TextThatIsNoNumberIsRefusedWithTheInvalidNumberBox) {
  ExpectBoth({
      // Version 1 returns empty text at once for the empty text, without a box.
      {"empty text", u"", Refused2(), Words(u"")},
      {"blanks", u" ", Refused2(), Refused1()},
      {"blanks", u"\t \t", Refused2(), Refused1()},
      {"lone sign", u"-", Refused2(), Refused1()},
      {"lone sign", u"+", Refused2(), Refused1()},
      {"lone sign", u" - ", Refused2(), Refused1()},
      {"sign after the number", u"5-", Refused2(), Refused1()},
      {"two signs", u"--5", Refused2(), Refused1()},
      {"letters", u"abc", Refused2(), Refused1()},
      {"letters", u"12abc", Refused2(), Refused1()},
      {"letters", u"1O", Refused2(), Refused1()},
      {"blank inside", u"1 2", Refused2(), Refused1()},
      {"lone point", u".", Refused2(), Refused1()},
      {"two points", u"1.2.3", Refused2(), Refused1()},
      {"grouping comma misplaced", u"1,23", Refused2(), Refused1()},
      {"grouping comma misplaced", u",123", Refused2(), Refused1()},
      {"grouping comma misplaced", u"1,,234", Refused2(), Refused1()},
      {"grouping comma misplaced", u"1234,567", Refused2(), Refused1()},
      {"grouping comma misplaced", u"1,234,56", Refused2(), Refused1()},
      {"grouping comma misplaced", u"1,", Refused2(), Refused1()},
      {"grouping comma in the fraction", u"0.123,4", Refused2(), Refused1()},
      {"exponent without digits", u"1e", Refused2(), Refused1()},
      {"exponent without digits", u"1e+", Refused2(), Refused1()},
      {"exponent without a number", u"e3", Refused2(), Refused1()},
      {"inf and nan", u"inf", Refused2(), Refused1()},
      {"inf and nan", u"-Infinity", Refused2(), Refused1()},
      {"inf and nan", u"nan", Refused2(), Refused1()},
      {"inf and nan", u"NaN", Refused2(), Refused1()},
      {"hex", u"0x1A", Refused2(), Refused1()},
      {"hex", u"&H1A", Refused2(), Refused1()},
      {"currency symbol", u"$5", Refused2(), Refused1()},
      {"currency symbol", u"5\u20AC", Refused2(), Refused1()},
      {"parentheses", u"(5)", Refused2(), Refused1()},
      {"percent", u"5%", Refused2(), Refused1()},
      {"Arabic-Indic digits", u"\u0661\u0662", Refused2(), Refused1()},
      {"full-width digits", u"\uFF11\uFF12", Refused2(), Refused1()},
      {"no-break space", u"\u00A05", Refused2(), Refused1()},
      {"minus sign U+2212", u"\u22125", Refused2(), Refused1()},
      {"thin space grouping", u"5\u2009000", Refused2(), Refused1()},
      {"embedded NUL", u"5\0"sv, Refused2(), Refused1()},
      {"embedded NUL", u"\0"sv, Refused2(), Refused1()},
      {"embedded NUL", u"1\0002"sv, Refused2(), Refused1()},
      {"lone surrogate", u"5\xD800", Refused2(), Refused1()},
      {"lone surrogate", u"\xDC00", Refused2(), Refused1()},
      {"lone surrogate", u"\xD800\x35", Refused2(), Refused1()},
  });
}

// The blanks in the expected words are part of the contract: version 2 ends whole amounts with
// one, or two after "Thousand", and version 1 starts with one unless the whole part is zero.
// Fractions differ too: .5 is "Five Tenths" in version 2 but "Fifty Cents" in version 1. A number
// too small for a double becomes zero, while one too large is an overflow.
TEST(BadInput, FormsTheGrammarAllowsAreSpelled) {
  ExpectBoth({
      {"grouping comma", u"1,234", Words(u"One Thousand Two Hundred and Thirty Four "),
       Words(u" One Thousand Two Hundred and Thirty Four Dollars only.")},
      {"blanks around", u"\t 5 \t", Words(u"Five "), Words(u" Five Dollars only.")},
      {"plus sign", u"+5", Words(u"Five "), Words(u" Five Dollars only.")},
      {"exponent", u"1e3", Words(u"One Thousand  "), Words(u" One Thousand Dollars only.")},
      {"exponent", u"1.5E-1", Words(u"Zero and Fifteen Hundredths"),
       Words(u"Zero Dollars and Fifteen Cents only.")},
      {"point without digits after it", u"5.", Words(u"Five "), Words(u" Five Dollars only.")},
      {"point without digits before it", u".5", Words(u"Zero and Five Tenths"),
       Words(u"Zero Dollars and Fifty Cents only.")},
      {"below the double range", u"1e-400", Words(u"Zero "), Words(u"Zero Dollars only.")},
      {"beyond the double range", u"1e400", Overflow2(), Overflow1()},
      {"beyond the double range", u"-1.8e308", Overflow2(), Overflow1()},
  });
}

// 922,337,203,685,476 in words, with the blank that ends a whole amount.
const Text kLargestSpelled2 =
    u"Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two Hundred "
    u"and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy Six ";
// The whole part here is 922,337,203,685,477, one more than the largest positive one spelled, and
// no blank follows the fraction.
const Text kMostNegative2 =
    u"Minus Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two "
    u"Hundred and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy "
    u"Seven and Five Thousand Eight Hundred and Eight Ten Thousandths";

TEST(BadInput, Version2AtEachLimitAndOneStepBeyond) {
  struct Row {
    TextView input;
    Outcome expected;
  };
  // The limits are not symmetric. Whole part 922337203685477 is spelled below zero but answered
  // with a fixed text above it, and that text is an ordinary result without a box. Currency counts
  // ten-thousandths in 64 bits, so its lowest value is -2^63 / 10000 = -922337203685477.5808. In
  // the rounding rows 0.00005 is 0.5 ten-thousandths and goes to 0, while 0.00015 is 1.5 and goes
  // to 2.
  const Row rows[] = {
      // The largest value spelled, and the next whole number.
      {u"922337203685476", Words(kLargestSpelled2)},
      {u"922337203685477", Words(u"Number to big to calculate")},
      // The largest double, and beyond it.
      {u"1.7976931348623157e308", Words(u"Number to big to calculate")},
      {u"1.8e308", Overflow2()},
      // The most negative Currency value, and one ten-thousandth below it.
      {u"-922337203685477.5808", Words(kMostNegative2)},
      {u"-922337203685477.5809", {std::nullopt, kBelowCurrencyRange2}},
      {u"-1.7976931348623157e308", {std::nullopt, kBelowCurrencyRange2}},
      // Four places: a tie rounds to the even ten-thousandth.
      {u"0.00005", Words(u"Zero ")},
      {u"0.00015", Words(u"Zero and Two Ten Thousandths")},
      {u"4.9e-324", Words(u"Zero ")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Printable(row.input));
    Speller2 spell;
    EXPECT_EQ(spell(row.input), row.expected);
  }
}

// 999,999,999,999,999 in words, ending in a blank so that the currency part can be appended
// directly.
const Text kLargestSpelled1 =
    u" Nine Hundred and Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred "
    u"and Ninety Nine Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety Nine ";

TEST(BadInput, Version1AtEachLimitAndOneStepBeyond) {
  struct Row {
    TextView input;
    Outcome expected;
  };
  // Rounding to hundredths comes before the size limit: in 999999999999999.995 the 99.5 cents tie
  // goes to the even 100, which carries into a sixteenth digit and is refused. Doubles of this
  // size lie 0.125 apart, so the "Ninety Nine Cents" row also fails if the amount is reduced to a
  // double first. The box for a negative depends on its length: -5 and -1000000000000000 get the
  // Sorry box, -123 and -999999999999999 the invalid-argument one. The sign counts before
  // rounding, so -0.001 is refused although it has no whole cent.
  const Row rows[] = {
      // The largest whole part of five groups, and the next whole number.
      {u"999999999999999.99", Words(kLargestSpelled1 + u"Dollars and Ninety Nine Cents only.")},
      {u"999999999999999.995", Refused1()},
      {u"1000000000000000", Refused1()},
      // The largest double, and beyond it.
      {u"1.7976931348623157e308", Refused1()},
      {u"1.8e308", Overflow1()},
      // Zero with a sign is zero; anything below it is not spelled.
      {u"-0", Words(u"Zero Dollars only.")},
      {u"-0.001", Refused1()},
      {u"-5", Refused1()},
      {u"-123", {Text(), {kInvalidArgument1}}},
      {u"-999999999999999", {Text(), {kInvalidArgument1}}},
      {u"-1000000000000000", Refused1()},
      {u"-1.8e308", Overflow1()},
      // Hundredths: a tie rounds to the even one.
      {u"0.005", Words(u"Zero Dollars only.")},
      {u"0.015", Words(u"Zero Dollars and Two Cents only.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Printable(row.input));
    Speller1 spell;
    EXPECT_EQ(spell(row.input, kTrue), row.expected);
  }
}

// Lone surrogates in the words a caller passes stay as they are in the result, also through
// the case step.
TEST(BadInput, LoneSurrogatesInCallerWordsPassThrough) {
  // The x keeps the two halves apart; side by side they would form a valid pair and test nothing.
  // It also ends the first hex escape, not being a hex digit.
  const Text word = u"\xD800x\xDC00";
  Speller2 spell2;
  Speller1 spell1;
  // The same word serves as major and minor unit, and the plural s is added after the surrogate in
  // both places.
  EXPECT_EQ(spell2(u"3.5", u"", kTrue, word, word),
            Words(u"Three \xD800x\xDC00s and Fifty  \xD800x\xDC00s"));
  // The case step changes the x and the plural s, which shows that it ran over the word and left
  // only the surrogates alone.
  EXPECT_EQ(spell2(u"3", u"upper", kTrue, word), Words(u"THREE \xD800X\xDC00S "));
  EXPECT_EQ(spell1(u"3", kTrue, word), Words(u" Three \xD800x\xDC00s only."));
}

// The UTF-8 entry points read each ill-formed sequence as U+FFFD: in a number that makes it
// no number, in a word it shows as U+FFFD.
TEST(BadInput, InvalidUtf8ThroughTheUtf8EntryPoints) {
  // The result types differ as the versions do: nullopt for a version 2 refusal, an empty string
  // for version 1.
  struct Row {
    std::string_view number;
    std::string_view word;
    std::optional<std::string> version2;  // fchange(number, "", -1, word)
    std::string version1;                 // fChange(number, -1, word)
  };
  // A lenient decoder would turn C0 B5 into 0x35, the digit 5, and spell it. The cut-off E2 82
  // counts as one ill-formed sequence, so its two bytes give a single U+FFFD.
  const Row rows[] = {
      {"5\xFF", "", std::nullopt, ""},
      {"\xC0\xB5", "", std::nullopt, ""},      // an overlong "5"
      {"\xED\xA0\x80", "", std::nullopt, ""},  // an encoded surrogate
      {"3", "\xFF", "Three \xEF\xBF\xBDs ", " Three \xEF\xBF\xBDs only."},
      {"3", "Eu\xE2\x82", "Three Eu\xEF\xBF\xBDs ", " Three Eu\xEF\xBF\xBDs only."},
  };
  // Both spellers report to this one recorder, so the boxes arrive in call order, and it is
  // declared first so that it outlives them.
  BoxRecorder recorder;
  const v2::Tallyspeak speller2(recorder.Sink());
  v1::Tallyspeak speller1(recorder.Sink());
  for (const Row& row : rows) {
    SCOPED_TRACE(Printable(Utf8ToUtf16(row.number)) + " " + Printable(Utf8ToUtf16(row.word)));
    EXPECT_EQ(speller2.fchange(row.number, "", kTrue, row.word, ""), row.version2);
    EXPECT_EQ(speller1.fChange(row.number, kTrue, row.word), row.version1);
    // A row without a version 2 result expects one box from each version, version 2 first because
    // it is called first. Swapping the two calls above would break this. Spelled rows expect none,
    // so Take must also have emptied the recorder after the row before.
    const std::vector<ShownBox> expected_boxes =
        row.version2 ? std::vector<ShownBox>{} : std::vector<ShownBox>{kInvalidNumber2, kSorry1};
    EXPECT_EQ(recorder.Take(), expected_boxes);
  }
}

}  // namespace
}  // namespace vorlune::hardening
