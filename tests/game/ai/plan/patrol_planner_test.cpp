// The patrol planner on the survey map: how many patrols a run makes, which base goes first,
// which officer goes, how far a sharp officer's patrol reaches, and when nothing happens.
#include "game/ai/plan/patrol_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/command/military/chousa_orders.h"
#include "game/core/param_table.h"
#include "game/world/meirei_registry.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <vector>

namespace {

constexpr std::int32_t kPatrolFrontLineBit = 21;

class PatrolPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::CHOUSA_H07_CHIRYAKU_HI, 90)
        .Set(ParamId::CHOUSA_H07_CHIRYAKU_MID, 60)
        .Set(ParamId::CHOUSA_H07_NODE_HI, 3)
        .Set(ParamId::CHOUSA_H07_NODE_MID, 2)
        .Set(ParamId::ALGO_H07_JUNSATSU_ACTION_MAX, 3);
    Road(0)->SetClosed();  // a hidden road at base 0: something to find
    ruleServices_.unavailable.insert(leader_);
  }

  // A serving officer of the player's lord corps at base i.
  CBushou* Officer(std::int32_t id, std::int32_t i, std::int32_t intelligence) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(lordCorps_);
    officer->SetLocationKyoten(Base(i));
    officer->SetChiryaku(intelligence);
    Base(i)->Residents(0)->push_back(officer);
    officers_.push_back(officer);
    return officer;
  }
  // The next case of a table starts without running patrols and with new officers.
  void NextCase() {
    GetWorld()->GetMeireiRegistry()->ForEach([](CMeirei* order) {
      if (order != nullptr && !order->IsFinished()) order->Finish();
    });
    for (const CBushou* officer : officers_) ruleServices_.unavailable.insert(officer);
  }
  // Base i joins the player's lord corps.
  void GiveToPlayer(std::int32_t i) {
    rivalCorps_->RemoveMemberBase(Base(i));
    world_.SetMapObjectSeiryoku(Base(i), player_);
    world_.CorpsOf(player_)->RemoveMemberBase(Base(i));
    Base(i)->SetGundan(lordCorps_);
    lordCorps_->AddMemberBase(Base(i));
  }
  std::vector<CKyoten*> Run() {
    GameList<CKyoten*> patrolled;
    AiPlanJunsatsu(lordCorps_, &patrolled);
    return {patrolled.begin(), patrolled.end()};
  }
  // The leader of the patrol order aimed at the base; null when none.
  static CBushou* PatrolLeader(const CKyoten* base) {
    CBushou* leader = nullptr;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order == nullptr || order->IsFinished() || order->GetKind() != CMeireiJunsatsu::kKind)
        return;
      if (static_cast<CMeireiJunsatsu*>(order)->GetTargetKyoten() == base)
        leader = order->GetLeader();
    });
    return leader;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
  std::vector<CBushou*> officers_;
};

TEST_F(PatrolPlannerTest, GoldAndTheActionLimitBoundThePatrolsOfARun) {
  struct Case {
    const char* what;
    std::int32_t gold;
    std::int32_t most;
    std::size_t patrols;
  };
  const Case cases[] = {
      {"250 gold pays two patrols of 100", 250, 3, 2},
      {"plenty of gold, three bases", 10000, 3, 3},
      {"the action limit", 10000, 2, 2},
      {"below one patrol", 99, 3, 0},
      {"no action allowed", 10000, 0, 0},
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    params_.Set(ParamId::ALGO_H07_JUNSATSU_ACTION_MAX, c.most);
    lordCorps_->SetGold(c.gold);
    Officer(id++, 0, 10);
    Officer(id++, 1, 10);
    Officer(id++, 2, 10);
    const std::vector<CKyoten*> patrolled = Run();
    EXPECT_EQ(patrolled.size(), c.patrols) << c.what;
    EXPECT_EQ(lordCorps_->GetGold(), c.gold - 100 * static_cast<std::int32_t>(c.patrols)) << c.what;
    NextCase();
  }
}

TEST_F(PatrolPlannerTest, FrontLineBasesGoFirstThenTheLowerId) {
  params_.Set(ParamId::ALGO_H07_JUNSATSU_ACTION_MAX, 2);
  Officer(100, 0, 10);
  Officer(101, 0, 10);
  Base(2)->SetFlag(kPatrolFrontLineBit, 1);
  EXPECT_EQ(Run(), (std::vector<CKyoten*>{Base(2), Base(0)}));
}

