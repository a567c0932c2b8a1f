// Version 1's Tallyspeak::fChange: an amount in words for a cheque or in its plain form. The
// driver reads the amount, spells its groups and hundredths, joins them and adds the currency
// word and the tail; every failure on the way ends in the one report.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/error.h"
#include "common/padded_words.h"
#include "common/result_pieces.h"
#include "common/widened_text.h"
#include "version1/amount_reading.h"
#include "version1/common_shape.h"
#include "version1/failure_report.h"
#include "version1/group_to_words.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"

namespace vorlune::v1 {
namespace {

using vorlune::detail::Pad;
using vorlune::detail::PaddedWord;
using vorlune::detail::WordWriter;

constexpr TextView kSpace = u" ";
constexpr TextView kOne = u" One ";
constexpr PaddedWord<16> kZero = Pad<16>(u"Zero ");
constexpr PaddedWord<16> kPlural = Pad<16>(u"s");
constexpr PaddedWord<16> kOnly = Pad<16>(u" only.");
constexpr PaddedWord<16> kAnd = Pad<16>(u" and ");
constexpr PaddedWord<16> kCentOnly = Pad<16>(u"Cent only.");
constexpr PaddedWord<16> kCentsOnly = Pad<16>(u"Cents only.");

constexpr std::size_t kMaxGroups = 5;
// Each group's words after its space: at most 40 units ("Seven Hundred and Seventy Seven
// Trillion") and the space.
constexpr std::size_t kGroupRoom = 41;
// Everything after the currency word: "s and Ninety Nine Cents only." at most, and the room
// of the last padded copy.
constexpr std::size_t kTailRoom = 32 + vorlune::detail::kMaxRoom;
// Currency words up to this size go into the same buffer as the words around them.
constexpr std::size_t kCurrencyRoom = 64;

// The amount words, then, as a rule, the currency word and the tail. The capacity holds them
// all, so no Append of the general route raises.
using AmountWriter = WordWriter<kMaxGroups * kGroupRoom + kCurrencyRoom + kTailRoom>;

// Step 1: the amount words, each group's words after one space, from the highest group down.
// Only a whole part of 0 joins to a lone space, since its one group "000" has no words: it
// becomes "Zero ".
template <std::size_t Capacity>
void WriteAmountWords(std::uint64_t whole, WordWriter<Capacity>& out) {
  detail::GroupWords groups[kMaxGroups];
  std::int16_t count = 0;
  do {
    groups[count] = detail::GroupWordsOf(static_cast<unsigned>(whole % 1000), count + 1);
    ++count;
    whole /= 1000;
  } while (whole != 0);
  for (std::int16_t index = count; index >= 1; --index) {
    out.Append(u' ');
    groups[index - 1].WriteTo(out);
  }
  if (out.view() == kSpace) {
    out.Clear();
    out.Append(kZero);
  }
}

// Step 2: everything after the caller's currency word in the cheque form: the plural, then
// " only." or " and ", the hundredths and "Cent only."/"Cents only.". (The default word and
// the plain form are the common shape's.)
struct Tail {
  bool singular;
  std::int32_t hundredths;
  detail::GroupWords hundredths_words;

