// Particle visibility and submission: the clip-space tests and depth keys of each element
// type, the release of hidden particles, mesh levels of detail and the chain segment walk.
#include "engine/effect/effect_submission.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_engine.h"
#include "engine/effect/element_cells.h"
#include "engine/effect/element_op_table.h"
#include "tests/engine/effect/element_arena.h"

namespace obgl {
namespace effect_submission_test {

using element_test::ElementArena;

// Records what is submitted, in order, in place of drawing it. Commands are kept as pointers into
// their particles, so a test can tell which particle a command belongs to and read what submission
// wrote into it.
class RecordingEngine final : public IEffectEngine {
 public:
  void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t reserved) override {
    EXPECT_EQ(reserved, 0u);
    seen.emplace_back(command, depth);
  }
  std::vector<std::pair<S_EFFECT_DRAW_CMD*, float>> seen;
};

// The eye at the origin looking down -z, up +y, a quarter turn of view.
CEffectCameraOBGL Camera(float nearZ, float farZ) {
  CCamera c;
  c.Setup(Vector4{0, 0, 0, 1}, Vector4{0, 0, -1, 1}, Vector4{0, 1, 0, 0}, 0.0f,
          std::numbers::pi_v<float> / 2, nearZ, farZ, 1.0f, 0.0f);
  CEffectCameraOBGL camera;
  EXPECT_TRUE(camera.SetCamera(&c));
  return camera;
}

template <typename Cmd>
Cmd& CommandIn(uint8_t* particle) {
  // A particle's draw command begins 32 bytes into its record, which is why 32 is added or taken
  // away wherever these tests change between the two.
  return *reinterpret_cast<Cmd*>(particle + 32);
}

uint8_t* Sprite(S_PARTICLE_ELEMENT* e, float x, float z, float size = 2.0f) {
  uint8_t* p = AcquireParticle(e);
  EXPECT_NE(p, nullptr);
  auto& s = CommandIn<S_EFFECT_SPRITE_CMD>(p);
  s.width = size;
  s.height = size;
  s.centre = Vector4{x, 0.0f, z, 1.0f};
  return p;
}

// Oriented quads in records of the sprite's shape, large enough for the quad command.
fixtures::ElementSpec QuadSpec() {
  fixtures::ElementSpec element = fixtures::SpriteElement();
  element.type = ElementType::OrientedQuad;
  // The record is enlarged because the quad command, with its world matrix, needs more room than
  // the sprite's.
  element.particleBytes = 256;
  element.fields = fixtures::AbsentFields();
  return element;
}

void SetLifeFlags(S_PARTICLE_ELEMENT* e, uint8_t flags) {
  RecordField<uint8_t>(e, kParticleLifeFlags) = flags;
}

TEST(EffectSubmission, ScreenQuadsAtTheDepthBoundaryAreHiddenAndKeyedByW) {
  // Near 1 and far 2 make the clip values exact: at distance 2, c_z = W = 1.
  const CEffectCameraOBGL camera = Camera(1.0f, 2.0f);
  fixtures::InstanceBlockBuilder b;
  b.Add(element_test::TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  // The release flag is off for the first pass, so the two hidden particles must survive it and
  // can be tested again with the flag on.
  SetLifeFlags(e, 0);
  // Depth is scaled by the far distance, so this sprite has W = 1.5 / 2 = 0.75, which is also its
  // key.
  uint8_t* front = Sprite(e, 0.0f, -1.5f);
  Sprite(e, 0.0f, -2.0f);                  // c_z = W
  Sprite(e, 5.0f, -1.5f);                  // beyond the right edge
  // The centre is at 2 / 2 = 1, which is 0.25 past W = 0.75. The half-size of 1 scales to 0.5 and
  // reaches back inside, so the sprite counts as visible. At x = 5 the excess is 1.75, and it does
  // not.
  uint8_t* edge = Sprite(e, 2.0f, -1.5f);  // overlaps the right edge
  RecordingEngine engine;
  SubmitElementParticles(e, &engine, &camera);
  ASSERT_EQ(engine.seen.size(), 2u);
  // Looks a key up by command pointer, so the test does not depend on the submission order. The
  // result -1 means the particle was not submitted and matches no expected key.
  auto keyOf = [&engine](uint8_t* p) {
    for (const auto& [command, key] : engine.seen) {
      if (command == reinterpret_cast<S_EFFECT_DRAW_CMD*>(p + 32)) return key;
    }
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(keyOf(front), 0.75f);
  EXPECT_FLOAT_EQ(keyOf(edge), 0.75f);
  EXPECT_EQ(arena.Live(e).size(), 4u) << "hidden particles stay without the release flag";

  SetLifeFlags(e, kLifeCullDestroys);
  engine.seen.clear();
  // The same two sprites are submitted again, and this pass releases the two hidden ones, leaving
  // 2 of 4 alive.
  SubmitElementParticles(e, &engine, &camera);
  EXPECT_EQ(engine.seen.size(), 2u);
  EXPECT_EQ(arena.Live(e).size(), 2u);
}

TEST(EffectSubmission, RadialQuadsReachByWidthPlusHeight) {
  const CEffectCameraOBGL camera = Camera(1.0f, 2.0f);
  fixtures::ElementSpec element = element_test::TestSprite();
  // Nothing but the type differs from a plain sprite, so the result below is due to the longer
  // reach of this type.
  element.type = ElementType::RadialQuad;
  fixtures::InstanceBlockBuilder b;
  b.Add(element);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  // c_x = 1.25 x 0.5 beyond W = 0.75 by 0.875 - 0.75; r = 4 reaches 1.0 in, a sprite's 0.5 would
  // not.
  uint8_t* p = Sprite(e, 3.25f, -1.5f);
  CommandIn<S_EFFECT_SPRITE_CMD>(p).height = 2.0f;
  RecordingEngine engine;
  SubmitElementParticles(e, &engine, &camera);
  EXPECT_EQ(engine.seen.size(), 1u);
}

TEST(EffectSubmission, BoxKeysNeverExceedTheirLimit) {
  const CEffectCameraOBGL camera = Camera(1.0f, 2.0f);
  fixtures::InstanceBlockBuilder b;
  b.Add(QuadSpec());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  // A quad standing along the view axis near the far distance: W = |c_w| + e_w > 1.
  uint8_t* p = AcquireParticle(e);
  auto& quad = CommandIn<S_EFFECT_QUAD_CMD>(p);
  quad.width = 1.0f;
  quad.height = 1.0f;
  quad.world = IdentityMatrix44();
  // Moving the Y row onto z lays the quad along the view axis, which gives it an extent in depth.
  // Its centre is already at 1.9 / 2 = 0.95, so an extent above 0.05 is enough to pass 1 and meet
  // the limit.
  quad.world.m[1][1] = 0.0f;
  quad.world.m[1][2] = 1.0f;  // Y row along +z
  quad.world.m[3][2] = -1.9f;
  uint8_t* near = AcquireParticle(e);
  auto& nearQuad = CommandIn<S_EFFECT_QUAD_CMD>(near);
  nearQuad.width = nearQuad.height = 1.0f;
  nearQuad.world = IdentityMatrix44();
  // This quad faces the camera and has no extent in depth, so its key is the plain 1.2 / 2 = 0.6.
  nearQuad.world.m[3][2] = -1.2f;
  RecordingEngine engine;
  SubmitElementParticles(e, &engine, &camera);
  ASSERT_EQ(engine.seen.size(), 2u);
  for (const auto& [command, key] : engine.seen) {
    if (command == reinterpret_cast<S_EFFECT_DRAW_CMD*>(p + 32)) {
      EXPECT_EQ(key, kEffectBoxKeyLimit);
    } else {
      EXPECT_FLOAT_EQ(key, 0.6f);
    }
  }
}

TEST(EffectSubmission, TrailKeysLieBetweenTheNearRatioAndTheirLimit) {
  const CEffectCameraOBGL camera = Camera(1.0f, 2.0f);
  for (ElementType type : {ElementType::LineTrail, ElementType::RibbonTrail}) {
    fixtures::InstanceBlockBuilder b;
    b.Add(fixtures::TrailElement(type, 4, false));
    ElementArena arena(b);
    S_PARTICLE_ELEMENT* e = arena.Element(0);
    const bool ribbon = type == ElementType::RibbonTrail;
    // A ribbon keeps its head in a matrix at 32, and the position is the matrix's last row, 48
    // bytes further, at 80. The larger head also moves the indices and the ring, and ribbon
    // entries are 48 bytes instead of 32.
    const int position = ribbon ? 32 + 80 : 32 + 32;
    const int end = ribbon ? 32 + 97 : 32 + 49;
    const int ring = ribbon ? 32 + 208 : 32 + 112;
    const int entry = ribbon ? 48 : 32;
    // With near 1 and far 2 these cover the three cases: 0.9 lies before the near plane and is
    // raised to about 1/2, 1.2 gives 0.6 unchanged, and 1.999 would give 0.9995 and is held at the
    // limit.
    const float depths[3] = {-0.9f, -1.2f, -1.999f};
    std::vector<uint8_t*> particles;
    for (float z : depths) {
      uint8_t* p = AcquireParticle(e);
      ASSERT_NE(p, nullptr);
      float* head = RecordFloats(p, position);
      head[0] = 0;
      head[1] = 0;
      head[2] = z;
      head[3] = 1;
      p[end] = 1;
      // Half-width (line trails) or extra radius (ribbons): the sphere reaches past the near plane.
      RecordFloat(p, ribbon ? 32 + 108 : 32 + 60) = 0.5f;
      particles.push_back(p);
      // The end index is 1, so the history point written is entry 1, at the head's own depth. The
      // trail then has no extent along z that could shift its key.
      float* point = RecordFloats(p, ring + entry);
      point[0] = 0;
      point[1] = 0;
      point[2] = z;
    }
    RecordingEngine engine;
    SubmitElementParticles(e, &engine, &camera);
    ASSERT_EQ(engine.seen.size(), 3u);
    const float expected[3] = {0.5f * 1.0000119f, 0.6f, kEffectTrailKeyLimit};
    for (const auto& [command, key] : engine.seen) {
      for (int i = 0; i < 3; ++i) {
        if (command == reinterpret_cast<S_EFFECT_DRAW_CMD*>(particles[i] + 32)) {
          EXPECT_FLOAT_EQ(key, expected[i]) << i;
        }
      }
    }
    // An end index outside the ring of 4 is not registered.
    particles[1][end] = 4;
    engine.seen.clear();
    SubmitElementParticles(e, &engine, &camera);
    EXPECT_EQ(engine.seen.size(), 2u);
  }
}

class MeshTest : public ::testing::Test {
 protected:
  // Thresholds 10, 20, 40 and levels 7, 8, 9 in the given mode and count.
  void Make(uint16_t mode, uint16_t count) {
    fixtures::ElementSpec element = fixtures::MeshElement();
    for (auto& [at, word] : element.words) {
      // Count and mode share one 32-bit word, the count in the upper half: mode 1 with 3 levels is
      // 0x00030001. A test can therefore change the mode later with a 16-bit write at the same
      // offset.
      if (at == kMeshLodMode) word = (uint32_t{count} << 16) | mode;
    }
    for (auto& blob : element.blobs) {
      if (blob.linkField == kMeshLevels) blob.words = {7, 8, 9};
    }
    builder_.Add(element);
    arena_ = std::make_unique<ElementArena>(builder_);
    e_ = arena_->Element(0);
    // The element stores a handle for the container. The integer merely supplies a pointer to
    // register, and as a fixture member it lasts through TearDown.
    KeepMeshContainer(e_, &container_);
  }
  // The handle is taken out of the shared table, and the field cleared, while the arena is still
  // there, because e_ points into its memory. After a test that already removed the handle, this
  // second removal just reports failure.
  void TearDown() override {
    if (e_ != nullptr) {
      CEffectRuntimeHandles::Instance().Remove(RecordU32(e_, kMeshContainer),
                                               EffectRuntimeKind::MeshContainer);
      RecordField<uint32_t>(e_, kMeshContainer) = 0;
    }
    arena_.reset();
  }
  S_EFFECT_INSTANCE_CMD& Mesh(float z, float lod = 0.0f) {
    uint8_t* p = AcquireParticle(e_);
    EXPECT_NE(p, nullptr);
    auto& m = CommandIn<S_EFFECT_INSTANCE_CMD>(p);
    m.world = IdentityMatrix44();
    m.world.m[3][2] = z;
    m.lodValue = lod;
    // 99 is none of the levels 7, 8 and 9, so a test can see whether submission chose a level.
    m.primitive = 99;
    return m;
  }

  fixtures::InstanceBlockBuilder builder_;
  std::unique_ptr<ElementArena> arena_;
  S_PARTICLE_ELEMENT* e_ = nullptr;
  int container_ = 0;
};

TEST_F(MeshTest, DistanceLevelsFollowTheThresholds) {
  Make(0, 3);
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  const float depths[5] = {-5, -15, -30, -60, -12};
  S_EFFECT_INSTANCE_CMD* m[5];
  for (int i = 0; i < 5; ++i) m[i] = &Mesh(depths[i]);
  RecordingEngine engine;
  SubmitElementParticles(e_, &engine, &camera);
  ASSERT_EQ(engine.seen.size(), 5u);
  // The distance is compared with 10, 20 and 40: 5 lies below the first and takes level 7, 15 and
  // 12 take 8, and 30 takes 9. 60 is past the last threshold and stays at the last level.
  const uint32_t expected[5] = {7, 8, 9, 9, 8};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m[i]->primitive, expected[i]) << i;
  for (const auto& [command, key] : engine.seen) {
    if (command == &m[0]->header) EXPECT_FLOAT_EQ(key, 0.05f) << "the view distance over far";
  }
}

TEST_F(MeshTest, OneLevelInModeZeroAlwaysUsesTheFirst) {
  Make(0, 1);
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  // At distance 90 this mesh is past all the thresholds, so a lookup by distance would give a
  // later level than the first.
  S_EFFECT_INSTANCE_CMD& far = Mesh(-90);
  RecordingEngine engine;
  SubmitElementParticles(e_, &engine, &camera);
  ASSERT_EQ(engine.seen.size(), 1u);
  EXPECT_EQ(far.primitive, 7u);
}

TEST_F(MeshTest, ParticleLevelsPastTheTableTakeTheLastLevel) {
  // In mode 1 the level index comes from the particle's own value: 1 picks the second level, 8,
  // and 3 is one past the last index, 2, and takes 9.
  Make(1, 3);
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  S_EFFECT_INSTANCE_CMD& a = Mesh(-5, 1.0f);
  S_EFFECT_INSTANCE_CMD& b = Mesh(-5, 3.0f);
  // This value does not fit an integer, and converting it directly would be undefined in C++, so
  // it has to be limited while it is still a float.
  S_EFFECT_INSTANCE_CMD& c = Mesh(-5, 1.0e30f);
  S_EFFECT_INSTANCE_CMD& d = Mesh(-5, std::numeric_limits<float>::quiet_NaN());
  RecordingEngine engine;
  SubmitElementParticles(e_, &engine, &camera);
  ASSERT_EQ(engine.seen.size(), 4u);
  EXPECT_EQ(d.primitive, 7u) << "a value that is no number takes the first level";
  EXPECT_EQ(a.primitive, 8u);
  EXPECT_EQ(b.primitive, 9u);
  EXPECT_EQ(c.primitive, 9u);
}

TEST_F(MeshTest, NoContainerSubmitsNothing) {
  Make(0, 3);
  // The element's field still holds the old handle, but the table no longer knows it, so the
  // lookup fails just as it would for a container that has gone.
  CEffectRuntimeHandles::Instance().Remove(RecordU32(e_, kMeshContainer),
                                           EffectRuntimeKind::MeshContainer);
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  Mesh(-5);
  RecordingEngine engine;
  SubmitElementParticles(e_, &engine, &camera);
  EXPECT_TRUE(engine.seen.empty());
}

// Fills in the node's own end of a segment: colour, width scale and position. The other end is
// left for submission, which copies it from the next node.
uint8_t* ChainNode(S_PARTICLE_ELEMENT* e, float y, uint32_t colour) {
  uint8_t* p = AcquireParticle(e);
  EXPECT_NE(p, nullptr);
  uint8_t* c = p + 32;
  RecordField<uint32_t>(c, 32) = colour;
  RecordFloat(c, 40) = 1.0f;
  float* position = RecordFloats(c, 96);
  position[0] = 0;
  position[1] = y;
  position[2] = -5;
  position[3] = 1;
  return p;
}

TEST(EffectSubmission, AChainRegistersOneSegmentPerNeighbourPair) {
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  fixtures::InstanceBlockBuilder b;
  b.Add(fixtures::ChainStripElement());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  // With the release flag on, a lone node that draws nothing could be mistaken for a hidden
  // particle; the live count below shows that it is kept.
  SetLifeFlags(e, kLifeCullDestroys);
  ChainNode(e, 0.0f, 0x55);
  RecordingEngine engine;
  SubmitElementParticles(e, &engine, &camera);
  EXPECT_TRUE(engine.seen.empty());
  EXPECT_EQ(arena.Live(e).size(), 1u) << "a chain of one releases nothing";

  ChainNode(e, 1.0f, 0x66);
  ChainNode(e, 2.0f, 0x77);
  SubmitElementParticles(e, &engine, &camera);
  // Three nodes have two neighbouring pairs, so the last node registers no segment of its own.
  ASSERT_EQ(engine.seen.size(), 2u);
  const std::vector<uint8_t*> live = arena.Live(e);
  ASSERT_EQ(live.size(), 3u);
  // The strip runs in list order.
  for (uint16_t s = 0; s < 2; ++s) {
    uint8_t* c = live[s] + 32;
    EXPECT_EQ(engine.seen[s].first, reinterpret_cast<S_EFFECT_DRAW_CMD*>(c));
    EXPECT_EQ(RecordField<uint16_t>(c, 10), s);
    EXPECT_EQ(RecordField<uint16_t>(c, 8), 3u);
    // The far end's fields, at 36 and 132, must match the next node's own colour at 32 and the y
    // of its position at 100.
    EXPECT_EQ(RecordU32(c, 36), RecordU32(live[s + 1] + 32, 32)) << "the next node's colour";
    EXPECT_EQ(RecordFloat(c, 132), RecordFloat(live[s + 1] + 32, 100)) << "next position";
    // Eye-facing sides of a vertical chain in front of the eye point along x.
    EXPECT_NEAR(std::fabs(RecordFloat(c, 112)), 1.0f, 1e-5f);
    // The sides may point either way along x, so the comparison uses the absolute value.
    EXPECT_NEAR(std::fabs(RecordFloat(c, 144)), 1.0f, 1e-5f);
  }
}

TEST(EffectSubmission, GroupsForwardAndParametersSubmitNothing) {
  const CEffectCameraOBGL camera = Camera(1.0f, 2.0f);
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::ParticleGroup);
  // The false keeps the child from being a top-level element, so it is reached through its group
  // and not a second time by itself.
  group.children = {b.Add(element_test::TestSprite(), false)};
  b.Add(group);
  b.Add(fixtures::ParameterElement(ElementType::ParameterA));
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* child = arena.Element(0);
  Sprite(child, 0.0f, -1.5f);
  RecordingEngine engine;
  SubmitElementParticles(arena.Element(1), &engine, &camera);
  EXPECT_EQ(engine.seen.size(), 1u);
  SubmitElementParticles(arena.Element(2), &engine, &camera);
  EXPECT_EQ(engine.seen.size(), 1u);
  SubmitElementParticles(arena.Element(1), &engine, nullptr);
  EXPECT_EQ(engine.seen.size(), 1u) << "no camera, no submission";

  // As a particle effect submits: through the element table, top-level elements only (the
  // child is none). The group submits its child exactly once.
  InstallEffectSubmission();
  // A copy is taken before the list is cleared, so that both the command pointer and the key can
  // be compared between the two routes.
  const std::pair<S_EFFECT_DRAW_CMD*, float> direct = engine.seen[0];
  engine.seen.clear();
  for (int i : {1, 2}) ElementOps(arena.Element(i)).submit(arena.Element(i), &engine, &camera);
  ASSERT_EQ(engine.seen.size(), 1u);
  EXPECT_EQ(engine.seen[0], direct);
}

TEST_F(MeshTest, CyclingModesFollowTheParticleTime) {
  Make(2, 3);
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  // The time's place in the particle is looked up in the element. A negative offset would mean
  // that the field is absent, and the writes below would land outside it.
  const int32_t time = FieldOffset(e_, 3);
  ASSERT_GE(time, 0);
  struct Case {
    float t;
    uint32_t primitive;
  };
  // fmod(t, 40) against the thresholds 10, 20, 40.
  const Case cases[3] = {{45.0f, 7}, {55.0f, 8}, {35.0f, 9}};
  S_EFFECT_INSTANCE_CMD* m[3];
  for (int i = 0; i < 3; ++i) {
    m[i] = &Mesh(-5);
    // The offset counts from the start of the particle, so the 32 bytes before the command are
    // taken off first.
    RecordFloat(reinterpret_cast<uint8_t*>(m[i]) - 32, time) = cases[i].t;
  }
  RecordingEngine engine;
  SubmitElementParticles(e_, &engine, &camera);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m[i]->primitive, cases[i].primitive) << i;
  // Mode 3 adds the particle's level value to its time.
  RecordField<uint16_t>(e_, kMeshLodMode) = 3;
  m[0]->lodValue = 30.0f;  // 45 + 30 = 75 -> 35
  // Submission works the level out anew on each call, so the same command goes from 7 to 9.
  SubmitElementParticles(e_, &engine, &camera);
  EXPECT_EQ(m[0]->primitive, 9u);
}

