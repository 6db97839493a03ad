// The scenery impostor batch on the recording device: the quads and the strip it builds, the
// one draw, and what it does with no items, too many items or a missing stream.
#include "game/map/scenery/scenery_impostors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gfx/streams.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/game/map/layers/water_layers_test_stage.h"

namespace {

using water_layers_test::DrawsSince;
using water_layers_test::StreamContents;

// Height bytes 10 + 2 x column on cells of 2.5: the ground at x is (10 + 0.8 x) x 0.165.
float ImpostorSlopeGround(float x) { return (10.0f + 0.8f * x) * 0.165f; }

// Holds one batch over a terrain that rises along x only, so a corner's expected height follows
// from its x alone. The tests append items, call Build to write the streams, then read the streams
// back or look at the calls that Draw logs.
class SceneryImpostorBatchTest : public water_layers_test::WaterLayersTest {
 protected:
  void SetUp() override {
    WaterLayersTest::SetUp();
    // With 2.5 units a column, the 2 steps per column become the 0.8 per unit in
    // ImpostorSlopeGround.
    terrain_.PlanarSlope(10, 2, 0);
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    ASSERT_TRUE(batch_.Init(device_, &field_));
  }
  void TearDown() override {
    // The batch was given the device and the field's address in Init, so it goes before the field
    // and before the base fixture's teardown.
    batch_.Release();
    field_.Release();
    WaterLayersTest::TearDown();
  }
  std::vector<std::uint16_t> Indices(std::size_t n) {
    return StreamContents<std::uint16_t>(batch_.IndexStream(), n);
  }
  std::vector<SceneryImpostorVertex> Vertices(std::size_t n) {
    return StreamContents<SceneryImpostorVertex>(batch_.VertexStream(), n);
  }
  obgl::CShader* Shader() const { return resources_.shaders[stage_shader_slot::kConstantColour]; }

