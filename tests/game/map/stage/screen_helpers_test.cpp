// The stage's screen helpers on the recording device's 320 x 240 back buffer: pixels and
// rectangles in normalised device coordinates, the ray under a pixel, the inverse of a
// rigid frame, four-byte tags, and the screenshot that never overwrites a file.
#include "game/map/stage/screen_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/map/view/map_projection.h"
#include "platform/gfx9/device.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

class ScreenHelpersTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
};

TEST_F(ScreenHelpersTest, PixelsAndRectanglesBecomeDeviceCoordinatesOfTheBoundTarget) {
  Vector4 p{};
  EXPECT_FALSE(ScreenToNdc(10, 10, &p));  // outside a frame no target is bound
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  struct Case {
    int32_t x, y;
    float nx, ny;
  };
  for (const Case& c :
       {Case{160, 120, 0.0f, 0.0f}, Case{0, 0, -1.0f, 1.0f}, Case{320, 240, 1.0f, -1.0f},
        Case{80, 180, -0.5f, -0.5f}, Case{161, 119, 1.0f / 160.0f, 1.0f / 120.0f}}) {
    ASSERT_TRUE(ScreenToNdc(c.x, c.y, &p));
    EXPECT_FLOAT_EQ(p.x, c.nx) << c.x;
    EXPECT_FLOAT_EQ(p.y, c.ny) << c.y;
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, 1.0f);
  }
  const gfx9::RECT rect{0, 0, 160, 180};
  Vector4 r{};
  ASSERT_TRUE(ScreenRectToNdc(rect, &r));
  EXPECT_FLOAT_EQ(r.x, -1.0f);
  EXPECT_FLOAT_EQ(r.y, 1.0f);
  EXPECT_FLOAT_EQ(r.z, 0.0f);
  EXPECT_FLOAT_EQ(r.w, -0.5f);
  Vector4 again{};
  ASSERT_TRUE(ScreenRectToNdc(this, rect, &again));
  EXPECT_EQ(std::memcmp(&again, &r, sizeof r), 0);
  device_->EndFrame();
}

TEST_F(ScreenHelpersTest, TheRayUnderAPixelStartsOnTheNearPlaneAndLeavesFromTheEye) {
  obgl::CCamera camera;
  camera.Setup({100.0f, 50.0f, 200.0f, 1.0f}, {130.0f, 20.0f, 160.0f, 1.0f},
               {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.6f, 2.0f, 900.0f, 320.0f / 240.0f, 1.0f);
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  for (const auto& [x, y] : {std::pair{160, 120}, std::pair{0, 0}, std::pair{300, 30}}) {
    SCOPED_TRACE(x);
    Vector4 point{}, direction{};
    ASSERT_TRUE(ScreenPointToRay(camera, x, y, &point, &direction));
    EXPECT_EQ(direction.w, 0.0f);
    EXPECT_NEAR(std::sqrt(direction.x * direction.x + direction.y * direction.y +
                          direction.z * direction.z),
                1.0f, 1e-5f);
    // The point projects back onto the pixel at depth 0 (the near plane).
    const Vector4 clip = TransformRowVector(point, camera.viewProjectionMatrix);
    Vector4 ndc{};
    ASSERT_TRUE(ScreenToNdc(x, y, &ndc));
    EXPECT_NEAR(clip.x / clip.w, ndc.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, ndc.y, 1e-4f);
    EXPECT_NEAR(clip.z / clip.w, 0.0f, 1e-4f);
    // The direction runs from the eye through the point.
    const Vector4 e = camera.eye;
    const float t = (point.x - e.x) / direction.x;
    EXPECT_NEAR(e.y + t * direction.y, point.y, 1e-3f);
    EXPECT_NEAR(e.z + t * direction.z, point.z, 1e-3f);
    EXPECT_GT(t, 0.0f);
  }
  device_->EndFrame();
}

TEST(ScreenHelpers, TheInverseFrameUndoesARigidFrame) {
  Matrix44 frame{};
  MatrixRotationY(&frame, 0.7f);
  Matrix44 tilt{};
  MatrixRotationX(&tilt, -0.3f);
  frame = MatrixProduct(frame, tilt);
  frame.m[3][0] = 12.0f;
  frame.m[3][1] = -4.0f;
  frame.m[3][2] = 250.0f;
  Matrix44 inverse{};
  MakeInverseFrameMatrix(&inverse, frame);
  const Matrix44 product = MatrixProduct(frame, inverse);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-4f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(inverse.m[i][3], 0.0f);
  EXPECT_EQ(inverse.m[3][3], 1.0f);
}

TEST(ScreenHelpers, TagsCompareByteByByteAsSignedCharacters) {
  struct Case {
    const char* a;
    const char* b;
    int32_t result;
  };
  for (const Case& c : {Case{"LHSO", "LHSO", 0}, Case{"LHSO", "LHSP", -1}, Case{"SEFF", "LHSO", 7},
                        Case{"\x80XYZ", "AXYZ", -128 - 65}, Case{"ABCD", "ABC\xF0", 68 + 16}}) {
    EXPECT_EQ(CompareTag4(c.a, c.b), c.result) << c.a << " " << c.b;
  }
}

TEST_F(ScreenHelpersTest, AScreenshotSavesTheBackBufferAndNeverOverwritesAFile) {
  owtest::TempDir dir;
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour, 0xFF2040C0u, 1.0f, 0));
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  const std::string bmp = dir.File("shot.bmp");
  ASSERT_EQ(SaveScreenshot(d3d, bmp.c_str(), false, gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP),
            gfx9::D3D_OK);
  const std::string first = owtest::ReadFileText(bmp);
  ASSERT_EQ(first.size(), 54u + 320u * 240u * 3u);
  EXPECT_EQ(first.substr(0, 2), "BM");
  // The clear colour in the engine's order: red 0xC0, green 0x40, blue 0x20; BMP keeps B, G, R.
  const size_t centre = 54 + (size_t(239 - 120) * 320 + 160) * 3;
  EXPECT_EQ(uint8_t(first[centre]), 0x20);
  EXPECT_EQ(uint8_t(first[centre + 1]), 0x40);
  EXPECT_EQ(uint8_t(first[centre + 2]), 0xC0);
  // Again onto the same file: refused, the file as it was.
  device_->Clear(obgl::kClearColour, 0xFF000000u, 1.0f, 0);
  EXPECT_EQ(SaveScreenshot(d3d, bmp.c_str(), false, gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP),
            gfx9::E_FAIL);
  EXPECT_EQ(owtest::ReadFileText(bmp), first);
  // The front buffer means the back buffer here; JPEG files start with their marker.
  device_->Clear(obgl::kClearColour, 0xFF2040C0u, 1.0f, 0);
  const std::string front = dir.File("front.bmp");
  ASSERT_EQ(SaveScreenshot(d3d, front.c_str(), true, gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP),
            gfx9::D3D_OK);
  EXPECT_EQ(owtest::ReadFileText(front), first);
  const std::string jpeg = dir.File("shot.jpg");
  ASSERT_EQ(SaveScreenshot(d3d, jpeg.c_str(), false, gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_JPG),
            gfx9::D3D_OK);
  EXPECT_EQ(owtest::ReadFileText(jpeg).substr(0, 2), "\xFF\xD8");
  EXPECT_LT(SaveScreenshot(nullptr, dir.File("none.bmp").c_str(), false,
                           gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_BMP),
            0);
  device_->EndFrame();
}

}  // namespace
