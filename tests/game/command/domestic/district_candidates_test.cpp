// District change, expansion and repair candidates: their refusals and their lists; the
// expansion advice over the same list.
#include "game/command/domestic/district_candidates.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/advice/advice_conditions.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::string DistrictMsg(std::int32_t id) { return "msg " + std::to_string(id); }

class DistrictCandidatesTest : public ::testing::Test {
 public:
  DistrictCandidatesTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    base_ = PlaceStaffedBase(100, 10);
    corps_ = base_->GetGundan();
    corps_->SetGold(1000);
    // Delegation of every kind of work switched off unless a test switches it on.
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
  }

  CKyoten* PlaceStaffedBase(std::int32_t id, std::int32_t officer) {
    CKyoten* base = world_.PlaceKyoten(id, &world_.Seiryoku(1));
    base->Residents(0)->push_back(&world_.Bushou(officer));
    base->GetGundan()->AddMemberBase(base);
    return base;
  }

  // Districts 0..n-1 of the given site categories and built flags; district i borders
  // the districts listed in its adjacency.
  void LayOut(CKyoten* base, const std::vector<fixtures::TownDistrictDesc>& districts) {
    fixtures::LayOutTown(*base, districts, {0, 0}, 8, 64);
  }

  // A running order of the kind at the base, with the district as its first target.
  void AddOrder(CKyoten* base, CMeirei* order, CKukaku* target) {
    if (target != nullptr) {
      CEntityRef ref;
      ref.SetKukaku(target);
      order->AddTarget(ref);
    }
    base->StayingOrders().push_back(order);
    orders_.emplace_back(order);
  }

  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  std::vector<std::unique_ptr<CMeirei>> orders_;
};

TEST_F(DistrictCandidatesTest, AChangeNeedsTwoBuiltDistrictsOfOneSiteCategory) {
  // One built district of each category: nothing to change.
  LayOut(base_, {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}, {4, 0, 0, false}});
  std::string reason;
  EXPECT_FALSE(CanHenkouKyoten(base_, &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgNoSiteTwice));
  reason.clear();
  EXPECT_EQ(ListHenkouKukaku(base_, &reason, nullptr), 0);
  // The last reason met is the unbuilt district 3.
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgNotBuilt));
  reason.clear();
  EXPECT_FALSE(CanHenkouKukaku(&base_->District(0), &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgLastOfItsSite));

  // Two agricultural districts: either can change, the others cannot.
  LayOut(base_, {{4, 0, 0, true}, {4, 1, 0, true}, {4, 0, 0, true}});
  reason.clear();
  EXPECT_TRUE(CanHenkouKyoten(base_, &reason));
  EXPECT_EQ(reason, "");
  GameList<CKukaku*> list;
  EXPECT_EQ(ListHenkouKukaku(base_, nullptr, &list), 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.front(), &base_->District(0));
  EXPECT_EQ(list.back(), &base_->District(2));

  // No built district at all.
  LayOut(base_, {{4, 0, 0, false}, {4, 1, 0, false}});
  reason.clear();
  EXPECT_FALSE(CanHenkouKyoten(base_, &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgNothingToChange));
}

TEST_F(DistrictCandidatesTest, RunningOrdersBlockChangesOfTheBaseAndOfTheDistrict) {
  LayOut(base_, {{4, 0, 0, true}, {4, 0, 0, true}, {4, 1, 0, true}});
  // A construction in district 0 refuses that district only.
  AddOrder(base_, new CMeireiKenchiku(), &base_->District(0));
  std::string reason;
  EXPECT_FALSE(CanHenkouKukaku(&base_->District(0), &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgConstructionRunning));
  EXPECT_TRUE(CanHenkouKukaku(&base_->District(1), nullptr));
  // A change anywhere in the base refuses the base.
  AddOrder(base_, new CMeireiHenkou(), &base_->District(2));
  reason.clear();
  EXPECT_FALSE(CanHenkouKyoten(base_, &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgChangeRunning));
  // A district without a base, and an inactive base, are refused without a reason.
  CKukaku loose;
  reason.clear();
  EXPECT_FALSE(CanHenkouKukaku(&loose, &reason));
  EXPECT_FALSE(CanHenkouKukaku(nullptr, &reason));
  world_.SetInactive(base_);
  EXPECT_FALSE(CanHenkouKyoten(base_, &reason));
  EXPECT_EQ(reason, "");
}

