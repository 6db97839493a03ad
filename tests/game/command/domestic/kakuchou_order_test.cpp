// The district expansion and change orders (kinds 12 and 13): completion by the calendar,
// the leader by politics, the refund on the day of issue, the feature notice, the
// interruption notice, an order without its district, and the saved form.
#include "game/command/domestic/kakuchou_order.h"

#include "game/command/domestic/henkou_order.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/shisetsu.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstring>

namespace {

// Runs district expansion and change orders through a simulated calendar and checks the district,
// its cells, the corps' gold and workers, and the messages. SetUp lays out three districts, of
// which only the first is built, so a change has a target there and an expansion has one in the
// others. Issue hands the arguments to either creation function, and Pass then moves the clock
// until the order completes or is interrupted. Unlike work that adds up daily progress, these
// orders finish by counting calendar days.
class KakuchouOrderTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    // Workers, costs and growth values differ between the two orders, so a mix-up shows in the
    // totals: an expansion leaves 93 workers and 9600 gold, a change 95 and 9700.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, 7)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTCHANGE, 5)
        .Set(ParamId::KAKUCHOU_COMMAND_COST, 400)
        .Set(ParamId::HENKOU_COMMAND_COST, 300)
        .Set(ParamId::SEICHOU_EXP_KAKUCHOU, 13)
        .Set(ParamId::SEICHOU_EXP_HENKOU, 14);
    UseDays(3);
    for (std::int32_t d = 0; d < 3; ++d) {
      CKukaku& district = base_->District(d);
      // District d starts at cell 10 * d, so the tests read Cell(0) for the first district and
      // Cell(10) for the second.
      district.firstCell = static_cast<std::int16_t>(d * 10);
      district.cellCount = 10;
    }
    base_->SetDistrictCount(3);
    MarkDistrictBuilt(base_, 0, 0);
  }
  // Days of a district order at 30 work a day.
  void UseDays(std::int32_t days) {
    // The leader does 30 work a day, so 3 days means 90 points and the division leaves no
    // remainder.
    params_.Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, 30 * days);
  }
  // The officer list is a by-value copy and args only points to it, so the pointer is good until
  // this call returns. An empty list stands for the leader alone.
  template <class Order>
  Order* Issue(Order* (*create)(const KukakuWorkArgs&), std::int32_t district, std::int32_t kind,
               GameList<CBushou*> officers = {}) {
    if (officers.empty()) officers.push_back(leader_);
    KukakuWorkArgs args;
    args.district = static_cast<std::int8_t>(district);
    args.developmentKind = static_cast<std::int8_t>(kind);
    args.officers = &officers;
    return create(args);
  }
  CMeireiKakuchou* Expand(std::int32_t district = 1) {
    return Issue(&CreateKakuchouOrder, district, 1);
  }
};

TEST_F(KakuchouOrderTest, AnExpansionCompletesWhenAtMostOneDayIsLeft) {
  struct Case {
    std::int32_t days;
    std::int32_t doneDay;
  };
  for (const Case c : {Case{3, 3}, Case{1, 1}, Case{5, 5}}) {
    // The previous pass built this district, and an expansion needs it unbuilt again.
    UnbuildDistrict(base_, 1, true);
    UseDays(c.days);
    SetDay(1, 0);
    CMeireiKakuchou* order = Expand();
    ASSERT_NE(order, nullptr);
    const std::int32_t id = order->GetId();
    EXPECT_EQ(order->GetTotalDays(), c.days);
    EXPECT_EQ(order->GetRemainingDays(), c.days);
    for (std::int32_t day = 1; day < c.doneDay; ++day) {
      Pass(day, 8);
      Pass(day, 22);
      EXPECT_FALSE(base_->District(1).IsBuilt()) << c.days << " " << day;
      // The day of issue does not shorten the count: with 3 days it reads 3 after day 1 and 2
      // after day 2. On day 3 one day is left, and the order completes at hour 8.
      EXPECT_EQ(order->GetRemainingDays(), c.days - (day - 1)) << c.days << " " << day;
    }
    Pass(c.doneDay, 8);
    EXPECT_TRUE(base_->District(1).IsBuilt()) << c.days;
    EXPECT_EQ(base_->Cell(10).category, 1);
    // The finished order is looked up by its saved id, without touching the old pointer.
    EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
    EXPECT_EQ(leader_->GetMeirei(), nullptr);
    EXPECT_TRUE(RulesCalled("GiveSeichouExp 10 13 4"));
  }
  // Completion tells the player: jingle, the log text, a sound and an effect at the site.
  EXPECT_EQ(CountMessages(19129), 3);
  EXPECT_TRUE(PlayedSe(12));
  EXPECT_FALSE(GetHeadlessMapView().effects.empty());
  EXPECT_EQ(GetHeadlessMapView().effects.back().id, 4);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 3 * 400);  // nothing came back
}

