// vorlune_spell, vorlune_cheque and their JSON forms: one number, its words to the caller.
#include <cstdlib>

#include "c_boundary.h"
#include "conversion.h"
#include "one_number.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {
namespace {

// Does the work of vorlune_spell and vorlune_spell_json, which differ only in `as_json`. Reading
// the options and converting can allocate, so both run inside Guarded, which turns an exception
// into a returned code.
vorlune_code Spell(const char* number, size_t number_size, const char* letter_case,
                   size_t letter_case_size, int16_t use_currency, const char* major,
                   size_t major_size, const char* minor, size_t minor_size, bool as_json,
                   vorlune_message_fn on_message, void* context, vorlune_output* output) noexcept {
  // BeginOutput stands first so that the output is reset even when the number is refused. The
  // other way round, a reused output would still hold the words pointer of the call before, which
  // its owner may already have freed.
  if (!BeginOutput(output) || !IsValidText(number, number_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return Guarded([&] {
    const auto options = ReadSpellOptions(letter_case, letter_case_size, use_currency, major,
                                          major_size, minor, minor_size);
    if (!options) return VORLUNE_INVALID_ARGUMENT;
    return ConvertOne(*options, TextArgument(number, number_size), as_json, on_message, context,
                      *output);
  });
}

// Follows the same steps as Spell, but its ChequeOptions select the overloads that lead to the
// version 1 converter.
vorlune_code Cheque(const char* number, size_t number_size, int16_t use_for_checks,
                    const char* currency, size_t currency_size, bool as_json,
                    vorlune_message_fn on_message, void* context, vorlune_output* output) noexcept {
  if (!BeginOutput(output) || !IsValidText(number, number_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return Guarded([&] {
    const auto options = ReadChequeOptions(use_for_checks, currency, currency_size);
    if (!options) return VORLUNE_INVALID_ARGUMENT;
    return ConvertOne(*options, TextArgument(number, number_size), as_json, on_message, context,
                      *output);
  });
}

}  // namespace
}  // namespace vorlune::c_api

extern "C" {

vorlune_code vorlune_spell(const char* number, size_t number_size, const char* letter_case,
                           size_t letter_case_size, int16_t use_currency, const char* major,
                           size_t major_size, const char* minor, size_t minor_size,
                           vorlune_message_fn on_message, void* context, vorlune_output* output) {
  return vorlune::c_api::Spell(number, number_size, letter_case, letter_case_size, use_currency,
                               major, major_size, minor, minor_size, false, on_message, context,
                               output);
}

// Passing true makes the relay keep the boxes as JSON too, so they appear in the object even when
// `on_message` is NULL.
vorlune_code vorlune_spell_json(const char* number, size_t number_size, const char* letter_case,
                                size_t letter_case_size, int16_t use_currency, const char* major,
                                size_t major_size, const char* minor, size_t minor_size,
                                vorlune_message_fn on_message, void* context,
                                vorlune_output* output) {
  return vorlune::c_api::Spell(number, number_size, letter_case, letter_case_size, use_currency,
                               major, major_size, minor, minor_size, true, on_message, context,
                               output);
}

// The options are decoded again on each call; a program with many numbers and the same options can
// prepare a vorlune_speller instead.
vorlune_code vorlune_cheque(const char* number, size_t number_size, int16_t use_for_checks,
                            const char* currency, size_t currency_size,
                            vorlune_message_fn on_message, void* context, vorlune_output* output) {
  return vorlune::c_api::Cheque(number, number_size, use_for_checks, currency, currency_size, false,
                                on_message, context, output);
}

// The object is built whole before it is delivered, as the words have to be escaped and wrapped,
// so the path that writes straight into the caller's buffer is not taken.
vorlune_code vorlune_cheque_json(const char* number, size_t number_size, int16_t use_for_checks,
                                 const char* currency, size_t currency_size,
                                 vorlune_message_fn on_message, void* context,
                                 vorlune_output* output) {
  return vorlune::c_api::Cheque(number, number_size, use_for_checks, currency, currency_size, true,
                                on_message, context, output);
}

// Takes only words the library allocated. When the caller gave a buffer, the words of a plain call
// point into that buffer and must not come here. NULL is accepted, as by free itself, so the empty
// variant needs no check.
void vorlune_free(char* words) {
  std::free(words);
}

}  // extern "C"
