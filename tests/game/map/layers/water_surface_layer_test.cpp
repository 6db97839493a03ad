// The water surface layer on the recording device: block meshes of partly and wholly covered
// squares, the shared quad for far, flooded and unlucky blocks, freeing into the pools, the
// pools' plan, the draw and a device reset.
#include "game/map/layers/water_surface_layer.h"

#include <gtest/gtest.h>

#include <functional>

#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/game/map/layers/water_layers_test_stage.h"

namespace {

using water_layers_test::DrawsSince;
using water_layers_test::StreamContents;

constexpr std::uint8_t kWaterTestByte = 10;
// The height expected for a water byte of 10: 10.075 x 0.165, about 1.662. The literal 10 repeats
// kWaterTestByte, so the two change together.
constexpr float kWaterTestHeight = (10 + 0.075f) * 165.0f * 0.001f;

// Holds one terrain, the field read from it and the layer under test, over the device, shaders and
// pools of the base fixture. A test shapes terrain_ first and then calls Start, because the
// description is taken from the builder only there.
class WaterSurfaceLayerTest : public water_layers_test::WaterLayersTest {
 protected:
  // The layer goes first, while the pools that lent it streams and the field it was set up over
  // still exist; the base then releases the pools, shaders and textures.
  void TearDown() override {
    layer_.Destroy();
    field_.Release();
    WaterLayersTest::TearDown();
  }
  // 64 x 64 cells in blocks of 16: block (1, 1) holds squares (4..7, 4..7).
  // Square (4, 4) has water and cover inside it only: its corners' neighbours stay dry.
  void PartlyCoveredSquare(std::uint32_t qx = 4, std::uint32_t qz = 4) {
    // The water byte is set per square and the cover per cell, four cells to a square along each
    // axis. For square 4 the cover runs from 17 to 19, inside the square's own 16 to 20, so its
    // outer vertices keep no cover.
    terrain_.WaterByte(qx, qz, kWaterTestByte)
        .Cover(qx * 4 + 1, qz * 4 + 1, qx * 4 + 3, qz * 4 + 3, 128);
  }
  // Brings up the field, then the layer over it, then sizes the pools from the layer's own plan.
  // With planPools false the pools stay unconfigured, which is how a test gets a layer that can
  // borrow no streams.
  void Start(bool planPools = true) {
    desc_ = terrain_.Desc();
    ASSERT_EQ(field_.Init(desc_), 1);
    ASSERT_EQ(layer_.Init(&field_, &resources_), 1);
    if (!planPools) return;
    std::vector<StreamGroupSize> vertexClasses;
    std::vector<StreamGroupSize> indexClasses;
    layer_.PlanPoolSizes(&vertexClasses, &indexClasses);
    ASSERT_TRUE(CWaterSurfaceLayer::ConfigureVertexPool(vertexPool_, vertexClasses));
    ASSERT_TRUE(CWaterSurfaceLayer::ConfigureIndexPool(indexPool_, indexClasses));
  }
  // The layer issues one draw per shader pass for each block it shows, so tests compare draw
  // counts with this number instead of a fixed one.
  std::uint32_t Passes() {
    obgl::CShader* water = resources_.shaders[stage_shader_slot::kWater];
    EXPECT_TRUE(water->Begin());
    return water->GetPassCount();
  }

