// Post-effect functors on OpenGL (Mesa's software renderer): brightness and contrast of a solid
// scene, a pass that writes two render targets with the colour writes the MRT functor sets, and
// the blur pyramid over a scene with and without colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_functors_standard.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/posteffect/post_effect_texture_list.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/device.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/posteffect/post_effect_system_support.h"

namespace obgl::testing {
namespace {

constexpr int kFunctorFrameSide = 64;

std::vector<uint8_t> Floats(std::initializer_list<float> values) {
  std::vector<uint8_t> out(values.size() * sizeof(float));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

class PostEffectFunctorPixelTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kFunctorFrameSide, kFunctorFrameSide));
    blocks_ = heap_.GetAllocatedBlockCount();
    system_ = CPostEffectSystem::GetOrCreate(&heap_, device_);
    ASSERT_NE(system_, nullptr);
    creator_ = CPostEffectTextureCreator::Create(&heap_, device_, 16);
    scene_ = device_->CreateTexture(kFunctorFrameSide, kFunctorFrameSide, 1, 1, 0, 0);
    ASSERT_NE(scene_, nullptr);
    creator_->SetTexture(scene_, 0);
    system_->SetTextureCreator(creator_);
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  }
  void TearDown() override {
    if (device_ != nullptr) {
      device_->EndFrame();
      if (container_ != nullptr) container_->Release();
      if (effect_ != nullptr) effect_->Release();
      if (creator_ != nullptr) creator_->Release();
      if (scene_ != nullptr) scene_->Release();
      if (system_ != nullptr) system_->Release();
      device_->UnbindAll();
      EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    }
    GlDeviceTest::TearDown();
  }

  bool Load(const fixtures::PostEffectFileContent& content) {
    file_ = fixtures::BuildPostEffectFile(content);
    CByteArrayInputStream stream;
    stream.Open(file_.data(), 0, uint32_t(file_.size()));
    effect_ = system_->LoadPostEffect(stream, nullptr);
    container_ = effect_ != nullptr ? effect_->CreateParamContainer(0) : nullptr;
    return container_ != nullptr;
  }
  // Fills a texture with an engine colour (red in the low byte).
  void Fill(CDX9Texture* texture, uint32_t colour) {
    CDX9Surface* surface = texture->LevelSurface(0);
    ASSERT_TRUE(device_->PushColourTargets(&surface, 1, true, kClearAllTargets, colour));
    device_->PopRenderTarget();
  }
  // A texture's pixels, B, G, R, A each, written as a PNG with a name.
  std::vector<uint8_t> ReadTexture(CDX9Texture* texture, const std::string& name) {
    CDX9Surface* surface = texture->LevelSurface(0);
    EXPECT_TRUE(device_->PushColourTargets(&surface, 1, true, 0, 0));
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->PopRenderTarget();
    return pixels;
  }

  // A texture's first level, B, G, R, A each, whatever its size.
  std::vector<uint8_t> TextureBytes(CDX9Texture* texture) {
    CDX9Surface* surface = texture->LevelSurface(0);
    EXPECT_TRUE(device_->PushColourTargets(&surface, 1, true, 0, 0));
    const uint32_t row = uint32_t(texture->Record().width) * 4;
    std::vector<uint8_t> pixels(size_t(row) * texture->Record().height);
    EXPECT_EQ(device_->ReadRenderTarget(pixels.data(), uint32_t(pixels.size()), 0, row),
              pixels.size());
    device_->PopRenderTarget();
    return pixels;
  }

  // A texture's colours, alpha aside (the bloom's alpha is not read).
  std::vector<uint8_t> ColoursOf(CDX9Texture* texture) {
    std::vector<uint8_t> bytes = TextureBytes(texture);
    for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
    return bytes;
  }
  // The scene opaque black but for a spot of a colour.
  void LightSpot(uint32_t colour, const S_DX9_GD_RECT& rect) {
    Fill(scene_, 0xFF000000u);
    CDX9Surface* surface = scene_->LevelSurface(0);
    ASSERT_TRUE(device_->PushColourTargets(&surface, 1, true, 0, 0));
    device_->SetViewport({rect.width, rect.height, rect.x, rect.y, 0.0f, 1.0f});
    device_->Clear(kClearColour, colour, 1.0f, 0);
    device_->PopRenderTarget();
  }

  static constexpr uint32_t kClearAllTargets = 15;
  int blocks_ = 0;
  CPostEffectSystem* system_ = nullptr;
  CPostEffectTextureCreator* creator_ = nullptr;
  CDX9Texture* scene_ = nullptr;
  CPostEffect* effect_ = nullptr;
  CPostEffectParamContainer* container_ = nullptr;
  std::vector<uint8_t> file_;
};

