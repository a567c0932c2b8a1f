/*
 * Builds the JSON object of one input by appending to the caller's string, its status word taken
 * from the outcome.
 */
#include "json_object.h"

#include "text_encoding.h"  // the CLI's JSON string writer, so that both write the same bytes

namespace vorlune::c_api {

std::string_view status_word(const Outcome& outcome) noexcept {
  // Tested first, so a shown box wins over a number that is too big.
  if (outcome.message_shown) return "message";
  if (outcome.status == Status::kTooBig) return "too-big";
  return "ok";
}

void append_json_object(std::string& out, TextView input, const Text* result,
                        std::string_view message_members, const Outcome& outcome) {
  out += "{\"input\": ";
  cli::append_json_string(out, input);
  out += ", \"result\": ";
  if (result == nullptr) {
    out += "null";
  } else {
    cli::append_json_string(out, *result);
  }
  out += ", \"messages\": [";
  // Copied as it stands, so the members must already be escaped JSON.
  out += message_members;
  out += "], \"status\": \"";
  out += status_word(outcome);
  out += "\"}";
}

}  // namespace vorlune::c_api
