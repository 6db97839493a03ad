// Front-line flags: the precondition that spares the search, pacts that run out soon, the
// road and straight-line limits, the cache with its stale bit and the refresh suspension,
// and the straight-line tests with their boundaries.
#include "game/ai/analysis/front_line.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/turn/front_line_refresh.h"

#include <gtest/gtest.h>

namespace {

using fixtures::RoadMap;

// Province 10 holds base A of clan 1 at (0, 0); its neighbour 11 holds base B at (4000, 0)
// on a straight road. Clan 2 owns B unless a test changes it. One day's march is 100 map
// units, so the default limit of 60 days is 6,000 units by road and in a straight line.
class FrontLineTest : public ::testing::Test {
 protected:
  FrontLineTest() : map_(world_) {
    for (std::int32_t c = 1; c <= 3; ++c) world_.MakeSeiryokuValid(&world_.Seiryoku(c));
    CKuni* p10 = map_.Province(10);
    CKuni* p11 = map_.Province(11);
    map_.Neighbours(p10, p11);
    a_ = map_.Place(p10, {0, 0});
    b_ = map_.Place(p11, {4000, 0});
    map_.Road(a_, b_);
    map_.Build(100, 2000);
    baseA_ = map_.PlaceBase(100, &world_.Seiryoku(1), a_);
    baseB_ = map_.PlaceBase(101, &world_.Seiryoku(2), b_);
  }
  ~FrontLineTest() override { SetMapObjectRefreshSuspended(false); }

  void SetPactMonths(std::int32_t months) {
    world_.Seiryoku(1).SetTeisenMonths(&world_.Seiryoku(2), months);
    RelationCache::GetInstance().Reset();
  }

  fixtures::TestWorld world_;
  RoadMap map_;
  RoadMap::Handle a_, b_;
  CKyoten* baseA_ = nullptr;
  CKyoten* baseB_ = nullptr;
};

TEST_F(FrontLineTest, NoHostileBaseInTheAreaAnswersNoWithoutASearch) {
  world_.SetMapObjectSeiryoku(baseB_, &world_.Seiryoku(1));
  fixtures::RouteSearchSpy spy;
  EXPECT_FALSE(ComputeFrontLine(baseA_, 0));
  EXPECT_FALSE(ComputeFrontLine(baseA_, 1));
  EXPECT_EQ(spy.Searches(), 0u);
}

TEST_F(FrontLineTest, AHostileBaseWithinReachMakesTheFrontLineWithOneSearch) {
  fixtures::RouteSearchSpy spy;
  EXPECT_TRUE(ComputeFrontLine(baseA_, 0));
  EXPECT_EQ(spy.Searches(), 1u);
  EXPECT_TRUE(ComputeFrontLine(baseB_, 0)) << "and the other way round";
}

TEST_F(FrontLineTest, APactRunningOutSoonCountsForKindOneOnly) {
  const std::int32_t period = GetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD);
  struct Case {
    std::int32_t months;
    bool kind0, kind1;
  };
  const Case cases[] = {
      {0, true, true}, {1, false, true}, {period, false, true}, {period + 1, false, false}};
  for (const Case& c : cases) {
    SetPactMonths(c.months);
    EXPECT_EQ(ComputeFrontLine(baseA_, 0), c.kind0) << c.months;
    EXPECT_EQ(ComputeFrontLine(baseA_, 1), c.kind1) << c.months;
    EXPECT_EQ(ComputeFrontLine(baseA_, -3), c.kind1) << "any non-zero kind is kind 1";
  }
}

