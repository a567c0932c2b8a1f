// The one error report of version 1's fChange, which also covers its group speller.
#pragma once

#include "common/error.h"
#include "common/fixed_text.h"
#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune::v1::detail {

// What the report shows: the description never comes near the room left by the fixed parts
// (19 units of the label, at most 11 of the number), and a longer one is cut to fit.
using ReportText = FixedText<128>;

// The report's text: "Unable to evaluate Number" for error 13; otherwise the description,
// "  Error Number is: " and the number. Never throws; no allocation.
ReportText ReportMessage(const ErrorRecord& record) noexcept;

// Shows the report of `record` on `sink` (icon 64), titled "Sorry." for error 13 and "Unknown
// Error" otherwise, after storing its text in `sErrorMessage` (left empty when even that copy
// fails: better no text than the text of an earlier failure). Never throws.
void ReportFailure(const MessageSink& sink, const ErrorRecord& record,
                   Text& sErrorMessage) noexcept;

}  // namespace vorlune::v1::detail
