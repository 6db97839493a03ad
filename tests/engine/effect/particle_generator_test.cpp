/*
 * Loads a generator record through its verifier, drives it with resets, messages and bursts, and
 * checks the particles it hands on along with its velocity, rotation and random picks.
 * GeneratorCase owns the loaded image and replaces the spawn with a recorder; the last test
 * instead spawns into the real elements of an ElementScene. The random state is global, so tests
 * that depend on a draw seed it to 1 first. Where a test uses GeneratorCase, it checks that the
 * image loaded before it asks for a generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/effect_message.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_attribute_helpers.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle_trail.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/element_scene.h"
#include "fixtures/effect/particle_birth_records.h"

namespace obgl {
namespace {

namespace fp = fixtures::particle;
namespace fx = fixtures::expr;

// A generator image loaded through its verifier, with a target element record whose flag
// word is `targetFlags`, and a spawn double that records every particle handed on.
struct GeneratorCase {
  // Declared before image, so it is destroyed after it: members go in reverse order, and the image
  // still has its allocator when it is released.
  fixtures::EffectPool pool;
  CEffectDataImage image;
  CExprContext expr;
  std::uint32_t offset = 0;

  struct Spawn {
    float matrix[16];
    Float4 position;
    Float4 velocity;
    // True when the spawn received an emitter context, that is, a non-null pointer.
    bool sawEmitter;
  };
  std::vector<Spawn> spawns;

  // The target label is made first so that the generator can link to it, and is bound once the
  // target's place is known, after the generator. The target is four words, with targetFlags as
  // the third. If the verifier refuses the record, image stays empty, which is why tests assert on
  // it.
  explicit GeneratorCase(fp::GeneratorSpec desc, std::uint32_t targetFlags = 0) {
    fixtures::EffectDataBuilder b;
    const auto target = b.NewLabel();
    desc.target = target;
    offset = fp::PutGenerator(b, desc);
    b.Align(4);
    b.Bind(target);
    b.PutU32(16);
    b.PutU32(0);
    b.PutU32(targetFlags);
    b.PutU32(0);
    const std::vector<std::uint8_t> bytes = b.Bytes();
    // The check names the verifier and the byte offset of the generator, which is the same offset
    // Generator() later uses to find the record.
    const S_EFFECT_RECORD_CHECK check{VerifyParticleGeneratorRecord, offset, 0};
    image = CEffectDataImage::Load(pool.Allocator(), bytes, {&check, 1});
  }
  // The callback receives this as its user pointer, so the case must outlive the generator and
  // must not move while the generator is in use.
  CParticleGenerator Generator() {
    CParticleGenerator g(image.At<S_PARTICLE_GENERATOR>(offset), expr);
    g.SetSpawn(
        [](void* user, CParticleGenerator& generator, S_PARTICLE_ELEMENT*, const float* m,
           const Float4& p, const ParticleEmitterContext* emitter) {
          Spawn s{};
          std::memcpy(s.matrix, m, sizeof(s.matrix));
          s.position = p;
          // Velocity is taken during the spawn, because an emission may use a velocity shape or
          // inherited velocity that holds only while it runs.
          s.velocity = generator.EvaluateVelocity(m);
          s.sawEmitter = emitter != nullptr;
          static_cast<GeneratorCase*>(user)->spawns.push_back(s);
        },
        this);
    return g;
  }
};

TEST(ParticleGenerator, FirstDrawFromStateOneIsOne) {
  EffectRandSeed(1);
  // The new state 69070 is 65536 + 3534, so its upper half is 1, which is the value drawn. Other
  // tests build on this first draw.
  EXPECT_EQ(DrawRandom16(), 1u);
  EXPECT_EQ(EffectRandState(), 69070u);
}

TEST(ParticleGenerator, IntegerPicksDrawOnlyWithASpan) {
  struct Case {
    std::int32_t base;
    std::uint32_t span;
    bool draws;
  };
  // A span of 0 returns the base and leaves the random state alone. A span of 1 still draws
  // although 1 % 1 adds nothing. For base -3 and span 7 the integer is -3 + 1 = -2 and the frame
  // is 2 - 3 + 1 = 0.
  for (const Case c : {Case{5, 0, false}, Case{5, 1, true}, Case{-3, 7, true}}) {
    fp::GeneratorSpec desc;
    desc.frameBase = c.base;
    desc.frameSpan = c.span;
    desc.integerMinimum = c.base;
    desc.integerSpan = c.span;
    desc.firstFrame = 2;
    GeneratorCase g(desc);
    ASSERT_TRUE(g.image);
    CParticleGenerator gen = g.Generator();

    EffectRandSeed(1);
    const std::int32_t frame = gen.PickFrameNumber();
    const std::uint32_t afterFrame = EffectRandState();
    // Seeding again gives the integer pick the same first draw as the frame pick, so both can be
    // checked with one extra value.
    EffectRandSeed(1);
    const std::int32_t integer = gen.PickRandomInteger();
    // From state 1 the first draw is 1.
    const std::int32_t extra = c.span == 0 ? 0 : static_cast<std::int32_t>(1 % c.span);
    EXPECT_EQ(frame, 2 + c.base + extra) << c.span;
    EXPECT_EQ(integer, c.base + extra) << c.span;
    EXPECT_EQ(afterFrame != 1u, c.draws) << c.span;
  }
}

TEST(ParticleGenerator, FrameMessageFixesEveryLaterPick) {
  fp::GeneratorSpec desc;
  desc.frameBase = 1;
  desc.frameSpan = 9;
  desc.firstFrame = 3;
  GeneratorCase g(desc);
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  // The message's 7 replaces the random part, so each pick is firstFrame 3 + 7 = 10 although the
  // span of 9 would otherwise vary it.
  S_EFFECT_MESSAGE value = S_EFFECT_MESSAGE::Integer(kGeneratorFrameValueType, 7);
  // Bits above the low byte do not change the command: 0x93000006 acts as 6, and 0xFF0B further
  // down is 11, answering 11 - 6 = 5.
  EXPECT_EQ(gen.HandleMessage(0x93000006u, &value), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gen.PickFrameNumber(), 3 + 7);

  // Another value type changes nothing; other commands answer their distance from 6.
  S_EFFECT_MESSAGE other = S_EFFECT_MESSAGE::Integer(11, 2);
  EXPECT_EQ(gen.HandleMessage(6, &other), 0);
  EXPECT_EQ(gen.PickFrameNumber(), 10);
  EXPECT_EQ(gen.HandleMessage(0x0000FF0Bu, nullptr), 5);
  EXPECT_EQ(gen.HandleMessage(2, nullptr), -4);
}

// The first reset arrives as message 1 and the second as a direct call. kGeneratorInitialised
// separates them: while it is clear, a reset also zeroes the inherited velocity.
TEST(ParticleGenerator, ResetInitialisesOnceAndRestoresTheVelocityFactor) {
  fp::GeneratorSpec desc;
  desc.velocity = fp::ShapeSpec{EmissionShapeKind::Point, {}, 1.0f, 0.0f, 0.0f};
  GeneratorCase g(desc);
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  S_PARTICLE_GENERATOR& r = gen.Record();
  r.inheritedVelocity[0] = 5.0f;
  r.velocityFactor = 3.0f;
  gen.HandleMessage(1, nullptr);
  EXPECT_NE(r.flags & kGeneratorInitialised, 0u);
  EXPECT_EQ(r.inheritedVelocity[0], 0.0f);
  EXPECT_EQ(r.velocityFactor, 1.0f);
  // Once initialised, a reset keeps the run-time state but the factor.
  r.inheritedVelocity[0] = 5.0f;
  r.velocityFactor = 3.0f;
  gen.Reset();
  EXPECT_EQ(r.inheritedVelocity[0], 5.0f);
  EXPECT_EQ(r.velocityFactor, 1.0f);
}

TEST(ParticleGenerator, BurstRepeatsTheEmissionFromThePosition) {
  fp::GeneratorSpec desc;
  desc.count = fx::ScalarLiteral(2.0f);
  GeneratorCase g(desc);
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  gen.Reset();
  const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  // The fields are the number of repeats, the flags, the position and the source. Three repeats of
  // a count of 2 give six spawns.
  S_GENERATOR_BURST burst{3, kBurstPosition, position, nullptr};
  EXPECT_EQ(gen.HandleMessage(5, &burst), 0);
  ASSERT_EQ(g.spawns.size(), 6u);
  for (const auto& s : g.spawns) {
    EXPECT_EQ(s.position.x, 1.0f);
    EXPECT_EQ(s.position.z, 3.0f);
    // The birth matrix is an identity with the position in its translation row, so element 13 is y
    // = 2 and element 0 stays 1.
    EXPECT_EQ(s.matrix[13], 2.0f);
    EXPECT_EQ(s.matrix[0], 1.0f);
    EXPECT_TRUE(s.sawEmitter);
  }
  // The record keeps the count evaluated last, and emitting is back at 0 once the burst is over.
  EXPECT_EQ(gen.Record().count, 2);
  EXPECT_EQ(gen.Record().emitting, 0u);

  // Without a position or a matrix nothing is emitted.
  g.spawns.clear();
  // Both pointers are set, yet the flags decide which are used: a source point alone gives no
  // place to emit from.
  S_GENERATOR_BURST none{3, kBurstSourcePoint, position, position};
  gen.EmitBurst(none);
  EXPECT_TRUE(g.spawns.empty());
}

TEST(ParticleGenerator, AZeroOrAbsentCountEmitsNothing) {
  fp::GeneratorSpec desc;
  desc.count = fx::ScalarLiteral(0.0f);
  GeneratorCase g(desc);
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  gen.Reset();
  const float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  S_GENERATOR_BURST burst{5, kBurstPosition, position, nullptr};
  gen.EmitBurst(burst);
  EXPECT_TRUE(g.spawns.empty());
  // A link of 0 means the generator has no count program, and the count then comes out as 0.
  gen.Record().countNode = 0;
  gen.EmitBurst(burst);
  EXPECT_TRUE(g.spawns.empty());
  EXPECT_EQ(gen.Record().count, 0);
}

TEST(ParticleGenerator, SourceEmissionUsesAPointShapeAndRestoresTheVelocityShape) {
  fp::GeneratorSpec desc;
  desc.count = fx::ScalarLiteral(1.0f);
  GeneratorCase g(desc);  // no velocity shape of its own
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  gen.Reset();
  const float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float source[4] = {4.0f, 5.0f, 6.0f, 1.0f};
  // The source point becomes the velocity through a point shape that is in place only during the
  // burst. The recorder therefore sees (4, 5, 6), while afterwards velocityShape is 0 again, as
  // this generator has no shape of its own.
  S_GENERATOR_BURST burst{2, kBurstPosition | kBurstSourcePoint, position, source};
  gen.EmitBurst(burst);
  ASSERT_EQ(g.spawns.size(), 2u);
  EXPECT_EQ(g.spawns[0].velocity.x, 4.0f);
  EXPECT_EQ(g.spawns[0].velocity.y, 5.0f);
  EXPECT_EQ(g.spawns[1].velocity.z, 6.0f);
  EXPECT_EQ(gen.Record().velocityShape, 0);
  EXPECT_EQ(gen.VelocityShape(), nullptr);

  // A source matrix gives its translation row.
  g.spawns.clear();
  float matrix[16];
  std::memcpy(matrix, kIdentity44, sizeof(matrix));
  matrix[12] = -1.0f;
  S_GENERATOR_BURST fromMatrix{1, kBurstPosition | kBurstSourceMatrix, position, matrix};
  gen.EmitBurst(fromMatrix);
  ASSERT_EQ(g.spawns.size(), 1u);
  EXPECT_EQ(g.spawns[0].velocity.x, -1.0f);
}

TEST(ParticleGenerator, SourceEmissionInheritsTheEmitterMotionUnlessTheTargetRefuses) {
  // Bit 0x2 in the target's flag word blocks the inheritance, so the same emission runs once with
  // it clear and once with it set.
  for (const std::uint32_t targetFlags : {0u, 0x2u}) {
    fp::GeneratorSpec desc;
    desc.flags = kGeneratorInheritVelocity;
    desc.inheritance = 0.5f;
    GeneratorCase g(desc, targetFlags);
    ASSERT_TRUE(g.image);
    CParticleGenerator gen = g.Generator();
    gen.Reset();
    alignas(16) std::uint8_t emitterRecord[400] = {};
    // The tracker sits at byte 160 of the emitter record, and the context passes both the whole
    // record and the tracker within it.
    auto* tracker = reinterpret_cast<S_TRANSFORM_TRACKER*>(emitterRecord + 160);
    // Motion: the emitter moves by (2, 0, 0) per unit of w and spins x into y.
    std::memset(&tracker->motion, 0, sizeof(tracker->motion));
    tracker->motion.m[0][1] = 1.0f;
    tracker->motion.m[3][0] = 2.0f;
    tracker->motion.m[3][3] = 7.0f;
    const ParticleEmitterContext emitter{{emitterRecord, sizeof(emitterRecord)}, tracker};
    float base[16];
    std::memcpy(base, kIdentity44, sizeof(base));
    base[12] = 3.0f;
    // The birth position (3, 0, 0, 1) comes from the translation row of base; the point passed
    // here is the origin.
    gen.EmitFromSource(base, {0.0f, 0.0f, 0.0f, 1.0f}, emitter);
    ASSERT_EQ(g.spawns.size(), 1u);
    const float* v = gen.Record().inheritedVelocity;
    if (targetFlags == 0) {
      // (3, 0, 0, 1) x motion = (2, 3, 0, 7); x, y, z halved, w kept.
      EXPECT_EQ(v[0], 1.0f);
      EXPECT_EQ(v[1], 1.5f);
      EXPECT_EQ(v[2], 0.0f);
      EXPECT_EQ(v[3], 7.0f);
      // The generator has no velocity shape of its own, so the 1.5 seen at the spawn comes from
      // the inherited velocity.
      EXPECT_EQ(g.spawns[0].velocity.y, 1.5f);
    } else {
      EXPECT_EQ(v[0], 0.0f);
      EXPECT_EQ(v[3], 0.0f);
    }
  }
}

TEST(ParticleGenerator, VelocityTurnsTheShapePointByTheBirthMatrix) {
  fp::GeneratorSpec desc;
  desc.velocity = fp::ShapeSpec{EmissionShapeKind::Point, {}, 1.0f, 0.0f, 0.0f};
  GeneratorCase g(desc);
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  gen.Reset();
  gen.Record().velocityFactor = 2.0f;
  const float inherited[4] = {0.0f, 0.0f, 1.0f, 9.0f};
  std::memcpy(gen.Record().inheritedVelocity, inherited, sizeof(inherited));
  // A quarter turn about z: x goes to y.
  const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 5, 5, 1};
  // The point (1, 0, 0) times the factor 2 turns into (0, 2, 0), and the inherited z of 1 is added
  // without the factor. The translation (5, 5, 5) must not leak into a direction, and the
  // inherited w of 9 is dropped.
  const Float4 v = gen.EvaluateVelocity(m);
  EXPECT_FLOAT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 2.0f);
  EXPECT_FLOAT_EQ(v.z, 1.0f);
  EXPECT_EQ(v.w, 0.0f);
}

TEST(ParticleGenerator, RotationIsTheIdentityWithoutAnAngleAndDrawsNothing) {
  for (const float angle : {0.0f, 1.5707964f}) {
    fp::GeneratorSpec desc;
    // The axis has length 2 on purpose: without normalising it, the quarter turn would not come
    // out as a pure rotation.
    desc.axis = fp::ShapeSpec{EmissionShapeKind::Point, {}, 0.0f, 0.0f, 2.0f};
    desc.scalars.emplace_back(52, fx::ScalarLiteral(angle));
    GeneratorCase g(desc);
    ASSERT_TRUE(g.image);
    CParticleGenerator gen = g.Generator();
    gen.Reset();
    EffectRandSeed(1);
    float rot[16];
    gen.EvaluateRotation(rot);
    // With a zero angle the result is compared byte for byte, and a state still at 1 proves that
    // no random number was drawn for the axis.
    if (angle == 0.0f) {
      EXPECT_EQ(std::memcmp(rot, kIdentity44, sizeof(rot)), 0);
      EXPECT_EQ(EffectRandState(), 1u);
    } else {
      // A quarter turn about the (normalised) z axis, row-vector form: x goes to y.
      EXPECT_NEAR(rot[0], 0.0f, 1e-6f);
      EXPECT_NEAR(rot[1], 1.0f, 1e-6f);
      EXPECT_NEAR(rot[4], -1.0f, 1e-6f);
      EXPECT_NEAR(rot[10], 1.0f, 1e-6f);
    }
  }
}

TEST(ParticleGenerator, ScalarSlotsEvaluateTheirPrograms) {
  fp::GeneratorSpec desc;
  // 64 and 104 are byte offsets of slots in the generator record; EvaluateScalar reaches the same
  // slots by name.
  desc.scalars.emplace_back(64, fx::ScalarLiteral(2.5f));
  desc.scalars.emplace_back(104, fx::ScalarLiteral(0.25f));
  GeneratorCase g(desc);
  ASSERT_TRUE(g.image);
  CParticleGenerator gen = g.Generator();
  EXPECT_EQ(gen.EvaluateScalar(EGeneratorScalar::Mass), 2.5f);
  EXPECT_EQ(gen.EvaluateScalar(EGeneratorScalar::Alpha), 0.25f);
}

TEST(ParticleGenerator, LoadRefusesMalformedRecords) {
  fixtures::EffectDataBuilder b;
  fp::GeneratorSpec desc;
  desc.velocity = fp::ShapeSpec{};
  desc.scalars.emplace_back(72, fx::ScalarLiteral(1.0f));
  const std::uint32_t at = fp::PutGenerator(b, desc);
  const std::vector<std::uint8_t> good = b.Bytes();
  // Runs the verifier straight on the bytes without loading an image. The block only points at
  // them, so they must live until the call returns.
  const auto accepts = [&](const std::vector<std::uint8_t>& bytes) {
    const S_EFFECT_BLOCK block{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    return VerifyParticleGeneratorRecord(block, at, 0);
  };
  ASSERT_TRUE(accepts(good));
  // Changes one four-byte field in a fresh copy, so each case differs from the accepted image in a
  // single place.
  const auto patched = [&](std::uint32_t field, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = good;
    std::memcpy(bytes.data() + at + field, &value, 4);
    return bytes;
  };
  // Links count from their own field, so this slot's program starts at 72 + drag within the
  // record, and the shape at 44 + shape.
  const std::int32_t drag = RecordI32(good.data() + at, 72);
  const std::int32_t shape = RecordI32(good.data() + at, 44);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"size below the record", patched(0, 100)},
      {"slot link outside the image", patched(72, 0x10000)},
      {"slot link backwards out", patched(72, static_cast<std::uint32_t>(-0x10000))},
      {"slot program with a bad code", patched(72 + static_cast<std::uint32_t>(drag) + 12, 999)},
      {"shape of an unknown kind", patched(44 + static_cast<std::uint32_t>(shape) + 4, 40)},
      {"texture reference outside", patched(108, 0x7FFF0000)},
  };
  for (const Case& c : cases) EXPECT_FALSE(accepts(c.bytes)) << c.what;
  // Slots are optional: a generator without a count loads and emits nothing.
  EXPECT_TRUE(accepts(patched(36, 0)));
  // Cuts the image off 100 bytes into the record, before the slot at 104 that a full record holds.
  const std::vector<std::uint8_t> shortImage(good.begin(), good.begin() + at + 100);
  EXPECT_FALSE(accepts(shortImage));
}

TEST(ParticleGenerator, BurstsSpawnIntoTheTargetElementsThroughTheirBirthLists) {
  fixtures::ElementScene scene;
  const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  // The total asserted next is 3 x 2 x 2 = 12, which the two walks below split into six sprites
  // and six trails.
  scene.Burst(3, position);
  // Three emissions of two particles into each of the two elements.
  EXPECT_EQ(scene.LiveParticles(), 12u);
  int sprites = 0;
  ForEachLiveParticle(scene.Sprite(), [&](std::uint8_t* p, ParticlePoolBlock*) {
    const float* world = GetParticleAttr(scene.Sprite(), p, ParticleAttrWorldPosition);
    EXPECT_EQ(world[0], 1.0f);
    EXPECT_EQ(world[2], 3.0f);
    ++sprites;
  });
  EXPECT_EQ(sprites, 6);
  // The trail's birth list starts fresh rings: the first step places node 0 of each.
  scene.StepTrail(0.016f);
  int trails = 0;
  ForEachLiveParticle(scene.Trail(), [&](std::uint8_t* p, ParticlePoolBlock*) {
    // Newest and oldest both at 0 mean that the ring holds a single node, whose age is the length
    // of the one step taken.
    EXPECT_EQ(p[kLineTrailLayout.newest], 0);
    EXPECT_EQ(p[kLineTrailLayout.oldest], 0);
    EXPECT_FLOAT_EQ(RecordFloat(p, kLineTrailLayout.nodes + 16 + kTrailNodeAge), 0.016f);
    ++trails;
  });
  EXPECT_EQ(trails, 6);
}

}  // namespace
}  // namespace obgl
