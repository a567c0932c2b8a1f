// One number through a call's options, its words or JSON object delivered to the caller.
#pragma once

#include <string_view>

#include "conversion.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {

// Resets what the call reports, so that an early return leaves no stale words; false when
// there is no output.
bool BeginOutput(vorlune_output* output) noexcept;

// Converts `number` and delivers its words (or, with `as_json`, the CLI's JSON object) into
// `output`, its boxes to `on_message`. Throw only std::bad_alloc.
vorlune_code ConvertOne(const SpellOptions& options, std::string_view number, bool as_json,
                        vorlune_message_fn on_message, void* context, vorlune_output& output);
vorlune_code ConvertOne(const ChequeOptions& options, std::string_view number, bool as_json,
                        vorlune_message_fn on_message, void* context, vorlune_output& output);

}  // namespace vorlune::c_api
