// The road order (kind 9): roads one after the other by the calendar, the level rise with
// and without trait 23, the cost of repeated roads, the notes, a second order on a worked
// road, the end of an interrupted order, the days of one item and the saved form.
#include "game/command/domestic/kaidou_order.h"

#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/order_frame.h"
#include "game/world/bases/kuni.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/world.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <cstring>

namespace {

// The tests switch this trait on the leader. With it a road at level 2 rises to 4 instead of 3,
// and the list A, A, B costs 300 gold instead of 450.
constexpr std::int32_t kKaidouTestTrait = 23;

// Lays a chain of two roads, 3-4 and 4-5, inside one province with the base at its first node.
// Tests issue orders through the order manager, then move the calendar with Pass; the work
// advances in those passes, so a test that skips a day changes the result.
class KaidouOrderTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 4)
        .Set(ParamId::KAIDOU_COST, 150)
        .Set(ParamId::SEICHOU_EXP_SEIBI, 9)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 90)  // 3 days at 30 a day
        .Set(ParamId::NAISEI_H07_JINKOU_ROAD_LEVEL, 3);
    // The leader can work only in his own province or a neighbouring one, so all three nodes share
    // one. The interruption test moves nodes 3 and 4 out of it to get a refusal.
    CKuni* kuni = world_.World().GetKuni(2);
    for (std::int32_t node : {3, 4, 5}) {
      CMapNode* n = world_.World().GetMapNode(node);
      std::strcpy(n->name, node == 3 ? "Kai" : node == 4 ? "Suwa" : "Ina");
      n->SetKuni(kuni);
    }
    base_->SetNodeIndex(3);
    roadA_ = Road(7, 3, 4);
    roadB_ = Road(8, 4, 5);
  }
  CKaidou* Road(std::int32_t id, std::int32_t from, std::int32_t to) {
    CKaidou* road = world_.World().GetKaidou(id);
    road->ends[0] = world_.World().GetMapNode(from);
    road->ends[1] = world_.World().GetMapNode(to);
    road->SetPoint({100 * id, 50});
    return road;
  }
  // Creates the order through the manager, which keeps it, and fills it by Setup, which also takes
  // the gold. Roads are worked in the sequence given. The result is null if creation fails, so
  // callers assert on it; a failed Setup is recorded as a test failure but the order is still
  // returned.
  CMeireiKaidou* Issue(const std::vector<CKaidou*>& roads, CBushou* leader = nullptr) {
    auto* order = static_cast<CMeireiKaidou*>(CreateAndRegisterMeirei(CMeireiKaidou::kKind));
    if (order == nullptr) return nullptr;
    MeireiRequest args;
    args.officers.push_back(leader != nullptr ? leader : leader_);
    for (CKaidou* road : roads) args.roads.push_back(road);
    EXPECT_TRUE(order->Setup(args));
    return order;
  }

  CKaidou* roadA_ = nullptr;
  CKaidou* roadB_ = nullptr;
};

TEST_F(KaidouOrderTest, TwoRoadsRiseAtEightOnTheThirdAndFifthDay) {
  CMeireiKaidou* order = Issue({roadA_, roadB_});
  ASSERT_NE(order, nullptr);
  // The id is read now because the order leaves the manager when it ends, and the lookup after the
  // loop must not go through the old pointer.
  const std::int32_t id = order->GetId();
  EXPECT_EQ(order->GetRoadCount(), 2);
  EXPECT_EQ(order->GetRoadDays(), 3);
  // This is the plain sum, 2 roads of 3 days. By the calendar the work takes 5 days: the second
  // road follows on day 3, when the first is done, and rises two days later.
  EXPECT_EQ(order->GetTotalDays(), 6);
  EXPECT_EQ(order->GetFirstRoadId(), 7);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 96);
  EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), 300);
  for (std::int32_t day = 1; day <= 5; ++day) {
    // Both hours are passed to show that 22 adds no progress: tests that pass only hour 8 see the
    // roads rise on the same days.
    Pass(day, 8);
    Pass(day, 22);
    EXPECT_EQ(roadA_->GetGrade(), day >= 3 ? 1 : 0) << day;
    EXPECT_EQ(roadB_->GetGrade(), day >= 5 ? 1 : 0) << day;
  }
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_EQ(CountMessages(19123), 2);  // the first day and the turn to the second road
  EXPECT_EQ(CountMessages(19135), 2);
  EXPECT_EQ(CountMessages(19328), 1);
  EXPECT_TRUE(RulesCalled("GiveSeichouExp 10 9 3"));
  EXPECT_EQ(GetHeadlessMapView().effects.back().id, 19);
  EXPECT_FLOAT_EQ(GetHeadlessMapView().effects.back().scale, 0.66f);
}

