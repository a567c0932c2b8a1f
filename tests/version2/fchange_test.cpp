// Tallyspeak::fchange (version 2): both forms, the further cases, letter case, currency words,
// negative values, the limit and the reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/received_words.h"
#include "tests/support/same_as_decoded.h"
#include "tests/version2/v2_test_support.h"
#include "vorlune/version2.h"

namespace vorlune::v2 {
namespace {

using test_support::BoxRecorder;
using test_support::kDoDecimalOverflow;
using test_support::kDoNumberOverflow;
using test_support::kFchangeOutOfRange;
using test_support::kFchangeOverflow;
using test_support::kInvalidNumber;
using test_support::Printable;
using test_support::ReceivedWords;
using test_support::ShownBox;

// It is compared unit for unit with what fchange returns, so it stands for one fixed spelling: a
// refusal reads like this whether u"upper", u"lower" or no letter case was asked for.
constexpr TextView kTooBig = u"Number to big to calculate";

// A speller whose every box is a failure of the test.
Tallyspeak QuietSpeller() {
  // ADD_FAILURE is not fatal, so a stray box is recorded together with the trace of the row that
  // raised it and the test still goes on to compare the words of that call.
  return Tallyspeak([](const MessageBox& box) {
    ADD_FAILURE() << "unexpected message box: " << Printable(box.text);
  });
}

// Spaces are part of the result and are compared exactly. A bare tens word and a scale word each
// carry a space of their own, and a number without a fraction ends in one more: 20 gives "Twenty"
// and two spaces, 21 gives "Twenty One" and one. Trimming an expected text to look tidier makes
// the row fail.
TEST(Fchange, PlainAndCurrencyForms) {
  struct Case {
    const char16_t* number;
    const char16_t* plain;
    const char16_t* currency;
  };
  // The two forms treat the fraction differently. The plain form rounds it to four places and
  // drops its trailing zeros, so 12.34567 is read as 3457 ten thousandths and 0.5 as five tenths.
  // The currency form keeps the first two of those four places without rounding: 12.34567 gives 34
  // cents, 1.999 gives 99 cents and not a second dollar, and 0.001 gives no cents.
  const Case cases[] = {
      {u"0", u"Zero ", u"Zero Dollars "},
      {u"1", u"One ", u"One Dollar "},
      {u"2", u"Two ", u"Two Dollars "},
      {u"5", u"Five ", u"Five Dollars "},
      {u"12", u"Twelve ", u"Twelve Dollars "},
      {u"20", u"Twenty  ", u"Twenty  Dollars "},
      {u"21", u"Twenty One ", u"Twenty One Dollars "},
      {u"100", u"One Hundred ", u"One Hundred Dollars "},
      {u"101", u"One Hundred and One ", u"One Hundred and One Dollars "},
      {u"105", u"One Hundred and Five ", u"One Hundred and Five Dollars "},
      {u"1000", u"One Thousand  ", u"One Thousand  Dollars "},
      {u"1001", u"One Thousand and One ", u"One Thousand and One Dollars "},
      {u"1100", u"One Thousand One Hundred ", u"One Thousand One Hundred Dollars "},
      {u"20000", u"Twenty  Thousand  ", u"Twenty  Thousand  Dollars "},
      {u"1000000", u"One Million  ", u"One Million  Dollars "},
      {u"1000005", u"One Million and Five ", u"One Million and Five Dollars "},
      {u"1,234,567",
       u"One Million Two Hundred and Thirty Four Thousand Five Hundred and Sixty Seven ",
       u"One Million Two Hundred and Thirty Four Thousand Five Hundred and Sixty Seven Dollars "},
      {u"0.5", u"Zero and Five Tenths", u"Zero Dollars and Fifty  Cents"},
      {u"0.01", u"Zero and One Hundredth", u"Zero Dollars and One Cent"},
      {u"0.001", u"Zero and One Thousandth", u"Zero Dollars "},
      {u"0.0001", u"Zero and One Ten Thousandth", u"Zero Dollars "},
      {u"0.002", u"Zero and Two Thousandths", u"Zero Dollars "},
      {u"1.1", u"One and One Tenth", u"One Dollar and Ten Cents"},
      {u"1.25", u"One and Twenty Five Hundredths", u"One Dollar and Twenty Five Cents"},
      {u"1.5", u"One and Five Tenths", u"One Dollar and Fifty  Cents"},
      {u"1.999", u"One and Nine Hundred and Ninety Nine Thousandths",
       u"One Dollar and Ninety Nine Cents"},
      {u"0.1234", u"Zero and One Thousand Two Hundred and Thirty Four Ten Thousandths",
       u"Zero Dollars and Twelve Cents"},
      {u"0.5001", u"Zero and Five Thousand One Ten Thousandths", u"Zero Dollars and Fifty  Cents"},
      {u"1000.01", u"One Thousand  and One Hundredth", u"One Thousand  Dollars and One Cent"},
      {u"12.34567", u"Twelve and Three Thousand Four Hundred and Fifty Seven Ten Thousandths",
       u"Twelve Dollars and Thirty Four Cents"},
      // Singular only when the fraction's digits read exactly 1.
      {u"0.1001", u"Zero and One Thousand One Ten Thousandths", u"Zero Dollars and Ten Cents"},
      // The "and " goes from a whole part of 1 to 99 as read to four places.
      {u"0.99999", u"One ", u"One Dollar "},
      {u"0.999995", u"One ", u"One Dollar "},
      {u"99.99995", u"One Hundred ", u"One Hundred Dollars "},
      {u"99.9999", u"Ninety Nine and Nine Thousand Nine Hundred and Ninety Nine Ten Thousandths",
       u"Ninety Nine Dollars and Ninety Nine Cents"},
      {u"  1e3  ", u"One Thousand  ", u"One Thousand  Dollars "},
      {u"922337203685476",
       u"Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two Hundred "
       u"and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy Six ",
       u"Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two Hundred "
       u"and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy Six "
       u"Dollars "},
      // The double of this text is the limit itself, so it is spelled.
      {u"922337203685476.0625",
       u"Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two Hundred "
       u"and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy Six and "
       u"Six Hundred and Twenty Five Ten Thousandths",
       u"Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two Hundred "
       u"and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy Six "
       u"Dollars and Six Cents"},
  };
  // One speller serves the whole table and is const, so the words of a row must not depend on the
  // calls made before it.
  const Tallyspeak speller = QuietSpeller();
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.number));
    EXPECT_EQ(speller.fchange(c.number), Variant(Text(c.plain)));
    EXPECT_EQ(speller.fchange(c.number, u"", kTrue), Variant(Text(c.currency)));
    // Every flag but the canonical true gives the plain form.
    EXPECT_EQ(speller.fchange(c.number, u"", 1), Variant(Text(c.plain)));
  }
}

