// The reference NumberToWord and AddTMBT: the words of one group and its scale word, with
// their reports.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/reference/version2_procedures.h"
#include "tests/version2/v2_test_support.h"

namespace vorlune::reference::v2 {
namespace {

using vorlune::test_support::BoxRecorder;
using vorlune::test_support::kAddTMBTOutOfRange;
using vorlune::test_support::kNumberToWordMismatch;
using vorlune::test_support::Printable;
using vorlune::test_support::ShownBox;

// The flag matters only when the hundreds digit gives no words: "005" becomes "and Five" with it,
// while "105" reads "One Hundred and Five" either way. "000" stays empty even with the flag, so no
// stray "and" is left behind.
TEST(NumberToWord, EveryShapeOfGroupWithAndWithoutAnd) {
  struct Case {
    const char16_t* group;
    const char16_t* without_and;
    const char16_t* with_and;
  };
  const Case cases[] = {
      {u"000", u"", u""},
      {u"005", u"Five", u"and Five"},
      {u"010", u"Ten", u"and Ten"},
      {u"012", u"Twelve", u"and Twelve"},
      {u"019", u"Nineteen", u"and Nineteen"},
      // A multiple of ten from twenty up keeps the space after its tens word.
      {u"020", u"Twenty ", u"and Twenty "},
      {u"025", u"Twenty Five", u"and Twenty Five"},
      {u"090", u"Ninety ", u"and Ninety "},
      {u"100", u"One Hundred", u"One Hundred"},
      {u"105", u"One Hundred and Five", u"One Hundred and Five"},
      {u"110", u"One Hundred and Ten", u"One Hundred and Ten"},
      {u"120", u"One Hundred and Twenty ", u"One Hundred and Twenty "},
      {u"230", u"Two Hundred and Thirty ", u"Two Hundred and Thirty "},
      {u"777", u"Seven Hundred and Seventy Seven", u"Seven Hundred and Seventy Seven"},
      {u"999", u"Nine Hundred and Ninety Nine", u"Nine Hundred and Ninety Nine"},
      // Slices of a signed digit string whose sign reads as part of a number not above zero.
      {u"0-5", u"", u""},
      {u"00-", u"", u""},
  };
  for (const Case& c : cases) {
    // The EXPECT checks let the loop run on after a failure, so the trace is what tells which
    // group failed.
    SCOPED_TRACE(Printable(c.group));
    // A new recorder for each group serves both calls below, so the final check covers the boxes
    // of both settings of the flag.
    BoxRecorder recorder;
    EXPECT_EQ(NumberToWord(recorder.Sink(), c.group, false), TextView(c.without_and));
    EXPECT_EQ(NumberToWord(recorder.Sink(), c.group, true), TextView(c.with_and));
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

// Words built before the bad piece are kept and nothing after it is read: "x25" gives no words at
// all, not "Twenty Five", and "1x5" keeps "One Hundred" without an "and".
TEST(NumberToWord, PieceWithoutNumberStopsWhereItIsMetAfterOneReport) {
  struct Case {
    const char16_t* group;
    bool use_and;
    const char16_t* words;
  };
  const Case cases[] = {
      {u"-12", false, u""},  // the sign alone in the hundreds place
      {u"-12", true, u""},
      {u"1x5", false, u"One Hundred"},  // the hundreds words stay
      {u"1x5", true, u"One Hundred"},
      {u"x25", false, u""},
      {u"x25", true, u""},
      {u"5", false, u"Five Hundred"},  // the piece from position 2 is empty
      {u"0", true, u""},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.group) + (c.use_and ? " with and" : ""));
    BoxRecorder recorder;
    EXPECT_EQ(NumberToWord(recorder.Sink(), c.group, c.use_and), TextView(c.words));
    // Comparing the whole list demands exactly one box; a second report from a later piece of the
    // same group would fail here.
    EXPECT_EQ(recorder.boxes(), std::vector<ShownBox>{kNumberToWordMismatch});
  }
}

TEST(AddTMBT, GroupWordsThenScaleWordEachFollowedByOneSpace) {
  struct Case {
    const char16_t* words;
    std::int16_t position;
    const char16_t* expected;
  };
  // Positions 1 to 5 select Hundred to Trillion. The joining space is added without looking at the
  // words, so "Twenty ", which already ends in one, gets two spaces before "Thousand".
  const Case cases[] = {
      {u"Five", 3, u"Five Million "},
      {u"One Hundred and Twenty Three", 2, u"One Hundred and Twenty Three Thousand "},
      {u"Twenty ", 2, u"Twenty  Thousand "},
      {u"Seven", 4, u"Seven Billion "},
      {u"Seven", 5, u"Seven Trillion "},
      {u"Seven", 1, u"Seven Hundred "},
      {u"Seven", 0, u"Seven  "},  // the empty scale word between the two spaces
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.words) + " at " + std::to_string(c.position));
    BoxRecorder recorder;
    const std::optional<Text> result = AddTMBT(recorder.Sink(), c.words, c.position);
    // ASSERT leaves the test here when the result is empty, because the next check dereferences
    // it.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected);
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

// Empty words are settled before the position matters: -1, 6 and 32767 lie outside the scale
// table, yet none of them reports.
TEST(AddTMBT, EmptyWordsGiveTheEmptyVariantAtAnyPosition) {
  for (const std::int16_t position :
       std::initializer_list<std::int16_t>{-1, 0, 1, 2, 5, 6, 32767}) {
    SCOPED_TRACE(position);
    BoxRecorder recorder;
    // The result must hold no value at all; an optional holding an empty text would not equal
    // nullopt.
    EXPECT_EQ(AddTMBT(recorder.Sink(), u"", position), std::nullopt);
    EXPECT_TRUE(recorder.boxes().empty());
  }
}

// The table covers positions 0 to 5, so 6 and -1 are the nearest misses on each side and -32768 is
// the lowest 16-bit value.
TEST(AddTMBT, PositionOutsideTheTableReportsAndGivesTheEmptyVariant) {
  for (const std::int16_t position : std::initializer_list<std::int16_t>{6, 7, -1, -32768}) {
    SCOPED_TRACE(position);
    BoxRecorder recorder;
    EXPECT_EQ(AddTMBT(recorder.Sink(), u"Seven", position), std::nullopt);
    // An empty result alone does not tell this failure from empty words; the box does.
    EXPECT_EQ(recorder.boxes(), std::vector<ShownBox>{kAddTMBTOutOfRange});
  }
}

}  // namespace
}  // namespace vorlune::reference::v2
