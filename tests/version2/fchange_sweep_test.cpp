// fchange against a plain reference speller built from integers: every whole number up to
// 100000 and random amounts up to the limit, in both forms, signed and in every case mode.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "tests/version2/v2_test_support.h"
#include "vorlune/version2.h"

namespace vorlune::v2 {
namespace {

using test_support::Printable;

constexpr std::uint64_t kLimit = 922337203685476;

// 1 to 999 as the converter words a group: a space after a bare tens word, "and" after the
// hundreds, and "and " before a group below one hundred that ends a longer number.
std::u16string Below1000(std::uint64_t n, bool and_before_small) {
  static constexpr std::array<const char16_t*, 20> kSmall = {
      u"",         u"One",     u"Two",     u"Three",     u"Four",     u"Five",    u"Six",
      u"Seven",    u"Eight",   u"Nine",    u"Ten",       u"Eleven",   u"Twelve",  u"Thirteen",
      u"Fourteen", u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"};
  static constexpr std::array<const char16_t*, 10> kTens = {
      u"",      u"",      u"Twenty",  u"Thirty", u"Forty",
      u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety"};
  const std::uint64_t rest = n % 100;
  std::u16string out;
  if (n >= 100) {
    out = std::u16string(kSmall[n / 100]) + u" Hundred";
    if (rest != 0) out += u" and ";
  } else if (and_before_small && rest != 0) {
    out = u"and ";
  }
  if (rest >= 20) {
    out += std::u16string(kTens[rest / 10]) + u" " + kSmall[rest % 10];
  } else {
    out += kSmall[rest];
  }
  return out;
}

// A whole number: each non-zero group above the units with its scale word and one space, then
// the units group; zero is "Zero".
std::u16string Whole(std::uint64_t n) {
  if (n == 0) return u"Zero";
  static constexpr std::array<std::pair<std::uint64_t, const char16_t*>, 4> kScales = {{
      {1'000'000'000'000, u"Trillion"},
      {1'000'000'000, u"Billion"},
      {1'000'000, u"Million"},
      {1'000, u"Thousand"},
  }};
  std::u16string out;
  for (const auto& [scale, name] : kScales) {
    const std::uint64_t group = n / scale % 1000;
    if (group != 0) out += Below1000(group, false) + u" " + name + u" ";
  }
  return out + Below1000(n % 1000, n >= 1000);
}

struct Amount {
  bool negative;
  std::uint64_t whole;
  std::uint32_t fraction;  // ten-thousandths
};

std::u16string Expected(const Amount& a, bool currency) {
  std::u16string out = Whole(a.whole);
  std::uint32_t spelled = 0;
  if (currency) {
    spelled = a.fraction / 100;
    out += a.whole == 1 ? u" Dollar" : u" Dollars";
    if (spelled == 0) {
      out += u" ";
    } else {
      out += u" and " + Below1000(spelled, false) + (spelled == 1 ? u" Cent" : u" Cents");
    }
  } else if (a.fraction == 0) {
    out += u" ";
  } else {
    static constexpr std::array<const char16_t*, 5> kPlaces = {u"", u" Tenth", u" Hundredth",
                                                               u" Thousandth", u" Ten Thousandth"};
    spelled = a.fraction;
    std::size_t places = 4;
    while (spelled % 10 == 0) {
      spelled /= 10;
      --places;
    }
    out += u" and ";
    if (spelled >= 1000) out += Below1000(spelled / 1000, false) + u" Thousand ";
    out += Below1000(spelled % 1000, false) + kPlaces[places] + (spelled == 1 ? u"" : u"s");
  }
  if (a.negative && (a.whole != 0 || spelled != 0)) out = u"Minus " + out;
  return out;
}

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

std::u16string Digits(std::uint64_t n) {
  std::u16string out;
  do {
    out.insert(out.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return out;
}

// The amount as a client might type it: optionally grouped with ",", with the fraction's
// trailing zeros kept or dropped.
std::u16string Written(const Amount& a, bool grouped, bool trim_zeros) {
  const std::u16string digits = Digits(a.whole);
  std::u16string out = a.negative ? u"-" : u"";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (grouped && i != 0 && (digits.size() - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  if (a.fraction != 0 || !trim_zeros) {
    std::u16string fraction = Digits(a.fraction + 10000).substr(1);  // four digits
    if (trim_zeros) fraction.erase(fraction.find_last_not_of(u'0') + 1);
    out += u"." + fraction;
  }
  return out;
}

Tallyspeak QuietSpeller() {
  return Tallyspeak([](const MessageBox& box) {
    ADD_FAILURE() << "unexpected message box: " << Printable(box.text);
  });
}

TEST(FchangeSweep, EveryWholeNumberUpTo100000) {
  const Tallyspeak speller = QuietSpeller();
  for (std::uint64_t n = 0; n <= 100000; ++n) {
    const Amount amount{false, n, 0};
    const std::u16string text = Digits(n);
    ASSERT_EQ(speller.fchange(TextView(text)).text(), Expected(amount, false)) << n;
    ASSERT_EQ(speller.fchange(TextView(text), u"", kTrue).text(), Expected(amount, true)) << n;
  }
}

TEST(FchangeSweep, EveryFractionOfOneAndMinusOne) {
  const Tallyspeak speller = QuietSpeller();
  for (const bool negative : {false, true}) {
    for (std::uint32_t f = 0; f < 10000; ++f) {
      const Amount amount{negative, 1, f};
      const std::u16string text = Written(amount, false, f % 2 == 0);
      SCOPED_TRACE(Printable(text));
      ASSERT_EQ(speller.fchange(TextView(text)).text(), Expected(amount, false));
      ASSERT_EQ(speller.fchange(TextView(text), u"", kTrue).text(), Expected(amount, true));
    }
  }
}

TEST(FchangeSweep, RandomAmountsUpToTheLimit) {
  const Tallyspeak speller = QuietSpeller();
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    // Spread the whole parts over every length from 1 to 15 digits.
    const int digits = static_cast<int>(random() % 15) + 1;
    std::uint64_t bound = 1;
    for (int d = 0; d < digits; ++d) bound *= 10;
    const std::uint64_t whole = random() % std::min(bound, kLimit + 1);
    const Amount amount{random() % 4 == 0, whole, static_cast<std::uint32_t>(random() % 10000)};
    const std::u16string text = Written(amount, random() % 2 == 0, random() % 2 == 0);
    const bool currency = random() % 2 == 0;
    const bool upper = random() % 8 == 0;
    SCOPED_TRACE(Printable(text) + (currency ? " currency" : "") + (upper ? " upper" : ""));
    const std::u16string expected = Expected(amount, currency);
    ASSERT_EQ(
        speller.fchange(TextView(text), upper ? u"UPPER" : u"", currency ? kTrue : kFalse).text(),
        upper ? Upper(expected) : expected);
  }
}

}  // namespace
}  // namespace vorlune::v2
