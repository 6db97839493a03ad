// The page cache: a file of the disc device copied into a cache file on the hard disk.
#include "engine/fs/page_cache.h"

#include "platform/fs/drives.h"
#include "tests/engine/fs/fs_test_support.h"

namespace obgl {
namespace {

using fstest::FsFixture;
using fstest::RandomBytes;
using fstest::TempFolder;

// Works with two devices: "host:" on the hard disk takes the cache file, and "disc:" is a second
// temporary folder mapped as a CD-ROM drive, whose files are the ones to be cached.
class PageCache : public FsFixture {
 protected:
  void SetUp() override {
    Start({0x140003, 20, 4, 1, 0, 16});
    ASSERT_TRUE(plat::fs::MapDrive('Q', disc_.Path().string(), plat::fs::DRIVE_CDROM));
    ASSERT_EQ(fs_->Mount("Q:", "disc:", 0), 0);
  }
  void TearDown() override {
    // The system goes first, since it has "Q:" mounted until it is released; only then is the
    // drive letter taken away.
    FsFixture::TearDown();
    plat::fs::UnmapDrive('Q');
  }
  TempFolder disc_;
};

TEST_F(PageCache, WithoutCacheFileNothingIsCached) {
  disc_.Write("d.bin", RandomBytes(5000, 1));
  uint64_t h = 0;
  // The PageCache flag is harmless without an attached cache: open and read succeed as usual.
  ASSERT_EQ(fs_->OpenFile("disc:d.bin", +FsOpen::Read | +FsOpen::PageCache, 2, &h, 0, false), 0);
  std::vector<uint8_t> out(5000);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h, out.data(), out.size(), &queued, false), 0);
  // Starts at 1 so that the 0 expected below must have been written by the call.
  uint64_t cached = 1;
  ASSERT_EQ(fs_->GetCachedSize("disc:d.bin", &cached, false), 0);
  EXPECT_EQ(cached, 0u);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  EXPECT_EQ(fs_->DetachPageCache(), +FsError::NotOpen);
  EXPECT_EQ(fs_->GetCachedSize("nomount:d.bin", &cached, false), +FsError::Unresolved);
}

TEST_F(PageCache, DiscFileIsCopiedAndServedFromTheCacheFile) {
  ASSERT_EQ(fs_->AttachPageCache("host:cache.bin", 1u << 20), 0);
  // One cache file at a time: a second attach is refused and the first stays in use.
  EXPECT_EQ(fs_->AttachPageCache("host:cache2.bin", 1u << 20), +FsError::AlreadyOpen);
  const auto bytes = RandomBytes(102400, 2);
  disc_.Write("data.bin", bytes);
  std::vector<uint8_t> out(bytes.size());
  // The first pass reads a file the cache does not know yet, the second finds it there; both must
  // return the same bytes and report all 102400 of them as cached.
  for (int pass = 0; pass < 2; ++pass) {
    uint64_t h = 0;
    ASSERT_EQ(fs_->OpenFile("disc:data.bin", +FsOpen::Read | +FsOpen::PageCache, 2, &h, 0, false),
              0);
    // Wiped before each read, or the second pass could succeed on bytes left over from the first.
    std::fill(out.begin(), out.end(), 0);
    uint64_t queued = 0;
    ASSERT_EQ(fs_->Read(h, out.data(), out.size(), &queued, false), 0);
    EXPECT_TRUE(out == bytes) << pass;
    uint64_t cached = 0;
    ASSERT_EQ(fs_->GetCachedSizeByHandle(h, &cached, true), 0);
    EXPECT_EQ(cached, 102400u);
    ASSERT_EQ(fs_->CloseFile(&h, false), 0);
  }
  uint64_t cached = 0;
  ASSERT_EQ(fs_->GetCachedSize("disc:data.bin", &cached, false), 0);
  EXPECT_EQ(cached, 102400u);
  // The copy lies in the cache file from its first page.
  const auto cacheFile = folder_.Read("cache.bin");
  // The cache file may be larger than the copy, so only its first 102400 bytes are compared.
  ASSERT_GE(cacheFile.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), cacheFile.begin()));
  // A read that does not start at 0 of a file not yet cached creates no entry.
  disc_.Write("late.bin", RandomBytes(70000, 3));
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("disc:late.bin", +FsOpen::Read | +FsOpen::PageCache, 2, &h, 0, false), 0);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->ReadAt(h, 100, out.data(), 1000, &queued, false), 0);
  ASSERT_EQ(fs_->GetCachedSize("disc:late.bin", &cached, false), 0);
  EXPECT_EQ(cached, 0u);
  ASSERT_EQ(fs_->CloseFile(&h, false), 0);

  // Detaching deletes the cache file. Later size queries still succeed and report 0, while a
  // second detach finds nothing open.
  ASSERT_EQ(fs_->DetachPageCache(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "cache.bin"));
  EXPECT_EQ(fs_->DetachPageCache(), +FsError::NotOpen);
  ASSERT_EQ(fs_->GetCachedSize("disc:data.bin", &cached, false), 0);
  EXPECT_EQ(cached, 0u);
}