// The sign word goes in only when something other than zero is spelled, which can differ between
// the two forms of one number. For -0.001 the plain form has ten ten-thousandths to say and is
// negative, while the currency form is left with zero dollars and zero cents and has no sign.
TEST(Fchange, NegativeValuesSpellTheirMagnitudeAfterMinus) {
  struct Case {
    const char16_t* number;
    const char16_t* plain;
    const char16_t* currency;
  };
  // The last row has a magnitude above 922337203685476, the largest positive value that is
  // spelled, and still gets its words: the refusal applies to large positive numbers only.
  // Negative numbers are bounded by the low end of the Currency range instead, one ten-thousandth
  // beyond which the call fails with boxes.
  const Case cases[] = {
      {u"-5", u"Minus Five ", u"Minus Five Dollars "},
      {u"-12", u"Minus Twelve ", u"Minus Twelve Dollars "},
      {u"-1", u"Minus One ", u"Minus One Dollar "},
      {u"-1234", u"Minus One Thousand Two Hundred and Thirty Four ",
       u"Minus One Thousand Two Hundred and Thirty Four Dollars "},
      {u"-1.25", u"Minus One and Twenty Five Hundredths",
       u"Minus One Dollar and Twenty Five Cents"},
      {u"-0.5", u"Minus Zero and Five Tenths", u"Minus Zero Dollars and Fifty  Cents"},
      {u"-1.01", u"Minus One and One Hundredth", u"Minus One Dollar and One Cent"},
      // A fraction below one cent is not spelled in currency mode, so nothing is negative there.
      {u"-0.001", u"Minus Zero and One Thousandth", u"Zero Dollars "},
      // Values that read as zero have no sign.
      {u"-0.00001", u"Zero ", u"Zero Dollars "},
      {u"-0", u"Zero ", u"Zero Dollars "},
      {u"-922337203685477.5808",
       u"Minus Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two "
       u"Hundred and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy "
       u"Seven and Five Thousand Eight Hundred and Eight Ten Thousandths",
       u"Minus Nine Hundred and Twenty Two Trillion Three Hundred and Thirty Seven Billion Two "
       u"Hundred and Three Million Six Hundred and Eighty Five Thousand Four Hundred and Seventy "
       u"Seven Dollars and Fifty Eight Cents"},
  };
  const Tallyspeak speller = QuietSpeller();
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.number));
    EXPECT_EQ(speller.fchange(c.number), Variant(Text(c.plain)));
    EXPECT_EQ(speller.fchange(c.number, u"", kTrue), Variant(Text(c.currency)));
  }
  // The letter case is applied to the finished words, sign included, so "Minus" changes with the
  // rest. The name of the case is matched here in small letters, as it is in capitals elsewhere.
  EXPECT_EQ(speller.fchange(u"-5", u"upper"), Variant(Text(u"MINUS FIVE ")));
}

