// The diplomacy think modules of a clan's lord corps under attack, on the small road: clan 1
// (bases A at v0 and R at v4) is attacked by clan 2 (base E at v3); clan 3 (bases at v1 and
// v2) can help or mediate. Module 6 asks for defence, module 7 for a ceasefire.
#include "game/ai/think/think_modules.h"

#include "fixtures/world/ai/think_world.h"
#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::ThinkWorld;

// The defence requests made: asked clan id and base id, in order.
std::vector<std::pair<std::int32_t, std::int32_t>> gDefenceRequests;

std::int32_t RecordDefenceRequest(const CSeiryoku*, const CSeiryoku* b, const CKyoten* base, bool) {
  gDefenceRequests.emplace_back(b->GetIndex(), base->GetIndex());
  return 1;  // refused: the request changes nothing further
}

class DefenceRequestModulesTest : public ::testing::Test {
 protected:
  DefenceRequestModulesTest() {
    for (std::int32_t c = 3; c <= 4; ++c) w_.world.MakeSeiryokuValid(w_.Clan(c));
    w_.world.SetSeiryokuInPlay({w_.Clan(1), w_.Clan(2), w_.Clan(3), w_.Clan(4)});
    helperBase_ = w_.map.PlaceBase(101, w_.Clan(3), w_.v[1]);
    w_.map.PlaceBase(102, w_.Clan(3), w_.v[2]);
    CGundan* helper = w_.Corps(3);
    helper->SetSupplies(100000);
    helper->SetPolicyById(1);
    helperBase_->SetJinkou(100000);
    helperBase_->SetKokudaka(20000);
    helperBase_->SetHeishitsu(20000);
    helperBase_->SetSoldiers(20000);
    for (std::int32_t id = 5; id <= 7; ++id) w_.General(id, helperBase_);
    // Clan 3's province (of v1) touches those of A (v0) and R (v4).
    w_.map.Neighbours(w_.map.Province(11), w_.map.Province(10));
    w_.map.Neighbours(w_.map.Province(11), w_.map.Province(14));
    w_.params.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000)
        .Set(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI, 100000)
        .Set(ParamId::ALGO_H07_YOUSEI_AISHOUSA, 1000)
        .Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 5)
        .Set(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM, 0);
    // Clan 1's lord is active enough for a ceasefire, clan 2's not at all.
    w_.Clan(1)->GetDaimyou()->SetFlagField19(3);
    w_.Clan(2)->GetDaimyou()->SetFlagField19(0);
    w_.baseA->SetSoldiers(1000);
    w_.baseR->SetSoldiers(1000);
    enemy_ = w_.Unit(10, 2, w_.v[3], 9000, kOpCapture, w_.baseE);
    previousTest_ = SetReinforcementRequestTest(&RecordDefenceRequest);
    gDefenceRequests.clear();
  }
  ~DefenceRequestModulesTest() override { SetReinforcementRequestTest(previousTest_); }

  // The base at the alert level with the threat's soldiers, threatened by clan 2's unit.
  void Threaten(CKyoten* base, std::int32_t level, std::int32_t soldiers) {
    w_.analysis.alert[base] = level;
    w_.analysis.soldiers[base] = soldiers;
    w_.analysis.threats[base] = {enemy_};
    peers_.roadDays[{helperBase_, base}] = 1;
  }
  void Run(void (*module)(CGundan*)) {
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    module(w_.Corps(1));
  }

  ThinkWorld w_;
  fixtures::AiEvaluationPeersDouble peers_;
  fixtures::GaikouRulesDouble rules_;
  CKyoten* helperBase_ = nullptr;
  CButai* enemy_ = nullptr;
  ReinforcementRequestTest previousTest_ = nullptr;
};

TEST_F(DefenceRequestModulesTest, AClanIsAskedForOneBaseOnlyTheLargestShortfallFirst) {
  Threaten(w_.baseA, 3, 10000);  // shortfall 10,000 - 1,500
  Threaten(w_.baseR, 3, 12000);  // shortfall 12,000 - 1,500
  Run(AiThinkBoueiYousei);
  using Requests = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(gDefenceRequests, (Requests{{3, w_.baseR->GetIndex()}}));
  // A base that clan 4 already defends for clan 1 is not asked for again.
  w_.Clan(4)->SetEngunDefence(1, w_.baseR);
  gDefenceRequests.clear();
  Run(AiThinkBoueiYousei);
  EXPECT_EQ(gDefenceRequests, (Requests{{3, w_.baseA->GetIndex()}}));
}

