/*
 * Runs CArchive over three kinds of storage: a caller's fixed buffer, a named file in the cloud
 * store, and a file object. Save tests write values and compare the stored bytes; load tests feed
 * bytes, some of them short or damaged, and check the values and the error count. A coded file is
 * written in the order open, write, Encode, Flush, and read in the order open, Decode, read. The
 * chunk memory pool and the store's injected fault are shared by the whole process, so a test that
 * sets one also resets it.
 */
#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "fixtures/save/temp_cloud.h"
#include "game/save/archive_services.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/store/store.h"

namespace {

std::vector<uint8_t> ReadCloud(const std::string& name) {
  const int32_t size = plat::store::GetFileSize(name);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0) plat::store::FileRead(name, bytes.data(), size);
  return bytes;
}

// ASSERT_TRUE needs a void function, and a failure leaves this helper, not the calling test.
void WriteCloud(const std::string& name, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(plat::store::FileWrite(name, bytes.data(), static_cast<int32_t>(bytes.size())));
}

// A pool that refuses every allocation after the first `budget` ones.
class CLimitedMemory final : public CArchiveMemory {
 public:
  explicit CLimitedMemory(int budget) : m_budget(budget) {}
  void* Alloc(size_t size) override {
    // With budget 1 the first call passes and the second gets null. Free gives nothing back to the
    // budget.
    if (m_budget-- <= 0) return nullptr;
    return std::malloc(size);
  }
  void Free(void* block) override { std::free(block); }

 private:
  int m_budget;
};

// Installs a pool for the archives of one scope. Declare it after the pool and before the
// archives: locals are destroyed in reverse, so the archives go first, while their pool is still
// installed.
class CScopedMemory {
 public:
  explicit CScopedMemory(CArchiveMemory* memory) { SetArchiveMemory(memory); }
  ~CScopedMemory() { SetArchiveMemory(nullptr); }
};

// Runs the body on a saving archive over 4096 bytes and returns just the bytes written, cut at the
// final position, so tests can compare them with a literal.
std::vector<uint8_t> SaveToBuffer(const std::function<void(CArchive&)>& body) {
  std::vector<uint8_t> buffer(4096);
  CArchive ar(34);
  EXPECT_TRUE(ar.OpenFixedBuffer(buffer.data(), static_cast<int32_t>(buffer.size()),
                                 CArchive::kModeSave, false));
  body(ar);
  EXPECT_EQ(ar.GetErrorCount(), 0);
  buffer.resize(static_cast<size_t>(ar.GetPosition()));
  return buffer;
}

std::vector<uint8_t> CompressibleBody(size_t size) {
  std::vector<uint8_t> body(size);
  // Runs of 300 equal bytes, counting 0 to 6 and starting over at byte 2100; such data packs well.
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>((i / 300) % 7);
  return body;
}

