// A chain strip through the effect system on Mesa's software renderer: three red nodes of a
// type 8 group's chain, bent at the middle one, draw a band of the group particle's width
// along both segments and nowhere off them. The test writes its frame as a PNG file.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_submission.h"
#include "engine/effect/effect_system.h"
#include "fixtures/effect/chain_strip_scene.h"
#include "fixtures/effect/effect_pool.h"
#include "tests/engine/effect/effect_pixel_fixture.h"
#include "tests/engine/effect/element_arena.h"

namespace obgl {
namespace {

constexpr int kChainSide = 64;

class ChainStripPixels : public testing::EffectPixelTest {
 protected:
  ChainStripPixels() : EffectPixelTest(kChainSide, 256) {}
  void Project(float wx, float wy, int* x, int* y) const {
    const Matrix44& m = camera_.viewProjectionMatrix;
    const float cx = wx * m.m[0][0] + wy * m.m[1][0] + m.m[3][0];
    const float cy = wx * m.m[0][1] + wy * m.m[1][1] + m.m[3][1];
    const float cw = wx * m.m[0][3] + wy * m.m[1][3] + m.m[3][3];
    *x = static_cast<int>((cx / cw + 1.0f) * 0.5f * kChainSide);
    *y = static_cast<int>((1.0f - cy / cw) * 0.5f * kChainSide);
  }
  uint32_t PixelOf(const std::vector<uint8_t>& frame, float wx, float wy) const {
    int x = 0;
    int y = 0;
    Project(wx, wy, &x, &y);
    return PixelAt(frame, x, y);
  }
  bool Red(const std::vector<uint8_t>& frame, float wx, float wy) const {
    const uint32_t p = PixelOf(frame, wx, wy);
    return Channel(p, 16) >= 250 && Channel(p, 8) <= 5 && Channel(p, 0) <= 5;
  }
  bool Clear(const std::vector<uint8_t>& frame, float wx, float wy) const {
    return (PixelOf(frame, wx, wy) & 0xFFFFFFu) == 0;
  }
};

TEST_F(ChainStripPixels, AChainDrawsItsBandAlongItsNodes) {
  element_test::ElementArena arena(fixtures::ChainStripBlock());
  S_PARTICLE_ELEMENT* group = arena.Element(fixtures::kChainSceneGroup);
  S_PARTICLE_ELEMENT* chain = arena.Element(fixtures::kChainSceneChain);
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  uint8_t* parent = AcquireParticle(group);
  ASSERT_NE(parent, nullptr);
  fixtures::PutChainParent(parent, {});
  EffectHandle datum = handles.HandleOf(group, EffectRuntimeKind::Element);
  const bool ownDatum = datum == kNoEffectHandle;
  if (ownDatum) datum = handles.Add(group, EffectRuntimeKind::Element);
  // Nodes in list order: the pool hands out its records newest first.
  constexpr float kNodes[3][2] = {{4.0f, -3.0f}, {0.0f, 2.0f}, {-4.0f, -3.0f}};
  for (const auto& n : kNodes) {
    uint8_t* node = AcquireParticle(chain);
    ASSERT_NE(node, nullptr);
    fixtures::ChainNodeLook look;
    look.position[0] = n[0];
    look.position[1] = n[1];
    fixtures::PutChainNode(node, datum, handles.HandleOf(parent, EffectRuntimeKind::Particle),
                           look);
  }

  ASSERT_TRUE(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr) == list_);
  SubmitElementParticles(group, list_->Engine(), &list_->Camera());
  EXPECT_GT(list_->End(nullptr), 0u) << "the chain registered nothing";
  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  device_->SetZEnable(false);
  EXPECT_TRUE(system_->DrawDisplayList(list_, nullptr, nullptr, nullptr, nullptr));
  const std::vector<uint8_t> frame = ReadFrame("ChainStrip_Bent");
  device_->EndFrame();

  // Both segments, at their ends, midpoints and just below the bend (each segment's quad ends
  // square across its own direction); the band is the parent's width 2 across.
  for (const auto& [x, y] :
       {std::pair{-4.0f, -3.0f}, std::pair{-2.0f, -0.5f}, std::pair{0.0f, 1.3f},
        std::pair{2.0f, -0.5f}, std::pair{4.0f, -3.0f}, std::pair{-2.5f, -1.2f}}) {
    EXPECT_TRUE(Red(frame, x, y)) << x << ", " << y;
  }
  // Inside the bend, above it, and past either end.
  for (const auto& [x, y] :
       {std::pair{0.0f, -3.0f}, std::pair{0.0f, 4.5f}, std::pair{-4.0f, 3.0f},
        std::pair{4.0f, 3.0f}, std::pair{-7.0f, -6.0f}, std::pair{7.0f, -6.0f}}) {
    EXPECT_TRUE(Clear(frame, x, y)) << x << ", " << y;
  }
  if (ownDatum) handles.Remove(datum, EffectRuntimeKind::Element);
}

}  // namespace
}  // namespace obgl
