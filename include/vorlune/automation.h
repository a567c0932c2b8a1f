/* Automation types of Vorlune's component model: status codes, GUIDs, text, variants, the base
 * interfaces, and the functions that allocate and free text and variants. Plain C (C11) and C++.
 *
 * The names follow the component model that clients of Vorlune were written for (HRESULT, BSTR,
 * VARIANT, IDispatch ...), so that ported client code reads as it did; every definition here is
 * Vorlune's own. The functions live in the platform library (libvorlune-platform.so), which every
 * component library and client shares, so text allocated by one module can be freed by another.
 *
 * Memory: a BSTR or a VARIANT handed to a caller through an out parameter belongs to the caller,
 * who frees it with SysFreeString or VariantClear. Both accept NULL / an empty variant. In
 * parameters are borrowed for the call only. Nothing here throws or calls abort().
 */
#ifndef VORLUNE_AUTOMATION_H
#define VORLUNE_AUTOMATION_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
#define VORLUNE_EXTERN_C extern "C"
#define VORLUNE_EXTERN_C_BEGIN extern "C" {
#define VORLUNE_EXTERN_C_END }
#else
#define VORLUNE_EXTERN_C
#define VORLUNE_EXTERN_C_BEGIN
#define VORLUNE_EXTERN_C_END
#endif

/* Functions of the platform library; only these are exported from it. */
#define VORLUNE_PLATFORM_API VORLUNE_EXTERN_C __attribute__((visibility("default")))

/* Constants defined in headers, one copy per translation unit, no warning when unused. */
#ifdef __cplusplus
#define VORLUNE_HEADER_CONSTANT inline constexpr
#else
#define VORLUNE_HEADER_CONSTANT static const __attribute__((unused))
#endif

/* ---- Scalars. Fixed sizes, the same on every platform Vorlune builds for. ---- */

typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef double DOUBLE;
typedef float FLOAT;
typedef DWORD LCID;
typedef LONG DISPID;
typedef uint16_t VARTYPE;

/* A UTF-16 code unit. In C it is <uchar.h>'s char16_t (uint_least16_t), in C++ the built-in
 * char16_t: the same 16-bit unsigned representation, so u"..." literals work in both. */
typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

/* ---- Status codes. Negative values are failures; the values are fixed forever. ---- */

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define S_OK ((HRESULT)0x00000000)
#define S_FALSE ((HRESULT)0x00000001)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)
#define REGDB_E_READREGDB ((HRESULT)0x80040150)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151)
#define REGDB_E_INVALIDVALUE ((HRESULT)0x80040153)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000A)
#define DISP_E_BADINDEX ((HRESULT)0x8002000B)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000E)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000F)
#define RPC_E_WRONG_THREAD ((HRESULT)0x8001010E)

/* ---- GUIDs: class, interface and library identities. ---- */

/* In-memory layout: Data1..Data3 in the machine's byte order, Data4 as written. */
typedef struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
/* GUIDs are passed by address, in C and C++ alike. */
typedef const GUID* REFGUID;
typedef const IID* REFIID;
typedef const CLSID* REFCLSID;

#ifdef __cplusplus
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
#else
static inline int IsEqualGUID(REFGUID a, REFGUID b) {
#endif
  /* memcmp, which compilers turn into two 8-byte compares. */
  return memcmp(a, b, sizeof(GUID)) == 0;
}
#define IsEqualIID(a, b) IsEqualGUID((a), (b))
#define IsEqualCLSID(a, b) IsEqualGUID((a), (b))

/* The well-known identities of the base interfaces, and the null GUID that Invoke and
 * GetIDsOfNames expect as their reserved riid. */
VORLUNE_HEADER_CONSTANT GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define IID_NULL GUID_NULL
VORLUNE_HEADER_CONSTANT IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
VORLUNE_HEADER_CONSTANT IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
VORLUNE_HEADER_CONSTANT IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/* ---- Text: BSTR. ----
 * A BSTR points at UTF-16 code units preceded by a 32-bit count of their bytes (the units times
 * two) and followed by a NUL unit that the count leaves out. It may hold NULs of its own; its
 * length is the prefix, never a search for NUL. NULL is a valid BSTR: the empty text. Every BSTR
 * a Vorlune function accepts must come from SysAllocString or SysAllocStringLen. */
