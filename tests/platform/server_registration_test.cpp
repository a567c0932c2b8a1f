// What registering and unregistering a server write to and remove from a registry document.
#include "platform/server_registration.h"

#include <gtest/gtest.h>

#include "platform/platform_error.h"
#include "vorlune/component.h"

namespace vorlune::platform {
namespace {

// The result keeps the addresses of its GUID arguments and the path pointer rather than copies, so
// pass objects that outlive it; a temporary GUID would leave a dangling pointer. Everything not
// taken as a parameter is the same for each server built here, prog_id included, so two versions
// compete for one identifier while their classes stay apart.
VorServerDescription Server(const GUID& clsid, const GUID& iid, const GUID& libid, WORD major,
                            const char* path) {
  return {.server_path = path,
          .clsid = &clsid,
          .class_name = "Tallyspeak",
          .class_version = "1.0",
          .prog_id = "Vorlune.Tallyspeak",
          .threading_model = "Apartment",
          .iid = &iid,
          .interface_name = "_Tallyspeak",
          .libid = &libid,
          .library_name = "Vorlune",
          .library_major = major,
          .library_minor = 0,
          .library_locale = 0x0409};
}

const VorServerDescription kVersion2 =
    Server(CLSID_Tallyspeak2, IID__Tallyspeak2, LIBID_Vorlune2, 2, "/opt/v2/libvorlune.so.2");
const VorServerDescription kVersion1 =
    Server(CLSID_Tallyspeak1, IID__Tallyspeak1, LIBID_Vorlune1, 1, "/opt/v1/libvorlune.so.1");

// Written exactly as Serialize lays out a key, blank line first, so that parsing and serializing
// it again gives the same bytes and tests can compare against it directly.
constexpr std::string_view kForeign =
    "\n[Other.Thing\\CLSID]\n@={00000000-0000-0000-0000-000000000001}\n";

// FindValue gives a null pointer for an absent value; the "(none)" text lets a missing identifier
// be compared like any other result.
std::string ProgIdTarget(const RegistryDocument& registry) {
  const std::string* clsid = registry.FindValue("Vorlune.Tallyspeak\\CLSID", "@");
  return clsid != nullptr ? *clsid : "(none)";
}

TEST(ServerRegistration, WritesTheKeysOfAnInProcessServer) {
  RegistryDocument registry = RegistryDocument::Parse("");
  AddServer(registry, kVersion2);
  // Comparing the whole text also pins the order of the keys and catches an extra one. Numbers
  // change form on the way: major 2 and minor 0 become "2.0", and locale 0x0409 becomes "409",
  // hexadecimal without its leading zero.
  EXPECT_EQ(registry.Serialize(),
            "\n[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}]\n@=Tallyspeak\n"
            "\n[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\InprocServer32]\n"
            "@=/opt/v2/libvorlune.so.2\nThreadingModel=Apartment\n"
            "\n[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\ProgID]\n@=Vorlune.Tallyspeak\n"
            "\n[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\TypeLib]\n"
            "@={D7323BB3-C891-471D-9F9E-DACD6C56426B}\n"
            "\n[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\Version]\n@=1.0\n"
            "\n[Vorlune.Tallyspeak]\n@=Tallyspeak\n"
            "\n[Vorlune.Tallyspeak\\CLSID]\n@={62DDE8F2-46EF-4C7E-94CF-910426C55410}\n"
            "\n[Interface\\{5455149D-F419-443D-ACD7-84E872EFB68C}]\n@=_Tallyspeak\n"
            "\n[Interface\\{5455149D-F419-443D-ACD7-84E872EFB68C}\\TypeLib]\n"
            "@={D7323BB3-C891-471D-9F9E-DACD6C56426B}\nVersion=2.0\n"
            "\n[TypeLib\\{D7323BB3-C891-471D-9F9E-DACD6C56426B}\\2.0]\n@=Vorlune\n"
            "\n[TypeLib\\{D7323BB3-C891-471D-9F9E-DACD6C56426B}\\2.0\\409\\linux]\n"
            "@=/opt/v2/libvorlune.so.2\n");
  const RegistryDocument once = registry;
  AddServer(registry, kVersion2);
  EXPECT_EQ(registry, once);  // registering twice changes nothing
}

TEST(ServerRegistration, UnregisteringRestoresTheDocumentExactly) {
  // Each sequence ends with the registry it started from.
  struct Case {
    const char* name;
    // The pointers refer to the namespace-level descriptions, so both steps for a version use the
    // same server path.
    std::vector<std::pair<bool, const VorServerDescription*>> steps;  // true: register
  };
  // The two orders of removal take different routes. Last first, the identifier must go back to
  // version 1 before that is removed; first first, version 1 leaves while the identifier belongs
  // to version 2, which must then clear the shared keys itself.
  const Case cases[] = {
      {"one version", {{true, &kVersion2}, {false, &kVersion2}}},
      {"both, last first",
       {{true, &kVersion1}, {true, &kVersion2}, {false, &kVersion2}, {false, &kVersion1}}},
      {"both, first first",
       {{true, &kVersion1}, {true, &kVersion2}, {false, &kVersion1}, {false, &kVersion2}}},
      {"unregistering what is not there", {{false, &kVersion1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryDocument registry = RegistryDocument::Parse(kForeign);
    for (const auto& [add, server] : c.steps) {
      // Both branches of the conditional must be void, hence the cast, which also drops
      // RemoveServer's result; only the final document counts here.
      add ? AddServer(registry, *server) : void(RemoveServer(registry, *server));
    }
    EXPECT_EQ(registry.Serialize(), kForeign);
  }
}

TEST(ServerRegistration, TheIdentifierFollowsTheLastRegisteredServerStillThere) {
  constexpr std::string_view kV2 = "{62DDE8F2-46EF-4C7E-94CF-910426C55410}";
  constexpr std::string_view kV1 = "{8A5CAC76-26BD-497C-B892-0E01A5C7CE3E}";
  RegistryDocument registry = RegistryDocument::Parse(kForeign);
  AddServer(registry, kVersion1);
  EXPECT_EQ(ProgIdTarget(registry), kV1);
  AddServer(registry, kVersion2);
  EXPECT_EQ(ProgIdTarget(registry), kV2);
  RemoveServer(registry, kVersion1);  // not the identifier's class: the identifier stays
  EXPECT_EQ(ProgIdTarget(registry), kV2);
  // Registering again makes version 1 the latest once more, so the identifier moves back to it
  // from version 2.
  AddServer(registry, kVersion1);
  EXPECT_EQ(ProgIdTarget(registry), kV1);
  RemoveServer(registry, kVersion1);  // the identifier passes to version 2, still registered
  EXPECT_EQ(ProgIdTarget(registry), kV2);
  // The identifier moving on is not enough: the class key of version 1 must be gone as well.
  EXPECT_EQ(registry.FindValue("CLSID\\" + std::string(kV1), "@"), nullptr);
  RemoveServer(registry, kVersion2);
  EXPECT_EQ(ProgIdTarget(registry), "(none)");
}

TEST(ServerRegistration, KeepsValuesOthersAddedToItsKeys) {
  RegistryDocument registry = RegistryDocument::Parse("");
  AddServer(registry, kVersion2);
  const std::string class_key = "CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}";
  // The extra value sits in a key that registration itself created, so removal cannot simply drop
  // the whole key.
  registry.SetValue(class_key, "Note", "added by someone else");
  RemoveServer(registry, kVersion2);
  // The key survives for the sake of Note alone: its own default value, the subkeys and the
  // identifier's keys are all gone.
  EXPECT_EQ(registry.Serialize(), "\n[" + class_key + "]\nNote=added by someone else\n");
}

TEST(ServerRegistration, UnregisteringLeavesWhatNamesAnotherLibrary) {
  // Only the path differs, so both descriptions lead to the same keys and the second registration
  // overwrites the paths of the first.
  VorServerDescription moved = kVersion2;
  moved.server_path = "/opt/new/libvorlune.so.2";
  RegistryDocument registry = RegistryDocument::Parse(kForeign);
  AddServer(registry, kVersion2);
  AddServer(registry, moved);  // the admin's own copy takes the class over
  // A copy taken before the removal, to show that a call returning false here leaves the document
  // as it was.
  const RegistryDocument repointed = registry;
  EXPECT_FALSE(RemoveServer(registry, kVersion2));  // the old copy's package goes
  EXPECT_EQ(registry, repointed);

  // Only the type library names the old copy still: that goes, the class stays the new one's.
  const std::string library_path =
      "TypeLib\\{D7323BB3-C891-471D-9F9E-DACD6C56426B}\\2.0\\409\\linux";
  registry.SetValue(library_path, "@", kVersion2.server_path);
  // Still false, although this call does remove a value: the class is served from the new path,
  // and the result does not report whether the document changed.
  EXPECT_FALSE(RemoveServer(registry, kVersion2));
  EXPECT_EQ(registry.FindValue(library_path, "@"), nullptr);
  EXPECT_EQ(
      *registry.FindValue("CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\InprocServer32", "@"),
      moved.server_path);
  // True this time, since the class names this very path. The library path value is already gone,
  // and the remaining keys must still be cleared down to the foreign one.
  EXPECT_TRUE(RemoveServer(registry, moved));
  EXPECT_EQ(registry.Serialize(), kForeign);
}

TEST(ServerRegistration, RefusesDescriptionsItCannotWrite) {
  struct Case {
    const char* name;
    VorServerDescription server;
  };
  // Each case starts as a full valid description and has one field spoiled below, by index, so
  // that field alone can cause the refusal. Keep the order of the names and the assignments in
  // step.
  Case cases[] = {
      {"relative path", kVersion2},          {"no path", kVersion2},
      {"path with a line break", kVersion2}, {"no class ID", kVersion2},
      {"no identifier", kVersion2},          {"identifier with a separator", kVersion2},
  };
  cases[0].server.server_path = "libvorlune.so.2";
  cases[1].server.server_path = nullptr;
  // Written out as it stands, this value would end its line early and add a key [Evil] with a
  // default value of its own.
  cases[2].server.server_path = "/opt/v2\n[Evil]\n@=x";
  cases[3].server.clsid = nullptr;
  cases[4].server.prog_id = "";
  // The backslash separates key levels, so this identifier would name a subkey Tallyspeak under
  // Vorlune instead of one key.
  cases[5].server.prog_id = "Vorlune\\Tallyspeak";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryDocument registry = RegistryDocument::Parse(kForeign);
    try {
      AddServer(registry, c.server);
      // ADD_FAILURE records the failure and goes on, where FAIL would return from the test and
      // skip the remaining cases.
      ADD_FAILURE() << "registered";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.code(), E_INVALIDARG);
    }
    // The refusal has to come before the first write, so that no half-made registration stays
    // behind.
    EXPECT_EQ(registry.Serialize(), kForeign);
  }
}

}  // namespace
}  // namespace vorlune::platform
