// The coarse levels' CPU geometry: a reduced cell's grid and skirts, the shared strips of
// steps 2 to 16, the colour-map corner rule by map mode, the fallback quad and the sheet's
// corners and index lists.
#include "game/map/render/terrain_cell_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <tuple>
#include <vector>

#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/game/map/render/terrain_cells_test_support.h"

namespace {

// A 64 x 64-quad terrain of 32 x 32-quad cells whose heights rise 1 a column and 2 a row.
class CoarseGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain_.PlanarSlope(10, 1, 2);
    // One sample with a distinct normal and tangent: bytes 1..3 and 4..6 of its record.
    const std::uint8_t bytes[6] = {255, 0, 128, 0, 255, 64};
    std::copy(std::begin(bytes), std::end(bytes), terrain_.Vertex(48, 16).stageBytes);
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
  }
  void TearDown() override { field_.Release(); }

  float Height(std::uint32_t x, std::uint32_t z) const {
    return float(10 + x + 2 * z) * (field_.GetHeightScale() * 0.001f);
  }

  fixtures::TerrainBuilder terrain_{64, 64, 32};
  CTerrainHeightField field_;
};

void ExpectCoarseHalves(const std::uint16_t* got, std::initializer_list<float> want,
                        const char* what) {
  std::size_t i = 0;
  for (float w : want) {
    EXPECT_EQ(got[i], FloatToHalf(w)) << what << " component " << i << ": "
                                      << terrain_cells_test::CellHalfValue(got[i]) << " for " << w;
    ++i;
  }
}

TEST_F(CoarseGeometry, AStateFourCellHasNineGridVerticesAndTwelveSkirtVertices) {
  std::vector<TerrainCellVertex> out(64);
  ASSERT_EQ(BuildReducedCellVertices(field_, 1, 0, ReducedCellStep(4), 0, out), 9u + 12u);
  // Grid vertex 4 is sample (48, 16): its own record's normal and tangent.
  const TerrainCellVertex& centre = out[4];
  EXPECT_FLOAT_EQ(centre.position[0], 48 * 2.5f);
  EXPECT_FLOAT_EQ(centre.position[1], Height(48, 16));
  EXPECT_FLOAT_EQ(centre.position[2], 16 * 2.5f);
  ExpectCoarseHalves(centre.normal, {1.0f, -1.0f, 128 * 2.0f / 255.0f - 1.0f, 0.0f}, "normal");
  ExpectCoarseHalves(centre.tangent, {-1.0f, 1.0f, 64 * 2.0f / 255.0f - 1.0f, 1.0f}, "tangent");
  ExpectCoarseHalves(centre.cellUv, {0.5f, 0.5f}, "cell uv");
  ExpectCoarseHalves(centre.colourUv, {0.75f, 0.25f}, "colour uv");

  // Skirts: near z (9..11), far z (12..14), near x (15..17), far x (18..20), each sample
  // 5 x 2.5 below its border vertex.
  struct Skirt {
    std::size_t index;
    std::uint32_t x, z;
    std::initializer_list<float> normal, tangent;
  };
  const Skirt skirts[] = {
      {9, 32, 0, {0, 0, -1, 0}, {1, 0, 0, 1}},   {11, 64, 0, {0, 0, -1, 0}, {1, 0, 0, 1}},
      {12, 32, 32, {0, 0, 1, 0}, {-1, 0, 0, 1}}, {14, 64, 32, {0, 0, 1, 0}, {-1, 0, 0, 1}},
      {15, 32, 0, {-1, 0, 0, 0}, {0, 0, -1, 1}}, {16, 32, 16, {-1, 0, 0, 0}, {0, 0, -1, 1}},
      {18, 64, 0, {1, 0, 0, 0}, {0, 0, 1, 1}},   {20, 64, 32, {1, 0, 0, 0}, {0, 0, 1, 1}},
  };
  for (const Skirt& s : skirts) {
    SCOPED_TRACE(s.index);
    const TerrainCellVertex& v = out[s.index];
    EXPECT_FLOAT_EQ(v.position[0], float(s.x) * 2.5f);
    EXPECT_FLOAT_EQ(v.position[1], Height(s.x, s.z) - 5 * 2.5f);
    EXPECT_FLOAT_EQ(v.position[2], float(s.z) * 2.5f);
    ExpectCoarseHalves(v.normal, s.normal, "normal");
    ExpectCoarseHalves(v.tangent, s.tangent, "tangent");
    ExpectCoarseHalves(v.cellUv, {float(s.x - 32) / 32, float(s.z) / 32}, "cell uv");
    // The plain map coordinate: (64, 0) reaches 1 without the grid's clamp.
    ExpectCoarseHalves(v.colourUv, {float(s.x) / 64, float(s.z) / 64}, "colour uv");
  }
  EXPECT_EQ(out[2].colourUv[0], FloatToHalf(1.0f - 1.0f / 1536.0f));
}