// Brightness b = 0.1, contrast c = 0.25 about the average a = 0.5.
fixtures::PostEffectFileContent BrightnessContrastContent() {
  fixtures::PostEffectFileContent c = fixtures::CopyPostEffectContent(false);
  const float b = 0.1f, k = 0.25f, a = 0.5f;
  for (const auto& [name, value] : {std::pair{"cBrightness", b}, {"cContrast", k}, {"cAverage", a}})
    c.parameters.push_back(
        {name, "", 24, 0, 1, Floats({value, value, value}), kPostEffectNoIndex16});
  // The constants start unset (scale 1, offset 0): the functor derives them before the frame.
  c.parameters.push_back({"ccSc", "", 24, 0, 1, Floats({1, 1, 1}), kPostEffectNoIndex16});
  c.parameters.push_back({"ccOff", "", 24, 0, 1, Floats({0, 0, 0}), kPostEffectNoIndex16});
  fixtures::PostEffectPass& pass = c.techniques[0].passes[0];
  pass.functor = "BrightnessAndContrast";
  pass.parameters = {4, 5};
  c.pixelPrograms = {fixtures::PostEffectBrightnessContrastPixelProgram()};
  return c;
}

TEST_F(PostEffectFunctorPixelTest, BrightnessAndContrastTurnASolidSceneIntoItsFormula) {
  ASSERT_TRUE(Load(BrightnessContrastContent()));
  Fill(scene_, 0xFF204080u);  // (128, 64, 32)
  // The first frame derives the constants, the second draws with them.
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  const std::vector<uint8_t> frame = ReadFrame("post_effect_brightness_contrast.png");
  const float scale = 1.0f / (1.0f - 0.25f), offset = (0.1f - 0.25f * 0.5f) / (1.0f - 0.25f);
  const auto expect = [&](int channel) {
    return int(std::lround(std::clamp(channel / 255.0f * scale + offset, 0.0f, 1.0f) * 255.0f));
  };
  for (int y = 0; y < kFunctorFrameSide; y += 7) {
    for (int x = 0; x < kFunctorFrameSide; x += 7) {
      const uint32_t pixel = PixelAt(frame, x, y);
      EXPECT_NEAR(int(pixel >> 16 & 0xFF), expect(128), 1) << x << "," << y;
      EXPECT_NEAR(int(pixel >> 8 & 0xFF), expect(64), 1) << x << "," << y;
      EXPECT_NEAR(int(pixel & 0xFF), expect(32), 1) << x << "," << y;
    }
  }
}

// Two pooled targets of the scene's size written by one program with two outputs.
fixtures::PostEffectFileContent TwoTargetContent() {
  fixtures::PostEffectFileContent c = fixtures::CopyPostEffectContent(false);
  c.textures.push_back({"First", "", 3, 0});
  c.textures.push_back({"Second", "", 3, 0});
  fixtures::PostEffectPass& pass = c.techniques[0].passes[0];
  pass.functor = "PostEffectFunctorMRT";
  pass.record.renderTarget = 1;
  pass.record.params[0] = 2.0f;  // two targets
  pass.record.params[1] = 2.0f;  // the second is texture 2
  pass.samplers = {};
  c.pixelPrograms = {fixtures::AssembleWithConstantTable(
      "ps_3_0\ndef c0, 1, 0.5, 0.25, 0.75\nmov oC0, c0\nmov oC1, c0\n", {})};
  return c;
}

