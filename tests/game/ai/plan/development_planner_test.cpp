// The development planner on the player's lord corps: the planning budget of gold and
// workers, what it pays through the development command, which bases it leaves alone, and
// the kind order (crafts for a corps of small income, otherwise the larger gain).
#include "game/ai/plan/development_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/command/base_candidates.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/corps/gundan_evaluation.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Kind numbers double as bit positions in the development flags: agriculture is bit 0 and crafts
// bit 1, and the third kind, bit 2, has no name here.
constexpr std::int32_t kPlanAgriculture = 0;
constexpr std::int32_t kPlanCrafts = 1;

class KaihatsuPlannerTest : public strategy_command_harness::StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // Two workers per development is what the worker counts in the tests rest on: four workers
    // reach two bases, one worker reaches none.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 2)
        .Set(ParamId::NAISEI_H07_KAIHATSU_COST, 100)
        .Set(ParamId::NAISEI_H07_KAIHATSU_KEISUU, 100);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    world_.GameState().ElapsedDays = 0;
    Levels(base_, 150, 100, 50);
    // The order matters: tests pick bases by index, and Started() reports in this order, not in
    // the order the planner issued.
    bases_ = {base_, MemberBase(41, 11), MemberBase(42, 12)};
  }
  // All three maxima are 1000, so passing 1000 for a level makes that kind fully developed.
  static void Levels(CKyoten* base, std::int32_t agri, std::int32_t crafts,
                     std::int32_t conscripts) {
    base->SetKokudakaMax(1000);
    base->SetShougyouMax(1000);
    base->SetHeishitsuMax(1000);
    base->SetKokudaka(agri);
    base->SetShougyou(crafts);
    base->SetHeishitsu(conscripts);
  }
  // The tie between base and corps is set on both sides, and the base gets its own officer, so a
  // development started here has someone to lead it.
  CKyoten* MemberBase(std::int32_t id, std::int32_t officer) {
    CKyoten* base = world_.PlaceKyoten(id, player_, true);
    base->SetGundan(lordCorps_);
    lordCorps_->AddMemberBase(base);
    Levels(base, 50, 50, 10);
    Officer(officer, base, lordCorps_);
    return base;
  }
  std::vector<CKyoten*> Started() const {
    std::vector<CKyoten*> started;
    // The mask 7 covers bits 0 to 2, so a base counts whichever of the three kinds is running,
    // including a flag the test set by hand.
    for (CKyoten* base : bases_)
      if ((base->GetKaihatsuFlags() & 7u) != 0) started.push_back(base);
    return started;
  }

  // The officers' availability at the bases.
  fixtures::KyotenRuleServicesDouble services_;
  std::vector<CKyoten*> bases_;
};

TEST_F(KaihatsuPlannerTest, AThousandGoldAndFourWorkersStartTwoOfThreeBases) {
  lordCorps_->SetGold(1000);
  lordCorps_->SetFreeWorkers(4);
  // Read before the run, because the ledger check compares the increase and not the total.
  const std::int32_t booked = GetKinLedger().GetCategory(0, false);
  AiPlanKaihatsu(lordCorps_, 1, 0, 1);
  const std::vector<CKyoten*> started = Started();
  ASSERT_EQ(started.size(), 2u);
  std::int32_t cost = 0;
  for (const CKyoten* base : started) {
    // The expected cost is summed from the bases that did start, so the test does not depend on
    // which two of the three were chosen.
    cost += CalcDevelopmentCost(base);
    std::int32_t kinds = 0;
    for (std::int32_t kind = 0; kind < 3; ++kind) kinds += base->TestKaihatsuFlag(kind) ? 1 : 0;
    EXPECT_EQ(kinds, 1) << base->GetIndex();
    EXPECT_NE(base->GetKaihatsuBushou(), nullptr) << base->GetIndex();
  }
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - cost);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 0);
  EXPECT_EQ(GetKinLedger().GetCategory(0, false) - booked, cost);
}

