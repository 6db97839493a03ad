// A camera-facing red sprite registered with a display list, built by the draw command
// builder and drawn by the effect system's fixed-function renderer on Mesa's software
// renderer: red at the sprite's projected centre with the corners clear, the red pixel
// following the sprite, and additive blending over a grey clear. Each test writes its frame
// as a PNG file. The same again from effect files: an emitter places the sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/sprite_effect_files.h"
#include "tests/engine/effect/effect_pixel_fixture.h"

namespace obgl {
namespace {

constexpr int kDlSide = 64;
constexpr uint32_t kRedArgb = 0xFFFF0000u;

class EffectDisplayListPixels : public testing::EffectPixelTest {
 protected:
  // A sprite of material kind 0 on the white texture, 2 x 2 around `at`.
  static S_EFFECT_SPRITE_CMD Sprite(const Vector4& at, uint16_t blendIndex) {
    S_EFFECT_SPRITE_CMD sprite;
    sprite.header.type = static_cast<uint16_t>(EffectCommandType::Sprite);
    sprite.header.blendIndex = blendIndex;
    sprite.header.materialKind = 0;
    sprite.header.materialAlpha = 255;
    sprite.header.colour = kRedArgb;
    sprite.width = sprite.height = 2.0f;
    sprite.centre = at;
    return sprite;
  }
  // The pixel a world point projects to.
  void Project(const Vector4& p, int* x, int* y) const {
    const Matrix44& m = camera_.viewProjectionMatrix;
    const float cx = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float cy = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float cw = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    *x = static_cast<int>((cx / cw + 1.0f) * 0.5f * kDlSide);
    *y = static_cast<int>((1.0f - cy / cw) * 0.5f * kDlSide);
  }
  // One frame of the list with the sprite over the clear colour.
  std::vector<uint8_t> DrawFrame(S_EFFECT_SPRITE_CMD& sprite, uint32_t clear, const char* name) {
    EXPECT_TRUE(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr) == list_);
    // The depth key: the distance in front of the camera over the far distance.
    list_->Register(&sprite.header, std::fabs(sprite.centre.z + 10.0f) / 100.0f, 0);
    EXPECT_EQ(list_->End(nullptr), 4u);
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, clear, 1.0f, 0));
    device_->SetZEnable(false);
    EXPECT_TRUE(system_->DrawDisplayList(list_, nullptr, nullptr, nullptr, nullptr));
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }
};

TEST_F(EffectDisplayListPixels, AnOpaqueRedSpriteIsRedAtItsProjectedCentreAndFollowsItsPlace) {
  S_EFFECT_SPRITE_CMD sprite = Sprite(Vector4{0, 0, 0, 1}, 5);
  const std::vector<uint8_t> first = DrawFrame(sprite, 0xFF000000u, "EffectDisplayList_Sprite");
  int x = 0, y = 0;
  Project(sprite.centre, &x, &y);
  const uint32_t centre = PixelAt(first, x, y);
  EXPECT_NEAR(Channel(centre, 16), 255, 2);
  EXPECT_NEAR(Channel(centre, 8), 0, 2);
  EXPECT_NEAR(Channel(centre, 0), 0, 2);
  for (const auto& [cx, cy] :
       {std::pair{0, 0}, {kDlSide - 1, 0}, {0, kDlSide - 1}, {kDlSide - 1, kDlSide - 1}})
    EXPECT_EQ(PixelAt(first, cx, cy) & 0xFFFFFF, 0u) << cx << ", " << cy;

  // Three units to the side and one up: the red moves to the new projected place.
  sprite.centre = Vector4{3, 1, 0, 1};
  const std::vector<uint8_t> moved =
      DrawFrame(sprite, 0xFF000000u, "EffectDisplayList_SpriteMoved");
  int mx = 0, my = 0;
  Project(sprite.centre, &mx, &my);
  ASSERT_GT(std::abs(mx - x), 6);
  EXPECT_NEAR(Channel(PixelAt(moved, mx, my), 16), 255, 2);
  EXPECT_EQ(PixelAt(moved, x, y) & 0xFFFFFF, 0u) << "the old place is clear";
}

TEST_F(EffectDisplayListPixels, AnAdditiveSpriteOverGreyAddsItsRed) {
  S_EFFECT_SPRITE_CMD sprite = Sprite(Vector4{0, 0, 0, 1}, 2);
  const std::vector<uint8_t> frame =
      DrawFrame(sprite, 0xFF404040u, "EffectDisplayList_SpriteAdditive");
  int x = 0, y = 0;
  Project(sprite.centre, &x, &y);
  const uint32_t centre = PixelAt(frame, x, y);
  EXPECT_NEAR(Channel(centre, 16), 255, 2);
  EXPECT_NEAR(Channel(centre, 8), 64, 2);
  EXPECT_NEAR(Channel(centre, 0), 64, 2);
  EXPECT_EQ(PixelAt(frame, 0, 0) & 0xFFFFFF, 0x404040u);
}

