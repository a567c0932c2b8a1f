// Version 2's Tallyspeak::fchange: the driver that turns the digit strings into group words,
// joins them with scale words, currency words and the place name, and applies the letter case.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "common/currency.h"
#include "common/error.h"
#include "common/number_text.h"
#include "common/text_ops.h"
#include "common/word_list.h"
#include "version2/number_reading.h"
#include "version2/procedure_report.h"
#include "version2/procedures.h"
#include "vorlune/utf.h"
#include "vorlune/version2.h"

namespace vorlune::v2 {
namespace {

using detail::DigitString;
using detail::GroupWords;
using detail::NumberReading;
using detail::ScaledWords;

constexpr TextView kTooBig = u"Number to big to calculate";
constexpr TextView kDefaultCurrencyType = u"Dollar";
constexpr TextView kDefaultCurrencyUnit = u"Cent";
constexpr TextView kUpper = u"upper";
constexpr TextView kLower = u"lower";
constexpr TextView kZero = u"Zero";
constexpr TextView kOne = u"One";
constexpr TextView kPlural = u"s";
constexpr TextView kSeparator = u" ";
constexpr TextView kAnd = u" and ";
constexpr TextView kMinus = u"Minus ";

constexpr TextView DeciNames[] = {u"", u" Tenths", u" Hundredths", u" Thousandths",
                                  u" Ten Thousandths"};

// Below the limit a whole part has at most 15 digits, five groups, and a fraction at most four
// digits, two groups; the lists never leave their inline entries.
constexpr std::size_t kMaxIntegerGroups = 5;
constexpr std::size_t kMaxFractionGroups = 2;

template <std::size_t N>
using Groups = WordList<TextView, N>;
template <std::size_t N>
using Words = WordList<GroupWords, N>;

// The three-character groups of a digit string, most significant first. Every start lies within
// the string, where a substring by 1-based position is the view's own.
template <std::size_t N>
Groups<N> CutIntoGroups(TextView digits) {
  Groups<N> groups;
  for (std::int64_t position = 1; position <= static_cast<std::int64_t>(digits.size());
       position += 3) {
    groups.Append(digits.substr(static_cast<std::size_t>(position - 1), 3));
  }
  return groups;
}

// The words of each group, lowest group first. Only the lowest integer group may begin with
// "and ", which is what joins a last group below one hundred to the groups above it.
template <std::size_t N>
Words<N> SpellGroups(const MessageSink& sink, const Groups<N>& groups, bool use_and_in_lowest) {
  Words<N> words;
  for (std::int64_t i = groups.Count(); i >= 1; --i) {
    words.Append(
        detail::NumberToWord(sink, groups.Item(i), use_and_in_lowest && i == groups.Count()));
  }
  return words;
}

template <std::size_t N>
bool AnyWords(const Words<N>& words) {
  for (std::int64_t i = 1; i <= words.Count(); ++i) {
    if (!words.Item(i).empty()) return true;
  }
  return false;
}

// Only digits reading exactly 1 are singular: a higher group with words (0.1001 reads as one
// thousand and one) makes the lowest group's "One" part of a plural count.
template <std::size_t N>
bool ReadsExactlyOne(const Words<N>& words) {
  if (words.Item(1) != kOne) return false;
  for (std::int64_t i = 2; i <= words.Count(); ++i) {
    if (!words.Item(i).empty()) return false;
  }
  return true;
}

// The result as a variant: the empty variant until the first append, text from then on.
class Result {
 public:
  void Append(TextView piece) {
    text_.append(piece);
    holds_text_ = true;
  }
  // Appending the empty variant adds no characters but still makes the result text.
  void Append(const std::optional<ScaledWords>& piece) {
    if (piece) {
      text_.append(piece->words);
      text_.append(piece->scale_suffix);
    }
    holds_text_ = true;
  }
  TextView view() const noexcept { return text_.view(); }
  Text ToText() const { return text_.ToText(); }

  // What a failure leaves: the empty variant when nothing was appended, or when not even the
  // text built so far can be copied out.
  Variant AsItStands() const noexcept {
    if (!holds_text_) return Variant();
    try {
      return Variant(text_.ToText());
    } catch (...) {
      return Variant();
    }
  }