// Rows change one argument at a time where they can, so that a failure points to the letter case,
// to one of the two currency words or to the flag that decides whether those words count.
TEST(Fchange, LetterCaseAndCurrencyWords) {
  struct Case {
    const char16_t* number;
    // The name is matched as a whole and without regard to its own letter case. Nothing is
    // trimmed, so u" upper" is an unknown name and not a request for capitals.
    const char16_t* letter_case;
    Flag currency;
    // This is the singular of the major word, and currency_unit below is the singular of the minor
    // one. Each is replaced by its default, "Dollar" or "Cent", only when it has no units at all.
    const char16_t* currency_type;
    const char16_t* currency_unit;
    const char16_t* expected;
  };
  // Two rows guard the lengths and joints of the text. "Straße" has six letters but seven in
  // capitals, so the mapped words can be longer than the words as built. The currency word of one
  // blank gives "Three", the joining space, the blank itself, the plural "s" and the closing
  // space, which is why two spaces stand before the "s".
  const Case cases[] = {
      {u"1.25", u"UPPER", kFalse, u"", u"", u"ONE AND TWENTY FIVE HUNDREDTHS"},
      {u"1.25", u"upper", kFalse, u"", u"", u"ONE AND TWENTY FIVE HUNDREDTHS"},
      {u"1.25", u"uPpEr", kFalse, u"", u"", u"ONE AND TWENTY FIVE HUNDREDTHS"},
      {u"1.25", u"Lower", kFalse, u"", u"", u"one and twenty five hundredths"},
      // Every other case name leaves the words as built.
      {u"1.25", u"Title", kFalse, u"", u"", u"One and Twenty Five Hundredths"},
      {u"1.25", u"xyz", kFalse, u"", u"", u"One and Twenty Five Hundredths"},
      {u"1.25", u" upper", kFalse, u"", u"", u"One and Twenty Five Hundredths"},
      {u"1.25", u"", kFalse, u"", u"", u"One and Twenty Five Hundredths"},
      {u"20", u"upper", kTrue, u"", u"", u"TWENTY  DOLLARS "},
      // The plural is always the word and "s".
      {u"2.05", u"", kTrue, u"Pound", u"Penny", u"Two Pounds and Five Pennys"},
      {u"1.01", u"", kTrue, u"Pound", u"Penny", u"One Pound and One Penny"},
      {u"7.75", u"LOWER", kTrue, u"Euro", u"Cent", u"seven euros and seventy five cents"},
      {u"2", u"upper", kTrue, u"Złoty", u"Grosz", u"TWO ZŁOTYS "},
      {u"1.01", u"upper", kTrue, u"Złoty", u"Grosz", u"ONE ZŁOTY AND ONE GROSZ"},
      {u"1.5", u"lower", kTrue, u"ZŁOTY", u"GROSZ", u"one złoty and fifty  groszs"},
      // Defaults fill in each empty word alone; a word of blanks is not empty.
      {u"3.5", u"", kTrue, u"Euro", u"", u"Three Euros and Fifty  Cents"},
      {u"3.5", u"", kTrue, u"", u"Pfennig", u"Three Dollars and Fifty  Pfennigs"},
      {u"3", u"", kTrue, u" ", u"", u"Three  s "},
      // Full case mapping beyond ASCII.
      {u"2", u"upper", kTrue, u"Straße", u"", u"TWO STRASSES "},
      // Outside currency mode the words are not used.
      {u"3.5", u"", kFalse, u"Euro", u"Pfennig", u"Three and Five Tenths"},
  };
  const Tallyspeak speller = QuietSpeller();
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.number) + " " + Printable(c.letter_case) + " " +
                 Printable(c.currency_type) + " " + Printable(c.currency_unit));
    EXPECT_EQ(
        speller.fchange(c.number, c.letter_case, c.currency, c.currency_type, c.currency_unit),
        Variant(Text(c.expected)));
  }
}

