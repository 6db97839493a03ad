/*
 * Writes small mover, vector source and force records, runs them on pooled particles and compares
 * the attributes they change; the last tests derive which attributes a mover graph needs.
 * EffectDataBuilder lays out the records and yields byte offsets, and MotionScene holds the
 * finished bytes with a pool of particles. A record that contains or links to others is bound
 * before it runs. Steps change both the particles and any state in the records, so the order of
 * steps within a test matters.
 */
#include "engine/effect/particle/particle_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/particle_attribute_check.h"
#include "engine/effect/particle/particle_force.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "fixtures/effect/particle_fixture_records.h"
#include "fixtures/effect/particle_fixture_set.h"
#include "fixtures/effect/particle_record_builder.h"

namespace obgl {
namespace {

using fixtures::EffectDataBuilder;
namespace fp = fixtures::particle;

// A graph image and one pool of particles with every named attribute.
struct MotionScene {
  // The records are changed in place by binding and by tests that patch a field, so the scene owns
  // a writable copy of the image.
  std::vector<std::uint8_t> bytes;
  // Declared before context, whose initialiser takes its address.
  CEffectReferenceTable references;
  CExprContext context{&references};
  fixtures::ParticlePool pool{fixtures::ParticleRecordBuilder().AddNamed().View(), 4};

