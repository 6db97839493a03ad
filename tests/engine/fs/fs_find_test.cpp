// Directory searches and path operations of the engine file system, in both path styles.
#include <algorithm>
#include <set>

#include "tests/engine/fs/fs_test_support.h"

namespace obgl {
namespace {

using fstest::FsFixture;
namespace fsys = std::filesystem;

using FindAndPaths = FsFixture;

// The search hands out its first match from FindFirst and the rest through FindNext, in no
// promised order, so the names are gathered in a set and compared as a whole.
TEST_F(FindAndPaths, FindListsExactlyTheMatchingFiles) {
  for (const char* name : {"one.bin", "Two.BIN", "three.bin"})
    folder_.Write(std::string("RES/") + name, {1});
  folder_.Write("RES/other.txt", {2});
  S_FS_FILE_INFO info;
  uint64_t h = 0;
  // The pattern ignores case: "Two.BIN" must match "*.bin", while "other.txt" in the same folder
  // must not appear.
  ASSERT_EQ(fs_->FindFirst("host:RES/*.bin", 0, 2, &info, &h, false), 0);
  // FindFirst has already consumed one entry, so the set starts with it; a loop over FindNext
  // alone would miss one of the three names.
  std::set<std::string> names{info.name};
  EXPECT_EQ(info.type, 1);
  EXPECT_EQ(info.media, static_cast<int32_t>(FsMedia::Hdd));
  int32_t result = 0;
  while ((result = fs_->FindNext(h, &info, false)) == 0) names.insert(info.name);
  EXPECT_EQ(result, +FsError::NoMoreEntries);
  // Names come back as full paths with a slash after the alias, though the search was given
  // "host:RES/"; the spelling on disk, such as "Two.BIN", is kept.
  EXPECT_EQ(names, (std::set<std::string>{"host:/RES/one.bin", "host:/RES/Two.BIN",
                                          "host:/RES/three.bin"}));
  // The end of a search is sticky: asking again gives the same code instead of starting over.
  EXPECT_EQ(fs_->FindNext(h, &info, false), +FsError::NoMoreEntries);
  uint64_t copy = h;
  // Read accepts a search handle too, and at the end of the search reports the same code as
  // FindNext.
  EXPECT_EQ(fs_->Read(h, &info, 1, nullptr, false), +FsError::NoMoreEntries);
  // CloseFind zeroes the variable it is given. Closing through a copy keeps the old value in h, so
  // the status of a closed handle can still be asked for below.
  EXPECT_EQ(fs_->CloseFind(&copy, false), 0);
  EXPECT_EQ(copy, 0u);
  EXPECT_EQ(fs_->GetStatus(h, nullptr), 0);
}

TEST_F(FindAndPaths, FindRefusals) {
  S_FS_FILE_INFO info;
  uint64_t h = 0;
  // A path that ends in a slash leaves no pattern to search for and is refused as unresolved; a
  // valid pattern without a match is a system error instead, and the handle stays 0.
  EXPECT_EQ(fs_->FindFirst("host:RES/", 0, 2, &info, &h, false), +FsError::Unresolved);
  EXPECT_EQ(fs_->FindFirst("host:*.none", 0, 2, &info, &h, false), +FsError::System);
  EXPECT_EQ(h, 0u);
  folder_.Write("f.bin", {1});
  uint64_t file = 0;
  ASSERT_EQ(fs_->OpenFile("host:f.bin", +FsOpen::Read, 2, &file, 0, false), 0);
  EXPECT_EQ(fs_->FindNext(file, &info, false), +FsError::WrongKind);
  // The refused close goes through a copy, so the file handle itself is still there for the proper
  // CloseFile at the end.
  uint64_t copy = file;
  EXPECT_EQ(fs_->CloseFind(&copy, false), +FsError::WrongKind);
  ASSERT_EQ(fs_->FindFirst("host:*.bin", 0, 2, &info, &h, false), 0);
  // The kind check works in both directions: a search handle is no file for CloseFile, and GetSize
  // answers 0 for it.
  EXPECT_EQ(fs_->CloseFile(&h, false), +FsError::WrongKind);
  EXPECT_EQ(fs_->GetSize(h), 0u);
  EXPECT_EQ(fs_->AbortFind(h), 0);
  EXPECT_EQ(fs_->CloseFile(&file, false), 0);
}

TEST_F(FindAndPaths, CreateDirectoryTreePreparesTheFoldersOfAFilePath) {
  // Without a trailing slash the last component counts as a file name, so "a/b/c.txt" creates a
  // and b only. With the slash, in the second call, c.txt becomes a folder as well.
  ASSERT_EQ(fs_->CreateDirectoryTree("host:a/b/c.txt"), 0);
  EXPECT_TRUE(fsys::is_directory(folder_.Path() / "a" / "b"));
  EXPECT_FALSE(fsys::exists(folder_.Path() / "a" / "b" / "c.txt"));
  ASSERT_EQ(fs_->CreateDirectoryTree("host:a/b/c.txt/"), 0);
  EXPECT_TRUE(fsys::is_directory(folder_.Path() / "a" / "b" / "c.txt"));
  folder_.Write("file", {1});
  // A plain file cannot serve as a parent folder, nor be taken for an existing directory; creating
  // a directory that is already there succeeds.
  EXPECT_EQ(fs_->CreateDirectoryTree("host:file/x.txt"), +FsError::Unresolved);
  EXPECT_EQ(fs_->CreateDirectory("host:file"), +FsError::Unresolved);
  EXPECT_EQ(fs_->CreateDirectory("host:a"), 0);
  EXPECT_EQ(fs_->CreateDirectory("host:d"), 0);
  EXPECT_TRUE(fsys::is_directory(folder_.Path() / "d"));
  EXPECT_EQ(fs_->RemoveDirectory("host:d"), 0);
  // Folder a still holds b, and a directory that is not empty is not removed.
  EXPECT_EQ(fs_->RemoveDirectory("host:a"), +FsError::System);
  EXPECT_EQ(fs_->RemoveDirectory("host:missing"), +FsError::System);
}

TEST_F(FindAndPaths, RenameDeleteAndInformation) {
  folder_.Write("one.txt", {1, 1});
  folder_.Write("two.txt", {2, 2, 2});
  // The new name is given without alias or folder and lands beside the old file. An existing
  // target is never overwritten: the sizes 2 and 3 show that both files kept their contents.
  EXPECT_EQ(fs_->RenameFile("host:one.txt", "two.txt"), +FsError::AlreadyExists);
  EXPECT_EQ(folder_.Read("one.txt").size(), 2u);
  EXPECT_EQ(folder_.Read("two.txt").size(), 3u);
  EXPECT_EQ(fs_->RenameFile("host:one.txt", std::string(300, 'n').c_str()),
            +FsError::BufferTooSmall);
  ASSERT_EQ(fs_->RenameFile("host:one.txt", "three.txt"), 0);
  EXPECT_TRUE(fsys::exists(folder_.Path() / "three.txt"));
  S_FS_FILE_INFO info;
  // The lookup ignores case even on a Linux folder, and the reported name keeps the caller's
  // spelling, "THREE.txt", not the one on disk.
  ASSERT_EQ(fs_->GetPathInfo("host:THREE.txt", &info), 0);
  EXPECT_EQ(info.type, 1);
  EXPECT_EQ(info.size, 2u);
  EXPECT_STREQ(info.name, "host:/THREE.txt");
  EXPECT_GT(info.lastWrite.year, 2000);
  EXPECT_EQ(fs_->GetPathInfo("host:nothing", &info), +FsError::System);
  EXPECT_EQ(fs_->GetPathInfo("host:three.txt", nullptr), +FsError::BadArgument);
  // Each time pointer may be null and is then left out; with all three null the call still
  // succeeds.
  EXPECT_EQ(fs_->SetFileTimes("host:three.txt", nullptr, nullptr, nullptr), 0);
  const S_FS_DATETIME when{2010, 6, 15, 12, 30, 45, 0};
  // The second of the three pointers sets the last write time, which GetPathInfo reads back.
  ASSERT_EQ(fs_->SetFileTimes("host:three.txt", nullptr, &when, nullptr), 0);
  ASSERT_EQ(fs_->GetPathInfo("host:three.txt", &info), 0);
  EXPECT_EQ(info.lastWrite.year, 2010);
  EXPECT_EQ(info.lastWrite.minute, 30);
  EXPECT_EQ(info.lastWrite.second, 45);
  EXPECT_EQ(fs_->DeleteFile("host:three.txt"), 0);
  EXPECT_EQ(fs_->DeleteFile("host:three.txt"), +FsError::System);
}

class SlashStyle : public FsFixture {
 protected:
  // Calls Start directly rather than the base SetUp, which would mount "host:"; with a null alias
  // the test begins without a mount and adds its own.
  void SetUp() override { Start({0x50002, 8, 3, 0, 0, 0}, nullptr); }
};

TEST_F(SlashStyle, RootHoldsTheMounts) {
  char cwd[16];
  // The result is the length without the terminator: 1 for "/", and 7 for "/host/d" further down.
  // A buffer of one byte has no room for "/" and its terminator.
  EXPECT_EQ(fs_->GetCurrentDirectory(cwd, sizeof cwd), 1);
  EXPECT_STREQ(cwd, "/");
  EXPECT_EQ(fs_->GetCurrentDirectory(cwd, 1), +FsError::BufferTooSmall);
  ASSERT_EQ(fs_->Mount(folder_.Path().c_str(), "/host", 0), 0);
  ASSERT_EQ(fs_->Mount(folder_.Path().c_str(), "/data/sub", 0), 0);
  EXPECT_EQ(fs_->Mount(folder_.Path().c_str(), "/bad/", 0), +FsError::BadArgument);
  S_FS_FILE_INFO info;
  uint64_t h = 0;
  // Searching the root lists the mount aliases instead of a host folder. "/data/sub" is one entry
  // under its full alias, not a folder "/data", and entries have type 2 and media 0.
  ASSERT_EQ(fs_->FindFirst("/*", 0, 2, &info, &h, false), 0);
  std::set<std::string> names{info.name};
  EXPECT_EQ(info.type, 2);
  EXPECT_EQ(info.media, 0);
  while (fs_->FindNext(h, &info, false) == 0) names.insert(info.name);
  EXPECT_EQ(names, (std::set<std::string>{"/host", "/data/sub"}));
  EXPECT_EQ(fs_->CloseFind(&h, false), 0);
  ASSERT_EQ(fs_->FindFirst("/h*", 0, 2, &info, &h, false), 0);
  EXPECT_STREQ(info.name, "/host");
  EXPECT_EQ(fs_->FindNext(h, &info, false), +FsError::NoMoreEntries);
  EXPECT_EQ(fs_->CloseFind(&h, false), 0);
  // No match among the mounts gives NoMoreEntries, unlike a search in a mounted folder, where it
  // is a system error.
  EXPECT_EQ(fs_->FindFirst("/z*", 0, 2, &info, &h, false), +FsError::NoMoreEntries);
  // Paths resolve from the root through the alias; the root itself is no file.
  folder_.Write("d/f.bin", {1, 2});
  ASSERT_EQ(fs_->OpenFile("/host/d/f.bin", +FsOpen::Read, 2, &h, 0, false), 0);
  EXPECT_EQ(fs_->GetSize(h), 2u);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  ASSERT_EQ(fs_->SetCurrentDirectory("/host/d"), 0);
  EXPECT_EQ(fs_->GetCurrentDirectory(cwd, sizeof cwd), 7);
  EXPECT_STREQ(cwd, "/host/d");
  // The relative name is joined to the current directory first, giving "/host/d/f.bin", so it
  // passes the MountsOnly restriction that refuses "/nomount" below.
  ASSERT_EQ(fs_->OpenFile("f.bin", +FsOpen::Read | +FsOpen::MountsOnly, 2, &h, 0, false), 0);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  EXPECT_EQ(fs_->DeleteFile("/"), +FsError::Unresolved);
  EXPECT_EQ(fs_->OpenFile("/nomount/f.bin", +FsOpen::Read | +FsOpen::MountsOnly, 2, &h, 0, false),
            +FsError::Unresolved);
}

}  // namespace
}  // namespace obgl
