// The stage renderer's map constants, season record, map selection, vertex grid, normals
// and its height, water, plane and ray queries, on the synthetic strategy map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

constexpr float kStageTestCell = 2.5f;

float DecodeStageByte(std::uint8_t b) { return float(b) * 2.0f / 255.0f - 1.0f; }
// Whether three bytes decode to a vector of length 1 +- 0.02: the sum of (2b - 255)^2 against
// 255^2 x (1 +- 0.02)^2, in integers.
bool StageBytesDecodeToUnit(const std::uint8_t* b) {
  const int x = 2 * b[0] - 255;
  const int y = 2 * b[1] - 255;
  const int z = 2 * b[2] - 255;
  const int squared = x * x + y * y + z * z;
  return squared >= 62450 && squared <= 67652;
}

// One stage over the synthetic map for the suite; a test that changes the arrays puts back
// what it changed.
class StageRenderTest : public SyntheticMapSuite<> {
 protected:
  StageTerrainArrays Main() { return map_->Arrays(StageMapSet::kStrategy); }
  TerrainVertex& Vertex(std::uint32_t x, std::uint32_t z) {
    return Main().vertices[std::size_t(x) * 769 + z];
  }
  // Sets the heights of cell (x, z)'s four corners (bytes c0, c1, c2, c3) for the test.
  struct CellHeights {
    CellHeights(StageRenderTest& t, std::uint32_t x, std::uint32_t z, const std::uint8_t b[4])
        : test(t), cx(x), cz(z) {
      for (int i = 0; i < 4; ++i) {
        TerrainVertex& v = t.Vertex(x + (i & 1), z + (i >> 1));
        saved[i] = v.height;
        v.height = b[i];
      }
    }
    ~CellHeights() {
      for (int i = 0; i < 4; ++i) test.Vertex(cx + (i & 1), cz + (i >> 1)).height = saved[i];
    }
    StageRenderTest& test;
    std::uint32_t cx, cz;
    std::uint8_t saved[4] = {};
  };
};

TEST(StageMapConstantsTest, TheDerivedConstantsFollowTheDefaultsAndStayOnceTaken) {
  const DerivedGridConstants& d = GridConstants();
  EXPECT_EQ(d.secondTerrainOriginX, 1344);
  EXPECT_EQ(d.secondTerrainOriginZ, -384);
  EXPECT_EQ(d.mainCoarseCellsX, 384);
  EXPECT_EQ(d.mainCoarseCellsZ, 192);
  EXPECT_EQ(d.secondCoarseCellsX, 144);
  EXPECT_EQ(d.secondCoarseCellsZ, 96);
  EXPECT_EQ(d.battleVertexCountX, 257);
  EXPECT_EQ(d.battleVertexCountZ, 257);
  EXPECT_EQ(d.battleCoarseCellsX, 64);
  EXPECT_EQ(d.battleCoarseCellsZ, 64);
  EXPECT_FLOAT_EQ(float(d.secondTerrainOriginX) * MapConstants().cellSize, 3360.0f);
  EXPECT_FLOAT_EQ(float(d.secondTerrainOriginZ) * MapConstants().cellSize, -960.0f);
  // A later change of the base constants leaves them; the reset writes the map's values back.
  MapConstants().mapCellsX = 100;
  MapConstants().cellSize = 1.0f;
  EXPECT_EQ(GridConstants().mainCoarseCellsX, 384);
  EXPECT_EQ(DeriveGridConstants(MapConstants()).mainCoarseCellsX, 25);
  CStageRender::ResetMapConstants();
  EXPECT_EQ(MapConstants().mapCellsX, 1536);
  EXPECT_EQ(MapConstants().mapVerticesZ, 769);
  EXPECT_FLOAT_EQ(MapConstants().cellSize, 2.5f);
}

TEST(StageSeasonRecordTest, TheDefaultRecordIsTakenOnlyWithoutOne) {
  CStageRender stage;
  EXPECT_EQ(stage.CurrentSeasonRecord(), nullptr);
  stage.EnsureSeasonRecord();
  const StageSeasonRecord* record = stage.CurrentSeasonRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->season, 0);
  EXPECT_EQ(record->value3, 1);
  StageSeasonRecord own{0, 2, 0, 0};
  stage.SetCurrentSeasonRecord(&own);
  stage.EnsureSeasonRecord();
  EXPECT_EQ(stage.CurrentSeasonRecord(), &own);
}

