/*
 * Checks the table that stores map objects in fixed slots and files them by ground cell. Add turns
 * a description into a compact entry and puts it into a cell list, into the separate list for kind
 * 0, or into no list when it lies off the grid. Remove and Reset undo this and return the entry's
 * instance run to the shared pool. Setup has to come first, because it builds the grid from the
 * stage's terrain. Objects start without instances, so tests that need some set a detail state and
 * call Rebuild. The last test covers the random helper and needs neither stage nor table.
 */
#include "game/map/scenery/scenery_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "game/map/scenery/scenery_instances.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/map/scenery/scenery_test_stage.h"

namespace {

using scenery_test::SceneryTestStage;

constexpr float kSceneryTestPi = std::numbers::pi_v<float>;

// Sets up a new table on the stage's terrain for each test. The stage is declared before the
// table, so the terrain and the pool outlive it.
class SceneryTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = std::make_unique<CSceneryTable>();
    table_->Setup({});
  }
  // Returns the instance runs to the pool before the table is destroyed.
  void TearDown() override { table_->Reset(); }

  // Fields not given here keep the description's defaults, so a test sets only what it is about.
  static SceneryDesc Desc(std::int32_t kind, float x, float z) {
    SceneryDesc desc;
    desc.kind = kind;
    desc.x = x;
    desc.z = z;
    return desc;
  }
  // The entries of cell (column, row) as table indices, in list order.
  std::vector<std::uint32_t> CellIndices(std::uint32_t column, std::uint32_t row) {
    std::vector<std::uint32_t> out;
    // The cell is not checked for null, so column and row have to lie inside the 3 by 2 grid.
    for (const SceneryEntry* e : table_->Cell(column, row)->entries) {
      out.push_back(table_->IndexOf(e));
    }
    return out;
  }
  // Counts the entries in the kind-zero list and in all cells. An object outside the grid is in
  // neither, so this can be lower than the number of used entries.
  std::size_t ListedCount() {
    std::size_t n = table_->KindZeroList().size();
    for (std::uint32_t r = 0; r < table_->GridRows(); ++r) {
      for (std::uint32_t c = 0; c < table_->GridColumns(); ++c) {
        n += table_->Cell(c, r)->entries.size();
      }
    }
    return n;
  }

  SceneryTestStage stage_;
  std::unique_ptr<CSceneryTable> table_;
};

TEST_F(SceneryTableTest, TheGridHasOneCellPerTerrainBlockWithTheGroundUnderItsCentre) {
  EXPECT_EQ(table_->GridColumns(), 3u);
  EXPECT_EQ(table_->GridRows(), 2u);
  EXPECT_FLOAT_EQ(table_->CellWidth(), 80.0f);
  EXPECT_FLOAT_EQ(table_->CellDepth(), 80.0f);
  const SceneryCell* cell = table_->Cell(2, 1);
  ASSERT_NE(cell, nullptr);
  // Cell (2, 1) has its centre at 2.5 * 80 = 200 and 1.5 * 80 = 120.
  EXPECT_FLOAT_EQ(cell->centreX, 200.0f);
  EXPECT_FLOAT_EQ(cell->centreZ, 120.0f);
  EXPECT_FLOAT_EQ(cell->centreY, stage_.Field().GetHeightAt(200.0f, 120.0f));
  // Guards the comparison above, which flat ground at height 0 could pass without any height being
  // looked up.
  EXPECT_GT(cell->centreY, 0.0f);
  EXPECT_EQ(table_->Cell(3, 0), nullptr);
  EXPECT_EQ(table_->Cell(0, 2), nullptr);
}

