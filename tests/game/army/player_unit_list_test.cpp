// The player's unit list and the list-wide unit order: a unit whose home base stands marches
// home; one without it halts, drops its route and reports through its commander; a fixed or
// trait-driven unit and a unit off the map are left as they were; a deleted unit leaves the
// list and the jump slots.
#include "game/army/player_unit_list.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/route_pool.h"
#include "game/world/map/map_node.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/army/home_base_fixture.h"

#include <gtest/gtest.h>

namespace {

// The report a unit gives as it takes the order.
constexpr std::uint8_t kListOrderTestReport = 13;

// Unit 40 (commander officer 50) away from its home base, on open node 21, with a route, a
// destination and a requested waypoint.
class PlayerUnitListTest : public army_test::HomeBaseTest {
 protected:
  void SetUp() override {
    if (!GetRoadRoutePool().Exists()) {
      GetRoadRoutePool().Allocate(64, 4);
      ownsPool_ = true;
    }
    BuildHomeBase({&world_.Bushou(50)}, true);
    away_ = GetNodeNetworkVertex(world_.World().GetMapNode(21));
    unit_->SetCurrentElement(away_);
    world_.SetUnitOwner(unit_, base_);
    unit_->Destination().SetMapObject(base_);
    unit_->AddRequestedWaypoint(unit_->Destination());
    ASSERT_TRUE(unit_->GetRoute().EnsureId());
    unit_->GetRoute().Append(away_);
    unit_->GetRoute().Append(vertex_);
    GetHeadlessBattleView().Clear();
    GetHeadlessPresentation().Clear();
  }
  void TearDown() override {
    GetHeadlessBattleView().Clear();
    GetHeadlessPresentation().Clear();
    ReleaseHomeBase();
    if (ownsPool_) GetRoadRoutePool().Free();
  }

  CMapGraphElement* away_ = nullptr;
  bool ownsPool_ = false;
};

TEST_F(PlayerUnitListTest, AUnitWithItsHomeBaseStandingMarchesHome) {
  IssueListOrder(unit_);
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagReturning));
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagOrderedMarch));
  EXPECT_EQ(unit_->RequestedDestination().GetKyotenRaw(), base_);
  EXPECT_NE(unit_->GetReportKind(), kListOrderTestReport);
  EXPECT_EQ(GetHeadlessBattleView().commandTargetClears, 1);
  EXPECT_EQ(GetHeadlessPresentation().hudRefreshes, 1);
}

TEST_F(PlayerUnitListTest, AUnitWithoutAStandingHomeHaltsDropsItsRouteAndReports) {
  world_.SetInactive(base_);
  IssueListOrder(unit_);
  EXPECT_FALSE(unit_->HasFlags(CButai::kFlagReturning));
  EXPECT_TRUE(unit_->Destination().IsEmpty());
  EXPECT_TRUE(unit_->RequestedDestination().IsEmpty());
  EXPECT_TRUE(unit_->GetRoute().IsEmpty());
  EXPECT_EQ(unit_->GetReportKind(), kListOrderTestReport);
  EXPECT_EQ(unit_->GetReportSpeaker(), &world_.Bushou(50));
  EXPECT_EQ(GetHeadlessBattleView().commandTargetClears, 1);
}

TEST_F(PlayerUnitListTest, AFixedOrTraitDrivenUnitAndOneOffTheMapAreLeftAlone) {
  const std::uint32_t flags = unit_->GetFlags();
  for (std::uint32_t busy : {CButai::kFlagFixed, CButai::kFlagTurnOnly, CButai::kFlagSeeksEnemy,
                             CButai::kFlagSeeksFriend}) {
    SCOPED_TRACE(busy);
    unit_->SetFlags(flags | busy);
    IssueListOrder(unit_);
    EXPECT_FALSE(unit_->HasFlags(CButai::kFlagReturning));
    EXPECT_EQ(unit_->Destination().GetKyotenRaw(), base_);
    EXPECT_FALSE(unit_->GetRoute().IsEmpty());
  }
  unit_->SetFlags(flags & ~CButai::kFlagInUse);
  IssueListOrder(unit_);
  IssueListOrder(nullptr);
  EXPECT_FALSE(unit_->HasFlags(CButai::kFlagReturning));
  EXPECT_EQ(GetHeadlessBattleView().commandTargetClears, 0);
}

TEST_F(PlayerUnitListTest, ADeletedUnitLeavesThePlayersListAndTheJumpSlots) {
  CGameState& state = world_.GameState();
  state.PlayerGundan = corps_;
  CButai* other = PlaceUnit(41, {&world_.Bushou(51)});
  ASSERT_TRUE(AddPlayerListUnit(state, unit_));
  ASSERT_TRUE(AddPlayerListUnit(state, other));
  ASSERT_TRUE(AddPlayerListUnit(state, unit_));
  state.TrayValue = 2;
  state.MapObjectSlots[4] = unit_;
  state.MapObjectSlots[6] = base_;
  DeleteButai(unit_);
  EXPECT_EQ(state.MapObjectList, std::vector<CMapObject*>{other}) << "every entry of it";
  EXPECT_EQ(state.TrayValue, 0) << "the first shown index names an entry";
  EXPECT_EQ(state.MapObjectSlots[4], nullptr);
  EXPECT_EQ(state.MapObjectSlots[6], base_);
  // An end the lists never held leaves them alone.
  DeleteButai(other);
  DeleteButai(other);
  EXPECT_TRUE(state.MapObjectList.empty());
  state.PlayerGundan = nullptr;
}

}  // namespace
