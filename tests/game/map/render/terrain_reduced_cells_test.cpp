// The reduced-detail cells on the recording device: streams from the pool's classes and back,
// an exhausted pool, the fallback quad drawn at its cell's place, and the cells' textures by
// texture id and by cell number.
#include "game/map/render/terrain_reduced_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_shader_library.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/game/map/render/terrain_cells_test_support.h"

namespace {

using terrain_cells_test::MaterialDouble;
using terrain_cells_test::ReadStream;

// Runs the reduced cells against a device that logs its calls, over a field of two by two cells of
// 32 quads. SetUp prepares the field and a stream pool but leaves cells_ without Init, so a test
// chooses the role or a field of its own. Tests then build cells or give them the fallback quad,
// and compare records, stream contents and logged draws with what the free builder functions
// return for the same input. A test that expects draws first puts a shader into slot 1 of
// materials_, which TearDown releases.
class ReducedCells : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    terrain_.PlanarSlope(10, 1, 1);
    desc_ = terrain_.Desc();
    ASSERT_EQ(field_.Init(desc_), 1);
    const auto classes = terrain_cells_test::ReducedPoolClasses(32, 32, 2);
    ASSERT_TRUE(pool_.Setup(std::uint32_t(classes.size()), classes.data()));
  }
  // The order matters: the cells go first, while the pool their streams return to is still set up,
  // and contexts go before textures because their records point into the textures. Tests with a
  // local field have already released cells_, so Release has to bear a second call.
  void TearDown() override {
    cells_.Release();
    device_->UnbindAll();
    pool_.Release();
    for (obgl::CDX9TexContext* context : contexts_) context->Release();
    for (obgl::CDX9Texture* texture : textures_) texture->Release();
    if (obgl::CShader* shader = materials_.shaders[1]) {
      shader->ReleaseTextureArray();
      shader->Release();
    }
    field_.Release();
    ShaderTest::TearDown();
  }
  // A context of `count` device textures.
  obgl::CDX9TexContext* Textures(std::uint32_t count) {
    obgl::CDX9TexContext* context = device_->CreateTexContext(count, 0, 0);
    EXPECT_NE(context, nullptr);
    for (std::uint32_t i = 0; context != nullptr && i < count; ++i) {
      textures_.push_back(device_->CreateTexture(4, 4, 1, 1, 0, 0));
      // The context keeps a pointer to a record inside the texture. textures_ holds pointers, so
      // its growth moves no record already handed out.
      context->Records()[i] = &textures_.back()->Record();
    }
    contexts_.push_back(context);
    return context;
  }
  void Init(TerrainRole role = TerrainRole::kMain) {
    ASSERT_EQ(cells_.Init(field_, materials_, pool_, kReducedLevelCount, role), 1);
  }

  fixtures::TerrainBuilder terrain_{64, 64, 32};
  TerrainDesc desc_;
  CTerrainHeightField field_;
  CTerrainBufferPool pool_;
  MaterialDouble materials_;
  CTerrainReducedCells cells_;
  std::vector<obgl::CDX9TexContext*> contexts_;
  std::vector<obgl::CDX9Texture*> textures_;
};

