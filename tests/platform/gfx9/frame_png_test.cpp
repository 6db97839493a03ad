// The pixel tests' PNG frames: valid files that hold the frame's pixels, in the folder asked for.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "platform/gfx9/direct3d.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;

// Checks the PNG helpers by a round trip: pixels are encoded or read back from a surface, and a
// small decoder here turns the file into an image again for comparison. The decoder accepts just
// the layout the writer produces, so it is stricter than the PNG format. The fixture redirects the
// frame folder through the process environment, which is shared state and therefore put back after
// each of its tests.
uint32_t PngTestBe32(const uint8_t* p) {
  // PNG stores numbers with the high byte first: 00 00 01 02 gives 258. The casts come before the
  // shifts because a byte of 0x80 or more shifted by 24 would not fit a signed int.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Decodes what the writer writes (8-bit RGBA, filter 0): checks the signature, the chunk
// order and every chunk's CRC, then inflates the rows.
::testing::AssertionResult DecodePngForTest(const std::vector<uint8_t>& file,
                                            fixtures::FrameImage* image) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) {
    return ::testing::AssertionFailure() << "no PNG signature";
  }
  std::vector<std::string> order;
  std::vector<uint8_t> packed;
  size_t at = 8;
  // A chunk takes at least 12 bytes: length, type and CRC, four each. A shorter remainder ends the
  // loop and is caught by the size comparison after it.
  while (at + 12 <= file.size()) {
    const uint32_t length = PngTestBe32(&file[at]);
    // This has to come before the CRC and data are read, as the length is taken from the file
    // itself.
    if (at + 12 + length > file.size()) return ::testing::AssertionFailure() << "chunk too long";
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* data = &file[at + 8];
    // The CRC covers the type and the data but not the length field, hence the start at 4 and the
    // 4 extra bytes.
    const uLong crc = crc32(0L, &file[at + 4], length + 4);
    if (crc != PngTestBe32(data + length)) return ::testing::AssertionFailure() << type << " CRC";
    if (type == "IHDR") {
      image->width = PngTestBe32(data);
      image->height = PngTestBe32(data + 4);
      // Bytes 8, 9 and 12 are bit depth, colour type (6 is RGBA) and interlace method. The length
      // is tested first, so they are read here only when the header has its 13 bytes.
      if (length != 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) {
        return ::testing::AssertionFailure() << "not 8-bit RGBA without interlace";
      }
    }
    if (type == "IDAT") packed.insert(packed.end(), data, data + length);
    order.push_back(type);
    at += 12 + length;
  }
  // Exactly one chunk of each kind is accepted; pixel data split over several IDAT chunks would
  // fail here.
  if (at != file.size() || order != std::vector<std::string>{"IHDR", "IDAT", "IEND"}) {
    return ::testing::AssertionFailure() << "chunks are not IHDR, IDAT, IEND";
  }
  const size_t row = static_cast<size_t>(image->width) * 4;
  // Each row has one filter byte in front of its pixels. An image of 3 by 2 has rows of 12 bytes
  // and inflates to 13 * 2 = 26.
  std::vector<uint8_t> raw((row + 1) * image->height);
  uLongf raw_size = raw.size();
  // raw_size goes in as the room available and comes out as the bytes written, so both too much
  // and too little data are failures.
  if (uncompress(raw.data(), &raw_size, packed.data(), packed.size()) != Z_OK ||
      raw_size != raw.size()) {
    return ::testing::AssertionFailure() << "IDAT does not inflate to the rows";
  }
  image->rgba.clear();
  for (uint32_t y = 0; y < image->height; ++y) {
    // Filter 0 means the row is stored unchanged, which is why the bytes can be copied without
    // undoing a prediction.
    if (raw[y * (row + 1)] != 0) return ::testing::AssertionFailure() << "row filter";
    const uint8_t* src = &raw[y * (row + 1) + 1];
    image->rgba.insert(image->rgba.end(), src, src + row);
  }
  return ::testing::AssertionSuccess();
}

