#include "line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace vorlune::cli {
namespace {

// Room for `capacity` bytes and the slack after them, all set, so that reading past the end of
// what was read never reads bytes never written. Throws std::bad_alloc.
std::unique_ptr<char[]> NewBuffer(std::size_t capacity) {
  return std::unique_ptr<char[]>(new char[capacity + LineReader::kReadableAfterLine]());
}

}  // namespace

LineReader::LineReader(int fd, std::size_t block_size, std::size_t max_line_length,
                       std::function<void()> before_read)
    : fd_(fd),
      max_line_length_(max_line_length),
      before_read_(std::move(before_read)),
      data_(NewBuffer(std::max<std::size_t>(block_size, 1))),
      capacity_(std::max<std::size_t>(block_size, 1)),
      max_capacity_(std::max(capacity_, max_line_length + 2)) {}

// Reads until the next line is whole, or the input ends or fails.
LineReader::Status LineReader::ReadOn(std::string_view& line) {
  for (;;) {
    if (skipping_) return SkipLine();
    const char* data = data_.get();
    if (const void* found = std::memchr(data + scan_, '\n', end_ - scan_)) {
      return LineTo(static_cast<std::size_t>(static_cast<const char*>(found) - data), line);
    }
    scan_ = end_;
    // Beyond the limit even if the last byte is the "\r" of a "\r\n" still to come.
    if (end_ - begin_ > max_line_length_ + 1) {
      skipping_ = true;
      skip_status_ = Status::kTooLong;
      continue;
    }
    if (at_eof_ || error_ != 0) {
      if (begin_ == end_) return error_ != 0 ? Status::kError : Status::kEnd;
      // The unterminated tail is a line of its own, even when a read failed after it.
      line = std::string_view(data + begin_, end_ - begin_);
      begin_ = scan_ = end_;
      return line.size() > max_line_length_ ? Status::kTooLong : Status::kLine;
    }
    if (!MakeRoom()) {
      skipping_ = true;
      skip_status_ = Status::kNoRoom;
      continue;
    }
    if (!Fill()) error_ = errno;
  }
}

// Drops the rest of the current line block by block, so that its length costs no memory.
LineReader::Status LineReader::SkipLine() {
  for (;;) {
    const char* data = data_.get();
    if (const void* found = std::memchr(data + begin_, '\n', end_ - begin_)) {
      begin_ = scan_ = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
      skipping_ = false;
      return skip_status_;
    }
    begin_ = scan_ = end_ = 0;
    if (at_eof_ || error_ != 0) {
      skipping_ = false;
      return skip_status_;
    }
    if (!Fill()) error_ = errno;
  }
}

// Room for at least one more byte after the unfinished line; false when the buffer is full and
// cannot grow for want of memory.
bool LineReader::MakeRoom() noexcept {
  if (begin_ > 0) {
    // Only the unfinished line moves, which is short unless the line is long anyway.
    std::memmove(data_.get(), data_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    // Doubling keeps the copying of a long line linear in its length. The unfinished line is
    // at most the limit and one byte long here, so a buffer of max_capacity_ still has room.
    const std::size_t grown = capacity_ > max_capacity_ / 2 ? max_capacity_ : 2 * capacity_;
    std::unique_ptr<char[]> bigger;
    try {
      bigger = NewBuffer(grown);
    } catch (const std::bad_alloc&) {
      return false;
    }
    std::memcpy(bigger.get(), data_.get(), end_);
    data_ = std::move(bigger);
    capacity_ = grown;
  }
  return true;
}

bool LineReader::Fill() {
  if (before_read_) before_read_();
  for (;;) {
    const ssize_t got = ::read(fd_, data_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_eof_ = true;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return false;
  }
}

}  // namespace vorlune::cli