// Both answers at once are the two kinds' own; the second search runs only while a pact of
// the owner (or an alliance of its suzerain) runs out within the period.
TEST_F(FrontLineTest, BothKindsAtOnceSearchTwiceOnlyForAPactRunningOutSoon) {
  const std::int32_t period = GetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD);
  struct Case {
    std::int32_t months;
    bool kind0, kind1;
    std::size_t searches;
  };
  const Case cases[] = {{0, true, true, 1},
                        {1, false, true, 1},
                        {period, false, true, 1},
                        {period + 1, false, false, 0}};
  for (const Case& c : cases) {
    SetPactMonths(c.months);
    fixtures::RouteSearchSpy spy;
    const FrontLineAnswers answers = ComputeFrontLines(baseA_);
    EXPECT_EQ(answers.hostileNow, c.kind0) << c.months;
    EXPECT_EQ(answers.hostileSoon, c.kind1) << c.months;
    // A pact that protects spares kind 0's search; one running out soon needs kind 1's.
    EXPECT_EQ(spy.Searches(), c.searches) << c.months;
  }

  // The suzerain's alliance with the other clan running out soon also splits the kinds.
  SetPactMonths(0);
  CSeiryoku& suzerain = world_.Seiryoku(3);
  world_.Seiryoku(1).SetSuzerain(&suzerain);
  suzerain.SetDoumeiMonths(&world_.Seiryoku(2), period);
  RelationCache::GetInstance().Reset();
  EXPECT_EQ(ComputeFrontLines(baseA_).hostileNow, ComputeFrontLine(baseA_, 0));
  EXPECT_EQ(ComputeFrontLines(baseA_).hostileSoon, ComputeFrontLine(baseA_, 1));
  EXPECT_NE(ComputeFrontLine(baseA_, 0), ComputeFrontLine(baseA_, 1));
}

TEST_F(FrontLineTest, TheNearestHostileBaseMustAlsoBeCloseInAStraightLine) {
  // The road stays 4,000 long; only B's own map point moves.
  map_.MoveBase(baseB_, {6000, 0});
  EXPECT_TRUE(ComputeFrontLine(baseA_, 0)) << "exactly at the limit";
  map_.MoveBase(baseB_, {6016, 0});
  EXPECT_FALSE(ComputeFrontLine(baseA_, 0)) << "just beyond it";
}

TEST(FrontLineRoadTest, AHostileBaseBeyondTheRoadLimitIsNoFrontLine) {
  fixtures::TestWorld world;
  RoadMap map(world);
  for (std::int32_t c = 1; c <= 2; ++c) world.MakeSeiryokuValid(&world.Seiryoku(c));
  CKuni* p10 = map.Province(10);
  CKuni* p11 = map.Province(11);
  map.Neighbours(p10, p11);
  const RoadMap::Handle a = map.Place(p10, {0, 0});
  const RoadMap::Handle b = map.Place(p11, {2000, 0});
  // A detour of 2 × 3,606 = 7,211 units to a base 2,000 units away.
  map.Road(a, b, {{1000, 3464}});
  map.Build(100, 4000);
  CKyoten* baseA = map.PlaceBase(100, &world.Seiryoku(1), a);
  map.PlaceBase(101, &world.Seiryoku(2), b);
  EXPECT_FALSE(ComputeFrontLine(baseA, 0));
  fixtures::ParamOverride longer;
  longer.Set(ParamId::ALGO_H07_MAX_DISTANCE_DAY, 73);
  EXPECT_TRUE(ComputeFrontLine(baseA, 0)) << "73 days cover the detour";
}

TEST_F(FrontLineTest, TheCacheAnswersUntilMarkedAndWaitsOutASuspension) {
  baseA_->SetRefreshPending(true);
  fixtures::RouteSearchSpy spy;
  EXPECT_TRUE(IsFrontLineCached(baseA_, 0));
  EXPECT_TRUE(IsFrontLineCached(baseA_, 1));
  EXPECT_FALSE(baseA_->IsRefreshPending());
  EXPECT_EQ(spy.Searches(), 1u) << "both kinds at once: without a pact they agree";
  EXPECT_TRUE(IsFrontLineCached(baseA_, 0));
  EXPECT_EQ(spy.Searches(), 1u) << "no search while the answer is fresh";

  // Made stale while refreshing is suspended: the old bits answer and stay stale.
  SetPactMonths(3);
  baseA_->SetRefreshPending(true);
  SetMapObjectRefreshSuspended(true);
  spy.Restart();
  EXPECT_TRUE(IsFrontLineCached(baseA_, 0));
  EXPECT_TRUE(baseA_->IsRefreshPending());
  EXPECT_EQ(spy.Searches(), 0u);

  SetMapObjectRefreshSuspended(false);
  EXPECT_FALSE(IsFrontLineCached(baseA_, 0)) << "recomputed after the suspension";
  EXPECT_TRUE(IsFrontLineCached(baseA_, 5)) << "a pact of 3 months runs out soon";
  EXPECT_FALSE(baseA_->IsRefreshPending());
}