// Takes one cell through build and release at three levels. The step is 1 << state: state 1 has
// step 2, so 32 / 2 = 16 quads a side and 17 x 17 = 289 grid vertices, and four skirts of 17 add
// 68, which makes 357. States 2 and 4 give 117 and 21 in the same way, and the smaller streams
// come from lower pool classes.
TEST_F(ReducedCells, ACellTakesAStreamOfItsStepsClassAndReleasingGivesItBack) {
  Init();
  ASSERT_EQ(cells_.Columns(), 2u);
  ASSERT_EQ(cells_.Rows(), 2u);
  for (std::uint32_t level = 0; level < kReducedLevelCount; ++level) {
    const ReducedCellShape shape = ReducedCellShapeOf(32, 32, 1u << level);
    // count covers just the strip with every skirt. The index stream also holds the strips of the
    // other skirt sets, so its length is checked against the sum of counts.
    EXPECT_EQ(cells_.Strip(level).count, shape.stripIndices) << level;
    // The strip of every skirt set, one after another.
    std::uint32_t total = 0;
    for (const std::uint32_t count : cells_.Strip(level).counts) total += count;
    EXPECT_EQ(cells_.Strip(level).indices->IndexCount(), std::int32_t(total));
  }
  struct Case {
    std::uint32_t state, vertices, poolClass;
  };
  for (const Case& c : {Case{1, 17 * 17 + 4 * 17, 4}, Case{2, 9 * 9 + 36, 3}, Case{4, 9 + 12, 1}}) {
    SCOPED_TRACE(c.state);
    cells_.BuildCell(1, 0, c.state, 0);
    const CTerrainReducedCells::CellRecord* record = cells_.Cell(1, 0);
    ASSERT_NE(record->vertices, nullptr);
    EXPECT_EQ(record->vertexCount, c.vertices);
    EXPECT_EQ(record->level, c.state);
    EXPECT_EQ(record->indices, cells_.Strip(c.state).indices);
    EXPECT_EQ(record->indexCount, cells_.Strip(c.state).count);
    EXPECT_EQ(pool_.UsedCount(c.poolClass), 1u);
    // The stream holds the cell's vertex bytes.
    std::vector<TerrainCellVertex> want(c.vertices);
    ASSERT_EQ(BuildReducedCellVertices(field_, 1, 0, 1u << c.state, 0, want), c.vertices);
    const auto got = ReadStream<TerrainCellVertex>(record->vertices, c.vertices);
    EXPECT_EQ(std::memcmp(got.data(), want.data(), c.vertices * sizeof(TerrainCellVertex)), 0);
    cells_.ReleaseCell(1, 0);
    EXPECT_EQ(pool_.UsedCount(c.poolClass), 0u);
    EXPECT_EQ(record->vertices, nullptr);
    // A released cell is told by its null stream and this level, not by vertexCount, which still
    // reads 357 after state 1.
    EXPECT_EQ(record->level, kReducedCellNotBuilt);
    EXPECT_EQ(record->vertexCount, c.vertices);  // left as it was
  }
}

// By the vertex count of the test above, such a cell has 81 x 81 + 4 x 81 = 6,885 vertices, still
// within reach of 16-bit indices. The whole strip is read back, so a stream cut short would show.
TEST_F(ReducedCells, SharedStripsOfLargeCellsAreBuiltWhole) {
  // Cells of 80 x 80 quads: the full-resolution strip takes 13,774 indices, 27,548 bytes.
  fixtures::TerrainBuilder large(80, 80, 80);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(large.Desc()), 1);
  ASSERT_EQ(cells_.Init(field, materials_, pool_, kReducedLevelCount, TerrainRole::kMain), 1);
  const ReducedCellShape shape = ReducedCellShapeOf(80, 80, 1);
  ASSERT_EQ(shape.stripIndices, 13774u);
  ASSERT_EQ(cells_.Strip(0).count, 13774u);
  std::vector<std::uint16_t> want(shape.stripIndices);
  ASSERT_EQ(BuildReducedStrip(shape, want), 13774u);
  // Reading from the start of the stream works because the set with every skirt is stored first,
  // at offset 0.
  EXPECT_EQ(ReadStream<std::uint16_t>(cells_.Strip(0).indices, 13774), want);
  // cells_ works on the local field, which is gone before TearDown runs, so the cells are released
  // here first.
  cells_.Release();
  field.Release();
}

