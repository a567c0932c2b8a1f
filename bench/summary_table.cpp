/*
 * Turns benchmark runs into measurements and prints them as one report. ReportRuns fills a map
 * keyed by workload, a slash and contender id while the benchmarks run; PrintSummary later reads
 * that map, the catalogue and the command-line results to write the table, the CLI lines and the
 * verdicts. Times are held as nanoseconds per call, so a throughput ratio is the other side's time
 * divided by the contender's own. FindMeasurement stands between the map and nearly every ratio,
 * handing back null for a result that cannot be divided by.
 */
#include "summary_table.h"

#include <unicode/uversion.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace vorlune::bench {
namespace {

// The pattern must consume exactly one double. snprintf cuts off text that would not fit in the 64
// bytes and still terminates it.
std::string Format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// The unit is chosen before rounding: 4200000 gives "4.20 M" and 52300 gives "52.3 k", while
// 999999 stays in the lower band and reads "1000.0 k".
std::string FormatRate(double per_second) {
  if (per_second >= 1e6) return Format("%.2f M", per_second / 1e6);
  if (per_second >= 1e3) return Format("%.1f k", per_second / 1e3);
  return Format("%.0f", per_second);
}

std::string FormatNs(double ns) {
  return ns >= 10000 ? Format("%.0f", ns) : Format("%.1f", ns);
}

// Decimals grow as the ratio shrinks, so that very slow contenders keep some significant digits:
// 0.00125 prints in full, where two decimals would show it as zero.
std::string FormatRatio(double ratio) {
  if (ratio >= 100) return Format("%.0f×", ratio);
  if (ratio >= 10) return Format("%.1f×", ratio);
  if (ratio >= 0.1) return Format("%.2f×", ratio);
  return Format("%.5f×", ratio);
}

// Takes the first "model name" entry, since the file repeats it per logical CPU. Where
// /proc/cpuinfo cannot be opened or has no such entry, the loop finds nothing and the fallback
// text is returned.
std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown CPU";
}

// "+2% / +9%": the median and the slowest repetition over the fastest.
std::string FormatSpread(const Measurement& m) {
  // Both figures stay 0 when no median or slowest aggregate was recorded, as with a single
  // repetition; the cell is then left blank instead of showing -100%.
  if (m.median_ns <= 0 || m.slowest_ns <= 0) return "";
  return Format("+%.0f%%", (m.median_ns / m.ns_per_call - 1) * 100) + " / " +
         Format("+%.0f%%", (m.slowest_ns / m.ns_per_call - 1) * 100);
}

// Null stands for three cases alike: not run, stopped with an error, or no positive time. A
// non-null result therefore has a time that callers can divide by. The pointer refers into the
// map, so it lasts only as long as that entry does.
const Measurement* FindMeasurement(const std::map<std::string, Measurement>& measurements,
                                   const std::string& workload, const std::string& id) {
  const auto it = measurements.find(workload + "/" + id);
  if (it == measurements.end() || !it->second.error.empty() || it->second.ns_per_call <= 0) {
    return nullptr;
  }
  return &it->second;
}

// A ratio for a verdict: three decimals below 10, so that a figure just short of its need never
// reads as equal.
std::string FormatVerdictRatio(double ratio) {
  return ratio < 10 ? Format("%.3f×", ratio) : FormatRatio(ratio);
}

// One verdict line: "PASS" or "MISS", the figure and what it is held against; the same ratio on
// a second workload after it when given, for information.
void PrintTarget(std::ostream& out, const std::string& what, const Measurement* numerator,
                 const Measurement* denominator, double need, const std::string& unit,
                 const Measurement* beside_numerator = nullptr,
                 const Measurement* beside_denominator = nullptr) {
  // Either pointer may be the null of FindMeasurement, so a failed contender is reported here in
  // the same way as one that was filtered out.
  if (numerator == nullptr || denominator == nullptr) {
    out << "  n/a   " << what << ": a contender is missing from this run\n";
    return;
  }
  // The names refer to throughput, so the times are divided the other way round: with 200 ns for
  // the numerator and 2200 ns for the denominator the ratio is 11, which passes a need of 11
  // because equality counts.
  const double ratio = denominator->ns_per_call / numerator->ns_per_call;
  out << "  " << (ratio >= need ? "PASS" : "MISS") << "  " << what << ": "
      << FormatVerdictRatio(ratio) << " (need " << FormatRatio(need) << unit << ")";
  // The label is fixed, so the beside pair has to come from the payments workload. It never
  // affects the verdict, and it is dropped when either half is null.
  if (beside_numerator != nullptr && beside_denominator != nullptr) {
    out << "; payments "
        << FormatVerdictRatio(beside_denominator->ns_per_call / beside_numerator->ns_per_call);
  }
  out << "\n";
}

