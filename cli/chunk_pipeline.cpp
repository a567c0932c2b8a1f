/*
 * Passes a ring of chunks between one filling thread and the workers. The counts submitted_,
 * taken_ and emitted_ only rise, and each modulo the ring size gives a slot. mutex_ guards counts
 * and flags but is released while a chunk is converted or emitted.
 */
#include "chunk_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace vorlune::cli {

LineChunk::LineChunk()
    : bytes(new char[kMaxBytes + kMaxLineBytes]), lengths(new std::uint8_t[kMaxLines]) {}

ChunkPipeline::ChunkPipeline(std::size_t workers, Convert convert)
    : convert_(std::move(convert)),
      chunks_(2 * workers + 2),
      converted_(new bool[chunks_.size()]()) {
  threads_.reserve(workers);
  try {
    for (std::size_t worker = 0; worker < workers; ++worker) {
      threads_.emplace_back([this, worker] { WorkerLoop(worker); });
    }
  } catch (...) {
    // No destructor runs after a throw here, and destroying a joinable thread would terminate the
    // process.
    Stop();
    throw;
  }
}

ChunkPipeline::~ChunkPipeline() {
  Stop();
}

void ChunkPipeline::Stop() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void ChunkPipeline::Submit(const Emit& emit) {
  {
    const std::lock_guard lock(mutex_);
    ++submitted_;
  }
  work_.notify_one();
  // With 4 workers there are 10 chunks: at 10 outstanding, the next slot still holds the oldest
  // one.
  EmitUntil(emit, [this] { return submitted_ - emitted_ < chunks_.size(); });
  filling().Clear();
}

void ChunkPipeline::Finish(const Emit& emit) {
  EmitUntil(emit, [this] { return emitted_ == submitted_; });
}

void ChunkPipeline::EmitUntil(const Emit& emit, const std::function<bool()>& enough) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const bool next_converted = emitted_ < submitted_ && converted_[Slot(emitted_)];
    if (!next_converted) {
      // Asked only when the next chunk is unconverted, so ready ones go out first.
      if (enough()) return;
      converted_signal_.wait(lock);
      continue;
    }
    LineChunk& chunk = chunks_[Slot(emitted_)];
    // The oldest chunk is the filler's alone until it is counted as emitted.
    lock.unlock();
    emit(chunk);
    lock.lock();
    // A flag left set would pass off the slot's next chunk as converted.
    converted_[Slot(emitted_)] = false;
    ++emitted_;
  }
}

void ChunkPipeline::WorkerLoop(std::size_t worker) noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || taken_ < submitted_; });
    if (stopping_) return;
    // Counted under the lock, so no two workers take the same chunk.
    const std::size_t slot = Slot(taken_++);
    lock.unlock();
    convert_(worker, chunks_[slot]);
    lock.lock();
    converted_[slot] = true;
    converted_signal_.notify_one();
  }
}

std::size_t ConversionWorkers() noexcept {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // A failed query counts as one processor, giving 0 workers; 3 processors give 2, 16 give 4.
  const int processors =
      sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  return static_cast<std::size_t>(std::clamp(processors - 1, 0, 4));
}

}  // namespace vorlune::cli
