// The scenery pool's elements, placement files, slots, grid and castles: what a file places
// and leaves out, the tree variants and their yaw from the stage's stream, files cut short,
// a full pool, the cells of points at the grid's edges, the searches, and the castle that a
// battle field's site is built into with its anchors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/map/stage/models/stage_castle_parts.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/map/render/map_scenery_test_support.h"

namespace {

using map_scenery_test::kTestGridCell;
using map_scenery_test::kTestGridCells;
using map_scenery_test::MapSceneryPoolTest;

// Shorthand for tests in which height and scale don't matter: both are fixed at 1, so only kind,
// place and yaw vary. Tests that check height or scale call fixtures::SceneryRecord themselves.
SMapSceneryRecord Record(std::uint16_t kind, float x, float z, float yaw = 0.0f) {
  return fixtures::SceneryRecord(kind, x, z, 1.0f, 1.0f, yaw);
}

// The expected ranges leave three gaps, 30 to 39, 85 to 104 and 161 to 299. The four anchor kinds,
// 104 and 297 to 299, all fall inside these gaps, so no anchor may be thinned out. A new kind
// range has to keep that true.
TEST(MapSceneryKinds, ThinningAndAnchorsFollowTheirRanges) {
  for (std::uint32_t kind = 0; kind <= kMapSceneryLastKind; ++kind) {
    const bool thinned =
        kind <= 29 || (kind >= 40 && kind <= 84) || (kind >= 105 && kind <= 160) || kind >= 300;
    EXPECT_EQ(SceneryKindIsThinnable(kind), thinned) << kind;
    EXPECT_EQ(SceneryKindIsAnchor(kind), kind == 104 || (kind >= 297 && kind <= 299)) << kind;
  }
}

TEST_F(MapSceneryPoolTest, InitializeTakesItsMemoryFromTheArena) {
  CMapSceneryPool& pool = Pool();
  EXPECT_TRUE(pool.IsInitialized());
  EXPECT_EQ(pool.Queue().BucketCount(), kSceneryQueueBuckets);
  EXPECT_EQ(pool.Queue().ItemCapacity(), kSceneryQueueItems);
  EXPECT_EQ(pool.Queue().RecordCapacity(), kSceneryQueueRecords);
  EXPECT_EQ(pool.ScratchSize(), kSceneryScratchBytes);
  EXPECT_EQ(pool.NodeCapacity(), kSceneryNodeEntries);
  EXPECT_EQ(pool.NodesUsed(), 0u);
  // Two rows of ten tints: step k carries alpha k / 10, so step 3 is 0.3 and the last step is 0.9,
  // never fully opaque. The shaded row halves the colour channels only; its alpha matches the
  // plain row step for step.
  for (std::uint32_t k = 0; k < 10; ++k) {
    const float* plain = pool.Tint(0, k);
    const float* shaded = pool.Tint(1, k);
    EXPECT_EQ((std::array<float, 4>{plain[0], plain[1], plain[2], plain[3]}),
              (std::array<float, 4>{1.0f, 1.0f, 1.0f, float(k) / 10.0f}));
    EXPECT_EQ((std::array<float, 4>{shaded[0], shaded[1], shaded[2], shaded[3]}),
              (std::array<float, 4>{0.5f, 0.5f, 0.5f, float(k) / 10.0f}));
  }
  ASSERT_NE(pool.Gust(), nullptr);
  ASSERT_NE(pool.Wind(), nullptr);
  EXPECT_EQ(pool.Gust()->PhaseSpeed(), 0.01f);
  EXPECT_EQ(pool.Gust()->MinimumStrength(), 1.0f);
  EXPECT_EQ(pool.Gust()->MaximumStrength(), 2.0f);
  EXPECT_EQ(pool.Gust()->Frequency(), 0.6f);
  EXPECT_EQ(pool.Wind()->MaximumFrequency(), 5.0f);
  // Shutdown drops the queue's buckets, the node entries and both wind objects, so a pointer taken
  // from Gust() or Wind() must not be kept across it.
  pool.Shutdown();
  EXPECT_FALSE(pool.IsInitialized());
  EXPECT_EQ(pool.Queue().BucketCount(), 0u);
  EXPECT_EQ(pool.NodeCapacity(), 0u);
  EXPECT_EQ(pool.Gust(), nullptr);
  EXPECT_EQ(pool.Wind(), nullptr);
  // A second Initialize starts again.
  EXPECT_EQ(pool.Initialize(&stage_), 1);
  EXPECT_EQ(pool.NodeCapacity(), kSceneryNodeEntries);
}

TEST_F(MapSceneryPoolTest, TheGridCoversTheTerrainInBlocks) {
  builder_->Hills(10, 40);
  CMapSceneryPool& pool = Pool();
  ASSERT_EQ(pool.CellCountX(), kTestGridCells);
  ASSERT_EQ(pool.CellCountZ(), kTestGridCells);
  EXPECT_FLOAT_EQ(pool.CellSizeX(), kTestGridCell);
  EXPECT_FLOAT_EQ(pool.CellSizeZ(), kTestGridCell);
  ASSERT_EQ(pool.Cells().size(), std::size_t(kTestGridCells) * kTestGridCells);
  // Cell (i, j) at j x 8 + i, its centre and the ground there.
  const CMapSceneryCell& cell = pool.Cells()[3 * kTestGridCells + 5];
  // The index 3 x 8 + 5 = 29 means column 5 and row 3. The two differ on purpose of the check:
  // with x and z swapped, the centres 5.5 and 3.5 cells would come out the wrong way round.
  EXPECT_FLOAT_EQ(cell.centreX, 5.5f * kTestGridCell);
  EXPECT_FLOAT_EQ(cell.centreZ, 3.5f * kTestGridCell);
  EXPECT_FLOAT_EQ(cell.height, Terrain().GetHeightAt(cell.centreX, cell.centreZ));
  EXPECT_TRUE(cell.elements.empty());
}

TEST_F(MapSceneryPoolTest, AFileWithoutATerrainLeavesTheGridEmpty) {
  Library();
  CMapSceneryPool pool;
  // The pool here is a local one rather than the fixture's. Having no terrain is not a failure:
  // Initialize still returns 1, and the pool then works with a grid of zero cells.
  EXPECT_EQ(pool.Initialize(&stage_), 1);  // no terrain
  EXPECT_EQ(pool.CellCountX(), 0u);
  EXPECT_TRUE(pool.Cells().empty());
  EXPECT_EQ(pool.CellAt(10.0f, 10.0f), nullptr);
  // Elements are still placed, in no cell.
  const std::vector<SMapSceneryRecord> records = {Record(64, 10.0f, 10.0f)};
  // Placing has to cope with a cell lookup that finds nothing, since CellAt returns null for any
  // point while the grid is empty.
  EXPECT_TRUE(pool.PlaceList(WriteSceneryPlacementFile(records), nullptr));
  EXPECT_TRUE(pool.Element(0).InUse());
}

TEST_F(MapSceneryPoolTest, AFilePlacesOnlyTheKindsItMay) {
  const std::uint16_t kinds[] = {0, 5, 10, 35, 64, 104, 311, 312};
  std::vector<SMapSceneryRecord> records;
  for (std::uint16_t kind : kinds) records.push_back(Record(kind, 100.0f, 100.0f));
  const std::vector<std::int32_t> indices = Place(records);
  // Eight records go in and five come out: 0, 10 and 312 are refused. A refused record uses up no
  // slot, so the tree of kind 5, second in the file, lands in slot 0 and kind 35 in slot 1.
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(InUse(), indices);
  // A record of kind 5 may be stored as one of its variants, so the element's kind can differ from
  // the one in the file. Code that looks for a species must reckon with all three numbers.
  const std::uint16_t tree = Pool().Element(0).kind;
  EXPECT_TRUE(tree == 5 || tree == 302 || tree == 303) << tree;
  EXPECT_EQ(Pool().Element(1).kind, 35);
  EXPECT_EQ(Pool().Element(2).kind, 64);
  EXPECT_EQ(Pool().Element(3).kind, 104);
  EXPECT_EQ(Pool().Element(4).kind, 311);
  EXPECT_FALSE(Pool().Element(5).InUse());
}

TEST_F(MapSceneryPoolTest, EveryRefusedKindOfTheTestFileIsLeftOut) {
  const std::vector<std::int32_t> indices = Place(fixtures::StrategySceneryRecords());
  // Six stands of six trees, two props and the wall anchor.
  EXPECT_EQ(indices.size(), 6u * 6u + 3u);
  // The check reads the kind stored in the element, after the choice of tree variants, so a
  // variant that turned into a refused kind would fail here too.
  for (std::int32_t index : indices) {
    const std::uint16_t kind = Pool().Element(std::uint32_t(index)).kind;
    for (std::uint16_t refused : fixtures::kSceneryRefusedKinds) EXPECT_NE(kind, refused);
  }
}

TEST_F(MapSceneryPoolTest, ATreeTakesAVariantAndASmallYawFromTheStagesStream) {
  // The file's yaw of 3.0 lies far outside the range tested below, so a tree that kept it would be
  // noticed at once.
  std::vector<SMapSceneryRecord> records(300, Record(5, 100.0f, 100.0f, 3.0f));
  const std::uint32_t gameState = GetRandomState();
  // The state is taken before the first Place so that the same sequence of draws can be replayed
  // later in the test.
  const std::uint32_t streamState = stage_.random.State();
  Place(records);
  EXPECT_EQ(GetRandomState(), gameState) << "the game's sequence never moves";
  EXPECT_NE(stage_.random.State(), streamState);
  std::set<std::uint16_t> kinds;
  // Both start outside the range a tree's yaw can have, from the wrong side, so the first element
  // sets them both.
  float lowest = 1.0f, highest = -1.0f;
  for (std::uint32_t slot = 0; slot < records.size(); ++slot) {
    const CMapScenery& e = Pool().Element(slot);
    kinds.insert(e.kind);
    lowest = std::min(lowest, e.yaw);
    highest = std::max(highest, e.yaw);
    // In degrees the range runs from -5 to about 4.9, so the upper end stops just short of +5. The
    // 300 draws must also come near both ends, beyond 0.08 either way, which shows that the yaw is
    // spread and not constant.
    EXPECT_GE(e.yaw, -0.0872666f);
    EXPECT_LE(e.yaw, 0.0855213f);
  }
  EXPECT_EQ(kinds, (std::set<std::uint16_t>{5, 302, 303}));
  EXPECT_LT(lowest, -0.08f);
  EXPECT_GT(highest, 0.08f);
  // The same stream state gives the same choices.
  std::vector<std::uint16_t> first;
  for (std::uint32_t slot = 0; slot < 20; ++slot) first.push_back(Pool().Element(slot).kind);
  // Putting the stream back to its saved state is enough to repeat the choices, because Place
  // fills the pool from slot 0 again. An additional draw anywhere in the placing would change the
  // variants of the records after it.
  stage_.random.Seed(streamState);
  Place(records);
  for (std::uint32_t slot = 0; slot < 20; ++slot) EXPECT_EQ(Pool().Element(slot).kind, first[slot]);
  // Other kinds keep the file's yaw.
  Place({Record(64, 1.0f, 1.0f, 3.0f)});
  EXPECT_EQ(Pool().Element(0).yaw, 3.0f);
}

TEST_F(MapSceneryPoolTest, AFileCutShortPlacesOnlyTheRecordsItHolds) {
  const std::vector<SMapSceneryRecord> records(10, Record(64, 50.0f, 50.0f));
  std::vector<std::uint8_t> file = WriteSceneryPlacementFile(records);
  // The count at the front still says 10, but after its 4 bytes there are only three whole records
  // and 17 bytes of a fourth. The partial record must not be read.
  file.resize(4 + 3 * kSceneryPlacementRecordBytes + 17);  // three and a half records
  std::vector<std::int32_t> indices;
  // False means that the file was incomplete, not that nothing was placed: the three whole records
  // stay in the pool and their indices are reported.
  EXPECT_FALSE(Pool().PlaceList(file, &indices));
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2}));
  // A count far past the bytes, a negative count and a file without a whole count.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t placed;
  };
  std::vector<std::uint8_t> huge = WriteSceneryPlacementFile(records);
  // The count is little-endian, so the bytes FF FF FF 7F make 2,147,483,647, the largest signed
  // 32-bit value. Multiplying it by the record size in 32 bits would overflow; the number placed
  // has to be bounded by the ten records that are really there.
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  std::vector<std::uint8_t> negative = WriteSceneryPlacementFile(records);
  // Setting the top byte to 0x80 turns on the sign bit: the count 10 becomes 0x8000000A, which is
  // negative as a signed value. Read as unsigned it would pass for a huge count and ten records
  // would be placed instead of none.
  negative[3] = 0x80;
  const Case cases[] = {{"huge count", huge, 10},
                        {"negative count", negative, 0},
                        {"three bytes", {10, 0, 0}, 0},
                        {"empty", {}, 0}};
  // The cases share one pool, and PlaceList clears it first even when the file is bad: after the
  // ten elements of the huge count, the next case must find none in use.
  for (const Case& c : cases) {
    EXPECT_FALSE(Pool().PlaceList(c.bytes, nullptr)) << c.what;
    EXPECT_EQ(InUse().size(), c.placed) << c.what;
  }
  EXPECT_TRUE(Pool().PlaceList(WriteSceneryPlacementFile(records), nullptr));
  EXPECT_EQ(InUse().size(), 10u);
}