// The stored length counts the NUL: "abc" gives 4 and then four bytes. An empty string gives
// length 0 and no NUL at all, so four bytes in total.
TEST(Archive, StringFormStoresLengthWithNul) {
  std::string abc = "abc";
  std::string empty;
  EXPECT_EQ(SaveToBuffer([&](CArchive& ar) { ar.TransferString(abc); }),
            (std::vector<uint8_t>{4, 0, 0, 0, 0x61, 0x62, 0x63, 0}));
  EXPECT_EQ(SaveToBuffer([&](CArchive& ar) { ar.TransferString(empty); }),
            (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(Archive, StringWithBadStoredLengthIsOneError) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // 0xFFFFFFFB is -5, and 9 is more than the four bytes left. 0x7FFFFFFF would overflow a signed
  // 32-bit sum with position 4, where the text starts. Each case must count one error, with no
  // second one for the text.
  const Case cases[] = {
      {"negative length", {0xFB, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 0}},
      {"length past the end", {9, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"fewer than four bytes", {1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    CArchive ar(34);
    ar.OpenFixedBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), CArchive::kModeLoad,
                       false);
    std::string text = "previous";
    EXPECT_FALSE(ar.TransferString(text)) << c.what;
    EXPECT_EQ(ar.GetErrorCount(), 1) << c.what;
    // A bad length empties the old text. When the length itself can't be read, the content isn't
    // checked.
    EXPECT_TRUE(text.empty() || c.bytes.size() < 4) << c.what;
  }
}

TEST(Archive, StringsRoundTripIncludingLongOnes) {
  const std::string longText(5000, 'x');
  std::vector<uint8_t> buffer(8192);
  {
    CArchive ar(34);
    ar.OpenFixedBuffer(buffer.data(), 8192, CArchive::kModeSave, false);
    std::string a = "hello";
    std::string b = longText;
    std::string c;
    ar.TransferString(a);
    ar.TransferString(b);
    ar.TransferString(c);
    ASSERT_EQ(ar.GetErrorCount(), 0);
  }
  CArchive ar(34);
  ar.OpenFixedBuffer(buffer.data(), 8192, CArchive::kModeLoad, false);
  std::string a, b, c = "x";
  EXPECT_TRUE(ar.TransferString(a));
  EXPECT_TRUE(ar.TransferString(b));
  EXPECT_TRUE(ar.TransferString(c));
  EXPECT_EQ(a, "hello");
  EXPECT_EQ(b, longText);
  EXPECT_EQ(c, "");
}

TEST(Archive, RunsOnAnEnginePoolWithTag43) {
  fixtures::CTempCloud cloud;
  std::vector<uint8_t> block(4 * 1024 * 1024);
  obgl::CMemoryAllocator pool;
  ASSERT_TRUE(pool.Initialize(block.data(), block.size(), 4, 4, 16));
  CEngineArchiveMemory memory(pool);
  CScopedMemory scoped(&memory);
  {
    CArchive ar(34);
    ASSERT_TRUE(ar.Open("pool.h07", CArchive::kModeSave, false));
    // Open already takes the first chunk from the pool, before a byte is written.
    EXPECT_GE(pool.GetUsedSizeByTag(43), 512000u);
    const std::vector<uint8_t> body = CompressibleBody(600000);
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_TRUE(ar.Encode(0));
    ASSERT_TRUE(ar.Flush());
  }
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("pool.h07", CArchive::kModeLoad, false));
  ASSERT_TRUE(ar.Decode());
  EXPECT_EQ(ar.GetRemaining(), 600000);
  // The pool is detached while ar still exists, so its blocks must be handed back here. The zero
  // count for tag 43 also covers the saving archive, destroyed above.
  ar.Close();
  ar.FreeChunks();
  EXPECT_EQ(pool.GetUsedSizeByTag(43), 0u);
  pool.Detach();
}

TEST(Archive, ExactChunkFillStoresWholeChunk) {
  fixtures::CTempCloud cloud;
  std::vector<uint8_t> data(512000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("exact.h07", CArchive::kModeSave, false));
  ASSERT_TRUE(ar.WriteBytes(data.data(), 512000));
  EXPECT_EQ(ar.GetPosition(), 512000);
  ASSERT_TRUE(ar.Flush());
  EXPECT_EQ(ReadCloud("exact.h07"), data);
  EXPECT_TRUE(ar.GetName().empty());
}

TEST(Archive, ChunksJoinInOrderAcrossBoundaries) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  // Chunks of 100 bytes hold 25 values each, so 4000 bytes need 40 chunks. Close stores the file
  // here, just as Flush does in other tests.
  ASSERT_TRUE(ar.Open("chunks.h07", CArchive::kModeSave, false, 100));
  std::vector<uint8_t> expected;
  for (int32_t i = 0; i < 1000; ++i) {
    ar.Transfer(i);
    const auto* p = reinterpret_cast<const uint8_t*>(&i);
    expected.insert(expected.end(), p, p + 4);
  }
  EXPECT_EQ(ar.GetPosition(), 4000);
  ASSERT_TRUE(ar.Close());
  EXPECT_EQ(ReadCloud("chunks.h07"), expected);
}

TEST(Archive, EmptySaveStoresNothingAndSucceeds) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("empty.h07", CArchive::kModeSave, false));
  // Nothing to write counts as success, yet no file is created; a caller can't take true as proof
  // that the file exists.
  EXPECT_TRUE(ar.Flush());
  EXPECT_FALSE(plat::store::FileExists("empty.h07"));
}

