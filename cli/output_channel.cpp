#include "output_channel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vorlune::cli {

OutputChannel::OutputChannel(int fd, std::size_t flush_threshold)
    : fd_(fd), flush_threshold_(flush_threshold) {
  buffer_.reserve(2 * flush_threshold);
}

bool OutputChannel::Flush() noexcept {
  const char* data = buffer_.data();
  std::size_t left = error_ == 0 ? buffer_.size() : 0;
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written >= 0) {
      data += written;
      left -= static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking descriptor that is full: wait until it drains instead of spinning.
      pollfd ready{fd_, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error_ = errno;
    break;
  }
  buffer_.clear();
  return error_ == 0;
}

}  // namespace vorlune::cli
