/*
 * Checks the tools' bitmap pictures, sprites and palettes by writing known pixels and reading
 * single bytes back. GetPixelAddress counts rows from the top whatever the row order, while Bits
 * gives the rows as stored, so a picture's look and its memory layout can be checked apart. Files
 * pass through a scratch folder that the fixture makes before a test and removes after it. Some
 * tests load into a picture that already holds pixels, to show what a refused or short file leaves
 * behind. The resource folder and the headless services are shared by the process, so the tests
 * that use them reset them at the end.
 */
#include "apps/tool_common/dib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/apps/convert_files.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/owinsys/bmp_file_builder.h"
#include "platform/toolui/services.h"

namespace h07tool {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class DibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders of tests running side by side apart, so
    // one test's TearDown cannot remove another's files.
    folder_ = fs::temp_directory_path() /
              ("hz_dib_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const fs::path path = folder_ / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the caller gets the path to load. An existing file of the same name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
  // Builds the file image in memory. Both calls append to the same buffer, so the header has to go
  // first for the rows to land behind it.
  Bytes WrittenBytes(const CDIB& picture) {
    Bytes out;
    picture.WriteHeader(out);
    picture.WriteBits(out);
    return out;
  }
  fs::path folder_;
};

// A 32-bit picture whose pixel (x, y) is blue x, green y, red 9, alpha x + y.
void FillNumbered(CDIB& picture) {
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x) {
      // Needs a 32-bit picture, since four bytes are written for each pixel. Coordinates above 255
      // would wrap in the byte casts; the pictures here are far smaller.
      uint8_t* p = picture.GetPixelAddress(x, y);
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 9;
      p[3] = uint8_t(x + y);
    }
}

TEST_F(DibTest, TopDownAndBottomUpCopiesWriteTheSameFile) {
  CDIB bottomUp, topDown;
  ASSERT_TRUE(bottomUp.Create(5, 3, RowOrder::BottomUp, nullptr, 32));
  ASSERT_TRUE(topDown.Create(5, 3, RowOrder::TopDown, nullptr, 32));
  FillNumbered(bottomUp);
  FillNumbered(topDown);
  // The same pixels lie in memory in opposite row order: 5 x 3 pixels of 4 bytes make 60 bytes,
  // starting with row 2 in one picture and row 0 in the other.
  EXPECT_NE(std::memcmp(bottomUp.Bits(), topDown.Bits(), 60), 0);
  const Bytes file = WrittenBytes(bottomUp);
  EXPECT_EQ(file, WrittenBytes(topDown));
  // 14 bytes of file header and 40 of picture header come before the 60 bytes of rows.
  ASSERT_EQ(file.size(), 54u + 60u);
  EXPECT_EQ(file[0], 'B');
  // The size field is little-endian and 114 fits its lowest byte, so one byte is enough to check.
  EXPECT_EQ(file[2], 114);  // file size
  EXPECT_EQ(file[10], 54);  // rows' offset
  EXPECT_EQ(file[54], 0);   // the bottom row first: pixel (0, 2)
  EXPECT_EQ(file[55], 2);
  // What is written reads back to the same pixels.
  CDIB read;
  const std::string path = WriteFile("written.bmp", file);
  ASSERT_TRUE(read.LoadFile(path));
  EXPECT_FALSE(read.TopDown());
  EXPECT_EQ(read.GetPixelAddress(4, 0)[0], 4);
  EXPECT_EQ(read.GetPixelAddress(4, 0)[1], 0);
  // Alpha is x + y = 4 here, so the fourth byte also survives the trip through the file.
  EXPECT_EQ(read.GetPixelAddress(4, 0)[3], 4);
}

TEST_F(DibTest, FillZeroIsBlankAndOneAlphaByteIsNot) {
  CDIB picture;
  ASSERT_TRUE(picture.Create(7, 4, RowOrder::BottomUp, nullptr, 32));
  picture.Fill(0x80112233u);
  EXPECT_EQ(picture.GetPixelAddress(6, 3)[0], 0x11);  // 0xAABBGGRR: blue first
  EXPECT_EQ(picture.GetPixelAddress(6, 3)[2], 0x33);
  EXPECT_EQ(picture.GetPixelAddress(6, 3)[3], 0x80);
  picture.Fill(0);
  EXPECT_TRUE(picture.IsBlank());
  // Only an alpha byte changes and the colour stays black, so IsBlank has to look at all four
  // bytes of a pixel.
  picture.GetPixelAddress(3, 2)[3] = 1;
  EXPECT_FALSE(picture.IsBlank());
}

