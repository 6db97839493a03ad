// The program's stratagem services against the real officer, base and corps rules: a
// defector's move, and the answers while no field battle runs.
#include "game/world/live/live_stratagem_services.h"

#include "fixtures/world/world_consistency.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

class LiveStratagemServicesTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CLiveNegaeriServices negaeri_;
  CLiveKeiryakuPassServices pass_;
};

TEST_F(LiveStratagemServicesTest, ADefectorJoinsTheCorpsOfHisDestination) {
  CBushou* defector = Serve(41, baseB);
  negaeri_.MoveBushouTo(defector, baseA);
  EXPECT_EQ(defector->GetGundan(), corpsA);
  EXPECT_EQ(defector->GetSeiryoku(), clanA);
  negaeri_.MoveBushouTo(defector, nullptr);  // nothing to go to: he stays
  EXPECT_EQ(defector->GetGundan(), corpsA);
}

TEST_F(LiveStratagemServicesTest, WithoutAFieldBattleNothingIsFoughtThere) {
  CButai* unit = world_.PlaceButai(7, clanB);
  EXPECT_FALSE(pass_.HasBattleUnit(unit));
  EXPECT_FALSE(negaeri_.IsFoughtAsFieldBattle(nullptr));
  // A unit off the network has no neighbours.
  EXPECT_TRUE(pass_.ListHostileClansNear(unit, 3).empty());
  EXPECT_EQ(pass_.GetMitsudanTargetClan(nullptr), nullptr);
}

}  // namespace
