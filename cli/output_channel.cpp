#include "output_channel.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace vorlune::cli {

OutputChannel::OutputChannel(int fd, std::size_t flush_threshold)
    : fd_(fd),
      flush_threshold_(flush_threshold),
      data_(new char[2 * flush_threshold + 1]),
      capacity_(2 * flush_threshold + 1) {}

// Only an unusually long line gets here; doubling keeps a run of them linear.
void OutputChannel::Grow(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() / 2 - size_) throw std::bad_alloc();
  const std::size_t grown = std::max(2 * capacity_, size_ + bytes);
  std::unique_ptr<char[]> bigger(new char[grown]);
  std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = grown;
}

bool OutputChannel::Flush() noexcept {
  const char* data = data_.get();
  std::size_t left = error_ == 0 ? size_ : 0;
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
  size_ = 0;
  return error_ == 0;
}

}  // namespace vorlune::cli
