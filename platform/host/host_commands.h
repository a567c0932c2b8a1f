// Runs the vorlune-host commands: registration, listing the registry, and late-bound calls.
#pragma once

#include <cstdio>
#include <span>

namespace vorlune::host {

inline constexpr int kExitSuccess = 0;
// A call that showed a message box, or a command that failed (the diagnostic says why).
inline constexpr int kExitTrouble = 1;
inline constexpr int kExitUsage = 2;

// Runs the command given by `args` (the arguments after the program name). Results go to `out`,
// messages and diagnostics to `errors`. Returns the exit status. Throws only std::bad_alloc.
int RunHost(std::span<const char* const> args, std::FILE* out, std::FILE* errors);

}  // namespace vorlune::host
