// The running program (in-process, drawn with OpenGL on EGL, on the demo data) with the system
// configuration's post-effect option (the launcher's "PeType") off and on: the back buffer
// after the stage's frame is dumped in both runs and written as PNG files, and the frame with
// the stage's chain is the plain one through the demo post effect's brightness and contrast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/map/post_effect_data.h"
#include "game/app/app_stage.h"
#include "game/app/hazu07app.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"
#include "lib/owinsys/app/config.h"
#include "tests/game/app/game_start_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

using app_test::GameStart;

// A small back buffer keeps the chain's passes cheap on the software renderer.
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 180;
// The stage's frame that is dumped: the second, so that the chain has run once before it.
constexpr int32_t kDumpedFrame = 2;

// What one run left: the dumped frame, the chain's state at it and the run's log.
struct StageFrameDump {
  fixtures::FrameImage frame;
  bool chainActive = false;
  int32_t technique = -1;
  float brightThreshold = -1.0f;
  std::string log;
};

// The program's own stage, with the back buffer read after the stage's frame: what the chain
// drew there (or the stage itself without it), before the scenes and the interface draw. The
// stage root's frame is drawn every frame, as a game view's stage step draws it, also at the
// start-up where no game view is the root yet.
class FrameDumpStage final : public IAppStage {
 public:
  explicit FrameDumpStage(StageFrameDump& dump) : dump_(dump) {}
  void InitGraphicsSettings() override { stage_.InitGraphicsSettings(); }
  bool LoadMapStage() override { return stage_.LoadMapStage(); }
  void ReleaseMapStage() override { stage_.ReleaseMapStage(); }
  void BeginStageFrame() override { stage_.BeginStageFrame(); }
  void RenderPictureTarget() override { stage_.RenderPictureTarget(); }
  void DrawStageFrame() override {
    if (CStageRoot* root = GetStageRoot()) {
      obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
      root->BeginFrameTargets(device);
      root->RenderFrame(device);
      root->PostEffect().Resolve(nullptr);
    }
    if (++frames_ == kDumpedFrame) Dump();
  }
  bool Dumped() const { return frames_ >= kDumpedFrame; }

 private:
  void Dump() {
    gfx9::IDirect3DSurface9* back = nullptr;
    if (obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->GetRenderTarget(0, &back) ==
        gfx9::D3D_OK) {
      if (!fixtures::ReadFrame(back, &dump_.frame)) dump_.frame = {};
      back->Release();
    }
    const CStagePostEffect& chain = GetStageRoot()->PostEffect();
    dump_.chainActive = chain.IsActive();
    dump_.technique = chain.Technique();
    if (chain.Params() != nullptr)
      if (const obgl::S_POST_EFFECT_VALUE* value =
              chain.Params()->GetValueByName("fBrightThreshold"))
        std::memcpy(&dump_.brightThreshold, value->Data(), sizeof(float));
  }

  IAppStage& stage_ = GetMapAppStage();
  StageFrameDump& dump_;
  int32_t frames_ = 0;
};

class PostEffectFrame : public GameStart {
 protected:
  // Starts the program with the post-effect option on or off, runs three frames and ends it.
  // False when OpenGL on EGL cannot draw here.
  bool Run(bool postEffects, StageFrameDump* dump) {
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kPostEffects, postEffects);
    od3d_config::Instance().width = kFrameWidth;
    od3d_config::Instance().height = kFrameHeight;
    FrameDumpStage stage(*dump);
    hazu07app app;
    app.SetStage(&stage);
    app.SetDataFolder(DataFolder());
    app.SetIdleSleep(false);
    app.SetHeadlessGraphics(plat::DriverKind::kReal);
    EXPECT_EQ(app.Create(nullptr, 0), 0);
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    const bool drawn = device != nullptr && device->D3DDevice()->GetBackend().Rasterizes();
    // As "--frames 3" runs it: the main loop until the close after the third frame.
    app.SetQuitAfterFrames(kDumpedFrame + 1);
    if (drawn) {
      EXPECT_EQ(app.MainLoop(), 0);
    }
    app.Destroy();
    dump->log = Log();
    EXPECT_TRUE(!drawn || stage.Dumped());
    return drawn;
  }
};

