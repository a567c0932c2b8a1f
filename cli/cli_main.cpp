// The vorlune command: spells numbers in English words (see `vorlune --help`).
#include <csignal>
#include <cstdio>
#include <exception>
#include <span>

#include "command_runner.h"

int main(int argc, char** argv) {
  // A closed pipe must end the run with a diagnostic, not kill the process silently: without
  // the signal, write(2) reports EPIPE and the output channel handles it like any other error.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    const char* const* first = argc > 0 ? argv + 1 : argv;
    const std::span<const char* const> args(first,
                                            argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    return vorlune::cli::run_command_line(args, vorlune::cli::StandardStreams{});
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vorlune: %s\n", failure.what());
    return vorlune::cli::kExitFailure;
  }
}
