#include "common/plain_digits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common_test_support.h"

namespace vorlune {
namespace {

using test_support::Printable;

// A text of either unit for a message: each byte of a UTF-8 text shown as the unit of its
// value.
template <class Unit>
std::string Shown(std::basic_string_view<Unit> text) {
  std::u16string units;
  for (const Unit unit : text) {
    units += static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
  }
  return Printable(units);
}

// The plain reading, one unit at a time, as its contract states it.
template <class Unit>
std::optional<PlainParts> ReferenceParts(std::basic_string_view<Unit> text, int places) {
  PlainParts parts{0, 0, 0};
  int integer = 0;
  int fraction = 0;
  bool point = false;
  for (const Unit unit : text) {
    if (unit == '.' && !point) {
      point = true;
    } else if (unit < '0' || unit > '9') {
      return std::nullopt;
    } else if (point) {
      parts.fraction = parts.fraction * 10 + static_cast<std::uint64_t>(unit - u'0');
      ++fraction;
    } else {
      parts.whole = parts.whole * 10 + static_cast<std::uint64_t>(unit - u'0');
      ++integer;
    }
  }
  if (integer + fraction == 0 || fraction > places || integer + places > 19) return std::nullopt;
  for (int i = fraction; i < places; ++i) parts.fraction *= 10;
  parts.digits = static_cast<std::size_t>(integer);
  return parts;
}

// Reads `text` from storage of exactly its size, so that a read past either end of it shows
// under the address sanitizer, and compares with the reference at each number of places; a
// UTF-16 text's magnitude too.
template <class Unit>
void ExpectLikeTheReference(const std::basic_string<Unit>& text) {
  const auto storage = std::make_unique<Unit[]>(text.size());
  text.copy(storage.get(), text.size());
  const std::basic_string_view<Unit> view(storage.get(), text.size());
  for (const int places : {0, 1, 2, 3, 4, 19}) {
    const std::optional<PlainParts> expected = ReferenceParts(view, places);
    const std::optional<PlainParts> read = ReadPlainParts(view, places);
    ASSERT_EQ(read.has_value(), expected.has_value()) << Shown(view) << " at " << places;
    if (expected) {
      EXPECT_EQ(read->whole, expected->whole) << Shown(view) << " at " << places;
      EXPECT_EQ(read->fraction, expected->fraction) << Shown(view) << " at " << places;
      EXPECT_EQ(read->digits, expected->digits) << Shown(view) << " at " << places;
    }
    if constexpr (sizeof(Unit) == 2) {
      const std::optional<std::uint64_t> magnitude = ReadPlainMagnitude(view, places);
      ASSERT_EQ(magnitude.has_value(), expected.has_value()) << Shown(view) << " at " << places;
      if (!expected) continue;
      EXPECT_EQ(*magnitude, expected->whole * kPowersOfTen[static_cast<std::size_t>(places)] +
                                expected->fraction)
          << Shown(view) << " at " << places;
    }
  }
}

// Every length up to past the longest plain text, with the point at every place or none, and
// each of those with one unit at every place replaced by each of `others`.
template <class Unit, std::size_t N>
void SweepEveryLayout(const Unit (&others)[N]) {
  for (std::size_t size = 0; size <= 24; ++size) {
    std::basic_string<Unit> digits;
    for (std::size_t i = 0; i < size; ++i) digits += static_cast<Unit>('1' + (i * 7) % 9);
    for (std::size_t point = 0; point <= size; ++point) {
      std::basic_string<Unit> text = digits;
      if (point < size) text[point] = '.';
      ExpectLikeTheReference(text);
      for (std::size_t other = 0; other < size; ++other) {
        if (other == point) continue;
        for (const Unit unit : others) {
          std::basic_string<Unit> spoilt = text;
          spoilt[other] = unit;
          ExpectLikeTheReference(spoilt);
        }
      }
    }
  }
}

// The units that are no digit: among them a second point, ASCII neighbours of the digits,
// and units above 0xFF whose low byte is a digit or a point.
TEST(ReadPlainParts, AgreesWithTheUnitByUnitReadingOnEveryLayout) {
  const char16_t others[] = {u'.',      u'/',      u':',      u' ',      u'-',
                             u'e',      u'\0',     u'\x80',   u'\u0130', u'\u012E',
                             u'\u0660', u'\u8030', u'\uFF10', u'\uFFFF'};
  SweepEveryLayout(others);
}

// The same in UTF-8 bytes: no byte from 0x80 on is a digit, not even one that is a digit or a
// point with its top bit set, nor a lead or continuation byte of a digit elsewhere.
TEST(ReadPlainParts, AgreesWithTheUnitByUnitReadingOnEveryLayoutInUtf8) {
  const char others[] = {'.',    '/',    ':',    ' ',    '-',    'e',    '\0',
                         '\x80', '\xAE', '\xB0', '\xB9', '\xD9', '\xEF', '\xFF'};
  SweepEveryLayout(others);
}

// The largest and smallest digits in every lane, and the counts of digits at the limits.
TEST(ReadPlainParts, ReadsNinesZerosAndTheLongestTexts) {
  for (std::size_t size = 1; size <= 24; ++size) {
    for (const char16_t digit : {u'0', u'9'}) {
      for (std::size_t point = 0; point <= size; ++point) {
        std::u16string text(size, digit);
        if (point < size) text[point] = u'.';
        ExpectLikeTheReference(text);
        std::string bytes(size, static_cast<char>(digit));
        if (point < size) bytes[point] = '.';
        ExpectLikeTheReference(bytes);
      }
    }
  }
  struct Case {
    TextView text;
    int places;
    std::optional<std::uint64_t> magnitude;
  };
  const Case cases[] = {
      {u"9999999999999999999", 0, 9999999999999999999u},   // 19 digits
      {u"99999999999999999999", 0, std::nullopt},          // 20
      {u"999999999999999.9999", 4, 9999999999999999999u},  // 15 + 4
      {u"9999999999999999.99", 4, std::nullopt},           // 16 + 2 at four places
      {u"99999999999999999.99", 2, 9999999999999999999u},  // 17 + 2
      {u"123456789012.34", 2, 12345678901234u},
      {u"1.00", 4, 10000},
      {u"0.01", 2, 1},
      {u"12.5", 2, 1250},
      {u"1.", 2, 100},
      {u".5", 2, 50},
      {u".", 2, std::nullopt},
      {u"", 2, std::nullopt},
      {u"1.25", 1, std::nullopt},  // more fraction digits than places
      {u"1.25", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPlainMagnitude(c.text, c.places), c.magnitude) << Printable(c.text);
  }
}

}  // namespace
}  // namespace vorlune
