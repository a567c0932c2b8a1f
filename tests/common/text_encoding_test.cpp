#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "vorlune/utf.h"

namespace vorlune {
namespace {

TEST(TextEncoding, TellsAsciiApart) {
  EXPECT_TRUE(IsAscii(u""));
  EXPECT_TRUE(IsAscii(u"Twelve Dollars\x7F"));
  EXPECT_FALSE(IsAscii(u"Twelve Dollars\x80"));
  EXPECT_FALSE(IsAscii(u"\u0100"));  // a unit with its low byte ASCII
  EXPECT_FALSE(IsAscii(Text(1, u'\xD800')));
}

TEST(TextEncoding, DecodesLikeTheLibrary) {
  struct Case {
    const char* what;
    std::string utf8;
  };
  const Case cases[] = {
      {"empty", ""},
      {"ASCII", "1234.5"},
      {"ASCII longer than a chunk", "   1,234,567,890.1234   "},
      {"a bad byte in the last, overlapping chunk", std::string("1234567890123456789\xFF") + "0"},
      {"a three-byte character", "\u20AC5"},
      {"a character beyond the BMP", "\U0001F4B0 100"},
      {"a stray byte", std::string("1\xFF") + "2"},
      {"a truncated sequence", "\xE2\x82"},
      {"an overlong encoding", "\xC0\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80"},
  };
  Text reused = u"left over from an earlier, longer line";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeUtf8Into(reused, c.utf8);
    EXPECT_EQ(reused, Utf8ToUtf16(c.utf8));
  }
}

TEST(TextEncoding, EncodesLikeTheLibrary) {
  const Text cases[] = {
      u"", u"One Thousand  Dollars ", u"Zwei \u20AC",
      // Texts longer than the converter's chunk, with the non-ASCII unit early and late.
      u"Twenty Five Z\u0142otys and Fifty Groszys", u"Twenty Five Zlotys and Fifty Gr\u00F3szys",
      u"\U0001F4B0 Money", Text(1, u'\xD800') + u"lone high", u"lone low " + Text(1, u'\xDC00'),
      Text(1, u'\xDC00') + Text(1, u'\xD800'),  // a pair in the wrong order is two lone ones
  };
  for (const Text& text : cases) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    std::string out = "kept:";
    AppendAsUtf8(out, text);
    EXPECT_EQ(out, "kept:" + Utf16ToUtf8(text));
  }
}

}  // namespace
}  // namespace vorlune
