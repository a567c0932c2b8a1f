// One conversion for the C API: options read once from UTF-8, a number in, its words out.
#pragma once

#include <string_view>

#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/vorlune.h"

namespace vorlune::c_api {

// The options of vorlune_spell, as version 2 takes them.
struct SpellOptions {
  Text letter_case;
  Flag use_currency = kFalse;
  Text major_word;
  Text minor_word;
};

// The options of vorlune_cheque, as version 1 takes them.
struct ChequeOptions {
  Flag use_for_checks = kFalse;
  Text currency_word;
};

// Reads UTF-8 options (ill-formed sequences as U+FFFD). Throw only std::bad_alloc.
SpellOptions read_spell_options(std::string_view letter_case, Flag use_currency,
                                std::string_view major_word, std::string_view minor_word);
ChequeOptions read_cheque_options(Flag use_for_checks, std::string_view currency_word);

// Converts `number`, leaving its words in `words` (replaced; empty for the empty variant) and
// showing its boxes on `sink`. Throw only std::bad_alloc.
Outcome convert(const SpellOptions& options, TextView number, Text& words,
                const MessageSink& sink);
Outcome convert(const ChequeOptions& options, TextView number, Text& words,
                const MessageSink& sink);

// The C form of a status.
constexpr vorlune_status c_status(Status status) noexcept {
  if (status == Status::kEmpty) return VORLUNE_STATUS_EMPTY;
  if (status == Status::kTooBig) return VORLUNE_STATUS_TOO_BIG;
  return VORLUNE_STATUS_TEXT;
}

}  // namespace vorlune::c_api
