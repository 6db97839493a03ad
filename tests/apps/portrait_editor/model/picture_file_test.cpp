// The main view's picture files: decoded by their first bytes, BMP rows widened to 32 bits,
// JPEG widths raised to a multiple of 4, and every refused file told with its reason while
// the picture stays as it was.
#include "apps/portrait_editor/model/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/apps/convert_files.h"
#include "fixtures/apps/jpeg_file_builder.h"
#include "fixtures/owinsys/bmp_file_builder.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class PictureFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::toolui::GetHeadlessServices().Reset();
    // Process id and test name together give each test a folder of its own, even when several run
    // at once. A folder left by an earlier run with the same name is removed first.
    folder_ = stdfs::temp_directory_path() /
              ("hz_picture_file_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(folder_);
    stdfs::create_directories(folder_);
  }
  void TearDown() override {
    plat::toolui::GetHeadlessServices().Reset();
    // Passing an error code keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    stdfs::remove_all(folder_, ignored);
  }
  std::string Put(const std::string& name, const Bytes& bytes) const {
    const stdfs::path path = folder_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can open the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
  // The extension of the name picks the format convert writes. The path is returned even if
  // convert failed, in which case the test has already been marked as failed.
  std::string Convert(const std::string& name, std::vector<std::string> tail,
                      const std::string& kind = "quadrants", int w = 40, int h = 24) const {
    std::vector<std::string> arguments = fixtures::ConvertPictureArguments(kind, w, h);
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    arguments.push_back((folder_ / name).string());
    EXPECT_TRUE(fixtures::RunConvert(arguments));
    return (folder_ / name).string();
  }
  // The one message shown, or "" when none or more were.
  static std::string OnlyMessage() {
    const auto& boxes = plat::toolui::GetHeadlessServices().ShownMessageBoxes();
    return boxes.size() == 1 ? boxes[0].text : "";
  }
  // A picture that a refused load must leave alone.
  static CDIB Marker() {
    // 3 x 2 is a size that no file in these tests has, so a load that replaced the picture shows
    // in its dimensions.
    CDIB marker;
    EXPECT_TRUE(marker.Create(3, 2, h07tool::RowOrder::BottomUp, nullptr, 32));
    marker.Fill(0x11223344);
    return marker;
  }
  static void ExpectMarker(const CDIB& picture) {
    ASSERT_EQ(picture.GetWidth(), 3);
    ASSERT_EQ(picture.GetHeight(), 2);
    EXPECT_EQ(picture.RowAddress(0)[0], Marker().RowAddress(0)[0]);
  }

  stdfs::path folder_;
};

