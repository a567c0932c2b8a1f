#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common_test_support.h"
#include "vorlune/utf.h"

namespace vorlune {
namespace {

using test_support::Printable;

TEST(Utf8ToUtf16, ReplacesEachMaximalSubpart) {
  struct Case {
    std::string_view utf8;
    TextView utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"Z\xC5\x82oty", u"Z\u0142oty"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9D\x84\x9E", u"\U0001D11E"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
      // the example of the Unicode standard's section 3.9
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong, C0 never starts one
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xFF", u"\uFFFD"},
      {"\xE2\x82", u"\uFFFD"},  // truncated at the end: one replacement
      {"\xF0\x9D\x84", u"\uFFFD"},
      {"\xE2\x82x", u"\uFFFDx"},      // the byte that ends a subpart is read again
      {"\x80\x80", u"\uFFFD\uFFFD"},  // stray continuation bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.utf16));
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    bool valid = c.utf16.find(u'\uFFFD') == TextView::npos;
    EXPECT_EQ(IsValidUtf8(c.utf8), valid);
  }
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // U+FFFD itself
}

TEST(Utf16ToUtf8, ReplacesLoneSurrogates) {
  struct Case {
    TextView utf16;
    std::string_view utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Z\u0142oty", "Z\xC5\x82oty"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001D11E", "\xF0\x9D\x84\x9E"},
      {u"\xD834", "\xEF\xBF\xBD"},                    // a lone high surrogate at the end
      {u"\xDD1E\xD834", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
      {u"\xD834x", "\xEF\xBF\xBDx"},
      {u"\xD834\xD834\xDD1E", "\xEF\xBF\xBD\xF0\x9D\x84\x9E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.utf16));
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
  std::string out = "[";
  AppendUtf8(out, u"\u20AC]");
  EXPECT_EQ(out, "[\xE2\x82\xAC]");
}

TEST(IsValidUtf16, RefusesEveryLoneSurrogate) {
  struct Case {
    std::u16string text;
    bool valid;
  };
  const Case cases[] = {
      {u"", true},
      {u"Dollar \u20AC", true},
      {std::u16string{0xD83D, 0xDE00}, true},           // a pair
      {std::u16string{0xD83D}, false},                  // a high surrogate at the end
      {std::u16string{0xD83D, u'x'}, false},            // a high surrogate before a letter
      {std::u16string{0xDE00, 0xD83D}, false},          // a pair the wrong way round
      {std::u16string{u'a', 0xDC00, u'b'}, false},      // a lone low surrogate
      {std::u16string{0xD83D, 0xDE00, 0xDBFF}, false},  // a pair, then a lone high surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(IsValidUtf16(c.text), c.valid);
  }
}

}  // namespace
}  // namespace vorlune
