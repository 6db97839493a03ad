// DirectoryScan over a real folder.
#include "lib/owinsys/file/directory_scan.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/fs/drives.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

std::string WindowsForm(const std::filesystem::path& p) {
  return plat::fs::ToWindowsPath(p.string());
}

TEST(DirectoryScan, OneMatchingFile) {
  owtest::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "X");
  owtest::WriteFileBytes(dir.File("X/A.TXT"), "hello");
  owtest::WriteFileBytes(dir.File("X/B.BIN"), "other");
  std::string folder = WindowsForm(dir.Path() / "X");
  DirectoryScan scan;
  ASSERT_TRUE(scan.Begin((folder + "\\*.TXT").c_str()));
  EXPECT_EQ(scan.EntryName(), "");  // no current entry before the first Next
  // False means that nothing follows, not that the call failed: it still makes A.TXT the current
  // entry.
  EXPECT_FALSE(scan.Next());
  EXPECT_EQ(scan.EntryName(), "A.TXT");
  EXPECT_EQ(scan.FolderPath(), folder);
  EXPECT_EQ(scan.EntryPath(), folder + "\\A.TXT");
  // The URL is the Windows path behind a plain prefix, with its backslashes kept.
  EXPECT_EQ(scan.EntryUrl(), "file://" + folder + "\\A.TXT");
  EXPECT_EQ(scan.Size64(), 5u);
  EXPECT_EQ(scan.Size32(), 5u);
  EXPECT_FALSE(scan.IsFolderEntry());
  CalendarTime t;
  EXPECT_TRUE(scan.WriteTime(t));
  EXPECT_GE(t.year, 2020);
  plat::os::FILETIME ft;
  EXPECT_TRUE(scan.WriteFileTime(&ft));
  EXPECT_FALSE(scan.WriteFileTime(nullptr));
}

TEST(DirectoryScan, DotEntriesAndEveryName) {
  owtest::TempDir dir;
  owtest::WriteFileBytes(dir.File(".hidden"), "x");
  owtest::WriteFileBytes(dir.File("plain"), "y");
  std::filesystem::create_directories(dir.Path() / "sub");
  DirectoryScan scan;
  // A forward slash works before the pattern too, and *.* also matches names without a dot, such
  // as "plain".
  ASSERT_TRUE(scan.Begin((WindowsForm(dir.Path()) + "/*.*").c_str()));
  std::set<std::string> files;
  std::set<std::string> dots;
  bool more;
  // The last entry arrives together with a false result, so the body has to run before the result
  // is tested; a plain while loop on Next would lose that entry.
  do {
    more = scan.Next();
    if (scan.IsDotEntry())
      dots.insert(scan.EntryName());
    else if (!scan.IsFolderEntry())
      files.insert(scan.EntryName());
  } while (more);
  EXPECT_EQ(files, (std::set<std::string>{".hidden", "plain"}));
  EXPECT_EQ(dots, (std::set<std::string>{".", ".."}));
}

TEST(DirectoryScan, MissingFolderOrNoMatchFails) {
  owtest::TempDir dir;
  DirectoryScan scan;
  // The folder exists but is empty of .TXT files: no match makes Begin itself fail, rather than
  // start a scan with no entries.
  EXPECT_FALSE(scan.Begin((WindowsForm(dir.Path()) + "\\*.TXT").c_str()));
  EXPECT_NE(scan.LastError(), plat::os::SysError::Success);
  EXPECT_FALSE(scan.Begin((WindowsForm(dir.Path()) + "\\nope\\*.*").c_str()));
  EXPECT_FALSE(scan.Next());
  EXPECT_EQ(scan.EntryName(), "");
  // The path is folder, backslash and name, so with both parts empty the separator alone is left.
  EXPECT_EQ(scan.EntryPath(), "\\");  // no folder before a successful Begin
}

}  // namespace
