/*
 * Builds the JSON object for one input: message boxes are first gathered into a member list, which
 * append_json_object then sets between brackets.
 */
#include "common/json_lines.h"

#include "common/text_encoding.h"

namespace vorlune {

// A shown message takes precedence over kTooBig.
std::string_view json_status_word(const Outcome& outcome) noexcept {
  if (outcome.message_shown) return "message";
  if (outcome.status == Status::kTooBig) return "too-big";
  return "ok";
}

// The separator precedes each member but the first, so repeated calls on one string build the
// list.
void append_json_message(std::string& members, const MessageBox& box) {
  if (!members.empty()) members += ", ";
  members += "{\"text\": ";
  append_json_string(members, box.text);
  members += ", \"title\": ";
  append_json_string(members, box.title);
  members += ", \"icon\": ";
  members += std::to_string(box.icon);
  members += '}';
}

// message_members and status are copied unescaped, so they must already be valid JSON content.
void append_json_object(std::string& out, TextView input, const TextView* result,
                        std::string_view message_members, std::string_view status) {
  out += "{\"input\": ";
  append_json_string(out, input);
  out += ", \"result\": ";
  if (result == nullptr) {
    out += "null";
  } else {
    append_json_string(out, *result);
  }
  out += ", \"messages\": [";
  out += message_members;
  out += "], \"status\": \"";
  out += status;
  out += "\"}";
}

}  // namespace vorlune
