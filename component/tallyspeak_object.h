// The Tallyspeak object of one version: reference counting, its three interfaces, apartment
// ownership and late-bound dispatch. The version supplies its interface types, its converter and
// the call of its method.
//
// A Version provides:
//   using Interface, Vtbl         the version's _Tallyspeak struct and function table
//   using Converter               the C++ class whose method is called
//   static constexpr const TypeLibraryDescription& kLibrary
//   static const Vtbl kTable      the function table: the slots below for Interface, then the
//                                 method
//   static HRESULT CallLateBound(Converter&, const DispatchArguments&, VARIANT* result)
#pragma once

#include <atomic>
#include <functional>
#include <new>
#include <thread>
#include <type_traits>

#include "component/boundary_guard.h"
#include "component/com_platform.h"
#include "component/dispatch_arguments.h"
#include "component/dispatch_services.h"
#include "component/message_forwarding.h"
#include "component/module_state.h"
#include "component/type_library.h"

namespace vorlune::component {

template <class Version>
class TallyspeakObject {
 public:
  using Interface = typename Version::Interface;

  // IClassFactory::CreateInstance: a new object on the calling thread, asked for `iid`.
  static HRESULT Create(REFIID iid, void** object) noexcept {
    auto* created = new (std::nothrow) TallyspeakObject();
    if (created == nullptr) return E_OUTOFMEMORY;
    IUnknown* identity = created->unknown_.template As<IUnknown>();
    const HRESULT result = QueryInterface(identity, iid, object);
    Release(identity);  // the caller keeps the reference QueryInterface added
    return result;
  }

  // The object behind an interface pointer this class handed out.
  template <class Self>
  static TallyspeakObject& Of(Self* self) noexcept {
    return *reinterpret_cast<Facet<TableOf<Self>>*>(self)->object;
  }

  // Apartment threading: only the creating thread may call the object's methods (where the
  // component model does not see to that itself).
  bool OnOwnerThread() const noexcept {
    return !kObjectsCheckTheirThread || std::this_thread::get_id() == owner_;
  }

  typename Version::Converter& converter() noexcept { return converter_; }

  // The slots every interface of the object starts with, for each interface type `Self`, so
  // that every function is called through a pointer of exactly its own type.

  template <class Self>
  static HRESULT VORLUNE_METHOD QueryInterface(Self* self, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    TallyspeakObject& target = Of(self);
    if (IsSameGuid(iid, IID_IUnknown)) {
      *object = target.unknown_.template As<IUnknown>();
    } else if (IsSameGuid(iid, IID_IDispatch)) {
      *object = target.dispatch_.template As<IDispatch>();
    } else if (IsSameGuid(iid, Version::kLibrary.iid)) {
      *object = target.method_.template As<Interface>();
    } else {
      return E_NOINTERFACE;
    }
    target.references_.fetch_add(1, std::memory_order_relaxed);
    return S_OK;
  }

