// The patrol (kind 4) and scouting (kind 3) orders: the trip days and the step they end
// at, what the patrol brings to light and marks, the further bases a sharp leader covers,
// the player's reports, the computer's quiet surveys, the interruptions and the cost.
#include "game/command/military/chousa_orders.h"

#include "game/command/mission_targets.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/sim_presentation.h"
#include "tests/game/command/military/survey_map_harness.h"

namespace {

// Orders are made through the registry and set up directly, without the command layer, and then
// driven by single steps or a run of mornings. The effects are read from base flags, roads, mines,
// gold and the posted messages.
class ChousaOrdersTest : public survey_map_harness::SurveyMapTest {
 protected:
  // The kind passed to the factory belongs to Order, which is what makes the downcast valid. Setup
  // also takes the cost from the leader's corps. EXPECT is used because ASSERT returns without a
  // value and cannot stand in a function that returns a pointer.
  template <class Order>
  Order* Issue(CKyoten* target, CBushou* leader) {
    auto* order = static_cast<Order*>(CreateAndRegisterMeirei(Order::kKind));
    if (order == nullptr) return nullptr;
    ChousaArgs args;
    args.target = target;
    args.officers.push_back(leader);
    EXPECT_TRUE(order->Setup(args));
    return order;
  }
  CMeireiJunsatsu* Patrol(CKyoten* target, CBushou* leader) {
    return Issue<CMeireiJunsatsu>(target, leader);
  }
  CMeireiTeisatsu* Scout(CKyoten* target, CBushou* leader) {
    return Issue<CMeireiTeisatsu>(target, leader);
  }
  // A hidden mine (state 1) of the kind linked to the base, at the base's point.
  CShisetsuObj* HiddenMine(CKyoten* base, std::int32_t kind) {
    CShisetsuObj* mine = world_.World().AllocShisetsuObj();
    const MapPoint at = base->GetPosition();
    // Converts the base's map point to the cell grid used for sites; the integer division drops
    // the remainder.
    const std::int32_t square = 1024 / CShisetsuObj::kSiteUnitsPerCell;
    mine->Place(world_.Record<CShisetsu>(kind), {at.x / square, at.y / square}, 0, 1, false);
    // The link decides which patrol finds the mine: one linked to another base stays hidden.
    mine->SetOwnerKyoten(base);
    return mine;
  }
  static bool Patrolled(const CKyoten* base) { return base->TestFlag(kKyotenPatrolledBit); }
  static bool Scouted(const CKyoten* base) { return base->TestFlag(kKyotenScoutedBit); }
  static std::int32_t Orders() { return GetMeireiManager()->GetOrderCount(); }
};

// Day 29 is 28 days after the start, so the order still runs. Day 30 makes it 29, and the patrol
// ends at that step, not a day later.
TEST_F(ChousaOrdersTest, APatrolOfThirtyDaysEndsOnTheStepAtWhichTwentyNineHavePassed) {
  ASSERT_NE(Patrol(base_, leader_), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 100);
  // The player's cost is also booked in the ledger under category 6.
  EXPECT_EQ(GetKinLedger().GetCategory(6, false), 100);
  Step(1);
  Step(1, 22);
  Step(29);  // 28 days passed: two left
  EXPECT_FALSE(Patrolled(base_));
  EXPECT_EQ(Orders(), 1);
  Step(30);
  EXPECT_TRUE(Patrolled(base_));
  EXPECT_EQ(Orders(), 0);
  EXPECT_EQ(rules_.seichouReports, std::vector<bool>{true});
}

TEST_F(ChousaOrdersTest, APatrolCompletesHiddenMinesRevealsHiddenRoadsAndReportsThem) {
  CShisetsuObj* gold = HiddenMine(base_, 56);
  // Linked to a rival base, so it must still be in state 1 after the patrol of base_.
  CShisetsuObj* foreign = HiddenMine(Base(3), 57);
  Road(0)->SetClosed();
  Road(4)->SetClosed();  // between two rival bases
  ASSERT_NE(Patrol(base_, leader_), nullptr);
  Mornings(1, 30);
  EXPECT_EQ(gold->GetBuildState(), CShisetsuObj::kStateStanding);
  EXPECT_EQ(foreign->GetBuildState(), 1);
  EXPECT_FALSE(Road(0)->IsClosed());
  EXPECT_TRUE(Road(4)->IsClosed());
  const auto& views = GetHeadlessPresentation().viewRequests;
  // A revealed road must also be redrawn, so a view request for exactly this road is expected.
  EXPECT_TRUE(std::any_of(views.begin(), views.end(), [&](const auto& v) {
    return v.kind == ISimPresentation::ViewRequest::kRedrawRoad && v.record == Road(0);
  }));
  EXPECT_TRUE(Posted(17335));  // the gold mine's notice
  EXPECT_TRUE(Posted(17338));  // the road's notice
  EXPECT_TRUE(Posted(15961));  // mine and path together
  // 15953 is the message for a patrol without finds, so it must not appear beside the one for a
  // mine and a path.
  EXPECT_FALSE(Posted(15953));
}

TEST_F(ChousaOrdersTest, FindingNothingStillMarksTheBaseAndTellsThePlayer) {
  ASSERT_NE(Patrol(base_, leader_), nullptr);
  Mornings(1, 30);
  EXPECT_TRUE(Patrolled(base_));
  EXPECT_EQ(CountMessages(15953), 1);
  EXPECT_EQ(CountMessages(17339), 1);  // the patrolled base's title
}

// Intelligence sets how far a patrol reaches and a draw decides whether it does. The last two rows
// share intelligence 90, so only the bound of -1 takes the further bases away.
TEST_F(ChousaOrdersTest, HowManyFurtherOwnBasesAPatrolCoversDependsOnTheLeader) {
  struct Case {
    std::int32_t intelligence;
    std::int32_t luckBound;  // CHOUSA_H07_KAKURITSU
    bool covers21;
    bool covers22;
  };
  const Case cases[] = {
      {50, 100, false, false},  // below MID: the chosen base only
      {70, 100, true, false},   // MID: one base within one node
      {90, 100, true, true},    // HI: two bases within three nodes
      {90, -1, false, false},   // an unlucky draw
  };
  for (const Case& c : cases) {
    // The world is shared by all rows, so marks from the previous patrol are cleared before the
    // next one.
    for (std::int32_t i = 0; i < 3; ++i) Base(i)->SetFlag(kKyotenPatrolledBit, 0);
    params_.Set(ParamId::CHOUSA_H07_KAKURITSU, c.luckBound);
    leader_->SetChiryaku(c.intelligence);
    // Sets the date back to the start, as the previous row has run through to day 30.
    Day(1, 0);
    ASSERT_NE(Patrol(base_, leader_), nullptr);
    Mornings(1, 30);
    EXPECT_TRUE(Patrolled(base_)) << c.intelligence;
    EXPECT_EQ(Patrolled(Base(1)), c.covers21) << c.intelligence;
    EXPECT_EQ(Patrolled(Base(2)), c.covers22) << c.intelligence;
    // The rival's base is never covered, even by the leader with the widest reach.
    EXPECT_FALSE(Patrolled(Base(3))) << c.intelligence;
  }
}

TEST_F(ChousaOrdersTest, AComputerPatrolMakesTheSameFindsAndPostsNothing) {
  CShisetsuObj* mine = HiddenMine(Base(3), 57);
  Road(3)->SetClosed();  // between bases 23 and 24
  ASSERT_NE(Patrol(Base(3), rivalLeader_), nullptr);
  EXPECT_EQ(rivalCorps_->GetGold(), 10000 - 100);
  // The gold is taken from the rival corps, but the ledger shows only the player's spending and
  // stays at 0.
  EXPECT_EQ(GetKinLedger().GetCategory(6, false), 0);
  Mornings(1, 30);
  EXPECT_TRUE(Patrolled(Base(3)));
  EXPECT_EQ(mine->GetBuildState(), CShisetsuObj::kStateStanding);
  EXPECT_FALSE(Road(3)->IsClosed());
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
}

TEST_F(ChousaOrdersTest, AnInterruptedPatrolIsReportedAndGivesNothingBack) {
  ASSERT_NE(Patrol(Base(1), leader_), nullptr);
  Step(1);
  // Moving the leader to another corps during the trip breaks the order at its next step. The base
  // stays unmarked and the 100 gold is not returned.
  leader_->SetGundan(otherCorps_);
  Step(2);
  EXPECT_EQ(Orders(), 0);
  EXPECT_FALSE(Patrolled(Base(1)));
  EXPECT_TRUE(PlayedSe(17));
  EXPECT_TRUE(Posted(17534));
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 100);
}

