// DibBitmap: layout, pixels, BMP files (valid and damaged), conversions and resampling.
#include "lib/owinsys/image/dib_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/owinsys/bmp_file_builder.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// Gives each pixel a value that tells where it came from: blue is 10x, green is 10y and red is x +
// y. After a crop, halving or canvas change, reading one pixel is enough to see which source
// pixels it was made from.
void Fill24(DibBitmap& b) {
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const uint8_t px[3] = {uint8_t(x * 10), uint8_t(y * 10), uint8_t(x + y)};
      b.SetPixelAt(x, y, px);
    }
}

TEST(DibBitmap, StridesAndHeaderSizes) {
  // A row is rounded up to a multiple of four bytes. Ten 24-bit pixels take 30 bytes and become
  // 32, while 33 one-bit pixels take 5 bytes and become 8.
  EXPECT_EQ(dib::Stride(10, 24), 32u);
  EXPECT_EQ(dib::Stride(10, 4), 8u);
  EXPECT_EQ(dib::Stride(33, 1), 8u);
  EXPECT_EQ(dib::Stride(3, 8), 4u);
  EXPECT_EQ(dib::Stride(0, 24), 0u);
  // An 8-bit image carries 256 table entries of four bytes after its 40-byte header; a 24-bit
  // image carries no table.
  EXPECT_EQ(dib::HeaderBlockSize(8), 40u + 1024u);
  EXPECT_EQ(dib::HeaderBlockSize(24), 40u);
  DibBitmap b;
  ASSERT_TRUE(b.Create(10, 3, 24));
  EXPECT_EQ(b.RowStride(), 32u);
  EXPECT_EQ(b.PaletteCount(), 0u);
  // A refused Create also drops the image that was there, so the object must not be used as if the
  // old picture remained.
  EXPECT_FALSE(b.Create(10, 3, 12));
  EXPECT_FALSE(b.HasImage());
}

TEST(DibBitmap, PixelZeroZeroIsInTheLastStoredRow) {
  DibBitmap b;
  ASSERT_TRUE(b.Create(2, 3, 8));
  uint8_t v = 7;
  ASSERT_TRUE(b.SetPixelAt(0, 0, &v));
  // Rows are stored bottom-up, so y = 0 of a three-row image is stored row 3 - 1 - 0 = 2. Code
  // that walks Bits() directly has to make the same turn.
  EXPECT_EQ(b.Bits()[2 * b.RowStride()], 7);
  uint8_t got = 0;
  EXPECT_TRUE(b.PixelAt(0, 0, &got));
  EXPECT_EQ(got, 7);
  EXPECT_FALSE(b.PixelAt(2, 0, &got));
  EXPECT_FALSE(b.PixelAt(0, -1, &got));
  DibBitmap nibbles;
  ASSERT_TRUE(nibbles.Create(3, 1, 4));
  uint8_t a = 0xA, c = 0x5;
  nibbles.SetPixelAt(0, 0, &a);
  nibbles.SetPixelAt(1, 0, &c);
  // The left pixel of a 4-bit pair is in the high half of the byte, so A followed by 5 gives 0xA5.
  EXPECT_EQ(nibbles.Bits()[0], 0xA5);
  EXPECT_EQ(nibbles.CountIndex(0xA), 1);
  // The row takes four bytes, or eight nibbles, but only three are pixels. The one match is the
  // untouched third pixel; the five padding nibbles are also zero and must not be counted.
  EXPECT_EQ(nibbles.CountIndex(0), 1);
  EXPECT_EQ(b.CountIndex(7), 1);
  DibBitmap wide;
  wide.Create(1, 1, 24);
  // Counting an index makes no sense for direct colours, so the answer is -1 and not a count of 0.
  EXPECT_EQ(wide.CountIndex(0), -1);
}

TEST(DibBitmap, BmpSaveAndLoadRoundTrip) {
  owtest::TempDir dir;
  DibBitmap b;
  ASSERT_TRUE(b.Create(7, 5, 24));
  Fill24(b);
  std::string path = dir.File("pic.bmp");
  ASSERT_TRUE(b.SaveBmp(path));
  EXPECT_TRUE(DibBitmap::IsBmpFile(path));
  std::string file = owtest::ReadFileText(path);
  // Seven 24-bit pixels take 21 bytes, padded to 24, so five rows make 120 and the file 174 bytes.
  // The comparison of the pixel blocks below covers the padding too.
  EXPECT_EQ(file.size(), 14u + 40u + 24u * 5u);
  DibBitmap back;
  ASSERT_TRUE(back.LoadBmp(path));
  EXPECT_EQ(back.Width(), 7);
  EXPECT_EQ(back.Height(), 5);
  EXPECT_EQ(std::memcmp(back.Bits(), b.Bits(), 24 * 5), 0);

  DibBitmap indexed;
  ASSERT_TRUE(indexed.Create(4, 4, 8));
  // A table entry is blue, green, red and a fourth byte, so this sets the red of entry 3.
  indexed.ColorTable()[4 * 3 + 2] = 200;
  uint8_t three = 3;
  indexed.SetPixelAt(1, 2, &three);
  ASSERT_TRUE(indexed.SaveBmp(path));
  DibBitmap again;
  ASSERT_TRUE(again.LoadBmp(path));
  EXPECT_EQ(again.PaletteCount(), 256u);
  EXPECT_EQ(again.ColorTable()[4 * 3 + 2], 200);
  uint8_t got = 0;
  again.PixelAt(1, 2, &got);
  EXPECT_EQ(got, 3);
  EXPECT_FALSE(DibBitmap().SaveBmp(path));
}

