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

// The ASCII copies go in chunks of 1, 2, 4, 8 and 16 units, two overlapping ones for a text
// shorter than 16: every length up to past two whole chunks, with a unit that is not ASCII (or
// a byte that is no UTF-8 at all) at each place, and the units beside the copy left alone.
TEST(TextEncoding, CopiesAsciiOfEveryLengthInChunks) {
  const std::string odd_bytes[] = {"\x80", "\xFF", "\xC3\xA9"};
  const Text odd_units[] = {u"\x80", u"\xFF", u"\u0100", Text(1, u'\xD800')};
  for (std::size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(0x21 + (i * 7) % 0x5E);
    const Text units = Utf8ToUtf16(bytes);

    Text widened(length + 2, u'#');
    ASSERT_TRUE(WidenIfAscii(bytes, widened.data() + 1));
    EXPECT_EQ(widened, u"#" + units + u"#");
    std::string narrowed(length + 2, '#');
    ASSERT_TRUE(NarrowIfAscii(units, narrowed.data() + 1));
    EXPECT_EQ(narrowed, "#" + bytes + "#");

    Text reused = u"left over from an earlier, longer line";
    for (std::size_t place = 0; place < length; ++place) {
      SCOPED_TRACE("odd unit at " + std::to_string(place));
      for (const std::string& odd : odd_bytes) {
        const std::string text = bytes.substr(0, place) + odd + bytes.substr(place + 1);
        Text room(text.size(), u'#');
        EXPECT_FALSE(WidenIfAscii(text, room.data()));
        DecodeUtf8Into(reused, text);
        EXPECT_EQ(reused, Utf8ToUtf16(text));
      }
      for (const Text& odd : odd_units) {
        const Text text = units.substr(0, place) + odd + units.substr(place + 1);
        std::string room(text.size(), '#');
        EXPECT_FALSE(NarrowIfAscii(text, room.data()));
      }
    }
  }
}

}  // namespace
}  // namespace vorlune
