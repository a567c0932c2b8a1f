/*
 * Sends buffered bytes to a descriptor, either directly from Flush() or through a writing thread
 * fed by a ring of blocks; whether writer_ is joinable decides which. Flush() swaps filling_ with
 * a free slot of the ring, and WriterLoop() writes the slots in order and gives them back empty.
 * mutex_ guards the ring's counters and changed_ signals their changes, while error_ is atomic and
 * read without the lock.
 */
#include "output_channel.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

namespace vorlune::cli {

OutputChannel::OutputChannel(int fd, std::size_t flush_threshold)
    : fd_(fd), flush_threshold_(flush_threshold), filling_(2 * flush_threshold + 1) {}

OutputChannel::~OutputChannel() {
  // Bytes still in filling_ are not written here, so a caller that wants them out calls Drain()
  // first.
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void OutputChannel::WriteInBackground() noexcept {
  if (writer_.joinable()) return;
  // Only where a write copies the bytes is there work to overlap; a device such as /dev/null
  // takes them for nothing, and a thread would only add the handing over.
  struct stat target {};
  if (::fstat(fd_, &target) != 0 ||
      !(S_ISREG(target.st_mode) || S_ISFIFO(target.st_mode) || S_ISSOCK(target.st_mode))) {
    return;
  }
  try {
    for (ByteBlock& block : queue_) block = ByteBlock(filling_.capacity());
    writer_ = std::thread([this] { WriterLoop(); });
  } catch (const std::bad_alloc&) {
    ReleaseQueue();
  } catch (const std::system_error&) {
    ReleaseQueue();
  }
}

void OutputChannel::ReleaseQueue() noexcept {
  for (ByteBlock& block : queue_) block = ByteBlock();
}

bool OutputChannel::Flush() noexcept {
  if (!writer_.joinable()) {
    Write(filling_);
    return !failed();
  }
  if (filling_.empty()) return !failed();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ < kQueueLength; });
  if (failed()) {
    filling_.Truncate(0);
    return false;
  }
  // The first free slot follows the queued ones: with first_ 2 and queued_ 2 it is (2 + 2) % 3 =
  // 1.
  std::swap(filling_, queue_[(first_ + queued_) % kQueueLength]);
  ++queued_;
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool OutputChannel::Flush(ByteBlock& block) noexcept {
  if (&block == &filling_) return Flush();
  // Earlier pending output goes first, which keeps the bytes in order.
  Flush();
  swap(filling_, block);
  const bool written = Flush();
  swap(filling_, block);
  return written;
}

bool OutputChannel::Drain() noexcept {
  Flush();
  WaitForWriter();
  return !failed();
}

void OutputChannel::WaitForWriter() noexcept {
  if (!writer_.joinable()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ == 0; });
}

void OutputChannel::WriterLoop() noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
    // stopping_ ends the loop only once the queue is empty, so blocks already handed over are
    // still written.
    if (queued_ == 0) return;
    ByteBlock& block = queue_[first_];
    // The block stays counted in queued_ during the unlocked write, so Flush() cannot take its
    // slot and WaitForWriter() does not return early.
    lock.unlock();
    Write(block);
    lock.lock();
    first_ = (first_ + 1) % kQueueLength;
    --queued_;
    changed_.notify_all();
  }
}

// Writes `block` and empties it; after a failure, only empties it.
void OutputChannel::Write(ByteBlock& block) noexcept {
  const char* data = block.data();
  std::size_t left = failed() ? 0 : block.size();
  // The loop still reads the bytes through `data`, so Truncate(0) must leave the storage in place.
  block.Truncate(0);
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
    error_.store(errno, std::memory_order_release);
    return;
  }
}

}  // namespace vorlune::cli