TEST_F(SceneryTableTest, PointsFindTheCellUnderThemAndJustBelowZeroTheFirst) {
  struct Case {
    float x, z;
    int column, row;  // -1: no cell
  };
  // The cell number is the coordinate divided by 80 with the fraction dropped towards zero. So
  // -79.9 gives 0 and lands in the first cell, while -81 gives -1 and has none. At the far side
  // 239.9 is still column 2, and 240 is already outside.
  const Case cases[] = {{-1.0f, -1.0f, 0, 0},    {-79.9f, 10.0f, 0, 0},  {-81.0f, 10.0f, -1, -1},
                        {10.0f, -80.5f, -1, -1}, {79.9f, 80.0f, 0, 1},   {239.9f, 159.9f, 2, 1},
                        {240.0f, 10.0f, -1, -1}, {10.0f, 160.0f, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    const SceneryCell* cell = table_->FindCell(c.x, c.z);
    if (c.column < 0) {
      EXPECT_EQ(cell, nullptr);
    } else {
      EXPECT_EQ(cell, table_->Cell(std::uint32_t(c.column), std::uint32_t(c.row)));
    }
  }
}

TEST_F(SceneryTableTest, AnObjectOutsideTheGridIsStoredInNoCellAndRemovable) {
  const std::int32_t inside = table_->Add(Desc(5, -1.0f, -1.0f));
  // Adding succeeds although no cell covers the point. The index is the only way to reach the
  // entry afterwards.
  const std::int32_t outside = table_->Add(Desc(5, -81.0f, 10.0f));
  ASSERT_GE(inside, 0);
  ASSERT_GE(outside, 0);
  EXPECT_EQ(CellIndices(0, 0), std::vector<std::uint32_t>{std::uint32_t(inside)});
  EXPECT_EQ(ListedCount(), 1u);
  EXPECT_TRUE(table_->Entry(std::uint32_t(outside))->IsUsed());
  table_->Remove(std::uint32_t(outside));
  EXPECT_FALSE(table_->Entry(std::uint32_t(outside))->IsUsed());
  EXPECT_EQ(ListedCount(), 1u);
}

TEST_F(SceneryTableTest, AddStoresTheLowBytesTurnsAndHundredthsOfTheDescription) {
  struct Case {
    float rotation;
    float scale;
    std::uint8_t angle;
    std::uint8_t storedScale;
  };
  // The angle counts steps of two degrees over a full circle, with the fraction dropped. A turn of
  // -90 degrees becomes 270 and is stored as 135, 630 degrees also end at 135, and 3 degrees give
  // 1.5 and so 1. The scale is kept in hundredths, so 1.25 is stored as 125.
  const Case cases[] = {{-kSceneryTestPi / 2.0f, 1.0f, 135, 100},
                        {2.0f * kSceneryTestPi, 0.5f, 0, 50},
                        {kSceneryTestPi, 1.25f, 90, 125},
                        {3.5f * kSceneryTestPi, 2.0f, 135, 200},
                        {kSceneryTestPi / 180.0f * 3.0f, 0.01f, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    // Kind, variant and param are given more than eight bits to show that the low byte is what
    // remains: 0x105 becomes 5, 0x1FF becomes 255 and 0x207 becomes 7.
    SceneryDesc desc = Desc(0x105, 30.0f, 50.0f);
    desc.variant = 0x1FF;
    desc.level = 3;
    desc.mode = 2;
    desc.param = 0x207;
    desc.rotation = c.rotation;
    desc.scale = c.scale;
    const std::int32_t index = table_->Add(desc);
    ASSERT_GE(index, 0);
    const SceneryEntry& e = *table_->Entry(std::uint32_t(index));
    EXPECT_EQ(e.kind, 5);
    EXPECT_EQ(e.variant, 255);
    EXPECT_EQ(e.level, 3);
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.param, 7);
    EXPECT_EQ(e.angle, c.angle);
    EXPECT_EQ(e.scale, c.storedScale);
    EXPECT_FLOAT_EQ(e.x, 30.0f);
    EXPECT_FLOAT_EQ(e.z, 50.0f);
    // The description gives no height, so the entry takes it from the terrain below its position.
    EXPECT_FLOAT_EQ(e.y, stage_.Field().GetHeightAt(30.0f, 50.0f));
    // Not shown until the detail pass gives it a level: no instances yet.
    EXPECT_EQ(e.detailState, kSceneryDetailNone);
    EXPECT_EQ(e.instanceCount, 0);
    EXPECT_EQ(e.firstInstance, kSceneryNoRun);
  }
}

TEST_F(SceneryTableTest, AnyRotationEndsAsATurnOfTheCircle) {
  // Very large values, a NaN and infinity have to end as a usable angle too, because the stored
  // byte has only 180 valid steps.
  for (float rotation : {1e30f, -1e30f, 4.0e5f, -123456.7f, std::nanf(""), INFINITY}) {
    SCOPED_TRACE(rotation);
    SceneryDesc desc = Desc(9, 10.0f, 10.0f);
    desc.rotation = rotation;
    const SceneryEntry& e = *table_->Entry(std::uint32_t(table_->Add(desc)));
    EXPECT_LT(e.angle, 180);
    EXPECT_GE(e.RotationRadians(), -kSceneryTestPi);
    EXPECT_LT(e.RotationRadians(), kSceneryTestPi);
  }
  EXPECT_EQ(WrapSceneryRotation(std::nanf("")), 0.0f);
  // The range includes -pi but not pi, so each direction has a single value and a half turn comes
  // out negative.
  EXPECT_FLOAT_EQ(WrapSceneryRotation(kSceneryTestPi), -kSceneryTestPi);
  EXPECT_FLOAT_EQ(WrapSceneryRotation(-kSceneryTestPi), -kSceneryTestPi);
  EXPECT_NEAR(WrapSceneryRotation(5.0f * kSceneryTestPi / 2.0f), kSceneryTestPi / 2.0f, 1e-5f);
}

// An entry stored with such a kind would look unused, and its slot could be given away again. The
// kind -1 is refused as well, its low byte being 255.
TEST_F(SceneryTableTest, KindsThatReadAsFreeAreRefused) {
  EXPECT_EQ(table_->Add(Desc(57, 10.0f, 10.0f)), -1);
  EXPECT_EQ(table_->Add(Desc(255, 10.0f, 10.0f)), -1);
  EXPECT_EQ(table_->Add(Desc(-1, 10.0f, 10.0f)), -1);
  EXPECT_EQ(ListedCount(), 0u);
  // A refused object does not use up a slot, so the search position stays where it was.
  EXPECT_EQ(table_->Cursor(), 0u);
}

TEST_F(SceneryTableTest, BuildingsGoToTheFrontOfTheirCellAndAskForAnEffectPass) {
  const std::int32_t block = table_->Add(Desc(1, 10.0f, 10.0f));
  const std::int32_t row = table_->Add(Desc(54, 20.0f, 10.0f));
  // Kinds 1 and 54 are no buildings. They join the end of the list and request nothing.
  EXPECT_FALSE(table_->EffectPassRequested());
  const std::int32_t district = table_->Add(Desc(3, 30.0f, 10.0f));
  EXPECT_TRUE(table_->EffectPassRequested());
  const std::int32_t special = table_->Add(Desc(53, 40.0f, 10.0f));
  const std::int32_t house = table_->Add(Desc(55, 50.0f, 10.0f));
  // Each building goes in front of the earlier ones, so 53 comes before 3, while the other kinds
  // keep the order in which they were added.
  EXPECT_EQ(
      CellIndices(0, 0),
      (std::vector<std::uint32_t>{std::uint32_t(special), std::uint32_t(district),
                                  std::uint32_t(block), std::uint32_t(row), std::uint32_t(house)}));
  // Set-up starts without a request.
  table_->Setup({});
  EXPECT_FALSE(table_->EffectPassRequested());
}

TEST_F(SceneryTableTest, AnEntryIsListedInItsCellOnce) {
  const std::int32_t index = table_->Add(Desc(1, 100.0f, 100.0f));
  SceneryEntry* entry = table_->Entry(std::uint32_t(index));
  // Add has already filed the entry, so both calls find it in the list and leave it alone. A
  // second listing would make the cell hold the same object twice.
  table_->InsertIntoCell(entry);
  table_->InsertIntoCell(entry);
  EXPECT_EQ(CellIndices(1, 1), std::vector<std::uint32_t>{std::uint32_t(index)});
}

TEST_F(SceneryTableTest, KindZeroGoesToItsOwnListWithoutInstancesOrTerrainFlag) {
  // On the dark patch: a kind-0 object is never drawn, so it is not flagged.
  const std::int32_t index = table_->Add(Desc(0, 25.0f, 15.0f));
  ASSERT_GE(index, 0);
  const SceneryEntry* entry = table_->Entry(std::uint32_t(index));
  EXPECT_EQ(table_->KindZeroList(),
            std::vector<SceneryEntry*>{table_->Entry(std::uint32_t(index))});
  EXPECT_EQ(ListedCount(), 1u);
  EXPECT_EQ(entry->flags, 0);
  EXPECT_EQ(entry->instanceCount, 0);
  // Removal has to search the kind-zero list here, since the entry is in no cell although its
  // position lies inside the grid.
  table_->Remove(std::uint32_t(index));
  EXPECT_TRUE(table_->KindZeroList().empty());
  EXPECT_EQ(entry->kind, kSceneryFreeKind);
}

TEST_F(SceneryTableTest, ObjectsOnDarkCellsAreFlagged) {
  struct Case {
    float x, z;
    bool dark;
  };
  // The dark patch runs from (20, 10) up to, but not including, (30, 20). A point outside the
  // terrain counts as not dark.
  const Case cases[] = {{25.0f, 15.0f, true},  {20.0f, 10.0f, true},  {29.9f, 19.9f, true},
                        {30.0f, 15.0f, false}, {19.9f, 15.0f, false}, {-1.0f, -1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    const std::int32_t index = table_->Add(Desc(12, c.x, c.z));
    SceneryEntry& entry = *table_->Entry(std::uint32_t(index));
    EXPECT_EQ((entry.flags & kSceneryFlagDark) != 0, c.dark);
    // Moving it elsewhere and asking again follows the ground under it.
    entry.x = 100.0f;
    // Reads the entry's current position and has to clear the bit as well as set it, or a moved
    // object would stay dark.
    entry.UpdateTerrainFlag();
    EXPECT_EQ(entry.flags & kSceneryFlagDark, 0);
  }
}

TEST_F(SceneryTableTest, RemoveTakesTheEntryOutOfItsCellKeepingTheOthersInOrder) {
  std::vector<std::int32_t> added;
  // All four lie in cell (0, 1), with z = 90 in the second row.
  for (int i = 0; i < 4; ++i) added.push_back(table_->Add(Desc(1, 10.0f + float(i), 90.0f)));
  table_->Remove(std::uint32_t(added[1]));
  EXPECT_EQ(CellIndices(0, 1),
            (std::vector<std::uint32_t>{std::uint32_t(added[0]), std::uint32_t(added[2]),
                                        std::uint32_t(added[3])}));
  const SceneryEntry& removed = *table_->Entry(std::uint32_t(added[1]));
  EXPECT_EQ(removed.kind, kSceneryFreeKind);
  EXPECT_EQ(removed.instanceCount, 0);
  EXPECT_EQ(removed.firstInstance, kSceneryNoRun);
  // A free entry and an index beyond the table change nothing.
  table_->Remove(std::uint32_t(added[1]));
  // The capacity is the first index past the table. Together with the largest 32-bit value it
  // shows that the index is checked before an entry is touched.
  table_->Remove(kSceneryCapacity);
  table_->Remove(0xFFFFFFFFu);
  EXPECT_EQ(CellIndices(0, 1).size(), 3u);
  EXPECT_EQ(table_->Entry(kSceneryCapacity), nullptr);
}

TEST_F(SceneryTableTest, RemoveFreesTheRunOfAShownObject) {
  const std::int32_t index = table_->Add(Desc(1, 100.0f, 100.0f));
  SceneryEntry& entry = *table_->Entry(std::uint32_t(index));
  entry.param = 8;
  entry.detailState = 0;
  // Shows the object, so that Remove has a run to give back.
  entry.Rebuild();
  ASSERT_GT(entry.instanceCount, 0);
  const std::uint32_t freeBefore = stage_.Pool().FreeSlotCount();
  const std::uint32_t count = entry.instanceCount;
  table_->Remove(std::uint32_t(index));
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), freeBefore + count);
  // The pool was empty before, so the run began at slot 0. Finding room for the same count there
  // shows that the whole run is free again, not just its first slot.
  EXPECT_EQ(stage_.Pool().FindFreeRun(count), 0u);
}

