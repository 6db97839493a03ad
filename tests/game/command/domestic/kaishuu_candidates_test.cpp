// Renovation candidates: the design list of a slot, the slot and base tests, the cost fit.
#include "game/command/domestic/kaishuu_candidates.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A plan of the base edit dialog: its designs, values and a cost test by a cost cap.
class KaishuuPlanDouble final : public IKaishuuEditPlan {
 public:
  CKaishuuDesign* GetDesign(std::int32_t slot) const override { return designs[slot]; }
  std::int32_t GetDevelopment(std::int32_t i) const override { return development[i]; }
  bool FitsCost(const CKaishuuDesign* design) const override {
    return design->GetCost() <= costCap;
  }

  CKaishuuDesign* designs[7] = {};
  std::int32_t development[3] = {};
  std::int32_t costCap = 100;
};

class KaishuuCandidatesTest : public ::testing::Test {
 public:
  KaishuuCandidatesTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    base_->Residents(0)->push_back(&world_.Bushou(10));
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    corps_->SetGold(1000);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    maxCost_ = CKyoten::GetMaxCost(base_, false);
    // Slot 1: plain design 8 (grade 1) installed; designs 9 and 10 follow it.
    Design(8, 1, 1, 10, 1, -1);
    Design(9, 1, 2, 100, 1, 8);
    Design(10, 1, 2, 200, 1, 8);
    base_->SetDesign(1, Design(8));
  }

  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  CKaishuuDesign* Design(std::int32_t id, std::int32_t slot, std::int32_t grade, std::int32_t gold,
                         std::int32_t cost, std::int32_t predecessor) {
    CKaishuuDesign* design = Design(id);
    std::strcpy(design->name, "Part");
    design->category = static_cast<std::int8_t>(slot);
    design->designClass = static_cast<std::int8_t>(grade);
    design->goldCost = static_cast<std::int16_t>(gold);
    design->cost = static_cast<std::int8_t>(cost);
    design->nextDesign = predecessor;
    return design;
  }

  std::vector<std::int32_t> Candidates(std::int32_t slot, std::int32_t* affordable = nullptr,
                                       const IKaishuuEditPlan* plan = nullptr) {
    GameList<CKaishuuDesign*> list;
    const std::int32_t n = BuildKaishuuCandidates(list, base_, slot, affordable, plan);
    std::vector<std::int32_t> ids;
    for (const CKaishuuDesign* design : list) ids.push_back(design->GetIndex());
    EXPECT_EQ(n, static_cast<std::int32_t>(ids.size()));
    return ids;
  }

  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  std::int32_t maxCost_ = 0;
  std::vector<std::unique_ptr<CMeirei>> orders_;
};

TEST_F(KaishuuCandidatesTest, SuccessorsOfTheInstalledDesignInIdOrder) {
  EXPECT_EQ(Candidates(1), (std::vector<std::int32_t>{9, 10}));
  GameList<CKaishuuDesign*> successors;
  EXPECT_EQ(CollectKaishuuSuccessors(successors, Design(8)), 2);
  // Another slot takes none of them.
  EXPECT_EQ(Candidates(2), std::vector<std::int32_t>{});
}

TEST_F(KaishuuCandidatesTest, GoldEqualToTheCostIsNotAffordable) {
  struct GoldCase {
    std::int32_t gold;
    std::vector<std::int32_t> ids;
    std::int32_t affordable;
  };
  const GoldCase cases[] = {
      {201, {9, 10}, 1},
      {200, {9}, 1},  // the dear design met after an affordable one leaves the flag at 1
      {101, {9}, 1},
      {100, {}, 0},  // the flag falls to 0 while the list is empty
      {0, {}, 0},
  };
  for (const GoldCase& c : cases) {
    corps_->SetGold(c.gold);
    std::int32_t affordable = -5;
    EXPECT_EQ(Candidates(1, &affordable), c.ids) << c.gold;
    EXPECT_EQ(affordable, c.affordable) << c.gold;
  }
  // A dear design before an affordable one: the later append sets the flag again.
  Design(9)->goldCost = 500;
  Design(10)->goldCost = 50;
  std::int32_t affordable = -5;
  corps_->SetGold(100);
  EXPECT_EQ(Candidates(1, &affordable), std::vector<std::int32_t>{10});
  EXPECT_EQ(affordable, 1);
}

TEST_F(KaishuuCandidatesTest, TheTutorialOffersDesign17Alone) {
  world_.SetTutorialRunning(true);
  std::int32_t affordable = -5;
  for (std::int32_t slot = 0; slot < 7; ++slot)
    EXPECT_EQ(Candidates(slot, &affordable), std::vector<std::int32_t>{17}) << slot;
  EXPECT_EQ(affordable, -5);
}

