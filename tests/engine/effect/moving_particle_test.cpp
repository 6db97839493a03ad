// Particles move and trails grow with the engine's own element runtime, the one every thread
// runs effects with unless it installs another: a particle born with a velocity is somewhere
// else a frame later, a trail's head follows it and its node history grows step by step; a
// motion graph whose attributes the element's records lack is refused at load.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/effect/element_runtime.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle/particle_runtime_ops.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/moving_effect_files.h"
#include "fixtures/effect/particle_birth_records.h"
#include "fixtures/effect/particle_fixture_records.h"

namespace obgl {
namespace {

struct MovingEffectDeleter {
  void operator()(CEffect* e) const {
    if (e != nullptr) e->Release();
  }
};
using MovingEffectPtr = std::unique_ptr<CParticleEffect, MovingEffectDeleter>;

class MovingParticles : public ::testing::Test {
 protected:
  CParticleEffect* Load(const fixtures::ParticleSystemSpec& system) {
    bytes_ = fixtures::EffectRecordBytes(kEffectKindParticle,
                                         fixtures::BuildParticleSystem(system).bytes);
    const uint8_t* cursor = bytes_.data();
    return static_cast<CParticleEffect*>(CEffect::CreateEffectFromMemory(
        &cursor, bytes_.data() + bytes_.size(), pool_.Allocator(), 0, 0));
  }
  // The only live particle of the effect's element (null when there is not exactly one).
  static uint8_t* OnlyParticle(CParticleEffect& effect) {
    uint8_t* found = nullptr;
    int count = 0;
    ForEachLiveParticle(effect.Element(0), [&](uint8_t* p, ParticlePoolBlock*) {
      found = p;
      ++count;
    });
    return count == 1 ? found : nullptr;
  }

