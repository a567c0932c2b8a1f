// Version 2's Tallyspeak::fchange: the driver that turns the digit strings into group words,
// joins them with scale words, currency words and the place name, and applies the letter case.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "common/currency.h"
#include "common/error.h"
#include "common/number_text.h"
#include "common/report.h"
#include "common/result_pieces.h"
#include "common/text_ops.h"
#include "version2/group_list.h"
#include "version2/number_reading.h"
#include "version2/procedure_report.h"
#include "version2/procedures.h"
#include "version2/result_builder.h"
#include "vorlune/utf.h"
#include "vorlune/version2.h"

namespace vorlune::v2 {
namespace {

using detail::DigitString;
using detail::NumberReading;
using detail::ResultBuilder;
using detail::ScaledWords;

constexpr TextView kTooBig = u"Number to big to calculate";
constexpr TextView kDefaultCurrencyType = u"Dollar";
constexpr TextView kDefaultCurrencyUnit = u"Cent";
constexpr TextView kUpper = u"upper";
constexpr TextView kLower = u"lower";
constexpr TextView kOne = u"One";

// The words of this converter are copied into the result as blocks.
using detail::BlockWord;
using detail::MakeBlockWord;
constexpr BlockWord kZero = MakeBlockWord(u"Zero");
constexpr BlockWord kPlural = MakeBlockWord(u"s");
constexpr BlockWord kSeparator = MakeBlockWord(u" ");
constexpr BlockWord kAnd = MakeBlockWord(u" and ");
constexpr BlockWord kMinus = MakeBlockWord(u"Minus ");

constexpr BlockWord DeciNames[] = {MakeBlockWord(u""), MakeBlockWord(u" Tenths"),
                                   MakeBlockWord(u" Hundredths"), MakeBlockWord(u" Thousandths"),
                                   MakeBlockWord(u" Ten Thousandths")};

// Below the limit a whole part has at most 15 digits, five groups, and a fraction at most four
// digits, two groups.
constexpr std::size_t kMaxIntegerGroups = 5;
constexpr std::size_t kMaxFractionGroups = 2;

template <std::size_t N>
using Words = detail::GroupList<N>;

// The words of the three-character groups of a digit string (its slices from the left, which
// the zero fill makes whole), lowest group first, so that a group's position is the one its
// scale word goes by. Only the lowest integer group may begin with "and ", which is what joins
// a last group below one hundred to the groups above it.
template <std::size_t N>
Words<N> SpellGroups(const ReportSink& sink, TextView digits, bool use_and_in_lowest) {
  Words<N> words;
  for (std::size_t end = digits.size(); end >= 3; end -= 3) {
    const bool lowest = end == digits.size();
    words.Append(
        detail::NumberToWord(sink, digits.substr(end - 3, 3), use_and_in_lowest && lowest));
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

bool IsAscii(TextView text) noexcept {
  char16_t all_bits = 0;
  for (const char16_t unit : text) all_bits |= unit;
  return all_bits < 0x80;
}

// An ASCII letter and its other case differ in bit 0x20 alone. No early exit, so that the loop
// runs as vector code.
void MapAsciiCase(char16_t* units, std::size_t size, bool upper) noexcept {
  const char16_t first = upper ? u'a' : u'A';
  for (std::size_t i = 0; i < size; ++i) {
    const bool letter = static_cast<char16_t>(units[i] - first) < 26;
    units[i] = static_cast<char16_t>(letter ? units[i] ^ 0x20 : units[i]);
  }
}

enum class LetterCase { kAsBuilt, kUpper, kLower };

// "upper" or "lower" in any mix of capitals; every other name leaves the words as built.
LetterCase CaseNamed(TextView sCase) noexcept {
  if (sCase.empty()) return LetterCase::kAsBuilt;
  if (LowercaseEquals(sCase, kUpper)) return LetterCase::kUpper;
  if (LowercaseEquals(sCase, kLower)) return LetterCase::kLower;
  return LetterCase::kAsBuilt;
}

// The result as a variant: the empty variant until the first append, text from then on.
class Result {
 public:
  // The caller's currency words.
  void Append(TextView piece) {
    text_.Append(piece);
    holds_text_ = true;
  }
  // The converter's own words: constants, and group words as NumberToWord gives them (with a
  // leading "and " or without it).
  void Append(const BlockWord& word) { AppendWords(word); }
  void AppendWords(TextView words) {
    text_.AppendBlock(words);
    holds_text_ = true;
  }
  // Appending the empty variant adds no characters but still makes the result text.
  void Append(const std::optional<ScaledWords>& piece) {
    if (piece) {
      text_.AppendBlock(piece->words);
      text_.AppendBlock(piece->scale_suffix);
    }
    holds_text_ = true;
  }

  // Hands the finished result in `letter_case` to `receive`. `ascii` tells that every piece is
  // ASCII, whose case mapping is the flip of one bit in each letter, made in place.
  template <class Receive>
  void Finish(LetterCase letter_case, bool ascii, Receive& receive) {
    if (letter_case == LetterCase::kAsBuilt) return HandOver(receive);
    const bool upper = letter_case == LetterCase::kUpper;
    if (ascii && text_.HoldsAll()) {
      MapAsciiCase(text_.BufferData(), text_.BufferSize(), upper);
      return HandOver(receive);
    }
    TextView views[ResultBuilder::kMaxViews];
    const std::size_t count = text_.Pieces(views);
    Text text = vorlune::detail::JoinPieces(views, count);
    if (ascii) {
      MapAsciiCase(text.data(), text.size(), upper);
    } else {
      text = upper ? ToUpper(text) : ToLower(text);
    }
    const TextView mapped = text;
    receive.Join(&mapped, 1);
  }

  // What a failure leaves: the empty variant when nothing was appended, or when not even the
  // text built so far can be handed over.
  template <class Receive>
  Status HandOverAsItStands(Receive& receive) noexcept {
    if (holds_text_) {
      try {
        HandOver(receive);
        return Status::kText;
      } catch (...) {
      }
    }
    receive.Nothing();
    return Status::kEmpty;
  }

 private:
  template <class Receive>
  void HandOver(Receive& receive) const {
    TextView views[ResultBuilder::kMaxViews];
    const std::size_t count = text_.Pieces(views);
    receive.Join(views, count);
  }

  ResultBuilder text_;
  bool holds_text_ = false;
};

const BlockWord& DeciName(std::int16_t places) {
  if (places < 0 || places >= static_cast<std::int16_t>(std::size(DeciNames))) {
    RaiseError(kSubscriptOutOfRange);
  }
  return DeciNames[places];
}

// The conversion behind every form of fchange; `receive` takes the words.
template <class Receive>
Outcome Convert(const MessageSink& caller_sink, TextView sStrNum, TextView sCase,
                Flag bUseCurrency, TextView strCurrencyType, TextView strCurrencyUnit,
                Receive& receive) noexcept {
  const ReportSink sink_(caller_sink);
  Result result;
  try {
    const NumberReading reading(sStrNum);
    if (reading.IsAboveLimit()) {
      receive.Join(&kTooBig, 1);
      return {Status::kTooBig, false};
    }

    const TextView currency_type = strCurrencyType.empty() ? kDefaultCurrencyType : strCurrencyType;
    const TextView currency_unit = strCurrencyUnit.empty() ? kDefaultCurrencyUnit : strCurrencyUnit;
    const bool currency_mode = bUseCurrency == kTrue;

    const DigitString integer_digits = detail::DoNumber(sink_, reading);
    const DigitString fraction_digits = detail::DoDecimal(sink_, reading, bUseCurrency);

    const auto DeciWords = SpellGroups<kMaxFractionGroups>(sink_, fraction_digits, false);
    auto IntWords = SpellGroups<kMaxIntegerGroups>(sink_, integer_digits, true);

    // A whole part from 1 to 99 has its words in the lowest group alone, after the "and " that
    // joins a lowest group to higher ones; with no higher group it goes. The whole part is the
    // one the digits came from, so rounding to four places (0.99999 reads as 1, 99.99995 as
    // 100) cannot strip a group that has no "and ".
    if (reading.has_value()) {
      const std::uint64_t whole = detail::WholeMagnitude(reading.Value());
      if (whole >= 1 && whole <= 99) {
        const TextView lowest = IntWords.Item(1);
        IntWords.Replace(1, Rightmost(lowest, static_cast<std::int64_t>(lowest.size()) - 4));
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
        result.AppendWords(IntWords.Item(1));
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
        result.AppendWords(DeciWords.Item(1));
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
      result.AppendWords(singular ? Leftmost(name, static_cast<std::int64_t>(name.size()) - 1)
                                  : name);
    }

    // The words of this system are ASCII; only the caller's currency words may not be.
    const LetterCase letter_case = CaseNamed(sCase);
    const bool ascii = letter_case == LetterCase::kAsBuilt || !currency_mode ||
                       (IsAscii(currency_type) && IsAscii(currency_unit));
    result.Finish(letter_case, ascii, receive);
    return {Status::kText, sink_.shown()};
  } catch (...) {
    detail::ReportFailure(sink_, detail::Procedure::fchange, CurrentErrorRecord());
  }
  return {result.HandOverAsItStands(receive), true};
}

void Tell(Outcome* outcome, const Outcome& what) noexcept {
  if (outcome != nullptr) *outcome = what;
}

}  // namespace

Variant Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit,
                            Outcome* outcome) const noexcept {
  vorlune::detail::ReturnedText words;
  Tell(outcome, Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit,
                        words));
  return words.text ? Variant(std::move(*words.text)) : Variant();
}

Outcome Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit,
                            ResultReceiver receive, void* context) const noexcept {
  vorlune::detail::ForwardedText words{receive, context};
  return Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, words);
}

std::optional<std::string> Tallyspeak::fchange(std::string_view sStrNum, std::string_view sCase,
                                               Flag bUseCurrency, std::string_view strCurrencyType,
                                               std::string_view strCurrencyUnit,
                                               Outcome* outcome) const {
  const Text number = utf8_to_utf16(sStrNum);
  const Text letter_case = utf8_to_utf16(sCase);
  const Text currency_type = utf8_to_utf16(strCurrencyType);
  const Text currency_unit = utf8_to_utf16(strCurrencyUnit);
  const Variant result = fchange(TextView(number), TextView(letter_case), bUseCurrency,
                                 TextView(currency_type), TextView(currency_unit), outcome);
  if (result.is_empty()) return std::nullopt;
  return utf16_to_utf8(result.text());
}

}  // namespace vorlune::v2
