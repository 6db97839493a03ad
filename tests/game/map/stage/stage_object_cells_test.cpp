// The renderer's object-cell grid: placing over a footprint, compacting a pool against the
// cells, the height-sample queries and the distance order.
#include "game/map/stage/renderer/stage_object_cells.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace stage_object_cells_test {

// An object of the pool double: what Place was told and its footprint.
struct PlacedObject {
  // Kind and category start at -1, values that no placement in these tests passes, so a field that
  // was never set can't pass for one that was.
  std::int32_t kind = -1, x = 0, z = 0, direction = 0, category = -1;
  std::int32_t footprintX = 1, footprintZ = 1;
  const void* owner = nullptr;
  std::int32_t payload = 0;  // which object it is, moved by Assign
  bool alive = false;

  // Leaves the footprint, payload and alive flag as they are. A test can therefore set the
  // footprint on a slot before PlaceObject takes that slot.
  void Place(const void* o, std::int32_t k, std::int32_t px, std::int32_t pz, std::int32_t d) {
    owner = o;
    kind = k;
    x = px;
    z = pz;
    direction = d;
  }
  void SetCategory(std::int32_t c) { category = c; }
  std::int32_t GetFootprintX() const { return footprintX; }
  std::int32_t GetFootprintZ() const { return footprintZ; }
};

// A pool of n objects: slots taken in order, full after n, calls recorded.
struct PoolDouble {
  // The capacity is fixed here. With n = 0 the pool is full from the start, which is how the
  // full-pool test gets its failure.
  explicit PoolDouble(std::int32_t n) : objects(std::size_t(n)) {}
  // Hands out the lowest free slot and marks it alive, or returns -1 when none is free. On a fresh
  // pool the indices are therefore 0, 1, 2 and so on.
  std::int32_t AllocateSlot() {
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (!objects[i].alive) {
        objects[i].alive = true;
        return std::int32_t(i);
      }
    return -1;
  }
  PlacedObject& Element(std::int32_t i) { return objects[std::size_t(i)]; }
  void AddDeferred(std::int32_t i) { deferred.push_back(i); }
  void FinishPlaced(std::int32_t i) { finished.push_back(i); }
  std::size_t Capacity() const { return objects.size(); }
  bool IsAlive(std::int32_t i) const { return objects[std::size_t(i)].alive; }
  void SetAlive(std::int32_t i, bool on) { objects[std::size_t(i)].alive = on; }
  // Copies the whole object, alive flag and payload included, from slot j to slot k. Slot j stays
  // alive, so the caller has to free it afterwards.
  void Assign(std::int32_t k, std::int32_t j) {
    objects[std::size_t(k)] = objects[std::size_t(j)];
    assigns.emplace_back(k, j);
  }

  std::vector<PlacedObject> objects;
  std::vector<std::int32_t> deferred, finished;
  // Each pair is (destination, source), in the order of the moves.
  std::vector<std::pair<std::int32_t, std::int32_t>> assigns;
};

