/*
 * Turns the raw arguments of the C calls into option values and runs one number through a
 * converter. The two readers check each (pointer, length) pair before they decode it to UTF-16, so
 * that one reading can serve many numbers. The Convert overloads then choose the converter by the
 * type of the options: SpellOptions leads to v2::Tallyspeak, ChequeOptions to v1::Tallyspeak. Each
 * builds its converter on the stack around the given sink, so no converter outlives its call.
 */
#include "conversion.h"

#include "c_boundary.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::c_api {

std::optional<SpellOptions> ReadSpellOptions(const char* letter_case, std::size_t letter_case_size,
                                             Flag use_currency, const char* major,
                                             std::size_t major_size, const char* minor,
                                             std::size_t minor_size) {
  // A NULL pointer with length 0 passes here, and TextArgument turns it into an empty view, so a
  // word the caller leaves out is read as an empty text.
  if (!IsValidText(letter_case, letter_case_size) || !IsValidText(major, major_size) ||
      !IsValidText(minor, minor_size)) {
    return std::nullopt;
  }
  return SpellOptions{Utf8ToUtf16(TextArgument(letter_case, letter_case_size)), use_currency,
                      Utf8ToUtf16(TextArgument(major, major_size)),
                      Utf8ToUtf16(TextArgument(minor, minor_size))};
}

std::optional<ChequeOptions> ReadChequeOptions(Flag use_for_checks, const char* currency,
                                               std::size_t currency_size) {
  if (!IsValidText(currency, currency_size)) return std::nullopt;
  return ChequeOptions{use_for_checks, Utf8ToUtf16(TextArgument(currency, currency_size))};
}

Outcome Convert(const SpellOptions& options, TextView number, ResultReceiver receive, void* context,
                const MessageSink& sink) {
  const v2::Tallyspeak speller(sink);
  return speller.fchange(number, options.letter_case, options.use_currency, options.major_word,
                         options.minor_word, receive, context);
}

Outcome Convert(const ChequeOptions& options, TextView number, ResultReceiver receive,
                void* context, const MessageSink& sink) {
  v1::Tallyspeak speller(sink);
  return speller.fChange(number, options.use_for_checks, options.currency_word, receive, context);
}

// No terminator is written, so a caller that wants one must hold back a byte of capacity.
Outcome Convert(const SpellOptions& options, TextView number, char* buffer, std::size_t capacity,
                std::size_t& size, const MessageSink& sink) {
  const v2::Tallyspeak speller(sink);
  return speller.fchange(number, options.letter_case, options.use_currency, options.major_word,
                         options.minor_word, buffer, capacity, size);
}

Outcome Convert(const ChequeOptions& options, TextView number, char* buffer, std::size_t capacity,
                std::size_t& size, const MessageSink& sink) {
  v1::Tallyspeak speller(sink);
  return speller.fChange(number, options.use_for_checks, options.currency_word, buffer, capacity,
                         size);
}

}  // namespace vorlune::c_api