TEST(ReducedStrip, StepSixteenListsTheRowsAndThenTheFourSkirts) {
  const ReducedCellShape shape = ReducedCellShapeOf(32, 32, 16);
  std::vector<std::uint16_t> out(shape.stripIndices);
  ASSERT_EQ(BuildReducedStrip(shape, out), 46u);
  const std::vector<std::uint16_t> want = {0,  3,  1,  4,  2,  5,  5,  3,
                                           3,  6,  4,  7,  5,  8,  8,  // rows, join, last again
                                           9,  9,  0,  10, 1,  11, 2,  // near z skirt
                                           2,  6,  6,  12, 7,  13, 8,  14,  // far z
                                           14, 0,  0,  15, 3,  16, 6,  17,  // near x
                                           17, 18, 18, 2,  19, 5,  20, 8};  // far x
  EXPECT_EQ(out, want);
}

// A strip without some skirts: the grid and the other skirts, each triangle with the winding it
// has in the strip of every skirt (a skirt left out never turns the ones after it over).
TEST(ReducedStrip, ASkirtLeftOutLeavesTheOthersTrianglesAndWindings) {
  const ReducedCellShape shape = ReducedCellShapeOf(32, 32, 16);
  std::vector<std::uint16_t> farZ(shape.stripIndices);
  ASSERT_EQ(BuildReducedStrip(shape, farZ, kReducedSkirtFarZ), 22u);
  farZ.resize(22);
  const std::vector<std::uint16_t> want = {0, 3, 1, 4,  2, 5,  5, 3, 3, 6, 4, 7, 5, 8,  // rows
                                           8, 6, 6, 12, 7, 13, 8, 14};                  // far z
  EXPECT_EQ(farZ, want);

  // The front-facing triangles of a strip, each with its first index the smallest.
  const auto oriented = [](const std::vector<std::uint16_t>& strip) {
    std::set<std::tuple<int, int, int>> out;
    for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
      int t[3] = {strip[i], strip[i + 1], strip[i + 2]};
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
      if (i % 2 == 1) std::swap(t[0], t[1]);
      std::rotate(t, std::min_element(t, t + 3), t + 3);
      out.insert({t[0], t[1], t[2]});
    }
    return out;
  };
  for (const std::uint32_t step : {2u, 16u}) {
    const ReducedCellShape s = ReducedCellShapeOf(32, 32, step);
    std::vector<std::uint16_t> all(s.stripIndices);
    ASSERT_EQ(BuildReducedStrip(s, all), s.stripIndices);
    const auto every = oriented(all);
    const std::size_t quads = std::size_t(s.w - 1) * (s.w - 1);
    for (std::uint32_t set = 0; set < kReducedSkirtSets; ++set) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", skirts " << set);
      std::vector<std::uint16_t> some(s.stripIndices);
      some.resize(BuildReducedStrip(s, some, set));
      ASSERT_EQ(some.size() % 2, 0u);
      const auto triangles = oriented(some);
      EXPECT_EQ(triangles.size(), 2 * quads + 2 * std::size_t(s.w - 1) * std::popcount(set));
      EXPECT_TRUE(std::includes(every.begin(), every.end(), triangles.begin(), triangles.end()));
    }
  }
}

