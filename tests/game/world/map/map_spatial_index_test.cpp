// The spatial index of the map graph: cell numbering and the radius and nearest queries
// against a brute-force scan.
#include "game/world/map/map_spatial_index.h"

#include "fixtures/world/map/map_graph_builder.h"
#include "game/world/map/map_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr float kIndexSide = 1024.0F;  // the default square

CMapSpatialIndex GraphShapedIndex() {
  CMapSpatialIndex index;
  EXPECT_TRUE(index.Init(0, 0, 768 * kIndexSide, 384 * kIndexSide, 5));
  return index;
}

TEST(MapSpatialIndexTest, FiveLevelsHave1365CellsNumberedByLevelAndMortonCode) {
  CMapSpatialIndex index = GraphShapedIndex();
  EXPECT_EQ(index.GetCellCount(), 1365);
  // A finest cell is 24,576 x 12,288 map units.
  const float w = 768 * kIndexSide / 32;
  const float h = 384 * kIndexSide / 32;
  struct Case {
    float xa, ya, xb, yb;
    std::int32_t cell;
  };
  const Case cases[] = {
      {1, 1, 2, 2, 341},                              // finest level starts at 341: column 0, row 0
      {w + 1, 1, w + 2, 2, 342},                      // column 1: Morton 1
      {1, h + 1, 2, h + 2, 343},                      // row 1: Morton 2
      {w + 1, h + 1, w + 2, h + 2, 344},              // column 1, row 1: Morton 3
      {w - 1, 1, w + 1, 2, 85},                       // across columns 0 and 1: level 4, cell 0
      {1, 1, 4 * w - 1, 4 * h - 1, 21},               // columns and rows 0..3: level 3, cell 0
      {16 * w - 1, 1, 16 * w + 1, 2, 0},              // across the middle: the whole area
      {-5000, -5000, -4000, -4000, 341},              // outside: clamped to the corner cell
      {1e9F, 1e9F, 2e9F, 2e9F, 1364},                 // clamped to the last finest cell
      {0, 0, 768 * kIndexSide, 384 * kIndexSide, 0},  // the whole area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.CellOfRect(c.xa, c.ya, c.xb, c.yb), c.cell) << c.xa << "," << c.ya;
  }
  // Column 5, row 7: Morton 59; the rectangle over columns 4..5 and rows 6..7 is its parent.
  const std::int32_t finest = index.CellOfRect(5 * w + 1, 7 * h + 1, 5 * w + 2, 7 * h + 2);
  EXPECT_EQ(finest, 341 + 59);
  EXPECT_EQ(index.CellOfRect(4 * w + 1, 6 * h + 1, 5 * w + 2, 7 * h + 2), (finest - 1) / 4);
}

TEST(MapSpatialIndexTest, CandidatesAreTheCellItsDescendantsThenItsAncestors) {
  CMapSpatialIndex index = GraphShapedIndex();
  const float w = 768 * kIndexSide / 32;
  const float h = 384 * kIndexSide / 32;
  std::vector<CMapGraphVertex> vertices(4);
  vertices[0].mapPoint = {static_cast<std::int32_t>(w / 2), static_cast<std::int32_t>(h / 2)};
  vertices[1].mapPoint = {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h / 2)};
  vertices[2].mapPoint = {static_cast<std::int32_t>(16 * w), 100};  // the middle: cell 0
  vertices[3].mapPoint = {static_cast<std::int32_t>(w / 2) + 5, static_cast<std::int32_t>(h / 2)};
  for (CMapGraphVertex& v : vertices) ASSERT_TRUE(index.Insert(&v));
  EXPECT_EQ(index.GetItemCount(), 4);
  // A query in the finest corner cell: its own list (newest first), no descendants, then
  // the level-4 cell holding vertex 1 and the whole-area cell holding vertex 2.
  const std::vector<CMapGraphVertex*>& near = index.CollectCandidates(10, 10, 20, 20);
  EXPECT_EQ(near, (std::vector<CMapGraphVertex*>{&vertices[3], &vertices[0], &vertices[1],
                                                 &vertices[2]}));
  // The whole area: every vertex, cell 0 first.
  EXPECT_EQ(index.CollectCandidates(0, 0, 32 * w, 32 * h).size(), 4u);
  EXPECT_EQ(index.CollectCandidates(0, 0, 32 * w, 32 * h).front(), &vertices[2]);
}

TEST(MapSpatialIndexTest, ThePoolHolds1500Entries) {
  CMapSpatialIndex index = GraphShapedIndex();
  std::vector<CMapGraphVertex> vertices(1501);
  for (std::int32_t i = 0; i < 1500; ++i) EXPECT_TRUE(index.Insert(&vertices[std::size_t(i)]));
  EXPECT_FALSE(index.Insert(&vertices[1500]));
  EXPECT_EQ(index.GetItemCount(), 1500);
  EXPECT_EQ(index.CollectCandidates(0, 0, 1, 1).size(), 1500u);
}