TEST(StageAngleTest, AnglesWrapIntoMinusPiToPi) {
  EXPECT_FLOAT_EQ(DirectionToAngle(90.0f), -3.1415927f);
  EXPECT_FLOAT_EQ(DirectionToAngle(45.0f), 1.5707964f);
  EXPECT_FLOAT_EQ(DirectionToAngle(-90.0f), -3.1415927f);
  const struct {
    float in, out;
  } cases[] = {{0.0f, 0.0f},
               {3.1415927f, -3.1415927f},
               {-3.1415927f, -3.1415927f},
               {362.0f, 362.0f - 58.0f * 6.2831855f},
               {-7.0f, -7.0f + 6.2831855f}};
  for (const auto& c : cases) EXPECT_NEAR(WrapAngle(c.in), c.out, 1e-3f) << c.in;
}

TEST_F(StageRenderTest, SelectMapSwitchesTheCurrentSetAndTheMainTerrain) {
  EXPECT_EQ(Stage().MapMode(), 0);
  EXPECT_EQ(Stage().CellsX(), 1536u);
  EXPECT_EQ(Stage().Vertices(), Main().vertices);
  Stage().SelectMap(1);
  EXPECT_EQ(Stage().MapMode(), 1);
  EXPECT_EQ(Stage().CellsX(), 256u);
  EXPECT_EQ(Stage().Vertices(), map_->Arrays(StageMapSet::kBattle).vertices);
  EXPECT_EQ(Stage().MainTerrain().GetCellsX(), 256u);
  EXPECT_EQ(Stage().MainTerrain().GetWaterMap(), map_->Arrays(StageMapSet::kBattle).coarse);
  Stage().SelectMap(0);
  EXPECT_EQ(Stage().MainTerrain().GetCellsZ(), 768u);
  EXPECT_EQ(Stage().CoarseBytes(), Main().coarse);
}

TEST_F(StageRenderTest, VertexQueriesClampToTheGridAndScaleTheHeightByte) {
  // Beyond the grid reads the last vertex of the column range.
  EXPECT_EQ(Stage().VertexIndex(1536 + 5, 10), Stage().VertexIndex(1536, 10));
  EXPECT_EQ(Stage().VertexIndex(-3, 800), Stage().VertexIndex(0, 768));
  const std::uint8_t top[4] = {255, 200, 200, 200};
  CellHeights cell(*this, 1535, 10, top);
  EXPECT_FLOAT_EQ(Stage().VertexHeight(1536 + 5, 11), 33.0f);
  EXPECT_FLOAT_EQ(Stage().VertexHeight(1535, 10), 42.075f);
  Vector4 corners[4];
  Stage().GetQuadCorners(1536, 10, 1, corners);
  EXPECT_FLOAT_EQ(corners[1].x, 1537.0f * kStageTestCell);
  EXPECT_FLOAT_EQ(corners[1].y, 33.0f);  // the clamped column's height
  EXPECT_FLOAT_EQ(corners[3].w, 1.0f);
}