TEST_F(KaidouOrderTest, ASingleRoadPostsNoNextRoadNoteAndNoAllDoneMessage) {
  ASSERT_NE(Issue({roadA_}), nullptr);
  for (std::int32_t day = 1; day <= 3; ++day) Pass(day, 8);
  EXPECT_EQ(roadA_->GetGrade(), 1);
  // The first-day note depends on there being a second road: the two-road order posts 19123 twice,
  // this one not even on day 1.
  EXPECT_EQ(CountMessages(19123), 0);
  EXPECT_EQ(CountMessages(19328), 0);
  EXPECT_EQ(CountMessages(19135), 1);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(KaidouOrderTest, LevelsRiseByOneOrByTwoWithTheTrait) {
  struct Case {
    bool trait;
    std::int32_t kind;
    std::int32_t before;
    std::int32_t after;
  };
  // The rise is 2 with the trait and 1 without, then cut to the limit of the road kind: 2 for kind
  // 1, 4 for kinds 0 and 2. So kind 1 goes from 1 to 2 rather than 3, and kind 0 from 3 to 4
  // rather than 5.
  const Case cases[] = {{true, 0, 2, 4},  {true, 1, 0, 2}, {true, 1, 1, 2},
                        {true, 2, 2, 4},  {true, 0, 3, 4}, {false, 0, 2, 3},
                        {false, 1, 0, 1}, {true, 0, 4, 4}, {false, 0, 4, 4}};
  for (const Case& c : cases) {
    // Messages add up over the whole test, so they are cleared for each case to keep the counts
    // below per order.
    GetHeadlessPresentation().Clear();
    leader_->SetTokusei(kKaidouTestTrait, c.trait ? 1 : 0);
    roadA_->SetRoadKind(static_cast<std::uint8_t>(c.kind));
    roadA_->SetGrade(c.before);
    // Back to day 1, so that the three passes below again cover exactly one road.
    SetDay(1, 0);
    ASSERT_NE(Issue({roadA_}), nullptr);
    for (std::int32_t day = 1; day <= 3; ++day) Pass(day, 8);
    EXPECT_EQ(roadA_->GetGrade(), c.after) << c.trait << " " << c.kind << " " << c.before;
    EXPECT_EQ(CountMessages(19135), 1);  // a road at level 4 still reports
    EXPECT_EQ(CountMessages(19299), 0);  // no base of the player at its ends
  }
}

TEST_F(KaidouOrderTest, RepeatedRoadsArePaidOnceAPairWithTheTrait) {
  for (const bool trait : {true, false}) {
    GetKinLedger().Clear();
    // Both rounds count from 10000 gold, so the corps is set up again before the second one.
    UseCorps(lordCorps_);
    leader_->SetTokusei(kKaidouTestTrait, trait ? 1 : 0);
    CMeireiKaidou* order = Issue({roadA_, roadA_, roadB_});
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(lordCorps_->GetGold(), 10000 - (trait ? 2 : 3) * 150) << trait;
    EXPECT_EQ(order->GetRoadCount(), trait ? 2 : 3);
    EXPECT_EQ(static_cast<std::int32_t>(order->Targets().size()), trait ? 2 : 3);
    // The order is ended and removed before the next round, which gives a new one to the same
    // leader.
    order->Cancel();
    order->Finish();
    GetMeireiManager()->Update();
  }
}

TEST_F(KaidouOrderTest, ARoadThatReachesTheTownLevelNextToAPlayerBaseIsAnnounced) {
  // The base's node index alone does not make it the node's occupant, and the announcement goes by
  // the occupant. Level 2 then rises to 3, the town level set in SetUp.
  world_.World().GetMapNode(3)->SetOccupantKyoten(base_);
  roadA_->SetGrade(2);
  ASSERT_NE(Issue({roadA_}), nullptr);
  for (std::int32_t day = 1; day <= 3; ++day) Pass(day, 8);
  EXPECT_EQ(CountMessages(19299), 1);
  EXPECT_EQ(CountMessages(19300), 1);
}

TEST_F(KaidouOrderTest, ASecondOrderOnAWorkedRoadIsInterrupted) {
  CBushou* second = &world_.Bushou(11);
  second->SetSeiji(115);
  second->SetStatus(BushouStatus::General);
  second->SetLocationKyoten(base_);
  second->SetGundan(lordCorps_);
  CMeireiKaidou* first = Issue({roadA_});
  ASSERT_NE(first, nullptr);
  // The first order must already be at work on the road when the second is issued.
  Pass(1, 8);
  CMeireiKaidou* other = Issue({roadA_}, second);
  ASSERT_NE(other, nullptr);
  const std::int32_t otherId = other->GetId();
  // Setup accepts a road that another order is working on; the clash is found only by this check,
  // and the next pass ends the later order.
  EXPECT_EQ(other->CheckRoadWork(), CMeireiKaidou::kRoadHeld);
  Pass(2, 8);
  EXPECT_EQ(GetMeireiManager()->Find(otherId), nullptr);
  EXPECT_EQ(second->GetMeirei(), nullptr);
  EXPECT_EQ(CountMessages(19254), 1);
  EXPECT_EQ(CountMessages(19255), 1);
  // The first order keeps its own schedule and finishes on day 3 as if alone.
  Pass(3, 8);
  EXPECT_EQ(roadA_->GetGrade(), 1);
}

TEST_F(KaidouOrderTest, AnInterruptedOrderEndsAndFreesItsRoads) {
  CMeireiKaidou* order = Issue({roadA_, roadB_});
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  Pass(1, 8);
  // With the leader at another base the next pass ends the whole order, including road B, which
  // was never started.
  leader_->SetLocationKyoten(world_.World().GetKyoten(21));
  Pass(2, 8);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
  EXPECT_FALSE(FindKaidouMeirei(roadB_, false, nullptr, nullptr, nullptr, true));
  EXPECT_EQ(roadA_->GetGrade(), 0);
  EXPECT_EQ(roadB_->GetGrade(), 0);
  EXPECT_EQ(lordCorps_->GetGold(), 9700);  // nothing comes back
  // A site outside the leader's province and its neighbours cannot be worked on either.
  leader_->SetLocationKyoten(base_);
  world_.World().GetMapNode(3)->SetKuni(world_.World().GetKuni(4));
  world_.World().GetMapNode(4)->SetKuni(world_.World().GetKuni(5));
  // Node 5 is still in province 2, so the leader's base stays there while both ends of road A lie
  // in provinces 4 and 5.
  base_->SetNodeIndex(5);
  CMeireiKaidou* far = Issue({roadA_});
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->CheckRoadWork(), CMeireiKaidou::kCannotGoOn);
  // One end is enough: province 4 now lists province 2 as a neighbour, while province 5 is left as
  // it was.
  world_.World().GetKuni(4)->Neighbours().push_back(world_.World().GetKuni(2));
  EXPECT_EQ(far->CheckRoadWork(), CMeireiKaidou::kWorkGoesOn);
}