  template <std::size_t Capacity>
  void WriteTo(WordWriter<Capacity>& out) const {
    if (!singular) out.Append(kPlural);
    out.Append(hundredths <= 0 ? kOnly : kAnd);
    if (hundredths <= 0) return;
    hundredths_words.WriteTo(out);
    out.Append(hundredths == 1 ? kCentOnly : kCentsOnly);
  }
};

// Step 3: the currency word and the tail after the amount words, handed to `receive`. A
// currency word too long for the buffer goes as a piece of its own between the other two.
template <class Receive>
void FinishWords(AmountWriter& words, TextView sCurrency, const Tail& tail, Receive& receive) {
  if (sCurrency.size() <= kCurrencyRoom) {
    words.Append(sCurrency);
    tail.WriteTo(words);
    const TextView all = words.view();
    receive.Join(&all, 1);
    return;
  }
  WordWriter<kTailRoom> tail_words;
  tail.WriteTo(tail_words);
  const TextView pieces[] = {words.view(), sCurrency, tail_words.view()};
  receive.Join(pieces, 3);
}

// What a failure leaves: the amount words as far as they were joined.
template <class Receive>
void HandOverAsItStands(TextView as_it_stands, Receive& receive) noexcept {
  try {
    receive.Join(&as_it_stands, 1);
  } catch (...) {
    receive.Nothing();
  }
}

// What a failed hand-over of the common shape leaves: the amount words, as the general route
// leaves them (their writer has the room, so writing them cannot fail).
template <class Receive>
[[gnu::noinline, gnu::cold]] void HandOverAmountWords(std::uint64_t whole,
                                                      Receive& receive) noexcept {
  AmountWriter words;
  try {
    WriteAmountWords(whole, words);
  } catch (...) {
    words.Clear();
  }
  HandOverAsItStands(words.view(), receive);
}

// The route of the common shape (common_shape.h), in which only the hand-over can fail.
template <class Receive>
[[gnu::always_inline]] inline Outcome ConvertCommonShape(const MessageSink& sink,
                                                         Text& sErrorMessage,
                                                         const detail::Amount& amount, bool cheque,
                                                         Receive& receive) noexcept {
  try {
    detail::WriteCommonShape(amount, cheque, receive);
    return {};
  } catch (...) {
    detail::ReportFailure(sink, CurrentErrorRecord(), sErrorMessage);
  }
  vorlune::detail::OnACopy(receive, [&amount](Receive& copy) {
    HandOverAmountWords(amount.whole, copy);
    return true;
  });
  return {Status::kText, true};
}

// Every call but a plain amount of the common shape; `receive` takes the words, and a
// failure's report goes to `sink` and into `sErrorMessage`. Kept out of line, so that the
// common shape's calls never enter its frame.
template <class Receive>
[[gnu::noinline]] Outcome ConvertInFull(const MessageSink& sink, Text& sErrorMessage,
                                        TextView sNumber, Flag bUseForChecks, TextView sCurrency,
                                        Receive& receive) noexcept {
  if (sNumber.empty()) {
    receive.Nothing();
    return {};
  }
  AmountWriter words;
  // How much of `words` is the amount words: the result as it stands after a failure.
  std::size_t joined_size = 0;
  try {
    const detail::Amount amount = detail::ReadAmount(sNumber);
    const bool cheque = bUseForChecks == kTrue;
    if (!cheque || sCurrency.empty()) {
      return ConvertCommonShape(sink, sErrorMessage, amount, cheque, receive);
    }
    WriteAmountWords(amount.whole, words);
    joined_size = words.size();
    const Tail tail{words.view() == kOne, amount.hundredths,
                    detail::GroupWordsOf(static_cast<unsigned>(amount.hundredths), 1)};
    FinishWords(words, sCurrency, tail, receive);
    return {};
  } catch (...) {
    detail::ReportFailure(sink, CurrentErrorRecord(), sErrorMessage);
  }
  HandOverAsItStands(words.view().substr(0, joined_size), receive);
  return {Status::kText, true};
}

// The same for UTF-8 arguments, decoded first. A failure to find the memory for them ends
// as a failure before any words does.
template <class Receive>
[[gnu::noinline]] Outcome ConvertInFull(const MessageSink& sink, Text& sErrorMessage,
                                        std::string_view sNumber, Flag bUseForChecks,
                                        std::string_view sCurrency, Receive& receive) noexcept {
  try {
    const vorlune::detail::WidenedText number(sNumber);
    const vorlune::detail::WidenedText currency(sCurrency);
    return ConvertInFull(sink, sErrorMessage, number.view(), bUseForChecks, currency.view(),
                         receive);
  } catch (...) {
    detail::ReportFailure(sink, CurrentErrorRecord(), sErrorMessage);
  }
  HandOverAsItStands(TextView(), receive);
  return {Status::kText, true};
}

// The conversion behind every form of fChange, for UTF-16 or UTF-8 arguments (View). Forced
// inline into each form, so that a plain amount of the common shape, nearly every call, runs
// as one small function with the arguments in registers.
template <class Receive, class View>
[[gnu::always_inline]] inline Outcome Convert(const MessageSink& sink, Text& sErrorMessage,
                                              View sNumber, Flag bUseForChecks, View sCurrency,
                                              Receive& receive) noexcept {
  const bool cheque = bUseForChecks == kTrue;
  if (!cheque || sCurrency.empty()) {
    if (const std::optional<detail::Amount> amount = detail::ReadPlainAmount(sNumber)) {
      return ConvertCommonShape(sink, sErrorMessage, *amount, cheque, receive);
    }
  }
  return ConvertInFull(sink, sErrorMessage, sNumber, bUseForChecks, sCurrency, receive);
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

Outcome Tallyspeak::fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency,
                            char16_t* buffer, std::size_t capacity, std::size_t& size) noexcept {
  vorlune::detail::StoredText<char16_t> words{buffer, capacity};
  const Outcome what = Convert(sink_, sErrorMessage_, sNumber, bUseForChecks, sCurrency, words);
  size = words.size;
  return what;
}

Outcome Tallyspeak::fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency, char* buffer,
                            std::size_t capacity, std::size_t& size) noexcept {
  vorlune::detail::StoredText<char> words{buffer, capacity};
  const Outcome what = Convert(sink_, sErrorMessage_, sNumber, bUseForChecks, sCurrency, words);
  size = words.size;
  return what;
}

Outcome Tallyspeak::fChange(std::string_view sNumber, Flag bUseForChecks,
                            std::string_view sCurrency, char* buffer, std::size_t capacity,
                            std::size_t& size) noexcept {
  vorlune::detail::StoredText<char> words{buffer, capacity};
  const Outcome what = Convert(sink_, sErrorMessage_, sNumber, bUseForChecks, sCurrency, words);
  size = words.size;
  return what;
}

std::string Tallyspeak::fChange(std::string_view sNumber, Flag bUseForChecks,
                                std::string_view sCurrency, Outcome* outcome) {
  return Utf16ToUtf8(fChange(Utf8ToUtf16(sNumber), bUseForChecks, Utf8ToUtf16(sCurrency), outcome));
}

}  // namespace vorlune::v1