TEST(Fchange, CurrencyWordsOfAnyLength) {
  // The word appears twice in the first result, which therefore runs past 6000 units, far more
  // than the number words need. It shows that the caller's words are neither cut off nor limited
  // to some fixed room.
  const Text long_word(3000, u'x');
  const Tallyspeak speller = QuietSpeller();
  EXPECT_EQ(speller.fchange(u"2.5", u"", kTrue, long_word, long_word),
            Variant(u"Two " + long_word + u"s and Fifty  " + long_word + u"s"));
  // The letter beyond ASCII stands last, after 3000 plain ones, so the mapping to capitals has to
  // hold up to the final unit of the word. The amount is 1, hence no plural "s" after it.
  EXPECT_EQ(speller.fchange(u"1", u"upper", kTrue, long_word + u"ł"),
            Variant(u"ONE " + Text(3000, u'X') + u"Ł "));
}

// Too large a number is a normal answer in words and not a failure: no box is shown, and the
// variant holds a text. QuietSpeller turns the missing box into something the test checks.
TEST(Fchange, AboveTheLimitInEveryCaseModeWithoutABox) {
  // The limit is tested on the double nearest to the text, and doubles of this size are 0.125
  // apart. The fraction .0625 lies halfway between .0 and .125 and goes to the even neighbour, the
  // limit itself, so the table of forms spells it. The fraction .06251 is past the middle, becomes
  // .125 and is refused, as is .1.
  const char16_t* const numbers[] = {
      u"922337203685477",      u"922337203685476.1",   u"922337203685476.06251",     u"1e15",
      u"922337203685477.5807", u"9223372036854775808", u"1,000,000,000,000,000,000",
  };
  const char16_t* const cases[] = {u"", u"upper", u"lower", u"title", u"UPPER"};
  const Tallyspeak speller = QuietSpeller();
  for (const char16_t* number : numbers) {
    for (const char16_t* letter_case : cases) {
      for (const Flag currency : {kFalse, kTrue}) {
        SCOPED_TRACE(Printable(number) + " " + Printable(letter_case) + " " +
                     std::to_string(currency));
        EXPECT_EQ(speller.fchange(number, letter_case, currency), Variant(Text(kTooBig)));
      }
    }
  }
}

TEST(Fchange, FailuresShowTheirBoxesInOrderAndGiveTheEmptyVariant) {
  struct Case {
    const char16_t* number;
    // The boxes are listed in the order they must appear; the comparison below is of whole lists,
    // so an extra, missing or swapped box fails the row.
    std::vector<ShownBox> boxes;
  };
  // The rows follow the steps of a call. Text that is no number stops it at once with one box. A
  // number beyond the double range stops at the limit test, whichever its sign. A value such as
  // -1e20 is a valid double and passes that test as it is not too large, so it fails later, in
  // three places one after the other.
  const Case cases[] = {
      {u"abc", {kInvalidNumber}},
      {u"", {kInvalidNumber}},
      {u" ", {kInvalidNumber}},
      {u"1,23", {kInvalidNumber}},
      {u"12abc", {kInvalidNumber}},
      // Below the Currency range: the digit strings fail, then the empty word list.
      {u"-922337203685477.5809", {kDoNumberOverflow, kDoDecimalOverflow, kFchangeOutOfRange}},
      {u"-1e20", {kDoNumberOverflow, kDoDecimalOverflow, kFchangeOutOfRange}},
      // Beyond the double range the limit test itself overflows.
      {u"1e400", {kFchangeOverflow}},
      {u"-1e400", {kFchangeOverflow}},
  };
  for (const Case& c : cases) {
    for (const Flag currency : {kFalse, kTrue}) {
      SCOPED_TRACE(Printable(c.number) + " " + std::to_string(currency));
      // A recorder keeps adding to its list, so each call gets a fresh one; with a shared one the
      // second flag would be compared against the boxes of both calls.
      BoxRecorder recorder;
      const Tallyspeak speller(recorder.Sink());
      EXPECT_EQ(speller.fchange(c.number, u"upper", currency), Variant());
      EXPECT_EQ(recorder.boxes(), c.boxes);
    }
  }
}

