// The full-detail terrain cells on the recording device, over a 64 x 64-quad terrain of
// 32 x 32-quad cells: the bytes of the three vertex streams, the shared and the cells' own
// strips, the empty overlay layers, the draws of the two passes, the pools' buffers coming
// back, running out and re-created after a device loss, and the strip of a cell past the old
// fixed staging size.
#include "game/map/render/terrain_detail_cells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_fixture.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/terrain/terrain_height_field.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

// Builds cells from a small terrain with hand-placed tiles, overlays and one flipped quad, then
// checks the result by locking the streams and by reading the device's call log. SetUpPools,
// BuildTerrain and InitCells prepare a test in that order, and BuildCell or BuildAll then fills
// cells from the pools. Tests choose the pool counts themselves, which lets them provoke
// exhaustion. Expected strip lengths follow one rule: n quads need 4n indices plus 2 for each join
// between neighbours, or 6n - 2.
constexpr std::uint16_t kQuadFlipped = 0x40;
constexpr std::uint16_t kQuadLayer1 = 0x100;
constexpr std::uint16_t kQuadLayer3 = 0x400;

// Copies count elements from the start of the stream and unlocks it before returning, so callers
// compare a private copy. The stream must not be null and must hold at least count elements of T.
template <class T, class Stream>
std::vector<T> CellStreamContents(Stream* stream, std::size_t count) {
  std::vector<T> out(count);
  const void* data = stream->Lock(0);
  std::memcpy(out.data(), data, count * sizeof(T));
  stream->Unlock();
  return out;
}

// The first tile id whose atlas rectangle is not empty.
std::uint16_t SomeAtlasTile(std::uint16_t from) {
  // The search starts at from itself, so passing the previous result plus one gives a different
  // tile. A result of 0 is ambiguous: it is either tile 0 or no match.
  for (std::uint32_t id = from; id < kAtlasTiles; ++id) {
    const AtlasEntry& r = TerrainAtlas().tableA[id];
    if (r.u1 > r.u0 && r.v1 > r.v0) return static_cast<std::uint16_t>(id);
  }
  return 0;
}

// Bit 0 of the corner picks u and bit 1 picks v, so corner 2 is (u0, v1). The values go through
// FloatToHalf because the streams store half floats, and the tests compare their exact bits.
std::array<std::uint16_t, 2> AtlasCornerHalves(const AtlasEntry& r, std::uint32_t corner) {
  return {FloatToHalf(corner & 1 ? r.u1 : r.u0), FloatToHalf(corner & 2 ? r.v1 : r.v0)};
}

class TerrainDetailCellsTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.shaders[kDetailCellShaderSlot] =
        Make<obgl::CStaticIlluminationShader>(fixtures::TerrainCellShaderLibrary());
    ASSERT_NE(resources_.shaders[kDetailCellShaderSlot], nullptr);
    ground_ = device_->CreateTexContext(3, 0, 0);
    ASSERT_NE(ground_, nullptr);
    for (std::uint32_t i = 0; i < 3; ++i) {
      owned_.push_back(device_->CreateTexture(4, 4, 1, 1, 0, 0));
      // The context receives pointers to records inside the textures, so owned_ keeps the textures
      // until the context has been released.
      ground_->Records()[i] = &owned_.back()->Record();
    }
    resources_.groundTextures = ground_;
  }
  // The cells return their buffers before the pools go, and the device drops its bindings before
  // anything it may have bound is released. The ground context is released before the textures
  // whose records it points to.
  void TearDown() override {
    cells_.Teardown();
    vertexPool_.Release();
    indexPool_.Release();
    device_->UnbindAll();
    obgl::CShader* shader = resources_.shaders[kDetailCellShaderSlot];
    if (shader != nullptr) {
      shader->ReleaseTextureArray();
      shader->Release();
    }
    if (ground_ != nullptr) ground_->Release();
    for (obgl::CDX9Texture* texture : owned_) texture->Release();
    field_.Release();
    ShaderTest::TearDown();
  }

  // The pools of the full-detail cells with the classes' sizes, geometryBuffers geometry
  // buffers and an index pool of indexStreams.
  void SetUpPools(std::uint32_t cell, std::uint32_t geometryBuffers = 8,
                  std::uint32_t indexStreams = 16) {
    // Only the counts are changed; the element sizes stay as the helper computed them for this
    // cell size. Class 2 holds the geometry, one buffer for each built cell, so the default of 8
    // is enough for the four cells.
    auto classes = FullDetailPoolClasses(cell, cell);
    classes[0].count = 8;
    classes[1].count = 16;
    classes[2].count = geometryBuffers;
    ASSERT_TRUE(vertexPool_.Setup(3, classes.data()));
    StreamGroupSize index = TerrainIndexPoolClass(cell, cell);
    index.count = indexStreams;
    ASSERT_TRUE(indexPool_.Setup(1, &index));
  }

  // Origin (10, 20), heights and vectors at a few vertices; after the field's own tiling,
  // every quad gets tile A on its base layer and no flags, then the overlays and the flip:
  // layer 1 on quads (5, 0), (7, 0) and (8, 1) of cells (0, 0) and (1, 1); layer 3 on (2, 0)
  // and (3, 0) of cell (0, 0) and (4, 4) of cell (1, 0); quad (1, 0) of cell (1, 1) flipped.
  void BuildTerrain() {
    terrain_.Origin(10.0f, 20.0f);
    TerrainVertex& v = terrain_.Vertex(40, 10);
    v.height = 100;
    const std::uint8_t bytes[6] = {255, 0, 200, 128, 255, 0};
    std::memcpy(v.stageBytes, bytes, 6);
    // Has to come before the loops below, since the field's own tiling would replace the tiles
    // written there. Cells built later still see those writes, because the field reads the
    // builder's storage.
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    tileA_ = SomeAtlasTile(0);
    tileB_ = SomeAtlasTile(tileA_ + 1);
    tileC_ = SomeAtlasTile(tileB_ + 1);
    for (TerrainCell& c : terrain_.Cells()) c = TerrainCell{0, tileA_, {}, {}, 0, 0};
    // Using the same offset for x and z reaches only the two cells on the diagonal, (0, 0) and (1,
    // 1).
    for (std::uint32_t x0 : {0u, 32u}) {
      const std::uint32_t z0 = x0;
      for (auto [qx, qz] : {std::pair{5u, 0u}, {7u, 0u}, {8u, 1u}}) {
        TerrainCell& c = terrain_.Cell(x0 + qx, z0 + qz);
        c.flags |= kQuadLayer1;
        // Layer k keeps its tile and mask variant at index k - 1, so layer 1 uses slot 0 here and
        // layer 3 uses slot 2 below.
        c.layerTile[0] = tileB_;
        c.layerVariant[0] = 5;
      }
    }
    for (auto [x, z] : {std::pair{2u, 0u}, {3u, 0u}, {36u, 4u}}) {
      TerrainCell& c = terrain_.Cell(x, z);
      c.flags |= kQuadLayer3;
      c.layerTile[2] = tileC_;
      c.layerVariant[2] = 9;
    }
    terrain_.Cell(33, 32).flags |= kQuadFlipped;
  }

  // Needs the field and the pools to be set up already. A failed assertion returns only from this
  // helper, not from the calling test.
  void InitCells() { ASSERT_EQ(cells_.Init(field_, resources_), 1); }

  void BuildAll() {
    for (std::uint32_t r = 0; r < 2; ++r)
      for (std::uint32_t c = 0; c < 2; ++c) cells_.BuildCell(c, r, 0);
  }

  fixtures::TerrainBuilder terrain_{64, 64, 32};
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
  CTerrainBufferPool vertexPool_;
  CIndexStreamPool indexPool_;
  // Follows the pools in declaration order, so it is destroyed before them.
  CTerrainDetailCells cells_{vertexPool_, indexPool_};
  obgl::CDX9TexContext* ground_ = nullptr;
  std::vector<obgl::CDX9Texture*> owned_;
  std::uint16_t tileA_ = 0, tileB_ = 0, tileC_ = 0;
};

