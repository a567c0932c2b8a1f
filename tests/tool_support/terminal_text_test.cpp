// Text from outside shown on a terminal: each control character one "?", everything else as
// it came.
#include "tool_support/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlune::tool_support {
namespace {

TEST(TerminalText, MasksEachControlCharacterAsOneQuestionMark) {
  using namespace std::string_literals;
  const struct {
    std::string given;
    std::string shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\nb\rc\td", "a?b?c?d"},
      {"\x1b[2J", "?[2J"},
      {"\0nul"s, "?nul"},
      {"del\x7f", "del?"},
      {"c1 \xc2\x85 \xc2\x9b", "c1 ? ?"},          // NEL and CSI as UTF-8: two bytes, one mark
      {"\xc2\xa0 \xc3\xa9", "\xc2\xa0 \xc3\xa9"},  // printable beyond ASCII passes
      {"\x85 \xc2", "\x85 \xc2"},                  // not UTF-8: left for the terminal to replace
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskControlCharacters(c.given), c.shown) << ::testing::PrintToString(c.given);
  }
}

}  // namespace
}  // namespace vorlune::tool_support
