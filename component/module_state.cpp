#include "component/module_state.h"

#include <atomic>
#include <cstdint>

namespace vorlune::component {
namespace {

std::atomic<std::uint64_t> live_objects{0};
std::atomic<std::uint64_t> locks{0};

}  // namespace

void CountObjectCreated() noexcept {
  live_objects.fetch_add(1, std::memory_order_relaxed);
}

// Release ordering pairs with the acquire in CanUnloadModule: once it reads zero, every use of
// the library by the destroyed objects has happened before.
void CountObjectDestroyed() noexcept {
  live_objects.fetch_sub(1, std::memory_order_release);
}

HRESULT LockModule() noexcept {
  locks.fetch_add(1, std::memory_order_relaxed);
  return S_OK;
}

HRESULT UnlockModule() noexcept {
  std::uint64_t held = locks.load(std::memory_order_relaxed);
  do {
    if (held == 0) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(held, held - 1, std::memory_order_release,
                                        std::memory_order_relaxed));
  return S_OK;
}

HRESULT CanUnloadModule() noexcept {
  const bool idle = live_objects.load(std::memory_order_acquire) == 0 &&
                    locks.load(std::memory_order_acquire) == 0;
  return idle ? S_OK : S_FALSE;
}

}  // namespace vorlune::component
