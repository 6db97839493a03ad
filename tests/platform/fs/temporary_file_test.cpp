#include "platform/fs/temporary_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/atomic_write.h"
#include "temp_tree.h"

namespace plat::fs {
namespace {

class TemporaryFileTest : public testing::TempTree {
 protected:
  void TearDown() override {
    SetAtomicWriteObserver(nullptr);
    TempTree::TearDown();
  }
  std::set<std::string> Names(const std::string& relative = {}) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Native(relative)))
      names.insert(entry.path().filename().string());
    return names;
  }
};

// The leftovers a stopped writer of "user.reg" may have left, in this layer's form and in the
// forms of the program's earlier writers (a pid, this process's own included).
std::vector<std::string> LeftoverNamesOf(const std::string& name) {
  const std::string pid = std::to_string(getpid());
  return {
      "." + name + ".tmp-a1B2c3D4e5F6",        // this layer
      "." + name + ".tmp-Xy12Zq",              // the earlier shared writer (mkstemp)
      "." + name + ".tmp" + pid + "_0_12345",  // the earlier cloud store
      name + ".tmp" + pid,                     // the earlier settings and screenshot writers
      name + ".tmp1",                          // the same, another pid
      name + ".new" + pid,                     // the earlier credential key writer
      name + ".tmp",                           // the earlier codec and bitmap writers
  };
}

TEST_F(TemporaryFileTest, RecognisesOnlyTheTargetsOwnTemporaries) {
  for (const std::string& leftover : LeftoverNamesOf("user.reg")) {
    EXPECT_TRUE(IsTemporaryNameOf(leftover, "user.reg")) << leftover;
  }
  const char* others[] = {
      "user.reg",                       // the target itself
      "user.reg.lock",                  // its lock file
      "user_g_20240101120000000.reg",   // a kept damaged copy
      ".user.reg.tmp-a1B2c3D4e5F",      // eleven random letters
      ".user.reg.tmp-a1B2c3D4e5F6.x",   // more after them
      ".user.reg.tmp-a1B2c3D4e5_6",     // not a letter or digit
      ".machine.reg.tmp-a1B2c3D4e5F6",  // another file's
      "user.reg.tmpx",
      "user.reg.tmp12a",
      ".user.reg.tmp1_2",
      "user.reg.new",
      "xuser.reg.tmp1",
  };
  for (const char* name : others) EXPECT_FALSE(IsTemporaryNameOf(name, "user.reg")) << name;
  // A target's name is matched whole.
  EXPECT_FALSE(IsTemporaryNameOf(".user.reg.tmp-a1B2c3D4e5F6", "user"));
  EXPECT_FALSE(IsTemporaryNameOf(".user.reg.tmp-a1B2c3D4e5F6", ""));
}

TEST_F(TemporaryFileTest, ANewTemporaryIsHiddenBesideItsTargetAndGoesWithTheObject) {
  std::filesystem::create_directories(Native("cfg"));
  std::string path;
  {
    TemporaryFile temp;
    ASSERT_EQ(temp.Create(Native("cfg/user.reg"), 0600), 0);
    path = temp.Path();
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), Native("cfg"));
    EXPECT_EQ(name.rfind(".user.reg.tmp-", 0), 0u) << name;
    EXPECT_TRUE(IsTemporaryNameOf(name, "user.reg")) << name;
    EXPECT_TRUE(std::filesystem::exists(path));
    // A writer's own temporary is held: no cleaner removes it while it is written.
    EXPECT_EQ(RemoveStaleTemporaries(Native("cfg/user.reg")), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(Names("cfg").empty());
}

TEST_F(TemporaryFileTest, TheTemporaryOfAVeryLongNameStaysWithinANameAndIsRecognised) {
  const std::string name(255, 'n');
  std::filesystem::create_directories(Native("long"));
  TemporaryFile temp;
  ASSERT_EQ(temp.Create(Native("long/" + name), 0600), 0);
  const std::string made = std::filesystem::path(temp.Path()).filename().string();
  EXPECT_LE(made.size(), 255u);
  EXPECT_TRUE(IsTemporaryNameOf(made, name));
  EXPECT_FALSE(IsTemporaryNameOf(made, std::string(254, 'n') + "m"));
}

