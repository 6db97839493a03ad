// The town layouts: the reader of the layout file (sites, variants, keys, outlines, angles,
// bounds and the refusal of malformed files), the copying onto real base records and their
// counts, and the world's filler draws.
#include "game/world/bases/town_layout.h"

#include "fixtures/map/town_layout_writer.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kTownSiteA = 10;
constexpr std::uint32_t kTownSiteB = 12;

// Terrain cells of 2.5 world units from (-10, -20).
constexpr STownTerrainGrid kTownTestGrid{-10.0f, -20.0f, 2.5f, 2.5f};

class TownLayoutTest : public ::testing::Test {
 protected:
  // Site A has two variants (3 and 5 cells), site B one (4 cells).
  static std::vector<std::uint8_t> TwoSiteFile() {
    // The cell counts 3, 5 and 4 all differ, so fileCellCount alone tells a test which site and
    // which variant was read.
    return fixtures::WriteTownLayoutFile(
        {{kTownSiteA,
          {fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout({640, 640}, 3, 2, 1)),
           fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout({640, 640}, 5, 2, 2))}},
         {kTownSiteB,
          {fixtures::WriteTownLayoutVariant(fixtures::SampleTownLayout({1280, 640}, 4, 3, 3))}}});
  }

  fixtures::TownTerrainGridDouble grid_{kTownTestGrid};
  CTownLayouts layouts_;
};

