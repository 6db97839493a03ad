// The file object: open modes, read, write, seek, extend, size and the host alias.
#include "lib/owinsys/file/file_object.h"

#include <gtest/gtest.h>

#include "lib/owinsys/system/process_log.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using owtest::ReadFileText;

TEST(FileObject, CreateWriteSeekReadAndSize)
{
    owtest::TempDir dir;
    std::string path = dir.File("a.bin");
    CFileObject f;
    ASSERT_EQ(f.Open(path, 0x1023), 1);  // created or emptied, read and write
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Write("hello world", 11), 11);
    EXPECT_EQ(f.GetSize(), 11);
    EXPECT_EQ(f.Tell(), 11);
    EXPECT_EQ(f.Seek(6, kSeekBegin), 6);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 5), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, 0), 0);
    EXPECT_EQ(f.Seek(-3, kSeekEnd), 8);
    EXPECT_EQ(f.Seek(-100, kSeekCurrent), -1);
    EXPECT_EQ(f.Extend(15), 1);
    EXPECT_EQ(f.Tell(), 15);
    EXPECT_EQ(f.GetSize(), 16);
    EXPECT_TRUE(f.Flush());
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(f.Close(), -1);
    EXPECT_FALSE(f.Flush());
    std::string text = ReadFileText(path);
    ASSERT_EQ(text.size(), 16u);
    EXPECT_EQ(uint8_t(text[15]), 0xFF);
}

TEST(FileObject, ModesKeepOrEmptyTheContents)
{
    owtest::TempDir dir;
    std::string path = dir.File("b.txt");
    owtest::WriteFileBytes(path, "0123456789");
    {
        CFileObject f;
        ASSERT_EQ(f.Open(path, 0x23), 1);  // existing file, kept (0x20 is ignored)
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
        ASSERT_EQ(f.Open(path, 0x1012), 1);  // write, created or truncated
    }
    EXPECT_EQ(ReadFileText(path), "");
}

TEST(FileObject, MissingFileFailsAndLogs)
{
    owtest::TempDir dir;
    std::string logPath = dir.File("log.txt");
    CProcessLog& log = CProcessLog::Instance();
    log.Flush();
    log.Open(logPath);
    CFileObject f;
    EXPECT_EQ(f.Open(dir.File("missing.bin"), 0x8021), 0);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Read(nullptr, 4), 0);
    log.Close();
    EXPECT_EQ(ReadFileText(logPath), "file:failed to open file\n\r\nlog end.");
    EXPECT_FALSE(f.OpenByName(0x1));  // the failed name stays; opening it fails again
    CFileObject empty;
    EXPECT_FALSE(empty.OpenByName(std::string(), 0x1));
}

TEST(FileObject, HostAliasNamesTheDataFolder)
{
    owtest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "RES_ZV");
    owtest::WriteFileBytes(dir.File("RES_ZV/x.bin"), "xyz");
    SetHostFolder(dir.Path().string());
    CFileObject f;
    ASSERT_EQ(f.Open("host:RES_ZV/x.bin", 0x1), 1);
    char buf[4] = {};
    EXPECT_EQ(f.Read(buf, 3), 3);
    EXPECT_STREQ(buf, "xyz");
    EXPECT_EQ(ResolveGameFileName("plain/name"), "plain/name");
    SetHostFolder("");
}

}  // namespace
