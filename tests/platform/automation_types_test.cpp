// The binary facts clients rely on: status code values, the BSTR and VARIANT layouts, GUID text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "vorlune/component.h"

namespace {

// Programs built against these names carry the numbers inside them, so a changed value would break
// them without any compile error. The literals are written out for that reason and not taken from
// the header.
TEST(StatusCodes, KeepTheirWellKnownValues) {
  struct Case {
    const char* name;
    HRESULT value;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"S_OK", S_OK, 0x00000000},
      {"S_FALSE", S_FALSE, 0x00000001},
      {"E_NOTIMPL", E_NOTIMPL, 0x80004001},
      {"E_NOINTERFACE", E_NOINTERFACE, 0x80004002},
      {"E_POINTER", E_POINTER, 0x80004003},
      {"E_FAIL", E_FAIL, 0x80004005},
      {"E_UNEXPECTED", E_UNEXPECTED, 0x8000FFFF},
      {"E_ACCESSDENIED", E_ACCESSDENIED, 0x80070005},
      {"E_OUTOFMEMORY", E_OUTOFMEMORY, 0x8007000E},
      {"E_INVALIDARG", E_INVALIDARG, 0x80070057},
      {"CLASS_E_NOAGGREGATION", CLASS_E_NOAGGREGATION, 0x80040110},
      {"CLASS_E_CLASSNOTAVAILABLE", CLASS_E_CLASSNOTAVAILABLE, 0x80040111},
      {"REGDB_E_READREGDB", REGDB_E_READREGDB, 0x80040150},
      {"REGDB_E_WRITEREGDB", REGDB_E_WRITEREGDB, 0x80040151},
      {"REGDB_E_INVALIDVALUE", REGDB_E_INVALIDVALUE, 0x80040153},
      {"REGDB_E_CLASSNOTREG", REGDB_E_CLASSNOTREG, 0x80040154},
      {"CO_E_CLASSSTRING", CO_E_CLASSSTRING, 0x800401F3},
      {"CO_E_DLLNOTFOUND", CO_E_DLLNOTFOUND, 0x800401F8},
      {"CO_E_ERRORINDLL", CO_E_ERRORINDLL, 0x800401F9},
      {"DISP_E_UNKNOWNINTERFACE", DISP_E_UNKNOWNINTERFACE, 0x80020001},
      {"DISP_E_MEMBERNOTFOUND", DISP_E_MEMBERNOTFOUND, 0x80020003},
      {"DISP_E_PARAMNOTFOUND", DISP_E_PARAMNOTFOUND, 0x80020004},
      {"DISP_E_TYPEMISMATCH", DISP_E_TYPEMISMATCH, 0x80020005},
      {"DISP_E_UNKNOWNNAME", DISP_E_UNKNOWNNAME, 0x80020006},
      {"DISP_E_NONAMEDARGS", DISP_E_NONAMEDARGS, 0x80020007},
      {"DISP_E_OVERFLOW", DISP_E_OVERFLOW, 0x8002000A},
      {"DISP_E_BADINDEX", DISP_E_BADINDEX, 0x8002000B},
      {"DISP_E_BADPARAMCOUNT", DISP_E_BADPARAMCOUNT, 0x8002000E},
      {"DISP_E_PARAMNOTOPTIONAL", DISP_E_PARAMNOTOPTIONAL, 0x8002000F},
      {"RPC_E_WRONG_THREAD", RPC_E_WRONG_THREAD, 0x8001010E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // HRESULT is signed and failure codes are negative, so the comparison is made on the unsigned
    // bit pattern.
    EXPECT_EQ(static_cast<std::uint32_t>(c.value), c.expected);
    // Bit 31 alone separates failure from success: S_FALSE, 0x00000001, counts as a success
    // although it is not zero, while 0x80004005 is a failure.
    EXPECT_EQ(FAILED(c.value), (c.expected & 0x80000000u) != 0);
  }
  EXPECT_EQ(VORLUNE_DISPID_METHOD, 0x60030000);
  // All sixteen bits are set in the true value, so code that compares with 1 would not recognise
  // it.
  EXPECT_EQ(VARIANT_TRUE, -1);
  EXPECT_EQ(VORLUNE_TYPELIB_LOCALE, 0x0409u);
}

// A BSTR points at its first character, and the four bytes before it hold the length in bytes,
// without the terminator. The value is read with memcpy because the memory there is not declared
// as an integer. The pointer must not be null.
std::uint32_t PrefixOf(BSTR text) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
  return bytes;
}

