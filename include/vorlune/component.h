/* The binary interface of the Vorlune component libraries: class Tallyspeak under the
 * programmatic identifier "Vorlune.Tallyspeak", its dual interface _Tallyspeak in each version,
 * their identities, and the four entry points every component library exports. Plain C (C11)
 * and C++; a client includes only this header and links only the platform library
 * (libvorlune-platform.so, CMake target Vorlune::platform).
 *
 *   libvorlune.so.2  version 2, method fchange (type library Vorlune 2.0)
 *   libvorlune.so.1  version 1, method fChange (type library Vorlune 1.0)
 *
 * Both share the class name and the programmatic identifier, which leads to the version
 * registered last; each has its own library, class and interface IDs, so an early-bound client
 * of one version cannot get the other by mistake. Both may be loaded in one process at once.
 *
 * A typical client (errors unchecked for brevity):
 *
 *   CLSID clsid;
 *   IDispatch* speller;
 *   CLSIDFromProgID(u"Vorlune.Tallyspeak", &clsid);
 *   CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&speller);
 *   ... GetIDsOfNames / Invoke, or QueryInterface for IID__Tallyspeak2 and call fchange ...
 *   speller->lpVtbl->Release(speller);
 *
 * Objects. An object is reference counted (AddRef/Release from any thread) and answers
 * QueryInterface for IID_IUnknown, IID_IDispatch and its version's _Tallyspeak interface; any
 * other interface, the other version's included, gives E_NOINTERFACE. Each interface has a
 * pointer of its own, whose table holds functions of exactly that interface's types (call each
 * through the interface you asked for); IID_IUnknown always gives the same pointer, the object's
 * identity. The _Tallyspeak table begins with IDispatch's seven slots, which behave as the
 * IDispatch pointer's do. It
 * belongs to the thread that created it (apartment threading): GetTypeInfoCount, GetTypeInfo,
 * GetIDsOfNames, Invoke and the method slot called from any other thread return
 * RPC_E_WRONG_THREAD without running. Objects on different threads run in parallel. Message
 * boxes that a call shows go to the sink set with VorSetMessageSink (activation.h), by default
 * one line each on standard error.
 *
 * The method always succeeds as far as its caller sees: a conversion failure shows up only in
 * the result and in a message box. A method returns E_POINTER for a NULL result pointer and
 * E_OUTOFMEMORY when the result cannot be allocated; nothing else fails.
 *
 * Late-bound calls (IDispatch). GetIDsOfNames resolves the method name in any letter case
 * ("fchange", "FCHANGE" ...) to VORLUNE_DISPID_METHOD, and the names after it to the method's
 * parameters' positions (0 for sStrNum ...), also in any letter case; any other name gets
 * DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME. GetTypeInfoCount reports 0 and
 * GetTypeInfo answers DISP_E_BADINDEX. Invoke(VORLUNE_DISPID_METHOD, IID_NULL, any locale,
 * DISPATCH_METHOD and/or DISPATCH_PROPERTYGET, ...) takes the positional arguments in rgvarg
 * in reverse order (rgvarg[cArgs - 1] is the first), after the cNamedArgs named ones at
 * rgvarg[0] on, each for the parameter whose position rgdispidNamedArgs gives, in any order,
 * and converts each to its parameter's type:
 *
 *   left out (not given, or VT_ERROR holding DISP_E_PARAMNOTFOUND)
 *       text: the empty text; flag: false. The first argument may not be left out.
 *   VT_EMPTY                         text: the empty text; flag: false
 *   for a text parameter
 *     VT_BSTR                        the text itself (NULL is the empty text)
 *     VT_I1 VT_I2 VT_I4 VT_I8 VT_INT, VT_UI1 VT_UI2 VT_UI4 VT_UI8 VT_UINT
 *                                    the decimal digits, "-" for a negative value: "-15"
 *     VT_R8                          up to 15 significant digits, the exponent form from 1E+15
 *                                    and below 1E-4: "1234.5", "1E+15" (infinities and NaN are
 *                                    a type mismatch)
 *     VT_CY                          the value's digits with a point only when it has a
 *                                    fraction: "12.25", "-3"
 *     VT_BOOL                        "True" for a nonzero value, "False" for 0
 *   for a flag parameter
 *     VT_BOOL                        the value as it is (so VT_BOOL 1 stays 1, which is off)
 *     any number type above          0 for zero, -1 (true) for any other value: unlike an
 *                                    early-bound 1, a late-bound VT_I2 1 turns the option on
 *     VT_BSTR                        "True" or "False" in any letter case, or a number text
 *                                    (blanks around allowed) read as a number as above;
 *                                    other text is DISP_E_TYPEMISMATCH, a number beyond the
 *                                    double range DISP_E_OVERFLOW
 *   VT_BYREF with one of these types is read through its pointer (VT_BYREF | VT_VARIANT too).
 *   Every other type (VT_NULL, VT_DATE, VT_R4, VT_DISPATCH, VT_UNKNOWN, VT_ERROR with another
 *   code, arrays ...) is DISP_E_TYPEMISMATCH.
 *
 * Invoke's own failures, all before the method runs: DISP_E_MEMBERNOTFOUND (another member or
 * a property put), DISP_E_UNKNOWNINTERFACE (riid not IID_NULL), E_INVALIDARG (params NULL, or
 * named arguments without their IDs), DISP_E_BADPARAMCOUNT (no argument, or more than the
 * method has), DISP_E_PARAMNOTFOUND (a named argument for no parameter, or for one already
 * given), DISP_E_PARAMNOTOPTIONAL (the first argument left out), DISP_E_TYPEMISMATCH and
 * DISP_E_OVERFLOW (an argument that does not convert); for the last four, *argument_error
 * (when not NULL) holds the argument's index in rgvarg. The result goes to *result when result
 * is not NULL, overwriting it without freeing (pass an empty variant): VT_BSTR, or for
 * version 2 VT_EMPTY when fchange returned its empty variant. A result that points at one of
 * the arguments is read as that argument first and released (VariantClear) when the result
 * replaces it. EXCEPINFO is never written.
 */