TEST(DibBitmap, DamagedHeadersAreRefusedBeforeUse) {
  owtest::TempDir dir;
  DibBitmap b;
  ASSERT_TRUE(b.Create(4, 4, 8));
  std::string path = dir.File("good.bmp");
  ASSERT_TRUE(b.SaveBmp(path));
  std::string good = owtest::ReadFileText(path);
  // Writes the value lowest byte first, as BMP fields are stored, whatever the byte order of the
  // machine. Offsets count from the start of the file, so they include the 14-byte file header.
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
  };
  // Each case damages one field of an otherwise good file, so a refusal can only come from that
  // field. The good file is 14 + 40 + 1024 + 16 = 1094 bytes long, which puts a pixel offset of
  // 5000 well past its end.
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"information header size not 40", 14, 12},
      {"negative height", 22, uint32_t(-4)},
      {"zero width", 18, 0},
      {"palette count above the depth's", 46, 257},
      {"width times bits overflows", 18, 0x7FFFFFFF},
      {"compressed", 30, 1},
      {"pixel data past the end", 10, 5000},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    put32(bad, c.at, c.value);
    std::string badPath = dir.File("bad.bmp");
    owtest::WriteFileBytes(badPath, bad);
    DibBitmap loaded;
    EXPECT_FALSE(loaded.LoadBmp(badPath)) << c.name;
    EXPECT_FALSE(loaded.HasImage()) << c.name;
  }
  // Thirty bytes end inside the information header, which would need 14 + 40 = 54.
  owtest::WriteFileBytes(dir.File("short.bmp"), good.substr(0, 30));
  DibBitmap loaded;
  EXPECT_FALSE(loaded.LoadBmp(dir.File("short.bmp")));
  // Here substr shortens the path, not the file contents, so the name no longer leads to the
  // bitmap.
  EXPECT_FALSE(DibBitmap::IsBmpFile(dir.File("short.bmp").substr(0, 3)));
}

TEST(DibBitmap, WidthWhoseRowsWouldWrapTheStrideIsRefused) {
  // 0x10000001 pixels of 4 bytes: a 32-bit stride would wrap to 4, and a 20-byte block
  // would pass for five rows.
  EXPECT_EQ(dib::Stride(0x10000001, 32), 0x40000004u);
  owtest::TempDir dir;
  fixtures::BmpContent content;
  // The wrap would come from counting bits: 0x10000001 * 32 is 0x200000020, of which 32 bits keep
  // only 0x20, or four bytes. Five such rows would need just the 20 bytes supplied below.
  content.width = 0x10000001;
  content.height = 5;
  content.bits = 32;
  content.pixels.assign(20, 0x5A);
  const std::vector<uint8_t> file = fixtures::BuildBmpFile(content);
  const std::string path = dir.File("wide.bmp");
  owtest::WriteFileBytes(path, std::string(file.begin(), file.end()));
  DibBitmap loaded;
  EXPECT_FALSE(loaded.LoadBmp(path));
  uint8_t pixel[4] = {};
  // The coordinates lie inside the claimed size, so a range check against that width and height
  // alone would let them through. They fail because the refused load left no image.
  EXPECT_FALSE(loaded.PixelAt(0x0FFFFFFF, 4, pixel));
  EXPECT_FALSE(loaded.SetPixelAt(0x0FFFFFFF, 4, pixel));
}

