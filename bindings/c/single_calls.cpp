// vorlune_spell, vorlune_cheque and their JSON forms: one number, its words to the caller.
#include <array>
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

// Number texts are short and ASCII: widened on the stack, they cost no allocation.
constexpr std::size_t kShortNumber = 64;

class NumberText {
 public:
  explicit NumberText(std::string_view utf8) {
    if (utf8.size() <= kShortNumber && widen_ascii(utf8)) {
      view_ = TextView(short_.data(), utf8.size());
    } else {
      cli::decode_utf8_into(long_, utf8);
      view_ = long_;
    }
  }
  TextView view() const noexcept { return view_; }

 private:
  bool widen_ascii(std::string_view utf8) noexcept {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      if (byte >= 0x80) return false;
      short_[i] = byte;
    }
    return true;
  }

  std::array<char16_t, kShortNumber> short_;
  Text long_;
  TextView view_;
};

// Receives the words and writes them straight into the caller's storage when they are ASCII,
// which they are but for caller words beyond it; keeps them as UTF-16 otherwise.
class DirectWords {
 public:
  explicit DirectWords(vorlune_output& output) noexcept : output_(output) {}
  // Frees words that did not reach the caller (a failure after they were handed over).
  ~DirectWords() {
    if (kept_) release();
  }
  DirectWords(const DirectWords&) = delete;
  DirectWords& operator=(const DirectWords&) = delete;

  static bool receive(void* context, const TextView* pieces, std::size_t count) noexcept {
    return static_cast<DirectWords*>(context)->take(pieces, count);
  }

  // After the conversion: the words where the caller wants them.
  vorlune_code finish(bool empty_variant) {
    if (empty_variant) {
      release();
      return VORLUNE_OK;
    }
    if (too_small_) return VORLUNE_BUFFER_TOO_SMALL;
    if (!beyond_ascii_ && output_.words != nullptr) {
      kept_ = false;  // now the caller's
      return VORLUNE_OK;
    }
    std::string bytes;  // the empty text, or words beyond ASCII
    if (beyond_ascii_) cli::append_as_utf8(bytes, wide_);
    return deliver(bytes, output_);
  }

 private:
  bool take(const TextView* pieces, std::size_t count) noexcept {
    release();  // a converter may hand over its result again, as it then stands
    std::size_t total = 0;
    char16_t seen = 0;  // every unit or-ed together: ASCII when below 0x80
    for (std::size_t i = 0; i < count; ++i) {
      total += pieces[i].size();
      for (const char16_t unit : pieces[i]) seen |= unit;
    }
    if (seen >= 0x80) {
      beyond_ascii_ = true;
      return keep_words(&wide_, pieces, count);
    }
    if (count == 0) return true;
    char* destination = output_.buffer;
    if (destination == nullptr) {
      destination = static_cast<char*>(std::malloc(total + 1));
      if (destination == nullptr) return false;
      kept_ = true;
    } else if (output_.capacity < total + 1) {
      too_small_ = true;
      output_.size = total + 1;
      return true;
    }
    char* next = destination;
    for (std::size_t i = 0; i < count; ++i) next = narrow(pieces[i], next);
    *next = '\0';
    output_.words = destination;
    output_.size = total;
    return true;
  }

  // Copies ASCII units as bytes; returns the end of the copy.
  static char* narrow(TextView piece, char* destination) noexcept {
    const char16_t* units = piece.data();
    const std::size_t size = piece.size();
    for (std::size_t k = 0; k < size; ++k) destination[k] = static_cast<char>(units[k]);
    return destination + size;
  }

  // Drops what an earlier hand-over left.
  void release() noexcept {
    if (kept_) std::free(output_.words);
    kept_ = false;
    output_.words = nullptr;
    output_.size = 0;
    too_small_ = false;
    beyond_ascii_ = false;
    wide_.clear();
  }

  vorlune_output& output_;
  bool kept_ = false;  // output_.words is an allocation of ours
  bool too_small_ = false;
  bool beyond_ascii_ = false;
  Text wide_;
};

// Converts one number with prepared options and delivers its words or its JSON object.
template <class Options>
vorlune_code convert_one(const Options& options, std::string_view number, bool as_json,
                         vorlune_message_fn on_message, void* context, vorlune_output& output) {
  const NumberText number_text(number);
  MessageRelay relay(on_message, context, as_json);
  if (!as_json) {
    DirectWords words(output);
    const Outcome outcome =
        convert(options, number_text.view(), DirectWords::receive, &words, relay.sink());
    output.status = c_status(outcome.status);
    output.message_count = relay.count();
    if (relay.lost_any()) return VORLUNE_OUT_OF_MEMORY;
    return words.finish(outcome.status == Status::kEmpty);
  }
  Text words;
  const Outcome outcome = convert(options, number_text.view(), words, relay.sink());
  output.status = c_status(outcome.status);
  output.message_count = relay.count();
  if (relay.lost_any()) return VORLUNE_OUT_OF_MEMORY;
  std::string bytes;
  append_json_object(bytes, number_text.view(),
                     outcome.status == Status::kEmpty ? nullptr : &words, relay.json_members(),
                     outcome);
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
  if (!begin_output(output) || !is_valid_text(number, number_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return guarded([&] {
    const auto options = read_spell_options(letter_case, letter_case_size, use_currency, major,
                                            major_size, minor, minor_size);
    if (!options) return VORLUNE_INVALID_ARGUMENT;
    return convert_one(*options, text_argument(number, number_size), as_json, on_message,
                       context, *output);
  });
}

vorlune_code cheque(const char* number, size_t number_size, int16_t use_for_checks,
                    const char* currency, size_t currency_size, bool as_json,
                    vorlune_message_fn on_message, void* context,
                    vorlune_output* output) noexcept {
  if (!begin_output(output) || !is_valid_text(number, number_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return guarded([&] {
    const auto options = read_cheque_options(use_for_checks, currency, currency_size);
    if (!options) return VORLUNE_INVALID_ARGUMENT;
    return convert_one(*options, text_argument(number, number_size), as_json, on_message,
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
  try {
    auto options = vorlune::c_api::read_spell_options(letter_case, letter_case_size,
                                                      use_currency, major, major_size, minor,
                                                      minor_size);
    return options ? new vorlune_speller{std::move(*options)} : nullptr;
  } catch (...) {
    return nullptr;
  }
}

vorlune_speller* vorlune_speller_new_cheque(int16_t use_for_checks, const char* currency,
                                            size_t currency_size) {
  try {
    auto options = vorlune::c_api::read_cheque_options(use_for_checks, currency, currency_size);
    return options ? new vorlune_speller{std::move(*options)} : nullptr;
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
