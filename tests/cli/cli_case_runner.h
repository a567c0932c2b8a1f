// Runs the vorlune command as a child process with exact bytes in and out.
#pragma once

#include <string>
#include <vector>

namespace vorlune::test_support {

// Where the child's standard output goes.
enum class OutputTarget {
  kCaptured,    // a pipe read by the runner
  kFullDevice,  // /dev/full: every write fails with ENOSPC
  kClosedPipe,  // a pipe whose read end is already closed: writes fail with EPIPE
};

struct ChildRun {
  std::string output;
  std::string errors;
  // The exit status, or 128 plus the signal number when a signal ended the child.
  int status = -1;
  // The child's peak resident set size.
  long peak_rss_kib = 0;
};

// Runs `program` with `args`. `input` is written to its standard input, which is then closed;
// when `input_path` is not empty, that file is opened as standard input instead.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input, const std::string& input_path,
                  OutputTarget output_target);

}  // namespace vorlune::test_support