TEST(DibBitmap, PixelBlockLargerThanTheFileIsRefusedBeforeItIsAllocated) {
  owtest::TempDir dir;
  // A 4 x 4 image at 24 bits needs 4 rows of 12 bytes, 48 in all, so 47 is the closest miss. The
  // 1-bit case needs a row of 268,435,456 bytes and has 100.
  struct Case {
    int32_t width, height;
    uint16_t bits;
    size_t keep;  // pixel bytes the file holds
  } cases[] = {
      {4, 4, 24, 47},           // one byte short
      {16000, 16000, 32, 0},    // 1,024,000,000 bytes claimed by a 54-byte file
      {0x7FFFFFFF, 1, 1, 100},  // the widest 1-bit row
  };
  for (const Case& c : cases) {
    fixtures::BmpContent content;
    content.width = c.width;
    content.height = c.height;
    content.bits = c.bits;
    // Indexed depths get a full table, two entries for 1 bit, so that the refusal is caused by the
    // missing pixels and not by a short table.
    content.palette.assign(c.bits <= 8 ? 1u << c.bits : 0u, 0xFFFFFF);
    content.pixels.assign(c.keep, 1);
    content.writePixels = false;
    const std::vector<uint8_t> file = fixtures::BuildBmpFile(content);
    const std::string path = dir.File("claims.bmp");
    owtest::WriteFileBytes(path, std::string(file.begin(), file.end()));
    DibBitmap loaded;
    EXPECT_FALSE(loaded.LoadBmp(path)) << c.width;
    EXPECT_FALSE(loaded.HasImage()) << c.width;
  }
  fixtures::BmpContent whole;
  whole.width = 5;
  whole.height = 3;
  const std::vector<uint8_t> file = fixtures::BuildBmpFile(whole);
  owtest::WriteFileBytes(dir.File("whole.bmp"), std::string(file.begin(), file.end()));
  DibBitmap loaded;
  ASSERT_TRUE(loaded.LoadBmp(dir.File("whole.bmp")));
  uint8_t pixel[4] = {};
  ASSERT_TRUE(loaded.PixelAt(4, 0, pixel));
  // Rows are 16 bytes, so pixel (4, 0) starts at byte 2 * 16 + 4 * 3 = 44 of the block. Its
  // expected value is 44 * 7 + 3 = 311, which a byte holds as 55.
  EXPECT_EQ(pixel[0], uint8_t((2 * 16 + 12) * 7 + 3));  // the top row is stored last
}

TEST(DibBitmap, HalveAveragesBlocks) {
  DibBitmap b;
  ASSERT_TRUE(b.Create(5, 5, 24));
  Fill24(b);
  // The odd fifth row and column have no partner and are dropped, so 5 x 5 becomes 2 x 2.
  ASSERT_TRUE(b.Halve());
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 2);
  uint8_t px[3];
  b.PixelAt(1, 0, px);  // source block x 2..3, y 0..1
  // Blue is (20 + 30 + 20 + 30) / 4 = 25, green (0 + 0 + 10 + 10) / 4 = 5 and red (2 + 3 + 3 + 4)
  // / 4 = 3.
  EXPECT_EQ(px[0], 25);
  EXPECT_EQ(px[1], 5);
  EXPECT_EQ(px[2], 3);

  DibBitmap indexed;
  ASSERT_TRUE(indexed.Create(2, 2, 8));
  uint8_t* table = indexed.ColorTable();
  table[4 * 1 + 0] = 100;  // entry 1: blue 100
  table[4 * 2 + 0] = 60;   // entry 2: blue 60
  // Two pixels use entry 1 and two keep entry 0, which is black. The average has to be taken over
  // colours and then matched to the table: blue 50 is 10 away from entry 2 but 50 away from
  // entries 0 and 1.
  uint8_t one = 1;
  indexed.SetPixelAt(0, 0, &one);
  indexed.SetPixelAt(1, 0, &one);
  ASSERT_TRUE(indexed.Halve());  // average blue 50 is nearest entry 2
  uint8_t got = 0;
  indexed.PixelAt(0, 0, &got);
  EXPECT_EQ(got, 2);
}

TEST(DibBitmap, CropKeepsTheBottomHalf) {
  DibBitmap b;
  ASSERT_TRUE(b.Create(4, 4, 24));
  Fill24(b);
  // Crop counts the rectangle's rows from the bottom, unlike PixelAt. Rows 0 to 2 here are the
  // lower half of the picture, so the new top row is the old row 2 with green 20.
  ASSERT_TRUE(b.Crop(CRect(0, 0, 4, 2)));
  EXPECT_EQ(b.Height(), 2);
  uint8_t px[3];
  b.PixelAt(0, 0, px);
  EXPECT_EQ(px[1], 20);  // was row 2 from the top
  EXPECT_FALSE(b.Crop(CRect(0, 0, 5, 1)));
}

