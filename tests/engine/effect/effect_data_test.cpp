// The effect file frame: the header test, the stated size against the stream, the count and
// offsets against the file, and the loaded image resource.
#include "engine/effect/effect_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/xf1g_writer.h"

namespace {

using obgl::CByteArrayInputStream;
using obgl::CEffectData;

// A stream over the same bytes that cannot tell its length (a file still being read).
class UnsizedStream final : public obgl::IInputStream {
 public:
  explicit UnsizedStream(const std::vector<uint8_t>& bytes) {
    inner_.Open(bytes.data(), 0, uint32_t(bytes.size()));
  }
  uint32_t ReadByte(uint8_t* out) override { return inner_.ReadByte(out); }
  uint32_t Read(void* buffer, uint32_t offset, uint32_t count) override {
    return inner_.Read(buffer, offset, count);
  }

 private:
  CByteArrayInputStream inner_;
};

// Two containers of no effects; each record is the fixed 84 bytes.
fixtures::Xf1gFile TwoEmptyContainers() {
  fixtures::Xf1gFile file;
  file.containers.resize(2);
  file.containers[0].timing = {0.0f, 1.5f, 4.0f, 1};
  file.containers[1].timing = {0.0f, 0.0f, -1.0f, 0};
  return file;
}

// Loads through a stream that knows its length. The caller owns the one reference of a non-null
// result and must release it before the pool is destroyed or checked for leaks.
CEffectData* LoadData(const std::vector<uint8_t>& bytes, obgl::IMemoryAllocator* allocator) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, uint32_t(bytes.size()));
  return CEffectData::Load(stream, allocator);
}

// The array parameter takes exactly four characters and the terminator. Copying the bytes gives
// the word as the machine would read it from a file: on a little-endian one "5200" becomes
// 0x30303235.
uint32_t VersionWord(const char (&text)[5]) {
  uint32_t word;
  std::memcpy(&word, text, 4);
  return word;
}

TEST(EffectDataFile, OnlyVersion5200IsAccepted) {
  const struct {
    const char* name;
    uint32_t version;
    bool accepted;
  } kCases[] = {{"5200", VersionWord("5200"), true},
                {"5100", VersionWord("5100"), false},
                {"5300", VersionWord("5300"), false}};
  EXPECT_EQ(VersionWord("5200"), obgl::kEffectFileVersion5200);
  for (const auto& c : kCases) {
    // A fresh pool for each case, so a block left by one version cannot be mistaken for a leak of
    // the next.
    fixtures::EffectPool pool;
    fixtures::Xf1gFile file = TwoEmptyContainers();
    file.version = c.version;
    const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
    obgl::S_EFFECT_DATA_HEADER header;
    // Copied out because the byte vector holds no header object to point at.
    std::memcpy(&header, bytes.data(), sizeof(header));
    EXPECT_EQ(header.IsValid(), c.accepted) << c.name;
    CEffectData* data = LoadData(bytes, pool.Allocator());
    EXPECT_EQ(data != nullptr, c.accepted) << c.name;
    // An accepted file is released first, so the same count of zero holds for accepted and refused
    // versions.
    if (data != nullptr) data->Release();
    EXPECT_EQ(pool.LiveBlocks(), 0) << c.name;
  }
}

TEST(EffectDataFile, WrongMagicIsRefused) {
  fixtures::EffectPool pool;
  std::vector<uint8_t> bytes = fixtures::WriteXf1g(TwoEmptyContainers());
  // Changes one byte of the header's first word and leaves the rest of the file valid, so the
  // magic alone decides.
  bytes[3] = 'H';
  EXPECT_EQ(LoadData(bytes, pool.Allocator()), nullptr);
}

