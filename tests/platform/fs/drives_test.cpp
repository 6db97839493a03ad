/*
 * Exercises drive letters as a view over Linux folders, in both directions: Windows-style paths
 * are completed and resolved to native ones, and native paths are shown under a drive. T: is
 * mapped to the test's tree by the base fixture, while C: stands for the Linux root. The tests
 * change the mapping table and the process's current folder, both shared by the whole process, so
 * the fixture puts the folder back and each test unmaps the extra drives it adds.
 */
#include "platform/fs/drives.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>

#include "temp_tree.h"

namespace plat::fs {
namespace {

using os::SysError;

class DrivesTest : public testing::TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    saved_ = std::filesystem::current_path().string();
  }
  void TearDown() override {
    // Tests move the process into the tree, so it has to step out before the base class deletes
    // that folder. Otherwise the next SetUp would ask for the current path of a folder that is
    // gone.
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    TempTree::TearDown();
  }
  std::string saved_;
};

TEST_F(DrivesTest, FullPathNamesFollowTheDriveAndCurrentFolderRules) {
  Put("work/x", "");
  ASSERT_EQ(SetCurrentDirectory("T:\\WORK"), SysError::Success);
  struct Case {
    const char* path;
    const char* full;
  };
  // With T:\work current, "..\a/./b\" climbs to T:\, enters a, drops the dot and enters b, keeping
  // its trailing backslash. A surplus ".." stops at the drive root, so "\data\..\..\x" gives T:\x.
  // A drive-relative path uses the current folder only on the drive that holds it: t:rel lands in
  // T:\work, c:rel at the root of C:.
  const Case kCases[] = {
      {"a\\b.txt", "T:\\work\\a\\b.txt"},
      {"..\\a/./b\\", "T:\\a\\b\\"},
      {"\\data\\..\\..\\x", "T:\\x"},
      {"t:rel", "T:\\work\\rel"},
      {"c:rel", "C:\\rel"},
      {"C:/usr//lib/", "C:\\usr\\lib\\"},
      {"D:\\", "D:\\"},
  };
  for (const Case& c : kCases) {
    std::string full;
    EXPECT_EQ(GetFullPathName(c.path, &full), SysError::Success) << c.path;
    EXPECT_EQ(full, c.full) << c.path;
  }
  std::string full;
  EXPECT_EQ(GetFullPathName("", &full), SysError::InvalidName);
  EXPECT_EQ(GetFullPathName("\\\\server\\share\\x", &full), SysError::BadNetpath);
  EXPECT_EQ(GetFullPathName("1:\\x", &full), SysError::InvalidName);
}

TEST_F(DrivesTest, CurrentFolderIsShownOnTheDriveThatMapsIt) {
  Put("Sub/Deeper/f", "");
  EXPECT_EQ(SetCurrentDirectory("t:\\sub\\DEEPER"), SysError::Success);
  std::string cwd;
  EXPECT_EQ(GetCurrentDirectory(&cwd), SysError::Success);
  // The folder was entered as sub\DEEPER but is reported in its on-disk spelling.
  EXPECT_EQ(cwd, "T:\\Sub\\Deeper");
  EXPECT_EQ(SetCurrentDirectory("T:\\missing"), SysError::FileNotFound);
  EXPECT_EQ(GetDriveType(""), DRIVE_FIXED);
  UnmapDrive('T');
  EXPECT_EQ(GetCurrentDirectory(&cwd), SysError::Success);
  // Unmapping T: does not move the process. The same folder is now reachable only through C:, so
  // its name becomes the long form under the Linux root.
  EXPECT_EQ(cwd, ToWindowsPath(Native("Sub/Deeper")));
  EXPECT_EQ(cwd.substr(0, 3), "C:\\");
}

