// Collects the benchmark runs and prints the one summary table, the command-line figures and
// the targets, all from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "contender.h"

namespace vorlune::bench {

struct Measurement {
  double ns_per_call = 0;  // the fastest repetition
  double median_ns = 0;    // the median and the slowest repetition: the spread
  double slowest_ns = 0;
  double allocs_per_call = 0;
  double message_boxes = 0;
  std::string error;  // non-empty when the benchmark stopped with an error
};

// One command-line run over a file of amounts, the best of several.
struct CliMeasurement {
  std::string command;  // as typed, e.g. "vorlune spell --currency"
  std::string core_id;  // the amounts row whose conversion the command runs
  std::string output;   // where standard output goes: "/dev/null", "a file" or "a pipe"
  std::size_t lines = 0;
  double best_seconds = 0;
  long peak_rss_kib = 0;             // of the best run
  long small_peak_rss_kib = 0;       // one run over a tenth of the lines, to show constant memory
  bool rss_includes_parent = false;  // measured without /usr/bin/time: an upper bound
  // For a run of cat writing a command's output bytes to a file: that command, whose file
  // target is a share of cat's rate.
  std::string baseline_of;
  std::string error;  // non-empty when the command failed
};

// A reporter that records every run by its registered name and prints one progress line per
// benchmark to standard error.
class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;

  const std::map<std::string, Measurement>& measurements() const noexcept { return measurements_; }

 private:
  std::map<std::string, Measurement> measurements_;
};

// Prints the machine line, the table of every catalogued row (ns per call, calls per second,
// allocations per call, throughput against ICU on the same workload: its currency job for the
// amounts, its spellout otherwise), the skipped
// contenders, the command-line lines and the targets with their verdicts.
void PrintSummary(std::ostream& out, const Settings& settings, const Catalog& catalog,
                  const std::map<std::string, Measurement>& measurements,
                  const std::vector<CliMeasurement>& cli);

}  // namespace vorlune::bench
