// Road and key-point candidates: the running orders on a road or a point, point lists.
#include "game/command/domestic/kaidou_candidates.h"

#include "fixtures/world/test_world.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/world/entity_ref.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Roads 7 (nodes 3 and 4) and 8 (nodes 4 and 5) share node 4, so a search that mixes up
// neighbouring roads shows up. The fixture owns the points and orders it hands out as raw
// pointers, and they live until the test ends.
class KaidouCandidatesTest : public ::testing::Test {
 public:
  KaidouCandidatesTest() {
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    // An end node needs a name to pass its validity test; with these left empty, HasBothEndsIn
    // would refuse both roads whatever the list holds.
    for (std::int32_t node : {3, 4, 5}) std::strcpy(world_.World().GetMapNode(node)->name, "N");
    road_ = world_.World().GetKaidou(7);
    road_->ends[0] = world_.World().GetMapNode(3);
    road_->ends[1] = world_.World().GetMapNode(4);
    other_ = world_.World().GetKaidou(8);
    other_->ends[0] = world_.World().GetMapNode(4);
    other_->ends[1] = world_.World().GetMapNode(5);
  }

  // A vertex standing on the map node.
  CMapGraphVertex* Point(std::int32_t node) {
    // Each point has its own allocation, so pointers already placed in a list stay valid when the
    // vector grows.
    points_.push_back(std::make_unique<CMapGraphVertex>());
    points_.back()->mapNodeIndex = node;
    return points_.back().get();
  }

  // A registered order of the kind, started the given days ago, with road targets.
  template <class Order>
  Order* AddOrder(std::int32_t daysAgo, const std::vector<CKaidou*>& roads) {
    auto* order = new Order();
    orders_.emplace_back(order);
    CGameDate start;
    // The start is counted back from the current date, so a negative count lies ahead: -1 starts
    // the order tomorrow.
    start.FromDays(world_.GameState().CurrentDate.ToDays() - daysAgo);
    order->SetStartDate(start);
    for (CKaidou* road : roads) {
      CEntityRef ref;
      ref.SetKaidou(road);
      // Targets go in as listed, so the first road given is the one a first-target search looks
      // at.
      order->AddTarget(ref);
    }
    world_.Registry().Add(order);
    return order;
  }

  fixtures::TestWorld world_;
  CKaidou* road_ = nullptr;
  CKaidou* other_ = nullptr;
  std::vector<std::unique_ptr<CMapGraphVertex>> points_;
  std::vector<std::unique_ptr<CMeirei>> orders_;
};

TEST_F(KaidouCandidatesTest, BothEndsOfARoadInAPointList) {
  // Node 9 is an end of neither road and node 4 is one end of road 7, so node 3 is still lacking.
  GameList<CMapGraphElement*> points{Point(9), Point(4)};
  EXPECT_FALSE(HasBothEndsIn(points, road_));
  points.push_back(Point(3));
  EXPECT_TRUE(HasBothEndsIn(points, road_));
  // An end node that fails its validity test, a road without both ends, no road.
  world_.World().GetMapNode(3)->name[0] = '\0';
  EXPECT_FALSE(HasBothEndsIn(points, road_));
  road_->ends[0] = nullptr;
  EXPECT_FALSE(HasBothEndsIn(points, road_));
  EXPECT_FALSE(HasBothEndsIn(points, nullptr));
  // Road 8 has two valid ends, so the empty list alone makes this false.
  EXPECT_FALSE(HasBothEndsIn({}, other_));
}

