// The stratagem planner: whom a computer clan courts and whom it sends, that a clan with
// running talks starts none, when talks are given up, and which stratagem talks turn into
// at each game level.
#include "game/ai/plan/stratagem_planner.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/plan/plan_executors.h"
#include "game/command/diplomacy/mitsudan_services.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/stratagems/keiryaku.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// {what, target, agent or stratagem kind}: what is 1 talks started, 0 talks ended, 2 a
// stratagem.
using KeiryakuRecord = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// The list is a static local that outlives each test, so SetUp has to empty it before anything is
// planned.
std::vector<KeiryakuRecord>& KeiryakuRecords() {
  static std::vector<KeiryakuRecord> records;
  return records;
}

// Records the talks, then lets the execution make or end them.
void RecordMitsudan(CGundan* corps, CBushou* target, CBushou* agent, bool start) {
  KeiryakuRecords().emplace_back(start ? 1 : 0, target->GetIndex(),
                                 agent != nullptr ? agent->GetIndex() : -1);
  // The call is passed on because the tests depend on its effect: the first test's second pass
  // must find talks running, and the give-up test expects them gone.
  SetAiMitsudan(corps, target, agent, start);
}

// Unlike the talks recorder, this one carries nothing out. It only reports success, so the talks
// stay in their slot after a recorded stratagem.
bool RecordCollusion(CGundan*, CBushou* target, std::int32_t kind) {
  KeiryakuRecords().emplace_back(2, target->GetIndex(), kind);
  return true;
}

AiPlanExecutors KeiryakuRecordingExecutors() {
  AiPlanExecutors executors;
  executors.mitsudan = &RecordMitsudan;
  executors.collusion = &RecordCollusion;
  return executors;
}

constexpr std::int32_t kKeiryakuOption4Setting = 14;

// Clan E (computer, corps at base 41) borders the player's clan P (base 40) in one
// province; P's officer 100 is the usual target.
class StratagemPlannerTest : public ::testing::Test {
 protected:
  // The order matters: the world is cleared before clans enter play, the province must be set
  // before AddBase links nodes and bases to it, and the corps are read from the bases AddBase
  // returns.
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    world_.SetSeiryokuInPlay({&P(), &E()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    KeiryakuRecords().clear();
    params_.Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 10)
        .Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, 10)
        .Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 16)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST, 1000)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_COMMAND_COST, 1500)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_COMMAND_COST, 2000)
        .Set(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST, 300)
        .Set(ParamId::KEIRYAKU_H07ZV_ALGOMITSUDAN_COMMAND_COST, 300)
        .Set(ParamId::KEIRYAKU_H07ZV_ALGOHIKINUKI_COMMAND_COST, 0)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 20)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST, 50)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST, 40)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_NG_PERIOD, 0)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_FUSOKUNOURYOKU, 70)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_FUSEN_HANSHIN_COST, 40)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_HIKINUKI_HANSHIN_COST, 80)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_YOYUU_CHUUSEI_HIKINUKI, -2)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_PLAYERHANSHIN_FUSEN, 70)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_PLAYERHANSHIN_NEGAERI, 80)
        .Set(ParamId::ALGO_H07ZV_KEIRYAKU_PLAYERHANSHIN_HIKINUKI, 100);
    province_ = world_.World().GetKuni(0);
    world_.MakeKuniValid(province_);
    ownBase_ = AddBase(40, P(), {100, 100}, 5);
    enemyBase_ = AddBase(41, E(), {110, 100}, 6);
    playerCorps_ = ownBase_->GetGundan();
    corps_ = enemyBase_->GetGundan();
    // Enough gold that cost decides no case: the command costs set above add up to 5100.
    corps_->SetGold(10000);
    target_ = Officer(100, ownBase_, 0);
    SetLevel(1);
  }
  // The options belong to a process-wide singleton that SetLevel changes, so the whole saved set
  // is put back for later tests.
  void TearDown() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& E() { return world_.Seiryoku(2); }
  static void SetLevel(std::int32_t level) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kKeiryakuOption4Setting, level);
  }
  // Sets up a base with its main building, road node, province and corps all linked to one
  // another. Call it once per base, with a different node each time (5 and 6 here), since the node
  // is assigned to the province.
  CKyoten* AddBase(std::int32_t id, CSeiryoku& clan, MapPoint site, std::int32_t node) {
    CKyoten* base = world_.PlaceKyoten(id, &clan);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
    base->SetNodeIndex(node);
    world_.World().GetMapNode(node)->SetKuni(province_);
    province_->Bases().push_back(base);
    CGundan* corps = base->GetGundan();
    corps->AddMemberBase(base);
    clan.AddGundan(corps, false);
    // The map double holds its own point for a base, so it gets the same site as the main
    // building.
    map_.Of(base).point = site;
    return base;
  }
  CBushou* Officer(std::int32_t id, CKyoten* base, std::int32_t hanshin, std::int32_t loyalty = 0) {
    return world_.PlaceStratagemOfficer(id, base, hanshin, loyalty);
  }
  // Running talks of clan E on the target at the given progress.
  void Talks(std::int32_t progress) {
    const std::int32_t slot = SetKeiryakuMitsudan(target_, corps_);
    // A failed assertion here leaves only this helper, not the calling test, which would carry on
    // without talks at the wanted progress.
    ASSERT_NE(slot, keiryaku::kNoSlot);
    // Progress is kept in the pact slot's disloyalty field. It is separate from the officer's own
    // disloyalty, which the level test sets through SetHanshin.
    world_.GameState().GetPactSlot(slot)->disloyalty = static_cast<std::uint8_t>(progress);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GameRulesDouble rules_;
  fixtures::MessageIdPresentation ui_;
  // Takes world_ by reference, so it must stay declared after it.
  fixtures::MapDouble map_{world_};
  fixtures::KyotenRuleServicesDouble ruleServices_;
  // Copied while the fixture is constructed, before SetUp first changes the level.
  CSystemOptions savedOptions_ = CSystemConfig::GetInstance().GetOptions();
  ScopedAiPlanExecutors executors_{KeiryakuRecordingExecutors()};
  CKuni* province_ = nullptr;
  CKyoten* ownBase_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
  CGundan* playerCorps_ = nullptr;
  CGundan* corps_ = nullptr;
  CBushou* target_ = nullptr;
};

