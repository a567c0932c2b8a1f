#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "vorlune/utf.h"

namespace vorlune {
namespace {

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

TEST(TextEncoding, WritesJsonStrings) {
  struct Case {
    Text text;
    std::string json;
  };
  const Case cases[] = {
      {u"", R"("")"},
      {u"Fifty  Cents", R"("Fifty  Cents")"},
      {u"a\"b\\c/d", R"("a\"b\\c/d")"},
      // The message boxes break their lines with a lone carriage return.
      {u"first.\r\rsecond", R"("first.\r\rsecond")"},
      {u"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {Text(u"\0\x01\x1F", 3), R"("\u0000\u0001\u001f")"},
      // DEL and C1 controls too, which a terminal would act on; U+00A0 is printable.
      {u"\x7F", R"("\u007f")"},
      {u"\u0080\u0085\u009B\u009F\u00A0", "\"\\u0080\\u0085\\u009b\\u009f\u00A0\""},
      {u"\uFFFD5", "\"\uFFFD5\""},
      {u"\u20AC\U0001F4B0", "\"\u20AC\U0001F4B0\""},
      {Text(1, u'\xD800') + u"x", "\"\uFFFDx\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string out = "{";
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "{" + c.json);
  }
}

}  // namespace
}  // namespace vorlune
