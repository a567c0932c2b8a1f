// OutputChannel: a large reusable buffer in front of a file descriptor, written with write(2).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>

#include "byte_block.h"

namespace vorlune::cli {

// Collects output in memory and writes it out in large pieces: the pending bytes are a
// ByteBlock that a converter writes into. The first failed write is kept: from then on the
// channel drops what it is given, so the caller checks failed() at the points where stopping
// matters. With WriteInBackground() a thread of its own writes the flushed blocks, in order,
// while the next ones are filled, so that the kernel's copy of the bytes overlaps the work
// that makes them; a failure of such a write shows from a later call on.
class OutputChannel {
 public:
  // `flush_threshold` is the pending size from which wants_flush() is true; twice that much
  // is allocated up front so that ordinary use never reallocates. Allocates; may throw
  // std::bad_alloc.
  OutputChannel(int fd, std::size_t flush_threshold);
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;
  // Waits for the blocks handed to the writing thread, if any, to be written.
  ~OutputChannel();

  // Starts the writing thread and its buffers when the descriptor is a file, pipe or socket;
  // otherwise, or without them (no memory, no thread), the channel goes on writing by itself.
  // Only for output nobody waits on line by line.
  void WriteInBackground() noexcept;

  // The output not yet flushed, to write into.
  ByteBlock& pending() noexcept { return filling_; }
  void Append(std::string_view text) { filling_.Append(text); }
  void Append(char c) { filling_.Append(c); }

  bool wants_flush() const noexcept { return filling_.size() >= flush_threshold_; }

  // Writes all pending output, or hands it to the writing thread (waiting while it holds as
  // many blocks as it can), retrying after EINTR and waiting out EAGAIN. Returns false when a
  // write failed, as far as is known by now; the pending output is dropped either way.
  bool Flush() noexcept;
  // Flush(), then the same for the bytes of `block`, which is handed over rather than copied:
  // it comes back empty, with storage of the channel's own.
  bool Flush(ByteBlock& block) noexcept;
  // Flush(), then waits until everything is written: false when any write failed.
  bool Drain() noexcept;
  // Waits until every block handed to the writing thread is written.
  void WaitForWriter() noexcept;

  bool failed() const noexcept { return error() != 0; }
  // The errno of the failed write; 0 while none failed.
  int error() const noexcept { return error_.load(std::memory_order_acquire); }

 private:
  void Write(ByteBlock& block) noexcept;
  void WriterLoop() noexcept;
  void ReleaseQueue() noexcept;

  // Blocks the writing thread may hold: more than one, so that a write that takes longer
  // than usual (or a thread slow to wake) does not hold up the filling.
  static constexpr std::size_t kQueueLength = 3;

  int fd_;
  std::size_t flush_threshold_;
  ByteBlock filling_;
  // A ring: the `queued_` blocks from queue_[first_] on are the writing thread's, to be
  // written in order; the others are empty and free to swap with filling_.
  ByteBlock queue_[kQueueLength];
  std::atomic<int> error_{0};
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t first_ = 0;  // guarded by mutex_, as are the two below
  std::size_t queued_ = 0;
  bool stopping_ = false;  // the writing thread is to end
};

}  // namespace vorlune::cli
