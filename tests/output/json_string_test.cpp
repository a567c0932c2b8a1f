#include "output/json_string.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlune {
namespace {

TEST(JsonString, EscapesWhatJsonAndTerminalsNeed) {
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
