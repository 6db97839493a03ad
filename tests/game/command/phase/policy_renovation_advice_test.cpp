// The policy and renovation advice of the phase start on one base of the player's lord
// corps: each given once with its lines when the clan can act on it, and held back by the
// rules' edges (a policy already held, successors only as dear as the dearest design).
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/screens/phase_advice_world.h"
#include "fixtures/world/screens/strategy_scene_requests.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/phase/phase_start_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Clan 1 is the player's, its lord corps holding base 100 with an officer, gold and
// workers, and no delegation.
class PlayerBaseAdviceTest : public ::testing::Test {
 protected:
  PlayerBaseAdviceTest() {
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    world_.SetSeiryokuInPlay({clan_});
    base_ = world_.PlaceKyoten(100, clan_);
    base_->Residents(0)->push_back(&world_.Bushou(10));
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    clan_->SetPlayer(true);
    clan_->AddGundan(corps_, false);
    world_.GameState().PlayerGundan = corps_;
    corps_->SetGold(100000);
    corps_->SetFreeWorkers(100);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
  }

  std::vector<std::int32_t> Lines() const { return ui_.msgIds; }

  // The renovation advice speaks only in the strategy scene.
  fixtures::StrategySceneRequests scenes_;
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation ui_;
  fixtures::ParamOverride params_;
  fixtures::UnreadHelpPages help_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

// Policy 0 can be adopted: the clan's population is above the border, its innovation inside
// the policy's window, the policy costs nothing.
class PolicyAdviceTest : public PlayerBaseAdviceTest {
 protected:
  PolicyAdviceTest() {
    world_.GameState().ElapsedMonths = 6;
    fixtures::MakePolicyAdoptable(world_, params_, *clan_, *base_);
  }
};

TEST_F(PolicyAdviceTest, IsGivenOnceWithTheClansStance) {
  ASSERT_GT(SumBaseValueEx(corps_, -1, false), 0);
  struct Case {
    std::int32_t innovation;
    std::int32_t stanceLine;
  };
  for (const Case& c : {Case{700, 16867}, Case{500, 16868}, Case{299, 16869}}) {
    SCOPED_TRACE(c.innovation);
    world_.GameState().SetFlagBit(4, false);
    ui_.msgIds.clear();
    ui_.helpPages.clear();
    help_.ClearAll();
    clan_->SetInnovation(c.innovation);
    ASSERT_GT(ListAdoptableSeisaku(clan_, nullptr, false, false, false), 0);
    AdvisePolicy(corps_);
    EXPECT_EQ(Lines(), (std::vector<std::int32_t>{16866, c.stanceLine, 16870}));
    EXPECT_EQ(ui_.helpPages, (std::vector<std::int32_t>{6}));
    EXPECT_TRUE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kPolicy));
    AdvisePolicy(corps_);
    EXPECT_EQ(Lines().size(), 3u);
  }
}

TEST_F(PolicyAdviceTest, NothingBeforeTheSixthMonthWithAPolicyOrBelowTheBalanceBorder) {
  struct Case {
    const char* name;
    std::int32_t months;
    bool holdsPolicy;
    bool lowBalance;
  };
  for (const Case& c : {Case{"fifth month", 5, false, false}, Case{"holds one", 6, true, false},
                        Case{"balance at the border", 6, false, true}}) {
    SCOPED_TRACE(c.name);
    world_.GameState().ElapsedMonths = c.months;
    clan_->SetPolicyAdopted(1, c.holdsPolicy);
    params_.Set(ParamId::JYOGEN_H07_SEISAKU_KINSEN_BORDER_0,
                c.lowBalance ? SumBaseValueEx(corps_, -1, false) : 0);
    AdvisePolicy(corps_);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kPolicy));
  }
}

// Slot 1 holds the plain design 8 (no gold), which designs 9 (100 gold) and 10 (200 gold, the
// dearest) follow.
class RenovationAdviceTest : public PlayerBaseAdviceTest {
 protected:
  RenovationAdviceTest() {
    world_.GameState().ElapsedMonths = 7;
    // No other design costs gold: design 10 is the dearest.
    for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id)
      if (CKaishuuDesign* other = world_.World().GetKaishuuDesign(id)) other->goldCost = 0;
    Design(8, 1, 0, -1);
    Design(9, 2, 100, 8);
    Design(10, 2, 200, 8);
    base_->SetDesign(1, world_.World().GetKaishuuDesign(8));
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 10)
        .Set(ParamId::ALGO_H07_KENSETSU_KIN, 1000);
  }

  CKaishuuDesign* Design(std::int32_t id, std::int32_t grade, std::int32_t gold,
                         std::int32_t predecessor) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    std::strcpy(design->name, "Part");
    design->category = 1;
    design->designClass = static_cast<std::int8_t>(grade);
    design->goldCost = static_cast<std::int16_t>(gold);
    design->cost = 1;
    design->nextDesign = predecessor;
    return design;
  }
};

TEST_F(RenovationAdviceTest, IsGivenOnceForTheBaseWithACheaperSuccessor) {
  GameList<CKyoten*> sites;
  std::int32_t affordable = 1;
  ASSERT_EQ(ListKaishuuKyoten(sites, corps_, &affordable, false, true), 1);
  AdviseRenovation(corps_);
  EXPECT_EQ(Lines(), (std::vector<std::int32_t>{16917, 16918, 16919}));
  EXPECT_EQ(ui_.helpPages, (std::vector<std::int32_t>{61}));
  EXPECT_TRUE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kRenovation));
  AdviseRenovation(corps_);
  EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(RenovationAdviceTest, NothingWhenEverySuccessorCostsTheMostOrBeforeTheSeventhMonth) {
  struct Case {
    const char* name;
    std::int32_t months;
    std::int32_t cheaperGold;
    std::int32_t workers;
  };
  for (const Case& c : {Case{"as dear as the dearest", 7, 200, 100},
                        Case{"sixth month", 6, 100, 100}, Case{"workers short", 7, 100, 9}}) {
    SCOPED_TRACE(c.name);
    world_.GameState().ElapsedMonths = c.months;
    world_.World().GetKaishuuDesign(9)->goldCost = static_cast<std::int16_t>(c.cheaperGold);
    corps_->SetFreeWorkers(c.workers);
    AdviseRenovation(corps_);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kRenovation));
  }
}

}  // namespace
