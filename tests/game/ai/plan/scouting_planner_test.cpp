// The scouting planner on the survey map: which of clan 7's bases 23..25 (one link apart on
// one road) the player's corps scouts and in which order, how far a sharp officer's scouting
// reaches, the per-call limit, and when nothing happens.
#include "game/ai/plan/scouting_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/plan_executors.h"
#include "game/command/military/chousa_orders.h"
#include "game/core/param_table.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kScoutFrontLineBit = 21;
constexpr std::int32_t kScoutingStep = 22;
constexpr std::int32_t kScoutingDelegation = 11;

// {target base, officer} of every scouting issued, in order.
using ScoutRecord = std::pair<std::int32_t, std::int32_t>;
std::vector<ScoutRecord>& ScoutRecords() {
  static std::vector<ScoutRecord> records;
  return records;
}
void RecordScouting(const ChousaArgs& request) {
  ScoutRecords().emplace_back(request.target->GetIndex(), request.officers.front()->GetIndex());
}

class ScoutingPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::CHOUSA_H07_CHIRYAKU_HI, 90)
        .Set(ParamId::CHOUSA_H07_CHIRYAKU_MID, 60)
        .Set(ParamId::CHOUSA_H07_NODE_HI, 3)
        .Set(ParamId::CHOUSA_H07_NODE_MID, 2)
        .Set(ParamId::H07_TEISATSU_COST, 100)
        .Set(ParamId::ALGO_H07_YOYUU_KIN, 10000)
        .Set(ParamId::ALGO_H07_TEISATSU_KEIYU_KUNI_NUM, 1)
        .Set(ParamId::ALGO_H07_TEISATSU_ACTION_MAX, 3);
    ruleServices_.unavailable.insert(leader_);
    Base(2)->SetFlag(kScoutFrontLineBit, 1);
    lordCorps_->SetGold(20000);
    ScoutRecords().clear();
    ClearTeisatsuRouteCache();
  }
  void TearDown() override {
    ClearTeisatsuRouteCache();
    SurveyMapTest::TearDown();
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
  // The next case of a table starts with new officers and a fresh record.
  void NextCase() {
    for (const CBushou* officer : officers_) ruleServices_.unavailable.insert(officer);
    ScoutRecords().clear();
  }
  // Base i passes to clan 7's corps.
  void GiveToRival(std::int32_t i) {
    lordCorps_->RemoveMemberBase(Base(i));
    world_.SetMapObjectSeiryoku(Base(i), rival_);
    Base(i)->SetGundan(rivalCorps_);
    rivalCorps_->AddMemberBase(Base(i));
  }
  std::vector<ScoutRecord> Run(CGundan* corps) {
    const ScopedAiPlanExecutors recording({.scouting = &RecordScouting});
    GameList<CKyoten*> sent;
    AiPlanTeisatsu(corps, &sent);
    std::vector<ScoutRecord> records = ScoutRecords();
    EXPECT_EQ(sent.size(), records.size());
    return records;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
  std::vector<CBushou*> officers_;
};

TEST_F(ScoutingPlannerTest, ASharpOfficerCoversTheTargetsWithinHisReach) {
  struct Case {
    const char* what;
    std::int32_t intelligence;
    std::vector<std::int32_t> targets;
  };
  // From base 23, base 24 lies one link away and base 25 two: the high reach of 3 nodes
  // covers both, the middle reach of 2 nodes only base 24.
  const Case cases[] = {
      {"intelligence 90", 90, {23}},
      {"intelligence 70", 70, {23, 25}},
      {"intelligence 40", 40, {23, 24, 25}},
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    for (std::int32_t k = 0; k < 3; ++k) Officer(id++, 0, c.intelligence);
    std::vector<std::int32_t> targets;
    for (const ScoutRecord& record : Run(lordCorps_)) targets.push_back(record.first);
    EXPECT_EQ(targets, c.targets) << c.what;
    NextCase();
  }
}

TEST_F(ScoutingPlannerTest, AtMostTheActionLimitOfOrdersACallAndTheDullerOfTwoEqualOfficersGoes) {
  GiveToRival(2);  // four targets 22..25; base 1 holds the front line
  Base(1)->SetFlag(kScoutFrontLineBit, 1);
  Officer(100, 0, 50);  // the sharpest stays for a later call
  const CBushou* dull = Officer(101, 0, 30);
  const CBushou* middle = Officer(102, 0, 40);
  const CBushou* fair = Officer(103, 0, 45);
  EXPECT_EQ(Run(lordCorps_),
            (std::vector<ScoutRecord>{
                {22, dull->GetIndex()}, {23, middle->GetIndex()}, {24, fair->GetIndex()}}));
}

TEST_F(ScoutingPlannerTest, TheKeptRouteSearchesFollowTheFrontProvinces) {
  GameList<const CKuni*> fronts{kuni_};
  const TeisatsuDistanceMap fresh = TeisatsuProvinceDistances(player_, fronts, false);
  EXPECT_EQ(fresh, (TeisatsuDistanceMap{{kuni_, 0}}));
  EXPECT_EQ(TeisatsuProvinceDistances(player_, fronts, true), fresh);
  // The same hour with other front provinces is searched again, not answered from the cache.
  EXPECT_TRUE(TeisatsuProvinceDistances(player_, {}, true).empty());
}

TEST_F(ScoutingPlannerTest, GoldAndTheLimitBoundTheOrders) {
  struct Case {
    const char* what;
    std::int32_t gold;
    std::int32_t most;
    std::size_t orders;
  };
  const Case cases[] = {
      {"below one scouting", 99, 3, 0},
      {"no action allowed", 20000, 0, 0},
      {"a limit of two", 20000, 2, 2},
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    params_.Set(ParamId::ALGO_H07_TEISATSU_ACTION_MAX, c.most);
    lordCorps_->SetGold(c.gold);
    for (std::int32_t k = 0; k < 3; ++k) Officer(id++, 0, 10);
    EXPECT_EQ(Run(lordCorps_).size(), c.orders) << c.what;
    NextCase();
  }
}

TEST_F(ScoutingPlannerTest, NothingForANullOrClanlessCorpsOrWithoutAFrontLine) {
  Officer(100, 0, 10);
  EXPECT_TRUE(Run(nullptr).empty());
  Base(2)->SetFlag(kScoutFrontLineBit, 0);
  EXPECT_TRUE(Run(lordCorps_).empty()) << "no front province";
  Base(2)->SetFlag(kScoutFrontLineBit, 1);
  CGundan* clanless = world_.Record<CGundan>(41);
  EXPECT_TRUE(Run(clanless).empty());
}

TEST_F(ScoutingPlannerTest, TheStrategyTurnScoutsForADelegatedPlayerCorpsButNeverForAComputerOne) {
  AiTurnStepTable steps{};
  steps[kScoutingStep - 1] = GetAiTurnSteps()[kScoutingStep - 1];
  world_.GameState().DelegationSettings[kScoutingDelegation] = 1;
  const ScopedAiPlanExecutors recording({.scouting = &RecordScouting});
  // Clan 7 scouts the player's bases 20..22 from its front-line base 25.
  Base(5)->SetFlag(kScoutFrontLineBit, 1);
  rivalLeader_->SetChiryaku(10);
  RunAiTurn(steps, rivalCorps_, 1, 0, 1);
  EXPECT_TRUE(ScoutRecords().empty()) << "a computer corps";
  Officer(100, 0, 10);
  RunAiTurn(steps, lordCorps_, 1, 1, 0);
  EXPECT_EQ(ScoutRecords().size(), 1u) << "a delegated player corps";
}

// The kept searches belong to one game: a stale answer planted for clan 6 at today's hour is
// taken within the phase, but never after a new game or load (the world cleared) nor in a new
// world.
TEST(TeisatsuRouteCacheTest, ANewGameALoadAndANewWorldSearchAfresh) {
  CGameDate today;
  today.Set(1560, 5, 1, 0);
  const auto plantStale = [&today](fixtures::TestWorld& world) {
    CGameState& state = world.StartGame(today);
    CSeiryoku* clan = &world.Seiryoku(6);
    world.MakeSeiryokuValid(clan);
    const TeisatsuDistanceMap stale{{world.World().GetKuni(6), 5}};
    state.GetTeisatsuRouteCache().Store(clan->GetIndex(), today.ToHours(), {}, stale);
    EXPECT_EQ(TeisatsuProvinceDistances(clan, {}, true), stale);
  };
  {
    fixtures::TestWorld world;
    plantStale(world);
    world.World().Clear();
    world.GameState().CurrentDate.Assign(today);
    EXPECT_TRUE(TeisatsuProvinceDistances(&world.Seiryoku(6), {}, true).empty())
        << "after a new game or load";
    plantStale(world);
  }
  fixtures::TestWorld world;
  world.GameState().CurrentDate.Assign(today);
  EXPECT_TRUE(TeisatsuProvinceDistances(&world.Seiryoku(6), {}, true).empty()) << "in a new world";
}

}  // namespace