#ifndef VORLUNE_COMPONENT_H
#define VORLUNE_COMPONENT_H

#include "vorlune/activation.h"
#include "vorlune/automation.h"
#include "vorlune/identities.h"

/* ---- Version 2: the interface of type library Vorlune 2.0. ---- */

/* Version 2's _Tallyspeak: IDispatch's seven slots, then fchange. */
typedef struct _Tallyspeak2 _Tallyspeak2;

typedef struct _Tallyspeak2Vtbl {
  HRESULT (*QueryInterface)(_Tallyspeak2* This, REFIID iid, void** object);
  ULONG (*AddRef)(_Tallyspeak2* This);
  ULONG (*Release)(_Tallyspeak2* This);
  HRESULT (*GetTypeInfoCount)(_Tallyspeak2* This, UINT* count);
  HRESULT (*GetTypeInfo)(_Tallyspeak2* This, UINT index, LCID locale, ITypeInfo** info);
  HRESULT(*GetIDsOfNames)
  (_Tallyspeak2* This, REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids);
  HRESULT(*Invoke)
  (_Tallyspeak2* This, DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params,
   VARIANT* result, EXCEPINFO* exception, UINT* argument_error);
  /* Spells the number text sStrNum in words (dispatch ID 0x60030000). Every BSTR may be NULL,
   * the empty text, which stands for an argument left out. sCase "upper" or "lower" (any
   * letter case) changes the result's case; bUseCurrency exactly VARIANT_TRUE selects currency
   * words strCurrencyType (default "Dollar") and strCurrencyUnit (default "Cent"). *result is
   * overwritten without being freed: VT_BSTR, or VT_EMPTY when the number text is refused; the
   * caller frees it with VariantClear. S_OK; E_POINTER for a NULL result; E_OUTOFMEMORY. */
  HRESULT(*fchange)
  (_Tallyspeak2* This, BSTR sStrNum, BSTR sCase, VARIANT_BOOL bUseCurrency, BSTR strCurrencyType,
   BSTR strCurrencyUnit, VARIANT* result);
} _Tallyspeak2Vtbl;