  // The pool's view points at this scene's context and references, and a copied scene would still
  // point into the one it came from.
  MotionScene(const MotionScene&) = delete;
  MotionScene& operator=(const MotionScene&) = delete;
  explicit MotionScene(std::vector<std::uint8_t> image) : bytes(std::move(image)) {
    pool.View().expr = &context;
    pool.View().references = &references;
    for (std::uint32_t i = 0; i < pool.Count(); ++i) {
      // With a mass of 1, a force and the acceleration it causes are the same number. Tests in
      // which mass matters set it themselves.
      pool.Float(i, ParticleAttrMass) = 1.0f;
      pool.SetMatrix(i, ParticleAttrBirthRotation, kIdentity44);
      pool.SetMatrix(i, ParticleAttrBirthMatrix, kIdentity44);
    }
  }
  void* At(std::uint32_t offset) { return bytes.data() + offset; }
  // Takes the particle record size as well, since the verifier checks the mover against the
  // particles it will run on.
  bool Verify(std::uint32_t offset) {
    return VerifyParticleMoverRecord({bytes.data(), static_cast<std::uint32_t>(bytes.size())},
                                     offset, pool.View().recordSize);
  }
  void Step(std::uint32_t mover, float dt, std::uint32_t particle = 0) {
    ApplyParticleMover(At(mover), pool.View(), pool.Record(particle), dt);
  }
  Float4 Get(int id, std::uint32_t particle = 0) { return Float4::Load(pool.Floats(particle, id)); }
};

void ExpectVector(Float4 v, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
  EXPECT_FLOAT_EQ(v.w, w);
}

TEST(ParticleMotion, IntegratorIgnoresStepsAtTheThresholdAndMovesAboveIt) {
  EffectDataBuilder b;
  const auto gravity = b.NewLabel();
  // The integrator links to its force through a label, which is bound where the force is written
  // just below.
  const std::uint32_t mover = fp::PutIntegrator(b, {gravity});
  b.Bind(gravity);
  fp::PutForce(b, 0, {0, -9.8f, 0, 0});
  MotionScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(mover));
  BindParticleMover(s.At(mover));
  s.pool.SetVector(0, ParticleAttrVelocity, 1, 0, 0, 0);
  // A dt of exactly 1e-5 still counts as no step: neither position nor velocity changes.
  for (float dt : {0.0f, 1.0e-5f}) {
    s.Step(mover, dt);
    ExpectVector(s.Get(ParticleAttrPosition), 0, 0, 0, 0);
    ExpectVector(s.Get(ParticleAttrVelocity), 1, 0, 0, 0);
  }
  // Slightly above the threshold the particle does move: x becomes about 1.2e-5, and gravity adds
  // about -1.2e-4 to the y velocity.
  s.Step(mover, 1.2e-5f);
  EXPECT_GT(s.Get(ParticleAttrPosition).x, 0.0f);
  EXPECT_LT(s.Get(ParticleAttrVelocity).y, 0.0f);
}

TEST(ParticleMotion, IntegratorIsSemiImplicitAndGravityIgnoresMass) {
  EffectDataBuilder b;
  const auto gravity = b.NewLabel();
  const std::uint32_t mover = fp::PutIntegrator(b, {gravity});
  b.Bind(gravity);
  fp::PutForce(b, 0, {0, -9.8f, 0, 0});
  // An integrator without forces leaves the velocity alone and only moves the particle: 2 x 0.5 =
  // 1.
  const std::uint32_t free = fp::PutIntegrator(b, {});
  MotionScene s(b.Bytes());
  BindParticleMover(s.At(mover));
  // Gravity adds mass x acceleration and the integrator divides by the mass, so 5 must give the
  // same -9.8 x 0.5 = -4.9 as 1 would.
  s.pool.Float(0, ParticleAttrMass) = 5.0f;
  s.Step(mover, 0.5f);
  ExpectVector(s.Get(ParticleAttrVelocity), 0, -4.9f, 0, 0);
  // Position uses the updated velocity: -4.9 x 0.5 = -2.45. An explicit step with the old velocity
  // would leave the position at 0.
  ExpectVector(s.Get(ParticleAttrPosition), 0, -2.45f, 0, 0);  // the new velocity moves it
  s.pool.SetVector(1, ParticleAttrVelocity, 2, 0, 0, 0);
  s.Step(free, 0.5f, 1);
  ExpectVector(s.Get(ParticleAttrVelocity, 1), 2, 0, 0, 0);
  ExpectVector(s.Get(ParticleAttrPosition, 1), 1, 0, 0, 0);
}

TEST(ParticleMotion, VelocityFromDisplacementTakesTheInnerMoversVelocity) {
  EffectDataBuilder b;
  const auto velocity = fp::PutConstantField(b, 1, 2, 3, 0);
  // Kind 8 runs the inner mover written inside it, then divides the distance moved by dt: (0.5, 1,
  // 1.5) / 0.5 = (1, 2, 3).
  const std::uint32_t mover = fp::Open(b, 8);
  fp::PutConstantVelocity(b, velocity.field);
  fp::Close(b, mover);
  MotionScene s(b.Bytes());
  ASSERT_TRUE(s.Verify(mover));
  BindParticleMover(s.At(mover));
  s.Step(mover, 0.5f);
  ExpectVector(s.Get(ParticleAttrVelocity), 1, 2, 3, 0);
  ExpectVector(s.Get(ParticleAttrPosition), 0.5f, 1, 1.5f, 0);
  // Frozen: the inner mover is skipped, so the displacement and the velocity are zero.
  RecordField<std::uint8_t>(s.pool.Record(0), kParticleFlagByteOffset) = kParticleMotionFrozen;
  s.Step(mover, 0.5f);
  ExpectVector(s.Get(ParticleAttrVelocity), 0, 0, 0, 0);
  ExpectVector(s.Get(ParticleAttrPosition), 0.5f, 1, 1.5f, 0);
}

TEST(ParticleMotion, MatrixInverseOfATranslationUndoesIt) {
  EffectDataBuilder b;
  const std::uint32_t mover = fp::Open(b, 10);
  fp::PutStill(b);
  fp::Close(b, mover);
  MotionScene s(b.Bytes());
  BindParticleMover(s.At(mover));
  float m[16];
  std::copy(kIdentity44, kIdentity44 + 16, m);
  // Element 12 is x in the translation row, so the inverse holds -5 there and keeps ones on the
  // diagonal.
  m[12] = 5.0f;
  s.pool.SetMatrix(0, ParticleAttrMatrix, m);
  s.Step(mover, 0.1f);
  const float* inv = s.pool.Floats(0, ParticleAttrMatrixInverse);
  EXPECT_FLOAT_EQ(inv[12], -5.0f);
  for (int i : {0, 5, 10, 15}) EXPECT_FLOAT_EQ(inv[i], 1.0f);
  EXPECT_FLOAT_EQ(inv[1], 0.0f);
}

TEST(ParticleMotion, BirthTransformPlacesTheParticleAndScalesItsSizesWhenTheElementAsks) {
  EffectDataBuilder b;
  const std::uint32_t mover = fp::Open(b, 5);
  fp::PutStill(b);
  fp::Close(b, mover);
  MotionScene s(b.Bytes());
  BindParticleMover(s.At(mover));
  float m[16];
  std::copy(kIdentity44, kIdentity44 + 16, m);
  // Scales x by 2 and y by 3 and shifts x by 7, so the point (1, 1, 0, 1) lands at (1 x 2 + 7, 1 x
  // 3, 0) = (9, 3, 0).
  m[0] = 2.0f;
  m[5] = 3.0f;
  m[12] = 7.0f;
  s.pool.SetMatrix(0, ParticleAttrBirthMatrix, m);
  s.pool.SetVector(0, ParticleAttrPosition, 1, 1, 0, 1);
  s.pool.Float(0, ParticleAttrBaseSizeX) = 10.0f;
  s.pool.Float(0, ParticleAttrBaseSizeY) = 10.0f;
  s.Step(mover, 0.1f);
  ExpectVector(s.Get(ParticleAttrWorldPosition), 9, 3, 0, 1);
  EXPECT_EQ(s.pool.Float(0, ParticleAttrSizeX), 0.0f);  // flag 0x10000 clear
  // The same step again with only the element flag changed: the drawn sizes become 10 x 2 = 20 and
  // 10 x 3 = 30, each scaled by its own axis.
  s.pool.View().flags = kElementScaleSizesWithTransform;
  s.Step(mover, 0.1f);
  EXPECT_FLOAT_EQ(s.pool.Float(0, ParticleAttrSizeX), 20.0f);
  EXPECT_FLOAT_EQ(s.pool.Float(0, ParticleAttrSizeY), 30.0f);
}

TEST(ParticleMotion, SlotSourcesReadZeroAndKind17AddsItsInnerSource) {
  EffectDataBuilder b;
  const auto inner = fp::PutConstantField(b, 4, 5, 6, 0);
  std::vector<std::uint32_t> slots;
  // Kinds 13 to 16 are given slots 0 to 3, so each kind and each valid slot is tried once.
  for (std::uint32_t kind = 13; kind <= 16; ++kind)
    slots.push_back(fp::PutSlotSource(b, kind, kind - 13));
  const std::uint32_t sum = fp::Open(b, 17);
  b.PutU32(2);
  b.Reserve(12);
  fp::PutFieldSource(b, 0, inner.field);
  fp::Close(b, sum);
  MotionScene s(b.Bytes());
  const S_EFFECT_BLOCK image{s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size())};
  for (std::uint32_t at : slots) {
    ASSERT_TRUE(VerifyParticleVectorSourceRecord(image, at, s.pool.View().recordSize));
    // Starts at 9 so that a source which writes nothing cannot pass for one that reads zero.
    Float4 v{9, 9, 9, 9};
    ApplyParticleVectorSource(s.At(at), s.pool.View(), s.pool.Record(0), &v);
    ExpectVector(v, 0, 0, 0, 0);
  }
  ASSERT_TRUE(VerifyParticleVectorSourceRecord(image, sum, s.pool.View().recordSize));
  BindParticleVectorSource(s.At(sum));
  Float4 v;
  ApplyParticleVectorSource(s.At(sum), s.pool.View(), s.pool.Record(0), &v);
  ExpectVector(v, 4, 5, 6, 0);
  // The slot index sits 16 bytes into the record. The image view points at the same bytes, so the
  // verifier sees the patched value at once.
  RecordField<std::uint32_t>(s.At(slots[0]), 16) = 4;  // slot past the four
  EXPECT_FALSE(VerifyParticleVectorSourceRecord(image, slots[0], s.pool.View().recordSize));
}

