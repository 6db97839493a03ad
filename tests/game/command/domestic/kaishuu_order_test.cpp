// The castle renovation order (kind 15): the daily work on a part, completion with the
// durability change, resuming a stopped renovation, the refund on the day of issue, the
// interruption, the days left and the saved form.
#include "game/command/domestic/kaishuu_order.h"

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/order_frame.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/map/map_node.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/world.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Runs castle renovation orders through a simulated calendar and checks what they leave on the
// base, the corps, the ledger and the order manager. SetUp fills three designs in the world's
// table and repairs the main building. Issue then registers an order and sets it up with the
// harness leader, and Pass moves the clock to an hour of a day, the day's work being done by hour
// 8. The later tests look at the durability rules, the day count, the saved form and the reports
// of a completion. World, corps and message log are shared within a test, so loops restore what an
// earlier pass changed.
class KaishuuOrderTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    // The tests count on these numbers: 6 workers leave 94 of 100 free, 11 comes back in the
    // growth call, and 1000 is the maximum durability before the design bonuses are added.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 6)
        .Set(ParamId::SEICHOU_EXP_KENSETSU, 11)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000);
    // Designs 20 and 21 share part 0 so that one can displace the other. At 30 work a day, 100
    // work takes four days and the 60 of design 22 takes two. The -1500 of design 22 is more than
    // the whole maximum of 1000.
    Design(20, 0, 100, 300, 200);
    Design(21, 0, 100, 300, 50);
    Design(22, 3, 60, 300, -1500);
    RepairMainBuilding();
  }
  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  // Writes into the world's own table entry, so a second call with the same id also changes the
  // design for an order that already points to it. The values are narrowed to 8 and 16 bits and
  // must fit.
  void Design(std::int32_t id, std::int32_t part, std::int32_t work, std::int32_t gold,
              std::int32_t taikyuu) {
    CKaishuuDesign* design = Design(id);
    std::strcpy(design->name, "Keep");
    design->category = static_cast<std::int8_t>(part);
    design->workAmount = static_cast<std::int16_t>(work);
    design->goldCost = static_cast<std::int16_t>(gold);
    design->taikyuuBonus = static_cast<std::int16_t>(taikyuu);
  }
  void RepairMainBuilding() { Building()->SetTaikyuu(CalcMaxTaikyuu(base_)); }
  CShisetsuObj* Building() { return base_->GetMainBuilding(); }
  // Returns null when no order could be registered, which callers check first. A failed Setup is
  // only recorded as a test failure, and the order is still returned.
  CMeireiKaishuu* Issue(std::int32_t design = 20, std::int32_t part = 0) {
    auto* order = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
    if (order == nullptr) return nullptr;
    KaishuuArgs args;
    args.design = Design(design);
    args.officers.push_back(leader_);
    args.part = static_cast<std::int8_t>(part);
    EXPECT_TRUE(order->Setup(args));
    return order;
  }
};

TEST_F(KaishuuOrderTest, WorkOnAPartInstallsTheDesignOnTheFourthDay) {
  CMeireiKaishuu* order = Issue(20, 9);  // part 9 renovates part 0
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  EXPECT_EQ(order->GetPart(), 0);
  // Three days give 90 of the 100 work, so the last 10 need a fourth day: the count rounds up.
  EXPECT_EQ(order->GetPlannedDays(), 4);
  EXPECT_EQ(order->GetTotalDays(), 4);
  EXPECT_EQ(base_->GetPlannedDesign(0), Design(20));
  EXPECT_EQ(lordCorps_->GetGold(), 9700);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 94);
  EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), 300);
  // Read before the work starts, because the completion itself moves the maximum.
  const std::int32_t maxBefore = CalcMaxTaikyuu(base_);
  for (std::int32_t day = 1; day <= 4; ++day) {
    // Taken before the day's work is done, so it runs 4, 3, 2, 1.
    EXPECT_EQ(order->GetRemainingDays(), 5 - day) << day;
    Pass(day, 8);
    // The fourth day is left out because completion sets the progress back to 0.
    if (day < 4) {
      EXPECT_EQ(base_->GetDesignProgress(0), 30 * day);
      // A later hour of the same day must add nothing: the work counts once a day.
      Pass(day, 22);
      EXPECT_EQ(base_->GetDesignProgress(0), 30 * day);
    }
  }
  EXPECT_EQ(base_->GetDesign(0), Design(20));
  EXPECT_EQ(base_->GetPlannedDesign(0), nullptr);
  EXPECT_EQ(base_->GetDesignProgress(0), 0);
  EXPECT_EQ(CalcMaxTaikyuu(base_), maxBefore + 200);
  EXPECT_EQ(Building()->GetTaikyuu(), maxBefore + 200);
  // Looked up by the id saved at the start, so that nothing is read through the pointer of an
  // order the manager no longer holds.
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_EQ(CountMessages(19370), 1);
  EXPECT_TRUE(RulesCalled("GiveSeichouExp 10 11 1"));
  EXPECT_EQ(lordCorps_->GetGold(), 9700);
}