  fixtures::TerrainBuilder terrain_{64, 32, 16};
  CTerrainHeightField field_;
  CSceneryImpostorBatch batch_;
};

TEST(SceneryImpostorSizes, HalfExtentsStepByFiveTwelfthsAcrossAndDown) {
  struct Case {
    std::uint8_t index;
    float hx;
    float hz;
  };
  constexpr float s = 5.0f / 12.0f;
  // The index counts three depths within each width: 5 is 5 / 3 = 1 and 5 % 3 = 2, so 2 steps
  // across and 3 down. An index past 8 stays at the largest size; uncapped, 200 would give 200 / 3
  // + 1 = 67 steps across.
  const Case cases[] = {{0, s, s},         {1, s, 2 * s},     {2, s, 3 * s},      {3, 2 * s, s},
                        {5, 2 * s, 3 * s}, {8, 3 * s, 3 * s}, {200, 3 * s, 3 * s}};
  for (const Case& c : cases) {
    const Vec2 h = ImpostorHalfExtents(c.index);
    // The Vec2 lies in the ground plane, so its y is the half extent along z.
    EXPECT_FLOAT_EQ(h.x, c.hx) << int(c.index);
    EXPECT_FLOAT_EQ(h.y, c.hz) << int(c.index);
  }
}

TEST_F(SceneryImpostorBatchTest, StreamsHoldEightThousandQuadsAndOneStripOfTheirIndices) {
  ASSERT_NE(batch_.Declaration(), nullptr);
  ASSERT_NE(batch_.VertexStream(), nullptr);
  ASSERT_NE(batch_.IndexStream(), nullptr);
  // 8192 quads x 4 vertices x 20 bytes: a 12-byte position, two half-float texture coordinates and
  // a 4-byte colour.
  EXPECT_EQ(batch_.VertexStream()->Length(), 655360);
  // 4 indices a quad plus 2 to join it to the one before, which the first quad does not need: 6 x
  // 8192 - 2.
  EXPECT_EQ(batch_.IndexStream()->IndexCount(), 49150);
  EXPECT_EQ(batch_.Count(), 0u);
}

TEST_F(SceneryImpostorBatchTest, QuadsAreJoinedIntoOneStripByDegenerateTriangles) {
  struct Case {
    std::uint32_t items;
    std::vector<std::uint16_t> indices;
  };
  // The join repeats the last index of one quad and the first of the next (3, 3, 4, 4), which
  // gives four triangles without area. The second quad starts at position 6, an even one, so its
  // triangles keep the winding of the first and culling treats both alike.
  const Case cases[] = {{1, {0, 2, 1, 3}}, {2, {0, 2, 1, 3, 3, 4, 4, 6, 5, 7}}};
  for (const Case& c : cases) {
    // Build keeps the items, so without this the second case would add its two to the one already
    // there.
    batch_.Clear();
    for (std::uint32_t i = 0; i < c.items; ++i) ASSERT_TRUE(batch_.Append({0, 0, 0, 64, 64}));
    batch_.Build();
    EXPECT_EQ(Indices(c.indices.size()), c.indices) << c.items;
    EXPECT_FALSE(batch_.VertexStream()->Buffer()->Locked());
    EXPECT_FALSE(batch_.IndexStream()->Buffer()->Locked());
  }
}

TEST_F(SceneryImpostorBatchTest, AQuarterTurnedItemCoversItsSquareOnTheGroundWithItsHalf) {
  // Angle 45 is 90 degrees: the corners (-h, -h), (h, -h), (-h, h), (h, h) of the footprint,
  // turned by -90 degrees (x, z) -> (z, -x), around world (5, 5).
  ASSERT_TRUE(batch_.Append({1, 45, 0, 64, 64}));
  // Positions step by 5/64 of a unit: 64 is 5 and 192 is 15.
  ASSERT_TRUE(batch_.Append({0, 0, 0, 192, 64}));
  batch_.Build();
  const auto v = Vertices(8);
  constexpr float h = 5.0f / 12.0f;
  // The first corner (-h, -h) turns to (-h, h) and so lands at (5 - h, 5 + h).
  const float turned[4][2] = {{5 - h, 5 + h}, {5 - h, 5 - h}, {5 + h, 5 + h}, {5 + h, 5 - h}};
  const float plain[4][2] = {{15 - h, 5 - h}, {15 + h, 5 - h}, {15 - h, 5 + h}, {15 + h, 5 + h}};
  // The coordinates follow the corner order and not the world position, so the image turns with
  // its item.
  const float leftUv[4][2] = {{0, 0}, {0.5f, 0}, {0, 1}, {0.5f, 1}};
  const float rightUv[4][2] = {{0.5f, 0}, {1, 0}, {0.5f, 1}, {1, 1}};
  for (int c = 0; c < 4; ++c) {
    const SceneryImpostorVertex& a = v[std::size_t(c)];
    const SceneryImpostorVertex& b = v[std::size_t(c) + 4];
    EXPECT_NEAR(a.position[0], turned[c][0], 1e-5f) << c;
    EXPECT_NEAR(a.position[2], turned[c][1], 1e-5f) << c;
    // Each corner takes the ground under itself, not under the item's centre: at x = 4.583 that is
    // 13.667 x 0.165 = 2.255, plus the lift of 0.1.
    EXPECT_NEAR(a.position[1], ImpostorSlopeGround(a.position[0]) + 0.1f, 1e-4f) << c;
    EXPECT_EQ(a.uv[0], FloatToHalf(leftUv[c][0])) << c;
    EXPECT_EQ(a.uv[1], FloatToHalf(leftUv[c][1])) << c;
    EXPECT_EQ(a.colour, 0xFFFFFFFFu);
    EXPECT_NEAR(b.position[0], plain[c][0], 1e-5f) << c;
    EXPECT_NEAR(b.position[2], plain[c][1], 1e-5f) << c;
    EXPECT_NEAR(b.position[1], ImpostorSlopeGround(b.position[0]) + 0.1f, 1e-4f) << c;
    EXPECT_EQ(b.uv[0], FloatToHalf(rightUv[c][0])) << c;
    EXPECT_EQ(b.uv[1], FloatToHalf(rightUv[c][1])) << c;
  }
}

TEST_F(SceneryImpostorBatchTest, DrawIssuesOneIndexedStripOverEveryQuad) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(batch_.Append({0, 10, 0, 64, 64}));
  batch_.Build();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  // Marked after BeginFrame, so that the counts below cover Draw alone.
  const std::size_t mark = StartLog();
  batch_.Draw(frame_, Shader(), resources_.farViewTexture);
  device_->EndFrame();
  const auto draws = DrawsSince(Log(), mark);
  // A strip (5) from vertex 0 over 12 vertices and 16 indices: 14 triangles.
  ASSERT_EQ(draws.size(), 1u);
  // After the operation come the primitive type, base vertex, lowest vertex, vertex count, first
  // index and triangle count.
  EXPECT_EQ(draws[0], (std::vector<std::uint64_t>{std::uint64_t(gfx9::Op::kDrawIndexedPrimitive), 5,
                                                  0, 0, 12, 0, 14}));
  EXPECT_EQ(frame_.currentShader, Shader());
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ZFUNC), 4u);  // less or equal
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), std::uint32_t(gfx9::D3DCULL_CW));
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetStreamSource), 1u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetIndices), 1u);
}

TEST_F(SceneryImpostorBatchTest, NoItemsMakeNoDeviceCall) {
  // Read before the mark, and again only after the count, so that the readbacks stay out of the
  // counted span. Build must leave the stream as it was, since 6 x n - 2 gives no index count for
  // n = 0.
  const std::vector<std::uint16_t> before = Indices(4);
  const std::size_t mark = StartLog();
  batch_.Build();
  batch_.Draw(frame_, Shader(), resources_.farViewTexture);
  EXPECT_EQ(Log().CountSince(mark), 0u);
  EXPECT_EQ(Indices(4), before);
  EXPECT_EQ(frame_.currentShader, nullptr);
}