// One vertex of one cell with its expected contents. The halves are given as bit patterns, so a
// change from truncation to rounding shows up.
struct GeometryCase {
  const char* name;
  std::int32_t mapMode;
  std::uint32_t cellColumn, cellRow;
  std::uint32_t quad, corner;  // vertex 4 x quad + corner of the cell's stream
  float position[3];
  std::uint16_t normal[4];
  std::uint16_t tangent[4];
  std::uint16_t colourMap[2];
};

TEST_F(TerrainDetailCellsTest, GeometryHoldsPositionsTruncatedHalvesAndTheClampedColourMap) {
  SetUpPools(32);
  BuildTerrain();
  InitCells();
  // Positions are compared exactly, so the product keeps this grouping; multiplying in another
  // order may round differently.
  const float height = 100.0f * (165.0f * 0.001f);
  // Halves: 1 0x3C00, -1 0xBC00; byte 200 is 0.5686 (mantissa 140.55 truncated to 0x8C), byte
  // 128 is 0.0039 (0x1C04). Colour map: 1/1536 0x1155, 0.40820313 0x3688, 1 - 1/1536 0x3BFE
  // (rounding would give 0x3BFF), 0.625 0x3900, 0.15625 0x3100, 0.125 0x3000, 33 / 64 0x3820.
  const std::vector<GeometryCase> cases = {
      {"vertex (40, 10), its stored vectors and heights",
       0,
       1,
       0,
       10 * 32 + 8,
       0,
       {110.0f, height, 45.0f},
       {0x3C00, 0xBC00, 0x388C, 0},
       {0x1C04, 0x3C00, 0xBC00, 0x3C00},
       {0x3900, 0x3100}},
      {"vertex (40, 10) as the last corner of quad (7, 9)",
       0,
       1,
       0,
       9 * 32 + 7,
       3,
       {110.0f, height, 45.0f},
       {0x3C00, 0xBC00, 0x388C, 0},
       {0x1C04, 0x3C00, 0xBC00, 0x3C00},
       {0x3900, 0x3100}},
      {"a flat vertex reads stored zeros as -1",
       0,
       1,
       0,
       0,
       1,
       {92.5f, 0.0f, 20.0f},
       {0xBC00, 0xBC00, 0xBC00, 0},
       {0xBC00, 0xBC00, 0xBC00, 0x3C00},
       {0x3820, 0x1155}},
      {"the top-left corner takes one point in map mode 0",
       0,
       0,
       0,
       8 * 32 + 8,
       0,
       {30.0f, 0.0f, 40.0f},
       {0xBC00, 0xBC00, 0xBC00, 0},
       {0xBC00, 0xBC00, 0xBC00, 0x3C00},
       {0x1155, 0x3688}},
      {"the field battle keeps the corner",
       1,
       0,
       0,
       8 * 32 + 8,
       0,
       {30.0f, 0.0f, 40.0f},
       {0xBC00, 0xBC00, 0xBC00, 0},
       {0xBC00, 0xBC00, 0xBC00, 0x3C00},
       {0x3000, 0x3000}},
      {"the far edge is clamped inside the map",
       0,
       1,
       1,
       31 * 32 + 31,
       3,
       {170.0f, 0.0f, 180.0f},
       {0xBC00, 0xBC00, 0xBC00, 0},
       {0xBC00, 0xBC00, 0xBC00, 0x3C00},
       {0x3BFE, 0x3BFE}},
  };
  // Quads are numbered row by row. Vertex (40, 10) is corner 0 of quad 10 x 32 + 8 = 328 in cell
  // (1, 0), hence stream vertex 1312, and also corner 3 of quad 295, hence 1183. With 2.5 units
  // per quad its position is x 10 + 40 x 2.5 = 110 and z 20 + 10 x 2.5 = 45, and its colour map
  // coordinates are 40 / 64 and 10 / 64.
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    cells_.BuildCell(c.cellColumn, c.cellRow, c.mapMode);
    const DetailCellRecord* cell = cells_.Cell(c.cellColumn, c.cellRow);
    ASSERT_NE(cell->geometry, nullptr);
    const auto vertices =
        CellStreamContents<DetailGeometryVertex>(cell->geometry, cells_.CellVertexCount());
    const DetailGeometryVertex& v = vertices[4 * c.quad + c.corner];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v.position[k], c.position[k]) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v.normal[k], c.normal[k]) << std::hex << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v.tangent[k], c.tangent[k]) << std::hex << k;
    for (int k = 0; k < 2; ++k) EXPECT_EQ(v.colourMap[k], c.colourMap[k]) << std::hex << k;
    // Gives the buffers back so the next case builds afresh; cell (0, 0) is built twice, under map
    // modes 0 and 1.
    cells_.ReleaseCell(c.cellColumn, c.cellRow);
  }
}