TEST_F(DibTest, FillAtEachDepth) {
  struct Case {
    int32_t bits;
    Bytes first;
  };
  // The colour is blue 0x33, green 0x22, red 0x11. At 16 bits each channel keeps its top five
  // bits, 6, 4 and 2, which pack to 2 x 1024 + 4 x 32 + 6 = 0x0886, stored low byte first. At 8
  // bits and below the first byte is the colour's low byte, 0x11.
  for (const Case& c : {Case{24, {0x33, 0x22, 0x11}}, Case{16, {0x86, 0x08}}, Case{8, {0x11}},
                        Case{4, {0x11}}, Case{1, {0x11}}}) {
    CDIB picture;
    ASSERT_TRUE(picture.Create(3, 2, RowOrder::TopDown, nullptr, c.bits));
    picture.Fill(0x00332211u);
    EXPECT_EQ(Bytes(picture.Bits(), picture.Bits() + c.first.size()), c.first) << c.bits;
  }
}

// Two source pixels A and B at each depth, with a colour table for the indexed ones.
struct CopySource {
  int32_t bits;
  Bytes row;
  // Pixel A as a number, the form in which CopyBits takes its key. At 24 and 32 bits the first
  // byte in memory is the highest of the number; at 16 bits it is the lowest; for indexed pictures
  // the key is the index, not the colour.
  int64_t keyOfA;
};
// At 4 bits the left pixel is the high half of the byte, so 0x12 holds A = 1 and B = 2. The 16-bit
// B, 0x1882, has blue 2, green 4 and red 6, which times 8 are the 0x10, 0x20 and 0x30 of the
// 24-bit B.
const CopySource kCopySources[] = {
    {4, {0x12}, 1},
    {8, {0x01, 0x02}, 1},
    {16, {0x21, 0x04, 0x82, 0x18}, 0x0421},
    {24, {0x01, 0x02, 0x03, 0x10, 0x20, 0x30}, 0x010203},
    {32, {0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40}, 0x01020304},
};