TEST_F(StratagemPlannerTest, StartsTalksOnTheLeastLoyalTargetWithOneAgentAndNoMoreThatTurn) {
  // Officer 101 has leadership 90 but higher loyalty, so choosing 100 shows that loyalty outweighs
  // ability.
  CBushou* other = Officer(101, ownBase_, 0, 2);
  other->SetTousotsu(90);
  target_->SetChuuseiFactor(0, -12);
  // Two agents of one personality: the more intelligent one goes.
  CBushou* dull = Officer(130, enemyBase_, 0);
  CBushou* sharp = Officer(131, enemyBase_, 0);
  dull->SetPersonality(3);
  sharp->SetPersonality(3);
  dull->SetChiryaku(40);
  sharp->SetChiryaku(60);
  AiPlanKeiryaku(corps_);
  const std::vector<KeiryakuRecord> started = {{1, 100, 131}};
  EXPECT_EQ(KeiryakuRecords(), started);
  ASSERT_NE(GetSeiryokuMitsudan(corps_), nullptr);
  // The clan's talks now run: a second pass starts none and, at progress 0, makes nothing.
  AiPlanKeiryaku(corps_);
  // Comparing with the same single record rules out a new start, an ending and a stratagem all at
  // once.
  EXPECT_EQ(KeiryakuRecords(), started);
}

TEST_F(StratagemPlannerTest, PointlessTalksAreGivenUpAndLeaveNothingToTurn) {
  Officer(130, enemyBase_, 0);
  Talks(90);
  target_->SetChuuseiFactor(0, -5);  // loyalty margin 5: the talks no longer pay
  AiPlanKeiryaku(corps_);
  // The agent is null when talks end, hence -1. Although progress stood at 90, no stratagem record
  // follows the ending.
  EXPECT_EQ(KeiryakuRecords(), (std::vector<KeiryakuRecord>{{0, 100, -1}}));
  EXPECT_EQ(GetSeiryokuMitsudan(corps_), nullptr);
}

