// The banner strip batch on the OpenGL backend: the stage started on the fixture data set with
// its banner texture (file 1307, five solid columns, the fifth transparent), and two strips
// turned to the camera's heading beside the camera's target. The strip of relation 1 shows
// column 1's colour at its projected centre; the one of relation 12 leaves the clear colour,
// its column's alpha being 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/map/banner_strip_data.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace {

constexpr uint32_t kBannerFrameWidth = 64;
constexpr uint32_t kBannerFrameHeight = 64;
constexpr uint32_t kBannerClear = 0xFF302010u;      // engine order: red in the low byte
constexpr uint32_t kBannerClearArgb = 0xFF102030u;  // as read back
constexpr float kBannerTestScale = 0.3f;

class BannerStripPixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // An sRGB back buffer, as the game's: the banner texture is read through the decode.
    ASSERT_TRUE(ResetBackBuffer(kBannerFrameWidth, kBannerFrameHeight, true));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    stagetest::MakeTestRenderOptions();
    data_ = std::make_unique<stagetest::StageFrameData>();
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    // The default camera sees the sun: the flare's halo would paint over the strips.
    root_->SunFlare().Release();
  }
  void TearDown() override {
    DestroyStageRoot();
    data_.reset();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }
  // The screen pixel of a world point.
  std::pair<int, int> Project(const Vector4& point) const {
    const auto [x, y] = obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix,
                                                      point, kBannerFrameWidth, kBannerFrameHeight);
    return {int(x), int(y)};
  }
  // The centre of a turned strip placed at `at`.
  Vector4 StripCentre(const Matrix44& at) const {
    Matrix44 scale;
    MatrixScaling(&scale, Vector4{kBannerTestScale, kBannerTestScale, kBannerTestScale, 1});
    const Matrix44 m =
        MatrixProduct(MatrixProduct(root_->BannerBatch().HeadingMatrix(), scale), at);
    const float local[3] = {10.0f, 40.0f, 0.0f};
    Vector4 out{0, 0, 0, 1};
    for (int k = 0; k < 3; ++k)
      (&out.x)[k] = local[0] * m.m[0][k] + local[1] * m.m[1][k] + local[2] * m.m[2][k] + m.m[3][k];
    return out;
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  std::unique_ptr<stagetest::StageFrameData> data_;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
};

TEST_F(BannerStripPixels, AStripShowsItsColumnsColourAndNothingWhereTheColumnIsTransparent) {
  CBannerStripBatch& batch = root_->BannerBatch();
  ASSERT_TRUE(batch.IsActive());
  const obgl::CCamera& camera = root_->GetCamera();
  batch.Begin(camera);
  Matrix44 left;
  MatrixTranslation(&left,
                    Vector4{camera.target.x - 9.0f, camera.target.y - 6.0f, camera.target.z, 1.0f});
  Matrix44 right;
  MatrixTranslation(&right,
                    Vector4{camera.target.x + 6.0f, camera.target.y - 6.0f, camera.target.z, 1.0f});
  ASSERT_TRUE(batch.AddStrip(left, kBannerTestScale, 1, BannerKind::kHeading));
  ASSERT_TRUE(
      batch.AddStrip(right, kBannerTestScale, kBannerFifthColumnRelation, BannerKind::kHeading));
  batch.Fill();

  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                  kBannerClear, 1.0f, 0));
  root_->RenderFrame(device_);
  const std::vector<uint8_t> pixels = ReadFrame("BannerStrips");
  device_->EndFrame();

  const auto [lx, ly] = Project(StripCentre(left));
  const auto [rx, ry] = Project(StripCentre(right));
  ASSERT_TRUE(lx > 0 && lx < int(kBannerFrameWidth) && ly > 0 && ly < int(kBannerFrameHeight));
  ASSERT_TRUE(rx > 0 && rx < int(kBannerFrameWidth) && ry > 0 && ry < int(kBannerFrameHeight));
  const uint32_t column = fixtures::kBannerColumnColours[1] | 0xFF000000u;
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, lx, ly), column), 3)
      << std::hex << PixelAt(pixels, lx, ly) << " at " << std::dec << lx << ", " << ly;
  EXPECT_EQ(PixelAt(pixels, rx, ry), kBannerClearArgb) << rx << ", " << ry;
  EXPECT_EQ(PixelAt(pixels, 1, 1), kBannerClearArgb);
}

}  // namespace
