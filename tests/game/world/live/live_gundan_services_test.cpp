// The live corps services answer the soldier need, the rival, front and cooperation
// candidates, the travel distance test and the clan-policy innovation window from the AI
// evaluations, the world's provinces and the policy table.
#include "game/world/live/live_gundan_services.h"

#include "fixtures/world/ai_province_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class LiveGundanServicesTest : public ::testing::Test {
 protected:
  LiveGundanServicesTest() : world_(4) {
    own_ = world_.Clan(1);
    base_ = world_.PlaceIn(100, own_, 0);
  }
  ~LiveGundanServicesTest() override { ResetMarchDistances(); }

  fixtures::AiProvinceWorld world_;
  CLiveGundanServices services_;
  CSeiryoku* own_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(LiveGundanServicesTest, SoldierNeedCountsTheCorpsBasesOfItsContestedProvinces) {
  world_.SetSoldiers(base_, 2000);
  CGundan* corps = base_->GetGundan();
  EXPECT_EQ(services_.CorpsSoldierNeed(corps, 1), 0) << "no enemy around: no province counts";
  world_.PlaceIn(101, world_.Clan(2), 1);
  EXPECT_EQ(services_.CorpsSoldierNeed(corps, 1), 2000);
  EXPECT_EQ(services_.CorpsSoldierNeed(corps, 0), CKyoten::CalcMaxSoldiers(base_));
  EXPECT_EQ(CorpsSoldierNeed(corps, 1), 0) << "the null-safe form without installed services";
}

TEST_F(LiveGundanServicesTest, FartherThanComparesTheStraightLineWithDaysOfMarch) {
  SetMarchDistances(1000, 0);
  CButai* a = world_.AddUnit(base_, 100);
  CButai* b = world_.AddUnit(base_, 100);
  a->SetPosition({0, 0});
  struct Case {
    std::int32_t x, days;
    bool farther;
  };
  const Case cases[] = {{0, 0, false}, {3000, 3, false}, {3001, 3, true}, {3000, 2, true}};
  for (const Case& c : cases) {
    b->SetPosition({c.x, 0});
    EXPECT_EQ(services_.IsFartherThan(a, b, c.days), c.farther) << c.x << " in " << c.days;
  }
  EXPECT_FALSE(services_.IsFartherThan(a, nullptr, 0));
  EXPECT_FALSE(services_.IsFartherThan(nullptr, b, 0));
}

TEST_F(LiveGundanServicesTest, PolicyInnovationBoundsComeFromThePolicyRecord) {
  CSeisaku* policy = world_.World().Record<CSeisaku>(32);
  policy->minInnovation = -200;
  policy->maxInnovation = 600;
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  EXPECT_TRUE(services_.GetPolicyInnovationBounds(32, lower, upper));
  EXPECT_EQ(lower, -200);
  EXPECT_EQ(upper, 600);
  lower = upper = 7;
  EXPECT_FALSE(services_.GetPolicyInnovationBounds(-1, lower, upper));
  EXPECT_EQ(lower, 7) << "a missing record leaves the outputs alone";
  EXPECT_EQ(upper, 7);
}

// Provinces 0 - 1 - 2 - 3 in a chain; clan 1's main castle stands in province 0, and
// clan 2 is its enemy.
TEST_F(LiveGundanServicesTest, RivalsAreTheCorpsOfEnemyBasesAroundTheClansBases) {
  CGundan* corps = base_->GetGundan();
  CGundan* enemy = world_.NewCorps(world_.Clan(2));
  world_.PlaceIn(200, world_.Clan(2), 1, false, enemy);
  world_.PlaceIn(201, world_.Clan(2), 1, false, enemy);
  world_.PlaceIn(202, world_.Clan(2), 2, false);
  std::vector<CGundan*> out;
  EXPECT_EQ(services_.CollectRivalCandidates(corps, &out), 2) << "each base counts";
  EXPECT_EQ(out, std::vector<CGundan*>{enemy}) << "its corps once";
  EXPECT_EQ(services_.CollectRivalCandidates(corps, nullptr), 2);

  // A base of another corps of the clan widens the area to province 2's neighbours.
  world_.PlaceIn(101, own_, 3, false);
  EXPECT_EQ(services_.CollectRivalCandidates(corps, nullptr), 3);
  EXPECT_EQ(services_.CollectRivalCandidates(nullptr, &out), 0);
}

TEST_F(LiveGundanServicesTest, FrontRivalsStandAroundTheFrontLineBasesAndMainCastles) {
  CKyoten* branch = world_.PlaceIn(101, own_, 2, false, base_->GetGundan());
  CGundan* corps = base_->GetGundan();
  CKyoten* atCastle = world_.PlaceIn(200, world_.Clan(2), 1, false);
  CKyoten* atBranch = world_.PlaceIn(201, world_.Clan(2), 2, false);
  std::vector<CGundan*> out;
  EXPECT_EQ(services_.CollectFrontRivals(corps, &out), 1) << "next to the main castle";
  EXPECT_EQ(out, std::vector<CGundan*>{atCastle->GetGundan()});
  world_.SetFrontLine(branch);
  EXPECT_EQ(services_.CollectFrontRivals(corps, nullptr), 2)
      << "the branch's own province, once it is on the front line";
  world_.SetFrontLine(branch, false);
  EXPECT_EQ(services_.CollectFrontRivals(corps, &out), 1)
      << "off the front line the branch adds no province";
  EXPECT_EQ(out, std::vector<CGundan*>{atCastle->GetGundan()}) << "what the list held is kept once";
  EXPECT_NE(atBranch->GetGundan(), atCastle->GetGundan());
}

TEST_F(LiveGundanServicesTest, CooperationCandidatesAreOtherControlledCorpsOfNoEnemy) {
  CGundan* corps = base_->GetGundan();
  CGundan* sister = world_.NewCorps(own_);
  world_.PlaceIn(101, own_, 1, false, sister);
  world_.PlaceIn(102, own_, 0, false, corps);
  world_.PlaceIn(200, world_.Clan(2), 1, false);
  std::vector<CGundan*> out;
  EXPECT_EQ(services_.CollectCooperationCandidates(corps, &out), 0) << "an idle corps";
  sister->SetActive(true);
  EXPECT_EQ(services_.CollectCooperationCandidates(corps, &out), 1)
      << "the corps' own bases and the enemy's never count";
  EXPECT_EQ(out, std::vector<CGundan*>{sister});
  sister->SetActive(false);
  CBushou* lord = own_->GetDaimyou();
  ASSERT_NE(lord, nullptr);
  lord->SetGundan(sister);
  sister->SetCommander(lord);
  EXPECT_EQ(services_.CollectCooperationCandidates(corps, nullptr), 1) << "led by the lord";
  EXPECT_EQ(services_.CollectCooperationCandidates(nullptr, nullptr), 0);
}

}  // namespace
