// The draw element base: colour and alpha, scale defaults, sprite clipping and the pulse wave.
#include "game/ui/elements/draw_element.h"

#include <gtest/gtest.h>

#include "engine/gfx/texture.h"
#include "tests/game/ui/element_recorder.h"

namespace {

// The least concrete element: a fixed size, no quads.
class PlainElement final : public draw_element {
 public:
  // Each element starts at (1, 2) with an opaque colour; scale is null or points to two floats, x
  // then y.
  explicit PlainElement(const float* scale = nullptr)
      : draw_element(1.0f, 2.0f, 0xFF112233u, scale) {}
  void Draw() override {}
  void SetWidth(int32_t) override {}
  void SetHeight(int32_t) override {}
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  int32_t GetNaturalWidth() const override { return 0; }
  int32_t GetNaturalHeight() const override { return 0; }
};

TEST(DrawElement, WithoutScaleDrawsAtOneAndAlphaIsTheColoursTopByte) {
  PlainElement element;
  EXPECT_EQ(element.GetScaleX(), 1.0f);
  EXPECT_EQ(element.GetScaleY(), 1.0f);
  element.SetColour(0xFFAA5533u);
  // 128 is 0x80 and replaces the top byte alone; the low three bytes keep 0xAA5533.
  element.SetAlpha(128);
  EXPECT_EQ(element.GetColour(), 0x80AA5533u);
  EXPECT_EQ(element.GetAlpha(), 128);
  // A new colour brings its own alpha, so the 128 set before does not survive it.
  element.SetColour(0xFF010203u);
  EXPECT_EQ(element.GetAlpha(), 0xFF);
  const float scale[2] = {2.0f, 0.5f};
  PlainElement scaled(scale);
  EXPECT_EQ(scaled.GetScaleX(), 2.0f);
  EXPECT_EQ(scaled.GetScaleY(), 0.5f);
}

TEST(DrawElement, MovesAndFlagsKeepTheirOwnBits) {
  PlainElement element;
  // Relative to the starting place: 1 + 3 = 4 and 2 + 4 = 6. SetPosition below replaces both
  // values instead.
  element.MoveBy(3.0f, 4.0f);
  EXPECT_EQ(element.GetX(), 4.0f);
  EXPECT_EQ(element.GetY(), 6.0f);
  element.SetPosition(-1.5f, 7.0f);
  EXPECT_EQ(element.GetX(), -1.5f);
  EXPECT_EQ(element.GetY(), 7.0f);
  element.SetHidden(true);
  element.SetMarkFlag(true);
  EXPECT_EQ(element.GetFlags(), draw_element::kHidden | draw_element::kMark);
  // Comparing the whole flag word shows that clearing one flag leaves the other standing and sets
  // no further bit.
  element.SetHidden(false);
  EXPECT_EQ(element.GetFlags(), draw_element::kMark);
}

TEST(DrawElement, PingPongIsATriangleWave) {
  struct Case {
    uint32_t t, expected;
  };
  // The wave starts at its high end, falls to the low end at half the period and climbs back, so
  // 25 and 75 both give 25. A full period (100) gives the same value as 0.
  for (const Case& c : {Case{0, 50}, Case{50, 0}, Case{25, 25}, Case{75, 25}, Case{100, 50}}) {
    EXPECT_EQ(PingPong(c.t, 100, 0, 50), c.expected) << c.t;
  }
  EXPECT_EQ(PingPong(7, 0, 3, 9), 9u);  // no period: no wave
}

// ClipSprite works on the struct in place: it reads the place, size, source corner, scale and
// clip, and leaves the cut rectangle with its texture coordinates. Its result tells whether there
// is anything to draw.
class SpriteClip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(recorder_.Device(), nullptr);
    fixtures::TextureFileContent file;
    file.textures.push_back(fixtures::SolidTexture(7, 6, 0x80808080u));  // 128 x 64
    set_ = recorder_.LoadTextureSet(file);
    ASSERT_NE(set_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp failed, and set_ may still be null then. The set
    // is released while recorder_, a member destroyed later, still holds the device.
    if (set_ != nullptr) set_->Release();
  }
  sprite_clip Sprite(float x, float y, float w, float h) const {
    sprite_clip r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    // The source corner is in texels: a 32 x 16 sprite from (16, 8) ends at (48, 24).
    r.sourceX = 16;
    r.sourceY = 8;
    r.textureSet = set_;
    return r;
  }

  uitest::ElementRecorder recorder_;
  obgl::CDX9TexContext* set_ = nullptr;
  PlainElement element_;
};

TEST_F(SpriteClip, WithoutClipKeepsFractionsAndMapsTheSourceRectangle) {
  sprite_clip r = Sprite(10.7f, 3.0f, 32, 16);
  ASSERT_TRUE(element_.ClipSprite(&r));
  EXPECT_FLOAT_EQ(r.x, 10.7f);
  EXPECT_FLOAT_EQ(r.leftU, 16.0f / 128);
  EXPECT_FLOAT_EQ(r.rightU, 48.0f / 128);
  EXPECT_FLOAT_EQ(r.topV, 8.0f / 64);
  EXPECT_FLOAT_EQ(r.bottomV, 24.0f / 64);
}

TEST_F(SpriteClip, AClipPlacesOnWholePixelsAndMovesTheTextureCoordinates) {
  const CRect clip(20, 0, 320, 240);
  sprite_clip r = Sprite(10.7f, 3.0f, 32, 16);
  r.clip = &clip;
  ASSERT_TRUE(element_.ClipSprite(&r));
  EXPECT_EQ(r.x, 20.0f);
  EXPECT_EQ(r.width, 22.0f);  // 10..42 cut at 20
  // At scale 1 the ten pixels cut off are ten texels, so the left edge moves from texel 16 to 26
  // while the right edge stays at 48.
  EXPECT_FLOAT_EQ(r.leftU, (16.0f + 10) / 128);
  EXPECT_FLOAT_EQ(r.rightU, 48.0f / 128);
}

TEST_F(SpriteClip, AScaledSpriteClipsInPixelsAndMapsInTexels) {
  const CRect clip(20, 0, 320, 240);
  const float scale[2] = {2.0f, 1.0f};
  sprite_clip r = Sprite(10.0f, 0.0f, 32, 16);
  r.scale = scale;
  r.clip = &clip;
  ASSERT_TRUE(element_.ClipSprite(&r));
  EXPECT_EQ(r.width, 54.0f);  // 10..74 cut at 20
  // At scale 2 the 32 texels cover 64 pixels, so the ten pixels cut off are only five texels.
  EXPECT_FLOAT_EQ(r.leftU, (16.0f + 5) / 128);
  EXPECT_FLOAT_EQ(r.rightU, 48.0f / 128);
}

TEST_F(SpriteClip, NothingIsDrawnForAnEmptyPartAMissingSetOrASizeOfZeroOrLess) {
  const CRect away(200, 200, 220, 220);
  sprite_clip outside = Sprite(0, 0, 32, 16);
  outside.clip = &away;
  EXPECT_FALSE(element_.ClipSprite(&outside));
  sprite_clip noSet = Sprite(0, 0, 32, 16);
  noSet.textureSet = nullptr;
  EXPECT_FALSE(element_.ClipSprite(&noSet));
  // A negative scale would make the width -32; it is refused like zero, not drawn mirrored.
  for (const float scaleX : {0.0f, -1.0f}) {
    const float scale[2] = {scaleX, 1.0f};
    sprite_clip r = Sprite(50, 50, 32, 16);
    r.scale = scale;
    EXPECT_FALSE(element_.ClipSprite(&r)) << scaleX;
  }
}

}  // namespace