// The cache file itself lies on "host:", so copying a file from there would gain nothing; the same
// open flags that cache a disc file leave this one uncached.
TEST_F(PageCache, FilesOnTheCacheDeviceAreNotCopied) {
  ASSERT_EQ(fs_->AttachPageCache("host:cache.bin", 1u << 20), 0);
  const auto bytes = RandomBytes(40000, 4);
  folder_.Write("local.bin", bytes);
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("host:local.bin", +FsOpen::Read | +FsOpen::PageCache, 2, &h, 0, false),
            0);
  std::vector<uint8_t> out(bytes.size());
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h, out.data(), out.size(), &queued, false), 0);
  uint64_t cached = 1;
  ASSERT_EQ(fs_->GetCachedSize("host:local.bin", &cached, false), 0);
  EXPECT_EQ(cached, 0u);
  ASSERT_EQ(fs_->CloseFile(&h, false), 0);
}

// Reads the whole file through the cache-eligible open flags; the bytes read.
std::vector<uint8_t> ReadThroughPageCache(CFileSystem* fs, const char* path, size_t size) {
  std::vector<uint8_t> out(size);
  uint64_t h = 0;
  // Failure of the open or the read gives an empty vector, which never equals the non-empty data
  // the callers compare with.
  if (fs->OpenFile(path, +FsOpen::Read | +FsOpen::PageCache, 2, &h, 0, false) != 0) return {};
  uint64_t queued = 0;
  const int32_t result = fs->Read(h, out.data(), out.size(), &queued, false);
  // Closed before the result is looked at, so a failed read leaves no open handle behind.
  fs->CloseFile(&h, false);
  return result == 0 ? out : std::vector<uint8_t>{};
}

TEST_F(PageCache, ResetDropsEveryPageAndKeepsTheCacheFile) {
  EXPECT_EQ(fs_->ResetPageCache(), +FsError::NotOpen);
  ASSERT_EQ(fs_->AttachPageCache("host:cache.bin", 1u << 20), 0);
  const auto first = RandomBytes(102400, 5);
  disc_.Write("data.bin", first);
  ASSERT_EQ(ReadThroughPageCache(fs_, "disc:data.bin", first.size()), first);
  // Same size, other bytes: the cached copy still answers for the file.
  const auto second = RandomBytes(102400, 6);
  disc_.Write("data.bin", second);
  // The cache does not compare its copy with the disc, so the old bytes come back after the file
  // was rewritten; this proves the read was served from the cache.
  ASSERT_EQ(ReadThroughPageCache(fs_, "disc:data.bin", first.size()), first);

  // Reset forgets the contents but stays attached: the file remains on disk, and the next read can
  // fill it again.
  ASSERT_EQ(fs_->ResetPageCache(), 0);
  uint64_t cached = 1;
  ASSERT_EQ(fs_->GetCachedSize("disc:data.bin", &cached, false), 0);
  EXPECT_EQ(cached, 0u);
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "cache.bin"));
  // The next read goes to the disc, and the cache copies it again from page 0.
  EXPECT_EQ(ReadThroughPageCache(fs_, "disc:data.bin", second.size()), second);
  ASSERT_EQ(fs_->GetCachedSize("disc:data.bin", &cached, false), 0);
  EXPECT_EQ(cached, 102400u);
  const auto cacheFile = folder_.Read("cache.bin");
  ASSERT_GE(cacheFile.size(), second.size());
  // The new copy again starts at the beginning of the cache file, so the reset also gave back the
  // pages that the first copy had occupied.
  EXPECT_TRUE(std::equal(second.begin(), second.end(), cacheFile.begin()));
  ASSERT_EQ(fs_->DetachPageCache(), 0);
  EXPECT_EQ(fs_->ResetPageCache(), +FsError::NotOpen);
}

