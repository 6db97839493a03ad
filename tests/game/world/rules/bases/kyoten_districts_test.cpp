// The districts of a newly established base (working districts, categories, levels and
// counts), the district totals and site models of a game's start, and the road layer
// drawn again.
#include "game/world/rules/bases/kyoten_districts.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how a base's districts are set up from runs of cells, and how the road layer is redrawn.
// The base tests lay out the districts with LayDistricts, run the district rules and read back
// categories, packed levels, counts and totals. The layout has to come first, since the rules work
// on the districts that have cells. Where a rule may draw, a recording presentation takes the
// place of the current one and is taken out again before it is destroyed.
struct DistrictCells {
  std::int16_t first;
  std::int16_t count;
};

// The base's districts 0..9 with the given cell runs (count 0: no cells).
void LayDistricts(CKyoten* base, const std::vector<DistrictCells>& runs) {
  // Starts at the full count, so a test can tell a recount from a rule that returned early.
  base->SetDistrictCount(CKyoten::kDistrictCount);
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    // The same base is laid out again for each case, so what the last case built has to go.
    // Districts past the end of the runs stay without cells.
    district.Reset(base, d);
    if (d < static_cast<std::int32_t>(runs.size())) {
      district.firstCell = runs[static_cast<std::size_t>(d)].first;
      district.cellCount = runs[static_cast<std::size_t>(d)].count;
    }
  }
  // Categories run from 0 to 2, so -1 marks a cell that no rule has assigned.
  for (std::int32_t i = 0; i < CKyoten::kCellCount; ++i) base->Cell(i).category = -1;
}

// The low 15 bits hold three levels of 5 bits each: category 0 in bits 0 to 4, category 1 in 5 to
// 9, category 2 in 10 to 14. The mask drops the higher bits, so other flags do not disturb a
// comparison.
std::int32_t Levels(const CKukaku& district) {
  return static_cast<std::int32_t>(district.flags & 0x7FFFu);
}

class KyotenDistrictsTest : public ::testing::Test {
 protected:
  KyotenDistrictsTest() {
    previous_ = SetSimPresentation(&ui_);
    base_ = world_.PlaceKyoten(5, &world_.Seiryoku(1));
  }
  // Runs before the members are destroyed, so no pointer to ui_ outlives it.
  ~KyotenDistrictsTest() override { SetSimPresentation(previous_); }

  fixtures::TestWorld world_;
  CRecordingPresentation ui_;
  ISimPresentation* previous_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(KyotenDistrictsTest, TheFirstDistrictsWithCellsBecomeTheWorkingDistricts) {
  // Packed the way Levels reads them; the & 31 cuts each parameter to the 5 bits it has, so a
  // large one cannot spill into its neighbour.
  const std::int32_t startLevels =
      (GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_NOUGYOU) & 31) |
      (GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SHOUGYOU) & 31) << 5 |
      (GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISHA) & 31) << 10;
  // Level 2 in each category: 2 + 64 + 2048 = 2114.
  constexpr std::int32_t kOtherLevels = 2 | 2 << 5 | 2 << 10;
  struct Case {
    const char* name;
    std::vector<DistrictCells> runs;
    // Category of each district's cells afterwards (-1 none), and which are built.
    std::vector<std::int32_t> categories;
    std::vector<bool> built;
    std::int32_t districtCount;
  };
  // Only districts 0 to 2 can become working districts, and they take the categories 1, 2, 0 in
  // turn. A district without cells uses up no turn: district 2 gets category 0 in the first case
  // but 2 in the second, where district 1 is empty. With cells in districts 3 and 4 alone, nothing
  // is built.
  const std::vector<Case> cases = {
      {"three working, two others",
       {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}},
       {1, 2, 0, -1, -1},
       {true, true, true, false, false},
       5},
      {"district 1 without cells",
       {{0, 4}, {0, 0}, {8, 4}, {12, 4}},
       {1, -1, 2, -1},
       {true, false, true, false},
       3},
      {"only districts 3 and 4",
       {{0, 0}, {0, 0}, {0, 0}, {12, 4}, {16, 4}},
       {-1, -1, -1, -1, -1},
       {false, false, false, false, false},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayDistricts(base_, c.runs);
    ResetKyotenDistricts(base_);
    for (std::size_t d = 0; d < c.categories.size(); ++d) {
      SCOPED_TRACE(d);
      const CKukaku& district = base_->District(static_cast<std::int32_t>(d));
      EXPECT_EQ(district.IsBuilt(), c.built[d]);
      // A district without cells has no first cell of its own to look up.
      if (district.cellCount > 0) {
        EXPECT_EQ(base_->Cell(district.firstCell).category, c.categories[d]);
        // The levels go by the district's index and not by whether it was built.
        EXPECT_EQ(Levels(district), d < 3 ? startLevels : kOtherLevels);
      }
    }
    // Counts the districts that have cells, built or not; in the second case these are 0, 2 and 3.
    EXPECT_EQ(base_->GetDistrictCount(), c.districtCount);
  }
}

