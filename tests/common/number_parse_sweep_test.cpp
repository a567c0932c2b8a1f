// Random number texts against slow references that share no code with the readers.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "common/number_text.h"
#include "common_test_support.h"
#include "tests/reference/text_procedures.h"

namespace vorlune {
namespace {

using reference::TextToCurrency;
using reference::TextToInteger;

using test_support::RaisedError;

// Copies each char to one UTF-16 unit, which is right for ASCII; the generators below produce
// nothing else.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The grammar as a regular expression; "at least one digit" is checked apart.
bool ReferenceAccepts(const std::string& text) {
  // Either each comma is followed by exactly three digits, or there are no commas at all, so
  // "1234,567" fails. Both the whole part and the fraction may be empty here, which lets "." and
  // "e5" through to the second expression.
  static const std::regex kGrammar(
      R"(^[ \t]*[+-]?(\d{1,3}(,\d{3})+|\d*)(\.\d*)?([eE][+-]?\d+)?[ \t]*$)");
  // Demands a digit at the start of the whole part or right after a leading point. The optional
  // comma does no harm, because the grammar has already refused a text such as ",123".
  static const std::regex kMantissaDigit(R"(^[ \t]*[+-]?,?\d|^[ \t]*[+-]?\.\d)");
  return std::regex_match(text, kGrammar) && std::regex_search(text, kMantissaDigit);
}

// A number text as sign, decimal digits and a power of ten: value = digits * 10^power.
struct Decimal {
  bool negative = false;
  std::string digits;
  long long power = 0;
};

// Needs a text that ReferenceAccepts took, so a non-blank character exists. Commas are dropped and
// each fraction digit lowers the power: "-1,234.50e3" becomes negative, digits "123450" and power
// -2 + 3 = 1.
Decimal ReferenceDecimal(const std::string& text) {
  Decimal d;
  std::size_t i = text.find_first_not_of(" \t");
  if (text[i] == '-' || text[i] == '+') d.negative = text[i++] == '-';
  bool fraction = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      d.digits += c;
      if (fraction) --d.power;
    } else if (c == '.') {
      fraction = true;
    } else if (c != ',') {
      break;
    }
  }
  // stoll takes a leading plus and stops at trailing blanks. It throws beyond long long, but the
  // generated texts are too short to hold such an exponent.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    d.power += std::stoll(text.substr(i + 1));
  return d;
}

// Decimal-string rounding of |value| * 10^places to an integer, ties to even; nullopt when
// the integer has more than 30 digits.
std::optional<std::string> ReferenceRound(const Decimal& d, int places) {
  std::string digits = d.digits;
  if (digits.find_first_not_of('0') == std::string::npos) return "0";  // whatever the power
  long long power = d.power + places;
  if (power >= 0) {
    // A non-zero number with over 40 zeros appended has more than 30 digits anyway, and leaving
    // here keeps a huge exponent from building a huge string.
    if (power > 40) return std::nullopt;
    digits.append(static_cast<std::size_t>(power), '0');
    power = 0;
  }
  std::string rest;
  // For "0.00015" and 4 places the digits are "000015" and the power is -1, so 5 digits are kept:
  // "00001" with the rest "5". That is a tie on an odd digit, and the result is "2".
  auto cut = static_cast<long long>(digits.size()) + power;  // digits kept
  // More places are cut than there are digits, so the value is below a tenth and rounds to zero.
  if (cut < 0) {
    digits = "0";
    rest = "0";
  } else {
    rest = digits.substr(static_cast<std::size_t>(cut));
    digits = digits.substr(0, static_cast<std::size_t>(cut));
    if (digits.empty()) digits = "0";
  }
  bool up = false;
  if (!rest.empty() && rest[0] > '5') up = true;
  if (!rest.empty() && rest[0] == '5') {
    // A non-zero digit behind the 5 puts the value above the tie, whatever the parity of the last
    // kept digit.
    bool sticky = rest.find_first_not_of('0', 1) != std::string::npos;
    up = sticky || (digits.back() - '0') % 2 == 1;
  }
  if (up) {
    // Carries through the nines: "999" turns to "000" and then gets a leading 1.
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[k - 1];
    }
  }
  // Below and the size checks of the callers rely on there being no leading zeros.
  std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  if (digits.size() > 30) return std::nullopt;
  return digits;
}

// Compares decimal strings without leading zeros.
bool Below(const std::string& a, const std::string& b) {
  // A longer string is the larger number; at equal length the character order is the numeric
  // order.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string RandomText(std::mt19937_64& rng) {
  static const char kAlphabet[] = "0123456789999000,,..eE+-- \t";
  std::uniform_int_distribution<std::size_t> length(0, 14);
  // The bounds are inclusive and the array ends in a NUL, hence the 2. Repeated characters in the
  // alphabet are drawn more often.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string text;
  for (std::size_t n = length(rng); n > 0; --n) text += kAlphabet[pick(rng)];
  return text;
}