TEST_F(FrontLineTest, AnInactiveBaseIsNeverOnTheFrontLine) {
  baseA_->SetFlag(23, 1);
  world_.SetInactive(baseA_);
  EXPECT_FALSE(IsFrontLineCached(baseA_, 0));
  EXPECT_FALSE(ComputeFrontLine(baseA_, 0));
}

TEST_F(FrontLineTest, TheStraightLineTestsCompareSquaresInclusively) {
  // One day is 100 units and the longest link 2,000 (as built).
  CEntityRef origin;
  origin.SetMapNetworkElement(map_.Element(a_));
  struct Case {
    MapPoint point;
    std::int32_t days;
    bool beyond;
  };
  const Case cases[] = {
      {{200, 0}, 2, false}, {{120, 160}, 2, false},  {{200, 1}, 2, true},    {{0, 0}, 0, false},
      {{1, 0}, 0, true},    {{-300, 400}, 5, false}, {{-300, 401}, 5, true},
  };
  for (const Case& c : cases) {
    CEntityRef target;
    CMapGraphElement* element = map_.Element(b_);
    const MapPoint saved = element->mapPoint;
    element->mapPoint = c.point;
    target.SetMapNetworkElement(element);
    EXPECT_EQ(IsBeyondMarchDays(origin, target, c.days), c.beyond)
        << c.point.x << "," << c.point.y << " in " << c.days;
    element->mapPoint = saved;
  }
  CEntityRef none;
  EXPECT_FALSE(IsBeyondMarchDays(origin, none, 0)) << "no position: not beyond";
  CMapGraphElement* far = map_.Element(b_);
  EXPECT_FALSE(IsBeyondLinkSpans(origin, far, 2));
  EXPECT_TRUE(IsBeyondLinkSpans(origin, far, 1)) << "4,000 > 2,000";
  EXPECT_FALSE(IsBeyondLinkSpans(none, far, 0));
}

// A span count that came out negative (a parameter of 0 or 1 minus 2) reaches nothing: its
// square must not turn it into a positive reach.
TEST_F(FrontLineTest, ANegativeSpanCountIsBeyondEvenAtTheSamePoint) {
  CEntityRef origin;
  origin.SetMapNetworkElement(map_.Element(a_));
  EXPECT_FALSE(IsBeyondLinkSpans(origin, map_.Element(a_), 0));
  EXPECT_TRUE(IsBeyondLinkSpans(origin, map_.Element(a_), -1));
  EXPECT_TRUE(IsBeyondLinkSpans(origin, map_.Element(b_), -2));
}

TEST(MarchDistancesTest, EntityMapPointsByKindAndTheReset) {
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(100, &world.Seiryoku(1));
  CEntityRef ref;
  MapPoint point{7, 7};
  EXPECT_FALSE(GetEntityMapPoint(ref, point)) << "empty";
  ref.SetSeiryoku(&world.Seiryoku(1));
  EXPECT_FALSE(GetEntityMapPoint(ref, point)) << "a clan has no point";
  EXPECT_EQ(point, (MapPoint{7, 7}));
  ref.SetKyoten(base);
  EXPECT_TRUE(GetEntityMapPoint(ref, point));
  EXPECT_EQ(point, base->GetPosition());

  SetMarchDistances(300, 50);
  EXPECT_EQ(GetMarchDistances().dayMarchSquared, 90000);
  EXPECT_EQ(GetMarchDistances().longestLinkSpanSquared, 2500);
  ResetMarchDistances();
  EXPECT_EQ(DayMarchDistance(), 0);
  EXPECT_EQ(LongestLinkSpan(), 0);
}

}  // namespace
