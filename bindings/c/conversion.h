// One conversion for the C API: options read once from UTF-8, a number in, its words out.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "output/result_words.h"
#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/vorlune_c.h"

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

// Reads the options of a C call, UTF-8 texts as (pointer, length) with ill-formed sequences as
// U+FFFD; nullopt when a text is a NULL pointer with a nonzero length. Throw only
// std::bad_alloc.
std::optional<SpellOptions> ReadSpellOptions(const char* letter_case, std::size_t letter_case_size,
                                             Flag use_currency, const char* major,
                                             std::size_t major_size, const char* minor,
                                             std::size_t minor_size);
std::optional<ChequeOptions> ReadChequeOptions(Flag use_for_checks, const char* currency,
                                               std::size_t currency_size);

// Converts `number`, handing its words to `receive` (see vorlune::ResultReceiver) and showing
// its boxes on `sink`. Throw only std::bad_alloc.
Outcome Convert(const SpellOptions& options, TextView number, ResultReceiver receive, void* context,
                const MessageSink& sink);
Outcome Convert(const ChequeOptions& options, TextView number, ResultReceiver receive,
                void* context, const MessageSink& sink);

// Converts `number`, writing its words in UTF-8 straight into `buffer` of `capacity` bytes when
// they fit (no terminator); `size` receives their length in bytes either way.
Outcome Convert(const SpellOptions& options, TextView number, char* buffer, std::size_t capacity,
                std::size_t& size, const MessageSink& sink);
Outcome Convert(const ChequeOptions& options, TextView number, char* buffer, std::size_t capacity,
                std::size_t& size, const MessageSink& sink);

// The same as convert, leaving the words in `words` (empty for the empty variant).
template <class Options>
Outcome Convert(const Options& options, TextView number, Text& words, const MessageSink& sink) {
  ResultWords received;
  received.BeginText(words);
  const Outcome outcome = Convert(options, number, ResultWords::Receive, &received, sink);
  if (outcome.status == Status::kEmpty) words.clear();
  return outcome;
}

// The C form of a status.
constexpr vorlune_status CStatus(Status status) noexcept {
  if (status == Status::kEmpty) return VORLUNE_STATUS_EMPTY;
  if (status == Status::kTooBig) return VORLUNE_STATUS_TOO_BIG;
  return VORLUNE_STATUS_TEXT;
}

}  // namespace vorlune::c_api