TEST_F(KaihatsuPlannerTest, TooLittleGoldOrWorkersPlansNothing) {
  struct Case {
    std::int32_t gold, workers;
    std::size_t started;
  };
  // The first two cases each lack one resource while the other is plentiful, 500 gold with 2
  // workers is just enough for one base, and the last case reaches all three.
  for (const Case& c :
       {Case{499, 100, 0}, Case{10000, 1, 0}, Case{500, 2, 1}, Case{10000, 100, 3}}) {
    // A flag left from the previous case would still be counted by Started(), and the planner
    // passes over a base that is already developing.
    for (CKyoten* base : bases_) base->ClearKaihatsuFlags();
    lordCorps_->SetGold(c.gold);
    lordCorps_->SetFreeWorkers(c.workers);
    AiPlanKaihatsu(lordCorps_, 1, 0, 1);
    EXPECT_EQ(Started().size(), c.started) << c.gold << " gold, " << c.workers << " workers";
  }
}

TEST_F(KaihatsuPlannerTest, DevelopedAndDevelopingBasesAreLeftAlone) {
  CKyoten* full = bases_[1];
  Levels(full, 1000, 1000, 1000);
  EXPECT_EQ(RecommendKaihatsu(lordCorps_, full), -1);
  CKyoten* developing = bases_[2];
  developing->SetKaihatsuFlag(kPlanAgriculture, true);
  AiPlanKaihatsu(lordCorps_, 1, 0, 1);
  // The developing base is listed only because of the flag set above; its flags staying at exactly
  // 1 shows that the run added no second kind.
  EXPECT_EQ(Started(), (std::vector<CKyoten*>{base_, developing}));
  EXPECT_EQ(developing->GetKaihatsuFlags() & 7u, 1u);
  EXPECT_EQ(full->GetKaihatsuFlags() & 7u, 0u);
}

TEST_F(KaihatsuPlannerTest, TheOwnRunTakesOnlyTheBasesThePlayerDelegated) {
  bases_[2]->SetFlag(kKyotenDelegatedBit, 1);
  // The other tests pass 1, 0, 1; with three zeros the two bases without the flag are passed over.
  AiPlanKaihatsu(lordCorps_, 0, 0, 0);
  EXPECT_EQ(Started(), std::vector<CKyoten*>{bases_[2]});
}

TEST_F(KaihatsuPlannerTest, ASmallIncomeChoosesCraftsOverALargerAgricultureGain) {
  // Agriculture grows ten times as fast as crafts, so only the income rule picks crafts.
  params_.Set(ParamId::KOKUDAKA_ZOUKARYOU, 500).Set(ParamId::SHOUGYOU_ZOUKARYOU, 50);
  CKyoten* base = bases_[1];
  base->SetKaihatsuBushou(&world_.Bushou(11));
  // Without this guard crafts might win on gain alone, and the first case below would prove
  // nothing about income.
  ASSERT_GT(CalcKaihatsuGain(base, &world_.Bushou(11), kPlanAgriculture, nullptr),
            CalcKaihatsuGain(base, &world_.Bushou(11), kPlanCrafts, nullptr));
  // The income threshold set against the corps' income, as 400 stands against 500.
  const std::int32_t income = SumBaseValueEx(lordCorps_, -1, false);
  struct Case {
    std::int32_t threshold, kind;
  };
  // The second case sits on the boundary: an income equal to the threshold does not count as
  // small, so the larger gain decides. With an income of 400, a threshold of 500 gives crafts and
  // 400 gives agriculture.
  for (const Case& c : {Case{income + 100, kPlanCrafts}, Case{income, kPlanAgriculture}}) {
    params_.Set(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI, c.threshold);
    EXPECT_EQ(RecommendKaihatsu(lordCorps_, base), c.kind) << c.threshold - income;
  }
}

}  // namespace