TEST_F(PictureFileTest, BmpDepthsBecome32BitRowsOfTheirStoredWidth) {
  // A 1-bit picture 33 pixels wide: 8 stored bytes a row, 64 pixels, the filler entry 0.
  fixtures::BmpContent one;
  // 33 pixels of one bit need 5 bytes, and rows are padded to a multiple of 4, which gives 8 bytes
  // or 64 pixels. The loader keeps all of them instead of cutting back to 33.
  one.width = 33;
  one.height = 2;
  one.bits = 1;
  one.palette = {0x00102030, 0x00A0B0C0};
  one.pixels = Bytes(16, 0);
  // The highest bit is the leftmost pixel, and a BMP with a positive height stores its bottom row
  // first.
  one.pixels[0] = 0x80;  // bottom row, pixel 0 takes entry 1
  const std::string onePath = Put("one.jpg", fixtures::BuildBmpFile(one));  // "BM": a BMP
  CDIB picture;
  ASSERT_TRUE(LoadPictureFile(onePath, picture));
  EXPECT_EQ(picture.GetWidth(), 64);
  EXPECT_EQ(picture.BitCount(), 32);
  EXPECT_FALSE(picture.TopDown());
  // Rows are addressed from the top, so row 1 of 2 is the bottom one. Entry 0x00A0B0C0 comes out
  // as blue C0, green B0, red A0, and the alpha is set to 255.
  const std::uint8_t* bottom = picture.RowAddress(1);
  EXPECT_EQ(Bytes(bottom, bottom + 8), (Bytes{0xC0, 0xB0, 0xA0, 255, 0x30, 0x20, 0x10, 255}));
  EXPECT_EQ(bottom[63 * 4], 0x30);

  // 16 bits: 5-5-5, or 5-6-5 with bit fields, each channel widened by bit replication.
  fixtures::BmpContent sixteen;
  sixteen.width = 2;
  sixteen.height = 1;
  sixteen.bits = 16;
  // 0x0210 holds green 16 and blue 16. Replication widens 16 to (16 << 3) | (16 >> 2) = 132, which
  // is 0x84, and takes 31 to a full 255.
  sixteen.pixels = {0x1F, 0x7C, 0x10, 0x02, 0, 0, 0, 0};  // 0x7C1F: red 31, blue 31; 0x0210
  ASSERT_TRUE(LoadPictureFile(Put("a.bmp", fixtures::BuildBmpFile(sixteen)), picture));
  EXPECT_EQ(Bytes(picture.RowAddress(0), picture.RowAddress(0) + 8),
            (Bytes{255, 0, 255, 255, 0x84, 0x84, 0, 255}));
  sixteen.compression = fixtures::kBmpBitFields;
  sixteen.bitFields = fixtures::kBmpMasks565;
  // Green has six bits here, so 63 becomes 255 and 1 becomes (1 << 2) | (1 >> 4) = 4. Read as
  // 5-5-5, the same bytes would give other colours.
  sixteen.pixels = {0xE0, 0x07, 0x20, 0x00, 0, 0, 0, 0};  // green 63; green 1
  ASSERT_TRUE(LoadPictureFile(Put("b.bmp", fixtures::BuildBmpFile(sixteen)), picture));
  EXPECT_EQ(Bytes(picture.RowAddress(0), picture.RowAddress(0) + 8),
            (Bytes{0, 255, 0, 255, 0, 4, 0, 255}));

  // 32 bits keep their fourth byte as alpha; a top-down file keeps its top row on top.
  fixtures::BmpContent alpha;
  alpha.width = 1;
  // A negative height marks a file whose first stored row is the top one.
  alpha.height = -2;
  alpha.bits = 32;
  alpha.pixels = {1, 2, 3, 40, 5, 6, 7, 80};
  ASSERT_TRUE(LoadPictureFile(Put("c.bmp", fixtures::BuildBmpFile(alpha)), picture));
  EXPECT_EQ(Bytes(picture.RowAddress(0), picture.RowAddress(0) + 4), (Bytes{1, 2, 3, 40}));
  EXPECT_EQ(picture.RowAddress(1)[3], 80);
  EXPECT_TRUE(plat::toolui::GetHeadlessServices().ShownMessageBoxes().empty());
}

