// The officer values the corps read: the preferred policy, the innovation stance and the
// commander-skill experience.
#include "fixtures/world/test_world.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

namespace {

class BushouCorpsValuesTest : public ::testing::Test {
 protected:
  fixtures::TestWorld world_;
  CBushou& officer_ = world_.Bushou(30);
};

TEST_F(BushouCorpsValuesTest, PreferredPolicyFollowsTheOneStrongGrowthThenTies) {
  struct PolicyCase {
    std::int16_t lead, valour, intelligence, politics;
    std::int32_t policy;
  };
  const PolicyCase cases[] = {
      {70, 10, 20, 30, 6},   // leadership at 70 and above the rest
      {10, 90, 20, 30, 7},   // valour
      {10, 20, 500, 30, 8},  // intelligence
      {10, 20, 30, 71, 9},   // politics
      {69, 10, 20, 30, 10},  // nothing reaches 70, all different
      {80, 80, 20, 30, 11},  // the two strongest tie: no leader, and two are equal
      {10, 20, 20, 30, 11},  // below 70 with a tie
      {100, 20, 30, 100, 11},
  };
  for (const PolicyCase& c : cases) {
    officer_.tousotsuExp = c.lead;
    officer_.buyuuExp = c.valour;
    officer_.chiryakuExp = c.intelligence;
    officer_.seijiExp = c.politics;
    EXPECT_EQ(officer_.GetPreferredPolicy(), c.policy)
        << c.lead << " " << c.valour << " " << c.intelligence << " " << c.politics;
  }
}

TEST_F(BushouCorpsValuesTest, InnovationStanceHasThreeBands) {
  struct StanceCase {
    std::int32_t giri;
    std::int32_t stance;
  };
  for (const StanceCase& c : {StanceCase{100, 0}, {70, 0}, {69, 1}, {40, 1}, {39, 2}, {0, 2}}) {
    officer_.SetGiri(c.giri);
    EXPECT_EQ(officer_.GetInnovationStance(), c.stance) << c.giri;
  }
}

TEST_F(BushouCorpsValuesTest, CommanderExperienceStaysWithin0And65535) {
  officer_.kouseki = 65500;
  EXPECT_EQ(officer_.AddCommanderExp(100), 65535);
  EXPECT_EQ(officer_.AddCommanderExp(-70000), 0);
  EXPECT_EQ(officer_.AddCommanderExp(1234), 1234);
  EXPECT_EQ(officer_.kouseki, 1234);
}

}  // namespace
