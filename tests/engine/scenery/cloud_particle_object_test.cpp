// The cloud particle object: creation, resets (the fade rate of a reset by radius is defined),
// the seeded scatter and its order of draws, renewal towards the wanted count, drift, stretch,
// the distance fade and the quads under the dome.
#include "engine/scenery/cloud_particle_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/math/fast_trig.h"
#include "engine/scenery/cloud_particle_texture.h"
#include "fixtures/gfx/device_host.h"

namespace {

using obgl::CCloudParticleObject;
using obgl::S_CLOUD_PARTICLE;
using obgl::S_CLOUD_SHAPE;

// The object's generator, for expectations computed beside it.
struct CloudTestRandom {
  // Starts at 1, the same state that a freshly created object reports through RandomState(), so a
  // new instance runs in step with a new cloud.
  std::uint32_t s = 1;
  // The unsigned arithmetic wraps at 32 bits, which is part of the sequence. The new state is also
  // the value returned, so comparing s with RandomState() compares the number of draws made.
  std::uint32_t Next() { return s = s * 69069u + 1u; }
  // Only the upper 16 bits are used, and dividing by 65535 lets both 0 and 1 occur. The first draw
  // from state 1 is 69070, whose upper half is 1, so the fraction is 1/65535.
  float Fraction() { return static_cast<float>(Next() >> 16) / 65535.0f; }
};

// The shape shared by most tests. Its radii leave a band from 1000 to 2000 in which particles fade
// with distance, and its fade time of 0.01 gives a rate of 1 / (30 x 0.01), about 3.33 a second.
S_CLOUD_SHAPE MapShape() {
  S_CLOUD_SHAPE shape;
  shape.innerRadius = 1000.0f;
  shape.outerRadius = 2000.0f;
  shape.domeRadius = 5000.0f;
  shape.fadeTime = 0.01f;
  shape.quadScale = 1.0f;
  return shape;
}

class CloudObjectTest : public ::testing::Test {
 protected:
  // The release has to come before the block count, which must then be zero. A test that releases
  // the cloud itself must clear cloud_ or make a new one, or it would be released twice here.
  void TearDown() override {
    if (cloud_) cloud_->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  // Overwrites cloud_ without releasing the old object, so a test that wants a second cloud must
  // release the first one before calling this again.
  CCloudParticleObject* Make(std::uint32_t count) {
    cloud_ = CCloudParticleObject::Create(&heap_, count, nullptr);
    return cloud_;
  }
  // A reference into the object's own array, without an index check. It shows the particle as
  // later updates leave it and ends with the cloud.
  S_CLOUD_PARTICLE& P(std::uint32_t i) { return cloud_->Particles()[i]; }

  fixtures::HeapAllocator heap_;
  CCloudParticleObject* cloud_ = nullptr;
};

TEST_F(CloudObjectTest, CreationNeedsAnAllocatorAndParticles) {
  EXPECT_EQ(CCloudParticleObject::Create(&heap_, 0, nullptr), nullptr);
  EXPECT_EQ(CCloudParticleObject::Create(nullptr, 10, nullptr), nullptr);
  ASSERT_NE(Make(10), nullptr);
  EXPECT_EQ(cloud_->GetRefCount(), 1);
  EXPECT_EQ(cloud_->Capacity(), 10u);
  EXPECT_EQ(cloud_->ParticleCount(), 10u);
  EXPECT_EQ(cloud_->Size(), 10000.0f);
  EXPECT_EQ(cloud_->FadeRate(), 1.0f);
  EXPECT_EQ(cloud_->RandomState(), 1u);
  EXPECT_EQ(cloud_->ShadingWord(), 0x1022u);
  EXPECT_EQ(cloud_->ShadingColours()[3].x, 0.5f);
  EXPECT_EQ(cloud_->BindingList().textureCount, 1u);
  EXPECT_EQ(cloud_->BindingList().sphereMapStage, -1);
  EXPECT_EQ(cloud_->BindingList().textures[0].values[2], 3u);
}

TEST_F(CloudObjectTest, ResetPutsEveryParticleBackAndResetWithRadiusHasADefinedFadeRate) {
  ASSERT_NE(Make(4), nullptr);
  cloud_->ResetWithRadius(3000.0f, 5000.0f);
  // The fade time a fresh object lacks is the default one: its rate is the default rate.
  EXPECT_FLOAT_EQ(cloud_->FadeRate(), CCloudParticleObject::kDefaultFadeRate);
  EXPECT_TRUE(std::isfinite(cloud_->FadeRate()));
  EXPECT_EQ(cloud_->Shape().innerRadius, 5000.0f);
  // The outer radius follows from the given one by the square root of 2: 5000 gives about 7071.
  EXPECT_FLOAT_EQ(cloud_->Shape().outerRadius, 5000.0f * 1.4142135f);
  EXPECT_EQ(cloud_->Shape().domeRadius, 5000.0f);
  EXPECT_EQ(cloud_->Shape().quadScale, 1.0f);
  EXPECT_EQ(cloud_->Size(), 3000.0f);
  const S_CLOUD_PARTICLE& p = P(3);
  // After a plain reset the depth is a constant; it does not depend on the particle's index as it
  // does after the scatter, where particle 3 of 4 would get 3/4.
  EXPECT_EQ(p.depth, 0.2f);
  EXPECT_EQ(p.opacity, 0.0f);
  EXPECT_EQ(p.cornerOffsets[0], 50.0f);   // 50 x (cos - sin) at angle 0
  EXPECT_EQ(p.cornerOffsets[3], -50.0f);  // 50 x (sin - cos)
  // With a fade time stored, a reset by radius keeps it.
  S_CLOUD_SHAPE shape = MapShape();
  shape.fadeTime = 2.0f;
  cloud_->Reset(1.0f, shape);
  EXPECT_FLOAT_EQ(cloud_->FadeRate(), 1.0f / 60.0f);
  cloud_->ResetWithRadius(1.0f, 10.0f);
  EXPECT_FLOAT_EQ(cloud_->FadeRate(), 1.0f / 60.0f);
  // A shape without a fade time does not divide by zero.
  shape.fadeTime = 0.0f;
  cloud_->Reset(1.0f, shape);
  EXPECT_EQ(cloud_->FadeRate(), CCloudParticleObject::kDefaultFadeRate);
}

TEST_F(CloudObjectTest, HalfOfFiveHundredStartVisibleAtTheGoldenPositions) {
  ASSERT_NE(Make(500), nullptr);
  cloud_->ResetWithRadius(3000.0f, 5000.0f);
  S_CLOUD_SHAPE shape = MapShape();
  // Half of 500 makes 250 wanted particles. The loop below shows that these are the first 250 by
  // index and that they start fully opaque instead of fading in.
  cloud_->SetLiveFraction(0.5f, &shape);
  EXPECT_EQ(cloud_->WantedCount(), 250u);
  EXPECT_EQ(cloud_->LiveCount(), 250u);
  for (std::uint32_t i = 0; i < 500; ++i) {
    ASSERT_EQ(P(i).opacity, i < 250 ? 1.0f : 0.0f) << i;
    ASSERT_EQ(P(i).targetOpacity, P(i).opacity) << i;
    ASSERT_EQ(P(i).piece, 0) << i;  // no piece texture: one piece
    ASSERT_FLOAT_EQ(P(i).depth, static_cast<float>(i) / 500.0f);
  }
  EXPECT_FLOAT_EQ(cloud_->FadeRate(), 1.0f / (30.0f * 0.01f));

  // Particle 0 from the draws in their order: piece, two directions, radius, angle, four
  // jitters.
  CloudTestRandom r;
  // The piece draw is consumed even though this cloud has no piece texture. Leaving it out would
  // shift each later expectation by one draw.
  r.Next();
  // The order matters: e is drawn first and belongs to position[0], d second and to position[1].
  // Declarators in one declaration are evaluated from left to right, so this line keeps that
  // order.
  const float e = r.Fraction() - 0.5f, d = r.Fraction() - 0.5f;
  const float radius = r.Fraction() * 2000.0f;
  const float angle = r.Fraction() * 6.2831855f;
  const float len = std::sqrt(d * d + e * e);
  // The two draws give only a direction. Dividing by its length and multiplying by the radius puts
  // the particle at exactly that distance from the centre.
  EXPECT_FLOAT_EQ(P(0).position[0], radius * e / len);
  EXPECT_FLOAT_EQ(P(0).position[1], radius * d / len);
  float sine = 0.0f, cosine = 0.0f;
  SinCos(angle, &sine, &cosine);
  EXPECT_EQ(P(0).cosine, cosine);
  // The corner size grows with depth by the factor 0.4 x depth + 0.6. Particle 0 has depth 0 and
  // gets 0.6; particle 499 has depth 0.998 and gets 0.9992.
  EXPECT_FLOAT_EQ(P(0).cornerOffsets[0], 0.6f * 1500.0f * (cosine - sine));
  EXPECT_FLOAT_EQ(P(499).cornerOffsets[1],
                  (0.4f * 499.0f / 500.0f + 0.6f) * 1500.0f * (P(499).cosine + P(499).sine));
  // Nine draws a particle.
  for (int i = 0; i < 4; ++i) r.Next();
  // Particle 0 used 1 + 2 + 1 + 1 + 4 = 9 draws, and the other 499 are skipped here. Equal states
  // afterwards prove that the scatter made exactly 4500 draws, invisible particles included.
  for (std::uint32_t i = 1; i < 500; ++i)
    for (int k = 0; k < 9; ++k) r.Next();
  EXPECT_EQ(cloud_->RandomState(), r.s);

  double sum = 0.0, weighted = 0.0;
  for (std::uint32_t i = 0; i < 500; ++i) {
    sum += P(i).position[0] + P(i).position[1];
    // Weighting x by the index makes the total depend on which particle holds which position; the
    // plain sum would stay the same if two particles were swapped.
    weighted += (i + 1) * static_cast<double>(P(i).position[0]) - P(i).position[1];
  }
  EXPECT_NEAR(sum, -4906.7976, 0.05);
  EXPECT_NEAR(weighted, 825987.22, 1.0);
}

TEST_F(CloudObjectTest, PiecesAreDrawnFromTheTable) {
  fixtures::RecordingDeviceHost host;
  // The pieces get a heap of their own, so the fixture's check that heap_ ends empty concerns the
  // cloud alone.
  fixtures::HeapAllocator pieceHeap;
  ASSERT_NE(host.Device(), nullptr);
  obgl::CCloudParticleTexture* pieces =
      obgl::CCloudParticleTexture::CreateBlank(host.Device(), 4, &pieceHeap);
  ASSERT_NE(pieces, nullptr);
  cloud_ = CCloudParticleObject::Create(&heap_, 200, pieces);
  ASSERT_NE(cloud_, nullptr);
  EXPECT_EQ(pieces->GetRefCount(), 2);
  S_CLOUD_SHAPE shape = MapShape();
  // A request beyond the particle count is cut down to it: 1000 becomes 200.
  cloud_->SetLiveCount(1000, &shape);
  EXPECT_EQ(cloud_->WantedCount(), 200u);
  bool seen[4] = {};
  for (std::uint32_t i = 0; i < 200; ++i) {
    ASSERT_GE(P(i).piece, 0);
    ASSERT_LT(P(i).piece, 4);
    seen[P(i).piece] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
  // The cloud holds a reference to the pieces, so it must go first for the pieces' own release to
  // reach 0. It must also go before the device host, which is destroyed when this body ends, ahead
  // of TearDown.
  cloud_->Release();
  cloud_ = nullptr;
  EXPECT_EQ(pieces->Release(), 0);
}

TEST_F(CloudObjectTest, AParticlePushedPastTheOuterRadiusAfterFadingInDiesAtOnce) {
  ASSERT_NE(Make(3), nullptr);
  S_CLOUD_SHAPE shape = MapShape();
  cloud_->Reset(100.0f, shape);
  cloud_->SetLiveCount(3, &shape);
  cloud_->SetWind(500.0f, 0.0f);
  cloud_->SetFadeRate(1.0f);
  // Particle 0 faded in at 1950 from the centre; depth 0 drifts at the full 500 a second.
  cloud_->PlaceParticle(0, 1950.0f, 0.0f, 100.0f, 0.0f, 0, nullptr);
  // Particle 1 still fading in at the same place: it only fades out of sight.
  cloud_->PlaceParticle(1, 1950.0f, 0.0f, 100.0f, 0.0f, 0, nullptr);
  cloud_->SetParticleOpacity(1, 0.5f, 1.0f);
  // Particle 2 inside the inner radius: fully visible.
  cloud_->PlaceParticle(2, 0.0f, 0.0f, 100.0f, 0.0f, 0, nullptr);
  // Depth 0 moves at the full wind speed, so 0.2 seconds add 500 x 0.2 = 100 and carry particles 0
  // and 1 from 1950 to 2050, past the outer radius of 2000.
  cloud_->Update(0.2f);
  EXPECT_FLOAT_EQ(P(0).position[0], 2050.0f);
  EXPECT_EQ(P(0).opacity, 0.0f);
  EXPECT_EQ(P(0).visibleOpacity, 0.0f);
  EXPECT_GT(P(1).opacity, 0.0f);
  EXPECT_EQ(P(1).visibleOpacity, 0.0f);
  EXPECT_FLOAT_EQ(P(2).visibleOpacity, P(2).opacity);
  // Halfway between the radii the visible opacity is halved.
  cloud_->PlaceParticle(2, 1500.0f - 100.0f, 0.0f, 100.0f, 0.0f, 0, nullptr);
  cloud_->SetParticleOpacity(2, 1.0f, 1.0f);
  cloud_->Update(0.2f);
  EXPECT_FLOAT_EQ(P(2).visibleOpacity, 0.5f);
}

TEST_F(CloudObjectTest, RenewalMarksOneParticleAnUpdateWhileTooManyLive) {
  ASSERT_NE(Make(50), nullptr);
  S_CLOUD_SHAPE shape = MapShape();
  shape.innerRadius = 1.0e6f;
  shape.outerRadius = 2.0e6f;
  cloud_->SetLiveCount(50, &shape);
  cloud_->SetWantedCount(0);
  for (int update = 1; update <= 5; ++update) {
    cloud_->Update(0.0f);  // no fading: only the marks change
    std::uint32_t marked = 0;
    for (std::uint32_t i = 0; i < 50; ++i) marked += P(i).targetOpacity == 0.0f ? 1 : 0;
    // Only an upper bound holds, because an update may pick a particle that is marked already. The
    // first update always finds an unmarked one, hence the lower bound of 1.
    EXPECT_LE(marked, static_cast<std::uint32_t>(update));
    EXPECT_GE(marked, 1u);
  }
  // With nothing live a mark needs a draw above 0.95, and nothing respawns.
  ASSERT_NE(cloud_, nullptr);
  cloud_->Release();
  ASSERT_NE(Make(10), nullptr);
  cloud_->Reset(10.0f, shape);
  CloudTestRandom r;
  int expectedMarks = 0;
  for (int update = 0; update < 200; ++update) {
    // Each update spends one draw on the decision and a second one only when the first exceeds
    // 0.95. The mirror must branch in the same way, or the states compared after the loop would
    // drift apart.
    if (r.Fraction() > 0.95f) {
      r.Next();
      ++expectedMarks;
    }
    cloud_->Update(1.0f);
    EXPECT_EQ(cloud_->LiveCount(), 0u);
  }
  EXPECT_EQ(cloud_->RandomState(), r.s);
  // Makes sure the rarer two-draw branch was really taken during the 200 updates, so that the
  // state comparison covers both.
  EXPECT_GT(expectedMarks, 0);
}

TEST_F(CloudObjectTest, DeadParticlesRespawnAgainstTheWindUntilTheWantedCountLives) {
  ASSERT_NE(Make(20), nullptr);
  S_CLOUD_SHAPE shape = MapShape();
  cloud_->Reset(100.0f, shape);
  cloud_->SetWantedCount(5);
  cloud_->SetWind(10.0f, 10.0f);
  cloud_->SetFadeRate(1.0f);
  cloud_->Update(0.5f);
  std::uint32_t fading = 0;
  for (std::uint32_t i = 0; i < 20; ++i) {
    if (P(i).targetOpacity != 1.0f) continue;
    ++fading;
    // Spawned against the wind, then drifted by it for the step.
    const float pace = ((1.0f - P(i).depth) * 0.4f + 0.6f) * 0.5f;
    // Takes the drift of the half-second step back out to recover the spawn point. The pace runs
    // from 0.5 at depth 0 down to 0.3 at depth 1.
    const float x = P(i).position[0] - 10.0f * pace, z = P(i).position[1] - 10.0f * pace;
    // A dot product with the wind that is not positive means the spawn point lies on the side the
    // wind blows from. The small allowance covers rounding in the subtraction.
    EXPECT_LE(x * 10.0f + z * 10.0f, 1e-3f) << i;
    EXPECT_LE(std::sqrt(x * x + z * z), 2000.0f) << i;
  }
  // All five particles start in the one update; respawning is not limited to one particle an
  // update as the marking is.
  EXPECT_EQ(fading, 5u);
  EXPECT_EQ(cloud_->LiveCount(), 5u);
}

TEST_F(CloudObjectTest, StretchBendsTheCornersAlongTheWind) {
  ASSERT_NE(Make(1), nullptr);
  S_CLOUD_SHAPE shape = MapShape();
  cloud_->Reset(100.0f, shape);
  cloud_->SetStretch(2.0f);
  cloud_->SetWind(4.0f, 0.0f);
  const float zero = 0.0f;
  cloud_->PlaceParticle(0, 0.0f, 0.0f, 100.0f, 0.5f, 0, &zero);
  cloud_->SetParticleOpacity(0, 1.0f, 1.0f);
  cloud_->Update(1.0f);
  // Angle 0: directions (1, 1, 1, -1); w = (1, 0); g = 0.8 x 2; t = 1.6, m = 1.6.
  const float drift = 4.0f * 0.8f;
  // Four corner pairs of x and z. Depth 0.5 moves at 0.8 of the wind, so the drift is 3.2 and each
  // x is 5.12 either way; the z parts are 0 because the wind blows along x.
  const float expected[8] = {-1.6f * drift, 0, -1.6f * drift, 0, 1.6f * drift, 0, 1.6f * drift, 0};
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(P(0).bends[k], expected[k]) << k;
}

TEST_F(CloudObjectTest, QuadsLieUnderTheDomeAndFadeTowardsItsRim) {
  ASSERT_NE(Make(1), nullptr);
  S_CLOUD_SHAPE shape = MapShape();
  shape.domeRadius = 1000.0f;
  cloud_->Reset(0.0f, shape);
  const float zero = 0.0f;
  const Vector4 viewer{100.0f, 50.0f, 0.0f, 1.0f};
  struct Case {
    float x;  // the particle's distance from the viewer
    float alpha;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{750.0f, 1.0f}, Case{825.0f, 0.75f},
                        Case{900.0f, 0.0f}, Case{2000.0f, 0.0f}}) {
    // A size of 0 collapses the quad to its centre, so corner 0 can be compared with the dome
    // position directly.
    cloud_->PlaceParticle(0, 100.0f + c.x, 0.0f, 0.0f, 0.5f, 0, &zero);
    cloud_->SetParticleOpacity(0, 1.0f, 1.0f);
    // No Update runs here to derive the visible opacity from the opacity, so it is written by
    // hand.
    cloud_->Particles()[0].visibleOpacity = 1.0f;
    obgl::S_CLOUD_QUAD quad;
    cloud_->BuildQuad(0, viewer, quad);
    EXPECT_NEAR(quad.alpha[0], c.alpha, 1e-5f) << c.x;
    // Nine tenths of the dome radius of 1000 is the furthest a quad is placed. At 825 it is 75
    // short of that and has alpha 0.75; at 900 nothing is left.
    const float v = 900.0f;
    const float q = c.x * c.x;
    // Above the viewer the height is 0.14 x 900 = 126. It falls with the square of the distance,
    // to 63.5 at 750 and 36 at 900.
    float height = q * (-0.1f / v) + (0.5f * 0.08f + 0.1f) * v;
    float x = c.x;
    // Beyond the limit the point is pulled back along its line to the viewer: at 2000 both height
    // and distance are multiplied by 0.45.
    if (q >= v * v) {
      height *= v / c.x;
      x = v;
    }
    EXPECT_NEAR(quad.corners[0].x, 100.0f + x, 1e-2f) << c.x;
    EXPECT_NEAR(quad.corners[0].y, 50.0f + height, 1e-2f) << c.x;
    EXPECT_EQ(quad.corners[0].w, 1.0f);
  }
  // A quad scale pulls the corners towards their mean.
  cloud_->Reset(100.0f, shape);
  cloud_->Shape().quadScale = 0.5f;
  cloud_->PlaceParticle(0, 0.0f, 0.0f, 100.0f, 0.5f, 0, &zero);
  obgl::S_CLOUD_QUAD quad;
  cloud_->BuildQuad(0, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, quad);
  EXPECT_NEAR(quad.corners[0].x - quad.corners[3].x, -0.5f * 100.0f, 1e-3f);
  obgl::S_CLOUD_QUAD none;
  cloud_->BuildQuad(5, viewer, none);
  // Index 5 does not exist in a cloud of one, so the quad keeps its initial w of 0 instead of the
  // 1 that a built corner has.
  EXPECT_EQ(none.corners[0].w, 0.0f);
}

TEST_F(CloudObjectTest, TheParticleCountChangesWithinTheCapacity) {
  ASSERT_NE(Make(8), nullptr);
  S_CLOUD_SHAPE shape = MapShape();
  cloud_->Reset(100.0f, shape);
  cloud_->SetLiveCount(8, &shape);
  const std::uint32_t state = cloud_->RandomState();
  EXPECT_FALSE(cloud_->SetParticleCount(9));
  EXPECT_TRUE(cloud_->SetParticleCount(8));
  EXPECT_EQ(cloud_->RandomState(), state);  // unchanged count: nothing redone
  // Shrinking scatters the particles again, which is why the generator moves on, and it takes the
  // wanted and live counts down with it from 8 to 4.
  EXPECT_TRUE(cloud_->SetParticleCount(4));
  EXPECT_EQ(cloud_->ParticleCount(), 4u);
  EXPECT_EQ(cloud_->WantedCount(), 4u);
  EXPECT_EQ(cloud_->LiveCount(), 4u);
  EXPECT_NE(cloud_->RandomState(), state);
}

}  // namespace
