/*
 * Feeds hand-made media types and samples to CVideoTextureRenderer and reads the resulting texels
 * back, and tests the free functions VideoTextureSide and CopyRgb24Rows on their own. The order
 * matters: SetMediaType fixes the picture size and source pitch and makes the texture, and only
 * then can DoRenderSample convert a sample into it. Tests that inspect pixels lock the texture
 * afterwards and compare it with values worked out here. A recording device host supplies the
 * device and stays alive until the renderer has been released.
 */
#include "lib/owinsys/movie/video_texture_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"

namespace {

using plat::movie::BITMAPINFOHEADER;
using plat::movie::VIDEOINFOHEADER;

// A picture's bytes as a media sample.
class BytesSample final : public IMediaSample {
 public:
  explicit BytesSample(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  HRESULT QueryInterface(const plat::movie::IID&, void**) override { return gfx9::E_FAIL; }
  // References are not counted: the samples are local variables of the tests, so Release must not
  // delete them, and a pointer to one is good only while its test runs.
  plat::movie::ULONG AddRef() override { return 1; }
  plat::movie::ULONG Release() override { return 1; }
  // Hands out the sample's own storage, not a copy, so the pointer lives no longer than the
  // sample.
  HRESULT GetPointer(plat::movie::BYTE** buffer) override {
    *buffer = bytes_.data();
    return gfx9::S_OK;
  }
  plat::movie::LONG GetSize() override { return static_cast<plat::movie::LONG>(bytes_.size()); }
  // The whole buffer counts as picture data, so a test sets the length the renderer sees through
  // the size of the vector alone.
  plat::movie::LONG GetActualDataLength() override { return GetSize(); }
  HRESULT GetTime(plat::movie::REFERENCE_TIME*, plat::movie::REFERENCE_TIME*) override {
    return gfx9::E_FAIL;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A media type together with the format block it describes. The type's pbFormat points at this
// object's own info member, so a copy would still point into the original; pass the address of the
// one that was built and keep it alive during the call.
struct PictureType {
  PictureType(int32_t width, int32_t height, const plat::movie::GUID& subtype) {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    // Stays 24 whatever the subtype, so the RGB32 type that gets refused differs from the accepted
    // one in its subtype alone.
    info.bmiHeader.biBitCount = 24;
    type.majortype = plat::movie::MEDIATYPE_Video;
    type.subtype = subtype;
    type.formattype = plat::movie::FORMAT_VideoInfo;
    type.cbFormat = sizeof info;
    type.pbFormat = reinterpret_cast<plat::movie::BYTE*>(&info);
  }
  VIDEOINFOHEADER info{};
  AM_MEDIA_TYPE type{};
};

class VideoTextureRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(host_.Device(), nullptr);
    // Starts as a failure, so a constructor that never reports a result does not pass for a
    // success.
    HRESULT made = gfx9::E_FAIL;
    renderer_ = new CVideoTextureRenderer(nullptr, &made);
    ASSERT_EQ(made, gfx9::S_OK);
  }
  void TearDown() override { renderer_->Release(); }
  fixtures::RecordingDeviceHost host_;
  CVideoTextureRenderer* renderer_ = nullptr;
};

// Each refused type has one thing wrong, and the result tells which: no type at all, a format that
// is not video info, or a subtype other than RGB24.
TEST_F(VideoTextureRendererTest, AcceptsOnlyRgb24VideoWithAVideoInfoFormat) {
  EXPECT_EQ(renderer_->CheckMediaType(nullptr), plat::movie::E_POINTER);
  PictureType other(64, 48, plat::movie::MEDIASUBTYPE_RGB24);
  other.type.formattype = plat::movie::FORMAT_WaveFormatEx;
  EXPECT_EQ(renderer_->CheckMediaType(&other.type), plat::movie::E_INVALIDARG);
  PictureType rgb32(64, 48, plat::movie::MEDIASUBTYPE_RGB32);
  EXPECT_EQ(renderer_->CheckMediaType(&rgb32.type), gfx9::E_FAIL);
  PictureType rgb24(64, 48, plat::movie::MEDIASUBTYPE_RGB24);
  EXPECT_EQ(renderer_->CheckMediaType(&rgb24.type), gfx9::S_OK);
}

TEST_F(VideoTextureRendererTest, WithoutATextureASampleIsUnexpected) {
  // The sample is exactly the size of a 64 x 48 picture, so its length cannot be the reason for
  // the refusal. The null sample gets a different error although the texture is missing there too,
  // so null is checked first.
  BytesSample sample(std::vector<uint8_t>(64 * 3 * 48));
  EXPECT_EQ(renderer_->DoRenderSample(&sample), plat::movie::E_UNEXPECTED);
  EXPECT_EQ(renderer_->DoRenderSample(nullptr), plat::movie::E_POINTER);
}

TEST_F(VideoTextureRendererTest, ANegativeHeightGivesAPositiveOneAndThePitchIsAligned) {
  // A row of 642 pixels takes 642 * 3 = 1926 bytes, which is rounded up to the next multiple of 4,
  // 1928. The texture keeps the width of 642 because this device does not ask for power-of-two
  // sides.
  PictureType type(642, -10, plat::movie::MEDIASUBTYPE_RGB24);
  ASSERT_EQ(renderer_->SetMediaType(&type.type), gfx9::S_OK);
  EXPECT_EQ(renderer_->VideoWidth(), 642);
  EXPECT_EQ(renderer_->VideoHeight(), 10);
  EXPECT_EQ(renderer_->SourcePitch(), 1928);
  ASSERT_NE(renderer_->Texture(), nullptr);
  EXPECT_EQ(renderer_->Texture()->Record().width, 642);
}

TEST_F(VideoTextureRendererTest, ASampleShorterThanThePictureIsDropped) {
  PictureType type(64, 48, plat::movie::MEDIASUBTYPE_RGB24);
  ASSERT_EQ(renderer_->SetMediaType(&type.type), gfx9::S_OK);
  // A row is 64 * 3 = 192 bytes, already a multiple of 4, so the picture needs 192 * 48 = 9216
  // bytes and this sample has 9215.
  BytesSample shorter(std::vector<uint8_t>(64 * 3 * 48 - 1));
  EXPECT_EQ(renderer_->DoRenderSample(&shorter), gfx9::E_FAIL);
}

TEST_F(VideoTextureRendererTest, APictureBeyondTheLargestTextureIsRefused) {
  const uint32_t largest = host_.Device()->Caps().MaxTextureWidth;
  ASSERT_GT(largest, 0u);
  // Only the width is over the limit, by a single pixel; the height of 16 is harmless.
  PictureType type(static_cast<int32_t>(largest) + 1, 16, plat::movie::MEDIASUBTYPE_RGB24);
  EXPECT_EQ(renderer_->SetMediaType(&type.type), gfx9::E_FAIL);
  EXPECT_EQ(renderer_->Texture(), nullptr);
}

TEST_F(VideoTextureRendererTest, A642WideSampleConvertsLikeAPixelByPixelReference) {
  constexpr int32_t kWidth = 642;
  constexpr int32_t kHeight = 3;
  // This width leaves two bytes of padding after each row, so a conversion that ignored the pitch
  // would go wrong from the second row on.
  PictureType type(kWidth, kHeight, plat::movie::MEDIASUBTYPE_RGB24);
  ASSERT_EQ(renderer_->SetMediaType(&type.type), gfx9::S_OK);
  const int32_t pitch = renderer_->SourcePitch();
  std::vector<uint8_t> bytes(static_cast<size_t>(pitch) * kHeight);
  // Neighbouring bytes differ by 7, so swapped channels or a shifted row show up as a mismatch.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  BytesSample sample(bytes);
  ASSERT_EQ(renderer_->DoRenderSample(&sample), gfx9::S_OK);
  int32_t texturePitch = 0;
  auto* texels = static_cast<uint8_t*>(renderer_->Texture()->LockRect(0, 0, texturePitch));
  ASSERT_NE(texels, nullptr);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // Row y of the sample is compared with row y of the texture: the conversion does not turn
      // the picture over.
      const uint8_t* s = bytes.data() + y * pitch + x * 3;
      // Source bytes come in the order blue, green, red, and alpha is set to full. The first
      // pixel's bytes 3, 10 and 17 give 0xFF110A03.
      const uint32_t expected = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
      uint32_t got = 0;
      std::memcpy(&got, texels + y * texturePitch + x * 4, 4);
      ASSERT_EQ(got, expected) << x << "," << y;
    }
  }
  renderer_->Texture()->UnlockRect(0);
}

