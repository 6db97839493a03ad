// The census of the rules' acts reads a change of the records between two looks as the act
// that makes it, once per record and field, and names the first sighting.
#include "fixtures/world/checks/rule_census.h"

#include <gtest/gtest.h>

#include "fixtures/world/test_world.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"

namespace {

using fixtures::CensusAct;

TEST(RuleCensusTest, ChangesBetweenLooksAreTheActsOfTheRules) {
  fixtures::TestWorld world;
  world.StartGame(CGameDate().Set(1570, 4, 1, 0));
  CSeiryoku* clan = &world.Seiryoku(2);
  world.MakeSeiryokuValid(clan);
  CBushou* officer = &world.Bushou(40);
  CKahou* treasure = world.World().GetKahou(3);
  treasure->SetNameHead("Kaede");
  GiveKahou(clan, treasure);

  fixtures::RuleCensus census;
  census.Look();
  census.Look();
  EXPECT_EQ(census.NeverSeen({CensusAct::kMeritAwarded, CensusAct::kPolicyAdopted}).size(), 2u);

  officer->AddKouseki(30);
  clan->SetPolicyAdopted(5, true);
  GiveKahouToBushou(officer, treasure);
  census.Look();
  EXPECT_EQ(census.Count(CensusAct::kMeritAwarded), 1);
  EXPECT_EQ(census.FirstSeen(CensusAct::kMeritAwarded), "1570/ 4/   1,  0 officer 40: 0 -> 30");
  EXPECT_EQ(census.Count(CensusAct::kPolicyAdopted), 1);
  EXPECT_EQ(census.Count(CensusAct::kTreasureGranted), 1);
  EXPECT_EQ(census.Count(CensusAct::kPolicyDropped), 0);

  clan->SetPolicyAdopted(5, false);
  census.Look();
  EXPECT_EQ(census.Count(CensusAct::kMeritAwarded), 1);
  EXPECT_EQ(census.Count(CensusAct::kPolicyDropped), 1);
  EXPECT_TRUE(census.NeverSeen({CensusAct::kPolicyDropped}).empty());
}

}  // namespace
