// Activation's failures, each with its own HRESULT and a description of what went wrong.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "tests/platform/registry_sandbox.h"
#include "vorlune/component.h"

namespace {

using vorlune::test_support::RegistrySandbox;

// A registry that names class {00000000-0000-0000-0000-0000000000AA} with server `path`, and
// the identifier Test.Thing for it.
std::string RegistryNaming(const std::string& path) {
  // The path goes in as given, so callers can name a missing or relative library as well as a real
  // one. Bad.Thing sits beside Test.Thing with data that is no class ID, which lets one registry
  // serve both the lookups that succeed and the one that finds its entry but cannot use it.
  return "[CLSID\\{00000000-0000-0000-0000-0000000000AA}\\InprocServer32]\n@=" + path +
         "\nThreadingModel=Apartment\n\n[Test.Thing\\CLSID]\n"
         "@={00000000-0000-0000-0000-0000000000AA}\n\n[Bad.Thing\\CLSID]\n@=not a guid\n";
}

// The binary form of the class ID in RegistryNaming: its last byte, 0xAA, is the last two hex
// digits of the text. The two must change together, or lookups by this class would miss the entry.
constexpr CLSID kTestClass = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xAA}};

// For failing activations only. The pointer starts as a non-null value, so the null check proves
// that CoCreateInstance itself cleared the out parameter on its way to the error; a creation that
// succeeded would fail that check.
HRESULT CreateTestObject(DWORD context = CLSCTX_INPROC_SERVER) {
  IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
  const HRESULT result = CoCreateInstance(&kTestClass, nullptr, context, &IID_IUnknown,
                                          reinterpret_cast<void**>(&object));
  EXPECT_EQ(object, nullptr);
  return result;
}

