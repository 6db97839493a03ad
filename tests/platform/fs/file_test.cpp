/*
 * Covers the handle-based file calls from open to close: path forms, open dispositions, reads and
 * writes at the position or at an offset, size, times and truncation. A handle comes from
 * CreateFile, carries its own position, and goes back through CloseHandle. Failed opens are
 * expected to leave INVALID_HANDLE_VALUE in the output. Some tests hold two handles on one file,
 * or look at the disk directly, to see that answers come from the file and not from remembered
 * state.
 */
#include "platform/fs/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "temp_tree.h"

namespace plat::fs {
namespace {

using os::SysError;

class FileTest : public testing::TempTree {};

// Makes one read of at most 64 bytes from the current position and cuts the buffer to the count
// returned. Test contents must therefore stay within 64 bytes, and the handle must still be at the
// start to get the whole file.
std::string ReadAll(FileHandle f) {
  std::string out(64, '\0');
  DWORD got = 0;
  EXPECT_EQ(ReadFile(f, out.data(), static_cast<DWORD>(out.size()), &got), SysError::Success);
  out.resize(got);
  return out;
}

TEST_F(FileTest, MixedCasePathsThroughTheDriveAndLinuxFormOpenTheSameFile) {
  Put("res_zv/RES_EFF.BIN", "effects");
  // With a root of /tmp/ab this becomes C:\tmp\ab\RES_ZV\res_eff.bin. The last entry in the list
  // below has no drive at all: it is a plain Linux path whose case still differs from the disk.
  std::string onDriveC = "C:" + root_ + "\\RES_ZV\\res_eff.bin";  // C: maps the Linux root
  std::replace(onDriveC.begin(), onDriveC.end(), '/', '\\');
  const std::string paths[] = {
      onDriveC,
      "T:\\RES_ZV\\res_eff.bin",
      "t:/Res_Zv/Res_Eff.Bin",
      root_ + "/RES_ZV/res_eff.bin",
  };
  for (const std::string& path : paths) {
    FileHandle f = INVALID_HANDLE_VALUE;
    ASSERT_EQ(
        CreateFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &f),
        SysError::Success)
        << path;
    EXPECT_EQ(ReadAll(f), "effects") << path;
    EXPECT_EQ(CloseHandle(f), SysError::Success);
  }
}

TEST_F(FileTest, OpenDispositionsFollowTheirRules) {
  Put("a.txt", "old");
  FileHandle f = INVALID_HANDLE_VALUE;
  // CREATE_NEW has to notice a.txt when asked for A.TXT; an exact-case check would create a second
  // file.
  EXPECT_EQ(CreateFile("T:\\A.TXT", GENERIC_WRITE, 0, CREATE_NEW, 0, &f), SysError::FileExists);
  EXPECT_EQ(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFile("T:\\missing.txt", GENERIC_READ, 0, OPEN_EXISTING, 0, &f),
            SysError::FileNotFound);
  // A missing folder gives PathNotFound where a missing file gives FileNotFound, and CREATE_ALWAYS
  // does not create the folder.
  EXPECT_EQ(CreateFile("T:\\nofolder\\x.txt", GENERIC_READ, 0, OPEN_EXISTING, 0, &f),
            SysError::PathNotFound);
  EXPECT_EQ(CreateFile("T:\\nofolder\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, 0, &f),
            SysError::PathNotFound);
  // Asking for neither read nor write access is refused, although the file exists.
  EXPECT_EQ(CreateFile("T:\\a.txt", 0, 0, OPEN_EXISTING, 0, &f), SysError::InvalidParameter);
  // 9 lies outside the five dispositions, which run from 1 to 5.
  EXPECT_EQ(CreateFile("T:\\a.txt", GENERIC_READ, 0, 9, 0, &f), SysError::InvalidParameter);
  EXPECT_EQ(CreateFile("Q:\\a.txt", GENERIC_READ, 0, OPEN_EXISTING, 0, &f), SysError::PathNotFound);

  ASSERT_EQ(CreateFile("T:\\A.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, 0, &f),
            SysError::Success);
  EXPECT_EQ(ReadAll(f), "old");  // the existing file in another case, not a new one
  CloseHandle(f);
  ASSERT_EQ(CreateFile("T:\\a.txt", GENERIC_WRITE, 0, TRUNCATE_EXISTING, 0, &f), SysError::Success);
  // Starts at 99 so that a call which left the output untouched could not pass as an empty file.
  std::uint64_t size = 99;
  EXPECT_EQ(GetFileSizeEx(f, &size), SysError::Success);
  EXPECT_EQ(size, 0u);
  CloseHandle(f);
  std::filesystem::create_directory(Native("dir"));
  EXPECT_EQ(CreateFile("T:\\DIR", GENERIC_READ, 0, OPEN_EXISTING, 0, &f), SysError::AccessDenied);
}

TEST_F(FileTest, ReadWriteSeekAndOffsetsMoveThePositionAsDocumented) {
  FileHandle f = INVALID_HANDLE_VALUE;
  ASSERT_EQ(CreateFile("T:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, 0, &f),
            SysError::Success);
  DWORD done = 0;
  EXPECT_EQ(WriteFile(f, "0123456789", 10, &done), SysError::Success);
  EXPECT_EQ(done, 10u);
  // Writes bytes 20 and 21, so the file is now 22 bytes long with a gap from 10 to 19. Four back
  // from the end is therefore 18.
  EXPECT_EQ(WriteFileAt(f, 20, "XY", 2, &done), SysError::Success);
  std::uint64_t pos = 0;
  EXPECT_EQ(SetFilePointerEx(f, 0, FILE_CURRENT, &pos), SysError::Success);
  EXPECT_EQ(pos, 10u);  // a write at an offset leaves the position alone
  EXPECT_EQ(SetFilePointerEx(f, -4, FILE_END, &pos), SysError::Success);
  EXPECT_EQ(pos, 18u);
  EXPECT_EQ(SetFilePointerEx(f, -1, FILE_BEGIN, &pos), SysError::NegativeSeek);
  // 3 is one past FILE_END, the last valid seek origin.
  EXPECT_EQ(SetFilePointerEx(f, 0, 3, &pos), SysError::InvalidParameter);

  std::array<char, 8> buffer{};
  // The counter is compared as a difference because earlier reads in the same process have already
  // raised it.
  const std::uint64_t readsBefore = NativeReadCount();
  EXPECT_EQ(ReadFileAt(f, 3, buffer.data(), 4, &done), SysError::Success);
  EXPECT_EQ(std::string(buffer.data(), done), "3456");
  EXPECT_EQ(SetFilePointerEx(f, 20, FILE_BEGIN, &pos), SysError::Success);
  EXPECT_EQ(ReadFile(f, buffer.data(), 8, &done), SysError::Success);
  EXPECT_EQ(std::string(buffer.data(), done), "XY");  // short only at the end of the file
  // Reading at the end of the file is a success with a count of 0, not an error.
  EXPECT_EQ(ReadFile(f, buffer.data(), 8, &done), SysError::Success);
  EXPECT_EQ(done, 0u);
  // Three read calls, three native reads: the short read of "XY" was not followed by a second
  // attempt to fill the other six bytes.
  EXPECT_EQ(NativeReadCount() - readsBefore, 3u);
  EXPECT_EQ(FlushFileBuffers(f), SysError::Success);
  EXPECT_EQ(CloseHandle(f), SysError::Success);
  EXPECT_EQ(CloseHandle(INVALID_HANDLE_VALUE), SysError::InvalidHandle);
}

TEST_F(FileTest, TimesReadBackAsSet) {
  Put("t.bin", "x");
  FileHandle f = INVALID_HANDLE_VALUE;
  ASSERT_EQ(CreateFile("T:\\t.bin", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0, &f),
            SysError::Success);
  // The fields are year, month, day of week, day, hour, minute, second and milliseconds: 14 March
  // 2007, 09:26:53. The day of week is left at 0 because the conversion ignores it. Whole seconds
  // leave no fraction to round, so the time read back can be compared exactly.
  os::SYSTEMTIME when{2007, 3, 0, 14, 9, 26, 53, 0};
  FILETIME write;
  ASSERT_TRUE(os::SystemTimeToFileTime(&when, &write));
  // The null creation and access times mean that only the write time is set.
  EXPECT_EQ(SetFileTime(f, nullptr, nullptr, &write), SysError::Success);
  FILETIME creation;
  FILETIME access;
  FILETIME back;
  EXPECT_EQ(GetFileTime(f, &creation, &access, &back), SysError::Success);
  EXPECT_EQ(os::FileTimeToU64(back), os::FileTimeToU64(write));
  EXPECT_NE(os::FileTimeToU64(creation), 0u);
  CloseHandle(f);
}

// One Linux failure can have several causes once names are matched without case, so the reported
// code has to say which part of the path was at fault: the last name or a folder before it.
TEST_F(FileTest, OpenErrorsAfterTheCaseResolverKeepTheirKind) {
  Put("res/a.txt", "a");
  FileHandle f = INVALID_HANDLE_VALUE;
  // The folder exists only in another case: the file itself is what is missing.
  EXPECT_EQ(CreateFile("T:\\RES\\missing.txt", GENERIC_READ, 0, OPEN_EXISTING, 0, &f),
            SysError::FileNotFound);
  // A file used as a folder, written as on disk and in another case.
  EXPECT_EQ(CreateFile("T:\\res\\a.txt\\x", GENERIC_READ, 0, OPEN_EXISTING, 0, &f),
            SysError::PathNotFound);
  // A.TXT matches the file a.txt, which cannot contain x. Resolving the case must not turn this
  // into FileNotFound.
  EXPECT_EQ(CreateFile("T:\\RES\\A.TXT\\x", GENERIC_READ, 0, OPEN_EXISTING, 0, &f),
            SysError::PathNotFound);
  EXPECT_EQ(f, INVALID_HANDLE_VALUE);
}

// The reader is opened first and then watches another handle change the file, so a size or time
// saved at open would be out of date.
TEST_F(FileTest, SizeAndTimesAfterOpenSeeChangesMadeThroughAnotherHandle) {
  Put("s.bin", "abc");
  FileHandle reader = INVALID_HANDLE_VALUE;
  FileHandle writer = INVALID_HANDLE_VALUE;
  ASSERT_EQ(CreateFile("T:\\S.BIN", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, &reader),
            SysError::Success);
  ASSERT_EQ(CreateFile("T:\\s.bin", GENERIC_WRITE, 0, OPEN_EXISTING, 0, &writer),
            SysError::Success);
  // Three existing bytes plus five written at offset 3 make 8. The writer's own position stays at
  // 0, which the next plain write depends on. The byte count may be null.
  EXPECT_EQ(WriteFileAt(writer, 3, "defgh", 5, nullptr), SysError::Success);
  os::SYSTEMTIME when{2011, 6, 0, 2, 8, 15, 0, 0};
  FILETIME write;
  ASSERT_TRUE(os::SystemTimeToFileTime(&when, &write));
  EXPECT_EQ(SetFileTime(writer, nullptr, nullptr, &write), SysError::Success);

  std::uint64_t size = 0;
  FILETIME back;
  EXPECT_EQ(GetFileSizeEx(reader, &size), SysError::Success);
  EXPECT_EQ(size, 8u);
  // Checked before the next write, since writing would move the write time on again.
  EXPECT_EQ(GetFileTime(reader, nullptr, nullptr, &back), SysError::Success);
  EXPECT_EQ(os::FileTimeToU64(back), os::FileTimeToU64(write));
  // Asked again, the answers stay current.
  EXPECT_EQ(WriteFile(writer, "12", 2, nullptr), SysError::Success);
  EXPECT_EQ(GetFileSizeEx(reader, &size), SysError::Success);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(SetFilePointerEx(writer, 0, FILE_END, nullptr), SysError::Success);
  EXPECT_EQ(WriteFile(writer, "ij", 2, nullptr), SysError::Success);
  EXPECT_EQ(GetFileSizeEx(reader, &size), SysError::Success);
  EXPECT_EQ(size, 10u);
  CloseHandle(writer);
  CloseHandle(reader);
}

TEST_F(FileTest, SetEndOfFileCutsOrGrowsSparselyToThePosition) {
  Put("slot.bin", "abcdef");
  FileHandle f = INVALID_HANDLE_VALUE;
  ASSERT_EQ(CreateFile("T:\\slot.bin", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, &f),
            SysError::Success);
  // SetEndOfFile takes no length: it uses the handle's position, so each cut or growth needs a
  // seek first.
  ASSERT_EQ(SetFilePointerEx(f, 3, FILE_BEGIN, nullptr), SysError::Success);
  ASSERT_EQ(SetEndOfFile(f), SysError::Success);
  std::uint64_t size = 0;
  ASSERT_EQ(GetFileSizeEx(f, &size), SysError::Success);
  EXPECT_EQ(size, 3u);
  // 64 MiB, or 67108864 bytes: large enough that filling it with real zeros would stand out in the
  // allocation check.
  constexpr std::int64_t kGrown = std::int64_t(64) << 20;
  // Seeking past the end is allowed; the file grows only when SetEndOfFile follows.
  ASSERT_EQ(SetFilePointerEx(f, kGrown, FILE_BEGIN, nullptr), SysError::Success);
  ASSERT_EQ(SetEndOfFile(f), SysError::Success);
  ASSERT_EQ(GetFileSizeEx(f, &size), SysError::Success);
  EXPECT_EQ(size, std::uint64_t(kGrown));
  // Filled with 'x' so that the zeros counted below must have come from the read.
  std::array<char, 4> tail{'x', 'x', 'x', 'x'};
  DWORD got = 0;
  ASSERT_EQ(ReadFileAt(f, kGrown - 4, tail.data(), 4, &got), SysError::Success);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\0'), 4);
  CloseHandle(f);
  // The grown part is a hole: far less than its size is allocated.
  struct stat st {};
  ASSERT_EQ(::stat(Native("slot.bin").c_str(), &st), 0);
  // Linux counts st_blocks in units of 512 bytes whatever the file system's block size. The limit
  // is 4 MiB, which leaves room for metadata; the check needs a file system that supports holes.
  EXPECT_LT(std::int64_t(st.st_blocks) * 512, kGrown / 16);
}

}  // namespace
}  // namespace plat::fs
