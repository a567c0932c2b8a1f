// ByteBlock: a run of bytes written at its end, the unit the command's output moves in.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace vorlune::cli {

// Bytes are appended, or written in place: Reserve() gives room at the end, Commit() keeps
// what was written there, so that a converter can put its words straight into the block. A
// block grows when the room asked for is not there; blocks are swapped, not copied, on their
// way to the writer.
class ByteBlock {
 public:
  ByteBlock() = default;
  // Allocates `capacity` bytes up front; may throw std::bad_alloc.
  explicit ByteBlock(std::size_t capacity);

  // Room for at least `bytes` bytes after the bytes kept, valid until the next change. Throws
  // only std::bad_alloc, leaving the bytes as they were.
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

  const char* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  // Back to an earlier size, dropping what came after it.
  void Truncate(std::size_t size) noexcept { size_ = size; }

  friend void swap(ByteBlock& a, ByteBlock& b) noexcept {
    a.data_.swap(b.data_);
    std::swap(a.capacity_, b.capacity_);
    std::swap(a.size_, b.size_);
  }

 private:
  void Grow(std::size_t bytes);

  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vorlune::cli