TEST_F(DrivesTest, DriveTypesComeFromTheMapping) {
  // Mapped in lower case and queried in upper case: drive letters ignore case.
  ASSERT_TRUE(MapDrive('q', root_, DRIVE_CDROM));
  struct Case {
    const char* root;
    DWORD type;
  };
  // Only a bare drive root has a type. A folder below it, a share or an unmapped letter gives
  // DRIVE_NO_ROOT_DIR, even where the folder might exist.
  const Case kCases[] = {
      {"C:\\", DRIVE_FIXED},
      {"c:", DRIVE_FIXED},
      {"Q:/", DRIVE_CDROM},
      {"T:\\", DRIVE_FIXED},
      {"R:\\", DRIVE_NO_ROOT_DIR},
      {"C:\\Windows", DRIVE_NO_ROOT_DIR},
      {"\\\\host\\share\\", DRIVE_NO_ROOT_DIR},
  };
  for (const Case& c : kCases) EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
  EXPECT_TRUE(UnmapDrive('Q'));
  EXPECT_FALSE(UnmapDrive('Q'));
  EXPECT_FALSE(MapDrive('Q', "relative/root"));
  EXPECT_FALSE(MapDrive('%', "/tmp"));
}

TEST_F(DrivesTest, ResolverMatchesEachComponentIgnoringCaseAndKeepsTheMissingRest) {
  Put("MSG_ZV/H07MsgTag", "");
  std::string native;
  EXPECT_EQ(ToNativePath("T:\\msg_zv\\h07msgtag", &native), SysError::Success);
  EXPECT_EQ(native, Native("MSG_ZV/H07MsgTag"));
  EXPECT_EQ(ToNativePath("T:\\Msg_Zv\\New\\File.TXT", &native), SysError::Success);
  // MSG_ZV exists and takes its disk spelling; New and File.TXT match nothing, so they keep the
  // caller's spelling, ready for creating them.
  EXPECT_EQ(native, Native("MSG_ZV/New/File.TXT"));
  EXPECT_EQ(ToNativePath("T:\\MSG_ZV\\", &native), SysError::Success);
  EXPECT_EQ(native, Native("MSG_ZV/"));
  EXPECT_EQ(ToNativePath("R:\\x", &native), SysError::PathNotFound);
}

TEST_F(DrivesTest, CachedListingFollowsRenamesMadeBehindItsBack) {
  Put("Data/one.bin", "1");
  std::string native;
  // This first lookup gives the resolver a chance to remember the folder's names. The rename and
  // the added file then go straight to the file system, so a stale listing would still answer
  // one.bin or miss two.bin.
  ASSERT_EQ(ToNativePath("T:\\DATA\\ONE.BIN", &native), SysError::Success);
  EXPECT_EQ(native, Native("Data/one.bin"));
  std::filesystem::rename(Native("Data/one.bin"), Native("Data/One.Bin"));
  Put("Data/two.bin", "2");
  ASSERT_EQ(ToNativePath("T:\\DATA\\ONE.BIN", &native), SysError::Success);
  EXPECT_EQ(native, Native("Data/One.Bin"));
  ASSERT_EQ(ToNativePath("T:\\DATA\\TWO.BIN", &native), SysError::Success);
  EXPECT_EQ(native, Native("Data/two.bin"));
}

TEST_F(DrivesTest, LinuxPathsShowOnTheLongestMappedRoot) {
  EXPECT_EQ(ToWindowsPath(Native("a/b")), "T:\\a\\b");
  EXPECT_EQ(ToWindowsPath(root_), "T:\\");
  std::string sibling = "C:" + root_ + "x\\y";  // shares the root's prefix, is not under it
  std::replace(sibling.begin(), sibling.end(), '/', '\\');
  // For a root /tmp/ab the path is /tmp/abx/y: a plain prefix test would wrongly place it on T:,
  // so the match has to end at a component boundary.
  EXPECT_EQ(ToWindowsPath(root_ + "x/y"), sibling);
  EXPECT_EQ(ToWindowsPath("/usr/lib"), "C:\\usr\\lib");
  EXPECT_EQ(ToWindowsPath("relative"), "");
}

}  // namespace
}  // namespace plat::fs
