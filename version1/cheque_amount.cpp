// Version 1's Tallyspeak::fChange: an amount in words for a cheque or in its plain form, with
// the one error report that also covers GroupToWords.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/error.h"
#include "common/fixed_text.h"
#include "common/number_text.h"
#include "common/report.h"
#include "common/result_pieces.h"
#include "version1/group_to_words.h"
#include "version1/word_writer.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"

namespace vorlune::v1 {
namespace {

using detail::Join;
using detail::PaddedText;

constexpr TextView kSpace = u" ";
constexpr TextView kOne = u" One ";
constexpr TextView kDollar = u"Dollar";
constexpr PaddedText<16> kPaddedDollar = Join<16>(kDollar);
constexpr PaddedText<16> kZero = Join<16>(u"Zero ");
constexpr PaddedText<16> kPlural = Join<16>(u"s");
constexpr PaddedText<16> kOnly = Join<16>(u" only.");
constexpr PaddedText<16> kAnd = Join<16>(u" and ");
constexpr PaddedText<16> kCentOnly = Join<16>(u"Cent only.");
constexpr PaddedText<16> kCentsOnly = Join<16>(u"Cents only.");
constexpr PaddedText<16> kPlainAnd = Join<16>(u"and ");
constexpr PaddedText<16> kHundredths = Join<16>(u"Hundredths.");

constexpr TextView kUnableToEvaluate = u"Unable to evaluate Number";
constexpr TextView kSorryTitle = u"Sorry.";
constexpr TextView kErrorNumberIs = u"  Error Number is: ";
constexpr TextView kUnknownErrorTitle = u"Unknown Error";

// The scale words reach Trillion: five groups, whole parts below 10^15.
constexpr int kMaxWholeDigits = 15;
constexpr std::uint64_t kWholeLimit = 1'000'000'000'000'000;
constexpr std::uint64_t kHundredthsPerUnit = 100;

struct Amount {
  std::uint64_t whole;
  std::int32_t hundredths;
};

// Raises the failure that TextToDouble gives `sNumber` (13 for text that is not a number, 6
// beyond the double range), or the type mismatch when it reads the text.
[[noreturn]] void RaiseUnreadable(TextView sNumber) {
  TextToDouble(sNumber);
  RaiseError(kTypeMismatch);
}

struct WholePartSize {
  bool value_is_zero;
  std::int64_t digit_count;  // of |value| truncated toward zero; 0 below 1
};

// The value is N * 10^(exponent - fraction digits), N the digits of both parts in a row, so
// the decimal point stands after the integer digits shifted right by the exponent; the whole
// part's digits run from the first non-zero digit to that point.
WholePartSize MeasureWholePart(const DecimalNumber& number) noexcept {
  std::int64_t position = 0;
  std::int64_t first_nonzero = -1;
  const auto read = [&](TextView digits) {
    for (const char16_t character : digits) {
      if (character == u',') continue;
      if (first_nonzero < 0 && character != u'0') first_nonzero = position;
      ++position;
    }
  };
  read(number.integer_digits);
  const std::int64_t point = position + number.exponent;
  read(number.fraction_digits);
  if (first_nonzero < 0) return {true, 0};
  return {false, std::max<std::int64_t>(0, point - first_nonzero)};
}

// A negative amount is never spelled. Its whole part is written with a minus sign but filled to
// whole groups by its digit count alone, so the text has one character over whole groups. With
// 3, 6, 9 ... digits the groups are pure digits and the cut after the last one would start
// before the text (invalid argument); with any other count the sign lands in the last group
// (type mismatch). An amount between -1 and 0 gets the type mismatch too, and whole parts from
// 10^15 on fail as positive ones do.
[[noreturn]] void RaiseNegativeAmount(TextView sNumber, const WholePartSize& whole) {
  if (whole.digit_count > kMaxWholeDigits) RaiseUnreadable(sNumber);
  if (whole.digit_count > 0 && whole.digit_count % 3 == 0) RaiseError(kInvalidArgument);
  RaiseError(kTypeMismatch);
}

constexpr bool IsDigit(char16_t character) noexcept {
  return character >= u'0' && character <= u'9';
}

// The amount counted in hundredths, read straight from a text of digits with an optional point
// and fraction digits, the shape nearly every amount has. nullopt for every other text (blanks,
// a sign, grouping, an exponent, no digit at all) and for a whole part of 10^15 or more, which
// ParseNumberText and ScaledMagnitude then decide.
std::optional<std::uint64_t> ReadPlainAmount(TextView text) noexcept {
  std::size_t position = 0;
  std::uint64_t whole = 0;
  for (; position < text.size() && IsDigit(text[position]); ++position) {
    // Below 10^15 before the step, so below 10^16 after it.
    whole = whole * 10 + static_cast<std::uint64_t>(text[position] - u'0');
    if (whole >= kWholeLimit) return std::nullopt;
  }
  const bool has_integer_digits = position > 0;
  TextView fraction;
  if (position < text.size() && text[position] == u'.') {
    const std::size_t start = ++position;
    while (position < text.size() && IsDigit(text[position])) ++position;
    fraction = text.substr(start, position - start);
  }
  if (position != text.size() || (!has_integer_digits && fraction.empty())) return std::nullopt;

  const auto digit = [&](std::size_t index) -> std::uint64_t {
    return index < fraction.size() ? static_cast<std::uint64_t>(fraction[index] - u'0') : 0;
  };
  std::uint64_t count = whole * kHundredthsPerUnit + digit(0) * 10 + digit(1);
  if (fraction.size() > 2) {
    // The third digit rounds; the ones after it only break a tie of 5. The whole part's
    // hundreds are even, so the tie goes by the parity of the two fraction digits alone.
    const std::uint64_t rounding = digit(2);
    const bool beyond_half = fraction.substr(3).find_first_not_of(u'0') != TextView::npos;
    if (rounding > 5 || (rounding == 5 && (beyond_half || count % 2 == 1))) ++count;
  }
  return count;
}

// The whole part and the hundredths from the exact decimal value of the text. Rounding the
// value to hundredths once and splitting the count is the same as rounding the fraction alone
// (100 times the whole part is an even integer, so ties fall alike), and it carries hundredths
// that reach 100 into the whole part.
//
// TextToDouble shares ParseNumberText's grammar, and its only other failure, overflow, needs
// a value far beyond 10^15; so it is consulted only for text that is not spelled anyway.
Amount ReadAmount(TextView sNumber) {
  constexpr std::uint64_t kCountLimit = kWholeLimit * kHundredthsPerUnit;
  std::optional<std::uint64_t> count = ReadPlainAmount(sNumber);
  if (!count) {
    const std::optional<DecimalNumber> number = ParseNumberText(sNumber);
    if (!number) RaiseUnreadable(sNumber);
    if (number->negative) {
      const WholePartSize whole = MeasureWholePart(*number);
      if (!whole.value_is_zero) RaiseNegativeAmount(sNumber, whole);
    }
    count = ScaledMagnitude(*number, 2, kCountLimit);
  }
  // 10^15 and more: written in exponent form, whose letter and sign fail the digit reading.
  if (!count || *count >= kCountLimit) RaiseUnreadable(sNumber);
  return {*count / kHundredthsPerUnit, static_cast<std::int32_t>(*count % kHundredthsPerUnit)};
}

// The digits of a whole part below 10^15, filled on the left with "0" to whole groups. Written
// a group at a time from the right: the same text as the digits filled by their count.
class DigitText {
 public:
  explicit DigitText(std::uint64_t whole) noexcept {
    do {
      const auto group = static_cast<unsigned>(whole % 1000);
      whole /= 1000;
      start_ -= 3;
      digits_[start_] = static_cast<char16_t>(u'0' + group / 100);
      digits_[start_ + 1] = static_cast<char16_t>(u'0' + group / 10 % 10);
      digits_[start_ + 2] = static_cast<char16_t>(u'0' + group % 10);
    } while (whole != 0);
  }
  TextView view() const noexcept {
    return TextView(digits_ + start_, static_cast<std::size_t>(kMaxWholeDigits - start_));
  }

