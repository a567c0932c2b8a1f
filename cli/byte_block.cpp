#include "byte_block.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace vorlune::cli {

ByteBlock::ByteBlock(std::size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

// Only an unusually long line gets here; doubling keeps a run of them linear.
void ByteBlock::Grow(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() / 2 - size_) throw std::bad_alloc();
  const std::size_t grown = std::max(2 * capacity_, size_ + bytes);
  std::unique_ptr<char[]> bigger(new char[grown]);
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = grown;
}

}  // namespace vorlune::cli