TEST_F(KaishuuOrderTest, TheSameDesignResumesItsProgressAnotherRestarts) {
  CMeireiKaishuu* first = Issue(20);
  ASSERT_NE(first, nullptr);
  Pass(1, 8);
  Pass(2, 8);
  SetDay(2, 10);
  first->Cancel();
  first->Finish();
  EXPECT_EQ(base_->GetPlannedDesign(0), Design(20));
  // Two days of 30 stay on the base, not on the order, which is what lets a new order pick them
  // up.
  EXPECT_EQ(base_->GetDesignProgress(0), 60);
  EXPECT_EQ(lordCorps_->GetGold(), 9700);  // stopped after its day of issue
  SetDay(3, 0);
  CMeireiKaishuu* again = Issue(20);
  ASSERT_NE(again, nullptr);
  // 100 - 60 leaves 40 work, which is two days at 30.
  EXPECT_EQ(again->GetPlannedDays(), 2);
  EXPECT_EQ(base_->GetDesignProgress(0), 60);
  Pass(3, 8);
  Pass(4, 8);
  EXPECT_EQ(base_->GetDesign(0), Design(20));
  // Another design for the part starts from nothing.
  base_->SetPlannedDesign(0, Design(20), 60);
  SetDay(5, 0);
  // Design 21 differs from the planned design 20, so the 60 already done is dropped instead of
  // carried over.
  ASSERT_NE(Issue(21), nullptr);
  EXPECT_EQ(base_->GetPlannedDesign(0), Design(21));
  EXPECT_EQ(base_->GetDesignProgress(0), 0);
}

TEST_F(KaishuuOrderTest, OnlyAStopOnTheDayOfIssueGivesTheGoldBack) {
  struct Case {
    bool commandPhase;
    std::int32_t stopDay;
    std::int32_t gold;
    std::int32_t spent;
    std::int32_t refunded;
  };
  // In the command phase the payment is undone and the ledger shows neither side. Outside it, the
  // 300 stays booked as spent and a refund of 300 is booked beside it. A day later nothing
  // returns: 10000 - 300 = 9700.
  const Case cases[] = {
      {true, 1, 10000, 0, 0}, {false, 1, 10000, 300, 300}, {false, 2, 9700, 300, 0}};
  for (const Case& c : cases) {
    // The expected sums count from an empty ledger and 10000 gold, so both are set up again for
    // each row.
    GetKinLedger().Clear();
    UseCorps(lordCorps_);
    SetSceneTypeSource(c.commandPhase ? &domestic_order_harness::CommandPhaseScene : nullptr);
    SetDay(1, 0);
    CMeireiKaishuu* order = Issue();
    ASSERT_NE(order, nullptr);
    SetDay(c.stopDay, 10);
    order->Cancel();
    order->Finish();
    // A repeated stop must not refund again, which would leave 10300 in the second row.
    order->Cancel();
    EXPECT_EQ(lordCorps_->GetGold(), c.gold);
    // The workers do not return with the gold: the count is 94 even where the payment is undone.
    EXPECT_EQ(lordCorps_->GetFreeWorkers(), 94);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), c.spent);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, true), c.refunded);
    GetMeireiManager()->Update();
  }
}

TEST_F(KaishuuOrderTest, ALeaderWhoLeftServiceOrTheCorpsInterrupts) {
  for (const bool ronin : {true, false}) {
    UseCorps(lordCorps_);
    // The first pass leaves the leader a ronin, so the status is restored before the next order.
    leader_->SetStatus(BushouStatus::General);
    // Without this the second order would resume the 30 left by the first and stand at 60 after
    // its first day.
    base_->SetPlannedDesign(0, nullptr, 0);
    SetDay(1, 0);
    CMeireiKaishuu* order = Issue();
    ASSERT_NE(order, nullptr);
    const std::int32_t id = order->GetId();
    Pass(1, 8);
    if (ronin) {
      leader_->SetStatus(BushouStatus::Ronin);
    } else {
      leader_->SetGundan(otherCorps_);
    }
    // The leader is checked before the day's work is added, otherwise the progress would read 60.
    Pass(2, 8);
    EXPECT_EQ(GetMeireiManager()->Find(id), nullptr) << ronin;
    EXPECT_EQ(base_->GetDesignProgress(0), 30);  // the progress stays
    EXPECT_EQ(lordCorps_->GetGold(), 9700);
  }
  EXPECT_TRUE(PlayedSe(17));
  // Two of each message, one per pass, as the log is not cleared in between.
  EXPECT_EQ(CountMessages(19366), 2);
  EXPECT_EQ(CountMessages(19369), 2);
}

