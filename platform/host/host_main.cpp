// vorlune-host: registers component libraries and calls their objects late-bound.
#include <cstdio>
#include <new>
#include <span>

#include "platform/host/host_commands.h"

// An argc of 0 has to give an empty span, since -1 cast to size_t would be a huge length.
int main(int argc, char** argv) {
  try {
    const int status = vorlune::host::RunHost(
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)),
        stdout, stderr);
    // Buffered output may fail only when it is flushed, so a write error would otherwise leave the
    // status unchanged.
    if (std::fflush(stdout) != 0) {
      std::perror("vorlune-host: error writing standard output");
      return vorlune::host::kExitUsage;
    }
    return status;
  } catch (const std::bad_alloc&) {
    std::fputs("vorlune-host: out of memory\n", stderr);
    return vorlune::host::kExitTrouble;
  }
}
