// DrawRouteLine over the route overlay's road map: what a route of elements turns into on a
// recording route renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "fixtures/map/route_overlay_doubles.h"
#include "fixtures/world/map/route_overlay_world.h"
#include "fixtures/world/test_world.h"
#include "game/map/route/route_line.h"
#include "game/world/map/map_graph.h"
#include "tests/game/map/view/view_test_stage.h"

namespace route_line_test {

using Site = fixtures::RouteOverlayWorld::Site;
using Call = fixtures::RecordingRouteRenderer::Call;

class RouteLineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = std::make_unique<fixtures::TestWorld>();
    roads_ = std::make_unique<fixtures::RouteOverlayWorld>(*world_);
  }
  static void TearDownTestSuite() {
    roads_.reset();
    world_.reset();
  }

  static const CMapGraphElement* At(Site site) { return roads_->Element(site); }
  void Draw(std::vector<const CMapGraphElement*> nodes, std::vector<const CKyoten*> stops = {},
            std::int32_t step = 1) {
    DrawRouteLine(renderer_, nodes, stops, 0, step);
  }

  inline static std::unique_ptr<fixtures::TestWorld> world_;
  inline static std::unique_ptr<fixtures::RouteOverlayWorld> roads_;
  viewtest::StandardSquareSize square_;
  fixtures::RecordingRouteRenderer renderer_;
};

TEST_F(RouteLineTest, AListOfOneElementOrNoneDrawsNothing) {
  Draw({});
  Draw({At(Site::kA)});
  EXPECT_TRUE(renderer_.calls.empty());
}

TEST_F(RouteLineTest, ARouteWithoutRepeatsIsOneFinalLegWithoutStartMarkers) {
  Draw({At(Site::kA), At(Site::kB), At(Site::kC)});
  ASSERT_EQ(renderer_.Count(Call::kBeginRoute), 1);
  // Two passes, outline first, of two segments each, and an arrow per pass.
  ASSERT_EQ(renderer_.segments.size(), 4u);
  EXPECT_EQ(renderer_.segments[0].pass, 1);
  EXPECT_EQ(renderer_.segments[2].pass, 0);
  EXPECT_TRUE(renderer_.stopMarkers.empty());
  ASSERT_EQ(renderer_.arrows.size(), 2u);
  EXPECT_EQ(renderer_.arrows[0].last, At(Site::kC));
  EXPECT_EQ(renderer_.arrows[0].before, At(Site::kB));
  // Ten cells of 5 world units between sites: progress by distance along the leg.
  EXPECT_FLOAT_EQ(renderer_.segments[0].lengthAtStart, 0.0f);
  EXPECT_FLOAT_EQ(renderer_.segments[0].lengthAtEnd, 50.0f);
  EXPECT_FLOAT_EQ(renderer_.segments[0].progress, 0.5f);
  EXPECT_FLOAT_EQ(renderer_.segments[1].progress, 1.0f);
  EXPECT_EQ(renderer_.segments[0].previous, nullptr);
  EXPECT_EQ(renderer_.segments[0].next, At(Site::kC));
  EXPECT_EQ(renderer_.segments[1].index, 2);
  EXPECT_EQ(renderer_.segments[1].count, 3);
}

TEST_F(RouteLineTest, ARepeatSplitsTheRouteAndEarlierLegsKeepConstantProgress) {
  Draw({At(Site::kA), At(Site::kB), At(Site::kB), At(Site::kC), At(Site::kD)});
  // The first leg A-B: its start markers (layers 1 and 0), one segment a pass, no arrow.
  ASSERT_GE(renderer_.stopMarkers.size(), 2u);
  EXPECT_EQ(renderer_.stopMarkers[0].node, At(Site::kA));
  EXPECT_EQ(renderer_.stopMarkers[0].layer, 1);
  EXPECT_EQ(renderer_.stopMarkers[1].layer, 0);
  ASSERT_EQ(renderer_.Count(Call::kBeginRoute), 2);
  const RouteSegment& first = renderer_.segments[0];
  EXPECT_EQ(first.from, At(Site::kA));
  EXPECT_EQ(first.to, At(Site::kB));
  EXPECT_FLOAT_EQ(first.progress, 1.0f);
  EXPECT_FLOAT_EQ(first.lengthAtEnd, 1.0f);
  EXPECT_FLOAT_EQ(first.lengthAtStart, -1.0f);
  EXPECT_EQ(first.index, 0);
  // The repeat total counts the repeated element once more.
  EXPECT_EQ(first.count, 6);
  // The final leg B-C-D is numbered after the break and shaded by distance.
  const RouteSegment& last = renderer_.segments.back();
  EXPECT_EQ(last.to, At(Site::kD));
  EXPECT_FLOAT_EQ(last.progress, 1.0f);
  EXPECT_FLOAT_EQ(last.lengthAtEnd, 100.0f);
  ASSERT_FALSE(renderer_.arrows.empty());
  EXPECT_EQ(renderer_.arrows.back().index, 1);
  EXPECT_EQ(renderer_.arrows.back().count, 6);
}

