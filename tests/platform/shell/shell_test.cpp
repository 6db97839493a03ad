#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
