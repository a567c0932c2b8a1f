// GroupToWords: one group of digits with its scale word, through the reference's text form.
#include "tests/reference/version1_group.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/error.h"
#include "v1_reference_words.h"

namespace vorlune::v1::detail {
namespace {

std::u16string Spell(TextView group, std::int16_t index) {
  return vorlune::reference::GroupToWords(group, index);
}

// The error number GroupToWords raises; 0 when it returns.
std::int32_t FailureOf(TextView group, std::int16_t index) {
  try {
    vorlune::reference::GroupToWords(group, index);
  } catch (const AutomationError& error) {
    return error.number();
  }
  return 0;
}

TEST(GroupToWords, UnitsAndThousands) {
  struct Case {
    const char16_t* group;
    const char16_t* units;
    const char16_t* thousands;
  };
  const Case cases[] = {
      {u"000", u"", u""},
      {u"001", u"One ", u"One Thousand"},
      {u"005", u"Five ", u"Five Thousand"},
      {u"010", u"Ten ", u"Ten Thousand"},
      {u"012", u"Twelve ", u"Twelve Thousand"},
      {u"020", u"Twenty ", u"Twenty Thousand"},
      {u"021", u"Twenty One ", u"Twenty One Thousand"},
      // A tens digit of 0 or 1 gives no "and" after the hundreds.
      {u"100", u"One Hundred ", u"One Hundred Thousand"},
      {u"101", u"One Hundred One ", u"One Hundred One Thousand"},
      {u"102", u"One Hundred Two ", u"One Hundred Two Thousand"},
      {u"110", u"One Hundred Ten ", u"One Hundred Ten Thousand"},
      {u"115", u"One Hundred Fifteen ", u"One Hundred Fifteen Thousand"},
      {u"120", u"One Hundred and Twenty ", u"One Hundred and Twenty Thousand"},
      {u"999", u"Nine Hundred and Ninety Nine ", u"Nine Hundred and Ninety Nine Thousand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.group)));
    EXPECT_EQ(Spell(c.group, 1), c.units);
    EXPECT_EQ(Spell(c.group, 2), c.thousands);
  }
}

TEST(GroupToWords, FurtherGroups) {
  struct Case {
    const char16_t* group;
    std::int16_t index;
    const char16_t* words;
  };
  const Case cases[] = {
      // Shorter texts are filled with zeros on the left first.
      {u"1", 1, u"One "},
      {u"50", 1, u"Fifty "},
      {u"89", 1, u"Eighty Nine "},
      {u"0", 1, u""},
      {u"001", 3, u"One Million"},
      {u"001", 4, u"One Billion"},
      {u"001", 5, u"One Trillion"},
      {u"200", 1, u"Two Hundred "},
      {u"130", 1, u"One Hundred and Thirty "},
      // The teen word takes the units digit, which adds nothing of its own.
      {u"019", 1, u"Nineteen "},
      {u"019", 3, u"Nineteen Million"},
      {u"717", 5, u"Seven Hundred Seventeen Trillion"},
      {u"777", 5, u"Seven Hundred and Seventy Seven Trillion"},
      // No scale word is looked up for a group of zeros, so no index is out of range.
      {u"000", 6, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.group)) + " index " +
                 std::to_string(c.index));
    EXPECT_EQ(Spell(c.group, c.index), c.words);
  }
}

TEST(GroupToWords, Failures) {
  struct Case {
    const char16_t* group;
    std::int16_t index;
    std::int32_t error;
  };
  const Case cases[] = {
      {u"+15", 1, kTypeMismatch},
      {u"0-5", 1, kTypeMismatch},
      {u"-50", 1, kTypeMismatch},
      {u"1.5", 1, kTypeMismatch},
      {u"1E+", 2, kTypeMismatch},  // the hundreds digit reads its tens digit first
      {u"+15", 2, kTypeMismatch},
      {u"1 5", 1, kTypeMismatch},
      {u"٣", 1, kTypeMismatch},  // only ASCII digits
      // The scale table ends at Trillion.
      {u"001", 6, kSubscriptOutOfRange},
      {u"010", 0, kSubscriptOutOfRange},
      {u"100", -1, kSubscriptOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.group)) + " index " +
                 std::to_string(c.index));
    EXPECT_EQ(FailureOf(c.group, c.index), c.error);
  }
}

TEST(GroupToWords, EveryGroupAtEveryScale) {
  for (int group = 0; group < 1000; ++group) {
    const std::u16string digits = {static_cast<char16_t>(u'0' + group / 100),
                                   static_cast<char16_t>(u'0' + group / 10 % 10),
                                   static_cast<char16_t>(u'0' + group % 10)};
    for (std::int16_t index = 1; index <= 5; ++index) {
      SCOPED_TRACE(std::to_string(group) + " index " + std::to_string(index));
      ASSERT_EQ(Spell(digits, index), reference::ReferenceGroup(group, index));
    }
  }
}

}  // namespace
}  // namespace vorlune::v1::detail
