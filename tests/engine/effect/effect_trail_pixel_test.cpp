// Moving particles through the effect system on Mesa's software renderer: a red sprite born
// at the origin with a velocity is drawn further along a frame later, and red trails of
// types 4 (segment), 5 (line) and 6 (ribbon) draw along the path their head took, from the
// birth point to the head, and nowhere off it. Each test writes its frame as a PNG file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/moving_effect_files.h"
#include "tests/engine/effect/effect_pixel_fixture.h"

namespace obgl {
namespace {

constexpr int kTrailSide = 64;

class MovingEffectPixels : public testing::EffectPixelTest {
 protected:
  MovingEffectPixels() : EffectPixelTest(kTrailSide, 256) {}
  void TearDown() override {
    for (CEffectObject* object : objects_) object->Release();
    for (CEffectData* data : data_) data->Release();
    EffectPixelTest::TearDown();
  }
  // An effect of the file at the origin, stepped a second so that it births its particle.
  CEffectObject* Birth(const std::vector<uint8_t>& file) {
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
    object->SetMatrix(IdentityMatrix44());
    object->Step(1.0f);
    return object;
  }
  void Project(float wx, float wy, int* x, int* y) const {
    const Matrix44& m = camera_.viewProjectionMatrix;
    const float cx = wx * m.m[0][0] + wy * m.m[1][0] + m.m[3][0];
    const float cy = wx * m.m[0][1] + wy * m.m[1][1] + m.m[3][1];
    const float cw = wx * m.m[0][3] + wy * m.m[1][3] + m.m[3][3];
    *x = static_cast<int>((cx / cw + 1.0f) * 0.5f * kTrailSide);
    *y = static_cast<int>((1.0f - cy / cw) * 0.5f * kTrailSide);
  }
  std::vector<uint8_t> Draw(CEffectObject* effect, const std::string& name) {
    EXPECT_TRUE(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr) == list_);
    list_->SubmitEffectObject(effect);
    EXPECT_GT(list_->End(nullptr), 0u) << "the effect registered nothing";
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    device_->SetZEnable(false);
    EXPECT_TRUE(system_->DrawDisplayList(list_, nullptr, nullptr, nullptr, nullptr));
    std::vector<uint8_t> pixels = ReadFrame(name.c_str());
    device_->EndFrame();
    return pixels;
  }
  // Whether the pixel at world (x, y, 0), or one of its eight neighbours, is red: a line is one
  // pixel wide and may fall beside the projected point.
  bool RedNear(const std::vector<uint8_t>& frame, float wx, float wy) const {
    int x = 0;
    int y = 0;
    Project(wx, wy, &x, &y);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx;
        const int py = y + dy;
        if (px < 0 || py < 0 || px >= kTrailSide || py >= kTrailSide) continue;
        const uint32_t p = PixelAt(frame, px, py);
        if (Channel(p, 16) >= 250 && Channel(p, 8) <= 5 && Channel(p, 0) <= 5) {
          return true;
        }
      }
    }
    return false;
  }
  bool Clear(const std::vector<uint8_t>& frame, float wx, float wy) const {
    int x = 0;
    int y = 0;
    Project(wx, wy, &x, &y);
    return (PixelAt(frame, x, y) & 0xFFFFFFu) == 0;
  }

  fixtures::EffectPool pool_{2 * 1024 * 1024};
  std::vector<CEffectData*> data_;
  std::vector<CEffectObject*> objects_;
};

TEST_F(MovingEffectPixels, ASpriteWithAVelocityIsDrawnWhereItMovedTo) {
  fixtures::MovingEffectLook look;
  look.size = 2.0f;
  CEffectObject* effect = Birth(fixtures::MovingSpriteEffectFile(look));
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> born = Draw(effect, "MovingEffect_SpriteBorn");
  EXPECT_TRUE(RedNear(born, 0.0f, 0.0f));
  EXPECT_TRUE(Clear(born, 5.0f, 0.0f));
  effect->Step(0.5f);
  const std::vector<uint8_t> moved = Draw(effect, "MovingEffect_SpriteMoved");
  EXPECT_TRUE(RedNear(moved, 5.0f, 0.0f)) << "10 units a second for half a second";
  EXPECT_TRUE(Clear(moved, 0.0f, 0.0f)) << "the birth point is left behind";
}

TEST_F(MovingEffectPixels, TrailsDrawAlongThePathOfTheirHead) {
  struct TrailCase {
    uint32_t type;
    const char* name;
    float across;  // where across the path the trail is drawn (the ribbon rises along y)
  };
  constexpr TrailCase kCases[] = {
      {4, "MovingEffect_SegmentTrail", 0.0f},
      {5, "MovingEffect_LineTrail", 0.0f},
      {6, "MovingEffect_RibbonTrail", 0.5f},
  };
  for (const TrailCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CEffectObject* effect = Birth(fixtures::TrailEffectFile(c.type));
    ASSERT_NE(effect, nullptr);
    for (int i = 0; i < 5; ++i) effect->Step(0.1f);
    const std::vector<uint8_t> frame = Draw(effect, c.name);
    // The head moved from the origin to x = 5: the trail spans that path.
    for (const float x : {1.0f, 2.5f, 4.0f}) EXPECT_TRUE(RedNear(frame, x, c.across)) << x;
    EXPECT_TRUE(Clear(frame, -3.0f, c.across)) << "behind the birth point";
    EXPECT_TRUE(Clear(frame, 8.0f, c.across)) << "ahead of the head";
    EXPECT_TRUE(Clear(frame, 2.5f, 4.0f)) << "off the path";
    EXPECT_TRUE(Clear(frame, 2.5f, -4.0f)) << "off the path";
  }
}

}  // namespace
}  // namespace obgl
