// The town cells: visible levels, the thresholds of the sync, the cell choice (the grid
// version against the plain reference on random towns), trial mode and the deferral.
#include "game/world/bases/kyoten_cells.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class KyotenCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected levels in this fixture assume a unit of 100: a cell then shows a model from 300
    // on, so 350 and 400 are visible while 200 and 250 are not. The random-town test sets its own
    // value every round.
    params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 100);
    base_ = world_.World().GetKyoten(30);
  }

  // One built kokudaka district of n cells at level 18 (cell maximum 1,900).
  void OneDistrict(std::int32_t n) {
    // Cells lie row by row, four to a row and 64 apart: cell i stands at (1000 + i % 4 * 64, 1000
    // + i / 4 * 64), which puts cell 7 at (1192, 1064). Tests that name a cell by its place depend
    // on this.
    fixtures::LayOutTown(*base_, {{n, 0, 18, true}}, {1000, 1000}, 4, 64);
  }

  // rfind with start 0 can match only at the first character, so this tests for a prefix instead
  // of searching the whole text.
  std::int32_t CountCalls(const std::string& prefix) const {
    return static_cast<std::int32_t>(
        std::count_if(display_.Calls().begin(), display_.Calls().end(),
                      [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::TownDisplayDouble display_;
  CKyoten* base_ = nullptr;
};

TEST(KyotenCellLevelTest, LevelsFollowTheStageTable) {
  struct Case {
    std::int32_t value;
    std::int32_t level;
  };
  // Neighbouring values pin the exact bounds: 299 and 300, 499 and 500, 1299 and 1300. A negative
  // value counts as level 0, and 9999 stays at the highest level listed.
  for (const Case& c :
       {Case{0, 0}, Case{199, 0}, Case{299, 0}, Case{300, 1}, Case{499, 1}, Case{500, 2},
        Case{700, 4}, Case{1000, 5}, Case{1299, 5}, Case{1300, 6}, Case{9999, 6}, Case{-50, 0}})
    EXPECT_EQ(CellLevelOf(c.value, 100), c.level) << c.value;
}

// The difference is the stock minus the sum of the cells. Below 300 in either direction it is left
// standing, unless the call is forced or the stock is at 0 or at its maximum.
TEST_F(KyotenCellsTest, SmallDifferencesWaitUnlessForcedOrAtTheEnds) {
  struct Case {
    std::int32_t cellsBefore;
    std::int32_t value;
    std::int32_t maximum;
    bool force;
    bool placed;
  };
  const Case cases[] = {
      {0, 250, 5000, false, false},    // +250: waits
      {0, 250, 250, false, true},      // +250 at the maximum
      {0, 250, 5000, true, true},      // forced
      {0, 300, 5000, false, true},     // +300
      {600, 301, 5000, false, false},  // -299: waits
      {600, 300, 5000, false, true},   // -300
      {200, 0, 5000, false, true},     // value at 0
  };
  for (const Case& c : cases) {
    OneDistrict(8);
    base_->SetKokudakaMax(c.maximum);
    // Cell 0 alone holds the starting sum, so the other seven must be empty after the layout or
    // the row would begin with another difference.
    base_->Cell(0).value = static_cast<std::int16_t>(c.cellsBefore);
    base_->SetKokudaka(c.value);
    EXPECT_EQ(SyncCellsToStock(base_, 0, nullptr, nullptr, c.force), c.placed)
        << c.cellsBefore << " -> " << c.value;
    EXPECT_EQ(SumCellValues(base_, 0), c.placed ? c.value : c.cellsBefore);
  }
}

TEST_F(KyotenCellsTest, GrowthFillsEmptyPlotsNearestTheNodeFirst) {
  OneDistrict(8);
  sources_.SetNodeMapPoint(base_->GetNodeIndex(), {1000 + 3 * 64, 1000 + 64});  // cell 7
  // One cell holds at most 1,900, so 2,250 needs a second one. Its share of 350 reaches level 1,
  // which is why two models are created.
  base_->SetKokudaka(1900 + 350);
  // -2 is not a result these tests expect from a sync, so an output left unwritten can be told
  // from district 0 and from the -1 of trial mode.
  std::int32_t district = -2;
  ASSERT_TRUE(SyncCellsToStock(base_, 0, nullptr, &district, false));
  EXPECT_EQ(district, 0);
  EXPECT_EQ(base_->Cell(7).value, 1900);
  // The rest goes to an empty neighbour of the visible plot: cells 3 and 6 tie in fill,
  // neighbourhood and distance to the node; (0, 0) is nearer to 6.
  EXPECT_EQ(base_->Cell(6).value, 350);
  EXPECT_EQ(base_->Cell(3).value, 0);
  EXPECT_EQ(CountCalls("create"), 2);
  EXPECT_EQ(CountCalls("view"), 1);
}

TEST_F(KyotenCellsTest, ShrinkingEmptiesTheFirstFilledCells) {
  OneDistrict(4);
  for (std::int32_t i = 0; i < 4; ++i) base_->Cell(i).value = 500;
  base_->SetKokudaka(700);
  // The cells hold 2,000 and must give up 1,300, taken in index order: 500 from cell 0, 500 from
  // cell 1 and 300 from cell 2. Cell 3 is not reached.
  ASSERT_TRUE(SyncCellsToStock(base_, 0, nullptr, nullptr, false));
  EXPECT_EQ(base_->Cell(0).value, 0);
  EXPECT_EQ(base_->Cell(1).value, 0);
  EXPECT_EQ(base_->Cell(2).value, 200);
  EXPECT_EQ(base_->Cell(3).value, 500);
  EXPECT_EQ(CountCalls("remove"), 3);  // two emptied, one dropped to level 0
}

TEST_F(KyotenCellsTest, AFullTownStopsWithThePartialResult) {
  fixtures::LayOutTown(*base_, {{2, 0, 0, true}}, {0, 0}, 4, 64);  // maximum 100 a cell
  base_->SetKokudakaMax(5000);
  base_->SetKokudaka(500);
  std::int32_t district = -2;
  // False does not mean that nothing happened: the two cells keep the 2 x 100 they took, while 300
  // of the stock found no room. The district output is left unwritten.
  EXPECT_FALSE(SyncCellsToStock(base_, 0, nullptr, &district, true));
  EXPECT_EQ(SumCellValues(base_, 0), 200);
  EXPECT_EQ(district, -2);
  EXPECT_EQ(CountCalls("view"), 0);
}

TEST_F(KyotenCellsTest, TrialModeListsTheCellsAndTouchesNoDisplay) {
  OneDistrict(6);
  base_->SetKokudaka(2500);
  // Passing a list is what selects trial mode, and the chosen cells are written to it. 2,500 needs
  // 1,900 + 600, hence two entries.
  std::vector<CKyotenCell*> trial;
  std::int32_t district = -2;
  ASSERT_TRUE(SyncCellsToStock(base_, 0, &trial, &district, false));
  EXPECT_EQ(trial.size(), 2u);
  EXPECT_EQ(district, -1);
  EXPECT_EQ(CountCalls("create"), 0);
}

TEST_F(KyotenCellsTest, CategoryRequestsWaitOnceWhileTheDisplayDefers) {
  OneDistrict(6);
  base_->SetKokudaka(2500);
  display_.SetDeferring(true);
  // While the display defers, the sync refuses and queues a request for the base and category. The
  // second refusal finds the same request waiting and adds no other.
  EXPECT_FALSE(SyncCellsToStock(base_, 0, nullptr, nullptr, false));
  EXPECT_FALSE(SyncCellsToStock(base_, 0, nullptr, nullptr, false));
  ASSERT_EQ(DeferredCategoryRequests().Requests().size(), 1u);
  // The base id stands in the upper 16 bits, above the category: 30 * 65536 + 0 = 1,966,080.
  EXPECT_EQ(DeferredCategoryRequests().Requests()[0], 30u * 65536u);
  // Deferring has to end before the flush, since the flush syncs again and would be refused like
  // the two calls above.
  display_.SetDeferring(false);
  world_.PlaceKyoten(30, &world_.Seiryoku(1));
  FlushDeferredCategories();
  EXPECT_TRUE(DeferredCategoryRequests().Requests().empty());
  EXPECT_EQ(SumCellValues(base_, 0), 2500);
}

TEST_F(KyotenCellsTest, AddDevelopmentClampsAndSyncs) {
  OneDistrict(8);
  base_->SetKokudakaMax(1000);
  // 5,000 is cut to the maximum of 1,000, and the negative call below is cut at 0. At either end
  // the sync needs no minimum difference.
  AddDevelopment(5000, 0, 0, base_);
  EXPECT_EQ(base_->GetKokudaka(), 1000);
  EXPECT_EQ(SumCellValues(base_, 0), 1000);
  AddDevelopment(-5000, 0, 0, base_);
  EXPECT_EQ(SumCellValues(base_, 0), 0);
  AddDevelopment(1, 1, 1, nullptr);
}

TEST_F(KyotenCellsTest, ClampingCutsCellsAndValuesToTheNewMaxima) {
  fixtures::LayOutTown(*base_, {{3, 0, 4, true}}, {0, 0}, 4, 64);  // 500 a cell
  for (std::int32_t i = 0; i < 3; ++i) base_->Cell(i).value = 500;
  base_->SetKokudaka(1500);
  base_->District(0).SetLevel(0, 1);  // 200 a cell now
  // The recompute has to come before the clamp, which cuts to the maxima it finds. At level 1 each
  // cell goes from 500 to 200, and the stock follows to 3 x 200 = 600.
  RecomputeDistrictCapacities(base_);
  ClampCellsToCapacity(base_);
  EXPECT_EQ(base_->Cell(0).value, 200);
  EXPECT_EQ(base_->GetKokudaka(), 600);
  EXPECT_EQ(SumCellValues(base_, 0), 600);
}

TEST_F(KyotenCellsTest, RebuildingTheDisplayRedrawsTheVisibleCellsAndFacilities) {
  CKyoten* base = world_.PlaceKyoten(40, &world_.Seiryoku(2));
  fixtures::LayOutTown(*base, {{4, 0, 5, true}, {3, 1, 5, false}}, {0, 0}, 4, 64);
  base->Cell(1).value = 400;
  base->Cell(2).value = 250;  // level 0: no model
  std::strcpy(world_.World().GetShisetsu(20)->Name, "Market");
  base->District(1).facility.kind = 20;
  base->District(1).facility.state = 2;
  RebuildTownDisplay(base);
  EXPECT_TRUE(display_.Calls().empty()) << "no layout entry: no town to rebuild";
  world_.World().GetTownLayouts()->Obtain(TownNodeOf(base)).blocks.resize(2);
  // Read after the rebuild that did nothing, so the comparison covers just the second one. A
  // change in the number of draws would shift the world's later random results.
  const std::uint32_t before = GetRandomState();
  RebuildTownDisplay(base);
  // One filler draw per cell of the two districts, on the world's side.
  std::uint32_t expectedState = before;
  for (std::int32_t i = 0; i < 7; ++i) RandomNextKeyed(&expectedState);
  EXPECT_EQ(GetRandomState(), expectedState);
  std::vector<std::string> calls = display_.Calls();
  std::erase_if(calls, [](const std::string& call) { return call.rfind("fillers", 0) == 0; });
  // The release goes first, then the styles district by district, then the one visible cell, then
  // the facility. Cell 2 gets no create call, and the facility is placed although its district is
  // not built.
  const std::vector<std::string> expected = {
      "release",  "style 2 0",       "cells style 2 100 0", "style 0 1", "cells style 0 100 1",
      "create 1", "place facility 1"};
  EXPECT_EQ(calls, expected);
}

TEST_F(KyotenCellsTest, ApplyingTheLayoutRestoresCellsAndMovesAMainCastlesStrayAnchors) {
  // The grid is not named again, but it must stay in scope to the end: ApplyTownLayout is not
  // handed the cell size of 2.5.
  const fixtures::TownTerrainGridDouble grid({0.0f, 0.0f, 2.5f, 2.5f});
  CKyoten* base = world_.PlaceKyoten(40, &world_.Seiryoku(2));
  ASSERT_TRUE(base->IsHonjou());
  STownLayoutEntry& entry = world_.World().GetTownLayouts()->Obtain(TownNodeOf(base));
  entry.cells = {{640, 704, 30, 2}};
  STownDistrictBlock block;
  // A square of 2.5 world units (one spatial cell) at world (25, 25): spatial cells 10..11.
  block.outline = {{25.0f, 25.0f}, {27.5f, 25.0f}, {27.5f, 27.5f}, {25.0f, 27.5f}};
  // 26 world units are 26 x 12.8 = 332.8 map units, cut to 332 in specialX. The angle below, half
  // a turn, becomes 90, so one rotation step is two degrees.
  block.anchorB = {26.0f, 26.0f};
  block.angleB = 3.14159265f;
  entry.blocks = {block, block};
  CKukaku& stray = base->District(0);
  // Outline points count 16 to a map unit: 5120 / 16 = 320 map units, and 320 / 12.8 = 25 world
  // units. It is the same square as in the block.
  stray.outline[0] = {5120, 5120};  // outline units: world (25, 25)
  stray.outline[1] = {5632, 5120};
  stray.outline[2] = {5632, 5632};
  stray.outline[3] = {5120, 5632};
  stray.outlineCount = 4;
  stray.facility.modelX = 0;  // spatial cell (0, 0): outside the town
  CKukaku& inside = base->District(1);
  // 330 also differs from 336, where the centroid of the same square lies, so moving an anchor
  // that already stands inside the town would show.
  inside.facility.modelX = 330;  // spatial cell (10, 10)
  inside.facility.modelY = 330;
  inside.facility.modelRotation = 7;
  // A district without an outline stands nowhere in the town: its anchor stays as it is.
  CKukaku& unused = base->District(2);
  ASSERT_EQ(unused.outlineCount, 0);
  unused.facility.modelRotation = 5;
  base->Cell(0).category = 1;
  ApplyTownLayout(base);
  EXPECT_EQ(base->Cell(0).x, 640);
  EXPECT_EQ(base->Cell(0).y, 704);
  EXPECT_EQ(base->Cell(0).plotA, 30);
  EXPECT_EQ(base->Cell(0).plotB, 2);
  EXPECT_EQ(base->Cell(0).category, 1) << "the class stays";
  EXPECT_EQ(inside.specialX, 332);
  EXPECT_EQ(inside.specialRotation, 90);
  // The area centroid of the square, world (26.25, 26.25), in map units.
  EXPECT_EQ(stray.facility.modelX, 336);
  EXPECT_EQ(stray.facility.modelY, 336);
  EXPECT_LT(stray.facility.modelRotation, 180);
  EXPECT_EQ(inside.facility.modelX, 330);
  EXPECT_EQ(inside.facility.modelRotation, 7);
  EXPECT_EQ(unused.facility.modelX, 0);
  EXPECT_EQ(unused.facility.modelRotation, 5);
  EXPECT_EQ(display_.Calls().front(), "rebuild town");
}

// The grid choice equals the reference on random towns: the same cells with the same
// values after every sync, and the same result.
TEST_F(KyotenCellsTest, GridChoiceEqualsTheReferenceOnRandomTowns) {
  std::mt19937 rng(20261217);
  CKyoten& twin = *world_.World().GetKyoten(31);
  std::int32_t successes = 0;
  for (std::int32_t round = 0; round < 1000; ++round) {
    params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, std::uniform_int_distribution<>(1, 60)(rng));
    base_->Reset();
    fixtures::MakeRandomTown(*base_, rng, {2000, 3000});
    sources_.SetNodeMapPoint(base_->GetNodeIndex(),
                             {std::uniform_int_distribution<>(1500, 3000)(rng), 3200});
    // The castle point only matters for ties at the node point.
    if (round % 3 == 0) {
      CKyoten* castle = world_.PlaceKyoten(40, &world_.Seiryoku(1));
      castle->SetNodeIndex(5);
      sources_.SetProvinceMainCastle(39, castle);
      sources_.SetNodeMapPoint(5, {2100, 2900});
    } else {
      sources_.SetProvinceMainCastle(39, nullptr);
    }
    // The twin copies the town and its values.
    twin.Reset();
    for (std::int32_t i = 0; i < CKyoten::kCellCount; ++i) twin.Cell(i) = base_->Cell(i);
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      // Only the district fields listed here reach the twin. If the cell choice comes to read
      // another one, copy it too, or the two bases would differ for a reason unrelated to the
      // chooser.
      twin.District(d).firstCell = base_->District(d).firstCell;
      twin.District(d).cellCount = base_->District(d).cellCount;
      twin.District(d).flags = base_->District(d).flags;
    }
    twin.SetDistrictCount(base_->GetDistrictCount());
    for (std::int32_t c = 0; c < 4; ++c) twin.SetCellCount(c, base_->GetCellCount(c));
    for (std::int32_t c = 0; c < 3; ++c) twin.SetDevelopment(c, base_->GetDevelopment(c));
    twin.SetKokudakaMax(base_->GetKokudakaMax());
    twin.SetShougyouMax(base_->GetShougyouMax());
    twin.SetHeishitsuMax(base_->GetHeishitsuMax());
    twin.SetNodeIndex(base_->GetNodeIndex());

    for (std::int32_t c = 0; c < 3; ++c) {
      const bool force = round % 2 == 0;
      const bool fast = SyncCellsToStock(base_, c, nullptr, nullptr, force);
      fixtures::ReferenceCellChooser reference;
      const bool plain = SyncCellsToStockWith(&twin, c, nullptr, nullptr, force, reference);
      ASSERT_EQ(fast, plain) << "round " << round << " category " << c;
      // All cells are compared, not just those of category c, so a value written to a foreign cell
      // is caught as well.
      for (std::int32_t i = 0; i < CKyoten::kCellCount; ++i)
        ASSERT_EQ(base_->Cell(i).value, twin.Cell(i).value) << "round " << round << " cell " << i;
      // The sum is checked only after success, because a refused sync may leave the difference
      // standing or stop with part of it placed.
      if (fast) {
        ++successes;
        EXPECT_EQ(SumCellValues(base_, c), base_->GetDevelopment(c));
      }
    }
  }
  // The random towns exercise successful syncs, not only refusals.
  EXPECT_GT(successes, 500);
}

TEST_F(KyotenCellsTest, TheNearestCellToTheCameraTargetLiesInATownHoldingIt) {
  // The view is shared beyond this test, so it is cleared here and again at the end to leave no
  // camera target behind.
  CRecordingMapView& view = GetHeadlessMapView();
  view.Clear();
  EXPECT_EQ(FindNearestCell(false, 0, nullptr).cell, nullptr);  // no camera target
  view.hasCameraTarget = true;
  // A world unit is 12.8 map units: 500 x 12.8 = 6,400 and 1,000 x 12.8 = 12,800. The third
  // component, not the second, gives the map's y.
  view.cameraTarget = {500.0f, 0.0f, 1000.0f, 1.0f};  // map point (6400, 12800)
  CKyoten* a = world_.PlaceKyoten(40, &world_.Seiryoku(2));
  CKyoten* b = world_.PlaceKyoten(41, &world_.Seiryoku(2));
  auto cell = [](CKyoten* base, std::int32_t i, std::int32_t x, std::int32_t y, std::int8_t c) {
    base->Cell(i).x = static_cast<std::uint16_t>(x);
    base->Cell(i).y = static_cast<std::uint16_t>(y);
    base->Cell(i).category = c;
  };
  // Only cells 0 to 2 are in use; cell 3 lies exactly on the target and would win if the count
  // were ignored. The numbers noted below are squared distances, as 10 x 10 = 100.
  a->SetCellCount(0, 3);
  cell(a, 0, 6410, 12800, 0);  // 100
  cell(a, 1, 6400, 12790, 1);  // 100, later in the table: not nearer
  cell(a, 2, 6417, 12800, 0);  // 289
  cell(a, 3, 6400, 12800, 0);  // not in use
  b->SetCellCount(1, 1);
  cell(b, 0, 6403, 12801, 1);  // 10
  // Terrain cells of 64 map units: the towns span map units (5952, 11968)..(7040, 13056).
  const fixtures::TownTerrainGridDouble grid({0.0f, 0.0f, 5.0f, 5.0f});
  auto setBounds = [this](CKyoten* base, TownCellBounds bounds) {
    world_.World().GetTownLayouts()->Obtain(TownNodeOf(base)).cellBounds = bounds;
  };
  setBounds(a, {93, 187, 110, 204});
  setBounds(b, {93, 187, 110, 204});

  NearestCell found = FindNearestCell(false, 0, nullptr);
  EXPECT_EQ(found.base, b);
  EXPECT_EQ(found.cell, &b->Cell(0));
  found = FindNearestCell(true, 0, nullptr);  // only category 0
  EXPECT_EQ(found.cell, &a->Cell(0));
  found = FindNearestCell(false, 0, b);  // never of the excepted base
  EXPECT_EQ(found.cell, &a->Cell(0));
  // The limit on the squared distance lies between 289, still found, and 324, refused: 17 map
  // units are near enough and 18 are not.
  a->Cell(0).x = 6420;  // 400: too far; the next is 289
  EXPECT_EQ(FindNearestCell(true, 0, nullptr).cell, &a->Cell(2));
  a->Cell(2).x = 6418;  // 324
  EXPECT_EQ(FindNearestCell(true, 0, nullptr).cell, nullptr);
  setBounds(a, {0, 0, 99, 204});  // up to map x 6336: the target is outside every town
  setBounds(b, {0, 0, 99, 204});
  EXPECT_EQ(FindNearestCell(false, 0, nullptr).base, nullptr);
  view.Clear();
}

}  // namespace
