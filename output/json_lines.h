// The JSON object that `vorlune spell --json` and `vorlune cheque --json` print for one input
// and the C API's JSON forms return, written in one place so that they stay the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune {

// "ok", "message" (a box was shown) or "too-big": the object's "status" member.
std::string_view JsonStatusWord(const Outcome& outcome) noexcept;

// Appends `box` as {"text": ..., "title": ..., "icon": N} to the members of a "messages" array,
// after ", " when `members` holds one already. Throws only std::bad_alloc.
void AppendJsonMessage(std::string& members, const MessageBox& box);

// Appends {"input": ..., "result": ..., "messages": [...], "status": ...} without a newline;
// `input` is null for a line that was not read, `result` for the empty variant or no result,
// `message_members` what AppendJsonMessage made. Throws only std::bad_alloc.
void AppendJsonObject(std::string& out, const TextView* input, const TextView* result,
                      std::string_view message_members, std::string_view status);

}  // namespace vorlune
