/*
 * Checks cutting, case mapping and caseless comparison of texts, each from a table of inputs and
 * expected results. The cutting procedures come from the reference namespace and use positions
 * that start at 1. Case mapping is tested in two forms: MapCase returns a new text and may change
 * its length, while MapAsciiCase rewrites a buffer in place and touches ASCII letters alone.
 * LowercaseEquals is held to the result of MapCase on the same inputs, so a change to one that the
 * other does not follow fails here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/text_ops.h"
#include "common_test_support.h"
#include "tests/reference/text_procedures.h"

namespace vorlune {
namespace {

using reference::Leftmost;
using reference::Rightmost;
using reference::Substring;

using test_support::Printable;
using test_support::RaisedError;

// As a start and a length together this would overflow a plain sum of the two, so the end of a cut
// must not be found by adding them unchecked.
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

TEST(Substring, CutsAtTheEndAndChecksItsArguments) {
  struct Case {
    TextView text;
    std::int64_t start;
    std::int64_t length;
    TextView expected;
  };
  // A length is cut to what remains: from position 2 of "abc" two units are left, so a length of 5
  // gives "bc". A start past the end gives an empty text and no error.
  const Case cases[] = {
      {u"abc", 1, 1, u"a"},        {u"abc", 2, 2, u"bc"},
      {u"abc", 2, 5, u"bc"},                             // runs past the end
      {u"abc", 3, 1, u"c"},        {u"abc", 4, 1, u""},  // starts beyond the end
      {u"abc", kHuge, kHuge, u""}, {u"abc", 2, kHuge, u"bc"},
      {u"abc", 1, 0, u""},         {u"", 1, 3, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text) + " " + std::to_string(c.start) + " " +
                 std::to_string(c.length));
    EXPECT_EQ(Substring(c.text, c.start, c.length), c.expected);
  }

  EXPECT_EQ(RaisedError([] { Substring(u"abc", 0, 1); }), kInvalidArgument);
  EXPECT_EQ(RaisedError([] { Substring(u"abc", -2, 1); }), kInvalidArgument);
  EXPECT_EQ(RaisedError([] { Substring(u"abc", 1, -1); }), kInvalidArgument);
  // Nothing could be cut here anyway, yet the start of 0 still raises: the arguments are checked
  // before an empty text or a zero length can end the call early.
  EXPECT_EQ(RaisedError([] { Substring(u"", 0, 0); }), kInvalidArgument);
}

TEST(LeftmostRightmost, TakeUpToTheWholeText) {
  struct Case {
    std::int64_t count;
    TextView left;
    TextView right;
  };
  // A count beyond the size of the text yields the whole text, where subtracting it from the size
  // would go below zero.
  const Case cases[] = {
      {0, u"", u""},       {1, u"a", u"c"},         {2, u"ab", u"bc"},
      {3, u"abc", u"abc"}, {kHuge, u"abc", u"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Leftmost(u"abc", c.count), c.left);
    EXPECT_EQ(Rightmost(u"abc", c.count), c.right);
  }
  EXPECT_EQ(RaisedError([] { Leftmost(u"abc", -1); }), kInvalidArgument);
  EXPECT_EQ(RaisedError([] { Rightmost(u"abc", -1); }), kInvalidArgument);
  // An empty text does not excuse a negative count.
  EXPECT_EQ(RaisedError([] { Rightmost(u"", -1); }), kInvalidArgument);
}

TEST(CaseMapping, UsesFullUnicodeMappings) {
  struct Case {
    TextView text;
    TextView upper;
    TextView lower;
  };
  // Mapping unit by unit cannot meet this table. One unit may become two, as ß does in upper case;
  // a sigma's lower case depends on its place in the word, so the first and last of three differ;
  // and the Deseret letter is a surrogate pair that must be mapped as one character.
  const Case cases[] = {
      {u"", u"", u""},
      {u"One Hundred and Five ", u"ONE HUNDRED AND FIVE ", u"one hundred and five "},
      {u"Z\u0142oty", u"Z\u0141OTY", u"z\u0142oty"},  // Złoty
      {u"\u00DF", u"SS", u"\u00DF"},                  // ß grows to two letters
      {u"Stra\u00DFe", u"STRASSE", u"stra\u00DFe"},
      {u"\uFB01", u"FI", u"\uFB01"},       // the ligature ﬁ
      {u"\u0130", u"\u0130", u"i\u0307"},  // İ in the root locale
      {u"\u03A3\u0391\u03A3", u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C2"},  // final sigma
      {u"\U00010400", u"\U00010400", u"\U00010428"},  // Deseret, outside the BMP
      {u"a\xD800z", u"A\xD800Z", u"a\xD800z"},        // lone surrogates stay
      {u"\xDC00", u"\xDC00", u"\xDC00"},
      {u"A\xDBFF", u"A\xDBFF", u"a\xDBFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(MapCase(c.text, CaseDirection::kUpper), c.upper);
    EXPECT_EQ(MapCase(c.text, CaseDirection::kLower), c.lower);
  }
  // A result longer than the buffer the source needed.
  std::u16string many(1000, u'\u00DF');
  // 1000 units grow to 2000, so the size of the source is no bound for the size of the result.
  EXPECT_EQ(MapCase(many, CaseDirection::kUpper), std::u16string(2000, u'S'));
}

TEST(AsciiCase, MapsOnlyTheLetters) {
  // The neighbours of each letter range, which a mapping by subtraction must leave alone.
  Text units = u"@AZ[`az{\x7F\x80\u00E0\u00C0";
  MapAsciiCase(units.data(), units.size(), CaseDirection::kUpper);
  EXPECT_EQ(units, u"@AZ[`AZ{\x7F\x80\u00E0\u00C0");
  // Works on the result of the call before, so the letters that were upper case from the start and
  // those just raised must both come down.
  MapAsciiCase(units.data(), units.size(), CaseDirection::kLower);
  EXPECT_EQ(units, u"@az[`az{\x7F\x80\u00E0\u00C0");
}

TEST(AsciiCase, MapsUtf8BytesOnlyWhereTheyAreLetters) {
  // The bytes of a multi-byte sequence, negative where char is signed, are no letters.
  std::string bytes = "@AZ[`az{\x7F\xC3\x80\xC3\xA0";
  MapAsciiCase(bytes.data(), bytes.size(), CaseDirection::kUpper);
  EXPECT_EQ(bytes, "@AZ[`AZ{\x7F\xC3\x80\xC3\xA0");
  MapAsciiCase(bytes.data(), bytes.size(), CaseDirection::kLower);
  EXPECT_EQ(bytes, "@az[`az{\x7F\xC3\x80\xC3\xA0");
}

TEST(AsciiCase, EqualsIgnoringCaseFoldsAsciiLettersAlone) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // The second bytes of "Ä" and "ä", 0x84 and 0xA4, also differ by just the bit 0x20, so ignoring
  // that bit without first checking for a letter would make them equal.
  const Case cases[] = {
      {"CLSID", "clsid", true},
      {"Vorlune.Tally", "vORLUNE.tALLY", true},
      {"@[", "`{", false},              // neighbours one bit 0x20 apart, but no letters
      {"\xC3\x84", "\xC3\xA4", false},  // "Ä" and "ä": no folding beyond ASCII
      {"abc", "ab", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
  // The same rule for UTF-16 units: À and à, 0xC0 and 0xE0, are again one bit 0x20 apart and stay
  // different.
  EXPECT_TRUE(EqualsIgnoringAsciiCase(std::u16string_view(u"True"), u"tRUE"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(std::u16string_view(u"\u00C0"), u"\u00E0"));
}

TEST(LowercaseEquals, AgreesWithMapCase) {
  struct Case {
    TextView text;
    TextView lower;
    bool equal;
  };
  // Sizes alone cannot settle a comparison: İ is one unit but equals the two units of its lower
  // case. ß is lower case already and stays one letter, so it does not match "ss", and a
  // full-width U has a full-width lower case, not the ASCII u.
  const Case cases[] = {
      {u"UPPER", u"upper", true},
      {u"Upper", u"upper", true},
      {u"upper", u"upper", true},
      {u"", u"", true},
      {u"", u"upper", false},
      {u"uppe", u"upper", false},
      {u"upperr", u"upper", false},
      {u"UPPER ", u"upper", false},
      {u"\u212Aelvin", u"kelvin", true},  // the Kelvin sign lower-cases to k
      {u"\u0130", u"i", false},           // İ lower-cases to i and a combining dot
      {u"\u0130", u"i\u0307", true},
      {u"upper\u00DF", u"upperss", false},
      {u"\uFF35PPER", u"upper", false},  // full-width U
      {u"\xD800", u"a", false},
      {u"L\xDC00WER", u"lower", false},
      {u"lower\xD800", u"lower", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text) + " / " + Printable(c.lower));
    EXPECT_EQ(LowercaseEquals(c.text, c.lower), c.equal);
    // Holds MapCase to the same expected answer, which also proves the table itself consistent
    // with the full mapping.
    EXPECT_EQ(MapCase(c.text, CaseDirection::kLower) == c.lower, c.equal);
  }
}

}  // namespace
}  // namespace vorlune
