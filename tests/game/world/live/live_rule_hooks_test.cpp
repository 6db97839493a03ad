// The live small-rule hooks: installed with the other live contracts, a base given up is
// abandoned and a player clan's kept policies are renewed when the command phase opens.
#include "game/world/live/live_rule_hooks.h"

#include "game/sim_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_contracts.h"
#include "game/world/rules/world_small_rules.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class LiveRuleHooksTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  LiveRuleHooksTest() : BushouRulesWorld(true) {
    world_.SetSeiryokuInPlay({clanA, clanB});
    InstallSimulationSeams();
  }
  ~LiveRuleHooksTest() override { RemoveSimulationSeams(); }

  rules_test::DeathRulesDouble deaths_;
};

TEST_F(LiveRuleHooksTest, ABaseGivenUpIsAbandoned) {
  AbandonKyotenChecked(baseA2);
  EXPECT_FALSE(baseA2->IsOnMap());
  EXPECT_EQ(baseA2->GetMainBuilding(), nullptr);
}

TEST_F(LiveRuleHooksTest, TheCommandPhaseRenewsThePlayersKeptPolicies) {
  clanA->SetPlayer(true);
  CSeisaku* policy = world_.Record<CSeisaku>(7);
  std::strcpy(policy->name, "policy");
  policy->baseCost = 40;
  policy->maxInnovation = 10000;
  clanA->SetPolicyInForce(7, true);
  clanA->GetGundan(0)->SetGold(100);
  StartCommandPhaseUpkeep();
  EXPECT_TRUE(clanA->IsPolicyAdopted(7));
  EXPECT_EQ(clanA->GetGundan(0)->GetGold(), 60);
}

}  // namespace