typedef OLECHAR* BSTR;

/* A new BSTR holding the NUL-terminated `text`; the empty text for NULL. NULL when out of
 * memory. The caller frees it with SysFreeString. */
VORLUNE_PLATFORM_API BSTR SysAllocString(const OLECHAR* text);

/* A new BSTR holding the `length` units at `text` (which may hold NULs); with `text` NULL, the
 * units are left zero. NULL when out of memory or when `length` exceeds 0x7FFFFFFE units. */
VORLUNE_PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);

/* Frees a BSTR from SysAllocString*; NULL is ignored. */
VORLUNE_PLATFORM_API void SysFreeString(BSTR text);

/* The number of UTF-16 units in `text` (0 for NULL). */
VORLUNE_PLATFORM_API UINT SysStringLen(BSTR text);

/* ---- The 16-bit automation flag. True is -1 (all bits set), false 0. ---- */

typedef SHORT VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

/* ---- Currency: a signed 64-bit count of ten-thousandths (12.5 is 125000). ---- */

typedef union CY {
  struct {
    uint32_t Lo;
    int32_t Hi;
  } parts;
  LONGLONG int64;
} CY;

/* ---- VARIANT: a tagged value. ----
 * `vt` says which union member is live. VT_BYREF marks a pointer to a value of the type in the
 * low bits (VT_BYREF | VT_VARIANT: a pointer to another VARIANT). The size (24 bytes on 64-bit
 * machines) and the union at offset 8 match the variant of the component model Vorlune's
 * clients came from. */
enum VARENUM {
  VT_EMPTY = 0,    /* no value */
  VT_NULL = 1,     /* the database null */
  VT_I2 = 2,       /* iVal */
  VT_I4 = 3,       /* lVal */
  VT_R4 = 4,       /* fltVal */
  VT_R8 = 5,       /* dblVal */
  VT_CY = 6,       /* cyVal */
  VT_DATE = 7,     /* date */
  VT_BSTR = 8,     /* bstrVal, owned by the variant */
  VT_DISPATCH = 9, /* pdispVal, one reference owned by the variant */
  VT_ERROR = 10,   /* scode; DISP_E_PARAMNOTFOUND marks an argument left out */
  VT_BOOL = 11,    /* boolVal */
  VT_VARIANT = 12, /* only with VT_BYREF: pvarVal */
  VT_UNKNOWN = 13, /* punkVal, one reference owned by the variant */
  VT_I1 = 16,      /* cVal */
  VT_UI1 = 17,     /* bVal */
  VT_UI2 = 18,     /* uiVal */
  VT_UI4 = 19,     /* ulVal */
  VT_I8 = 20,      /* llVal */
  VT_UI8 = 21,     /* ullVal */
  VT_INT = 22,     /* intVal */
  VT_UINT = 23,    /* uintVal */
  VT_BYREF = 0x4000
};

typedef struct IUnknown IUnknown;
typedef struct IDispatch IDispatch;
typedef struct VARIANT VARIANT;
typedef VARIANT VARIANTARG;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    SHORT iVal;
    USHORT uiVal;
    char cVal;
    BYTE bVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    DOUBLE date;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SHORT* piVal;
    LONG* plVal;
    DOUBLE* pdblVal;
    CY* pcyVal;
    BSTR* pbstrVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    VARIANT* pvarVal;
    void* byref;
    /* Sizes the union as the component model's variant is sized. */
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record;
  };
};

/* Sets `value` to VT_EMPTY without looking at what it held. */
VORLUNE_PLATFORM_API void VariantInit(VARIANT* value);

/* Frees what `value` owns (the BSTR of VT_BSTR, the reference of VT_UNKNOWN and VT_DISPATCH;
 * nothing for VT_BYREF) and sets it to VT_EMPTY. E_INVALIDARG for NULL. S_OK otherwise. */
VORLUNE_PLATFORM_API HRESULT VariantClear(VARIANT* value);

/* ---- GUID text: "{D7323BB3-C891-471D-9F9E-DACD6C56426B}". ---- */

/* Reads a GUID written in braces with its 32 hexadecimal digits in groups of 8-4-4-4-12, either
 * letter case. CO_E_CLASSSTRING when `text` has any other form (no braces, a stray blank ...),
 * E_INVALIDARG for a NULL pointer. Nothing is looked up. */
