// OutputChannel: a large reusable buffer in front of a file descriptor, written with write(2).
#pragma once

#include <cstddef>
#include <string>

namespace vorlune::cli {

// Collects output in memory and writes it out in large pieces. The first failed write is
// kept: from then on the channel drops what it is given, so the caller checks failed() at
// the points where stopping matters.
class OutputChannel {
 public:
  // `flush_threshold` is the buffered size from which wants_flush() is true; twice that much
  // is reserved up front so that ordinary use never reallocates. Allocates; may throw
  // std::bad_alloc.
  OutputChannel(int fd, std::size_t flush_threshold);
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // The pending output; append to it freely.
  std::string& buffer() noexcept { return buffer_; }

  bool wants_flush() const noexcept { return buffer_.size() >= flush_threshold_; }

  // Writes all pending output, retrying after EINTR and waiting out EAGAIN. Returns false
  // when this or an earlier write failed; the pending output is dropped either way.
  bool Flush() noexcept;

  bool failed() const noexcept { return error_ != 0; }
  // The errno of the failed write; 0 while none failed.
  int error() const noexcept { return error_; }

 private:
  int fd_;
  std::size_t flush_threshold_;
  std::string buffer_;
  int error_ = 0;
};

}  // namespace vorlune::cli
