// vorlune_bench: every contender on the same fixed-seed numbers in one run, then the command
// line over a file of amounts, then one summary table.
//
//   vorlune_bench [--quick] [--min-time=SECONDS] [--repetitions=N] [--cli=PATH | --no-cli]
//                 [--v2-library=PATH] [--v1-library=PATH]
//                 [Google Benchmark flags, e.g. --benchmark_filter=amounts/]
//   vorlune_bench [--quick] --write-amounts=FILE
//   vorlune_bench --instructions=N [Google Benchmark flags]   (under callgrind)
//
// --quick is a smoke run: a tenth of the numbers, one short repetition. --min-time sets the
// time of one repetition of a contender (0.05 s), --repetitions their number (20); the table
// shows the fastest and the spread. --instructions=N makes N calls of each row once, on the
// first N numbers of each workload, for callgrind to count (bench/instruction_counts.py runs
// it and prints the counts); it times nothing. --write-amounts writes the command line's input file
// (one amount a line) and exits, for timing or profiling the command by hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_throughput.h"
#include "contender.h"
#include "summary_table.h"

namespace {

using vorlune::bench::Settings;

constexpr std::string_view kInterleaveFlag = "--benchmark_enable_random_interleaving";

// A positive number, or 0 for text that is not one.
double PositiveNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && value > 0 ? value : 0;
}

// Takes this program's own flags out of the arguments and leaves Google Benchmark's. False
// after a bad value, which it names on standard error.
bool ReadSettings(std::vector<char*>& arguments, Settings& settings) {
  settings.cli_path = VORLUNE_CLI_PATH;
  settings.version2_library = VORLUNE_VERSION2_LIBRARY;
  settings.version1_library = VORLUNE_VERSION1_LIBRARY;
  double min_time = 0;
  double repetitions = 0;
  std::vector<char*> kept{arguments.front()};
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    const auto value_of = [&](std::string_view flag) {
      return std::string(arg.substr(flag.size()));
    };
    if (arg == "--quick") {
      settings.quick = true;
    } else if (arg == "--no-cli") {
      settings.cli_path.clear();
    } else if (arg.rfind("--min-time=", 0) == 0) {
      min_time = PositiveNumber(value_of("--min-time="));
      if (min_time == 0) {
        std::cerr << "vorlune_bench: --min-time needs a positive number of seconds\n";
        return false;
      }
    } else if (arg.rfind("--repetitions=", 0) == 0) {
      repetitions = PositiveNumber(value_of("--repetitions="));
      if (repetitions < 1 || repetitions > 1000 || repetitions != static_cast<int>(repetitions)) {
        std::cerr << "vorlune_bench: --repetitions needs a whole number from 1 to 1000\n";
        return false;
      }
    } else if (arg.rfind("--instructions=", 0) == 0) {
      const double calls = PositiveNumber(value_of("--instructions="));
      if (calls < 1 || calls != static_cast<double>(static_cast<std::size_t>(calls))) {
        std::cerr << "vorlune_bench: --instructions needs a whole number of calls\n";
        return false;
      }
      settings.instruction_calls = static_cast<std::size_t>(calls);
    } else if (arg.rfind("--write-amounts=", 0) == 0) {
      settings.amounts_file = value_of("--write-amounts=");
    } else if (arg.rfind("--cli=", 0) == 0) {
      settings.cli_path = value_of("--cli=");
    } else if (arg.rfind("--v2-library=", 0) == 0) {
      settings.version2_library = value_of("--v2-library=");
    } else if (arg.rfind("--v1-library=", 0) == 0) {
      settings.version1_library = value_of("--v1-library=");
    } else {
      kept.push_back(arguments[i]);
    }
  }
  arguments = kept;
  if (settings.quick) {
    settings.min_time = 0.02;
    settings.repetitions = 1;
    settings.workload_size = 100'000;
    settings.numbertext_sample = 100;
    settings.cli_lines = 100'000;
    settings.cli_runs = 1;
  }
  if (settings.instruction_calls > 0) {
    settings.workload_size = settings.instruction_calls;
    settings.repetitions = 1;
    settings.cli_path.clear();
  }
  if (min_time > 0) settings.min_time = min_time;
  if (repetitions > 0) settings.repetitions = static_cast<int>(repetitions);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlune::bench;
  std::vector<char*> arguments(argv, argv + argc);
  Settings settings;
  if (!ReadSettings(arguments, settings)) return 2;
  InstructionCount::calls = settings.instruction_calls;
  // Repetitions run interleaved in random order unless the caller says otherwise; see
  // Fastest() for why.
  std::string interleave = std::string(kInterleaveFlag) + "=true";
  bool interleave_given = false;
  for (const char* argument : arguments) {
    interleave_given |= std::string_view(argument).rfind(kInterleaveFlag, 0) == 0;
  }
  if (!interleave_given && settings.repetitions > 1) arguments.push_back(interleave.data());
  int argument_count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&argument_count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argument_count, arguments.data())) return 2;

  std::cerr << "Making the workloads (" << settings.workload_size << " numbers each) ...\n";
  const Workloads workloads{
      MakeAmounts(settings.workload_size), MakePayments(settings.workload_size),
      MakeWholeNumbers(settings.workload_size), MakeFractions(settings.workload_size)};
  if (!settings.amounts_file.empty()) {
    if (!WriteAmounts(settings.amounts_file, workloads.amounts, settings.cli_lines)) {
      std::cerr << "vorlune_bench: cannot write " << settings.amounts_file << "\n";
      return 1;
    }
    return 0;
  }
  Catalog catalog;
  RegisterIcuContenders(catalog, settings, workloads);
#if VORLUNE_HAVE_VERSION2
  RegisterFloorContender(catalog, settings, workloads);
  RegisterDirectBoundContender(catalog, settings, workloads);
#endif
  RegisterConverterContenders(catalog, settings, workloads);
  RegisterComponentContenders(catalog, settings, workloads);
#if VORLUNE_HAVE_NUMBERTEXT
  RegisterNumbertextContenders(catalog, settings, workloads);
#else
  catalog.skipped.push_back(
      "libnumbertext money text: libnumbertext was not found when this program was "
      "configured (install libnumbertext-dev and libnumbertext-data, then reconfigure)");
#endif

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReleaseComponentContenders();
  if (settings.instruction_calls > 0) {
    benchmark::Shutdown();
    return 0;
  }

  std::vector<CliMeasurement> cli;
  if (settings.cli_path.empty()) {
    catalog.skipped.push_back("command line: --no-cli given, or vorlune is not built");
  } else {
    std::cerr << "Timing the command line over " << settings.cli_lines << " amounts ...\n";
    cli = MeasureCli(settings, workloads.amounts);
  }
  PrintSummary(std::cout, settings, catalog, reporter.measurements(), cli);
  benchmark::Shutdown();
  return 0;
}
