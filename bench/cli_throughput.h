// Times the vorlune command over a file of amounts, as a batch job would run it.
#pragma once

#include <vector>

#include "contender.h"
#include "summary_table.h"

namespace vorlune::bench {

// Writes the first settings.cli_lines amounts (one a line) to a temporary file and runs
// "vorlune spell --currency" and "vorlune cheque" on it, standard output to /dev/null, to a
// file and through a pipe that this program reads, the best of settings.cli_runs runs each
// (all of them taking turns), plus one run over a tenth of the lines for the peak resident set
// size; then cat writing each command's output bytes to a file the same number of times, the
// rate the kernel allows for those bytes. Empty when settings.cli_path is empty. The temporary
// files are removed.
std::vector<CliMeasurement> MeasureCli(const Settings& settings, const Workload& amounts);

// Writes `lines` amounts, one a line, to `path` (the workload over again when it has fewer).
// False when the file cannot be written.
bool WriteAmounts(const std::string& path, const Workload& amounts, std::size_t lines);

}  // namespace vorlune::bench
