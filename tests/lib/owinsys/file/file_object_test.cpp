// The file object: open modes, read, write, seek, prepare-write, size, information, handle
// ownership and the host alias.
#include "lib/owinsys/file/file_object.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/owinsys/system/process_log.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using owtest::ReadFileText;

// One object goes through a whole life here, and each step depends on the file position and size
// the step before it left. The order of the calls therefore matters: the 11 bytes written first
// are what the seeks, the extension and the final size are measured against.
TEST(FileObject, CreateWriteSeekReadAndSize) {
  owtest::TempDir dir;
  std::string path = dir.File("a.bin");
  CFileObject f;
  ASSERT_EQ(f.Open(path, 0x1023), 1);  // created or emptied, read and write
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Write("hello world", 11), 11);
  EXPECT_EQ(f.GetSize(), 11);
  EXPECT_EQ(f.Tell(), 11);
  EXPECT_EQ(f.Seek(6, kSeekBegin), 6);
  // The buffer is zero-filled and longer than the five bytes read, so the text is already
  // terminated when it is compared as a string.
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 5), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, 0), 0);
  // Offsets from the end are added to the size: 11 - 3 = 8. The next seek would land at 8 - 100 =
  // -92, before the start, so it reports -1 instead of a position.
  EXPECT_EQ(f.Seek(-3, kSeekEnd), 8);
  EXPECT_EQ(f.Seek(-100, kSeekCurrent), -1);
  // Extend puts one 0xFF byte at the given offset and then steps back onto it. With offset 15 the
  // position is 15 while the size is 16, one more than the argument. Bytes 11 to 14 were never
  // written, and the test makes no claim about them.
  EXPECT_EQ(f.Extend(15), 1);
  EXPECT_EQ(f.Tell(), 15);
  EXPECT_EQ(f.GetSize(), 16);
  EXPECT_TRUE(f.Flush());
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.Close(), -1);
  EXPECT_FALSE(f.Flush());
  std::string text = ReadFileText(path);
  ASSERT_EQ(text.size(), 16u);
  // The cast is needed because plain char may be signed, in which case the byte 0xFF would compare
  // as -1 and not as 255.
  EXPECT_EQ(uint8_t(text[15]), 0xFF);
}

// Each open sits in its own block so that the destructor closes the file before its contents are
// read back or it is opened in another mode.
TEST(FileObject, ModesKeepOrEmptyTheContents) {
  owtest::TempDir dir;
  std::string path = dir.File("b.txt");
  owtest::WriteFileBytes(path, "0123456789");
  {
    CFileObject f;
    ASSERT_EQ(f.Open(path, 0x23), 1);  // existing file, kept (0x20 is ignored)
    // Writing starts at offset 0 of the kept contents, so only "01" is replaced and the other
    // eight characters survive.
    EXPECT_EQ(f.Write("ab", 2), 2);
  }
  EXPECT_EQ(ReadFileText(path), "ab23456789");
  {
    CFileObject f;
    ASSERT_EQ(f.Open(path, 0x3003), 1);  // create, keep contents
    EXPECT_EQ(f.GetSize(), 10);
  }
  {
    CFileObject f;
    // Nothing is written through this object, so the empty file found afterwards is the work of
    // Open alone.
    ASSERT_EQ(f.Open(path, 0x1012), 1);  // write, created or truncated
  }
  EXPECT_EQ(ReadFileText(path), "");
}

