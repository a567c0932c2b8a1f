/*
 * Converts one number and reports the result through a vorlune_output. Both ConvertOne overloads
 * share a template with three paths: words written straight into the caller's buffer, words
 * received through DirectWords when there is no buffer, and words gathered first to be wrapped in
 * a JSON object. Each path sets the status and message count before it looks for a lost box, so
 * both are filled even when that makes the call fail. BeginOutput has to run first, since some
 * returns leave words and size untouched.
 */
#include "one_number.h"

#include <string>

#include "common/widened_text.h"
#include "message_relay.h"
#include "output/json_lines.h"
#include "words_delivery.h"

namespace vorlune::c_api {
namespace {

// Converts one number with prepared options and delivers its words or its JSON object.
template <class Options>
vorlune_code ConvertWithOptions(const Options& options, std::string_view number, bool as_json,
                                vorlune_message_fn on_message, void* context,
                                vorlune_output& output) {
  const vorlune::detail::WidenedText number_text(number);
  MessageRelay relay(on_message, context, as_json);
  if (!as_json && output.buffer != nullptr) {
    // Straight into the caller's buffer, with room kept for the terminator.
    std::size_t size = 0;
    // The 32 bytes of "One Dollar and Twenty Five Cents" with a capacity of 32 get room for 31, so
    // nothing is written and the call reports a needed size of 33.
    const Outcome outcome =
        Convert(options, number_text.view(), output.buffer,
                output.capacity == 0 ? 0 : output.capacity - 1, size, relay.Sink());
    output.status = CStatus(outcome.status);
    output.message_count = relay.count();
    if (relay.lost_any()) return relay.failure();
    // Words stay NULL here, which tells the empty variant from an empty text, whose words point at
    // the buffer with size 0.
    if (outcome.status == Status::kEmpty) return VORLUNE_OK;
    if (output.capacity < size + 1) {
      output.size = size + 1;
      return VORLUNE_BUFFER_TOO_SMALL;
    }
    output.buffer[size] = '\0';
    output.words = output.buffer;
    output.size = size;
    return VORLUNE_OK;
  }
  if (!as_json) {
    DirectWords words(output);
    const Outcome outcome =
        Convert(options, number_text.view(), DirectWords::Receive, &words, relay.Sink());
    output.status = CStatus(outcome.status);
    output.message_count = relay.count();
    if (relay.lost_any()) return relay.failure();
    return words.Finish(outcome.status == Status::kEmpty);
  }
  Text words;
  const Outcome outcome = Convert(options, number_text.view(), words, relay.Sink());
  output.status = CStatus(outcome.status);
  output.message_count = relay.count();
  if (relay.lost_any()) return relay.failure();
  std::string bytes;
  const TextView input = number_text.view();
  const TextView held = words;
  AppendJsonObject(bytes, &input, outcome.status == Status::kEmpty ? nullptr : &held,
                   relay.json_members(), JsonStatusWord(outcome));
  return Deliver(bytes, output);
}

}  // namespace

// Resets what the call reports, so that an early return leaves no stale words.
bool BeginOutput(vorlune_output* output) noexcept {
  if (output == nullptr) return false;
  // The buffer and capacity are the caller's inputs and are left alone.
  output->words = nullptr;
  output->size = 0;
  output->status = VORLUNE_STATUS_TEXT;
  output->message_count = 0;
  return true;
}

vorlune_code ConvertOne(const SpellOptions& options, std::string_view number, bool as_json,
                        vorlune_message_fn on_message, void* context, vorlune_output& output) {
  return ConvertWithOptions(options, number, as_json, on_message, context, output);
}

vorlune_code ConvertOne(const ChequeOptions& options, std::string_view number, bool as_json,
                        vorlune_message_fn on_message, void* context, vorlune_output& output) {
  return ConvertWithOptions(options, number, as_json, on_message, context, output);
}

}  // namespace vorlune::c_api