// The callback's signature has no user pointer through which a test could pass its own counter, so
// the count is global and is zeroed before use.
int g_callbacks = 0;
void CountCallback(const ParticleElementView&, void*, float) { ++g_callbacks; }

TEST(ParticleMotion, CallbackRowRunsTheOwnKindThenTheCallbackAndReselectingRestoresIt) {
  EffectDataBuilder b;
  const auto velocity = fp::PutConstantField(b, 1, 0, 0, 0);
  const std::uint32_t mover = fp::PutConstantVelocity(b, velocity.field);
  MotionScene s(b.Bytes());
  BindParticleMover(s.At(mover));
  s.pool.View().motionCallback = CountCallback;
  g_callbacks = 0;
  // The row decides how the mover runs, so it is switched on the record, while the callback itself
  // is set on the element's view.
  SelectParticleMoverRow(s.At(mover), true);
  s.Step(mover, 1.0f);
  // This step goes to particle 1, so the callback count reaches 2 while particle 0 has moved only
  // once, to x = 1.
  s.Step(mover, 1.0f, 1);
  EXPECT_EQ(g_callbacks, 2);
  EXPECT_FLOAT_EQ(s.Get(ParticleAttrPosition).x, 1.0f);
  SelectParticleMoverRow(s.At(mover), false);
  // With the own row back, the mover still moves particle 0 to x = 2, but the callback count stays
  // at 2.
  s.Step(mover, 1.0f);
  EXPECT_EQ(g_callbacks, 2);
  EXPECT_FLOAT_EQ(s.Get(ParticleAttrPosition).x, 2.0f);
}