TEST_F(PostEffectFunctorPixelTest, AnMrtPassWritesBothTargetsWithTheFirstTargetsMasks) {
  ASSERT_TRUE(Load(TwoTargetContent()));
  CDX9Texture* first = effect_->TextureList()->Find(1);
  CDX9Texture* second = effect_->TextureList()->Find(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Fill(first, 0x00302010u);
  Fill(second, 0x00302010u);
  // Target 0 writes alpha only; target 1 has its own setting, which the pass replaces.
  device_->SetColorWriteEnable(0, false, true);
  device_->SetColorWriteEnable(1, true, false);
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  EXPECT_TRUE(device_->GetColorWriteRGB(1));
  EXPECT_FALSE(device_->GetColorWriteAlpha(1));
  device_->SetColorWriteEnable(0, true, true);
  for (auto [texture, name] :
       {std::pair{first, "post_effect_mrt_0.png"}, {second, "post_effect_mrt_1.png"}}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> pixels = ReadTexture(texture, name);
    // The colour kept, the alpha written: (0x10, 0x20, 0x30) with alpha 0.75.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 17}, {63, 63}})
      EXPECT_EQ(PixelAt(pixels, x, y), 0xBF102030u) << x << "," << y;
  }
}

// The pyramid's input is the scene: with colour, down to the least step of one channel, it
// draws its downsamples, blurs and composite and the bloom target takes colour; with alpha
// alone or nothing it draws none of them and leaves the bloom target and the list's level-0
// targets cleared, alpha too, after a frame that had filled them.
TEST_F(PostEffectFunctorPixelTest,
       ThePyramidOverAnInputWithoutColourDrawsNoPassAndLeavesItsTargetsClear) {
  ASSERT_TRUE(Load(fixtures::PyramidPostEffectContent(false)));
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  const auto anyByteSet = [&](CDX9Texture* texture) {
    const std::vector<uint8_t> pixels = TextureBytes(texture);
    return std::any_of(pixels.begin(), pixels.end(), [](uint8_t byte) { return byte != 0; });
  };
  const struct {
    uint32_t scene;  // engine colour, red in the low byte
    bool coloured;
  } frames[] = {{0xFFFFFFFFu, true},
                {0xFF000000u, false},
                {0x00000000u, false},
                {0x00010000u, true},
                {0xFF000000u, false}};
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.scene);
    Fill(scene_, frame.scene);
    d3d->StartCounting();
    ASSERT_TRUE(effect_->Render(scene_, 0, container_));
    const gfx9::FrameCounts counts = d3d->StopCounting();
    if (frame.coloured) {
      // Five downsamples, fifteen blurs and the composite.
      EXPECT_GE(counts.draws, 21u);
    } else {
      EXPECT_EQ(counts.draws, 0u);
    }
    for (const uint32_t index : {1u, 2u, 3u}) {
      SCOPED_TRACE(index);
      EXPECT_EQ(anyByteSet(effect_->TextureList()->Find(index)), frame.coloured);
    }
  }
}

// Over a scene lit in a small rectangle (in the middle, on an edge, in a corner) the pyramid
// draws each pass only where its taps can reach the light, after a frame that drew them whole,
// and its level-0 targets and composite take the colours that frame gave them; the passes
// with copies and with taps alike.
TEST_F(PostEffectFunctorPixelTest, ThePyramidOverASmallLitAreaDrawsItsPassesThereAlone) {
  const struct {
    const char* name;
    fixtures::PostEffectFileContent content;
  } pyramids[] = {{"copies", fixtures::PyramidPostEffectContent(false)},
                  {"taps", fixtures::PyramidPostEffectContent(true)}};
  const S_DX9_GD_RECT lit[] = {{28, 30, 3, 2}, {0, 20, 2, 3}, {61, 61, 3, 3}};
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  const auto colours = [&](uint32_t index) {
    return ColoursOf(effect_->TextureList()->Find(index));
  };
  for (const auto& pyramid : pyramids) {
    SCOPED_TRACE(pyramid.name);
    if (container_ != nullptr) container_->Release();
    if (effect_ != nullptr) effect_->Release();
    container_ = nullptr;
    effect_ = nullptr;
    ASSERT_TRUE(Load(pyramid.content));
    auto* mgf = static_cast<CPostEffectFunctorMGF*>(effect_->Technique(0)->Functor(0));
    for (const S_DX9_GD_RECT& rect : lit) {
      SCOPED_TRACE(rect.x);
      LightSpot(0xFFFFFFFFu, rect);
      std::vector<uint8_t> whole[3];
      uint64_t invocations[2] = {};
      for (const bool cut : {false, true}) {
        mgf->SetPassesCut(cut);
        d3d->StartCounting();
        ASSERT_TRUE(effect_->Render(scene_, 0, container_));
        invocations[cut] = d3d->StopCounting().pixel_shader_invocations;
        for (const uint32_t index : {1u, 2u, 3u}) {
          SCOPED_TRACE(index);
          if (!cut) {
            whole[index - 1] = colours(index);
            EXPECT_TRUE(std::any_of(whole[index - 1].begin(), whole[index - 1].end(),
                                    [](uint8_t byte) { return byte != 0; }));
          } else {
            EXPECT_EQ(colours(index), whole[index - 1]);
          }
        }
      }
      EXPECT_LT(invocations[1], invocations[0]);
    }
  }
}

