// The province-contest tests reach an enemy base one province step out (contested) or two
// (near contested), along the provinces' neighbour lists, and never count the owner's own.
#include "game/ai/plan/province_contest.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/world/bases/kyoten.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class ProvinceContestTest : public ::testing::Test {
 protected:
  // Provinces 0..4 in a chain; the owner's base in province 0.
  ProvinceContestTest() : world_(5) { base_ = world_.PlaceIn(100, world_.Clan(1), 0); }

  fixtures::AiProvinceWorld world_;
  CKyoten* base_ = nullptr;
};

TEST(ProvinceContest, AnEnemyBaseCountsByItsProvinceStepsFromTheBase) {
  struct Case {
    std::int32_t province;
    bool contested;
    bool near;
  };
  const Case cases[] = {{0, true, true}, {1, true, true}, {2, false, true}, {3, false, false}};
  for (const Case& c : cases) {
    fixtures::AiProvinceWorld world(5);
    const CKyoten* base = world.PlaceIn(100, world.Clan(1), 0);
    world.PlaceIn(101, world.Clan(1), c.province);  // the owner's own base counts for nothing
    EXPECT_FALSE(IsKyotenNearContested(base)) << c.province;
    world.PlaceIn(102, world.Clan(2), c.province);
    EXPECT_EQ(IsKyotenProvinceContested(base), c.contested) << c.province;
    EXPECT_EQ(IsKyotenNearContested(base), c.near) << c.province;
    EXPECT_EQ(IsKyotenProvinceBorder(base), c.near && !c.contested) << c.province;
  }
}

TEST_F(ProvinceContestTest, ANeighbourLinkOutsideTheChainBringsAFarProvinceNear) {
  world_.PlaceIn(101, world_.Clan(2), 4);
  EXPECT_FALSE(IsKyotenNearContested(base_));
  world_.LinkProvinces(world_.Kuni(1), world_.Kuni(4));
  EXPECT_FALSE(IsKyotenProvinceContested(base_));
  EXPECT_TRUE(IsKyotenNearContested(base_));
  world_.LinkProvinces(world_.Kuni(0), world_.Kuni(4));
  EXPECT_TRUE(IsKyotenProvinceContested(base_));
}

}  // namespace
