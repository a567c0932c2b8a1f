#include "component/class_factory.h"

#include <atomic>
#include <new>
#include <type_traits>

#include "component/module_state.h"

namespace vorlune::component {
namespace {

struct ClassFactory {
  IClassFactory interface;  // first: the pointer handed out is the object's address
  std::atomic<ULONG> references;
  CreateObjectFunction create;
};

ClassFactory* FactoryOf(IClassFactory* self) { return reinterpret_cast<ClassFactory*>(self); }

static_assert(std::is_standard_layout_v<ClassFactory>, "the interface must sit at the object's address");

HRESULT QueryInterface(IClassFactory* self, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == nullptr) return E_NOINTERFACE;
  if (!IsEqualIID(iid, &IID_IUnknown) && !IsEqualIID(iid, &IID_IClassFactory)) {
    return E_NOINTERFACE;
  }
  self->lpVtbl->AddRef(self);
  *object = self;
  return S_OK;
}

ULONG AddRef(IClassFactory* self) {
  return FactoryOf(self)->references.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG Release(IClassFactory* self) {
  ClassFactory* factory = FactoryOf(self);
  const ULONG left = factory->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) {
    delete factory;
    CountObjectDestroyed();
  }
  return left;
}

HRESULT CreateInstance(IClassFactory* self, IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  return FactoryOf(self)->create(iid, object);
}

HRESULT LockServer(IClassFactory*, BOOL lock) { return lock ? LockModule() : UnlockModule(); }

constexpr IClassFactoryVtbl kFactoryTable = {QueryInterface, AddRef, Release, CreateInstance,
                                              LockServer};

}  // namespace

HRESULT GetClassFactory(CreateObjectFunction create, REFIID iid, void** object) noexcept {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow) ClassFactory{{&kFactoryTable}, {1}, create};
  if (factory == nullptr) return E_OUTOFMEMORY;
  CountObjectCreated();
  const HRESULT result = QueryInterface(&factory->interface, iid, object);
  Release(&factory->interface);  // the caller's reference, if any, is the one QueryInterface added
  return result;
}

}  // namespace vorlune::component
