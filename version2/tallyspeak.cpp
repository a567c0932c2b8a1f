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
#include "version2/by_procedures.h"
#include "version2/driver_words.h"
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
constexpr TextView kUpperName = u"upper";
constexpr TextView kLowerName = u"lower";
constexpr TextView kOne = u"One";

// The driver's own words, copied into the result as blocks.
using namespace detail::driver_words;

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
[[gnu::always_inline]] inline bool AnyWords(const Words<N>& words) {
  for (std::int64_t i = 1; i <= words.Count(); ++i) {
    if (!words.Item(i).empty()) return true;
  }
  return false;
}

// Only digits reading exactly 1 are singular: a higher group with words (0.1001 reads as one
// thousand and one) makes the lowest group's "One" part of a plural count.
template <std::size_t N>
[[gnu::always_inline]] inline bool ReadsExactlyOne(const Words<N>& words) {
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
  if (LowercaseEquals(sCase, kUpperName)) return LetterCase::kUpper;
  if (LowercaseEquals(sCase, kLowerName)) return LetterCase::kLower;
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
  template <std::size_t Room>
  void Append(const PaddedWord<Room>& word) {
    AppendRoom<Room>(word.view());
  }
  void AppendWords(TextView words) { AppendRoom<detail::kBlockUnits>(words); }
  // A piece of at most `Room` units with `Room` units readable from its start.
  template <std::size_t Room>
  void AppendRoom(TextView piece) {
    text_.AppendRoom<Room>(piece);
    holds_text_ = true;
  }
  // A currency word: the default one as a block, the caller's by its length.
  void AppendCurrencyWord(TextView word, const PaddedWord<kShortRoom>& padded_default) {
    if (word.data() == padded_default.units) return Append(padded_default);
    Append(word);
  }
  // Appending the empty variant adds no characters but still makes the result text.
  void Append(const std::optional<ScaledWords>& piece) {
    if (piece) {
      text_.AppendBlock(piece->words);
      text_.AppendRoom<detail::kScaleRoom>(piece->scale_suffix);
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
    // Nearly always the words are all in the buffer: one piece, without the array of views
    // (value-initialising it costs more than the rest of the hand-over).
    if (text_.HoldsAll()) {
      const TextView words = text_.BufferView();
      receive.Join(&words, 1);
      return;
    }
    TextView views[ResultBuilder::kMaxViews];
    const std::size_t count = text_.Pieces(views);
    receive.Join(views, count);
  }

  ResultBuilder text_;
  bool holds_text_ = false;
};

const PaddedWord<kNameRoom>& DeciName(std::int16_t places) {
  if (places < 0 || places >= static_cast<std::int16_t>(std::size(DeciNames))) {
    RaiseError(kSubscriptOutOfRange);
  }
  return DeciNames[places];
}

// The words of one conversion's groups, lowest group first, as the two paths obtain them.
struct GroupWords {
  Words<kMaxIntegerGroups> integer;
  Words<kMaxFractionGroups> fraction;
};

// The procedures' path: the digit strings of DoNumber and DoDecimal, every group spelled by
// NumberToWord, and the strip of a leading "and", each procedure reporting its own failures.
GroupWords WordsByProcedures(const ReportSink& sink, const NumberReading& reading,
                             Flag bUseCurrency) {
  const DigitString integer_digits = detail::DoNumber(sink, reading);
  const DigitString fraction_digits = detail::DoDecimal(sink, reading, bUseCurrency);
  GroupWords words;
  words.fraction = SpellGroups<kMaxFractionGroups>(sink, fraction_digits, false);
  words.integer = SpellGroups<kMaxIntegerGroups>(sink, integer_digits, true);
  // A whole part from 1 to 99 has its words in the lowest group alone, after the "and " that
  // joins a lowest group to higher ones; with no higher group it goes. The whole part is the
  // one the digits came from, so rounding to four places (0.99999 reads as 1, 99.99995 as
  // 100) cannot strip a group that has no "and ".
  if (reading.has_value()) {
    const std::uint64_t whole = detail::WholeMagnitude(reading.Value());
    if (whole >= 1 && whole <= 99) {
      const TextView lowest = words.integer.Item(1);
      const auto kept = static_cast<std::int64_t>(lowest.size()) -
                        static_cast<std::int64_t>(detail::kLeadingAndUnits);
      words.integer.Replace(1, Rightmost(lowest, kept));
    }
  }
  return words;
}

// The groups of `value` from the lowest up, taken straight from the integer: the same words
// as the groups of its digit string.
template <std::size_t N>
[[gnu::always_inline]] inline Words<N> GroupsOf(std::uint64_t value, bool use_and_in_lowest) {
  Words<N> words;
  bool use_and = use_and_in_lowest;
  do {
    const auto group = static_cast<std::size_t>(value % 1000);
    words.Append(detail::EntryView(group / 100, group % 100, use_and));
    use_and = false;
    value /= 1000;
  } while (value != 0);
  return words;
}

// The value's path, for a reading that succeeded, where no procedure has anything to report:
// the group values come from the value itself. A whole part from 1 to 99 never gets the
// "and " that the procedures' path strips again.
//
// This and the assembly steps below are forced inline, so that the value's path runs as one
// function with the result's size in a register, which the profile shows pays.
[[gnu::always_inline]] inline GroupWords WordsByValue(Currency value, bool currency_mode) {
  const std::uint64_t whole = detail::WholeMagnitude(value);
  // Made in place: assigning the lists would copy them through the stack.
  return GroupWords{
      GroupsOf<kMaxIntegerGroups>(whole, whole >= 100),
      GroupsOf<kMaxFractionGroups>(
          detail::FractionNumber(detail::FractionMagnitude(value), currency_mode), false)};
}

// What the assembly needs besides the group words.
struct Spelling {
  bool negative;
  bool currency_mode;
  TextView currency_type;
  TextView currency_unit;
};

// The whole part: "Minus " for a negative value that reads as non-zero, "Zero" for a single
// group of zeros, then the groups from the highest down with their scale words. With no group
// at all (the whole part was not read) the word list's out-of-range error ends the
// conversion.
[[gnu::always_inline]] inline void AppendWholePart(Result& result, const ReportSink& sink,
                                                   const GroupWords& words, bool negative) {
  if (words.integer.Count() == 0) RaiseError(kSubscriptOutOfRange);
  if (negative && (AnyWords(words.integer) || AnyWords(words.fraction))) result.Append(kMinus);
  if (words.integer.Count() == 1 && words.integer.Item(1).empty()) result.Append(kZero);
  for (std::int64_t i = words.integer.Count(); i >= 2; --i) {
    result.Append(detail::AddTMBT(sink, words.integer.Item(i), static_cast<std::int16_t>(i)));
  }
  result.AppendWords(words.integer.Item(1));
}

// The joint between the whole part (with its currency word) and the fraction's groups.
[[gnu::always_inline]] inline void AppendJoint(Result& result, const GroupWords& words) {
  result.Append(words.fraction.Item(1).empty() ? kSeparator : kAnd);
}

// The fraction's groups after the joint; true when they read exactly one.
[[gnu::always_inline]] inline bool AppendFraction(Result& result, const ReportSink& sink,
                                                  const GroupWords& words) {
  for (std::int64_t i = words.fraction.Count(); i >= 2; --i) {
    result.Append(detail::AddTMBT(sink, words.fraction.Item(i), static_cast<std::int16_t>(i)));
  }
  result.AppendWords(words.fraction.Item(1));
  return ReadsExactlyOne(words.fraction);
}

// The currency word after the whole part and the joint after it. With the default word the
// four pieces are one block; that needs the joint known in advance, which a fraction without
// groups (a failed reading, whose Item(1) raises after the word) does not allow.
[[gnu::always_inline]] inline void AppendCurrencyAndJoint(Result& result, const GroupWords& words,
                                                          const Spelling& spelling) {
  const bool plural = words.integer.Item(1) != kOne;
  if (spelling.currency_type.data() == kPaddedCurrencyType.units && words.fraction.Count() != 0) {
    return result.Append(kDefaultTypeJoints[plural][!words.fraction.Item(1).empty()]);
  }
  result.Append(kSeparator);
  result.AppendCurrencyWord(spelling.currency_type, kPaddedCurrencyType);
  if (plural) result.Append(kPlural);
  AppendJoint(result, words);
}

// The words of both paths joined by one set of rules. `places` gives the count of decimal
// places that picks the place name (not asked in currency mode).
template <class PlaceCount>
[[gnu::always_inline]] inline void Assemble(Result& result, const ReportSink& sink,
                                            const GroupWords& words, const Spelling& spelling,
                                            PlaceCount places) {
  AppendWholePart(result, sink, words, spelling.negative);
  if (spelling.currency_mode) {
    AppendCurrencyAndJoint(result, words, spelling);
  } else {
    AppendJoint(result, words);
  }
  const bool singular = AppendFraction(result, sink, words);
  if (spelling.currency_mode) {
    if (words.fraction.Item(1).empty()) return;
    if (spelling.currency_unit.data() == kPaddedCurrencyUnit.units) {
      return result.Append(kDefaultUnitEnds[!singular]);
    }
    result.Append(kSeparator);
    result.Append(spelling.currency_unit);
    if (!singular) result.Append(kPlural);
    return;
  }
  const TextView name = DeciName(places());
  result.AppendRoom<kNameRoom>(singular ? Leftmost(name, static_cast<std::int64_t>(name.size()) - 1)
                                        : name);
}

// Spells a number below the limit into `result`, by the value's path when `by_value` and the
// reading succeeded, by the procedures' path otherwise.
void Spell(Result& result, const ReportSink& sink, const NumberReading& reading, Flag bUseCurrency,
           const Spelling& spelling, bool by_value) {
  if (by_value && reading.has_value()) {
    const Currency value = reading.Value();
    const GroupWords words = WordsByValue(value, spelling.currency_mode);
    Assemble(result, sink, words, spelling,
             [&] { return detail::DecimalPlaces(detail::FractionMagnitude(value)); });
    return;
  }
  const GroupWords words = WordsByProcedures(sink, reading, bUseCurrency);
  Assemble(result, sink, words, spelling, [&] {
    const Currency value = reading.Value();
    return detail::GetLenDeci(sink, NumberToSignedText(value - Truncate(value)));
  });
}

// The conversion behind every form of fchange; `receive` takes the words.
template <class Receive>
Outcome Convert(const MessageSink& caller_sink, TextView sStrNum, TextView sCase, Flag bUseCurrency,
                TextView strCurrencyType, TextView strCurrencyUnit, bool by_value,
                Receive& receive) noexcept {
  const ReportSink sink(caller_sink);
  Result result;
  try {
    const NumberReading reading(sStrNum);
    if (reading.IsAboveLimit()) {
      receive.Join(&kTooBig, 1);
      return {Status::kTooBig, false};
    }
    const Spelling spelling{reading.has_value() && reading.Value().is_negative(),
                            bUseCurrency == kTrue,
                            strCurrencyType.empty() ? kPaddedCurrencyType.view() : strCurrencyType,
                            strCurrencyUnit.empty() ? kPaddedCurrencyUnit.view() : strCurrencyUnit};
    Spell(result, sink, reading, bUseCurrency, spelling, by_value);

    // The words of this system are ASCII; only the caller's currency words may not be.
    const LetterCase letter_case = CaseNamed(sCase);
    const bool ascii = letter_case == LetterCase::kAsBuilt || !spelling.currency_mode ||
                       (IsAscii(spelling.currency_type) && IsAscii(spelling.currency_unit));
    result.Finish(letter_case, ascii, receive);
    return {Status::kText, sink.shown()};
  } catch (...) {
    detail::ReportFailure(sink, detail::Procedure::fchange, CurrentErrorRecord());
  }
  return {result.HandOverAsItStands(receive), true};
}

// The variant-returning form, by either path.
Variant ConvertToVariant(const MessageSink& sink, TextView sStrNum, TextView sCase,
                         Flag bUseCurrency, TextView strCurrencyType, TextView strCurrencyUnit,
                         bool by_value, Outcome* outcome) noexcept {
  vorlune::detail::ReturnedText words;
  const Outcome what = Convert(sink, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit,
                               by_value, words);
  if (outcome != nullptr) *outcome = what;
  return words.text ? Variant(std::move(*words.text)) : Variant();
}

}  // namespace