struct Visit {
  std::uint32_t column, row;
  std::int32_t index;
  bool operator==(const Visit&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the visits when a
// comparison fails.
void PrintTo(const Visit& v, std::ostream* os) {
  *os << "(" << v.column << ", " << v.row << ": " << v.index << ")";
}

class ObjectCellsTest : public ::testing::Test {
 protected:
  // The cell's (column, row), found from its address.
  Visit VisitOf(const StageObjectCell& cell, std::int32_t index) {
    // The cells lie column after column in one array, so the offset divides into column and row.
    // This holds only for a reference into this fixture's own grid, not for a copy of a cell.
    const std::size_t n = std::size_t(&cell - cells_->All().data());
    return {std::uint32_t(n / kObjectCellRows), std::uint32_t(n % kObjectCellRows), index};
  }
  std::unique_ptr<CStageObjectCells> cells_ = std::make_unique<CStageObjectCells>();
  // Only its address matters: it is the owner pointer that must reach the placed object.
  int owner_ = 0;
};

TEST_F(ObjectCellsTest, PlaceObjectVisitsTheFootprintsSpatialCellsZOuter) {
  // A spatial cell is 32 map units wide and two of them make one object cell. The footprint
  // reaches 16 units per footprint step to each side of the point, so one object cell can be
  // visited several times in a single placement.
  struct Case {
    std::int32_t mapX, mapZ, footprintX, footprintZ;
    std::vector<Visit> visits;  // index 0 every time
  };
  const std::vector<Case> cases = {
      // w = 32: spatial columns (48 - 16) / 32 = 1 to (48 + 16) / 32 = 2, object columns 0, 1;
      // spatial rows 0 and 1 both lie in object row 0.
      {48, 16, 1, 1, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      // One spatial cell each way from 100: columns 2..4 -> object columns 1, 1, 2; rows the
      // same spatial cells 2..4 -> object rows 1, 1, 2; z outer.
      {100,
       100,
       2,
       2,
       {{1, 1, 0},
        {1, 1, 0},
        {2, 1, 0},
        {1, 1, 0},
        {1, 1, 0},
        {2, 1, 0},
        {1, 2, 0},
        {1, 2, 0},
        {2, 2, 0}}},
      // Footprint 0: the one spatial cell under the point.
      {70, 5, 0, 0, {{1, 0, 0}}},
  };
  for (const Case& c : cases) {
    // A new pool for each case makes slot 0 the one PlaceObject takes, so the footprint set on
    // object 0 is the one it reads.
    PoolDouble pool(4);
    pool.objects[0].footprintX = c.footprintX;
    pool.objects[0].footprintZ = c.footprintZ;
    std::vector<Visit> visits;
    const std::int32_t index = PlaceObject(
        *cells_, 0, &owner_, pool, 7, c.mapX, c.mapZ, 90, 3,
        [&](StageObjectCell& cell, std::int32_t i) { visits.push_back(VisitOf(cell, i)); });
    EXPECT_EQ(index, 0);
    EXPECT_EQ(visits, c.visits) << "at " << c.mapX << ", " << c.mapZ;
    const PlacedObject& object = pool.objects[0];
    EXPECT_EQ(object.owner, &owner_);
    EXPECT_EQ(object.kind, 7);
    EXPECT_EQ(object.x, c.mapX);
    EXPECT_EQ(object.z, c.mapZ);
    EXPECT_EQ(object.direction, 90);
    EXPECT_EQ(object.category, 3);
  }
}

// Modes 0 and 2 finish the object at once and mode 1 defers it, yet the slot index comes back in
// all three. The placements share one point, which shows that an occupied spot does not refuse
// another object.
TEST_F(ObjectCellsTest, PlaceObjectFinishesAtOnceOrDefersByRegistrationMode) {
  PoolDouble pool(4);
  const auto none = [](StageObjectCell&, std::int32_t) {};
  EXPECT_EQ(PlaceObject(*cells_, 0, &owner_, pool, 0, 64, 64, 0, 0, none), 0);
  EXPECT_EQ(PlaceObject(*cells_, 1, &owner_, pool, 0, 64, 64, 0, 0, none), 1);
  EXPECT_EQ(PlaceObject(*cells_, 2, &owner_, pool, 0, 64, 64, 0, 0, none), 2);
  EXPECT_EQ(pool.finished, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(pool.deferred, (std::vector<std::int32_t>{1}));
}

TEST_F(ObjectCellsTest, AFullPoolAnswersItsFailureWithoutTouchingTheGrid) {
  // With no slots AllocateSlot gives -1 straight away, and that value must come back before any
  // visitor call, finish or deferral uses it as an index.
  PoolDouble pool(0);
  int calls = 0;
  EXPECT_EQ(PlaceObject(*cells_, 0, &owner_, pool, 0, 64, 64, 0, 0,
                        [&](StageObjectCell&, std::int32_t) { ++calls; }),
            -1);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(pool.finished.empty());
  EXPECT_TRUE(pool.deferred.empty());
}

TEST_F(ObjectCellsTest, AFootprintPastTheGridSkipsTheCellsOutside) {
  PoolDouble pool(1);
  // The reach along x is 4 * 16 = 64 units, so from 49152 the columns run from 49088 / 32 = 1534
  // to 49216 / 32 = 1538. The zero footprint along z keeps it to one row.
  pool.objects[0].footprintX = 4;
  pool.objects[0].footprintZ = 0;
  std::vector<Visit> visits;
  // Spatial columns 1534..1538: object columns 767 and then past the grid; spatial row 0.
  PlaceObject(*cells_, 0, &owner_, pool, 0, 1536 * 32, 16, 0, 0,
              [&](StageObjectCell& cell, std::int32_t i) { visits.push_back(VisitOf(cell, i)); });
  EXPECT_EQ(visits, (std::vector<Visit>{{767, 0, 0}, {767, 0, 0}}));
}

// Whether a slot is in use is decided by the cells of the given kind, not by its alive flag. Slots
// 0, 3 and 7 are in use: the first free slot, 1, takes the last used one, 7, then 2 takes 3, and
// the walk ends because no used slot is left above a free one.
TEST_F(ObjectCellsTest, CompactPoolMovesTheLastLiveObjectsIntoTheFirstFreeSlots) {
  PoolDouble pool(8);
  for (std::int32_t i = 0; i < 8; ++i) {
    // The payload travels with Assign, so it tells which object ended up in a slot.
    pool.objects[std::size_t(i)].payload = 100 + i;
    pool.objects[std::size_t(i)].alive = true;  // alive, but only 0, 3 and 7 are on cells
  }
  auto mark = [&](std::uint32_t column, std::uint32_t row, std::uint16_t index,
                  std::uint8_t kinds) {
    StageObjectCell& cell = cells_->At(column, row);
    cell.objectIndex = index;
    cell.kinds = kinds;
  };
  using namespace stage_object_kind;
  mark(0, 0, 0, kFacility);
  // The kinds are bit flags: a cell that carries another bit as well still counts for the facility
  // pool.
  mark(10, 5, 3, kFacility | kPoolObject);
  mark(767, 383, 7, kFacility);
  // A second cell on object 7. Both must be redirected to slot 1, or one would keep pointing at a
  // freed slot.
  mark(400, 1, 7, kFacility);
  // Cells of another pool keep their index.
  mark(2, 2, 5, kCastle);

  CompactPool(*cells_, pool, kFacility);

  EXPECT_EQ(pool.assigns, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 7}, {2, 3}}));
  std::vector<std::int32_t> alive, payloads;
  for (std::int32_t i = 0; i < 8; ++i)
    if (pool.IsAlive(i)) {
      alive.push_back(i);
      payloads.push_back(pool.objects[std::size_t(i)].payload);
    }
  EXPECT_EQ(alive, (std::vector<std::int32_t>{0, 1, 2}));
  // Compacting does not keep the order: object 107 now stands before 103.
  EXPECT_EQ(payloads, (std::vector<std::int32_t>{100, 107, 103}));
  EXPECT_EQ(cells_->At(0, 0).objectIndex, 0);
  EXPECT_EQ(cells_->At(10, 5).objectIndex, 2);
  EXPECT_EQ(cells_->At(767, 383).objectIndex, 1);
  EXPECT_EQ(cells_->At(400, 1).objectIndex, 1);
  EXPECT_EQ(cells_->At(2, 2).objectIndex, 5);
}

TEST_F(ObjectCellsTest, CompactPoolWithNoCellsFreesEverySlot) {
  PoolDouble pool(3);
  // The slots start alive, so finding them dead afterwards proves that the call freed them.
  for (PlacedObject& object : pool.objects) object.alive = true;
  CompactPool(*cells_, pool, stage_object_kind::kCastle);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_FALSE(pool.IsAlive(i));
  EXPECT_TRUE(pool.assigns.empty());
}

// A 4 x 3 sample grid (rows 0..3 along x, columns 0..2 along z): height 10 x row + column.
class SampleGridTest : public ::testing::Test {
 protected:
  SampleGridTest() : samples_(4 * 3) {
    for (std::int32_t i = 0; i < 4; ++i)
      for (std::int32_t j = 0; j < 3; ++j) grid_.At(i, j).height = std::uint8_t(10 * i + j);
  }
  // Must be declared before grid_, which takes its data pointer during construction. Resizing it
  // later could leave that pointer dangling.
  std::vector<TerrainVertex> samples_;
  // The 3 and 2 are the last row and column index, not the counts of 4 and 3.
  StageSampleGrid grid_{samples_.data(), 3, 2};
};

TEST_F(SampleGridTest, ForEachSampleWalksRowsOuterAndClampsPastTheGrid) {
  std::vector<std::uint8_t> seen;
  // The rectangle reads first row, first column, last row, last column, both ends included.
  // Samples past the edge are visited again at the edge rather than skipped, so a callback that
  // accumulates counts them more than once.
  ForEachSample(
      grid_, {2, 1, 4, 3},
      [](TerrainVertex& sample, void* user) {
        // The lambda captures nothing; the result vector reaches it through the user pointer.
        static_cast<std::vector<std::uint8_t>*>(user)->push_back(sample.height);
      },
      &seen);
  // Rows 2, 3, 4 -> 3; columns 1, 2, 3 -> 2.
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{21, 22, 22, 31, 32, 32, 31, 32, 32}));
}

