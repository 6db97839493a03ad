/*
 * Runs the layer editor on a small in-memory network and compares the points and junction
 * references it leaves with values worked out by hand. Polylines go in through Add, an edit
 * changes the layer's own storage, and Xy reads the result back. An EndRef names one end of a
 * polyline, its last point when kEndRefLastBit is set and otherwise its first, while a PointRef
 * names a point by polyline and index. Edits can free, shorten or split polylines, so junction
 * references have to follow the ends that survive.
 */
#include "game/map/layers/layer_network_edit.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/map/terrain_builder.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

using EditPoint = CMapLayerData::MapPoint;

// edit_ is built from layer_ and field_, so it is declared after them. It is constructed before
// SetUp fills either one.
class LayerNetworkEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layer_.Init({16, 8});
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
  }
  void TearDown() override { layer_.Release(); }

  std::uint32_t Add(std::vector<Vec2> points, float width = 1.0f) {
    return layer_.AddPolylineFromVector(points, width, 3);
  }
  // Returns a copy without each point's third value, so the result stays valid through later
  // edits. The polyline must be in use, as its pointer is not checked.
  std::vector<Vec2> Xy(std::uint32_t polyline) const {
    const MapPolyline& p = *layer_.GetPolyline(polyline);
    std::vector<Vec2> out;
    for (std::uint32_t k = 0; k < p.pointCount; ++k) out.push_back({p.points[k].x, p.points[k].y});
    return out;
  }

  CMapLayerData layer_;
  fixtures::TerrainBuilder terrain_{64, 64};  // cells of 2.5: r = 1.25, squares of 5
  CTerrainHeightField field_;
  CMapLayerEditor edit_{layer_, &field_};
};

void ExpectEditedPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  // Stops before the loop could index past the shorter list. It returns from this helper alone, so
  // the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << i;
  }
}

