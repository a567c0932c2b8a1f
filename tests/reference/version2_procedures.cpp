/*
 * Spells an amount given as decimal text in English words. Fchange fills in default currency names
 * and calls Spell, which has DoNumber and DoDecimal write the two parts as digit strings, turns
 * their three-digit groups into word lists and joins these with scale words. The noexcept
 * procedures report their own failures to one shared sink and return what they have, so Spell
 * carries on; an error raised in Spell itself ends in Fchange. Once Spell has set the result, a
 * later failure still returns the words so far.
 */
#include "tests/reference/version2_procedures.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/currency.h"
#include "common/error.h"
#include "common/number_text.h"
#include "common/text_ops.h"
#include "tests/reference/text_procedures.h"
#include "version2/procedure_report.h"

namespace vorlune::reference::v2 {
namespace {

using vorlune::v2::detail::ReportFailure;

constexpr TextView kUnitWords[] = {
    u"",         u"One",     u"Two",     u"Three",     u"Four",     u"Five",     u"Six",
    u"Seven",    u"Eight",   u"Nine",    u"Ten",       u"Eleven",   u"Twelve",   u"Thirteen",
    u"Fourteen", u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen",
};
// Indexed by the tens digit less 1: 37 reads entry 2, "Thirty".
constexpr TextView kTensWords[] = {
    u"", u"Twenty", u"Thirty", u"Forty", u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety",
};
constexpr TextView kScaleWords[] = {u"",        u"Hundred", u"Thousand",
                                    u"Million", u"Billion", u"Trillion"};
constexpr TextView kDeciNames[] = {u"", u" Tenths", u" Hundredths", u" Thousandths",
                                   u" Ten Thousandths"};
constexpr double kLargestSpelled = 922337203685476.0;

// A word list with 1-based positions whose reads outside the list fail with error 9.
class WordList {
 public:
  std::int64_t Count() const { return static_cast<std::int64_t>(items_.size()); }
  const Text& Item(std::int64_t position) const {
    if (position < 1 || position > Count()) RaiseError(kSubscriptOutOfRange);
    return items_[static_cast<std::size_t>(position - 1)];
  }
  void Replace(std::int64_t position, Text words) {
    if (position < 1 || position > Count()) RaiseError(kSubscriptOutOfRange);
    items_[static_cast<std::size_t>(position - 1)] = std::move(words);
  }
  void Append(Text words) { items_.push_back(std::move(words)); }
  bool AnyWords() const {
    for (const Text& item : items_) {
      if (!item.empty()) return true;
    }
    return false;
  }

