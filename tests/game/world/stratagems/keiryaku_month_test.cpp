// The end of secret talks (outcome codes, the executor's reward, the order's end) and the
// month-start stratagem pass (disloyalty decay and its neglect counter).
#include "game/world/stratagems/keiryaku_month.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_pass_services.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A running secret-talks order.
class MitsudanTestOrder final : public CMeireiTask {
 public:
  // GetKind and IsKind agree on 16, so the order is recognised as secret talks whichever of the
  // two is asked.
  std::int32_t GetKind() const override { return 16; }
  bool IsKind(std::int32_t k) const override { return k == 16; }
  std::int32_t Step() override { return 2; }
};

// The clans the talks recorded when they were issued.
class RecordedClansServices final : public IKeiryakuPassServices {
 public:
  std::vector<CSeiryoku*> ListHostileClansNear(const CButai*, std::int32_t) override { return {}; }
  bool HasBattleUnit(const CButai*) override { return false; }
  CSeiryoku* GetMitsudanTargetClan(const CMeirei*) override { return targetClan; }
  std::int32_t GetMitsudanSecondClanId(const CMeirei*) override { return secondClanId; }

  // Tests change these two while an order is running, to make the recorded clans disagree with
  // where the target now stands.
  CSeiryoku* targetClan = nullptr;
  std::int32_t secondClanId = -1;
};

class KeiryakuMonthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the whole shared table. SetParam writes into that table, and TearDown assigns the
    // copy back through the reference, so no test's numbers reach the next.
    saved_ = GetParamTable();
    previous_ = SetKeiryakuPassServices(&services_);
    world_.SetSeiryokuInPlay({&C(1), &C(2)});
    CGameDate today;
    today.Set(1560, 4, 5, 20);
    world_.StartGame(today);
    SetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 5);
    SetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER, 2);
    playerCorps_ = world_.CorpsOf(&C(1));
    C(1).AddGundan(playerCorps_, false);
    world_.GameState().SetPlayerGundan(playerCorps_);
    executor_ = &Officer(50, 1, 0);
    // A delta of -10 keeps the target's loyalty below the blue border, so that talks with him can
    // go on.
    target_ = &Officer(100, 2, -10);
    // The recorded clans match the target's real one, clan 2, so fresh talks start out valid.
    services_.targetClan = &C(2);
    services_.secondClanId = 2;
  }
  void TearDown() override {
    GetParamTable() = saved_;
    SetKeiryakuPassServices(previous_);
  }

  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  CBushou& Officer(std::int32_t id, std::int32_t clan, std::int32_t loyaltyDelta) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&C(clan)));
    officer.SetChuuseiFactor(0, static_cast<std::int8_t>(loyaltyDelta));
    officer.SetPactIndex(keiryaku::kNoSlot);
    // The month pass is given no officers as arguments, so each one is put on the world's list for
    // it to find.
    world_.World().AddBushou(&officer);
    return officer;
  }
  // Builds an order from whatever executor_ and target_ point to at the moment, so a test that
  // reassigns target_ first gets talks on the new man. The registry receives a raw pointer and
  // orders_ keeps the ownership. The orders are held by unique_ptr, so earlier references stay
  // valid when the vector grows.
  MitsudanTestOrder& Talks() {
    auto order = std::make_unique<MitsudanTestOrder>();
    order->SetGundan(playerCorps_);
    order->AddOfficer(executor_);
    CEntityRef ref;
    ref.SetBushou(target_);
    order->AddTarget(ref);
    world_.Registry().Add(order.get());
    orders_.push_back(std::move(order));
    return *orders_.back();
  }

  fixtures::TestWorld world_;
  CParamTable saved_;
  RecordedClansServices services_;
  IKeiryakuPassServices* previous_ = nullptr;
  CGundan* playerCorps_ = nullptr;
  CBushou* executor_ = nullptr;
  CBushou* target_ = nullptr;
  std::vector<std::unique_ptr<MitsudanTestOrder>> orders_;
};

TEST_F(KeiryakuMonthTest, TheOutcomeCodesOfSecretTalks) {
  MitsudanTestOrder& order = Talks();
  EXPECT_EQ(GetMitsudanOutcome(&order, false), mitsudan::kGoesOn);
  EXPECT_EQ(GetMitsudanOutcome(&order, true), mitsudan::kCancelled);

  // Each case breaks one condition and then restores it, so every code is seen on its own. Here
  // the recorded clan 7 no longer matches the target's clan 2.
  services_.secondClanId = 7;
  EXPECT_EQ(GetMitsudanOutcome(&order, false), mitsudan::kTargetMoved);
  services_.secondClanId = 2;

  target_->SetChuuseiFactor(0, 0);  // loyalty at the blue border
  EXPECT_EQ(GetMitsudanOutcome(&order, false), mitsudan::kTargetLoyal);
  target_->SetChuuseiFactor(0, -10);

  services_.targetClan = &C(1);  // he is no longer in the clan the talks recorded
  EXPECT_EQ(GetMitsudanOutcome(&order, false), mitsudan::kSilent);
  services_.targetClan = &C(2);

  executor_->SetStatus(BushouStatus::Ronin);
  EXPECT_EQ(GetMitsudanOutcome(&order, false), mitsudan::kExecutorGone);
}