TEST_F(SceneryImpostorBatchTest, ItemsBeyondTheCapacityAreDropped) {
  for (std::uint32_t i = 0; i < kImpostorCapacity; ++i)
    ASSERT_TRUE(batch_.Append({std::uint8_t(i & 1), 0, 0, std::uint16_t(i % 1000), 64}));
  // The refused item leaves the count as it is, and the items already taken still build.
  EXPECT_FALSE(batch_.Append({0, 0, 0, 5, 5}));
  EXPECT_EQ(batch_.Count(), kImpostorCapacity);
  batch_.Build();
  // The strip fills the index stream to its end, and its highest index, 8192 x 4 - 1 = 32767,
  // still fits 16 bits.
  const auto indices = Indices(kImpostorIndexCapacity);
  // The last quad: joined from 32763 to 32764, then 32764, 32766, 32765, 32767.
  const std::vector<std::uint16_t> tail(indices.end() - 6, indices.end());
  EXPECT_EQ(tail, (std::vector<std::uint16_t>{32763, 32764, 32764, 32766, 32765, 32767}));
}

TEST_F(SceneryImpostorBatchTest, AFrameWithoutItsStreamsIsSkippedUntilTheyAreRestored) {
  ASSERT_TRUE(batch_.Append({0, 0, 0, 64, 64}));
  batch_.Build();
  EXPECT_EQ(batch_.InvalidateDeviceObjects(), 0);
  EXPECT_EQ(batch_.VertexStream(), nullptr);
  EXPECT_EQ(batch_.IndexStream(), nullptr);
  const std::size_t mark = StartLog();
  // Both calls must cope with null streams, and Draw must give up before it records a shader in
  // the frame.
  batch_.Build();
  batch_.Draw(frame_, Shader(), resources_.farViewTexture);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);
  EXPECT_EQ(frame_.currentShader, nullptr);

  EXPECT_EQ(batch_.RestoreDeviceObjects(), 0);
  ASSERT_NE(batch_.VertexStream(), nullptr);
  ASSERT_NE(batch_.IndexStream(), nullptr);
  // The new streams hold nothing yet: the frame draws only once it is built again.
  batch_.Draw(frame_, Shader(), resources_.farViewTexture);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);
  // No item is appended again: the list outlives the loss of the streams, and only their contents
  // have to be rewritten.
  batch_.Build();
  EXPECT_EQ(Indices(4), (std::vector<std::uint16_t>{0, 2, 1, 3}));
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  batch_.Draw(frame_, Shader(), resources_.farViewTexture);
  device_->EndFrame();
  // Counted from the same mark as above, so the one draw is the total of all three Draw calls.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 1u);
}

TEST_F(SceneryImpostorBatchTest, AStreamHeldLockedByAnotherWriterSkipsTheBuild) {
  ASSERT_TRUE(batch_.Append({0, 0, 0, 64, 64}));
  // The test holds this lock itself, so Build cannot get the index stream.
  ASSERT_NE(batch_.IndexStream()->Lock(1), nullptr);
  batch_.Build();
  batch_.IndexStream()->Unlock();
  // A Build that gives up must not leave the other stream locked.
  EXPECT_FALSE(batch_.VertexStream()->Buffer()->Locked());
  const std::size_t mark = StartLog();
  // One item is waiting, but a count above zero is not enough: Draw needs a Build that went
  // through.
  batch_.Draw(frame_, Shader(), resources_.farViewTexture);
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

TEST_F(SceneryImpostorBatchTest, CornersLieOnTheTerrainsGroundOverHillsAndAtZeroBeyondIt) {
  fixtures::TerrainBuilder hills(64, 32, 16);
  hills.Hills(20, 120);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(hills.Desc()), 1);
  CSceneryImpostorBatch batch;
  ASSERT_TRUE(batch.Init(device_, &field));
  // Items across cells, edges and turns, and one at x = 159.9: its east corners lie beyond
  // the 160-unit grid.
  for (std::uint32_t i = 0; i < 40; ++i)
    ASSERT_TRUE(batch.Append({0, std::uint8_t(i * 17 % 180), std::uint8_t(i % 9),
                              std::uint16_t(40 + i * 47), std::uint16_t(30 + i * 23)}));
  // 2047 x 5/64 = 159.92, and the half extent of 0.417 carries the east corners to 160.34.
  ASSERT_TRUE(batch.Append({0, 0, 0, 2047, 64}));
  batch.Build();
  const auto v = StreamContents<SceneryImpostorVertex>(batch.VertexStream(), 41 * 4);
  for (std::size_t k = 0; k < v.size(); ++k) {
    const float x = v[k].position[0];
    const float z = v[k].position[2];
    EXPECT_NEAR(v[k].position[1], field.GetHeightAt(x, z) + 0.1f, 1e-3f) << x << ", " << z;
  }
  // The last vertex is the (h, h) corner of that item. The loop only compares with GetHeightAt;
  // this fixes the value itself, ground 0 plus the lift.
  EXPECT_FLOAT_EQ(v[41 * 4 - 1].position[1], 0.1f);
  batch.Release();
  field.Release();
}

}  // namespace
