// The periodic stratagem passes: loyalty stages, the monthly countdown of armed slots, and
// the daily pass (pledges running out, cancellations, delays maturing).
#include "game/world/stratagems/keiryaku_pass.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/stratagems/keiryaku.h"

#include <gtest/gtest.h>

namespace {

class KeiryakuPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetParamTable();
    world_.SetSeiryokuInPlay({&C(1), &C(2)});
    CGameDate today;
    today.Set(1560, 4, 1, 20);
    world_.StartGame(today);
    plotter_ = world_.CorpsOf(&C(1));
    target_ = &Officer(100, 2, -10);
    world_.World().AddBushou(target_);
  }
  void TearDown() override { GetParamTable() = saved_; }

  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  CBushou& Officer(std::int32_t id, std::int32_t clan, std::int32_t loyaltyDelta) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&C(clan)));
    officer.SetChuuseiFactor(0, static_cast<std::int8_t>(loyaltyDelta));
    officer.SetPactIndex(keiryaku::kNoSlot);
    return officer;
  }
  CKeiryakuSlot& Slot(std::int32_t kind, std::int32_t delay) {
    SetKeiryakuFusen(target_, plotter_, delay, false);
    CKeiryakuSlot& slot = *GetKeiryakuSlot(target_);
    slot.kind = static_cast<std::uint8_t>(kind);
    return slot;
  }

  fixtures::TestWorld world_;
  CParamTable saved_;
  CGundan* plotter_ = nullptr;
  CBushou* target_ = nullptr;
};

TEST_F(KeiryakuPassTest, LoyaltyStagesByTheBorders) {
  SetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 5);
  SetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER, 2);
  struct Case {
    std::int32_t delta;
    std::int32_t stage;
  };
  for (const Case c : {Case{-5, 0}, Case{-6, 1}, Case{-7, 1}, Case{-8, 2}, Case{-10, 2}}) {
    target_->SetChuuseiFactor(0, static_cast<std::int8_t>(c.delta));
    UpdateLoyaltyStages();
    EXPECT_EQ(GetLoyaltyStage(target_), c.stage) << c.delta;
  }
}

TEST_F(KeiryakuPassTest, APledgeWithOneDayLeftEndsInTheSamePass) {
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 0);
  slot.activeLimit = 2;
  slot.remainingDays = 1;
  KeiryakuDailyPass();
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);

  CKeiryakuSlot& waiting = Slot(keiryaku::kKindFusen, 0);
  waiting.activeLimit = 2;  // armed, never activated
  KeiryakuDailyPass();
  EXPECT_EQ(GetKeiryakuSlot(target_)->remainingDays, -1);
}

TEST_F(KeiryakuPassTest, ADelayOfOneMaturesOnTheNextPassAndArms) {
  SetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE, 3);
  CKeiryakuSlot& slot = Slot(keiryaku::kKindNegaeri, 2);
  KeiryakuDailyPass();
  EXPECT_EQ(slot.delay, 1);
  EXPECT_EQ(slot.activeLimit, 0);
  KeiryakuDailyPass();
  EXPECT_EQ(slot.delay, 0);
  EXPECT_EQ(slot.activeLimit, 3);
  KeiryakuDailyPass();  // delay 0 never matures again; the armed slot stands
  EXPECT_EQ(slot.activeLimit, 3);
  EXPECT_NE(target_->pactIndex, keiryaku::kNoSlot);
}

TEST_F(KeiryakuPassTest, TheActiveLimitDropsOnlyThroughTheMonthlyCountdown) {
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 0);
  slot.activeLimit = 2;
  KeiryakuDailyPass();
  EXPECT_EQ(slot.activeLimit, 2);
  CountDownKeiryakuActiveLimits();
  EXPECT_EQ(slot.activeLimit, 1);
  CountDownKeiryakuActiveLimits();
  CountDownKeiryakuActiveLimits();
  EXPECT_EQ(slot.activeLimit, 0);
  // Spent: active limit 0, no days left, no delay.
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 0);
}

TEST_F(KeiryakuPassTest, APoachingTargetInAnArmyUnitIsCancelledOrAborted) {
  CButai* unit = world_.PlaceButai(5, &C(2));
  target_->SetLocationButai(unit);
  CKeiryakuSlot& waiting = Slot(keiryaku::kKindHikinuki, 4);
  EXPECT_EQ(CountDownKeiryakuReason(target_->pactIndex), 4);
  waiting.delay = 0;
  waiting.activeLimit = 1;
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 5);
  KeiryakuDailyPass();
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
}

TEST_F(KeiryakuPassTest, ATargetWhoChangedClanOrBecameLordEndsTheSlot) {
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 3);
  slot.activeLimit = 1;
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), -1);
  target_->SetGundan(world_.CorpsOf(&C(1)));
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 3);
  EXPECT_EQ(CountDownKeiryakuReason(target_->pactIndex), 2);
  target_->SetStatus(BushouStatus::Ronin);
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 2);
  EXPECT_EQ(CountDownKeiryakuReason(target_->pactIndex), 1);
}

}  // namespace