TEST(ReducedStrip, EveryStepFromTwoToSixteenCoversEachQuadAndSkirtSegmentOnce) {
  struct Case {
    std::uint32_t step, w, indices;
  };
  for (const Case& c : {Case{2, 17, 718}, Case{4, 9, 238}, Case{8, 5, 94}, Case{16, 3, 46}}) {
    SCOPED_TRACE(c.step);
    const ReducedCellShape shape = ReducedCellShapeOf(32, 32, c.step);
    EXPECT_EQ(shape.w, c.w);
    EXPECT_EQ(shape.vertexCount, c.w * c.w + 4 * c.w);
    std::vector<std::uint16_t> out(shape.stripIndices + 8);
    ASSERT_EQ(BuildReducedStrip(shape, out), c.indices);
    // The triangles that are not degenerate: two per grid quad and per skirt segment, none
    // twice, every index a vertex of the cell.
    std::set<std::tuple<int, int, int>> triangles;
    std::size_t proper = 0;
    for (std::size_t i = 0; i + 2 < c.indices; ++i) {
      int t[3] = {out[i], out[i + 1], out[i + 2]};
      for (int k : t) ASSERT_LT(std::uint32_t(k), shape.vertexCount);
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
      std::sort(std::begin(t), std::end(t));
      triangles.insert({t[0], t[1], t[2]});
      ++proper;
    }
    const std::size_t quads = std::size_t(c.w - 1) * (c.w - 1);
    EXPECT_EQ(proper, 2 * quads + 8 * std::size_t(c.w - 1));
    EXPECT_EQ(triangles.size(), proper);
  }
  // Staging too small for the list: nothing.
  const ReducedCellShape shape = ReducedCellShapeOf(32, 32, 2);
  std::vector<std::uint16_t> small(shape.stripIndices - 1);
  EXPECT_EQ(BuildReducedStrip(shape, small), 0u);
}

TEST_F(CoarseGeometry, TheCornerRuleSendsAPointToItsSideOfTheDiagonalOutsideTheFieldBattle) {
  constexpr float kMargin = 1.0f / 1536.0f;
  constexpr float kEdge = 0.40820313f;
  struct Case {
    std::size_t vertex;  // grid vertex of cell (0, 0) at step 8: gx + 5 x gz
    std::int32_t mode;
    float u, v;
  };
  const Case cases[] = {
      {1 + 5 * 1, 0, kMargin, 0.125f},  // (8, 8): below the diagonal, s = 0
      {1 + 5 * 1, 1, 0.125f, 0.125f},   // the field battle keeps it
      {0 + 5 * 2, 0, kMargin, kEdge},   // (0, 16): above it, t = 0.408
      {0 + 5 * 2, 1, kMargin, 0.25f},   //
      {1 + 5 * 3, 0, 0.125f, kEdge},    // (8, 24)
      {3 + 5 * 1, 0, 0.375f, 0.125f},   // (24, 8): right of the region
  };
  std::vector<TerrainCellVertex> out(64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex);
    ASSERT_EQ(BuildReducedCellVertices(field_, 0, 0, 8, c.mode, out), 25u + 20u);
    ExpectCoarseHalves(out[c.vertex].colourUv, {c.u, c.v}, "colour uv");
  }
}

TEST_F(CoarseGeometry, TheFallbackQuadSpansOneCellAtTheHeightOfItsFarCorner) {
  const std::array<TerrainCellVertex, 4> quad = BuildFallbackQuad(field_);
  constexpr float kCorner[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(quad[i].position[0], kCorner[i][0] * 2.5f);
    EXPECT_FLOAT_EQ(quad[i].position[1], Height(32, 32));
    EXPECT_FLOAT_EQ(quad[i].position[2], kCorner[i][1] * 2.5f);
    ExpectCoarseHalves(quad[i].cellUv, {kCorner[i][0] / 16, kCorner[i][1] / 16}, "cell uv");
    ExpectCoarseHalves(quad[i].colourUv, {1.0f / 65, 1.0f / 65}, "colour uv");
    // The builder's records are zero: every normal component reads -1.
    ExpectCoarseHalves(quad[i].normal, {-1, -1, -1, 0}, "normal");
  }
  EXPECT_EQ(kFallbackQuadIndices, (std::array<std::uint16_t, 4>{0, 2, 1, 3}));
}

// ---- the sheet

