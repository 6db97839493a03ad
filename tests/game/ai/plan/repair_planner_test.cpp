// The repair planner: which damaged bases of a corps are repaired, in which order, by whom,
// and when the step stops for gold.
#include "game/ai/plan/repair_planner.h"

#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/kinds/point_orders.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the repair planner on three bases of one corps, ids 20 to 22, and reads its decisions
// back from the order registry. Each test sets missing durability, front-line flags and gold,
// calls AiPlanShuufuku, then compares the running repair orders with an expected list. The planner
// issues real orders that cost gold, so state carries over from one call to the next within a
// test, and the table-driven tests have to reset it between cases.
constexpr std::int32_t kShuufukuFrontBit = 21;
constexpr std::int32_t kShuufukuStaleBit = 28;

class RepairPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::SHUUFUKU_COMMAND_COST, 100)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISHUUFUKU, 0)
        .Set(ParamId::ALGO_H07_YOYUU_KIN, 10000)
        .Set(ParamId::NAISEI_H07_KAISHUU_COMMAND_COST, 500)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // One officer at each of the corps' three bases: 10 at 20, 12 at 21, 13 at 22.
    for (std::int32_t i = 1; i < 3; ++i) {
      CBushou* officer = &world_.Bushou(11 + i);
      officer->SetLocationKyoten(Base(i));
      officer->SetStatus(BushouStatus::General);
      officer->SetGundan(lordCorps_);
      officer->SetSeiji(50);
      Base(i)->Residents(0)->push_back(officer);
    }
    for (std::int32_t i = 0; i < 3; ++i) {
      Base(i)->SetFlag(kShuufukuStaleBit, 0);
      Damage(i, 0);
    }
    // Three repairs at 100 gold leave 19,700, still above the spare gold of 10,000, so gold
    // decides nothing unless a test changes it.
    lordCorps_->SetGold(20000);
  }
  // The durability is counted down from the maximum, not from its current value, so a repeated
  // call replaces the earlier damage: 300 and then 100 leaves 100 missing. Zero restores the base
  // in full.
  void Damage(std::int32_t i, std::int32_t missing) {
    Base(i)->GetMainBuilding()->SetTaikyuuQuiet(CalcMaxTaikyuu(Base(i)) - missing);
  }
  void FrontLine(std::int32_t i, bool on) { Base(i)->SetFlag(kShuufukuFrontBit, on ? 1 : 0); }
  // The bases of the running repair orders in issue order (the registry walks newest first).
  static std::vector<std::int32_t> Repaired() {
    std::vector<std::int32_t> bases;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      // Orders ended between two cases must not count for the later one, hence the test for
      // finished orders.
      if (order != nullptr && !order->IsFinished() && order->GetKind() == CMeireiShuufuku::kKind)
        bases.insert(bases.begin(), order->GetKyoten()->GetIndex());
    });
    return bases;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
};

TEST_F(RepairPlannerTest, BelowTheSpareGoldOnlyTheFrontLineIsRepaired) {
  struct Case {
    std::int32_t gold;
    std::vector<std::int32_t> repaired;
  };
  // Base 22 is on the front line; 20 and 21 are not. The spare gold is tested again before
  // each base, so the repair of 22 leaves 9,900 at 10,000 and stops the interior ones.
  const Case cases[] = {{9999, {22}}, {10000, {22}}, {10200, {22, 20, 21}}};
  for (const Case& c : cases) {
    // A base whose repair is still running is passed over, so the orders of the previous case have
    // to end before the same bases can be chosen again.
    GetWorld()->GetMeireiRegistry()->ForEach([](CMeirei* order) {
      if (order != nullptr) order->Finish();
    });
    for (std::int32_t i = 0; i < 3; ++i) {
      Damage(i, 100);
      // The front-line base has the highest id, so its first place in the 10,200 case cannot come
      // from the id order.
      FrontLine(i, i == 2);
    }
    // The limit itself still counts as enough: 10,200 falls to 10,100 after base 22 and to exactly
    // 10,000 after base 20, and base 21 is still repaired.
    lordCorps_->SetGold(c.gold);
    AiPlanShuufuku(lordCorps_, 1, 0);
    EXPECT_EQ(Repaired(), c.repaired) << c.gold;
  }
}

