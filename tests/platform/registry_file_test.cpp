// The registry file: trusted only when its owner alone can write it, changed under a lock with
// an atomic replace, and never left torn or overwritten when it cannot be read.
#include "platform/registry_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/platform_error.h"
#include "tests/platform/registry_sandbox.h"

// The killed-writer test stops a writer between its complete "<file>.new" and the rename by
// standing in for renameat(2) in this program: when `pause_before_rename` names a file, renameat
// creates it and waits for the end. Every other rename goes through.
namespace {
// Set only in a forked child, which has its own copy; in the test process itself it stays null and
// renames go through.
const char* pause_before_rename = nullptr;
}  // namespace

// A definition in the program is found before the one in the C library, so calls to renameat from
// the code under test arrive here.
extern "C" int renameat(int from_directory, const char* from, int to_directory,
                        const char* to) noexcept {
  if (pause_before_rename != nullptr) {
    // The file's existence is the signal: the parent polls for it to learn that the writer has
    // reached its rename.
    const int fd = ::open(pause_before_rename, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    for (;;) ::pause();
  }
  using Rename = int (*)(int, const char*, int, const char*);
  // RTLD_NEXT looks past this program to the C library's function; calling renameat by name would
  // come straight back here. The lookup is done once.
  static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat"));
  return real(from_directory, from, to_directory, to);
}

namespace vorlune::platform {
namespace {

using vorlune::test_support::RegistrySandbox;

constexpr std::string_view kRegistry = "[Kept\\Key]\n@=kept\n";

// A read-modify-write of the whole file. Adding a key that already has this data changes nothing,
// and the file is then not rewritten.
void AddKey(const std::filesystem::path& file, const std::string& key) {
  UpdateRegistry(file, [&](RegistryDocument& registry) { registry.SetValue(key, "@", "added"); });
}

// Both ways in are refused with `code`, and the file keeps its bytes.
void ExpectRefused(const RegistrySandbox& sandbox, HRESULT code, std::string_view reason) {
  // Taken before both attempts and compared after them, so a refused writer that damaged or
  // replaced the file is noticed.
  const std::optional<std::string> before = sandbox.Read();
  try {
    ReadRegistry(sandbox.file());
    ADD_FAILURE() << "read";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.code(), code);
    EXPECT_NE(std::string_view(error.what()).find(reason), std::string_view::npos) << error.what();
  }
  try {
    // The writer must apply the same checks as the reader: otherwise an update would turn a file
    // that was refused into one that looks properly owned.
    AddKey(sandbox.file(), "New");
    ADD_FAILURE() << "written";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.code(), code);
  }
  EXPECT_EQ(sandbox.Read(), before);
  // A refusal must come before the writer starts on its temporary file.
  EXPECT_FALSE(std::filesystem::exists(sandbox.file().string() + ".new"));
}

// Only the write bits of group and others decide: 0620 & 022 is 020, so it is refused, while 0644
// lets others read and is accepted. A file its owner cannot write, 0400, can still be read.
TEST(RegistryFile, TrustsOnlyAFileThatOnlyItsOwnerCanWrite) {
  struct Case {
    mode_t mode;
    bool trusted;
  };
  const Case cases[] = {
      {0600, true},  {0644, true},  {0400, true},  {0640, true}, {0620, false},  // group may write
      {0602, false},                                                             // others may write
      {0660, false}, {0666, false}, {0777, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    RegistrySandbox sandbox;
    sandbox.Write(kRegistry, c.mode);
    if (c.trusted) {
      EXPECT_EQ(*ReadRegistry(sandbox.file()).FindValue("Kept\\Key", "@"), "kept");
    } else {
      ExpectRefused(sandbox, E_ACCESSDENIED, "is writable by other users");
    }
  }
}

// The mode is one that would be accepted, so the owner is the only possible reason for the
// refusal.
TEST(RegistryFile, RefusesAFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  RegistrySandbox sandbox;
  sandbox.Write(kRegistry, 0600);
  ASSERT_EQ(::chown(sandbox.file().c_str(), 65534, 65534), 0);
  ExpectRefused(sandbox, E_ACCESSDENIED, "belongs to user id 65534");
}

// A directory stands where the file should be.
TEST(RegistryFile, RefusesWhatIsNotAPlainFile) {
  RegistrySandbox sandbox;
  std::filesystem::create_directory(sandbox.file());
  ExpectRefused(sandbox, E_ACCESSDENIED, "is not a regular file");
}

// The first two lines are valid, but a partial reading is not used: the update fails as a whole
// and so cannot drop the line it did not understand.
TEST(RegistryFile, RefusesAndKeepsAFileThatIsNotARegistry) {
  RegistrySandbox sandbox;
  sandbox.Write("[Good]\n@=1\nthis line is no registry line\n", 0600);
  ExpectRefused(sandbox, REGDB_E_INVALIDVALUE, "line 3");
}

// Checks the modes of the registry, its lock file and the directory made for them. Group and
// others get no access at all.
TEST(RegistryFile, CreatesAPrivateFileAndDirectories) {
  RegistrySandbox sandbox;
  const std::filesystem::path nested = sandbox.directory() / "a" / "b" / "registry";
  const mode_t old_mask = ::umask(0);  // the modes must not depend on the caller's umask
  AddKey(nested, "New");
  ::umask(old_mask);
  struct stat status {};
  ASSERT_EQ(::stat(nested.c_str(), &status), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one
  // would show.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(nested.parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((nested.string() + ".lock").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(RegistryFile, LeavesTheFileAloneWhenNothingChanges) {
  RegistrySandbox sandbox;
  AddKey(sandbox.file(), "New");
  struct stat before {};
  ASSERT_EQ(::stat(sandbox.file().c_str(), &before), 0);
  // Sets the value it already has, so the update reports false.
  EXPECT_FALSE(UpdateRegistry(
      sandbox.file(), [](RegistryDocument& registry) { registry.SetValue("New", "@", "added"); }));
  struct stat after {};
  ASSERT_EQ(::stat(sandbox.file().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // a write would have renamed a new file in

  // Removing the last key removes the file; an edit that adds nothing creates none.
  EXPECT_TRUE(UpdateRegistry(sandbox.file(), [](RegistryDocument& registry) {
    registry.RemoveValue("New", "@");
    registry.RemoveKeyIfEmpty("New");
  }));
  EXPECT_FALSE(sandbox.Read());
  EXPECT_FALSE(UpdateRegistry(sandbox.file(), [](RegistryDocument&) {}));
  EXPECT_FALSE(sandbox.Read());
}

// A rename onto the link would replace it with a plain file and leave the old target behind. The
// writer has to resolve the link first and replace the file it leads to, where both keys must then
// be found.
TEST(RegistryFile, WritesThroughASymbolicLink) {
  RegistrySandbox sandbox;
  const std::filesystem::path real = sandbox.directory() / "real";
  AddKey(real, "First");
  std::filesystem::create_symlink(real, sandbox.file());
  AddKey(sandbox.file(), "Second");
  EXPECT_TRUE(std::filesystem::is_symlink(sandbox.file()));
  const RegistryDocument registry = ReadRegistry(real);
  EXPECT_NE(registry.FindValue("First", "@"), nullptr);
  EXPECT_NE(registry.FindValue("Second", "@"), nullptr);
}

// Eight processes add 20 keys each and then remove the even-numbered ones. 80 of the 160 remain,
// which with the kept key makes 81. An update that read the file before another's rename and wrote
// after it would bring back or lose keys.
TEST(RegistryFile, ConcurrentWritersLoseNothing) {
  RegistrySandbox sandbox;
  sandbox.Write(kRegistry);
  constexpr int kProcesses = 8;
  constexpr int kKeysEach = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on both paths, so it neither carries on with the test nor
    // runs the sandbox's destructor, which is the parent's business.
    if (child == 0) {
      // Each process adds its keys, then removes every other one of them, interleaved with
      // everybody else's read-modify-writes.
      try {
        for (int k = 0; k < kKeysEach; ++k) {
          AddKey(sandbox.file(), "P" + std::to_string(p) + "\\K" + std::to_string(k));
        }
        for (int k = 0; k < kKeysEach; k += 2) {
          const std::string key = "P" + std::to_string(p) + "\\K" + std::to_string(k);
          UpdateRegistry(sandbox.file(), [&](RegistryDocument& registry) {
            registry.RemoveValue(key, "@");
            registry.RemoveKeyIfEmpty(key);
          });
        }
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const RegistryDocument registry = ReadRegistry(sandbox.file());
  EXPECT_EQ(*registry.FindValue("Kept\\Key", "@"), "kept");
  EXPECT_EQ(registry.keys().size(), 1u + kProcesses * kKeysEach / 2);
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key = "P" + std::to_string(p) + "\\K" + std::to_string(k);
      SCOPED_TRACE(key);
      // Checked key by key, because one key lost and another brought back would leave the total
      // unchanged.
      EXPECT_EQ(registry.FindValue(key, "@") != nullptr, k % 2 == 1);
    }
  }
}

// The child is killed at the worst moment, with its new file complete but not yet in place.
// Readers must still see the old bytes, and the next writer must be able to go on.
TEST(RegistryFile, AWriterKilledBeforeItsRenameLeavesTheOldRegistry) {
  RegistrySandbox sandbox;
  sandbox.Write(kRegistry);
  const std::filesystem::path marker = sandbox.directory() / "paused";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set after the fork, so only the child's renames stop.
    pause_before_rename = marker.c_str();
    try {
      AddKey(sandbox.file(), "Lost");
    } catch (...) {
    }
    ::_exit(1);  // not reached: the writer waits for its end
  }
  // The child stops for good at its rename; the wait ends when it has got there (or died).
  while (!std::filesystem::exists(marker) && ::waitpid(child, nullptr, WNOHANG) == 0) {
    // The loop also ends if the child dies early, so a writer that never gets to its rename fails
    // the test and does not hang it.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(std::filesystem::exists(marker)) << "the writer never reached its rename";
  EXPECT_TRUE(std::filesystem::exists(sandbox.file().string() + ".new"));  // complete, unused
  EXPECT_EQ(sandbox.Read(), std::string(kRegistry));

  // The dead writer's lock went with it, and its leftover is no obstacle.
  AddKey(sandbox.file(), "Next");
  // Next is there and Lost is not: the new writer started from the registry and not from the dead
  // writer's unused file.
  const RegistryDocument registry = ReadRegistry(sandbox.file());
  EXPECT_NE(registry.FindValue("Next", "@"), nullptr);
  EXPECT_EQ(registry.FindValue("Lost", "@"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(sandbox.file().string() + ".new"));
}

TEST(RegistryFile, CreatesNothingThroughALinkPutOnItsWayAfterTheCheck) {
  RegistrySandbox sandbox;
  const std::filesystem::path elsewhere = sandbox.directory() / "elsewhere";
  const std::filesystem::path missing = sandbox.directory() / "missing";
  std::filesystem::create_directory(elsewhere);
  // The edit may be run more than once for one update, so the counter makes sure that the link is
  // created only the first time.
  int edits = 0;
  // The first edit runs after the path was checked and before anything is created: a racer's
  // link put there then must not lead the lock or the file elsewhere.
  const auto edit = [&](RegistryDocument& registry) {
    if (edits++ == 0) std::filesystem::create_directory_symlink(elsewhere, missing);
    registry.SetValue("New", "@", "added");
  };
  try {
    UpdateRegistry(missing / "registry", edit);
    ADD_FAILURE() << "written through the link";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.code(), REGDB_E_WRITEREGDB);
  }
  // Neither a registry nor a lock file may have been created behind the link.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(RegistryFile, NothingInTheEnvironmentPausesAWriter) {
  // Writers once paused when a test variable named a file; a user's environment must not.
  RegistrySandbox sandbox;
  // The same marker name as in the killed-writer test, but here it must never appear.
  const std::filesystem::path marker = sandbox.directory() / "paused";
  ::setenv("VORLUNE_TEST_PAUSE_BEFORE_RENAME", marker.c_str(), 1);
  AddKey(sandbox.file(), "Written");
  ::unsetenv("VORLUNE_TEST_PAUSE_BEFORE_RENAME");
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_NE(ReadRegistry(sandbox.file()).FindValue("Written", "@"), nullptr);
}

// Whoever can write to a directory can replace the files in it, whatever their own modes say. The
// sticky bit changes that: in a 01777 directory a user may rename or delete only their own
// entries, so it is accepted where 0777 is not.
TEST(RegistryFile, TrustsOnlyDirectoriesThatOnlyTheirOwnerCanChange) {
  struct Case {
    mode_t mode;  // of the registry's directory
    bool trusted;
  };
  const Case cases[] = {
      {0700, true},  {0755, true},  {0775, false},
      {0757, false}, {0777, false}, {01777, true},  // others may add entries, not replace ours
      {01770, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    RegistrySandbox sandbox;
    sandbox.Write(kRegistry);
    // Done after the write, so the file exists and is acceptable in itself; only the directory's
    // mode differs between the rows.
    ASSERT_EQ(::chmod(sandbox.directory().c_str(), c.mode), 0);
    if (c.trusted) {
      EXPECT_EQ(*ReadRegistry(sandbox.file()).FindValue("Kept\\Key", "@"), "kept");
    } else {
      ExpectRefused(sandbox, E_ACCESSDENIED, "is a directory that other users can write");
    }
  }
}

// Two separate cases: a file of our own in another user's directory, and a link owned by another
// user that leads to a file of our own. The owner of either could make the path lead elsewhere
// later.
TEST(RegistryFile, RefusesADirectoryOrLinkOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  {
    RegistrySandbox sandbox;
    sandbox.Write(kRegistry);
    ASSERT_EQ(::chown(sandbox.directory().c_str(), 65534, 65534), 0);
    ExpectRefused(sandbox, E_ACCESSDENIED, "belongs to user id 65534");
  }
  {
    RegistrySandbox sandbox;
    const std::filesystem::path real = sandbox.directory() / "real";
    AddKey(real, "First");
    std::filesystem::create_symlink(real, sandbox.file());
    // lchown changes the link itself; chown would follow it and give away the target.
    ASSERT_EQ(::lchown(sandbox.file().c_str(), 65534, 65534), 0);
    ExpectRefused(sandbox, E_ACCESSDENIED, "is a symbolic link that belongs to user id 65534");
  }
}

TEST(RegistryFile, WritesThroughALinkWhoseTargetIsMissing) {
  RegistrySandbox sandbox;
  const std::filesystem::path real = sandbox.directory() / "real";
  // The target is relative, so it has to be resolved against the link's directory and not the
  // working directory. It does not exist yet, and the first write must create it there and leave
  // the link as it is.
  std::filesystem::create_symlink("real", sandbox.file());
  AddKey(sandbox.file(), "First");
  EXPECT_TRUE(std::filesystem::is_symlink(sandbox.file()));
  EXPECT_NE(ReadRegistry(real).FindValue("First", "@"), nullptr);
}

TEST(RegistryFile, AnEditThatChangesNothingCreatesNothing) {
  RegistrySandbox sandbox;
  const std::filesystem::path nested = sandbox.directory() / "a" / "b" / "registry";
  EXPECT_FALSE(UpdateRegistry(
      nested, [](RegistryDocument& registry) { registry.RemoveValue("Absent", "@"); }));
  // Looks at the topmost missing directory: if it is absent, so are the lock file and everything
  // else below it.
  EXPECT_FALSE(std::filesystem::exists(sandbox.directory() / "a"));
}

// The first usable variable wins: VORLUNE_REGISTRY names the file itself, the other two a
// directory to build on. An empty VORLUNE_REGISTRY counts as unset, and a relative XDG_DATA_HOME
// is passed over in favour of HOME.
TEST(RegistryPath, FollowsTheEnvironment) {
  struct Case {
    const char* chosen;  // VORLUNE_REGISTRY
    const char* data;    // XDG_DATA_HOME
    const char* home;    // HOME
    const char* expected;
  };
  const Case cases[] = {
      {"/r/file", "/data", "/home/ana", "/r/file"},
      {"", "/data", "/home/ana", "/data/vorlune/registry"},
      {nullptr, "/data", "/home/ana", "/data/vorlune/registry"},
      {nullptr, "relative", "/home/ana", "/home/ana/.local/share/vorlune/registry"},
      {nullptr, nullptr, "/home/ana", "/home/ana/.local/share/vorlune/registry"},
      {nullptr, nullptr, nullptr, nullptr},  // nowhere to look
  };
  RegistrySandbox sandbox;  // restores VORLUNE_REGISTRY afterwards
  const char* names[] = {"XDG_DATA_HOME", "HOME"};
  // An optional keeps "not set" apart from "set to nothing", and the string is a copy because the
  // loop below changes the environment.
  std::optional<std::string> saved[2];
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  auto set = [](const char* name, const char* value) {
    value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected != nullptr ? c.expected : "(none)");
    set("VORLUNE_REGISTRY", c.chosen);
    set("XDG_DATA_HOME", c.data);
    set("HOME", c.home);
    if (c.expected != nullptr) {
      EXPECT_EQ(RegistryPath(), std::filesystem::path(c.expected));
    } else {
      // Without any of the variables there is no path to return, and the function throws and does
      // not fall back to a relative one.
      EXPECT_THROW(RegistryPath(), PlatformError);
    }
  }
  // A variable that was not set before is passed as null, which makes the helper unset it again.
  for (int i = 0; i < 2; ++i) set(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}

}  // namespace
}  // namespace vorlune::platform
