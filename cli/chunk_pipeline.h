// ChunkPipeline: short input lines converted by several threads, their output kept in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "byte_block.h"

namespace vorlune::cli {

// A run of consecutive input lines, each at most kMaxLineBytes long, and once converted their
// output lines and messages.
struct LineChunk {
  static constexpr std::size_t kMaxLineBytes = 64;
  static constexpr std::size_t kMaxLines = 2048;
  static constexpr std::size_t kMaxBytes = 32 * 1024;

  // Allocates; may throw std::bad_alloc.
  LineChunk();

  bool full() const noexcept { return lines == kMaxLines || size > kMaxBytes; }
  bool empty() const noexcept { return lines == 0; }

  // Adds a line of at most kMaxLineBytes bytes to a chunk that is not full. The line is
  // copied as a block of kMaxLineBytes, branch-free whatever its length: there must be that
  // many readable bytes from its start on (LineReader::kReadableAfterLine promises them).
  void Add(std::string_view line) noexcept {
    std::memcpy(bytes.get() + size, line.data(), kMaxLineBytes);
    size += line.size();
    lengths[lines++] = static_cast<std::uint8_t>(line.size());
  }

  // Calls `each(line, number)` for every line in order.
  template <class Each>
  void ForEachLine(Each&& each) const {
    const char* next = bytes.get();
    for (std::size_t i = 0; i < lines; ++i) {
      each(std::string_view(next, lengths[i]), first_line + i);
      next += lengths[i];
    }
  }

  void Clear() noexcept { size = lines = 0; }

  std::unique_ptr<char[]> bytes;  // the lines, one after the other
  std::unique_ptr<std::uint8_t[]> lengths;
  std::size_t size = 0;
  std::size_t lines = 0;
  std::uint64_t first_line = 0;  // the number of the first line, set by the filler

  ByteBlock output;            // an output line for each line
  ByteBlock errors;            // their messages
  bool out_of_memory = false;  // the conversion could not finish for want of memory
};

// Chunks are filled by one thread, converted by worker threads in any order, and handed back
// to the filling thread to be written in the order they were filled. The filler holds one
// chunk at a time; there are a few chunks per worker, so that workers seldom wait for the
// filler and the filler seldom waits for the oldest chunk.
class ChunkPipeline {
 public:
  // Converts `chunk` on worker `worker` (0 to workers - 1); must not throw.
  using Convert = std::function<void(std::size_t worker, LineChunk& chunk)>;
  // Takes a converted chunk's output; runs on the filling thread, may throw std::bad_alloc.
  using Emit = std::function<void(LineChunk& chunk)>;

  // Starts `workers` threads. Throws std::bad_alloc or std::system_error, with no thread left.
  ChunkPipeline(std::size_t workers, Convert convert);
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;
  // Stops the workers (the chunks not yet converted are dropped) and waits for them.
  ~ChunkPipeline();

  // The chunk being filled.
  LineChunk& filling() noexcept { return chunks_[Slot(submitted_)]; }

  // Hands the filled chunk to the workers, emits the chunks converted by now in order, and
  // waits, emitting, until a chunk is free to fill next.
  void Submit(const Emit& emit);
  // Waits until every chunk handed over is converted, emitting each in order.
  void Finish(const Emit& emit);

 private:
  std::size_t Slot(std::uint64_t chunk) const noexcept { return chunk % chunks_.size(); }
  // Emits the converted chunks in order until `enough` holds and no converted chunk is next.
  void EmitUntil(const Emit& emit, const std::function<bool()>& enough);
  void WorkerLoop(std::size_t worker) noexcept;
  void Stop() noexcept;

  Convert convert_;
  std::vector<LineChunk> chunks_;
  std::unique_ptr<bool[]> converted_;  // by slot; guarded by mutex_, as is what follows
  std::uint64_t submitted_ = 0;        // chunks handed to the workers
  std::uint64_t taken_ = 0;            // chunks a worker has started on
  std::uint64_t emitted_ = 0;          // chunks handed back, in order
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable work_;  // a chunk to convert, or stopping_
  std::condition_variable converted_signal_;
  std::vector<std::thread> threads_;
};

// The worker threads worth starting beside the filling thread and the writing thread: one
// less than the processors this process may run on, at most four (beyond that the filling
// thread is the bottleneck); 0 on a single processor.
std::size_t ConversionWorkers() noexcept;

}  // namespace vorlune::cli