TEST_F(PageCache, ResetLetsAReadInFlightComplete) {
  ASSERT_EQ(fs_->AttachPageCache("host:cache.bin", 1u << 20), 0);
  const auto bytes = RandomBytes(900000, 7);
  disc_.Write("big.bin", bytes);
  // How far the read has come when the reset arrives depends on timing, so the sequence is
  // repeated; each round starts with an empty cache.
  for (int round = 0; round < 3; ++round) {
    uint64_t h = 0;
    ASSERT_EQ(fs_->OpenFile("disc:big.bin", +FsOpen::Read | +FsOpen::PageCache, 2, &h, 0, false),
              0);
    std::vector<uint8_t> out(bytes.size());
    uint64_t queued = 0;
    // With true as the last argument the read is queued and may still be running on return. The
    // buffer has to stay alive and untouched until Wait returns.
    ASSERT_EQ(fs_->Read(h, out.data(), out.size(), &queued, true), 0);
    ASSERT_EQ(fs_->ResetPageCache(), 0);
    int32_t state = 0;
    ASSERT_EQ(fs_->Wait(h, &state), 0);
    // The reset must neither fail nor cut short the pending read: it ends in Ready with all 900000
    // bytes intact.
    EXPECT_EQ(state, +FsState::Ready) << round;
    EXPECT_TRUE(out == bytes) << round;
    ASSERT_EQ(fs_->CloseFile(&h, false), 0);
  }
  // Every page is free again: a file filling the whole cache is still taken in.
  ASSERT_EQ(fs_->ResetPageCache(), 0);
  // Exactly the 1048576 bytes given to AttachPageCache. If one of the interrupted rounds had kept
  // even a single page, the file would no longer fit and the cached size would fall short.
  const auto whole = RandomBytes(1u << 20, 8);
  disc_.Write("whole.bin", whole);
  EXPECT_EQ(ReadThroughPageCache(fs_, "disc:whole.bin", whole.size()), whole);
  uint64_t cached = 0;
  ASSERT_EQ(fs_->GetCachedSize("disc:whole.bin", &cached, false), 0);
  EXPECT_EQ(cached, uint64_t{1} << 20);
}

TEST_F(PageCache, DiscDeviceIsReadOnly) {
  disc_.Write("r.bin", {1, 2, 3});
  uint64_t h = 0;
  // The write is refused at the open, before any handle exists. The medium reported below follows
  // from the CD-ROM type given to MapDrive.
  EXPECT_EQ(fs_->OpenFile("disc:r.bin", +FsOpen::Write, 2, &h, 0, false), +FsError::NotWritable);
  ASSERT_EQ(fs_->OpenFile("disc:r.bin", +FsOpen::Read, 2, &h, 0, false), 0);
  S_FS_FILE_INFO info;
  ASSERT_EQ(fs_->GetFileInfo(h, &info), 0);
  EXPECT_EQ(info.media, static_cast<int32_t>(FsMedia::Disc));
  // A close on a read-only device is carried out at once, also when asked not to wait.
  uint64_t copy = h;
  EXPECT_EQ(fs_->CloseFile(&copy, true), 0);
  EXPECT_EQ(copy, 0u);
  EXPECT_EQ(fs_->GetStatus(h, nullptr), 0);
}

TEST_F(PageCache, AttachRefusesSizesWithoutAPage) {
  // 1000 bytes do not hold a single page, so the size is refused as an argument. A missing parent
  // folder is not created for the cache file and surfaces as a system error.
  EXPECT_EQ(fs_->AttachPageCache("host:cache.bin", 1000), +FsError::BadArgument);
  EXPECT_EQ(fs_->AttachPageCache("host:nofolder/cache.bin", 1u << 20), +FsError::System);
}

}  // namespace
}  // namespace obgl
