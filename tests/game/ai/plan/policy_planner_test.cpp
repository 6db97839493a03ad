// The policy planner over a one-clan world with free policies: the game-level bar, batches
// with their linked policies, a policy reached through two links charged once, and a second
// corps of the clan in the same month.
#include "game/ai/plan/policy_planner.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Option 4 (the game level) is historical setting 14.
constexpr std::int32_t kPolicyLevelSetting = 14;
constexpr std::int32_t kPolicyGold = 100000;

class PolicyPlannerTest : public ::testing::Test {
 protected:
  PolicyPlannerTest() {
    level_ = Options().GetSetting2(kPolicyLevelSetting);
    Options().SetSetting2(kPolicyLevelSetting, 2);
    clan_ = &world_.Seiryoku(0);
    world_.SetSeiryokuInPlay({clan_});
    base_ = world_.PlaceKyoten(0, clan_);
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    clan_->AddGundan(corps_, false);
    base_->SetJinkou(20000);
    corps_->SetGold(kPolicyGold);
    // No population term in the cost, no unrest threshold to keep.
    params_.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 0)
        .Set(ParamId::NAISEI_H07ZV_SEISAKU_BORDER, 10000)
        .Set(ParamId::TURN_H07_IKKI_KIJYUN, 0);
    clan_->SetInnovation(500);
  }
  ~PolicyPlannerTest() override { Options().SetSetting2(kPolicyLevelSetting, level_); }

  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  CSeisaku& Policy(std::int32_t id, std::int32_t cost, std::int32_t priority = 1) {
    CSeisaku& p = *world_.Record<CSeisaku>(id);
    std::strcpy(p.name, "Policy");
    p.maxInnovation = 1000;
    p.aiUse = static_cast<std::int8_t>(priority);
    p.baseCost = static_cast<std::uint16_t>(cost);
    return p;
  }
  std::vector<std::int32_t> Adopted() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
      if (clan_->IsPolicyAdopted(id)) ids.push_back(id);
    }
    return ids;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  std::int32_t level_ = 0;
};

TEST_F(PolicyPlannerTest, GameLevelZeroBarsFourPolicies) {
  for (const std::int32_t id : {21, 22, 23, 32, 44}) Policy(id, 10);
  Options().SetSetting2(kPolicyLevelSetting, 0);
  ASSERT_EQ(CSystemConfig::GetInstance().GetOption4(), 0);
  AiPlanSeisaku(corps_);
  EXPECT_EQ(Adopted(), (std::vector<std::int32_t>{22}));
  EXPECT_EQ(corps_->GetGold(), kPolicyGold - 10);

  // From level 1 they are open.
  Options().SetSetting2(kPolicyLevelSetting, 1);
  AiPlanSeisaku(corps_);
  EXPECT_EQ(Adopted(), (std::vector<std::int32_t>{21, 22, 23, 32, 44}));
}

TEST_F(PolicyPlannerTest, ABatchTakesItsLinkedPolicyAndFailsWithoutIt) {
  // 1 links 2 (a later priority, so it is reached only through the link); 3 links 6, which
  // is no candidate, so 3 fails alone and 4 is still tried.
  Policy(1, 100, 1).prerequisite[0] = &Policy(2, 200, 9);
  Policy(3, 100, 2).prerequisite[0] = world_.Record<CSeisaku>(6);
  Policy(4, 100, 3);
  AiPlanSeisaku(corps_);
  EXPECT_EQ(Adopted(), (std::vector<std::int32_t>{1, 2, 4}));
  EXPECT_EQ(corps_->GetGold(), kPolicyGold - 400);
}

TEST_F(PolicyPlannerTest, APolicyReachedThroughTwoLinksIsChargedOnce) {
  CSeisaku& shared = Policy(3, 400, 9);
  CSeisaku& middle = Policy(2, 200, 9);
  middle.prerequisite[0] = &shared;
  CSeisaku& head = Policy(1, 100, 1);
  head.prerequisite[0] = &middle;
  head.prerequisite[1] = &shared;
  AiPlanSeisaku(corps_);
  EXPECT_EQ(Adopted(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(corps_->GetGold(), kPolicyGold - 700);
}

TEST_F(PolicyPlannerTest, ASecondCorpsOfTheClanDoesNotPayAgain) {
  Policy(5, 300);
  CGundan* second = world_.Record<CGundan>(7);
  world_.MakeGundanValid(second, clan_);
  clan_->AddGundan(second, false);
  second->SetGold(kPolicyGold);
  AiPlanSeisaku(corps_);
  AiPlanSeisaku(second);
  EXPECT_EQ(Adopted(), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(corps_->GetGold() + second->GetGold(), 2 * kPolicyGold - 300);
}

TEST_F(PolicyPlannerTest, NothingForANullOrClanlessCorps) {
  Policy(5, 300);
  AiPlanSeisaku(nullptr);
  CGundan* clanless = world_.Record<CGundan>(8);
  clanless->SetGold(kPolicyGold);
  AiPlanSeisaku(clanless);
  EXPECT_TRUE(Adopted().empty());
  EXPECT_EQ(clanless->GetGold(), kPolicyGold);
}

}  // namespace