// A base lost to another clan sends its orders with their officers to a retreat base. The
// work and the design under renovation belong to the castle the order was set up at: the
// order stops there rather than add its days to the same part of another castle, and the lost
// castle keeps the progress.
TEST_F(KaishuuOrderTest, AnOrderReHomedToAnotherBaseStopsThereAndLeavesItsCastleAsItWas) {
  CKyoten* retreat = world_.PlaceKyoten(21, player_);
  // The retreat base belongs to the same corps, so a change of corps cannot be what stops the
  // order.
  retreat->SetGundan(lordCorps_);
  CMeireiKaishuu* order = Issue();
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  Pass(1, 8);
  RehomeMeirei(order, retreat);
  // The leader moves along with the order and stands at its new base, which leaves the changed
  // castle as the only reason to stop.
  leader_->SetLocationKyoten(retreat);
  ASSERT_EQ(order->GetKyoten(), retreat);
  Pass(2, 8);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_EQ(base_->GetPlannedDesign(0), Design(20));
  EXPECT_EQ(base_->GetDesignProgress(0), 30);
  EXPECT_EQ(retreat->GetPlannedDesign(0), nullptr);
  EXPECT_EQ(retreat->GetDesignProgress(0), 0);
  // Three more days would bring the work from 30 past 100, so an order still running would have
  // installed the design by now.
  for (std::int32_t day = 3; day <= 5; ++day) Pass(day, 8);
  EXPECT_EQ(retreat->GetDesign(0), nullptr);
  EXPECT_EQ(base_->GetDesign(0), nullptr);
  EXPECT_EQ(CountMessages(19366), 1);
  EXPECT_EQ(CountMessages(19369), 1);
}

TEST_F(KaishuuOrderTest, AWeakerDesignLowersTheMaximumAndCapsTheBuilding) {
  // Designs 20 and 21 carry category 0 but go into part 3 here: the part passed in decides the
  // slot.
  base_->SetDesign(3, Design(21));  // +50
  RepairMainBuilding();
  const std::int32_t max = CalcMaxTaikyuu(base_);
  ASSERT_EQ(max, 1050);
  EXPECT_TRUE(ApplyKaishuuDesign(base_, 3, Design(20)));  // 50 -> 200
  EXPECT_EQ(CalcMaxTaikyuu(base_), 1200);
  EXPECT_EQ(Building()->GetTaikyuu(), 1200);
  // 1100 lies between the new maximum of 1050 and the old one of 1200. The result 1050 shows a
  // cap; subtracting the lost 150 would give 950.
  Building()->SetTaikyuu(1100);
  EXPECT_TRUE(ApplyKaishuuDesign(base_, 3, Design(21)));  // 200 -> 50
  EXPECT_EQ(CalcMaxTaikyuu(base_), 1050);
  EXPECT_EQ(Building()->GetTaikyuu(), 1050);
  Building()->SetTaikyuu(700);
  EXPECT_TRUE(ApplyKaishuuDesign(base_, 3, nullptr));  // 50 -> 0: below the maximum stays
  EXPECT_EQ(Building()->GetTaikyuu(), 700);
  // A design that would take the maximum below 1 is refused.
  EXPECT_FALSE(ApplyKaishuuDesign(base_, 3, Design(22)));
  EXPECT_EQ(base_->GetDesign(3), nullptr);
  EXPECT_EQ(CalcMaxTaikyuu(base_), 1000);
  EXPECT_FALSE(ApplyKaishuuDesign(base_, 7, Design(20)));
  EXPECT_FALSE(ApplyKaishuuDesign(nullptr, 0, Design(20)));
}

