// The vertex builders of the custom draws: trail point walks over the history ring, side
// vectors of segment trails, texture runs, and the quads and grids of chain segments.
#include "engine/effect/effect_strip_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle_element.h"
#include "tests/engine/effect/effect_build_frame.h"

namespace obgl {
namespace effect_strip_builder_test {

using build_test::BuildFrame;

constexpr uint32_t kRecordBytes = 640;
constexpr uint32_t kSourceAt = 608;

// Zero-filled, 16-byte aligned bytes with typed setters.
class Bytes {
 public:
  // The size is rounded up to whole 16-byte blocks: 640 bytes take 40 blocks, and 641 would take
  // 41. The vector value-initialises them, so a field that a test does not set reads as zero.
  explicit Bytes(size_t size) : words_((size + 15) / 16) {}
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(words_.data()); }
  template <typename T>
  void Set(int offset, T value) {
    RecordField<T>(Data(), offset) = value;
  }
  // w defaults to 1, as for a point; directions pass 0, and texture rectangles use the four floats
  // as u0, v0, u1, v1.
  void SetVec(int offset, float x, float y, float z, float w = 1.0f) {
    float* f = RecordFloats(Data(), offset);
    f[0] = x;
    f[1] = y;
    f[2] = z;
    f[3] = w;
  }

 private:
  // The alignment belongs to the element type, so the vector's storage starts on a 16-byte
  // boundary, as vector and matrix fields need.
  struct alignas(16) Block {
    uint8_t b[16];
  };
  std::vector<Block> words_;
};

// An element record registered as the datum of custom commands, with a fixed texture source
// (0, 0, 1, 1) behind it linked at `sourceLink`.
class Datum {
 public:
  Datum(ElementType type, uint32_t sourceLink) : record_(kRecordBytes) {
    record_.Set<uint32_t>(4, static_cast<uint32_t>(type));
    // Links are offsets relative to the link field itself. With the link at 576 the stored value
    // is 608 - 576 = 32, and with the link at 580 it is 28; both lead to the source at 608.
    record_.Set<int32_t>(static_cast<int>(sourceLink),
                         static_cast<int32_t>(kSourceAt - sourceLink));
    record_.Set<uint32_t>(kSourceAt, 0);
    record_.SetVec(kSourceAt + 8, 0.0f, 0.0f, 1.0f, 1.0f);
    handle_ = CEffectRuntimeHandles::Instance().Add(record_.Data(), EffectRuntimeKind::Element);
  }
  // The handle is removed before record_ is destroyed, so it cannot resolve to freed memory.
  ~Datum() { CEffectRuntimeHandles::Instance().Remove(handle_, EffectRuntimeKind::Element); }
  // A copy would share the handle, which still names the first object's record, and both
  // destructors would try to remove it.
  Datum(const Datum&) = delete;
  Datum& operator=(const Datum&) = delete;
  Bytes& Record() { return record_; }
  EffectHandle Handle() const { return handle_; }