TEST_F(DefenceRequestModulesTest, EachThreatenedBaseGetsOneRequestFromTheBestClanLeft) {
  // Clan 4 takes the base at v2 and can reach A and R as well; clan 3 keeps v1.
  CKyoten* second = w_.world.World().GetKyoten(102);
  w_.Corps(3)->RemoveMemberBase(second);
  w_.Clan(4)->AddGundan(w_.Corps(4), false);
  second->SetGundan(w_.Corps(4));
  w_.Corps(4)->AddMemberBase(second);
  w_.Corps(4)->SetSupplies(100000);
  w_.Corps(4)->SetPolicyById(1);
  second->SetJinkou(100000);
  second->SetKokudaka(20000);
  second->SetHeishitsu(20000);
  for (std::int32_t id = 8; id <= 10; ++id) w_.General(id, second);
  w_.map.Neighbours(w_.map.Province(12), w_.map.Province(10));
  w_.map.Neighbours(w_.map.Province(12), w_.map.Province(14));
  Threaten(w_.baseA, 3, 10000);
  Threaten(w_.baseR, 3, 12000);
  for (CKyoten* base : {w_.baseA, w_.baseR}) peers_.roadDays[{second, base}] = 1;
  using Requests = std::vector<std::pair<std::int32_t, std::int32_t>>;
  const std::int32_t a = w_.baseA->GetIndex();
  const std::int32_t r = w_.baseR->GetIndex();
  struct Case {
    const char* what;
    std::int32_t helperSoldiers;  // clan 3's help; clan 4 brings 20,000
    bool allied3;                 // clan 3 is clan 1's ally
    bool player4;                 // clan 4 is the player's
    Requests expected;
  };
  // R's shortfall is the larger: R is asked for first, then A of the clan left.
  const Case cases[] = {
      {"more help first", 30000, false, false, {{3, r}, {4, a}}},
      {"more help first", 10000, false, false, {{4, r}, {3, a}}},
      {"an ally before more help", 10000, true, false, {{3, r}, {4, a}}},
      {"the lower id on a tie", 20000, false, false, {{3, r}, {4, a}}},
      {"the player's clan on a tie", 20000, false, true, {{4, r}, {3, a}}},
  };
  second->SetSoldiers(20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    helperBase_->SetSoldiers(c.helperSoldiers);
    w_.Clan(1)->SetDoumeiMonths(w_.Clan(3), c.allied3 ? 24 : 0);
    w_.Clan(3)->SetDoumeiMonths(w_.Clan(1), c.allied3 ? 24 : 0);
    w_.Clan(4)->SetPlayer(c.player4);
    gDefenceRequests.clear();
    Run(AiThinkBoueiYousei);
    EXPECT_EQ(gDefenceRequests, c.expected);
  }
}

TEST_F(DefenceRequestModulesTest, NoRequestWithoutAShortfallOrFromACorpsOtherThanTheLords) {
  Threaten(w_.baseA, 3, 1500);  // 1,500 against a defence of 1,000 x 150 %: no shortfall
  Run(AiThinkBoueiYousei);
  EXPECT_TRUE(gDefenceRequests.empty());
  Threaten(w_.baseA, 3, 10000);
  Run(AiThinkBoueiYousei);
  EXPECT_EQ(gDefenceRequests.size(), 1u);
  EXPECT_GT(peers_.blockerCalls, 0) << "the helper's route to A is searched";
  // A clan at peace with the attacker is not asked, nor is its route to A searched.
  gDefenceRequests.clear();
  w_.Clan(3)->SetTeisenMonths(w_.Clan(2), 6);
  w_.Clan(2)->SetTeisenMonths(w_.Clan(3), 6);
  peers_.blockerCalls = 0;
  Run(AiThinkBoueiYousei);
  EXPECT_TRUE(gDefenceRequests.empty());
  EXPECT_EQ(peers_.blockerCalls, 0);
}

TEST_F(DefenceRequestModulesTest, AShortfallCountsOnlyTheBasesOwnDefenceNotTheHelpItCouldGet) {
  // R could send A help: the shortfall that makes the corps ask another clan still weighs the
  // threat against A's own defence, in the defence request and in the ceasefire request.
  w_.baseR->SetSoldiers(60000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseR);
  const std::int64_t own = CalcDefencePower(w_.baseA, true, nullptr);
  const std::int64_t helped = CalcDefencePower(w_.baseA, false, nullptr);
  // Between A's own defence and its helped defence, at the requests' 150 %.
  const std::int32_t threat = static_cast<std::int32_t>((own + helped) * 150 / 200);
  ASSERT_GT(threat, own * 150 / 100);
  ASSERT_LT(threat, helped * 150 / 100) << "R can reinforce A";
  Threaten(w_.baseA, 4, threat);
  Run(AiThinkBoueiYousei);
  using Requests = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(gDefenceRequests, (Requests{{3, w_.baseA->GetIndex()}}));
  w_.Clan(2)->SetKousenMonths(w_.Clan(1), 5);
  Run(AiThinkBoueiTeisen);
  EXPECT_EQ(rules_.calls, std::vector<std::string>{"ceasefire 1 2 3"});
}