TEST(VideoTextureSide, PowerOfTwoSidesHoldThePictureAndNeverPassTheLargest) {
  struct Case {
    uint32_t side;
    bool pow2;
    uint32_t largest;
    uint32_t expected;
  };
  // A result of 0 means that no texture can hold the side. With powers of two, 640 goes up to 1024
  // and 1 goes up to 2, not 1; 3000 would need 4096, which is beyond the largest side of 2048.
  const Case cases[] = {
      {640, true, 4096, 1024}, {360, true, 4096, 512}, {1, true, 4096, 2},  {640, false, 4096, 640},
      {4097, false, 4096, 0},  {3000, true, 2048, 0},  {0, false, 4096, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VideoTextureSide(c.side, c.pow2, c.largest), c.expected) << c.side;
  }
}

TEST(CopyRgb24Rows, OnlyTheTopLeftOfALargerTextureIsWritten) {
  constexpr int32_t kWidth = 6;
  constexpr int32_t kHeight = 2;
  // Six pixels take 18 bytes, so the pitch of 20 leaves two bytes of padding in each row.
  std::vector<uint8_t> source(static_cast<size_t>(20) * kHeight, 0x40);
  std::vector<uint8_t> texture(static_cast<size_t>(8 * 4) * 4, 0x11);
  CopyRgb24Rows(source.data(), 20, texture.data(), 8 * 4, kWidth, kHeight);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      uint32_t texel = 0;
      std::memcpy(&texel, texture.data() + y * 32 + x * 4, 4);
      const bool written = x < kWidth && y < kHeight;
      // Written texels get alpha 0xFF over the source's 0x40 bytes; the others must keep the 0x11
      // fill.
      EXPECT_EQ(texel, written ? 0xFF404040u : 0x11111111u) << x << "," << y;
    }
  }
}

