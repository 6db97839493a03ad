// The town ground patches on the recording device over a flat 64 x 64-quad terrain: slots and
// their limits, painting within a rectangle, the classification of texel quads with the keyed
// alternative looks, the layer streams, the two passes and the streams coming back.
#include "game/map/render/town_ground_patches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_shader_library.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/map/terrain/terrain_tiling.h"
#include "lib/owinsys/system/random.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

// Exercises the town ground patches from slot to draw call. The level, classification and
// piece-rectangle functions are checked as plain calls, while the fixture tests share one terrain
// field, scratch buffer and device. There the order is Init, AllocPatch, ids written into the
// slot, PaintTexels to turn ids into codes, and BuildTiles to turn codes into records and streams,
// which DrawBase and DrawLayers then submit. Results are read back from three places: the scratch
// buffer for records, locked streams for vertices and indices, and the call log for draws.
template <class T, class Stream>
std::vector<T> PatchStreamContents(Stream* stream, std::size_t count) {
  std::vector<T> out(count);
  const void* data = stream->Lock(0);
  // The copy sits between Lock and Unlock because the pointer holds only while the stream is
  // locked. Nothing here compares count, given in elements of T, with the stream's length, so
  // callers must pass a count that fits.
  std::memcpy(out.data(), data, count * sizeof(T));
  stream->Unlock();
  return out;
}

// Compares the code and tile lists whole, not just the first entryCount entries, so a record
// matches only if its unused entries are zero as well.
bool SameRecord(const TownQuadRecord& a, const TownQuadRecord& b) {
  return a.base == b.base && a.entryCount == b.entryCount && a.codes == b.codes &&
         a.tiles == b.tiles;
}

class TownGroundPatchesTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // The buffer gets its final size before resources_ takes it. Records() reads build results
    // straight from this memory, so it must not be resized later.
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.shaders[kTownPatchShaderSlot] =
        Make<obgl::CStaticIlluminationShader>(fixtures::TerrainCellShaderLibrary());
    ASSERT_NE(resources_.shaders[kTownPatchShaderSlot], nullptr);
    blend_ = device_->CreateTexContext(4, 0, 0);
    ASSERT_NE(blend_, nullptr);
    for (std::uint32_t i = 0; i < 4; ++i) {
      owned_.push_back(device_->CreateTexture(4, 4, 1, 1, 0, 0));
      // The context is given addresses inside the textures, not inside the vector, so push_back
      // may move the vector's storage without harm. The textures have to outlive the context, and
      // TearDown releases them in that order.
      blend_->Records()[i] = &owned_.back()->Record();
    }
    resources_.groundBlendTextures = blend_;
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
  }
  void TearDown() override {
    // Users go before what they use: the patches first, then the device's bindings, the shader,
    // the blend context, its textures and last the terrain field.
    patches_.Teardown();
    device_->UnbindAll();
    obgl::CShader* shader = resources_.shaders[kTownPatchShaderSlot];
    shader->ReleaseTextureArray();
    shader->Release();
    blend_->Release();
    for (obgl::CDX9Texture* texture : owned_) texture->Release();
    field_.Release();
    ShaderTest::TearDown();
  }

  // A failed ASSERT leaves only this helper, so the calling test would still run on. The texel
  // count should agree with the r of the requests that follow, and both default to 4.
  void InitPatches(std::int32_t texelsPerQuad = 4) {
    ASSERT_EQ(patches_.Init(field_, resources_, texelsPerQuad), 1);
  }
  // Origin and size are in terrain quads and r is texels per quad, so a width of 3 with r 4 gives
  // 12 texel columns.
  static TownPatchRequest Request(std::uint16_t x, std::uint16_t z, std::uint8_t w, std::uint8_t h,
                                  std::uint8_t r = 4, std::uint8_t level = 0) {
    return {x, z, w, h, r, level};
  }
  // Every texel of rows z0 .. z1 - 1 gets the id and the code.
  void SetRows(std::int32_t slot, std::int32_t z0, std::int32_t z1, std::uint16_t id,
               std::uint8_t code) {
    TownPatchSlot& s = *patches_.Slot(slot);
    for (std::int32_t row = z0; row < z1; ++row)
      for (std::int32_t column = 0; column < s.TexelColumns(); ++column)
        s.ids[std::size_t(row * s.TexelColumns() + column)] = id;
    // Painting goes by id over the whole slot, so rows set earlier with the same id would take the
    // new code too. Bands that need different codes need different ids.
    patches_.PaintTexels(slot, id, code, nullptr);
  }
  // There is one records area at a fixed offset, whichever slot was built, so read it straight
  // after the BuildTiles call of interest. Records run row by row: texel quad (i, j) is at j *
  // TexelColumns() + i.
  const TownQuadRecord* Records() const {
    return reinterpret_cast<const TownQuadRecord*>(scratch_.data() + kTownScratchRecords);
  }

  fixtures::TerrainBuilder terrain_{64, 64, 32};
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
  CTownGroundPatches patches_;
  obgl::CDX9TexContext* blend_ = nullptr;
  std::vector<obgl::CDX9Texture*> owned_;
};

