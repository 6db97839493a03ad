// The effects' 4 x 4 texture sets through the effect system on Mesa's software renderer: the
// set loads as a list of one texture, and an effect object holding it draws its sprites with
// it: the white set keeps the sprite's red, a green one turns red to black (red x green).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "engine/gfx/texture.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/effect_texture_set.h"
#include "fixtures/effect/sprite_effect_files.h"
#include "tests/engine/effect/effect_pixel_fixture.h"

namespace obgl {
namespace {

constexpr int kTsSide = 64;

class EffectTextureSetPixels : public testing::EffectPixelTest {
 protected:
  void SetUp() override {
    EffectPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<uint8_t> file = fixtures::RedSpriteEffectFile();
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    data_ = system_->LoadEffectData(stream, pool_.Allocator());
    ASSERT_NE(data_, nullptr);
  }
  void TearDown() override {
    if (data_ != nullptr) data_->Release();
    EffectPixelTest::TearDown();
  }
  CDX9TexContext* LoadSet(uint32_t argb) {
    const std::vector<uint8_t> bytes = fixtures::EffectTextureSet(argb);
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
    return system_->LoadTextureList(stream);
  }
  // The red sprite effect holding the set, stepped until it emitted, drawn over black: the
  // centre pixel.
  uint32_t CentreWith(CDX9TexContext* textures, const char* name) {
    CEffectObject* object =
        system_->CreateEffectObjectFromData(*data_, textures, pool_.Allocator());
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return 0;
    for (int i = 0; i < 3; ++i) object->Step(0.05f);
    EXPECT_EQ(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr), list_);
    list_->SubmitEffectObject(object);
    EXPECT_GT(list_->End(nullptr), 0u);
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    device_->SetZEnable(false);
    EXPECT_TRUE(system_->DrawDisplayList(list_, nullptr, nullptr, nullptr, nullptr));
    const std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    object->Release();
    return PixelAt(pixels, kTsSide / 2, kTsSide / 2) & 0xFFFFFF;
  }

  fixtures::EffectPool pool_{2 * 1024 * 1024};
  CEffectData* data_ = nullptr;
};

TEST_F(EffectTextureSetPixels, TheWhiteSetKeepsTheSpritesColourAndAGreenOneIsSampled) {
  CDX9TexContext* white = LoadSet(0xFFFFFFFFu);
  ASSERT_NE(white, nullptr);
  ASSERT_EQ(white->Count(), 1u);
  CDX9TexContext* green = LoadSet(0xFF00FF00u);
  ASSERT_NE(green, nullptr);
  const uint32_t withWhite = CentreWith(white, "EffectTextureSet_White");
  EXPECT_NEAR(static_cast<int>(withWhite >> 16), 255, 2);
  EXPECT_NEAR(static_cast<int>(withWhite >> 8 & 255), 0, 2);
  EXPECT_NEAR(static_cast<int>(withWhite & 255), 0, 2);
  EXPECT_EQ(CentreWith(green, "EffectTextureSet_Green"), 0u) << "red x green is black";
  white->Release();
  green->Release();
}

}  // namespace
}  // namespace obgl