TEST_F(MapSceneryPoolTest, AFullPoolDropsRecordsAndRefusesAdd) {
  // The pool holds 4,096 elements, so of these 4,101 records the last five find no slot.
  std::vector<SMapSceneryRecord> records(kMapSceneryCapacity + 5, Record(64, 90.0f, 90.0f));
  records.back().x = 170.0f;  // the last record would stand in another cell
  const std::vector<std::int32_t> indices = Place(records);
  EXPECT_EQ(indices.size(), kMapSceneryCapacity);
  EXPECT_EQ(Pool().CellAt(170.0f, 90.0f)->elements.size(), 0u);
  // A slot number at or past the capacity asks Add to pick a free slot itself. With none free it
  // returns -1 and changes nothing; callers must test for that before using the index.
  EXPECT_EQ(Pool().Add(Record(2, 1.0f, 1.0f), kMapSceneryCapacity), -1);
  EXPECT_EQ(Pool().Add(Record(2, 1.0f, 1.0f), 0xFFFFFFFFu), -1);
  // A freed slot is the next one Add takes.
  Pool().Remove(100);
  EXPECT_FALSE(Pool().Element(100).InUse());
  EXPECT_EQ(Pool().Element(100).model, nullptr);
  EXPECT_EQ(Pool().Add(Record(2, 1.0f, 1.0f), kMapSceneryCapacity), 100);
  EXPECT_EQ(Pool().Element(100).kind, 2);
  // Slot 4,096 and beyond are not removed.
  Pool().Remove(kMapSceneryCapacity);
  // Still full: slot 100 was filled again, and the Remove past the end touched nothing.
  EXPECT_EQ(InUse().size(), kMapSceneryCapacity);
}

