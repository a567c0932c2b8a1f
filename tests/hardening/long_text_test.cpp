// Texts of one and four megabytes in every argument of both versions. Each conversion reads its
// text in time linear in its length, so these finish in a moment; a reader that went back over
// the text per character would run for hours and meet the CTest timeout instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hardening_support.h"

namespace vorlune::hardening {
namespace {

using test_support::kInvalidNumber2;
using test_support::kOverflow1;
using test_support::kOverflow2;
using test_support::kSorry1;
using test_support::Outcome;
using test_support::Printable;
using test_support::Speller1;
using test_support::Speller2;

// Feeds megabyte inputs through Speller2 and Speller1 and compares the whole outcome, text and
// message boxes together, with a fixed expectation. The first test takes its inputs from a table
// of functions that build a text for a given size, so one row serves both sizes with the same
// expected result. The second puts the length into the currency words and the case name instead.
// No time is measured here. Sizes count UTF-16 units, so the smaller texts already take 2 MiB of
// memory each.
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// The empty box list is part of the expectation: a right text that came with a message box still
// fails.
Outcome Words(TextView text) {
  return {Text(text), {}};
}

struct Row {
  const char* kind;
  // The length is only roughly the size asked for: blanks around gives 2n + 1 units, while the
  // grouped digits give 1 + 4 * (n / 4).
  std::function<Text(std::size_t)> make;  // the input of about the given length
  Outcome version2;                       // fchange(input)
  Outcome version1;                       // fChange(input, -1)
};

// Reserving the full length first means the pieces are copied once each, with no regrowth on the
// way.
Text Repeat(TextView piece, std::size_t count) {
  Text out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(LongText, NumberTextsOfMegabytes) {
  // Some rows turn on the far end of the text. 0.00005 is exactly half of a ten thousandth, and
  // the 1 behind the zeros lifts it above half, so version 2 says One Ten Thousandth while version
  // 1, which counts cents, says Zero Dollars. In the negative exponent the zeros only pad:
  // 1e-00...01 is 0.1.
  const Row rows[] = {
      {"blanks around", [](std::size_t n) { return Text(n, u' ') + u"5" + Text(n, u'\t'); },
       Words(u"Five "), Words(u" Five Dollars only.")},
      {"leading zeros", [](std::size_t n) { return Text(n, u'0') + u"5"; }, Words(u"Five "),
       Words(u" Five Dollars only.")},
      {"trailing fraction zeros", [](std::size_t n) { return u"5." + Text(n, u'0'); },
       Words(u"Five "), Words(u" Five Dollars only.")},
      {"a digit far behind the point", [](std::size_t n) { return u"0." + Text(n, u'0') + u"1"; },
       Words(u"Zero "), Words(u"Zero Dollars only.")},
      {"a tie decided by a far digit",
       [](std::size_t n) { return u"0.00005" + Text(n, u'0') + u"1"; },
       Words(u"Zero and One Ten Thousandth"), Words(u"Zero Dollars only.")},
      {"many whole digits",
       [](std::size_t n) { return u"1" + Text(n, u'0'); },
       {std::nullopt, {kOverflow2}},
       {Text(), {kOverflow1}}},
      {"many grouped digits",
       [](std::size_t n) { return u"1" + Repeat(u",000", n / 4); },
       {std::nullopt, {kOverflow2}},
       {Text(), {kOverflow1}}},
      {"whole digits up to the limit behind zeros",
       [](std::size_t n) { return Text(n, u'0') + u"922337203685477"; },
       Words(u"Number to big to calculate"),
       Words(u" Nine Hundred and Twenty Two Trillion Three "
             u"Hundred and Thirty Seven Billion Two Hundred Three Million Six Hundred and Eighty "
             u"Five "
             u"Thousand Four Hundred and Seventy Seven Dollars only.")},
      {"an exponent of many digits",
       [](std::size_t n) { return u"1e" + Text(n, u'9'); },
       {std::nullopt, {kOverflow2}},
       {Text(), {kOverflow1}}},
      {"a negative exponent of many digits",
       [](std::size_t n) { return u"1e-" + Text(n, u'0') + u"1"; }, Words(u"Zero and One Tenth"),
       Words(u"Zero Dollars and Ten Cents only.")},
      {"letters",
       [](std::size_t n) { return Text(n, u'x'); },
       {std::nullopt, {kInvalidNumber2}},
       {Text(), {kSorry1}}},
      {"digits and a letter at the end",
       [](std::size_t n) { return Text(n, u'1') + u"x"; },
       {std::nullopt, {kInvalidNumber2}},
       {Text(), {kSorry1}}},
  };
  // From the first size to the second, linear work grows fourfold and quadratic work sixteenfold.
  for (const std::size_t size : {kMegabyte, 4 * kMegabyte}) {
    for (const Row& row : rows) {
      const Text input = row.make(size);
      SCOPED_TRACE(std::string(row.kind) + ": " + Printable(input));
      // New objects for each row, so no box or error text of an earlier row can reach this
      // comparison.
      Speller2 spell2;
      Speller1 spell1;
      EXPECT_EQ(spell2(input), row.version2);
      EXPECT_EQ(spell1(input, kTrue), row.version1);
    }
  }
}

TEST(LongText, WordAndCaseArgumentsOfMegabytes) {
  for (const std::size_t size : {kMegabyte, 4 * kMegabyte}) {
    SCOPED_TRACE(size);
    const Text word(size, u'W');
    Speller2 spell2;
    Speller1 spell1;
    // 3.5 uses both words, each with its plural s, so the result holds the long word twice and
    // must not cut either short.
    EXPECT_EQ(spell2(u"3.5", u"", kTrue, word, word),
              Words(u"Three " + word + u"s and Fifty  " + word + u"s"));
    // The case step covers the caller's word as well as the number, so every W comes back as w.
    EXPECT_EQ(spell2(u"3", u"lower", kTrue, word), Words(u"three " + Text(size, u'w') + u"s "));
    // A case name of nothing but u is not taken for upper, although it starts with the same
    // letter, and the words keep their usual capitals.
    EXPECT_EQ(spell2(u"3", Text(size, u'u')), Words(u"Three "));
    EXPECT_EQ(spell1(u"3", kTrue, word), Words(u" Three " + word + u"s only."));
  }
}

}  // namespace
}  // namespace vorlune::hardening