TEST(Archive, OpenWhileNameSetFails) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("first.h07", CArchive::kModeSave, false));
  EXPECT_FALSE(ar.Open("second.h07", CArchive::kModeSave, false));
  EXPECT_EQ(ar.GetName(), "first.h07");
}

TEST(Archive, LoadOfMissingOrEmptyFileFailsAndLeavesArchiveClosed) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  // One archive serves all the opens. A failed load has to leave the name empty, or the next Open
  // would be refused as in OpenWhileNameSetFails.
  EXPECT_FALSE(ar.Open("missing.h07", CArchive::kModeLoad, false));
  EXPECT_TRUE(ar.GetName().empty());
  WriteCloud("zero.h07", {});
  EXPECT_FALSE(ar.Open("zero.h07", CArchive::kModeLoad, false));
  WriteCloud("ok.h07", {1, 2, 3});
  EXPECT_TRUE(ar.Open("ok.h07", CArchive::kModeLoad, false));
}

TEST(Archive, ShortCloudReadIsAFailedOpen) {
  fixtures::CTempCloud cloud;
  WriteCloud("short.h07", std::vector<uint8_t>(100, 1));
  // The fault goes in after the file is written and must come out again before the second Open,
  // which then gets all 100 bytes.
  plat::store::InjectFault(plat::store::Fault::ShortRead);
  CArchive ar(34);
  EXPECT_FALSE(ar.Open("short.h07", CArchive::kModeLoad, false));
  plat::store::InjectFault(plat::store::Fault::None);
  EXPECT_TRUE(ar.Open("short.h07", CArchive::kModeLoad, false));
  EXPECT_EQ(ar.GetRemaining(), 100);
}

TEST(Archive, TruncatedLoadCountsOneErrorAndReadsZerosAfter) {
  std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0};
  CArchive ar(34);
  ar.OpenFixedBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), CArchive::kModeLoad, false);
  int32_t a = -1, b = -1, c = -1;
  int16_t d = -1;
  ar.Transfer(a);
  ar.Transfer(b);  // overrun: untouched
  ar.Transfer(d);  // fits, but reads zero after the error
  ar.Transfer(c);  // overrun again
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(d, 0);
  // After the first error two bytes are left and d fits them, so it reads zero without adding an
  // error; c doesn't fit, which brings the count to 2.
  EXPECT_EQ(ar.GetErrorCount(), 2);
  std::string s = "x";
  ar.TransferString(s);
  EXPECT_TRUE(s.empty());
}

TEST(Archive, ArrayTransferStopsAtFirstErrorAndZeroFillsTheRest) {
  std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0, 0, 0};
  CArchive ar(34);
  ar.OpenFixedBuffer(bytes.data(), 8, CArchive::kModeLoad, false);
  int32_t values[4] = {9, 9, 9, 9};
  // Eight bytes serve two values and the third overruns. The array stops reading there, so the
  // fourth adds no error, unlike separate Transfer calls, where a later overrun counts again.
  ar.TransferArray(values);
  EXPECT_EQ(ar.GetErrorCount(), 1);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 9);  // the overrun leaves its target untouched
  EXPECT_EQ(values[3], 0);
}

TEST(Archive, WriteAfterErrorDoesNothing) {
  uint8_t buffer[6] = {};
  CArchive ar(34);
  ar.OpenFixedBuffer(buffer, 6, CArchive::kModeSave, false);
  int32_t v = 0x01020304;
  EXPECT_TRUE(ar.WriteBytes(&v, 4));
  EXPECT_FALSE(ar.WriteBytes(&v, 4));  // past the fixed buffer
  EXPECT_EQ(ar.GetErrorCount(), 1);
  int16_t w = 7;
  // Two bytes would still fit at offset 4, but a standing error refuses further writes, and the
  // refusal isn't counted.
  EXPECT_FALSE(ar.WriteBytes(&w, 2));
  EXPECT_EQ(ar.GetErrorCount(), 1);
}