VORLUNE_PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

/* Writes `guid` in braces, upper case, with a terminating NUL: 39 units. Returns the units
 * written including the NUL (39), or 0 when `capacity` is below 39 (nothing is written). */
VORLUNE_PLATFORM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);

/* ---- The base interfaces. Each interface pointer points at a struct whose first member is its
 * table of functions; every function takes the interface pointer as its first argument. ---- */

typedef struct IUnknownVtbl {
  /* Stores in *object an interface `iid` of the same object, with one reference added, and
   * returns S_OK; otherwise stores NULL and returns E_NOINTERFACE (E_POINTER for a NULL object
   * pointer). */
  HRESULT (*QueryInterface)(IUnknown* This, REFIID iid, void** object);
  /* Adds a reference; returns the new count (for diagnostics only). */
  ULONG (*AddRef)(IUnknown* This);
  /* Drops a reference and frees the object with the last one; returns the new count. */
  ULONG (*Release)(IUnknown* This);
} IUnknownVtbl;

struct IUnknown {
  const IUnknownVtbl* lpVtbl;
};

typedef struct IClassFactory IClassFactory;

typedef struct IClassFactoryVtbl {
  HRESULT (*QueryInterface)(IClassFactory* This, REFIID iid, void** object);
  ULONG (*AddRef)(IClassFactory* This);
  ULONG (*Release)(IClassFactory* This);
  /* A new object's interface `iid` in *object (with one reference). CLASS_E_NOAGGREGATION when
   * `outer` is not NULL, E_NOINTERFACE when the object lacks `iid`, E_OUTOFMEMORY. */
  HRESULT (*CreateInstance)(IClassFactory* This, IUnknown* outer, REFIID iid, void** object);
  /* A nonzero `lock` keeps the library loaded, a zero one undoes one earlier lock. */
  HRESULT (*LockServer)(IClassFactory* This, BOOL lock);
} IClassFactoryVtbl;

struct IClassFactory {
  const IClassFactoryVtbl* lpVtbl;
};

/* Arguments of IDispatch::Invoke. rgvarg holds the arguments in reverse order: rgvarg[0] is the
 * last argument given, rgvarg[cArgs - 1] the first. Named arguments come first in rgvarg, with
 * their dispatch IDs in rgdispidNamedArgs. */
typedef struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
} DISPPARAMS;

/* What a method that raised an exception reports through Invoke (with DISP_E_EXCEPTION). Its
 * BSTRs belong to the caller. Vorlune's methods never raise one. */
typedef struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(struct EXCEPINFO* info);
  SCODE scode;
} EXCEPINFO;

#define DISPATCH_METHOD ((WORD)0x1)
#define DISPATCH_PROPERTYGET ((WORD)0x2)
#define DISPATCH_PROPERTYPUT ((WORD)0x4)
#define DISPATCH_PROPERTYPUTREF ((WORD)0x8)
#define DISPID_UNKNOWN ((DISPID)-1)
#define LOCALE_USER_DEFAULT ((LCID)0x0400)

/* Type descriptions are not offered: GetTypeInfoCount reports 0. */
typedef struct ITypeInfo ITypeInfo;

typedef struct IDispatchVtbl {
  HRESULT (*QueryInterface)(IDispatch* This, REFIID iid, void** object);
  ULONG (*AddRef)(IDispatch* This);
  ULONG (*Release)(IDispatch* This);
  HRESULT (*GetTypeInfoCount)(IDispatch* This, UINT* count);
  HRESULT (*GetTypeInfo)(IDispatch* This, UINT index, LCID locale, ITypeInfo** info);
  /* Resolves names[0] (a member) and names[1 ..] (its parameters) to dispatch IDs. */
  HRESULT(*GetIDsOfNames)
  (IDispatch* This, REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids);
  /* Calls member `member` with `params`; the result goes to *result when that is not NULL. */
  HRESULT(*Invoke)
  (IDispatch* This, DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params,
   VARIANT* result, EXCEPINFO* exception, UINT* argument_error);
} IDispatchVtbl;

struct IDispatch {
  const IDispatchVtbl* lpVtbl;
};

#endif /* VORLUNE_AUTOMATION_H */
