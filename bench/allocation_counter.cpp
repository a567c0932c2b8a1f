// Replaces glibc's allocator entry points with counting wrappers around glibc's own
// implementation (the __libc_* aliases), so that nothing changes but the count. Defining these
// symbols in the executable makes every shared library's calls bind to them: the dynamic linker
// looks in the executable first.
#include "allocation_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<std::uint64_t> allocations{0};

inline void NoteAllocation() noexcept {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace

#define VORLUNE_EXPORT_ALLOCATOR __attribute__((visibility("default")))

extern "C" {

VORLUNE_EXPORT_ALLOCATOR void* malloc(std::size_t size) {
  NoteAllocation();
  return __libc_malloc(size);
}

VORLUNE_EXPORT_ALLOCATOR void* calloc(std::size_t count, std::size_t size) {
  NoteAllocation();
  return __libc_calloc(count, size);
}

// A realloc is counted as an allocation even when it shrinks or grows in place: a caller that
// reallocates on its hot path pays for the call either way. realloc(p, 0) frees and is not.
VORLUNE_EXPORT_ALLOCATOR void* realloc(void* pointer, std::size_t size) {
  if (pointer == nullptr || size != 0) NoteAllocation();
  return __libc_realloc(pointer, size);
}

VORLUNE_EXPORT_ALLOCATOR void* memalign(std::size_t alignment, std::size_t size) {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

VORLUNE_EXPORT_ALLOCATOR void* aligned_alloc(std::size_t alignment, std::size_t size) {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

VORLUNE_EXPORT_ALLOCATOR int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  // The alignment must be a power of two multiple of sizeof(void*), as POSIX requires.
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  NoteAllocation();
  void* pointer = __libc_memalign(alignment, size);
  if (pointer == nullptr) return ENOMEM;
  *out = pointer;
  return 0;
}

VORLUNE_EXPORT_ALLOCATOR void* valloc(std::size_t size) {
  NoteAllocation();
  return __libc_valloc(size);
}

VORLUNE_EXPORT_ALLOCATOR void* pvalloc(std::size_t size) {
  NoteAllocation();
  return __libc_pvalloc(size);
}

}  // extern "C"

namespace vorlune::bench {

AllocationWindow::AllocationWindow() noexcept {
  allocations.store(0, std::memory_order_relaxed);
  counting.store(true, std::memory_order_relaxed);
}

AllocationWindow::~AllocationWindow() {
  counting.store(false, std::memory_order_relaxed);
}

std::uint64_t AllocationWindow::count() const noexcept {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace vorlune::bench