 private:
  Bytes record_;
  EffectHandle handle_ = kNoEffectHandle;
};

// The command names its datum by handle, not by pointer, so the Datum must stay registered until
// the command is built. The 1024 bytes leave room for the history ring: eight line-trail entries
// end at 112 + 8 x 32 = 368.
Bytes CustomCommand(ElementType builder, EffectHandle datum) {
  Bytes c(1024);
  c.Set<uint16_t>(0, static_cast<uint16_t>(EffectCommandType::Custom));
  c.Set<uint32_t>(16, static_cast<uint32_t>(builder));
  c.Set<uint32_t>(24, datum);
  return c;
}
S_EFFECT_DRAW_CMD* AsCommand(Bytes& b) { return reinterpret_cast<S_EFFECT_DRAW_CMD*>(b.Data()); }

TEST(EffectStripBuilder, ALineTrailWalksTheRingFromStartToEndAcrossTheWrap) {
  Datum datum(ElementType::LineTrail, 576);
  datum.Record().Set<uint16_t>(kTrailRingLength, 8);
  Bytes c = CustomCommand(ElementType::LineTrail, datum.Handle());
  c.SetVec(32, 0.5f, 0.0f, -5.0f, 0.75f);
  // Start 5 and end 2 in a ring of 8 visit 5, 6, 7, 0, 1, 2. With the head in front that makes the
  // seven vertices expected below.
  c.Set<uint8_t>(48, 5);
  c.Set<uint8_t>(49, 2);
  c.Set<uint32_t>(52, 0xFF0000FFu);
  for (int i = 0; i < 8; ++i) {
    // The fourth float of a history entry is set to 9 to show that it does not reach the vertex:
    // history points come out with w = 1, while the head keeps its own 0.75.
    c.SetVec(112 + 32 * i, static_cast<float>(i), 1.0f, -5.0f, 9.0f);
    c.Set<uint32_t>(112 + 32 * i + 24, 0xFF000000u | static_cast<uint32_t>(i));
  }
  // A sprite follows the trail to show that the texture key, which the trail sets to 0, is back at
  // 11 for the next command.
  S_EFFECT_SPRITE_CMD after = build_test::Sprite(0, 0, -5);
  BuildFrame f(32);
  f.Build({AsCommand(c), &after.header}, 64, 11);
  ASSERT_EQ(f.frame.totalBatches, 2u);
  const S_EFFECT_BATCH& trail = f.Front(0);
  EXPECT_EQ(trail.PrimitiveType(), kEffectPrimitiveLineStrip);
  EXPECT_EQ(trail.TextureList(), 0u) << "line trails draw with key 0";
  EXPECT_EQ(f.Front(1).TextureList(), 11u) << "and hand the key back";
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(trail);
  ASSERT_EQ(v.size(), 7u);
  EXPECT_FLOAT_EQ(v[0].x, 0.5f);
  EXPECT_FLOAT_EQ(v[0].w, 0.75f);
  EXPECT_EQ(v[0].colour0, 0xFF0000FFu);
  const int visited[6] = {5, 6, 7, 0, 1, 2};
  for (int n = 0; n < 6; ++n) {
    EXPECT_FLOAT_EQ(v[n + 1].x, static_cast<float>(visited[n]));
    EXPECT_FLOAT_EQ(v[n + 1].w, 1.0f);
    EXPECT_EQ(v[n + 1].colour0 & 0xFFu, static_cast<uint32_t>(visited[n]));
    EXPECT_FLOAT_EQ(v[n + 1].u, 0.0f);
  }
  // An end index past the ring names no history: the trail draws nothing.
  c.Set<uint8_t>(49, 8);
  f.Build({AsCommand(c), &after.header}, 64, 11);
  // The one batch left is the sprite's: a trail that is turned down does not stop the commands
  // after it.
  EXPECT_EQ(f.frame.totalBatches, 1u);
}

TEST(EffectStripBuilder, ASegmentTrailOnTheEyeLineUsesTheCameraRightAxis) {
  Datum datum(ElementType::SegmentTrail, 576);
  datum.Record().Set<uint16_t>(kTrailRingLength, 4);
  datum.Record().Set<float>(kTrailSpacing, 1.0f);
  Bytes c = CustomCommand(ElementType::SegmentTrail, datum.Handle());
  // The eye is at the origin looking down -z; head and history lie on its line of sight.
  c.SetVec(32, 0.0f, 0.0f, -5.0f);
  c.Set<uint8_t>(48, 0);
  c.Set<uint8_t>(49, 2);
  // The head's half-width is 0.5, and the history entries carry their own 0.25, so the strip
  // narrows from the first pair to the last.
  c.Set<float>(60, 0.5f);
  c.Set<uint32_t>(52, 0xFFFFFFFFu);
  for (int i = 0; i < 3; ++i) {
    c.SetVec(112 + 32 * i, 0.0f, 0.0f, -6.0f - static_cast<float>(i));
    c.Set<float>(112 + 32 * i + 12, 0.25f);
    // This float is the entry's t, here 1, 2 and 3, which places it along the texture.
    c.Set<float>(112 + 32 * i + 16, static_cast<float>(i + 1));
  }
  BuildFrame f(32);
  f.frame.frameEnable = 1;
  f.Build({AsCommand(c)});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  EXPECT_EQ(f.Front(0).StencilMode(), 1u) << "the frame's enable word";
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  // The head and three history points give two vertices each.
  ASSERT_EQ(v.size(), 8u);
  // Trail direction and line of sight are parallel here, so their cross product is zero and gives
  // no sideways direction. The camera's right axis takes its place, which puts the pair at x = 0.5
  // and -0.5.
  EXPECT_FLOAT_EQ(v[0].x, 0.5f);
  EXPECT_FLOAT_EQ(v[1].x, -0.5f);
  EXPECT_FLOAT_EQ(v[0].y, 0.0f);
  EXPECT_FLOAT_EQ(v[6].x, 0.25f);
  EXPECT_FLOAT_EQ(v[7].x, -0.25f);
  // The texture runs along u: 1 / ((4 - 1) x 1) per unit of t.
  EXPECT_FLOAT_EQ(v[2].u, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(v[2].v, 0.0f);
  EXPECT_FLOAT_EQ(v[3].v, 1.0f);
  // Equal start and end indices draw nothing more.
  c.Set<uint8_t>(49, 0);
  f.Build({AsCommand(c)});
  EXPECT_EQ(f.frame.totalBatches, 0u);
}

TEST(EffectStripBuilder, BackwardsTexturesStartAtTheFarEdgeAndRunBack) {
  Datum datum(ElementType::RibbonTrail, 576);
  datum.Record().Set<uint16_t>(kTrailRingLength, 4);
  datum.Record().Set<float>(kTrailSpacing, 1.0f);
  // This flag bit turns the texture round: u becomes 1 - t / ((4 - 1) x 1), so the head starts at
  // 1 and the entries at t = 1 and 2 get 2/3 and 1/3.
  datum.Record().Set<uint16_t>(kTrailHeadFlags, 0x8);
  Bytes c = CustomCommand(ElementType::RibbonTrail, datum.Handle());
  // A ribbon's head is a whole matrix at 32, not a point, so the fields after it sit further along
  // than in the other trails: the indices at 96 and 97, the ring at 208.
  Matrix44 m = IdentityMatrix44();
  m.m[3][2] = -5.0f;
  std::memcpy(c.Data() + 32, &m, sizeof(m));
  c.Set<uint8_t>(96, 0);
  c.Set<uint8_t>(97, 1);
  c.Set<uint32_t>(100, 0xFFFFFFFFu);
  c.Set<float>(108, 2.0f);
  for (int i = 0; i < 2; ++i) {
    // A ribbon entry is 48 bytes, with two edge points and then t. The width is stored in the
    // points, so no side vector has to be worked out.
    const int e = 208 + 48 * i;
    c.SetVec(e, 0.0f, 0.0f, -6.0f - static_cast<float>(i));
    c.SetVec(e + 16, 0.0f, 2.0f, -6.0f - static_cast<float>(i));
    c.Set<float>(e + 32, static_cast<float>(i + 1));
  }
  BuildFrame f(32);
  f.Build({AsCommand(c)});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].u, 1.0f);
  EXPECT_FLOAT_EQ(v[1].u, 1.0f);
  EXPECT_FLOAT_EQ(v[1].y, 2.0f) << "the head pair spans the head height";
  EXPECT_FLOAT_EQ(v[2].u, 1.0f - 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(v[4].u, 1.0f - 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(v[5].y, 2.0f);
}

// A chain segment: its parent group particle (header, colour, width 2) and the group element
// as datum.
class ChainFixture {
 public:
  // The colour and width of the parent, the scales of 1 and the white end colours are neutral, so
  // a test changes just what it examines. The half-width comes out as scale 1 x width 2 x 0.5 = 1.
  ChainFixture() : datum(ElementType::OwnParticleGroup, 580), parent(256) {
    datum.Record().Set<uint16_t>(578, 8);
    parent.Set<uint16_t>(32, 0);
    parent.Set<uint32_t>(48, 0xFFFFFFFFu);
    parent.Set<float>(52, 2.0f);
    parentHandle =
        CEffectRuntimeHandles::Instance().Add(parent.Data(), EffectRuntimeKind::Particle);
    // The segment reaches its parent through a handle too, so the parent particle must be
    // registered for as long as commands are built.
    command.Set<uint32_t>(168, parentHandle);
    command.Set<uint32_t>(32, 0xFFFFFFFFu);
    command.Set<uint32_t>(36, 0xFFFFFFFFu);
    command.Set<float>(40, 1.0f);
    command.Set<float>(44, 1.0f);
  }
  ~ChainFixture() {
    CEffectRuntimeHandles::Instance().Remove(parentHandle, EffectRuntimeKind::Particle);
  }
  ChainFixture(const ChainFixture&) = delete;
  ChainFixture& operator=(const ChainFixture&) = delete;

  void Segment(uint16_t index, uint16_t live) {
    command.Set<uint16_t>(8, live);
    command.Set<uint16_t>(10, index);
  }
  void Ends(const float a[3], const float sideA[3], const float b[3], const float sideB[3]) {
    command.SetVec(96, a[0], a[1], a[2]);
    // Sides are directions and get w = 0; the end positions keep the default w of 1.
    command.SetVec(112, sideA[0], sideA[1], sideA[2], 0.0f);
    command.SetVec(128, b[0], b[1], b[2]);
    command.SetVec(144, sideB[0], sideB[1], sideB[2], 0.0f);
  }

  // This must be declared before command, whose initialiser asks it for its handle; members are
  // initialised in order of declaration.
  Datum datum;
  Bytes parent;
  Bytes command = CustomCommand(ElementType::ChainStrip, datum.Handle());
  EffectHandle parentHandle = kNoEffectHandle;
};

TEST(EffectStripBuilder, AChainSegmentTakesItsShareOfTheTexture) {
  ChainFixture chain;
  const float a[3] = {0, 0, -5}, b[3] = {0, 1, -5}, side[3] = {1, 0, 0};
  chain.Ends(a, side, b, side);
  // Five live nodes make four segments, so segment 2 covers u from 2/4 to 3/4. The divisor is the
  // live count less one, not the 8 stored in the group record.
  chain.Segment(2, 5);
  // Both subdivision settings are above 1, but without any twist or bend the segment still stays a
  // single quad.
  chain.command.Set<uint8_t>(14, 4);
  chain.command.Set<uint8_t>(15, 4);
  BuildFrame f(64);
  f.Build({AsCommand(chain.command)});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  ASSERT_EQ(v.size(), 4u) << "parallel edges and sides: one quad";
  // A-, A+, B-, B+: half-width 1 x 2 x 0.5.
  EXPECT_FLOAT_EQ(v[0].x, -1.0f);
  EXPECT_FLOAT_EQ(v[1].x, 1.0f);
  EXPECT_FLOAT_EQ(v[2].y, 1.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f);
  EXPECT_FLOAT_EQ(v[2].u, 0.75f);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f);
  EXPECT_FLOAT_EQ(v[1].v, 1.0f);
  EXPECT_EQ(v[0].colour0, 0xFFFFFFFFu);
  chain.Segment(0, 1);
  f.Build({AsCommand(chain.command)});
  EXPECT_EQ(f.frame.totalBatches, 0u) << "a chain of one draws no segment";
}

TEST(EffectStripBuilder, ATwistedChainSegmentIsDrawnAsAGridOfRowsAcross) {
  ChainFixture chain;
  const float c70 = std::cos(70.0f * 3.14159265f / 180.0f);
  const float s70 = std::sin(70.0f * 3.14159265f / 180.0f);
  const float a[3] = {0, 0, -5}, b[3] = {0, 1.75f, -5};
  const float sideA[3] = {1, 0, 0}, sideB[3] = {c70, 0, s70};
  chain.Ends(a, sideA, b, sideB);
  chain.Segment(0, 2);
  chain.command.Set<uint8_t>(14, 4);  // edges about 66 degrees apart: 2 parts
  chain.command.Set<uint8_t>(15, 6);  // sides 70 degrees apart: 3 parts
  chain.command.Set<uint32_t>(36, 0xFF000000u);
  BuildFrame f(64);
  f.Build({AsCommand(chain.command)});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  // Two rows of four pairs make 16 vertices, and two repeated ones join the rows into a single
  // strip: 0 to 7 are row 0, 8 and 9 the join, 10 to 17 row 1.
  ASSERT_EQ(v.size(), 18u);
  // Row 0 runs from the A-/B- line (f = 0) to f = 0.5 in 4 pairs; its last vertex repeats,
  // then row 1's first vertex twice.
  EXPECT_FLOAT_EQ(v[0].x, -1.0f);
  EXPECT_FLOAT_EQ(v[0].y, 0.0f);
  EXPECT_NEAR(v[1].x, 0.0f, 1e-6f);
  EXPECT_EQ(v[8].x, v[7].x);
  EXPECT_EQ(v[8].y, v[7].y);
  EXPECT_EQ(v[9].x, v[10].x);
  EXPECT_EQ(v[9].y, v[10].y);
  EXPECT_NEAR(v[9].x, 0.0f, 1e-6f) << "row 1 starts on the middle line";
  EXPECT_NEAR(v[17].x, 1.75f * 0.0f + c70, 1e-5f) << "and ends at B+";
  EXPECT_NEAR(v[17].z, -5.0f + s70, 1e-5f);
  // Colours blend from end A (white) to end B (black) along t.
  EXPECT_EQ(v[0].colour0, 0xFFFFFFFFu);
  EXPECT_EQ(v[7].colour0, 0xFF000000u);
  // Three parts along the segment put the pairs at t = 0, 1/3, 2/3 and 1. Vertex 2 opens the
  // second pair, so its channel is 255 x 2/3 = 170.
  EXPECT_NEAR(static_cast<int>(v[2].colour0 & 0xFFu), 170, 1) << "two thirds of white at t = 1/3";
}

TEST(EffectStripBuilder, TextureSourcesGiveFixedOrGridRectangles) {
  Bytes source(64);
  source.Set<uint32_t>(0, 1);
  source.Set<uint16_t>(4, 4);
  source.Set<uint16_t>(6, 2);
  source.SetVec(8, 0.0f, 0.0f, 1.0f, 1.0f);
  // The grid has 4 columns and 2 rows, so frame 5 is column 1, row 1: u runs from 0.25 to 0.5 and
  // v from 0.5 to 1. The fixed rectangle set above plays no part in this mode.
  const S_EFFECT_UV_RECT r = TextureSourceRect(source.Data(), 5);
  EXPECT_FLOAT_EQ(r.u0, 0.25f);
  EXPECT_FLOAT_EQ(r.v0, 0.5f);
  EXPECT_FLOAT_EQ(r.u1, 0.5f);
  EXPECT_FLOAT_EQ(r.v1, 1.0f);
  // The grid has 8 frames, and 13 modulo 8 is 5 again.
  EXPECT_FLOAT_EQ(TextureSourceRect(source.Data(), 13).u0, 0.25f) << "frames wrap";
  // Without a source the whole texture is used.
  const S_EFFECT_UV_RECT none = TextureSourceRect(nullptr, 3);
  EXPECT_FLOAT_EQ(none.u1, 1.0f);
  EXPECT_FLOAT_EQ(none.v1, 1.0f);
}

TEST(EffectStripBuilder, ATransformedTrailIsMovedAndFadedByItsMatrix) {
  Datum datum(ElementType::LineTrail, 576);
  datum.Record().Set<uint16_t>(kTrailRingLength, 4);
  Bytes c = CustomCommand(ElementType::LineTrail, datum.Handle());
  c.SetVec(32, 0.0f, 0.0f, -5.0f);
  c.Set<uint8_t>(48, 0);
  // Equal indices still name one history point for a line trail, which gives two vertices with the
  // head. A segment trail with equal indices draws nothing.
  c.Set<uint8_t>(49, 0);
  c.Set<uint32_t>(52, 0xFFFFFFFFu);
  c.SetVec(112, 1.0f, 0.0f, -5.0f);
  c.Set<uint32_t>(112 + 24, 0xFFFFFFFFu);
  Matrix44 m{};
  MatrixTranslation(&m, Vector4{0, 3, 0, 1});
  // The alpha factor travels inside the matrix next to the translation, so one pointer carries
  // both to the builder.
  SetTransformAlphaFactor(&m, 0.5f);
  S_EFFECT_TRANSFORMED_CMD t;
  t.inner = AsCommand(c);
  // The wrapper holds pointers to the inner command and the matrix, so both must outlive the
  // build.
  t.matrix = &m;
  BuildFrame f(16);
  f.Build({reinterpret_cast<S_EFFECT_DRAW_CMD*>(&t)});
  ASSERT_EQ(f.frame.totalBatches, 1u);
  const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(0));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0].y, 3.0f, 1e-5f);
  EXPECT_NEAR(v[1].x, 1.0f, 1e-5f);
  EXPECT_NEAR(v[1].y, 3.0f, 1e-5f);
  // 255 x 0.5 is 127.5, and the fraction is dropped.
  EXPECT_EQ(v[0].colour0 >> 24, 127u);
  EXPECT_EQ(v[1].colour0 >> 24, 127u);
}