TEST_F(TownLayoutTest, TheFileReadsVariantZeroOfEverySite) {
  ASSERT_EQ(ReadTownLayoutFile(layouts_, TwoSiteFile()), TownLayoutFault::kNone);
  ASSERT_EQ(layouts_.Entries().size(), 2u);
  const STownLayoutEntry* a = layouts_.Find(kTownSiteA);
  const STownLayoutEntry* b = layouts_.Find(kTownSiteB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Three cells mark variant 0; variant 1 of the same site would give 5.
  EXPECT_EQ(a->fileCellCount, 3);
  EXPECT_EQ(a->cells.size(), 3u);
  EXPECT_EQ(a->rawCount, 1);
  EXPECT_EQ(a->rawItems.size(), 8u);
  EXPECT_EQ(a->rawShorts, (std::vector<std::uint16_t>{1, 0xBEEF}));
  EXPECT_EQ(b->fileCellCount, 4);
  EXPECT_EQ(b->blocks.size(), 3u);
  EXPECT_EQ(b->innerLists.size(), 3u);
  EXPECT_EQ(b->blockFirstInner, (std::vector<std::int32_t>{0, 1, 2}));
  // The pair of districts 0 and 1 with its one line.
  ASSERT_EQ(b->boundaryLists.count(1), 1u);
  EXPECT_EQ(b->boundaryLists.at(1).size(), 1u);
  EXPECT_EQ(b->boundaryLists.at(1)[0].size(), 2u);
  // Outline points come in world units.
  EXPECT_FLOAT_EQ(a->blocks[0].outline[1].x, 50.0f + 5.0f);
  EXPECT_FLOAT_EQ(a->blocks[0].outline[1].z, 50.0f);
}

TEST_F(TownLayoutTest, AVariantIsReadOnlyWhenTheSiteHasIt) {
  const std::vector<std::uint8_t> file = TwoSiteFile();
  // Reading a single variant fills only the entry of the site asked for; site B, in the same file,
  // stays unknown.
  ASSERT_EQ(ReadTownLayoutVariant(layouts_, file, kTownSiteA, 1), TownLayoutFault::kNone);
  ASSERT_NE(layouts_.Find(kTownSiteA), nullptr);
  EXPECT_EQ(layouts_.Find(kTownSiteA)->fileCellCount, 5);
  EXPECT_EQ(layouts_.Find(kTownSiteB), nullptr);
  // At or beyond the variant count (and for a node without a site) nothing is read.
  for (const auto& [node, variant] : {std::pair{kTownSiteA, 2}, std::pair{kTownSiteB, 1},
                                      std::pair{kTownSiteB, 7}, std::pair{99u, 0}}) {
    // A missing site or variant is no fault: kNone says only that the file is well formed, so a
    // caller has to ask Find whether there is an entry.
    EXPECT_EQ(ReadTownLayoutVariant(layouts_, file, node, variant), TownLayoutFault::kNone);
    EXPECT_EQ(layouts_.Find(kTownSiteB), nullptr) << node << " " << variant;
    EXPECT_EQ(layouts_.Find(99), nullptr);
  }
  // The failed requests, one of them for site A itself, leave the entry read earlier as it was,
  // still with the 5 cells of variant 1.
  EXPECT_EQ(layouts_.Find(kTownSiteA)->fileCellCount, 5);
}

TEST_F(TownLayoutTest, PairKeysFoldToTheirTwoDistricts) {
  fixtures::TownLayoutVariantDesc desc = fixtures::SampleTownLayout({640, 640}, 6, 3, 1);
  // The file keeps one district in the high 16 bits of a key and the other in the low ones.
  // Folded, 2 * 65536 + 5 becomes 2 * 16 + 5 = 37, and 9 * 65536 + 0 becomes 0x90.
  desc.pairs = {{2 * 65536 + 5, {{{1.0f, 2.0f}}, {}}}, {9 * 65536 + 0, {}}};
  ASSERT_EQ(ReadTownLayout(layouts_, fixtures::WriteTownLayoutVariant(desc), 4),
            TownLayoutFault::kNone);
  const STownLayoutEntry& entry = *layouts_.Find(4);
  ASSERT_EQ(entry.boundaryLists.size(), 2u);
  ASSERT_EQ(entry.boundaryLists.count(37), 1u);
  EXPECT_EQ(entry.boundaryLists.at(37).size(), 2u);
  // An empty line keeps its place in the list, so the number of lines matches the file; a pair
  // without lines still gets its key too.
  EXPECT_EQ(entry.boundaryLists.at(37)[1].size(), 0u);
  EXPECT_EQ(entry.boundaryLists.count(0x90), 1u);
}

TEST_F(TownLayoutTest, AVariantWithoutBlocksErasesTheEntry) {
  ASSERT_EQ(ReadTownLayoutFile(layouts_, TwoSiteFile()), TownLayoutFault::kNone);
  // Three cells but no blocks: the blocks alone decide whether a site has a layout. The earlier
  // entry must go, or the node would keep showing the town of the previous read.
  fixtures::TownLayoutVariantDesc empty = fixtures::SampleTownLayout({640, 640}, 3, 0, 1);
  ASSERT_EQ(ReadTownLayout(layouts_, fixtures::WriteTownLayoutVariant(empty), kTownSiteA),
            TownLayoutFault::kNone);
  EXPECT_EQ(layouts_.Find(kTownSiteA), nullptr);
  EXPECT_NE(layouts_.Find(kTownSiteB), nullptr);
}

TEST_F(TownLayoutTest, EveryMalformedFileIsRefusedWithoutAnEntry) {
  struct Case {
    fixtures::TownLayoutDefect defect;
    TownLayoutFault fault;
  };
  using D = fixtures::TownLayoutDefect;
  using F = TownLayoutFault;
  // The expected fault names the check that must catch each defect. Lists of five kinds that run
  // past their variant, and a negative cell count, all share kTruncated.
  const Case cases[] = {
      {D::kDirectorySizeBelow8, F::kDirectorySize},
      {D::kDirectorySizeBeyondFile, F::kDirectorySize},
      {D::kSitesBeyondDirectory, F::kDirectory},
      {D::kVariantOffsetBeyondFile, F::kVariantRange},
      {D::kVariantSizeBeyondFile, F::kVariantRange},
      {D::kRawCountAbove128, F::kRawCount},
      {D::kOutlinePointsAbove32, F::kOutlineCount},
      {D::kCellsPastVariant, F::kTruncated},
      {D::kShortsPastVariant, F::kTruncated},
      {D::kBlocksPastVariant, F::kTruncated},
      {D::kPairListsPastVariant, F::kTruncated},
      {D::kInnerListsPastVariant, F::kTruncated},
      {D::kFirstInnerPastVariant, F::kTruncated},
      {D::kNegativeCellCount, F::kTruncated},
      {D::kOutlinePointOffTheMap, F::kPosition},
      {D::kAnchorNotANumber, F::kPosition},
      {D::kDistrictOf513Cells, F::kCellCount},
  };
  // Ties the table to the fixture's list of defects: a defect added there does not compile here
  // until it has a row.
  static_assert(std::size(cases) == fixtures::kTownLayoutDefects.size());
  for (const Case& c : cases) {
    // One layouts object serves all the rows, so an entry left behind by a refused file would also
    // show in the rows after it.
    const std::vector<std::uint8_t> file = fixtures::MalformedTownLayoutFile(c.defect, kTownSiteA);
    EXPECT_EQ(ReadTownLayoutFile(layouts_, file), c.fault)
        << static_cast<int>(c.defect) << ": " << DescribeTownLayoutFault(c.fault);
    EXPECT_EQ(layouts_.Find(kTownSiteA), nullptr) << static_cast<int>(c.defect);
    // The reader of a single variant has to report the same fault as the reader of the whole file,
    // and it too must leave no entry.
    EXPECT_EQ(ReadTownLayoutVariant(layouts_, file, kTownSiteA, 0), c.fault)
        << static_cast<int>(c.defect);
    EXPECT_EQ(layouts_.Find(kTownSiteA), nullptr) << static_cast<int>(c.defect);
  }
  // A file too short for its two header words, and no file at all.
  EXPECT_EQ(ReadTownLayoutFile(layouts_, std::vector<std::uint8_t>{8, 0, 0}),
            TownLayoutFault::kDirectorySize);
  EXPECT_EQ(ReadTownLayoutFile(layouts_, {}), TownLayoutFault::kDirectorySize);
}

TEST_F(TownLayoutTest, CellBoundsCoverTheOutlinesWithAMargin) {
  STownLayoutEntry entry;
  // Without points: the cell of world (0, 0).
  EXPECT_EQ(ComputeCellBounds(entry, 10, kTownTestGrid), (TownCellBounds{4, 8, 5, 9}));
  entry.blocks.resize(2);
  entry.blocks[0].outline = {{0.0f, 0.0f}, {5.0f, 2.0f}};
  entry.blocks[1].outline = {{40.0f, 40.0f}};
  // x 0..5 with a margin of 1.875: cells trunc(8.125 / 2.5) = 3 .. trunc(16.875 / 2.5) + 1.
  EXPECT_EQ(ComputeCellBounds(entry, 1, kTownTestGrid), (TownCellBounds{3, 7, 7, 10}));
  // A limit above the number of blocks is allowed and takes them all. The point (40, 40) moves the
  // high cells to trunc(51.875 / 2.5) + 1 = 21 and trunc(61.875 / 2.5) + 1 = 25.
  EXPECT_EQ(ComputeCellBounds(entry, 10, kTownTestGrid), (TownCellBounds{3, 7, 21, 25}));
  // Without a terrain grid there are no bounds.
  EXPECT_EQ(ComputeCellBounds(entry, 10, STownTerrainGrid{}), (TownCellBounds{}));
}

TEST_F(TownLayoutTest, AVariantWithoutRawItemsReads) {
  fixtures::TownLayoutVariantDesc desc = fixtures::SampleTownLayout({640, 640}, 3, 2, 1);
  // No raw items is a valid count, unlike one above 128, and the rest of the variant must still be
  // read from the right place.
  desc.rawItems.clear();
  ASSERT_EQ(ReadTownLayout(layouts_, fixtures::WriteTownLayoutVariant(desc), kTownSiteA),
            TownLayoutFault::kNone);
  EXPECT_EQ(layouts_.Find(kTownSiteA)->rawCount, 0);
  EXPECT_TRUE(layouts_.Find(kTownSiteA)->rawItems.empty());
}

TEST_F(TownLayoutTest, AngleFacingsWrapIntoTwoDegreeSteps) {
  struct Case {
    float radians;
    std::uint8_t facing;
  };
  // A facing is the angle in degrees, wrapped into one turn, halved and cut off. A quarter turn
  // back is 270 degrees, so 135; -7 radians needs two turns added, which gives about 318.9 degrees
  // and so 159.
  for (const Case& c : {Case{-1.5707964f, 135}, Case{0.0f, 0}, Case{3.1415927f, 90},
                        Case{6.2831855f + 0.1f, 2}, Case{-7.0f, 159}})
    EXPECT_EQ(TownFacingOfRadians(c.radians), c.facing) << c.radians;
  // An angle of many turns (a damaged file's) wraps at once, where adding or taking 2 pi from
  // so large a float would change nothing.
  for (const float huge : {3.0e38f, -1.0e30f, 123456789.0f})
    EXPECT_LT(TownFacingOfRadians(huge), 180) << huge;
}

class TownLayoutWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = world_.PlaceKyoten(40, &world_.Seiryoku(2));
    params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 10);
  }
  // Hands out the entry in the world's own layouts by reference, so whatever a test writes through
  // it is what the functions under test find by the node of the base.
  STownLayoutEntry& Entry() { return world_.World().GetTownLayouts()->Obtain(TownNodeOf(base_)); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::TownTerrainGridDouble grid_{kTownTestGrid};
  CKyoten* base_ = nullptr;
};