TEST_F(ChousaOrdersTest, ScoutingMarksTheTargetAndUpToTwoForeignBasesNearby) {
  leader_->SetChiryaku(90);
  ASSERT_NE(Scout(Base(3), leader_), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 50);
  // Day 29 leaves the target unmarked; the next morning ends the trip, as it does for a patrol.
  Mornings(1, 29);
  EXPECT_FALSE(Scouted(Base(3)));
  Step(30);
  EXPECT_TRUE(Scouted(Base(3)));
  EXPECT_TRUE(Scouted(Base(4)));
  EXPECT_TRUE(Scouted(Base(5)));
  // Scouting spreads to foreign bases only, so the player's own base stays unmarked.
  EXPECT_FALSE(Scouted(base_));
  EXPECT_EQ(CountMessages(17345), 1);
  // The target has its own notice, and each of the two further bases posts 17346 once.
  EXPECT_EQ(CountMessages(17346), 2);
  EXPECT_EQ(Orders(), 0);
}

TEST_F(ChousaOrdersTest, AScoutedTargetThatBecameOwnStillCompletes) {
  ASSERT_NE(Scout(Base(3), leader_), nullptr);
  Step(1);
  // The change of owner comes after the trip began. It does not interrupt the order, and the
  // target is still marked at the end.
  Base(3)->SetGundan(lordCorps_);
  Mornings(2, 30);
  EXPECT_TRUE(Scouted(Base(3)));
  EXPECT_FALSE(Scouted(Base(4)));
}

TEST_F(ChousaOrdersTest, WithoutAPlayerClanEverySurveyEndsAtItsFirstStep) {
  withPlayer_ = false;
  ASSERT_NE(Scout(base_, rivalLeader_), nullptr);
  ASSERT_NE(Patrol(Base(3), rivalLeader_), nullptr);
  // A step at 22 does no work, so both orders survive the first day and end on the next morning
  // without marking anything.
  Step(1, 22);
  EXPECT_EQ(Orders(), 2);  // only the morning step works
  Step(2);
  EXPECT_EQ(Orders(), 0);
  EXPECT_FALSE(Scouted(base_));
  EXPECT_FALSE(Patrolled(Base(3)));
}

// One order of each kind is running when the world is saved, loaded and saved again, so both kinds
// of record take part in the comparison.
TEST_F(ChousaOrdersTest, TheSurveyOrdersKeepOnlyTheCommonRecordInASave) {
  ASSERT_NE(Patrol(base_, leader_), nullptr);
  ASSERT_NE(Scout(Base(3), leader_), nullptr);
  EXPECT_TRUE(SaveLoadSaveIsIdentical());
}

}  // namespace
