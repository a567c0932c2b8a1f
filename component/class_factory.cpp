/*
 * Builds a COM class object by hand: one heap block that answers as both IUnknown and
 * IClassFactory. A caller holds a pointer to one of two facets, calls through that facet's table,
 * and the method follows the facet's back pointer to the shared reference count and create
 * function. GetClassFactory wires both facets before any method runs on them.
 */
#include "component/class_factory.h"

#include <atomic>
#include <new>
#include <type_traits>

#include "component/module_state.h"

namespace vorlune::component {
namespace {

struct ClassFactory;

// An interface pointer of the class object: its table and the way back. IUnknown and
// IClassFactory are two facets, so that every call goes through a table of its own type.
template <class Table>
struct Facet {
  // Must stay the first member, because callers read it as the interface's lpVtbl.
  const Table* table;
  ClassFactory* factory;
};

struct ClassFactory {
  Facet<IUnknownVtbl> unknown;
  Facet<IClassFactoryVtbl> class_factory;
  std::atomic<ULONG> references;
  CreateObjectFunction create;
};

template <class Self>
ClassFactory& FactoryOf(Self* self) {
  using Table = std::remove_const_t<std::remove_pointer_t<decltype(Self::lpVtbl)>>;
  // The type of lpVtbl selects the facet type, so `self` must point at a facet of that same
  // interface.
  return *reinterpret_cast<Facet<Table>*>(self)->factory;
}

template <class Self>
HRESULT VORLUNE_METHOD QueryInterface(Self* self, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ClassFactory& factory = FactoryOf(self);
  // Both facets answer IID_IUnknown with the same address, which COM clients compare to tell
  // objects apart.
  if (IsSameGuid(iid, IID_IUnknown)) {
    *object = &factory.unknown;
  } else if (IsSameGuid(iid, IID_IClassFactory)) {
    *object = &factory.class_factory;
  } else {
    return E_NOINTERFACE;
  }
  // Relaxed order is enough, since the caller's own reference keeps the count above zero
  // meanwhile.
  factory.references.fetch_add(1, std::memory_order_relaxed);
  return S_OK;
}

template <class Self>
ULONG VORLUNE_METHOD AddRef(Self* self) {
  return FactoryOf(self).references.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class Self>
ULONG VORLUNE_METHOD Release(Self* self) {
  ClassFactory& factory = FactoryOf(self);
  return ReleaseReference(factory.references, [&factory] { delete &factory; });
}

HRESULT VORLUNE_METHOD CreateInstance(IClassFactory* self, IUnknown* outer, REFIID iid,
                                      void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  return FactoryOf(self).create(iid, object);
}

HRESULT VORLUNE_METHOD LockServer(IClassFactory*, BOOL lock) {
  return lock ? LockModule() : UnlockModule();
}

constexpr IUnknownVtbl kUnknownTable = {QueryInterface<IUnknown>, AddRef<IUnknown>,
                                        Release<IUnknown>};
constexpr IClassFactoryVtbl kFactoryTable = {QueryInterface<IClassFactory>, AddRef<IClassFactory>,
                                             Release<IClassFactory>, CreateInstance, LockServer};

}  // namespace

HRESULT GetClassFactory(CreateObjectFunction create, REFIID iid, void** object) noexcept {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow)
      ClassFactory{{&kUnknownTable, nullptr}, {&kFactoryTable, nullptr}, {1}, create};
  if (factory == nullptr) return E_OUTOFMEMORY;
  // The facets need the object's final address, and QueryInterface below already reads it.
  factory->unknown.factory = factory;
  factory->class_factory.factory = factory;
  CountObjectCreated();
  IUnknown* identity = reinterpret_cast<IUnknown*>(&factory->unknown);
  // The count goes 1, 2, 1 on success, but 1, 0 for an unsupported `iid`.
  const HRESULT result = QueryInterface(identity, iid, object);
  Release(identity);  // the caller's reference, if any, is the one QueryInterface added
  return result;
}

}  // namespace vorlune::component
