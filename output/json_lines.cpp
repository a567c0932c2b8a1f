/*
 * Builds the JSON object by plain appending, with AppendJsonString doing the escaping of texts.
 */
#include "output/json_lines.h"

#include "output/json_string.h"

namespace vorlune {

std::string_view JsonStatusWord(const Outcome& outcome) noexcept {
  // Tested first, so a shown message wins over a too-big status.
  if (outcome.message_shown) return "message";
  if (outcome.status == Status::kTooBig) return "too-big";
  return "ok";
}

void AppendJsonMessage(std::string& members, const MessageBox& box) {
  if (!members.empty()) members += ", ";
  members += "{\"text\": ";
  AppendJsonString(members, box.text);
  members += ", \"title\": ";
  AppendJsonString(members, box.title);
  members += ", \"icon\": ";
  members += std::to_string(box.icon);
  members += '}';
}

namespace {

// A pointer to an empty text gives "", only a null pointer gives null.
void AppendJsonStringOrNull(std::string& out, const TextView* text) {
  if (text == nullptr) {
    out += "null";
  } else {
    AppendJsonString(out, *text);
  }
}

}  // namespace

// `message_members` and `status` go in unescaped, so they must already be fit for JSON. If an
// append throws, `out` keeps the part written so far.
void AppendJsonObject(std::string& out, const TextView* input, const TextView* result,
                      std::string_view message_members, std::string_view status) {
  out += "{\"input\": ";
  AppendJsonStringOrNull(out, input);
  out += ", \"result\": ";
  AppendJsonStringOrNull(out, result);
  out += ", \"messages\": [";
  out += message_members;
  out += "], \"status\": \"";
  out += status;
  out += "\"}";
}

}  // namespace vorlune
