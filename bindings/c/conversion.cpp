#include "conversion.h"

#include <new>

#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::c_api {

// A converter may call it again with the result as it then stands, so each call replaces what
// an earlier one left.
bool keep_words(void* context, const TextView* pieces, std::size_t count) noexcept {
  Text& words = *static_cast<Text*>(context);
  words.clear();
  try {
    for (std::size_t i = 0; i < count; ++i) words.append(pieces[i]);
  } catch (const std::bad_alloc&) {
    words.clear();
    return false;
  }
  return true;
}

SpellOptions read_spell_options(std::string_view letter_case, Flag use_currency,
                                std::string_view major_word, std::string_view minor_word) {
  return {utf8_to_utf16(letter_case), use_currency, utf8_to_utf16(major_word),
          utf8_to_utf16(minor_word)};
}

ChequeOptions read_cheque_options(Flag use_for_checks, std::string_view currency_word) {
  return {use_for_checks, utf8_to_utf16(currency_word)};
}

Outcome convert(const SpellOptions& options, TextView number, ResultReceiver receive,
                void* context, const MessageSink& sink) {
  const v2::Tallyspeak speller(sink);
  return speller.fchange(number, options.letter_case, options.use_currency,
                         options.major_word, options.minor_word, receive, context);
}

Outcome convert(const ChequeOptions& options, TextView number, ResultReceiver receive,
                void* context, const MessageSink& sink) {
  v1::Tallyspeak speller(sink);
  return speller.fChange(number, options.use_for_checks, options.currency_word, receive,
                         context);
}

}  // namespace vorlune::c_api