TEST(Fchange, GeneralReportHasThreeCarriageReturnsAndNoLineFeed) {
  BoxRecorder recorder;
  const Tallyspeak speller(recorder.Sink());
  EXPECT_EQ(speller.fchange(u"-1e20"), Variant());
  // This must be an ASSERT and come before the loop: with an empty list the loop would check
  // nothing and the test would pass.
  ASSERT_EQ(recorder.boxes().size(), 3u);
  for (const ShownBox& box : recorder.boxes()) {
    SCOPED_TRACE(Printable(box.text));
    // The same count can be seen in the out-of-memory report below, where two returns follow the
    // first sentence and one follows the error number.
    EXPECT_EQ(std::count(box.text.begin(), box.text.end(), u'\r'), 3);
    EXPECT_EQ(box.text.find(u'\n'), Text::npos);
    EXPECT_EQ(box.icon, 16);
  }
}

TEST(Fchange, ObjectsWithoutASinkReportOnTheProcessWideSink) {
  BoxRecorder recorder;
  SetDefaultMessageSink(recorder.Sink());
  EXPECT_EQ(Tallyspeak().fchange(u"abc"), Variant());
  // A sink object that holds no function counts as no sink, so this call too falls back to the
  // process-wide one instead of calling something empty.
  EXPECT_EQ(Tallyspeak(MessageSink()).fchange(u"xyz"), Variant());
  // The default sink is shared by the whole process and leads into a recorder that ends with this
  // test. It has to be taken back before the recorder goes, or a later object without a sink would
  // report into a dead one. The checks above are EXPECTs, which do not return early, so this line
  // is reached.
  SetDefaultMessageSink(nullptr);
  EXPECT_EQ(recorder.boxes(), (std::vector<ShownBox>{kInvalidNumber, kInvalidNumber}));
}

// The outcome tells the words, the empty variant and the refusal apart without comparing
// texts, and the receiver form hands over exactly the words the returning form gives.
TEST(Fchange, TellsWhatTheCallProducedInBothForms) {
  struct Case {
    const char16_t* number;
    const char16_t* letter_case;
    const char16_t* currency_type;  // the caller's word, beyond the inline room when long
    // The second value says whether a failure was reported. It is not the same as having no words:
    // the refusal of a number above the limit is kTooBig with false, while text that is no number
    // is kEmpty with true.
    Outcome outcome;
  };
  // It is declared before the table because a row keeps the pointer from c_str(), which is valid
  // only as long as this string lives unchanged.
  const Text long_word(600, u'x');
  const Case cases[] = {
      {u"1234.5", u"", u"", {Status::kText, false}},
      {u"1234.5", u"upper", u"", {Status::kText, false}},
      {u"2", u"lower", u"Złoty", {Status::kText, false}},
      {u"2", u"upper", long_word.c_str(), {Status::kText, false}},
      {u"922337203685477", u"", u"", {Status::kTooBig, false}},
      {u"abc", u"", u"", {Status::kEmpty, true}},
      {u"-922337203685477.5809", u"", u"", {Status::kEmpty, true}},
      {u"", u"", u"", {Status::kEmpty, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.number));
    const Tallyspeak speller([](const MessageBox&) {});
    Outcome returned;
    const Variant words =
        speller.fchange(c.number, c.letter_case, kTrue, c.currency_type, u"", &returned);
    EXPECT_EQ(returned, c.outcome);
    EXPECT_EQ(words.is_empty(), c.outcome.status == Status::kEmpty);
    ReceivedWords received;
    EXPECT_EQ(speller.fchange(c.number, c.letter_case, kTrue, c.currency_type, u"",
                              ReceivedWords::Receive, &received),
              c.outcome);
    // The receiver is called exactly once whatever the status. For "abc" it is still called, with
    // the same text that text() gives for the empty variant, so a caller need not handle a call
    // that never comes.
    EXPECT_EQ(received.calls, std::vector<Text>{Text(words.text())});
  }
}