TEST_F(MapSceneryPoolTest, AddTakesTheFirstFreeSlotOrTheOneItIsGiven) {
  CMapSceneryPool& pool = Pool();
  EXPECT_EQ(pool.Add(Record(64, 10.0f, 10.0f), kMapSceneryCapacity), 0);
  EXPECT_EQ(pool.Add(Record(64, 20.0f, 10.0f), kMapSceneryCapacity), 1);
  // Taking slot 7 directly leaves 2 to 6 free, so the next Add that chooses for itself returns to
  // slot 2 and does not go on from 8.
  EXPECT_EQ(pool.Add(Record(2, 30.0f, 10.0f), 7), 7);
  EXPECT_EQ(pool.Add(Record(64, 40.0f, 10.0f), kMapSceneryCapacity), 2);
  // A slot in use is taken over: out of the cell it stood in, into the new one.
  EXPECT_EQ(pool.Add(Record(35, 100.0f, 10.0f), 1), 1);
  EXPECT_EQ(pool.Element(1).kind, 35);
  // A cell lists its elements in the order they entered it, not by slot: slot 7 came before slot
  // 2. Slot 1 is missing because it left this cell when it was taken over; without that step the
  // old cell would go on pointing at an element that now stands elsewhere.
  const std::vector<CMapScenery*>& first = pool.CellAt(10.0f, 10.0f)->elements;
  EXPECT_EQ(first,
            (std::vector<CMapScenery*>{&pool.Element(0), &pool.Element(7), &pool.Element(2)}));
  EXPECT_EQ(pool.CellAt(100.0f, 10.0f)->elements, (std::vector<CMapScenery*>{&pool.Element(1)}));
}