// The length counts UTF-16 units and the prefix counts bytes. "One" gives 3 and 6; the last text
// has a pair (2), " and " (5) and one more unit, so it gives 8 and 16.
TEST(Bstr, IsLengthPrefixedAndNulTerminated) {
  const std::u16string_view cases[] = {
      u"", u"One", std::u16string_view(u"a\0b", 3),  // a NUL of its own counts as text
      u"\U0001F600 and \u00E9",                      // a surrogate pair is two units
  };
  for (const std::u16string_view text : cases) {
    SCOPED_TRACE(testing::Message() << "length " << text.size());
    // The length is passed explicitly, since a copy that stopped at the first NUL would cut the
    // third text down to "a".
    BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SysStringLen(made), text.size());
    EXPECT_EQ(PrefixOf(made), 2 * text.size());
    EXPECT_EQ(made[text.size()], u'\0');
    EXPECT_EQ(std::u16string_view(made, SysStringLen(made)), text);
    SysFreeString(made);
  }
}

TEST(Bstr, HandlesNullAndLimits) {
  // A null source yields an empty string that still has to be freed, not a null pointer.
  BSTR from_null = SysAllocString(nullptr);
  ASSERT_NE(from_null, nullptr);
  EXPECT_EQ(SysStringLen(from_null), 0u);
  SysFreeString(from_null);

  // With a count but no source, the result has that many units, all of them zero.
  BSTR zeros = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(std::u16string_view(zeros, 3), std::u16string_view(u"\0\0\0", 3));
  SysFreeString(zeros);

  BSTR counted = SysAllocString(u"Tallyspeak");
  EXPECT_EQ(SysStringLen(counted), 10u);
  SysFreeString(counted);

  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  // The size must be refused before any copying starts, because the literal holds nothing but its
  // terminator.
  EXPECT_EQ(SysAllocStringLen(u"", 0x7FFFFFFF), nullptr);  // beyond what the prefix can count
}

// The two-byte type tag and the reserved fields fill the first 8 bytes and the value starts at
// offset 8. The size depends on the pointer width: 8 + 2 * 8 = 24 bytes with 64-bit pointers, 16
// with 32-bit ones.
TEST(Variant, HasTheComponentModelLayout) {
  EXPECT_EQ(sizeof(VARIANT), 8 + 2 * sizeof(void*));
  EXPECT_EQ(offsetof(VARIANT, vt), 0u);
  EXPECT_EQ(offsetof(VARIANT, llVal), 8u);
  EXPECT_EQ(offsetof(VARIANT, bstrVal), 8u);
  EXPECT_EQ(sizeof(GUID), 16u);
  EXPECT_EQ(sizeof(VARIANT_BOOL), 2u);
  EXPECT_EQ(sizeof(CY), 8u);
  // Two pointers and two 32-bit counts: 24 bytes with 64-bit pointers.
  EXPECT_EQ(sizeof(DISPPARAMS), 2 * sizeof(void*) + 8);
}

// The interface must stay the first member, since CountRelease turns a pointer to it back into a
// pointer to the whole object.
struct CountedObject {
  IUnknown interface;
  int releases = 0;
};

// Stands in the third slot of the function table. It counts calls upwards and frees nothing, so
// the object can live on the stack and be inspected afterwards.
ULONG CountRelease(IUnknown* self) {
  return static_cast<ULONG>(++reinterpret_cast<CountedObject*>(self)->releases);
}

// Goes through the three kinds of ownership: a string that is freed, an interface that is released
// once, and a reference to someone else's string that is left alone. Each time the variant is
// filled in by hand, as a client would do.
TEST(Variant, ClearFreesWhatItOwnsAndEmpties) {
  VARIANT value;
  // Junk in every byte, so that the tag can read as VT_EMPTY only if VariantInit wrote it.
  std::memset(&value, 0xAB, sizeof value);
  VariantInit(&value);
  EXPECT_EQ(value.vt, VT_EMPTY);

  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"owned");  // the leak checker sees it freed
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);

  // Only the release slot is filled: clearing a variant has no reason to query the object or add a
  // reference, and an attempt would call through a null pointer.
  static const IUnknownVtbl table = {nullptr, nullptr, CountRelease};
  CountedObject object{{&table}};
  value.vt = VT_UNKNOWN;
  value.punkVal = &object.interface;
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(object.releases, 1);

  // With VT_BYREF the variant holds the address of the caller's BSTR. Clearing drops that address
  // only, so the 9 units of text remain readable and the test frees them itself.
  BSTR referenced = SysAllocString(u"not owned");
  value.vt = VT_BYREF | VT_BSTR;
  value.pbstrVal = &referenced;
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(SysStringLen(referenced), 9u);  // still alive
  SysFreeString(referenced);

  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

