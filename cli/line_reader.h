// LineReader: splits a file descriptor's bytes into lines, reading in large blocks.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlune::cli {

// Reads lines ended by "\n" or "\r\n"; a last line without an ending counts too, so "5" and
// "5\n" both give one line, and an empty input gives none. A line longer than the limit is
// skipped as it streams past, so memory stays bounded by the limit whatever the input: the
// buffer grows to hold the longest line seen (at most the limit and its ending) and is
// reused for every line, so a stream of ordinary lines runs without allocating. A line within
// the limit that the buffer cannot grow to hold, for want of memory, is skipped the same way.
class LineReader {
 public:
  enum class Status {
    kLine,     // `line` holds the next line, without its ending
    kTooLong,  // the next line was longer than the limit and has been skipped
    kNoRoom,   // the next line did not fit in the memory there is and has been skipped
    kEnd,      // the input is exhausted
    kError,    // a read failed; error() tells why
  };

  // `block_size` is the initial buffer size and at least 1; `max_line_length` the longest
  // line, in bytes without its ending, that Next() returns. `before_read` (may be empty) runs
  // before every read(2): a caller that flushes its output there never leaves a peer waiting
  // for answers while this reader waits for the peer's next line. Allocates the buffer; may
  // throw std::bad_alloc.
  LineReader(int fd, std::size_t block_size, std::size_t max_line_length,
             std::function<void()> before_read = {});

  // A line's bytes are followed by at least this many bytes of the buffer, of any value, so
  // that a short line can be copied as a block of fixed size.
  static constexpr std::size_t kReadableAfterLine = 64;

  // The next line, valid until the following call. Retries after EINTR and waits out EAGAIN.
  // Throws only what `before_read` throws; a line it has no memory for is skipped, not thrown.
  Status Next(std::string_view& line) {
    // Inline for the common case, a whole line among the bytes read; the rest reads on.
    if (!skipping_) {
      const char* data = data_.get();
#if defined(__SSE2__)
      // A short line's end is found in one vector of the bytes after it, without the
      // branches on the length that a call to memchr takes.
      const std::size_t newline = NewlineInVector(data + scan_, end_ - scan_);
      if (newline < kVectorBytes) return LineTo(scan_ + newline, line);
#endif
      if (const void* found = std::memchr(data + scan_, '\n', end_ - scan_)) {
        return LineTo(static_cast<std::size_t>(static_cast<const char*>(found) - data), line);
      }
    }
    return ReadOn(line);
  }

  // The errno of the failed read; 0 while none failed.
  int error() const noexcept {
    return error_;
  }

 private:
  // The line from begin_ to the "\n" at `newline`.
  Status LineTo(std::size_t newline, std::string_view& line) {
    const char* data = data_.get();
    std::size_t length = newline - begin_;
    if (length > 0 && data[newline - 1] == '\r') --length;
    const std::size_t start = begin_;
    begin_ = scan_ = newline + 1;
    if (length > max_line_length_) return Status::kTooLong;
    line = std::string_view(data + start, length);
    return Status::kLine;
  }
#if defined(__SSE2__)
  static constexpr std::size_t kVectorBytes = 16;
  static_assert(kReadableAfterLine >= kVectorBytes);

  // The place of the first "\n" among the `available` bytes at `bytes`, or kVectorBytes when
  // none of the first kVectorBytes of them is one. Reads kVectorBytes bytes, which the
  // buffer's slack after its end allows.
  static std::size_t NewlineInVector(const char* bytes, std::size_t available) noexcept {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
    if (available < kVectorBytes) mask &= (1u << available) - 1;
    return mask != 0 ? static_cast<std::size_t>(__builtin_ctz(mask)) : kVectorBytes;
  }
#endif

  Status ReadOn(std::string_view& line);
  Status SkipLine();
  bool MakeRoom() noexcept;
  bool Fill();

  int fd_;
  std::size_t max_line_length_;
  std::function<void()> before_read_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t max_capacity_;  // room for the longest line with "\r\n", or one block
  std::size_t begin_ = 0;     // first byte of the unread line
  std::size_t scan_ = 0;      // bytes before this, from begin_ on, are known to hold no "\n"
  std::size_t end_ = 0;       // end of the bytes read
  bool at_eof_ = false;
  bool skipping_ = false;                  // inside a line that is too long, dropping its bytes
  Status skip_status_ = Status::kTooLong;  // what the line being dropped is reported as
  int error_ = 0;
};

}  // namespace vorlune::cli
