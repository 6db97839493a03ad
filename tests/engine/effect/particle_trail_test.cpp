#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_vector.h"
#include "engine/effect/particle_trail.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_birth_records.h"

namespace obgl {
namespace {

namespace fp = fixtures::particle;

struct TrailOptions {
  std::uint32_t type = 4;
  std::uint16_t capacity = 8;
  float spacing = 0.1f;
  float fade = 0.0f;
  float smoothing = 1.0f;
  std::uint16_t flags = 0;
};

// A trail element loaded through the trail check, and one particle record of it.
struct TrailCase {
  fixtures::EffectPool pool;
  CEffectDataImage image;
  std::uint32_t elementAt = 0;
  std::vector<std::uint8_t> storage;
  std::uint8_t* particle = nullptr;
  const TrailLayout* layout = nullptr;

  explicit TrailCase(const TrailOptions& o, std::uint32_t recordBytes = 0) {
    layout = o.type == 6 ? &kRibbonTrailLayout : &kLineTrailLayout;
    if (recordBytes == 0) {
      recordBytes = static_cast<std::uint32_t>(layout->nodes + layout->nodeBytes * o.capacity);
    }
    fixtures::EffectDataBuilder b;
    fp::ElementSpec e;
    e.type = o.type;
    e.particleBytes = recordBytes;
    e.trailFlags = o.flags;
    e.trailCapacity = o.capacity;
    e.trailSpacing = o.spacing;
    e.trailFade = o.fade;
    e.trailSmoothing = o.smoothing;
    e.sourceLevel = 0.5f;
    elementAt = fp::PutParticleElement(b, e);
    const std::vector<std::uint8_t> bytes = b.Bytes();
    const S_EFFECT_RECORD_CHECK check{VerifyTrailOptions, elementAt, recordBytes};
    image = CEffectDataImage::Load(pool.Allocator(), bytes, {&check, 1});
    storage.assign(recordBytes + 16, 0);
    particle = storage.data() + (16 - reinterpret_cast<std::uintptr_t>(storage.data()) % 16) % 16;
    if (image) ResetTrail(Element(), particle);
    RecordFloat(particle, layout->baseFade) = 1.0f;
    RecordField<std::uint32_t>(particle, layout->colour) = 0xFF102030u;
  }
  S_PARTICLE_ELEMENT* Element() {
    return reinterpret_cast<S_PARTICLE_ELEMENT*>(image.Bytes() + elementAt);
  }
  void MoveTo(float x, float y, float z) {
    float* p = RecordFloats(particle, layout->position);
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = 1.0f;
  }
  void Step(float dt) { UpdateTrail(Element(), particle, dt); }
  int Newest() const { return particle[layout->newest]; }
  int Oldest() const { return particle[layout->oldest]; }
  std::uint8_t* Node(int i) const { return particle + layout->nodes + i * layout->nodeBytes; }
  float Age(int i) const { return RecordFloat(Node(i), 16 * layout->points + kTrailNodeAge); }
  float Fade(int i) const { return RecordFloat(Node(i), 16 * layout->points + kTrailNodeFade); }
  std::uint32_t Colour(int i) const {
    return RecordU32(Node(i), 16 * layout->points + kTrailNodeColour);
  }
  std::uint8_t Key(int i) const { return Node(i)[16 * layout->points + kTrailNodeKey]; }
  Float4 Point(int i, int j = 0) const { return RecordVector(Node(i), 16 * j); }
  int Live(int capacity) const { return (Oldest() - Newest() + capacity) % capacity + 1; }
};

// A step that inserts more nodes than the ring holds keeps the last of them: the ring is full,
// newest first, each node one spacing older than the one before (the oldest is then trimmed).
TEST(ParticleTrail, AStepOfMoreNodesThanTheRingKeepsTheLastOnes) {
  TrailCase t({});
  ASSERT_TRUE(t.image);
  t.MoveTo(1.0f, 2.0f, 3.0f);
  t.Step(0.05f);
  t.Step(2.0f);  // 20 insertions into a ring of 8
  EXPECT_EQ(t.Live(8), 8);
  int node = t.Newest();
  for (int k = 0; k < 7; ++k, node = (node + 1) % 8)
    EXPECT_NEAR(t.Age(node), 0.05f + 0.1f * float(k), 1e-4f) << k;
  EXPECT_EQ(t.Point(t.Newest()).x, 1.0f);
}

// A damaged file can give a particle ring indices past its ring (from the template or an
// overlapping field): the ring starts again at node 0 instead of writing past the record.
TEST(ParticleTrail, RingIndicesPastTheRingStartItAgainAtNodeZero) {
  TrailCase t({});
  ASSERT_TRUE(t.image);
  t.particle[t.layout->newest] = 200;
  t.particle[t.layout->oldest] = 9;
  t.MoveTo(1.0f, 2.0f, 3.0f);
  t.Step(0.35f);
  EXPECT_LT(t.Newest(), 8);
  EXPECT_LT(t.Oldest(), 8);
}

TEST(ParticleTrail, AStandingParticleInsertsSpacedNodesOnItsPosition) {
  TrailCase t({});
  ASSERT_TRUE(t.image);
  t.MoveTo(1.0f, 2.0f, 3.0f);
  t.Step(0.05f);
  EXPECT_EQ(t.Age(0), 0.05f);
  t.Step(0.30f);  // the newest node reaches 0.35
  EXPECT_EQ(t.Newest(), 5);
  EXPECT_EQ(t.Oldest(), 0);
  const float ages[3] = {0.25f, 0.15f, 0.05f};
  for (int k = 0; k < 3; ++k) {
    const int i = 7 - k;
    EXPECT_NEAR(t.Age(i), ages[k], 1e-6f) << i;
    EXPECT_EQ(t.Point(i).x, 1.0f);
    EXPECT_EQ(t.Point(i).y, 2.0f);
    EXPECT_EQ(t.Point(i).z, 3.0f);
  }
  EXPECT_EQ(t.Key(5), 1);
  EXPECT_EQ(t.Key(6), 0);
  EXPECT_EQ(t.Key(0), 1);
  // Node ring wrapped past index 0: the draw covers the whole array.
  EXPECT_EQ(RecordU32(t.particle, kTrailDrawSizeOffset), 8u * 32u + 112u);
}

TEST(ParticleTrail, ACapacityOfFourNeverHoldsAFifthNode) {
  TrailOptions o;
  o.capacity = 4;
  TrailCase t(o);
  ASSERT_TRUE(t.image);
  int maxLive = 0;
  for (int step = 0; step < 60; ++step) {
    t.MoveTo(static_cast<float>(step) * 0.1f, 0.0f, 0.0f);
    t.Step(0.05f);
    maxLive = std::max(maxLive, t.Live(4));
    // The oldest node is never older than (N - 1) x S.
    EXPECT_LE(t.Age(t.Oldest()), 0.3f + 1e-6f) << step;
  }
  EXPECT_EQ(maxLive, 4);
  EXPECT_EQ(t.Live(4), 4);
}

TEST(ParticleTrail, TheOldestNodeIsShortenedExactlyToTheMaximumAge) {
  TrailOptions o;
  o.capacity = 4;
  TrailCase t(o);
  ASSERT_TRUE(t.image);
  // A particle moving along x at 10 units a second leaves its nodes on the x axis.
  float x = 0.0f;
  t.MoveTo(x, 0.0f, 0.0f);
  t.Step(0.0f);
  for (int step = 0; step < 12; ++step) {
    x += 0.4f;
    t.MoveTo(x, 0.0f, 0.0f);
    t.Step(0.04f);
  }
  const int oldest = t.Oldest();
  EXPECT_FLOAT_EQ(t.Age(oldest), 0.3f);
  // Shortened along the trail: 0.3 s behind the particle at 10 units a second.
  EXPECT_NEAR(t.Point(oldest).x, x - 3.0f, 0.05f);
  EXPECT_NEAR(t.Point(oldest).y, 0.0f, 1e-5f);
}

TEST(ParticleTrail, FadeRateDividesEveryStep) {
  struct Case {
    float rate;
    float fade;
  };
  for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 1.0f / 1.016f}}) {
    TrailOptions o;
    o.fade = c.rate;
    TrailCase t(o);
    ASSERT_TRUE(t.image);
    t.Step(0.0f);  // node 0 placed with fade 1.0
    EXPECT_EQ(t.Fade(0), 1.0f);
    t.Step(0.016f);
    EXPECT_FLOAT_EQ(t.Fade(0), c.fade) << c.rate;
    const auto alpha = static_cast<std::uint32_t>(c.fade * 255.0f + 0.5f);
    EXPECT_EQ(t.Colour(0), 0x00102030u | (alpha << 24)) << c.rate;
  }
}