 private:
  TextBuilder text_;
  bool holds_text_ = false;
};

TextView DeciName(std::int16_t places) {
  if (places < 0 || places >= static_cast<std::int16_t>(std::size(DeciNames))) {
    RaiseError(kSubscriptOutOfRange);
  }
  return DeciNames[places];
}

}  // namespace

Variant Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit) const noexcept {
  Result result;
  try {
    const NumberReading reading(sStrNum);
    if (reading.IsAboveLimit()) return Variant(Text(kTooBig));

    const TextView currency_type = strCurrencyType.empty() ? kDefaultCurrencyType : strCurrencyType;
    const TextView currency_unit = strCurrencyUnit.empty() ? kDefaultCurrencyUnit : strCurrencyUnit;
    const bool currency_mode = bUseCurrency == kTrue;

    const DigitString integer_digits = detail::DoNumber(sink_, reading);
    const DigitString fraction_digits = detail::DoDecimal(sink_, reading, bUseCurrency);

    const auto DeciGroups = CutIntoGroups<kMaxFractionGroups>(fraction_digits);
    const auto IntGroups = CutIntoGroups<kMaxIntegerGroups>(integer_digits);
    const auto DeciWords = SpellGroups(sink_, DeciGroups, false);
    auto IntWords = SpellGroups(sink_, IntGroups, true);

    // A whole part from 1 to 99 has its words in the lowest group alone, after the "and " that
    // joins a lowest group to higher ones; with no higher group it goes. The whole part is the
    // one the digits came from, so rounding to four places (0.99999 reads as 1, 99.99995 as 100)
    // cannot strip a group that has no "and ".
    if (reading.has_value()) {
      const std::uint64_t whole = detail::WholeMagnitude(reading.Value());
      if (whole >= 1 && whole <= 99) {
        const GroupWords& lowest = IntWords.Item(1);
        IntWords.Item(1) =
            GroupWords(Rightmost(lowest, static_cast<std::int64_t>(lowest.size()) - 4));
      }
    }

    // The words spell the magnitude; a negative value that they show as non-zero says so.
    if (reading.has_value() && reading.Value().is_negative() &&
        (AnyWords(IntWords) || AnyWords(DeciWords))) {
      result.Append(kMinus);
    }

    // A single group of zeros is the whole part zero. An empty list (the whole part was not
    // read) has no position 0, and that failure ends the conversion.
    for (std::int64_t position = IntWords.Count(); position <= 1; ++position) {
      if (IntWords.Item(position).empty()) result.Append(kZero);
    }

    for (std::int64_t i = IntWords.Count(); i >= 1; --i) {
      if (i == 1) {
        result.Append(IntWords.Item(1));
      } else {
        result.Append(detail::AddTMBT(sink_, IntWords.Item(i), static_cast<std::int16_t>(i)));
      }
    }

    if (currency_mode) {
      const bool plural = IntWords.Item(1) != kOne;
      result.Append(kSeparator);
      result.Append(currency_type);
      if (plural) result.Append(kPlural);
    }

    result.Append(DeciWords.Item(1).empty() ? kSeparator : kAnd);

    bool singular = false;
    for (std::int64_t i = DeciWords.Count(); i >= 1; --i) {
      if (i == 1) {
        result.Append(DeciWords.Item(1));
        singular = ReadsExactlyOne(DeciWords);
      } else {
        result.Append(detail::AddTMBT(sink_, DeciWords.Item(i), static_cast<std::int16_t>(i)));
      }
    }

    if (currency_mode) {
      if (!DeciWords.Item(1).empty()) {
        result.Append(kSeparator);
        result.Append(currency_unit);
        if (!singular) result.Append(kPlural);
      }
    } else {
      const Currency value = reading.Value();
      const std::int16_t places =
          detail::GetLenDeci(sink_, NumberToSignedText(value - Truncate(value)));
      const TextView name = DeciName(places);
      result.Append(singular ? Leftmost(name, static_cast<std::int64_t>(name.size()) - 1) : name);
    }

    if (LowercaseEquals(sCase, kUpper)) return Variant(ToUpper(result.view()));
    if (LowercaseEquals(sCase, kLower)) return Variant(ToLower(result.view()));
    return Variant(result.ToText());
  } catch (...) {
    detail::ReportFailure(sink_, detail::Procedure::fchange, CurrentErrorRecord());
  }
  return result.AsItStands();
}

std::optional<std::string> Tallyspeak::fchange(std::string_view sStrNum, std::string_view sCase,
                                               Flag bUseCurrency, std::string_view strCurrencyType,
                                               std::string_view strCurrencyUnit) const {
  const Text number = utf8_to_utf16(sStrNum);
  const Text letter_case = utf8_to_utf16(sCase);
  const Text currency_type = utf8_to_utf16(strCurrencyType);
  const Text currency_unit = utf8_to_utf16(strCurrencyUnit);
  const Variant result = fchange(TextView(number), TextView(letter_case), bUseCurrency,
                                 TextView(currency_type), TextView(currency_unit));
  if (result.is_empty()) return std::nullopt;
  return utf16_to_utf8(result.text());
}

}  // namespace vorlune::v2
