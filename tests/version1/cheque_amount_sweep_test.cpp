// fChange against the plain reference speller over whole ranges of amounts, both forms.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "v1_reference_words.h"
#include "vorlune/version1.h"

namespace vorlune::v1 {
namespace {

using reference::ReferenceAmount;

Text Digits(std::uint64_t value, int min_width = 1) {
  Text text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0 || static_cast<int>(text.size()) < min_width);
  return text;
}

TEST(FChangeSweep, EveryAmountUpToTenThousand) {
  Tallyspeak speller([](const MessageBox&) { ADD_FAILURE() << "unexpected message box"; });
  for (std::uint64_t whole = 0; whole <= 10000; ++whole) {
    for (int hundredths = 0; hundredths < 100; ++hundredths) {
      if (whole == 10000 && hundredths > 0) break;
      Text number = Digits(whole);
      number += u'.';
      number += Digits(static_cast<std::uint64_t>(hundredths), 2);
      SCOPED_TRACE(::testing::PrintToString(number));
      ASSERT_EQ(speller.fChange(number, kTrue), ReferenceAmount(whole, hundredths, true));
      ASSERT_EQ(speller.fChange(number, kFalse), ReferenceAmount(whole, hundredths, false));
    }
  }
}

// Random whole parts of every length below 10^15 with zero to five fraction digits; the
// expected hundredths are rounded here on the integer fraction, a tie to the even one, and
// carried into the whole part when they reach 100.
TEST(FChangeSweep, RandomAmountsUpToTheLimit) {
  constexpr std::uint64_t kLimit = 1'000'000'000'000'000;
  std::mt19937_64 random(20240601);
  Tallyspeak speller([](const MessageBox&) { ADD_FAILURE() << "unexpected message box"; });
  for (int round = 0; round < 200000; ++round) {
    const int whole_digits = 1 + static_cast<int>(random() % 15);
    std::uint64_t magnitude = 1;
    for (int i = 0; i < whole_digits; ++i) magnitude *= 10;
    std::uint64_t whole = random() % magnitude;
    const int fraction_digits = static_cast<int>(random() % 6);
    std::uint64_t fraction_scale = 1;
    for (int i = 0; i < fraction_digits; ++i) fraction_scale *= 10;
    const std::uint64_t fraction = random() % fraction_scale;

    Text number = Digits(whole);
    if (fraction_digits > 0) {
      number += u'.';
      number += Digits(fraction, fraction_digits);
    }

    int hundredths = 0;
    if (fraction_digits <= 2) {
      hundredths = static_cast<int>(fraction * (100 / fraction_scale));
    } else {
      const std::uint64_t unit = fraction_scale / 100;
      std::uint64_t rounded = fraction / unit;
      const std::uint64_t rest = fraction % unit;
      if (rest * 2 > unit || (rest * 2 == unit && rounded % 2 == 1)) ++rounded;
      hundredths = static_cast<int>(rounded);
    }
    if (hundredths == 100) {
      hundredths = 0;
      ++whole;
    }
    if (whole >= kLimit) continue;

    SCOPED_TRACE(::testing::PrintToString(number));
    ASSERT_EQ(speller.fChange(number, kTrue), ReferenceAmount(whole, hundredths, true));
    ASSERT_EQ(speller.fChange(number, kFalse), ReferenceAmount(whole, hundredths, false));
    ASSERT_EQ(speller.fChange(number, kTrue, u"Euro"),
              ReferenceAmount(whole, hundredths, true, u"Euro"));
    // A sign takes the text off the plain-digits path onto the general reading.
    ASSERT_EQ(speller.fChange(u"+" + number, kTrue), ReferenceAmount(whole, hundredths, true));
    // Leading zeros are digits of the text but make no groups of words.
    const Text zeros(static_cast<std::size_t>(1 + round % 3), u'0');
    ASSERT_EQ(speller.fChange(zeros + number, kTrue), ReferenceAmount(whole, hundredths, true));
  }
}

}  // namespace
}  // namespace vorlune::v1