// A receiver that cannot keep the words is an out-of-memory failure of fchange, after which it
// is offered the result as it stood and, refused again, nothing.
TEST(Fchange, AReceiverThatRefusesIsOutOfMemory) {
  // This is what 12.5 gives in currency form, and it is what the receiver must be offered again
  // after the failure: the words are kept, not lost or built anew in another shape.
  const Text words = u"Twelve Dollars and Fifty  Cents";
  const ShownBox out_of_memory = {
      u"An unknown error occured in Function fchange.\r\rThe error number is: 7\r"
      u"Description: Out of memory",
      u"Unknown Error.", 16};
  // With one refusal the second offer is taken and the words arrive after all. With two the words
  // are given up, and a third call hands over an empty text.
  for (const int refusals : {1, 2}) {
    SCOPED_TRACE(refusals);
    BoxRecorder recorder;
    const Tallyspeak speller(recorder.Sink());
    // The list of calls starts empty, and the number is how many offers the receiver turns down
    // before it accepts one.
    ReceivedWords received{{}, refusals};
    const Outcome outcome =
        speller.fchange(u"12.5", u"", kTrue, u"", u"", ReceivedWords::Receive, &received);
    const std::vector<Text> expected =
        refusals == 1 ? std::vector<Text>{words, words} : std::vector<Text>{words, words, u""};
    EXPECT_EQ(received.calls, expected);
    // The flag is true in both rounds. After a single refusal the status is kText because the
    // words did arrive, yet the failure was reported and the outcome still says so.
    EXPECT_EQ(outcome, (Outcome{refusals == 1 ? Status::kText : Status::kEmpty, true}));
    // One box is expected even after two refusals: only the first is reported, and the second just
    // leads to the empty result.
    EXPECT_EQ(recorder.boxes(), std::vector<ShownBox>{out_of_memory});
  }
}

TEST(FchangeUtf8, SameWordsAsUtf16AndNulloptForTheEmptyVariant) {
  struct Case {
    std::string number;
    std::string letter_case;
    Flag currency;
    std::string currency_type;
    std::string currency_unit;
    std::optional<std::string> expected;
    // Only the number of boxes is compared here; what they say is checked by the UTF-16 tests.
    std::size_t boxes;
  };
  // In the last row the cut-off byte C3 comes back as EF BF BD, which is U+FFFD in UTF-8. The
  // plural "s" may follow that escape directly because it is no hexadecimal digit; a letter from a
  // to f would be read as part of the escape.
  const Case cases[] = {
      {"1234.5", "", kTrue, "", "",
       "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents", 0},
      {"1.01", "upper", kTrue, "Złoty", "Grosz", "ONE ZŁOTY AND ONE GROSZ", 0},
      {"0.25", "", kFalse, "", "", "Zero and Twenty Five Hundredths", 0},
      {"922337203685477", "", kFalse, "", "", "Number to big to calculate", 0},
      {"abc", "", kFalse, "", "", std::nullopt, 1},
      // Bad bytes read as U+FFFD: not a number, or kept in a currency word.
      {"1\xff", "", kFalse, "", "", std::nullopt, 1},
      {"2", "", kTrue, "Eur\xc3", "", "Two Eur\xef\xbf\xbds ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number + " " + c.currency_type);
    BoxRecorder recorder;
    const Tallyspeak speller(recorder.Sink());
    EXPECT_EQ(speller.fchange(std::string_view(c.number), c.letter_case, c.currency,
                              c.currency_type, c.currency_unit),
              c.expected);
    EXPECT_EQ(recorder.boxes().size(), c.boxes);
  }
}

}  // namespace
}  // namespace vorlune::v2