// A meshed cell leaves out its skirts towards meshed neighbours of its own level (their borders
// share every vertex) and keeps them towards another level, a fallback quad, an unbuilt cell
// and the field's edge; each cell's draw starts at its skirt set's strip in the level's stream.
TEST_F(ReducedCells, ACellDrawsNoSkirtTowardsAMeshedNeighbourOfItsLevel) {
  fixtures::TerrainBuilder wide(96, 64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(wide.Desc()), 1);
  ASSERT_EQ(cells_.Init(field, materials_, pool_, kReducedLevelCount, TerrainRole::kMain), 1);
  materials_.shaders[1] =
      Make<obgl::CStaticIlluminationShader>(fixtures::TerrainCellShaderLibrary());
  ASSERT_NE(materials_.shaders[1], nullptr);
  // Row 0: level 2, level 2, level 3; row 1: level 2, a fallback quad of level 2, unbuilt.
  cells_.BuildCell(0, 0, 2, 0);
  cells_.BuildCell(1, 0, 2, 0);
  cells_.BuildCell(2, 0, 3, 0);
  cells_.BuildCell(0, 1, 2, 0);
  cells_.UseFallbackQuad(1, 1, 2);
  struct Case {
    std::uint32_t column, row, skirts;
  };
  // (0, 0) meets a level 2 mesh on both far sides and drops both skirts. (1, 0) drops only the one
  // towards (0, 0): its far X neighbour is level 3, and its far Z neighbour is recorded as level 2
  // but is a quad without a mesh. (2, 0) differs in level from (1, 0) and has an unbuilt cell
  // behind it, so it keeps all four. The quad itself reports every skirt.
  const Case cases[] = {
      {0, 0, kReducedAllSkirts & ~kReducedSkirtFarX & ~kReducedSkirtFarZ},
      {1, 0, kReducedAllSkirts & ~kReducedSkirtNearX},
      {2, 0, kReducedAllSkirts},
      {0, 1, kReducedAllSkirts & ~kReducedSkirtNearZ},
      {1, 1, kReducedAllSkirts},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cells_.SkirtsNeeded(c.column, c.row), c.skirts) << c.column << ", " << c.row;

  // The level's stream holds every skirt set's strip where its entry says.
  const ReducedCellShape shape = ReducedCellShapeOf(32, 32, 4);
  const CTerrainReducedCells::SharedStrip& strip = cells_.Strip(2);
  EXPECT_EQ(strip.first[kReducedAllSkirts], 0u);
  EXPECT_EQ(strip.count, shape.stripIndices);
  std::uint32_t total = 0;
  for (std::uint32_t set = 0; set < kReducedSkirtSets; ++set) total += strip.counts[set];
  const std::vector<std::uint16_t> stream = ReadStream<std::uint16_t>(strip.indices, total);
  for (std::uint32_t set = 0; set < kReducedSkirtSets; ++set) {
    // Sized for the strip with every skirt, then cut to the length the builder reports, since a
    // set with fewer skirts needs fewer indices.
    std::vector<std::uint16_t> want(shape.stripIndices);
    want.resize(BuildReducedStrip(shape, want, set));
    ASSERT_EQ(strip.counts[set], want.size()) << set;
    // Fatal, because the comparison below would otherwise read past the end of the stream.
    ASSERT_LE(strip.first[set] + want.size(), stream.size()) << set;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), stream.begin() + strip.first[set])) << set;
  }

  StageFrameState frame;
  Log().SetEnabled(true);
  const std::size_t mark = Log().Mark();
  cells_.Draw(frame);
  std::vector<gfx9::Call> draws;
  for (const gfx9::Call& call : Log().CallsSince(mark))
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) draws.push_back(call);
  // Row by row: (0, 0), (1, 0), (2, 0), (0, 1), the fallback quad (1, 1).
  ASSERT_EQ(draws.size(), 5u);
  const std::uint32_t first00 = strip.first[cases[0].skirts];
  // Argument 4 is the start index and argument 5 the primitive count; a strip of n indices makes n
  // - 2 triangles. A cell thus selects its skirt set by a range of the shared stream and needs no
  // indices of its own.
  EXPECT_EQ(draws[0].Arg(4), first00) << draws[0].ToString();
  EXPECT_EQ(draws[0].Arg(5), strip.counts[cases[0].skirts] - 2) << draws[0].ToString();
  EXPECT_EQ(draws[2].Arg(4), 0u);
  EXPECT_EQ(draws[2].Arg(5), cells_.Strip(3).count - 2);
  EXPECT_EQ(draws[4].Arg(4), 0u);
  EXPECT_EQ(draws[4].Arg(5), 2u);
  cells_.Release();
  field.Release();
}