TEST_F(DistrictCandidatesTest, ExpansionRefusalsInOrder) {
  struct ExpansionCase {
    const char* what;
    void (*setUp)(DistrictCandidatesTest&);
    std::int32_t gold;
    bool allowed;
    std::int32_t msg;  // 0: no reason written
  };
  // The base test hands its buffer to every position test, so a passing base still carries
  // the reason of the last position refused: the built district 1 (19245).
  constexpr std::int32_t kPassingReason = district_candidates::kMsgAlreadyBuilt;
  const ExpansionCase cases[] = {
      {"allowed", [](DistrictCandidatesTest&) {}, 500, true, kPassingReason},
      {"inactive", [](DistrictCandidatesTest& t) { t.world_.SetInactive(t.base_); }, 0, false, 0},
      {"delegated while the expansion flag is set",
       [](DistrictCandidatesTest& t) {
         t.base_->SetFlag(kKyotenDelegatedBit, 1);
         t.world_.GameState().SetDelegationSetting(delegation_category::kExpansion, 1);
       },
       0, false, kMsgKyotenDelegated},
      {"delegated while only another flag is set",
       [](DistrictCandidatesTest& t) {
         t.base_->SetFlag(kKyotenDelegatedBit, 1);
         t.world_.GameState().SetDelegationSetting(delegation_category::kRepair, 1);
       },
       0, true, kPassingReason},
      {"every slot built", [](DistrictCandidatesTest& t) { t.base_->SetDistrictCount(2); }, 0,
       false, district_candidates::kMsgSlotsFull},
      {"allowance used", [](DistrictCandidatesTest& t) { t.base_->SetOpenDistrictCount(2); }, 0,
       false, district_candidates::kMsgAllowanceUsed},
      {"expansion running elsewhere",
       [](DistrictCandidatesTest& t) {
         t.AddOrder(t.base_, new CMeireiKakuchou(), &t.base_->District(3));
       },
       0, false, district_candidates::kMsgExpansionRunning},
      {"in an engagement",
       [](DistrictCandidatesTest& t) { t.services_.kaisenBases.insert(t.base_); }, 0, false, 17313},
      {"gold short", [](DistrictCandidatesTest&) {}, 1001, false, 17317},
      {"no position next to a built district",
       [](DistrictCandidatesTest& t) {
         t.base_->District(2).adjacentDistricts = 0b1000;
         t.base_->District(3).adjacentDistricts = 0b0100;
       },
       0, false, district_candidates::kMsgNoBuiltNeighbour},
  };
  for (const ExpansionCase& c : cases) {
    // Districts 0 and 1 built, 2 and 3 open; 2 borders 1 and 3, 3 borders 0 and 2.
    LayOut(base_, {{4, 0, 0, true}, {4, 1, 0, true}, {4, 0, 0, false}, {4, 2, 0, false}});
    base_->District(2).adjacentDistricts = 0b1010;
    base_->District(3).adjacentDistricts = 0b0101;
    c.setUp(*this);
    std::string reason;
    EXPECT_EQ(CanKakuchouKyoten(base_, c.gold, &reason, false, true), c.allowed) << c.what;
    EXPECT_EQ(reason, c.msg == 0 ? std::string() : DistrictMsg(c.msg)) << c.what;
    // Back to the healthy base.
    world_.SetActive(base_);
    base_->SetFlag(kKyotenDelegatedBit, 0);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    base_->StayingOrders().clear();
    services_.kaisenBases.clear();
  }
}