// The next write of a file removes every leftover of that file, whatever its form, and
// succeeds; the leftovers and files of other targets stay.
TEST_F(TemporaryFileTest, TheNextWriteRemovesTheTargetsLeftoversAndNothingElse) {
  for (const std::string& leftover : LeftoverNamesOf("SAVE01.H07")) Put("save/" + leftover, "x");
  const std::vector<std::string> kept = {"SAVE02.H07", ".SAVE02.H07.tmp-a1B2c3D4e5F6",
                                         "SAVE02.H07.tmp77", "notes.txt"};
  for (const std::string& name : kept) Put("save/" + name, "keep");
  ASSERT_EQ(WriteFileAtomic("T:\\save\\SAVE01.H07", "new", 3), SysError::Success);
  EXPECT_EQ(Get("save/SAVE01.H07"), "new");
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert("SAVE01.H07");
  EXPECT_EQ(Names("save"), expected);
}

// A temporary stays while its writer lives and goes with the next write once the writer is
// gone, however it ended: the rule is the writer's lock, which the kernel drops with the
// process, not its pid.
TEST_F(TemporaryFileTest, ATemporaryIsALeftoverOnceItsWriterIsGone) {
  std::filesystem::create_directories(Native("cfg"));
  const std::string target = Native("cfg/user.reg");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(ready[0]);
    TemporaryFile temp;
    const char made = temp.Create(target, 0600) == 0 ? '1' : '0';
    if (write(ready[1], &made, 1) != 1) _exit(1);
    pause();  // until killed, holding the temporary
    _exit(0);
  }
  close(ready[1]);
  char made = 0;
  ASSERT_EQ(read(ready[0], &made, 1), 1);
  close(ready[0]);
  ASSERT_EQ(made, '1');
  ASSERT_EQ(Names("cfg").size(), 1u);
  EXPECT_EQ(RemoveStaleTemporaries(target), 0);
  EXPECT_EQ(Names("cfg").size(), 1u);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(RemoveStaleTemporaries(target), 1);
  EXPECT_TRUE(Names("cfg").empty());
}

TEST_F(TemporaryFileTest, TheObserverIsToldEachStepOfAWrite) {
  std::vector<AtomicWriteStep> steps;
  std::vector<std::string> targets;
  SetAtomicWriteObserver([&](AtomicWriteStep step, const std::string& target) {
    steps.push_back(step);
    targets.push_back(target);
  });
  ASSERT_EQ(WriteFileAtomic("T:\\a.bin", "abc", 3), SysError::Success);
  SetAtomicWriteObserver(nullptr);
  EXPECT_EQ(steps, (std::vector<AtomicWriteStep>{
                       AtomicWriteStep::TemporaryCreated, AtomicWriteStep::DataWritten,
                       AtomicWriteStep::DataSynced, AtomicWriteStep::Renamed}));
  EXPECT_EQ(targets, std::vector<std::string>(4, Native("a.bin")));
}

TEST_F(TemporaryFileTest, AWriteThatMayNotReplaceKeepsAnExistingTarget) {
  Put("shot.bmp", "first");
  AtomicWriteOptions options;
  options.replace = false;
  EXPECT_EQ(WriteNativeFileAtomic(Native("shot.bmp"), "second", 6, options), EEXIST);
  EXPECT_EQ(Get("shot.bmp"), "first");
  EXPECT_EQ(WriteNativeFileAtomic(Native("new.bmp"), "second", 6, options), 0);
  EXPECT_EQ(Get("new.bmp"), "second");
  EXPECT_EQ(Names(), (std::set<std::string>{"new.bmp", "shot.bmp"}));
}

}  // namespace
}  // namespace plat::fs