 private:
  std::vector<Text> items_;
};

// The digits of `value` after as many "0" as make the length a multiple of three.
Text GroupedDigits(std::uint64_t value) {
  Text digits;
  // Writes one digit even for 0, so that padding gives "000", one group without words. An empty
  // string would give no group, and Spell fails on that with error 9.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  while (digits.size() % 3 != 0) digits.insert(digits.begin(), u'0');
  return digits;
}

std::uint64_t ValueOfDigits(TextView digits) {
  std::uint64_t value = 0;
  for (const char16_t digit : digits) value = value * 10 + static_cast<unsigned>(digit - u'0');
  return value;
}

// The words of the three-character groups of a digit string, lowest group first.
WordList SpellGroups(const ReportSink& sink, TextView digits, bool use_and_in_lowest) {
  WordList groups;
  for (std::size_t position = 0; position + 3 <= digits.size(); position += 3) {
    groups.Append(Text(digits.substr(position, 3)));
  }
  WordList words;
  // The string starts with its highest group, the list with its lowest: "001234" gives "Two
  // Hundred and Thirty Four" at position 1 and "One" at 2.
  for (std::int64_t i = groups.Count(); i >= 1; --i) {
    words.Append(NumberToWord(sink, groups.Item(i), use_and_in_lowest && i == groups.Count()));
  }
  return words;
}

// The groups from the highest down, each above the lowest with its scale word.
void AppendGroups(Text& result, const ReportSink& sink, const WordList& words) {
  for (std::int64_t i = words.Count(); i >= 2; --i) {
    // A zero group yields nullopt and so loses its scale word too: 1000005 becomes "One Million
    // and Five".
    if (auto scaled = AddTMBT(sink, words.Item(i), static_cast<std::int16_t>(i))) result += *scaled;
  }
  result += words.Item(1);
}

// Only digits reading exactly 1 are singular: a higher group with words makes "One" plural.
bool ReadsExactlyOne(const WordList& words) {
  // .1001 has the digits "001001": the lowest group is "One", but the higher one has words too,
  // hence "Ten Thousandths".
  if (words.Item(1) != u"One") return false;
  for (std::int64_t i = 2; i <= words.Count(); ++i) {
    if (!words.Item(i).empty()) return false;
  }
  return true;
}

// Steps 2 to 15 of one conversion into `result`; false for the refusal of a value too big.
bool Spell(std::optional<Text>& result, const ReportSink& sink, TextView sStrNum, Flag bUseCurrency,
           TextView currency_type, TextView currency_unit) {
  // The limit itself is still spelled. Large negative amounts pass this test; outside the Currency
  // range they fail in DoNumber and DoDecimal, which return empty digits.
  if (TextToDouble(sStrNum) > kLargestSpelled) return false;
  const bool currency_mode = bUseCurrency == kTrue;
  const Text integer_digits = DoNumber(sink, sStrNum);
  const Text fraction_digits = DoDecimal(sink, sStrNum, bUseCurrency);
  const WordList fraction = SpellGroups(sink, fraction_digits, false);
  WordList integer = SpellGroups(sink, integer_digits, true);
  // A whole part from 1 to 99 loses the "and " that only joins a lowest group to higher ones.
  if (!integer_digits.empty()) {
    const std::uint64_t whole = ValueOfDigits(integer_digits);
    if (whole >= 1 && whole <= 99) {
      // NumberToWord put "and " in front, four units long: "and Five" becomes "Five". Zero has no
      // words to cut, and 1005 keeps its "and" to read "One Thousand and Five".
      const Text& lowest = integer.Item(1);
      integer.Replace(1, Text(Rightmost(lowest, static_cast<std::int64_t>(lowest.size()) - 4)));
    }
  }
  // Empty digits mean DoNumber has already failed on this text; testing them first avoids a second
  // conversion. -0.5 counts as negative and gives "Minus Zero and Five Tenths".
  const bool negative = !integer_digits.empty() && TextToCurrency(sStrNum).is_negative();

  Text words;
  // Raised while `result` is still unset, so Fchange returns the empty variant.
  if (integer.Count() == 0) RaiseError(kSubscriptOutOfRange);
  if (negative && (integer.AnyWords() || fraction.AnyWords())) words += u"Minus ";
  if (integer.Count() == 1 && integer.Item(1).empty()) words += u"Zero";
  result = words;
  AppendGroups(*result, sink, integer);
  if (currency_mode) {
    *result += u" ";
    *result += currency_type;
    // The lowest group is a bare "One" just for a whole part of 1; 1001 has "and One" there and
    // takes the plural.
    if (integer.Item(1) != u"One") *result += u"s";
  }
  *result += fraction.Item(1).empty() ? u" " : u" and ";
  AppendGroups(*result, sink, fraction);
  const bool singular = ReadsExactlyOne(fraction);
  if (currency_mode) {
    // Hundredths stay below 100, so an empty lowest group means there are none to name.
    if (!fraction.Item(1).empty()) {
      *result += u" ";
      *result += currency_unit;
      if (!singular) *result += u"s";
    }
    return true;
  }
  const Currency value = TextToCurrency(sStrNum);
  // The digits have lost their leading zeros, so the name is chosen from the fraction's text: .05
  // gives "005", read as "Five", while " .05" has two places and adds " Hundredths".
  const TextView name = kDeciNames[GetLenDeci(sink, NumberToSignedText(value - Truncate(value)))];
  *result += singular ? name.substr(0, name.size() - 1) : name;
  return true;
}

}  // namespace

Text NumberToWord(const ReportSink& sink, TextView sDigits, bool bUseAnd) noexcept {
  Text result;
  try {
    const std::int16_t hundreds = TextToInteger(Substring(sDigits, 1, 1));
    if (hundreds > 0) {
      result += kUnitWords[hundreds];
      result += u" Hundred";
    }
    const std::int16_t remainder = TextToInteger(Substring(sDigits, 2, 2));
    if (remainder > 0) {
      if (hundreds > 0) {
        result += u" and ";
      } else if (bUseAnd) {
        result += u"and ";
      }
    }
    if (remainder >= 1 && remainder <= 19) {
      result += kUnitWords[remainder];
    } else if (remainder >= 20) {
      result += kTensWords[remainder / 10 - 1];
      result += u" ";
      result += kUnitWords[remainder % 10];
    }
  } catch (...) {
    ReportFailure(sink, u"NumberToWord", CurrentErrorRecord());
  }
  return result;
}

std::optional<Text> AddTMBT(const ReportSink& sink, TextView sWords, std::int16_t iGroup) noexcept {
  try {
    if (sWords.empty()) return std::nullopt;
    if (iGroup < 0 || iGroup > 5) RaiseError(kSubscriptOutOfRange);
    Text words(sWords);
    words += u" ";
    words += kScaleWords[iGroup];
    words += u" ";
    return words;
  } catch (...) {
    ReportFailure(sink, u"AddTMBT", CurrentErrorRecord());
  }
  return std::nullopt;
}

Text DoNumber(const ReportSink& sink, TextView sStrNum) noexcept {
  try {
    const std::int64_t whole = TextToCurrency(sStrNum).count() / Currency::kScale;
    // Negated after the cast, because unsigned subtraction cannot overflow as negating a signed
    // value can.
    return GroupedDigits(whole < 0 ? 0 - static_cast<std::uint64_t>(whole)
                                   : static_cast<std::uint64_t>(whole));
  } catch (...) {
    ReportFailure(sink, u"DoNumber", CurrentErrorRecord());
  }
  return Text();
}

Text DoDecimal(const ReportSink& sink, TextView sStrNum, Flag bUseCurrency) noexcept {
  try {
    // The remainder takes the amount's sign: -1.25 leaves -2500 ten-thousandths, then 2500, and
    // both branches below bring that to 25.
    const std::int64_t rest = TextToCurrency(sStrNum).count() % Currency::kScale;
    std::uint64_t fraction = static_cast<std::uint64_t>(rest < 0 ? -rest : rest);
    if (bUseCurrency == kTrue) {
      fraction /= 100;  // ten-thousandths to whole hundredths
    } else {
      while (fraction != 0 && fraction % 10 == 0) fraction /= 10;
    }
    return GroupedDigits(fraction);
  } catch (...) {
    ReportFailure(sink, u"DoDecimal", CurrentErrorRecord());
  }
  return Text();
}

std::int16_t GetLenDeci(const ReportSink& sink, TextView sFraction) noexcept {
  std::int16_t count = 0;
  try {
    // Made signed before the subtraction, so a text shorter than two units gives a negative number
    // instead of wrapping.
    const auto places = static_cast<std::int64_t>(sFraction.size()) - 2;
    if (places > std::numeric_limits<std::int16_t>::max()) RaiseError(kOverflow);
    if (places > 0) count = static_cast<std::int16_t>(places);
    if (count > 4) count = 4;
  } catch (...) {
    ReportFailure(sink, u"GetLenDeci", CurrentErrorRecord());
  }
  return count;
}

Variant Fchange(const MessageSink& caller_sink, TextView sStrNum, TextView sCase, Flag bUseCurrency,
                TextView strCurrencyType, TextView strCurrencyUnit, Outcome* outcome) noexcept {
  const ReportSink sink(caller_sink);
  std::optional<Text> result;
  Outcome what{Status::kText, false};
  try {
    const TextView currency_type = strCurrencyType.empty() ? u"Dollar" : strCurrencyType;
    const TextView currency_unit = strCurrencyUnit.empty() ? u"Cent" : strCurrencyUnit;
    if (!Spell(result, sink, sStrNum, bUseCurrency, currency_type, currency_unit)) {
      result = Text(u"Number to big to calculate");
      what = {Status::kTooBig, false};
    } else {
      // Applied to the finished words, currency names included. The refusal text and words cut
      // short by an error in Spell keep their case.
      if (LowercaseEquals(sCase, u"upper")) result = MapCase(*result, CaseDirection::kUpper);
      if (LowercaseEquals(sCase, u"lower")) result = MapCase(*result, CaseDirection::kLower);
      // Procedures that trap their own failures let Spell return normally, so the flag has to come
      // from the sink.
      what = {Status::kText, sink.shown()};
    }
  } catch (...) {
    ReportFailure(sink, u"fchange", CurrentErrorRecord());
    what = {result ? Status::kText : Status::kEmpty, true};
  }
  if (outcome != nullptr) *outcome = what;
  return result ? Variant(std::move(*result)) : Variant();
}

}  // namespace vorlune::reference::v2