TEST(ParticleMotion, LoadRefusesMoverKindsPastTheTableAndTheStoredCallbackKind) {
  EffectDataBuilder b;
  const std::uint32_t still = fp::PutStill(b);
  const std::uint32_t wrapper = fp::Open(b, 5);
  fp::PutStill(b);
  fp::Close(b, wrapper);
  const std::uint32_t integrator = fp::PutIntegrator(b, {});
  const std::vector<std::uint8_t> good = b.Bytes();
  struct Case {
    std::uint32_t record, at, value;
  };
  // A record starts with its size, followed by its kind at +4, and its content begins at +16. For
  // the wrapper, +16 is thus the size of the inner record and +20 its kind; for the integrator it
  // is the number of forces, and 3 of them would not fit in an empty record.
  const Case cases[] = {
      {still, still + 4, 11},            // the callback row is not a stored kind
      {still, still + 4, 12},            // past the table
      {wrapper, wrapper + 16 + 4, 40},   // inner kind past the table
      {wrapper, wrapper + 16, 200},      // inner larger than its parent
      {integrator, integrator + 16, 3},  // forces past the record
  };
  for (const Case& c : cases) {
    // The untouched image is checked first, so a refusal afterwards can come only from the patched
    // word.
    MotionScene ok(good);
    EXPECT_TRUE(ok.Verify(c.record));
    MotionScene bad(good);
    RecordField<std::uint32_t>(bad.bytes.data(), c.at) = c.value;
    EXPECT_FALSE(bad.Verify(c.record)) << c.at;
  }
}

// --- Forces ------------------------------------------------------------------------------

struct ForceCase {
  // The floats are written right after the record's header, while drag, mass and coupling are
  // particle attributes and not part of the force record.
  const char* name;
  std::uint32_t kind;
  std::vector<float> floats;
  Float4 velocity;
  float drag, mass, coupling, dt;
  Float4 expected;  // the force added
};