TEST_F(TownLayoutWorldTest, TheBoundsOfANodeAreItsCellsTimesTheCellSizes) {
  // An unknown node and a null base both answer with empty bounds, so callers need no check of
  // their own.
  EXPECT_EQ(GetTownBounds(777), (TownBounds{}));
  EXPECT_EQ(GetTownBoundsOf(nullptr), (TownBounds{}));
  EXPECT_EQ(GetFileCellCount(777), 0);
  Entry().cellBounds = {3, 7, 21, 25};
  Entry().fileCellCount = 12;
  // Cells 3, 7, 21 and 25 times 2.5 each. The grid's origin of (-10, -20) is not added, so these
  // are distances from the corner of the grid and not world positions.
  EXPECT_EQ(GetTownBoundsOf(base_), (TownBounds{7.5f, 17.5f, 52.5f, 62.5f}));
  EXPECT_EQ(GetFileCellCount(TownNodeOf(base_)), 12);
}

TEST_F(TownLayoutWorldTest, ApplyingALayoutWritesCellsAndDistrictsOfTheBase) {
  STownLayoutEntry& entry = Entry();
  entry.cells = {{100, 200, 17, 3}, {300, 400, 179, 8}};
  STownDistrictBlock block;
  // Repeated points collapse, the closing repeat of the first goes.
  block.outline = {{5.0f, 10.0f}, {5.0f, 10.0f}, {7.5f, 10.0f},
                   {7.5f, 10.0f}, {7.5f, 12.0f}, {5.0f, 10.0f}};
  block.anchorA = {10.0f, 2.49f};
  block.angleA = -1.5707964f;
  block.anchorB = {1.0f, 3.0f};
  block.angleB = 1.0f;
  block.firstCell = 0;
  block.cellCount = 2;
  // All 16 bits are set to show which of them reach the district.
  block.flags = 0xFFFF;
  entry.blocks = {block};
  CKukaku& district = base_->District(0);
  district.flags = CKukaku::kFlagBuilt | 0x5;
  // Stale values in a cell the layout covers: applying must clear them, not just move the cell.
  base_->Cell(1).category = 2;
  base_->Cell(1).value = 99;
  ApplyLayoutToKyoten(*base_, &entry);
  EXPECT_EQ(base_->Cell(1).x, 300);
  EXPECT_EQ(base_->Cell(1).y, 400);
  EXPECT_EQ(base_->Cell(1).plotA, 179);
  EXPECT_EQ(base_->Cell(1).plotB, 8);
  EXPECT_EQ(base_->Cell(1).category, -1) << "class 255: none";
  EXPECT_EQ(base_->Cell(1).value, 0);
  ASSERT_EQ(district.outlineCount, 3);
  // Outline points are scaled by 204.8 and cut off: 5.0 gives 1024, and 12.0 gives 2457.6, stored
  // as 2457.
  EXPECT_EQ(district.outline[0], (MapPoint{1024, 2048}));
  EXPECT_EQ(district.outline[1], (MapPoint{1536, 2048}));
  EXPECT_EQ(district.outline[2], (MapPoint{1536, 2457}));
  EXPECT_EQ(district.firstCell, 0);
  EXPECT_EQ(district.cellCount, 2);
  // Anchors use a coarser scale than outlines, 12.8 per unit, also cut off: 10.0 gives 128 and
  // 2.49 gives 31.87, so 31. Anchor B goes to the special position the same way, 1.0 to 12 and 3.0
  // to 38.
  EXPECT_EQ(district.facility.modelX, 128);
  EXPECT_EQ(district.facility.modelY, 31);
  EXPECT_EQ(district.facility.modelRotation, 135);
  EXPECT_EQ(district.specialX, 12);
  EXPECT_EQ(district.specialY, 38);
  // One radian is about 57.3 degrees; in steps of two degrees that is 28.
  EXPECT_EQ(district.specialRotation, 28);
  // The built flag set before the call survives, as the layout has a say in the low ten bits
  // alone.
  EXPECT_EQ(district.flags, CKukaku::kFlagBuilt | 0x3FF) << "bits 0..9 only";
  // A null entry changes nothing.
  ApplyLayoutToKyoten(*base_, nullptr);
  EXPECT_EQ(base_->Cell(1).x, 300);
}

