// OutputChannel: a large reusable buffer in front of a file descriptor, written with write(2).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace vorlune::cli {

// Collects output in memory and writes it out in large pieces. Text is appended, or written
// in place: Reserve() gives room at the end, Commit() keeps what was written there, so that a
// converter can put its words straight into the buffer. The first failed write is kept: from
// then on the channel drops what it is given, so the caller checks failed() at the points
// where stopping matters.
class OutputChannel {
 public:
  // `flush_threshold` is the buffered size from which wants_flush() is true; twice that much
  // is allocated up front so that ordinary use never reallocates. Allocates; may throw
  // std::bad_alloc.
  OutputChannel(int fd, std::size_t flush_threshold);
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Room for at least `bytes` bytes after the pending output, valid until the next change.
  // Throws only std::bad_alloc, leaving the pending output as it was.
  char* Reserve(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(bytes);
    return data_.get() + size_;
  }
  // Keeps `bytes` bytes written at Reserve()'s room, which had room for them.
  void Commit(std::size_t bytes) noexcept { size_ += bytes; }

  void Append(std::string_view text) {
    text.copy(Reserve(text.size()), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    *Reserve(1) = c;
    ++size_;
  }

  // The pending output's length, and a way back to an earlier one.
  std::size_t size() const noexcept { return size_; }
  void Truncate(std::size_t size) noexcept { size_ = size; }

  bool wants_flush() const noexcept { return size_ >= flush_threshold_; }

  // Writes all pending output, retrying after EINTR and waiting out EAGAIN. Returns false
  // when this or an earlier write failed; the pending output is dropped either way.
  bool Flush() noexcept;

  bool failed() const noexcept { return error_ != 0; }
  // The errno of the failed write; 0 while none failed.
  int error() const noexcept { return error_; }

 private:
  void Grow(std::size_t bytes);

  int fd_;
  std::size_t flush_threshold_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  int error_ = 0;
};

}  // namespace vorlune::cli
