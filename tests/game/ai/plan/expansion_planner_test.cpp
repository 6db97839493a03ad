// The expansion planner: which bases open a district, the category they choose, and the
// recommendation list.
#include "game/ai/plan/expansion_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/meirei_registry.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs AiPlanKakuchou over three alike bases and checks the result from two sides: the list it
// fills and the expansion orders left in the order registry. SetUp prepares a corps that can
// expand everywhere, with two built and two open districts per base, and the tests then take away
// or alter one condition. Two tests skip the planner and ask KakuchouCategoryOrder directly, since
// the front of its ranking shows the preferred category.
constexpr std::int32_t kKakuchouTestAgriculture = 0;
constexpr std::int32_t kKakuchouTestCommerce = 1;

class ExpansionPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    // The threshold of -1000000 keeps the corps from counting as poor, so agriculture leads until
    // a test raises it.
    params_.Set(ParamId::KAKUCHOU_COMMAND_COST, 100)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, 0)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 0)
        .Set(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI, -1000000);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // Starts at 1: bases 1 and 2 get officers 12 and 13 here, base 0 gets none from this loop.
    for (std::int32_t i = 1; i < 3; ++i) {
      CBushou* officer = &world_.Bushou(11 + i);
      officer->SetLocationKyoten(Base(i));
      officer->SetStatus(BushouStatus::General);
      officer->SetGundan(lordCorps_);
      officer->SetSeiji(50);
      Base(i)->Residents(0)->push_back(officer);
    }
    // Districts 0 and 1 built, 2 and 3 open; 2 borders 1 and 3, 3 borders 0 and 2. The open
    // ones yield most rice.
    for (std::int32_t i = 0; i < 3; ++i) {
      fixtures::LayOutTown(*Base(i),
                           {{4, 0, 0, true}, {4, 1, 0, true}, {4, 0, 0, false}, {4, 2, 0, false}},
                           {0, 0}, 8, 64);
      // Bit n of a mask stands for district n, and both sides must agree: 0b1010 on district 2
      // names 1 and 3, while 0b0100 on district 1 names 2 in return. Each open district thus
      // touches a built one.
      Base(i)->District(0).adjacentDistricts = 0b1000;
      Base(i)->District(1).adjacentDistricts = 0b0100;
      Base(i)->District(2).adjacentDistricts = 0b1010;
      Base(i)->District(3).adjacentDistricts = 0b0101;
      Base(i)->District(2).SetLevel(kKakuchouTestAgriculture, 5);
      Base(i)->District(3).SetLevel(kKakuchouTestAgriculture, 3);
    }
    lordCorps_->SetGold(20000);
  }
  static std::vector<std::int32_t> Expanded() {
    std::vector<std::int32_t> bases;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      // Finished orders and orders of other kinds are skipped, so only expansions still running
      // count. Inserting at the front reverses the order in which ForEach visits them, and the
      // tests read the result as issue order.
      if (order != nullptr && !order->IsFinished() && order->GetKind() == CMeireiKakuchou::kKind)
        bases.insert(bases.begin(), order->GetKyoten()->GetIndex());
    });
    return bases;
  }
  static std::vector<std::int32_t> Ids(const GameList<CKyoten*>& list) {
    std::vector<std::int32_t> ids;
    for (const CKyoten* base : list) ids.push_back(base->GetIndex());
    return ids;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
};

TEST_F(ExpansionPlannerTest, EachBaseOpensOneDistrictAndTheListFollowsTheIssueOrder) {
  GameList<CKyoten*> out;
  out.push_back(Base(0));  // emptied first
  AiPlanKakuchou(lordCorps_, &out, true, 0, 1);
  const std::vector<std::int32_t> issued = Expanded();
  // Alike bases: the lower id first.
  EXPECT_EQ(issued, (std::vector<std::int32_t>{20, 21, 22}));
  EXPECT_EQ(Ids(out), issued);
}

TEST_F(ExpansionPlannerTest, ABaseWithoutDistrictAllowanceIsNeverExpanded) {
  // The allowance equals the two districts already built, so base 1 has open districts but no room
  // to open one.
  Base(1)->SetOpenDistrictCount(CountBuiltDistricts(Base(1)));
  GameList<CKyoten*> out;
  AiPlanKakuchou(lordCorps_, &out, false, 0, 1);
  // The count matters as much as the loop below, which would also pass if nothing had been
  // expanded at all.
  EXPECT_EQ(Expanded().size(), 2u);
  for (std::int32_t id : Expanded()) EXPECT_NE(id, 21);
}

TEST_F(ExpansionPlannerTest, APoorCorpsExpandsCommerceFirst) {
  struct Case {
    std::int32_t poorBelow;
    std::int32_t category;
  };
  const Case cases[] = {{-1000000, kKakuchouTestAgriculture}, {1000000, kKakuchouTestCommerce}};
  for (const Case& c : cases) {
    params_.Set(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI, c.poorBelow);
    for (std::int32_t focus = 0; focus < 4; ++focus) {
      lordCorps_->SetSettingB(focus);
      // Without poverty only focus 0 is checked, as the focus may then change the ranking; a poor
      // corps must put commerce first under all four.
      if (c.poorBelow < 0 && focus != 0) continue;
      EXPECT_EQ(KakuchouCategoryOrder(lordCorps_, Base(1)).front(), c.category)
          << c.poorBelow << " focus " << focus;
    }
  }
  lordCorps_->SetSettingB(0);
}

TEST_F(ExpansionPlannerTest, EqualValuesKeepCommerceAgricultureMilitary) {
  // With the rice levels of both open districts at 0, no category has an advantage and the tie
  // order alone decides.
  Base(1)->District(2).SetLevel(kKakuchouTestAgriculture, 0);
  Base(1)->District(3).SetLevel(kKakuchouTestAgriculture, 0);
  EXPECT_EQ(KakuchouCategoryOrder(lordCorps_, Base(1)),
            (KakuchouCategories{kKakuchouTestCommerce, kKakuchouTestAgriculture, 2}));
}

TEST_F(ExpansionPlannerTest, NothingForANullOrClanlessCorps) {
  GameList<CKyoten*> out;
  // The entry put in beforehand shows that the list is emptied even when there is no corps to plan
  // for.
  out.push_back(Base(0));
  AiPlanKakuchou(nullptr, &out, true, 0, 1);
  EXPECT_TRUE(out.empty());
  AiPlanKakuchou(world_.Record<CGundan>(45), &out, true, 0, 1);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(Expanded().empty());
}

}  // namespace