  fixtures::TerrainBuilder terrain_{64, 64, 16};
  TerrainDesc desc_;
  CTerrainHeightField field_;
  CWaterSurfaceLayer layer_;
};

// Sixteen cells of four vertices make 64. The strip takes 16 x 4 indices plus two for each of the
// 15 joins, 94 in all, and a strip of 94 indices holds 92 triangles.
TEST_F(WaterSurfaceLayerTest, APartlyCoveredSquareGivesSixteenCellQuadsInOneStrip) {
  PartlyCoveredSquare();
  Start();
  layer_.BuildBlock(1, 1, false);
  const BlockWaterMesh* mesh = layer_.Block(1, 1);
  ASSERT_NE(mesh->vertices, nullptr);
  // The block has streams of its own here; the shared quad would also be non-null, so the check
  // above cannot tell the two apart.
  EXPECT_NE(mesh->vertices, layer_.SharedQuadVertices());
  EXPECT_EQ(mesh->vertexCount, 64u);
  EXPECT_EQ(mesh->indexCount, 94u);
  const auto v = StreamContents<WaterVertex>(mesh->vertices, 64);
  // Cell (16, 16) first, then along x; each corner takes its own vertex's cover.
  EXPECT_FLOAT_EQ(v[0].x, 40.0f);
  // Cells are 2.5 wide, so cell 16 starts at 40 and square 4 ends at 20 x 2.5 = 50. Within a quad
  // the corners run along x first, then z, and vertex 4 opens the next cell.
  EXPECT_FLOAT_EQ(v[1].x, 42.5f);
  EXPECT_FLOAT_EQ(v[2].z, 42.5f);
  EXPECT_FLOAT_EQ(v[4].x, 42.5f);
  EXPECT_FLOAT_EQ(v[63].x, 50.0f);
  EXPECT_FLOAT_EQ(v[63].z, 50.0f);
  for (const WaterVertex& w : v) EXPECT_FLOAT_EQ(w.y, kWaterTestHeight);
  // The cover becomes the alpha over white: vertex (16, 16) lies outside the covered cells and
  // gets 0, while a cover of 128 gives 0x80.
  EXPECT_EQ(v[0].colour, 0x00FFFFFFu);
  EXPECT_EQ(v[3].colour, 0x80FFFFFFu);  // vertex (17, 17)
  const auto i = StreamContents<std::uint16_t>(mesh->indices, 94);
  // Quads are joined by repeating the last index of one and the first of the next (3, 4), which
  // adds only triangles without area.
  EXPECT_EQ(std::vector<std::uint16_t>(i.begin(), i.begin() + 10),
            (std::vector<std::uint16_t>{0, 2, 1, 3, 3, 4, 4, 6, 5, 7}));
  EXPECT_EQ(i[93], 63);

  const std::size_t mark = StartLog();
  layer_.Draw(frame_);
  const auto draws = DrawsSince(Log(), mark);
  const std::uint32_t passes = Passes();
  ASSERT_GE(passes, 1u);
  ASSERT_EQ(draws.size(), passes);
  // Triangle strip, base 0, minimum index 0, 64 vertices, start 0, 92 primitives.
  EXPECT_EQ(draws[0], (std::vector<std::uint64_t>{std::uint64_t(gfx9::Op::kDrawIndexedPrimitive), 5,
                                                  0, 0, 64, 0, 92}));
}

// Runs each shape through a full set-up, build and release, and checks whether block (1, 1) ends
// with its own streams, the shared quad or none.
TEST_F(WaterSurfaceLayerTest, BlocksThatGetTheSharedQuadOrNothing) {
  struct Case {
    const char* what;
    std::function<void(fixtures::TerrainBuilder&)> shape;
    // Passed to BuildBlock as its last argument; the next flag decides whether Start configures
    // the pools.
    bool far;
    bool pools;
    bool built;
    bool shared;
    std::uint32_t vertices;
    std::uint32_t indices;
  };
  const Case cases[] = {
      {"a wholly covered square is one quad",
       [](fixtures::TerrainBuilder& t) {
         // The cover reaches the square's edges at full strength, so a single quad replaces the
         // sixteen cell quads: four vertices and four indices, with no joins.
         t.WaterByte(4, 4, kWaterTestByte).Cover(16, 16, 20, 20, 255);
       },
       false, true, true, false, 4, 4},
      {"water cover without a water byte draws nothing",
       [](fixtures::TerrainBuilder& t) { t.Cover(17, 17, 19, 19, 128); }, false, true, false, false,
       0, 0},
      {"a dry block is never built", [](fixtures::TerrainBuilder&) {}, true, true, false, false, 0,
       0},
      {"a flooded block takes the shared quad",
       [](fixtures::TerrainBuilder& t) { t.BlockWater(1, 1, kWaterTestByte, 255); }, false, true,
       true, true, 4, 4},
      {"a far block takes the shared quad",
       [](fixtures::TerrainBuilder& t) {
         // The same partly covered square that gives 64 vertices when near. Here distance alone
         // selects the shared quad, and in the next case the lack of pool streams does.
         t.WaterByte(4, 4, kWaterTestByte).Cover(17, 17, 19, 19, 128);
       },
       true, true, true, true, 4, 4},
      {"an empty pool gives the shared quad",
       [](fixtures::TerrainBuilder& t) {
         t.WaterByte(4, 4, kWaterTestByte).Cover(17, 17, 19, 19, 128);
       },
       false, false, true, true, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_ = fixtures::TerrainBuilder(64, 64, 16);
    c.shape(terrain_);
    Start(c.pools);
    layer_.BuildBlock(1, 1, c.far);
    const BlockWaterMesh* mesh = layer_.Block(1, 1);
    EXPECT_EQ(mesh->vertices != nullptr, c.built);
    // Requiring c.built keeps an unbuilt block, whose vertices are null, from counting as shared
    // should the quad's pointer be null too.
    EXPECT_EQ(mesh->vertices == layer_.SharedQuadVertices() && c.built, c.shared);
    if (c.built) {
      EXPECT_EQ(mesh->vertexCount, c.vertices);
      EXPECT_EQ(mesh->indexCount, c.indices);
    }
    if (c.built && c.shared) {
      EXPECT_EQ(mesh->indices, layer_.SharedQuadIndices());
      // Taking the shared quad must not use up a pooled index stream. An inactive pool counts as
      // zero used and is not queried.
      EXPECT_EQ(indexPool_.IsActive() ? indexPool_.UsedCount(0) : 0u, 0u);
    }
    // Everything is released before the next case so that no stream or pool plan carries over; the
    // layer lets go before the pools and the field. TearDown then repeats some of these calls on
    // objects already released.
    layer_.Destroy();
    vertexPool_.Release();
    indexPool_.Release();
    field_.Release();
  }
}

TEST_F(WaterSurfaceLayerTest, TheWhollyCoveredSquareSpansTheSquare) {
  terrain_.WaterByte(4, 4, kWaterTestByte).Cover(16, 16, 20, 20, 255);
  Start();
  layer_.BuildBlock(1, 1, false);
  const auto v = StreamContents<WaterVertex>(layer_.Block(1, 1)->vertices, 4);
  EXPECT_FLOAT_EQ(v[0].x, 40.0f);
  EXPECT_FLOAT_EQ(v[3].x, 50.0f);
  EXPECT_FLOAT_EQ(v[3].z, 50.0f);
  EXPECT_EQ(v[2].colour, 0xFFFFFFFFu);
}

TEST_F(WaterSurfaceLayerTest, FloodedBlocksHaveTheSharedIndicesFromTheStartAndDrawAtTheirLevel) {
  terrain_.BlockWater(2, 1, kWaterTestByte, 255);
  Start();
  const BlockWaterMesh* mesh = layer_.Block(2, 1);
  // A flooded block has its indices from Init, but its vertices stay null until BuildBlock.
  EXPECT_EQ(mesh->vertices, nullptr);
  EXPECT_EQ(mesh->indices, layer_.SharedQuadIndices());
  const auto quad = StreamContents<WaterVertex>(layer_.SharedQuadVertices(), 4);
  // The shared quad is in block space, from 0 to 16 x 2.5 = 40. One quad serves blocks at
  // different places and levels because the world matrix moves it.
  EXPECT_FLOAT_EQ(quad[3].x, 40.0f);
  EXPECT_FLOAT_EQ(quad[3].z, 40.0f);
  EXPECT_EQ(StreamContents<std::uint16_t>(layer_.SharedQuadIndices(), 4),
            (std::vector<std::uint16_t>{0, 2, 1, 3}));

  layer_.BuildBlock(2, 1, false);
  const std::size_t mark = StartLog();
  layer_.Draw(frame_);
  ASSERT_EQ(DrawsSince(Log(), mark).size(), Passes());
  EXPECT_EQ(DrawsSince(Log(), mark)[0].back(), 2u);  // one quad: two triangles
  // World matrix 0: a translation to the block's corner at its water level.
  const Vector4* rows = manager_->BoneStorage();
  // The translation sits in the w of each row: block (2, 1) starts at 2 x 40 = 80 along x and 1 x
  // 40 = 40 along z.
  EXPECT_FLOAT_EQ(rows[0].w, 80.0f);
  EXPECT_FLOAT_EQ(rows[1].w, field_.GetBlock(2, 1)->waterLevel);
  EXPECT_FLOAT_EQ(rows[2].w, 40.0f);
  EXPECT_FLOAT_EQ(rows[0].x, 1.0f);
  // The draw's states: alpha test off, blending on (source alpha over its inverse), clockwise
  // culling.
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), 2u);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[stage_shader_slot::kWater]);
}