TEST_F(SceneryTableTest, FillingTheTableWrapsTheCursorAndAFullTableRefusesAndStaysAsItIs) {
  // Kind 0 keeps the fill cheap: no cell list to search.
  for (std::uint32_t i = 0; i + 1 < kSceneryCapacity; ++i) {
    // Each Add takes the slot at the cursor, so the index follows the loop counter. The loop stops
    // one short of the capacity to leave the wrap for a separate check.
    ASSERT_EQ(table_->Add(Desc(0, 1.0f, 1.0f)), std::int32_t(i));
  }
  EXPECT_EQ(table_->Cursor(), kSceneryCapacity - 1);
  // Using the last slot moves the cursor back to 0.
  EXPECT_EQ(table_->Add(Desc(0, 1.0f, 1.0f)), std::int32_t(kSceneryCapacity - 1));
  EXPECT_EQ(table_->Cursor(), 0u);

  EXPECT_EQ(table_->Add(Desc(5, 10.0f, 10.0f)), -1);
  // An explicit slot does not get round a full table: entry 17 is taken and has to stay as it was.
  EXPECT_EQ(table_->Add(Desc(5, 10.0f, 10.0f), 17), -1);
  EXPECT_EQ(table_->Cursor(), 0u);
  EXPECT_EQ(table_->KindZeroList().size(), std::size_t(kSceneryCapacity));
  EXPECT_TRUE(table_->Cell(0, 0)->entries.empty());
  EXPECT_EQ(table_->Entry(17)->kind, 0);

  // A freed slot is found again from the cursor on.
  table_->Remove(5);
  // The search starts at 0, passes the used slots 0 to 4 and takes 5. The cursor then stands just
  // behind it.
  EXPECT_EQ(table_->Add(Desc(5, 10.0f, 10.0f)), 5);
  EXPECT_EQ(table_->Cursor(), 6u);
}