  fixtures::EffectPool pool_{1024 * 1024};
  std::vector<uint8_t> bytes_;
};

TEST_F(MovingParticles, TheEngineRuntimeAppliesTheMotionGraphAndTheFrameDrivers) {
  const EffectElementRuntime runtime = EngineElementRuntime();
  EXPECT_NE(runtime.customUpdate, nullptr);
  EXPECT_NE(runtime.typeDrivers, nullptr);
  EXPECT_NE(runtime.initParticle, nullptr);
  EXPECT_NE(runtime.updateTrail, nullptr);
}

TEST_F(MovingParticles, AParticleWithAVelocityMovesBetweenFrames) {
  MovingEffectPtr effect(Load(fixtures::MovingSpriteSystem({})));
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(ElementRootMover(effect->Element(0)), nullptr);
  effect->Update(1.0f);
  uint8_t* particle = OnlyParticle(*effect);
  ASSERT_NE(particle, nullptr) << "one second at one a second births one";
  const float* centre = RecordFloats(particle, fixtures::kMovingSpriteCentreField);
  EXPECT_FLOAT_EQ(centre[0], 0.0f);
  for (int frame = 1; frame <= 4; ++frame) {
    effect->Update(0.125f);
    EXPECT_NEAR(centre[0], 10.0f * 0.125f * static_cast<float>(frame), 1e-4f);
    EXPECT_FLOAT_EQ(centre[1], 0.0f);
    EXPECT_FLOAT_EQ(centre[2], 0.0f);
  }
}

TEST_F(MovingParticles, ATrailsHeadFollowsItsParticleAndItsHistoryGrows) {
  for (const uint32_t type : {4u, 5u, 6u}) {
    SCOPED_TRACE(type);
    const fixtures::MovingEffectLook look;
    MovingEffectPtr effect(Load(fixtures::TrailSystem(type, look)));
    ASSERT_NE(effect, nullptr);
    effect->Update(1.0f);
    uint8_t* particle = OnlyParticle(*effect);
    ASSERT_NE(particle, nullptr);
    const fixtures::TrailFields f = fixtures::TrailFieldsOf(type);
    const auto nodes = [&] {
      return (particle[f.oldest] - particle[f.newest] + look.trailNodes) % look.trailNodes + 1;
    };
    EXPECT_EQ(nodes(), 1) << "a new trail holds its first node";
    EXPECT_EQ(RecordU32(particle, 32) & 0xFFFFu, 5u) << "the custom draw command";
    int previous = nodes();
    for (int frame = 1; frame <= 5; ++frame) {
      effect->Update(0.1f);
      EXPECT_NEAR(RecordFloats(particle, f.head)[0], static_cast<float>(frame), 1e-4f);
      EXPECT_GT(nodes(), previous) << "frame " << frame;
      previous = nodes();
    }
    // Nodes every 0.05 s over half a second, the first one at the birth point.
    EXPECT_GE(previous, 10);
  }
}

TEST_F(MovingParticles, ASpritesFrameControllerAdvancesItsFrameAndWritesTheFramesRectangle) {
  fixtures::ParticleSystemSpec system = fixtures::MovingSpriteSystem({});
  // Loop by time at 2 frames a second over four frames, each its own quarter of the sheet.
  system.element->frameController = [](fixtures::EffectDataBuilder& b) {
    return fixtures::particle::PutFrameAnimation(b, 1, 2.0f,
                                                 {{0.0f, 0.0f, 0.25f, 1.0f},
                                                  {0.25f, 0.0f, 0.5f, 1.0f},
                                                  {0.5f, 0.0f, 0.75f, 1.0f},
                                                  {0.75f, 0.0f, 1.0f, 1.0f}});
  };
  MovingEffectPtr effect(Load(system));
  ASSERT_NE(effect, nullptr);
  effect->Update(1.0f);
  uint8_t* particle = OnlyParticle(*effect);
  ASSERT_NE(particle, nullptr);
  // The sprite's frame state ends in its age (byte 108); its rectangle is the command's uv.
  const float* uv = RecordFloats(particle, 32 + 32);
  const float& current = RecordFloat(particle, 100);
  struct FrameCase {
    float step;
    float frame;
    float u0;
  };
  // Ages 0.75, 1.25 and 2.25: frames 1.5, 2.5 and 4.5 (which wraps to 0.5).
  constexpr FrameCase kCases[] = {{0.75f, 1.5f, 0.25f}, {0.5f, 2.5f, 0.5f}, {1.0f, 0.5f, 0.0f}};
  for (const FrameCase& c : kCases) {
    effect->Update(c.step);
    EXPECT_FLOAT_EQ(current, c.frame);
    EXPECT_FLOAT_EQ(uv[0], c.u0);
    EXPECT_FLOAT_EQ(uv[2], c.u0 + 0.25f);
  }
}

TEST_F(MovingParticles, AFrameControllerThatIsNoSoundRecordIsRefusedAtLoad) {
  fixtures::ParticleSystemSpec system = fixtures::MovingSpriteSystem({});
  system.element->frameController = [](fixtures::EffectDataBuilder& b) {
    return fixtures::particle::PutFrameAnimation(b, 9, 1.0f, {{0.0f, 0.0f, 1.0f, 1.0f}});
  };
  EXPECT_EQ(Load(system), nullptr) << "kind 9 names no row";
}

TEST_F(MovingParticles, ATrailWhoseBirthHeaderIsNotTheTrailHeaderIsRefusedAtLoad) {
  // Header 4 would write a frame number and a tint over the builder and datum words.
  fixtures::ParticleSystemSpec system = fixtures::TrailSystem(4, {});
  system.element->birthList->front() = {0, 4};
  EXPECT_EQ(Load(system), nullptr);
  system.element->birthList->front() = {0, 2};
  MovingEffectPtr effect(Load(system));
  EXPECT_NE(effect, nullptr);
}

TEST_F(MovingParticles, AMotionGraphTheRecordsCannotHoldIsRefusedAtLoad) {
  fixtures::ParticleSystemSpec system = fixtures::MovingSpriteSystem({});
  // Without a mass the integrator would read and write through an absent offset.
  auto& attributes = system.element->attributes;
  std::erase_if(attributes, [](const auto& a) { return a.first == 28; });
  system.element->birthList->pop_back();
  EXPECT_EQ(Load(system), nullptr);
  EXPECT_EQ(pool_.LiveBlocks(), 0);
}

}  // namespace
}  // namespace obgl