TEST_F(TownLayoutWorldTest, LayoutCountsFollowTheFirstCellsOfTheDistricts) {
  // The districts take the cells in order: 0..3 of class 1, 4..6 of class 0 in the unbuilt
  // district, and 7..8 of class 4.
  fixtures::LayOutTown(*base_, {{4, 1, 3, true}, {3, 0, 3, false}, {2, 4, 3, true}}, {0, 0}, 4, 64);
  STownLayoutEntry& entry = Entry();
  entry.blocks.resize(3);
  // The counts come from the cell counts of the blocks, so these have to agree with the town laid
  // out above.
  entry.blocks[0].cellCount = 4;
  entry.blocks[1].cellCount = 3;
  entry.blocks[2].cellCount = 2;
  base_->SetShougyouMax(100);
  ApplyLayoutCounts(*base_, &entry);
  // Counted by the class of each district's first cell before the classes of the unbuilt
  // district 1 are cleared; district 2's special use counts with the other cells.
  EXPECT_EQ(base_->GetCellCount(0), 3);
  EXPECT_EQ(base_->GetCellCount(1), 4);
  EXPECT_EQ(base_->GetCellCount(2), 0);
  // Class 4 has no count of its own; its two cells land in slot 3.
  EXPECT_EQ(base_->GetCellCount(3), 2);
  // The capacity of a class: its stock maximum over its cells, rounded up.
  EXPECT_EQ(base_->GetCellQuota(1), 25);
  EXPECT_EQ(base_->Cell(4).category, -1);
  EXPECT_EQ(base_->Cell(6).category, -1);
  EXPECT_EQ(base_->Cell(0).category, 1);
  for (std::int32_t d = 0; d < 3; ++d)
    EXPECT_NE(base_->District(d).flags & CKukaku::kFlagFacility, 0u) << d;
  // The entry has three blocks, so the fourth district gets no facility flag.
  EXPECT_EQ(base_->District(3).flags & CKukaku::kFlagFacility, 0u);
  // The district output recomputed: crafts of the one built crafts district.
  EXPECT_EQ(base_->District(0).capacity[1], (base_->District(0).GetCapacityLevel(1) + 1) * 10 * 4);
  EXPECT_EQ(base_->District(1).capacity[0], 0);
}