TEST_F(KaishuuOrderTest, DaysAreCountedOnlyAtABase) {
  GameList<CBushou*> officers{leader_};
  EXPECT_EQ(CalcKaishuuDays(officers, Design(20)), 4);
  // 100 - 45 leaves 55 work, two days at 30. Progress already made on the same design shortens the
  // count.
  base_->SetPlannedDesign(0, Design(20), 45);
  EXPECT_EQ(CalcKaishuuDays(officers, Design(20)), 2);
  EXPECT_EQ(CalcKaishuuDays(officers, nullptr), 0);
  EXPECT_EQ(CalcKaishuuDays({}, Design(20)), 0);
  CButai* unit = world_.PlaceButai(5, player_);
  leader_->SetLocationButai(unit);
  EXPECT_EQ(CalcKaishuuDays(officers, Design(20)), 0);
}

TEST_F(KaishuuOrderTest, DaysLeftAreZeroWithoutABaseADesignOrDailyWork) {
  CMeireiKaishuu* order = Issue();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetRemainingDays(), 4);
  // Without officers there is no daily work to divide by, and the answer must be 0.
  order->ClearOfficers();
  EXPECT_EQ(order->GetRemainingDays(), 0);
  CMeireiKaishuu bare;
  EXPECT_EQ(bare.GetRemainingDays(), 0);
}

TEST_F(KaishuuOrderTest, AnOrderSavedMidWorkLoadsToTheSameBytesAndCompletesOnTime) {
  ASSERT_NE(Issue(22, 3), nullptr);
  Pass(1, 8);
  EXPECT_TRUE(SaveLoadSaveIsIdentical());
  ASSERT_EQ(GetMeireiManager()->GetOrderCount(), 1);
  auto* loaded = static_cast<CMeireiKaishuu*>(GetMeireiManager()->LiveOrders().front());
  EXPECT_EQ(loaded->GetDesign(), Design(22));
  EXPECT_EQ(loaded->GetPart(), 3);
  EXPECT_EQ(loaded->GetRemainingDays(), 1);
  // With -1500 the completion would be refused, as the maximum would fall below 1. The entry is
  // changed in place before the last day, and the loaded order sees the new bonus through its
  // design.
  Design(22, 3, 60, 300, 10);
  Pass(2, 8);
  EXPECT_EQ(base_->GetDesign(3), Design(22));
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

}  // namespace

namespace {

TEST_F(KaishuuOrderTest, ACompletionRaisesTheProvinceFlagsRefreshesAndReports) {
  CKuni* kuni = world_.World().GetKuni(5);
  // The province is reached through the base's map node, so node and base must be linked before
  // the work completes.
  world_.World().GetMapNode(44)->SetKuni(kuni);
  base_->SetNodeIndex(44);
  Design(20)->flags = 0x2;  // the second facility flag only
  lordCorps_->SetActive(true);
  ASSERT_NE(Issue(20), nullptr);
  for (std::int32_t day = 1; day <= 4; ++day) Pass(day, 8);
  // Flag value 0x2 raises only B; A has to stay untouched.
  EXPECT_EQ(kuni->GetEventFlagA(), 0);
  EXPECT_EQ(kuni->GetEventFlagB(), 1);
  const auto& requests = GetHeadlessPresentation().viewRequests;
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const auto& r) {
                            return r.kind == ISimPresentation::ViewRequest::kRefreshStrategyScreen;
                          }),
            1);
  const CGundanRemarkBoard* board = GetGundanRemarkBoard();
  // Must hold before the first used slot is read below, since an empty board has no slot to index.
  ASSERT_EQ(board->GetUsedCount(), 1);
  const CGundanRemarkBoard::Slot& slot = board->GetSlot(board->UsedSlots()[0]);
  EXPECT_EQ(slot.kind, kOrderReportKind);
  EXPECT_EQ(slot.level, 2);
  EXPECT_EQ(CountMessages(16556), 1);
  EXPECT_EQ(rules_.seichouReports, std::vector<bool>{true});
}

TEST_F(KaishuuOrderTest, AnotherCorpsGrowsWithoutReportAndPostsNothingUnlessItAsks) {
  UseCorps(otherCorps_);
  ASSERT_NE(Issue(20), nullptr);
  for (std::int32_t day = 1; day <= 4; ++day) Pass(day, 8);
  EXPECT_EQ(base_->GetDesign(0), Design(20));
  // Growth is still given once, but with the report switched off; the design is installed as
  // usual.
  EXPECT_EQ(rules_.seichouReports, std::vector<bool>{false});
  EXPECT_EQ(GetGundanRemarkBoard()->GetUsedCount(), 0);
  EXPECT_EQ(CountMessages(16556), 0);
}

}  // namespace