TEST(ParticleForce, KindsAddTheirForces) {
  // Acceleration scales with mass, 2 x -9.8 = -19.6, while the constant force ignores it. Linear
  // drag gives -1, which would stop the particle in one step of 1; stable drag gives -0.5, which
  // leaves half the speed. The quadratic case works out as -8 / 2.004, about -3.99.
  const ForceCase cases[] = {
      {"acceleration times mass", 0, {0, -9.8f, 0, 0}, {}, 0, 2, 0, 1, {0, -19.6f, 0, 0}},
      {"constant force", 1, {1, 2, 3, 4}, {}, 0, 2, 0, 1, {1, 2, 3, 4}},
      {"linear drag", 2, {}, {1, 0, 0, 0}, 1, 1, 0, 1, {-1, 0, 0, 0}},
      {"stable drag halves", 10, {}, {1, 0, 0, 0}, 1, 1, 0, 1, {-0.5f, 0, 0, 0}},
      {"quadratic at the reference speed",
       12,
       {2},
       {2, 0, 0, 0},
       1,
       1,
       0,
       1e-3f,
       {-2 * 2 * 2 * 1.0f / (2 + 4 * 1e-3f), 0, 0, 0}},
      {"per-axis drag with no coefficients", 14, {0, 0, 0}, {1, 2, 3, 0}, 1, 1, 0, 1, {0, 0, 0, 0}},
  };
  for (const ForceCase& c : cases) {
    EffectDataBuilder b;
    const std::uint32_t at = fp::Open(b, c.kind);
    for (float f : c.floats) b.PutF32(f);
    fp::Close(b, at);
    MotionScene s(b.Bytes());
    ASSERT_TRUE(VerifyParticleForceRecord(
        {s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size())}, at, s.pool.View().recordSize))
        << c.name;
    BindParticleForce(s.At(at));
    c.velocity.Store(s.pool.Floats(0, ParticleAttrVelocity));
    s.pool.Float(0, ParticleAttrDrag) = c.drag;
    s.pool.Float(0, ParticleAttrMass) = c.mass;
    s.pool.Float(0, ParticleAttrCoupling) = c.coupling;
    // Identity matrices make the particle's own axes match the world's, so the expected values
    // hold in either space.
    s.pool.SetMatrix(0, ParticleAttrMatrix, kIdentity44);
    s.pool.SetMatrix(0, ParticleAttrMatrixInverse, kIdentity44);
    Float4 f;
    ApplyParticleForce(s.At(at), s.pool.View(), s.pool.Record(0), &f, c.dt);
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(f.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(f.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(f.z, c.expected.z, 1e-4f);
    EXPECT_NEAR(f.w, c.expected.w, 1e-4f);
  }
}

TEST(ParticleForce, StableDragHalvesTheVelocityEachStepThroughTheIntegrator) {
  EffectDataBuilder b;
  const auto drag = b.NewLabel();
  const std::uint32_t mover = fp::PutIntegrator(b, {drag});
  b.Bind(drag);
  fp::PutForce(b, 10);
  MotionScene s(b.Bytes());
  BindParticleMover(s.At(mover));
  s.pool.Float(0, ParticleAttrDrag) = 1.0f;
  s.pool.SetVector(0, ParticleAttrVelocity, 8, 0, 0, 0);
  s.Step(mover, 1.0f);
  // Drag, mass and dt are all 1, so the force is -4 and the speed goes from 8 to 4. Plain linear
  // drag would add -8 and stop the particle in this one step.
  EXPECT_FLOAT_EQ(s.Get(ParticleAttrVelocity).x, 4.0f);
  s.Step(mover, 1.0f);
  EXPECT_FLOAT_EQ(s.Get(ParticleAttrVelocity).x, 2.0f);
}

// A force of `kind` whose embedded source is a constant vector.
struct SourcedForce {
  MotionScene scene;
  std::uint32_t at;
  // Overwrites the particle's velocity first and starts a new force, so the result depends only on
  // the arguments and the record.
  Float4 Apply(Float4 v, float dt) {
    v.Store(scene.pool.Floats(0, ParticleAttrVelocity));
    Float4 f;
    ApplyParticleForce(scene.At(at), scene.pool.View(), scene.pool.Record(0), &f, dt);
    return f;
  }
};
std::unique_ptr<SourcedForce> MakeSourced(std::uint32_t kind, float x, float y, float z,
                                          std::initializer_list<float> floats = {}) {
  EffectDataBuilder b;
  const auto field = fp::PutConstantField(b, x, y, z, 0);
  const std::uint32_t at = fp::PutForce(b, kind, floats, field.field);
  // MotionScene can be neither copied nor moved, so it is built directly in its member through
  // brace initialisation. std::make_unique would need to move it in.
  auto s = std::unique_ptr<SourcedForce>(new SourcedForce{MotionScene(b.Bytes()), at});
  BindParticleForce(s->scene.At(at));
  // Coupling and drag are set to 1 so that a zero force in the tests below cannot come from a zero
  // coefficient.
  s->scene.pool.Float(0, ParticleAttrCoupling) = 1.0f;
  s->scene.pool.Float(0, ParticleAttrDrag) = 1.0f;
  s->scene.pool.SetMatrix(0, ParticleAttrMatrix, kIdentity44);
  s->scene.pool.SetMatrix(0, ParticleAttrMatrixInverse, kIdentity44);
  return s;
}

TEST(ParticleForce, SwirlsAlongTheAxisOrAboutAZeroAxisAddNothing) {
  // A velocity parallel to the axis has a zero cross product with it. A zero axis has no direction
  // to turn about, and the force must still come out as 0: a NaN from normalising it would fail
  // the comparison.
  for (std::uint32_t kind : {6u, 7u}) {
    ExpectVector(MakeSourced(kind, 0, 1, 0)->Apply({0, 3, 0, 0}, 0.1f), 0, 0, 0, 0);
    ExpectVector(MakeSourced(kind, 0, 0, 0)->Apply({1, 0, 0, 0}, 0.1f), 0, 0, 0, 0);
  }
}

TEST(ParticleForce, StableSwirlKeepsTheSpeedAcrossTheAxis) {
  EffectDataBuilder b;
  const auto axis = fp::PutConstantField(b, 0, 1, 0, 0);
  const auto swirl = b.NewLabel();
  const std::uint32_t mover = fp::PutIntegrator(b, {swirl});
  b.Bind(swirl);
  fp::PutForce(b, 7, {}, axis.field);
  MotionScene s(b.Bytes());
  BindParticleMover(s.At(mover));
  s.pool.Float(0, ParticleAttrCoupling) = 3.0f;
  s.pool.SetVector(0, ParticleAttrVelocity, 2, 0, 0, 0);
  s.Step(mover, 0.1f);
  const Float4 v = s.Get(ParticleAttrVelocity);
  // y is left out because it is the axis. Simply adding 6 x 0.1 = 0.6 to z would raise the speed
  // to about 2.09, so staying within 1e-5 of 2 shows that the velocity is turned without growing.
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 2.0f, 1e-5f);
  EXPECT_GT(v.z, 0.0f);  // turned toward g (v x w) = (0, 0, 6)
}