TEST_F(KakuchouOrderTest, TheOfficerWithTheHigherPoliticsLeads) {
  CBushou* second = &world_.Bushou(11);
  second->SetSeiji(200);
  // The second officer needs the same base and corps as the leader, so that politics alone decides
  // between them.
  second->SetLocationKyoten(base_);
  second->SetGundan(lordCorps_);
  GameList<CBushou*> officers{leader_, second};
  KukakuWorkArgs args;
  args.district = 1;
  args.developmentKind = 2;
  args.officers = &officers;
  CMeireiKakuchou* order = CreateKakuchouOrder(args);
  ASSERT_NE(order, nullptr);
  // Two officers were passed in but only the one in front after sorting joins the order.
  EXPECT_EQ(order->GetOfficerCount(), 1);
  EXPECT_EQ(order->GetLeader(), second);
  EXPECT_EQ(officers.front(), second);  // the caller's list is sorted in place
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 93);
  EXPECT_EQ(lordCorps_->GetGold(), 9600);
  EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), 400);
}

TEST_F(KakuchouOrderTest, SortingByPoliticsKeepsEqualsInOrder) {
  GameList<CBushou*> officers;
  // The two 90s are officers 41 and 43 and the two 50s are 40 and 42. Both pairs must keep that
  // order, so the sort has to be stable.
  const std::int32_t seiji[] = {50, 90, 50, 90, 10};
  for (std::int32_t i = 0; i < 5; ++i) {
    world_.Bushou(40 + i).SetSeiji(seiji[i]);
    officers.push_back(&world_.Bushou(40 + i));
  }
  SortBushouBySeiji(officers);
  std::vector<CBushou*> order(officers.begin(), officers.end());
  const std::vector<CBushou*> expected{&world_.Bushou(41), &world_.Bushou(43), &world_.Bushou(40),
                                       &world_.Bushou(42), &world_.Bushou(44)};
  EXPECT_EQ(order, expected);
}

TEST_F(KakuchouOrderTest, OnlyAStopOnTheDayOfIssueGivesTheCostBack) {
  struct Case {
    bool commandPhase;
    std::int32_t stopDay;
    std::int32_t gold;
    std::int32_t spent;
    std::int32_t refunded;
  };
  // The day decides whether the 400 comes back; the phase decides only how it is booked. On day 1
  // the command phase wipes the entry, while outside it spent and refunded both show 400. The last
  // row shows that the command phase alone refunds nothing on day 2.
  const Case cases[] = {{true, 1, 10000, 0, 0},
                        {false, 1, 10000, 400, 400},
                        {false, 2, 9600, 400, 0},
                        {true, 2, 9600, 400, 0}};
  for (const Case& c : cases) {
    GetKinLedger().Clear();
    UseCorps(lordCorps_);
    SetSceneTypeSource(c.commandPhase ? &domestic_order_harness::CommandPhaseScene : nullptr);
    SetDay(1, 0);
    CMeireiKakuchou* order = Expand();
    ASSERT_NE(order, nullptr);
    SetDay(c.stopDay, 10);
    order->Cancel();
    order->Finish();
    EXPECT_EQ(lordCorps_->GetGold(), c.gold);
    // The workers stay used up in every row, even when the gold returns.
    EXPECT_EQ(lordCorps_->GetFreeWorkers(), 93);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), c.spent);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, true), c.refunded);
    order->Cancel();  // a second stop gives nothing more
    EXPECT_EQ(lordCorps_->GetGold(), c.gold);
    EXPECT_FALSE(base_->District(1).IsBuilt());
    GetMeireiManager()->Update();
  }
}

