// The monthly clan update: the adopted policies come into force and their effects are
// rebuilt from scratch, the units of the clan recompute their values when policies were
// adopted or in force, the player alone pays for them, the harvest effect accumulates, and
// a policy set that decides the game starts the ending once.
#include "game/world/rules/clans/monthly_clan_update.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MonthlyClanUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    CGameDate today;
    today.Set(1570, 6, 1, 0);
    world_.StartGame(today);
    world_.GameState().PlayMode = 2;
    clan_ = &world_.Seiryoku(3);
    world_.SetSeiryokuInPlay({clan_});
    GetKinLedger().Clear();
    GetHeadlessPresentation().Clear();
    GetHeadlessSceneRequests().requests.clear();
  }
  void TearDown() override { GetKinLedger().Clear(); }
  CSeisaku* Policy(std::int32_t id, std::int32_t cost, std::int32_t effect, std::int32_t value) {
    CSeisaku* policy = world_.Record<CSeisaku>(id);
    std::strcpy(policy->name, "policy");
    policy->baseCost = static_cast<std::uint16_t>(cost);
    policy->effect[effect] = static_cast<std::int8_t>(value);
    return policy;
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
};

TEST_F(MonthlyClanUpdateTest, AdoptedPoliciesComeIntoForceAndRebuildTheEffects) {
  Policy(3, 100, 5, 4)->effect[3] = 2;
  Policy(7, 50, 5, -1);
  Policy(10, 10, 5, 20);
  clan_->SetPolicyAdopted(3, true);
  clan_->SetPolicyAdopted(7, true);
  clan_->SetPolicyInForce(10, true);  // dropped from the plan during the month
  clan_->AddEffect(9, 30);            // an effect of last month
  clan_->SetHarvestByte(5);
  clan_->SetSmallValue1(4);  // the recorded main-castle count
  MonthlyClanUpdate(clan_);
  EXPECT_TRUE(clan_->IsPolicyInForce(3));
  EXPECT_TRUE(clan_->IsPolicyInForce(7));
  EXPECT_FALSE(clan_->IsPolicyInForce(10));
  EXPECT_TRUE(clan_->IsPolicyAdopted(3));  // the plan carries over
  EXPECT_EQ(clan_->GetEffect(5), 3);
  EXPECT_EQ(clan_->GetEffect(3), 2);
  EXPECT_EQ(clan_->GetEffect(9), 0);
  EXPECT_EQ(clan_->GetHarvestByte(), 7);
  // The harvest accumulates in its own byte: the main-castle count stays.
  EXPECT_EQ(clan_->GetSmallValue1(), 4);
  EXPECT_EQ(GetKinLedger().GetCategory(1, false), 0);  // a computer clan pays no ledger entry
}

TEST_F(MonthlyClanUpdateTest, ThePlayerBooksThePoliciesCost) {
  clan_->SetPlayer(true);
  Policy(3, 100, 5, 4);
  Policy(7, 50, 5, -1);
  clan_->SetPolicyAdopted(3, true);
  clan_->SetPolicyAdopted(7, true);
  MonthlyClanUpdate(clan_);
  EXPECT_EQ(GetKinLedger().GetCategory(1, false), 150);
}

TEST_F(MonthlyClanUpdateTest, AClanWithoutPoliciesEndsWithNoEffects) {
  clan_->AddEffect(5, 12);
  MonthlyClanUpdate(clan_);
  for (std::int32_t n = 0; n < CSeiryoku::kEffectCount; ++n) EXPECT_EQ(clan_->GetEffect(n), 0);
}

// A unit raised from a base of the clan's corps, led by two officers who each hold a trait
// worth 30 percent of march speed, one of them with an activated trait that keeps the unit
// turning in place. Its values are stale: modifier -5, no trait flags.
TEST_F(MonthlyClanUpdateTest, TheUnitsRecomputeTheirValuesWhenPoliciesWereAdoptedOrInForce) {
  CGundan* corps = world_.CorpsOf(clan_);
  clan_->AddGundan(corps, false);
  CKyoten* base = world_.PlaceKyoten(40, clan_);
  corps->AddMemberBase(base);
  CButai* unit = world_.PlaceButai(5, clan_);
  CEntityRef home;
  home.SetKyoten(base);
  unit->SetHome(home);
  base->AddButai(unit);
  CTokusei* march = world_.Record<CTokusei>(40);
  world_.MakeTokuseiValid(march);
  march->values[6] = 30;
  CTokusei* turning = world_.Record<CTokusei>(41);
  world_.MakeTokuseiValid(turning);
  turning->values[11] = 1;
  for (const std::int32_t id : {200, 201}) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetTokusei(40, 1);
    unit->Officers().push_back(officer);
  }
  world_.Bushou(201).tempTokusei[turning] = 3;
  Policy(3, 0, 5, 1);
  struct Case {
    const char* name;
    bool adopted;
    bool inForce;
    std::int16_t modifier;  // after the update
    bool turnOnly;
  };
  const Case cases[] = {
      {"a policy adopted", true, false, 50, true},  // 30 + 30, at most 50
      {"a policy dropped from the plan", false, true, 50, true},
      {"no policy at all", false, false, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clan_->SetPolicyAdopted(3, c.adopted);
    clan_->SetPolicyInForce(3, c.inForce);
    unit->SetMarchModifier(-5);
    unit->SetFlags(unit->GetFlags() & ~CButai::kFlagTurnOnly);
    MonthlyClanUpdate(clan_);
    EXPECT_EQ(unit->GetMarchModifier(), c.modifier);
    EXPECT_EQ(unit->HasFlags(CButai::kFlagTurnOnly), c.turnOnly);
  }
}

TEST_F(MonthlyClanUpdateTest, AnEffectThatDecidesTheGameStartsTheEndingOnce) {
  Policy(40, 0, 36, 1)->effect[3] = 9;
  clan_->SetPolicyAdopted(40, true);
  clan_->SetHarvestByte(5);
  MonthlyClanUpdate(clan_);
  EXPECT_TRUE(world_.GameState().IsEndingRunning());
  EXPECT_EQ(clan_->GetHarvestByte(), 5);  // no harvest or loyalty update that month
  const std::size_t proclamations = GetHeadlessPresentation().eventMessages.size();
  EXPECT_EQ(proclamations, 1u);
  MonthlyClanUpdate(clan_);
  EXPECT_EQ(GetHeadlessPresentation().eventMessages.size(), proclamations);
}

}  // namespace