TEST_F(StratagemPlannerTest, TalksTurnIntoTheStratagemTheGameLevelAllows) {
  Officer(130, enemyBase_, 0);
  corps_->SetTarget(ownBase_);  // the two corps face each other
  struct Case {
    std::int32_t level, disloyalty, progress, kind;  // kind 0: none
  };
  // The rows sit on the limits 70 (kind 1) and 80 (kind 2) from SetUp. At level 0 disloyalty must
  // be below the limit: with progress 60, 79 gives kind 2 and 80 gives nothing, while level 2
  // accepts 80. Progress picks the kind: disloyalty 70 is refused at progress 45, yet at 60 it
  // passes as kind 2 because 70 is below 80.
  const Case cases[] = {
      {1, 50, 85, 3},  // far enough to poach
      {0, 79, 60, 2}, {0, 80, 60, 0}, {2, 80, 60, 2}, {0, 70, 60, 2},
      {0, 60, 45, 1}, {0, 70, 45, 0}, {2, 70, 45, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.disloyalty << " " << c.progress);
    KeiryakuRecords().clear();
    // The recorder leaves the previous row's talks running, so the slot is freed before Talks
    // opens new ones.
    ClearKeiryakuSlot(target_);
    SetLevel(c.level);
    target_->SetHanshin(static_cast<std::int8_t>(c.disloyalty));
    Talks(c.progress);
    AiPlanKeiryaku(corps_);
    std::vector<KeiryakuRecord> expected;
    if (c.kind != 0) expected.emplace_back(2, 100, c.kind);
    EXPECT_EQ(KeiryakuRecords(), expected);
  }
}

TEST_F(StratagemPlannerTest, NothingWithoutContactOrBelowTheProgressThreshold) {
  Officer(130, enemyBase_, 0);
  Talks(60);  // no corps faces the other: neither defection nor non-combat
  AiPlanKeiryaku(corps_);
  EXPECT_TRUE(KeiryakuRecords().empty());
  // With contact made, only the low progress is left to stop the planner. 39 is just short of the
  // 40 that SetUp gives ALGO_H07ZV_KEIRYAKU_FUSEN_HANSHIN_COST.
  corps_->SetTarget(ownBase_);
  ClearKeiryakuSlot(target_);
  Talks(39);
  AiPlanKeiryaku(corps_);
  EXPECT_TRUE(KeiryakuRecords().empty());
}

TEST_F(StratagemPlannerTest, LackingAbilitiesComeWeakestFirstAndSteerTheTarget) {
  CBushou* agent = Officer(130, enemyBase_, 0);
  agent->SetTousotsu(80);
  agent->SetBuyuu(50);
  agent->SetChiryaku(50);
  agent->SetSeiji(60);
  // Abilities are numbered 0 leadership, 1 valor, 2 intellect, 3 politics. Leadership 80 is above
  // the limit of 70 and drops out; valor and intellect tie at 50 and keep index order; politics at
  // 60 comes last.
  EXPECT_EQ(ListGundanFusokuNouryoku(corps_), (std::vector<std::int32_t>{1, 2, 3}));
  // Equal loyalty: strength in the first lacking ability beats a larger ability sum.
  CBushou* brave = Officer(101, ownBase_, 0);
  // Valor is the first lacking ability, so 75 here wins over officer 100, whose 99s are in
  // leadership and politics.
  brave->SetBuyuu(75);
  target_->SetTousotsu(99);
  target_->SetSeiji(99);
  AiPlanKeiryaku(corps_);
  EXPECT_EQ(KeiryakuRecords(), (std::vector<KeiryakuRecord>{{1, 101, 130}}));
}

TEST_F(StratagemPlannerTest, NothingForANullOrClanlessCorpsOrThePlayersCorps) {
  // An agent is at hand, so the last call cannot come up empty merely for want of someone to send.
  Officer(130, enemyBase_, 0);
  AiPlanKeiryaku(nullptr);
  AiPlanKeiryaku(playerCorps_);
  corps_->SetSeiryoku(nullptr);
  AiPlanKeiryaku(corps_);
  EXPECT_TRUE(KeiryakuRecords().empty());
}

}  // namespace