// A file that cannot be opened gives an empty vector, which the decoder then reports as having no
// signature.
std::vector<uint8_t> ReadFileForPngTest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points HZ_FRAME_DIR at a fresh folder for one test and restores it afterwards.
class FramePngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the setenv below may invalidate the pointer. Unset
    // and empty both leave saved_ empty.
    if (const char* old = std::getenv("HZ_FRAME_DIR")) saved_ = old;
    folder_ =
        std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
        "frame_png_test" / "kept";
    // Removing the parent clears leftovers and also means the folder does not exist when a test
    // starts, so writing a frame has to create it.
    std::filesystem::remove_all(folder_.parent_path());
    setenv("HZ_FRAME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    // An empty saved_ leads to removal of the variable, so one that was set but empty ends up
    // unset.
    if (saved_.empty()) {
      unsetenv("HZ_FRAME_DIR");
    } else {
      setenv("HZ_FRAME_DIR", saved_.c_str(), 1);
    }
    std::filesystem::remove_all(folder_.parent_path());
  }
  std::string saved_;
  std::filesystem::path folder_;
};

TEST_F(FramePngTest, EncodedImageDecodesToTheSamePixels) {
  fixtures::FrameImage image{3, 2, {}};
  // 3 * 2 pixels of 4 bytes make 24 values, from 1 to 231. All differ and fit a byte, so swapped
  // channels or rows would be noticed.
  for (int i = 0; i < 24; ++i) image.rgba.push_back(static_cast<uint8_t>(i * 10 + 1));
  fixtures::FrameImage decoded;
  ASSERT_TRUE(DecodePngForTest(fixtures::EncodePng(image), &decoded));
  EXPECT_EQ(decoded.width, 3u);
  EXPECT_EQ(decoded.height, 2u);
  EXPECT_EQ(decoded.rgba, image.rgba);
  // Too few bytes for the size, or no pixels at all: nothing is encoded.
  image.rgba.pop_back();
  EXPECT_TRUE(fixtures::EncodePng(image).empty());
  EXPECT_TRUE(fixtures::EncodePng(fixtures::FrameImage{}).empty());
}

TEST_F(FramePngTest, RenderTargetIsReadBackAndWrittenToTheFrameFolder) {
  DeviceHolder device(CreateRecordingDirect3D(), 8, 4);
  ASSERT_EQ(device.result(), D3D_OK);
  // The colour is packed as alpha, red, green, blue, whereas the decoded bytes run red, green,
  // blue, alpha: 33 66 99 80.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80336699, 1.0f, 0), D3D_OK);
  Ref<IDirect3DSurface9> back;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out()),
            D3D_OK);
  const std::string path = fixtures::WriteFramePng("Suite/Case 1", back.get());
  // Both the slash and the space become underscores, so the name makes one file and no subfolder.
  EXPECT_EQ(path, (folder_ / "Suite_Case_1.png").string());
  fixtures::FrameImage decoded;
  ASSERT_TRUE(DecodePngForTest(ReadFileForPngTest(path), &decoded));
  ASSERT_EQ(decoded.width, 8u);
  ASSERT_EQ(decoded.height, 4u);
  for (size_t i = 0; i < decoded.rgba.size(); i += 4) {
    ASSERT_EQ(decoded.rgba[i], 0x33);
    ASSERT_EQ(decoded.rgba[i + 1], 0x66);
    ASSERT_EQ(decoded.rgba[i + 2], 0x99);
    ASSERT_EQ(decoded.rgba[i + 3], 0x80);
  }
  // A second frame of the same name replaces the first.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  EXPECT_EQ(fixtures::WriteFramePng("Suite/Case 1", back.get()), path);
  ASSERT_TRUE(DecodePngForTest(ReadFileForPngTest(path), &decoded));
  EXPECT_EQ(decoded.rgba[0], 0);
  EXPECT_EQ(decoded.rgba[3], 0xFF);
}

