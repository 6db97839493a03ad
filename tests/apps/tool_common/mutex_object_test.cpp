/*
 * Checks that a named lock taken by one process is seen by another, and that a lock which cannot
 * be made is told apart from one held elsewhere. The fixture points the lock folder at a directory
 * named after the process id and clears both afterwards. A forked child plays the other holder,
 * with two pipes setting the order of the steps on each side.
 */
#include "apps/tool_common/mutex_object.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace h07tool {
namespace {

class ToolMutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("hz_tool_mutex_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    plat::shell::SetLockFolder(folder_.string());
  }
  void TearDown() override {
    plat::shell::SetLockFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(ToolMutexTest, FindRunningInstanceSeesAChildProcessHoldingTheLock) {
  // The first pipe tells the parent that the child has tried the lock; the second keeps the child
  // alive until the parent has finished looking.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CMutexObject mutex;
    const char held = mutex.Create(kFaceToolMutexName) ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    char go = 0;
    (void)!read(release[0], &go, 1);
    // Leaves without running destructors or returning into the test runner, so the checks after
    // waitpid show that the lock goes away with its process.
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_TRUE(FindRunningInstance(kFaceToolMutexName, kFaceToolWindowClass));
  EXPECT_FALSE(FindRunningInstance(kGameMutexName, kGameWindowClass));
  // A second editor's own check takes the lock directly and is refused.
  CMutexObject second;
  EXPECT_FALSE(second.Create(kFaceToolMutexName));
  EXPECT_TRUE(second.AnotherHolds());
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(FindRunningInstance(kFaceToolMutexName, nullptr));
  EXPECT_TRUE(second.Create(kFaceToolMutexName));
  EXPECT_FALSE(second.AnotherHolds());
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(ToolMutexTest, ALockThatCannotBeMadeLeavesTheHolderEmptyWithoutAnotherHolder) {
  plat::shell::SetLockFolder((folder_ / "missing" / "deeper").string());
  CMutexObject mutex;
  EXPECT_FALSE(mutex.Create(kFaceToolMutexName));
  EXPECT_FALSE(mutex.Held());
  EXPECT_FALSE(mutex.AnotherHolds());
}

}  // namespace
}  // namespace h07tool
