// The stored form of a numeric read into its text, for the forms a query cannot easily make:
// a long header for a small number, digits past the display scale, a damaged digit, a payload
// cut short or at an odd address. (numeric_text.sql checks the reader against numeric_out over
// the values a server makes.)
#include "numeric_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The stored form's 16-bit words, in the machine's order, after `offset` bytes of padding.
std::vector<unsigned char> Stored(std::vector<std::uint16_t> words, std::size_t offset = 0) {
  std::vector<unsigned char> bytes(offset + 2 * words.size());
  std::memcpy(bytes.data() + offset, words.data(), 2 * words.size());
  return bytes;
}

// A damaged digit reads as OTHER, as the extension then leaves the number to numeric_out.
struct Reading {
  vorlune_pg_numeric_kind kind;
  std::u16string text;
};

Reading Read(const std::vector<unsigned char>& bytes, std::size_t offset = 0) {
  vorlune_pg_numeric n;
  const vorlune_pg_numeric_kind kind =
      vorlune_pg_numeric_read(bytes.data() + offset, bytes.size() - offset, &n);
  char16_t out[VORLUNE_PG_NUMERIC_TEXT_ROOM];
  std::size_t length = 0;
  if (kind != VORLUNE_PG_NUMERIC_FINITE) return {kind, u""};
  if (!vorlune_pg_numeric_text(&n, out, &length)) return {VORLUNE_PG_NUMERIC_OTHER, u""};
  return {kind, std::u16string(out, length)};
}

// The count of ten-thousandths, or -1 when the reader leaves the amount to its text.
std::int64_t Count(const std::vector<unsigned char>& bytes) {
  vorlune_pg_numeric n;
  std::uint64_t count = 0;
  if (vorlune_pg_numeric_read(bytes.data(), bytes.size(), &n) != VORLUNE_PG_NUMERIC_FINITE ||
      !vorlune_pg_numeric_count(&n, &count))
    return -1;
  return static_cast<std::int64_t>(count);
}

constexpr std::uint16_t kShort = 0x8000;
constexpr std::uint16_t kShortNegative = 0x2000;
constexpr std::uint16_t ShortScale(int scale) {
  return static_cast<std::uint16_t>(scale << 7);
}
constexpr std::uint16_t ShortWeight(int weight) {
  return static_cast<std::uint16_t>(weight & 0x7F);
}
constexpr std::uint16_t LongWeight(int weight) {
  return static_cast<std::uint16_t>(weight);
}

struct Case {
  const char* what;
  std::vector<std::uint16_t> words;
  vorlune_pg_numeric_kind kind;
  std::u16string text;
};

TEST(NumericTextTest, ReadsEachFormAsNumericOutWritesIt) {
  const std::vector<Case> cases = {
      {"short, scale zeros kept",
       {kShort | ShortScale(2), 1234, 5000},
       VORLUNE_PG_NUMERIC_FINITE,
       u"1234.50"},
      {"short, negative weight and sign",
       {kShort | kShortNegative | ShortScale(5) | ShortWeight(-2), 1000},
       VORLUNE_PG_NUMERIC_FINITE,
       u"-0.00001"},
      {"zero with a scale", {kShort | ShortScale(2)}, VORLUNE_PG_NUMERIC_FINITE, u"0.00"},
      {"inner groups keep their zeros",
       {kShort | ShortWeight(2), 7, 5, 0},
       VORLUNE_PG_NUMERIC_FINITE,
       u"700050000"},
      {"long header, small number", {0x0000, LongWeight(0), 5}, VORLUNE_PG_NUMERIC_FINITE, u"5"},
      {"long header, negative",
       {0x4000 | 2, LongWeight(1), 12, 3456, 7800},
       VORLUNE_PG_NUMERIC_FINITE,
       u"-123456.78"},
      {"digits past the scale are cut",
       {kShort | ShortScale(2), 1, 2345},
       VORLUNE_PG_NUMERIC_FINITE,
       u"1.23"},
      {"sixteen groups fill the room",
       {kShort | ShortWeight(15), 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999,
        9999, 9999, 9999, 9999, 9999},
       VORLUNE_PG_NUMERIC_FINITE,
       std::u16string(64, u'9')},
      {"one more is left to numeric_out",
       {kShort | ShortWeight(16), 1},
       VORLUNE_PG_NUMERIC_OTHER,
       u""},
      {"a scale beyond the room", {0x0000 | 70, LongWeight(0), 1}, VORLUNE_PG_NUMERIC_OTHER, u""},
      {"NaN", {0xC000}, VORLUNE_PG_NUMERIC_NAN, u""},
      {"+Infinity", {0xD000}, VORLUNE_PG_NUMERIC_INFINITE, u""},
      {"-Infinity", {0xF000}, VORLUNE_PG_NUMERIC_INFINITE, u""},
      {"an unknown special", {0xE000}, VORLUNE_PG_NUMERIC_OTHER, u""},
      {"a digit of 10000", {kShort | ShortWeight(1), 1, 10000}, VORLUNE_PG_NUMERIC_OTHER, u""},
      {"a long header cut short", {0x0000}, VORLUNE_PG_NUMERIC_OTHER, u""},
  };
  for (const Case& c : cases) {
    const Reading reading = Read(Stored(c.words));
    EXPECT_EQ(reading.kind, c.kind) << c.what;
    EXPECT_EQ(reading.text, c.text) << c.what;
  }
}

TEST(NumericTextTest, ReadsAtAnOddAddressAndRefusesAnEmptyPayload) {
  EXPECT_EQ(Read(Stored({kShort | ShortScale(2), 1234, 5000}, 1), 1).text, u"1234.50");
  EXPECT_EQ(Read({}).kind, VORLUNE_PG_NUMERIC_OTHER);
}

TEST(NumericTextTest, CountsTheTenThousandthsTheTextShows) {
  const std::vector<std::pair<std::vector<std::uint16_t>, std::int64_t>> cases = {
      {{kShort | ShortScale(2), 1234, 5000}, 12345000},                     // 1234.50
      {{kShort | kShortNegative | ShortScale(4) | ShortWeight(-1), 5}, 5},  // -0.0005: sign apart
      {{kShort | ShortScale(2)}, 0},                                        // 0.00
      {{kShort | ShortScale(2), 1, 2345}, 12300},                           // 1.23, as its text
      {{kShort | ShortWeight(2), 9999, 9999, 9999}, 9999999999990000},      // just below 10^12
      {{kShort | ShortScale(3) | ShortWeight(-2), 5000}, 0},                // 0.000, its digits cut
      {{kShort | ShortWeight(3), 1}, -1},                                   // 10^12: too big
      {{kShort | ShortScale(5), 1, 1}, -1},                                 // five places
      {{kShort | ShortWeight(1), 1, 10000}, -1},                            // a damaged digit
  };
  for (const auto& [words, count] : cases) EXPECT_EQ(Count(Stored(words)), count);
}

}  // namespace