TEST(ParticleForce, WindDragWithTheWindSpeedAddsNothing) {
  // Drag acts on the difference between wind and particle velocity, which is zero here, so the
  // coefficients of 0.5 have nothing to act on.
  ExpectVector(MakeSourced(16, 1, 2, 3, {0.5f, 0.5f, 0.5f})->Apply({1, 2, 3, 0}, 0.1f), 0, 0, 0, 0);
  ExpectVector(MakeSourced(3, 1, 2, 3)->Apply({1, 2, 3, 0}, 0.1f), 0, 0, 0, 0);
}

TEST(ParticleForce, NoiseWithoutAmplitudeAddsNothingAndPoolSlotsDiffer) {
  EffectDataBuilder b;
  const std::uint32_t silent = fp::Open(b, 9);
  b.PutU32(1);
  b.PutF32(1.0f);
  b.PutF32(0.0f);  // amplitude
  fp::Close(b, silent);
  const std::uint32_t loud = fp::Open(b, 9);
  b.PutU32(1);
  b.PutF32(1.0f);
  b.PutF32(1.0f);
  fp::Close(b, loud);
  MotionScene s(b.Bytes());
  BindParticleForce(s.At(silent));
  BindParticleForce(s.At(loud));
  // Both particles get the same time, which leaves the place in the pool as the source of the
  // difference checked below.
  for (std::uint32_t i = 0; i < 2; ++i) s.pool.Float(i, ParticleAttrTime) = 0.3f;
  Float4 f;
  ApplyParticleForce(s.At(silent), s.pool.View(), s.pool.Record(0), &f, 0.1f);
  ExpectVector(f, 0, 0, 0, 0);
  Float4 a, c;
  ApplyParticleForce(s.At(loud), s.pool.View(), s.pool.Record(0), &a, 0.1f);
  ApplyParticleForce(s.At(loud), s.pool.View(), s.pool.Record(1), &c, 0.1f);
  // A difference on one axis is enough, since two noise values may agree on another.
  EXPECT_TRUE(a.x != c.x || a.y != c.y || a.z != c.z);
}

TEST(ParticleForce, LoadRefusesKindsPastTheTableAndShortRecords) {
  EffectDataBuilder b;
  const std::uint32_t accel = fp::PutForce(b, 0, {0, 1, 0, 0});
  const std::vector<std::uint8_t> good = b.Bytes();
  const S_EFFECT_BLOCK image{good.data(), static_cast<std::uint32_t>(good.size())};
  EXPECT_TRUE(VerifyParticleForceRecord(image, accel, 512));
  // The kind at +4 becomes 17, one past the last force kind, 16. The size at +0 becomes 20, too
  // small for the size and kind words plus the four floats, which need at least 24 bytes.
  for (const auto& [at, value] : {std::pair{accel + 4, 17u}, std::pair{accel, 20u}}) {
    std::vector<std::uint8_t> bad = good;
    RecordField<std::uint32_t>(bad.data(), at) = value;
    EXPECT_FALSE(VerifyParticleForceRecord({bad.data(), static_cast<std::uint32_t>(bad.size())},
                                           accel, 512));
  }
}

}  // namespace
}  // namespace obgl

