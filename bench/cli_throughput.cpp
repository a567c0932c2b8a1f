#include "cli_throughput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

constexpr const char* kTimeTool = "/usr/bin/time";

// Where a child's standard output goes.
enum class Output { kNull, kFile, kPipe };

// Reads the pipe until its writer closes it, as the reader of a pipeline would.
void Drain(int fd) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    return;
  }
}

// Runs `argv` with standard input from `input`, standard output to /dev/null, to the file
// `output_path` or through a pipe, and standard error to `error_path`; the wall time covers
// spawning and reaping, as a shell's would.
//
// The peak resident set comes from /usr/bin/time when it is there: a spawned child's own
// ru_maxrss also counts the pages of the process it was spawned from (the kernel keeps the
// high-water mark of the address space the child left at exec), which here is the benchmark
// with its million-number workloads; /usr/bin/time forks from its own small image.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& input, Output output,
                  const std::string& output_path, const std::string& error_path,
                  const std::string& rss_path) {
  ChildRun result;
  const bool use_time_tool = access(kTimeTool, X_OK) == 0;
  std::vector<std::string> command;
  if (use_time_tool) command = {kTimeTool, "-f", "%M", "-o", rss_path};
  command.insert(command.end(), argv.begin(), argv.end());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  int pipe_fds[2] = {-1, -1};
  if (output == Output::kPipe) {
    if (pipe(pipe_fds) != 0) {
      result.error = "cannot make a pipe";
      posix_spawn_file_actions_destroy(&actions);
      return result;
    }
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1,
                                     output == Output::kFile ? output_path.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output == Output::kPipe) {
    close(pipe_fds[1]);
    if (spawned == 0) Drain(pipe_fds[0]);
    close(pipe_fds[0]);
  }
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
    result.peak_rss_kib = std::atol(FirstLineOf(rss_path).c_str());
  } else {
    result.peak_rss_kib = usage.ru_maxrss;
    result.rss_includes_parent = true;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.error = (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "killed by signal " + std::to_string(WTERMSIG(status))) +
                   ": " + FirstLineOf(error_path);
  }
  return result;
}

}  // namespace

bool WriteAmounts(const std::string& path, const Workload& amounts, std::size_t lines) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < lines; ++i) {
    out << amounts.utf8(i % amounts.size()) << '\n';
  }
  out.flush();
  return static_cast<bool>(out);
}

std::vector<CliMeasurement> MeasureCli(const Settings& settings, const Workload& amounts) {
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
  const std::string written = directory + "/output.txt";
  if (!WriteAmounts(big, amounts, settings.cli_lines) ||
      !WriteAmounts(small, amounts, settings.cli_lines / 10)) {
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
  struct Sink {
    Output output;
    const char* name;
  };
  constexpr Sink kSinks[] = {
      {Output::kNull, "/dev/null"}, {Output::kFile, "a file"}, {Output::kPipe, "a pipe"}};
  std::vector<std::vector<std::string>> argvs;
  std::vector<Output> outputs;
  for (const Command& command : commands) {
    for (const Sink& sink : kSinks) {
      CliMeasurement measurement;
      measurement.command = "vorlune";
      for (const std::string& arg : command.arguments) measurement.command += " " + arg;
      measurement.core_id = command.core_id;
      measurement.output = sink.name;
      measurement.lines = settings.cli_lines;
      measurements.push_back(measurement);
      outputs.push_back(sink.output);
      argvs.push_back({settings.cli_path});
      argvs.back().insert(argvs.back().end(), command.arguments.begin(), command.arguments.end());
    }
  }
  // cat writing each command's own output to a file: one untimed run of the command makes it.
  constexpr const char* kCat = "/bin/cat";
  std::vector<std::string> inputs(measurements.size(), big);
  std::vector<std::string> word_files;
  for (std::size_t c = 0; c < std::size(commands); ++c) {
    const std::string words = directory + "/words-" + std::to_string(c) + ".txt";
    word_files.push_back(words);
    std::vector<std::string> argv = {settings.cli_path};
    argv.insert(argv.end(), commands[c].arguments.begin(), commands[c].arguments.end());
    CliMeasurement measurement;
    measurement.command = "cat";
    measurement.core_id = commands[c].core_id;
    measurement.output = "a file";
    measurement.lines = settings.cli_lines;
    measurement.baseline_of = "vorlune";
    for (const std::string& arg : commands[c].arguments) measurement.baseline_of += " " + arg;
    measurement.error = RunChild(argv, big, Output::kFile, words, errors, rss).error;
    measurements.push_back(measurement);
    outputs.push_back(Output::kFile);
    argvs.push_back({kCat});
    inputs.push_back(words);
  }
  // The runs take turns, so that a burst of other load on the machine hits all alike.
  for (int run = 0; run < settings.cli_runs; ++run) {
    for (std::size_t c = 0; c < measurements.size(); ++c) {
      CliMeasurement& measurement = measurements[c];
      if (!measurement.error.empty()) continue;
      const ChildRun child = RunChild(argvs[c], inputs[c], outputs[c], written, errors, rss);
      // Freed untimed: truncating a file of a hundred megabytes at the next open, or its pages
      // written back meanwhile, would be timed in whichever run comes next.
      if (outputs[c] == Output::kFile) std::remove(written.c_str());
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
    if (!measurement.error.empty() || !measurement.baseline_of.empty()) continue;
    const ChildRun child = RunChild(argvs[c], small, outputs[c], written, errors, rss);
    measurement.error = child.error;
    measurement.small_peak_rss_kib = child.peak_rss_kib;
  }
  std::remove(big.c_str());
  std::remove(small.c_str());
  std::remove(errors.c_str());
  std::remove(rss.c_str());
  std::remove(written.c_str());
  for (const std::string& words : word_files) std::remove(words.c_str());
  rmdir(directory.c_str());
  return measurements;
}

}  // namespace vorlune::bench