TEST_F(KakuchouOrderTest, UncoveringAFeaturePostsItsNoticeOnce) {
  CShisetsu* feature = world_.World().GetShisetsu(68);
  std::strcpy(feature->Name, "Horse");
  // The feature lies hidden in the district until the expansion completes and sets specialShown.
  base_->District(1).specialKind = 68;
  UseDays(1);
  ASSERT_NE(Expand(), nullptr);
  Pass(1, 8);
  EXPECT_EQ(base_->District(1).specialShown, 1);
  EXPECT_EQ(CountMessages(17665), 1);
  // Changing the district later uncovers nothing new.
  ASSERT_NE(Issue(&CreateHenkouOrder, 1, 2), nullptr);
  Pass(2, 8);
  // The change did complete, so the unchanged notice count below comes from the feature being
  // shown already.
  EXPECT_EQ(base_->Cell(10).category, 2);
  EXPECT_EQ(CountMessages(17665), 1);
  EXPECT_EQ(CountMessages(19131), 1);
  EXPECT_TRUE(RulesCalled("GiveSeichouExp 10 14 5"));
}

TEST_F(KakuchouOrderTest, AChangeKeepsTheOldKindUntilItsDay) {
  CMeireiHenkou* order = Issue(&CreateHenkouOrder, 0, 2);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetKind(), CMeireiHenkou::kKind);
  EXPECT_TRUE(order->IsKind(CMeirei::kTaskFamily));
  EXPECT_EQ(lordCorps_->GetGold(), 9700);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 95);
  Pass(1, 8);
  Pass(2, 8);
  // Two of the three days have passed and the district still works as its old kind 0; the switch
  // to 2 comes in one step on the third.
  EXPECT_EQ(base_->Cell(0).category, 0);
  Pass(3, 8);
  EXPECT_EQ(base_->Cell(0).category, 2);
  EXPECT_TRUE(base_->District(0).IsBuilt());
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(KakuchouOrderTest, ALeaderWhoLeftInterruptsWithTheNotice) {
  CMeireiKakuchou* order = Expand();
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  Pass(1, 8);
  // Only the location changes here, not the corps: leaving the base is enough to interrupt.
  leader_->SetLocationKyoten(world_.World().GetKyoten(21));
  Pass(2, 8);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_TRUE(PlayedSe(17));
  EXPECT_EQ(CountMessages(19141), 1);
  EXPECT_EQ(CountMessages(19142), 1);
  EXPECT_FALSE(base_->District(1).IsBuilt());
  // The stop falls on day 2, so the 400 is not returned.
  EXPECT_EQ(lordCorps_->GetGold(), 9600);
}

TEST_F(KakuchouOrderTest, AnOrderWithoutItsDistrictEndsAsAnInterruption) {
  struct Case {
    std::int32_t district;
    bool popTarget;
  };
  // 10 and -1 name none of the base's three districts. The last row starts with a valid district
  // and loses its target after creation.
  for (const Case c : {Case{10, false}, Case{-1, false}, Case{1, true}}) {
    GetKinLedger().Clear();
    UseCorps(lordCorps_);
    SetDay(1, 0);
    CMeireiKakuchou* order = Issue(&CreateKakuchouOrder, c.district, 0);
    ASSERT_NE(order, nullptr);
    if (c.popTarget) order->PopTarget();
    EXPECT_EQ(order->GetTargetKukakuIndex(), -1);
    // Zero days would also satisfy the rule of at most one day left, so the missing district must
    // be noticed before completion is considered.
    EXPECT_EQ(order->GetTotalWorkDays(), 0);
    const std::int32_t id = order->GetId();
    Pass(1, 8);
    EXPECT_EQ(GetMeireiManager()->Find(id), nullptr) << c.district;
    EXPECT_EQ(leader_->GetMeirei(), nullptr);
    EXPECT_EQ(lordCorps_->GetGold(), 10000);  // stopped on its day of issue
  }
}

