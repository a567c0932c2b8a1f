// The JSON object `vorlune spell --json` and `vorlune cheque --json` print for one input.
#pragma once

#include <string>
#include <string_view>

#include "vorlune/types.h"

namespace vorlune::c_api {

// "ok", "message" (a box was shown) or "too-big": the object's "status" member.
std::string_view status_word(const Outcome& outcome) noexcept;

// Appends {"input": ..., "result": ..., "messages": [...], "status": ...} without a newline;
// `result` is null for the empty variant, `message_members` the boxes' objects, ", "-separated.
// Throws only std::bad_alloc.
void append_json_object(std::string& out, TextView input, const Text* result,
                        std::string_view message_members, const Outcome& outcome);

}  // namespace vorlune::c_api