TEST_F(DistrictCandidatesTest, TheDelegationRuleOfTheComputerAndOfThePlayer) {
  LayOut(base_, {{4, 0, 0, true}, {4, 0, 0, false}});
  base_->District(1).adjacentDistricts = 0b1;
  world_.GameState().SetDelegationSetting(delegation_category::kExpansion, 1);
  // The AI working for the player takes only delegated bases; a computer clan any base.
  std::string reason;
  EXPECT_FALSE(CanKakuchouKyoten(base_, 0, &reason, false, false));
  EXPECT_EQ(reason, "");
  EXPECT_TRUE(CanKakuchouKyoten(base_, 0, nullptr, true, false));
  base_->SetFlag(kKyotenDelegatedBit, 1);
  EXPECT_TRUE(CanKakuchouKyoten(base_, 0, nullptr, false, false));
  EXPECT_FALSE(CanKakuchouKyoten(base_, 0, &reason, false, true));
  EXPECT_EQ(reason, DistrictMsg(kMsgKyotenDelegated));
  // The corps list is the player's: the delegated base is left out while the flag is set.
  EXPECT_EQ(ListKakuchouKyoten(corps_, nullptr), 0);
  world_.GameState().SetDelegationSetting(delegation_category::kExpansion, 0);
  EXPECT_EQ(ListKakuchouKyoten(corps_, nullptr), 1);
}

TEST_F(DistrictCandidatesTest, ExpansionPositionsBorderABuiltOpenDistrict) {
  LayOut(base_, {{4, 0, 0, true}, {4, 0, 0, false}, {4, 1, 0, false}, {4, 2, 0, true}});
  base_->District(1).adjacentDistricts = 0b0001;  // next to built district 0
  base_->District(2).adjacentDistricts = 0b0010;  // next to unbuilt district 1 only
  std::string reason;
  EXPECT_TRUE(CanKakuchouKukaku(&base_->District(1), &reason));
  EXPECT_FALSE(CanKakuchouKukaku(&base_->District(2), &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgNoBuiltNeighbour));
  reason.clear();
  EXPECT_FALSE(CanKakuchouKukaku(&base_->District(0), &reason));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgAlreadyBuilt));
  GameList<CKukaku*> list;
  EXPECT_EQ(ListKakuchouKukaku(base_, nullptr, &list), 1);
  EXPECT_EQ(list.front(), &base_->District(1));
  // A neighbour at a closed index does not count; nor is a closed position offered.
  base_->District(2).adjacentDistricts = 0b1000;
  EXPECT_TRUE(CanKakuchouKukaku(&base_->District(2), nullptr));
  base_->SetDistrictCount(3);
  EXPECT_FALSE(CanKakuchouKukaku(&base_->District(2), nullptr));
  base_->SetDistrictCount(2);
  EXPECT_FALSE(CanKakuchouKukaku(&base_->District(2), nullptr));
}

// The advisor's expansion advice asks the same list, and the command's gold and workers.
TEST_F(DistrictCandidatesTest, TheExpansionAdviceNeedsABaseTheCommandsGoldAndItsWorkers) {
  LayOut(base_, {{4, 0, 0, true}, {4, 0, 0, false}});
  base_->District(1).adjacentDistricts = 0b1;
  world_.GameState().SetPlayerKyoten(base_);
  const std::int32_t cost = GetParam(ParamId::KAKUCHOU_COMMAND_COST);
  const std::int32_t workers = GetParam(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND);
  corps_->SetGold(cost);
  corps_->SetFreeWorkers(workers);
  AdviceRound round;
  EXPECT_EQ(advice_condition::AdviseExpansion(round), 15844);
  corps_->SetGold(cost - 1);
  EXPECT_EQ(advice_condition::AdviseExpansion(round), 0) << "too poor";
  corps_->SetGold(cost);
  corps_->SetFreeWorkers(workers - 1);
  EXPECT_EQ(advice_condition::AdviseExpansion(round), 0) << "too few workers";
  corps_->SetFreeWorkers(workers);
  base_->SetOpenDistrictCount(1);
  EXPECT_EQ(advice_condition::AdviseExpansion(round), 0) << "the base's allowance used";
}

