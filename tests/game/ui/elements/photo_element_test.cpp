// Photo pictures: 24-bit BMP and JPEG files made here are fitted into the element's texture
// keeping their proportions; other depths and kinds are refused.
#include "game/ui/elements/photo_element.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/gfx/texture.h"
#include "lib/owinsys/image/dib_bitmap.h"
#include "lib/owinsys/image/photo_file.h"
#include "platform/gfx9/image_writer.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

// Adds file writing, a test picture and texel reading to the archive fixture, so a test can follow
// a picture from bytes on disk into the element's texture.
class PhotoElement : public uitest::UiArchiveTest {
 protected:
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before a test loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A w x h picture: red left half, blue right half.
  static gfx9::RgbImage HalvesPicture(uint32_t w, uint32_t h) {
    gfx9::RgbImage image{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* p = &image.rgb[(size_t(y) * w + x) * 3];
        // Only red and blue are written; green keeps the zero the vector was filled with.
        p[0] = x < w / 2 ? 255 : 0;
        p[2] = x < w / 2 ? 0 : 255;
      }
    }
    return image;
  }
  // Texel (x, y) of the element's texture as 0xAARRGGBB.
  static uint32_t Texel(photo_element& element, int32_t x, int32_t y) {
    obgl::S_DX9_GD_TEX_RECORD* record =
        const_cast<obgl::CDX9TexContext*>(element.GetTextureSet())->Record(0);
    auto* texture = static_cast<gfx9::IDirect3DTexture9*>(record->texture);
    gfx9::D3DLOCKED_RECT locked;
    // A failed lock gives 0, which cannot pass for the opaque grey the band checks expect.
    if (texture->LockRect(0, &locked, nullptr, 0) != gfx9::D3D_OK) return 0;
    uint32_t value;
    // Rows are stepped by Pitch, since a locked row may be longer than width x 4 bytes.
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    texture->UnlockRect(0);
    return value;
  }
};

// 400 x 300 is halved to 200 x 150 to fit the width, which leaves 50 rows: 25 above and 25 below.
// Rows 10 and 190 are thus band, and row 25 is the picture's first.
TEST_F(PhotoElement, AWidePictureFillsTheWidthBetweenBands) {
  for (const char* kind : {"bmp", "jpg"}) {
    const gfx9::RgbImage picture = HalvesPicture(400, 300);
    const std::string path = Path(kind);
    WriteBytes(path, std::string(kind) == "bmp" ? gfx9::EncodeBmp(picture)
                                                : gfx9::EncodeJpeg(picture, 95));
    photo_element element(200, 200);
    ASSERT_TRUE(element.LoadPicture(path)) << kind;
    EXPECT_EQ(element.GetNaturalWidth(), 200);
    EXPECT_EQ(Texel(element, 100, 10), 0xFF808080u) << kind;   // band above
    EXPECT_EQ(Texel(element, 100, 190), 0xFF808080u) << kind;  // band below
    // Both samples lie far from the colour border at column 100, and the limits leave room for
    // JPEG loss and filtering.
    const uint32_t left = Texel(element, 20, 100), right = Texel(element, 180, 100);
    EXPECT_GT(left >> 16 & 0xFF, 0xF0u) << kind;
    EXPECT_LT(left & 0xFF, 0x10u) << kind;
    EXPECT_GT(right & 0xFF, 0xF0u) << kind;
    EXPECT_NE(Texel(element, 100, 25) >> 24, 0u);
    element.Layout(nullptr);
    EXPECT_TRUE(element.IsDrawable());
    element.ReleasePicture();
    EXPECT_FALSE(element.HasPicture());
  }
}

TEST_F(PhotoElement, OtherKindsDepthsAndEmptyFilesAreRefused) {
  DibBitmap eightBit;
  ASSERT_TRUE(eightBit.Create(8, 8, 8));
  ASSERT_TRUE(eightBit.SaveBmp(Path("grey.bmp")));
  WriteBytes(Path("text.txt"), {'h', 'e', 'l', 'l', 'o'});
  WriteBytes(Path("empty.jpg"), {});
  // A JPEG whose frame header claims 12,000 x 12,000 pixels: more than a camera's picture,
  // which would take 412 MiB of rows.
  std::vector<uint8_t> huge = gfx9::EncodeJpeg(HalvesPicture(16, 16), 90);
  // Looks for the baseline frame header, FF C0. After the marker come two length bytes and one for
  // precision, then height and width, high byte first: 12000 is 0x2EE0, so 0x2E goes to offsets 5
  // and 7 and 0xE0 to 6 and 8. The bound keeps offset 8 inside the data.
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 12000 >> 8;
      huge[i + 6] = huge[i + 8] = 12000 & 0xFF;
      break;
    }
  }
  WriteBytes(Path("huge.jpg"), huge);
  struct Case {
    const char* name;
    PhotoError expected;
  };
  for (const Case& c :
       {Case{"grey.bmp", PhotoError::kDepth}, Case{"text.txt", PhotoError::kKind},
        Case{"empty.jpg", PhotoError::kUnreadable}, Case{"missing.bmp", PhotoError::kUnreadable},
        Case{"huge.jpg", PhotoError::kSize}}) {
    // Fresh for each case, so the check below shows that a refused file leaves no pixels behind.
    PhotoPixels pixels;
    EXPECT_EQ(LoadPhotoFile(Path(c.name), pixels), c.expected) << c.name;
    EXPECT_TRUE(pixels.bgr.empty());
    photo_element element(32, 32);
    EXPECT_FALSE(element.LoadPicture(Path(c.name))) << c.name;
  }
}

}  // namespace
