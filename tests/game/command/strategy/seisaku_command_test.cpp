// The policy command without a screen: availability, the offered policies, paying and
// refunding as the ticked set changes, and backing out to the opening set and gold.
#include "game/command/strategy/seisaku_command.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <cstring>
#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

class PolicyCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    params_.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 1000)
        .Set(ParamId::NAISEI_H07ZV_SEISAKU_BORDER, 10000);
    base_->SetJinkou(20000);
    player_->SetInnovation(500);
    for (std::int32_t id = 0; id < 4; ++id) {
      CSeisaku& p = Policy(id);
      std::strcpy(p.name, "Policy");
      p.maxInnovation = 1000;
      p.aiUse = 1;
      p.baseCost = static_cast<std::uint16_t>(100 * (id + 1));
    }
  }
  CSeisaku& Policy(std::int32_t id) { return *world_.Record<CSeisaku>(id); }
};

TEST_F(PolicyCommandTest, AvailabilityNeedsThePopulationAndSomethingToHoldOrAdopt) {
  EXPECT_TRUE(CheckSeisakuCommand(lordCorps_).IsAvailable());
  player_->SetPolicyAdopted(0, true);
  base_->SetJinkou(9999);
  EXPECT_EQ(CheckSeisakuCommand(lordCorps_).msgId, 16916);
  base_->SetJinkou(20000);
  player_->SetPolicyAdopted(0, false);
  for (std::int32_t id = 0; id < 4; ++id) Policy(id).minInnovation = 600;  // nothing adoptable
  EXPECT_EQ(CheckSeisakuCommand(lordCorps_).msgId, 16800);
  player_->SetPolicyAdopted(2, true);
  EXPECT_TRUE(CheckSeisakuCommand(lordCorps_).IsAvailable());
  EXPECT_EQ(CheckSeisakuCommand(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(PolicyCommandTest, TogglesPayAndRefundAndBackingOutRestoresExactly) {
  player_->SetPolicyAdopted(1, true);
  lordCorps_->SetGold(1000);
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  EXPECT_EQ(session.heldCost, CSeisaku::GetCost(&Policy(1), player_));
  const std::int32_t cost0 = CSeisaku::GetCost(&Policy(0), player_);
  const std::int32_t cost1 = CSeisaku::GetCost(&Policy(1), player_);
  ToggleSeisaku(session, 0, true);
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - cost0);
  ToggleSeisaku(session, 1, false);
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - cost0 + cost1);
  ToggleSeisaku(session, 3, true);
  EXPECT_EQ(session.heldCost, cost0 + CSeisaku::GetCost(&Policy(3), player_));
  RevertSeisakuSelection(session);
  EXPECT_EQ(lordCorps_->GetGold(), 1000);
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    EXPECT_EQ(player_->IsPolicyAdopted(id), id == 1) << id;
  EXPECT_EQ(session.heldCost, cost1);
}

TEST_F(PolicyCommandTest, ASelectionAppliesPrerequisitesFirstAndLeavesTheUnaffordableOut) {
  Policy(2).prerequisite[0] = &Policy(0);
  lordCorps_->SetGold(CSeisaku::GetCost(&Policy(0), player_) +
                      CSeisaku::GetCost(&Policy(2), player_));
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  // In prerequisite order 0, 3, 2: policy 3 no longer fits the gold policy 0 left.
  ApplySeisakuSelection(session, {&Policy(2), &Policy(0), &Policy(3)});
  EXPECT_TRUE(player_->IsPolicyAdopted(0));
  EXPECT_TRUE(player_->IsPolicyAdopted(2));
  EXPECT_FALSE(player_->IsPolicyAdopted(3));
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  // An empty selection gives everything back.
  ApplySeisakuSelection(session, {});
  EXPECT_EQ(lordCorps_->GetGold(), session.openingGold);
}

TEST_F(PolicyCommandTest, HouseFortyFourUnderLineageFortySixSeesOnlyItsOwnerCode) {
  player_->SetHouseCode(44);
  player_->GetDaimyou()->lineage = 46;
  Policy(1).policyClass = CSeisaku::kClassHouse;
  Policy(1).houseCode = 44;
  Policy(2).policyClass = CSeisaku::kClassHouse;
  Policy(2).houseCode = 46;
  Policy(3).policyClass = CSeisaku::kClassHegemon;
  EXPECT_EQ(CollectOfferedSeisaku(player_), (std::vector<CSeisaku*>{&Policy(0), &Policy(2)}));
  player_->GetDaimyou()->lineage = 3;
  EXPECT_EQ(CollectOfferedSeisaku(player_), (std::vector<CSeisaku*>{&Policy(0), &Policy(1)}));
}

TEST_F(PolicyCommandTest, FinishingReportsWhetherAnyPolicyIsHeld) {
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  ReportSeisakuResult(session);
  EXPECT_TRUE(Said(16873));
  ToggleSeisaku(session, 0, true);
  ReportSeisakuResult(session);
  EXPECT_TRUE(Said(16874));
}

}  // namespace
