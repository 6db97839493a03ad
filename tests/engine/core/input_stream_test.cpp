// Input streams: over memory, through the interface defaults, and over engine files.
#include "engine/core/input_stream.h"

#include <gtest/gtest.h>

#include "tests/engine/fs/fs_test_support.h"

namespace obgl {
namespace {

TEST(ByteArrayInputStream, ReadsSkipsAndClampsToItsSize) {
  const uint8_t data[12] = {9, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CByteArrayInputStream stream;
  uint8_t byte = 0;
  EXPECT_EQ(stream.ReadByte(&byte), 0u);
  EXPECT_FALSE(stream.Open(nullptr, 0, 10));
  // Opens a window of ten bytes starting at data[2]; positions and sizes count from there, so the
  // first byte read is 0.
  ASSERT_TRUE(stream.Open(data, 2, 10));
  uint8_t out[8] = {};
  // The second argument is an offset into the destination: the values 0 to 3 land in out[1] to
  // out[4], and 10 - 4 = 6 bytes remain.
  EXPECT_EQ(stream.Read(out, 1, 4), 4u);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[4], 3);
  EXPECT_EQ(stream.BytesLeft(), 6u);
  EXPECT_EQ(stream.Skip(10), 6u);
  EXPECT_EQ(stream.BytesLeft(), 0u);
  EXPECT_EQ(stream.ReadByte(&byte), 0u);
  EXPECT_EQ(stream.Read(out, 0, 4), 0u);
  stream.SetPosition(100);
  EXPECT_EQ(stream.GetPosition(), 10u);
  stream.SetPosition(9);
  EXPECT_EQ(stream.ReadByte(&byte), 1u);
  EXPECT_EQ(byte, 9);
  EXPECT_FALSE(stream.Open(nullptr, 0, 3));
  EXPECT_EQ(stream.GetSize(), 10u);  // a refused open leaves the stream as it was
  stream.Close();
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_EQ(stream.GetPosition(), 0u);
}

// A stream that only knows how to read one byte relies on the interface's defaults.
class ThreeBytes final : public IInputStream {
 public:
  // Hands out 3, 2 and 1, then returns 0 and leaves the output untouched.
  uint32_t ReadByte(uint8_t* out) override {
    if (left_ == 0) return 0;
    *out = static_cast<uint8_t>(left_--);
    return 1;
  }

 private:
  int left_ = 3;
};

TEST(InputStream, DefaultsStopAtTheFirstFailure) {
  ThreeBytes skip;
  EXPECT_EQ(skip.Skip(5), 3u);
  ThreeBytes read;
  uint8_t out[5] = {};
  EXPECT_EQ(read.Read(out, 0, 5), 3u);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(read.BytesLeft(), IInputStream::kUnknownLength);
}

using SimpleFileInputStream = fstest::FsFixture;

TEST_F(SimpleFileInputStream, ReadsSeeksAndClosesTheFirstFileOnReopen) {
  const auto bytes = fstest::RandomBytes(5000, 12);
  folder_.Write("one.bin", bytes);
  folder_.Write("two.bin", fstest::RandomBytes(10, 13));
  CSimpleFileInputStream stream;
  ASSERT_TRUE(stream.Open("host:one.bin", 0, 2, 0));
  const uint64_t first = stream.GetHandle();
  EXPECT_EQ(fs_->GetOpenFlags(first), +FsOpen::Read);
  EXPECT_EQ(stream.GetSize(), 5000u);
  uint8_t out[16] = {};
  EXPECT_EQ(stream.Read(out, 2, 10), 10u);
  EXPECT_EQ(out[2], bytes[0]);
  EXPECT_EQ(stream.Skip(100), 100u);
  EXPECT_EQ(stream.GetPosition(), 110u);
  // Ten bytes read and 100 skipped put the position at 110, and 5000 - 110 = 4890 bytes remain.
  EXPECT_EQ(stream.BytesLeft(), 4890u);
  uint8_t byte = 0;
  EXPECT_EQ(stream.ReadByte(&byte), 1u);
  EXPECT_EQ(byte, bytes[110]);
  EXPECT_EQ(stream.SeekTo(111), 111u);  // no move: the position itself
  // A seek that moves returns the distance, here 3889, while the one before, which did not move,
  // returned the position. From 4000 a skip of 5000 is then cut to the 1000 bytes left.
  EXPECT_EQ(stream.SeekTo(4000), 4000u - 111u);
  EXPECT_EQ(stream.Skip(5000), 1000u);
  EXPECT_EQ(stream.ReadByte(&byte), 0u);

  CSimpleFileInputStream sub;
  // Opens a window of 50 bytes from byte 100 through the first file's handle, so it has to come
  // before the reopen below, which closes that handle.
  ASSERT_TRUE(sub.OpenSub(first, 100, 50, 0, 2));
  EXPECT_EQ(sub.GetSize(), 50u);
  EXPECT_EQ(sub.Read(out, 0, 16), 16u);
  EXPECT_EQ(out[0], bytes[100]);
  sub.Close();

  ASSERT_TRUE(stream.Open("host:two.bin", 0, 2, 0));
  EXPECT_EQ(fs_->GetStatus(first, nullptr), 0);  // the first file was closed
  EXPECT_EQ(stream.GetSize(), 10u);
  // A failed open has already given up the previous file: the handle is 0 and reads yield nothing.
  // The memory stream differs, as it keeps its old contents when an open is refused.
  EXPECT_FALSE(stream.Open("host:missing.bin", 0, 2, 0));
  EXPECT_EQ(stream.GetHandle(), 0u);
  EXPECT_EQ(stream.Read(out, 0, 4), 0u);
  EXPECT_EQ(stream.BytesLeft(), 0u);
}

}  // namespace
}  // namespace obgl