// The back buffer holds sRGB colours (the display's colour space): the chain's scene target
// and passes are linear, and writes to the back buffer are encoded.
float Linear(uint8_t encoded) {
  const float v = float(encoded) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float Encoded(float linear) {
  const float v =
      linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
  return v * 255.0f;
}

// A linear channel through brightness and contrast with the demo effect's constants (its
// contrast is above 0), clamped as the target stores it.
float ThroughBrightnessAndContrast(float linear) {
  const float b = fixtures::kDemoBrightness, c = fixtures::kDemoContrast,
              a = fixtures::kDemoAverage;
  const float scale = 1.0f / (1.0f - c), offset = (b - c * a) / (1.0f - c);
  return std::clamp(linear * scale + offset, 0.0f, 1.0f);
}

// An image as the screen shows it: the back buffer's alpha is not shown.
fixtures::FrameImage Opaque(fixtures::FrameImage image) {
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

// With the option off the stage draws straight into the back buffer; with it on the stage's
// chain draws the demo effect's technique 0 from its scene target onto it. The stage shows
// the sun's lens flare over black (the map itself is not drawn yet): every pixel of the
// chain's frame is the same pixel of the plain frame through brightness and contrast, and at
// the plain frame's brightest pixel (on a flare ghost; the slanted sun's ghosts lie below
// the contrast's pivot, which darkens them) the difference shows plainly.
TEST_F(PostEffectFrame, TheChainDrawsTheStageThroughTheDemoEffectsBrightnessAndContrast) {
  StageFrameDump off, on;
  // Off first: its log then holds nothing of the chain's.
  if (!Run(false, &off)) {
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  ASSERT_TRUE(Run(true, &on));
  fixtures::WriteFramePng("post_effect_frame_off", Opaque(off.frame));
  fixtures::WriteFramePng("post_effect_frame_on", Opaque(on.frame));

  EXPECT_FALSE(off.chainActive);
  EXPECT_EQ(off.log.find("post-effect chain: active"), std::string::npos) << off.log;
  EXPECT_TRUE(on.chainActive);
  EXPECT_EQ(on.technique, 0);
  EXPECT_NE(on.log.find("post-effect chain: post effect loaded from file 624"), std::string::npos)
      << on.log;
  EXPECT_NE(on.log.find("post-effect chain: active at 320x180, technique 0"), std::string::npos)
      << on.log;

  ASSERT_EQ(off.frame.width, uint32_t(kFrameWidth));
  ASSERT_EQ(off.frame.height, uint32_t(kFrameHeight));
  ASSERT_EQ(on.frame.width, off.frame.width);
  ASSERT_EQ(on.frame.height, off.frame.height);
  const auto pixel = [](const fixtures::FrameImage& image, uint32_t x, uint32_t y) {
    return &image.rgba[(size_t(y) * image.width + x) * 4];
  };
  // The brightest pixel of the plain frame, and the brightest channel of any: below the
  // bright pass's threshold, so that the bloom adds nothing anywhere.
  uint32_t probeX = 0, probeY = 0, probeSum = 0;
  uint8_t brightest = 0;
  for (uint32_t y = 0; y < off.frame.height; ++y)
    for (uint32_t x = 0; x < off.frame.width; ++x) {
      const uint8_t* p = pixel(off.frame, x, y);
      const uint32_t sum = uint32_t(p[0]) + p[1] + p[2];
      if (sum > probeSum) probeX = x, probeY = y, probeSum = sum;
      brightest = std::max({brightest, p[0], p[1], p[2]});
    }
  ASSERT_GT(probeSum, 0u) << "the stage drew nothing";
  ASSERT_LT(Linear(brightest), on.brightThreshold);

  {
    SCOPED_TRACE("probe pixel (" + std::to_string(probeX) + ", " + std::to_string(probeY) + ")");
    const uint8_t* plain = pixel(off.frame, probeX, probeY);
    const uint8_t* chained = pixel(on.frame, probeX, probeY);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(chained[channel], Encoded(ThroughBrightnessAndContrast(Linear(plain[channel]))),
                  2.0f)
          << "channel " << channel << " of (" << int(plain[0]) << ", " << int(plain[1]) << ", "
          << int(plain[2]) << ")";
      EXPECT_GT(std::abs(int(chained[channel]) - int(plain[channel])), 8) << channel;
    }
  }
  // Both frames hold 8 bits a channel, the scene target between them too: the largest
  // difference in linear light allows for three roundings.
  float largest = 0.0f;
  for (uint32_t y = 0; y < off.frame.height; ++y)
    for (uint32_t x = 0; x < off.frame.width; ++x)
      for (int channel = 0; channel < 3; ++channel)
        largest = std::max(
            largest,
            std::abs(Linear(pixel(on.frame, x, y)[channel]) -
                     ThroughBrightnessAndContrast(Linear(pixel(off.frame, x, y)[channel]))));
  EXPECT_LT(largest, 0.012f);
}

}  // namespace
