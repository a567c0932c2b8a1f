// The vorlune command: spells numbers in English words (see `vorlune --help`).
#include <csignal>
#include <cstdio>
#include <exception>
#include <span>

#include "command_runner.h"

namespace {

// Ends the process by SIGPIPE with its default action, as a program that never ignored it
// would have ended at its first write to the closed pipe.
int EndBySigpipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
  std::raise(SIGPIPE);
  return vorlune::cli::kExitBrokenPipe;  // not reached unless the signal could not be raised
}

}  // namespace

int main(int argc, char** argv) {
  // The signal is held back until the output is known to be closed, so that standard error
  // still gets the messages already collected and the run ends at a well-defined point:
  // write(2) reports EPIPE and the output channel returns kExitBrokenPipe.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    const char* const* first = argc > 0 ? argv + 1 : argv;
    const std::span<const char* const> args(first,
                                            argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    const int status = vorlune::cli::RunCommandLine(args, vorlune::cli::StandardStreams{});
    return status == vorlune::cli::kExitBrokenPipe ? EndBySigpipe() : status;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vorlune: %s\n", failure.what());
    return vorlune::cli::kExitFailure;
  }
}