TEST_F(KaishuuCandidatesTest, PlainGradeAndPlannedDesignsSkipTheOtherTests) {
  // Design 9 installed (grade 2): the plain design 8 comes back even beyond the cost cap,
  // while design 11, its successor, does not fit.
  Design(11, 1, 3, 100, static_cast<std::int8_t>(maxCost_ + 1), 9);
  Design(8)->cost = static_cast<std::int8_t>(maxCost_ + 1);
  base_->SetDesign(1, Design(9));
  EXPECT_EQ(Candidates(1), std::vector<std::int32_t>{8});
  // Not when the corps cannot pay it.
  corps_->SetGold(10);
  EXPECT_EQ(Candidates(1), std::vector<std::int32_t>{});
  corps_->SetGold(1000);
  // A planned design is offered again, and no new successor while it is planned.
  Design(11)->cost = 1;
  Design(12, 1, 3, 100, 1, 9);
  base_->SetPlannedDesign(1, Design(12), 0);
  EXPECT_EQ(Candidates(1), (std::vector<std::int32_t>{8, 12}));
  // Slot 6: only design 48 serves as the plain option; another grade-1 design of slot 6
  // goes through the successor tests.
  Design(40, 6, 1, 10, 1, -1);
  Design(48, 6, 1, 10, 1, 40);
  Design(49, 6, 2, 10, 1, -1);
  base_->SetDesign(6, Design(49));
  EXPECT_EQ(Candidates(6), std::vector<std::int32_t>{48});
  base_->SetDesign(6, nullptr);
  // Without an installed design the designs without a predecessor are the successors.
  EXPECT_EQ(Candidates(6), (std::vector<std::int32_t>{40, 49}));
}

TEST_F(KaishuuCandidatesTest, RequirementsOfADesign) {
  struct RequirementCase {
    const char* what;
    void (*setUp)(KaishuuCandidatesTest&, CKaishuuDesign&);
    bool offered;
  };
  const RequirementCase cases[] = {
      {"no minimum", [](KaishuuCandidatesTest&, CKaishuuDesign& d) { d.extraValues[0] = -1; },
       true},
      {"minimum equal to the value",
       [](KaishuuCandidatesTest& t, CKaishuuDesign& d) {
         t.base_->SetDevelopment(1, 0);
         d.extraValues[1] = static_cast<std::int16_t>(t.base_->GetDevelopment(1));
       },
       true},
      {"minimum above the value",
       [](KaishuuCandidatesTest& t, CKaishuuDesign& d) {
         d.extraValues[2] = static_cast<std::int16_t>(t.base_->GetDevelopment(2) + 1);
       },
       false},
      {"unlock 8 missing", [](KaishuuCandidatesTest&, CKaishuuDesign& d) { d.flags = 1; }, false},
      {"unlock 8 held",
       [](KaishuuCandidatesTest& t, CKaishuuDesign& d) {
         d.flags = 1;
         t.world_.Seiryoku(1).SetPolicyGate1(true);
       },
       true},
      {"unlock 9 missing", [](KaishuuCandidatesTest&, CKaishuuDesign& d) { d.flags = 2; }, false},
      {"slot 2 must hold design 18 or 19",
       [](KaishuuCandidatesTest&, CKaishuuDesign& d) { d.flags = 1u << 6; }, false},
      {"slot 2 holds design 19",
       [](KaishuuCandidatesTest& t, CKaishuuDesign& d) {
         d.flags = 1u << 6;
         t.base_->SetDesign(2, t.Design(19, 2, 2, 10, 1, -1));
       },
       true},
      {"slot 2 graded above 1 is required",
       [](KaishuuCandidatesTest& t, CKaishuuDesign& d) {
         d.flags = 1u << 7;
         t.base_->SetDesign(2, t.Design(16, 2, 1, 10, 1, -1));
       },
       false},
      {"a cost beyond the allowance",
       [](KaishuuCandidatesTest& t, CKaishuuDesign& d) {
         d.cost = static_cast<std::int8_t>(t.maxCost_ + 1);
       },
       false},
      {"district kinds: both required, one missing",
       [](KaishuuCandidatesTest&, CKaishuuDesign& d) {
         d.requirementKind[0] = 12;
         d.requirementValue[0] = 1;
         d.requirementKind[1] = 13;
         d.requirementValue[1] = 0;
       },
       false},
      {"district kinds: only one named is not tested",
       [](KaishuuCandidatesTest&, CKaishuuDesign& d) {
         d.requirementKind[0] = 12;
         d.requirementValue[0] = 1;
       },
       true},
  };
  for (const RequirementCase& c : cases) {
    CKaishuuDesign* design = Design(9, 1, 2, 100, 1, 8);
    c.setUp(*this, *design);
    const std::vector<std::int32_t> ids = Candidates(1);
    EXPECT_EQ(!ids.empty() && ids.front() == 9, c.offered) << c.what;
    // Back to the plain design and base.
    design->Reset();
    Design(9, 1, 2, 100, 1, 8);
    world_.Seiryoku(1).SetPolicyGate1(false);
    base_->SetDesign(2, nullptr);
  }
}