TEST_F(PatrolPlannerTest, TheOfficerOfTheBestStaffedPlaceGoesThenTheLessIntelligent) {
  params_.Set(ParamId::ALGO_H07_JUNSATSU_ACTION_MAX, 1);
  CBushou* alone = Officer(100, 0, 10);
  Officer(101, 1, 30);
  Officer(102, 1, 20);
  CBushou* dullest = Officer(103, 1, 15);
  ASSERT_EQ(Run(), (std::vector<CKyoten*>{Base(0)}));
  // All trips take one month; base 1 has three free officers, base 0 one.
  EXPECT_EQ(PatrolLeader(Base(0)), dullest);
  EXPECT_NE(PatrolLeader(Base(0)), alone);
}

TEST_F(PatrolPlannerTest, ASharpOfficersPatrolStandsForTheBasesWithinHisReach) {
  GiveToPlayer(3);  // bases 0..3 on one road, a link apart
  struct Case {
    const char* what;
    std::int32_t intelligence;
    std::vector<std::int32_t> patrolled;
  };
  // With the high reach of 3 nodes the bases 1 and 2 (within 2 links) are covered, base 3
  // (3 links) is not; with the middle reach of 2 nodes only base 1 is covered. A sharp
  // officer is preferred for base 0, whose neighbours lie within reach; without the
  // intelligence for either reach the officer of the better staffed base 3 goes.
  const Case cases[] = {
      {"high reach", 95, {0, 3}},
      {"middle reach", 70, {0, 2, 3}},
      {"no reach", 40, {0, 1, 2}},
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    lordCorps_->SetGold(10000);
    CBushou* sharp = Officer(id++, 0, c.intelligence);
    Officer(id++, 3, 10);
    Officer(id++, 3, 10);
    Officer(id++, 3, 10);
    std::vector<CKyoten*> expected;
    for (std::int32_t i : c.patrolled) expected.push_back(Base(i));
    EXPECT_EQ(Run(), expected) << c.what;
    EXPECT_EQ(PatrolLeader(Base(0)) == sharp, c.intelligence >= 60) << c.what;
    NextCase();
  }
}

TEST_F(PatrolPlannerTest, AnOutOfRangeHighReachFallsBackToThreeNodes) {
  GiveToPlayer(3);
  GetParamTable().Set(ParamId::CHOUSA_H07_NODE_HI, 101);
  GetParamTable().Set(ParamId::CHOUSA_H07_CHIRYAKU_HI, -1);
  ValidateParams();
  EXPECT_EQ(GetParam(ParamId::CHOUSA_H07_NODE_HI), 3);
  EXPECT_EQ(GetParam(ParamId::CHOUSA_H07_CHIRYAKU_HI), 90);
  Officer(100, 0, 95);
  Officer(101, 3, 10);
  // A reach of 3 nodes leaves base 3 to a patrol of its own.
  EXPECT_EQ(Run(), (std::vector<CKyoten*>{Base(0), Base(3)}));
}

TEST_F(PatrolPlannerTest, OutOfRangeReachValuesFallBackToTheirDefaults) {
  const ParamId ids[] = {ParamId::CHOUSA_H07_CHIRYAKU_HI, ParamId::CHOUSA_H07_CHIRYAKU_MID,
                         ParamId::CHOUSA_H07_NODE_HI, ParamId::CHOUSA_H07_NODE_MID};
  const std::int32_t defaults[] = {90, 60, 3, 2};
  for (const ParamId id : ids) GetParamTable().Set(id, 101);
  ValidateParams();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(GetParam(ids[i]), defaults[i]) << i;
}

TEST_F(PatrolPlannerTest, NothingHappensWithoutSomethingToFindOrOnceEntrusted) {
  Officer(100, 0, 10);
  world_.GameState().SetJunsatsuEntrusted(true);
  EXPECT_TRUE(Run().empty());
  world_.GameState().SetJunsatsuEntrusted(false);
  Road(0)->ClearClosed();
  EXPECT_TRUE(Run().empty());
  // A district not yet surveyed is something to find as well.
  Base(1)->SetDistrictCount(1);
  Base(1)->District(0).cellCount = 1;
  ASSERT_TRUE(Base(1)->District(0).IsValid());
  EXPECT_EQ(Run().size(), 1u);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 100);
}

TEST_F(PatrolPlannerTest, BasesWithARunningPatrolAreLeftAlone) {
  Officer(100, 0, 10);
  Officer(101, 0, 10);
  Officer(102, 0, 10);
  Officer(103, 0, 10);
  EXPECT_EQ(Run().size(), 3u);
  EXPECT_TRUE(Run().empty());  // every base of the clan has its patrol running
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
}

}  // namespace
