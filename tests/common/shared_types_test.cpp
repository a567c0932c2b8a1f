#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/currency.h"
#include "common/error.h"
#include "common/fixed_text.h"
#include "common/word_list.h"
#include "common_test_support.h"

namespace vorlune {
namespace {

using testing::RaisedError;

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinCount = std::numeric_limits<std::int64_t>::min();

TEST(ErrorDescription, NamesTheKnownNumbers) {
  struct Case {
    std::int32_t number;
    TextView description;
  };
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
    EXPECT_EQ(utf8_to_utf16(AutomationError(c.number).what()), c.description);
  }
}

TEST(CurrentErrorRecord, ClassifiesTheCaughtException) {
  const auto record_of = [](auto raise) {
    try {
      raise();
    } catch (...) {
      return CurrentErrorRecord();
    }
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

TEST(Currency, FromUnitsChecksTheRange) {
  EXPECT_EQ(Currency::FromUnits(12).count(), 120000);
  EXPECT_EQ(Currency::FromUnits(922337203685477).count(), 9223372036854770000);
  EXPECT_EQ(Currency::FromUnits(-922337203685477).count(), -9223372036854770000);
  EXPECT_EQ(RaisedError([] { Currency::FromUnits(922337203685478); }), kOverflow);
  EXPECT_EQ(RaisedError([] { Currency::FromUnits(-922337203685478); }), kOverflow);
}

TEST(Currency, ArithmeticIsExactAndChecked) {
  const Currency max = Currency::FromCount(kMaxCount);
  const Currency min = Currency::FromCount(kMinCount);
  EXPECT_EQ((Currency::FromCount(122500) - Truncate(Currency::FromCount(122500))).count(), 2500);
  EXPECT_EQ((Currency::FromCount(-2500) * 100).count(), -250000);
  EXPECT_EQ((max - max).count(), 0);
  EXPECT_EQ((min - Currency::FromCount(-1)).count(), kMinCount + 1);
  EXPECT_EQ(RaisedError([&] { max - Currency::FromCount(-1); }), kOverflow);
  EXPECT_EQ(RaisedError([&] { min - Currency::FromCount(1); }), kOverflow);
  EXPECT_EQ(RaisedError([&] { max * 2; }), kOverflow);
  EXPECT_EQ(RaisedError([&] { min * -1; }), kOverflow);
  EXPECT_EQ(Currency::FromCount(100).ToDouble(), 0.01);
}

TEST(Truncate, GoesTowardZero) {
  struct Case {
    std::int64_t count;
    std::int64_t truncated;
  };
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
  EXPECT_EQ(Truncate(2.7), 2.0);
  EXPECT_EQ(Truncate(-2.7), -2.0);
  EXPECT_EQ(Truncate(1e300), 1e300);
}

TEST(RoundToInt32, RoundsTiesToEven) {
  struct Case {
    double value;
    std::int32_t rounded;
  };
  const Case cases[] = {
      {12.5, 12},
      {13.5, 14},
      {-12.5, -12},
      {-13.5, -14},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {0.49999999999999994, 0},  // floor(x + 0.5) would give 1
      {-0.0, 0},
      {89.00000000000001, 89},
      {2147483647.0, 2147483647},
      {2147483647.4, 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {-2147483648.5, -2147483647 - 1},  // a tie, to the even -2^31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundToInt32(c.value), c.rounded);
  }
  const double overflows[] = {2147483647.5,
                              2147483648.0,
                              -2147483648.6,
                              1e300,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  for (double value : overflows) {
    SCOPED_TRACE(value);
    EXPECT_EQ(RaisedError([&] { RoundToInt32(value); }), kOverflow);
  }
}

TEST(CheckedPower, ChecksTheFloatingPointStatus) {
  for (int e = 0; e <= 22; ++e) EXPECT_EQ(CheckedPower(10, e), std::stod("1e" + std::to_string(e)));
  EXPECT_EQ(CheckedPower(10, -2), 0.01);
  EXPECT_EQ(RaisedError([] { CheckedPower(10, 400); }), kOverflow);
  EXPECT_EQ(RaisedError([] { CheckedPower(0, -1); }), kDivisionByZero);
  EXPECT_EQ(RaisedError([] { CheckedPower(-1, 0.5); }), kInvalidArgument);
  // A flag the caller left raised neither fails the check nor gets lost.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_DIVBYZERO);
  EXPECT_EQ(CheckedPower(10, 2), 100.0);
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(WordList, HasOneBasedPositions) {
  WordList<std::u16string> list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(RaisedError([&] { list.Item(1); }), kSubscriptOutOfRange);
  list.Append(u"one");
  list.Append(u"two");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(1), u"one");
  EXPECT_EQ(list.Item(2), u"two");
  for (std::int64_t position :
       {std::int64_t{0}, std::int64_t{3}, std::int64_t{-1},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(RaisedError([&] { list.Item(position); }), kSubscriptOutOfRange);
    EXPECT_EQ(RaisedError([&] { list.RemoveAt(position); }), kSubscriptOutOfRange);
  }
  EXPECT_EQ(RaisedError([&] { list.InsertBefore(0, u"x"); }), kSubscriptOutOfRange);
  EXPECT_EQ(RaisedError([&] { list.InsertBefore(4, u"x"); }), kSubscriptOutOfRange);
  EXPECT_EQ(list.Count(), 2);

  // The strip step's replace: insert the new text before 1, remove the old one, now at 2.
  list.InsertBefore(1, u"One");
  list.RemoveAt(2);
  EXPECT_EQ(list.Item(1), u"One");
  EXPECT_EQ(list.Item(2), u"two");
  list.InsertBefore(3, u"three");
  EXPECT_EQ(list.Item(3), u"three");
  list.Item(2) = u"Two";
  EXPECT_EQ(list.Item(2), u"Two");
}

TEST(WordList, BehavesLikeAVectorAcrossTheMoveToTheHeap) {
  WordList<std::u16string, 4> list;
  std::vector<std::u16string> model;
  const auto same = [&] {
    ASSERT_EQ(list.Count(), static_cast<std::int64_t>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(list.Item(static_cast<std::int64_t>(i + 1)), model[i]) << i;
    }
  };
  // Grow well past the inline entries with inserts in the middle, shrink to nothing, grow
  // again: the list must read like the vector at every step.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 12; ++i) {
      std::u16string word = u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i));
      std::size_t at = model.size() / 2;
      list.InsertBefore(static_cast<std::int64_t>(at + 1), word);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), word);
      same();
    }
    while (!model.empty()) {
      std::size_t at = model.size() / 3;
      list.RemoveAt(static_cast<std::int64_t>(at + 1));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      same();
    }
  }
}

TEST(FixedText, HoldsTextInlineUpToItsCapacity) {
  FixedText<6> text(u"12");
  text.push_back(u'3');
  text.prepend_fill(u'0', 2);
  EXPECT_EQ(text, u"00123");
  EXPECT_EQ(text.size(), 5u);
  EXPECT_EQ(text, FixedText<6>(u"00123"));
  EXPECT_FALSE(text == FixedText<6>(u"0012"));
  // What does not fit raises error 7 and changes nothing.
  EXPECT_EQ(RaisedError([&] { text.append(u"45"); }), kOutOfMemory);
  EXPECT_EQ(RaisedError([&] { text.prepend_fill(u'0', 2); }), kOutOfMemory);
  EXPECT_EQ(text, u"00123");
  text.push_back(u'4');
  EXPECT_EQ(RaisedError([&] { text.push_back(u'5'); }), kOutOfMemory);
  EXPECT_EQ(text.view(), u"001234");
  EXPECT_EQ(RaisedError([] { FixedText<2>(u"abc"); }), kOutOfMemory);
  text.clear();
  EXPECT_TRUE(text.empty());
  text.prepend_fill(u'0', 0);
  EXPECT_EQ(text, u"");
}

}  // namespace
}  // namespace vorlune