struct _Tallyspeak2 {
  const _Tallyspeak2Vtbl* lpVtbl;
};

/* ---- Version 1: the interface of type library Vorlune 1.0. ---- */

/* Version 1's _Tallyspeak: IDispatch's seven slots, then fChange. */
typedef struct _Tallyspeak1 _Tallyspeak1;

typedef struct _Tallyspeak1Vtbl {
  HRESULT (*QueryInterface)(_Tallyspeak1* This, REFIID iid, void** object);
  ULONG (*AddRef)(_Tallyspeak1* This);
  ULONG (*Release)(_Tallyspeak1* This);
  HRESULT (*GetTypeInfoCount)(_Tallyspeak1* This, UINT* count);
  HRESULT (*GetTypeInfo)(_Tallyspeak1* This, UINT index, LCID locale, ITypeInfo** info);
  HRESULT(*GetIDsOfNames)
  (_Tallyspeak1* This, REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids);
  HRESULT(*Invoke)
  (_Tallyspeak1* This, DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params,
   VARIANT* result, EXCEPINFO* exception, UINT* argument_error);
  /* Spells the amount sNumber for a cheque (bUseForChecks exactly VARIANT_TRUE, currency word
   * sCurrency, default "Dollar") or in its plain form (dispatch ID 0x60030000). Every BSTR may
   * be NULL, the empty text. *result is overwritten without being freed with a new BSTR that the
   * caller frees with SysFreeString. S_OK; E_POINTER for a NULL result; E_OUTOFMEMORY. */
  HRESULT(*fChange)
  (_Tallyspeak1* This, BSTR sNumber, VARIANT_BOOL bUseForChecks, BSTR sCurrency, BSTR* result);
} _Tallyspeak1Vtbl;

struct _Tallyspeak1 {
  const _Tallyspeak1Vtbl* lpVtbl;
};

/* ---- The entry points of a component library. ----
 * Each library defines these four and exports nothing else. Clients reach them through
 * activation (CoCreateInstance, CoGetClassObject) or registration (VorRegisterLibrary);
 * a host that loads a library itself looks them up by name (dlsym) with these types. Do not
 * link against a component library. */

/* The class object of `clsid` (this library's CLSID_Tallyspeak2 or CLSID_Tallyspeak1) for
 * interface `iid` (IID_IClassFactory or IID_IUnknown). CLASS_E_CLASSNOTAVAILABLE for another
 * class, E_NOINTERFACE for another interface, E_POINTER for NULL pointers, E_OUTOFMEMORY. */
typedef HRESULT (*VorDllGetClassObject)(REFCLSID clsid, REFIID iid, void** object);
/* S_OK when no object and no class object of the library is alive and no LockServer lock is
 * held (the library may then be unloaded), else S_FALSE. */
typedef HRESULT (*VorDllCanUnloadNow)(void);
/* Registers the library at the path it was loaded from (VorRegisterServer) and points
 * "Vorlune.Tallyspeak" at its class; returns VorRegisterServer's result. */
typedef HRESULT (*VorDllRegisterServer)(void);
/* Removes what DllRegisterServer wrote (VorUnregisterServer); returns its result. */
typedef HRESULT (*VorDllUnregisterServer)(void);

#define VORLUNE_COMPONENT_EXPORT VORLUNE_EXTERN_C __attribute__((visibility("default")))

#ifdef VORLUNE_BUILDING_COMPONENT
VORLUNE_COMPONENT_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
VORLUNE_COMPONENT_EXPORT HRESULT DllCanUnloadNow(void);
VORLUNE_COMPONENT_EXPORT HRESULT DllRegisterServer(void);
VORLUNE_COMPONENT_EXPORT HRESULT DllUnregisterServer(void);
#endif

#endif /* VORLUNE_COMPONENT_H */
