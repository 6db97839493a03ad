// File-status helpers on real files.
#include "lib/owinsys/file/file_status.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// One record is reused for all calls, so a failing call has to replace what the call before it
// left. Otherwise a caller could take an old name or size for the new file's.
TEST(FileStatus, ExistingMissingAndEmptyNames) {
  owtest::TempDir dir;
  std::string path = dir.File("save01.dat");
  owtest::WriteFileBytes(path, "12345");
  CFileStatus s;
  ASSERT_EQ(GetFileStatus(path, s), 1);
  EXPECT_EQ(s.size, 5u);
  EXPECT_STREQ(s.fullName, path.c_str());
  EXPECT_GE(s.lastWrite.year, 2020);
  EXPECT_EQ(s.creation.year, s.lastWrite.year);  // filled from last write when missing
  EXPECT_GE(s.lastAccess.year, 2020);
  EXPECT_EQ(std::string(FormatWriteTime(s)).size(), 19u);

  EXPECT_EQ(GetFileStatus(dir.File("missing.dat"), s), 0);
  EXPECT_STREQ(s.fullName, dir.File("missing.dat").c_str());  // name copied anyway
  EXPECT_EQ(GetFileStatus(std::string(), s), 0);
  EXPECT_EQ(s.fullName[0], '\0');
  EXPECT_EQ(s.size, 0u);

  // The name field takes 259 characters and a terminator, so 400 characters are cut but remain a
  // valid string.
  std::string longName(400, 'n');
  EXPECT_EQ(GetFileStatus(longName.c_str(), s), 0);
  EXPECT_EQ(std::strlen(s.fullName), 259u);  // cut and terminated
}

TEST(FileStatus, NamePartsDeleteMoveTruncate) {
  char out[8];
  // Without a buffer the call returns the size needed, terminator included: "name.txt" is 8 + 1 =
  // 9. Backslash, slash and colon all end a folder part. With the 8-byte buffer it returns 0 and
  // keeps seven characters.
  EXPECT_EQ(GetFileNamePart("C:\\dir/sub:name.txt", nullptr, 0), 9);
  EXPECT_EQ(GetFileNamePart("C:\\dir/sub:name.txt", out, sizeof out), 0);
  EXPECT_STREQ(out, "name.tx");
  CFileStatus s;
  std::strcpy(s.fullName, "a\\b\\c.bmp");
  EXPECT_STREQ(GetFileNamePart(s), "c.bmp");

  owtest::TempDir dir;
  std::string a = dir.File("a.txt");
  std::string b = dir.File("b.txt");
  owtest::WriteFileBytes(a, "data");
  EXPECT_TRUE(MoveFileByName(a, b));
  EXPECT_FALSE(MoveFileByName(a, b));
  EXPECT_FALSE(MoveFileByName("", b));
  // Truncating empties the file but leaves it in place, which is why the first delete succeeds and
  // the second fails.
  TruncateFile(b);
  EXPECT_EQ(owtest::ReadFileText(b), "");
  EXPECT_TRUE(DeleteFileByName(b));
  EXPECT_FALSE(DeleteFileByName(b));
  EXPECT_FALSE(DeleteFileByName(""));
  EXPECT_FALSE(IsWindows9x());
}

}  // namespace
