/* An allocator that fails on request, for the allocation-failure sweeps: malloc, calloc and
 * realloc of the whole process go through it (linked into a test, or LD_PRELOAD for an
 * interpreter) and on to the C library's own. Counted per thread, so that only the thread
 * under test sees failures. */
#include <errno.h>
#include <stddef.h>

#include "failing_allocator.h"

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

/* initial-exec: reading the counters must not itself allocate, as a lazily made TLS block
 * would. */
#define FAILING_TLS __thread __attribute__((tls_model("initial-exec")))

static FAILING_TLS long countdown; /* allocations until the one that fails; 0: none fails */
static FAILING_TLS int persistent; /* every allocation after that one fails too */
static FAILING_TLS long failures;  /* allocations failed since the last arming */

static int ShouldFail(void) {
  if (countdown == 0) return 0;
  if (countdown > 1) {
    --countdown;
    return 0;
  }
  if (!persistent) countdown = 0;
  ++failures;
  errno = ENOMEM;
  return 1;
}

long vorlune_test_fail_allocation(long nth, int every_one_after) {
  const long failed = failures;
  countdown = nth;
  persistent = every_one_after;
  failures = 0;
  return failed;
}

/* Exported whatever the build's default visibility, so that they stand in for the C library's. */
#define FAILING_EXPORT __attribute__((visibility("default")))

FAILING_EXPORT void* malloc(size_t size) {
  return ShouldFail() ? NULL : __libc_malloc(size);
}

FAILING_EXPORT void* calloc(size_t count, size_t size) {
  return ShouldFail() ? NULL : __libc_calloc(count, size);
}

FAILING_EXPORT void* realloc(void* block, size_t size) {
  return size != 0 && ShouldFail() ? NULL : __libc_realloc(block, size);
}