// The point split at belongs to neither part. Splitting three points at the middle leaves one on
// each side, too few for a polyline, so the whole line is freed.
TEST_F(LayerNetworkEditTest, SplittingKeepsOnlyPartsOfTwoPointsOrMore) {
  const std::uint32_t three = Add({{0, 0}, {1, 0}, {2, 0}});
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  edit_.SplitAtPoint(three, 1, &first, &second);
  EXPECT_FALSE(layer_.IsPolylineUsed(three));
  EXPECT_EQ(first, kNoSplitPart);
  EXPECT_EQ(second, kNoSplitPart);

  const std::uint32_t five = Add({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  const std::uint32_t spur = Add({{4, 0}, {4, 5}});
  const EndRef refs[] = {EndRef(five | kEndRefLastBit), EndRef(spur),
                         EndRef(spur | kEndRefLastBit)};
  // The junction ties the last end of the five-point line to both ends of the spur, which gives
  // the split below a reference to carry over.
  ASSERT_EQ(layer_.AddJunction(MapJunction{4, 0, 3, const_cast<EndRef*>(refs)}), 0u);
  edit_.SplitAtPoint(five, 2, &first, &second);
  // The part before the split keeps the old id and the part after it gets another. The junction's
  // reference must move to that second part, which now owns the end at (4, 0).
  EXPECT_EQ(first, five);
  ExpectEditedPoints(Xy(first), {{0, 0}, {1, 0}});
  ExpectEditedPoints(Xy(second), {{3, 0}, {4, 0}});
  EXPECT_EQ(layer_.GetJunction(0)->refs[0], EndRef(second | kEndRefLastBit));

  // One surviving part: the dead end's junction reference goes, the junction dissolves.
  edit_.SplitAtPoint(second, 0, &first, nullptr);
  EXPECT_EQ(first, kNoSplitPart);
  EXPECT_FALSE(layer_.IsPolylineUsed(second));
}

TEST_F(LayerNetworkEditTest, SmoothingRoundsCornersButNotShortSides) {
  const std::uint32_t corner = Add({{0, 0}, {4, 0}, {4, 4}});
  edit_.SmoothPolyline(corner);
  // S = (3, 0), E = (4, 1); t = 1/3, 2/3, 1 on the curve through the corner.
  const auto at = [](float t) {
    const float u = 1 - t;
    return Vec2{u * u * 3 + 2 * t * u * 4 + t * t * 4, t * t * 1};
  };
  ExpectEditedPoints(Xy(corner), {{0, 0}, at(1 / 3.0f), at(2 / 3.0f), {4, 1}, {4, 4}});

  // The second side is just 1 long, too short to round, so the corner stays.
  const std::uint32_t shortSide = Add({{0, 0}, {4, 0}, {4, 1}});
  edit_.SmoothPolyline(shortSide);
  ExpectEditedPoints(Xy(shortSide), {{0, 0}, {4, 0}, {4, 1}});
  // Both sides are long enough here, but the turn is only about 7 degrees.
  const std::uint32_t straight = Add({{0, 0}, {4, 0}, {8, 0.5f}});
  edit_.SmoothPolyline(straight);
  EXPECT_EQ(layer_.GetPolyline(straight)->pointCount, 3);
}

TEST_F(LayerNetworkEditTest, InsertAfterRefusesADuplicateThatInsertBeforeTakes) {
  const std::uint32_t line = Add({{0, 0}, {2, 0}, {4, 0}});
  const std::uint32_t positions[] = {0, 1};
  const EditPoint duplicate[] = {{1, 0, 1}, {4, 0, 1}};
  // (4, 0) is already the line's last point. The call is refused as a whole: (1, 0), which is no
  // duplicate, isn't inserted either.
  EXPECT_FALSE(edit_.InsertPointsAfter(line, 2, positions, duplicate));
  ExpectEditedPoints(Xy(line), {{0, 0}, {2, 0}, {4, 0}});
  // Positions count in the line as it was before the call, so the second point lands before the
  // old point 1, (2, 0), and not before (0, 0).
  EXPECT_TRUE(edit_.InsertPointsBefore(line, 2, positions, duplicate));
  ExpectEditedPoints(Xy(line), {{1, 0}, {0, 0}, {4, 0}, {2, 0}, {4, 0}});
  const EditPoint fresh[] = {{1, 1, 1}, {3, 1, 1}};
  EXPECT_TRUE(edit_.InsertPointsAfter(line, 2, positions, fresh));
  ExpectEditedPoints(Xy(line), {{1, 0}, {1, 1}, {0, 0}, {3, 1}, {4, 0}, {2, 0}, {4, 0}});
  // The two (4, 0) points are not neighbours, yet the later one goes and the first stays.
  layer_.RemoveDuplicatePoints();
  ExpectEditedPoints(Xy(line), {{1, 0}, {1, 1}, {0, 0}, {3, 1}, {4, 0}, {2, 0}});
  // The range end of 99 is cut to the line's length, so everything after the first point gives way
  // to (9, 9).
  EXPECT_EQ(edit_.ReplacePointRange(line, 1, 99, {{9, 9, 1}}), 2u);
  ExpectEditedPoints(Xy(line), {{1, 0}, {9, 9}});
}

TEST_F(LayerNetworkEditTest, FindPointsNearGivesTheFirstPointOfEachPolyline) {
  Add({{10, 10}, {0.5f, 0}, {0.2f, 0}});
  Add({{0.1f, 0.1f}, {5, 5}});
  Add({{3, 3}});
  // Starts with a stale entry to show that the search clears the list first.
  std::vector<PointRef> found = {{9, 9}};
  edit_.FindPointsNear(&found, Vec2{0, 0}, 1.0f, nullptr);
  // Polyline 0 answers with point 1 at distance 0.5, although point 2 at 0.2 is nearer: index
  // order decides.
  EXPECT_EQ(found, (std::vector<PointRef>{{0, 1}, {1, 0}}));
  const PointRef skip{0, 1};
  edit_.FindPointsNear(&found, Vec2{0, 0}, 1.0f, &skip);
  // The skip leaves out that one point, not its polyline, so point 2 is found instead.
  EXPECT_EQ(found, (std::vector<PointRef>{{0, 2}, {1, 0}}));
  // Searches around point (0.1, 0.1) and leaves that point itself out. Its polyline's other point
  // is too far away, so polyline 1 gives nothing.
  edit_.FindPointsNearPoint(&found, PointRef{1, 0}, 1.0f);
  EXPECT_EQ(found, (std::vector<PointRef>{{0, 1}}));
}

TEST_F(LayerNetworkEditTest, ConnectingTwoEndsMergesIntoTheFirstPolyline) {
  const std::uint32_t a = Add({{0, 0}, {5, 0}});
  const std::uint32_t b = Add({{10, 3}, {5, 0}});
  // Both lines meet at their last points, so b's points are taken in reverse and the shared (5, 0)
  // is kept once.
  edit_.Connect(PointRef{a, 1}, PointRef{b, 1});
  ExpectEditedPoints(Xy(a), {{0, 0}, {5, 0}, {10, 3}});
  EXPECT_FALSE(layer_.IsPolylineUsed(b));

  // An end tied into another polyline's inner point makes a junction of three ends.
  const std::uint32_t road = Add({{20, 0}, {25, 0}, {30, 0}, {35, 0}, {40, 0}});
  const std::uint32_t side = Add({{30, 10}, {30, 5}, {30, 1}});
  edit_.Connect(PointRef{side, 2}, PointRef{road, 2});
  EXPECT_EQ(layer_.GetPolyline(side)->pointCount, 2);
  const MapJunction* j =
      layer_.GetJunction(layer_.FindJunctionOfRef(EndRef(side | kEndRefLastBit), nullptr));
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->refCount, 3u);
  EXPECT_FLOAT_EQ(j->x, 30);
}

// Each polyline gives up its end point to the junction. They have three points so that two remain.
TEST_F(LayerNetworkEditTest, AJunctionOfEndsTakesTheirPointsAndOrdersThemByHeading) {
  const std::uint32_t east = Add({{0, 0}, {1, 0}, {2, 0}});
  const std::uint32_t north = Add({{0, 0}, {0, 1}, {0, 2}});
  const std::uint32_t west = Add({{-2, 0}, {-1, 0}, {0, 0}});
  const PointRef ends[] = {{west, 2}, {east, 0}, {north, 0}};
  const std::uint32_t j = edit_.MakeJunction(3, ends);
  ASSERT_TRUE(layer_.IsJunctionUsed(j));
  EXPECT_FLOAT_EQ(layer_.GetJunction(j)->x, 0);
  ExpectEditedPoints(Xy(west), {{-2, 0}, {-1, 0}});
  // Headings from each end into its polyline: east pi/2, north 0, west -pi/2.
  const std::vector<EndRef> refs(layer_.GetJunction(j)->refs, layer_.GetJunction(j)->refs + 3);
  EXPECT_EQ(refs,
            (std::vector<EndRef>{EndRef(east), EndRef(north), EndRef(west | kEndRefLastBit)}));
  // Swaps the outer two references to spoil the order, which SortJunctionRefs then has to restore
  // from the headings.
  std::swap(layer_.GetJunction(j)->refs[0], layer_.GetJunction(j)->refs[2]);
  edit_.SortJunctionRefs();
  EXPECT_EQ(layer_.GetJunction(j)->refs[0], EndRef(east));
}

// An inner point that can't take a square's centre is dropped, not left where it was. The two end
// points stay put although neither is a centre.
TEST_F(LayerNetworkEditTest, SnappingMovesInnerPointsToSquareCentres) {
  const std::uint32_t line = Add({{0, 0}, {7.0f, 7.4f}, {7.8f, 7.2f}, {12.0f, 16.1f}, {30, 30}});
  edit_.SnapPolylineToHalfGrid(line);
  // (7, 7.4) lies in square (1, 1) near its centre (7.5, 7.5); (7.8, 7.2) finds the square
  // taken; (12, 16.1) lies farther than 1.25 from its centre (12.5, 17.5).
  ExpectEditedPoints(Xy(line), {{0, 0}, {7.5f, 7.5f}, {30, 30}});
}

}  // namespace
