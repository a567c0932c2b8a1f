// The Tallyspeak object of one version: reference counting, its three interfaces, apartment
// ownership and late-bound dispatch. The version supplies its interface types, its converter and
// the call of its method.
//
// A Version provides:
//   using Interface, Vtbl         the version's _Tallyspeak struct and function table
//   using Converter               the C++ class whose method is called
//   static constexpr const TypeLibraryDescription& kLibrary
//   static const Vtbl kTable      the function table: the slots below plus the method
//   static HRESULT CallLateBound(Converter&, const DispatchArguments&, VARIANT* result)
#pragma once

#include <atomic>
#include <new>
#include <thread>

#include "component/boundary_guard.h"
#include "component/dispatch_arguments.h"
#include "component/module_state.h"
#include "component/type_library.h"
#include "vorlune/component.h"

namespace vorlune::component {

template <class Version>
class TallyspeakObject {
 public:
  using Interface = typename Version::Interface;

  // IClassFactory::CreateInstance: a new object on the calling thread, asked for `iid`.
  static HRESULT Create(REFIID iid, void** object) noexcept {
    auto* created = new (std::nothrow) TallyspeakObject();
    if (created == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = QueryInterface(created->interface(), iid, object);
    Release(created->interface());  // the caller keeps the reference QueryInterface added
    return result;
  }

  // The object behind an interface pointer this class handed out.
  static TallyspeakObject& Of(Interface* self) noexcept {
    return *reinterpret_cast<Header*>(self)->object;
  }

  // Apartment threading: only the creating thread may call the object's methods.
  bool OnOwnerThread() const noexcept { return std::this_thread::get_id() == owner_; }

  typename Version::Converter& converter() noexcept { return converter_; }

  static HRESULT QueryInterface(Interface* self, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == nullptr) return E_NOINTERFACE;
    // One function table serves all three: the method slot follows IDispatch's seven.
    if (!IsEqualIID(iid, &IID_IUnknown) && !IsEqualIID(iid, &IID_IDispatch) &&
        !IsEqualIID(iid, &Version::kLibrary.iid)) {
      return E_NOINTERFACE;
    }
    AddRef(self);
    *object = self;
    return S_OK;
  }

  static ULONG AddRef(Interface* self) {
    return Of(self).references_.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  static ULONG Release(Interface* self) {
    TallyspeakObject& object = Of(self);
    const ULONG left = object.references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete &object;
    return left;
  }

  static HRESULT GetTypeInfoCount(Interface* self, UINT* count) {
    if (!Of(self).OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (count == nullptr) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }

  static HRESULT GetTypeInfo(Interface* self, UINT, LCID, ITypeInfo** info) {
    if (!Of(self).OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    return DISP_E_BADINDEX;
  }

  static HRESULT GetIDsOfNames(Interface* self, REFIID reserved, LPOLESTR* names, UINT count,
                               LCID, DISPID* ids) {
    if (!Of(self).OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (reserved == nullptr || !IsEqualIID(reserved, &IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    const MethodDescription& method = Version::kLibrary.method;
    const bool known = MemberNameMatches(names[0], method.name);
    ids[0] = known ? method.dispid : DISPID_UNKNOWN;
    // Parameter names would only serve named arguments, which Invoke refuses.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return known && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }

  static HRESULT Invoke(Interface* self, DISPID member, REFIID reserved, LCID, WORD flags,
                        DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT* argument_error) {
    TallyspeakObject& object = Of(self);
    if (!object.OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (result != nullptr) VariantInit(result);
    if (reserved == nullptr || !IsEqualIID(reserved, &IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    const MethodDescription& method = Version::kLibrary.method;
    constexpr WORD kCalls = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    if (member != method.dispid || (flags & kCalls) == 0 || (flags & ~kCalls) != 0) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (params == nullptr) return E_INVALIDARG;
    return Guarded([&] {
      DispatchArguments arguments;
      const HRESULT read = ReadDispatchArguments(*params, method, arguments, argument_error);
      if (FAILED(read)) return read;
      if (result != nullptr) return Version::CallLateBound(object.converter_, arguments, result);
      VARIANT discarded;
      VariantInit(&discarded);
      const HRESULT called = Version::CallLateBound(object.converter_, arguments, &discarded);
      VariantClear(&discarded);
      return called;
    });
  }

 private:
  // What an interface pointer points at: the function table, as clients see it, and the way
  // back to the object.
  struct Header {
    const typename Version::Vtbl* table;
    TallyspeakObject* object;
  };

  TallyspeakObject() noexcept : header_{&Version::kTable, this} { CountObjectCreated(); }
  ~TallyspeakObject() { CountObjectDestroyed(); }

  Interface* interface() noexcept { return reinterpret_cast<Interface*>(&header_); }

  Header header_;
  std::atomic<ULONG> references_{1};
  const std::thread::id owner_ = std::this_thread::get_id();
  typename Version::Converter converter_;
};

}  // namespace vorlune::component