TEST_F(TownLayoutWorldTest, LaidOutBaseRecordsRoundTripThroughASave) {
  fixtures::LayOutTown(*base_, {{4, 1, 3, true}, {3, 0, 3, true}}, {0, 0}, 4, 64);
  STownLayoutEntry& entry = Entry();
  entry.cells = {{100, 200, 17, 3}, {300, 400, 179, 8}};
  STownDistrictBlock block;
  block.outline = {{5.0f, 10.0f}, {7.5f, 10.0f}, {7.5f, 12.0f}};
  block.cellCount = 4;
  // An angle that is not 0 gives the facing 57, so a rotation lost in the save would show.
  block.angleA = 2.0f;
  block.flags = 0x21;
  entry.blocks = {block, block};
  ApplyLayoutToKyoten(*base_, &entry);
  ApplyLayoutCounts(*base_, &entry);
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(*base_, false);
  // Without this check an empty save would compare equal to another empty save and prove nothing.
  ASSERT_FALSE(bytes.empty());
  CKyoten& copy = *world_.World().GetKyoten(41);
  std::int32_t left = -1;
  ASSERT_TRUE(fixtures::LoadRecordPart(copy, bytes, false, &left));
  // Nothing may remain unread, which shows that loading takes exactly as many bytes as saving
  // wrote.
  EXPECT_EQ(left, 0);
  EXPECT_EQ(fixtures::SaveRecordPart(copy, false), bytes);
  for (std::int32_t d = 0; d < 2; ++d) {
    // Equal bytes cannot reveal a field that saving leaves out, since it would be missing from
    // both saves. Comparing the records themselves does.
    EXPECT_EQ(copy.District(d).outlineCount, base_->District(d).outlineCount);
    EXPECT_EQ(copy.District(d).flags, base_->District(d).flags);
    EXPECT_EQ(copy.District(d).facility.modelRotation, base_->District(d).facility.modelRotation);
  }
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(copy.GetCellCount(c), base_->GetCellCount(c));
}

// The draws of a district: n steps of the game's generator and the cells drawn below 20.
std::vector<std::int32_t> TownFillersOfDraws(std::uint32_t state, std::int32_t first,
                                             std::int32_t n) {
  std::vector<std::int32_t> cells;
  // This moves the global generator, so a caller has to set the state again before it runs the
  // code it wants to compare.
  SetRandomState(state);
  for (std::int32_t i = 0; i < n; ++i)
    if (RandomInt(100) < 20) cells.push_back(first + i);
  return cells;
}

