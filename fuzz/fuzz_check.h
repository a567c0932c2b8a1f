// FUZZ_CHECK: the fuzz targets' assertion. It stays on in every build type (assert() goes away
// under NDEBUG) and aborts, so that libFuzzer records the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vorlune::fuzz::detail {

[[noreturn]] inline void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: FUZZ_CHECK failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorlune::fuzz::detail

#define FUZZ_CHECK(condition)         \
  ((condition) ? static_cast<void>(0) \
               : ::vorlune::fuzz::detail::CheckFailed(#condition, __FILE__, __LINE__))
