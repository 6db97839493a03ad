// Fitting renovation designs to a base's cost limit, the date restamp at a scenario start
// and the sort orders of lists.
#include "game/world/turn/world_restamp.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seisaku.h"
#include "game/world/map/map_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

// Checks how renovation designs are fitted to a base, how dates are restamped at a scenario start,
// and how the list comparators order their entries. The fitting tests share a fixture in which
// base 30 belongs to clan 1 and takes its cost limit from one overridden parameter; a test changes
// designs or limit, runs the fit, and reads the slots back by design id. Ids run in blocks of
// eight per slot, the first of a block being the basic design. The restamp and sorting tests use
// no fixture class and set up what they need themselves.
class DesignFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every base's cost limit is the forced one; designs 8 x s + 1 cost 2, the basic ones 0.
    params_.Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3, 100);
    for (std::int32_t slot = 0; slot < 7; ++slot) Design(8 * slot + 1)->cost = 2;
    base_ = world_.PlaceKyoten(30, &world_.Seiryoku(1), true);
    base_->SetFlag(CKyoten::kFlagForcedCostMax, 1);
  }
  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  // Gives the design id, not the slot: slot 3 holding its basic design reads 24, and 25 with the
  // design that costs 2.
  std::int32_t Slot(std::int32_t slot) const { return base_->GetDesign(slot)->GetIndex(); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CKyoten* base_ = nullptr;
};

TEST_F(DesignFitTest, SlotsGiveUpTheirDesignsInOrderUntilTheCostFits) {
  struct FitCase {
    std::int32_t limit;
    std::array<bool, 7> basic;  // slots left with their basic design
  };
  // Seven designs at cost 2 make 14, which still fits a limit of 14. Limit 13 takes slot 4 alone
  // (cost 12), limit 9 also 3 and 6 (cost 8), limit 4 also 1 and 5 (cost 4), limit 3 also 0 (cost
  // 2), and limit 0 finally slot 2.
  const FitCase cases[] = {
      {14, {false, false, false, false, false, false, false}},
      {13, {false, false, false, false, true, false, false}},
      {9, {false, false, false, true, true, false, true}},
      {3, {true, true, false, true, true, true, true}},
      {4, {false, true, false, true, true, true, true}},
      {0, {true, true, true, true, true, true, true}},
  };
  for (const FitCase& c : cases) {
    // The fit replaces designs in place, so the slots are refilled for each case. Otherwise limit
    // 4 would start from the single costly design that limit 3 left, and would pass or fail for
    // the wrong reason.
    for (std::int32_t slot = 0; slot < 7; ++slot) base_->SetDesign(slot, Design(8 * slot + 1));
    params_.Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3, c.limit);
    FitKaishuuDesignsToCost(base_);
    for (std::int32_t slot = 0; slot < 7; ++slot)
      EXPECT_EQ(Slot(slot), c.basic[slot] ? 8 * slot : 8 * slot + 1)
          << "limit " << c.limit << " slot " << slot;
  }
}

TEST_F(DesignFitTest, SpecialKeepDesignsNeedAMainCastleOrAnUnflaggedNode) {
  // The limit of 100 from the set-up stays in force here. A refused keep design goes down by one
  // id, 28 to 27 and 26 to 25, and not to the slot's basic 24 as in the cost cases.
  base_->SetDesign(3, Design(28));
  FitKaishuuDesignsToCost(base_);
  EXPECT_EQ(Slot(3), 28) << "a main castle keeps it";
  world_.SetHonjou(base_, false);
  FitKaishuuDesignsToCost(base_);
  EXPECT_EQ(Slot(3), 27);

  // The base is still no main castle, yet it keeps 26 while node 77 lacks the flag; setting that
  // flag is the one change before the next fit lowers it.
  base_->SetDesign(3, Design(26));
  base_->SetNodeIndex(77);
  FitKaishuuDesignsToCost(base_);
  EXPECT_EQ(Slot(3), 26);
  world_.World().GetMapNode(77)->SetTerrainFlags(CMapNode::kKeepKind8Flag);
  FitKaishuuDesignsToCost(base_);
  EXPECT_EQ(Slot(3), 25);
}

TEST(WorldRestamp, EveryDatedRecordTakesTodayAndTheThinkQueueEmpties) {
  fixtures::TestWorld world;
  CGameState& state = world.StartGame(CGameDate().Set(1571, 4, 21, 6));
  const CGameDate old = CGameDate().Set(1560, 1, 1, 0);
  std::vector<CSeiryoku*> clans = {&world.Seiryoku(1), &world.Seiryoku(2)};
  world.SetSeiryokuInPlay(clans);
  for (CSeiryoku* clan : clans)
    for (std::int32_t n = 1; n <= 5; ++n) clan->SetDate(n, old);
  CSeiryoku& outside = world.Seiryoku(3);
  outside.SetDate(1, old);
  world.World().GetKyoten(0)->SetDate(old);
  world.World().GetKyoten(600)->SetDate(old);
  CGundan* corps = world.CorpsOf(clans[0]);
  // Filled beforehand so that the empty list at the end is the work of the restamp.
  state.GetCommandCandidates().corps.push_back(corps);

  RestampDatesToToday();
  const CGameDate& today = state.GetCurrentDate();
  for (CSeiryoku* clan : clans) {
    EXPECT_EQ(clan->GetDate(1).ToHours(), today.ToHours());
    EXPECT_EQ(clan->GetDate(2).ToHours(), today.ToHours());
    EXPECT_EQ(clan->GetDate(3).ToHours(), old.ToHours()) << "other dates stay";
  }
  EXPECT_EQ(outside.GetDate(1).ToHours(), old.ToHours()) << "a clan out of play";
  EXPECT_EQ(world.World().GetKyoten(0)->GetDate().ToHours(), today.ToHours());
  EXPECT_EQ(world.World().GetKyoten(600)->GetDate().ToHours(), today.ToHours());
  EXPECT_EQ(state.GetAiDate().ToHours(), today.ToHours());
  EXPECT_TRUE(state.GetCommandCandidates().corps.empty());
}

