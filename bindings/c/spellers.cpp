// Prepared spellers: a call's options read once, shared by every thread.
#include <utility>
#include <variant>

#include "c_boundary.h"
#include "conversion.h"
#include "one_number.h"
#include "vorlune/vorlune_c.h"

// A speller is the options of one of the two calls.
struct vorlune_speller {
  // The alternative held decides which converter runs. Conversion only reads it, so threads may
  // share a speller as long as each has its own request.
  std::variant<vorlune::c_api::SpellOptions, vorlune::c_api::ChequeOptions> options;
};

extern "C" {

// Gives NULL both for a bad text argument and when memory runs out; the caller cannot tell the two
// apart.
vorlune_speller* vorlune_speller_new_spell(const char* letter_case, size_t letter_case_size,
                                           int16_t use_currency, const char* major,
                                           size_t major_size, const char* minor,
                                           size_t minor_size) {
  try {
    auto options = vorlune::c_api::ReadSpellOptions(letter_case, letter_case_size, use_currency,
                                                    major, major_size, minor, minor_size);
    return options ? new vorlune_speller{std::move(*options)} : nullptr;
  } catch (...) {
    return nullptr;
  }
}

vorlune_speller* vorlune_speller_new_cheque(int16_t use_for_checks, const char* currency,
                                            size_t currency_size) {
  try {
    auto options = vorlune::c_api::ReadChequeOptions(use_for_checks, currency, currency_size);
    return options ? new vorlune_speller{std::move(*options)} : nullptr;
  } catch (...) {
    return nullptr;
  }
}

// No thread may still be converting with the speller, because conversions read its options in
// place.
void vorlune_speller_free(vorlune_speller* speller) {
  delete speller;
}

vorlune_code vorlune_speller_convert(vorlune_request* request, const char* number) {
  using namespace vorlune::c_api;
  // The request is tested before its output is touched, and the output is reset before the speller
  // and number are checked, so those refusals leave no stale words.
  if (request == nullptr || !BeginOutput(&request->output) || request->speller == nullptr ||
      !IsValidText(number, request->number_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  vorlune_messages* messages = request->messages;
  // Without a list the boxes are only counted. With one, MessageRelay recognises this very
  // function and compares the list's losses before and after the call.
  const vorlune_message_fn on_message = messages == nullptr ? nullptr : vorlune_messages_collect;
  return Guarded([&] {
    return std::visit(
        [&](const auto& options) {
          return ConvertOne(options, TextArgument(number, request->number_size),
                            request->as_json != 0, on_message, messages, request->output);
        },
        request->speller->options);
  });
}

}  // extern "C"
