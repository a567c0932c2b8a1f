// fchange against the reference procedures over whole parts and fractions of every shape: the
// shipped path takes its groups from the value, the reference from the digit strings through
// NumberToWord. Both must give the same bytes, boxes and outcome.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/reference/version2_procedures.h"
#include "tests/version2/v2_test_support.h"
#include "vorlune/version2.h"

namespace vorlune::v2 {
namespace {

using test_support::BoxRecorder;
using test_support::Printable;

struct Form {
  TextView letter_case;
  Flag currency;
  TextView major;
  TextView minor;
};

constexpr Form kForms[] = {
    {u"", kFalse, u"", u""},
    {u"", kTrue, u"", u""},
    {u"UPPER", kTrue, u"Pound", u"Penny"},
    {u"lower", 1, u"", u""},
};

// Whole parts: every one below 1100 (all shapes of one and two groups, the strip of "and"),
// each power of ten and its neighbours, and random ones of every length up to the limit.
std::vector<std::uint64_t> WholeParts() {
  std::vector<std::uint64_t> wholes;
  for (std::uint64_t w = 0; w < 1100; ++w) wholes.push_back(w);
  for (std::uint64_t power = 1000; power <= 100'000'000'000'000; power *= 10) {
    for (const std::uint64_t w : {power - 1, power, power + 1, power + 5, power + 100}) {
      wholes.push_back(w);
    }
  }
  wholes.push_back(922337203685476);
  std::mt19937_64 engine(20261222);
  for (int i = 0; i < 400; ++i) {
    const std::uint64_t digits = 1 + engine() % 15;
    std::uint64_t limit = 1;
    for (std::uint64_t d = 0; d < digits; ++d) limit *= 10;
    wholes.push_back(engine() % limit % 922337203685477);
  }
  return wholes;
}

// The fraction written with 0 to 6 places (more than four are rounded by the reading).
std::string FractionText(std::uint64_t ten_thousandths, int places) {
  std::string digits = std::to_string(10000 + ten_thousandths).substr(1);
  if (places == 0) return "";
  if (places <= 4) return "." + digits.substr(0, static_cast<std::size_t>(places));
  return "." + digits + std::string(static_cast<std::size_t>(places - 4), '5');
}

void ExpectSamePaths(const std::string& number) {
  const Text text(number.begin(), number.end());
  for (const Form& form : kForms) {
    BoxRecorder value_boxes;
    BoxRecorder procedure_boxes;
    Outcome value_outcome;
    Outcome procedure_outcome;
    const Variant by_value =
        Tallyspeak(value_boxes.Sink())
            .fchange(text, form.letter_case, form.currency, form.major, form.minor, &value_outcome);
    const Variant by_procedures =
        reference::v2::Fchange(procedure_boxes.Sink(), text, form.letter_case, form.currency,
                               form.major, form.minor, &procedure_outcome);
    ASSERT_EQ(by_value, by_procedures) << Printable(text) << " " << Printable(form.letter_case);
    ASSERT_EQ(value_boxes.boxes(), procedure_boxes.boxes()) << Printable(text);
    ASSERT_EQ(value_outcome, procedure_outcome) << Printable(text);
  }
}

TEST(FchangePathsSweep, BothPathsGiveTheSameBytesBoxesAndOutcome) {
  std::mt19937_64 engine(1222);
  for (const std::uint64_t whole : WholeParts()) {
    for (int i = 0; i < 24; ++i) {
      const std::uint64_t fraction =
          i < 4 ? static_cast<std::uint64_t>(i) * 2500 : engine() % 10000;
      const std::string text =
          std::to_string(whole) + FractionText(fraction, static_cast<int>(engine() % 7));
      ASSERT_NO_FATAL_FAILURE(ExpectSamePaths(text));
      ASSERT_NO_FATAL_FAILURE(ExpectSamePaths("-" + text));
    }
  }
}

// Leading zeros are digits of the text but make no groups of words: the shipped path takes
// its steps from the count of digits, so a text of more digits than groups must read alike.
TEST(FchangePathsSweep, LeadingZerosGiveTheSameWords) {
  std::mt19937_64 engine(1225);
  for (const std::uint64_t whole : WholeParts()) {
    for (const std::size_t zeros :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
      const std::string text = std::string(zeros, '0') + std::to_string(whole) +
                               FractionText(engine() % 10000, static_cast<int>(engine() % 5));
      ASSERT_NO_FATAL_FAILURE(ExpectSamePaths(text));
    }
  }
}

TEST(FchangePathsSweep, EveryFourPlaceFractionGivesTheSameWords) {
  for (std::uint64_t fraction = 0; fraction < 10000; ++fraction) {
    ASSERT_NO_FATAL_FAILURE(ExpectSamePaths("1" + FractionText(fraction, 4)));
  }
}

}  // namespace
}  // namespace vorlune::v2