TEST_F(KaidouCandidatesTest, RoadOrdersFoundByFirstOrAnyTarget) {
  // A stub of another kind on the road is never a road order.
  AddOrder<CMeireiKakuchou>(0, {road_});
  CMeireiKaidou* first = AddOrder<CMeireiKaidou>(0, {other_, road_});
  CMeirei* found = nullptr;
  std::int32_t kind = -1;
  // Road 7 is the second target of the order. With the last argument false only the first target
  // counts and the search fails; with true it finds the order.
  EXPECT_FALSE(FindKaidouMeirei(road_, false, &found, &kind, nullptr, false));
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(FindKaidouMeirei(road_, false, &found, &kind, nullptr, true));
  EXPECT_EQ(found, first);
  EXPECT_EQ(kind, kaidou_candidates::kKindKaidou);
  // Road 8 is the first target here. A caller that needs only the yes or no may pass null for the
  // outputs.
  EXPECT_TRUE(FindKaidouMeirei(other_, false, nullptr, nullptr, nullptr, false));
  // The excluded order is passed over; the next one on the road is found.
  CMeireiKaidou* second = AddOrder<CMeireiKaidou>(0, {road_});
  EXPECT_TRUE(FindKaidouMeirei(road_, false, &found, nullptr, first, true));
  EXPECT_EQ(found, second);
  // Only the excluded order has road 8 among its targets, so nothing is left to find.
  EXPECT_FALSE(FindKaidouMeirei(other_, false, nullptr, nullptr, first, true));
  EXPECT_FALSE(FindKaidouMeirei(nullptr, false, nullptr, nullptr, nullptr, true));
}

TEST_F(KaidouCandidatesTest, WorkingOnlyLeavesOutOrdersThatHaveNotStarted) {
  // Improvement orders work where they stand, so only a start date ahead keeps them off.
  AddOrder<CMeireiKaidou>(-1, {road_});
  // The second argument is the working-only filter: without it tomorrow's order counts, with it
  // the road has no order until one starting today is added.
  EXPECT_TRUE(FindKaidouMeirei(road_, false, nullptr, nullptr, nullptr, false));
  EXPECT_FALSE(FindKaidouMeirei(road_, true, nullptr, nullptr, nullptr, false));
  AddOrder<CMeireiKaidou>(0, {road_});
  EXPECT_TRUE(FindKaidouMeirei(road_, true, nullptr, nullptr, nullptr, false));
  EXPECT_EQ(GetSeibiDaysToSite(nullptr, nullptr), 0);
}

TEST_F(KaidouCandidatesTest, KeyPointOrdersOfKinds14And0) {
  CMapGraphVertex* point = Point(5);
  CMapGraphVertex* elsewhere = Point(6);
  // Adds the targets as map network elements. AddOrder is given an empty road list, so these are
  // the order's only targets and their sequence decides which is first.
  const auto pointOrder = [&](CMeirei* order, std::vector<CMapGraphElement*> targets) {
    for (CMapGraphElement* target : targets) {
      CEntityRef ref;
      ref.SetMapNetworkElement(target);
      order->AddTarget(ref);
    }
    return order;
  };
  // A road order on the point is no key-point order.
  pointOrder(AddOrder<CMeireiKaidou>(0, {}), {point});
  EXPECT_FALSE(FindYoushoMeirei(point, false, nullptr, nullptr, true));
  CMeirei* castle = pointOrder(AddOrder<CMeireiChikujou>(0, {}), {elsewhere, point});
  CMeirei* found = nullptr;
  std::int32_t kind = -1;
  EXPECT_FALSE(FindYoushoMeirei(point, false, &found, &kind, false));
  EXPECT_TRUE(FindYoushoMeirei(point, false, &found, &kind, true));
  EXPECT_EQ(found, castle);
  EXPECT_EQ(kind, kaidou_candidates::kKindChikujou);
  CMeirei* yousho = pointOrder(AddOrder<CMeireiYousho>(0, {}), {point});
  // The earlier order is still registered but has the point as its second target, so a
  // first-target search passes over it and reaches this one.
  EXPECT_TRUE(FindYoushoMeirei(point, false, &found, &kind, false));
  EXPECT_EQ(found, yousho);
  EXPECT_EQ(kind, kaidou_candidates::kKindYousho);
  EXPECT_FALSE(FindYoushoMeirei(nullptr, false, nullptr, nullptr, true));
}

TEST_F(KaidouCandidatesTest, ListMembership) {
  GameList<CKaidou*> roads{road_};
  EXPECT_TRUE(IsInObjectList(roads, road_));
  EXPECT_FALSE(IsInObjectList(roads, other_));
  GameList<std::int32_t> values{4, 9};
  EXPECT_TRUE(IsInIntList(values, 9));
  EXPECT_FALSE(IsInIntList(values, 5));
}

}  // namespace