TEST_F(TerrainDetailCellsTest, LayerCoordinatesFollowEachQuadsTilesInCornerOrder) {
  SetUpPools(32);
  BuildTerrain();
  InitCells();
  cells_.BuildCell(0, 0, 0);
  const DetailCellRecord& cell = *cells_.Cell(0, 0);
  ASSERT_NE(cell.layers[0].texCoords, nullptr);
  // A full cell has 32 x 32 quads with 4 vertices each, so 4096. Overlay streams are just as long,
  // and a quad keeps the same vertex numbers in every layer.
  const auto base = CellStreamContents<DetailBaseVertex>(cell.layers[0].texCoords, 4096);
  const auto overlay = CellStreamContents<DetailOverlayVertex>(cell.layers[1].texCoords, 4096);
  const auto layer3 = CellStreamContents<DetailOverlayVertex>(cell.layers[3].texCoords, 4096);
  const TerrainAtlasTables& atlas = TerrainAtlas();
  for (std::uint32_t corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    for (std::uint32_t quad : {0u, 37u, 1023u}) {
      const DetailBaseVertex& v = base[4 * quad + corner];
      EXPECT_EQ((std::array{v.tile[0], v.tile[1]}),
                AtlasCornerHalves(atlas.tableA[tileA_], corner));
      EXPECT_EQ((std::array{v.second[0], v.second[1]}),
                AtlasCornerHalves(*atlas.TableB(tileA_), corner));
    }
    // Only quads that carry the overlay are read. 32 + 8 is quad (8, 1), the one outside the first
    // row.
    for (std::uint32_t quad : {5u, 7u, 32u + 8u}) {
      const DetailOverlayVertex& v = overlay[4 * quad + corner];
      EXPECT_EQ((std::array{v.tile[0], v.tile[1]}),
                AtlasCornerHalves(atlas.tableA[tileB_], corner));
      EXPECT_EQ((std::array{v.mask[0], v.mask[1]}), AtlasCornerHalves(*atlas.Mask(5), corner));
      EXPECT_EQ((std::array{v.second[0], v.second[1]}),
                AtlasCornerHalves(*atlas.TableB(tileB_), corner));
    }
    // Quad 3 of layer 3 occupies vertices 12 to 15. Variant 9 selects its mask, where layer 1
    // above uses variant 5.
    const DetailOverlayVertex& v = layer3[4 * 3 + corner];
    EXPECT_EQ((std::array{v.mask[0], v.mask[1]}), AtlasCornerHalves(*atlas.Mask(9), corner));
    EXPECT_EQ((std::array{v.tile[0], v.tile[1]}), AtlasCornerHalves(atlas.tableA[tileC_], corner));
  }
}

