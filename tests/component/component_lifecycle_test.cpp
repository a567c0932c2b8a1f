// The life of the real component libraries: what keeps them loaded, registration into the
// registry file and back out of it, the identifier, both versions in one process, and the
// registry's protection, also against several processes registering at once.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "component_test_support.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::test_support {
namespace {

// A component library opened directly, as a host that manages it itself would.
class OpenedLibrary {
 public:
  // RTLD_NOW resolves every symbol during dlopen, so a missing dependency shows up here and not in
  // the middle of a test. RTLD_LOCAL keeps the symbols out of the global scope, since both
  // versions export the same entry point names.
  explicit OpenedLibrary(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(handle_, nullptr) << ::dlerror();
    // The lookups go through this handle, so each instance gets the entry points of its own
    // library even when the other version is loaded too. The pointers must not be called after the
    // handle is closed.
    get_class_object =
        reinterpret_cast<VorDllGetClassObject>(::dlsym(handle_, "DllGetClassObject"));
    can_unload_now = reinterpret_cast<VorDllCanUnloadNow>(::dlsym(handle_, "DllCanUnloadNow"));
  }
  // Each instance owns one dlopen reference, and a copy would close it a second time.
  OpenedLibrary(const OpenedLibrary&) = delete;
  OpenedLibrary& operator=(const OpenedLibrary&) = delete;
  ~OpenedLibrary() {
    // Drops only this reference; the library stays mapped while someone else holds one.
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  VorDllGetClassObject get_class_object = nullptr;
  VorDllCanUnloadNow can_unload_now = nullptr;

 private:
  void* handle_;
};

// RTLD_NOLOAD yields a handle only for a library that is already in the process, so asking never
// loads it. A successful probe still takes a reference, which has to be closed at once or the
// probe itself would keep the library loaded.
bool IsLoaded(const char* path) {
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

struct VersionIdentity {
  const char* library;
  const CLSID* clsid;
  // The class of the other version, which this library must refuse to serve.
  const CLSID* other_clsid;
  const IID* iid;
};

const VersionIdentity kVersions[] = {
    {VORLUNE_TEST_SERVER_V2, &CLSID_Tallyspeak2, &CLSID_Tallyspeak1, &IID__Tallyspeak2},
    {VORLUNE_TEST_SERVER_V1, &CLSID_Tallyspeak1, &CLSID_Tallyspeak2, &IID__Tallyspeak1},
};

// A class object, a created object and a server lock each keep the library busy. The test takes
// them up and drops them in an order that leaves a different reason standing at each S_FALSE, so a
// kind that is not counted shows up as an early S_OK.
TEST(ComponentLibrary, CanUnloadNowFollowsObjectsClassObjectsAndLocks) {
  for (const VersionIdentity& version : kVersions) {
    SCOPED_TRACE(version.library);
    // Declared before the interface pointers, so it is destroyed after them and their final
    // Release still finds the code mapped.
    OpenedLibrary library(version.library);
    ASSERT_NE(library.can_unload_now, nullptr);
    EXPECT_EQ(library.can_unload_now(), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(library.get_class_object(version.clsid, &IID_IClassFactory, factory.Out()), S_OK);
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // a class object is alive
    ASSERT_EQ(factory->lpVtbl->LockServer(factory.get(), TRUE), S_OK);
    ComPtr<IDispatch> object;
    ASSERT_EQ(factory->lpVtbl->CreateInstance(factory.get(), nullptr, &IID_IDispatch, object.Out()),
              S_OK);
    // The lock was taken through this class object but has to outlast it.
    factory.Reset();
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // an object and a lock
    // A balanced AddRef and Release must not count as the end of the object; the Reset that
    // follows is its last release.
    object->lpVtbl->AddRef(object.get());
    object->lpVtbl->Release(object.get());
    object.Reset();
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // the lock

    ComPtr<IUnknown> identity;
    // Undoing the lock takes a class object, and the first one is gone. The new one is fetched as
    // IUnknown and then queried for IClassFactory, which covers that route as well. The lock thus
    // belongs to the library and not to the pointer that took it.
    ASSERT_EQ(library.get_class_object(version.clsid, &IID_IUnknown, identity.Out()), S_OK);
    ASSERT_EQ(identity->lpVtbl->QueryInterface(identity.get(), &IID_IClassFactory, factory.Out()),
              S_OK);
    // QueryInterface gave factory a reference of its own, so this one can go.
    identity.Reset();
    IClassFactory* unlocker = factory.get();
    EXPECT_EQ(unlocker->lpVtbl->LockServer(unlocker, FALSE), S_OK);
    // The refused unlock must leave the count at zero: if it fell below, the library could not
    // report S_OK at the end.
    EXPECT_EQ(unlocker->lpVtbl->LockServer(unlocker, FALSE), E_UNEXPECTED);  // none left
    EXPECT_EQ(library.can_unload_now(), S_FALSE);  // the class object itself
    factory.Reset();
    EXPECT_EQ(library.can_unload_now(), S_OK);
  }
}

TEST(ComponentLibrary, ClassObjectServesOnlyItsOwnClass) {
  for (const VersionIdentity& version : kVersions) {
    SCOPED_TRACE(version.library);
    OpenedLibrary library(version.library);
    // Starts out non-null so that the null check below proves the failing call cleared it; a null
    // start would pass even if the call never touched it.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(library.get_class_object(version.other_clsid, &IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // A class object offers IClassFactory but not IDispatch, which only the objects it creates
    // have.
    EXPECT_EQ(library.get_class_object(version.clsid, &IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(library.get_class_object(version.clsid, &IID_IClassFactory, nullptr), E_POINTER);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(library.get_class_object(version.clsid, &IID_IClassFactory, factory.Out()), S_OK);
    // The outer object is zeroed and has no method table, so aggregation must be refused before
    // anything is called through it.
    IUnknown outer{};
    EXPECT_EQ(factory->lpVtbl->CreateInstance(factory.get(), &outer, &IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    // The mirror case: IClassFactory belongs to the class object, and a created object lacks it.
    EXPECT_EQ(factory->lpVtbl->CreateInstance(factory.get(), nullptr, &IID_IClassFactory, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    factory.Reset();
    EXPECT_EQ(library.can_unload_now(), S_OK);  // refused objects leave nothing behind
  }
}

// With a delay of zero, the first look at an idle library marks it and the second unloads it. The
// steps below vary what happens between the two looks.
TEST(Activation, UnloadsOnlyLibrariesNothingUsesAtTheSecondIdleLook) {
  RegistrySandbox sandbox;
  RegisteredServers servers;
  ComPtr<IDispatch> object;
  Activate(&CLSID_Tallyspeak2, object);
  ASSERT_TRUE(IsLoaded(VORLUNE_TEST_SERVER_V2));
  // Two looks would be enough to unload an idle library, so only the live object can explain that
  // it is still there.
  CoFreeUnusedLibrariesEx(0, 0);
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_TRUE(IsLoaded(VORLUNE_TEST_SERVER_V2));  // the object keeps it
  object.Reset();
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_TRUE(IsLoaded(VORLUNE_TEST_SERVER_V2));  // idle once: only marked
  // This activation has to clear the mark. Otherwise the next look would count as the second one
  // and unload the library.
  Activate(&CLSID_Tallyspeak2, object);
  object.Reset();
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_TRUE(IsLoaded(VORLUNE_TEST_SERVER_V2));  // an activation in between: marked afresh
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(VORLUNE_TEST_SERVER_V2));  // the default delay has not passed
  // The mark survived the call with the default delay, so this look with no delay is the one that
  // unloads.
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_FALSE(IsLoaded(VORLUNE_TEST_SERVER_V2));

  // Loading it again later works as the first time did.
  Activate(&CLSID_Tallyspeak2, object);
  const Bstr number = MakeBstr(u"7");
  OwnedVariant result;
  ASSERT_EQ(InvokeMethod(object.get(), {TextArgument(number.get())}, &result.value), S_OK);
  EXPECT_EQ(Describe(result.value), u"Seven ");
}

TEST(Activation, ALibraryMayActivateAnotherClassFromItsDllGetClassObject) {
  RegistrySandbox sandbox;
  RegisteredServers servers;
  // Appends to what RegisteredServers wrote instead of replacing it, because the nested activation
  // needs those entries to find its own class.
  sandbox.Write(*sandbox.Read() +
                "\n[CLSID\\{00000000-0000-0000-0000-0000000000BB}\\InprocServer32]\n@=" +
                std::string(VORLUNE_TEST_NESTING_SERVER) + "\n");
  // Only the last byte is set, 0xBB, which matches the text form ending in 0000000000BB written to
  // the registry above.
  constexpr CLSID kNestingClass = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xBB}};
  // A lock held across the library's code would hang here for good: end the test instead.
  ::alarm(120);
  ComPtr<IDispatch> object;
  Activate(&kNestingClass, object);
  ::alarm(0);
  // A failed ASSERT inside Activate returns from Activate alone, so the pointer has to be checked
  // here before it is used.
  ASSERT_NE(object.get(), nullptr);
  const Bstr number = MakeBstr(u"7");
  OwnedVariant result;
  ASSERT_EQ(InvokeMethod(object.get(), {TextArgument(number.get())}, &result.value), S_OK);
  EXPECT_EQ(Describe(result.value), u"Seven ");
}

// A copy of version 2's library in a directory of the test's own, registered from there.
class LibraryCopy {
 public:
  explicit LibraryCopy(const RegistrySandbox& sandbox)
      : directory_(sandbox.directory() / "lib"), file_(directory_ / "libvorlune.so.2") {
    // The modes are set with chmod after the copy because the umask does not affect chmod: every
    // test starts from exactly 0755 for both the directory and the file.
    std::filesystem::create_directory(directory_);
    std::filesystem::copy_file(VORLUNE_TEST_SERVER_V2, file_);
    ::chmod(directory_.c_str(), 0755);
    ::chmod(file_.c_str(), 0755);
  }
  const std::filesystem::path& directory() const { return directory_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  // Must stay declared before file_, which is built from it in the initializer list.
  std::filesystem::path directory_;
  std::filesystem::path file_;
};

// Looks for the reason as a part of the last error text, so the rest of the message may vary. The
// result is already computed when this runs, so no other call can replace the text in between.
void ExpectRefusedLibrary(HRESULT result, std::string_view reason) {
  EXPECT_EQ(result, E_ACCESSDENIED);
  EXPECT_NE(std::string_view(VorGetLastErrorText()).find(reason), std::string_view::npos)
      << VorGetLastErrorText();
}

TEST(LibraryTrust, RegistersAndLoadsOnlyALibraryThatOnlyRootOrTheUserCanChange) {
  struct Case {
    const char* name;
    mode_t directory_mode;
    mode_t file_mode;
    const char* refusal;  // nullptr: trusted
  };
  // Write bits for group or others, 0022, decide most cases: 0755 has none, 0775 has the group's
  // 0020, 0757 has the others' 0002. The exception is 01777, where the sticky bit stops users from
  // renaming or deleting files they do not own, so the library cannot be swapped.
  const Case cases[] = {
      {"private", 0755, 0755, nullptr},
      {"read-only", 0500, 0555, nullptr},
      {"sticky directory others write", 01777, 0755, nullptr},
      {"directory others write", 0777, 0755, "is a directory that other users can write"},
      {"directory the group writes", 0775, 0755, "is a directory that other users can write"},
      {"file others write", 0755, 0757, "is writable by other users"},
      {"file the group writes", 0755, 0775, "is writable by other users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sandbox for each case, so a registry written by an accepted case cannot be mistaken
    // for one left by a refused case.
    RegistrySandbox sandbox;
    // The copy is made while the directory is still writable; the modes of the case, such as 0500,
    // come afterwards.
    const LibraryCopy copy(sandbox);
    ::chmod(copy.file().c_str(), c.file_mode);
    ::chmod(copy.directory().c_str(), c.directory_mode);
    const HRESULT registered = VorRegisterLibrary(copy.file().c_str());
    if (c.refusal != nullptr) {
      ExpectRefusedLibrary(registered, c.refusal);
      // No value means that no registry file exists: a refusal must not even create an empty one.
      EXPECT_EQ(sandbox.Read(), std::nullopt);
      EXPECT_FALSE(IsLoaded(copy.file().c_str()));  // nothing of it ran
    } else {
      EXPECT_EQ(registered, S_OK) << VorGetLastErrorText();
    }
    ::chmod(copy.directory().c_str(), 0755);
  }
}

// Registration's verdict cannot be relied on later, because modes can change in between.
// Activation has to repeat the check before it loads, and report the same reason.
TEST(LibraryTrust, ActivationChecksTheLibraryAgainWhenItLoadsIt) {
  RegistrySandbox sandbox;
  const LibraryCopy copy(sandbox);
  ASSERT_EQ(VorRegisterLibrary(copy.file().c_str()), S_OK) << VorGetLastErrorText();
  ::chmod(copy.file().c_str(), 0777);  // someone opened it up after it was registered
  void* object = nullptr;
  ExpectRefusedLibrary(
      CoCreateInstance(&CLSID_Tallyspeak2, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, &object),
      "is writable by other users");
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(IsLoaded(copy.file().c_str()));
}

TEST(LibraryTrust, FollowsTrustedLinksAndRegistersWhereTheyLead) {
  RegistrySandbox sandbox;
  const LibraryCopy copy(sandbox);
  const std::filesystem::path link = sandbox.directory() / "current";
  // The target is relative, so it resolves against the link's own directory and leads to the copy.
  std::filesystem::create_directory_symlink("lib", link);
  ASSERT_EQ(VorRegisterLibrary((link / "libvorlune.so.2").c_str()), S_OK) << VorGetLastErrorText();
  // The leading "\n@=" and the closing line break make this match a whole line. The registry must
  // hold the resolved path, so that pointing the link elsewhere later does not change which
  // library is activated.
  EXPECT_NE(sandbox.Read()->find("\n@=" + copy.file().string() + "\n"), std::string::npos)
      << *sandbox.Read();
  ComPtr<IDispatch> object;
  Activate(&CLSID_Tallyspeak2, object);
}

TEST(LibraryTrust, RefusesWhatAnotherUserOwns) {
  // Only a privileged process may give files away, so without root the setup itself would fail.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  const struct {
    const char* name;
    bool link;  // give away a link to the library rather than its directory
  } cases[] = {{"directory", false}, {"link", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegistrySandbox sandbox;
    const LibraryCopy copy(sandbox);
    std::filesystem::path path = copy.file();
    // The library and its directory stay with root here, so only the owner of the link can cause
    // the refusal. lchown changes the link itself, where chown would follow it to the library.
    if (c.link) {
      path = sandbox.directory() / "link.so";
      std::filesystem::create_symlink(copy.file(), path);
      ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    } else {
      // Whoever owns a directory can replace the files in it, even files that belong to someone
      // else.
      ASSERT_EQ(::chown(copy.directory().c_str(), 65534, 65534), 0);
    }
    ExpectRefusedLibrary(VorRegisterLibrary(path.c_str()), "belongs to user id 65534");
  }
}

TEST(Activation, RefusesAnInterfaceTheObjectLacks) {
  RegistrySandbox sandbox;
  RegisteredServers servers;
  // One interface belongs to the class object, the other to version 1's objects; a version 2
  // object must offer neither.
  for (const IID* iid : {&IID_IClassFactory, &IID__Tallyspeak1}) {
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(&CLSID_Tallyspeak2, nullptr, CLSCTX_INPROC_SERVER, iid, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
  }
}

// Creates an object, calls its method once and returns the described result. The object is
// released on return, so callers can unregister or free libraries right afterwards. A failed
// activation gives "(not created)", which tells it apart from an empty answer.
std::u16string CallLateBound(REFCLSID clsid, std::u16string_view number_text) {
  ComPtr<IDispatch> object;
  Activate(clsid, object);
  if (object.get() == nullptr) return u"(not created)";
  const Bstr number = MakeBstr(number_text);
  OwnedVariant result;
  EXPECT_EQ(InvokeMethod(object.get(), {TextArgument(number.get())}, &result.value), S_OK);
  return Describe(result.value);
}

// A section that belongs to neither library. Its comment and blank line let the tests see that a
// rewrite keeps other people's text exactly, not just their values.
constexpr std::string_view kForeign =
    "# someone else's class\n\n[CLSID\\{00000000-0000-0000-0000-0000000000AA}]\n@=Other\n";

// Without a registry beforehand, the file must be gone again at the end, as no value is compared
// with no value. With one, its text must come back byte for byte.
TEST(Registration, RegisterCallUnregisterLeavesTheRegistryAsItWas) {
  for (const bool file_before : {false, true}) {
    for (const VersionIdentity& version : kVersions) {
      SCOPED_TRACE(testing::Message() << version.library << (file_before ? " with" : " without")
                                      << " a registry before");
      RegistrySandbox sandbox;
      if (file_before) sandbox.Write(kForeign);
      const std::optional<std::string> before = sandbox.Read();

      ASSERT_EQ(VorRegisterLibrary(version.library), S_OK) << VorGetLastErrorText();
      CLSID clsid{};
      ASSERT_EQ(CLSIDFromProgID(VORLUNE_PROG_ID, &clsid), S_OK);
      EXPECT_TRUE(IsEqualCLSID(&clsid, version.clsid));
      // Makes sure the registered library really loads and answers, so what follows unregisters a
      // library that has been used.
      EXPECT_NE(CallLateBound(&clsid, u"12.5"), u"");
      CoFreeUnusedLibraries();
      ASSERT_EQ(VorUnregisterLibrary(version.library), S_OK) << VorGetLastErrorText();

      EXPECT_EQ(sandbox.Read(), before);
      // The identifier and the class are looked up separately and each has its own error, so both
      // entries are shown to be gone.
      EXPECT_EQ(CLSIDFromProgID(VORLUNE_PROG_ID, &clsid), CO_E_CLASSSTRING);
      void* object = nullptr;
      EXPECT_EQ(
          CoCreateInstance(version.clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown, &object),
          REGDB_E_CLASSNOTREG);
    }
  }
}

TEST(Registration, RegisteringTwiceChangesNothing) {
  RegistrySandbox sandbox;
  ASSERT_EQ(VorRegisterLibrary(VORLUNE_TEST_SERVER_V1), S_OK);
  const std::optional<std::string> once = sandbox.Read();
  // Equal text cannot tell an untouched file from one replaced by an identical copy. A file
  // renamed over the old one would bring a different inode number.
  struct stat first {};
  ASSERT_EQ(::stat(sandbox.file().c_str(), &first), 0);
  ASSERT_EQ(VorRegisterLibrary(VORLUNE_TEST_SERVER_V1), S_OK);
  struct stat second {};
  ASSERT_EQ(::stat(sandbox.file().c_str(), &second), 0);
  EXPECT_EQ(sandbox.Read(), once);
  EXPECT_EQ(first.st_ino, second.st_ino);  // not even rewritten
  EXPECT_EQ(sandbox.Mode(), 0600u);
}

TEST(Registration, RecordsTheLibrarysAbsolutePath) {
  RegistrySandbox sandbox;
  const std::filesystem::path library = VORLUNE_TEST_SERVER_V2;
  const std::filesystem::path previous = std::filesystem::current_path();
  // Changes the working directory so that a bare file name is a valid relative path. It applies to
  // the whole process, so it is restored before the ASSERT below, which could leave the test
  // early.
  std::filesystem::current_path(library.parent_path());
  const HRESULT registered = VorRegisterLibrary(library.filename().c_str());
  std::filesystem::current_path(previous);
  ASSERT_EQ(registered, S_OK) << VorGetLastErrorText();
  const std::string expected = "\n@=" + library.lexically_normal().string() + "\n";
  EXPECT_NE(sandbox.Read()->find("InprocServer32]" + expected), std::string::npos)
      << *sandbox.Read();
}

TEST(Registration, TheIdentifierLeadsToTheVersionRegisteredLast) {
  RegistrySandbox sandbox;
  // Uses EXPECT because ASSERT returns without a value and would not compile in a lambda that
  // returns one.
  auto identifier_class = [] {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"vorlune.tallyspeak", &clsid), S_OK) << VorGetLastErrorText();
    return clsid;
  };
  struct Step {
    bool add;
    const char* library;
    const CLSID* expected;  // where the identifier leads afterwards
  };
  // The steps share one registry and build on each other. The third removes version 1 while the
  // identifier belongs to version 2 and must leave it alone; the fifth removes the version that
  // holds it, so it has to move to version 2.
  const Step steps[] = {
      {true, VORLUNE_TEST_SERVER_V1, &CLSID_Tallyspeak1},
      {true, VORLUNE_TEST_SERVER_V2, &CLSID_Tallyspeak2},
      {false, VORLUNE_TEST_SERVER_V1, &CLSID_Tallyspeak2},  // version 2 stays reachable
      {true, VORLUNE_TEST_SERVER_V1, &CLSID_Tallyspeak1},
      {false, VORLUNE_TEST_SERVER_V1, &CLSID_Tallyspeak2},  // back to the one still there
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.add ? "register " : "unregister ") << step.library);
    ASSERT_EQ(step.add ? VorRegisterLibrary(step.library) : VorUnregisterLibrary(step.library),
              S_OK);
    const CLSID clsid = identifier_class();
    EXPECT_TRUE(IsEqualCLSID(&clsid, step.expected));
    ComPtr<IDispatch> object;
    Activate(&clsid, object);
    // Only the version the identifier leads to has its early-bound interface.
    if (IsEqualCLSID(step.expected, &CLSID_Tallyspeak2)) {
      ComPtr<_Tallyspeak2> early;
      EXPECT_EQ(object->lpVtbl->QueryInterface(object.get(), &IID__Tallyspeak2, early.Out()), S_OK);
    } else {
      ComPtr<_Tallyspeak1> early;
      EXPECT_EQ(object->lpVtbl->QueryInterface(object.get(), &IID__Tallyspeak1, early.Out()), S_OK);
    }
  }
  CoFreeUnusedLibraries();
}

TEST(Registration, BothVersionsServeSideBySideInOneProcess) {
  RegistrySandbox sandbox;
  RegisteredServers servers;
  // Takes the place of the host's sink so that the last line can show that neither version put up
  // a message.
  MessageRecorder messages;
  ComPtr<IDispatch> version2, version1;
  Activate(&CLSID_Tallyspeak2, version2);
  Activate(&CLSID_Tallyspeak1, version1);
  // The arguments only borrow this string, so it has to outlive both rounds.
  const Bstr number = MakeBstr(u"12.5");
  for (int round = 0; round < 2; ++round) {  // interleaved, both alive
    OwnedVariant result2, result1;
    ASSERT_EQ(InvokeMethod(version2.get(), {TextArgument(number.get())}, &result2.value), S_OK);
    ASSERT_EQ(InvokeMethod(version1.get(), {TextArgument(number.get())}, &result1.value), S_OK);
    // The same 12.5 tells the versions apart: version 2 reads one decimal as tenths, while version
    // 1 reads two as hundredths and adds a leading space and a full stop. A call that reached the
    // wrong library would show here.
    EXPECT_EQ(Describe(result2.value), u"Twelve and Five Tenths");
    EXPECT_EQ(Describe(result1.value), u" Twelve and Fifty Hundredths.");
  }
  EXPECT_TRUE(messages.Take().empty());
}

TEST(Registration, RefusesARegistryItCannotTrust) {
  struct Case {
    const char* name;
    std::string_view bytes;
    mode_t mode;
    HRESULT expected;
  };
  // The first two have valid text, so only the mode can cause the refusal: 0666 lets everyone
  // write, 0620 the group. The third has a fine mode but a section header that is never closed.
  const Case cases[] = {
      {"writable by others", kForeign, 0666, E_ACCESSDENIED},
      {"writable by the group", kForeign, 0620, E_ACCESSDENIED},
      {"not a registry", "[CLSID\\{broken\n", 0600, REGDB_E_INVALIDVALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistrySandbox sandbox;
    sandbox.Write(c.bytes, c.mode);
    for (const VersionIdentity& version : kVersions) {
      EXPECT_EQ(VorRegisterLibrary(version.library), c.expected);
      // Checked before the next call, which may replace the last error text. The message has to
      // name the registry file.
      EXPECT_NE(std::string_view(VorGetLastErrorText()).find(sandbox.file().string()),
                std::string_view::npos)
          << VorGetLastErrorText();
      EXPECT_EQ(VorUnregisterLibrary(version.library), c.expected);
      void* object = nullptr;
      EXPECT_EQ(
          CoCreateInstance(version.clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown, &object),
          c.expected);
    }
    EXPECT_EQ(sandbox.Read(), std::string(c.bytes));  // byte for byte
    EXPECT_EQ(sandbox.Mode(), c.mode);
  }
}

// Runs `work` in `processes` child processes at once; true when every one succeeded.
template <class Work>
bool RunInProcesses(int processes, Work work) {
  std::vector<pid_t> children;
  // Starts all children before waiting for any, so that their work overlaps.
  for (int p = 0; p < processes; ++p) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    // _exit skips destructors, exit handlers and the flushing of copied output buffers, all of
    // which belong to the parent. Test failures recorded in a child would not reach the parent
    // either, so the exit status carries the result.
    if (child == 0) ::_exit(work() ? 0 : 1);
    children.push_back(child);
  }
  bool all = true;
  for (const pid_t child : children) {
    int status = 0;
    // waitpid comes first and `all` last, so every child is still reaped after one has failed. A
    // child killed by a signal counts as failed, because WIFEXITED is false.
    all = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
          all;
  }
  return all;
}

TEST(Registration, ProcessesRegisteringAtOnceLoseNothing) {
  RegistrySandbox sandbox;
  sandbox.Write(kForeign);
  constexpr int kProcesses = 6;
  constexpr int kRounds = 4;
  // Every process ends with both registered; a lost update would drop one for good.
  ASSERT_TRUE(RunInProcesses(kProcesses, [] {
    for (int round = 0; round < kRounds; ++round) {
      // The sign says register or unregister and the digit names the version: "-1" unregisters
      // version 1. Each process's last step for either library is a registration, so whichever
      // process comes last, both must be registered at the end.
      for (const char* step : {"+2", "+1", "-1", "-2", "+1", "+2"}) {
        const char* library = step[1] == '2' ? VORLUNE_TEST_SERVER_V2 : VORLUNE_TEST_SERVER_V1;
        const HRESULT result =
            step[0] == '+' ? VorRegisterLibrary(library) : VorUnregisterLibrary(library);
        if (result != S_OK) return false;
      }
    }
    return true;
  }));
  for (const VersionIdentity& version : kVersions) {
    SCOPED_TRACE(version.library);
    EXPECT_NE(CallLateBound(version.clsid, u"3"), u"(not created)");
  }
  CoFreeUnusedLibraries();
  EXPECT_NE(sandbox.Read()->find(kForeign), std::string::npos);

  // Every process removes both; a lost update would leave something of theirs behind.
  ASSERT_TRUE(RunInProcesses(kProcesses, [] {
    // At most one process finds an entry to remove, yet all must get S_OK: unregistering a library
    // that is no longer there succeeds.
    return VorUnregisterLibrary(VORLUNE_TEST_SERVER_V1) == S_OK &&
           VorUnregisterLibrary(VORLUNE_TEST_SERVER_V2) == S_OK;
  }));
  EXPECT_EQ(sandbox.Read(), std::string(kForeign));
}

// Restores standard error after sending it to a file for a while.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::filesystem::path& file)
      : saved_(::dup(2)), file_(file) {
    // Flushes text that is already buffered to the old target, so that it does not end up in the
    // capture file.
    std::fflush(stderr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CapturedStandardError() { Restore(); }
  // Puts standard error back and returns what was captured. Calling it again is harmless: saved_
  // is then -1, so the descriptors are left alone and the file is merely read once more, as
  // happens when the destructor follows an explicit call.
  std::string Restore() {
    if (saved_ >= 0) {
      // Must come before the switch back, or text still in the buffer would go to the real
      // standard error.
      std::fflush(stderr);
      ::dup2(saved_, 2);
      ::close(saved_);
      saved_ = -1;
    }
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  int saved_;
  std::filesystem::path file_;
};

TEST(Messages, GoToTheHostsSinkOrElseToStandardError) {
  RegistrySandbox sandbox;
  RegisteredServers servers;
  {
    // The recorder's scope ends before the second half; its destructor removes the sink, which
    // sends later messages to standard error.
    MessageRecorder messages;
    EXPECT_EQ(CallLateBound(&CLSID_Tallyspeak2, u"abc"), u"(empty)");
    const std::vector<RecordedMessage> shown = messages.Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Error.");
    EXPECT_EQ(shown[0].icon, 16);
    // For text that is not a number, version 1 returns an empty string where version 2 returns an
    // empty variant. Take cleared the list above, so the count below covers version 1's message
    // alone.
    EXPECT_EQ(CallLateBound(&CLSID_Tallyspeak1, u"abc"), u"");
    const std::vector<RecordedMessage> shown1 = messages.Take();
    ASSERT_EQ(shown1.size(), 1u);
    EXPECT_EQ(shown1[0], (RecordedMessage{u"Unable to evaluate Number", u"Sorry.", 64}));
  }
  CapturedStandardError captured(sandbox.directory() / "stderr");
  CallLateBound(&CLSID_Tallyspeak1, u"abc");
  // The line puts the title in brackets before the text and leaves out the icon.
  EXPECT_EQ(captured.Restore(), "[Sorry.] Unable to evaluate Number\n");
}

}  // namespace
}  // namespace vorlune::test_support