TEST_F(WaterSurfaceLayerTest, TheSharedQuadSpansTheBlocksDepthAlongZ) {
  desc_ = terrain_.Desc();
  // Unequal cell sizes tell the axes apart: 16 x 2.5 = 40 along x and 16 x 5 = 80 along z. With
  // square cells, swapped axes would pass unnoticed.
  desc_.cellSizeZ = 5.0f;  // blocks of 40 x 80
  ASSERT_EQ(field_.Init(desc_), 1);
  ASSERT_EQ(layer_.Init(&field_, &resources_), 1);
  const auto quad = StreamContents<WaterVertex>(layer_.SharedQuadVertices(), 4);
  EXPECT_FLOAT_EQ(quad[1].x, 40.0f);
  EXPECT_FLOAT_EQ(quad[2].z, 80.0f);
  EXPECT_FLOAT_EQ(quad[3].x, 40.0f);
  EXPECT_FLOAT_EQ(quad[3].z, 80.0f);
}

TEST_F(WaterSurfaceLayerTest, TheColourIsTheWaterVectorFadedWithTheCamera) {
  PartlyCoveredSquare();
  Start();
  layer_.BuildBlock(1, 1, false);
  // The fade touches the alpha alone: 0.8 x 0.5 = 0.4, while red and green come through unchanged.
  frame_.waterVector = {0.5f, 0.25f, 1.0f, 0.8f};
  // 714.7 from its target: half way through the detail fade.
  frame_.camera.eye = {100, 714.7f, 120, 1};
  layer_.Draw(frame_);
  const float* diffuse =
      manager_->Builtin(obgl::BuiltinBlock::Material)->Slot(obgl::material_slot::cDiff).value.f;
  EXPECT_FLOAT_EQ(diffuse[0], 0.5f);
  EXPECT_FLOAT_EQ(diffuse[1], 0.25f);
  EXPECT_NEAR(diffuse[3], 0.4f, 1e-4f);
}