TEST(Archive, FixedBufferFilledExactlySucceeds) {
  uint8_t buffer[8] = {};
  CArchive ar(34);
  ar.OpenFixedBuffer(buffer, 8, CArchive::kModeSave, false);
  int64_t v = 0x0102030405060708;
  EXPECT_TRUE(ar.WriteBytes(&v, 8));
  EXPECT_EQ(ar.GetPosition(), 8);
  EXPECT_EQ(ar.GetErrorCount(), 0);
}

TEST(Archive, NoMemoryForChunkIsAnError) {
  fixtures::CTempCloud cloud;
  CLimitedMemory memory(1);
  CScopedMemory scoped(&memory);
  CArchive ar(34);
  // Open uses up the one allowed block for its 8-byte chunk, so the 16-byte write fails when it
  // needs a second.
  ASSERT_TRUE(ar.Open("nomem.h07", CArchive::kModeSave, false, 8));
  uint8_t data[16] = {};
  EXPECT_FALSE(ar.WriteBytes(data, 16));
  EXPECT_EQ(ar.GetErrorCount(), 1);
}

TEST(Archive, ByteSwapReversesStoredBytesAndRoundTrips) {
  uint8_t buffer[16] = {};
  {
    CArchive ar(34);
    ar.OpenFixedBuffer(buffer, 16, CArchive::kModeSave, false);
    ar.SetByteSwap(true);
    uint16_t v = 0x1234;
    uint32_t w = 0xA1B2C3D4;
    // 0x1234 would lie as 34 12 in little-endian order; swapped it is 12 34. The second value
    // follows at offset 2 with no padding.
    ar.Transfer(v);
    ar.Transfer(w);
  }
  EXPECT_EQ(buffer[0], 0x12);
  EXPECT_EQ(buffer[1], 0x34);
  EXPECT_EQ(buffer[2], 0xA1);
  EXPECT_EQ(buffer[5], 0xD4);
  CArchive ar(34);
  ar.OpenFixedBuffer(buffer, 16, CArchive::kModeLoad, false);
  // The setting isn't part of the data, so the loading archive has to be told again.
  ar.SetByteSwap(true);
  uint16_t v = 0;
  uint32_t w = 0;
  ar.Transfer(v);
  ar.Transfer(w);
  EXPECT_EQ(v, 0x1234);
  EXPECT_EQ(w, 0xA1B2C3D4u);
}