TEST(FileObject, MissingFileFailsAndLogs) {
  owtest::TempDir dir;
  std::string logPath = dir.File("log.txt");
  CProcessLog& log = CProcessLog::Instance();
  // The check below compares the whole log file, so any other entry that reached it between Open
  // and Close would fail the test.
  log.Flush();
  log.Open(logPath);
  CFileObject f;
  EXPECT_EQ(f.Open(dir.File("missing.bin"), 0x8021), 0);
  EXPECT_FALSE(f.IsOpen());
  // With nothing open, Read has to return 0 before it makes any use of the buffer, which is why a
  // null pointer can be passed.
  EXPECT_EQ(f.Read(nullptr, 4), 0);
  log.Close();
  // The line names the file in the program's Windows form, the real path and the reason.
  const std::string missing = dir.File("missing.bin");
  // The log shows the name with a drive and backslashes: /tmp/t/missing.bin is expected as
  // C:\tmp\t\missing.bin, followed by the real path in parentheses.
  std::string windows = "C:" + missing;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  EXPECT_EQ(ReadFileText(logPath), "file:failed to open file " + windows + " (" + missing +
                                       "): no such file\n\r\nlog end.");
  EXPECT_FALSE(f.OpenByName(0x1));  // the failed name stays; opening it fails again
  CFileObject empty;
  EXPECT_FALSE(empty.OpenByName(std::string(), 0x1));
}

TEST(FileObject, HostAliasNamesTheDataFolder) {
  owtest::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "RES_ZV");
  owtest::WriteFileBytes(dir.File("RES_ZV/x.bin"), "xyz");
  // The host folder is set by a free function and not on an object, so it outlives f and has to be
  // reset at the end of the test.
  SetHostFolder(dir.Path().string());
  CFileObject f;
  ASSERT_EQ(f.Open("host:RES_ZV/x.bin", 0x1), 1);
  char buf[4] = {};
  EXPECT_EQ(f.Read(buf, 3), 3);
  EXPECT_STREQ(buf, "xyz");
  // A name without the host: prefix passes through unchanged and is not placed under the host
  // folder.
  EXPECT_EQ(ResolveGameFileName("plain/name"), "plain/name");
  SetHostFolder("");
}

TEST(FileObject, PrepareWriteOnAnEmptyFileLeavesOneMarkByteAndThePosition) {
  owtest::TempDir dir;
  std::string path = dir.File("p.bin");
  CFileObject f;
  ASSERT_EQ(f.Open(path, 0x1003), 1);
  // The mark byte goes at the requested offset, so even offset 0 makes an empty file one byte
  // long. The position returns to that offset, and a following write would replace the mark.
  EXPECT_TRUE(f.PrepareWrite(0));
  EXPECT_EQ(f.Tell(), 0);
  EXPECT_EQ(f.GetSize(), 1);
  EXPECT_EQ(f.Tell(), 0);  // GetSize keeps the position
  EXPECT_TRUE(f.Commit());
  f.Close();
  EXPECT_EQ(ReadFileText(path), std::string(1, char(0xFF)));

  CFileObject readOnly;
  // The file exists and opens, so the two failures below come from the read-only mode.
  // PrepareWrite reports it as false and Extend as 0.
  ASSERT_EQ(readOnly.Open(path, 0x1), 1);
  EXPECT_FALSE(readOnly.PrepareWrite(0));
  EXPECT_EQ(readOnly.Extend(0), 0);
}

// Callers have to test each result in its own way: Close and Seek give -1, since 0 is a valid
// result for both, while Read and Write give a count of 0 and the remaining operations give false.
TEST(FileObject, ClosedObjectFailsEachOperationInItsOwnWay) {
  CFileObject f;
  EXPECT_FALSE(f.OwnsHandle());
  EXPECT_EQ(f.Close(), -1);
  EXPECT_FALSE(f.Commit());
  EXPECT_EQ(f.Seek(0, kSeekBegin), -1);
  char b = 0;
  EXPECT_EQ(f.Read(&b, 1), 0);
  EXPECT_EQ(f.Write(&b, 1), 0);
  EXPECT_FALSE(f.PrepareWrite(0));
  f.CloseHandle();  // nothing open: nothing happens
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.HookSlot6(), 0);
  EXPECT_EQ(f.HookSlot16(), 0);
}