TEST_F(RepairPlannerTest, TheStepStopsOnceTheCorpsHoldsLessThan500Gold) {
  // With no spare gold to keep, interior bases are not held back and only the lower stop is
  // measured. From 750 the third repair starts at 550 and leaves 450.
  params_.Set(ParamId::ALGO_H07_YOYUU_KIN, 0);
  struct Case {
    std::int32_t gold;
    std::size_t repairs;
  };
  // Each repair costs 100: 550 leaves 450 after one, 650 leaves 450 after two.
  const Case cases[] = {{550, 1}, {650, 2}, {750, 3}, {99, 0}};
  for (const Case& c : cases) {
    GetWorld()->GetMeireiRegistry()->ForEach([](CMeirei* order) {
      if (order != nullptr) order->Finish();
    });
    for (std::int32_t i = 0; i < 3; ++i) Damage(i, 100);
    lordCorps_->SetGold(c.gold);
    AiPlanShuufuku(lordCorps_, 1, 0);
    EXPECT_EQ(Repaired().size(), c.repairs) << c.gold;
  }
}

TEST_F(RepairPlannerTest, MoreMissingDurabilityFirstThenTheLowerBaseId) {
  Damage(0, 50);
  Damage(1, 300);
  Damage(2, 50);
  AiPlanShuufuku(lordCorps_, 1, 0);
  EXPECT_EQ(Repaired(), (std::vector<std::int32_t>{21, 20, 22}));
}

TEST_F(RepairPlannerTest, AThreatenedBaseGoesBeforeTheFrontLineAndTheDamage) {
  fixtures::AiEvaluationPeersDouble peers;
  // The alert outweighs the smallest damage, 10 against 300. Bases 20 and 21 miss the same amount,
  // so the front-line flag alone puts 21 ahead of the lower id.
  peers.alerts[Base(2)] = 1;
  Damage(0, 300);
  Damage(1, 300);
  Damage(2, 10);
  FrontLine(1, true);
  AiPlanShuufuku(lordCorps_, 1, 0);
  EXPECT_EQ(Repaired(), (std::vector<std::int32_t>{22, 21, 20}));
}

TEST_F(RepairPlannerTest, TheOfficerWhoRepairsMostGoesAlone) {
  CBushou* second = &world_.Bushou(15);
  second->SetLocationKyoten(Base(1));
  second->SetStatus(BushouStatus::General);
  second->SetGundan(lordCorps_);
  // Officer 12 at the same base has 50, so the choice must follow ability and not the lower id or
  // the place in the residents list.
  second->SetSeiji(90);
  Base(1)->Residents(0)->push_back(second);
  Damage(1, 100);
  AiPlanShuufuku(lordCorps_, 1, 0);
  CMeirei* repair = nullptr;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (order != nullptr && order->GetKind() == CMeireiShuufuku::kKind) repair = order;
  });
  ASSERT_NE(repair, nullptr);
  // Stops the test before front() is called on an empty list.
  ASSERT_EQ(repair->Officers().size(), 1u);
  EXPECT_EQ(repair->Officers().front(), second);
}

TEST_F(RepairPlannerTest, ABaseUnderRepairIsNeverChosenAgain) {
  Damage(1, 100);
  AiPlanShuufuku(lordCorps_, 1, 0);
  ASSERT_EQ(Repaired(), (std::vector<std::int32_t>{21}));
  Damage(0, 100);
  // The order for base 21 is still running here; choosing it again would show as a second 21 in
  // the list.
  AiPlanShuufuku(lordCorps_, 1, 0);
  EXPECT_EQ(Repaired(), (std::vector<std::int32_t>{21, 20}));
}

TEST_F(RepairPlannerTest, UnderThePlayersOwnCommandOnlyMarkedBasesAreRepaired) {
  for (std::int32_t i = 0; i < 3; ++i) Damage(i, 100);
  // All three bases are equally damaged and gold is ample, so with a second argument of 0 this
  // flag alone separates 21 from the others.
  Base(1)->SetFlag(7, 1);
  AiPlanShuufuku(lordCorps_, 0, 0);
  EXPECT_EQ(Repaired(), (std::vector<std::int32_t>{21}));
}

TEST_F(RepairPlannerTest, NothingForANullOrClanlessCorps) {
  // With damage everywhere, an empty result comes from the corps passed in and not from a lack of
  // work.
  for (std::int32_t i = 0; i < 3; ++i) Damage(i, 100);
  AiPlanShuufuku(nullptr, 1, 0);
  CGundan* stray = world_.Record<CGundan>(45);
  AiPlanShuufuku(stray, 1, 0);
  EXPECT_TRUE(Repaired().empty());
}

}  // namespace
