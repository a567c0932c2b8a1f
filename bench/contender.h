// What every contender file shares: the run's settings, the catalogue of contenders that the
// summary table is built from, and the timed loop with its allocation count.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORLUNE_BENCH_HAVE_CALLGRIND 1
#else
#define VORLUNE_BENCH_HAVE_CALLGRIND 0
#endif

#include "allocation_counter.h"
#include "workload.h"

#if VORLUNE_HAVE_VERSION2 || VORLUNE_HAVE_VERSION1
#include "vorlune/types.h"
#endif

namespace vorlune::bench {

struct Settings {
  bool quick = false;
  // Many short repetitions: the fastest is the figure least disturbed by other processes, and
  // the spread of the rest shows how disturbed the run was.
  double min_time = 0.05;                 // seconds per repetition of a contender
  int repetitions = 20;                   // the best repetition counts
  std::size_t workload_size = 1'000'000;  // numbers per workload
  std::size_t numbertext_sample = 1000;   // amounts given to libnumbertext
  std::size_t cli_lines = 1'000'000;      // amounts in the command-line input file
  int cli_runs = 20;                      // best of this many runs per command
  std::string cli_path;                   // the vorlune executable; empty skips the CLI
  std::string amounts_file;               // set: write the CLI's input file, then stop
  std::string version2_library;           // libvorlune.so.2; empty skips its component calls
  std::string version1_library;           // libvorlune.so.1
  std::size_t instruction_calls = 0;      // --instructions=N: count, do not time (see below)
};

// The instruction count mode, for a run under callgrind (bench/instruction_counts.py): each
// row makes `calls` calls once, between callgrind's start of instrumentation and a dump of its
// counts named after the row. Counts repeat exactly from run to run, where timings on a shared
// machine do not.
struct InstructionCount {
  static inline std::size_t calls = 0;  // 0: the timing mode
  static inline std::string row;        // "<workload>/<id>" of the row being run
};

struct Workloads {
  Workload amounts;
  Workload payments;
  Workload whole;
  Workload fractions;
};

// One row of the summary table: the benchmark named "<workload>/<id>".
struct ContenderRow {
  std::string workload;
  std::string id;
  std::string label;
};

// The contenders registered for this run, in table order, and the lines that say which
// contenders were skipped and why.
struct Catalog {
  std::vector<ContenderRow> rows;
  std::vector<std::string> skipped;
};

// The ids of the baselines: ICU spellout, which every row is compared with (for the amounts
// ICU doing the currency job, the whole units and the cents as two integers), the floor of the
// job (read the number, make, copy and free a result), the floor of the receiver forms (read the
// number, hand a result to the caller's receiver) and libnumbertext's money text.
inline constexpr const char* kIcuSpelloutId = "icu_spellout";
inline constexpr const char* kIcuCurrencyId = "icu_currency";
inline constexpr const char* kFloorId = "floor";
inline constexpr const char* kReceiverFloorId = "receiver_floor";
inline constexpr const char* kDirectBoundId = "direct_bound";
inline constexpr const char* kNumbertextId = "numbertext_money";

// The workloads of money amounts, on which the currency rows run and the targets are judged
// (on the first; the second is reported beside it).
inline constexpr const char* kAmountWorkloads[] = {"amounts", "payments"};
inline bool IsAmountWorkload(const std::string& workload) {
  return workload == "amounts" || workload == "payments";
}

// The baseline of a workload's ratios: ICU's currency job for the amounts, its spellout of the
// number otherwise.
inline const char* IcuBaselineId(const std::string& workload) {
  return IsAmountWorkload(workload) ? kIcuCurrencyId : kIcuSpelloutId;
}

// The statistic the table shows: the fastest repetition. Other processes on the machine only
// ever slow a repetition down, so the minimum is the figure least disturbed by them, and with
// the repetitions of all contenders interleaved each contender gets the same chances.
inline double Fastest(const std::vector<double>& values) {
  double best = values.empty() ? 0 : values.front();
  for (const double value : values) best = value < best ? value : best;
  return best;
}
inline constexpr const char* kFastestStatistic = "min";
// The slowest repetition, and the median that Google Benchmark computes itself: the spread.
inline double Slowest(const std::vector<double>& values) {
  double worst = values.empty() ? 0 : values.front();
  for (const double value : values) worst = value > worst ? value : worst;
  return worst;
}
inline constexpr const char* kSlowestStatistic = "max";
inline constexpr const char* kMedianStatistic = "median";

#if VORLUNE_HAVE_VERSION2 || VORLUNE_HAVE_VERSION1
// Storage of the caller's own for the receiver forms: the words are copied into it, so the
// call allocates nothing.
struct CallerBuffer {
  char16_t units[4096];
  std::size_t size = 0;

