// The renovation planner: how many bases a corps renovates in its turn, the design an
// interior base of a computer clan takes back, and the recommendation lists.
#include "game/ai/plan/renovation_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The quota is castles over divisor, raised to the minimum and capped by the candidates. 5 / 2
// gives 2; 1 / 2 gives 0 and is raised to 1; 8 / 2 gives 4 and is cut to the 3 candidates. With no
// castles a computer clan gets 0, but a player still gets 1.
TEST(KaishuuTurnQuotaTest, MainCastlesOverTheDivisorAtLeastTheMinimum) {
  fixtures::ParamOverride params;
  params.Set(ParamId::ALGO_H07ZV_KAISHUU_ASHIKIRI_BUNBO, 2)
      .Set(ParamId::ALGO_H07ZV_KAISHUU_ASHIKIRI_MIN, 1);
  struct Case {
    std::int32_t castles;
    bool player;
    std::int32_t candidates;
    std::int32_t quota;
  };
  const Case cases[] = {
      {5, false, 9, 2}, {1, false, 9, 1}, {0, false, 9, 0}, {0, true, 9, 1}, {8, false, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KaishuuTurnQuota(c.castles, c.player, c.candidates), c.quota) << c.castles;
  // Changed only after the loop, because the rows above count on a divisor of 2.
  params.Set(ParamId::ALGO_H07ZV_KAISHUU_ASHIKIRI_BUNBO, 0);
  EXPECT_EQ(KaishuuTurnQuota(5, false, 9), 5);  // a divisor below 2 counts as 1
}

class RenovationPlannerTest : public ::testing::Test {
 public:
  // Gives the corps ample gold and workers, so that the choice of design and not the means decides
  // a test. The officer is tied to the base from both sides, by his location and by the resident
  // list, and to the corps as well.
  RenovationPlannerTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    officer_ = &world_.Bushou(10);
    officer_->SetLocationKyoten(base_);
    officer_->SetStatus(BushouStatus::General);
    base_->Residents(0)->push_back(officer_);
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    officer_->SetGundan(corps_);
    corps_->SetGold(100000);
    corps_->SetFreeWorkers(100);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 0)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 0);
    // Slot 1 offers designs 9 and 10 after its plain design 8; part 3 holds design 20 of
    // level 2, whose plain design 24 is offered nowhere.
    Design(8, 1, 1, 10, 1, -1);
    Design(9, 1, 2, 100, 1, 8);
    Design(10, 1, 2, 200, 1, 8);
    Design(20, 3, 2, 100, 1, 24);
    Design(24, 3, 1, 10, 1, -1);
    // Holding design 8 is what opens designs 9 and 10 in slot 1, as both name it as their
    // predecessor.
    base_->SetDesign(1, Design(8));
  }

  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  // Fills in the world's own record and returns it, so the one-argument overload later finds the
  // same object. Gold must fit 16 signed bits and cost 8, or the casts would change the values.
  CKaishuuDesign* Design(std::int32_t id, std::int32_t slot, std::int32_t grade, std::int32_t gold,
                         std::int32_t cost, std::int32_t predecessor) {
    CKaishuuDesign* design = Design(id);
    std::strcpy(design->name, "Part");
    design->category = static_cast<std::int8_t>(slot);
    design->designClass = static_cast<std::int8_t>(grade);
    design->goldCost = static_cast<std::int16_t>(gold);
    design->cost = static_cast<std::int8_t>(cost);
    // Holds the id of the plainer design this one builds on: 9 and 10 hold 8, 20 holds 24, and -1
    // means none.
    design->nextDesign = predecessor;
    return design;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenRuleServicesDouble services_;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  CBushou* officer_ = nullptr;
};

// Design 20 in part 3 changes the answer although slot 1 still offers 9 and 10: going back to its
// plain design 24 comes before any upgrade.
TEST_F(RenovationPlannerTest, AnInteriorComputerBaseWithALevel2Part3TakesDesign24) {
  // Otherwise the interior preference of equal levels: design 10 before design 9.
  EXPECT_EQ(ChooseKaishuuDesign(corps_, base_, 1, 0)->GetIndex(), 10);
  base_->SetDesign(3, Design(20));
  EXPECT_EQ(ChooseKaishuuDesign(corps_, base_, 1, 0), Design(24));
}

// The null entry put in beforehand must be gone afterwards, which shows that the list is cleared
// before it is filled. Bases and designs run in parallel, one entry each for the corps' single
// base.
TEST_F(RenovationPlannerTest, TheRecommendationListsFollowTheIssueOrder) {
  base_->SetDesign(3, Design(20));
  GameList<CKyoten*> bases;
  GameList<CKaishuuDesign*> designs;
  bases.push_back(nullptr);
  AiPlanKaishuu(corps_, &bases, &designs, true, 1, 0);
  ASSERT_EQ(bases.size(), 1u);
  EXPECT_EQ(bases.front(), base_);
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_EQ(designs.front(), Design(24));
}

// Even a refused call empties the list it was given, so no stale recommendation remains; base_ is
// put in first to prove it. The design list may be null.
TEST_F(RenovationPlannerTest, NothingForANullOrClanlessCorps) {
  GameList<CKyoten*> bases;
  bases.push_back(base_);
  AiPlanKaishuu(nullptr, &bases, nullptr, true, 1, 0);
  EXPECT_TRUE(bases.empty());
  AiPlanKaishuu(world_.Record<CGundan>(45), &bases, nullptr, true, 1, 0);
  EXPECT_TRUE(bases.empty());
}

}  // namespace
