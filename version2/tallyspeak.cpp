// Version 2's Tallyspeak::fchange: the driver that turns the value read into group words, joins
// them with scale words, currency words and the place name, and applies the letter case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/currency.h"
#include "common/error.h"
#include "common/report.h"
#include "common/result_pieces.h"
#include "common/widened_text.h"
#include "version2/common_shape.h"
#include "version2/driver_words.h"
#include "version2/number_reading.h"
#include "version2/procedure_report.h"
#include "version2/spelled_result.h"
#include "version2/value_words.h"
#include "vorlune/utf.h"
#include "vorlune/version2.h"

namespace vorlune::v2 {
namespace {

using detail::GroupWords;
using detail::LetterCase;
using detail::NumberReading;
using detail::ScaledWords;
using detail::Words;
using Result = detail::SpelledResult;

constexpr TextView kTooBig = u"Number to big to calculate";
constexpr TextView kOne = u"One";

// The driver's own words, copied into the result as blocks.
using namespace detail::driver_words;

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

// The group words of a value read, taken straight from the value. A whole part from 1 to 99
// has no group above it to join, so its lowest group goes without "and ".
//
// This and the assembly steps below are forced inline, so that the conversion runs as one
// function with the result's size in a register, which the profile shows pays.
[[gnu::always_inline]] inline GroupWords WordsOf(Currency value, bool currency_mode) {
  const std::uint64_t whole = detail::WholeMagnitude(value);
  // Made in place: assigning the lists would copy them through the stack.
  return GroupWords{
      detail::GroupsOf<detail::kMaxIntegerGroups>(whole, whole >= 100),
      detail::GroupsOf<detail::kMaxFractionGroups>(
          detail::FractionNumber(detail::FractionMagnitude(value), currency_mode), false)};
}

// What the assembly needs besides the group words.
struct Spelling {
  bool negative;
  bool currency_mode;
  TextView currency_type;
  TextView currency_unit;
};

// The groups above the lowest, from the highest down, each with its scale word.
template <std::size_t N>
[[gnu::always_inline]] inline void AppendHigherGroups(Result& result, const Words<N>& words) {
  for (std::int64_t i = words.Count(); i >= 2; --i) {
    result.Append(ScaledWords{words.Item(i), detail::ScaleSuffix(i)});
  }
}

// The whole part: "Minus " for a negative value that reads as non-zero, "Zero" for a single
// group of zeros, then the groups from the highest down with their scale words.
[[gnu::always_inline]] inline void AppendWholePart(Result& result, const GroupWords& words,
                                                   bool negative) {
  if (negative && (AnyWords(words.integer) || AnyWords(words.fraction))) result.Append(kMinus);
  if (words.integer.Count() == 1 && words.integer.Item(1).empty()) result.Append(kZero);
  AppendHigherGroups(result, words.integer);
  result.AppendWords(words.integer.Item(1));
}

// The fraction's groups after the joint; true when they read exactly one.
[[gnu::always_inline]] inline bool AppendFraction(Result& result, const GroupWords& words) {
  AppendHigherGroups(result, words.fraction);
  result.AppendWords(words.fraction.Item(1));
  return ReadsExactlyOne(words.fraction);
}

// The currency word after the whole part, and the joint after it: " " when the fraction has no
// words, " and " when it has. With the default word the four pieces are one block.
[[gnu::always_inline]] inline void AppendCurrencyAndJoint(Result& result, const GroupWords& words,
                                                          const Spelling& spelling) {
  const bool plural = words.integer.Item(1) != kOne;
  const bool fraction_words = !words.fraction.Item(1).empty();
  if (spelling.currency_type.data() == kPaddedCurrencyType.units) {
    return result.Append(kDefaultTypeJoints[plural][fraction_words]);
  }
  result.Append(kSeparator);
  result.Append(spelling.currency_type);
  if (plural) result.Append(kPlural);
  result.Append(fraction_words ? kAnd : kSeparator);
}

// The fraction name: the currency unit with its plural, or the place name (singular without
// its last letter) of the value's decimal places.
[[gnu::always_inline]] inline void AppendFractionName(Result& result, const GroupWords& words,
                                                      const Spelling& spelling, bool singular,
                                                      std::uint32_t fraction) {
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
  const TextView name = DeciNames[detail::DecimalPlaces(fraction)];
  result.AppendRoom<kNameRoom>(singular ? name.substr(0, name.size() - 1) : name);
}

// Spells a value below the limit into `result`.
void Spell(Result& result, Currency value, const Spelling& spelling) {
  const GroupWords words = WordsOf(value, spelling.currency_mode);
  AppendWholePart(result, words, spelling.negative);
  if (spelling.currency_mode) {
    AppendCurrencyAndJoint(result, words, spelling);
  } else {
    result.Append(words.fraction.Item(1).empty() ? kSeparator : kAnd);
  }
  const bool singular = AppendFraction(result, words);
  AppendFractionName(result, words, spelling, singular, detail::FractionMagnitude(value));
}

// A reading that failed once past the limit test (a value outside the Currency range): the
// whole part's digits and the fraction's each report it, under the names of the procedures
// that made them, and with no group to spell the conversion ends with the word list's
// out-of-range error.
[[noreturn]] void FailReading(const ReportSink& sink, const NumberReading& reading) {
  const ErrorRecord record{reading.failure(), ErrorDescription(reading.failure())};
  detail::ReportFailure(sink, u"DoNumber", record);
  detail::ReportFailure(sink, u"DoDecimal", record);
  RaiseError(kSubscriptOutOfRange);
}

// The arguments of one call, passed on by reference. The currency words stay where the
// caller passed them (on the stack), so that the common shape, which only sees whether they
// are empty, never loads them.
struct Arguments {
  TextView sStrNum;
  TextView sCase;
  Flag bUseCurrency;
  const TextView& strCurrencyType;
  const TextView& strCurrencyUnit;
};

// The general route: every call but the common shape; `receive` takes the words.
template <class Receive>
Outcome ConvertGeneral(const ReportSink& sink, const NumberReading& reading,
                       const Arguments& arguments, Receive& receive) noexcept {
  Result result;
  try {
    if (reading.IsAboveLimit()) {
      receive.Join(&kTooBig, 1);
      return {Status::kTooBig, false};
    }
    if (!reading.has_value()) FailReading(sink, reading);
    const Currency value = reading.Value();
    const TextView type = arguments.strCurrencyType;
    const TextView unit = arguments.strCurrencyUnit;
    const Spelling spelling{value.is_negative(), arguments.bUseCurrency == kTrue,
                            type.empty() ? kPaddedCurrencyType.view() : type,
                            unit.empty() ? kPaddedCurrencyUnit.view() : unit};
    Spell(result, value, spelling);

    // The words of this system are ASCII; only the caller's currency words may not be.
    const LetterCase letter_case = detail::CaseNamed(arguments.sCase);
    const bool ascii = letter_case == LetterCase::kAsBuilt || !spelling.currency_mode ||
                       (IsAscii(spelling.currency_type) && IsAscii(spelling.currency_unit));
    result.Finish(letter_case, ascii, receive);
    return {Status::kText, sink.shown()};
  } catch (...) {
    detail::ReportFailure(sink, detail::kDriverName, CurrentErrorRecord());
  }
  return {result.HandOverAsItStands(receive), true};
}

// What a failed hand-over of the common shape leaves.
template <class Receive>
[[gnu::noinline, gnu::cold]] Outcome HandOverAgain(const detail::CommonShape& shape,
                                                   Receive& receive) noexcept {
  try {
    detail::WriteCommonShape(shape, receive);
    return {Status::kText, true};
  } catch (...) {
  }
  receive.Nothing();
  return {Status::kEmpty, true};
}

// The route of the common shape (common_shape.h). A failure can only be the hand-over's, and
// what it leaves is what the general route leaves: the words once more, or nothing.
template <class Receive>
[[gnu::always_inline]] inline Outcome ConvertCommonShape(const MessageSink& sink,
                                                         const detail::CommonShape& shape,
                                                         Receive& receive) noexcept {
  try {
    detail::WriteCommonShape(shape, receive);
    return {Status::kText, false};
  } catch (...) {
    detail::ReportFailure(sink, detail::kDriverName, CurrentErrorRecord());
  }
  return vorlune::detail::OnACopy(receive,
                                  [&shape](Receive& copy) { return HandOverAgain(shape, copy); });
}

// Every call but a plain number of the common shape. Kept out of line, so that the common
// shape's calls never enter its frame.
template <class Receive>
[[gnu::noinline]] Outcome ConvertInFull(const MessageSink& caller_sink, const Arguments& arguments,
                                        Receive& receive) noexcept {
  const ReportSink sink(caller_sink);
  const bool currency_mode = arguments.bUseCurrency == kTrue;
  const bool default_words =
      detail::CaseNamed(arguments.sCase) == LetterCase::kAsBuilt &&
      (!currency_mode || (arguments.strCurrencyType.empty() && arguments.strCurrencyUnit.empty()));
  // A plain text's parts are the common shape's own: no count to split again.
  const std::optional<PlainParts> plain = ReadPlainParts(arguments.sStrNum, Currency::kPlaces);
  if (default_words && plain && plain->whole < detail::kPlainWholeLimit) {
    return ConvertCommonShape(caller_sink, detail::CommonShape(*plain, currency_mode), receive);
  }
  const NumberReading reading(arguments.sStrNum, plain);
  if (default_words && reading.IsBelowLimit()) {
    return ConvertCommonShape(
        caller_sink, detail::CommonShape(reading.ValueBelowLimit(), currency_mode), receive);
  }
  return ConvertGeneral(sink, reading, arguments, receive);
}

// The same for UTF-8 arguments, decoded first. A failure to find the memory for them ends
// as a failure before any words does.
template <class Receive>
[[gnu::noinline]] Outcome ConvertInFull(const MessageSink& caller_sink, std::string_view sStrNum,
                                        std::string_view sCase, Flag bUseCurrency,
                                        std::string_view strCurrencyType,
                                        std::string_view strCurrencyUnit,
                                        Receive& receive) noexcept {
  try {
    const vorlune::detail::WidenedText number(sStrNum);
    const vorlune::detail::WidenedText letter_case(sCase);
    const vorlune::detail::WidenedText type(strCurrencyType);
    const vorlune::detail::WidenedText unit(strCurrencyUnit);
    return ConvertInFull(
        caller_sink, {number.view(), letter_case.view(), bUseCurrency, type.view(), unit.view()},
        receive);
  } catch (...) {
    detail::ReportFailure(caller_sink, detail::kDriverName, CurrentErrorRecord());
  }
  Result nothing;
  return {nothing.HandOverAsItStands(receive), true};
}

// The UTF-16 arguments, gathered for the calls that leave the common shape.
template <class Receive>
[[gnu::always_inline]] inline Outcome ConvertInFull(const MessageSink& sink, TextView sStrNum,
                                                    TextView sCase, Flag bUseCurrency,
                                                    const TextView& strCurrencyType,
                                                    const TextView& strCurrencyUnit,
                                                    Receive& receive) noexcept {
  return ConvertInFull(sink, {sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit},
                       receive);
}

// The conversion behind every form of fchange, for UTF-16 or UTF-8 arguments (View). Forced
// inline into each form, so that a plain number of the common shape, nearly every call, runs
// as one small function with the arguments in registers; they are gathered for the other
// calls only.
template <class Receive, class View>
[[gnu::always_inline]] inline Outcome Convert(const MessageSink& sink, View sStrNum, View sCase,
                                              Flag bUseCurrency, const View& strCurrencyType,
                                              const View& strCurrencyUnit,
                                              Receive& receive) noexcept {
  const bool currency_mode = bUseCurrency == kTrue;
  if (sCase.empty() && (!currency_mode || (strCurrencyType.empty() && strCurrencyUnit.empty()))) {
    const std::optional<PlainParts> plain = ReadPlainParts(sStrNum, Currency::kPlaces);
    if (plain && plain->whole < detail::kPlainWholeLimit) {
      return ConvertCommonShape(sink, detail::CommonShape(*plain, currency_mode), receive);
    }
  }
  return vorlune::detail::OnACopy(receive, [&](Receive& copy) {
    return ConvertInFull(sink, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit,
                         copy);
  });
}

}  // namespace

Variant Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit,
                            Outcome* outcome) const noexcept {
  vorlune::detail::ReturnedText words;
  const Outcome what =
      Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, words);
  if (outcome != nullptr) *outcome = what;
  return words.text ? Variant(std::move(*words.text)) : Variant();
}

Outcome Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit,
                            ResultReceiver receive, void* context) const noexcept {
  vorlune::detail::ForwardedText words{receive, context};
  return Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, words);
}

Outcome Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit, char16_t* buffer,
                            std::size_t capacity, std::size_t& size) const noexcept {
  vorlune::detail::StoredText<char16_t> words{buffer, capacity};
  const Outcome what =
      Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, words);
  size = words.size;
  return what;
}

Outcome Tallyspeak::fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency,
                            TextView strCurrencyType, TextView strCurrencyUnit, char* buffer,
                            std::size_t capacity, std::size_t& size) const noexcept {
  vorlune::detail::StoredText<char> words{buffer, capacity};
  const Outcome what =
      Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, words);
  size = words.size;
  return what;
}

Outcome Tallyspeak::fchange(std::string_view sStrNum, std::string_view sCase, Flag bUseCurrency,
                            std::string_view strCurrencyType, std::string_view strCurrencyUnit,
                            char* buffer, std::size_t capacity, std::size_t& size) const noexcept {
  vorlune::detail::StoredText<char> words{buffer, capacity};
  const Outcome what =
      Convert(sink_, sStrNum, sCase, bUseCurrency, strCurrencyType, strCurrencyUnit, words);
  size = words.size;
  return what;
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