namespace vorlune::v2 {
namespace {

// The caller's buffer forms, sized first like snprintf: the words only when they fit, never a
// unit past the capacity, the same size whether or not they fit; the UTF-8 form counts bytes.
// Storage with room for the longest words takes them straight, smaller storage through a copy.
TEST(FchangeBuffer, WritesTheWordsOnlyWhenTheyFit) {
  struct Case {
    const char16_t* number;
    Flag currency;
    const char16_t* major;
    const char16_t* words;
  };
  const Case cases[] = {
      {u"1234.56", kTrue, u"",
       u"One Thousand Two Hundred and Thirty Four Dollars and Fifty Six Cents"},
      {u"1", kTrue, u"", u"One Dollar "},
      {u"0.5", kFalse, u"", u"Zero and Five Tenths"},
      {u"2.05", kTrue, u"Pound", u"Two Pounds and Five Cents"},
  };
  const Tallyspeak speller;
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.number));
    // The length leaves out the terminating null, and so does the size fchange reports. A buffer
    // of exactly this length must therefore be enough.
    const std::size_t length = std::char_traits<char16_t>::length(c.words);
    // For "One Dollar ", which has 11 units, these are 10, 11, 12, 111 and 411: one too small, an
    // exact fit, one to spare, and two with much more room, so that storage is filled both through
    // a copy and directly.
    for (const std::size_t capacity :
         {length - 1, length, length + 1, length + 100, length + 400}) {
      // One unit more than the capacity is allocated and filled with a mark that occurs in none of
      // the expected words, so a write just past the end shows up as a lost mark.
      std::vector<char16_t> units(capacity + 1, u'#');
      std::size_t size = 0;
      const Outcome outcome =
          speller.fchange(c.number, {}, c.currency, c.major, {}, units.data(), capacity, size);
      EXPECT_EQ(outcome, (Outcome{Status::kText, false}));
      // The size is checked at the capacity that is too small as well: a caller learns from it how
      // much room to bring for a second call, and the status stays kText although nothing was
      // written.
      EXPECT_EQ(size, length);
      EXPECT_EQ(units[capacity], u'#');
      if (capacity < length) {
        // Nothing may be written when the words do not fit, not even the part that would. At
        // capacity 10 all eleven marks must still be there, the guard unit included.
        EXPECT_EQ(std::count(units.begin(), units.end(), u'#'), capacity + 1);
      } else {
        EXPECT_EQ(TextView(units.data(), size), TextView(c.words));
      }
    }
  }
}

// The longest words a whole part of each length has ("Seven Hundred and Seventy Seven" in every
// group), with the longest tails: the returned text is allocated from a bound worked out before
// the words are written, which these reach (the sanitizer build catches a write past it).
TEST(Fchange, LongestWordsOfEveryLengthAreWhole) {
  const Tallyspeak speller = QuietSpeller();
  for (const bool negative : {false, true}) {
    Text digits = negative ? u"-" : u"";
    // The digits grow by one group a round, from 777 up to 777777777777777. That last value is
    // still below the limit of 922337203685476, so the rounds give words and not the refusal.
    for (int groups = 1; groups <= 5; ++groups) {
      digits += u"777";
      for (const Flag currency : {kTrue, kFalse}) {
        // The fraction has as many places as the form spells, two for cents and four in the plain
        // form, where it adds "Seven Thousand Seven Hundred and Seventy Seven Ten Thousandths".
        const Text number = digits + (currency == kTrue ? u".77" : u".7777");
        SCOPED_TRACE(Printable(number));
        const Variant returned = speller.fchange(number, {}, currency);
        ASSERT_FALSE(returned.is_empty());
        // The longest words here, negative and in the plain form with five groups, come to 266
        // units, so this buffer holds them with plenty of room and size never goes past its end.
        std::vector<char16_t> units(1000);
        std::size_t size = 0;
        speller.fchange(number, {}, currency, {}, {}, units.data(), units.size(), size);
        EXPECT_EQ(returned.text(), TextView(units.data(), size));
        // The check above only shows that two routes agree. This one makes sure that what they
        // agree on is the expected kind of words and not, say, two equal refusals.
        EXPECT_NE(returned.text().find(u"Seventy Seven"), TextView::npos);
      }
    }
  }
}

TEST(FchangeBuffer, Utf8FormEncodesWordsBeyondAsciiAndGivesNothingForTheEmptyVariant) {
  const Tallyspeak speller{[](const MessageBox&) {}};
  char bytes[64];
  std::size_t size = 0;
  EXPECT_EQ(speller.fchange(u"2", {}, kTrue, u"Złoty", {}, bytes, sizeof bytes, size).status,
            Status::kText);
  // The size counts bytes and not letters: "ł" takes two, so these eleven letters and spaces
  // report a size of 12.
  EXPECT_EQ(std::string_view(bytes, size), "Two Złotys ");
  EXPECT_EQ(speller.fchange(u"2", {}, kTrue, {}, {}, bytes, sizeof bytes, size).status,
            Status::kText);
  EXPECT_EQ(std::string_view(bytes, size), "Two Dollars ");
  EXPECT_EQ(speller.fchange(u"abc", {}, kTrue, {}, {}, bytes, sizeof bytes, size),
            (Outcome{Status::kEmpty, true}));
  // The previous call left 12 here, so the zero shows that a failed call sets the size itself and
  // does not leave an old value for the caller to read.
  EXPECT_EQ(size, 0u);
}

