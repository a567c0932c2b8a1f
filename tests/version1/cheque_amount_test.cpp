// Tallyspeak::fChange (version 1): cheque and plain forms, exact amounts, and the report.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/box_recorder.h"
#include "tests/support/received_words.h"
#include "tests/support/same_as_decoded.h"
#include "vorlune/message.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"

namespace vorlune::v1 {
namespace {

using test_support::BoxRecorder;
using test_support::ReceivedWords;
using test_support::ShownBox;

std::string Trace(TextView number) {
  return ::testing::PrintToString(Text(number));
}

const ShownBox kSorryBox = {u"Unable to evaluate Number", u"Sorry.", 64};

// An amount with its cheque form (bUseForChecks -1) and its plain form (0).
struct BothForms {
  const char16_t* number;
  const char16_t* cheque;
  const char16_t* plain;
};

// Each amount gives both its forms, with no message box.
void ExpectBothForms(std::span<const BothForms> cases) {
  for (const BothForms& c : cases) {
    SCOPED_TRACE(Trace(c.number));
    BoxRecorder recorder;
    Tallyspeak speller(recorder.Sink());
    EXPECT_EQ(speller.fChange(c.number, kTrue), c.cheque);
    EXPECT_EQ(speller.fChange(c.number, kFalse), c.plain);
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

TEST(FChange, ChequeAndPlainForms) {
  const BothForms cases[] = {
      // A whole part of 0 joins to a lone space, which becomes "Zero ".
      {u"0", u"Zero Dollars only.", u"Zero "},
      {u"1", u" One Dollar only.", u" One "},
      {u"1.01", u" One Dollar and One Cent only.", u" One and One Hundredths."},
      {u"12.5", u" Twelve Dollars and Fifty Cents only.", u" Twelve and Fifty Hundredths."},
      {u"100", u" One Hundred Dollars only.", u" One Hundred "},
      {u"101", u" One Hundred One Dollars only.", u" One Hundred One "},
      {u"1000", u" One Thousand Dollars only.", u" One Thousand "},
      {u"1001", u" One Thousand One Dollars only.", u" One Thousand One "},
      {u"1234567.89",
       u" One Million Two Hundred and Thirty Four Thousand Five Hundred and Sixty Seven Dollars "
       u"and Eighty Nine Cents only.",
       u" One Million Two Hundred and Thirty Four Thousand Five Hundred and Sixty Seven and "
       u"Eighty Nine Hundredths."},
      {u"0.5", u"Zero Dollars and Fifty Cents only.", u"Zero and Fifty Hundredths."},
      {u"0.01", u"Zero Dollars and One Cent only.", u"Zero and One Hundredths."},
      {u"20000", u" Twenty Thousand Dollars only.", u" Twenty Thousand "},
      {u"100000", u" One Hundred Thousand Dollars only.", u" One Hundred Thousand "},
      // Every zero group below the highest adds one space.
      {u"1000000", u" One Million  Dollars only.", u" One Million  "},
      {u"1000001", u" One Million  One Dollars only.", u" One Million  One "},
      {u"100000000000000", u" One Hundred Trillion    Dollars only.", u" One Hundred Trillion    "},
      // 12.5 hundredths, a tie, go to the even 12.
      {u"0.125", u"Zero Dollars and Twelve Cents only.", u"Zero and Twelve Hundredths."},
      // The largest whole part: five groups.
      {u"999999999999999",
       u" Nine Hundred and Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred "
       u"and Ninety Nine Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety "
       u"Nine Dollars only.",
       u" Nine Hundred and Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred "
       u"and Ninety Nine Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety "
       u"Nine "},
      {u"1234567890123.45",
       u" One Trillion Two Hundred and Thirty Four Billion Five Hundred and Sixty Seven Million "
       u"Eight Hundred and Ninety Thousand One Hundred and Twenty Three Dollars and Forty Five "
       u"Cents only.",
       u" One Trillion Two Hundred and Thirty Four Billion Five Hundred and Sixty Seven Million "
       u"Eight Hundred and Ninety Thousand One Hundred and Twenty Three and Forty Five "
       u"Hundredths."},
      // The number grammar: blanks, sign, grouping, exponent, bare point.
      {u"  12.50  ", u" Twelve Dollars and Fifty Cents only.", u" Twelve and Fifty Hundredths."},
      {u"+5", u" Five Dollars only.", u" Five "},
      {u"1,234.5", u" One Thousand Two Hundred and Thirty Four Dollars and Fifty Cents only.",
       u" One Thousand Two Hundred and Thirty Four and Fifty Hundredths."},
      {u"1.5e3", u" One Thousand Five Hundred Dollars only.", u" One Thousand Five Hundred "},
      {u".5", u"Zero Dollars and Fifty Cents only.", u"Zero and Fifty Hundredths."},
      {u"5.", u" Five Dollars only.", u" Five "},
      // Zero with a sign is still zero, and so is a value too small for a double.
      {u"-0", u"Zero Dollars only.", u"Zero "},
      {u"-0.000", u"Zero Dollars only.", u"Zero "},
      {u"1e-400", u"Zero Dollars only.", u"Zero "},
  };
  ExpectBothForms(cases);
}

TEST(FChange, Options) {
  struct Case {
    const char16_t* number;
    Flag checks;
    const char16_t* currency;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"5", kTrue, u"Euro", u" Five Euros only."},
      {u"1", kTrue, u"Euro", u" One Euro only."},
      {u"1.5", kTrue, u"Euro", u" One Euro and Fifty Cents only."},
      {u"2.01", kTrue, u"Euro", u" Two Euros and One Cent only."},
      // The plural is the word with "s", whatever the word.
      {u"3", kTrue, u"Penny", u" Three Pennys only."},
      // Only -1 selects the cheque form; the plain form ignores the currency word.
      {u"12.5", 1, u"", u" Twelve and Fifty Hundredths."},
      {u"12.5", 1, u"Euro", u" Twelve and Fifty Hundredths."},
      {u"12.5", -2, u"", u" Twelve and Fifty Hundredths."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.number) + " flag " + std::to_string(c.checks));
    Tallyspeak speller([](const MessageBox&) { ADD_FAILURE() << "unexpected message box"; });
    EXPECT_EQ(speller.fChange(c.number, c.checks, c.currency), c.expected);
  }
}

TEST(FChange, OmittedOptionsGiveThePlainForm) {
  Tallyspeak speller;
  EXPECT_EQ(speller.fChange(u"12.5"), u" Twelve and Fifty Hundredths.");
}

// The whole part and the hundredths come from the exact decimal value, not from a double.
TEST(FChange, ExactAmounts) {
  const BothForms cases[] = {
      {u"99999999999999.99",
       u" Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred and Ninety Nine "
       u"Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety Nine Dollars and "
       u"Ninety Nine Cents only.",
       u" Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred and Ninety Nine "
       u"Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety Nine and Ninety "
       u"Nine Hundredths."},
      {u"999999999999999.99",
       u" Nine Hundred and Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred "
       u"and Ninety Nine Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety "
       u"Nine Dollars and Ninety Nine Cents only.",
       u" Nine Hundred and Ninety Nine Trillion Nine Hundred and Ninety Nine Billion Nine Hundred "
       u"and Ninety Nine Million Nine Hundred and Ninety Nine Thousand Nine Hundred and Ninety "
       u"Nine and Ninety Nine Hundredths."},
      {u"123456789012.34",
       u" One Hundred and Twenty Three Billion Four Hundred and Fifty Six Million Seven Hundred "
       u"and Eighty Nine Thousand Twelve Dollars and Thirty Four Cents only.",
       u" One Hundred and Twenty Three Billion Four Hundred and Fifty Six Million Seven Hundred "
       u"and Eighty Nine Thousand Twelve and Thirty Four Hundredths."},
      // Ties of the hundredths go to the even one, exactly: 267.5 to 268, 1.5 to 2, 98.5 to 98.
      {u"2.675", u" Two Dollars and Sixty Eight Cents only.", u" Two and Sixty Eight Hundredths."},
      {u"0.015", u"Zero Dollars and Two Cents only.", u"Zero and Two Hundredths."},
      {u"0.985", u"Zero Dollars and Ninety Eight Cents only.",
       u"Zero and Ninety Eight Hundredths."},
      {u"1.0049999999", u" One Dollar only.", u" One "},
      {u"1.00500000001", u" One Dollar and One Cent only.", u" One and One Hundredths."},
      // Hundredths that round to 100 carry into the whole part.
      {u"1.996", u" Two Dollars only.", u" Two "},
      {u"0.999", u" One Dollar only.", u" One "},
      {u"0.995", u" One Dollar only.", u" One "},
      {u"1.005", u" One Dollar only.", u" One "},
      {u"999.996", u" One Thousand Dollars only.", u" One Thousand "},
      {u"999999.999", u" One Million  Dollars only.", u" One Million  "},
  };
  ExpectBothForms(cases);
}

TEST(FChange, Failures) {
  const ShownBox overflow = {u"Overflow  Error Number is: 6", u"Unknown Error", 64};
  const ShownBox invalid_argument = {u"Invalid procedure call or argument  Error Number is: 5",
                                     u"Unknown Error", 64};
  struct Case {
    const char16_t* number;
    const ShownBox& box;
  };
  const Case cases[] = {
      // Not a number.
      {u"abc", kSorryBox},
      {u"12,34", kSorryBox},
      {u"1 2", kSorryBox},
      {u"5-", kSorryBox},
      {u" ", kSorryBox},
      // Beyond the double range.
      {u"1e999", overflow},
      {u"-1e999", overflow},
      // Whole parts beyond five groups.
      {u"1000000000000000", kSorryBox},
      {u"1e15", kSorryBox},
      {u"1e308", kSorryBox},
      {u"999999999999999.996", kSorryBox},  // carries to 10^15
      // Negative amounts: the sign falls inside a group ...
      {u"-5", kSorryBox},
      {u"-12.5", kSorryBox},
      {u"-1234", kSorryBox},
      {u"-1,234,567.5", kSorryBox},
      {u"-100e1", kSorryBox},
      {u"-1000000000000000", kSorryBox},
      // ... or stands alone before whole groups (3, 6, ... 15 digits).
      {u"-123", invalid_argument},
      {u"-123456", invalid_argument},
      {u"-999999999999999", invalid_argument},
      {u"-1234e-1", invalid_argument},
      {u"-999.996", invalid_argument},  // the whole part is -999; nothing carries
      // Between -1 and 0.
      {u"-0.5", kSorryBox},
      {u"-0.001", kSorryBox},
      {u"-1e-400", kSorryBox},
  };
  for (const Case& c : cases) {
    for (const Flag checks : {kTrue, kFalse}) {
      SCOPED_TRACE(Trace(c.number) + " flag " + std::to_string(checks));
      BoxRecorder recorder;
      Tallyspeak speller(recorder.Sink());
      EXPECT_EQ(speller.fChange(c.number, checks), u"");
      EXPECT_EQ(recorder.boxes(), std::vector<ShownBox>{c.box});
      EXPECT_EQ(speller.sErrorMessage(), c.box.text);
    }
  }
}

TEST(FChange, EmptyNumberReturnsAtOnce) {
  for (const Flag checks : {kTrue, kFalse}) {
    SCOPED_TRACE(checks);
    BoxRecorder recorder;
    Tallyspeak speller(recorder.Sink());
    EXPECT_EQ(speller.fChange(u"", checks, u"Euro"), u"");
    EXPECT_TRUE(recorder.boxes().empty());
    EXPECT_EQ(speller.sErrorMessage(), u"");
  }
}

TEST(FChange, ErrorMessageKeepsTheLastReport) {
  BoxRecorder recorder;
  Tallyspeak speller(recorder.Sink());
  EXPECT_EQ(speller.sErrorMessage(), u"");
  speller.fChange(u"abc", kTrue);
  EXPECT_EQ(speller.sErrorMessage(), u"Unable to evaluate Number");
  EXPECT_EQ(speller.fChange(u"12.5", kTrue), u" Twelve Dollars and Fifty Cents only.");
  EXPECT_EQ(speller.sErrorMessage(), u"Unable to evaluate Number");
  speller.fChange(u"1e999", kFalse);
  EXPECT_EQ(speller.sErrorMessage(), u"Overflow  Error Number is: 6");
  EXPECT_EQ(speller.fChange(u"", kFalse), u"");
  EXPECT_EQ(speller.sErrorMessage(), u"Overflow  Error Number is: 6");
  EXPECT_EQ(recorder.boxes().size(), 2u);
}

TEST(FChange, WithoutASinkReportsToTheProcessWideOne) {
  BoxRecorder recorder;
  SetDefaultMessageSink(recorder.Sink());
  Tallyspeak speller;
  EXPECT_EQ(speller.fChange(u"abc", kTrue), u"");
  SetDefaultMessageSink({});
  EXPECT_EQ(recorder.boxes(), std::vector<ShownBox>{kSorryBox});
}

TEST(FChange, LongCurrencyWord) {
  const Text word(500, u'X');
  Tallyspeak speller;
  EXPECT_EQ(speller.fChange(u"2.5", kTrue, word), u" Two " + word + u"s and Fifty Cents only.");
}

TEST(FChange, Utf8) {
  struct Case {
    const char* number;
    Flag checks;
    const char* currency;
    const char* expected;
  };
  const Case cases[] = {
      {"12.5", kTrue, "", " Twelve Dollars and Fifty Cents only."},
      {"5", kTrue, "Złoty", " Five Złotys only."},
      {"1.01", kFalse, "", " One and One Hundredths."},
      {"1\xff", kTrue, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Tallyspeak speller([](const MessageBox&) {});
    EXPECT_EQ(speller.fChange(std::string_view(c.number), c.checks, c.currency), c.expected);
  }
  Tallyspeak speller([](const MessageBox&) {});
  Outcome outcome;
  speller.fChange(std::string_view("1\xff"), kFalse, {}, &outcome);
  EXPECT_EQ(speller.sErrorMessage(), u"Unable to evaluate Number");
  EXPECT_EQ(outcome, (Outcome{Status::kText, true}));
  speller.fChange(std::string_view("1"), kFalse, {}, &outcome);
  EXPECT_EQ(outcome, (Outcome{Status::kText, false}));
}

// The receiver form hands over the words as pieces; a receiver that cannot keep them is an
// out-of-memory failure, after which it is offered the result as it stood and then nothing.
TEST(FChange, HandsTheResultToAReceiver) {
  const Text long_word(500, u'X');
  struct Case {
    const char16_t* number;
    TextView currency;
    int refusals;
    std::vector<Text> calls;
  };
  const Case cases[] = {
      {u"12.5", {}, 0, {u" Twelve Dollars and Fifty Cents only."}},
      {u"2.5", long_word, 0, {u" Two " + long_word + u"s and Fifty Cents only."}},
      {u"", {}, 0, {u""}},
      // Refused: the amount words as they stood, then, refused again, nothing.
      {u"12.5", {}, 1, {u" Twelve Dollars and Fifty Cents only.", u" Twelve "}},
      {u"12.5", {}, 2, {u" Twelve Dollars and Fifty Cents only.", u" Twelve ", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.number));
    BoxRecorder recorder;
    Tallyspeak speller(recorder.Sink());
    ReceivedWords received;
    received.refusals = c.refusals;
    const Outcome outcome =
        speller.fChange(c.number, kTrue, c.currency, ReceivedWords::Receive, &received);
    EXPECT_EQ(received.calls, c.calls);
    EXPECT_EQ(outcome, (Outcome{Status::kText, c.refusals > 0}));
    const std::vector<ShownBox> expected_boxes =
        c.refusals == 0 ? std::vector<ShownBox>{}
                        : std::vector<ShownBox>{{u"Out of memory  Error Number is: 7",
                                                 u"Unknown Error", kIconInformation}};
    EXPECT_EQ(recorder.boxes(), expected_boxes);
  }
}

// The longest words of each length of whole part ("Seven Hundred and Seventy Seven" in every
// group, "Seventy Seven Cents only."): the returned text is allocated from a bound worked out
// before the words are written, which these reach (the sanitizer build catches a write past it).
TEST(FChange, LongestWordsOfEveryLengthAreWhole) {
  Tallyspeak speller([](const MessageBox&) { ADD_FAILURE() << "unexpected message box"; });
  std::u16string digits;
  for (int groups = 1; groups <= 5; ++groups) {
    digits += u"777";
    for (const Flag cheque : {kTrue, kFalse}) {
      const std::u16string number = digits + u".77";
      const Text returned = speller.fChange(number, cheque);
      std::vector<char16_t> units(1000);
      std::size_t size = 0;
      speller.fChange(number, cheque, {}, units.data(), units.size(), size);
      EXPECT_EQ(returned, TextView(units.data(), size)) << groups << " groups";
      EXPECT_NE(returned.find(u"Seventy Seven"), Text::npos);
    }
  }
}

}  // namespace
}  // namespace vorlune::v1

namespace vorlune::v1 {
namespace {

// The caller's buffer forms: the words only when they fit, the same size either way. Storage
// with room for the longest words takes them straight, smaller storage through a copy.
TEST(FChangeBuffer, WritesTheWordsOnlyWhenTheyFit) {
  constexpr TextView kWords =
      u" One Thousand Two Hundred and Thirty Four Dollars and Fifty Six Cents only.";
  Tallyspeak speller;
  for (const std::size_t capacity :
       {kWords.size() - 1, kWords.size(), kWords.size() + 50, kWords.size() + 400}) {
    std::vector<char16_t> units(capacity + 1, u'#');
    std::size_t size = 0;
    EXPECT_EQ(speller.fChange(u"1234.56", kTrue, {}, units.data(), capacity, size), Outcome{});
    EXPECT_EQ(size, kWords.size());
    EXPECT_EQ(units[capacity], u'#');
    if (capacity >= kWords.size()) {
      EXPECT_EQ(TextView(units.data(), size), kWords);
    }
  }
  char bytes[96];
  std::size_t size = 0;
  EXPECT_EQ(speller.fChange(u"2", kTrue, u"Złoty", bytes, sizeof bytes, size), Outcome{});
  EXPECT_EQ(std::string_view(bytes, size), " Two Złotys only.");
  EXPECT_EQ(speller.fChange(u"0.25", kFalse, {}, bytes, sizeof bytes, size), Outcome{});
  EXPECT_EQ(std::string_view(bytes, size), "Zero and Twenty Five Hundredths.");
}

// UTF-8 arguments give what the UTF-16 form gives for them decoded, the error message too.
// Plain amounts of the common shape, the general route, bytes that are no
// valid UTF-8 or no ASCII digits, currency words and the limit, at capacities around the
// words.
TEST(FChangeBuffer, Utf8ArgumentsGiveWhatTheirDecodedFormGives) {
  struct Case {
    std::string_view number;
    Flag checks;
    std::string_view currency;
  };
  const std::string long_currency(100, 'Q');
  const std::string long_number = std::string(70, '0') + "12.5";
  const Case cases[] = {
      {"1234.56", kTrue, ""},
      {"1234.56", kFalse, ""},
      {"0.25", kFalse, ""},
      {"1", kTrue, ""},
      {"1.", kTrue, ""},
      {".01", kTrue, ""},
      {"999999999999999.99", kTrue, ""},
      {"1000000000000000", kTrue, ""},
      {"1.234", kTrue, ""},
      {" 12", kTrue, ""},
      {"1,234.5", kFalse, ""},
      {"1e3", kTrue, ""},
      {"-123", kTrue, ""},
      {"-5", kFalse, ""},
      {"1e999", kTrue, ""},
      {long_number, kTrue, ""},
      {"", kTrue, ""},
      {"abc", kTrue, ""},
      {"1\xFF\x32", kTrue, ""},
      {"12\xE2\x82", kFalse, ""},
      {"\xD9\xA1\xD9\xA2", kTrue, ""},  // Arabic-Indic digits
      {"\xEF\xBC\x91", kTrue, ""},      // a full-width digit
      {"12.5", kTrue, "Pound"},
      {"2.01", kTrue, "Z\xC5\x82oty"},
      {"2.5", kTrue, "\xFF"},
      {"2.5", kTrue, long_currency},
      {"2.5", kFalse, "Pound"},
      {"abc", kTrue, "Pound"},
  };
  for (const Case& c : cases) {
    const Text number = Utf8ToUtf16(c.number);
    const Text currency = Utf8ToUtf16(c.currency);
    SCOPED_TRACE(Trace(number) + " " + Trace(currency) + " flag " + std::to_string(c.checks));
    BoxRecorder boxes16;
    BoxRecorder boxes8;
    Tallyspeak speller16(boxes16.Sink());
    Tallyspeak speller8(boxes8.Sink());
    test_support::ExpectSameAsDecoded(
        boxes8,
        [&](char* buffer, std::size_t capacity, std::size_t& size) {
          return speller8.fChange(c.number, c.checks, c.currency, buffer, capacity, size);
        },
        boxes16,
        [&](char* buffer, std::size_t capacity, std::size_t& size) {
          return speller16.fChange(number, c.checks, currency, buffer, capacity, size);
        });
    EXPECT_EQ(speller8.sErrorMessage(), speller16.sErrorMessage());
  }
}

}  // namespace
}  // namespace vorlune::v1