TEST_F(KaidouOrderTest, DaysOfOneItem) {
  params_.Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 100)
      .Set(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, 30);
  GameList<CBushou*> officers{leader_};
  // The days are rounded up: 100 points at 30 a day take 4 days, and 30 points for a node take 1.
  // Without officers the result is 0.
  EXPECT_EQ(CalcSeibiItemDays(officers, true), 4);
  EXPECT_EQ(CalcSeibiItemDays(officers, false), 1);
  EXPECT_EQ(CalcSeibiItemDays({}, true), 0);
}

TEST_F(KaidouOrderTest, AnOrderSavedMidWorkLoadsToTheSameBytesAndCompletesOnTime) {
  ASSERT_NE(Issue({roadA_, roadB_}), nullptr);
  Pass(1, 8);
  Pass(2, 8);
  EXPECT_TRUE(SaveLoadSaveIsIdentical());
  ASSERT_EQ(GetMeireiManager()->GetOrderCount(), 1);
  // Loading builds the orders anew, so the order is fetched from the manager again; the road
  // pointers of the fixture still hold.
  auto* loaded = static_cast<CMeireiKaidou*>(GetMeireiManager()->LiveOrders().front());
  EXPECT_EQ(loaded->GetRoadCount(), 2);
  EXPECT_EQ(loaded->GetFirstRoadId(), 7);
  EXPECT_EQ(loaded->GetCurrentRoad(), roadA_);
  // A count of 2 after the pass of day 2 means that the road is finished by the next pass, not the
  // one after.
  EXPECT_EQ(loaded->GetRemainingDays(), 2);
  Pass(3, 8);
  EXPECT_EQ(roadA_->GetGrade(), 1);
  Pass(4, 8);
  EXPECT_EQ(roadB_->GetGrade(), 0);
  Pass(5, 8);
  EXPECT_EQ(roadB_->GetGrade(), 1);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
  EXPECT_EQ(CountMessages(19123), 2);  // the loaded order does not post its first-day note again
}

}  // namespace

