// Submission and building together: what an element registers is what the builder draws,
// so the fields the visibility pass writes into particle commands (chain segments, mesh
// levels) are the ones the builders read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/effect/effect_engine.h"
#include "engine/effect/effect_submission.h"
#include "tests/engine/effect/effect_build_frame.h"
#include "tests/engine/effect/element_arena.h"

namespace obgl {
namespace effect_submit_and_build_test {

using build_test::BuildFrame;
using element_test::ElementArena;

// Links registrations in order into a command list.
class ListEngine final : public IEffectEngine {
 public:
  // Entries point at one another inside the vector, so its storage must not move. The reserve
  // covers 64 registrations; growing past that could reallocate and leave the earlier next
  // pointers dangling. The tests here register two each.
  ListEngine() { entries_.reserve(64); }
  void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t) override {
    S_EFFECT_DL_ENTRY& e = entries_.emplace_back();
    e.command = command;
    e.depth = depth;
    // Patches the previous tail, so the list runs in registration order; depth is stored but does
    // not reorder anything.
    if (entries_.size() > 1) entries_[entries_.size() - 2].next = &e;
  }
  // The head points into the vector, so it is usable only while this engine lives.
  S_EFFECT_DL_ENTRY* List() { return entries_.empty() ? nullptr : entries_.data(); }
  size_t Count() const { return entries_.size(); }

