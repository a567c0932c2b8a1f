// Runs the vorlune command: spells each input number and writes results and messages.
#pragma once

#include <csignal>
#include <span>

namespace vorlune::cli {

// Exit statuses of the tool.
inline constexpr int kExitSuccess = 0;
// Some input gave a message box (or, for spell, the "too big" result); every input was
// still converted and printed.
inline constexpr int kExitConversionTrouble = 1;
// A usage error, or reading the input or writing the output failed.
inline constexpr int kExitFailure = 2;
// The reader of standard output went away (EPIPE). Not an exit status to return as it is: the
// program ends itself by SIGPIPE, as shells and pipelines expect (status 141 in the shell).
inline constexpr int kExitBrokenPipe = 128 + SIGPIPE;

// The descriptors the command uses.
struct StandardStreams {
  int input = 0;
  int output = 1;
  int error = 2;
};

// Runs the command with `args`, the arguments after the program name, and returns the exit
// status. Results go to `streams.output`, messages and diagnostics to `streams.error`; without
// NUMBER arguments the numbers are read from `streams.input`, streaming. A failed write ends
// the run with a diagnostic and kExitFailure, except a closed pipe, which ends it quietly with
// kExitBrokenPipe. Throws only std::bad_alloc.
int RunCommandLine(std::span<const char* const> args, const StandardStreams& streams);

}  // namespace vorlune::cli