TEST_F(MapSceneryPoolTest, InitSetsTheElementUpFromItsRecord) {
  // A terrain cell is 2.5 units wide here, so the point (11, 21) falls in cell (4, 8), since 11 /
  // 2.5 = 4.4 and 21 / 2.5 = 8.4. The second element at (40, 40) lies well outside the dark area.
  builder_->Dark({4, 8, 5, 9});  // terrain cell (4, 8): world x 10..12.5, z 20..22.5
  Place({fixtures::SceneryRecord(64, 11.0f, 21.0f, 3.0f, 2.0f, 0.5f),
         fixtures::SceneryRecord(5 + 0, 40.0f, 40.0f)});
  const CMapScenery& e = Pool().Element(0);
  EXPECT_EQ(e.kind, 64);
  EXPECT_EQ(e.detail, kSceneryNotDrawn);
  EXPECT_EQ(e.tint, nullptr);
  EXPECT_TRUE(e.IsShown());
  EXPECT_TRUE(e.IsShaded());
  EXPECT_EQ(e.flags, kSceneryFlagShown | kSceneryFlagShaded);
  // Level 255 picks the kind's last model: 64's far one.
  EXPECT_EQ(e.model, Library().Slot(159));
  // Scale, then the yaw, then the position lifted by 0.01.
  Matrix44 expected{};
  MatrixRotationY(&expected, 0.5f);
  // The upper three rows hold rotation times the uniform scale of 2. The position sits in row 3,
  // the layout for row vectors, and is not scaled.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(e.world(r, c), expected(r, c) * 2.0f, 1e-6f);
  EXPECT_FLOAT_EQ(e.world(3, 0), 11.0f);
  EXPECT_FLOAT_EQ(e.world(3, 1), 3.01f);
  EXPECT_FLOAT_EQ(e.world(3, 2), 21.0f);
  EXPECT_FLOAT_EQ(e.world(3, 3), 1.0f);
  EXPECT_FALSE(Pool().Element(1).IsShaded());
  // In a field battle the matrix scales by 10.5 more.
  stage_.battle = true;
  // The matrix is stored, not worked out on reading, so a change of the battle flag shows only
  // after UpdateMatrix. The vertical entry is then 2 x 10.5 = 21, as a turn about the y axis
  // leaves it alone.
  Pool().Element(0).UpdateMatrix(&stage_);
  EXPECT_NEAR(e.world(1, 1), 2.0f * 10.5f, 1e-5f);
  // Off the terrain an element is never shaded.
  CMapScenery off;
  // Init needs only a record and the stage, so it also works on an element that belongs to no pool
  // and stands in no cell.
  off.Init(fixtures::SceneryRecord(64, -1.0f, 21.0f), &stage_);
  EXPECT_FALSE(off.IsShaded());
}