// A cell that gets no stream still records the level asked for. A level other than
// kReducedCellNotBuilt therefore doesn't prove that there is anything to draw; the null vertices
// show it.
TEST_F(ReducedCells, AnExhaustedPoolLeavesTheCellWithoutVerticesAndUndrawn) {
  Init();
  materials_.shaders[1] =
      Make<obgl::CStaticIlluminationShader>(fixtures::TerrainCellShaderLibrary());
  ASSERT_NE(materials_.shaders[1], nullptr);
  // Two streams in the class of step 1 and no larger class with streams: the third state-1
  // cell finds none.
  for (std::uint32_t k = 0; k < 3; ++k) cells_.BuildCell(k % 2, k / 2, 1, 0);
  EXPECT_EQ(pool_.UsedCount(4), 2u);
  const CTerrainReducedCells::CellRecord* starved = cells_.Cell(0, 1);
  EXPECT_EQ(starved->vertices, nullptr);
  EXPECT_EQ(starved->vertexCount, 0u);
  EXPECT_EQ(starved->level, 1u);
  StageFrameState frame;
  const std::size_t mark = [&] {
    Log().SetEnabled(true);
    return Log().Mark();
  }();
  cells_.Draw(frame);
  std::size_t draws = 0;
  for (const gfx9::Call& call : Log().CallsSince(mark))
    draws += call.op == gfx9::Op::kDrawIndexedPrimitive ? 1 : 0;
  EXPECT_EQ(draws, 2u);
}

// The quad's streams belong to cells_ and are only lent to a cell's record. Its place must
// therefore come from the world matrix, and giving the quad up must leave the pool's counts alone.
TEST_F(ReducedCells, AnIdZeroCellInModeZeroDrawsTheFallbackQuadAtItsPlace) {
  Init();
  materials_.shaders[1] =
      Make<obgl::CStaticIlluminationShader>(fixtures::TerrainCellShaderLibrary());
  ASSERT_NE(materials_.shaders[1], nullptr);
  cells_.UseFallbackQuad(1, 1, 3);
  const CTerrainReducedCells::CellRecord* record = cells_.Cell(1, 1);
  EXPECT_EQ(record->vertices, cells_.FallbackVertices());
  EXPECT_EQ(record->indices, cells_.FallbackIndices());
  EXPECT_EQ(record->vertexCount, 4u);
  EXPECT_EQ(record->indexCount, 4u);
  EXPECT_EQ(record->level, 3u);

  StageFrameState frame;
  Log().SetEnabled(true);
  const std::size_t mark = Log().Mark();
  cells_.Draw(frame);
  std::vector<gfx9::Call> draws;
  std::vector<gfx9::Call> streams;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) draws.push_back(call);
    if (call.op == gfx9::Op::kSetStreamSource) streams.push_back(call);
  }
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Arg(3), 4u);                         // vertex count
  EXPECT_EQ(draws[0].Arg(5), 2u) << draws[0].ToString();  // two triangles
  ASSERT_FALSE(streams.empty());
  EXPECT_EQ(streams.back().Arg(3), sizeof(TerrainCellVertex));
  // World matrix 0 of the draw: the translation (CW x sx x j, 0, CH x sz x i).
  const Vector4* rows = manager_->BoneStorage();
  EXPECT_FLOAT_EQ(rows[0].w, 32 * 2.5f);
  EXPECT_FLOAT_EQ(rows[1].w, 0.0f);
  EXPECT_FLOAT_EQ(rows[2].w, 32 * 2.5f);

  // Neither clearing nor releasing a fallback cell touches the pool.
  const CTerrainReducedCells::CellRecord* built = nullptr;
  // Level 2 takes a stream of class 3, so the pool has a count that a mistaken return of the quad
  // could disturb.
  cells_.BuildCell(0, 0, 2, 0);
  built = cells_.Cell(0, 0);
  ASSERT_NE(built->vertices, nullptr);
  cells_.ReleaseCell(1, 1);
  EXPECT_EQ(pool_.UsedCount(3), 1u);
  cells_.UseFallbackQuad(1, 1, 3);
  cells_.ClearCell(1, 1);
  EXPECT_EQ(record->vertices, nullptr);
  EXPECT_EQ(record->level, kReducedCellNotBuilt);
  EXPECT_EQ(pool_.UsedCount(3), 1u);
  EXPECT_EQ(built->vertices, pool_.StreamAt(3, 0));
}

