#include "common/standard_error.h"

#include <errno.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace vorlune {

// Writes all of `data` to standard error, retrying after signals. A closed pipe must not kill
// the host with SIGPIPE, so the signal is blocked for this thread during the write and a
// SIGPIPE the write raised is consumed before the mask is restored.
void WriteToStderr(const char* data, std::size_t size) noexcept {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  bool blocked = pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask) == 0;

  bool broken_pipe = false;
  while (size > 0) {
    ssize_t written = ::write(STDERR_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      broken_pipe = errno == EPIPE;
      break;
    }
    if (written == 0) break;
    data += written;
    size -= static_cast<std::size_t>(written);
  }

  if (blocked) {
    if (broken_pipe && !was_pending) {
      const timespec no_wait = {0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  }
}

}  // namespace vorlune