TEST(MapSpatialIndexTest, AnIndexNotSetUpAnswersNothing) {
  CMapSpatialIndex index;
  EXPECT_FALSE(index.Init(0, 0, 100, 100, 0));
  EXPECT_FALSE(index.Init(0, 0, 0, 100, 5));
  CMapGraphVertex v;
  EXPECT_FALSE(index.Insert(&v));
  EXPECT_TRUE(index.CollectCandidates(0, 0, 10, 10).empty());
  EXPECT_EQ(index.CellOfRect(0, 0, 10, 10), 0);
}

// ---- the graph's queries against a brute-force scan

class MapGraphQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(20261217);
    const std::vector<std::uint8_t> bytes = fixtures::RandomMapGraph(random, 1500, 600).Build();
    ASSERT_TRUE(graph_.BuildFromData(bytes.data(), bytes.size()));
  }

  static std::int64_t Squared(const MapPoint& a, const MapPoint& b) {
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
  }

  std::vector<CMapGraphVertex*> ScanWithin(const MapPoint& p, std::int32_t r) {
    std::vector<CMapGraphVertex*> out;
    for (std::uint32_t i = 0; i < graph_.VertexCount(); ++i) {
      CMapGraphVertex* v = graph_.NodeVertices().Get(i);
      if (Squared(v->mapPoint, p) < std::int64_t{r} * r) out.push_back(v);
    }
    return out;
  }

  CMapGraph graph_;
};

TEST_F(MapGraphQueriesTest, RadiusAndNearestQueriesEqualABruteForceScan) {
  EXPECT_EQ(graph_.SpatialIndex().GetItemCount(), 1500);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> x(-20000, 768 * 1024 + 20000);
  std::uniform_int_distribution<std::int32_t> y(-20000, 384 * 1024 + 20000);
  std::uniform_int_distribution<std::int32_t> radius(1, 60000);
  for (std::int32_t q = 0; q < 1000; ++q) {
    const MapPoint p{x(random), y(random)};
    const std::int32_t r = q % 10 == 0 ? 400000 : radius(random);
    std::vector<CMapGraphVertex*> expected = ScanWithin(p, r);
    std::vector<CMapGraphVertex*> found;
    graph_.CollectWithinRadius(found, p, r);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, expected) << "query " << q;

    CMapGraphVertex* nearest = graph_.FindNearestWithinRadius(p, r);
    if (expected.empty()) {
      EXPECT_EQ(nearest, nullptr) << "query " << q;
    } else {
      ASSERT_NE(nearest, nullptr) << "query " << q;
      std::int64_t best = Squared(expected.front()->mapPoint, p);
      for (const CMapGraphVertex* v : expected) best = std::min(best, Squared(v->mapPoint, p));
      EXPECT_EQ(Squared(nearest->mapPoint, p), best) << "query " << q;
    }

    const CMapGraphVertex* anywhere = graph_.FindNearestNodeVertex(p);
    ASSERT_NE(anywhere, nullptr);
    std::int64_t best = -1;
    const CMapGraphVertex* first = nullptr;
    for (std::uint32_t i = 0; i < graph_.VertexCount(); ++i) {
      const CMapGraphVertex* v = graph_.NodeVertices().Get(i);
      if (best < 0 || Squared(v->mapPoint, p) < best) {
        best = Squared(v->mapPoint, p);
        first = v;
      }
    }
    EXPECT_EQ(anywhere, first) << "query " << q;
  }
}

TEST_F(MapGraphQueriesTest, TheRadiusIsStrictAndZeroFindsNothing) {
  CMapGraphVertex* v = graph_.NodeVertices().Get(10);
  std::vector<CMapGraphVertex*> found;
  graph_.CollectWithinRadius(found, v->mapPoint, 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(graph_.FindNearestWithinRadius(v->mapPoint, 0), nullptr);
  EXPECT_EQ(graph_.FindNearestWithinRadius(v->mapPoint, -5), nullptr);
  // A vertex exactly r away is outside; one unit more takes it in.
  const MapPoint p{v->mapPoint.x + 3, v->mapPoint.y + 4};
  graph_.CollectWithinRadius(found, p, 5);
  EXPECT_EQ(std::count(found.begin(), found.end(), v), 0);
  graph_.CollectWithinRadius(found, p, 6);
  EXPECT_EQ(std::count(found.begin(), found.end(), v), 1);
  EXPECT_EQ(graph_.FindNearestWithinRadius(p, 6), v);
}

}  // namespace
