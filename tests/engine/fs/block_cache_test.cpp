// The block cache: runs inside block windows, replace versus read fills, drops, and the
// file system serving a second read from it.
#include "engine/fs/block_cache.h"

#include <vector>

#include "platform/fs/file.h"
#include "tests/engine/fs/fs_test_support.h"

namespace obgl {
namespace {

using fstest::FsFixture;
using fstest::RandomBytes;

// The area is declared before the cache, so it is destroyed after it and the memory outlasts its
// user. It totals 278528 bytes, room for at most eight blocks of 0x8000.
struct Cache {
  std::vector<uint8_t> area = std::vector<uint8_t>(8 * (0x8000 + 2048));
  CFsBlockCache cache;
  Cache() { EXPECT_TRUE(cache.Create(area.data(), area.size(), 0x8000)); }
};

TEST(BlockCache, ReadFillKeepsCachedBytesWriteFillReplacesThem) {
  Cache c;
  const std::vector<uint8_t> first(100, 1);
  const std::vector<uint8_t> second(300, 2);
  // Bytes 100 to 199 now hold 1. The next fill covers 0 to 299 and supplies just the gaps on
  // either side.
  c.cache.Fill("k", 100, first.data(), first.size(), false);
  c.cache.Fill("k", 0, second.data(), second.size(), false);
  std::vector<uint8_t> out(400, 0);
  // Lookup returns the length of the cached run from the offset, here 300 of the 400 bytes asked
  // for.
  EXPECT_EQ(c.cache.Lookup("k", 0, out.data(), out.size()), 300u);
  EXPECT_EQ(out[50], 2);
  EXPECT_EQ(out[150], 1);  // already cached: unchanged by the read fill
  EXPECT_EQ(out[250], 2);
  // The last argument marks a write, whose bytes are newer than the cached ones and replace them.
  c.cache.Fill("k", 120, second.data(), 10, true);
  EXPECT_EQ(c.cache.Lookup("k", 120, out.data(), 10), 10u);
  EXPECT_EQ(out[0], 2);
  // Offset 300 is the first byte after the run, so nothing is found.
  EXPECT_EQ(c.cache.Lookup("k", 300, out.data(), 10), 0u);
  EXPECT_EQ(c.cache.Lookup("other", 0, out.data(), 10), 0u);
}

TEST(BlockCache, RunsSpanWindowsAndMergeWhenTheyMeet) {
  Cache c;
  const auto data = RandomBytes(0x10000, 9);
  // Covers 0x7000 to 0x8FFF, across the window boundary at 0x8000. The next fill ends at 0x67FF,
  // leaving a gap from 0x6800 to 0x6FFF.
  c.cache.Fill("k", 0x7000, data.data() + 0x7000, 0x2000, false);  // crosses a window
  c.cache.Fill("k", 0x6000, data.data() + 0x6000, 0x800, false);
  c.cache.Fill("k", 0x6800, data.data() + 0x6800, 0x800, false);  // joins the two runs
  std::vector<uint8_t> out(0x3000);
  // One lookup must cross both the joined runs and the window boundary to return all 0x3000 bytes.
  ASSERT_EQ(c.cache.Lookup("k", 0x6000, out.data(), out.size()), 0x3000u);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + 0x6000));
}

TEST(BlockCache, DropsForgetFilesAndTrees) {
  Cache c;
  const std::vector<uint8_t> bytes(64, 7);
  c.cache.Fill("C:/root/a", 0, bytes.data(), bytes.size(), false);
  c.cache.Fill("C:/root/b", 0, bytes.data(), bytes.size(), false);
  c.cache.Fill("C:/rootx/c", 0, bytes.data(), bytes.size(), false);
  std::vector<uint8_t> out(64);
  c.cache.DropFile("C:/root/a");
  EXPECT_EQ(c.cache.Lookup("C:/root/a", 0, out.data(), 64), 0u);
  // A tree ends at a path separator: "C:/rootx/c" begins with the same letters but must stay
  // cached.
  c.cache.DropTree("C:/root");
  EXPECT_EQ(c.cache.Lookup("C:/root/b", 0, out.data(), 64), 0u);
  EXPECT_EQ(c.cache.Lookup("C:/rootx/c", 0, out.data(), 64), 64u);
  c.cache.Clear();
  EXPECT_EQ(c.cache.Lookup("C:/rootx/c", 0, out.data(), 64), 0u);
}

TEST(BlockCache, EvictionKeepsTheCacheWorkingAndTooSmallAreaLeavesItOff) {
  Cache c;
  const std::vector<uint8_t> bytes(0x8000, 3);
  // Forty full blocks under different keys are far more than the area holds, so older ones have to
  // give way. The newest must still be found.
  for (int i = 0; i < 40; ++i)
    c.cache.Fill(std::to_string(i).c_str(), 0, bytes.data(), bytes.size(), false);
  std::vector<uint8_t> out(0x8000);
  EXPECT_EQ(c.cache.Lookup("39", 0, out.data(), out.size()), 0x8000u);
  // An area smaller than one block leaves the cache off. Fill and Lookup can still be called and
  // then do nothing.
  std::vector<uint8_t> tiny(1000);
  CFsBlockCache off;
  EXPECT_FALSE(off.Create(tiny.data(), tiny.size(), 0x8000));
  EXPECT_FALSE(off.IsOn());
  off.Fill("k", 0, bytes.data(), 10, false);
  EXPECT_EQ(off.Lookup("k", 0, out.data(), 10), 0u);
}

class BlockCachedFiles : public FsFixture {
 protected:
  void SetUp() override { Start({0xC0002, 20, 3, 1, 1 << 20, 0}); }
};

TEST_F(BlockCachedFiles, SecondReadMakesFewerNativeReads) {
  const auto bytes = RandomBytes(200000, 10);
  folder_.Write("c.bin", bytes);
  std::vector<uint8_t> out(bytes.size());
  uint64_t reads[2] = {};
  for (uint64_t& count : reads) {
    uint64_t h = 0;
    ASSERT_EQ(fs_->OpenFile("host:c.bin", +FsOpen::Read | +FsOpen::BlockCache, 2, &h, 0, false), 0);
    // Taken after the open, so native reads made by opening are not counted.
    const uint64_t before = plat::fs::NativeReadCount();
    uint64_t queued = 0;
    // Without clearing, bytes left from the first pass could hide a second read that delivered
    // nothing.
    std::fill(out.begin(), out.end(), 0);
    ASSERT_EQ(fs_->Read(h, out.data(), out.size(), &queued, false), 0);
    count = plat::fs::NativeReadCount() - before;
    EXPECT_TRUE(out == bytes);
    ASSERT_EQ(fs_->CloseFile(&h, false), 0);
  }
  EXPECT_GT(reads[0], 0u);
  // The second pass has to save native reads; it need not avoid them entirely.
  EXPECT_LT(reads[1], reads[0]);
  // A deleted file and a new one under the same name never share cached bytes.
  ASSERT_EQ(fs_->DeleteFile("host:c.bin"), 0);
  // Same length but another seed, so bytes left in the cache would differ. The file is written
  // through folder_ and not fs_, which leaves the delete as the last call in which fs_ can drop
  // its cached bytes.
  const auto fresh = RandomBytes(200000, 11);
  folder_.Write("c.bin", fresh);
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("host:c.bin", +FsOpen::Read | +FsOpen::BlockCache, 2, &h, 0, false), 0);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h, out.data(), out.size(), &queued, false), 0);
  EXPECT_TRUE(out == fresh);
  ASSERT_EQ(fs_->CloseFile(&h, false), 0);
}

}  // namespace
}  // namespace obgl