TEST_F(StageRenderTest, HeightsReadTheHeightByteAndTheWaterByte) {
  const std::uint8_t flat[4] = {255, 255, 255, 255};
  CellHeights cell(*this, 40, 40, flat);
  const float x = 40.5f * kStageTestCell;
  const float z = 40.5f * kStageTestCell;
  EXPECT_FLOAT_EQ(Stage().MainTerrain().GetHeightAt(x, z), 42.075f);
  EXPECT_FLOAT_EQ(Stage().GetTriangleHeight({x, 0, z, 1}), 42.075f);
  EXPECT_FLOAT_EQ(Stage().GetSurfaceHeightAt(x, z), 42.075f);  // no water there
  // Water byte 10 over the sea's floor; the surface is the higher of the two.
  std::uint8_t& water = Main().coarse[10 * 192 + 10];
  const std::uint8_t saved = water;
  water = 10;
  const float wx = 41.0f * kStageTestCell;  // coarse square (10, 10)
  const float wz = 42.0f * kStageTestCell;
  EXPECT_FLOAT_EQ(Stage().MainTerrain().GetWaterHeight(wx, wz), 1.662375f);
  // There the land (byte 40, 6.6) stands above the water.
  EXPECT_FLOAT_EQ(Stage().GetSurfaceHeight({wx, 0, wz, 1}), 6.6f);
  EXPECT_FALSE(IsUnderWater(Stage().MainTerrain(), wx, wz));
  water = saved;
  // In the sea: ground below 1 unit, water (20 + 0.075) x 0.165.
  const float seaX = fixtures::SyntheticSeaCentreX() * kStageTestCell;
  const float seaZ = fixtures::SyntheticSeaCentreZ() * kStageTestCell;
  const float ground = Stage().MainTerrain().GetHeightAt(seaX, seaZ);
  EXPECT_LT(ground, 1.0f);
  EXPECT_FLOAT_EQ(Stage().GetSurfaceHeightAt(seaX, seaZ), (20.0f + 0.075f) * 0.165f);
  EXPECT_TRUE(IsUnderWater(Stage().MainTerrain(), seaX, seaZ));
  EXPECT_FALSE(IsUnderWater(Stage().MainTerrain(), Vector4{x, 0, z, 1}));
}

TEST_F(StageRenderTest, TheCellIsSplitOnItsC1C2Diagonal) {
  // c0 0, c1 10, c2 20, c3 100: the two triangles give different planes.
  const std::uint8_t b[4] = {0, 10, 20, 100};
  CellHeights cell(*this, 60, 70, b);
  Vector4 c[4];
  Stage().GetQuadCorners(60, 70, 1, c);
  const StagePlane first = PlaneFromPoints(c[0], c[1], c[2]);
  const StagePlane second = PlaneFromPoints(c[3], c[2], c[1]);
  const struct {
    const char* name;
    float dx, dz;
    const StagePlane* plane;
  } cases[] = {
      {"on the diagonal", 1.25f, 1.25f, &first},  {"on the left edge", 0.0f, 2.0f, &first},
      {"the corner c0", 0.0f, 0.0f, &first},      {"before the diagonal", 0.5f, 1.0f, &first},
      {"past the diagonal", 2.0f, 2.0f, &second}, {"just past it", 1.3f, 1.3f, &second}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const Vector4 p{60.0f * kStageTestCell + k.dx, 0.0f, 70.0f * kStageTestCell + k.dz, 1.0f};
    StagePlane plane{};
    ASSERT_TRUE(Stage().GetTrianglePlane(p, &plane));
    EXPECT_FLOAT_EQ(plane.a, k.plane->a);
    EXPECT_FLOAT_EQ(plane.b, k.plane->b);
    EXPECT_FLOAT_EQ(plane.c, k.plane->c);
    EXPECT_FLOAT_EQ(plane.d, k.plane->d);
    // The height field answers the same query.
    EXPECT_FLOAT_EQ(Stage().MainTerrain().GetHeightAt(p.x, p.z), Stage().GetTriangleHeight(p));
  }
  // On the diagonal both planes meet: halfway between c1 and c2.
  EXPECT_NEAR(Stage().GetTriangleHeight(
                  {60.0f * kStageTestCell + 1.25f, 0, 70.0f * kStageTestCell + 1.25f, 1}),
              15.0f * 0.165f, 1e-4f);
  // A position on the left edge (dx = 0) reads the edge's height, not a division by zero.
  EXPECT_NEAR(
      Stage().MainTerrain().GetHeightAt(60.0f * kStageTestCell, 70.0f * kStageTestCell + 1.25f),
      10.0f * 0.165f, 1e-4f);
}