TEST_F(PictureFileTest, RefusedFilesTellTheirReasonAndKeepThePicture) {
  // The base for the BMP cases: each copy below changes just what its case is about, so the
  // refusal has a single cause.
  fixtures::BmpContent plain;
  plain.width = 4;
  plain.height = 4;
  fixtures::BmpContent large = plain;
  large.headerSize = 108;
  fixtures::BmpContent rle = plain;
  rle.bits = 8;
  rle.compression = fixtures::kBmpRle8;
  fixtures::BmpContent seven = plain;
  seven.bits = 7;
  fixtures::BmpContent cut = plain;
  cut.pixelBytes = 20;  // rows that end outside the file
  fixtures::BmpContent huge = plain;
  // Without pixels the file stays small, although its header claims a huge picture.
  huge.width = 20000;
  huge.writePixels = false;
  fixtures::BmpContent wide = plain;  // 16,384 x 8,192: 128 M pixels
  // Each side is within the limit of 16,384, so only the pixel count can be too large.
  wide.width = 16384;
  wide.height = 8192;
  wide.writePixels = false;
  // Cut a little after its scan header: the headers read, the data ends.
  const Bytes jpeg = fixtures::BuildJpegFile(fixtures::GradientPicture(64, 64), {});
  // The cut lies past the scan header, so the headers are still complete and the failure comes
  // from decoding. That is why this case expects kJpegDecodeText and not kJpegAnalyzeText.
  const Bytes truncated(jpeg.begin(), jpeg.begin() + fixtures::FindJpegMarker(jpeg, 0xDA) + 40);
  const std::string png = Convert("picture.png", {});
  // convert goes by the extension, so the PNG is written under its own name first and renamed
  // afterwards.
  stdfs::rename(png, folder_ / "png.jpg");
  const std::string imageMagickAlpha = Convert(
      "alpha.bmp", {"-alpha", "on", "-channel", "A", "-evaluate", "set", "60%", "+channel"});
  const struct {
    const char* name;
    std::string path;
    std::string reason;
  } cases[] = {
      {"a 108-byte header", Put("large.bmp", fixtures::BuildBmpFile(large)), kBmpFormatText},
      {"ImageMagick's BMP with alpha", imageMagickAlpha, kBmpFormatText},
      {"run-length rows", Put("rle.bmp", fixtures::BuildBmpFile(rle)), kBmpCompressedText},
      {"bit count 7", Put("seven.bmp", fixtures::BuildBmpFile(seven)),
       std::string(kBmpColourText) + "\nBitCount [7] ClrUsed [0]"},
      {"rows outside the file", Put("cut.bmp", fixtures::BuildBmpFile(cut)), kBmpFormatText},
      {"a side above 16,384", Put("huge.bmp", fixtures::BuildBmpFile(huge)), kBmpFormatText},
      {"more than 64 M pixels", Put("wide.bmp", fixtures::BuildBmpFile(wide)), kBmpFormatText},
      {"a PNG named .jpg", (folder_ / "png.jpg").string(), kJpegAnalyzeText},
      {"not a picture", Put("text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}), kJpegAnalyzeText},
      {"a truncated JPEG", Put("half.jpg", truncated), kJpegDecodeText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the boxes of the case before; otherwise OnlyMessage would find several and return an
    // empty string.
    plat::toolui::GetHeadlessServices().Reset();
    CDIB picture = Marker();
    EXPECT_FALSE(LoadPictureFile(c.path, picture));
    // The message is the path, a line break and the reason, which tells the user which file was
    // meant.
    EXPECT_EQ(OnlyMessage(), c.path + "\n" + c.reason);
    ExpectMarker(picture);
  }
  plat::toolui::GetHeadlessServices().Reset();
  CDIB picture = Marker();
  // A missing file is refused as well and leaves the picture alone, but no reason text is expected
  // for it.
  EXPECT_FALSE(LoadPictureFile((folder_ / "missing.bmp").string(), picture));
  EXPECT_EQ(OnlyMessage(), "");
  ExpectMarker(picture);
}

TEST_F(PictureFileTest, JpegWidthsGrowToAMultipleOfFourByTheirLastColumn) {
  const std::string path = Convert("wide.jpg", {"-quality", "95"}, "gradient", 333, 20);
  CDIB picture;
  ASSERT_TRUE(LoadPictureFile(path, picture));
  // 333 is raised to the next multiple of 4, which adds columns 333 to 335. Column 332 is the last
  // real one, and its pixel is repeated into them.
  ASSERT_EQ(picture.GetWidth(), 336);
  ASSERT_EQ(picture.GetHeight(), 20);
  // The first and the last row are checked, so widening that stops partway down is noticed.
  for (std::int32_t y : {0, 19}) {
    const std::uint8_t* row = picture.RowAddress(y);
    for (std::int32_t x : {333, 334, 335})
      EXPECT_EQ(Bytes(row + x * 4, row + x * 4 + 4), Bytes(row + 332 * 4, row + 333 * 4));
    // A JPEG carries no alpha, so the fourth byte is filled with 255.
    EXPECT_EQ(row[3], 255);
  }
}

}  // namespace
}  // namespace facetool