  template <class Self>
  static ULONG VORLUNE_METHOD AddRef(Self* self) {
    return Of(self).references_.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  template <class Self>
  static ULONG VORLUNE_METHOD Release(Self* self) {
    TallyspeakObject& object = Of(self);
    return ReleaseReference(object.references_, [&object] { delete &object; });
  }

  template <class Self>
  static HRESULT VORLUNE_METHOD GetTypeInfoCount(Self* self, UINT* count) {
    if (!Of(self).OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (count == nullptr) return E_INVALIDARG;
    *count = TypeDescription::Count();
    return S_OK;
  }

  template <class Self>
  static HRESULT VORLUNE_METHOD GetTypeInfo(Self* self, UINT index, LCID, ITypeInfo** info) {
    if (!Of(self).OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (info == nullptr) return E_INVALIDARG;
    return Of(self).type_description_.Get(index, info);
  }

  template <class Self>
  static HRESULT VORLUNE_METHOD GetIDsOfNames(Self* self, REFIID reserved, LPOLESTR* names,
                                              UINT count, LCID locale, DISPID* ids) {
    if (!Of(self).OnOwnerThread()) return RPC_E_WRONG_THREAD;
    if (!IsSameGuid(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    return Of(self).type_description_.ResolveNames(names, count, locale, ids);
  }

  template <class Self>
  static HRESULT VORLUNE_METHOD Invoke(Self* self, DISPID member, REFIID reserved, LCID locale,
                                       WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                       UINT* argument_error) {
    TallyspeakObject& object = Of(self);
    if (!object.OnOwnerThread()) return RPC_E_WRONG_THREAD;
    // A result that is one of the arguments is read as an argument first, and released once
    // the result replaces it; any other result starts empty.
    const bool result_is_argument = IsArgument(params, result);
    if (result != nullptr && !result_is_argument) VariantInit(result);
    if (!IsSameGuid(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    const MethodDescription& method = Version::kLibrary.method;
    constexpr WORD kCalls = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    if (member != method.dispid || (flags & kCalls) == 0 || (flags & ~kCalls) != 0) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (params == nullptr) return E_INVALIDARG;
    return Guarded([&] {
      DispatchArguments arguments;
      const HRESULT read =
          ReadDispatchArguments(*params, method, locale, arguments, argument_error);
      if (FAILED(read)) return read;
      // Straight into a result that is no argument (it is empty by now, and the call fills
      // it only when it succeeds): a variant made aside and copied over would be read back
      // before its stores had settled.
      if (result != nullptr && !result_is_argument) {
        return Version::CallLateBound(object.converter_, arguments, result);
      }
      VARIANT made;
      VariantInit(&made);
      const HRESULT called = Version::CallLateBound(object.converter_, arguments, &made);
      if (FAILED(called) || result == nullptr) {
        VariantClear(&made);
        return called;
      }
      if (result_is_argument) VariantClear(result);
      *result = made;
      return called;
    });
  }

 private:
  template <class Self>
  using TableOf = std::remove_const_t<std::remove_pointer_t<decltype(Self::lpVtbl)>>;

  // What an interface pointer points at: its function table, as clients see it, and the way
  // back to the object. The three interfaces are three facets of one object, so that each
  // client call goes through a table of its interface's own type; QueryInterface for
  // IID_IUnknown always gives the same facet, the object's identity.
  // Whether `result` points at one of the variants of `params`.
  static bool IsArgument(const DISPPARAMS* params, const VARIANT* result) noexcept {
    if (params == nullptr || params->rgvarg == nullptr || result == nullptr) return false;
    const std::less<const VARIANT*> before;
    return !before(result, params->rgvarg) && before(result, params->rgvarg + params->cArgs);
  }

  template <class Table>
  struct Facet {
    const Table* table;
    TallyspeakObject* object;
    template <class Self>
    Self* As() noexcept {
      return reinterpret_cast<Self*>(this);
    }
  };

  static constexpr IUnknownVtbl kUnknownTable = {QueryInterface<IUnknown>, AddRef<IUnknown>,
                                                 Release<IUnknown>};
  static constexpr IDispatchVtbl kDispatchTable = {
      QueryInterface<IDispatch>,   AddRef<IDispatch>,      Release<IDispatch>,
      GetTypeInfoCount<IDispatch>, GetTypeInfo<IDispatch>, GetIDsOfNames<IDispatch>,
      Invoke<IDispatch>,
  };

  TallyspeakObject() noexcept
      : unknown_{&kUnknownTable, this},
        dispatch_{&kDispatchTable, this},
        method_{&Version::kTable, this},
        type_description_(Version::kLibrary),
        converter_(HostMessageSink()) {
    CountObjectCreated();
  }
  ~TallyspeakObject() = default;  // Release counts the object gone once it is destroyed

  Facet<IUnknownVtbl> unknown_;
  Facet<IDispatchVtbl> dispatch_;
  Facet<typename Version::Vtbl> method_;
  std::atomic<ULONG> references_{1};
  const std::thread::id owner_ = std::this_thread::get_id();
  TypeDescription type_description_;
  typename Version::Converter converter_;
};

}  // namespace vorlune::component
