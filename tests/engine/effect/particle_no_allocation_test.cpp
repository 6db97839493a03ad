/*
 * Builds a set of particle dynamics records, checks each one as a loader would, then steps them
 * 10000 times while the count of allocations must not grow. DynamicsRun supplies the starting
 * state: the record image, the expression context, the reference table, a small particle pool and
 * a float buffer for the animators. The stepping test has to bind or reset the records first and
 * only then read the allocation count. After that it applies them all to one particle and the one
 * buffer, and finally compares the count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/effect/particle/expression_machine.h"
#include "engine/effect/particle/force_field.h"
#include "engine/effect/particle/particle_force.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle/property_animator.h"
#include "engine/effect/particle/rigid_motion.h"
#include "engine/effect/particle/transform_tracker.h"
#include "fixtures/effect/particle_fixture_set.h"
#include "fixtures/effect/particle_record_builder.h"
#include "tests/support/counting_operator_new.h"

namespace obgl {
namespace {

namespace fp = fixtures::particle;

// Finds no node for any id and reports a level of 1, so fields run as if their owner had nothing
// linked to it.
struct NoOwnerLinks final : IEffectOwnerLinks {
  EffectHandle FindNode(std::int32_t) const override { return kNoEffectHandle; }
  float Level() const override { return 1.0f; }
};

// The whole set, checked as the loader checks it, bound, over one particle.
struct DynamicsRun {
  fp::DynamicsSet set = fp::BuildDynamicsSet();
  // Member order matters: context takes the address of references, and the constructor then puts
  // the addresses of both into the pool's view. A copied or moved run would still point into the
  // old one.
  CEffectReferenceTable references;
  CExprContext context{&references};
  NoOwnerLinks owner;
  fixtures::ParticlePool pool{fixtures::ParticleRecordBuilder().AddNamed().View(), 2};
  // Offsets into this buffer are given in bytes, so they are divided by 4 wherever a float index
  // is needed.
  alignas(16) float animated[fp::kAnimatedRecordBytes / 4] = {};

  DynamicsRun() {
    pool.View().expr = &context;
    pool.View().references = &references;
    for (std::uint32_t i = 0; i < pool.Count(); ++i) {
      for (int id : {ParticleAttrMatrix, ParticleAttrMatrixInverse, ParticleAttrBirthMatrix,
                     ParticleAttrBirthRotation, ParticleAttrWorldMatrix, ParticleAttrAxes}) {
        pool.SetMatrix(i, id, kIdentity44);
      }
      pool.Float(i, ParticleAttrMass) = 1.0f;
      pool.Float(i, ParticleAttrDrag) = 0.5f;
      pool.Float(i, ParticleAttrCoupling) = 0.5f;
      pool.SetVector(i, ParticleAttrInertia, 1, 2, 3, 0);
      pool.SetVector(i, ParticleAttrVelocity, 1, 0.5f, 0.25f, 0);
    }
    animated[fp::kAnimatedLifetime / 4] = 2.0f;
    animated[fp::kAnimatedBase / 4] = 1.0f;
  }
  // The pointer lasts only while set.image keeps its storage, so the image must not grow during a
  // run.
  void* At(std::uint32_t offset) { return set.image.data() + offset; }
  S_EFFECT_BLOCK Image() const {
    return {set.image.data(), static_cast<std::uint32_t>(set.image.size())};
  }
};

TEST(ParticleDynamicsSet, EveryRecordOfTheSetPassesItsLoadCheck) {
  DynamicsRun run;
  const std::uint32_t bytes = run.pool.View().recordSize;
  // The counts are checked before the loops because an empty list would pass its loop with nothing
  // verified.
  EXPECT_EQ(run.set.movers.size(), 11u);
  EXPECT_EQ(run.set.sources.size(), 21u);
  EXPECT_EQ(run.set.forces.size(), 17u);
  EXPECT_EQ(run.set.rigid.size(), 19u);
  EXPECT_EQ(run.set.torques.size(), 12u);
  EXPECT_EQ(run.set.animators.size(), 29u);
  EXPECT_EQ(run.set.fields.size(), 20u);
  for (std::uint32_t at : run.set.movers)
    EXPECT_TRUE(VerifyParticleMoverRecord(run.Image(), at, bytes)) << at;
  for (std::uint32_t at : run.set.sources)
    EXPECT_TRUE(VerifyParticleVectorSourceRecord(run.Image(), at, bytes)) << at;
  for (std::uint32_t at : run.set.forces)
    EXPECT_TRUE(VerifyParticleForceRecord(run.Image(), at, bytes)) << at;
  for (std::uint32_t at : run.set.rigid)
    EXPECT_TRUE(VerifyRigidMotionRecord(run.Image(), at, bytes)) << at;
  for (std::uint32_t at : run.set.torques)
    EXPECT_TRUE(VerifyRigidTorqueRecord(run.Image(), at, bytes)) << at;
  for (std::uint32_t at : run.set.animators) {
    // Animators are bounded by the size of the animated buffer instead of the particle record,
    // since that buffer is what they are applied to.
    EXPECT_TRUE(VerifyPropertyAnimatorRecord(run.Image(), at, fp::kAnimatedRecordBytes)) << at;
  }
  for (std::uint32_t at : run.set.fields)
    EXPECT_TRUE(VerifyForceFieldRecord(run.Image(), at, 0)) << at;
}

TEST(ParticleDynamicsSet, TenThousandStepsOfEveryKindAllocateNothing) {
  DynamicsRun run;
  const AnimatorEnvironment env{&run.context, nullptr};
  // Binding fills the shared random and noise tables once; that is the only setup.
  for (std::uint32_t at : run.set.movers) BindParticleMover(run.At(at));
  for (std::uint32_t at : run.set.sources) BindParticleVectorSource(run.At(at));
  for (std::uint32_t at : run.set.forces) BindParticleForce(run.At(at));
  for (std::uint32_t at : run.set.rigid) BindRigidMotionNode(run.At(at));
  for (std::uint32_t at : run.set.torques) BindRigidTorqueNode(run.At(at));
  for (std::uint32_t at : run.set.animators) BeginAnimator(run.At(at));
  for (std::uint32_t at : run.set.fields)
    ResetFieldObject(run.context, run.At(at), run.references, &run.owner);

  // Read after binding, so that the table fill is not counted. From here to the comparison nothing
  // may allocate; an assertion inside the loop could add allocations of its own.
  const std::uint64_t before = TestAllocationCount();
  const float dt = 1.0f / 60.0f;
  // Record 1 must match the index in the SetVector calls that end each step.
  void* particle = run.pool.Record(1);
  const ParticleElementView& view = run.pool.View();
  for (int step = 0; step < 10000; ++step) {
    // With dt at 1/60 this reaches the stored lifetime of 2.0 at step 120 and ends near 166.65, so
    // the animators run mostly past that lifetime.
    run.animated[fp::kAnimatedAge / 4] = static_cast<float>(step) * dt;
    for (std::uint32_t at : run.set.animators) {
      // Input and output are the same buffer, so each animator starts from what the earlier ones
      // and the earlier steps wrote.
      ApplyAnimator(env, run.At(at), run.animated, run.animated, fp::kAnimatedRecordBytes, dt);
    }
    for (std::uint32_t at : run.set.fields) {
      UpdateFieldObject(run.context, run.At(at), run.references, &run.owner, dt);
      Float4 v;
      EvaluateField(run.context, run.At(at), {0.3f, 0.2f, 0.1f, 1.0f}, &v);
    }
    for (std::uint32_t at : run.set.movers) ApplyParticleMover(run.At(at), view, particle, dt);
    for (std::uint32_t at : run.set.sources) {
      Float4 v;
      ApplyParticleVectorSource(run.At(at), view, particle, &v);
    }
    for (std::uint32_t at : run.set.forces) {
      Float4 f;
      ApplyParticleForce(run.At(at), view, particle, &f, dt);
    }
    for (std::uint32_t at : run.set.rigid) ApplyRigidMotionNode(run.At(at), view, particle, dt);
    for (std::uint32_t at : run.set.torques) {
      Float4 t;
      ApplyRigidTorqueNode(run.At(at), view, particle, &t, dt);
    }
    // Keep the particle near the origin so the steps stay in range.
    run.pool.SetVector(1, ParticleAttrPosition, 0, 0, 0, 1);
    run.pool.SetVector(1, ParticleAttrVelocity, 1, 0.5f, 0.25f, 0);
    run.pool.SetVector(1, ParticleAttrAngularVelocity, 0.1f, 0.2f, 0.3f, 0);
  }
  // The count is read before the assertion can allocate anything itself.
  EXPECT_EQ(TestAllocationCount(), before);
  // isfinite rejects NaN as well as infinity, so a step that ran but produced unusable numbers
  // still fails the test.
  const float* position = run.pool.Floats(1, ParticleAttrWorldPosition);
  EXPECT_TRUE(std::isfinite(position[0]) && std::isfinite(position[1]) &&
              std::isfinite(position[2]));
}

}  // namespace
}  // namespace obgl