TEST_F(SceneryTableTest, AnExplicitSlotIsUsedWhenFree) {
  EXPECT_EQ(table_->Add(Desc(7, 10.0f, 10.0f), 500), 500);
  // A taken slot is refused, and the object is not moved to another one.
  EXPECT_EQ(table_->Add(Desc(7, 10.0f, 10.0f), 500), -1);
  // Explicit slots leave the cursor alone, so normal additions still go on from where they were.
  EXPECT_EQ(table_->Cursor(), 0u);
  EXPECT_EQ(CellIndices(0, 0), std::vector<std::uint32_t>{500u});
}

TEST_F(SceneryTableTest, ResetFreesEveryEntryAndEmptiesEveryList) {
  std::vector<std::int32_t> shown;
  for (int i = 0; i < 6; ++i) {
    // Kinds 1 and 2 take turns along z = 100, 40 units apart, so the objects are spread over the
    // three cells of the second row.
    const std::int32_t index = table_->Add(Desc(1 + i % 2, 40.0f * float(i), 100.0f));
    SceneryEntry& entry = *table_->Entry(std::uint32_t(index));
    entry.param = 4;
    entry.detailState = 0;
    entry.Rebuild();
    shown.push_back(index);
  }
  // These two are in no cell list: one goes to the kind-zero list and one lies far off the grid.
  table_->Add(Desc(0, 5.0f, 5.0f));
  table_->Add(Desc(20, -500.0f, 5.0f));
  // Makes sure that runs are really held, or the check for a completely free pool after Reset
  // would prove nothing.
  ASSERT_LT(stage_.Pool().FreeSlotCount(), kSceneryInstanceCapacity);

  table_->Reset();
  EXPECT_EQ(ListedCount(), 0u);
  EXPECT_TRUE(table_->VisibleCells().empty());
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), kSceneryInstanceCapacity);
  for (std::int32_t index : shown) {
    const SceneryEntry& entry = *table_->Entry(std::uint32_t(index));
    EXPECT_EQ(entry.kind, kSceneryFreeKind);
    EXPECT_EQ(entry.instanceCount, 0);
    EXPECT_EQ(entry.firstInstance, kSceneryNoRun);
  }
  // The table serves the next stage: only the new object is listed.
  table_->Setup({});
  const std::int32_t next = table_->Add(Desc(3, 10.0f, 10.0f));
  EXPECT_EQ(CellIndices(0, 0), std::vector<std::uint32_t>{std::uint32_t(next)});
  EXPECT_EQ(ListedCount(), 1u);
}