TEST_F(WaterSurfaceLayerTest, FreeingReturnsPoolStreamsButNeverTheSharedQuad) {
  PartlyCoveredSquare();
  terrain_.BlockWater(2, 2, kWaterTestByte, 255);
  Start();
  layer_.BuildBlock(1, 1, false);
  layer_.BuildBlock(2, 2, false);
  // Two blocks are built but one stream of each kind is in use, since flooded block (2, 2) borrows
  // the shared quad.
  EXPECT_EQ(vertexPool_.UsedCount(0), 1u);
  EXPECT_EQ(indexPool_.UsedCount(0), 1u);
  layer_.FreeBlock(2, 2);
  EXPECT_EQ(layer_.Block(2, 2)->vertices, nullptr);
  // Freeing clears the vertex pointer but leaves a flooded block's count at 4, so a count alone
  // does not show that a block is built.
  EXPECT_EQ(layer_.Block(2, 2)->vertexCount, 4u);
  EXPECT_EQ(vertexPool_.UsedCount(0), 1u);
  layer_.FreeAllBlocks();
  EXPECT_EQ(vertexPool_.UsedCount(0), 0u);
  EXPECT_EQ(indexPool_.UsedCount(0), 0u);
  EXPECT_EQ(layer_.Block(1, 1)->indices, nullptr);
  EXPECT_EQ(layer_.Block(1, 1)->indexCount, 0u);
  // Built again, it takes the pools' streams again; setting the layer up again gives them back.
  layer_.BuildBlock(1, 1, false);
  EXPECT_EQ(layer_.Block(1, 1)->vertexCount, 64u);
  ASSERT_EQ(layer_.Init(&field_, &resources_), 1);
  EXPECT_EQ(vertexPool_.UsedCount(0), 0u);
  EXPECT_EQ(layer_.Block(1, 1)->vertices, nullptr);
}

// Sizes are rounded up to steps of 256 elements: 1000 x 16 = 16000 bytes becomes 16384, and 94 x 2
// = 188 becomes 512. From one count to the next smaller the size drops by at most one step, so
// beside 1000 the two counts of 10 get 12288 and 8192 rather than 4096. Classes come out in
// ascending size.
TEST(WaterPoolPlan, ClassesStepDownFromTheLargestCount) {
  struct Case {
    std::vector<std::uint32_t> counts;
    std::uint32_t elementBytes;
    std::vector<StreamGroupSize> classes;
  };
  const Case cases[] = {
      {{1000}, 16, {{16384, 1}}},
      {{10, 1000, 10}, 16, {{8192, 1}, {12288, 1}, {16384, 1}}},
      {{300, 290, 10}, 16, {{4096, 1}, {8192, 2}}},
      {{94}, 2, {{512, 1}}},
      {{1000, 600}, 2, {{1536, 1}, {2048, 1}}},
      {{}, 16, {}},
  };
  for (const Case& c : cases) {
    const std::vector<StreamGroupSize> got = PlanStreamClasses(c.counts, c.elementBytes);
    ASSERT_EQ(got.size(), c.classes.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].byteSize, c.classes[k].byteSize) << k;
      EXPECT_EQ(got[k].count, c.classes[k].count) << k;
    }
  }
}