// CloseHandle releases the file and empties the name but leaves the owns flag set. Close clears
// the flag only when it really closes something, so after CloseHandle it returns -1 and the flag
// stays true. Only a new Open followed by Close brings it back to false.
TEST(FileObject, CloseHandleKeepsTheOwnsFlagAndCloseClearsIt) {
  owtest::TempDir dir;
  std::string path = dir.File("h.bin");
  CFileObject f;
  ASSERT_EQ(f.Open(path, 0x1003), 1);
  EXPECT_TRUE(f.OwnsHandle());
  f.CloseHandle();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(f.OwnsHandle());
  EXPECT_EQ(f.GetName(), "");
  EXPECT_EQ(f.Close(), -1);  // already closed: changes nothing
  EXPECT_TRUE(f.OwnsHandle());

  ASSERT_EQ(f.Open(path, 0x3), 1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_FALSE(f.OwnsHandle());
  EXPECT_EQ(f.GetName(), "");
}

// The stored name holds at most 259 characters, so 300 are cut to 259. GetNameFixed always gives
// 256 bytes: a 10-character name is followed by 246 zero bytes, while a name of 256 or more fills
// the block and leaves no terminator in it. No file has to be open for either call.
TEST(FileObject, NamesComeFromTheInformationRecord) {
  struct Case {
    size_t length;
    size_t expectedName;
  };
  constexpr Case kCases[] = {{0, 0}, {10, 10}, {256, 256}, {259, 259}, {300, 259}};
  for (const Case& c : kCases) {
    CFileObject f;
    f.SetName(std::string(c.length, 'n'));
    EXPECT_EQ(f.GetName(), std::string(c.expectedName, 'n')) << c.length;
    std::string fixed = f.GetNameFixed();
    ASSERT_EQ(fixed.size(), 256u) << c.length;
    size_t kept = std::min<size_t>(c.expectedName, 256);
    EXPECT_EQ(fixed.substr(0, kept), std::string(kept, 'n')) << c.length;
    EXPECT_EQ(fixed.find_first_not_of('\0', kept), std::string::npos) << c.length;
  }
}

TEST(FileObject, GetInfoGivesNameSizeAndTimes) {
  CFileObject closed;
  closed.SetName("only/a/name.bin");
  CFileInfo info;
  // The size is preset to 99 so that the 0 checked below proves GetInfo overwrites the field on a
  // closed object. The call still succeeds, with the name as its only real content.
  info.size = 99;
  EXPECT_TRUE(closed.GetInfo(info));
  EXPECT_STREQ(info.name, "only/a/name.bin");
  EXPECT_EQ(info.size, 0u);
  EXPECT_EQ(info.written.year, 0);

  owtest::TempDir dir;
  std::string path = dir.File("i.bin");
  owtest::WriteFileBytes(path, "12345");
  CFileObject f;
  ASSERT_EQ(f.Open(path, 0x1), 1);
  // The same record is used again, so the name and zero size from the closed object have to be
  // replaced.
  ASSERT_TRUE(f.GetInfo(info));
  EXPECT_STREQ(info.name, path.c_str());
  EXPECT_EQ(info.size, 5u);
  EXPECT_GE(info.written.year, 2000);
  EXPECT_GE(info.created.year, 2000);  // a creation time the system lacks is the access time
  EXPECT_GE(info.accessed.year, 2000);
  EXPECT_GE(info.written.month, 1);
  EXPECT_LE(info.written.month, 12);
}

TEST(FileObject, DestructorClosesOnlyAnOwnedHandle) {
  owtest::TempDir dir;
  std::string path = dir.File("d.bin");
  {
    // Open makes the object own its handle, so leaving the block is enough to close the file
    // without a call to Close.
    CFileObject f;
    ASSERT_EQ(f.Open(path, 0x1003), 1);
    EXPECT_EQ(f.Write("ab", 2), 2);
  }  // closed by the destructor: the data is there and the file can be emptied
  EXPECT_EQ(ReadFileText(path), "ab");
}

}  // namespace