 private:
  char16_t digits_[kMaxWholeDigits];
  int start_ = kMaxWholeDigits;
};

// What the report shows: the description never comes near the room left by the fixed parts
// (19 units of the label, at most 11 of the number), and a longer one is cut to fit.
using ReportText = FixedText<128>;

ReportText ReportMessage(const ErrorRecord& record) noexcept {
  ReportText message;
  if (record.number == kTypeMismatch) {
    message.append(kUnableToEvaluate);
    return message;
  }
  const ShortText number = IntegerToText(record.number);
  const std::size_t room = ReportText::capacity() - kErrorNumberIs.size() - number.size();
  message.append(record.description.substr(0, room));
  message.append(kErrorNumberIs);
  message.append(number);
  return message;
}

// Everything after the currency word: "s and Ninety Nine Cents only." at most, and the room
// of the last padded copy.
constexpr std::size_t kTailRoom = 32 + detail::kMaxRoom;
// Currency words up to this size go into the same buffer as the words around them.
constexpr std::size_t kCurrencyRoom = 64;

// The cheque tail (the plural, then " only." or the hundredths and "Cent only."/"Cents only.")
// or the plain form's hundredths ("and " ... "Hundredths.", only when there are any).
struct TailForm {
  bool cheque;
  bool singular;
  std::int32_t hundredths;
  const detail::GroupWords& hundredths_words;