TEST(DibBitmap, DepthConversions) {
  DibBitmap b;
  ASSERT_TRUE(b.Create(2, 2, 16));
  // The argument is the depth wanted. A 16-bit image already at that depth succeeds unchanged,
  // while turning it into 24 bits is refused.
  EXPECT_TRUE(b.ConvertTo24(16));
  EXPECT_EQ(b.BitCount(), 16);
  EXPECT_FALSE(b.ConvertTo24(24));

  DibBitmap c;
  ASSERT_TRUE(c.Create(2, 2, 32));
  const uint8_t px[4] = {1, 2, 3, 4};
  c.SetPixelAt(1, 1, px);
  ASSERT_TRUE(c.ConvertTo24(24));
  uint8_t got[4] = {};
  c.PixelAt(1, 1, got);
  EXPECT_EQ(std::memcmp(got, px, 3), 0);
  ASSERT_TRUE(c.ConvertUp(32));
  c.PixelAt(1, 1, got);
  // Going down to 24 bits loses the fourth byte, and going up again fills it with 0, not with the
  // 4 it held at first.
  EXPECT_EQ(got[3], 0);
  EXPECT_FALSE(c.ConvertUp(24));

  DibBitmap n;
  ASSERT_TRUE(n.Create(3, 1, 4));
  n.ColorTable()[4 * 5 + 2] = 90;  // entry 5: red 90
  uint8_t five = 5;
  n.SetPixelAt(2, 0, &five);
  // The copy needs its own pixels and table, because it is converted first and the original must
  // still be a 4-bit image afterwards. Going to 8 bits keeps index 5; going to 24 looks it up and
  // gives red 90.
  DibBitmap n8(n);
  ASSERT_TRUE(n8.ConvertUp(8));
  n8.PixelAt(2, 0, got);
  EXPECT_EQ(got[0], 5);
  ASSERT_TRUE(n.ConvertUp(24));
  n.PixelAt(2, 0, got);
  EXPECT_EQ(got[2], 90);
}

TEST(DibBitmap, CanvasAndResize) {
  DibBitmap b;
  ASSERT_TRUE(b.Create(3, 3, 24));
  Fill24(b);
  // The canvas changes without scaling: the bottom row is cut off and the two new columns on the
  // right are zero.
  ASSERT_TRUE(b.ResizeCanvas(5, 2));
  uint8_t px[3];
  b.PixelAt(1, 1, px);  // top rows kept
  EXPECT_EQ(px[0], 10);
  EXPECT_EQ(px[1], 10);
  b.PixelAt(4, 0, px);
  EXPECT_EQ(px[0], 0);

  // In an image of one grey every weighted average is 80 again, so any difference comes from
  // truncation. This checks growing and shrinking without fixing the exact weights.
  DibBitmap flat;
  ASSERT_TRUE(flat.Create(4, 4, 24));
  const uint8_t grey[3] = {80, 80, 80};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) flat.SetPixelAt(x, y, grey);
  ASSERT_TRUE(flat.Resize(9, 7));
  EXPECT_EQ(flat.Width(), 9);
  flat.PixelAt(4, 3, px);
  EXPECT_NEAR(px[0], 80, 3);  // each weighted neighbour term is truncated
  ASSERT_TRUE(flat.Resize(2, 3));
  flat.PixelAt(1, 2, px);
  EXPECT_NEAR(px[2], 80, 3);
  // A single pixel has no neighbour to blend with, so shrinking to 1 x 1 and growing from it are
  // tried separately.
  ASSERT_TRUE(flat.Resize(1, 1));
  ASSERT_TRUE(flat.Resize(3, 1));
  EXPECT_EQ(flat.Width(), 3);
}

TEST(DibBitmap, CopyAndAlphaIntoA32BitTarget) {
  DibBitmap src;
  ASSERT_TRUE(src.Create(2, 1, 32));
  const uint8_t px[4] = {9, 8, 7, 200};
  src.SetPixelAt(1, 0, px);
  DibBitmap target;
  ASSERT_TRUE(target.Create(4, 4, 32));
  // Source pixel (1, 0) placed at offset (1, 2) lands on (2, 2), with its fourth byte copied too.
  ASSERT_TRUE(src.CopyInto(target, 1, 2));
  uint8_t got[4];
  target.PixelAt(2, 2, got);
  EXPECT_EQ(std::memcmp(got, px, 4), 0);
  // Here the source's fourth byte, 200, is what gets written, even over the blue byte, and the
  // source colours 9, 8, 7 are not used.
  ASSERT_TRUE(src.AlphaInto(target, 0, 0));
  target.PixelAt(1, 0, got);
  EXPECT_EQ(got[0], 200);
  EXPECT_EQ(got[3], 200);
  // Each byte is averaged on its own, (4 + 8 + 0 + 0) / 4 = 3, with nothing carried between them.
  EXPECT_EQ(dib::Average4(0x04040404, 0x08080808, 0, 0), 0x03030303u);
  EXPECT_EQ(dib::DivideRect(CRect(10, 20, 30, 40), 10), CRect(1, 2, 3, 4));
  // Scaled edges are truncated: 1.5 becomes 1 and 4.5 becomes 4.
  EXPECT_EQ(dib::ScaleRect(CRect(1, 2, 3, 4), 1.5), CRect(1, 3, 4, 6));
}

}  // namespace