namespace obgl {
namespace {

TEST(ParticleAttributeCheck, AGraphNeedsTheAttributesItsKindsTouch) {
  EffectDataBuilder b;
  const auto gravity = b.NewLabel();
  const auto drag = b.NewLabel();
  const std::uint32_t integrator = fp::PutIntegrator(b, {gravity, drag});
  b.Bind(gravity);
  fp::PutForce(b, 0, {0, -9.8f, 0, 0});
  b.Align(4);
  b.Bind(drag);
  fp::PutForce(b, 10);
  const std::uint32_t placed = fp::Open(b, 5);
  fp::PutStill(b);
  fp::Close(b, placed);
  const std::vector<std::uint8_t> image = b.Bytes();
  // The mask is collected from the whole graph: the integrator and both of its linked forces. It
  // works on the image as built, before any binding.
  const ParticleAttributeMask mask = RequiredParticleAttributes(image.data() + integrator);
  for (int id : {ParticleAttrPosition, ParticleAttrVelocity, ParticleAttrMass, ParticleAttrDrag}) {
    EXPECT_TRUE(mask.Has(id)) << id;
  }
  // Neither force here uses coupling, so a graph must not ask for attributes that other kinds
  // would need.
  EXPECT_FALSE(mask.Has(ParticleAttrCoupling));
  fixtures::ParticleRecordBuilder full;
  full.AddNamed();
  EXPECT_TRUE(ElementHasAttributes(full.View(), mask));
  // This layout has what the integrator and gravity touch but not the drag that the second force
  // reads, so the graph as a whole is refused.
  fixtures::ParticleRecordBuilder noDrag;
  for (int id : {ParticleAttrPosition, ParticleAttrVelocity, ParticleAttrMass}) {
    noDrag.Add(id, fixtures::ParticleAttributeBytes(id));
  }
  EXPECT_FALSE(ElementHasAttributes(noDrag.View(), mask));
  // A transformed mover writes the drawn size wherever a base size exists.
  const ParticleAttributeMask placing = RequiredParticleAttributes(image.data() + placed);
  // BaseSizeX without SizeX would leave the mover no place to write the scaled size. Adding the
  // 4-byte SizeX settles it, and no SizeY is asked for, because the layout has no base size in y.
  fixtures::ParticleRecordBuilder baseOnly;
  for (int id : {ParticleAttrPosition, ParticleAttrWorldPosition, ParticleAttrBirthMatrix,
                 ParticleAttrBaseSizeX}) {
    baseOnly.Add(id, fixtures::ParticleAttributeBytes(id));
  }
  EXPECT_FALSE(ElementHasAttributes(baseOnly.View(), placing));
  baseOnly.Add(ParticleAttrSizeX, 4);
  EXPECT_TRUE(ElementHasAttributes(baseOnly.View(), placing));
}

TEST(ParticleAttributeCheck, TheWholeDynamicsSetFitsAnElementWithEveryNamedAttribute) {
  const fp::DynamicsSet set = fp::BuildDynamicsSet();
  fixtures::ParticleRecordBuilder full;
  full.AddNamed();
  for (std::uint32_t at : set.movers) {
    EXPECT_TRUE(
        ElementHasAttributes(full.View(), RequiredParticleAttributes(set.image.data() + at)))
        << at;
  }
  // Of the movers in the set, this one is checked for rotation state: it has to ask for inertia
  // and angular velocity.
  const ParticleAttributeMask rigid = RequiredParticleAttributes(set.image.data() + set.movers[9]);
  EXPECT_TRUE(rigid.Has(ParticleAttrInertia));
  EXPECT_TRUE(rigid.Has(ParticleAttrAngularVelocity));
}

}  // namespace
}  // namespace obgl