TEST(ParticleTrail, SourceLevelScalesNodeAlphaWhenAsked) {
  TrailOptions o;
  o.flags = kTrailScaleBySourceLevel;
  TrailCase t(o);
  ASSERT_TRUE(t.image);
  t.Step(0.0f);
  EXPECT_EQ(t.Colour(0) >> 24, 128u);  // 1.0 x 0.5 x 255 + 0.5
}

TEST(ParticleTrail, TheFirstInsertionFollowsTheStraightLineToTheParticle) {
  TrailCase t({});
  ASSERT_TRUE(t.image);
  t.MoveTo(0.0f, 0.0f, 0.0f);
  t.Step(0.0f);
  t.MoveTo(0.0f, 2.5f, 0.0f);
  t.Step(0.25f);  // e = 0.25: nodes at s = 0.1 and 0.2 on the line
  EXPECT_NEAR(t.Point(7).y, 1.0f, 1e-5f);
  EXPECT_NEAR(t.Point(6).y, 2.0f, 1e-5f);
  EXPECT_NEAR(t.Age(6), 0.05f, 1e-6f);
  // The curve state continues the line: the next insertion stays on it.
  t.MoveTo(0.0f, 3.5f, 0.0f);
  t.Step(0.1f);
  EXPECT_NEAR(t.Point(5).y, 3.0f, 1e-4f);
  EXPECT_NEAR(t.Point(5).x, 0.0f, 1e-5f);
}