TEST_F(TerrainDetailCellsTest, CellsShareTheStandardStripUnlessAQuadIsFlipped) {
  SetUpPools(32);
  BuildTerrain();
  InitCells();
  ASSERT_NE(cells_.SharedStrip(), nullptr);
  // 1024 quads give 4096 indices and 1023 joins give 2046 more. A join repeats the last index of
  // one quad and the first of the next, as in 3, 4 between quads 0 and 1; the triangles it makes
  // have no area, and its even length keeps the winding.
  EXPECT_EQ(cells_.SharedStripCount(), 6142u);
  const auto shared = CellStreamContents<std::uint16_t>(cells_.SharedStrip(), 6142);
  EXPECT_EQ(std::vector<std::uint16_t>(shared.begin(), shared.begin() + 12),
            (std::vector<std::uint16_t>{0, 2, 1, 3, 3, 4, 4, 6, 5, 7, 7, 8}));
  EXPECT_EQ(shared.back(), 4095);
  BuildAll();

  // Only the flipped cell has a base strip of its own; its other quads keep the diagonal.
  for (auto [c, r] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}}) {
    // A null strip with a count of 0 on the base layer means the cell is drawn with the shared
    // strip.
    EXPECT_EQ(cells_.Cell(c, r)->layers[0].indices, nullptr);
    EXPECT_EQ(cells_.Cell(c, r)->layers[0].indexCount, 0u);
  }
  const DetailCellLayer& flipped = cells_.Cell(1, 1)->layers[0];
  ASSERT_NE(flipped.indices, nullptr);
  EXPECT_EQ(flipped.indexCount, 6142u);
  // Quad 1 is written as 6, 7, 4, 5 instead of 4, 6, 5, 7, which moves its diagonal from 5-6 to
  // 4-7. The joins on either side change with it, so only positions 5 to 10 differ and the length
  // stays the same.
  const auto own = CellStreamContents<std::uint16_t>(flipped.indices, 6142);
  EXPECT_EQ(std::vector<std::uint16_t>(own.begin(), own.begin() + 16),
            (std::vector<std::uint16_t>{0, 2, 1, 3, 3, 6, 6, 7, 4, 5, 5, 8, 8, 10, 9, 11}));
  EXPECT_EQ(std::vector<std::uint16_t>(own.begin() + 16, own.end()),
            std::vector<std::uint16_t>(shared.begin() + 16, shared.end()));

  // Overlay strips join only the quads with the layer; layers 2 and 4 stay empty.
  const DetailCellRecord& first = *cells_.Cell(0, 0);
  // Three quads need 3 x 4 + 2 x 2 = 16 indices. Quads 5, 7 and 40 start at vertices 20, 28 and
  // 160, and the joins bridge the gaps between them.
  EXPECT_EQ(first.layers[1].indexCount, 16u);
  EXPECT_EQ(CellStreamContents<std::uint16_t>(first.layers[1].indices, 16),
            (std::vector<std::uint16_t>{20, 22, 21, 23, 23, 28, 28, 30, 29, 31, 31, 160, 160, 162,
                                        161, 163}));
  EXPECT_EQ(first.layers[3].indexCount, 10u);
  EXPECT_EQ(CellStreamContents<std::uint16_t>(first.layers[3].indices, 10),
            (std::vector<std::uint16_t>{8, 10, 9, 11, 11, 12, 12, 14, 13, 15}));
  EXPECT_EQ(cells_.Cell(1, 0)->layers[3].indexCount, 4u);
  for (auto [c, r] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}, {1u, 1u}}) {
    for (std::uint32_t k : {2u, 4u}) {
      const DetailCellLayer& layer = cells_.Cell(c, r)->layers[k];
      EXPECT_EQ(layer.indexCount, 0u);
      EXPECT_EQ(layer.texCoords, nullptr);
      EXPECT_EQ(layer.indices, nullptr);
    }
  }
  EXPECT_EQ(cells_.Cell(0, 1)->layers[1].texCoords, nullptr) << "a cell without overlays";
}

