// The program's pending unit order behind the army panel and the hover manager: the allowed
// test is the unit command's availability, a move order waits for the map pick and then
// gives the unit the picked destination, another order or a cancel ends the one pending, and
// a unit that left the map drops its order at the next frame.
#include "game/screens/hud/pending_unit_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/army/butai_cleanup.h"
#include "game/army/butai_commands.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/map/map_graph.h"
#include "game/world/sim_presentation.h"
#include "tests/game/army/home_base_fixture.h"

namespace {

constexpr std::int32_t kMove = static_cast<std::int32_t>(ButaiCommand::kMove);
constexpr std::int32_t kHold = static_cast<std::int32_t>(ButaiCommand::kHold);

class PendingUnitOrderTest : public army_test::HomeBaseTest {
 protected:
  PendingUnitOrderTest() : seams_(GetMapUiSeamRecorder()) {}
  void SetUp() override {
    BuildHomeBase({&world_.Bushou(50)}, true);
    View().Clear();
    GetHeadlessPresentation().Clear();
  }
  void TearDown() override {
    seams_.CancelPendingOrder();
    View().Clear();
    GetHeadlessPresentation().Clear();
    ReleaseHomeBase();
  }
  static CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  void PickOpenNode() {
    View().pickingMode = 0;
    View().pickedTarget.SetMapNetworkElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  }

  CGameViewMapUiSeams seams_;
};

TEST_F(PendingUnitOrderTest, AnOrderIsAllowedExactlyWhenItsUnitCommandIsAvailable) {
  for (std::int32_t kind = 0; kind < kButaiCommandCount; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(seams_.IsOrderAllowed(unit_, kind), ButaiCommandAvailable(unit_, kind) != 0);
  }
  EXPECT_TRUE(seams_.IsOrderAllowed(unit_, kMove));
  for (std::int32_t kind : {-1, kButaiCommandCount})
    EXPECT_FALSE(seams_.IsOrderAllowed(unit_, kind));
  EXPECT_FALSE(seams_.IsOrderAllowed(nullptr, kMove));
}

TEST_F(PendingUnitOrderTest, AMoveOrderWaitsForTheMapPickThenTheUnitGoesThere) {
  seams_.StartPendingOrder(kMove, unit_);
  ASSERT_EQ(View().startedPickings.size(), 1u);
  EXPECT_EQ(View().startedPickings[0], (std::pair<CButai*, std::int32_t>{unit_, 0}));
  // While the player picks, each frame keeps the order.
  EXPECT_TRUE(seams_.AdvancePendingOrder(kMove, unit_));
  EXPECT_TRUE(seams_.AdvancePendingOrder(kMove, unit_));
  EXPECT_TRUE(unit_->RequestedDestination().IsEmpty());
  PickOpenNode();
  EXPECT_FALSE(seams_.AdvancePendingOrder(kMove, unit_)) << "the order is done";
  EXPECT_TRUE(unit_->RequestedDestination().Equals(View().pickedTarget));
  EXPECT_EQ(seams_.PendingOrder().Kind(), -1);
}

TEST_F(PendingUnitOrderTest, AUnitThatLeftTheMapDropsItsOrder) {
  seams_.StartPendingOrder(kMove, unit_);
  ASSERT_EQ(seams_.PendingOrder().Unit(), unit_);
  const std::uint32_t cancelled = View().cancelledPickings;
  DeleteButai(unit_);
  EXPECT_FALSE(seams_.AdvancePendingOrder(kMove, unit_));
  EXPECT_EQ(seams_.PendingOrder().Kind(), -1);
  EXPECT_EQ(seams_.PendingOrder().Unit(), nullptr);
  EXPECT_GT(View().cancelledPickings, cancelled) << "the map pick stops with the order";
  // A gone unit takes no new order either.
  seams_.StartPendingOrder(kMove, unit_);
  EXPECT_EQ(seams_.PendingOrder().Kind(), -1);
}

TEST_F(PendingUnitOrderTest, ANewOrderOrACancelEndsThePendingOne) {
  seams_.StartPendingOrder(kMove, unit_);
  ASSERT_TRUE(View().pickingActive);
  seams_.StartPendingOrder(kHold, unit_);
  EXPECT_FALSE(View().pickingActive) << "the move's pick was cancelled";
  EXPECT_EQ(seams_.PendingOrder().Kind(), kHold);
  EXPECT_FALSE(seams_.AdvancePendingOrder(kMove, unit_)) << "not the pending order";
  EXPECT_EQ(seams_.PendingOrder().Kind(), kHold);
  seams_.CancelPendingOrder();
  EXPECT_EQ(seams_.PendingOrder().Kind(), -1);
  EXPECT_FALSE(seams_.AdvancePendingOrder(kHold, unit_));
  // An order the unit may not take leaves none pending.
  seams_.StartPendingOrder(kButaiCommandCount, unit_);
  EXPECT_EQ(seams_.PendingOrder().Kind(), -1);
}

}  // namespace