TEST(WorldSortOrders, ProvinceDisplayOrderIsARankingOfAllProvinces) {
  std::vector<std::int32_t> ranks;
  for (std::int32_t kuni = 0; kuni < 76; ++kuni) ranks.push_back(KuniDisplayOrder(kuni));
  // Sorted, the 76 ranks must equal 1 to 76, so no rank is missing or given twice. That leaves 0
  // free as the answer for an index outside 0 to 75.
  std::sort(ranks.begin(), ranks.end());
  std::vector<std::int32_t> all(76);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(ranks, all);
  EXPECT_EQ(KuniDisplayOrder(7), 3);
  EXPECT_EQ(KuniDisplayOrder(76), 0);
  EXPECT_EQ(KuniDisplayOrder(-1), 0);
}

TEST(WorldSortOrders, ListsSortByTheirKeys) {
  fixtures::TestWorld world;
  std::vector<CKyoten*> bases = {world.World().GetKyoten(3), world.World().GetKyoten(9),
                                 world.World().GetKyoten(5)};
  std::sort(bases.begin(), bases.end(), KyotenIdDescending);
  EXPECT_EQ(bases[0]->GetIndex(), 9);
  EXPECT_EQ(bases[2]->GetIndex(), 3);
  // std::sort needs a strict weak ordering: a comparator that is true for an element against
  // itself breaks its precondition.
  EXPECT_FALSE(KyotenIdDescending(bases[0], bases[0])) << "strict";

  // Provinces 0 (rank 1), 1 (rank 4) and 2 (rank 2).
  std::vector<CMapObject*> objects;
  for (std::int32_t i = 0; i < 3; ++i) {
    CKyoten* base = world.World().GetKyoten(20 + i);
    base->SetNodeIndex(20 + i);
    // The province order goes through the base's map node, so each base needs both a node index
    // and a province on that node.
    world.World().GetMapNode(20 + i)->SetKuni(world.World().GetKuni(i));
    objects.push_back(base);
  }
  std::sort(objects.begin(), objects.end(), MapObjectKuniOrderAscending);
  EXPECT_EQ(objects[0]->GetIndex(), 20);
  EXPECT_EQ(objects[1]->GetIndex(), 22);
  EXPECT_EQ(objects[2]->GetIndex(), 21);
  std::sort(objects.begin(), objects.end(), MapObjectKuniOrderDescending);
  EXPECT_EQ(objects[0]->GetIndex(), 21);

  GameMap<const CSeiryoku*, std::int32_t> values;
  values[&world.Seiryoku(4)] = 10;
  values[&world.Seiryoku(2)] = 30;
  values[&world.Seiryoku(7)] = 10;
  // Clan 7 stands before clan 4 although both have the value 10, so their final order has to come
  // from the comparator's tie rule; std::sort does not promise to keep equal entries in place.
  std::vector<CSeiryoku*> clans = {&world.Seiryoku(2), &world.Seiryoku(7), &world.Seiryoku(4),
                                   &world.Seiryoku(1)};
  std::sort(clans.begin(), clans.end(), SeiryokuValueAscending(values));
  EXPECT_EQ(clans[0]->GetIndex(), 1) << "absent counts 0";
  EXPECT_EQ(clans[1]->GetIndex(), 4) << "ties by id";
  EXPECT_EQ(clans[2]->GetIndex(), 7);
  EXPECT_EQ(clans[3]->GetIndex(), 2);
}

// Read as signed 16-bit numbers, 40000 would be -25536 and 65535 would be -1, and both would sort
// before 100.
TEST(WorldSortOrders, PoliciesSortByTheirUnsignedBaseCost) {
  CSeisaku cheap, dear, top;
  cheap.baseCost = 100;
  dear.baseCost = 40000;  // above the signed 16-bit range: still dearer
  top.baseCost = 65535;
  std::vector<CSeisaku*> policies = {&top, &cheap, &dear};
  std::sort(policies.begin(), policies.end(), SeisakuCostAscending);
  EXPECT_EQ(policies, (std::vector<CSeisaku*>{&cheap, &dear, &top}));
  EXPECT_FALSE(SeisakuCostAscending(&cheap, &cheap)) << "strict";
}

}  // namespace