TEST_F(StageRenderTest, QueriesOutsideTheGridAnswerZeroOrRefuse) {
  StagePlane plane{};
  const CTerrainHeightField& field = Stage().MainTerrain();
  EXPECT_FALSE(Stage().GetTrianglePlane({-2.6f, 0, 10, 1}, &plane));
  EXPECT_FALSE(Stage().GetTrianglePlane({3840.0f, 0, 10, 1}, &plane));
  EXPECT_FALSE(Stage().GetTrianglePlane({10, 0, 1920.0f, 1}, &plane));
  EXPECT_EQ(Stage().GetTriangleHeight({10, 0, 1920.0f, 1}), 0.0f);
  EXPECT_EQ(field.GetHeightAt(3840.0f, 10.0f), 0.0f);  // the last vertex column's x
  EXPECT_EQ(field.GetHeightAt(10.0f, -0.01f), 0.0f);
  EXPECT_EQ(field.GetHeightAt(std::nanf(""), 10.0f), 0.0f);
  EXPECT_FLOAT_EQ(field.GetHeightAt(3839.99f, 10.0f), 6.6f);
  EXPECT_EQ(field.GetWaterHeight(-10.0f, 10.0f), 0.0f);
}

TEST_F(StageRenderTest, TheSecondTerrainsHeightsStayOnItsGridWhereverAskedInItsBounds) {
  // Its origin is (3360, -960): points inside its bounds test but off its grid read the
  // grid's nearest point (here vertex (0, 384)) instead of memory past the vertices.
  const CTerrainHeightField& second = Stage().SecondTerrain();
  EXPECT_FLOAT_EQ(second.GetOriginX(), 3360.0f);
  EXPECT_FLOAT_EQ(second.GetOriginZ(), -960.0f);
  fixtures::StagTerrain file = fixtures::SyntheticSecondTerrain();
  auto h = [](std::uint8_t b) { return float(b) * 0.165f; };
  EXPECT_NEAR(second.GetHeightAt(0.0f, 10.0f), h(file.Vertex(0, 384).height), 1e-4f);
  EXPECT_NEAR(second.GetHeightAt(1439.0f, 959.0f), h(file.Vertex(0, 384).height), 1e-4f);
}

TEST_F(StageRenderTest, CellFlagsAndMarksReadTheCellUnderThePoint) {
  const CTerrainHeightField& field = Stage().MainTerrain();
  const float x = (float(fixtures::kSyntheticSnowCells.left) + 0.5f) * kStageTestCell;
  const float z = (float(fixtures::kSyntheticSnowCells.top) + 0.5f) * kStageTestCell;
  EXPECT_TRUE(CellFlag4000(field, {x, 0, z, 1}));
  EXPECT_FALSE(CellFlag4000(field, {x - 5.0f, 0, z, 1}));
  EXPECT_FALSE(CellFlag4000(field, {-3.0f, 0, z, 1}));
  const TerrainCell* cell = Stage().Cells() + 5 * 768 + 7;
  EXPECT_FALSE(Stage().IsCellMarked(cell));
  Stage().SetCellMark(5 * 768 + 7, true);
  EXPECT_TRUE(Stage().IsCellMarked(cell));
  EXPECT_FALSE(Stage().IsCellMarked(cell + 1));
  Stage().SetCellMark(5 * 768 + 7, false);
  EXPECT_FALSE(Stage().IsCellMarked(cell));
  EXPECT_FALSE(Stage().IsCellMarked(Stage().Cells() + 1536 * 768));
}