TEST(EffectStripBuilder, AHeadSpriteThatDoesNotFitEndsTheTrail) {
  Datum datum(ElementType::SegmentTrail, 576);
  Bytes& record = datum.Record();
  record.Set<uint16_t>(kTrailRingLength, 4);
  record.Set<uint16_t>(kTrailHeadFlags, 0x1);
  record.Set<float>(kTrailSpacing, 1.0f);
  // The head has a link of its own at 512, and 608 - 512 = 96 leads it to the source that the
  // strip uses.
  record.Set<int32_t>(512, static_cast<int32_t>(kSourceAt - 512));  // head source: the same
  Bytes c = CustomCommand(ElementType::SegmentTrail, datum.Handle());
  c.SetVec(32, 0.0f, 0.0f, -5.0f);
  c.Set<uint8_t>(48, 0);
  c.Set<uint8_t>(49, 1);
  c.Set<float>(60, 0.5f);
  c.SetVec(112, 1.0f, 0.0f, -5.0f);
  c.SetVec(144, 2.0f, 0.0f, -5.0f);
  // The head sprite needs 4 vertices and the strip 6, for the head and two points, so 16 leaves
  // room for both.
  BuildFrame room(16);
  room.Build({AsCommand(c)});
  ASSERT_EQ(room.frame.totalBatches, 2u) << "the head sprite, then the strip";
  EXPECT_EQ(room.Front(0).VertexCount(), 4u);
  const std::vector<S_EFFECT_VERTEX> head = room.VerticesOf(room.Front(0));
  EXPECT_FLOAT_EQ(head[0].x, -0.5f) << "a sprite of twice the half-width at the head";
  EXPECT_FLOAT_EQ(head[3].x, 0.5f);
  EXPECT_EQ(room.Front(1).VertexCount(), 6u);
  // Three vertices cannot hold even the head sprite. The demand then stops at 4; had the strip
  // been tried too, it would read 10.
  BuildFrame tight(3);
  tight.Build({AsCommand(c)});
  EXPECT_EQ(tight.frame.totalBatches, 0u);
  EXPECT_EQ(tight.frame.vertexDemand, 4u) << "the strip was never reserved";
}

}  // namespace effect_strip_builder_test
}  // namespace obgl