TEST_F(TerrainDetailCellsTest, TheBasePassDrawsEveryCellThenOverlaysGoLayerByLayer) {
  SetUpPools(32);
  BuildTerrain();
  InitCells();
  BuildAll();
  // The log identifies a buffer only by its serial, so this map is filled before drawing to tell
  // which layer a draw used. Empty layers have no stream and are left out.
  std::map<std::uint64_t, std::uint32_t> layerOfStream;  // buffer serial -> layer
  for (std::uint32_t r = 0; r < 2; ++r) {
    for (std::uint32_t c = 0; c < 2; ++c) {
      for (std::uint32_t k = 0; k < kDetailCellLayers; ++k) {
        const obgl::CDX9VertexStream* s = cells_.Cell(c, r)->layers[k].texCoords;
        if (s != nullptr) layerOfStream[s->Buffer()->Serial()] = k;
      }
    }
  }
  // Switched on after the build, so the counts below cover the two passes and not the filling of
  // the buffers.
  Log().SetEnabled(true);
  const std::size_t mark = Log().Mark();
  cells_.DrawBaseLayer(frame_);
  cells_.DrawOverlayLayers(frame_);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[kDetailCellShaderSlot]);

  // Each draw: the layer of stream 1, the two strides, the vertex and primitive counts.
  struct Draw {
    std::uint32_t layer;
    std::uint64_t stride0, stride1, vertices, primitives;
    bool operator==(const Draw&) const = default;
  };
  std::vector<Draw> draws;
  // Carried over from one draw to the next, as stream bindings are on the device, so a draw that
  // does not set a stream again still gets the right values.
  Draw pending{};
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == gfx9::Op::kSetStreamSource && call.Arg(0) == 0) pending.stride0 = call.Arg(3);
    if (call.op == gfx9::Op::kSetStreamSource && call.Arg(0) == 1) {
      pending.stride1 = call.Arg(3);
      // Throws for a serial that belongs to no cell layer, which fails the test instead of adding
      // a false entry to the map.
      pending.layer = layerOfStream.at(call.Arg(1));
    }
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) {
      pending.vertices = call.Arg(3);
      pending.primitives = call.Arg(5);
      draws.push_back(pending);
    }
  }
  // A strip of n indices draws n - 2 triangles, so 6142 gives 6140, and the overlay strips of 16,
  // 10 and 4 give 14, 8 and 2. The vertex count stays at 4096 for overlays because their indices
  // address the whole cell.
  const std::vector<Draw> expected = {
      {0, 32, 8, 4096, 6140}, {0, 32, 8, 4096, 6140}, {0, 32, 8, 4096, 6140},
      {0, 32, 8, 4096, 6140}, {1, 32, 12, 4096, 14},  {1, 32, 12, 4096, 14},
      {3, 32, 12, 4096, 8},   {3, 32, 12, 4096, 2},
  };
  EXPECT_EQ(draws, expected) << Log().Dump(mark);
  // Two vertex declarations serve all eight draws, so the declaration is not set again for each
  // cell or layer.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetVertexDeclaration), 2u);
}