// A dim lit spot in a corner fades out a level or two down the pyramid: the composite, which
// adds every level up, is drawn only over the pixels whose taps can reach the colour its levels
// hold (the deeper levels read back), and takes the colours the whole draw gives it; a spot the
// deepest level keeps (its one texel spans the composite) widens it.
TEST_F(PostEffectFunctorPixelTest, TheCompositeIsDrawnWhereItsLevelsHoldColourAlone) {
  ASSERT_TRUE(Load(fixtures::PyramidPostEffectContent(true)));
  auto* mgf = static_cast<CPostEffectFunctorMGF*>(effect_->Technique(0)->Functor(0));
  CDX9Texture* composite = mgf->CompositeTarget();
  ASSERT_NE(composite, nullptr);
  const uint64_t pixels =
      uint64_t(composite->Record().width) * uint64_t(composite->Record().height);
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  const struct {
    uint32_t colour;  // engine colour, red in the low byte
    S_DX9_GD_RECT rect;
    // The composite's pixel-shader runs, at most, as a share of its pixels.
    double share;
  } spots[] = {{0x00202020u, {0, 0, 3, 2}, 0.5},
               {0x00404040u, {20, 24, 2, 2}, 1.0},
               {0x00FFFFFFu, {40, 8, 3, 3}, 1.0}};
  for (const auto& spot : spots) {
    SCOPED_TRACE(spot.colour);
    LightSpot(spot.colour, spot.rect);
    std::vector<uint8_t> whole;
    uint64_t shaded[2] = {};
    for (const bool cut : {false, true}) {
      mgf->SetPassesCut(cut);
      d3d->StartCounting();
      ASSERT_TRUE(effect_->Render(scene_, 0, container_));
      const gfx9::FrameCounts counts = d3d->StopCounting();
      // The composite is the frame's last pass, into its own target.
      ASSERT_FALSE(counts.passes.empty());
      shaded[cut] = counts.passes.back().pixel_shader_invocations;
      if (!cut) {
        whole = ColoursOf(composite);
        EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](uint8_t b) { return b != 0; }));
      } else {
        EXPECT_EQ(ColoursOf(composite), whole);
      }
    }
    EXPECT_GE(shaded[0], pixels);
    EXPECT_LE(double(shaded[1]), spot.share * double(pixels));
  }
}

// The 2D pixel modes another 2D drawing may leave before the chain runs: untextured, texel x
// colour without and with alpha, the chain's own, and a 2D pixel program that writes magenta.
class PostEffectLeftPixelModeTest : public PostEffectFunctorPixelTest {
 protected:
  void SetUp() override {
    PostEffectFunctorPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The device reads every program's constant table.
    const std::vector<uint32_t> code =
        fixtures::AssembleWithConstantTable("ps_3_0\ndef c0, 1, 0, 1, 1\nmov oC0, c0\n", {});
    ASSERT_FALSE(code.empty());
    magenta_ = device_->CreatePixelShader(code.data(), code.size());
    ASSERT_NE(magenta_, nullptr);
  }
  void TearDown() override {
    if (device_ != nullptr) device_->Set2DPixelMode(0, nullptr);
    if (magenta_ != nullptr) magenta_->Release();
    PostEffectFunctorPixelTest::TearDown();
  }

