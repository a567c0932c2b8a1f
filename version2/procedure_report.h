// The message box a version-2 procedure shows when its trap catches a failure.
#pragma once

#include "common/error.h"
#include "common/report.h"

namespace vorlune::v2::detail {

// The driver's name: its reports differ from those of the procedures it calls.
inline constexpr TextView kDriverName = u"fchange";

// Shows the report of `record` for the procedure named `procedure` on `sink` (icon 16). The
// driver reports error 13 as the invalid-number box titled "Error." and every other failure
// under "Unknown Error."; every other procedure reports every failure under "Unknown Error".
// The general text names the procedure, the error number and its description on lines broken
// by single carriage returns. Never throws; no allocation.
void ReportFailure(const ReportSink& sink, TextView procedure, const ErrorRecord& record) noexcept;

}  // namespace vorlune::v2::detail