TEST_F(TownLayoutWorldTest, FillingADistrictDrawsOncePerCellWithAndWithoutADisplay) {
  fixtures::LayOutTown(*base_, {{5, 0, 3, true}, {10, 1, 3, true}}, {0, 0}, 4, 64);
  Entry().blocks.resize(2);
  for (const bool withDisplay : {false, true}) {
    SCOPED_TRACE(withDisplay ? "with a display" : "headless");
    std::optional<fixtures::TownDisplayDouble> display;
    if (withDisplay) display.emplace();
    // A seed under which the ten draws put at least one filler house.
    std::uint32_t seed = 1;
    while (TownFillersOfDraws(seed, 5, 10).empty()) ++seed;
    const std::vector<std::int32_t> fillers = TownFillersOfDraws(seed, 5, 10);
    // Back to the seed, because the helper has already used up the ten draws.
    SetRandomState(seed);
    FillDistrict(*base_, 1);
    std::uint32_t expected = seed;
    // District 1 holds cells 5..14, so its filling must move the generator by exactly ten steps.
    // Skipping the draws when there is no display would make every later random result depend on
    // whether one is attached.
    for (std::int32_t i = 0; i < 10; ++i) RandomNextKeyed(&expected);
    EXPECT_EQ(GetRandomState(), expected);
    if (display) {
      std::string line = "fillers";
      for (std::int32_t cell : fillers) line += " " + std::to_string(cell);
      EXPECT_EQ(display->Calls(), (std::vector<std::string>{line}));
    }
    // A district at or beyond the district count draws nothing, and neither does a base
    // without an entry.
    const std::uint32_t before = GetRandomState();
    // The base has two districts, so index 2 is the first one out of range.
    FillDistrict(*base_, 2);
    FillDistrict(*world_.PlaceKyoten(42, &world_.Seiryoku(2)), 0);
    EXPECT_EQ(GetRandomState(), before);
  }
}

TEST_F(TownLayoutWorldTest, DroppingTheGeometryKeepsTheBoundsAndLines) {
  STownLayoutEntry& entry = Entry();
  entry.cells.resize(3);
  entry.blocks.resize(2);
  entry.cellBounds = {1, 2, 3, 4};
  entry.innerLists.resize(1);
  // The entry itself stays in place with its bounds and inner lines, so the reference taken above
  // can still be read.
  DropAllLayoutGeometry();
  EXPECT_TRUE(entry.cells.empty());
  EXPECT_TRUE(entry.blocks.empty());
  EXPECT_EQ(entry.cellBounds, (TownCellBounds{1, 2, 3, 4}));
  EXPECT_EQ(entry.innerLists.size(), 1u);
}

TEST_F(TownLayoutWorldTest, FinishingANewBaseCountsRefreshesAndDropsTheGeometry) {
  fixtures::LayOutTown(*base_, {{4, 1, 3, true}, {3, 2, 3, true}}, {0, 0}, 4, 64);
  STownLayoutEntry& entry = Entry();
  entry.cells.resize(7);
  entry.blocks.resize(2);
  entry.blocks[0].cellCount = 4;
  entry.blocks[1].cellCount = 3;
  entry.blocks[0].outline = {{0.0f, 0.0f}, {5.0f, 5.0f}};
  fixtures::TownDisplayDouble display;
  // The order inside matters: counts and bounds are both worked out from the blocks, so the
  // geometry may be dropped only after them.
  FinishKyotenSetup(*base_);
  EXPECT_EQ(base_->GetCellCount(1), 4);
  EXPECT_EQ(base_->GetCellCount(2), 3);
  EXPECT_EQ(display.Calls().front(), "rebuild town");
  // The bounds were taken from the outlines before the geometry went.
  EXPECT_EQ(entry.cellBounds, (TownCellBounds{3, 7, 7, 11}));
  EXPECT_TRUE(entry.cells.empty());
  EXPECT_TRUE(entry.blocks.empty());
  // A base without a layout keeps the counts its record holds.
  CKyoten* other = world_.PlaceKyoten(43, &world_.Seiryoku(2));
  // Moves the base to a node that has no entry. Its count of 5 must survive, where counting a
  // missing layout as empty would turn it into 0.
  other->SetNodeIndex(901);
  fixtures::LayOutTown(*other, {{5, 0, 3, true}}, {0, 0}, 4, 64);
  FinishKyotenSetup(*other);
  EXPECT_EQ(other->GetCellCount(0), 5);
}

}  // namespace