TEST(ParticleTrail, RibbonNodesCarryThePositionAndTheEdgePoint) {
  TrailOptions o;
  o.type = 6;
  TrailCase t(o);
  ASSERT_TRUE(t.image);
  float* edge = RecordFloats(t.particle, kRibbonTrailLayout.edge);
  edge[0] = 0.0f;
  edge[1] = 1.0f;
  edge[2] = 0.0f;
  RecordFloat(t.particle, kRibbonTrailLayout.width) = 0.5f;
  t.MoveTo(2.0f, 0.0f, 0.0f);
  t.Step(0.0f);
  EXPECT_EQ(t.Point(0, 0).x, 2.0f);
  EXPECT_EQ(t.Point(0, 1).x, 2.0f);
  EXPECT_EQ(t.Point(0, 1).y, 0.5f);
  t.Step(0.35f);
  EXPECT_EQ(t.Newest(), 5);
  EXPECT_EQ(t.Point(5, 1).y, 0.5f);
  EXPECT_EQ(RecordU32(t.particle, kTrailDrawSizeOffset), 8u * 48u + 208u);
}

TEST(ParticleTrail, SmoothingPlacesInBetweenNodesOnTheSplineThroughTheKeys) {
  TrailOptions o;
  o.flags = kTrailSmooth;
  TrailCase t(o);
  ASSERT_TRUE(t.image);
  // Straight motion along x: every key lies on the axis, so the spline is the axis.
  t.MoveTo(0.0f, 0.0f, 0.0f);
  t.Step(0.0f);
  t.MoveTo(3.5f, 0.0f, 0.0f);
  t.Step(0.35f);
  // Three nodes inserted; only the last is a key placed at once, the other two by the spline.
  EXPECT_EQ(t.Key(7), 0);
  EXPECT_EQ(t.Key(6), 0);
  EXPECT_EQ(t.Key(5), 1);
  for (const int i : {6, 7}) {
    EXPECT_NEAR(t.Point(i).y, 0.0f, 1e-5f) << i;
    EXPECT_GT(t.Point(i).x, 0.0f) << i;
    EXPECT_LT(t.Point(i).x, 3.5f) << i;
  }
  EXPECT_LT(t.Point(6).x, t.Point(5).x + 1e-5f);
  EXPECT_GT(t.Point(6).x, t.Point(7).x);
}

TEST(ParticleTrail, LoadChecksCapacityAgainstTheRecord) {
  struct Case {
    const char* what;
    TrailOptions options;
    std::uint32_t recordBytes;
    bool loads;
  };
  TrailOptions ribbon;
  ribbon.type = 6;
  TrailOptions big;
  big.capacity = 255;
  TrailOptions tooBig;
  tooBig.capacity = 256;
  TrailOptions empty;
  empty.capacity = 0;
  TrailOptions sprite;
  sprite.type = 0;
  TrailOptions backwards;
  backwards.spacing = -0.1f;
  const Case cases[] = {
      {"line trail that fits", {}, 144 + 32 * 8, true},
      {"one node too many", {}, 144 + 32 * 8 - 1, false},
      {"ribbon that fits", ribbon, 240 + 48 * 8, true},
      {"ribbon in a line trail's record", ribbon, 144 + 32 * 8, false},
      {"255 nodes", big, 144 + 32 * 255, true},
      {"256 nodes", tooBig, 144 + 32 * 256, false},
      {"no nodes", empty, 144, false},
      {"not a trail type", sprite, 1024, false},
      {"negative spacing", backwards, 1024, false},
  };
  for (const Case& c : cases) {
    TrailCase t(c.options, c.recordBytes);
    EXPECT_EQ(static_cast<bool>(t.image), c.loads) << c.what;
  }
}

}  // namespace
}  // namespace obgl