TEST_F(KaishuuCandidatesTest, APlanStandsForTheBaseAndIgnoresGold) {
  KaishuuPlanDouble plan;
  plan.designs[1] = Design(9);
  corps_->SetGold(0);
  // Every design of the slot's category but the plan's own is a successor; 8 is the plain
  // option of a grade-2 design.
  EXPECT_EQ(Candidates(1, nullptr, &plan), (std::vector<std::int32_t>{8, 10}));
  plan.costCap = 0;
  EXPECT_EQ(Candidates(1, nullptr, &plan), std::vector<std::int32_t>{8});
  plan.costCap = 100;
  Design(10)->extraValues[0] = 50;
  plan.development[0] = 49;
  EXPECT_EQ(Candidates(1, nullptr, &plan), std::vector<std::int32_t>{8});
  plan.development[0] = 50;
  EXPECT_EQ(Candidates(1, nullptr, &plan), (std::vector<std::int32_t>{8, 10}));
}

TEST_F(KaishuuCandidatesTest, SlotAndBaseTests) {
  EXPECT_TRUE(CanKaishuuSlot(base_, 1, nullptr, false, true));
  EXPECT_FALSE(CanKaishuuSlot(base_, 2, nullptr, false, true));
  // A running renovation of slot 1 refuses slot 1, not slot 3.
  Design(24, 3, 1, 10, 1, -1);
  Design(25, 3, 2, 10, 1, 24);
  base_->SetDesign(3, Design(24));
  base_->SetPlannedDesign(1, Design(9), 0);
  auto* order = new CMeireiKaishuu();
  order->SetPart(1);
  orders_.emplace_back(order);
  base_->StayingOrders().push_back(order);
  EXPECT_FALSE(CanKaishuuSlot(base_, 1, nullptr, false, true));
  EXPECT_TRUE(CanKaishuuSlot(base_, 3, nullptr, false, true));
  // The order's part decides, not the pending design: an order on part 3 frees slot 1.
  order->SetPart(3);
  EXPECT_TRUE(CanKaishuuSlot(base_, 1, nullptr, false, true));
  order->SetPart(1);
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListKaishuuKyoten(bases, corps_, nullptr, false, true), 1);
  EXPECT_EQ(bases.front(), base_);
  base_->StayingOrders().clear();
  base_->SetPlannedDesign(1, nullptr, 0);
  // A slot at the final grade is done, whatever it offers.
  Design(26, 3, 7, 10, 1, 24);
  base_->SetDesign(3, Design(26));
  Design(27, 3, 2, 10, 1, 26);
  EXPECT_FALSE(CanKaishuuSlot(base_, 3, nullptr, false, true));
  // Delegated with the renovation flag set: refused to the player, taken by the AI.
  base_->SetFlag(kKyotenDelegatedBit, 1);
  world_.GameState().SetDelegationSetting(delegation_category::kRenovation, 1);
  EXPECT_FALSE(CanKaishuuSlot(base_, 1, nullptr, false, true));
  EXPECT_TRUE(CanKaishuuSlot(base_, 1, nullptr, false, false));
}

TEST_F(KaishuuCandidatesTest, TheBaseListReportsWhenOnlyDearDesignsRemain) {
  corps_->SetGold(50);
  GameList<CKyoten*> bases;
  std::int32_t affordable = 1;
  EXPECT_EQ(ListKaishuuKyoten(bases, corps_, &affordable, true, false), 0);
  EXPECT_EQ(affordable, 0);
  corps_->SetGold(1000);
  affordable = 1;
  EXPECT_EQ(ListKaishuuKyoten(bases, corps_, &affordable, true, false), 1);
  EXPECT_EQ(affordable, 1);
  EXPECT_EQ(ListKaishuuKyoten(bases, nullptr, &affordable, true, false), 0);
}

TEST_F(KaishuuCandidatesTest, CostFitCountsTheReplacedDesignAndThePlannedCosts) {
  Design(8)->cost = 3;
  Design(9)->cost = static_cast<std::int8_t>(maxCost_);
  // Replacing design 8 frees its 3 points.
  EXPECT_TRUE(FitsKaishuuCost(base_, Design(9)));
  Design(9)->cost = static_cast<std::int8_t>(maxCost_ + 1);
  EXPECT_FALSE(FitsKaishuuCost(base_, Design(9)));
  EXPECT_FALSE(FitsKaishuuCost(base_, nullptr));
  EXPECT_FALSE(FitsKaishuuCost(nullptr, Design(9)));
}

}  // namespace
