// Path and string routines, single- and double-byte.
#include "lib/owinsys/system/path_routines.h"

#include <gtest/gtest.h>

#include "lib/owinsys/text/mbcs.h"
#include "platform/fs/drives.h"

namespace {

class ShiftJisPaths : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetRuntimeCodePage(932); }
  void TearDown() override { SetRuntimeCodePage(previous_); }
  uint32_t previous_ = 0;
};

TEST(PathRoutines, Separators) {
  std::string p;
  AppendPathSeparator(p);
  EXPECT_EQ(p, "/");
  p = "a\\";
  AppendPathSeparator(p);
  EXPECT_EQ(p, "a\\");
  p = "a/b/c";
  AppendPathSeparator(p);
  ToBackslashPath(p);
  EXPECT_EQ(p, "a\\b\\c\\");
  RemoveTrailingSeparator(p);
  EXPECT_EQ(p, "a\\b\\c");
  p = "x/y";
  NormalizeDirPath(p);
  EXPECT_EQ(p, "x\\y\\");
  EXPECT_TRUE(EndsWithSeparator("a/"));
  EXPECT_FALSE(EndsWithSeparator(""));
  EXPECT_FALSE(EndsWithSeparator(nullptr));
  EXPECT_FALSE(IsSeparatorChar(nullptr));
  EXPECT_TRUE(IsSeparatorChar("\\"));
}

TEST_F(ShiftJisPaths, TrailByteIsNoSeparator) {
  std::string p = "dir\\\x95\x5C";  // a double-byte character whose trail byte is 0x5C
  AppendPathSeparator(p);
  EXPECT_EQ(p, "dir\\\x95\x5C/");
  std::string lower =
      "\x83\x41"
      "AB";  // trail byte 'A' stays
  ToLowerAscii(lower);
  EXPECT_EQ(lower,
            "\x83\x41"
            "ab");
  EXPECT_FALSE(EndsWithSeparator("\x95\x5C"));
}

TEST(PathRoutines, NamesAndNumbers) {
  std::string out = "unchanged";
  GetLastDirName("C:\\Games\\Save\\", out);
  EXPECT_EQ(out, "Save\\");
  out = "unchanged";
  GetLastDirName("Save", out);
  EXPECT_EQ(out, "unchanged");
  EXPECT_STREQ(GetFileNameWithExtension("C:\\a/b\\name.ext"), "name.ext");
  EXPECT_EQ(ParseNumberBeforeDot("save12.dat"), 12);
  EXPECT_EQ(ParseNumberBeforeDot("s1a2b3"), 123);
  EXPECT_EQ(ParseNumberBeforeDot("name.txt"), -1);
  StripCommonTail("EDIT\\BUSHOU\\file.dat", "file.dat", out);
  EXPECT_EQ(out, "EDIT\\BUSHOU");
  StripCommonTail("abc", "xabc", out);
  EXPECT_EQ(out, "");
  out = "pre:";
  AppendRemainder("C:\\Docs\\Game\\x", "C:\\Docs\\Other", out);
  EXPECT_EQ(out, "pre:Game\\x");
  std::string left, right;
  SplitAtFirstOf("key=value=2", "=", left, right);
  EXPECT_EQ(left, "key");
  EXPECT_EQ(right, "value=2");
  std::string s = "a-b_c";
  RemoveChars(s, "-_");
  EXPECT_EQ(s, "abc");
  EXPECT_TRUE(ContainsChar('b', "abc"));
  EXPECT_FALSE(ContainsChar('z', "abc"));
  std::string h;
  AppendHead("abcdef", h, 2);
  AppendTail("abcdef", h, 3);
  AppendHead("ab", h, 10);
  EXPECT_EQ(h, "abdefab");
  std::string up = "MiXed";
  ToUpperAscii(up);
  EXPECT_EQ(up, "MIXED");
}

TEST(PathRoutines, ProgramFolder) {
  std::string folder;
  GetExeFolder(folder);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  std::string p = "data/x.bin";
  MakeProgramPath(p);
  EXPECT_EQ(p, folder + "data\\x.bin");
  std::string q = "/data";
  MakeProgramPath(q);
  EXPECT_EQ(q, folder + "data");
}

// Log lines show the program's Windows-form path with the real one beside it.
TEST(PathRoutines, PathForLogAddsTheNativePath) {
  const std::string native = "/tmp/hz_path_for_log";
  const std::string windows = plat::fs::ToWindowsPath(native);
  ASSERT_NE(windows, native);
  EXPECT_EQ(PathForLog(windows), windows + " (" + native + ")");
  EXPECT_EQ(PathForLog("\\\\server\\share"), "\\\\server\\share");  // maps to nothing
  // A real path gets its Windows form in front.
  EXPECT_EQ(PathForLog(native), windows + " (" + native + ")");
}

}  // namespace