TEST_F(DistrictCandidatesTest, ExpansionBasesOfACorpsInMemberOrder) {
  CKyoten* second = PlaceStaffedBase(101, 11);
  CKyoten* third = PlaceStaffedBase(102, 12);
  ASSERT_EQ(second->GetGundan(), corps_);
  for (CKyoten* base : {base_, second, third}) {
    LayOut(base, {{4, 0, 0, true}, {4, 0, 0, false}});
    base->District(1).adjacentDistricts = 0b1;
  }
  // The second base's allowance is used; the third runs an expansion.
  second->SetOpenDistrictCount(1);
  AddOrder(third, new CMeireiKakuchou(), nullptr);
  GameList<CKyoten*> list;
  EXPECT_EQ(ListKakuchouKyoten(corps_, &list), 1);
  EXPECT_EQ(list.front(), base_);
  third->StayingOrders().clear();
  list.clear();
  EXPECT_EQ(ListKakuchouKyoten(corps_, &list), 2);
  EXPECT_EQ(list.back(), third);
  EXPECT_EQ(ListKakuchouKyoten(nullptr, &list), 0);
}

// The durability is the main building's; the base's own field stands at the maximum.
TEST_F(DistrictCandidatesTest, RepairNeedsDurabilityBelowTheMaximum) {
  const std::int32_t maximum = CalcMaxTaikyuu(base_);
  ASSERT_GT(maximum, 1);
  base_->SetTaikyuu(maximum);
  base_->GetMainBuilding()->SetTaikyuuQuiet(maximum);
  std::string reason;
  EXPECT_FALSE(CanShuufukuKyoten(base_, &reason, false, true));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgFullDurability));
  EXPECT_EQ(ListShuufukuKyoten(corps_, nullptr), 0);
  base_->GetMainBuilding()->SetTaikyuuQuiet(maximum - 1);
  reason.clear();
  EXPECT_TRUE(CanShuufukuKyoten(base_, &reason, false, true));
  EXPECT_EQ(reason, "");
  GameList<CKyoten*> list;
  EXPECT_EQ(ListShuufukuKyoten(corps_, &list), 1);
  EXPECT_EQ(list.front(), base_);
  // A running repair refuses a second one.
  AddOrder(base_, new CMeireiShuufuku(), nullptr);
  EXPECT_FALSE(CanShuufukuKyoten(base_, &reason, true, true));
  EXPECT_EQ(reason, DistrictMsg(district_candidates::kMsgRepairRunning));
  EXPECT_EQ(ListShuufukuKyoten(corps_, nullptr), 0);
  base_->StayingOrders().clear();
  // Delegated with the repair flag set: refused to the player, left out of the list.
  base_->SetFlag(kKyotenDelegatedBit, 1);
  world_.GameState().SetDelegationSetting(delegation_category::kRepair, 1);
  reason.clear();
  EXPECT_FALSE(CanShuufukuKyoten(base_, &reason, false, true));
  EXPECT_EQ(reason, DistrictMsg(kMsgKyotenDelegated));
  EXPECT_EQ(ListShuufukuKyoten(corps_, nullptr), 0);
  // The availability test's own refusal comes last.
  world_.GameState().SetDelegationSetting(delegation_category::kRepair, 0);
  services_.kaisenBases.insert(base_);
  reason.clear();
  EXPECT_FALSE(CanShuufukuKyoten(base_, &reason, false, true));
  EXPECT_EQ(reason, DistrictMsg(17313));
}

}  // namespace
