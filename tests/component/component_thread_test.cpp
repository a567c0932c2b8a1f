// Apartment threading: an object answers only the thread that created it, and objects of
// different threads run in parallel.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "component_test_support.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::test_support {
namespace {

// Checks how component objects behave under threads: calls from a thread other than the creator's
// are refused, objects on separate threads give the same results in parallel as a single thread
// does, and freeing unused libraries from many threads does not disturb calls. The fixture sets up
// the registry sandbox before both libraries are registered in it, and members are destroyed in
// reverse. Worker threads report through captured variables or atomic counters, which the test
// thread reads after joining them.
class ComponentThreads : public ::testing::Test {
 protected:
  RegistrySandbox sandbox_;
  RegisteredServers servers_;
};

TEST_F(ComponentThreads, RefusesCallsFromAnotherThread) {
  ComPtr<IDispatch> version2, version1;
  Activate(&CLSID_Tallyspeak2, version2);
  Activate(&CLSID_Tallyspeak1, version1);
  ComPtr<_Tallyspeak2> early2;
  ComPtr<_Tallyspeak1> early1;
  ASSERT_EQ(version2->lpVtbl->QueryInterface(version2.get(), &IID__Tallyspeak2, early2.Out()),
            S_OK);
  ASSERT_EQ(version1->lpVtbl->QueryInterface(version1.get(), &IID__Tallyspeak1, early1.Out()),
            S_OK);
  const Bstr number = MakeBstr(u"12");

  struct Case {
    const char* name;
    std::function<HRESULT()> call;
  };
  // Not const, because GetIDsOfNames takes names through non-const pointers.
  std::u16string method = u"fchange";
  // The calls capture by reference, so the objects and strings above must outlive this list. Each
  // call runs twice, once on a foreign thread and once here.
  const std::vector<Case> cases = {
      {"Invoke",
       [&] {
         OwnedVariant result;
         return InvokeMethod(version2.get(), {TextArgument(number.get())}, &result.value);
       }},
      {"Invoke of version 1",
       [&] {
         OwnedVariant result;
         return InvokeMethod(version1.get(), {TextArgument(number.get())}, &result.value);
       }},
      {"GetIDsOfNames",
       [&] {
         LPOLESTR names[] = {method.data()};
         DISPID id = 0;
         return version2->lpVtbl->GetIDsOfNames(version2.get(), &IID_NULL, names, 1, 0, &id);
       }},
      {"GetTypeInfoCount",
       [&] {
         UINT count = 0;
         return version2->lpVtbl->GetTypeInfoCount(version2.get(), &count);
       }},
      {"GetTypeInfo",
       [&] {
         ITypeInfo* info = nullptr;
         return version2->lpVtbl->GetTypeInfo(version2.get(), 0, 0, &info);
       }},
      {"fchange",
       [&] {
         OwnedVariant result;
         return early2->lpVtbl->fchange(early2.get(), number.get(), nullptr, 0, nullptr, nullptr,
                                        &result.value);
       }},
      {"fChange",
       [&] {
         BSTR result = nullptr;
         const HRESULT status =
             early1->lpVtbl->fChange(early1.get(), number.get(), 0, nullptr, &result);
         // A refused call leaves the string null, which SysFreeString accepts.
         SysFreeString(result);
         return status;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT elsewhere = S_OK;
    // Joining at once means the object is never called by two threads together and the result can
    // be read without a race.
    std::thread([&] { elsewhere = c.call(); }).join();
    EXPECT_EQ(elsewhere, RPC_E_WRONG_THREAD);
    // The same call has to work on the creating thread, which shows that the thread and not the
    // arguments caused the refusal. GetTypeInfo has nothing at index 0 and answers DISP_E_BADINDEX
    // even here, so the thread check must come before the index check.
    EXPECT_EQ(c.call(), c.name == std::string_view("GetTypeInfo") ? DISP_E_BADINDEX : S_OK);
  }

  // Reference counting and QueryInterface work from anywhere, so another thread may hold and
  // release a reference.
  IDispatch* shared = version2.get();
  // Taken before the thread starts, so that thread releases a reference of its own while version2
  // keeps the object alive.
  shared->lpVtbl->AddRef(shared);
  std::thread([&] {
    void* again = nullptr;
    EXPECT_EQ(shared->lpVtbl->QueryInterface(shared, &IID_IDispatch, &again), S_OK);
    static_cast<IDispatch*>(again)->lpVtbl->Release(static_cast<IDispatch*>(again));
    shared->lpVtbl->Release(shared);
  }).join();
}

TEST_F(ComponentThreads, ObjectsOfDifferentThreadsRunInParallel) {
  const std::u16string_view numbers[] = {u"1234.5", u"0.25", u"987654321", u"12.01", u"7"};
  std::vector<std::u16string> expected2, expected1;
  for (const std::u16string_view number : numbers) {
    // The expected texts come straight from the C++ classes on one thread, before any worker runs.
    expected2.emplace_back(v2::Tallyspeak().fchange(number, u"", VARIANT_TRUE).text());
    expected1.emplace_back(v1::Tallyspeak().fChange(number, VARIANT_TRUE));
  }
  constexpr int kThreads = 8;
  constexpr int kCallsEach = 200;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads start. Even numbers use
    // version 2 and odd ones version 1, four threads each.
    threads.emplace_back([&, t] {
      ComPtr<IDispatch> object;
      const bool version2 = t % 2 == 0;
      if (CoCreateInstance(version2 ? &CLSID_Tallyspeak2 : &CLSID_Tallyspeak1, nullptr,
                           CLSCTX_INPROC_SERVER, &IID_IDispatch, object.Out()) != S_OK) {
        ++mismatches;
        return;
      }
      for (int i = 0; i < kCallsEach; ++i) {
        // Cycles through the five numbers, so each comes up 40 times in 200 calls; i = 7 gives
        // index 2, "987654321".
        const std::size_t which = static_cast<std::size_t>(i) % std::size(numbers);
        const Bstr number = MakeBstr(numbers[which]);
        OwnedVariant result;
        // The versions declare the last two parameters in opposite order: text then flag for
        // version 2, flag then text for version 1. A null string stands for empty text, as in the
        // expected values.
        const std::vector<VARIANT> arguments = {
            TextArgument(number.get()),
            version2 ? TextArgument(nullptr) : FlagArgument(VARIANT_TRUE),
            version2 ? FlagArgument(VARIANT_TRUE) : TextArgument(nullptr)};
        if (InvokeMethod(object.get(), arguments, &result.value) != S_OK ||
            Describe(result.value) != (version2 ? expected2 : expected1)[which]) {
          ++mismatches;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// Every thread follows the unload advice: create, call, release, then free unused libraries.
// The library must never go while another thread is still returning from its last Release.
TEST_F(ComponentThreads, ThreadsFreeingUnusedLibrariesAfterEachObjectNeverLoseTheLibrary) {
  // 3000 rounds in all, to give a release on one thread many chances to meet a free on another.
  constexpr int kThreads = 15;
  constexpr int kRoundsEach = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRoundsEach; ++i) {
        ComPtr<IDispatch> object;
        if (CoCreateInstance(&CLSID_Tallyspeak2, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                             object.Out()) != S_OK) {
          ++failures;
          return;
        }
        const Bstr number = MakeBstr(u"7");
        OwnedVariant result;
        if (InvokeMethod(object.get(), {TextArgument(number.get())}, &result.value) != S_OK ||
            Describe(result.value) != u"Seven ") {
          ++failures;
        }
        // Released before the free call; otherwise this thread's own object would keep the library
        // in use.
        object.Reset();
        CoFreeUnusedLibraries();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace vorlune::test_support