TEST(EffectDataFile, NineteenByteHeaderGivesNull) {
  fixtures::EffectPool pool;
  std::vector<uint8_t> bytes = fixtures::WriteXf1g(TwoEmptyContainers());
  // The header is five 4-byte words, 20 bytes, so this cuts its last byte. Both kinds of stream
  // are tried, since only one can report the shortage before reading.
  bytes.resize(19);
  EXPECT_EQ(LoadData(bytes, pool.Allocator()), nullptr);
  UnsizedStream unsized(bytes);
  EXPECT_EQ(CEffectData::Load(unsized, pool.Allocator()), nullptr);
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(EffectDataFile, LoadKeepsTheWholeFileInOneBlock) {
  fixtures::EffectPool pool;
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(TwoEmptyContainers());
  CEffectData* data = LoadData(bytes, pool.Allocator());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetRefCount(), 1);
  EXPECT_EQ(data->GetAllocator(), pool.Allocator());
  // One live block means the resource object and the file image share a single allocation.
  EXPECT_EQ(pool.LiveBlocks(), 1);
  EXPECT_EQ(data->GetContainerCount(), 2u);
  ASSERT_EQ(data->GetImageSize(), bytes.size());
  EXPECT_EQ(std::memcmp(data->GetImage(), bytes.data(), bytes.size()), 0);
  // The 20-byte header and two 4-byte offsets end at 28, where the first record starts; the second
  // follows 84 bytes later, at 112.
  EXPECT_EQ(data->ContainerOffset(0), 28u);
  EXPECT_EQ(data->ContainerOffset(1), 28u + obgl::kEffectContainerRecordMinBytes);
  data->AddRef();
  EXPECT_EQ(data->Release(), 1);
  EXPECT_EQ(data->Release(), 0);
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(EffectDataFile, StatedSizeBeyondTheStreamLeavesNothingAllocated) {
  fixtures::EffectPool pool;
  fixtures::Xf1gFile file = TwoEmptyContainers();
  // Written once without an override to learn the true size, 28 + 2 x 84 = 196 bytes; the file
  // then claims 260.
  const auto real = uint32_t(fixtures::WriteXf1g(file).size());
  file.statedSize = real + 64;
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  const int before = pool.LiveBlocks();
  // A sized stream is refused before anything is allocated; an unsized one reads short and
  // gives its block back.
  EXPECT_EQ(LoadData(bytes, pool.Allocator()), nullptr);
  EXPECT_EQ(pool.LiveBlocks(), before);
  UnsizedStream unsized(bytes);
  EXPECT_EQ(CEffectData::Load(unsized, pool.Allocator()), nullptr);
  EXPECT_EQ(pool.LiveBlocks(), before);
}

// Frames whose count or offsets leave the file, refused by every loader.
struct HostileFrame {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<HostileFrame> HostileFrames() {
  std::vector<HostileFrame> frames;
  const auto add = [&](const std::string& name, fixtures::Xf1gFile file) {
    frames.push_back({name, fixtures::WriteXf1g(file)});
  };
  fixtures::Xf1gFile f = TwoEmptyContainers();
  // Three containers would need 20 + 3 x 4 + 3 x 84 = 284 bytes, but the file has 196.
  f.statedCount = 3;
  add("count one past the records", f);
  f = TwoEmptyContainers();
  // Four times this count is 2^32, which wraps to 0 and would make the table seem to end at 20.
  f.statedCount = 0x40000000;  // 4N wraps in 32 bits
  add("count whose table wraps", f);
  f = TwoEmptyContainers();
  f.statedCount = obgl::kEffectFileMaxContainers + 1;
  // The large stated size keeps the count from being refused merely as too big for a 196-byte
  // file.
  f.statedSize = 0x7FFFFFFF;
  add("count above the bound", f);
  f = TwoEmptyContainers();
  f.statedSize = 12;
  add("stated size below the header", f);
  f = TwoEmptyContainers();
  // The table covers bytes 20 to 27, so this offset points at the table itself.
  f.offsetOverrides = {{0, 20}};
  add("first offset inside the table", f);
  f = TwoEmptyContainers();
  // Adding 84 to this offset wraps to 68 in 32 bits, so a check that only compares the wrapped end
  // with the file size would accept it.
  f.offsetOverrides = {{1, 0xFFFFFFF0u}};
  add("second offset past the end", f);
  f = TwoEmptyContainers();
  // The record would start at 192, inside the 196-byte file, with only 4 of its 84 bytes left.
  f.offsetOverrides = {{1, 28 + 2 * obgl::kEffectContainerRecordMinBytes - 4}};
  add("record running past the end", f);
  return frames;
}

TEST(EffectDataFile, CountOrOffsetsOutsideTheFileAreRefused) {
  for (const HostileFrame& frame : HostileFrames()) {
    // Nothing may stay allocated after either attempt, wherever in the load the refusal came.
    fixtures::EffectPool pool;
    EXPECT_EQ(LoadData(frame.bytes, pool.Allocator()), nullptr) << frame.name;
    UnsizedStream unsized(frame.bytes);
    EXPECT_EQ(CEffectData::Load(unsized, pool.Allocator()), nullptr) << frame.name;
    EXPECT_EQ(pool.LiveBlocks(), 0) << frame.name;
  }
}

TEST(EffectDataFile, HeaderFrameChecks) {
  // The smallest file with one container: header 20, table 4 and record 84, 108 bytes in all.
  obgl::S_EFFECT_DATA_HEADER header{obgl::kEffectFileMagic, obgl::kEffectFileVersion5200, 24 + 84,
                                    0x000F0000, 1};
  EXPECT_TRUE(header.FrameFits());
  // The option bits come from the upper half of the word: 0x000F0000 shifted down by 16 is 0xF.
  EXPECT_EQ(header.ObjectOptionBits(), 0xFu);
  EXPECT_EQ(header.TableEnd(), 24u);
  EXPECT_TRUE(header.ContainerFits(24));
  // At 23 the record would overlap the table, and at 25 it would end at 109, one past the file.
  EXPECT_FALSE(header.ContainerFits(23));
  EXPECT_FALSE(header.ContainerFits(25));
  header.totalSize = 24 + 83;
  EXPECT_FALSE(header.FrameFits());
  // With no containers the table is empty, so the 20-byte header alone is a complete file.
  header = {obgl::kEffectFileMagic, obgl::kEffectFileVersion5200, 20, 0, 0};
  EXPECT_TRUE(header.FrameFits());
}

}  // namespace
