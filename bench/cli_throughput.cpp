#include "cli_throughput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace vorlune::bench {
namespace {

struct ChildRun {
  double seconds = 0;
  long peak_rss_kib = 0;
  bool rss_includes_parent = false;
  std::string error;
};

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

constexpr const char* kTimeTool = "/usr/bin/time";

// Runs `argv` with standard input from `input`, standard output to /dev/null and standard
// error to `error_path`; the wall time covers spawning and reaping, as a shell's would.
//
// The peak resident set comes from /usr/bin/time when it is there: a spawned child's own
// ru_maxrss also counts the pages of the process it was spawned from (the kernel keeps the
// high-water mark of the address space the child left at exec), which here is the benchmark
// with its million-number workloads; /usr/bin/time forks from its own small image.
ChildRun run_child(const std::vector<std::string>& argv, const std::string& input,
                   const std::string& error_path, const std::string& rss_path) {
  ChildRun result;
  const bool use_time_tool = access(kTimeTool, X_OK) == 0;
  std::vector<std::string> command;
  if (use_time_tool) command = {kTimeTool, "-f", "%M", "-o", rss_path};
  command.insert(command.end(), argv.begin(), argv.end());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.error = "cannot start " + command[0];
    return result;
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      result.error = "wait4 failed";
      return result;
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (use_time_tool) {
    result.peak_rss_kib = std::atol(first_line_of(rss_path).c_str());
  } else {
    result.peak_rss_kib = usage.ru_maxrss;
    result.rss_includes_parent = true;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.error = (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "killed by signal " + std::to_string(WTERMSIG(status))) +
                   ": " + first_line_of(error_path);
  }
  return result;
}

}  // namespace

bool write_amounts(const std::string& path, const Workload& amounts, std::size_t lines) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < lines; ++i) {
    out << amounts.utf8(i % amounts.size()) << '\n';
  }
  out.flush();
  return static_cast<bool>(out);
}

std::vector<CliMeasurement> measure_cli(const Settings& settings, const Workload& amounts) {
  std::vector<CliMeasurement> measurements;
  if (settings.cli_path.empty()) return measurements;

  const char* tmp = std::getenv("TMPDIR");
  std::string directory =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vorlune-bench-XXXXXX";
  if (mkdtemp(directory.data()) == nullptr) {
    CliMeasurement failed;
    failed.command = "vorlune";
    failed.error = "cannot make a temporary directory";
    measurements.push_back(failed);
    return measurements;
  }
  const std::string big = directory + "/amounts.txt";
  const std::string small = directory + "/amounts-tenth.txt";
  const std::string errors = directory + "/stderr.txt";
  const std::string rss = directory + "/peak-rss.txt";
  if (!write_amounts(big, amounts, settings.cli_lines) ||
      !write_amounts(small, amounts, settings.cli_lines / 10)) {
    CliMeasurement failed;
    failed.command = "vorlune";
    failed.error = "cannot write the input files in " + directory;
    measurements.push_back(failed);
    std::remove(big.c_str());
    std::remove(small.c_str());
    rmdir(directory.c_str());
    return measurements;
  }

  struct Command {
    std::vector<std::string> arguments;
    const char* core_id;
  };
  const Command commands[] = {
      {{"spell", "--currency"}, "v2_fchange_currency"},
      {{"cheque"}, "v1_fChange_cheque"},
  };
  std::vector<std::vector<std::string>> argvs;
  for (const Command& command : commands) {
    CliMeasurement measurement;
    measurement.command = "vorlune";
    for (const std::string& arg : command.arguments) measurement.command += " " + arg;
    measurement.core_id = command.core_id;
    measurement.lines = settings.cli_lines;
    measurements.push_back(measurement);
    argvs.push_back({settings.cli_path});
    argvs.back().insert(argvs.back().end(), command.arguments.begin(), command.arguments.end());
  }
  // The commands take turns, so that a burst of other load on the machine hits both alike.
  for (int run = 0; run < settings.cli_runs; ++run) {
    for (std::size_t c = 0; c < measurements.size(); ++c) {
      CliMeasurement& measurement = measurements[c];
      if (!measurement.error.empty()) continue;
      const ChildRun child = run_child(argvs[c], big, errors, rss);
      if (!child.error.empty()) {
        measurement.error = child.error;
      } else if (run == 0 || child.seconds < measurement.best_seconds) {
        measurement.best_seconds = child.seconds;
        measurement.peak_rss_kib = child.peak_rss_kib;
        measurement.rss_includes_parent = child.rss_includes_parent;
      }
    }
  }
  for (std::size_t c = 0; c < measurements.size(); ++c) {
    CliMeasurement& measurement = measurements[c];
    if (!measurement.error.empty()) continue;
    const ChildRun child = run_child(argvs[c], small, errors, rss);
    measurement.error = child.error;
    measurement.small_peak_rss_kib = child.peak_rss_kib;
  }
  std::remove(big.c_str());
  std::remove(small.c_str());
  std::remove(errors.c_str());
  std::remove(rss.c_str());
  rmdir(directory.c_str());
  return measurements;
}

}  // namespace vorlune::bench