  static bool Receive(void* context, const TextView* pieces, std::size_t count) {
    auto& buffer = *static_cast<CallerBuffer*>(context);
    buffer.size = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (pieces[i].size() > sizeof buffer.units / sizeof(char16_t) - buffer.size) return false;
      pieces[i].copy(buffer.units + buffer.size, pieces[i].size());
      buffer.size += pieces[i].size();
    }
    return true;
  }
};
#endif

// Registers a benchmark "<workload>/<id>" whose body is `body(benchmark::State&)`, and its row.
template <typename Body>
void AddContender(Catalog& catalog, const Settings& settings, const Workload& workload,
                  std::string id, std::string label, Body body) {
  const std::string name = workload.name() + "/" + id;
  benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(
      name.c_str(), [name, body = std::move(body)](benchmark::State& state) mutable {
        InstructionCount::row = name;
        body(state);
      });
  if (InstructionCount::calls != 0) {
    bench->Iterations(1)->Repetitions(1);
  } else {
    bench->MinTime(settings.min_time)
        ->Repetitions(settings.repetitions)
        ->ComputeStatistics(kFastestStatistic, Fastest)
        ->ComputeStatistics(kSlowestStatistic, Slowest)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kNanosecond);
  }
  catalog.rows.push_back({workload.name(), std::move(id), std::move(label)});
}

// Times `call(index)` over the inputs 0, 1, ... `inputs` - 1, over and over, one call per
// iteration; then counts the heap allocations of `allocation_sample` further calls, untimed,
// into the counter "allocs_per_call". `call` must hand its result to benchmark::DoNotOptimize.
// One call before the loop warms caches and any lazy set-up of the contender.
// The instruction count mode's loop: InstructionCount::calls calls over the inputs from the
// first, counted by callgrind alone (the loop adds a few instructions a call).
template <typename Call>
[[gnu::noinline]] void CountInstructions(std::size_t inputs, Call& call) {
#if VORLUNE_BENCH_HAVE_CALLGRIND
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
#endif
  std::size_t index = 0;
  for (std::size_t i = 0; i < InstructionCount::calls; ++i) {
    call(index);
    if (++index == inputs) index = 0;
  }
#if VORLUNE_BENCH_HAVE_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(InstructionCount::row.c_str());
  CALLGRIND_STOP_INSTRUMENTATION;
#endif
}

template <typename Call>
void TimeCalls(benchmark::State& state, std::size_t inputs, std::size_t allocation_sample,
               Call&& call) {
  std::size_t index = 0;
  call(index);
  if (InstructionCount::calls != 0) {
    for (auto _ : state) CountInstructions(inputs, call);
    return;
  }
  for (auto _ : state) {
    call(index);
    if (++index == inputs) index = 0;
  }
  state.SetItemsProcessed(state.iterations());
  std::uint64_t allocations = 0;
  {
    AllocationWindow window;
    for (std::size_t i = 0; i < allocation_sample; ++i) {
      call(index);
      if (++index == inputs) index = 0;
    }
    allocations = window.count();
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations) / static_cast<double>(allocation_sample);
}

// Adds a counter "message_boxes" when the contender showed any: the numbers are meant to be
// all valid, so a box means the run measured a failure path.
inline void NoteMessageBoxes(benchmark::State& state, std::uint64_t boxes) {
  if (boxes != 0) state.counters["message_boxes"] = static_cast<double>(boxes);
}

// The registration functions of the contender files.
void RegisterIcuContenders(Catalog& catalog, const Settings& settings, const Workloads& workloads);
void RegisterFloorContender(Catalog& catalog, const Settings& settings, const Workloads& workloads);
void RegisterDirectBoundContender(Catalog& catalog, const Settings& settings,
                                  const Workloads& workloads);
void RegisterNumbertextContenders(Catalog& catalog, const Settings& settings,
                                  const Workloads& workloads);
void RegisterConverterContenders(Catalog& catalog, const Settings& settings,
                                 const Workloads& workloads);
void RegisterComponentContenders(Catalog& catalog, const Settings& settings,
                                 const Workloads& workloads);
// Releases the component objects, unloads the libraries and removes the run's registry.
void ReleaseComponentContenders();

}  // namespace vorlune::bench