// UTF-8 arguments give what the UTF-16 form gives for them decoded. Plain numbers of the common
// shape, the general route, bytes that are no valid UTF-8 or no ASCII digits, letter cases,
// currency words and the limit, at capacities around the words.
TEST(FchangeBuffer, Utf8ArgumentsGiveWhatTheirDecodedFormGives) {
  struct Case {
    std::string_view number;
    std::string_view letter_case;
    Flag currency;
    std::string_view type;
    std::string_view unit;
  };
  // Both strings are named objects declared before the table because its rows only hold views of
  // them; a temporary in a row would be gone before the loop reads it. The number below has 74
  // characters but the value 12.5, so its length alone must not make it too large.
  const std::string long_currency(100, 'Q');
  const std::string long_number = std::string(70, '0') + "12.5";
  // In the row with FF between two digits the second digit is written as \x32, since a plain 2
  // after \xFF would be taken into the escape. The twenty nines do not fit in 64 bits, so a
  // reading that collects digits in an integer must not wrap around to a small number. The rows
  // ending in E2 82 and in C3 break off inside a character.
  const Case cases[] = {
      {"1234.56", "", kTrue, "", ""},
      {"1234.56", "", kFalse, "", ""},
      {"0.5", "", kFalse, "", ""},
      {"1.", "", kTrue, "", ""},
      {".01", "", kTrue, "", ""},
      {"1", "", kTrue, "", ""},
      {"922337203685477", "", kTrue, "", ""},
      {"922337203685478", "", kTrue, "", ""},
      {"99999999999999999999", "", kFalse, "", ""},
      {" 12 ", "", kTrue, "", ""},
      {"-5.25", "", kTrue, "", ""},
      {"1,234.5", "", kFalse, "", ""},
      {"1e3", "", kTrue, "", ""},
      {"1.23456", "", kFalse, "", ""},
      {long_number, "", kTrue, "", ""},
      {"", "", kTrue, "", ""},
      {"abc", "", kTrue, "", ""},
      {"1\xFF\x32", "", kTrue, "", ""},
      {"12\xE2\x82", "", kTrue, "", ""},
      {"\xC3", "", kFalse, "", ""},
      {"\xD9\xA1\xD9\xA2", "", kTrue, "", ""},  // Arabic-Indic digits
      {"\xEF\xBC\x91", "", kTrue, "", ""},      // a full-width digit
      {"12.5", "upper", kTrue, "", ""},
      {"12.5", "LOWER", kFalse, "", ""},
      {"12.5", "\xFFupper", kTrue, "", ""},
      {"12.5", "", kTrue, "Pound", "Penny"},
      {"2.01", "upper", kTrue, "Z\xC5\x82oty", "grosz"},
      {"2.5", "", kTrue, "\xFF", ""},
      {"2.5", "", kTrue, "", long_currency},
      {"2.5", "", kFalse, "Pound", ""},
  };
  for (const Case& c : cases) {
    // The expected side decodes each argument on its own with the library's conversion and then
    // takes the UTF-16 route, so broken bytes must have the same effect in both.
    const Text number = Utf8ToUtf16(c.number);
    const Text letter_case = Utf8ToUtf16(c.letter_case);
    const Text type = Utf8ToUtf16(c.type);
    const Text unit = Utf8ToUtf16(c.unit);
    SCOPED_TRACE(Printable(number) + " " + Printable(letter_case) + " " + Printable(type));
    // Each side reports into its own recorder, so the boxes of the two calls can be compared with
    // each other and not just counted together.
    BoxRecorder boxes16;
    BoxRecorder boxes8;
    const Tallyspeak speller16(boxes16.Sink());
    const Tallyspeak speller8(boxes8.Sink());
    // The two calls are passed as functions that leave buffer, capacity and size open, so the
    // helper can repeat the same pair of calls with storage of different sizes.
    test_support::ExpectSameAsDecoded(
        boxes8,
        [&](char* buffer, std::size_t capacity, std::size_t& size) {
          return speller8.fchange(c.number, c.letter_case, c.currency, c.type, c.unit, buffer,
                                  capacity, size);
        },
        boxes16,
        [&](char* buffer, std::size_t capacity, std::size_t& size) {
          // The buffer is of char here too, so UTF-16 arguments also give UTF-8 bytes: the type of
          // the buffer decides the encoding of the words, not that of the arguments. This lets the
          // two results be compared byte for byte.
          return speller16.fchange(number, letter_case, c.currency, type, unit, buffer, capacity,
                                   size);
        });
  }
}

}  // namespace
}  // namespace vorlune::v2