TEST_F(KakuchouOrderTest, OrdersSavedMidWorkLoadToTheSameBytesAndCompleteOnTime) {
  // An expansion on an unbuilt district and a change on the built one are saved together, to cover
  // both kinds in one file.
  ASSERT_NE(Expand(2), nullptr);
  ASSERT_NE(Issue(&CreateHenkouOrder, 0, 1), nullptr);
  Pass(1, 8);
  Pass(1, 22);
  EXPECT_TRUE(SaveLoadSaveIsIdentical());
  ASSERT_EQ(GetMeireiManager()->GetOrderCount(), 2);
  for (CMeirei* order : GetMeireiManager()->LiveOrders()) {
    // Both orders share this base class, so one cast serves for the two kinds.
    const auto* work = static_cast<const CMeireiKukakuWork*>(order);
    // Still 3, since the day of issue does not count down; the loaded orders must end on day 3 as
    // they would have without saving.
    EXPECT_EQ(work->GetRemainingDays(), 3) << order->GetKind();
    EXPECT_EQ(work->GetDevelopmentKind(), 1);
  }
  Pass(2, 8);
  EXPECT_FALSE(base_->District(2).IsBuilt());
  Pass(3, 8);
  EXPECT_TRUE(base_->District(2).IsBuilt());
  EXPECT_EQ(base_->Cell(0).category, 1);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(KakuchouOrderTest, TheWorkSoundPlaysOnItsDaysWhenTheStageAllowsIt) {
  GetHeadlessMapView().ambientSoundsOn = true;
  // Thirty days keep the order working through the whole loop of 27 days.
  UseDays(30);
  SetDay(1, 0);
  ASSERT_NE(Expand(), nullptr);
  std::int32_t played = 0;
  for (std::int32_t day = 1; day <= 27; ++day) {
    // The list of sounds only grows here, so comparing its size before and after tells whether
    // this day played one.
    const std::size_t before = GetHeadlessMapView().positionalSounds.size();
    Pass(day, 8);
    const std::size_t after = GetHeadlessMapView().positionalSounds.size();
    if (after > before) {
      EXPECT_TRUE(day == 5 || day == 15 || day == 25) << day;
      EXPECT_EQ(GetHeadlessMapView().positionalSounds.back().id, 96);
      ++played;
    }
  }
  // Switched off again before the order completes, as the view is reached through a global
  // accessor.
  GetHeadlessMapView().ambientSoundsOn = false;
  for (std::int32_t day = 28; day <= 30; ++day) Pass(day, 8);
  // An upper bound only: days 5, 15 and 25 are the days allowed, and a silent one among them is
  // accepted.
  EXPECT_LE(played, 3);
}

TEST_F(KakuchouOrderTest, WithEveryIdTakenNoOrderIsMadeOrPaid) {
  std::int32_t made = 0;
  while (CreateAndRegisterMeirei(0) != nullptr) ++made;
  EXPECT_EQ(made, CMeireiManager::kIdCount);
  // Creation must give up before it pays: with no id left, gold stays at 10000, workers at 100 and
  // the ledger at 0.
  EXPECT_EQ(Expand(), nullptr);
  EXPECT_EQ(Issue(&CreateHenkouOrder, 0, 1), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100);
  EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), 0);
}

}  // namespace
