// The sun flare on the OpenGL backend (64 x 64): the halo ring over black shows its
// texture's colour through the additive blend 0x114400 in the textured 2D mode (texture x
// vertex colour, doubled) and leaves the sun's own point in its middle black; the frame's
// screenshot as a BMP holds the back buffer's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/flare_pattern_data.h"
#include "game/map/stage/screen_helpers.h"
#include "game/map/stage/sun_flare.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/game/map/stage/stage_frame_data.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

constexpr uint32_t kFlareFrameSide = 64;

class SunFlarePixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kFlareFrameSide, kFlareFrameSide));
    data_ = std::make_unique<stagetest::StageFrameData>();
    ASSERT_TRUE(flare_.Init(device_));
  }
  void TearDown() override {
    flare_.Release();
    data_.reset();
    GlDeviceTest::TearDown();
  }
  std::unique_ptr<stagetest::StageFrameData> data_;
  CSunFlare flare_;
};

// A colour channel of the halo: texel x 2 (clamped) x its alpha (42 / 255, doubled).
int HaloChannel(uint32_t texel, int shift) {
  const float colour = std::min(1.0f, 2.0f * float(texel >> shift & 0xFF) / 255.0f);
  const float alpha = std::min(1.0f, 2.0f * 42.0f / 255.0f);
  return int(std::lround(colour * alpha * 255.0f));
}

TEST_F(SunFlarePixels, TheHaloRingShowsItsTextureThroughTheAdditiveBlend) {
  // No terrain: the sun stands 5,000 units toward -z; the camera looks 0.1178 radians to its
  // left, so the sun shows 12 pixels right of the centre.
  SunFlareScene scene;
  scene.lightDirection = Vector4{0.0f, -0.5f, 1.0f, 0.0f};
  flare_.UpdateSun(scene);
  const Vector4 sun = flare_.SunPosition();
  const Vector4 eye{0.0f, 20.0f, 0.0f, 1.0f};
  const float heading = std::atan2(sun.x - eye.x, sun.z - eye.z) + 0.1178f;
  const float pitch = std::atan2(sun.y - eye.y, std::hypot(sun.x - eye.x, sun.z - eye.z));
  obgl::CCamera camera;
  camera.Setup(
      eye,
      {eye.x + 24.0f * std::sin(heading) * std::cos(pitch), eye.y + 24.0f * std::sin(pitch),
       eye.z + 24.0f * std::cos(heading) * std::cos(pitch), 1.0f},
      {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6108653f, 1.0f, 8000.0f, 1.0f, 0.475f);
  scene.camera = &camera;
  const Matrix44& m = camera.viewProjectionMatrix;
  float clip[4] = {};
  for (int j = 0; j < 4; ++j)
    clip[j] = sun.x * m.m[0][j] + sun.y * m.m[1][j] + sun.z * m.m[2][j] + m.m[3][j];
  const int sx = int(32.0f * clip[0] / clip[3] + 32.0f);
  const int sy = int(32.0f - 32.0f * clip[1] / clip[3]);
  ASSERT_NEAR(sx, 44, 1);
  ASSERT_NEAR(sy, 32, 1);

  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour, 0xFF000000u, 1.0f, 0));
  ASSERT_TRUE(device_->Begin2D());
  flare_.Draw(device_, scene);
  device_->End2D();
  const std::vector<uint8_t> pixels = ReadFrame("SunFlareHalo");

  // On the ring 22 pixels above the sun (radii 15 and 30): the halo texel's colour.
  const uint32_t ring = PixelAt(pixels, sx, sy - 22);
  const uint32_t texel = fixtures::kFlareHaloTexel;
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(int(ring >> shift & 0xFF), HaloChannel(texel, shift), 3)
        << std::hex << ring << " channel " << shift;
  // The ring's middle, where the sun is, stays black; so does a corner far from the flare.
  EXPECT_EQ(PixelAt(pixels, sx, sy) & 0xFFFFFFu, 0u) << std::hex << PixelAt(pixels, sx, sy);
  EXPECT_EQ(PixelAt(pixels, 63, 63) & 0xFFFFFFu, 0u);

  // The screenshot of this frame: its centre pixel is the back buffer's.
  owtest::TempDir dir;
  const std::string path = dir.File("flare.bmp");
  ASSERT_EQ(SaveScreenshot(device_->D3DDevice(), path.c_str(), false,
                           gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP),
            gfx9::D3D_OK);
  const std::string bmp = owtest::ReadFileText(path);
  ASSERT_EQ(bmp.size(), 54u + 64u * 64u * 3u);
  const size_t centre = 54 + (size_t(63 - 32) * 64 + 32) * 3;
  const uint32_t expected = PixelAt(pixels, 32, 32);
  EXPECT_EQ(uint8_t(bmp[centre]), expected & 0xFF);
  EXPECT_EQ(uint8_t(bmp[centre + 1]), expected >> 8 & 0xFF);
  EXPECT_EQ(uint8_t(bmp[centre + 2]), expected >> 16 & 0xFF);
  device_->EndFrame();
}

}  // namespace
