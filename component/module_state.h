// What keeps a component library loaded: its live objects (class objects included) and the
// locks taken with IClassFactory::LockServer. Each component library has its own counts.
#pragma once

#include <atomic>

#include "component/com_platform.h"

namespace vorlune::component {

void CountObjectCreated() noexcept;
void CountObjectDestroyed() noexcept;

// Drops one of the references counted in `references` and returns how many are left; the last
// one runs `destroy` and then counts the object gone. Last, after the destructors: once the
// count is down the library may go, and only the return from here runs its code.
template <class Destroy>
ULONG ReleaseReference(std::atomic<ULONG>& references, Destroy&& destroy) noexcept {
  const ULONG left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) {
    destroy();
    CountObjectDestroyed();
  }
  return left;
}

// LockServer(TRUE) and LockServer(FALSE). Unlocking without a lock held is E_UNEXPECTED and
// changes nothing.
HRESULT LockModule() noexcept;
HRESULT UnlockModule() noexcept;

// DllCanUnloadNow's answer: S_OK when no object lives and no lock is held, else S_FALSE.
HRESULT CanUnloadModule() noexcept;

}  // namespace vorlune::component