// Checks both directions against text written out by hand, so that a matching mistake in the
// formatter and the reader could not cancel out.
TEST(GuidText, RoundTripsEveryIdentity) {
  struct Case {
    const GUID* guid;
    std::u16string_view text;
  };
  const Case cases[] = {
      {&LIBID_Vorlune2, u"{D7323BB3-C891-471D-9F9E-DACD6C56426B}"},
      {&CLSID_Tallyspeak2, u"{62DDE8F2-46EF-4C7E-94CF-910426C55410}"},
      {&IID__Tallyspeak2, u"{5455149D-F419-443D-ACD7-84E872EFB68C}"},
      {&LIBID_Vorlune1, u"{50CF64CC-1A06-4EC9-86FD-91A77DCB432A}"},
      {&CLSID_Tallyspeak1, u"{8A5CAC76-26BD-497C-B892-0E01A5C7CE3E}"},
      {&IID__Tallyspeak1, u"{1593B137-183A-4527-8CB6-F5B728C68A19}"},
      {&IID_IUnknown, u"{00000000-0000-0000-C000-000000000046}"},
      {&IID_IClassFactory, u"{00000001-0000-0000-C000-000000000046}"},
      {&IID_IDispatch, u"{00020400-0000-0000-C000-000000000046}"},
  };
  for (const Case& c : cases) {
    // Narrowing unit by unit loses nothing, as the texts are plain ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // 32 hex digits, 4 dashes and 2 braces make 38 units, and the terminator makes 39. The
    // returned count includes the terminator.
    OLECHAR buffer[39];
    ASSERT_EQ(StringFromGUID2(c.guid, buffer, 39), 39);
    EXPECT_EQ(std::u16string_view(buffer), c.text);
    CLSID read{};
    // The reader takes a terminated string, which a view does not promise, hence the copy.
    ASSERT_EQ(CLSIDFromString(std::u16string(c.text).c_str(), &read), S_OK);
    EXPECT_TRUE(IsEqualGUID(&read, c.guid));
  }
  // One unit short: the text would fit but its terminator would not, and the result is 0.
  OLECHAR small[38];
  EXPECT_EQ(StringFromGUID2(&CLSID_Tallyspeak2, small, 38), 0);
}

// Each malformed GUID departs from the good one in a single respect, so a row that starts to pass
// points at the check that was lost.
TEST(GuidText, ReadsOnlyTheBracedForm) {
  struct Case {
    std::u16string_view text;
    HRESULT expected;
  };
  const Case cases[] = {
      {u"{62dde8f2-46ef-4c7e-94cf-910426c55410}", S_OK},               // lower case
      {u"62DDE8F2-46EF-4C7E-94CF-910426C55410", CO_E_CLASSSTRING},     // no braces
      {u"{62DDE8F2-46EF-4C7E-94CF-910426C55410", CO_E_CLASSSTRING},    // no closing brace
      {u"{62DDE8F2-46EF-4C7E-94CF-910426C55410}x", CO_E_CLASSSTRING},  // one unit too many
      {u"{62DDE8F2046EF-4C7E-94CF-910426C55410}", CO_E_CLASSSTRING},   // a dash replaced
      {u"{62DDE8F2-46EF-4C7E-94CF910426C55410A}", CO_E_CLASSSTRING},   // a dash moved
      {u"{62DDE8G2-46EF-4C7E-94CF-910426C55410}", CO_E_CLASSSTRING},   // not a hex digit
      {u"{ 2DDE8F2-46EF-4C7E-94CF-910426C55410}", CO_E_CLASSSTRING},   // a blank
      {u"Vorlune.Tallyspeak", CO_E_CLASSSTRING},                       // an identifier
      {u"", CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    CLSID read{};
    EXPECT_EQ(CLSIDFromString(std::u16string(c.text).c_str(), &read), c.expected);
    // The value is looked at only after a success; the lower-case text must give the same GUID as
    // its upper-case form.
    if (c.expected == S_OK) {
      EXPECT_TRUE(IsEqualGUID(&read, &CLSID_Tallyspeak2));
    }
  }
  CLSID unused{};
  EXPECT_EQ(CLSIDFromString(nullptr, &unused), E_INVALIDARG);
}

// Compares each pair once, 15 in all. The two versions are registered by these identities, so a
// shared one would let either version take the other's place.
TEST(Identities, AreSixDistinctGuids) {
  const GUID* ids[] = {&LIBID_Vorlune2, &CLSID_Tallyspeak2, &IID__Tallyspeak2,
                       &LIBID_Vorlune1, &CLSID_Tallyspeak1, &IID__Tallyspeak1};
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    for (std::size_t j = i + 1; j < std::size(ids); ++j) {
      SCOPED_TRACE(testing::Message() << i << " and " << j);
      EXPECT_FALSE(IsEqualGUID(ids[i], ids[j]));
    }
  }
}

}  // namespace