// The 4096 classes add up to 2 + 3 = 5 streams, and the result is sorted by size across both
// lists.
TEST(WaterPoolPlan, EqualClassesOfBothTerrainsMerge) {
  const std::vector<StreamGroupSize> merged =
      MergePoolClasses({{4096, 2}, {8192, 1}}, {{1024, 1}, {4096, 3}});
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].byteSize, 1024u);
  EXPECT_EQ(merged[1].count, 5u);
  EXPECT_EQ(merged[2].byteSize, 8192u);
}

TEST_F(WaterSurfaceLayerTest, PlanningCountsEveryBlockThatIsNotWhollyCovered) {
  PartlyCoveredSquare();
  // Square 12 lies in block 12 / 4 = 3. Both blocks need the same sizes, so each plan is one class
  // of two streams, found without building any block.
  PartlyCoveredSquare(12, 12);  // block (3, 3)
  desc_ = terrain_.Desc();
  ASSERT_EQ(field_.Init(desc_), 1);
  ASSERT_EQ(layer_.Init(&field_, &resources_), 1);
  std::vector<StreamGroupSize> vertexClasses;
  std::vector<StreamGroupSize> indexClasses;
  layer_.PlanPoolSizes(&vertexClasses, &indexClasses);
  ASSERT_EQ(vertexClasses.size(), 1u);
  EXPECT_EQ(vertexClasses[0].byteSize, 4096u);
  EXPECT_EQ(vertexClasses[0].count, 2u);
  ASSERT_EQ(indexClasses.size(), 1u);
  EXPECT_EQ(indexClasses[0].byteSize, 512u);
  EXPECT_EQ(indexClasses[0].count, 2u);
}

TEST_F(WaterSurfaceLayerTest, WhollyCoveredBlocksAreLeftOutOfThePlan) {
  terrain_ = fixtures::TerrainBuilder(32, 32, 16);
  for (std::uint32_t b = 0; b < 4; ++b) terrain_.BlockWater(b % 2, b / 2, kWaterTestByte, 255);
  desc_ = terrain_.Desc();
  ASSERT_EQ(field_.Init(desc_), 1);
  ASSERT_EQ(layer_.Init(&field_, &resources_), 1);
  // The lists start with a dummy entry to show that planning replaces their contents instead of
  // appending.
  std::vector<StreamGroupSize> vertexClasses{{1, 1}};
  std::vector<StreamGroupSize> indexClasses{{1, 1}};
  layer_.PlanPoolSizes(&vertexClasses, &indexClasses);
  EXPECT_TRUE(vertexClasses.empty());
  EXPECT_TRUE(indexClasses.empty());
}

TEST_F(WaterSurfaceLayerTest, AResetReleasesAndRemakesTheStreamsAndTheNextFrameDrawsTheSame) {
  PartlyCoveredSquare();
  terrain_.BlockWater(2, 2, kWaterTestByte, 255);
  Start();
  layer_.BuildBlock(1, 1, false);
  layer_.BuildBlock(2, 2, false);
  std::size_t mark = StartLog();
  layer_.Draw(frame_);
  const auto before = DrawsSince(Log(), mark);
  ASSERT_EQ(before.size(), 2 * Passes());

  // The layer drops its pointers before the other listeners are told of the loss; on the way back
  // the order is reversed, and the layer restores last.
  layer_.InvalidateDeviceObjects();
  NotifyInvalidate3DEnv(0);
  EXPECT_EQ(layer_.Block(1, 1)->vertices, nullptr);
  EXPECT_EQ(layer_.SharedQuadVertices(), nullptr);
  mark = StartLog();
  // Drawing between loss and restore is allowed and issues nothing.
  layer_.Draw(frame_);
  EXPECT_TRUE(DrawsSince(Log(), mark).empty());

  mark = StartLog();
  NotifyRestore3DEnv(device_);
  layer_.RestoreDeviceObjects();
  // Every stream of the pools once, and the shared quad's two.
  auto streams = [](const auto& pool) {
    std::uint32_t n = 0;
    for (std::uint32_t g = 0; g < pool.GroupCount(); ++g) {
      // StreamAt gives null past a group's last stream, which ends the count for that group.
      for (std::uint32_t j = 0; pool.StreamAt(g, j) != nullptr; ++j) ++n;
    }
    return n;
  };
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateVertexBuffer), streams(vertexPool_) + 1);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateIndexBuffer), streams(indexPool_) + 1);
  // The blocks come back into view.
  layer_.BuildBlock(1, 1, false);
  layer_.BuildBlock(2, 2, false);
  mark = StartLog();
  layer_.Draw(frame_);
  // The logged draws hold only the operation and its numbers, no resource identities, so frames
  // drawn from remade streams can be compared directly.
  EXPECT_EQ(DrawsSince(Log(), mark), before);
}

}  // namespace