TEST_F(CoarseGeometry, TheSheetHasEveryCellCornerAndALoweredCopy) {
  const TerrainSheetShape shape = TerrainSheetShapeOf(field_);
  ASSERT_EQ(shape.corners, 9u);
  std::vector<TerrainCellVertex> out(18);
  ASSERT_EQ(BuildSheetVertices(field_, out), 18u);
  // Corner (j 1, i 0) is sample (32, 0); its lowered copy 9 on, 10 x 2.5 lower.
  const TerrainCellVertex& top = out[1];
  const TerrainCellVertex& low = out[1 + 9];
  EXPECT_FLOAT_EQ(top.position[0], 80.0f);
  EXPECT_FLOAT_EQ(top.position[1], Height(32, 0));
  EXPECT_FLOAT_EQ(low.position[1], Height(32, 0) - 25.0f);
  ExpectCoarseHalves(top.normal, {0, 1, 0, 0}, "top normal");
  ExpectCoarseHalves(top.tangent, {0, 0, -1, 1}, "top tangent");
  ExpectCoarseHalves(top.cellUv, {0.5f, 0.0f}, "top uv");
  ExpectCoarseHalves(low.normal, {-1, -1, -1, 0}, "low normal");
  ExpectCoarseHalves(low.cellUv, {0.5f, 0.0f}, "low uv 0");
  ExpectCoarseHalves(low.colourUv, {0.5f, 0.0f}, "low uv 1");
  ExpectCoarseHalves(top.colourUv, {0.5f, 1.0f / 1536}, "corner (1, 0)");

  // On a 128 x 128-quad terrain corners (0, 1) and (1, 1) lie in the colour map's corner
  // region: the sheet applies the rule in every map mode.
  fixtures::TerrainBuilder wide(128, 128, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(wide.Desc()), 1);
  std::vector<TerrainCellVertex> corners(50);
  ASSERT_EQ(BuildSheetVertices(field, corners), 50u);
  ExpectCoarseHalves(corners[5].colourUv, {1.0f / 1536, 0.40820313f}, "corner (0, 1)");
  ExpectCoarseHalves(corners[6].colourUv, {1.0f / 1536, 0.25f}, "corner (1, 1)");
  field.Release();
}

std::vector<std::uint8_t> CoarseSheetBits(const TerrainSheetShape& shape,
                                          std::initializer_list<std::pair<int, int>> cells) {
  std::vector<std::uint8_t> bits((shape.Cells() + 7) / 8);
  for (auto [j, i] : cells) {
    const std::uint32_t n = std::uint32_t(j) + std::uint32_t(i) * shape.columns;
    bits[n / 8] = std::uint8_t(bits[n / 8] | 1u << (n % 8));
  }
  return bits;
}

std::vector<std::uint16_t> CoarseSheetList(const TerrainSheetShape& shape,
                                           std::initializer_list<std::pair<int, int>> cells) {
  std::vector<std::uint16_t> out(shape.MaxIndices());
  out.resize(BuildSheetIndices(shape, CoarseSheetBits(shape, cells), out));
  return out;
}

TEST(SheetIndices, FlaggedCellsFormRunsJoinedAcrossRowsThenWalls) {
  // Four columns and three rows: corner A(i, j) = j + 5i, V = 20.
  TerrainSheetShape shape;
  shape.columns = 4;
  shape.rows = 3;
  shape.corners = 20;
  const auto wall = [](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                       std::uint16_t last) {
    return std::vector<std::uint16_t>{last,
                                      std::uint16_t(a + 20),
                                      std::uint16_t(a + 20),
                                      a,
                                      std::uint16_t(b + 20),
                                      b,
                                      std::uint16_t(d + 20),
                                      d,
                                      std::uint16_t(c + 20),
                                      c,
                                      std::uint16_t(a + 20),
                                      a};
  };
  const auto join = [](std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_TRUE(CoarseSheetList(shape, {}).empty());
  // Cells (1, 0) and (2, 0) side by side: one run, then both walls, each led in by the
  // index before it.
  std::vector<std::uint16_t> want = {1, 6, 2, 7, 3, 8};
  want = join(join(want, wall(1, 2, 6, 7, 8)), wall(2, 3, 7, 8, 1));
  EXPECT_EQ(CoarseSheetList(shape, {{1, 0}, {2, 0}}), want);
  // Cells (3, 0) and (0, 2): the second run starts after the last index and its first again.
  want = {3, 8, 4, 9, 9, 10, 10, 15, 11, 16};
  want = join(join(want, wall(3, 4, 8, 9, 16)), wall(10, 11, 15, 16, 3));
  EXPECT_EQ(CoarseSheetList(shape, {{3, 0}, {0, 2}}), want);
  // Every cell: 14 a cell and 4 a row, less the first row's join.
  EXPECT_EQ(CoarseSheetList(shape, {{0, 0},
                                    {1, 0},
                                    {2, 0},
                                    {3, 0},
                                    {0, 1},
                                    {1, 1},
                                    {2, 1},
                                    {3, 1},
                                    {0, 2},
                                    {1, 2},
                                    {2, 2},
                                    {3, 2}})
                .size(),
            shape.MaxIndices() - 2);
}

}  // namespace