TEST_F(KyotenDistrictsTest, CellsOutsideTheTableAreSkipped) {
  LayDistricts(base_, {{508, 8}});
  // The run would reach cell 515, past the table. Its cells inside the table still get their
  // category, and the district is built and counted as usual.
  ResetKyotenDistricts(base_);
  for (std::int32_t i = 508; i < CKyoten::kCellCount; ++i) EXPECT_EQ(base_->Cell(i).category, 1);
  EXPECT_TRUE(base_->District(0).IsBuilt());
  EXPECT_EQ(base_->GetDistrictCount(), 1);
}

TEST_F(KyotenDistrictsTest, ThePopulationLimitsTheOpenDistricts) {
  LayDistricts(base_, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}});
  base_->SetJinkou(0);
  ResetKyotenDistricts(base_);
  EXPECT_EQ(base_->GetDistrictCount(), 8);
  // The two counts are separate: all 8 districts have cells, but a population of 0 opens only 3.
  EXPECT_EQ(base_->GetOpenDistrictCount(), 3);
}

TEST_F(KyotenDistrictsTest, ABaseWithoutDistrictCellsAndANullBaseAreLeftAlone) {
  LayDistricts(base_, {});
  // A recount would bring this down to 0, as the next test shows, so an unchanged 3000 proves the
  // early return.
  base_->SetKokudakaMax(3000);
  ResetKyotenDistricts(base_);
  RefreshKyotenDistricts(base_);
  SetUpNewKyotenDistricts(nullptr);
  ResetKyotenDistricts(nullptr);
  InitKyotenDistrictFlags(nullptr);
  EXPECT_EQ(base_->GetDistrictCount(), CKyoten::kDistrictCount);
  EXPECT_EQ(base_->GetKokudakaMax(), 3000);
}

TEST_F(KyotenDistrictsTest, TheDistrictTotalsFollowTheBuiltDistricts) {
  LayDistricts(base_, {{0, 4}, {4, 4}});
  base_->SetKokudakaMax(3000);
  // Has to come before the refresh, which counts built districts only; district 1 has cells but
  // adds nothing.
  MarkDistrictBuilt(base_, 0, 1);
  RefreshKyotenDistricts(base_);
  const std::int32_t unit = GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI);
  // No built district has category 0, so the old 3000 is replaced by 0 and not kept.
  EXPECT_EQ(base_->GetKokudakaMax(), 0);
  EXPECT_EQ(base_->GetShougyouMax(),
            (base_->District(0).GetCapacityLevel(1) + 1) * unit * base_->District(0).cellCount);
}