TEST(Archive, ByteSwappedScalarSplitOverChunksStaysWhole) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("split.h07", CArchive::kModeSave, false, 3));
  ar.SetByteSwap(true);
  uint32_t w = 0x01020304;
  // The value has to be swapped before it is split over 3-byte chunks. Swapping the pieces of 3
  // and 1 bytes would change nothing, since SwapBytes leaves three bytes alone, and the file would
  // hold 4, 3, 2, 1.
  ar.Transfer(w);
  ASSERT_TRUE(ar.Close());
  EXPECT_EQ(ReadCloud("split.h07"), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(Archive, ArrayTransferEqualsElementByElement) {
  for (bool swap : {false, true}) {
    uint16_t values[3] = {0x0102, 0x0304, 0x0506};
    uint8_t bulk[16] = {};
    uint8_t single[16] = {};
    {
      CArchive ar(34);
      ar.OpenFixedBuffer(bulk, 16, CArchive::kModeSave, false);
      ar.SetByteSwap(swap);
      ar.TransferArray(values);
    }
    {
      CArchive ar(34);
      ar.OpenFixedBuffer(single, 16, CArchive::kModeSave, false);
      ar.SetByteSwap(swap);
      for (uint16_t& v : values) ar.Transfer(v);
    }
    // All 16 bytes are compared, so a write past the six used bytes by just one of the two ways
    // would show as well.
    EXPECT_EQ(std::memcmp(bulk, single, 16), 0) << swap;
    EXPECT_EQ(bulk[0], swap ? 0x01 : 0x02);
    uint16_t back[3] = {};
    CArchive ar(34);
    ar.OpenFixedBuffer(bulk, 16, CArchive::kModeLoad, false);
    ar.SetByteSwap(swap);
    ar.TransferArray(back);
    EXPECT_EQ(back[2], 0x0506) << swap;
  }
}

TEST(Archive, SwapBytesTable) {
  uint8_t two[2] = {1, 2};
  uint8_t four[4] = {1, 2, 3, 4};
  uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t three[3] = {1, 2, 3};
  CArchive::SwapBytes(two, 2);
  CArchive::SwapBytes(four, 4);
  CArchive::SwapBytes(eight, 8);
  CArchive::SwapBytes(three, 3);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(four[0], 4);
  EXPECT_EQ(four[3], 1);
  EXPECT_EQ(eight[0], 8);
  EXPECT_EQ(eight[7], 1);
  EXPECT_EQ(three[0], 1);
  for (int n : {1, 2, 4, 8}) EXPECT_TRUE(CArchive::IsScalarSize(n));
  for (int n : {0, 3, 5, 16}) EXPECT_FALSE(CArchive::IsScalarSize(n));
}

TEST(Archive, EncodeAfterPrefixAndDecodeReadBack) {
  fixtures::CTempCloud cloud;
  std::vector<uint8_t> prefix(374);
  for (size_t i = 0; i < prefix.size(); ++i) prefix[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> body = CompressibleBody(1100000);
  {
    CArchive ar(34);
    ASSERT_TRUE(ar.Open("coded.h07", CArchive::kModeSave, false));
    ar.WriteBytes(prefix.data(), 374);
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    // Encoding starts at offset 374 and leaves the prefix plain. The 1100374 bytes are more than
    // two chunks of 512000, so the body crosses chunk borders.
    ASSERT_TRUE(ar.Encode(374));
    EXPECT_LT(ar.GetPosition(), 374 + static_cast<int32_t>(body.size()));
    ASSERT_TRUE(ar.Flush());
  }
  const std::vector<uint8_t> stored = ReadCloud("coded.h07");
  ASSERT_GT(stored.size(), 374u + 4);
  EXPECT_EQ(std::memcmp(stored.data(), prefix.data(), 374), 0);
  EXPECT_EQ(std::memcmp(stored.data() + 374, kCodecMagic, 4), 0);

  CArchive ar(34);
  ASSERT_TRUE(ar.Open("coded.h07", CArchive::kModeLoad, false));
  std::vector<uint8_t> readPrefix(374);
  ar.ReadBytes(readPrefix.data(), 374);
  // Decode works from the current position, so the plain prefix must be read first.
  ASSERT_TRUE(ar.Decode());
  std::vector<uint8_t> readBody(body.size());
  EXPECT_EQ(ar.ReadBytes(readBody.data(), static_cast<int32_t>(readBody.size())),
            static_cast<int32_t>(body.size()));
  EXPECT_EQ(readPrefix, prefix);
  EXPECT_EQ(readBody, body);
  EXPECT_EQ(ar.GetRemaining(), 0);
  EXPECT_EQ(ar.GetErrorCount(), 0);
}

TEST(Archive, DecodeOfPlainBodyReadsItAsItIs) {
  std::vector<uint8_t> bytes = {7, 0, 0, 0, 1, 2, 3, 4};
  CArchive ar(34);
  ar.OpenFixedBuffer(bytes.data(), 8, CArchive::kModeLoad, false);
  int32_t a = 0, b = 0;
  ar.Transfer(a);
  // The bytes at position 4 don't start with the codec magic, so Decode succeeds, changes nothing,
  // and the next value is read as stored.
  ASSERT_TRUE(ar.Decode());
  ar.Transfer(b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 0x04030201);
}

TEST(Archive, IncompressibleBodyIsStoredPlainAndReadsBack) {
  fixtures::CTempCloud cloud;
  std::vector<uint8_t> body(200000);
  std::mt19937 random(7);
  for (auto& b : body) b = static_cast<uint8_t>(random());
  body[0] = 0;  // not the codec magic
  {
    CArchive ar(34);
    ASSERT_TRUE(ar.Open("noise.h07", CArchive::kModeSave, false));
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    // Encode returns true even when packing doesn't pay and the body stays plain. The file then
    // has no header, and Decode accepts it because the magic is absent.
    ASSERT_TRUE(ar.Encode(0));
    ASSERT_TRUE(ar.Flush());
  }
  EXPECT_EQ(ReadCloud("noise.h07"), body);
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("noise.h07", CArchive::kModeLoad, false));
  ASSERT_TRUE(ar.Decode());
  std::vector<uint8_t> read(body.size());
  ar.ReadBytes(read.data(), static_cast<int32_t>(read.size()));
  EXPECT_EQ(read, body);
}

TEST(Archive, EncodeOfEmptyBodyFailsAndKeepsData) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("prefix.h07", CArchive::kModeSave, false));
  int32_t v = 5;
  ar.Transfer(v);
  // 4 is the end of the data and 5 lies past it, so neither leaves a body to encode. The calls
  // fail, but the four bytes stay and can still be flushed.
  EXPECT_FALSE(ar.Encode(4));
  EXPECT_FALSE(ar.Encode(5));
  EXPECT_EQ(ar.GetPosition(), 4);
  ASSERT_TRUE(ar.Flush());
  EXPECT_EQ(ReadCloud("prefix.h07"), (std::vector<uint8_t>{5, 0, 0, 0}));
}