TEST(SceneryEntry, AFreshTableHoldsFreeEntriesAtRest) {
  // Built without a stage or a call to Setup, so these are the values of the constructor alone.
  // The table lives on the heap because its entries are part of a very large fixed capacity.
  const auto table = std::make_unique<CSceneryTable>();
  for (std::uint32_t index : {0u, 1u, 60000u, kSceneryCapacity - 1}) {
    const SceneryEntry& e = *table->Entry(index);
    EXPECT_EQ(e.kind, kSceneryFreeKind);
    EXPECT_EQ(e.variant, 0);
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.detailState, kSceneryDetailNone);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.param, 0);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.instanceCount, 0);
    EXPECT_EQ(e.firstInstance, kSceneryNoRun);
    EXPECT_EQ(e.angle, 0);
    EXPECT_EQ(e.scale, 0);
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.y, 0.0f);
    EXPECT_EQ(e.z, 0.0f);
  }
  // The grid has no size until Setup reads the terrain.
  EXPECT_EQ(table->GridColumns(), 0u);
  EXPECT_TRUE(table->Effects().empty());
  // Without a grid nothing is filed, but objects are still kept.
  EXPECT_EQ(table->FindCell(1.0f, 1.0f), nullptr);
}

TEST(SceneryRandom, RandomInRangeStepsThroughTheRangeFromItsOwnStream) {
  // Saved first, so that the last check can tell whether any call drew from the game's shared
  // sequence.
  const std::uint32_t gameState = GetRandomState();
  CRandomStream stream(1234);
  // The same seed has to give the same values, which shows that the result depends on nothing but
  // the stream and the arguments.
  CRandomStream twin(1234);
  std::set<float> seen;
  for (int i = 0; i < 400; ++i) {
    const float v = RandomInRange(stream, 2.0f, 5.0f, 100);
    EXPECT_GE(v, 2.0f);
    EXPECT_LT(v, 5.0f);
    // Undoes the scaling to get the step number. The range of 3 in 100 steps has a spacing of
    // 0.03, so a value of 2.06 gives step 2, and anything but a whole number means the value is
    // off the grid.
    const float k = (v - 2.0f) * 100.0f / 3.0f;
    EXPECT_NEAR(k, std::round(k), 1e-3f);
    EXPECT_EQ(v, RandomInRange(twin, 2.0f, 5.0f, 100));
    seen.insert(v);
  }
  // Rules out a helper that keeps returning a few values: 400 draws over 100 steps have to reach
  // more than half of them.
  EXPECT_GT(seen.size(), 50u);
  // One step gives the start; no steps give it too, without a draw.
  EXPECT_EQ(RandomInRange(stream, 2.0f, 5.0f, 1), 2.0f);
  const std::uint32_t before = stream.State();
  EXPECT_EQ(RandomInRange(stream, 2.0f, 5.0f, 0), 2.0f);
  EXPECT_EQ(stream.State(), before);
  // The game's sequence is never touched.
  EXPECT_EQ(GetRandomState(), gameState);
}

}  // namespace
