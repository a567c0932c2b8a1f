// The message box a version-2 procedure shows when its trap catches a failure.
#pragma once

#include "common/error.h"
#include "common/report.h"

namespace vorlune::v2::detail {

enum class Procedure { fchange, NumberToWord, AddTMBT, DoNumber, DoDecimal, GetLenDeci };

// Shows the report of `record` for `procedure` on `sink` (icon 16). fchange reports error 13 as
// the invalid-number box titled "Error." and every other failure under "Unknown Error."; the
// other procedures report every failure under "Unknown Error". The general text names the
// procedure, the error number and its description on lines broken by single carriage returns.
// Never throws; no allocation.
void ReportFailure(const ReportSink& sink, Procedure procedure, const ErrorRecord& record) noexcept;

}  // namespace vorlune::v2::detail