// The command line's targets: to /dev/null at least 0.75 of the core's calls/s; to a file at
// least 0.6 of the rate at which cat writes the same bytes to a file in the same run (the
// kernel's write dominates there, so the core's own rate would make the target fall as the
// core gets faster); memory that does not grow with the input.
void PrintCliTargets(std::ostream& out, const std::map<std::string, Measurement>& measurements,
                     const std::vector<CliMeasurement>& cli) {
  for (const CliMeasurement& run : cli) {
    // Runs of cat get no verdict of their own; they are looked up below by the command they stand
    // beside.
    if (!run.baseline_of.empty()) continue;
    if (!run.error.empty()) {
      out << "  n/a   " << run.command << " to " << run.output << ": not measured\n";
      continue;
    }
    // Only these two outputs have targets, so a run into a pipe passes through without a line
    // here.
    if (run.output == "/dev/null") {
      const Measurement* core = FindMeasurement(measurements, "amounts", run.core_id);
      if (core == nullptr) continue;
      // Lines per second times the core's seconds per call. For example, 1000000 lines in 0.25 s
      // are 4000000 a second; at 200 ns a call the core does 5000000, and the ratio is 0.8.
      const double ratio =
          static_cast<double>(run.lines) / run.best_seconds * core->ns_per_call / 1e9;
      out << "  " << (ratio >= 0.75 ? "PASS" : "MISS") << "  " << run.command
          << " to /dev/null vs core calls/s: " << Format("%.3f", ratio) << " (need 0.750)\n";
    } else if (run.output == "a file") {
      const auto cat = std::find_if(cli.begin(), cli.end(), [&](const CliMeasurement& other) {
        return other.baseline_of == run.command;
      });
      if (cat == cli.end() || !cat->error.empty()) {
        out << "  n/a   " << run.command << " to a file vs cat: cat was not measured\n";
      } else {
        // Both runs write the same bytes, so the rate ratio is just the inverse ratio of times:
        // 0.3 s for cat against 0.4 s for the command gives 0.75.
        const double ratio = cat->best_seconds / run.best_seconds;
        out << "  " << (ratio >= 0.6 ? "PASS" : "MISS") << "  " << run.command
            << " to a file vs cat writing the same bytes: " << Format("%.3f", ratio)
            << " (need 0.600)\n";
      }
      // Constant memory: ten times the lines may not need noticeably more memory; the slack
      // covers the allocator's and the kernel's page-granular bookkeeping.
      const bool constant =
          run.peak_rss_kib <= run.small_peak_rss_kib + run.small_peak_rss_kib / 10 + 512;
      // With 4000 KiB for the small run the limit is 4000 + 400 + 512 = 4912 KiB. This line sits
      // outside the cat comparison, so memory is judged even when cat was not measured.
      out << "  " << (constant ? "PASS" : "MISS") << "  " << run.command << " memory: peak RSS "
          << run.peak_rss_kib << " KiB for " << run.lines << " lines, " << run.small_peak_rss_kib
          << " KiB for " << run.lines / 10 << "\n";
    }
  }
}

}  // namespace

// Returning true lets the benchmarks proceed. The context is ignored because PrintSummary writes
// its own machine line.
bool SummaryReporter::ReportContext(const Context&) {
  return true;
}

// May be called many times, and one benchmark's figures can arrive as separate runs, so each
// branch updates its part of the entry without losing what another has stored.
void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // This name is the map key, so a benchmark must be registered as workload/id for
    // FindMeasurement and the table to find it.
    const std::string& name = run.run_name.function_name;
    // The median and the slowest repetition come as aggregates beside the fastest.
    if (run.run_type == Run::RT_Aggregate && !run.error_occurred &&
        (run.aggregate_name == kMedianStatistic || run.aggregate_name == kSlowestStatistic)) {
      // Creates the entry if the spread arrives before the fastest time; ns_per_call is then 0 for
      // the moment, which FindMeasurement treats as missing.
      Measurement& spread = measurements_[name];
      (run.aggregate_name == kMedianStatistic ? spread.median_ns : spread.slowest_ns) =
          run.GetAdjustedRealTime();
      continue;
    }
    // One repetition gives only its iteration run; several give their fastest as an aggregate.
    const bool fastest_aggregate =
        run.run_type == Run::RT_Aggregate && run.aggregate_name == kFastestStatistic;
    // Other aggregates, such as a mean, must stop here or they would overwrite the fastest time.
    if (run.run_type != Run::RT_Iteration && !fastest_aggregate) continue;
    Measurement measurement;
    if (run.error_occurred) {
      measurement.error = run.error_message;
    } else {
      // The library reports this in the benchmark's own time unit, so the field holds nanoseconds
      // only while benchmarks keep that unit.
      measurement.ns_per_call = run.GetAdjustedRealTime();
      const auto allocs = run.counters.find("allocs_per_call");
      if (allocs != run.counters.end()) measurement.allocs_per_call = allocs->second.value;
      const auto boxes = run.counters.find("message_boxes");
      if (boxes != run.counters.end()) measurement.message_boxes = boxes->second.value;
    }
    std::cerr << "  measured " << name << ": "
              << (measurement.error.empty() ? FormatNs(measurement.ns_per_call) + " ns/call"
                                            : "error: " + measurement.error)
              << "\n";
    // The assignment below replaces the whole entry, so a spread recorded earlier has to be
    // carried over first.
    measurement.median_ns = measurements_[name].median_ns;
    measurement.slowest_ns = measurements_[name].slowest_ns;
    measurements_[name] = measurement;
  }
}

