// BMP and JPEG files written from surfaces.
#include "platform/gfx9/image_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "platform/gfx9/direct3d.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;

// Saves small surfaces of known pixels through D3DXSaveSurfaceToFileA and checks what lands on
// disk. A test builds its surface on a recording device, asks File for a path in a temporary
// folder of its own, saves there and loads the bytes again with Read. BMP output is compared byte
// by byte, JPEG output is decoded with libjpeg and compared within a tolerance. File remembers the
// paths it gives out, and TearDown deletes them before the folder.
class ImageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six trailing X's and overwrites them in place, so the string must be
    // writable and afterwards holds the real folder name.
    std::string pattern = ::testing::TempDir() + "gfx9_images_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so a file written without going through File would leave
    // the folder behind.
    for (const std::string& file : files_) unlink(file.c_str());
    rmdir(folder_.c_str());
  }
  // Only records the name and creates nothing, so a save to the path finds it free unless the test
  // writes there first.
  std::string File(const char* name) {
    files_.push_back(folder_ + "/" + name);
    return files_.back();
  }
  // A file that can't be opened gives an empty vector, which then fails the caller's size or
  // content check.
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string folder_;
  std::vector<std::string> files_;
};

// A system-memory A8R8G8B8 surface filled with the given D3DCOLOR values, row by row.
Ref<IDirect3DSurface9> MakeSurface(IDirect3DDevice9* device, UINT width, UINT height,
                                   const std::vector<uint32_t>& pixels) {
  Ref<IDirect3DSurface9> surface;
  EXPECT_EQ(device->CreateOffscreenPlainSurface(width, height, D3DFORMAT::D3DFMT_A8R8G8B8,
                                                D3DPOOL::D3DPOOL_SYSTEMMEM, surface.out(), nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  surface->LockRect(&locked, nullptr, 0);
  // Rows are copied one at a time because Pitch may exceed width * 4. With width 4, row 1 starts
  // at pixels[4] and its 16 bytes go to pBits + Pitch. The vector must hold width * height values.
  for (UINT y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &pixels[y * width],
                width * 4);
  }
  surface->UnlockRect();
  return surface;
}

TEST_F(ImageWriterTest, BmpOfFourByTwoSurfaceMatchesHandWrittenFile) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  auto surface = MakeSurface(device.get(), 4, 2,
                             {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,  // top row
                              0xFF102030, 0x80405060, 0x00000000, 0xFF7F7F7F});
  const std::string path = File("shot.bmp");
  ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP, surface.get(),
                                   nullptr, nullptr),
            D3D_OK);
  // BMP rows run bottom to top in B, G, R order, so the second source row comes first: 0xFF102030
  // becomes 30 20 10, and 0x80405060 becomes 60 50 40 with its alpha dropped. Each row takes 4 * 3
  // = 12 bytes, already a multiple of four, so no padding follows; 54 + 2 * 12 gives 78.
  const std::vector<uint8_t> expected = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file
                                                       // header
      40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24,
      0,  // size, w, h, planes, bpp
      0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x20, 0x10,
      0x60, 0x50, 0x40, 0, 0, 0, 0x7F, 0x7F, 0x7F,           // bottom row, B G R
      0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF,  // top row
  };
  ASSERT_EQ(expected.size(), 78u);
  EXPECT_EQ(Read(path), expected);
}

TEST_F(ImageWriterTest, ExistingFileIsNeverOverwritten) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  auto surface = MakeSurface(device.get(), 1, 1, {0xFF000000});
  const std::string path = File("taken.bmp");
  { std::ofstream(path) << "keep"; }
  EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP, surface.get(),
                                   nullptr, nullptr),
            E_FAIL);
  // The error code alone would not show that the file was left untouched, so its content is
  // compared too.
  const std::vector<uint8_t> kept = Read(path);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
  EXPECT_EQ(D3DXSaveSurfaceToFileA("", D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP, surface.get(), nullptr,
                                   nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(ImageWriterTest, BackBufferIsReadBackBeforeSaving) {
  DeviceHolder device(CreateRecordingDirect3D(), 8, 4);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
  Ref<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  const std::string path = File("back.bmp");
  ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP, back.get(),
                                   nullptr, nullptr),
            D3D_OK);
  const auto bytes = Read(path);
  // Rows of 8 * 3 = 24 bytes need no padding. The size must hold before the first pixel is indexed
  // at offset 54.
  ASSERT_EQ(bytes.size(), 54u + 8 * 3 * 4);
  EXPECT_EQ(bytes[54], 0x99);
  EXPECT_EQ(bytes[55], 0x66);
  EXPECT_EQ(bytes[56], 0x33);
}

TEST_F(ImageWriterTest, JpegDecodesCloseToTheSource) {
  DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  constexpr UINT kWidth = 32, kHeight = 16;
  std::vector<uint32_t> pixels;
  for (UINT y = 0; y < kHeight; ++y) {
    for (UINT x = 0; x < kWidth; ++x) {
      // Red runs from 40 to 164, green from 60 to 150 and blue from 200 down to 138, so no channel
      // spills into its neighbour. The gradients are gentle, which keeps JPEG loss small.
      pixels.push_back(0xFF000000u | (40 + x * 4) << 16 | (60 + y * 6) << 8 | (200 - x * 2));
    }
  }
  auto surface = MakeSurface(device.get(), kWidth, kHeight, pixels);
  const std::string path = File("shot.jpg");
  ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIMAGE_FILEFORMAT::D3DXIFF_JPG, surface.get(),
                                   nullptr, nullptr),
            D3D_OK);
  const std::vector<uint8_t> file = Read(path);
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  // libjpeg reads straight from this buffer without copying it, so the vector must outlive the
  // decoding.
  jpeg_mem_src(&info, file.data(), file.size());
  ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  // Set between reading the header, which fills in the defaults, and starting decompression, which
  // fixes the output format.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  ASSERT_EQ(info.output_width, kWidth);
  ASSERT_EQ(info.output_height, kHeight);
  std::vector<uint8_t> row(kWidth * 3);
  int worst = 0;
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const UINT y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (UINT x = 0; x < kWidth; ++x) {
      const uint32_t p = pixels[y * kWidth + x];
      const int want[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                           static_cast<int>(p & 0xFF)};
      // Keeps the largest difference over all channels, so a bad image gives one failure instead
      // of up to 32 * 16 * 3 = 1536.
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(row[x * 3 + c] - want[c]));
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  EXPECT_LE(worst, 4);
}

}  // namespace
}  // namespace gfx9