namespace {

// How often the road was shown under work (value 1) or done (value 0).
std::int32_t CountKaidouWork(const CKaidou* road, std::int32_t value) {
  // The list holds the requests made so far, so a count covers the whole test and not just the
  // last pass.
  const auto& requests = GetHeadlessPresentation().viewRequests;
  return static_cast<std::int32_t>(
      std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
        return r.kind == ISimPresentation::ViewRequest::kShowRoadWork && r.record == road &&
               r.value == value;
      }));
}
std::int32_t CountKaidouWorkShown(const CKaidou* road) { return CountKaidouWork(road, 1); }

TEST_F(KaidouOrderTest, EachRoadIsShownUnderWorkAndAFinishedRoadIsReportedByAReportingCorps) {
  lordCorps_->SetActive(true);  // the corps asks for reports
  CMeireiKaidou* order = Issue({roadA_, roadB_});
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  EXPECT_EQ(CountKaidouWorkShown(roadA_), 1);
  EXPECT_EQ(CountKaidouWorkShown(roadB_), 0);
  EXPECT_EQ(CountKaidouWork(roadA_, 0), 0);
  for (std::int32_t day = 2; day <= 5; ++day) Pass(day, 8);
  EXPECT_EQ(CountKaidouWorkShown(roadB_), 1);
  // Each finished road is shown done once.
  EXPECT_EQ(CountKaidouWork(roadA_, 0), 1);
  EXPECT_EQ(CountKaidouWork(roadB_, 0), 1);
  // One report per finished road, kind 9 at priority 1; the second replaced the first.
  const CGundanRemarkBoard* board = GetGundanRemarkBoard();
  ASSERT_EQ(board->GetUsedCount(), 1);
  // Reading the first used slot relies on the assertion above that exactly one is in use.
  const CGundanRemarkBoard::Slot& slot = board->GetSlot(board->UsedSlots()[0]);
  EXPECT_EQ(slot.corps, lordCorps_);
  EXPECT_EQ(slot.kind, kOrderReportKind);
  EXPECT_EQ(slot.level, 1);
  // The messages keep both reports although the board holds only the latest, hence 2 here against
  // 1 slot.
  EXPECT_EQ(CountMessages(16549), 2);
  EXPECT_EQ(CountMessages(16555), 0);
  EXPECT_EQ(rules_.seichouReports, (std::vector<bool>{true, true}));
}

TEST_F(KaidouOrderTest, TheReportFollowsThePolicyOptionAndOnlyAReportingCorpsSendsOne) {
  CGundanHoushin* policy = world_.World().GetGundanHoushin(2);
  // With bit 7 set in the corps' policy the report uses message 16555 in place of 16549.
  policy->behaviourBits = 1u << 7;
  lordCorps_->SetPolicyById(2);
  lordCorps_->SetActive(true);
  ASSERT_NE(Issue({roadA_}), nullptr);
  for (std::int32_t day = 1; day <= 3; ++day) Pass(day, 8);
  EXPECT_EQ(CountMessages(16555), 1);
  EXPECT_EQ(CountMessages(16549), 0);

  lordCorps_->SetActive(false);
  // The report of the first order would otherwise still be on the board and hide whether the
  // second sent one.
  GetGundanRemarkBoard()->ClearRemarks();
  SetDay(4, 0);
  ASSERT_NE(Issue({roadB_}), nullptr);
  for (std::int32_t day = 4; day <= 6; ++day) Pass(day, 8);
  // The road did rise, so the empty board comes from the inactive corps and not from unfinished
  // work.
  EXPECT_EQ(roadB_->GetGrade(), 1);
  EXPECT_EQ(GetGundanRemarkBoard()->GetUsedCount(), 0);
}

}  // namespace