  // Runs the effect once after each left mode and answers the target's colours of each run,
  // checking that the mode and program left are there again after it.
  std::vector<std::vector<uint8_t>> RunAfterEveryLeftMode(CDX9Texture* target) {
    const struct {
      int32_t mode;
      CDX9HLPixelShader* shader;
    } left[] = {
        {kPostEffect2DPixelMode, nullptr}, {0, nullptr}, {1, nullptr}, {3, nullptr}, {5, magenta_}};
    std::vector<std::vector<uint8_t>> runs;
    for (const auto& l : left) {
      SCOPED_TRACE(l.mode);
      device_->Set2DPixelMode(l.mode, l.shader);
      EXPECT_TRUE(effect_->Render(scene_, 0, container_));
      EXPECT_EQ(device_->Get2DPixelMode(), l.mode);
      EXPECT_EQ(device_->Get2DPixelShader(), l.shader);
      runs.push_back(ColoursOf(target));
    }
    return runs;
  }

  CDX9HLPixelShader* magenta_ = nullptr;
};

// The composite adds the levels up as texel x colour x 2 whatever 2D drawing came before it,
// and puts the mode it found back (in the other modes it drew a flat or a halved bloom).
TEST_F(PostEffectLeftPixelModeTest, TheCompositeDrawsInTheChainsPixelModeWhateverModeWasLeft) {
  ASSERT_TRUE(Load(fixtures::PyramidPostEffectContent(true)));
  auto* mgf = static_cast<CPostEffectFunctorMGF*>(effect_->Technique(0)->Functor(0));
  CDX9Texture* composite = mgf->CompositeTarget();
  ASSERT_NE(composite, nullptr);
  LightSpot(0x00404040u, {20, 24, 4, 4});
  const std::vector<std::vector<uint8_t>> runs = RunAfterEveryLeftMode(composite);
  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(std::any_of(runs[0].begin(), runs[0].end(), [](uint8_t b) { return b != 0; }));
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[0]) << "left mode row " << i;
}

// The lens flare's ghosts take the source's texels times their colours, doubled, whatever 2D
// drawing came before, and the mode found is put back. A corner pixel lies in the widest,
// mirrored ghost alone (0x60FFA4A4): over a source of 0x20 grey, opaque, it adds
// 2 x (0x20, 0x20 x 0xA4 / 255, ...) weighted by its alpha doubled.
TEST_F(PostEffectLeftPixelModeTest, TheLensFlareDrawsInTheChainsPixelModeWhateverModeWasLeft) {
  fixtures::PostEffectFileContent c = OnePassContent("PostEffectFunctorRenderLensFlare");
  c.textures.push_back({"FlareOut", "", 3, 0});
  c.techniques[0].passes[0].record.renderTarget = 1;
  ASSERT_TRUE(Load(c));
  CDX9Texture* flare = effect_->TextureList()->Find(1);
  ASSERT_NE(flare, nullptr);
  Fill(scene_, 0xFF202020u);
  const std::vector<std::vector<uint8_t>> runs = RunAfterEveryLeftMode(flare);
  ASSERT_FALSE(runs.empty());
  const float alpha = std::min(1.0f, 2.0f * 0x60 / 255.0f);
  const auto expect = [&](int ghost) {
    const float texel = 0x20 / 255.0f;
    return int(std::lround(std::min(1.0f, 2.0f * texel * ghost / 255.0f) * alpha * 255.0f));
  };
  // B, G, R of the first pixel: the ghost's blue and green are 0xA4, its red 0xFF.
  EXPECT_NEAR(int(runs[0][0]), expect(0xA4), 1);
  EXPECT_NEAR(int(runs[0][1]), expect(0xA4), 1);
  EXPECT_NEAR(int(runs[0][2]), expect(0xFF), 1);
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[0]) << "left mode row " << i;
}

}  // namespace
}  // namespace obgl::testing
