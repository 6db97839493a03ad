// The building advice on the survey map, whose player's lord corps has one free castle site in
// reach and places for strong points on its road: castle building while the corps can pay and
// work the site and until a castle of the corps is being built there; strong points while it
// can pay for one.
#include "game/command/advice/advice_conditions.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/domestic/chikujou_command.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/chikujou_sites.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <gtest/gtest.h>

namespace {

class AdviceSurveyMapTest : public survey_map_harness::SurveyMapTest {
 protected:
  fixtures::KyotenRuleServicesDouble ruleServices_;
  fixtures::MessageIdPresentation ui_;
  AdviceRound round_;
};

TEST_F(AdviceSurveyMapTest, CastleBuildingIsAdvisedForAFreeSiteUntilACastleRisesThere) {
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round_), 15845);
  lordCorps_->SetGold(GetParam(ParamId::CHIKUJOU_COST) - 1);
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round_), 0) << "too poor";
  lordCorps_->SetGold(10000);
  lordCorps_->SetFreeWorkers(GetParam(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU) - 1);
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round_), 0) << "too few workers";
  lordCorps_->SetFreeWorkers(100);
  // The corps starts a castle on its one site, with gold and workers left for another.
  CChikujouRequest request;
  request.site = Point(kBases);
  request.officers.push_back(leader_);
  request.building = GetChikujouSiteBuilding(request.site);
  IssueChikujouOrder(request, true);
  ASSERT_GE(lordCorps_->GetGold(), GetParam(ParamId::CHIKUJOU_COST));
  EXPECT_EQ(advice_condition::AdviseCastleBuilding(round_), 0);
}

TEST_F(AdviceSurveyMapTest, StrongPointsAreAdvisedWhileTheCorpsCanPayForOne) {
  EXPECT_EQ(advice_condition::AdviseStrongPoints(round_), 15840);
  lordCorps_->SetGold(GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST) - 1);
  EXPECT_EQ(advice_condition::AdviseStrongPoints(round_), 0);
}

}  // namespace
