// vorlune_spell, vorlune_cheque and their JSON forms: one number, its words to the caller.
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "c_boundary.h"
#include "conversion.h"
#include "json_object.h"
#include "message_relay.h"
#include "text_encoding.h"  // the CLI's UTF-8 readers and writers
#include "vorlune/vorlune.h"

namespace vorlune::c_api {
namespace {

// Puts `bytes` where the caller asked: its buffer when it fits, else a new allocation when it
// gave none.
vorlune_code deliver(const std::string& bytes, vorlune_output& output) noexcept {
  const std::size_t needed = bytes.size() + 1;
  if (output.buffer != nullptr) {
    if (output.capacity < needed) {
      output.size = needed;
      return VORLUNE_BUFFER_TOO_SMALL;
    }
    std::memcpy(output.buffer, bytes.c_str(), needed);
    output.words = output.buffer;
  } else {
    output.words = static_cast<char*>(std::malloc(needed));
    if (output.words == nullptr) return VORLUNE_OUT_OF_MEMORY;
    std::memcpy(output.words, bytes.c_str(), needed);
  }
  output.size = bytes.size();
  return VORLUNE_OK;
}

// Converts one number with prepared options and delivers its words or its JSON object.
template <class Options>
vorlune_code convert_one(const Options& options, std::string_view number, bool as_json,
                         vorlune_message_fn on_message, void* context, vorlune_output& output) {
  Text number_text;
  cli::decode_utf8_into(number_text, number);
  MessageRelay relay(on_message, context, as_json);
  Text words;
  const Outcome outcome = convert(options, number_text, words, relay.sink());
  output.status = c_status(outcome.status);
  output.message_count = relay.count();
  if (relay.lost_any()) return VORLUNE_OUT_OF_MEMORY;

  const bool empty_variant = outcome.status == Status::kEmpty;
  std::string bytes;
  if (as_json) {
    append_json_object(bytes, number_text, empty_variant ? nullptr : &words,
                       relay.json_members(), outcome);
  } else if (empty_variant) {
    return VORLUNE_OK;
  } else {
    cli::append_as_utf8(bytes, words);
  }
  return deliver(bytes, output);
}

// Resets what the call reports, so that an early return leaves no stale words.
bool begin_output(vorlune_output* output) noexcept {
  if (output == nullptr) return false;
  output->words = nullptr;
  output->size = 0;
  output->status = VORLUNE_STATUS_TEXT;
  output->message_count = 0;
  return true;
}

vorlune_code spell(const char* number, size_t number_size, const char* letter_case,
                   size_t letter_case_size, int16_t use_currency, const char* major,
                   size_t major_size, const char* minor, size_t minor_size, bool as_json,
                   vorlune_message_fn on_message, void* context,
                   vorlune_output* output) noexcept {
  if (!begin_output(output) || !is_valid_text(number, number_size) ||
      !is_valid_text(letter_case, letter_case_size) || !is_valid_text(major, major_size) ||
      !is_valid_text(minor, minor_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return guarded([&] {
    const SpellOptions options = read_spell_options(
        text_argument(letter_case, letter_case_size), use_currency,
        text_argument(major, major_size), text_argument(minor, minor_size));
    return convert_one(options, text_argument(number, number_size), as_json, on_message,
                       context, *output);
  });
}

vorlune_code cheque(const char* number, size_t number_size, int16_t use_for_checks,
                    const char* currency, size_t currency_size, bool as_json,
                    vorlune_message_fn on_message, void* context,
                    vorlune_output* output) noexcept {
  if (!begin_output(output) || !is_valid_text(number, number_size) ||
      !is_valid_text(currency, currency_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return guarded([&] {
    const ChequeOptions options =
        read_cheque_options(use_for_checks, text_argument(currency, currency_size));
    return convert_one(options, text_argument(number, number_size), as_json, on_message,
                       context, *output);
  });
}

}  // namespace
}  // namespace vorlune::c_api

// A speller is the options of one of the two calls.
struct vorlune_speller {
  std::variant<vorlune::c_api::SpellOptions, vorlune::c_api::ChequeOptions> options;
};

namespace vorlune::c_api {
namespace {

vorlune_code convert_with(const vorlune_speller* speller, const char* number,
                          size_t number_size, bool as_json, vorlune_messages* messages,
                          vorlune_output* output) noexcept {
  if (!begin_output(output) || speller == nullptr || !is_valid_text(number, number_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  const vorlune_message_fn on_message = messages == nullptr ? nullptr : vorlune_messages_collect;
  return guarded([&] {
    return std::visit(
        [&](const auto& options) {
          return convert_one(options, text_argument(number, number_size), as_json, on_message,
                             messages, *output);
        },
        speller->options);
  });
}

}  // namespace
}  // namespace vorlune::c_api

extern "C" {

vorlune_code vorlune_spell(const char* number, size_t number_size, const char* letter_case,
                           size_t letter_case_size, int16_t use_currency, const char* major,
                           size_t major_size, const char* minor, size_t minor_size,
                           vorlune_message_fn on_message, void* context,
                           vorlune_output* output) {
  return vorlune::c_api::spell(number, number_size, letter_case, letter_case_size, use_currency,
                               major, major_size, minor, minor_size, false, on_message, context,
                               output);
}

vorlune_code vorlune_spell_json(const char* number, size_t number_size, const char* letter_case,
                                size_t letter_case_size, int16_t use_currency,
                                const char* major, size_t major_size, const char* minor,
                                size_t minor_size, vorlune_message_fn on_message,
                                void* context, vorlune_output* output) {
  return vorlune::c_api::spell(number, number_size, letter_case, letter_case_size, use_currency,
                               major, major_size, minor, minor_size, true, on_message, context,
                               output);
}

vorlune_code vorlune_cheque(const char* number, size_t number_size, int16_t use_for_checks,
                            const char* currency, size_t currency_size,
                            vorlune_message_fn on_message, void* context,
                            vorlune_output* output) {
  return vorlune::c_api::cheque(number, number_size, use_for_checks, currency, currency_size,
                                false, on_message, context, output);
}

vorlune_code vorlune_cheque_json(const char* number, size_t number_size, int16_t use_for_checks,
                                 const char* currency, size_t currency_size,
                                 vorlune_message_fn on_message, void* context,
                                 vorlune_output* output) {
  return vorlune::c_api::cheque(number, number_size, use_for_checks, currency, currency_size,
                                true, on_message, context, output);
}

vorlune_speller* vorlune_speller_new_spell(const char* letter_case, size_t letter_case_size,
                                           int16_t use_currency, const char* major,
                                           size_t major_size, const char* minor,
                                           size_t minor_size) {
  using namespace vorlune::c_api;
  if (!is_valid_text(letter_case, letter_case_size) || !is_valid_text(major, major_size) ||
      !is_valid_text(minor, minor_size)) {
    return nullptr;
  }
  try {
    return new vorlune_speller{read_spell_options(text_argument(letter_case, letter_case_size),
                                                  use_currency, text_argument(major, major_size),
                                                  text_argument(minor, minor_size))};
  } catch (...) {
    return nullptr;
  }
}

vorlune_speller* vorlune_speller_new_cheque(int16_t use_for_checks, const char* currency,
                                            size_t currency_size) {
  using namespace vorlune::c_api;
  if (!is_valid_text(currency, currency_size)) return nullptr;
  try {
    return new vorlune_speller{
        read_cheque_options(use_for_checks, text_argument(currency, currency_size))};
  } catch (...) {
    return nullptr;
  }
}

void vorlune_speller_free(vorlune_speller* speller) {
  delete speller;
}

vorlune_code vorlune_speller_convert(const vorlune_speller* speller, const char* number,
                                     size_t number_size, vorlune_messages* messages,
                                     vorlune_output* output) {
  return vorlune::c_api::convert_with(speller, number, number_size, false, messages, output);
}

vorlune_code vorlune_speller_convert_json(const vorlune_speller* speller, const char* number,
                                          size_t number_size, vorlune_messages* messages,
                                          vorlune_output* output) {
  return vorlune::c_api::convert_with(speller, number, number_size, true, messages, output);
}

void vorlune_free(char* words) {
  std::free(words);
}

}  // extern "C"