TEST_F(RouteLineTest, AFinalLegOfFiveWorldUnitsOrLessIsNotDrawn) {
  // The link next to the long road's start lies within 5 world units of A.
  const CMapGraphElement* a = At(Site::kA);
  std::vector<const CMapGraphElement*> longRoad;
  for (std::int32_t i = 0; i < a->GetNeighbourSlots(); ++i)
    if (const CMapGraphElement* n = a->GetNeighbour(i); n != nullptr && !n->IsVertex())
      longRoad.push_back(n);
  const CMapGraphElement* shortest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const CMapGraphElement* n : longRoad) {
    const float dx = float(n->mapPoint.x - a->mapPoint.x) * 5.0f / 1024.0f;
    const float dy = float(n->mapPoint.y - a->mapPoint.y) * 5.0f / 1024.0f;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      shortest = n;
    }
  }
  ASSERT_NE(shortest, nullptr);
  ASSERT_LE(best, 25.0f);
  Draw({At(Site::kC), At(Site::kD), a, a, shortest});
  // The leg C-D-A is drawn; the final leg's route opens and closes with nothing inside.
  ASSERT_EQ(renderer_.Count(Call::kBeginRoute), 2);
  for (const RouteSegment& s : renderer_.segments) EXPECT_NE(s.to, shortest);
  EXPECT_EQ(renderer_.calls.back(), Call::kEndRoute);
  EXPECT_EQ(renderer_.calls[renderer_.calls.size() - 2], Call::kBeginRoute);
}

TEST_F(RouteLineTest, StopsScaleByTheirShareOfTheLegAndAnUnreachedStopHasScaleOne) {
  Draw({At(Site::kA), At(Site::kB), At(Site::kC), At(Site::kD)},
       {roads_->Base(Site::kB), roads_->Base(Site::kZ)});
  float reached = -1.0f;
  float unreached = -1.0f;
  for (const auto& marker : renderer_.stopMarkers) {
    if (marker.base == roads_->Base(Site::kB)) reached = marker.scale;
    if (marker.base == roads_->Base(Site::kZ)) unreached = marker.scale;
  }
  // B is met after the first of three 50-unit segments, measured before that segment.
  EXPECT_FLOAT_EQ(reached, 0.0f);
  EXPECT_FLOAT_EQ(unreached, 1.0f);
  // Both segments that touch B name it as their stop.
  EXPECT_EQ(renderer_.segments[0].stop, roads_->Base(Site::kB));
  EXPECT_EQ(renderer_.segments[1].stop, roads_->Base(Site::kB));
  EXPECT_EQ(renderer_.segments[2].stop, nullptr);
}

TEST_F(RouteLineTest, TheNodeStepMeasuresEveryStepthSegment) {
  struct Case {
    std::int32_t step;
    std::size_t segmentsPerPass;
  };
  const Case cases[] = {{1, 3}, {2, 2}, {3, 1}};
  for (const Case& c : cases) {
    renderer_.Forget();
    Draw({At(Site::kA), At(Site::kB), At(Site::kC), At(Site::kD)}, {}, c.step);
    EXPECT_EQ(renderer_.segments.size(), 2 * c.segmentsPerPass) << "step " << c.step;
  }
}

TEST_F(RouteLineTest, TheStyleFollowsTheFlags) {
  struct Case {
    bool a, b, c;
    std::int32_t style;
  };
  const Case cases[] = {{false, false, false, 0},
                        {true, false, false, 1},
                        {true, true, true, 2},
                        {false, false, true, 3},
                        {true, false, true, 1}};
  for (const Case& c : cases) EXPECT_EQ(RouteLineStyle(c.a, c.b, c.c), c.style);
}

TEST_F(RouteLineTest, StopReferencesResolveToTheirBases) {
  CEntityRef byElement;
  byElement.SetMapNetworkElement(const_cast<CMapGraphElement*>(At(Site::kB)));
  CEntityRef none;
  const std::vector<CEntityRef> stops = {byElement, none};
  const std::vector<const CMapGraphElement*> nodes = {At(Site::kA), At(Site::kB), At(Site::kC)};
  DrawRouteLine(renderer_, nodes, std::span<const CEntityRef>(stops), 0, 1);
  ASSERT_FALSE(renderer_.stopMarkers.empty());
  EXPECT_EQ(renderer_.stopMarkers[0].base, roads_->Base(Site::kB));
}

}  // namespace route_line_test

namespace route_line_test {

// The sector test answers as the arc tangent's comparison does, with no wrap, for headings
// all round and on both sides of the seam.
TEST(RouteHeadingSectorTest, AnswersAsTheArcTangentsComparison) {
  const float headings[] = {0.0f,  0.5f, -0.5f, 1.6f,  -1.6f, 2.5f,
                            -2.5f, 3.0f, -3.0f, 3.14f, -3.14f};
  std::int32_t cases = 0;
  for (float h : headings) {
    const CRouteHeadingSector sector(h);
    for (std::int32_t step = 0; step < 720; ++step) {
      const float a = -3.14159265f + float(step) * (6.2831853f / 720.0f) + 0.0011f;
      const float dx = 0.3f * std::cos(a);
      const float dy = 0.3f * std::sin(a);
      const bool expected = std::fabs(h - std::atan2(dy, dx)) < kRouteQuarterTurn;
      // Directions within a hair of the sector's edges may round either way.
      const float edge = std::fabs(std::fabs(h - std::atan2(dy, dx)) - kRouteQuarterTurn);
      if (edge < 1e-4f) continue;
      EXPECT_EQ(sector.Holds(dx, dy), expected) << "h " << h << " g " << std::atan2(dy, dx);
      ++cases;
    }
    EXPECT_EQ(sector.Holds(0.0f, 0.0f), std::fabs(h) < kRouteQuarterTurn) << h;
  }
  EXPECT_GT(cases, 7000);
}

}  // namespace route_line_test
