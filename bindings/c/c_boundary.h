// What every C entry point shares: its arguments checked and read, its exceptions kept inside.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "output/boundary_guard.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {

// A text argument as (pointer, length); false when the pointer is NULL with a nonzero length.
inline bool IsValidText(const char* data, std::size_t size) noexcept {
  return data != nullptr || size == 0;
}

inline std::string_view TextArgument(const char* data, std::size_t size) noexcept {
  return data == nullptr ? std::string_view() : std::string_view(data, size);
}

// Runs `body` (returning a vorlune_code) so that no exception leaves the library.
template <class Body>
vorlune_code Guarded(Body&& body) noexcept {
  return GuardedCall<VORLUNE_OUT_OF_MEMORY, VORLUNE_INTERNAL_ERROR>(std::forward<Body>(body));
}

}  // namespace vorlune::c_api
