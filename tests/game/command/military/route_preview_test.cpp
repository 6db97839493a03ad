// The route preview queries on a road map: bases A, B and C along one road, 1,000 units
// apart, and a unit of their clan at A.
#include "game/command/military/route_preview.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using fixtures::RoadMap;

// A query writes a path as graph node indices into the caller's array, puts the length in a
// separate count and returns 1, or 0 when it fails. The constructor lays out vertices and roads,
// builds the map and then places the bases and the unit on it. Expected paths come from At() and
// Id(), or from a first complete query, because a road may add elements between two vertices and
// the exact length is not assumed.
class RoutePreviewTest : public ::testing::Test {
 protected:
  RoutePreviewTest() : map_(world_) {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    for (std::int32_t i = 0; i < 3; ++i) {
      v_[i] = map_.Place(map_.Province(10 + i), {i * 1000, 0});
      if (i > 0) links_.push_back(map_.Road(v_[i - 1], v_[i]).front());
    }
    map_.Build(100, 1000);
    for (std::int32_t i = 0; i < 3; ++i)
      base_[i] = map_.PlaceBase(100 + i, &world_.Seiryoku(1), v_[i]);
    unit_ = map_.PlaceUnit(200, &world_.Seiryoku(1), v_[0]);
    // A becomes the unit's home, which is where the path asked from the unit itself is expected to
    // begin.
    CEntityRef home;
    home.SetKyoten(base_[0]);
    unit_->SetHome(home);
  }
  CMapGraphElement* At(std::int32_t i) { return map_.Element(v_[i]); }
  static std::int32_t Id(const CMapGraphElement* element) {
    return CMapGraph::GetInstance().GetNodeIndex(element);
  }

  // The order of these two members matters: map_ is built on world_, so world_ must be constructed
  // first and destroyed last.
  fixtures::TestWorld world_;
  RoadMap map_;
  fixtures::ParamOverride params_;
  RoadMap::Handle v_[3];
  CKyoten* base_[3] = {};
  CButai* unit_ = nullptr;
  std::vector<RoadMap::Handle> links_;
};

TEST_F(RoutePreviewTest, ARouteFromABaseListsItsElementsInOrder) {
  std::array<std::int32_t, 32> ids{};
  std::int32_t count = -1;
  ASSERT_EQ(RouteNodesFromBase(ids.data(), &count, 32, unit_, At(0), At(2)), 1);
  // A, B and C are the least a path can hold. The checks below fix the two ends and ask for B
  // anywhere in the list, whatever road elements lie between.
  ASSERT_GE(count, 3);
  EXPECT_EQ(ids[0], Id(At(0)));
  EXPECT_EQ(ids[static_cast<std::size_t>(count - 1)], Id(At(2)));
  EXPECT_NE(std::find(ids.begin(), ids.begin() + count, Id(At(1))), ids.begin() + count);
  EXPECT_EQ(ids[static_cast<std::size_t>(count)], 0);

  // The unit's own base through B to C gives the same path.
  std::array<std::int32_t, 32> viaIds{};
  std::int32_t viaCount = -1;
  // The second slot is null and adds no stop, so the path is A through B to C.
  const std::array<const CMapGraphElement*, 2> via{At(1), nullptr};
  ASSERT_EQ(RouteNodesFromUnit(viaIds.data(), &viaCount, 32, unit_, At(2), via), 1);
  EXPECT_EQ(viaCount, count);
  // This compares all 32 slots, so the unused tail has to match as well.
  EXPECT_EQ(viaIds, ids);
}

TEST_F(RoutePreviewTest, AUnitAlreadyOnItsWayDoesNotPassItsCurrentElementAgain) {
  std::array<std::int32_t, 32> full{};
  std::int32_t total = 0;
  ASSERT_EQ(RouteNodesFromBase(full.data(), &total, 32, unit_, At(0), At(2)), 1);
  ASSERT_GE(total, 2);
  struct Case {
    const char* name;
    std::int32_t standsOn;  // the element the unit's route starts at, -1 for no route
    bool skipsFirst;
  };
  // Only a route that starts at the first element of the asked path shortens it. With a route from
  // A the list loses A and has total - 1 entries; with a route from B the path from A stays whole.
  const Case cases[] = {{"no route", -1, false},
                        {"on its way from the start", 0, true},
                        {"on its way elsewhere", 1, false}};
  for (const Case& c : cases) {
    CRoute& route = unit_->GetRoute();
    // The route left by the previous case is dropped first, otherwise it would still decide what
    // this case skips.
    route.Release();
    if (c.standsOn >= 0) {
      ASSERT_TRUE(route.EnsureId()) << c.name;
      route.Append(At(c.standsOn));
      route.Append(At(2));
    }
    std::array<std::int32_t, 32> ids{};
    std::int32_t count = -1;
    ASSERT_EQ(RouteNodesFromBase(ids.data(), &count, 32, unit_, At(0), At(2)), 1) << c.name;
    const std::int32_t skipped = c.skipsFirst ? 1 : 0;
    ASSERT_EQ(count, total - skipped) << c.name;
    EXPECT_TRUE(std::equal(ids.begin(), ids.begin() + count, full.begin() + skipped)) << c.name;
  }
  unit_->GetRoute().Release();
}

TEST_F(RoutePreviewTest, APathLongerThanTheCapacityFillsItAndFails) {
  std::array<std::int32_t, 32> full{};
  std::int32_t total = 0;
  ASSERT_EQ(RouteNodesFromBase(full.data(), &total, 32, unit_, At(0), At(2)), 1);
  // The path has at least three elements, so two slots cannot hold it. The count then tells how
  // many were written, not how many were needed, and those two are a valid beginning of the path.
  std::array<std::int32_t, 2> ids{};
  std::int32_t count = 0;
  EXPECT_EQ(RouteNodesFromBase(ids.data(), &count, 2, unit_, At(0), At(2)), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ids[0], full[0]);
  EXPECT_EQ(ids[1], full[1]);
}

TEST_F(RoutePreviewTest, QueriesThatCannotRunClearTheArray) {
  struct Case {
    const char* name;
    bool unitOnMap;
    bool startIsBase;
    bool withEnd;
  };
  // Each row breaks one condition and keeps the other two, so a failure points to its cause.
  const Case cases[] = {{"inactive unit", false, true, true},
                        {"start without a base", true, false, true},
                        {"no destination", true, true, false}};
  // A road element is on the map but carries no base, which makes it a start the query must
  // refuse.
  CMapGraphElement* link = map_.Element(links_.front());
  for (const Case& c : cases) {
    // The flag is set as well as cleared, because the first case takes the unit off the map and
    // the later ones need it back.
    unit_->SetFlags(c.unitOnMap ? (unit_->GetFlags() | CButai::kFlagInUse)
                                : (unit_->GetFlags() & ~CButai::kFlagInUse));
    // The values 7 and 9 are marks: zeros found afterwards can only have been written by the
    // query.
    std::array<std::int32_t, 4> ids{7, 7, 7, 7};
    std::int32_t count = 9;
    EXPECT_EQ(RouteNodesFromBase(ids.data(), &count, 4, unit_, c.startIsBase ? At(0) : link,
                                 c.withEnd ? At(2) : nullptr),
              0)
        << c.name;
    EXPECT_EQ(count, 0) << c.name;
    EXPECT_EQ(ids, (std::array<std::int32_t, 4>{})) << c.name;
  }
}

}  // namespace
