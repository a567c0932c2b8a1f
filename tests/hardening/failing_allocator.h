/* The failing allocator's one control (failing_allocator.c). */
#ifndef VORLUNE_TESTS_FAILING_ALLOCATOR_H
#define VORLUNE_TESTS_FAILING_ALLOCATOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* From now on the calling thread's `nth` allocation fails (0: none does), and with
 * `every_one_after` each one after it too. Returns how many of its allocations failed since the
 * previous call. */
__attribute__((visibility("default"))) long vorlune_test_fail_allocation(long nth,
                                                                         int every_one_after);

#ifdef __cplusplus
}
#endif

#endif