TEST_F(StageRenderTest, IntersectCellHitsTheGroundTheWaterAndASegmentWhollyUnder) {
  const std::uint8_t slope[4] = {40, 60, 80, 100};  // 6.6, 9.9, 13.2, 16.5
  CellHeights cell(*this, 200, 300, slope);
  const float x0 = 200.0f * kStageTestCell;
  const float z0 = 300.0f * kStageTestCell;
  Vector4 hit{};
  // Straight down through a point of the first triangle: the height its corners give there,
  // 6.6 + 0.2 x 3.3 + 0.2 x 6.6 (solving the plane for y rounds its constant, 2e-4 off).
  const Vector4 p{x0 + 0.5f, 0.0f, z0 + 0.5f, 1.0f};
  ASSERT_TRUE(Stage().IntersectCell(&hit, {p.x, 50.0f, p.z, 1}, {p.x, -1.0f, p.z, 1}, 200, 300));
  EXPECT_NEAR(hit.y, 8.58f, 2e-5f);
  EXPECT_NEAR(hit.y, Stage().GetTriangleHeight(p), 1e-3f);
  EXPECT_NEAR(hit.x, p.x, 1e-4f);
  // A slanted ray into the second triangle, entering the cell above its ground.
  ASSERT_TRUE(Stage().IntersectCell(&hit, {x0 + 1.0f, 40.0f, z0 + 1.5f, 1},
                                    {x0 + 2.3f, 0.0f, z0 + 2.4f, 1}, 200, 300));
  EXPECT_GT(hit.x + hit.z, x0 + z0 + 2.5f);
  EXPECT_NEAR(hit.y, Stage().GetTriangleHeight(hit), 1e-3f);
  // Wholly under the surface: a hit at the height of the cell's first vertex.
  ASSERT_TRUE(Stage().IntersectCell(&hit, {x0 + 1.0f, 3.0f, z0 + 1.0f, 1},
                                    {x0 + 1.0f, 1.0f, z0 + 1.0f, 1}, 200, 300));
  EXPECT_FLOAT_EQ(hit.y, 6.6f);
  // Wholly above all four corners: no hit; outside the terrain: none either.
  EXPECT_FALSE(Stage().IntersectCell(&hit, {x0 + 1.0f, 30.0f, z0 + 1.0f, 1},
                                     {x0 + 1.2f, 17.0f, z0 + 1.0f, 1}, 200, 300));
  EXPECT_FALSE(
      Stage().IntersectCell(&hit, {-1.0f, 30.0f, 1.0f, 1}, {-1.0f, -1.0f, 1.0f, 1}, -1, 0));
  EXPECT_FALSE(
      Stage().IntersectCell(&hit, {1.0f, 30.0f, 1.0f, 1}, {1.0f, -1.0f, 1.0f, 1}, 1536, 0));
  // A ray down the flank of the ridge exactly along a cell's left edge (x = 1900): its hit,
  // computed on the edge, belongs to the cell.
  ASSERT_TRUE(Stage().IntersectCell(&hit, {1900.0f, 33.74f, 939.88f, 1},
                                    {1900.0f, 25.41f, 942.38f, 1}, 760, 376));
  EXPECT_NEAR(hit.y, Stage().GetSurfaceHeightAt(hit.x, hit.z), 1e-3f);
  EXPECT_NEAR(hit.z, 941.56f, 0.01f);
  // In the sea the cell is flat at the water's height.
  const auto sx = std::int32_t(fixtures::SyntheticSeaCentreX());
  const auto sz = std::int32_t(fixtures::SyntheticSeaCentreZ());
  const float wx = (float(sx) + 0.3f) * kStageTestCell;
  const float wz = (float(sz) + 0.6f) * kStageTestCell;
  ASSERT_TRUE(Stage().IntersectCell(&hit, {wx, 20.0f, wz, 1}, {wx, -2.0f, wz, 1}, sx, sz));
  EXPECT_NEAR(hit.y, 20.075f * 0.165f, 1e-4f);
}

TEST_F(StageRenderTest, CellsOnBothSidesOfARowEdgeAgreeOnARayGrazingIt) {
  // A ray along the crest's row edge (z = 960, between cell rows 383 and 384), dropping a
  // five-hundredth of a unit per unit, touches the crest's last vertex at the top byte
  // (x = 2,900) where the east taper begins: both cells west of that vertex meet it there.
  const Vector4 start{2897.5f, 33.005f, 960.0f, 1};
  const Vector4 end{2900.0f, 33.0f, 960.0f, 1};
  for (const std::int32_t row : {383, 384}) {
    SCOPED_TRACE(row);
    Vector4 hit{};
    ASSERT_TRUE(Stage().IntersectCell(&hit, start, end, 1159, row));
    EXPECT_NEAR(hit.x, 2900.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 33.0f, 1e-5f);
    EXPECT_EQ(hit.z, 960.0f);
  }
}