// A level of a render-target texture holds no device of its own; it is read through its
// texture's.
TEST_F(FramePngTest, RenderTargetTextureLevelIsReadBack) {
  DeviceHolder device(CreateRecordingDirect3D(), 8, 4);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFORMAT::D3DFMT_A8R8G8B8,
                                  D3DPOOL::D3DPOOL_DEFAULT, texture.out(), nullptr),
            D3D_OK);
  Ref<IDirect3DSurface9> level;
  ASSERT_EQ(texture->GetSurfaceLevel(0, level.out()), D3D_OK);
  ASSERT_EQ(device->ColorFill(level.get(), nullptr, 0xFF204060), D3D_OK);
  fixtures::FrameImage image;
  ASSERT_TRUE(fixtures::ReadFrame(level.get(), &image));
  // The level is 4 by 2, so 32 bytes; the device's 8 by 4 back buffer would have given 128.
  ASSERT_EQ(image.rgba.size(), 4u * 2u * 4u);
  EXPECT_EQ(image.rgba[0], 0x20);
  EXPECT_EQ(image.rgba[1], 0x40);
  EXPECT_EQ(image.rgba[2], 0x60);
  EXPECT_EQ(image.rgba[3], 0xFF);
}

TEST_F(FramePngTest, FloatChannelsAreClampedToEightBits) {
  DeviceHolder device(CreateRecordingDirect3D(), 8, 4);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DSurface9> surface;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 1, D3DFORMAT::D3DFMT_A32B32G32R32F,
                                                D3DPOOL::D3DPOOL_SYSTEMMEM, surface.out(), nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
  const float texels[8] = {0.5f, -1.0f, 2.0f, 1.0f, 0.25f, 0.0f, 1.0f, 0.0f};
  // The surface has a single row, so the copy can ignore the pitch.
  std::memcpy(locked.pBits, texels, sizeof texels);
  surface->UnlockRect();
  fixtures::FrameImage image;
  ASSERT_TRUE(fixtures::ReadFrame(surface.get(), &image));
  // Values are clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and then 128, 0.25
  // gives 63.75 and then 64, -1 gives 0 and 2 gives 255.
  EXPECT_EQ(image.rgba, (std::vector<uint8_t>{128, 0, 255, 255, 64, 0, 255, 0}));
}

TEST_F(FramePngTest, FramesGoToTheTestFolderWithoutHzFrameDir) {
  const char* test_folder = std::getenv("TEST_TMPDIR");
  // Copied before setenv changes the variable. TearDown restores HZ_FRAME_DIR but not TEST_TMPDIR,
  // so this test puts that one back itself.
  const std::string saved_test_folder = test_folder ? test_folder : "";
  setenv("TEST_TMPDIR", "/nonexistent/test-folder", 1);
  unsetenv("HZ_FRAME_DIR");
  EXPECT_EQ(fixtures::FrameDirectory(), "/nonexistent/test-folder");
  setenv("HZ_FRAME_DIR", "", 1);  // empty: as if unset
  EXPECT_EQ(fixtures::FrameDirectory(), "/nonexistent/test-folder");
  // With both variables set, HZ_FRAME_DIR wins.
  setenv("HZ_FRAME_DIR", folder_.c_str(), 1);
  EXPECT_EQ(fixtures::FrameDirectory(), folder_.string());
  if (test_folder) {
    setenv("TEST_TMPDIR", saved_test_folder.c_str(), 1);
  } else {
    unsetenv("TEST_TMPDIR");
  }
}

// A read-back's blue-first pixels become red-first, their alpha kept or made opaque; bytes
// past the last whole pixel stay as they were.
TEST(FramePngBytes, BgraReadBacksBecomeRgbaWithTheirAlphaOrOpaque) {
  // Ten bytes are two whole pixels and a tail of two, 9 and 10, which both conversions must leave
  // alone.
  const std::vector<uint8_t> bgra{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<uint8_t> kept = bgra;
  fixtures::BgraToRgba(kept, false);
  EXPECT_EQ(kept, (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 9, 10}));
  std::vector<uint8_t> opaque = bgra;
  fixtures::BgraToRgba(opaque, true);
  EXPECT_EQ(opaque, (std::vector<uint8_t>{3, 2, 1, 255, 7, 6, 5, 255, 9, 10}));
  std::vector<uint8_t> none;
  fixtures::BgraToRgba(none, true);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace gfx9