TEST_F(SampleGridTest, MinAndMaxHeightsOverRectangles) {
  struct Case {
    StageSampleRect rect;
    std::uint8_t min, max;
  };
  // Heights follow from 10 * row + column: the full grid ends at 10 * 3 + 2 = 32, and column 0 of
  // rows 2 and 3 gives 20 and 30. In the last case the end row lies before the start row.
  const Case cases[] = {
      {{0, 0, 3, 2}, 0, 32},
      {{1, 1, 1, 1}, 11, 11},  // one sample
      {{2, 0, 3, 0}, 20, 30},
      {{3, 2, 1, 2}, 32, 32},  // empty: the start sample
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MinSampleHeight(grid_, c.rect), c.min);
    EXPECT_EQ(MaxSampleHeight(grid_, c.rect), c.max);
  }
}

TEST(SortIdsByDistanceTest, OrdersByTheMapAndCountsMissingIdsAsZero) {
  // Id 5 has no distance, so as 0 it sorts between 9 at -1 and 7 at 0.5. The order is ascending,
  // and negative distances come first.
  std::vector<std::int32_t> ids = {4, 9, 2, 7, 5};
  const std::map<std::int32_t, float> distances = {{4, 3.5f}, {9, -1.0f}, {2, 8.0f}, {7, 0.5f}};
  SortIdsByDistance(ids, distances);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{9, 5, 7, 4, 2}));
  std::vector<std::int32_t> none;
  SortIdsByDistance(none, distances);
  EXPECT_TRUE(none.empty());
}

}  // namespace stage_object_cells_test
