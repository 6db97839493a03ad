/*
 * Runs the move, copy, delete, folder and free-space calls on real files under T: and checks both
 * the returned code and what is left on disk. Names are often passed in another case than the
 * stored one, so the tests also cover how these calls find existing entries. Several tests are
 * sequences in which each step relies on the state left by the one before, so their order matters.
 */
#include "platform/fs/file_ops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/fs/file.h"
#include "temp_tree.h"

namespace plat::fs {
namespace {

using os::SysError;

class FileOpsTest : public testing::TempTree {};

TEST_F(FileOpsTest, RenameOntoAnExistingNameWithoutReplaceFailsAndLeavesBoth) {
  Put("save/a.h07", "first");
  Put("save/B.H07", "second");
  // The target is written b.h07 but collides with B.H07. A case-sensitive check would see a free
  // name and let the move through.
  EXPECT_EQ(MoveFile("T:\\SAVE\\A.H07", "T:\\save\\b.h07"), SysError::AlreadyExists);
  EXPECT_EQ(Get("save/a.h07"), "first");
  EXPECT_EQ(Get("save/B.H07"), "second");
  EXPECT_EQ(MoveFileEx("T:\\SAVE\\A.H07", "T:\\save\\b.h07", MOVEFILE_REPLACE_EXISTING),
            SysError::Success);
  EXPECT_FALSE(std::filesystem::exists(Native("save/a.h07")));
  // The replaced entry keeps its spelling B.H07, not the b.h07 given in the call.
  EXPECT_EQ(Get("save/B.H07"), "first");
}

TEST_F(FileOpsTest, MoveToANewNameAndCaseOnlyRename) {
  Put("x.txt", "x");
  EXPECT_EQ(MoveFile("T:\\x.txt", "T:\\y.txt"), SysError::Success);
  EXPECT_EQ(Get("y.txt"), "x");
  // Ignoring case, the target already exists: it is the source itself. That must count as a rename
  // to a new spelling and not as AlreadyExists.
  EXPECT_EQ(MoveFile("T:\\y.txt", "T:\\Y.TXT"), SysError::Success);
  EXPECT_TRUE(std::filesystem::exists(Native("Y.TXT")));
  EXPECT_FALSE(std::filesystem::exists(Native("y.txt")));
  EXPECT_EQ(MoveFile("T:\\none.txt", "T:\\z.txt"), SysError::FileNotFound);
}

TEST_F(FileOpsTest, CopyKeepsContentsAndWriteTimeAndHonoursFailIfExists) {
  Put("src.bin", "payload");
  Put("dst.bin", "old");
  // An occupied target gives FileExists for a copy, whereas a move reports AlreadyExists.
  EXPECT_EQ(CopyFile("T:\\src.bin", "T:\\DST.BIN", true), SysError::FileExists);
  EXPECT_EQ(Get("dst.bin"), "old");
  EXPECT_EQ(CopyFile("T:\\src.bin", "T:\\DST.BIN", false), SysError::Success);
  EXPECT_EQ(Get("dst.bin"), "payload");
  // File times keep 100 ns ticks.
  const auto skew = std::filesystem::last_write_time(Native("src.bin")) -
                    std::filesystem::last_write_time(Native("dst.bin"));
  // A time rounded down to a tick loses up to 99 ns: a source ending in 123456789 ns may come back
  // as 123456700, which is 89 ns off. Hence the strict limit of 100 and no test for equality.
  EXPECT_LT(std::chrono::abs(skew), std::chrono::nanoseconds(100));
  EXPECT_EQ(CopyFile("T:\\nothing", "T:\\other", false), SysError::FileNotFound);
}

TEST_F(FileOpsTest, FoldersAndDeletesReportTheSystemCodes) {
  EXPECT_EQ(CreateDirectory("T:\\Saves"), SysError::Success);
  EXPECT_EQ(CreateDirectory("T:\\SAVES"), SysError::AlreadyExists);
  EXPECT_EQ(CreateDirectory("T:\\none\\deeper"), SysError::PathNotFound);
  EXPECT_EQ(GetFileAttributes("T:\\saves"), FILE_ATTRIBUTE_DIRECTORY);
  Put("Saves/f.bin", "f");
  EXPECT_EQ(GetFileAttributes("T:\\saves\\F.BIN"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes("T:\\saves\\G.BIN"), INVALID_FILE_ATTRIBUTES);
  // The folder must still hold f.bin here; the same call succeeds further down once the file is
  // deleted.
  EXPECT_EQ(RemoveDirectory("T:\\saves"), SysError::DirNotEmpty);
  EXPECT_EQ(RemoveDirectory("T:\\saves\\f.bin"), SysError::Directory);
  // Each call refuses the other's kind with its own code: RemoveDirectory on a file gives
  // Directory, DeleteFile on a folder gives AccessDenied.
  EXPECT_EQ(DeleteFile("T:\\saves"), SysError::AccessDenied);
  EXPECT_EQ(DeleteFile("T:\\saves\\F.bin"), SysError::Success);
  EXPECT_EQ(DeleteFile("T:\\saves\\F.bin"), SysError::FileNotFound);
  EXPECT_EQ(RemoveDirectory("T:\\saves"), SysError::Success);
  EXPECT_EQ(RemoveDirectory("T:\\saves"), SysError::FileNotFound);
}

TEST_F(FileOpsTest, FreeSpaceIsReportedForAnExistingFolder) {
  std::uint64_t available = 0;
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  EXPECT_EQ(GetDiskFreeSpaceEx("T:\\", &available, &total, &free), SysError::Success);
  EXPECT_GT(total, 0u);
  // Space open to the caller can be smaller than the free space, since file systems may reserve
  // blocks, so the two are ordered and not compared for equality.
  EXPECT_LE(available, free);
  EXPECT_LE(free, total);
  EXPECT_EQ(GetDiskFreeSpaceEx("T:\\missing\\", nullptr, nullptr, nullptr), SysError::PathNotFound);
}

}  // namespace
}  // namespace plat::fs
