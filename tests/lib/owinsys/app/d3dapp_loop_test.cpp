#include <gtest/gtest.h>

#include "engine/gfx/texture.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/gfx9/device.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

// An application whose stage holds the capture texture the test gives it.
class StageApp : public od3d_app {
 public:
  obgl::CDX9Texture* capture = nullptr;
  uint32_t targetSerial = 0;  // the colour target the render body drew into
  obgl::CDX9Texture* GetStageCaptureTexture() override { return capture; }
  HRESULT OnRender() override {
    obgl::CDX9Surface* target = obgl::CDX9GraphicsDevice::GetDevice()->GetRenderTarget(0);
    targetSerial = target && target->D3DSurface() ? target->D3DSurface()->Serial() : 0;
    return 0;
  }
};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    app_.m_active = true;
    Log().SetEnabled(true);
  }
  void TearDown() override {
    Log().SetEnabled(false);
    app_.capture = nullptr;
    app_.Destroy();
  }
  obgl::CDX9GraphicsDevice* Graphics() { return obgl::CDX9GraphicsDevice::GetDevice(); }
  gfx9::CallLog& Log() { return Graphics()->D3DDevice()->Log(); }
  HeadlessEnvironment env_;
  StageApp app_;
};

TEST_F(CaptureTest, RequestedCaptureCopiesTheFrameIntoLevelZeroBeforePresent) {
  obgl::CDX9Texture* texture = Graphics()->CreateTexture(64, 32, 2, 1, 0, 0);
  ASSERT_NE(texture, nullptr);
  app_.capture = texture;
  app_.m_capture_request = true;
  app_.m_capture_failed = true;  // a failure of an earlier request is cleared
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_FALSE(app_.m_capture_failed);
  ASSERT_EQ(Log().CountSince(mark, gfx9::Op::kStretchRect), 1u) << Log().Dump(mark);
  bool copied = false;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == gfx9::Op::kPresent) {
      EXPECT_TRUE(copied) << "presented before the copy";
    }
    if (call.op != gfx9::Op::kStretchRect) continue;
    copied = true;
    EXPECT_EQ(call.Arg(0), app_.targetSerial);
    EXPECT_EQ(call.Arg(1), 0u);  // whole source
    EXPECT_EQ(call.Arg(2), texture->LevelSurface(0)->D3DSurface()->Serial());
    EXPECT_EQ(call.Arg(3), 0u);  // whole destination
    EXPECT_EQ(call.Arg(4), uint64_t(gfx9::D3DTEXTUREFILTERTYPE::D3DTEXF_POINT));
  }
  EXPECT_NE(app_.targetSerial, 0u);

  // Without a request the frame copies nothing and leaves the flags alone.
  const size_t second = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_EQ(Log().CountSince(second, gfx9::Op::kStretchRect), 0u);
  EXPECT_FALSE(app_.m_capture_failed);
  app_.capture = nullptr;
  texture->Release();
}

TEST_F(CaptureTest, CaptureWithoutAStageTextureFails) {
  app_.m_capture_request = true;
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_TRUE(app_.m_capture_failed);
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kStretchRect), 0u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kPresent), 1u);
}

TEST_F(CaptureTest, CaptureIntoATextureWithoutLevelSurfacesFails) {
  // A managed texture has no level surfaces to copy into.
  obgl::CDX9Texture* managed = Graphics()->CreateManagedTexture(16, 16, 1, 1, 0);
  ASSERT_NE(managed, nullptr);
  app_.capture = managed;
  app_.m_capture_request = true;
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_TRUE(app_.m_capture_failed);
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kStretchRect), 0u);
  app_.capture = nullptr;
  managed->Release();
}

}  // namespace
