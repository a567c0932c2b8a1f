// vorlune_bench: every contender on the same fixed-seed numbers in one run, then the command
// line over a file of amounts, then one summary table.
//
//   vorlune_bench [--quick] [--min-time=SECONDS] [--cli=PATH | --no-cli]
//                 [--v2-library=PATH] [--v1-library=PATH]
//                 [Google Benchmark flags, e.g. --benchmark_filter=amounts/]
// --quick is a smoke run: a tenth of the numbers and short timings. --min-time sets the time
// each contender runs for (0.5 s by default), e.g. longer for a profiler.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_throughput.h"
#include "contender.h"
#include "summary_table.h"

namespace {

using vorlune::bench::Settings;

// Takes this program's own flags out of argv and leaves Google Benchmark's in place.
Settings read_settings(int& argc, char** argv) {
  Settings settings;
  settings.cli_path = VORLUNE_CLI_PATH;
  settings.version2_library = VORLUNE_VERSION2_LIBRARY;
  settings.version1_library = VORLUNE_VERSION1_LIBRARY;
  double min_time = 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value_of = [&](std::string_view flag) {
      return std::string(arg.substr(flag.size()));
    };
    if (arg == "--quick") {
      settings.quick = true;
    } else if (arg == "--no-cli") {
      settings.cli_path.clear();
    } else if (arg.rfind("--min-time=", 0) == 0) {
      min_time = std::stod(value_of("--min-time="));
    } else if (arg.rfind("--cli=", 0) == 0) {
      settings.cli_path = value_of("--cli=");
    } else if (arg.rfind("--v2-library=", 0) == 0) {
      settings.version2_library = value_of("--v2-library=");
    } else if (arg.rfind("--v1-library=", 0) == 0) {
      settings.version1_library = value_of("--v1-library=");
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (settings.quick) {
    settings.min_time = 0.02;
    settings.workload_size = 100'000;
    settings.numbertext_sample = 100;
    settings.cli_lines = 100'000;
    settings.cli_runs = 1;
  }
  if (min_time > 0) settings.min_time = min_time;
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlune::bench;
  const Settings settings = read_settings(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  std::cerr << "Making the workloads (" << settings.workload_size << " numbers each) ...\n";
  const Workloads workloads{make_amounts(settings.workload_size),
                            make_whole_numbers(settings.workload_size),
                            make_fractions(settings.workload_size)};
  Catalog catalog;
  register_icu_contenders(catalog, settings, workloads);
  register_converter_contenders(catalog, settings, workloads);
  register_component_contenders(catalog, settings, workloads);
#if VORLUNE_HAVE_NUMBERTEXT
  register_numbertext_contenders(catalog, settings, workloads);
#else
  catalog.skipped.push_back(
      "libnumbertext money text: skipped, libnumbertext was not found when this program was "
      "configured (install libnumbertext-dev and libnumbertext-data, then reconfigure)");
#endif

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  release_component_contenders();

  std::vector<CliMeasurement> cli;
  if (settings.cli_path.empty()) {
    catalog.skipped.push_back("command line: skipped (--no-cli, or vorlune is not built)");
  } else {
    std::cerr << "Timing the command line over " << settings.cli_lines << " amounts ...\n";
    cli = measure_cli(settings, workloads.amounts);
  }
  print_summary(std::cout, settings, catalog, reporter.measurements(), cli);
  benchmark::Shutdown();
  return 0;
}