TEST_F(MapSceneryPoolTest, BeforeAShiftedTerrainOriginNothingIsShaded) {
  // The origin must be subtracted before a terrain cell is chosen: x = 21 gives (21 - 20) / 2.5 =
  // 0.4, cell 0, which is dark. x = 5 gives -6, before the first cell, and must not be clamped or
  // wrapped onto a dark one.
  builder_->Origin(20.0f, 0.0f).Dark({0, 8, 2, 9});  // world x 20..25, z 20..22.5
  Place({fixtures::SceneryRecord(64, 5.0f, 21.0f), fixtures::SceneryRecord(64, 21.0f, 21.0f)});
  EXPECT_FALSE(Pool().Element(0).IsShaded());
  EXPECT_TRUE(Pool().Element(1).IsShaded());
}

TEST_F(MapSceneryPoolTest, TheDensePlacementFillsEverySlotInLatticeOrder) {
  const std::vector<SMapSceneryRecord> records = fixtures::DenseSceneryRecords(8.0f, 16.0f, 9.0f);
  ASSERT_EQ(records.size(), kMapSceneryCapacity);
  const std::vector<std::int32_t> indices = Place(records);
  ASSERT_EQ(indices.size(), kMapSceneryCapacity);
  EXPECT_EQ(Pool().Add(Record(2, 1.0f, 1.0f), kMapSceneryCapacity), -1);
  // Record k stands at column k % 64 and row k / 64; trees take a variant of their species.
  for (const std::uint32_t k : {0u, 63u, 64u, 4095u}) {
    // For k = 4095 both column and row are 63, so the element stands at x = 8 + 567 = 575 and z =
    // 16 + 567 = 583. Slots 63 and 64 check the step from the end of one row to the start of the
    // next.
    const CMapScenery& e = Pool().Element(k);
    EXPECT_FLOAT_EQ(e.position.x, 8.0f + 9.0f * float(k % 64)) << k;
    EXPECT_FLOAT_EQ(e.position.z, 16.0f + 9.0f * float(k / 64)) << k;
  }
  // The sum alone can't tell an element listed twice from one left out; it does show that the
  // total over the cells matches the full pool.
  std::size_t cellTotal = 0;
  for (const CMapSceneryCell& cell : Pool().Cells()) cellTotal += cell.elements.size();
  EXPECT_EQ(cellTotal, kMapSceneryCapacity) << "every element stands in a cell";
  std::set<std::uint16_t> kinds;
  for (std::uint32_t k = 0; k < kMapSceneryCapacity; ++k) kinds.insert(Pool().Element(k).kind);
  for (const std::uint16_t kind : {2, 64, 4, 300, 301, 9, 310, 311})
    EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST_F(MapSceneryPoolTest, APointLessThanACellBeforeTheGridStillFallsIntoItsFirstColumn) {
  CMapSceneryPool& pool = Pool();
  const CMapSceneryCell* first = &pool.Cells()[0];
  struct Case {
    float x, z;
    const CMapSceneryCell* cell;
  };
  // Dropping the fraction of -0.5 gives 0, hence the first column, while -1.5 gives -1 and is
  // refused. The far side has no such slack: exactly 8 cells is already outside. NaN and 1e30 have
  // to be sorted out before any conversion to an integer, because converting a float that doesn't
  // fit is undefined in C++.
  const Case cases[] = {
      {-0.5f * kTestGridCell, 10.0f, first},
      {10.0f, -0.5f * kTestGridCell, first},
      {-1.5f * kTestGridCell, 10.0f, nullptr},
      {10.0f, -1.5f * kTestGridCell, nullptr},
      {8.0f * kTestGridCell, 10.0f, nullptr},
      {7.99f * kTestGridCell, 7.99f * kTestGridCell, &pool.Cells().back()},
      {std::nanf(""), 10.0f, nullptr},
      {1e30f, 10.0f, nullptr},
      {-1e30f, 10.0f, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(pool.CellAt(c.x, c.z), c.cell) << c.x << ", " << c.z;
}

TEST_F(MapSceneryPoolTest, RemovingFromACellKeepsTheOthersInOrder) {
  CMapSceneryPool& pool = Pool();
  for (int k = 0; k < 4; ++k) pool.Add(Record(64, 10.0f + float(k), 10.0f), kMapSceneryCapacity);
  // RemoveFromCell only takes the element off its cell's list; the slot stays occupied. That is
  // why the next Add goes to slot 4 and not back to 1.
  pool.RemoveFromCell(pool.Element(1));
  EXPECT_EQ(pool.CellAt(10.0f, 10.0f)->elements,
            (std::vector<CMapScenery*>{&pool.Element(0), &pool.Element(2), &pool.Element(3)}));
  EXPECT_TRUE(pool.Element(1).InUse()) << "out of its cell, still in use";
  // An element outside the grid is in no cell and in use.
  EXPECT_EQ(pool.Add(Record(64, -200.0f, 10.0f), kMapSceneryCapacity), 4);
  EXPECT_TRUE(pool.Element(4).InUse());
  // Five slots are in use but only three are listed: slot 1 was taken out of its cell and slot 4
  // never had one. A count over the cells is therefore no count of the pool.
  std::size_t listed = 0;
  for (const CMapSceneryCell& cell : pool.Cells()) listed += cell.elements.size();
  EXPECT_EQ(listed, 3u);
  // Remove must accept an element that stands in no cell as well as one that is listed, such as
  // slot 2 on the next line.
  pool.Remove(4);
  pool.Remove(2);
  EXPECT_EQ(pool.CellAt(10.0f, 10.0f)->elements,
            (std::vector<CMapScenery*>{&pool.Element(0), &pool.Element(3)}));
}

TEST_F(MapSceneryPoolTest, FindByKindListsInIndexOrderAndAnyKindPastTheTableListsAll) {
  Place({Record(64, 1, 1), Record(35, 2, 2), Record(64, 3, 3), Record(2, 4, 4)});
  Pool().Remove(1);
  // The 99 stands for a result from an earlier search. FindByKind does not empty the vector, so a
  // caller who wants only the new matches clears it first.
  std::vector<std::int32_t> found = {99};
  Pool().FindByKind(found, 64);
  EXPECT_EQ(found, (std::vector<std::int32_t>{99, 0, 2})) << "appended";
  found.clear();
  // A kind past the table works as a wildcard, yet freed slots stay out: slot 1 was removed and is
  // not listed.
  Pool().FindByKind(found, 400);
  EXPECT_EQ(found, (std::vector<std::int32_t>{0, 2, 3}));
  found.clear();
  Pool().FindByKind(found, 35);
  EXPECT_TRUE(found.empty());
}

TEST_F(MapSceneryPoolTest, FindNearestTakesTheLowerIndexOnATieAndNothingAtTheDistance) {
  // Seen from (100, 100), slots 0, 2 and 3 are each 10 away, slot 4 is 8 away, and slot 1 is only
  // 1 away but of another kind, so it must not win a search for 104.
  Place({Record(104, 110, 100), Record(64, 101, 100), Record(104, 100, 90), Record(104, 90, 100),
         Record(104, 100, 108)});
  CMapSceneryPool& pool = Pool();
  EXPECT_EQ(pool.FindNearest(100.0f, 100.0f, 104, 20.0f), 4);  // 8 away
  pool.Remove(4);
  EXPECT_EQ(pool.FindNearest(100.0f, 100.0f, 104, 20.0f), 0) << "three at 10: the lowest index";
  EXPECT_EQ(pool.FindNearest(100.0f, 100.0f, 104, 10.0f), -1) << "strictly within";
  EXPECT_EQ(pool.FindNearest(100.0f, 100.0f, 104, 10.001f), 0);
  EXPECT_EQ(pool.FindNearest(100.0f, 100.0f, 297, 100.0f), -1) << "no such kind";
  EXPECT_EQ(pool.FindNearest(100.0f, 100.0f, 64, 2.0f), 1);
}

TEST_F(MapSceneryPoolTest, ResetFreesEverythingAndEmptiesTheLists) {
  Place(fixtures::StrategySceneryRecords());
  SetCamera({100.0f, 40.0f, 100.0f, 1.0f}, {100.0f, 0.0f, 130.0f, 1.0f});
  Pool().CollectVisibleCells();
  // Without this the check after Reset could pass on a list that had been empty all along.
  ASSERT_FALSE(Pool().VisibleCells().empty());
  Pool().Reset();
  EXPECT_TRUE(InUse().empty());
  EXPECT_TRUE(Pool().VisibleCells().empty());
  EXPECT_TRUE(Pool().ScatterList().empty());
  for (const CMapSceneryCell& cell : Pool().Cells()) EXPECT_TRUE(cell.elements.empty());
  for (std::uint32_t slot = 0; slot < kMapSceneryCapacity; ++slot)
    EXPECT_EQ(Pool().Element(slot).model, nullptr);
}

// ---- Castles

class MapSceneryCastleTest : public MapSceneryPoolTest {
 protected:
  // A castle of the kind in castle slot 2, standing near the site.
  CStageCastleModel& Castle(std::int32_t kind) {
    // The castle sits in a fixed pool slot, so a second call in the same test replaces the first
    // castle, and references from both calls mean the same object. Level 2 is set last, and
    // differs from the level 0 used for the expected poses, so that a test can see whether placing
    // the parts puts the level back.
    CStageCastleModel& castle = Castles().Element(2);
    castle.SetGroundHeight(1.0f);
    castle.Place(nullptr, kind, 4096, 4096, 0);
    castle.SetLodLevel(2);
    return castle;
  }
  // The part matrices the library poses for the castle on a site of scale s at p.
  std::array<Matrix44, kCastlePosePartCount> Pose(const CStageCastleModel& castle, float s,
                                                  const Vector4& p) {
    // The transform has a uniform scale and a translation but no rotation, so it matches only
    // sites with yaw 0, as in the tests that use it.
    Matrix44 transform{};
    transform(0, 0) = transform(1, 1) = transform(2, 2) = s;
    transform(3, 0) = p.x;
    transform(3, 1) = p.y;
    transform(3, 2) = p.z;
    transform(3, 3) = 1.0f;
    // ComputeCastlePose writes through a bare pointer, so the array must have room for the full
    // set of parts, including those that never become elements.
    std::array<Matrix44, kCastlePosePartCount> pose{};
    Library().ComputeCastlePose(transform, std::uint32_t(castle.Kind()), castle.LayoutVariant(),
                                pose.data());
    return pose;
  }
};

TEST_F(MapSceneryCastleTest, TheSiteBecomesTheCastlesPartsAndIsHidden) {
  CStageCastleModel& castle = Castle(0);
  // These three records fill slots 0 to 2, so the castle's parts begin at slot 3. Kind 90 stays
  // visible because the site of kind 88 comes first.
  Place({Record(64, 10, 10), fixtures::SceneryRecord(88, 300.0f, 320.0f, 2.0f, 1.5f),
         fixtures::SceneryRecord(90, 100.0f, 100.0f)});
  Pool().PlaceCastleParts(2);
  EXPECT_FALSE(Pool().Element(1).IsShown());
  EXPECT_TRUE(Pool().Element(2).IsShown()) << "only the first site";
  EXPECT_EQ(castle.LodLevel(), 2) << "restored";

  // The expected part models are read at level 0, since the scenery kind is looked up from a
  // part's near model. At level 2 the ids could name other models.
  castle.SetLodLevel(0);
  const auto pose = Pose(castle, 1.5f, {300.0f, 2.0f, 320.0f, 1.0f});
  std::vector<std::int32_t> expected;  // the kinds of the converted parts in part order
  // Parts 2, 5 and 6 are left out of the list. A part with no model, or whose near model belongs
  // to no scenery kind, is skipped without using a slot, so slots follow the list's order without
  // gaps.
  for (std::int32_t part : {0, 1, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 36}) {
    const auto id = castle.GetPartModelIdFor(part);
    if (!id) continue;
    const std::int32_t kind = SceneryKindOfNearModel(PartModelIndex(std::uint32_t(*id)));
    if (kind >= 0) expected.push_back(part);
  }
  ASSERT_FALSE(expected.empty());
  std::uint32_t slot = 3;
  for (std::int32_t part : expected) {
    const CMapScenery& e = Pool().Element(slot++);
    const Matrix44& m = pose[std::size_t(part)];
    EXPECT_EQ(e.kind, SceneryKindOfNearModel(
                          PartModelIndex(std::uint32_t(*castle.GetPartModelIdFor(part)))))
        << part;
    EXPECT_FLOAT_EQ(e.position.x, m(3, 0)) << part;
    EXPECT_FLOAT_EQ(e.position.y, m(3, 1)) << part;
    EXPECT_FLOAT_EQ(e.position.z, m(3, 2)) << part;
    EXPECT_FLOAT_EQ(e.scale.x, 1.5f) << "the site's scale";
    // The scale multiplies both matrix entries alike and cancels in atan2, so the yaw can be read
    // without normalising the matrix first.
    EXPECT_FLOAT_EQ(e.yaw, std::atan2(m(2, 0), m(2, 2))) << part;
    EXPECT_TRUE(e.IsShown());
  }
  EXPECT_FALSE(Pool().Element(slot).InUse()) << "nothing else";
  // Parts 2, 5 and 6 never become elements: the fixture skeleton puts bone k at (k, 0, 0).
  for (std::uint32_t s = 3; s < slot; ++s)
    for (std::int32_t part : {2, 5, 6})
      EXPECT_NE(Pool().Element(s).position.x, pose[std::size_t(part)](3, 0)) << part;
}

TEST_F(MapSceneryCastleTest, InAFieldBattleTheSiteScalesByTenAndAHalf) {
  CStageCastleModel& castle = Castle(0);
  stage_.battle = true;
  Place({fixtures::SceneryRecord(88, 300.0f, 320.0f, 2.0f, 1.0f)});
  Pool().PlaceCastleParts(2);
  castle.SetLodLevel(0);
  const auto pose = Pose(castle, 10.5f, {300.0f, 2.0f, 320.0f, 1.0f});
  EXPECT_FLOAT_EQ(Pool().Element(1).position.x, pose[0](3, 0));
  EXPECT_FLOAT_EQ(Pool().Element(2).position.x, pose[1](3, 0));
  // Bones 0 and 1 of the fixture skeleton lie one unit apart, so the site's battle scale spreads
  // them to 10.5.
  EXPECT_FLOAT_EQ(Pool().Element(2).position.x - Pool().Element(1).position.x, 10.5f);
  // The element keeps the site's own scale of 1, because its matrix applies the 10.5 itself in
  // battle. Storing 10.5 here would apply the factor twice and give 110.25.
  EXPECT_FLOAT_EQ(Pool().Element(1).scale.x, 1.0f);
}

TEST_F(MapSceneryCastleTest, WithoutASiteACastleOrRoomNothingIsPlaced) {
  Castle(0);
  Place({Record(64, 10, 10)});
  Pool().PlaceCastleParts(2);
  EXPECT_EQ(InUse().size(), 1u) << "no site";
  Place({fixtures::SceneryRecord(88, 300.0f, 320.0f)});
  // An empty castle slot and indices on either side of the range all return before the site is
  // touched, so the site stays visible.
  Pool().PlaceCastleParts(3);  // no castle there
  Pool().PlaceCastleParts(-1);
  Pool().PlaceCastleParts(kCastlePoolCapacity);
  EXPECT_EQ(InUse().size(), 1u);
  EXPECT_TRUE(Pool().Element(0).IsShown());
  // A full pool: the site is hidden, nothing more placed.
  std::vector<SMapSceneryRecord> records(kMapSceneryCapacity, Record(64, 10, 10));
  // The site takes slot 0 and the other 4,095 slots are filled, which leaves no room for a single
  // part.
  records[0] = fixtures::SceneryRecord(88, 300.0f, 320.0f);
  Place(records);
  Pool().PlaceCastleParts(2);
  EXPECT_EQ(InUse().size(), kMapSceneryCapacity);
  EXPECT_FALSE(Pool().Element(0).IsShown());
  EXPECT_EQ(Pool().Element(1).kind, 64);
}

TEST_F(MapSceneryCastleTest, CastlesLineTheirPartsUpWithTheNearestAnchors) {
  // Kind 1 has wall anchors and a gate anchor (kind 298); kind 3 none of them.
  CStageCastleModel& castle = Castle(1);
  // The anchors are set relative to the castle so that their distances are known: the first wall
  // anchor is 19 away, within the limit of 20, and the second about 30.4, outside it. The 297 is
  // nearer than the 298, but this castle's gate takes only 298.
  const Vector4 at = castle.GetPosition();
  Place({fixtures::SceneryRecord(104, at.x + 19.0f, at.z, 4.0f, 1.0f, 0.5f),
         fixtures::SceneryRecord(104, at.x + 5.0f, at.z + 30.0f, 4.0f, 1.0f, 1.0f),
         fixtures::SceneryRecord(298, at.x, at.z - 3.0f, 5.0f, 1.0f, 1.5f),
         fixtures::SceneryRecord(297, at.x + 1.0f, at.z, 6.0f, 1.0f, 2.0f)});
  Pool().AlignCastleAnchors(2);
  Pool().AlignCastleGateAnchor(2);
  // The expected matrices come from the anchor's position and yaw alone, so a part moved onto an
  // anchor keeps nothing of its former pose.
  const Matrix44 wall = CastleAnchorMatrix({{at.x + 19.0f, 4.0f, at.z, 1.0f}, 0.5f});
  const Matrix44 gate = CastleAnchorMatrix({{at.x, 5.0f, at.z - 3.0f, 1.0f}, 1.5f});
  for (std::int32_t part : {2, 5})
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ((*castle.GetPartMatrix(part))(r, c), wall(r, c)) << part;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ((*castle.GetPartMatrix(7))(r, c), gate(r, c));

  // Beyond 20 nothing moves; a castle kind without anchors does nothing either.
  Pool().Remove(0);
  // This has to be a copy: a reference would follow any change and the comparison would always
  // hold. With slot 0 removed, the wall anchor still present is the one 30.4 away.
  const Matrix44 before = *castle.GetPartMatrix(2);
  Pool().AlignCastleAnchors(2);
  EXPECT_EQ((*castle.GetPartMatrix(2))(3, 0), before(3, 0));
  // This reuses castle slot 2, so from here on the earlier reference also means the castle of kind
  // 3, and the call with index 2 below acts on it.
  CStageCastleModel& plain = Castle(3);
  const Matrix44 part7 = *plain.GetPartMatrix(7);
  Pool().AlignCastleGateAnchor(2);
  EXPECT_EQ((*plain.GetPartMatrix(7))(3, 2), part7(3, 2));
  // The pool as the castles' anchor source.
  const auto anchor = Pool().NearestAnchor(298, at.x, at.z, 20.0f);
  ASSERT_TRUE(anchor.has_value());
  EXPECT_FLOAT_EQ(anchor->yaw, 1.5f);
  // The anchor reports the height given in the record, 5.0, without the 0.01 lift that goes into
  // an element's world matrix.
  EXPECT_FLOAT_EQ(anchor->position.y, 5.0f);
  // A negative kind finds nothing even though an anchor stands 3 units away, so it doesn't act as
  // a wildcard the way a kind past the table does in FindByKind.
  EXPECT_FALSE(Pool().NearestAnchor(-1, at.x, at.z, 20.0f).has_value());
}

}  // namespace
