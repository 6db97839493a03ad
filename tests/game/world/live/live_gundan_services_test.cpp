// The live corps services answer the soldier need, the travel distance test and the
// clan-policy innovation window from the AI evaluations and the policy table.
#include "game/world/live/live_gundan_services.h"

#include "fixtures/world/ai_province_world.h"
#include "game/ai/march_distances.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class LiveGundanServicesTest : public ::testing::Test {
 protected:
  LiveGundanServicesTest() : world_(3) {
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

}  // namespace
