// The component model the libraries are built for: Windows' own COM and OLE Automation there
// (ole32, oleaut32), Vorlune's stand-in (vorlune/component.h) everywhere else. The few places
// where the two differ in shape are bridged here, so that the object, its class factory and its
// dispatch are written once for both.
#pragma once

#include <cstddef>
#include <string_view>

#ifdef _WIN32

#ifndef CINTERFACE
#define CINTERFACE  // interfaces as C structs: a table pointer, functions that take This
#endif
#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>
// vorlune::MessageBox is a struct of Vorlune's own; the platform's function is called by its
// full name, MessageBoxW.
#undef MessageBox

#define VORLUNE_HEADER_CONSTANT inline constexpr
#include "vorlune/identities.h"

#ifdef VORLUNE_BUILDING_COMPONENT
// widl's header of the version's own type library: _Tallyspeak<version> and its table.
#include "tallyspeak_interface.h"
#endif

// The calling convention of interface functions and of the exported entry points.
#define VORLUNE_METHOD STDMETHODCALLTYPE
#define VORLUNE_COMPONENT_EXPORT extern "C"

#else

#include "vorlune/component.h"

#define VORLUNE_METHOD

#endif

namespace vorlune::component {

#ifdef _WIN32

// Windows passes GUIDs to C++ code by reference, so a GUID argument is never missing there.
inline bool IsMissing(REFGUID) noexcept {
  return false;
}
inline bool IsSameGuid(REFGUID given, const GUID& known) noexcept {
  return IsEqualGUID(given, known) != 0;
}

static_assert(sizeof(OLECHAR) == sizeof(char16_t), "BSTR units are UTF-16 code units");

// OLECHAR is wchar_t there: the same UTF-16 units under another C++ type.
inline std::u16string_view TextOf(const OLECHAR* text, std::size_t length) noexcept {
  return {reinterpret_cast<const char16_t*>(text), length};
}
inline const OLECHAR* OleTextOf(const char16_t* text) noexcept {
  return reinterpret_cast<const OLECHAR*>(text);
}

// COM keeps every call of an apartment-threaded object on its apartment's thread, marshalling
// calls from elsewhere through the type library, so the object need not check.
inline constexpr bool kObjectsCheckTheirThread = false;

#else

// Vorlune's stand-in passes GUIDs by pointer, which a careless caller may leave NULL.
inline bool IsMissing(REFGUID given) noexcept {
  return given == nullptr;
}
inline bool IsSameGuid(REFGUID given, const GUID& known) noexcept {
  return given != nullptr && IsEqualGUID(given, &known);
}

inline std::u16string_view TextOf(const OLECHAR* text, std::size_t length) noexcept {
  return {text, length};
}
inline const OLECHAR* OleTextOf(const char16_t* text) noexcept {
  return text;
}

// Nothing marshals calls between threads here: an object refuses calls from any thread but
// the one that created it (RPC_E_WRONG_THREAD).
inline constexpr bool kObjectsCheckTheirThread = true;

#endif

// A BSTR argument as a view; NULL is the empty text.
inline std::u16string_view ViewOf(BSTR text) noexcept {
  return TextOf(text, SysStringLen(text));
}

}  // namespace vorlune::component