void PrintSummary(std::ostream& out, const Settings& settings, const Catalog& catalog,
                  const std::map<std::string, Measurement>& measurements,
                  const std::vector<CliMeasurement>& cli) {
  out << "Machine: " << CpuModel() << ", " << std::thread::hardware_concurrency()
      << " logical CPUs; compiler g++ " << __VERSION__ << ", flags " << VORLUNE_BENCH_FLAGS
      << "; ICU " << U_ICU_VERSION << "\n";
  out << "Inputs: " << settings.workload_size << " numbers per workload, fixed seed"
      << (settings.quick ? " (quick run: short timings, not for publishing)" : "") << "\n";
  out << "Timing: the fastest of " << settings.repetitions << " repetitions of "
      << settings.min_time * 1000 << " ms each; spread: the median and the slowest repetition "
      << "against the fastest\n\n";

  out << "| workload | contender | ns/call | calls/s | allocs/call | vs ICU | vs floor | spread "
         "|\n";
  out << "|---|---|---:|---:|---:|---:|---:|---:|\n";
  // This list fixes the order of the table and also filters it: a row whose workload is not named
  // here is not printed.
  for (const char* workload : {"amounts", "payments", "whole", "fractions"}) {
    const Measurement* icu = FindMeasurement(measurements, workload, IcuBaselineId(workload));
    const Measurement* floor = FindMeasurement(measurements, workload, kFloorId);
    for (const ContenderRow& row : catalog.rows) {
      if (row.workload != workload) continue;
      // A plain lookup instead of FindMeasurement, because a contender that failed should still
      // get a row with its error.
      const auto it = measurements.find(row.workload + "/" + row.id);
      if (it == measurements.end()) continue;  // filtered out of this run
      const Measurement& m = it->second;
      out << "| " << row.workload << " | " << row.label << " | ";
      if (!m.error.empty()) {
        // The empty cells fill the remaining columns, keeping the row at the eight the header
        // declares.
        out << "error: " << m.error << " | | | | | |\n";
        continue;
      }
      // At 250 ns a call the rate is 4.00 M, and an ICU time of 5000 ns gives 20.0×. A missing ICU
      // figure prints n/a, a missing floor leaves its cell empty.
      out << FormatNs(m.ns_per_call) << " | " << FormatRate(1e9 / m.ns_per_call) << " | "
          << Format("%.2f", m.allocs_per_call) << " | "
          << (icu != nullptr ? FormatRatio(icu->ns_per_call / m.ns_per_call) : "n/a") << " | "
          << (floor != nullptr ? FormatRatio(floor->ns_per_call / m.ns_per_call) : "");
      if (m.message_boxes > 0) out << " (" << m.message_boxes << " message boxes!)";
      out << " | " << FormatSpread(m) << " |\n";
    }
  }
  out << "\n";
  for (const std::string& line : catalog.skipped) out << "Skipped: " << line << "\n";
  if (!catalog.skipped.empty()) out << "\n";

  for (const CliMeasurement& run : cli) {
    out << "CLI: " << run.command;
    if (!run.baseline_of.empty()) out << " (the output of " << run.baseline_of << ")";
    out << " < " << run.lines << " amounts > " << run.output << ": ";
    if (!run.error.empty()) {
      out << "failed: " << run.error << "\n";
      continue;
    }
    const double lines_per_second = static_cast<double>(run.lines) / run.best_seconds;
    out << FormatRate(lines_per_second) << " lines/s (best of " << settings.cli_runs << ", "
        << Format("%.3f", run.best_seconds) << " s)";
    // A cat run converts nothing, so the core comparison and the memory figures do not apply to
    // it.
    if (!run.baseline_of.empty()) {
      out << "\n";
      continue;
    }
    // Without a usable core row the line simply omits the comparison and goes on to the memory
    // figures.
    if (const Measurement* core = FindMeasurement(measurements, "amounts", run.core_id)) {
      const double core_per_second = 1e9 / core->ns_per_call;
      out << "; core " << FormatRate(core_per_second) << " calls/s; CLI/core "
          << Format("%.3f", lines_per_second / core_per_second);
    }
    out << "; peak RSS " << run.peak_rss_kib << " KiB (" << run.small_peak_rss_kib << " KiB for "
        << run.lines / 10 << " lines"
        << (run.rss_includes_parent ? "; no /usr/bin/time, so this counts the benchmark's pages"
                                    : "")
        << ")\n";
  }
  if (!cli.empty()) out << "\n";

  out << "Targets (throughput ratios from this run, judged on the amounts, the payments beside"
      << (settings.quick ? "; a quick run's short timings and small input give no verdict" : "")
      << "):\n";
  const auto amounts = [&](const char* id) { return FindMeasurement(measurements, "amounts", id); };
  const auto payments = [&](const char* id) {
    return FindMeasurement(measurements, "payments", id);
  };
  // The id is looked up in both the amounts and the payments, so a contender needs the same id in
  // each for the second figure to appear.
  struct SpeedTarget {
    const char* what;
    const char* id;
    double need;
  };
  constexpr SpeedTarget kSpeedTargets[] = {
      {"v2 fchange currency vs ICU's currency job", "v2_fchange_currency", 11},
      {"v1 fChange cheque vs ICU's currency job", "v1_fChange_cheque", 11},
      {"v2 receiver form vs ICU's currency job", "v2_receiver_currency", 12.5},
      {"v1 receiver form vs ICU's currency job", "v1_receiver_cheque", 12.5},
      {"v2 caller's buffer form vs ICU's currency job", "v2_buffer_currency", 15},
      {"v1 caller's buffer form vs ICU's currency job", "v1_buffer_cheque", 15},
  };
  for (const SpeedTarget& target : kSpeedTargets) {
    PrintTarget(out, target.what, amounts(target.id), amounts(kIcuCurrencyId), target.need, "",
                payments(target.id), payments(kIcuCurrencyId));
  }
  for (const char* id :
       {"v2_receiver_currency", "v1_receiver_cheque", "v2_buffer_currency", "v1_buffer_cheque"}) {
    // Compared with exactly zero, not with the rounded figure: an average of 0.001 is a MISS
    // although it prints as 0.00.
    if (const Measurement* m = amounts(id)) {
      out << "  " << (m->allocs_per_call == 0 ? "PASS" : "MISS") << "  heap allocations per " << id
          << " call: " << Format("%.2f", m->allocs_per_call) << " (need 0)\n";
    } else {
      out << "  n/a   heap allocations per " << id << " call: not in this run\n";
    }
  }
  // The need is a factor of a thousand: a 300 ns call passes only if libnumbertext takes at least
  // 300000 ns.
  PrintTarget(out, "v2 fchange currency vs libnumbertext", amounts("v2_fchange_currency"),
              amounts(kNumbertextId), 1000, "");
  PrintTarget(out, "v1 fChange cheque vs libnumbertext", amounts("v1_fChange_cheque"),
              amounts(kNumbertextId), 1000, "");
  // A late-bound call at most 2.5 times the direct call's cost is a throughput ratio of 0.4.
  PrintTarget(out, "v2 late-bound Invoke vs direct C++ call", amounts("v2_invoke_currency"),
              amounts("v2_fchange_currency"), 0.4, ", i.e. at most 2.5× the cost");
  PrintTarget(out, "v1 late-bound Invoke vs direct C++ call", amounts("v1_invoke_cheque"),
              amounts("v1_fChange_cheque"), 0.4, ", i.e. at most 2.5× the cost");
  // Starts below zero so that a row with no allocations still counts as found; if it is still
  // negative after the loop, no matching row was measured.
  double worst_allocs = -1;
  std::string worst_row;
  for (const ContenderRow& row : catalog.rows) {
    // A case-sensitive prefix test picks these API rows in every catalogued workload. The receiver
    // and buffer forms do not match and are held to zero above.
    if (row.id.rfind("v1_fChange", 0) != 0 && row.id.rfind("v2_fchange", 0) != 0) continue;
    const Measurement* m = FindMeasurement(measurements, row.workload, row.id);
    // Strictly greater, so among equal rows the first in catalogue order is the one named.
    if (m != nullptr && m->allocs_per_call > worst_allocs) {
      worst_allocs = m->allocs_per_call;
      worst_row = row.workload + " / " + row.label;
    }
  }
  if (worst_allocs >= 0) {
    out << "  " << (worst_allocs <= 1.0 ? "PASS" : "MISS")
        << "  heap allocations per C++ API call: at most " << Format("%.2f", worst_allocs) << " ("
        << worst_row << "; need at most 1)\n";
  } else {
    out << "  n/a   heap allocations per C++ API call: no converter in this run\n";
  }
  PrintCliTargets(out, measurements, cli);
}

}  // namespace vorlune::bench
