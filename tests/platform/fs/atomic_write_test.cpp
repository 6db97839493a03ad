/*
 * Replaces files through the atomic writer and checks that each outcome is all or nothing: new
 * contents after success, old contents after an injected fault. Tests seed the T: tree with Put,
 * write through Windows-style paths and read back through the Linux path with Get, so the check
 * does not depend on the writer's own path handling. Counting folder entries shows whether a
 * temporary stayed behind.
 */
#include "platform/fs/atomic_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "temp_tree.h"

namespace plat::fs {
namespace {

using os::SysError;

class AtomicWriteTest : public testing::TempTree {
 protected:
  void TearDown() override {
    // The fault lives outside the fixture object, so it is cleared here; a fault still armed when
    // a test ends would hit the next test's write.
    InjectAtomicWriteFault(AtomicWriteFault::None);
    TempTree::TearDown();
  }
  std::size_t FilesIn(const std::string& relative) const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(Native(relative)), {}));
  }
};

TEST_F(AtomicWriteTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
  Put("save/SAVE01.H07", "old contents");
  // The name differs in case from the one on disk. Had the writer created save01.h07 beside
  // SAVE01.H07, the count below would be 2, not 1.
  EXPECT_EQ(WriteFileAtomic("T:\\SAVE\\save01.h07", "new", 3), SysError::Success);
  EXPECT_EQ(Get("save/SAVE01.H07"), "new");
  EXPECT_EQ(FilesIn("save"), 1u);
  EXPECT_EQ(WriteFileAtomic("T:\\save\\fresh.bin", "", 0), SysError::Success);
  EXPECT_EQ(Get("save/fresh.bin"), "");
  EXPECT_EQ(FilesIn("save"), 2u);
}

TEST_F(AtomicWriteTest, InterruptedBeforeTheRenameLeavesTheOldFileIntact) {
  Put("save/SAVE01.H07", "old contents");
  InjectAtomicWriteFault(AtomicWriteFault::BeforeRename);
  EXPECT_EQ(WriteFileAtomic("T:\\save\\SAVE01.H07", "new contents!", 13),
            SysError::OperationAborted);
  EXPECT_EQ(Get("save/SAVE01.H07"), "old contents");
  // The fault was for one call only.
  EXPECT_EQ(WriteFileAtomic("T:\\save\\SAVE01.H07", "new", 3), SysError::Success);
  EXPECT_EQ(Get("save/SAVE01.H07"), "new");
}

TEST_F(AtomicWriteTest, FailedWriteRemovesTheTemporaryAndKeepsTheOldFile) {
  Put("save/a.bin", "keep");
  InjectAtomicWriteFault(AtomicWriteFault::WriteFails);
  EXPECT_EQ(WriteFileAtomic("T:\\save\\a.bin", "lost", 4), SysError::DiskFull);
  EXPECT_EQ(Get("save/a.bin"), "keep");
  EXPECT_EQ(FilesIn("save"), 1u);
}

TEST_F(AtomicWriteTest, KeepsTheModeOfTheFileItReplaces) {
  Put("cfg.txt", "a");
  // 0600 differs from the 0644 that a usual umask gives, so a replacement made with default
  // permissions would show up in the mode check.
  std::filesystem::permissions(Native("cfg.txt"), std::filesystem::perms(0600));
  ASSERT_EQ(WriteFileAtomic("T:\\cfg.txt", "b", 1), SysError::Success);
  struct stat st {};
  ASSERT_EQ(stat(Native("cfg.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicWriteTest, RefusesMissingFoldersAndFolderTargets) {
  EXPECT_EQ(WriteFileAtomic("T:\\nowhere\\x.bin", "x", 1), SysError::PathNotFound);
  std::filesystem::create_directory(Native("dir"));
  EXPECT_EQ(WriteFileAtomic("T:\\DIR", "x", 1), SysError::AccessDenied);
  // The refused write to the folder must not have put a temporary inside it either.
  EXPECT_EQ(FilesIn("dir"), 0u);
  EXPECT_EQ(WriteFileAtomic("T:\\dir\\", "x", 1), SysError::InvalidName);
  // Null data is refused together with a length of 1; the empty write in the first test passes a
  // real pointer and length 0.
  EXPECT_EQ(WriteFileAtomic("T:\\x", nullptr, 1), SysError::InvalidParameter);
}

}  // namespace
}  // namespace plat::fs