TEST(Archive, DecodeOnAFixedBufferOwnsTheExpandedData) {
  fixtures::CTempCloud cloud;
  const std::vector<uint8_t> body = CompressibleBody(50000);
  std::vector<uint8_t> stored;
  {
    CArchive ar(34);
    ASSERT_TRUE(ar.Open("fixed.h07", CArchive::kModeSave, false));
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_TRUE(ar.Encode(0));
    ASSERT_TRUE(ar.Flush());
    stored = ReadCloud("fixed.h07");
  }
  ASSERT_LT(stored.size(), body.size());
  CArchive ar(34);
  ar.OpenFixedBuffer(stored.data(), static_cast<int32_t>(stored.size()), CArchive::kModeLoad,
                     false);
  // The expanded 50000 bytes don't fit the smaller source buffer, so the archive reads on from
  // memory of its own.
  ASSERT_TRUE(ar.Decode());
  std::vector<uint8_t> read(body.size());
  EXPECT_EQ(ar.ReadBytes(read.data(), static_cast<int32_t>(read.size())),
            static_cast<int32_t>(body.size()));
  EXPECT_EQ(read, body);
}

TEST(Archive, DecodeOfCorruptBodyFails) {
  std::vector<uint8_t> bytes(300, 0);
  std::memcpy(bytes.data(), kCodecMagic, 4);
  bytes[8] = 99;  // compressed size disagrees with the data
  CArchive ar(34);
  ar.OpenFixedBuffer(bytes.data(), 300, CArchive::kModeLoad, false);
  // With the magic present the body is taken as coded, so a header that doesn't fit is a failure
  // rather than plain data.
  EXPECT_FALSE(ar.Decode());
}

// The process heap as the archive pool, remembering the largest block asked for.
class CRecordingMemory final : public CArchiveMemory {
 public:
  void* Alloc(size_t size) override {
    m_largest = std::max(m_largest, size);
    // malloc(0) may return null, which a caller could take for a failed allocation.
    return std::malloc(size == 0 ? 1 : size);
  }
  void Free(void* block) override { std::free(block); }
  size_t Largest() const { return m_largest; }

 private:
  size_t m_largest = 0;
};