// Each row sets up its own registry, makes one call and checks both the status and a fragment of
// the text that explains it. Several rows share a status, such as the two with CO_E_DLLNOTFOUND
// for a missing file and for a relative path, and only the fragment tells them apart.
TEST(Activation, ExplainsEveryFailure) {
  struct Case {
    const char* name;
    std::string registry;  // empty: no registry file
    mode_t mode;
    // A plain function pointer, so the lambdas in the table cannot capture. This is why the last
    // row names the library by its macro and not by the local platform_library.
    HRESULT (*call)();
    HRESULT expected;
    std::string_view explanation;
  };
  // A library that loads but has neither the activation entry points nor DllRegisterServer, so the
  // rows that use it get past loading and fail at the step after.
  const std::string platform_library = VORLUNE_TEST_PLATFORM_LIBRARY;
  const Case cases[] = {
      {"no registry", "", 0600, [] { return CreateTestObject(); }, REGDB_E_CLASSNOTREG,
       "is not registered"},
      {"missing library", RegistryNaming("/nonexistent/libnothing.so"), 0600,
       [] { return CreateTestObject(); }, CO_E_DLLNOTFOUND, "cannot load /nonexistent"},
      {"relative library path", RegistryNaming("libvorlune.so.2"), 0600,
       [] { return CreateTestObject(); }, CO_E_DLLNOTFOUND, "not an absolute path"},
      {"library without the entry points", RegistryNaming(platform_library), 0600,
       [] { return CreateTestObject(); }, CO_E_ERRORINDLL, "is not a component library"},
      {"no in-process context", RegistryNaming(platform_library), 0600,
       [] { return CreateTestObject(0); }, REGDB_E_CLASSNOTREG, "in-process"},
      {"registry others may write", RegistryNaming(platform_library), 0666,
       [] { return CreateTestObject(); }, E_ACCESSDENIED, "is writable by other users"},
      {"registry that is not one", "[Broken\n", 0600, [] { return CreateTestObject(); },
       REGDB_E_INVALIDVALUE, "is not a registry file (line 1"},
      {"unknown identifier", RegistryNaming(platform_library), 0600,
       [] {
         CLSID clsid{};
         return CLSIDFromProgID(u"No.Such.Thing", &clsid);
       },
       CO_E_CLASSSTRING, "No.Such.Thing is not registered"},
      {"identifier leading to no class ID", RegistryNaming(platform_library), 0600,
       [] {
         CLSID clsid{};
         return CLSIDFromProgID(u"Bad.Thing", &clsid);
       },
       CO_E_CLASSSTRING, "which is not a class ID"},
      {"identifier with a lone surrogate", RegistryNaming(platform_library), 0600,
       [] {
         CLSID clsid{};
         // 0xD800 opens a surrogate pair that the terminating zero never completes. The expected
         // text calls such a name no identifier at all, where a well-formed unknown name is
         // reported as not registered.
         const OLECHAR name[] = {u'A', 0xD800, 0};
         return CLSIDFromProgID(name, &clsid);
       },
       CO_E_CLASSSTRING, "not a programmatic identifier"},
      {"registering a missing library", "", 0600,
       [] { return VorRegisterLibrary("/nonexistent/libnothing.so"); }, CO_E_DLLNOTFOUND,
       "cannot load /nonexistent/libnothing.so"},
      {"registering a library that cannot register", "", 0600,
       [] { return VorRegisterLibrary(VORLUNE_TEST_PLATFORM_LIBRARY); }, CO_E_ERRORINDLL,
       "has no DllRegisterServer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop so that a row's registry is gone before the next row starts.
    RegistrySandbox sandbox;
    // Empty text leaves the file absent, which is a different case from a file with nothing in it.
    if (!c.registry.empty()) sandbox.Write(c.registry, c.mode);
    EXPECT_EQ(c.call(), c.expected);
    // Read straight after the call, because a later call that succeeds would clear the text.
    const std::string_view explanation = VorGetLastErrorText();
    EXPECT_NE(explanation.find(c.explanation), std::string_view::npos) << explanation;
  }
}

// Resolving an identifier needs only the registry: /x/y.so is never loaded here, so it need not
// exist.
TEST(Activation, FindsAClassByIdentifierInAnyLetterCase) {
  RegistrySandbox sandbox;
  sandbox.Write(RegistryNaming("/x/y.so"));
  for (const char16_t* name : {u"Test.Thing", u"test.thing", u"TEST.THING"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(name, &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(&clsid, &kTestClass));
    EXPECT_STREQ(VorGetLastErrorText(), "");  // a success clears the last failure
  }
}

// With all three variables unset there is no path to a user registry. The lookup must then go on
// to the system file and not report the missing location as its own failure.
TEST(Activation, WithoutAUserRegistryLocationFindsTheSystemsClasses) {
  RegistrySandbox sandbox;
  std::filesystem::create_directories(sandbox.system_file().parent_path());
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the lookup reads it.
  std::ofstream(sandbox.system_file()) << RegistryNaming("/x/y.so");
  const char* home = std::getenv("HOME");
  // Copied before the variables are unset, since the pointers from getenv need not outlive a
  // change to the environment.
  const std::string saved_home = home != nullptr ? home : "";
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string saved_data = data != nullptr ? data : "";
  ::unsetenv("VORLUNE_REGISTRY");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Test.Thing", &clsid), S_OK) << VorGetLastErrorText();
  EXPECT_TRUE(IsEqualCLSID(&clsid, &kTestClass));
  // Only variables that were set come back; restoring an absent one as an empty string would leave
  // a different environment for later tests.
  if (home != nullptr) ::setenv("HOME", saved_home.c_str(), 1);
  if (data != nullptr) ::setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
}

TEST(Activation, RefusesNullArguments) {
  RegistrySandbox sandbox;
  CLSID clsid{};
  void* object = nullptr;
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(u"A", nullptr), E_INVALIDARG);
  EXPECT_EQ(CoGetClassObject(nullptr, CLSCTX_INPROC_SERVER, nullptr, &IID_IClassFactory, &object),
            E_INVALIDARG);
  // The class is valid here, and the third argument alone causes the refusal: it must be null, and
  // &clsid is just a handy pointer that is not.
  EXPECT_EQ(
      CoGetClassObject(&kTestClass, CLSCTX_INPROC_SERVER, &clsid, &IID_IClassFactory, &object),
      E_INVALIDARG);
  EXPECT_EQ(VorRegisterServer(nullptr), E_INVALIDARG);
  EXPECT_EQ(VorRegisterLibrary(nullptr), E_INVALIDARG);
}

// The context given to VorSetMessageSink comes back as the first argument, so it must be the
// address of an int that outlives the sink's registration.
void CountMessage(void* context, const VorMessage*) {
  ++*static_cast<int*>(context);
}

// A sink that stays in its call until released, for the test below.
struct HeldSink {
  // Can be set only once: a second message through the same HeldSink would make set_value throw.
  std::promise<void> entered;
  std::shared_future<void> released;
  // Written on the thread that shows the message and read on the one that replaces the sink, hence
  // atomic.
  std::atomic<bool> done{false};
};

// The order matters: it reports its arrival, blocks, and sets done as its last act. Whoever sees
// done as true knows that the release has happened and the call is at its end.
void HoldMessage(void* context, const VorMessage*) {
  auto* held = static_cast<HeldSink*>(context);
  held->entered.set_value();
  held->released.wait();
  held->done = true;
}

// One thread is held inside the old sink while a second replaces it. If the replacement waits, it
// returns after done was set and reads true; if it does not, it returns during the pause and reads
// false.
TEST(MessageSink, ReplacingWaitsForTheCallsOfTheOldSink) {
  std::promise<void> release;
  HeldSink held;
  held.released = release.get_future().share();
  VorSetMessageSink(HoldMessage, &held);
  const OLECHAR text[] = u"m";
  const VorMessage message{text, 1, text, 1, 16};
  std::thread shower([&] { EXPECT_EQ(VorShowMessage(&message), S_OK); });
  // Ensures that the old sink's call is under way before the replacement starts; otherwise there
  // might be nothing to wait for.
  held.entered.get_future().wait();
  // A plain bool is enough, as it is read only after the join with the thread that writes it.
  bool done_when_replaced = false;
  std::thread replacer([&] {
    VorSetMessageSink(nullptr, nullptr);
    done_when_replaced = held.done;
  });
  // Time for the replacer to reach its wait; a replacer that does not wait returns meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release.set_value();
  shower.join();
  replacer.join();
  EXPECT_TRUE(done_when_replaced);
  EXPECT_EQ(VorShowMessage(&message), S_FALSE);  // no sink: the caller shows it
}

void ReplaceFromInside(void* context, const VorMessage*) {
  VorSetMessageSink(CountMessage, context);  // must not wait for this very call
}

// The first message reaches ReplaceFromInside, which counts nothing but installs CountMessage; the
// second is counted, so the count ends at 1. A replacement that waited for its own call would hang
// here.
TEST(MessageSink, MayBeReplacedFromInsideItself) {
  int count = 0;
  VorSetMessageSink(ReplaceFromInside, &count);
  const OLECHAR text[] = u"m";
  const VorMessage message{text, 1, text, 1, 16};
  EXPECT_EQ(VorShowMessage(&message), S_OK);
  EXPECT_EQ(VorShowMessage(&message), S_OK);
  EXPECT_EQ(count, 1);
  // The sink's context is the address of a local, so the sink must go before the test returns.
  VorSetMessageSink(nullptr, nullptr);
}

TEST(MessageSink, IsSetAndRestored) {
  int count = 0;
  VorSetMessageSink(CountMessage, &count);
  void* context = nullptr;
  EXPECT_EQ(VorGetMessageSink(&context), &CountMessage);
  EXPECT_EQ(context, &count);
  // A context passed along with a null sink is dropped: the getter gives back null for both, not
  // &count.
  VorSetMessageSink(nullptr, &count);
  EXPECT_EQ(VorGetMessageSink(&context), nullptr);
  EXPECT_EQ(context, nullptr);
}

}  // namespace