TEST(EffectSubmission, FixedChainFacingUsesTheCameraAxes) {
  const CEffectCameraOBGL camera = Camera(1.0f, 100.0f);
  struct Case {
    uint32_t mode;
    float x, y;
  };
  // Mode 2 uses the camera's right axis and mode 3 its up axis reversed. The chain itself runs
  // along y, so in mode 3 the sides lie along the chain, which shows that its direction is not
  // consulted.
  for (const Case& k : {Case{2, 1.0f, 0.0f}, Case{3, 0.0f, -1.0f}}) {
    fixtures::InstanceBlockBuilder b;
    b.Add(fixtures::ChainStripElement());
    ElementArena arena(b);
    S_PARTICLE_ELEMENT* e = arena.Element(0);
    for (int i = 0; i < 2; ++i) {
      uint8_t* p = ChainNode(e, static_cast<float>(i), 0);
      // The facing mode is stored in the node's command, so it is set on both nodes of the pair.
      RecordField<uint32_t>(p + 32, 160) = k.mode;
    }
    RecordingEngine engine;
    SubmitElementParticles(e, &engine, &camera);
    ASSERT_EQ(engine.seen.size(), 1u) << "mode " << k.mode;
    const uint8_t* c = reinterpret_cast<const uint8_t*>(engine.seen[0].first);
    EXPECT_NEAR(RecordFloat(c, 112), k.x, 1e-5f);
    EXPECT_NEAR(RecordFloat(c, 116), k.y, 1e-5f);
    EXPECT_NEAR(RecordFloat(c, 144), k.x, 1e-5f);
  }
  fixtures::InstanceBlockBuilder b;
  b.Add(fixtures::ChainStripElement());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  for (int i = 0; i < 2; ++i) RecordField<uint32_t>(ChainNode(e, 0.0f, 0) + 32, 160) = 4;
  RecordingEngine engine;
  SubmitElementParticles(e, &engine, &camera);
  EXPECT_TRUE(engine.seen.empty()) << "facing modes above 3 draw nothing";
}

}  // namespace effect_submission_test
}  // namespace obgl
