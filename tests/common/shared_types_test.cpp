/*
 * Checks the small types that carry errors, amounts and short texts, mostly through tables of
 * inputs and expected results. Failures are compared by error number: RaisedError runs a lambda
 * and its result is matched with a constant such as kOverflow. The amounts are built from raw
 * 64-bit counts, 10000 to the unit, so that the ends of the range can be reached exactly. The
 * fixed-capacity text is one object changed step by step, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/currency.h"
#include "common/error.h"
#include "common/fixed_text.h"
#include "common_test_support.h"

namespace vorlune {
namespace {

using test_support::RaisedError;

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
// Reaches one further from zero than kMaxCount, so its negation does not fit the type.
constexpr std::int64_t kMinCount = std::numeric_limits<std::int64_t>::min();

TEST(ErrorDescription, NamesTheKnownNumbers) {
  struct Case {
    std::int32_t number;
    TextView description;
  };
  // The last three numbers, among them zero and a negative one, share the general description.
  const Case cases[] = {
      {5, u"Invalid procedure call or argument"},
      {6, u"Overflow"},
      {7, u"Out of memory"},
      {9, u"Subscript out of range"},
      {11, u"Division by zero"},
      {13, u"Type mismatch"},
      {51, u"Internal error"},
      {0, u"Application-defined or object-defined error"},
      {1000, u"Application-defined or object-defined error"},
      {-1, u"Application-defined or object-defined error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ErrorDescription(c.number), c.description);
    EXPECT_EQ(Utf8ToUtf16(AutomationError(c.number).what()), c.description);
  }
}

TEST(CurrentErrorRecord, ClassifiesTheCaughtException) {
  // CurrentErrorRecord takes no argument and inspects the exception being handled, so it has to be
  // called inside the catch block.
  const auto record_of = [](auto raise) {
    try {
      raise();
    } catch (...) {
      return CurrentErrorRecord();
    }
    // Reached only if `raise` returns normally; the number 0 then matches none of the expectations
    // below.
    return ErrorRecord{0, {}};
  };
  ErrorRecord raised = record_of([] { RaiseError(kSubscriptOutOfRange); });
  EXPECT_EQ(raised.number, 9);
  EXPECT_EQ(raised.description, u"Subscript out of range");
  EXPECT_EQ(record_of([] { throw std::bad_alloc(); }).number, 7);
  EXPECT_EQ(record_of([] { throw std::runtime_error("x"); }).number, 51);
  EXPECT_EQ(record_of([] { throw 42; }).number, 51);
  EXPECT_EQ(record_of([] { throw std::bad_alloc(); }).description, u"Out of memory");
  // Outside a handler there is nothing to classify, and nothing terminates.
  EXPECT_EQ(CurrentErrorRecord().number, 51);
}

TEST(Currency, ArithmeticIsExactAndChecked) {
  const Currency max = Currency::FromCount(kMaxCount);
  const Currency min = Currency::FromCount(kMinCount);
  // 12.25 less its whole part 12 leaves 0.25, a count of 2500.
  EXPECT_EQ((Currency::FromCount(122500) - Truncate(Currency::FromCount(122500))).count(), 2500);
  EXPECT_EQ((max - max).count(), 0);
  // An extreme operand alone is no overflow: taking away -1 moves the minimum up by one.
  EXPECT_EQ((min - Currency::FromCount(-1)).count(), kMinCount + 1);
  EXPECT_EQ(RaisedError([&] { max - Currency::FromCount(-1); }), kOverflow);
  EXPECT_EQ(RaisedError([&] { min - Currency::FromCount(1); }), kOverflow);
  EXPECT_EQ(Currency::FromCount(100).ToDouble(), 0.01);
}

TEST(Truncate, GoesTowardZero) {
  struct Case {
    std::int64_t count;
    std::int64_t truncated;
  };
  // Rounding down would give -130000 for -122500, and -10000 for -5000.
  const Case cases[] = {
      {129900, 120000},
      {-122500, -120000},
      {-5000, 0},
      {9999, 0},
      {kMaxCount, 9223372036854770000},
      {kMinCount, -9223372036854770000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Truncate(Currency::FromCount(c.count)).count(), c.truncated);
  }
}

TEST(FixedText, HoldsTextInlineUpToItsCapacity) {
  FixedText<6> text(u"12");
  text.Append(u'3');
  EXPECT_EQ(text, u"123");
  EXPECT_EQ(text.size(), 3u);
  EXPECT_EQ(text, FixedText<6>(u"123"));
  EXPECT_FALSE(text == FixedText<6>(u"12"));
  text.Append(u"45");
  // What does not fit raises error 7 and changes nothing.
  EXPECT_EQ(RaisedError([&] { text.Append(u"67"); }), kOutOfMemory);
  EXPECT_EQ(text, u"12345");
  // Fills the sixth and last place, so the next single unit is refused at exactly full capacity.
  text.Append(u'4');
  EXPECT_EQ(RaisedError([&] { text.Append(u'5'); }), kOutOfMemory);
  EXPECT_EQ(text.view(), u"123454");
  EXPECT_EQ(RaisedError([] { FixedText<2>(u"abc"); }), kOutOfMemory);
  text.Clear();
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace vorlune