// A device that needs power-of-two textures: the default machine with the cap set.
gfx9::MachineProfile PowerOfTwoMachine() {
  gfx9::MachineProfile profile = gfx9::DefaultMachineProfile();
  // The flag goes on every adapter, so it holds whichever one the device is made on.
  for (gfx9::AdapterProfile& adapter : profile.adapters) {
    adapter.caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
  }
  return profile;
}

TEST(VideoTextureRendererPowerOfTwo, A640By360PictureGetsA1024By512TextureWrittenOnlyAtItsTopLeft) {
  fixtures::RecordingDeviceHost host(PowerOfTwoMachine());
  ASSERT_NE(host.Device(), nullptr);
  ASSERT_NE(host.Device()->Caps().TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
  HRESULT made = gfx9::E_FAIL;
  CVideoTextureRenderer* renderer = new CVideoTextureRenderer(nullptr, &made);
  ASSERT_EQ(made, gfx9::S_OK);
  PictureType type(640, 360, plat::movie::MEDIASUBTYPE_RGB24);
  ASSERT_EQ(renderer->SetMediaType(&type.type), gfx9::S_OK);
  obgl::CDX9Texture* texture = renderer->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Record().width, 1024);
  EXPECT_EQ(texture->Record().height, 512);
  int32_t pitch = 0;
  auto* texels = static_cast<uint8_t*>(texture->LockRect(0, 0, pitch));
  ASSERT_NE(texels, nullptr);
  // Marks the whole texture, row by row because the pitch may exceed 1024 * 4, so that any texel
  // the renderer touches can be told apart. The lock is given back before the renderer writes to
  // the same texture.
  for (int32_t y = 0; y < 512; ++y) std::memset(texels + y * pitch, 0x11, 1024 * 4);
  texture->UnlockRect(0);

  BytesSample sample(
      std::vector<uint8_t>(static_cast<size_t>(renderer->SourcePitch()) * 360, 0x40));
  ASSERT_EQ(renderer->DoRenderSample(&sample), gfx9::S_OK);
  // Locked afresh, since the pointer and pitch from the earlier lock ended with its unlock.
  texels = static_cast<uint8_t*>(texture->LockRect(0, 0, pitch));
  ASSERT_NE(texels, nullptr);
  size_t written = 0;
  size_t outside = 0;
  for (int32_t y = 0; y < 512; ++y) {
    for (int32_t x = 0; x < 1024; ++x) {
      uint32_t texel = 0;
      std::memcpy(&texel, texels + y * pitch + x * 4, 4);
      if (x < 640 && y < 360) {
        // Adds one for each match, so a failure gives a single count instead of up to 524,288
        // messages. All 640 * 360 = 230,400 texels of the picture must match, and none of the
        // remaining 293,888 may have changed.
        written += texel == 0xFF404040u;
      } else {
        outside += texel != 0x11111111u;
      }
    }
  }
  texture->UnlockRect(0);
  EXPECT_EQ(written, size_t{640} * 360);
  EXPECT_EQ(outside, 0u);
  renderer->Release();
}

}  // namespace