// An id picks a record from the tile list in the main role and from the season E list in the
// second; id 0 takes the season B texture in both. An id at or past the list's count leaves the
// slot null: five tiles have no record 5 or 7, while eight textures have both.
TEST_F(ReducedCells, CellTexturesFollowTheTextureIdOrTheCellNumber) {
  obgl::CDX9TexContext* tiles = Textures(5);
  obgl::CDX9TexContext* plain = Textures(1);
  obgl::CDX9TexContext* ground = Textures(5);
  obgl::CDX9TexContext* second = Textures(8);
  obgl::CDX9TexContext* overlay = Textures(3);
  materials_.Set(TerrainTextureSet::kTileTextures, tiles);
  materials_.Set(TerrainTextureSet::kSeasonTexturesB, plain);
  materials_.Set(TerrainTextureSet::kSeasonTexturesE, second);
  materials_.Set(TerrainTextureSet::kGroundTextures, ground);
  // Cells row-major: ids 0, 2, 5 (the tile list's count), 7.
  const std::uint16_t ids[4] = {0, 2, 5, 7};
  // The field was initialised in SetUp, before this write, so the ids have to reach the cells from
  // this array and not from a copy made then.
  std::copy(std::begin(ids), std::end(ids), desc_.extra);
  const auto slot = [&](std::uint32_t cell, std::int32_t s) {
    return cells_.Cell(cell % 2, cell / 2)->textures->Record(s);
  };
  struct Case {
    TerrainRole role;
    obgl::CDX9TexContext* list;
    std::array<obgl::S_DX9_GD_TEX_RECORD*, 4> colour;
  };
  const Case cases[] = {
      {TerrainRole::kMain, tiles, {plain->Record(0), tiles->Record(2), nullptr, nullptr}},
      {TerrainRole::kSecond,
       second,
       {plain->Record(0), second->Record(2), second->Record(5), second->Record(7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.role));
    // The second round calls Init on cells still set up from the first, with no Release between.
    Init(c.role);
    cells_.BindCellTextures();
    for (std::uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(slot(k, 0), c.colour[k]) << k;
      EXPECT_EQ(slot(k, 1), ground->Record(1)) << k;
      EXPECT_EQ(slot(k, 2), nullptr) << k;
      EXPECT_EQ(slot(k, 3), ground->Record(3)) << k;
    }
  }
  // The field battle's binding by cell number; the overlay has three textures.
  EXPECT_EQ(cells_.Cell(0, 0)->textures->Record(0), plain->Record(0));
  cells_.BindCellTexturesByIndex();
  EXPECT_EQ(slot(0, 0), plain->Record(0));  // no overlay yet: nothing changes
  materials_.Set(TerrainTextureSet::kBattleOverlay, overlay);
  cells_.BindCellTexturesByIndex();
  // Cell 3 lies past the overlay's records 0 to 2, so its slot is compared with what Record
  // returns for an index out of range.
  for (std::uint32_t k = 0; k < 4; ++k) EXPECT_EQ(slot(k, 0), overlay->Record(std::int32_t(k)));
  // A missing set binds nothing.
  materials_.Set(TerrainTextureSet::kSeasonTexturesB, nullptr);
  // Cell 1 has id 2 and would draw on the season E list, which is still set. It keeps the
  // overlay's texture, so a missing season B set holds back cells with other ids too.
  cells_.BindCellTextures();
  EXPECT_EQ(slot(1, 0), overlay->Record(1));
}

}  // namespace