TEST_F(KeiryakuMonthTest, EndedTalksRefundHalfTheCostEarlyInTheMonth) {
  SetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST, 100);
  MitsudanTestOrder& order = Talks();
  const std::int32_t gold = playerCorps_->GetGold();
  // Zero means that nothing ended, and the order stays open.
  EXPECT_EQ(EndMitsudan(&order, false, false), 0);  // the talks go on
  EXPECT_FALSE(order.IsFinished());

  // With keepOrder the talks end and pay back 50 of the cost of 100, but the order itself stays
  // unfinished. That is why this call comes before the one that closes the order.
  EXPECT_EQ(EndMitsudan(&order, true, true), 1);
  EXPECT_FALSE(order.IsFinished());  // keepOrder
  EXPECT_EQ(playerCorps_->GetGold(), gold + 50);

  EXPECT_EQ(EndMitsudan(&order, true, false), 1);
  EXPECT_TRUE(order.IsFinished());
}

TEST_F(KeiryakuMonthTest, EndMitsudanOrdersEndsOnlyTheTalksOnTheTarget) {
  MitsudanTestOrder& onTarget = Talks();
  CBushou* other = &Officer(101, 2, -10);
  // Talks reads target_, so the second order is aimed at officer 101.
  target_ = other;
  MitsudanTestOrder& onOther = Talks();
  target_->SetChuuseiFactor(0, 0);  // the other one turned loyal
  // Only orders aimed at the given officer are considered, so the talks on officer 100 stay open.
  EndMitsudanOrders(other);
  EXPECT_FALSE(onTarget.IsFinished());
  EXPECT_TRUE(onOther.IsFinished());
}

TEST_F(KeiryakuMonthTest, NeglectedDisloyaltyDecaysAndTheCounterGoesIdleAtZero) {
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NATURAL_DECREASE, 3);
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_DECREASE, 10);
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_MONTH, 4);
  struct Case {
    std::int32_t hanshin;
    std::int32_t counter;
    std::int32_t hanshinAfter;
    std::int32_t counterAfter;
  };
  // With these settings 20 - 3 gives 17 while the counter is 0. A counter of 2 only drops to 1 and
  // spares the disloyalty. A counter of 1 runs out and takes 10, so 20 becomes 10, and 8 stops at
  // 0 instead of falling to -2. The restart loads the 4 months set above.
  const Case cases[] = {
      {20, 0, 17, 0},                       // natural decrease
      {20, 2, 20, 1},                       // counting down
      {20, 1, 10, 0},                       // the neglect decrease
      {8, 1, 0, keiryaku::kNeglectIdle},    // reached 0: idle, not restarted
      {20, keiryaku::kNeglectIdle, 20, 4},  // idle with disloyalty: restarted
  };
  for (const Case& c : cases) {
    // Both values are set anew for each row, so no row depends on the result of the one before.
    target_->SetHanshin(static_cast<std::int8_t>(c.hanshin));
    SetNeglectCounter(target_, c.counter);
    KeiryakuMonthPass();
    EXPECT_EQ(target_->hanshin, c.hanshinAfter) << c.hanshin << " " << c.counter;
    EXPECT_EQ(GetNeglectCounter(target_), c.counterAfter) << c.hanshin << " " << c.counter;
  }
}

TEST_F(KeiryakuMonthTest, DisloyaltyUnderThePlayersWorkStaysAllMonth) {
  SetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NATURAL_DECREASE, 3);
  target_->SetHanshin(20);
  // With the counter at 0 the natural decrease would bring 20 down to 17, so an unchanged 20 shows
  // that the talks shield him.
  SetNeglectCounter(target_, 0);
  Talks();  // a current target of the player's secret talks
  KeiryakuMonthPass();
  EXPECT_EQ(target_->hanshin, 20);

  CBushou* pledged = &Officer(102, 2, -10);
  pledged->SetHanshin(20);
  SetNeglectCounter(pledged, 0);
  // This officer has no talks on him. The slot held by the player's corps, still waiting with a
  // delay of 3, protects him by itself.
  SetKeiryakuFusen(pledged, playerCorps_, 3, false);  // a stratagem of the player's clan
  KeiryakuMonthPass();
  EXPECT_EQ(pledged->hanshin, 20);
}

TEST_F(KeiryakuMonthTest, WithoutAPlayerCorpsDisloyaltyIsCleared) {
  // With a player corps, a counter of 2 would merely drop to 1 and leave the 30 alone. Without
  // one, the pass clears the disloyalty at once and sets the counter idle.
  world_.GameState().SetPlayerGundan(nullptr);
  target_->SetHanshin(30);
  SetNeglectCounter(target_, 2);
  KeiryakuMonthPass();
  EXPECT_EQ(target_->hanshin, 0);
  EXPECT_EQ(GetNeglectCounter(target_), keiryaku::kNeglectIdle);
}

}  // namespace