TEST_F(TerrainDetailCellsTest, ReleasedCellsGiveTheirBuffersBackAndAnEmptyPoolDrawsNothing) {
  // Three geometry buffers for four cells, and one index stream: cell (0, 0) takes it for
  // its layer 1 strip, so the flipped cell falls back to the shared strip.
  SetUpPools(32, 3, 1);
  BuildTerrain();
  InitCells();
  // Cells are built in the order (0, 0), (1, 0), (0, 1), (1, 1), so the three geometry buffers run
  // out just before the last one.
  BuildAll();
  EXPECT_EQ(cells_.Cell(1, 1)->geometry, nullptr);
  EXPECT_EQ(cells_.Cell(1, 1)->layers[0].indices, nullptr);
  EXPECT_EQ(cells_.Cell(0, 0)->layers[3].indices, nullptr) << "the index pool is empty";
  EXPECT_EQ(vertexPool_.UsedCount(2), 3u);
  Log().SetEnabled(true);
  const std::size_t mark = Log().Mark();
  cells_.DrawBaseLayer(frame_);
  cells_.DrawOverlayLayers(frame_);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[kDetailCellShaderSlot]);
  // Cell (1, 1) has no geometry and is left out of both passes. The layer 3 overlays of cells (0,
  // 0) and (1, 0) have no strip, so they are not drawn either.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 3u + 1u)
      << "three base draws and cell (0, 0)'s layer 1";

  cells_.ReleaseAllCells();
  for (std::uint32_t c = 0; c < 3; ++c) EXPECT_EQ(vertexPool_.UsedCount(c), 0u) << c;
  EXPECT_EQ(indexPool_.UsedCount(0), 0u);
  EXPECT_EQ(cells_.Cell(0, 0)->layers[1].indexCount, 0u);
  // A device loss after the release: the cells rebuild into the re-created buffers.
  CTerrainBufferPool::InvalidateAllPools(device_);
  EXPECT_EQ(vertexPool_.StreamAt(2, 0), nullptr);
  CTerrainBufferPool::RestoreAllPools(device_);
  // The first cell built after the restore takes buffer 0 of the geometry class. It also has a
  // layer 1 overlay, yet its base strip gets the single index stream, so the base layer is served
  // before the overlays.
  cells_.BuildCell(1, 1, 0);
  EXPECT_EQ(cells_.Cell(1, 1)->geometry, vertexPool_.StreamAt(2, 0));
  EXPECT_NE(cells_.Cell(1, 1)->geometry, nullptr);
  EXPECT_NE(cells_.Cell(1, 1)->layers[0].indices, nullptr);
}

TEST_F(TerrainDetailCellsTest, AStripLargerThanTheOldFixedStagingIsWhole) {
  // 48 x 48 quads: 13,822 indices, 27,644 bytes, past a 20,000-byte staging block.
  fixtures::TerrainBuilder large(48, 48, 48);
  // Copied into the fixture's builder because field_ stays in use until TearDown, by which time
  // the local one has been destroyed.
  terrain_ = large;
  SetUpPools(48, 1, 1);
  ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
  InitCells();
  EXPECT_EQ(cells_.SharedStripCount(), 13822u);
  const auto strip = CellStreamContents<std::uint16_t>(cells_.SharedStrip(), 13822);
  // The last of the 2304 quads begins at vertex 2303 x 4 = 9212 and its four indices end the
  // strip, so a strip cut short would fail here.
  EXPECT_EQ(strip[13818], 9212);
  EXPECT_EQ(strip.back(), 9215);
}

TEST_F(TerrainDetailCellsTest, InitRefusesAScratchOrCellsBeyondTheCellsArea) {
  SetUpPools(32);
  BuildTerrain();
  StageLayerResources small = resources_;
  // One byte short of the area the cells need, which tests the exact limit. The change is made to
  // a copy, so the second Init below still gets the full scratch.
  small.scratch = std::span<std::byte>(scratch_).first(kDetailScratchEnd - 1);
  EXPECT_EQ(cells_.Init(field_, small), 0);
  EXPECT_EQ(cells_.SharedStrip(), nullptr);
  // 128 x 128-quad cells would stage 2 MiB of vertices in the cells' 512,000 bytes.
  fixtures::TerrainBuilder huge(128, 128, 128);
  CTerrainHeightField hugeField;
  ASSERT_EQ(hugeField.Init(huge.Desc()), 1);
  // 128 x 128 quads have 65,536 vertices, and at 32 bytes each the geometry takes 2,097,152 bytes.
  // This Init therefore fails because of the cell size, not the scratch.
  EXPECT_EQ(cells_.Init(hugeField, resources_), 0);
  cells_.BuildCell(0, 0, 0);  // nothing to build into
  // TearDown releases only field_, so this local field has to be released here.
  hugeField.Release();
}

}  // namespace
