// Long options matched as getopt_long matches them.
#include "tool_support/long_options.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vorlune::tool_support {
namespace {

using Kind = LongOptionMatch::Kind;

// A prefix must fit a single name: "--max-" fits just "--max-line-length", while "--ma" fits
// three. "--majors" runs past a name, and "--" alone is unknown although all four names begin with
// it.
TEST(LongOptions, MatchesWholeNamesAndPrefixesNoOtherNameShares) {
  // "--max" is a whole name and a prefix of another: the whole name wins.
  constexpr std::array<std::string_view, 4> kNames = {"--major", "--max", "--max-line-length",
                                                      "--minor"};
  // `index` is a position in kNames, and candidates are listed in the order of kNames. The loop
  // compares each of them just for the kind it belongs to, so the 0 and {} in other rows are
  // fillers.
  const struct {
    std::string_view given;
    Kind kind;
    std::size_t index;
    std::vector<std::string_view> candidates;
  } cases[] = {
      {"--major", Kind::kFound, 0, {}},
      {"--maj", Kind::kFound, 0, {}},
      {"--max", Kind::kFound, 1, {}},
      {"--max-", Kind::kFound, 2, {}},
      {"--mi", Kind::kFound, 3, {}},
      {"--m", Kind::kAmbiguous, 0, {"--major", "--max", "--max-line-length", "--minor"}},
      {"--ma", Kind::kAmbiguous, 0, {"--major", "--max", "--max-line-length"}},
      {"--majors", Kind::kUnknown, 0, {}},
      {"--", Kind::kUnknown, 0, {}},
      {"-m", Kind::kUnknown, 0, {}},
      {"major", Kind::kUnknown, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const LongOptionMatch match = MatchLongOption(c.given, kNames);
    EXPECT_EQ(match.kind, c.kind);
    if (c.kind == Kind::kFound) {
      EXPECT_EQ(match.index, c.index);
    }
    if (c.kind == Kind::kAmbiguous) {
      EXPECT_EQ(match.candidates, c.candidates);
    }
  }
}

// The given option is passed with its quotes already on; the candidates are passed bare and come
// out quoted.
TEST(LongOptions, NamesTheCandidatesOfAnAmbiguousPrefix) {
  EXPECT_EQ(AmbiguousOptionProblem("'--ma'", {"--major", "--max-line-length"}),
            "option '--ma' is ambiguous; possibilities: '--major' '--max-line-length'");
}

}  // namespace
}  // namespace vorlune::tool_support
