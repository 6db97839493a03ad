// The summon planner in the two-clan rules world: corps 10 holds the lord's base 100 and
// base 102, whose officers are the choice. The summon is recorded.
#include "game/ai/plan/summon_planner.h"

#include "game/command/strategy/idou_command.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSummonLevelSetting = 14;

// Global because the planner is handed a plain function pointer, which cannot carry the fixture.
std::vector<std::string> gSummons;

// Writes one entry per officer, such as "301 to 102". A player's summon would end in " p", so the
// expected text also checks that flag.
void RecordSummon(const IdouRequest& request, bool playerFlag) {
  for (const CBushou* officer : request.officers) {
    gSummons.push_back(std::to_string(officer->GetIndex()) + " to " +
                       std::to_string(request.newBase->GetIndex()) + (playerFlag ? " p" : ""));
  }
}

class SummonPlannerTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  SummonPlannerTest() {
    level_ = Options().GetSetting2(kSummonLevelSetting);
    Options().SetSetting2(kSummonLevelSetting, 2);
    world_.GameState().ElapsedDays = 330;
    base2_ = MakeBase(102, corpsA);
    strong_ = Serve(301, base2_);
    strong_->SetTousotsu(90);
    weak_ = Serve(302, base2_);
    weak_->SetTousotsu(40);
    gSummons.clear();
    SetYobiyoseIssueFunction(&RecordSummon);
  }
  ~SummonPlannerTest() override {
    SetYobiyoseIssueFunction(nullptr);
    // A test may have pointed this officer's location at order_, which is destroyed after this
    // body, so he is returned to his base first.
    strong_->SetLocationKyoten(base2_);
    Options().SetSetting2(kSummonLevelSetting, level_);
  }

  CKyoten* base2_ = nullptr;
  CBushou* strong_ = nullptr;
  CBushou* weak_ = nullptr;
  rules_test::RulesTestOrder order_{false};
  std::int32_t level_ = 0;
};

TEST_F(SummonPlannerTest, TheChosenOfficerIsSummonedToEveryBaseButTheLords) {
  // Both officers already serve at base 102. Only 301 is named, for leadership 90 against 40, and
  // the lord's base 100 gets no entry.
  AiPlanYobiyose(corpsA);
  EXPECT_EQ(gSummons, (std::vector<std::string>{"301 to 102"}));
}

TEST_F(SummonPlannerTest, ACastellanOrAnOfficerOnAnOrderIsNeverSummoned) {
  base2_->SetJoushu(strong_);
  AiPlanYobiyose(corpsA);
  EXPECT_TRUE(gSummons.empty()) << "the base keeps its posts";

  // The post is cleared first, so that the order alone explains the second empty result. Officer
  // 302 is not summoned in his place either time.
  base2_->SetJoushu(nullptr);
  strong_->SetLocationOrMeirei(&order_);
  AiPlanYobiyose(corpsA);
  EXPECT_TRUE(gSummons.empty());
}

TEST_F(SummonPlannerTest, AnEngagedLordOrTheOpeningPeriodStopsTheStep) {
  world_.GameState().ElapsedDays = 29;
  AiPlanYobiyose(corpsA);
  EXPECT_TRUE(gSummons.empty());

  // Back to a day on which summons are made, leaving the lord's battle as the only obstacle.
  world_.GameState().ElapsedDays = 330;
  world_.Contract().JoinKaisen(baseA, 1);
  AiPlanYobiyose(corpsA);
  EXPECT_TRUE(gSummons.empty());
}

TEST_F(SummonPlannerTest, WorthIsLeadershipThenTheLowerId) {
  // Equal leadership leaves the index to decide, 301 before 302. Checking both directions shows
  // that a tie never puts each ahead of the other.
  weak_->SetTousotsu(90);
  EXPECT_EQ(CalcYobiyoseWorth(strong_), 90);
  EXPECT_TRUE(YobiyoseGoesFirst(strong_, weak_));
  EXPECT_FALSE(YobiyoseGoesFirst(weak_, strong_));
}

TEST_F(SummonPlannerTest, NothingForANullOrClanlessCorps) {
  AiPlanYobiyose(nullptr);
  CGundan* clanless = world_.World().GetGundan(30);
  // The corps gets a base with officers, so an empty result is not due to having nobody to choose.
  clanless->AddMemberBase(base2_);
  AiPlanYobiyose(clanless);
  EXPECT_TRUE(gSummons.empty());
}

}  // namespace
