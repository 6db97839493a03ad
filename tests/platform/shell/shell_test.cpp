#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/registry.h"

namespace plat::shell {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_shell_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    SetLockFolder(folder_.string());
  }
  void TearDown() override {
    SetLockFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(ShellTest, SecondHolderIsRefusedUntilTheFirstReleases) {
  InstanceLock first, second;
  EXPECT_EQ(first.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::Acquired);
  EXPECT_EQ(second.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::AlreadyHeld);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::Acquired);
}

TEST_F(ShellTest, ALockThatCannotBeOpenedTellsItsFileAndWhy) {
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::Acquired);
  EXPECT_EQ(lock.FilePath(), (folder_ / "Global_APP_MUTEX.lock").string());
  EXPECT_EQ(lock.Error(), 0);
  lock.Release();
  // A lock folder that is a file: the lock file cannot be made.
  {
    FILE* f = std::fopen((folder_ / "plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  SetLockFolder((folder_ / "plain").string());
  EXPECT_EQ(lock.Acquire("LOCKNAME"), InstanceLock::Result::Failed);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(lock.FilePath(), (folder_ / "plain" / "LOCKNAME.lock").string());
  EXPECT_EQ(lock.Error(), ENOTDIR);
}

// Sets an environment variable (null: unsets it) for the life of the object.
class ShellEnvValue {
 public:
  ShellEnvValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ShellEnvValue() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ShellEnvValue(const ShellEnvValue&) = delete;
  ShellEnvValue& operator=(const ShellEnvValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Without a runtime folder the lock lies in the user's private settings folder (made with mode
// 0700): a file another user planted in the shared temporary folder cannot lock this user out.
// A link or another user's file in its place is refused, not followed.
TEST_F(ShellTest, WithoutARuntimeFolderTheLockLiesInThePrivateSettingsFolder) {
  SetLockFolder("");
  ShellEnvValue runtime("XDG_RUNTIME_DIR", nullptr);
  ShellEnvValue tmp("TMPDIR", folder_.c_str());
  const std::filesystem::path settings = folder_ / "config" / "BelduOrva";
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (settings / "user.reg").string());
  const std::filesystem::path own = settings / "Global_APP_MUTEX.lock";
  // What another user may leave in the temporary folder, in the forms earlier versions used.
  for (const std::string& name : {std::string("Global_APP_MUTEX.lock"),
                                  "Global_APP_MUTEX-" + std::to_string(geteuid()) + ".lock"}) {
    FILE* f = std::fopen((folder_ / name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::filesystem::permissions(folder_ / name, std::filesystem::perms::none);
  }
  EXPECT_EQ(DescribeRuntimeFolderFault(), "");
  InstanceLock lock;
  const mode_t mask = umask(0);
  const InstanceLock::Result result = lock.Acquire("Global\\APP_MUTEX");
  umask(mask);
  EXPECT_EQ(result, InstanceLock::Result::Acquired) << std::strerror(lock.Error());
  EXPECT_EQ(lock.FilePath(), own.string());
  struct stat info {};
  ASSERT_EQ(stat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(settings.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  lock.Release();

  // A link in its place is not followed.
  std::filesystem::remove(own);
  std::filesystem::create_symlink(folder_ / "elsewhere", own);
  EXPECT_EQ(lock.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::Failed);
  EXPECT_EQ(lock.Error(), ELOOP);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere"));
  std::filesystem::remove(own);

  // A file of another user's in its place (only root can make one) is refused.
  if (geteuid() == 0) {
    std::fclose(std::fopen(own.c_str(), "w"));
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    EXPECT_EQ(lock.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::Failed);
    EXPECT_EQ(lock.Error(), EPERM);
    std::filesystem::remove(own);
  }
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
}

// A runtime folder of the user's own holds the lock; one that does not serve is passed over
// for the settings folder and told in one line naming it and what is wrong.
TEST_F(ShellTest, ARuntimeFolderServesOnlyWhenItIsAFolderOfThisUsersThatCanBeWritten) {
  SetLockFolder("");
  const std::filesystem::path settings = folder_ / "config";
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (settings / "user.reg").string());
  std::filesystem::create_directories(folder_ / "runtime");
  std::fclose(std::fopen((folder_ / "a file").c_str(), "w"));
  const std::string file = (folder_ / "a file").string();
  const std::string missing = (folder_ / "missing").string();
  const struct {
    std::string runtime;
    std::string fault;
    std::filesystem::path folder;
  } cases[] = {
      {(folder_ / "runtime").string(), "", folder_ / "runtime"},
      {file, "XDG_RUNTIME_DIR (" + file + ") is not a folder", settings},
      {missing, "XDG_RUNTIME_DIR (" + missing + ") cannot be used: No such file or directory",
       settings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runtime);
    ShellEnvValue runtime("XDG_RUNTIME_DIR", c.runtime.c_str());
    EXPECT_EQ(DescribeRuntimeFolderFault(), c.fault);
    EXPECT_EQ(GetLockFolder(), c.folder.string());
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("Global\\APP_MUTEX"), InstanceLock::Result::Acquired)
        << std::strerror(lock.Error());
    EXPECT_EQ(lock.FilePath(), (c.folder / "Global_APP_MUTEX.lock").string());
  }
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
}

TEST_F(ShellTest, AnotherProcessIsRefusedWhileTheLockIsHeld) {
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire("LOCKNAME"), InstanceLock::Result::Acquired);
  std::string script = "exec 9>'" + (folder_ / "LOCKNAME.lock").string() + "'; flock -n 9";
  int pid = Spawn("sh", {"-c", script});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitForExit(pid), 1);
  lock.Release();
  pid = Spawn("sh", {"-c", script});
  EXPECT_EQ(WaitForExit(pid), 0);
}

TEST_F(ShellTest, IsLockHeldLooksWithoutTakingOrMakingTheLock) {
  EXPECT_FALSE(IsLockHeld("Global\\LOOKED_FOR"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Global_LOOKED_FOR.lock"));
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire("Global\\LOOKED_FOR"), InstanceLock::Result::Acquired);
  EXPECT_TRUE(IsLockHeld("Global\\LOOKED_FOR"));
  EXPECT_TRUE(IsLockHeld("Global\\LOOKED_FOR"));
  lock.Release();
  EXPECT_FALSE(IsLockHeld("Global\\LOOKED_FOR"));
  // The look let the lock go: the next holder takes it.
  EXPECT_EQ(lock.Acquire("Global\\LOOKED_FOR"), InstanceLock::Result::Acquired);
}

TEST_F(ShellTest, SpawnReportsExitCodesAndMissingPrograms) {
  EXPECT_EQ(WaitForExit(Spawn("sh", {"-c", "exit 7"})), 7);
  EXPECT_EQ(Spawn("/no/such/program", {}), -1);
  EXPECT_FALSE(OpenDocument(""));
}

TEST_F(ShellTest, VersionRecord) {
  VersionRecord r;
  EXPECT_TRUE(ParseVersion("1.2.3", &r));
  EXPECT_EQ(r.part[2], 3);
  EXPECT_EQ(r.part[3], 0);
  EXPECT_TRUE(ParseVersion("1.2.3.65535", &r));
  EXPECT_FALSE(ParseVersion("1.2", &r));
  EXPECT_FALSE(ParseVersion("1.2.x", &r));
  EXPECT_FALSE(ParseVersion("1.2.3.65536", &r));
  SetProgramVersion("HAZU07ZV", {{1, 0, 0, 4}});
  ASSERT_TRUE(GetFileVersion("hazu07zv", &r));
  EXPECT_EQ(r.part[3], 4);
  EXPECT_FALSE(GetFileVersion("KERNEL32.DLL", &r));
}

}  // namespace
}  // namespace plat::shell