 private:
  std::vector<S_EFFECT_DL_ENTRY> entries_;
};

// Eye at the origin looking along -z with a 90 degree view: at z = -10 the view reaches 10 units
// to each side, so x = -2 and x = 3 are inside and x = 50 is not.
CEffectCameraOBGL LookDownZ() {
  CCamera c;
  c.Setup(Vector4{0, 0, 0, 1}, Vector4{0, 0, -1, 1}, Vector4{0, 1, 0, 0}, 0.0f,
          std::numbers::pi_v<float> / 2, 1.0f, 100.0f, 1.0f, 0.0f);
  CEffectCameraOBGL camera;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(camera.SetCamera(&c));
  return camera;
}

TEST(EffectSubmitAndBuild, VisibleSpritesBecomeBatchesAroundTheirCentres) {
  const CEffectCameraOBGL camera = LookDownZ();
  fixtures::InstanceBlockBuilder b;
  b.Add(element_test::TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  const float xs[3] = {-2.0f, 50.0f, 3.0f};  // the middle one is outside the view
  for (float x : xs) {
    uint8_t* p = AcquireParticle(e);
    ASSERT_NE(p, nullptr);
    // The draw command starts 32 bytes into the particle record; the chain test writes its custom
    // commands at the same offset.
    auto& s = *reinterpret_cast<S_EFFECT_SPRITE_CMD*>(p + 32);
    s.header.type = static_cast<uint16_t>(EffectCommandType::Sprite);
    s.header.colour = 0xFFFF0000u;
    s.width = s.height = 2.0f;
    s.centre = Vector4{x, 0.0f, -10.0f, 1.0f};
  }
  ListEngine engine;
  SubmitElementParticles(e, &engine, &camera);
  // Three particles were submitted, and the culled one must leave no entry behind.
  ASSERT_EQ(engine.Count(), 2u);
  BuildFrame f(64, 16, camera.viewMatrix);
  f.builder.Build(engine.List(), &f.frame, 16);
  ASSERT_EQ(f.frame.totalBatches, 2u);
  std::vector<float> centres;
  for (uint32_t i = 0; i < 2; ++i) {
    const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(i));
    // Vertices 0 and 3 are opposite corners, so their mean is the centre: width 2 at x = 3 gives
    // corners at 2 and 4, mean 3.
    centres.push_back((v[0].x + v[3].x) * 0.5f);
    EXPECT_FLOAT_EQ(v[0].z, -10.0f);
    EXPECT_EQ(v[0].colour0, 0xFFFF0000u);
  }
  // Sorted so that the test does not depend on the order in which the sprites were registered.
  std::sort(centres.begin(), centres.end());
  EXPECT_FLOAT_EQ(centres[0], -2.0f);
  EXPECT_FLOAT_EQ(centres[1], 3.0f);
}

TEST(EffectSubmitAndBuild, AChainDrawsTheSegmentsItsSubmissionPrepared) {
  const CEffectCameraOBGL camera = LookDownZ();
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::OwnParticleGroup);
  fixtures::ElementSpec strip = fixtures::ChainStripElement();
  // The strip is added first and gets index 0, so the group added after it gets index 1. This link
  // is written before the group exists and relies on that order.
  strip.parentGroup = 1;
  group.children = {b.Add(strip, false)};
  b.Add(group);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* chain = arena.Element(0);
  S_PARTICLE_ELEMENT* owner = arena.Element(1);
  ASSERT_EQ(TypeOf(owner), ElementType::OwnParticleGroup);
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  // The spawning group particle: its command header, colour and width (2) frame the strip.
  uint8_t* parent = AcquireParticle(owner);
  ASSERT_NE(parent, nullptr);
  RecordField<uint32_t>(parent, 48) = 0xFFFFFFFFu;
  RecordFloat(parent, 52) = 2.0f;
  // Nodes refer to their parent particle by handle, not by pointer, so it has to be registered
  // before they are filled in.
  const EffectHandle parentHandle = handles.Add(parent, EffectRuntimeKind::Particle);
  EffectHandle datum = handles.HandleOf(owner, EffectRuntimeKind::Element);
  // The owner may already have a handle. The test adds one only if none is found, and remembers
  // that so it later removes only its own.
  const bool ownDatum = datum == kNoEffectHandle;
  if (ownDatum) datum = handles.Add(owner, EffectRuntimeKind::Element);
  for (int i = 0; i < 3; ++i) {
    uint8_t* p = AcquireParticle(chain);
    ASSERT_NE(p, nullptr);
    uint8_t* c = p + 32;
    auto* custom = reinterpret_cast<S_EFFECT_CUSTOM_CMD*>(c);
    custom->type = static_cast<uint16_t>(EffectCommandType::Custom);
    custom->builder = static_cast<uint32_t>(ElementType::ChainStrip);
    // The datum names the group that owns the strip, not the strip element itself.
    custom->datum = datum;
    RecordField<uint32_t>(c, 32) = 0xFFFFFFFFu;
    // Node width factor: 1 times half the parent's width of 2 gives the half-width of 1 checked
    // below.
    RecordFloat(c, 40) = 1.0f;
    RecordField<uint32_t>(c, 160) = 0;  // facing the eye
    RecordField<uint32_t>(c, 168) = parentHandle;
    float* position = RecordFloats(c, 96);
    position[0] = 0.0f;
    position[1] = static_cast<float>(i);
    position[2] = -10.0f;
    position[3] = 1.0f;
  }
  ListEngine engine;
  SubmitElementParticles(chain, &engine, &camera);
  // Three nodes span two segments, and each segment is one registration.
  ASSERT_EQ(engine.Count(), 2u);
  BuildFrame f(64, 16, camera.viewMatrix);
  f.builder.Build(engine.List(), &f.frame, 16);
  ASSERT_EQ(f.frame.totalBatches, 2u);
  for (uint32_t s = 0; s < 2; ++s) {
    const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(s));
    ASSERT_EQ(v.size(), 4u) << "a straight chain: one quad per segment";
    // Half-width 1 x (2 x 0.5) across x; one unit along y per segment.
    EXPECT_NEAR(std::fabs(v[0].x), 1.0f, 1e-5f);
    EXPECT_NEAR(v[0].x, -v[1].x, 1e-5f);
    // The strip runs in the pool's list order, newest node first.
    EXPECT_NEAR(v[0].y - v[2].y, 1.0f, 1e-5f) << "segment " << s;
    // Nodes lie at y = 0, 1, 2 and are walked newest first: segment 0 starts at y = 2, segment 1
    // at y = 1.
    EXPECT_NEAR(v[0].y, 2.0f - static_cast<float>(s), 1e-5f);
    EXPECT_FLOAT_EQ(v[2].u - v[0].u, 0.5f) << "three nodes: each segment takes half the span";
    EXPECT_EQ(v[0].colour0, 0xFFFFFFFFu);
  }
  // The handle table is a shared instance, so entries made here are taken out before the arena's
  // particles go away.
  handles.Remove(parentHandle, EffectRuntimeKind::Particle);
  if (ownDatum) handles.Remove(datum, EffectRuntimeKind::Element);
}

}  // namespace effect_submit_and_build_test
}  // namespace obgl