  template <std::size_t Capacity>
  void WriteTo(detail::WordWriter<Capacity>& out) const {
    if (cheque) {
      if (!singular) out.Put(kPlural);
      if (hundredths <= 0) {
        out.Put(kOnly);
      } else {
        out.Put(kAnd);
        hundredths_words.WriteTo(out);
        out.Put(hundredths == 1 ? kCentOnly : kCentsOnly);
      }
    } else if (hundredths > 0) {
      out.Put(kPlainAnd);
      hundredths_words.WriteTo(out);
      out.Put(kHundredths);
    }
  }
};

// The receivers of Tallyspeak::Spell: Join(pieces, count) makes the result from the pieces,
// raising a failure when it cannot, and Empty() the result after a failure it could not keep.

// The Text-returning fChange: the joined text is built in the return slot, one allocation.
// The conversion behind every form of fChange; `receive` takes the words, and a failure's
// report goes to `sink` and into `sErrorMessage`.
template <class Receive>
Outcome Convert(const MessageSink& sink, Text& sErrorMessage, TextView sNumber,
                Flag bUseForChecks, TextView sCurrency, Receive& receive) noexcept {
  if (sNumber.empty()) {
    receive.Nothing();
    return {};
  }

  // The amount words (five groups of at most 40 units, each after its space), then, as a rule,
  // the currency word and the tail.
  detail::WordWriter<5 * 41 + kCurrencyRoom + kTailRoom> amount_words;
  // How much of amount_words is the amount words: the result as it stands after a failure.
  std::size_t joined_size = 0;
  try {
    const Amount amount = ReadAmount(sNumber);

    const DigitText digit_text(amount.whole);
    // The group words, the units group first. A plain array: the whole part has at most five
    // groups, and a WordList's value-initialised inline storage costs more than the spelling.
    detail::GroupWords group_words[5];
    std::int16_t group_count = 0;
    for (std::size_t end = digit_text.view().size(); end >= 3; end -= 3) {
      group_words[group_count] =
          detail::GroupToWords(TextView(digit_text.view().data() + end - 3, 3), group_count + 1);
      ++group_count;
    }
    for (std::int16_t index = group_count; index >= 1; --index) {
      amount_words.Put(u' ');
      group_words[index - 1].WriteTo(amount_words);
    }
    joined_size = amount_words.size();

    // The digits of the hundredths (0..99) as GroupToWords fills them.
    const char16_t hundredths_digits[3] = {u'0',
                                           static_cast<char16_t>(u'0' + amount.hundredths / 10),
                                           static_cast<char16_t>(u'0' + amount.hundredths % 10)};
    const detail::GroupWords hundredths_words =
        detail::GroupToWords(TextView(hundredths_digits, 3), 1);

    // Only a whole part of 0 joins to a lone space: its one group "000" has no words.
    if (amount_words.view() == kSpace) {
      amount_words.Clear();
      amount_words.Put(kZero);
      joined_size = amount_words.size();
    }

    const bool cheque = bUseForChecks == kTrue;
    const TextView currency = !cheque ? TextView() : sCurrency.empty() ? kDollar : sCurrency;
    const TailForm tail{cheque, amount_words.view() == kOne, amount.hundredths, hundredths_words};
    if (currency.size() <= kCurrencyRoom) {
      // The default word is the common case: one fixed-size move instead of a copy of its size.
      if (cheque && sCurrency.empty()) {
        amount_words.Put(kPaddedDollar);
      } else {
        amount_words.Put(currency);
      }
      tail.WriteTo(amount_words);
      const TextView words = amount_words.view();
      receive.Join(&words, 1);
      return {};
    }
    detail::WordWriter<kTailRoom> tail_words;
    tail.WriteTo(tail_words);
    const TextView pieces[] = {amount_words.view(), currency, tail_words.view()};
    receive.Join(pieces, 3);
    return {};
  } catch (...) {
    const ErrorRecord record = CurrentErrorRecord();
    const ReportText message = ReportMessage(record);
    try {
      sErrorMessage.assign(message.view());
    } catch (...) {
      // Out of memory: better no text than the text of an earlier failure.
      sErrorMessage.clear();
    }
    ShowMessage(sink, message.view(),
                record.number == kTypeMismatch ? kSorryTitle : kUnknownErrorTitle,
                kIconInformation);
  }
  const TextView as_it_stands = amount_words.view().substr(0, joined_size);
  try {
    receive.Join(&as_it_stands, 1);
  } catch (...) {
    receive.Nothing();
  }
  return {Status::kText, true};
}

}  // namespace

Text Tallyspeak::fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency,
                         Outcome* outcome) noexcept {
  vorlune::detail::ReturnedText words;
  const Outcome what = Convert(sink_, sErrorMessage_, sNumber, bUseForChecks, sCurrency, words);
  if (outcome != nullptr) *outcome = what;
  return words.text ? std::move(*words.text) : Text();
}

Outcome Tallyspeak::fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency,
                            ResultReceiver receive, void* context) noexcept {
  vorlune::detail::ForwardedText words{receive, context};
  return Convert(sink_, sErrorMessage_, sNumber, bUseForChecks, sCurrency, words);
}

std::string Tallyspeak::fChange(std::string_view sNumber, Flag bUseForChecks,
                                std::string_view sCurrency, Outcome* outcome) {
  return utf16_to_utf8(
      fChange(utf8_to_utf16(sNumber), bUseForChecks, utf8_to_utf16(sCurrency), outcome));
}

}  // namespace vorlune::v1