TEST(Archive, DecodeOfAHeaderClaimingGigabytesFailsWithoutAllocatingThem) {
  fixtures::CTempCloud cloud;
  std::vector<uint8_t> stored;
  {
    CArchive ar(34);
    ASSERT_TRUE(ar.Open("claim.h07", CArchive::kModeSave, false));
    const std::vector<uint8_t> body = CompressibleBody(20000);
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_TRUE(ar.Encode(0));
    ASSERT_TRUE(ar.Flush());
    stored = ReadCloud("claim.h07");
  }
  struct Case {
    const char* name;
    uint32_t unpacked;
  };
  // Bytes 4 to 7 hold the unpacked size. Only they are changed, so the stream behind them stays
  // valid. The first two sizes are negative when read as int32, so a signed upper limit alone
  // would let them through.
  for (const Case& c :
       {Case{"4 GiB", 0xFFFFFFFFu}, Case{"2 GiB", 0x80000000u},
        Case{"200 times the stream", 200u * static_cast<uint32_t>(stored.size())}}) {
    std::vector<uint8_t> bytes = stored;
    for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = uint8_t(c.unpacked >> (8 * i));
    CRecordingMemory memory;
    CScopedMemory scope(&memory);
    CArchive ar(34);
    ar.OpenFixedBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), CArchive::kModeLoad,
                       false);
    EXPECT_FALSE(ar.Decode()) << c.name;
    // The limit of 1 MiB leaves room for a normal 512000-byte chunk, but not for the claimed
    // gigabytes.
    EXPECT_LT(memory.Largest(), 1u << 20) << c.name;
  }
}

TEST(Archive, FileObjectRoundTrip) {
  fixtures::CTempFolder folder;
  const std::string path = folder.Path() + "/edit.dat";
  {
    CFileObject file;
    ASSERT_TRUE(file.Open(path, file_open_mode::kWrite | file_open_mode::kCreate));
    CArchive ar(0);
    ASSERT_TRUE(ar.OpenFile(&file, CArchive::kModeSave, false));
    std::string name = "Oda";
    int32_t year = 1560;
    ar.TransferString(name);
    ar.Transfer(year);
    ASSERT_TRUE(ar.Close());
  }
  CFileObject file;
  ASSERT_TRUE(file.Open(path, file_open_mode::kRead));
  // The length takes 4 bytes, "Oda" with its NUL 4, and the year 4, which makes 12.
  EXPECT_EQ(file.GetSize(), 12);
  CArchive ar(0);
  ASSERT_TRUE(ar.OpenFile(&file, CArchive::kModeLoad, false));
  EXPECT_EQ(file.Tell(), 0);
  std::string name;
  int32_t year = 0;
  ar.TransferString(name);
  ar.Transfer(year);
  EXPECT_EQ(name, "Oda");
  EXPECT_EQ(year, 1560);
  EXPECT_TRUE(ar.Close());
}

TEST(Archive, OpenFileRefusesMissingFileObject) {
  CArchive ar(0);
  EXPECT_FALSE(ar.OpenFile(nullptr, CArchive::kModeLoad, false));
  CFileObject closed;
  EXPECT_FALSE(ar.OpenFile(&closed, CArchive::kModeLoad, false));
}

TEST(Archive, ResetClearsErrorsForReuse) {
  fixtures::CTempCloud cloud;
  CArchive ar(34);
  ASSERT_TRUE(ar.Open("reuse.h07", CArchive::kModeSave, false, 16));
  uint8_t data[40] = {1};
  ar.WriteBytes(data, 40);
  ar.CountError();
  // Reset drops the 40 bytes, held in three 16-byte chunks, and the error, which would otherwise
  // refuse the next write. The name survives, so Flush still reaches reuse.h07 and stores just the
  // four new bytes.
  ar.Reset();
  EXPECT_EQ(ar.GetErrorCount(), 0);
  EXPECT_EQ(ar.GetPosition(), 0);
  int32_t v = 9;
  ar.Transfer(v);
  ASSERT_TRUE(ar.Flush());
  EXPECT_EQ(ReadCloud("reuse.h07"), (std::vector<uint8_t>{9, 0, 0, 0}));
}

}  // namespace