// An object over 2 x 2 map cells (4 x 4 terrain cells) that counts its snaps.
struct CountingObject : IStageGroundObject {
  bool IsVisited() const override { return visited; }
  void SetVisited(bool v) override { visited = v; }
  void SnapToGround() override { ++snaps; }
  bool visited = false;
  int snaps = 0;
};
struct ObjectsAt : IStageCellObjects {
  IStageGroundObject* ObjectOnCell(std::uint32_t x, std::uint32_t z) override {
    asked.push_back({x, z});
    return x >= 10 && x < 12 && z >= 20 && z < 22 ? &object : nullptr;
  }
  CountingObject object;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
};

TEST_F(StageRenderTest, TerrainChangesResnapEachObjectOnceAndStayInsideTheMap) {
  ObjectsAt objects;
  Stage().SetCellObjects(&objects);
  const StageCellRect rect{20, 40, 23, 43};  // terrain cells of map cells 10..11, 20..21
  Stage().OnTerrainChanged(&rect);
  EXPECT_EQ(objects.object.snaps, 1);
  EXPECT_FALSE(objects.object.visited);
  // At the map's corner the rectangle clamps to the edge.
  objects.asked.clear();
  const StageCellRect corner{0, 0, 1, 1};
  Stage().OnTerrainChanged(&corner);
  for (const auto& [x, z] : objects.asked) {
    EXPECT_LE(x, 1u);
    EXPECT_LE(z, 1u);
  }
  EXPECT_FALSE(objects.asked.empty());
  Stage().SetCellObjects(nullptr);
}

TEST_F(StageRenderTest, NormalsOfTheWholeMapAreUnitAndTheBorderKeepsItsRecords) {
  const StageTerrainArrays a = Main();
  const std::size_t count = (std::size_t(a.cellsX) + 1) * (a.cellsZ + 1);
  std::vector<TerrainVertex> before(a.vertices, a.vertices + count);
  // Normals of the ridge lean away from its crest once computed.
  Stage().OnTerrainChanged(nullptr);
  std::size_t badLength = 0;
  std::size_t changedBorder = 0;
  for (std::uint32_t x = 0; x <= a.cellsX; ++x) {
    for (std::uint32_t z = 0; z <= a.cellsZ; ++z) {
      const std::size_t i = std::size_t(x) * (a.cellsZ + 1) + z;
      const bool border = x == 0 || z == 0 || x >= a.cellsX - 1 || z >= a.cellsZ - 1;
      if (border) {
        if (std::memcmp(&a.vertices[i], &before[i], sizeof(TerrainVertex)) != 0) ++changedBorder;
        continue;
      }
      if (!StageBytesDecodeToUnit(a.vertices[i].stageBytes) ||
          !StageBytesDecodeToUnit(a.vertices[i].stageBytes + 3))
        ++badLength;
    }
  }
  EXPECT_EQ(badLength, 0u);
  EXPECT_EQ(changedBorder, 0u);
  // Flat land: straight up, tangent along -z (the border's bytes).
  const std::uint8_t* flat = Vertex(700, 100).stageBytes;
  const std::uint8_t up[6] = {127, 255, 127, 127, 127, 0};
  EXPECT_EQ(0, std::memcmp(flat, up, 6));
  // The ridge's north flank faces -z, its south flank +z.
  const auto crest = std::uint32_t(fixtures::kSyntheticRidgeCrestZ);
  EXPECT_LT(DecodeStageByte(Vertex(800, crest - 20).stageBytes[2]), -0.2f);
  EXPECT_GT(DecodeStageByte(Vertex(800, crest + 20).stageBytes[2]), 0.2f);
  // A rectangle changes only the vertices inside it.
  std::copy(before.begin(), before.end(), a.vertices);
  const StageCellRect rect{798, 360, 802, 364};
  Stage().UpdateNormals(rect);
  EXPECT_NE(std::memcmp(&Vertex(800, 362), &before[800 * 769 + 362], 8), 0);
  EXPECT_EQ(std::memcmp(&Vertex(802, 362), &before[802 * 769 + 362], 8), 0);
  EXPECT_EQ(std::memcmp(&Vertex(800, 364), &before[800 * 769 + 364], 8), 0);
  std::copy(before.begin(), before.end(), a.vertices);
}

}  // namespace