TEST_F(DefenceRequestModulesTest, ACeasefireNeverEndsAWarOlderThanTheLimit) {
  Threaten(w_.baseA, 4, 10000);
  struct Case {
    std::int32_t warMonths;
    bool proposed;
  };
  for (const Case c : {Case{23, true}, Case{24, false}, Case{0, false}}) {
    rules_.calls.clear();
    w_.Clan(1)->SetTeisenMonths(w_.Clan(2), 0);
    w_.Clan(2)->SetTeisenMonths(w_.Clan(1), 0);
    w_.Clan(2)->SetKousenMonths(w_.Clan(1), c.warMonths);
    Run(AiThinkBoueiTeisen);
    const std::vector<std::string> expected =
        c.proposed ? std::vector<std::string>{"ceasefire 1 2 3"} : std::vector<std::string>{};
    EXPECT_EQ(rules_.calls, expected) << c.warMonths << " months of war";
  }
}

TEST_F(DefenceRequestModulesTest, ACeasefireNeedsAHighAlertAndIsNotAskedOfAClanTheCorpsAttacks) {
  w_.Clan(2)->SetKousenMonths(w_.Clan(1), 5);
  Threaten(w_.baseA, 3, 10000);
  Run(AiThinkBoueiTeisen);
  EXPECT_TRUE(rules_.calls.empty()) << "alert 3";
  Threaten(w_.baseA, 4, 10000);
  CButai* attacker = w_.Unit(20, 1, w_.v[2], 3000, kOpCapture, w_.baseA);
  CEntityRef goal;
  goal.SetKyoten(w_.baseE);
  attacker->SetGoal(goal);
  Run(AiThinkBoueiTeisen);
  EXPECT_TRUE(rules_.calls.empty()) << "the corps attacks clan 2 itself";
  SetOperation(attacker, kOpRetreat);
  Run(AiThinkBoueiTeisen);
  EXPECT_EQ(rules_.calls, std::vector<std::string>{"ceasefire 1 2 3"});
}

TEST_F(DefenceRequestModulesTest, ACeasefireAsksThePlayersClanFirstWhenItAttacksToo) {
  // Clan 4 takes R, so that it is as strong as clan 1 (a player's clan is asked only then);
  // clans 2 and 4 both march on A.
  w_.Corps(1)->RemoveMemberBase(w_.baseR);
  w_.Clan(4)->AddGundan(w_.Corps(4), false);
  w_.baseR->SetGundan(w_.Corps(4));
  w_.Corps(4)->AddMemberBase(w_.baseR);
  CButai* second = w_.Unit(11, 4, w_.v[3], 9000, kOpCapture, nullptr);
  for (const std::int32_t c : {2, 4}) w_.Clan(c)->SetKousenMonths(w_.Clan(1), 5);
  Threaten(w_.baseA, 4, 12000);
  w_.analysis.threats[w_.baseA] = {enemy_, second};
  struct Case {
    bool clan4IsPlayer;
    const char* call;
  };
  // Among computer clans the lower id is asked; the player's clan comes before it (and is
  // asked whether he receives the envoy and agrees, both answered yes here).
  GetHeadlessPresentation().Clear();
  GetHeadlessPresentation().ScriptAnswer(16042, 1);
  GetHeadlessPresentation().ScriptAnswer(-103, 1);
  for (const Case c : {Case{false, "ceasefire 1 2 3"}, Case{true, "ceasefire 1 4 3"}}) {
    SCOPED_TRACE(c.clan4IsPlayer);
    w_.Clan(4)->SetPlayer(c.clan4IsPlayer);
    w_.world.GameState().PlayerGundan = c.clan4IsPlayer ? w_.Corps(4) : nullptr;
    for (const std::int32_t other : {2, 4}) {  // the last case's ceasefire is undone
      w_.Clan(1)->SetTeisenMonths(w_.Clan(other), 0);
      w_.Clan(other)->SetTeisenMonths(w_.Clan(1), 0);
    }
    rules_.calls.clear();
    Run(AiThinkBoueiTeisen);
    EXPECT_EQ(rules_.calls, std::vector<std::string>{c.call});
  }
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  GetHeadlessPresentation().Clear();
}

}  // namespace
