// The end of diplomatic-budget orders in the month-start turn, on the player's clan with three
// budget orders: the one whose target's friendship reached 100 ends with its report, the one
// still short of it goes on, the one whose target clan is gone ends without a report; orders
// of other kinds are left alone, and the registry's next pass removes the ended orders.
#include "game/world/turn/gaikou_yosan_end.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <string>

namespace {

class GaikouYosanEndTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000);
    params_.Set(ParamId::SEICHOU_EXP_KOUSAKU, 10);
    world_.GameState().SetPlayerGundan(lordCorps_);
    // Every clan holds a base, so that each is within the player's diplomatic reach.
    const auto& own = lordCorps_->MemberBases();
    if (std::find(own.begin(), own.end(), base_) == own.end()) lordCorps_->AddMemberBase(base_);
    for (std::int32_t id = 7; id <= 9; ++id) {
      world_.MakeSeiryokuValid(&world_.Seiryoku(id));
      world_.PlaceKyotenAt(30 + id, world_.Seiryoku(id), {100 * id, 0});
    }
  }
  // The registry's pass at 22:00 (no work step), which destroys the finished orders; the
  // game state is dated anew, with the player's corps kept.
  void EveningPass() {
    Pass(1, 22);
    world_.GameState().SetPlayerGundan(lordCorps_);
  }
  // A budget order on the target clan, led by the officer.
  CMeireiGaikouYosan* Issue(std::int32_t target, std::int32_t envoy) {
    CBushou* officer = &world_.Bushou(envoy);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(lordCorps_);
    officer->SetLocationKyoten(base_);
    auto* order =
        static_cast<CMeireiGaikouYosan*>(CreateAndRegisterMeirei(CMeireiGaikouYosan::kKind));
    GaikouYosanArgs args;
    args.target = &world_.Seiryoku(target);
    args.officers.push_back(officer);
    order->Setup(args);
    return order;
  }
};

TEST_F(GaikouYosanEndTest, ReachedAndLostOrdersEndAndTheOthersGoOn) {
  SetFriendship(&world_.Seiryoku(7), player_, 100);
  SetFriendship(&world_.Seiryoku(8), player_, 50);
  CMeireiGaikouYosan* reached = Issue(7, 11);
  CMeireiGaikouYosan* running = Issue(8, 12);
  CMeireiGaikouYosan* lost = Issue(9, 13);
  CMeirei* otherKind = CreateAndRegisterMeirei(CMeireiChoutei::kKind);
  static_cast<CMeireiChoutei*>(otherKind)->Setup(&world_.Bushou(14));
  world_.SetValid(RecordTable::Seiryoku, 9, false);
  const std::int32_t entries = GetKoudouLog()->GetCount();
  GetHeadlessPresentation().Clear();

  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouYosanEnd(turn));
  EXPECT_TRUE(reached->IsFinished());
  EXPECT_TRUE(lost->IsFinished());
  EXPECT_FALSE(running->IsFinished());
  EXPECT_FALSE(otherKind->IsFinished());
  // Stopped: the officers are released.
  EXPECT_EQ(reached->GetOfficerCount(), 0);
  EXPECT_EQ(world_.Bushou(11).GetMeirei(), nullptr);
  EXPECT_EQ(running->GetOfficerCount(), 1);
  // Both envoys whose target still stands gain the work experience.
  EXPECT_TRUE(RulesCalled("GiveSeichouExp 11 10 8"));
  EXPECT_TRUE(RulesCalled("GiveSeichouExp 12 10 8"));
  EXPECT_FALSE(RulesCalled("GiveSeichouExp 13 10 8"));
  // One report, the reached order's, dated the day before.
  ASSERT_EQ(GetKoudouLog()->GetCount(), entries + 1);
  const KoudouLogEntry* report = GetKoudouLog()->Entries().back();
  EXPECT_EQ(std::string(report->title), "msg 18122");
  EXPECT_EQ(std::string(report->text), "msg 16063");
  EXPECT_EQ(report->date.day, 30);
  EXPECT_EQ(report->date.month, 4);
  EXPECT_EQ(report->subject, &world_.Bushou(11));

  // The registry's next pass removes the two ended orders.
  const std::int32_t reachedId = reached->GetId();
  const std::int32_t lostId = lost->GetId();
  EveningPass();
  EXPECT_EQ(GetMeireiManager()->Find(reachedId), nullptr);
  EXPECT_EQ(GetMeireiManager()->Find(lostId), nullptr);
  EXPECT_EQ(GetMeireiManager()->Find(running->GetId()), running);
  EXPECT_EQ(GetMeireiManager()->Find(otherKind->GetId()), otherKind);
}

TEST_F(GaikouYosanEndTest, TheReportSaysWhyTheOrderEnded) {
  struct Case {
    GaikouStance attitude;
    std::int32_t friendship;
    const char* text;
  };
  const Case cases[] = {{GaikouStance::Danzetsu, 30, "msg 16064"},
                        {GaikouStance::Futsuu, 100, "msg 16063"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    world_.Seiryoku(7).SetAttitude(static_cast<std::int32_t>(c.attitude));
    SetFriendship(&world_.Seiryoku(7), player_, c.friendship);
    CMeireiGaikouYosan* order = Issue(7, 11);
    MonthTurn turn;
    EXPECT_TRUE(MonthStepGaikouYosanEnd(turn));
    EXPECT_TRUE(order->IsFinished());
    ASSERT_FALSE(GetKoudouLog()->Entries().empty());
    EXPECT_EQ(std::string(GetKoudouLog()->Entries().back()->text), c.text);
    EveningPass();
  }
}

}  // namespace