TEST_F(KyotenDistrictsTest, ANewBaseStartsWithTheDevelopmentOfANewBranchCastle) {
  LayDistricts(base_, {{0, 40}, {40, 40}, {80, 40}});
  // Cleared so that the values checked below can only come from the setup.
  for (std::int32_t c = 0; c < 3; ++c) base_->SetDevelopment(c, 0);
  SetUpNewKyotenDistricts(base_);
  // The starting value is capped by the maximum that the districts allow, so the expectation takes
  // the smaller of the two.
  EXPECT_EQ(base_->GetKokudaka(),
            std::min(base_->GetKokudakaMax(),
                     GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA)));
  EXPECT_EQ(base_->GetShougyou(), std::min(base_->GetShougyouMax(),
                                           GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOUGYOU)));
  EXPECT_EQ(base_->GetHeishitsu(), std::min(base_->GetEffectiveHeishitsuMax(),
                                            GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISYA)));
  // With a maximum of 0 the comparisons above would hold for a base that got nothing; this rules
  // that out for the first value.
  EXPECT_GT(base_->GetKokudaka(), 0);
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(KyotenDistrictsTest, OnlyBuiltValidDistrictsOfAnActiveBaseShowTheirSite) {
  LayDistricts(base_, {{0, 4}, {4, 4}, {8, 0}});
  base_->District(0).SetBuilt(true);
  base_->District(2).SetBuilt(true);
  InitKyotenDistrictFlags(base_);
  // Being built and having cells are both needed: district 1 lacks the first, district 2 the
  // second.
  EXPECT_EQ(base_->District(0).specialShown, 1);
  EXPECT_EQ(base_->District(1).specialShown, 0);
  EXPECT_EQ(base_->District(2).specialShown, 0);

  // District 1 now meets both conditions, so only the inactive base can keep its site hidden.
  base_->District(1).SetBuilt(true);
  world_.SetInactive(base_);
  InitKyotenDistrictFlags(base_);
  EXPECT_EQ(base_->District(1).specialShown, 0);
}

TEST(KukakuMaxLevelTest, TheLargestOfTheThreeLevels) {
  struct Case {
    std::int32_t crops, crafts, conscripts, expected;
  };
  for (const Case& c :
       std::vector<Case>{{3, 7, 5, 7}, {0, 0, 0, 0}, {9, 1, 2, 9}, {1, 2, 31, 31}}) {
    CKukaku district;
    district.SetLevel(0, c.crops);
    district.SetLevel(1, c.crafts);
    district.SetLevel(2, c.conscripts);
    // The bonus must not count as a level: in the first case 3 + 17 = 20 would beat the expected
    // 7.
    district.SetBonus(0, 17);
    EXPECT_EQ(GetKukakuMaxLevel(district), c.expected);
  }
}

TEST(RoadDisplayTest, EveryRoadWithEndsOrClosedForGoodIsDrawnThenTheLayerCommits) {
  fixtures::TestWorld world;
  fixtures::MapDouble map{world};
  CRecordingPresentation ui;
  ISimPresentation* previous = SetSimPresentation(&ui);
  CMapGraphVertex* a = map.AddVertex(10, {0, 0}, "A");
  CMapGraphVertex* b = map.AddVertex(11, {100, 0}, "B");
  CKaidou* open = map.AddRoad(0, {50, 0}, a, b);
  open->SetGrade(3);
  CKaidou* closed = map.AddRoad(1, {50, 0}, a, b);
  closed->SetClosed();
  closed->SetGrade(4);
  // One end only: drawn because it is closed for good, without a grade.
  CKaidou* halfGone = world.World().GetKaidou(2);
  halfGone->ends[0] = world.World().GetMapNode(10);
  halfGone->SetClosedForGood(true);
  // One end only and not closed for good: not drawn.
  world.World().GetKaidou(3)->ends[0] = world.World().GetMapNode(10);

  RefreshRoadDisplay();
  // Put back before the checks, because a failed ASSERT leaves the test at once and would leave
  // the local ui installed after its end.
  SetSimPresentation(previous);

  // Three of the four roads: road 3 has one end and is not closed for good. The entries follow the
  // road index.
  ASSERT_EQ(ui.roadStates.size(), 3u);
  EXPECT_EQ(ui.roadStates[0].road, open);
  EXPECT_FALSE(ui.roadStates[0].closed);
  EXPECT_EQ(ui.roadStates[0].grade, 3);
  EXPECT_EQ(ui.roadStates[1].road, closed);
  EXPECT_TRUE(ui.roadStates[1].closed);
  EXPECT_EQ(ui.roadStates[1].grade, 4);
  EXPECT_EQ(ui.roadStates[2].road, halfGone);
  EXPECT_TRUE(ui.roadStates[2].closed);
  // -1 stands for no grade, unlike the closed road with both ends, which keeps its 4.
  EXPECT_EQ(ui.roadStates[2].grade, -1);
  EXPECT_EQ(ui.roadLayerCommits, 1);
}

}  // namespace