// Mostly well-formed texts: grouped or plain integer part, fraction, small exponent.
std::string RandomNumber(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> coin(0, 3);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> count(0, 18);
  std::string text = coin(rng) == 0 ? "-" : "";
  int integer_digits = count(rng);
  bool grouped = coin(rng) == 0;
  for (int i = integer_digits; i > 0; --i) {
    text += static_cast<char>('0' + digit(rng));
    // The comma follows a digit when a multiple of three digits remains, so seven digits are
    // grouped as 1,234,567.
    if (grouped && i > 1 && (i - 1) % 3 == 0) text += ',';
  }
  // Without whole digits a fraction is forced, and the added 1 below gives it at least one digit,
  // so the text is always a number.
  if (integer_digits == 0 || coin(rng) != 0) {
    text += '.';
    for (int i = count(rng) / 2 + (integer_digits == 0); i > 0; --i) {
      // Runs of 5 and 0 make ties and near-ties common.
      text += coin(rng) == 0 ? '5' : coin(rng) == 0 ? '0' : static_cast<char>('0' + digit(rng));
    }
  }
  if (coin(rng) == 0) {
    text += 'e';
    text += std::to_string(std::uniform_int_distribution<int>(-25, 25)(rng));
  }
  return text;
}

// Texts at the edges of the Currency range and at four-place ties.
std::string RandomEdge(std::mt19937_64& rng) {
  static const char* const kPrefixes[] = {"922337203685477.580",
                                          "-922337203685477.580",
                                          "922337203685477.5807",
                                          "-922337203685477.5808",
                                          "0.0000",
                                          "-0.0000",
                                          "0.0001",
                                          "12.3456"};
  static const char kTails[] = "0045569";
  std::uniform_int_distribution<std::size_t> prefix(0, std::size(kPrefixes) - 1);
  std::uniform_int_distribution<std::size_t> tail(0, sizeof kTails - 2);
  std::uniform_int_distribution<int> length(0, 6);
  std::string text = kPrefixes[prefix(rng)];
  for (int n = length(rng); n > 0; --n) text += kTails[tail(rng)];
  return text;
}

TEST(NumberParseSweep, GrammarMatchesAReferenceExpression) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 300000; ++i) {
    std::string text = RandomText(rng);
    ASSERT_EQ(ParseNumberText(Widen(text)).has_value(), ReferenceAccepts(text))
        << '"' << text << '"';
  }
}

TEST(NumberParseSweep, TextToCurrencyMatchesDecimalArithmetic) {
  // Indexed by the sign: the negative side reaches one count further, to 2^63.
  const std::string kMaxMagnitude[2] = {"9223372036854775807", "9223372036854775808"};
  std::mt19937_64 rng(42);
  for (int i = 0; i < 300000; ++i) {
    std::string text = i % 3 == 0   ? RandomNumber(rng)
                       : i % 3 == 1 ? RandomEdge(rng)
                                    : RandomText(rng);
    if (!ReferenceAccepts(text)) continue;
    Decimal d = ReferenceDecimal(text);
    std::optional<std::string> rounded = ReferenceRound(d, 4);
    std::u16string wide = Widen(text);
    SCOPED_TRACE(text);
    if (!rounded || Below(kMaxMagnitude[d.negative], *rounded)) {
      ASSERT_EQ(RaisedError([&] { TextToCurrency(wide); }), kOverflow);
      continue;
    }
    std::uint64_t magnitude = std::stoull(*rounded);
    // Subtracting in unsigned arithmetic also works for 2^63, whose conversion gives the smallest
    // int64_t; negating it as a signed value could not.
    std::int64_t expected = d.negative ? static_cast<std::int64_t>(0 - magnitude)
                                       : static_cast<std::int64_t>(magnitude);
    ASSERT_EQ(TextToCurrency(wide).count(), expected);
  }
}

TEST(NumberParseSweep, TextToIntegerMatchesDecimalArithmetic) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 300000; ++i) {
    std::string text = i % 2 ? RandomNumber(rng) : RandomText(rng);
    if (!ReferenceAccepts(text)) continue;
    Decimal d = ReferenceDecimal(text);
    std::optional<std::string> rounded = ReferenceRound(d, 0);
    std::u16string wide = Widen(text);
    SCOPED_TRACE(text);
    long long limit = d.negative ? 32768 : 32767;
    // The length is tested first, so stoll never meets a string of up to 30 digits that it would
    // throw on.
    if (!rounded || rounded->size() > 5 || std::stoll(*rounded) > limit) {
      ASSERT_EQ(RaisedError([&] { TextToInteger(wide); }), kOverflow);
      continue;
    }
    long long magnitude = std::stoll(*rounded);
    ASSERT_EQ(TextToInteger(wide), d.negative ? -magnitude : magnitude);
  }
}

TEST(NumberParseSweep, TextToDoubleMatchesStrtod) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 300000; ++i) {
    std::string text = RandomNumber(rng);
    // Stretches a third of the texts towards both ends of the double range. A text that already
    // had an exponent now has two and is skipped below.
    if (i % 3 == 0) {
      text += 'e';
      text += std::to_string(std::uniform_int_distribution<int>(-340, 320)(rng));
    }
    if (!ReferenceAccepts(text)) continue;
    // strtod would stop at a comma, so the grouping is taken out first.
    std::string plain;
    for (char c : text) {
      if (c != ',') plain += c;
    }
    errno = 0;
    double expected = std::strtod(plain.c_str(), nullptr);
    std::u16string wide = Widen(text);
    SCOPED_TRACE(text);
    // Only overflow raises an error; a text too small for a double is compared as the zero or
    // denormal that strtod returns.
    if (std::isinf(expected)) {
      ASSERT_EQ(RaisedError([&] { TextToDouble(wide); }), kOverflow);
    } else {
      // Comparing the bits also tells -0.0 from 0.0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(TextToDouble(wide)),
                std::bit_cast<std::uint64_t>(expected));
    }
  }
}

}  // namespace
}  // namespace vorlune