// Effects (a) and (b) from their files: the emitter's births carry the sprite to where the
// effect's matrix puts the emitter, the display list registers them through submission. The
// test thread runs them with the runtime every thread has, as the program does.
class EffectEmitterPixels : public EffectDisplayListPixels {
 protected:
  void TearDown() override {
    for (CEffectObject* object : objects_) object->Release();
    for (CEffectData* data : data_) data->Release();
    EffectDisplayListPixels::TearDown();
  }
  // An effect of the file with its emitter at `at`, stepped long enough to emit.
  CEffectObject* Emit(const std::vector<uint8_t>& file, const Vector4& at) {
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    CEffectData* data = system_->LoadEffectData(stream, pool_.Allocator());
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return nullptr;
    data_.push_back(data);
    CEffectObject* object = system_->CreateEffectObjectFromData(*data, nullptr, pool_.Allocator());
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    objects_.push_back(object);
    Place(object, at);
    return object;
  }
  // Puts the effect's emitter at `at` and steps it long enough to emit there.
  static void Place(CEffectObject* object, const Vector4& at) {
    Matrix44 m = IdentityMatrix44();
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    object->SetMatrix(m);
    for (int i = 0; i < 3; ++i) object->Step(0.05f);
  }
  // One frame of the list with what the effects submit, over the clear colour.
  std::vector<uint8_t> DrawEffects(const std::vector<CEffectObject*>& effects, uint32_t clear,
                                   const char* name) {
    EXPECT_TRUE(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr) == list_);
    for (CEffectObject* object : effects) list_->SubmitEffectObject(object);
    EXPECT_GT(list_->End(nullptr), 0u) << "the effects registered nothing";
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, clear, 1.0f, 0));
    device_->SetZEnable(false);
    EXPECT_TRUE(system_->DrawDisplayList(list_, nullptr, nullptr, nullptr, nullptr));
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  fixtures::EffectPool pool_{2 * 1024 * 1024};
  std::vector<CEffectData*> data_;
  std::vector<CEffectObject*> objects_;
};

TEST_F(EffectEmitterPixels, AnEmittedRedSpriteIsRedWhereTheEmitterIsAndMovesWithIt) {
  const Vector4 first{0, 0, 0, 1};
  CEffectObject* effect = Emit(fixtures::RedSpriteEffectFile(), first);
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> frame = DrawEffects({effect}, 0xFF000000u, "EffectEmitter_RedSprite");
  int x = 0, y = 0;
  Project(first, &x, &y);
  const uint32_t centre = PixelAt(frame, x, y);
  EXPECT_NEAR(Channel(centre, 16), 255, 2);
  EXPECT_NEAR(Channel(centre, 8), 0, 2);
  EXPECT_NEAR(Channel(centre, 0), 0, 2);
  for (const auto& [cx, cy] :
       {std::pair{0, 0}, {kDlSide - 1, 0}, {0, kDlSide - 1}, {kDlSide - 1, kDlSide - 1}})
    EXPECT_EQ(PixelAt(frame, cx, cy) & 0xFFFFFF, 0u) << cx << ", " << cy;

  // The emitter three units to the side and one up: what it emits now is red there, what it
  // emitted before stays where it was born.
  const Vector4 moved{3, 1, 0, 1};
  Place(effect, moved);
  const std::vector<uint8_t> after =
      DrawEffects({effect}, 0xFF000000u, "EffectEmitter_RedSpriteMoved");
  int mx = 0, my = 0;
  Project(moved, &mx, &my);
  ASSERT_GT(std::abs(mx - x), 6);
  EXPECT_NEAR(Channel(PixelAt(after, mx, my), 16), 255, 2);
  EXPECT_NEAR(Channel(PixelAt(after, mx, my), 8), 0, 2);
  EXPECT_NEAR(Channel(PixelAt(after, x, y), 16), 255, 2);
  // Halfway between the two places nothing was born.
  EXPECT_EQ(PixelAt(after, (x + mx) / 2, (y + my) / 2) & 0xFFFFFF, 0u);

  // A second effect of the same file placed there from the start leaves the first place clear.
  CEffectObject* there = Emit(fixtures::RedSpriteEffectFile(), moved);
  ASSERT_NE(there, nullptr);
  const std::vector<uint8_t> only =
      DrawEffects({there}, 0xFF000000u, "EffectEmitter_RedSpriteElsewhere");
  EXPECT_NEAR(Channel(PixelAt(only, mx, my), 16), 255, 2);
  EXPECT_EQ(PixelAt(only, x, y) & 0xFFFFFF, 0u);
}

TEST_F(EffectEmitterPixels, AnEmittedAdditiveSpriteOverGreyAddsItsRed) {
  const Vector4 at{0, 0, 0, 1};
  CEffectObject* effect = Emit(fixtures::AdditiveRedSpriteEffectFile(), at);
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> frame =
      DrawEffects({effect}, 0xFF404040u, "EffectEmitter_AdditiveSprite");
  int x = 0, y = 0;
  Project(at, &x, &y);
  const uint32_t centre = PixelAt(frame, x, y);
  EXPECT_NEAR(Channel(centre, 16), 255, 2);
  EXPECT_NEAR(Channel(centre, 8), 64, 2);
  EXPECT_NEAR(Channel(centre, 0), 64, 2);
  EXPECT_EQ(PixelAt(frame, 0, 0) & 0xFFFFFF, 0x404040u);
}

}  // namespace
}  // namespace obgl