Variant detail::FchangeByProcedures(const MessageSink& sink, TextView sStrNum, TextView sCase,
                                    Flag bUseCurrency, TextView strCurrencyType,
                                    TextView strCurrencyUnit, Outcome* outcome) noexcept {
  return ConvertToVariant(sink, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit,
                          false, outcome);
}

Variant Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit,
                            Outcome* outcome) const noexcept {
  return ConvertToVariant(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit,
                          true, outcome);
}

Outcome Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit,
                            ResultReceiver receive, void* context) const noexcept {
  vorlune::detail::ForwardedText words{receive, context};
  return Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, true,
                 words);
}

std::optional<std::string> Tallyspeak::fchange(std::string_view sStrNum, std::string_view sCase,
                                               Flag bUseCurrency, std::string_view strCurrencyType,
                                               std::string_view strCurrencyUnit,
                                               Outcome* outcome) const {
  const Text number = Utf8ToUtf16(sStrNum);
  const Text letter_case = Utf8ToUtf16(sCase);
  const Text currency_type = Utf8ToUtf16(strCurrencyType);
  const Text currency_unit = Utf8ToUtf16(strCurrencyUnit);
  const Variant result = fchange(TextView(number), TextView(letter_case), bUseCurrency,
                                 TextView(currency_type), TextView(currency_unit), outcome);
  if (result.is_empty()) return std::nullopt;
  return Utf16ToUtf8(result.text());
}

}  // namespace vorlune::v2
