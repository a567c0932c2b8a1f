// A million conversions of each version, through success and every failure path, and thousands
// of activation cycles (load a component library, create an object, call it, release it,
// unload the library) leave the heap as they found it. The test measures the live heap itself (the
// allocator's own count under a sanitizer, mallinfo2 otherwise), so it finds a leak in any build;
// under LeakSanitizer a leak also fails the run at exit.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <functional>
#include <string>

#include "hardening_support.h"
#include "tests/platform/registry_sandbox.h"
#include "vorlune/component.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLUNE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLUNE_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef VORLUNE_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

namespace vorlune::hardening {
namespace {

constexpr int kConversions = 1'000'000;
// Far below one byte per conversion: a leak of any size on any path shows.
constexpr std::size_t kAllowedGrowth = 64 * 1024;

std::size_t LiveHeapBytes() {
#ifdef VORLUNE_SANITIZER_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Runs step(0), step(1) ... `count` times in all, after a warm-up that lets every lazily built
// table and buffer settle, and returns how much the live heap grew.
std::ptrdiff_t HeapGrowth(int count, const std::function<void(int)>& step) {
  for (int n = 0; n < 100; ++n) step(n);
  const std::size_t before = LiveHeapBytes();
  for (int n = 0; n < count; ++n) step(n);
  return static_cast<std::ptrdiff_t>(LiveHeapBytes()) - static_cast<std::ptrdiff_t>(before);
}

TEST(LeakRun, AMillionVersion2Conversions) {
  struct Call {
    TextView sStrNum;
    TextView sCase;
    Flag bUseCurrency;
    TextView strCurrencyType;
  };
  // Successes, the too-big text, the invalid-number box, the overflow box, the three boxes of
  // a value below the Currency range, the case step, and a word that outgrows the builder's
  // inline buffer.
  static const Text kLongWord(1000, u'W');
  const Call calls[] = {
      {u"1234.5", u"", kTrue, u""},
      {u"0.1234", u"upper", kFalse, u""},
      {u"922337203685477", u"", kFalse, u""},
      {u"abc", u"", kFalse, u""},
      {u"1e400", u"", kTrue, u""},
      {u"-922337203685477.5809", u"", kTrue, u""},
      {u"-5", u"lower", kTrue, u"Euro"},
      {u"3", u"", kTrue, kLongWord},
  };
  std::size_t boxes = 0;
  const v2::Tallyspeak speller([&](const MessageBox&) { ++boxes; });
  const std::ptrdiff_t growth = HeapGrowth(kConversions, [&](int n) {
    // Every input through both entry points in turn.
    const auto i = static_cast<std::size_t>(n);
    const Call& c = calls[i % std::size(calls)];
    if (i / std::size(calls) % 2 == 0) {
      speller.fchange(c.sStrNum, c.sCase, c.bUseCurrency, c.strCurrencyType);
    } else {
      speller.fchange(Utf16ToUtf8(c.sStrNum), "", c.bUseCurrency);
    }
  });
  EXPECT_LE(growth, static_cast<std::ptrdiff_t>(kAllowedGrowth));
  EXPECT_GT(boxes, std::size_t{kConversions / 2});
}

TEST(LeakRun, AMillionVersion1Conversions) {
  struct Call {
    TextView sNumber;
    Flag bUseForChecks;
    TextView sCurrency;
  };
  // Successes in both forms, the empty text, and the "Sorry.", overflow and invalid-argument
  // reports, each of which also replaces sErrorMessage.
  static const Text kLongWord(1000, u'W');
  const Call calls[] = {
      {u"1234567.89", kTrue, u""}, {u"12.5", kFalse, u""},   {u"", kTrue, u""},
      {u"abc", kTrue, u""},        {u"1e400", kTrue, u""},   {u"-123", kFalse, u""},
      {u"1.996", kTrue, u"Euro"},  {u"3", kTrue, kLongWord},
  };
  std::size_t boxes = 0;
  v1::Tallyspeak speller([&](const MessageBox&) { ++boxes; });
  const std::ptrdiff_t growth = HeapGrowth(kConversions, [&](int n) {
    const auto i = static_cast<std::size_t>(n);
    const Call& c = calls[i % std::size(calls)];
    if (i / std::size(calls) % 2 == 0) {
      speller.fChange(c.sNumber, c.bUseForChecks, c.sCurrency);
    } else {
      speller.fChange(Utf16ToUtf8(c.sNumber), c.bUseForChecks);
    }
  });
  EXPECT_LE(growth, static_cast<std::ptrdiff_t>(kAllowedGrowth));
  EXPECT_GT(boxes, std::size_t{kConversions / 4});
}

constexpr int kActivationCycles = 2000;

// A message sink for the component libraries that only counts.
void CountMessage(void* context, const VorMessage*) {
  ++*static_cast<std::size_t*>(context);
}

// Version 2 or 1 in turn: activation loads the library, the object is called early-bound on a
// number it spells and on one it refuses, and once the object is released nothing holds the
// library, which is unloaded.
void ActivationCycle(int n) {
  if (n % 2 == 0) {
    _Tallyspeak2* object = nullptr;
    ASSERT_EQ(CoCreateInstance(&CLSID_Tallyspeak2, nullptr, CLSCTX_INPROC_SERVER, &IID__Tallyspeak2,
                               reinterpret_cast<void**>(&object)),
              S_OK)
        << VorGetLastErrorText();
    for (const char16_t* number : {u"1234.5", u"abc"}) {
      BSTR text = SysAllocString(number);
      VARIANT result;
      VariantInit(&result);
      EXPECT_EQ(
          object->lpVtbl->fchange(object, text, nullptr, VARIANT_TRUE, nullptr, nullptr, &result),
          S_OK);
      VariantClear(&result);
      SysFreeString(text);
    }
    object->lpVtbl->Release(object);
  } else {
    _Tallyspeak1* object = nullptr;
    ASSERT_EQ(CoCreateInstance(&CLSID_Tallyspeak1, nullptr, CLSCTX_INPROC_SERVER, &IID__Tallyspeak1,
                               reinterpret_cast<void**>(&object)),
              S_OK)
        << VorGetLastErrorText();
    for (const char16_t* number : {u"12.5", u"abc"}) {
      BSTR text = SysAllocString(number);
      BSTR result = nullptr;
      EXPECT_EQ(object->lpVtbl->fChange(object, text, VARIANT_TRUE, nullptr, &result), S_OK);
      SysFreeString(result);
      SysFreeString(text);
    }
    object->lpVtbl->Release(object);
  }
  // No other thread uses the library: unloaded at the second look, with no delay.
  CoFreeUnusedLibrariesEx(0, 0);
  CoFreeUnusedLibrariesEx(0, 0);
}

bool IsLoaded(const char* path) {
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

TEST(LeakRun, ThousandsOfActivationCycles) {
  test_support::RegistrySandbox sandbox;
  for (const char* library : {VORLUNE_TEST_SERVER_V2, VORLUNE_TEST_SERVER_V1}) {
    ASSERT_EQ(VorRegisterLibrary(library), S_OK) << VorGetLastErrorText();
  }
  std::size_t messages = 0;
  VorSetMessageSink(CountMessage, &messages);
  const std::ptrdiff_t growth = HeapGrowth(kActivationCycles, ActivationCycle);
  VorSetMessageSink(nullptr, nullptr);
  EXPECT_LE(growth, static_cast<std::ptrdiff_t>(kAllowedGrowth));

  // Every cycle showed its refusal's box and ended with the library unloaded.
  EXPECT_EQ(messages, std::size_t{kActivationCycles + 100});
  EXPECT_FALSE(IsLoaded(VORLUNE_TEST_SERVER_V2));
  EXPECT_FALSE(IsLoaded(VORLUNE_TEST_SERVER_V1));
}

}  // namespace
}  // namespace vorlune::hardening