TEST_F(DibTest, CopyBitsFollowsTheRuleOfEachPairOfDepths) {
  struct Case {
    int32_t from, to;
    Bytes withoutKey;  // the destination row after copying A and B onto 0xEE bytes
    Bytes withKey;     // after copying with A's value as the key
  };
  // Going down to 16 bits drops the low three bits of each channel, so A's 1, 2, 3 become 0 while
  // B gives 0x1882. Going up multiplies by 8, so the 16-bit A, all ones, becomes 8, 8, 8. With the
  // key A is skipped: from 4 to 4 bits the high half keeps its E and only the low half becomes 2,
  // hence 0xE2.
  const Case cases[] = {
      {4, 4, {0x12}, {0xE2}},
      {4, 16, {0x00, 0x00, 0x82, 0x18}, {0xEE, 0xEE, 0x82, 0x18}},
      {4, 24, {1, 2, 3, 0x10, 0x20, 0x30}, {0xEE, 0xEE, 0xEE, 0x10, 0x20, 0x30}},
      {8, 8, {1, 2}, {0xEE, 2}},
      {8, 16, {0x00, 0x00, 0x82, 0x18}, {0xEE, 0xEE, 0x82, 0x18}},
      {8, 24, {1, 2, 3, 0x10, 0x20, 0x30}, {0xEE, 0xEE, 0xEE, 0x10, 0x20, 0x30}},
      {16, 16, {0x21, 0x04, 0x82, 0x18}, {0xEE, 0xEE, 0x82, 0x18}},
      {16, 24, {8, 8, 8, 0x10, 0x20, 0x30}, {0xEE, 0xEE, 0xEE, 0x10, 0x20, 0x30}},
      {24, 16, {0x00, 0x00, 0x82, 0x18}, {0xEE, 0xEE, 0x82, 0x18}},
      {24, 24, {1, 2, 3, 0x10, 0x20, 0x30}, {0xEE, 0xEE, 0xEE, 0x10, 0x20, 0x30}},
      {32,
       32,
       {1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40},
       {0xEE, 0xEE, 0xEE, 0xEE, 0x10, 0x20, 0x30, 0x40}},
      // Pairs without a rule copy nothing.
      {32, 24, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {1, 8, {0xEE, 0xEE}, {0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    for (const bool keyed : {false, true}) {
      CDIB source, target;
      ASSERT_TRUE(source.Create(2, 1, RowOrder::BottomUp, nullptr, c.from));
      ASSERT_TRUE(target.Create(2, 1, RowOrder::BottomUp, nullptr, c.to));
      int64_t key = 1;
      for (const CopySource& s : kCopySources) {
        // A depth that is not in the table, such as 1, leaves the source's rows as Create made
        // them and the key at 1.
        if (s.bits != c.from) continue;
        std::memcpy(source.Bits(), s.row.data(), s.row.size());
        key = s.keyOfA;
      }
      if (c.from <= 8) {
        source.ColourTable()[1] = RgbQuad{1, 2, 3, 0};
        source.ColourTable()[2] = RgbQuad{0x10, 0x20, 0x30, 0};
      }
      // A byte that is still 0xEE afterwards was not written, which tells a skipped pixel from one
      // copied as zero.
      std::memset(target.Bits(), 0xEE, size_t(target.GetBitsSize()));
      // The key -1 means that no pixel is left out. No pixel value can equal it, because the
      // 64-bit key holds even a 32-bit pixel as a positive number.
      source.CopyBits(target, 0, 0, 2, 1, 0, 0, keyed ? key : -1);
      const Bytes& want = keyed ? c.withKey : c.withoutKey;
      // Just the bytes of the two pixels are compared; the padding that fills the row to four
      // bytes is left out.
      EXPECT_EQ(Bytes(target.Bits(), target.Bits() + want.size()), want)
          << c.from << " to " << c.to << (keyed ? " with the key" : "");
    }
  }
}

TEST_F(DibTest, CopyBitsIsCutToTheDestinationAndToTheSource) {
  CDIB source, target;
  ASSERT_TRUE(source.Create(4, 4, RowOrder::BottomUp, nullptr, 32));
  FillNumbered(source);
  struct Case {
    int32_t xd, yd, w, h, xs, ys;
    int32_t copied;  // destination pixels written
  };
  // From (1,1) two columns and rows of the target remain, so 4 pixels are written. Source offset
  // (2,2) in a 4 x 4 picture also leaves 2 x 2. Offset (-1,-2) maps target columns 1 and 2 to
  // source columns 0 and 1, and row 2 to row 0, so 2 pixels. Target x -1 loses one of three
  // columns, leaving 2 x 3 = 6. The last two cases start past an edge and write nothing.
  for (const Case c :
       {Case{1, 1, 4, 4, 2, 2, 4}, Case{0, 0, 3, 3, 2, 2, 4}, Case{0, 0, 3, 3, -1, -2, 2},
        Case{-1, 0, 3, 3, 0, 0, 6}, Case{3, 0, 2, 2, 0, 0, 0}, Case{0, 0, 3, 3, 4, 0, 0}}) {
    // A fresh top-down target for each case, against a bottom-up source, so the copy also has to
    // match rows by position and not by memory order.
    ASSERT_TRUE(target.Create(3, 3, RowOrder::TopDown, nullptr, 32));
    target.Fill(0xEEEEEEEEu);
    source.CopyBits(target, c.xd, c.yd, c.w, c.h, c.xs, c.ys, -1);
    int32_t copied = 0;
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 3; ++x) {
        const uint8_t* p = target.GetPixelAddress(x, y);
        // Each source pixel has red 9, so a red of 0xEE marks a target pixel that was not touched.
        if (p[2] == 0xEE) continue;
        ++copied;
        // Every written pixel is the source pixel the offset names.
        EXPECT_EQ(p[0], x - c.xd + c.xs);
        EXPECT_EQ(p[1], y - c.yd + c.ys);
        EXPECT_EQ(p[2], 9);
      }
    EXPECT_EQ(copied, c.copied) << c.xd << "," << c.yd << " from " << c.xs << "," << c.ys;
  }
}

TEST_F(DibTest, PhasedSpriteCellsWrapAndRefuseRowsBeyondTheGrid) {
  CPhasedSprite sprite;
  ASSERT_TRUE(sprite.Create(6, 4, RowOrder::BottomUp, nullptr, 32));
  FillNumbered(sprite);
  // Two rows of three columns cut the 6 x 4 picture into cells of 2 x 2, and from here on the
  // width, height and pixel addresses are those of the current cell.
  sprite.SetGrid(2, 3);
  EXPECT_EQ(sprite.GetCellCount(), 6);
  EXPECT_EQ(sprite.GetWidth(), 2);
  EXPECT_EQ(sprite.GetHeight(), 2);
  // Cells are numbered along the rows: 5 / 3 gives row 1, and the remainder 2 gives the column.
  EXPECT_EQ(sprite.SetCell(5), 5);
  EXPECT_EQ(sprite.currentRow, 1);
  EXPECT_EQ(sprite.currentColumn, 2);
  EXPECT_EQ(sprite.GetPixelAddress(1, 1)[0], 5);  // x 1 + 2 x 2
  // Rows are offset in the same way: y 1 + 1 x 2 = 3.
  EXPECT_EQ(sprite.GetPixelAddress(1, 1)[1], 3);
  EXPECT_EQ(sprite.SetCell(-1), 0);  // past the last cell: the first
  EXPECT_EQ(sprite.GetCellIndex(), 0);
  // -1 asks for the next cell, so a second call goes from 0 to 1.
  EXPECT_EQ(sprite.SetCell(-1), 1);
  EXPECT_EQ(sprite.SetCell(6), -1);  // row 2 of 2 rows
  // A refused index leaves the current cell as it was.
  EXPECT_EQ(sprite.GetCellIndex(), 1);
  // A plain picture copied from it holds its current cell only.
  CDIB cell;
  ASSERT_TRUE(cell.Copy(sprite));
  EXPECT_EQ(cell.GetWidth(), 2);
  // Cell 1 starts at column 2 of the whole picture, and blue holds the column.
  EXPECT_EQ(cell.GetPixelAddress(0, 0)[0], 2);
  // Another phased sprite copies the whole picture and its grid.
  CPhasedSprite twin;
  ASSERT_TRUE(twin.Copy(sprite));
  // The header keeps the whole picture's width, while GetWidth speaks of one cell.
  EXPECT_EQ(twin.Header().width, 6);
  EXPECT_EQ(twin.GetCellIndex(), 1);
  EXPECT_EQ(CDIB().SetCell(3), 32767);
}

TEST_F(DibTest, SpriteChoosesItsTopLeftColourAndHitTestsByIt) {
  CSprite sprite;
  ASSERT_TRUE(sprite.Create(3, 2, RowOrder::TopDown, nullptr, 24));
  sprite.transparentColour = CSprite::kUnchosen;
  uint8_t* p = sprite.GetPixelAddress(0, 0);
  p[0] = 1;
  p[1] = 2;
  p[2] = 3;
  // With the colour still unchosen, this call takes it from pixel (0, 0). Bytes 1, 2, 3 give
  // 0x010203, the first byte highest, as in the keys of CopyBits.
  sprite.OnPixelsReplaced();
  EXPECT_EQ(sprite.transparentColour, 0x010203);
  // The corner pixel has the transparent colour and so is no hit. Pixel (1, 0) differs from it and
  // is one, and x = 3 lies outside a picture 3 wide.
  EXPECT_FALSE(sprite.HitTest(0, 0));
  EXPECT_TRUE(sprite.HitTest(1, 0));
  EXPECT_FALSE(sprite.HitTest(3, 0));
  // Without the colour test a point only has to lie inside the picture, so the transparent corner
  // now counts.
  sprite.hitTestByColour = 0;
  EXPECT_TRUE(sprite.HitTest(0, 0));
  // The keyed copy takes the transparent colour as its key.
  CDIB target;
  ASSERT_TRUE(target.Create(3, 2, RowOrder::TopDown, nullptr, 24));
  target.Fill(0x00EEEEEEu);
  // The -1 does not turn the key off here: the corner keeps the target's 0xEE, while its neighbour
  // is overwritten with the source's 0.
  sprite.CopyBitsKeyed(target, 0, 0, 3, 2, 0, 0, -1);
  EXPECT_EQ(target.GetPixelAddress(0, 0)[0], 0xEE);
  EXPECT_EQ(target.GetPixelAddress(1, 0)[0], 0);
}

TEST_F(DibTest, PaletteFlagsTheEntriesThatMustNotCollapse) {
  CDIB picture;
  ASSERT_TRUE(picture.Create(2, 2, RowOrder::BottomUp, nullptr, 8));
  for (int i = 0; i < 256; ++i) picture.ColourTable()[size_t(i)] = RgbQuad{uint8_t(i), 7, 9, 0};
  CDIBPal palette;
  ASSERT_TRUE(palette.Create(picture));
  ASSERT_EQ(palette.GetNumColours(), 256);
  for (int i = 0; i < 256; ++i) {
    const CDIBPal::Entry e = palette.Entries()[size_t(i)];
    // Both 10 and 246 are flagged, so the unflagged ends are uneven: ten entries at the start, 0
    // to 9, and nine at the end, 247 to 255.
    EXPECT_EQ(e.flags, i >= 10 && i <= 246 ? CDIBPal::kNoCollapse : 0) << i;
    EXPECT_EQ(e.red, 9);
    EXPECT_EQ(e.blue, i);
  }
  EXPECT_EQ(palette.Cache().size(), 256u);
  CDIB direct;
  ASSERT_TRUE(direct.Create(2, 2, RowOrder::BottomUp, nullptr, 24));
  // A 24-bit picture has no colour table to make a palette from.
  EXPECT_FALSE(CDIBPal().Create(direct));
  // Written and read back through a file.
  const std::string path = (folder_ / "palette.pal").string();
  plat::fs::FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  ASSERT_EQ(plat::fs::CreateFile(path, plat::fs::GENERIC_READ | plat::fs::GENERIC_WRITE, 0,
                                 plat::fs::CREATE_ALWAYS, 0, &file),
            plat::os::SysError::Success);
  ASSERT_TRUE(palette.Write(file));
  // Writing leaves the file position behind the palette, so it has to go back to the start before
  // the read.
  plat::fs::SetFilePointerEx(file, 0, plat::fs::FILE_BEGIN, nullptr);
  CDIBPal read;
  ASSERT_TRUE(read.Read(file));
  EXPECT_EQ(read.Entries()[100].flags, CDIBPal::kNoCollapse);
  plat::fs::CloseHandle(file);
}

TEST_F(DibTest, ReadHonoursTheRowOrderAndTheFilesLength) {
  fixtures::BmpContent content;
  content.width = 3;
  content.height = -2;  // top-down
  content.bits = 24;
  // Three pixels take 9 bytes, and three zero bytes fill each row up to a multiple of four.
  content.pixels = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,  // the top row
                    11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
  CDIB picture;
  ASSERT_TRUE(picture.LoadFile(WriteFile("top.bmp", fixtures::BuildBmpFile(content))));
  EXPECT_TRUE(picture.TopDown());
  EXPECT_EQ(picture.GetHeight(), 2);
  EXPECT_EQ(picture.GetPixelAddress(0, 0)[0], 1);
  EXPECT_EQ(picture.GetPixelAddress(2, 1)[2], 19);
  // A file shorter than its rows: what is missing stays zero.
  content.height = 2;
  // 14 bytes are the first row of 12 and two bytes of the second, which is the top row now that
  // the height is positive.
  content.pixelBytes = 14;
  ASSERT_TRUE(picture.LoadFile(WriteFile("short.bmp", fixtures::BuildBmpFile(content))));
  EXPECT_EQ(picture.GetPixelAddress(0, 1)[0], 1);  // the bottom row came first
  EXPECT_EQ(picture.GetPixelAddress(0, 0)[1], 12);
  // The picture loaded before had 3 and 4 at these two places, so the zeros also show that no old
  // pixels shine through.
  EXPECT_EQ(picture.GetPixelAddress(0, 0)[2], 0);
  EXPECT_EQ(picture.GetPixelAddress(1, 0)[0], 0);
  // A longer one: the bytes after the rows are not read.
  content.pixelBytes = -1;
  content.trailer = Bytes(5000, 0xAB);
  ASSERT_TRUE(picture.LoadFile(WriteFile("long.bmp", fixtures::BuildBmpFile(content))));
  EXPECT_EQ(picture.GetPixelAddress(2, 0)[2], 19);
  // A 1-bit picture 33 pixels wide has rows of 8 bytes.
  fixtures::BmpContent mono;
  mono.width = 33;
  mono.height = 2;
  mono.bits = 1;
  mono.palette = {0x000000u, 0xFFFFFFu};
  ASSERT_TRUE(picture.LoadFile(WriteFile("mono.bmp", fixtures::BuildBmpFile(mono))));
  // 33 bits need 5 bytes, which round up to the next multiple of four.
  EXPECT_EQ(picture.GetStride(), 8);
  EXPECT_EQ(picture.ColourTable().size(), 2u);
}

// ImageMagick's writers: its plain 24-bit files read pixel for pixel as its own raw dump says
// (of flat 8-bit colours, which no writer rounds); its default writer, which gives a picture
// with alpha a larger header, is refused.
TEST_F(DibTest, ImageMagickBmpFiles) {
  const std::vector<std::string> picture = fixtures::ConvertPictureArguments("quadrants", 38, 24);
  // Each call works on its own copy of the picture's arguments, so the options of one output do
  // not pile up on the next.
  auto written = [&](std::vector<std::string> tail) {
    std::vector<std::string> arguments = picture;
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return fixtures::RunConvert(arguments);
  };
  const fs::path bmp3 = folder_ / "plain.bmp", raw = folder_ / "plain.rgb",
                 alpha = folder_ / "alpha.bmp";
  ASSERT_TRUE(written({"-type", "TrueColor", "BMP3:" + bmp3.string()}));
  ASSERT_TRUE(written({"-depth", "8", "rgb:" + raw.string()}));
  ASSERT_TRUE(written({"-alpha", "on", "-channel", "A", "-evaluate", "set", "60%", "+channel",
                       "BMP:" + alpha.string()}));
  CDIB read;
  ASSERT_TRUE(read.LoadFile(bmp3.string()));
  ASSERT_EQ(read.BitCount(), 24);
  const std::string rgb = fixtures::ReadWholeFile(raw);
  // The raw dump has no row padding: 38 x 3 = 114 bytes a row, where the bitmap's rows take 116.
  // That is why the offset below is worked out from the width alone.
  ASSERT_EQ(rgb.size(), size_t(38 * 24 * 3));
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 38; ++x) {
      const uint8_t* p = read.GetPixelAddress(x, y);
      const size_t at = (size_t(y) * 38 + size_t(x)) * 3;
      // The dump stores red first and the bitmap blue first, so the indices run opposite ways.
      // ASSERT stops at the first wrong pixel and does not report hundreds.
      ASSERT_EQ(p[2], uint8_t(rgb[at])) << x << "," << y;
      ASSERT_EQ(p[1], uint8_t(rgb[at + 1]));
      ASSERT_EQ(p[0], uint8_t(rgb[at + 2]));
    }
  EXPECT_FALSE(read.LoadFile(alpha.string()));
  EXPECT_EQ(read.BitCount(), 24);  // kept
}

TEST_F(DibTest, HostileHeadersAreRefusedAndKeepThePicture) {
  fixtures::BmpContent plain;
  plain.width = 4;
  plain.height = 4;
  plain.bits = 24;
  const Bytes good = fixtures::BuildBmpFile(plain);
  // Takes the file by value and returns the changed copy, so the good file stays whole for the
  // next case and calls can be nested to change two fields. The value is written low byte first,
  // as bitmap headers store it.
  auto set32 = [](Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  auto set16 = [](Bytes b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
  };
  fixtures::BmpContent large = plain;
  large.headerSize = 108;
  fixtures::BmpContent indexed;
  indexed.bits = 8;
  indexed.palette.assign(256, 0x112233u);
  const Bytes goodIndexed = fixtures::BuildBmpFile(indexed);
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes notBm = good;
  notBm[1] = 'A';
  // Each case spoils a good file in one respect. The offsets are those of the bitmap headers: 10
  // for where the rows start, 18 width, 22 height, 28 bit count, 46 number of colours. 16385 is
  // one above the largest side; 16384 by 16384 passes the side limit and fails only on the
  // product. The 300-byte file holds 246 of the 1024 bytes of its colour table, which starts at
  // byte 54.
  const Case cases[] = {
      {"no BM", notBm},
      {"a 108-byte header", fixtures::BuildBmpFile(large)},
      {"width 0", set32(good, 18, 0)},
      {"width 16385", set32(good, 18, 16385)},
      {"height 0", set32(good, 22, 0)},
      {"height -16385", set32(good, 22, uint32_t(-16385))},
      {"above the pixel cap", set32(set32(good, 18, 16384), 22, 16384)},
      {"bit count 7", set16(good, 28, 7)},
      {"bit count 0", set16(good, 28, 0)},
      {"rows beyond the file", set32(good, 10, 100000)},
      {"rows inside the headers", set32(good, 10, 20)},
      {"300 colours", set32(goodIndexed, 46, 300)},
      {"ends in the header", Bytes(good.begin(), good.begin() + 30)},
      {"ends in the colour table", Bytes(goodIndexed.begin(), goodIndexed.begin() + 300)},
      {"empty", Bytes{}},
  };
  CDIB picture;
  // Size, depth and row order differ from those of the good file, so a load that changed the
  // picture before refusing would show.
  ASSERT_TRUE(picture.Create(2, 3, RowOrder::TopDown, nullptr, 32));
  picture.Fill(0x01020304u);
  for (const Case& c : cases) {
    EXPECT_FALSE(picture.LoadFile(WriteFile("hostile.bmp", c.file))) << c.what;
    EXPECT_EQ(picture.GetWidth(), 2) << c.what;
    EXPECT_EQ(picture.GetHeight(), 3) << c.what;
    EXPECT_EQ(picture.BitCount(), 32) << c.what;
    // The fill's highest byte, 1, is the alpha.
    EXPECT_EQ(picture.GetPixelAddress(1, 2)[3], 1) << c.what;
  }
  // The unspoiled file loads, so the refusals above come from the changed fields.
  EXPECT_TRUE(picture.LoadFile(WriteFile("good.bmp", good)));
  EXPECT_EQ(picture.BitCount(), 24);
}

TEST_F(DibTest, ClassesAreMadeByNameAndSerialiseThroughAFile) {
  EXPECT_EQ(CreateDibObject("CMysteryPicture"), nullptr);
  std::unique_ptr<CDIB> made = CreateDibObject("CSprite");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetRuntimeClass().name, "CSprite");
  EXPECT_TRUE(IsKindOf(*made, CDIB::kClass));
  // The kinship test goes up to base classes, not across: a CSprite is a CDIB but not a
  // CPhasedSprite.
  EXPECT_FALSE(IsKindOf(*made, CPhasedSprite::kClass));
  CSprite stored;
  ASSERT_TRUE(stored.Create(2, 2, RowOrder::BottomUp, nullptr, 8));
  stored.Fill(5);
  const std::string path = (folder_ / "archive.bin").string();
  plat::fs::FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  ASSERT_EQ(plat::fs::CreateFile(path, plat::fs::GENERIC_READ | plat::fs::GENERIC_WRITE, 0,
                                 plat::fs::CREATE_ALWAYS, 0, &file),
            plat::os::SysError::Success);
  plat::fs::WriteFile(file, "head", 4, nullptr);  // the picture need not start the file
  // The flag gives the direction: true stores, false loads.
  DibArchive store{file, true};
  ASSERT_TRUE(stored.Serialize(store));
  // Back to where the picture starts, behind the four bytes of the heading; loading reads from the
  // current position.
  plat::fs::SetFilePointerEx(file, 4, plat::fs::FILE_BEGIN, nullptr);
  DibArchive load{file, false};
  ASSERT_TRUE(made->Serialize(load));
  plat::fs::CloseHandle(file);
  EXPECT_EQ(made->GetPixelAddress(1, 1)[0], 5);
  // All pixels are index 5, so the top-left colour is 5 too. The cast holds because the class name
  // was checked above.
  EXPECT_EQ(static_cast<CSprite&>(*made).transparentColour, 5);
}

TEST_F(DibTest, ResourcesComeFromTheToolResourceFolder) {
  SetToolResourceFolder(folder_.string());
  fixtures::BmpContent content;
  content.width = 3;
  content.height = 2;
  content.bits = 32;
  // A resource is looked up as its number with the ending .bmp, so 322 is found and 323, which has
  // no file, is refused.
  WriteFile("322.bmp", fixtures::BuildBmpFile(content));
  CDIB picture;
  EXPECT_TRUE(picture.LoadResource(322));
  EXPECT_EQ(picture.GetWidth(), 3);
  EXPECT_FALSE(picture.LoadResource(323));
  // The setting outlives the test, and TearDown removes the folder it named.
  SetToolResourceFolder("");
}

TEST_F(DibTest, FileDialogsAndMessagesGoThroughTheServices) {
  plat::toolui::HeadlessServices& headless = plat::toolui::GetHeadlessServices();
  // The services are one shared object, so dialogs and choices left by an earlier test would spoil
  // the counts below.
  headless.Reset();
  CDIB picture;
  ASSERT_TRUE(picture.Create(2, 2, RowOrder::BottomUp, nullptr, 32));
  // Cancelled dialogs change nothing.
  EXPECT_FALSE(picture.LoadFile(""));
  EXPECT_FALSE(picture.SaveFile(""));
  // Without a scripted choice a dialog counts as cancelled, but its request is still recorded, the
  // load first and the save second.
  ASSERT_EQ(headless.ShownFileDialogs().size(), 2u);
  EXPECT_EQ(headless.ShownFileDialogs()[0].filters.size(), 2u);
  EXPECT_EQ(headless.ShownFileDialogs()[1].kind, plat::toolui::FileDialogRequest::Kind::Save);
  // A chosen path is written; a folder that does not exist is told.
  const std::string saved = (folder_ / "saved.bmp").string();
  headless.ScriptFileChoices({saved});
  EXPECT_TRUE(picture.SaveFile(""));
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_FALSE(picture.SaveFile((folder_ / "missing" / "x.bmp").string()));
  // One box in all: neither the cancelled dialogs nor the successful save showed a message.
  ASSERT_EQ(headless.ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(headless.ShownMessageBoxes()[0].text, "Failed to open file");
  headless.Reset();
}

TEST_F(DibTest, SurfacesLendThePixelsAndDrawingFollowsTheDepth) {
  CDIB picture;
  ASSERT_TRUE(picture.Create(3, 2, RowOrder::BottomUp, nullptr, 32));
  FillNumbered(picture);
  Surface* surface = picture.GetSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->PixelAt(2, 1)[1], 1);
  // The fill colour has alpha highest and blue lowest, so it sets the first byte, blue, to 0xFF.
  plat::toolui::FillRect(*surface, Rect{0, 0, 1, 1}, 0xFF0000FFu);
  EXPECT_EQ(picture.GetPixelAddress(0, 0)[0], 0);  // not before the take-back
  // Painting reaches the picture only through this call, so it comes before the surface is
  // released.
  picture.TakeBackFromSurface();
  picture.ReleaseSurface();
  EXPECT_EQ(picture.GetPixelAddress(0, 0)[0], 0xFF);
  // An 8-bit picture draws its table's colours, opaque.
  CDIB indexed;
  ASSERT_TRUE(indexed.Create(2, 1, RowOrder::BottomUp, nullptr, 8));
  indexed.ColourTable()[3] = RgbQuad{10, 20, 30, 0};
  indexed.Bits()[1] = 3;
  // Only a copy through ToDisplayBitmap can show an indexed picture, as it has no surface to lend.
  EXPECT_EQ(indexed.GetSurface(), nullptr);
  Surface shown;
  ToDisplayBitmap(shown, indexed);
  ASSERT_EQ(shown.Width(), 2);
  EXPECT_EQ(shown.PixelAt(1, 0)[0], 10);
  EXPECT_EQ(shown.PixelAt(1, 0)[2], 30);
  EXPECT_EQ(shown.PixelAt(1, 0)[3], 255);
  // Stretched, each destination pixel takes the source pixel of the integer rule.
  CDIB direct;
  ASSERT_TRUE(direct.Create(4, 2, RowOrder::BottomUp, nullptr, 24));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) direct.GetPixelAddress(x, y)[0] = uint8_t(x * 10 + y);
  Surface stretched(9, 5);
  // The target rectangle is given by its edges, so it is 8 x 4 pixels, twice the source each way.
  direct.DrawStretched(stretched, Rect{1, 1, 9, 5}, Rect{0, 0, 4, 2});
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(stretched.PixelAt(1 + x, 1 + y)[0], (x * 4 / 8) * 10 + y * 2 / 4) << x << "," << y;
  // Outside the rectangle the surface stays clear.
  EXPECT_EQ(stretched.PixelAt(0, 0)[3], 0);
}

}  // namespace
}  // namespace h07tool
