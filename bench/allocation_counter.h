// Counts the heap allocations of this process while a counting window is open.
#pragma once

#include <cstdint>

namespace vorlune::bench {

// Every call of malloc, calloc, realloc, the aligned allocators and hence operator new (which
// allocates through malloc) made by this program or by any library it loads, dlopen()ed ones
// included, is counted while a window is open; free is not counted. The count is process-wide
// and meant for one thread at a time. Outside a window the replaced allocators cost one relaxed
// load more than glibc's own.
class AllocationWindow {
 public:
  // Opens the window and sets the count to zero. Windows do not nest.
  AllocationWindow() noexcept;
  // Closes the window.
  ~AllocationWindow();
  AllocationWindow(const AllocationWindow&) = delete;
  AllocationWindow& operator=(const AllocationWindow&) = delete;

  // The allocations counted since the window opened.
  std::uint64_t count() const noexcept;
};

}  // namespace vorlune::bench