TEST(TownGroundPatchLevels, CapacitiesAndTheFitOfTownRectangles) {
  EXPECT_EQ(CTownGroundPatches::PatchCapacity(0), 6);
  EXPECT_EQ(CTownGroundPatches::PatchCapacity(1), 0);
  EXPECT_EQ(CTownGroundPatches::PatchCapacity(2), 0);
  struct Case {
    std::array<std::int32_t, 4> rect;
    std::int32_t level;
    bool fits;
  };
  // Rectangles are minimum x, z, then exclusive maximum x, z: 10 to 34 is 24 quads and fits level
  // 0, 10 to 35 is 25 and does not. Level 1 takes up to 12 quads a side although its capacity is
  // 0, so fitting a level does not promise a slot. The last case has a negative width and is
  // refused.
  const std::vector<Case> cases = {
      {{10, 20, 34, 44}, 0, true}, {{10, 20, 35, 44}, 0, false}, {{0, 0, 24, 25}, 0, false},
      {{0, 0, 12, 12}, 1, true},   {{0, 0, 13, 12}, 1, false},   {{0, 0, 1, 1}, 2, false},
      {{5, 5, 4, 9}, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTownGroundPatches::FitsLevel(c.rect, c.level), c.fits)
        << c.rect[0] << "," << c.rect[1] << "," << c.rect[2] << "," << c.rect[3] << " level "
        << c.level;
}

TEST(TownGroundPatchClassification, CornerMasksGiveTheBaseAndTheBlendTiles) {
  struct Case {
    const char* name;
    std::array<std::int32_t, 4> corners;  // top-left, top-right, bottom-left, bottom-right
    std::int32_t i, j;
    TownQuadRecord expected;
  };
  // In these cases the base is the top-left corner's code, and other codes become entries with a
  // mask tile. A straight edge alternates between two masks by the parity of the column or row, as
  // tiles 2 and 1 do in the first two cases. A diagonal pair lists its code twice, since each mask
  // covers one corner: 12 the top right, 3 the bottom left. Corners of -1 add no entry.
  const std::vector<Case> cases = {
      {"3 on top, 5 below, even column", {3, 3, 5, 5}, 0, 0, {3, 1, {5, 0, 0}, {2, 0, 0}}},
      {"3 on top, 5 below, odd column", {3, 3, 5, 5}, 1, 0, {3, 1, {5, 0, 0}, {1, 0, 0}}},
      {"one corner of 0: no base, the others blend",
       {0, 4, 4, 4},
       0,
       0,
       {0, 1, {4, 0, 0}, {10, 0, 0}}},
      {"a diagonal pair gives two entries", {2, 6, 6, 2}, 0, 0, {2, 2, {6, 6, 0}, {3, 12, 0}}},
      {"right pair on an odd row", {1, 5, 1, 5}, 0, 1, {1, 1, {5, 0, 0}, {4, 0, 0}}},
      {"at most three entries", {1, 3, 4, 5}, 0, 0, {1, 3, {3, 4, 5}, {12, 3, 0}}},
      {"absent corners past the last column", {6, -1, 6, -1}, 0, 0, {6, 0, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(SameRecord(ClassifyTownQuad(c.corners, c.i, c.j), c.expected)) << c.name;
}

TEST(TownGroundPatchClassification, PiecesRunOnAcrossQuadsWithInsetsAtTheTextureEdges) {
  // Code 3: atlas units 0..32 x 0..32, pieces of 2, insets 16 x 1.05 / 4096 and / 1024.
  const float du = 16.0f * 1.05f / 4096.0f;
  const float dv = 16.0f * 1.05f / 1024.0f;
  const TownPieceRect first = TownPieceRectOf(3, 0, 0);
  EXPECT_FLOAT_EQ(first.umin, du);
  EXPECT_FLOAT_EQ(first.vmin, dv);
  EXPECT_FLOAT_EQ(first.umax, 2.0f / 128.0f);
  EXPECT_FLOAT_EQ(first.vmax, 2.0f / 32.0f);
  // Piece 15 spans units 30 to 32, the end of the area, so the inset moves to the maximum side and
  // umin stays at exactly 30/128. Edges between neighbouring pieces get no inset, which lets the
  // pattern run on without a jump.
  const TownPieceRect last = TownPieceRectOf(3, 15, 15);
  EXPECT_FLOAT_EQ(last.umin, 30.0f / 128.0f);
  EXPECT_FLOAT_EQ(last.umax, 32.0f / 128.0f - du);
  EXPECT_FLOAT_EQ(last.vmax, 1.0f - dv);
  // The sixteenth quad repeats the first.
  const TownPieceRect again = TownPieceRectOf(3, 16, 0);
  EXPECT_FLOAT_EQ(again.umin, first.umin);
  // Code 1 lies at 112..128 x 0..16.
  EXPECT_FLOAT_EQ(TownPieceRectOf(1, 1, 1).umin, 114.0f / 128.0f);
  EXPECT_FLOAT_EQ(TownPieceRectOf(1, 1, 1).vmin, 2.0f / 32.0f);
}

TEST_F(TownGroundPatchesTest, SixSlotsThenMinusOneAndAReleasedSlotIsTakenAgain) {
  InitPatches();
  for (std::int32_t s = 0; s < 6; ++s)
    EXPECT_EQ(patches_.AllocPatch(Request(std::uint16_t(4 * s), 0, 2, 2)), s);
  EXPECT_EQ(patches_.AllocPatch(Request(40, 40, 2, 2)), -1);
  // Levels 1 and 2 have a capacity of 0, and a request for them does not fall back to another
  // level.
  EXPECT_EQ(patches_.AllocPatch(Request(0, 0, 2, 2, 4, 1)), -1);
  EXPECT_EQ(patches_.AllocPatch(Request(0, 0, 2, 2, 4, 2)), -1);
  patches_.ReleasePatch(2);
  EXPECT_TRUE(patches_.Slot(2)->IsFree());
  EXPECT_EQ(patches_.AllocPatch(Request(40, 40, 3, 1)), 2);
  EXPECT_EQ(patches_.Slot(2)->originX, 40);
  EXPECT_EQ(patches_.Slot(2)->TexelColumns(), 12);
}

TEST_F(TownGroundPatchesTest, APatchWhoseTexelQuadsOverrunTheRecordsAreaIsRefused) {
  // With 5 x 5 texels a quad a full 24 x 24 patch has 14,400 texel quads, whose records
  // (8 bytes each) would run past the 102,400 bytes before the vertex area.
  InitPatches(5);
  EXPECT_EQ(kTownMaxTexelQuads, 12800u);
  EXPECT_EQ(patches_.AllocPatch(Request(0, 0, 24, 24, 5)), -1);
  // 23 x 5 = 115 texels a side makes 13,225 texel quads, still over the 12,800 limit.
  EXPECT_EQ(patches_.AllocPatch(Request(0, 0, 23, 23, 5)), -1);
  // A refused request must leave its slot free, which is why the next accepted one gets slot 0.
  EXPECT_TRUE(patches_.Slot(0)->IsFree());
  // 12,800 texel quads fill the area exactly.
  EXPECT_EQ(patches_.AllocPatch(Request(0, 0, 32, 16, 5)), 0);
  // Another 10,000 texel quads are accepted beside the full patch, so the limit holds for one
  // patch and not for the sum.
  EXPECT_EQ(patches_.AllocPatch(Request(0, 0, 20, 20, 5)), 1);
  patches_.BuildTiles(0);
  EXPECT_EQ(patches_.Slot(0)->base.indexCount, 0u) << "nothing painted yet";
}

TEST_F(TownGroundPatchesTest, AllocFillsTheGeometryFromTheTerrainAndClearsTheValues) {
  InitPatches();
  const std::int32_t slot = patches_.AllocPatch(Request(2, 3, 1, 1));
  ASSERT_EQ(slot, 0);
  const TownPatchSlot& s = *patches_.Slot(slot);
  for (std::size_t t = 0; t < 16; ++t) EXPECT_EQ(s.values[t], 0);
  EXPECT_EQ(s.values[16], 255) << "the rest of the array keeps its fill";
  // Mirrors the 32 bytes of a geometry vertex: 12 for position, 8 each for normal and tangent, 4
  // for the map coordinate. The stream is copied in raw, so order and sizes must match it exactly.
  struct GeometryVertex {
    float position[3];
    std::uint16_t normal[4];
    std::uint16_t tangent[4];
    std::uint16_t mapCoord[2];
  };
  const auto v = PatchStreamContents<GeometryVertex>(s.geometry, 64);
  // Texel quad (1, 0)'s last corner is grid vertex (2, 1): x 2 x 2.5 + 2 x 0.625.
  const GeometryVertex& g = v[4 * 1 + 3];
  EXPECT_FLOAT_EQ(g.position[0], 6.25f);
  EXPECT_FLOAT_EQ(g.position[1], 0.0f);
  EXPECT_FLOAT_EQ(g.position[2], 8.125f);
  // As half floats 0x3C00 is 1.0 and 0xBC00 is -1.0, so on flat ground the normal points straight
  // up along y.
  EXPECT_EQ(g.normal[1], 0x3C00);
  EXPECT_EQ(g.tangent[2], 0xBC00);
  EXPECT_EQ(g.tangent[3], 0x3C00);
  // The map coordinate is the world position over the terrain's width, 64 quads x 2.5 = 160.
  EXPECT_EQ(g.mapCoord[0], FloatToHalf(6.25f / 160.0f));
  EXPECT_EQ(g.mapCoord[1], FloatToHalf(8.125f / 160.0f));
}

TEST_F(TownGroundPatchesTest, PaintingKeepsToTheIdAndTheRectangle) {
  InitPatches();
  const std::int32_t slot = patches_.AllocPatch(Request(10, 10, 2, 2));
  TownPatchSlot& s = *patches_.Slot(slot);
  // Ids: texel columns 0..3 are cell 7, the others cell 8; texels of no cell keep 0xFFFF.
  for (std::int32_t row = 0; row < 8; ++row)
    for (std::int32_t column = 0; column < 8; ++column)
      s.ids[std::size_t(row * 8 + column)] = row == 7     ? kTownTexelNoId
                                             : column < 4 ? std::uint16_t{7}
                                                          : std::uint16_t{8};
  // Wholly left of the patch (it starts at x 25).
  const TownWorldRect left{0.0f, 25.0f, 24.0f, 30.0f};
  patches_.PaintTexels(slot, 7, 3, &left);
  for (std::uint8_t value : std::vector<std::uint8_t>(s.values.begin(), s.values.begin() + 64))
    EXPECT_EQ(value, 0);
  // Texels 1..2 of columns and rows: x 25.625 .. 26.875.
  const TownWorldRect inside{25.625f, 25.625f, 26.875f, 26.875f};
  // The patch starts at 10 x 2.5 = 25 and a texel is 0.625 wide, so 25.625 is one texel in and
  // 26.875 three. The texel range is half open: x1 is 3 while the last texel painted is 2.
  EXPECT_EQ(patches_.TexelRectOf(slot, inside).x0, 1);
  EXPECT_EQ(patches_.TexelRectOf(slot, inside).x1, 3);
  patches_.PaintTexels(slot, 7, 5, &inside);
  for (std::int32_t row = 0; row < 8; ++row)
    for (std::int32_t column = 0; column < 8; ++column) {
      const bool painted = row >= 1 && row < 3 && column >= 1 && column < 3;
      EXPECT_EQ(s.values[std::size_t(row * 8 + column)], painted ? 5 : 0) << row << "," << column;
    }
  // Without a rectangle every texel of the id; the texels of no cell never take a code.
  patches_.PaintTexels(slot, 8, 6, nullptr);
  EXPECT_EQ(s.values[5], 6);
  EXPECT_EQ(s.values[7 * 8 + 5], 0);
}

TEST_F(TownGroundPatchesTest, BuildTilesWritesTheBaseAndOneBlendLayerForTwoCodes) {
  InitPatches();
  const std::int32_t slot = patches_.AllocPatch(Request(0, 0, 1, 1));
  SetRows(slot, 0, 2, 1, 3);
  SetRows(slot, 2, 4, 2, 5);
  patches_.BuildTiles(slot);
  const TownPatchSlot& s = *patches_.Slot(slot);
  EXPECT_EQ(s.base.vertexCount, 64u);
  // Quads are joined into one strip: four indices each, plus two repeated ones between neighbours.
  // For 16 quads that is 6 x 16 - 2 = 94.
  EXPECT_EQ(s.base.indexCount, 6u * 16u - 2u);
  // Row 1 of texel quads has 3 above and 5 below: one entry (5, 2 - i mod 2) each.
  EXPECT_EQ(s.layers[0].indexCount, 6u * 4u - 2u);
  EXPECT_EQ(s.layers[1].indexCount, 0u);
  EXPECT_EQ(s.layers[3].indexCount, 0u);
  // The last column has no right corners: only the bottom-left one is 5 (tile 3).
  for (std::int32_t i = 0; i < 4; ++i) {
    const TownQuadRecord& r = Records()[4 + i];
    EXPECT_EQ(r.base, 3);
    EXPECT_EQ(r.entryCount, 1);
    EXPECT_EQ(r.codes[0], 5);
    EXPECT_EQ(r.tiles[0], i < 3 ? 2 - i % 2 : 3) << i;
  }
  const auto base = PatchStreamContents<TownBaseVertex>(s.base.texCoords, 64);
  const TownPieceRect piece = TownPieceRectOf(3, 1, 0);
  EXPECT_EQ(base[4 * 1 + 0].tile[0], FloatToHalf(piece.umin));
  EXPECT_EQ(base[4 * 1 + 3].tile[1], FloatToHalf(piece.vmax));
  const auto layer = PatchStreamContents<TownLayerVertex>(s.layers[0].texCoords, 64);
  const AtlasEntry& mask = *TerrainAtlas().Mask(1);
  // Texel quad 5 is (1, 1), and vertex 1 is its top-right corner, hence umax with the mask's u1
  // and v0. Column 1 is odd, so the mask is tile 1.
  EXPECT_EQ(layer[4 * 5 + 1].tile[0], FloatToHalf(TownPieceRectOf(5, 1, 1).umax));
  EXPECT_EQ(layer[4 * 5 + 1].mask[0], FloatToHalf(mask.u1));
  EXPECT_EQ(layer[4 * 5 + 1].mask[1], FloatToHalf(mask.v0));
  const auto strip = PatchStreamContents<std::uint16_t>(s.layers[0].indices, 22);
  // The layer starts at texel quad 4, whose vertices are 16 to 19 in strip order 0, 2, 1, 3. Then
  // 19 and 20 repeat to join the next quad. Vertices keep their quad's place even where a layer
  // skips quads, so they line up with the geometry stream.
  const std::vector<std::uint16_t> first = {16, 18, 17, 19, 19, 20};
  EXPECT_EQ(std::vector<std::uint16_t>(strip.begin(), strip.begin() + 6), first);
}

TEST_F(TownGroundPatchesTest, ATexelsAlternativeLookIsTheSameInTheFourQuadsThatShareIt) {
  InitPatches();
  const std::int32_t slot = patches_.AllocPatch(Request(0, 0, 2, 2));
  SetRows(slot, 0, 8, 1, 1);
  patches_.BuildTiles(slot);
  const std::int32_t tw = 8;
  const auto look = [&](std::int32_t column, std::int32_t row) -> std::int32_t {
    if (column >= tw || row >= tw) return -1;
    // The key is the texel's own index, not the quad's, so each quad touching the texel reaches
    // the same choice between codes 1 and 7.
    return ChanceFromKey(50, std::uint32_t(row * tw + column)) ? 7 : 1;
  };
  std::int32_t sevens = 0;
  for (std::int32_t j = 0; j < tw; ++j)
    for (std::int32_t i = 0; i < tw; ++i) {
      sevens += look(i, j) == 7 ? 1 : 0;
      const TownQuadRecord expected =
          ClassifyTownQuad({look(i, j), look(i + 1, j), look(i, j + 1), look(i + 1, j + 1)}, i, j);
      EXPECT_TRUE(SameRecord(Records()[j * tw + i], expected)) << i << "," << j;
    }
  // With both looks present the comparison above means something; if every texel had the same
  // look, a wrong key would pass unnoticed.
  EXPECT_GT(sevens, 0);
  EXPECT_LT(sevens, tw * tw);
}

TEST_F(TownGroundPatchesTest, TheBaseDrawsEachPatchThenTheLayersGoLayerByLayer) {
  InitPatches();
  const std::int32_t a = patches_.AllocPatch(Request(0, 0, 1, 1));
  const std::int32_t b = patches_.AllocPatch(Request(8, 8, 1, 1));
  SetRows(a, 0, 2, 1, 3);
  SetRows(a, 2, 4, 2, 5);
  SetRows(b, 0, 4, 1, 4);
  patches_.BuildTiles(a);
  patches_.BuildTiles(b);
  // Logging starts after the builds, so only the two draw passes are looked at.
  Log().SetEnabled(true);
  const std::size_t mark = Log().Mark();
  patches_.DrawBase(frame_);
  patches_.DrawLayers(frame_);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[kTownPatchShaderSlot]);
  struct Draw {
    std::uint64_t stride1, vertices, primitives;
    bool operator==(const Draw&) const = default;
  };
  std::vector<Draw> draws;
  Draw pending{};
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    // Stream 1 carries the texture coordinates, and its stride tells the passes apart: 4 bytes for
    // a base vertex, 8 for a layer vertex with its extra mask pair. The stride stays in pending
    // until set again, as a stream binding does on the device.
    if (call.op == gfx9::Op::kSetStreamSource && call.Arg(0) == 1) pending.stride1 = call.Arg(3);
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) {
      pending.vertices = call.Arg(3);
      pending.primitives = call.Arg(5);
      draws.push_back(pending);
    }
  }
  // Patch b (all 4) has no blend layer.
  const std::vector<Draw> expected = {{4, 64, 92}, {4, 64, 92}, {8, 64, 20}};
  EXPECT_EQ(draws, expected) << Log().Dump(mark);
}

TEST_F(TownGroundPatchesTest, ReleasedPatchesGiveEveryStreamBack) {
  InitPatches();
  patches_.AllocPatch(Request(0, 0, 2, 2));
  patches_.AllocPatch(Request(4, 0, 2, 2));
  // Streams are taken at allocation, before anything is painted. Each patch holds one vertex
  // stream of class 2, four of class 1 and five index streams, for the base and four layers.
  EXPECT_EQ(patches_.VertexPool(0).UsedCount(2), 2u);
  EXPECT_EQ(patches_.VertexPool(0).UsedCount(1), 8u);
  EXPECT_EQ(patches_.IndexPool(0).UsedCount(0), 10u);
  patches_.ReleaseAllPatches();
  for (std::uint32_t c = 0; c < 3; ++c) EXPECT_EQ(patches_.VertexPool(0).UsedCount(c), 0u) << c;
  EXPECT_EQ(patches_.IndexPool(0).UsedCount(0), 0u);
  // Level 1 has no capacity, so its pool is not active.
  EXPECT_FALSE(patches_.VertexPool(1).IsActive());
  Log().SetEnabled(true);
  const std::size_t mark = Log().Mark();
  patches_.DrawBase(frame_);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);
}

}  // namespace
