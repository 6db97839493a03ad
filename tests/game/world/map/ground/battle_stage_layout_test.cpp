/*
 * Battle stage layouts are built as bytes with a writer, parsed, and compared with the lists that
 * went in. Further tests run the group filter, the editing calls and loading by file id from
 * archives written to a temporary folder. A layout object keeps state from one parse to the next:
 * empty lists leave some arrays as they were, and a refused file changes nothing. Several tests
 * therefore parse more than once into one object, and the order of those parses is part of what
 * they check.
 */
#include "game/world/map/ground/battle_stage_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/map/battle_layout_writer.h"
#include "fixtures/map/map_archives.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// Gives five consecutive words, so Placement(10) holds 10 to 14. A word read from the wrong
// position or the wrong record then shows up as a mismatch.
LayoutPlacement Placement(std::uint32_t first) {
  return {{first, first + 1, first + 2, first + 3, first + 4}};
}
// An area is five words as well. Area(7) holds 7, 0, 7, 0, 7, so each number passed gives a
// distinct record.
LayoutArea Area(std::uint32_t first) { return {{first, 0, first, 0, first}}; }

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The caller
// must leave four bytes from that offset on.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The pool indices the filter removed, in the order it removed them.
std::vector<std::uint32_t> Removed(const CBattleStageLayout& layout,
                                   const BattleGroupSelection& selection) {
  std::vector<std::uint32_t> removed;
  // The filter reports indices through the callback and leaves the const layout alone, so one
  // parsed layout can serve many selections.
  layout.ApplyGroupFilter(selection, [&removed](std::uint32_t i) { removed.push_back(i); });
  return removed;
}

TEST(BattleStageLayout, ParseReadsWhatTheWriterWrote) {
  // The last point has a negative coordinate, which checks that the sign survives the round trip.
  const std::vector<LayoutPoint> outline{{1, 2}, {3, 4}, {5, -6}};
  const auto bytes = BattleLayoutWriter()
                         .Placement(Placement(10))
                         .Placement(Placement(20))
                         .Area(Area(7), outline)
                         .Area(Area(8), {})
                         .GroupCodes({0, 4, 255})
                         .Bytes();
  CBattleStageLayout layout;
  ASSERT_TRUE(layout.Parse(bytes));
  EXPECT_EQ(layout.Placements(), (std::vector<LayoutPlacement>{Placement(10), Placement(20)}));
  EXPECT_EQ(layout.Areas(), (std::vector<LayoutArea>{Area(7), Area(8)}));
  EXPECT_EQ(layout.GroupCodes(), (std::vector<std::uint8_t>{0, 4, 255}));
  // An area written without points still has its own entry in the outline list, so outlines and
  // areas keep matching indices after this parse.
  ASSERT_EQ(layout.OutlineCount(), 2u);
  EXPECT_EQ(layout.Outline(0), outline);
  EXPECT_TRUE(layout.Outline(1).empty());
}

TEST(BattleStageLayout, GroupCodesArePaddedToAMultipleOfFour) {
  struct Case {
    std::size_t codes;
    std::size_t outlineAt;  // where the first outline's count lies
  };
  // With 5 codes the data ends at byte 37 and is padded to 40; with 1 it ends at 33 and is padded
  // to 36. With 8 it ends at 40 already and gets no padding.
  for (const Case c : {Case{5, 40}, Case{8, 40}, Case{1, 36}}) {
    const auto bytes = BattleLayoutWriter()
                           .Area(Area(1), {{9, 9}})
                           .GroupCodes(std::vector<std::uint8_t>(c.codes, 3))
                           .Bytes();
    // The sum is the placement count (4), the area count (4), one area of five words (20), the
    // code count (4) and then the codes, one byte each.
    const std::size_t codesEnd = 4 + 4 + 20 + 4 + c.codes;
    for (std::size_t i = codesEnd; i < c.outlineAt; ++i) EXPECT_EQ(bytes[i], 0) << c.codes;
    EXPECT_EQ(U32At(bytes, c.outlineAt), 1u) << c.codes;
    CBattleStageLayout layout;
    ASSERT_TRUE(layout.Parse(bytes)) << c.codes;
    // The padding must not be taken for codes: 5 codes come back as 5, not 8.
    EXPECT_EQ(layout.GroupCodes().size(), c.codes);
    EXPECT_EQ(layout.Outline(0), (std::vector<LayoutPoint>{{9, 9}}));
  }
}

TEST(BattleStageLayout, EmptyListsKeepWhatAnEarlierFileLoaded) {
  // One object takes all three parses below, since the test is about what remains from the parse
  // before.
  CBattleStageLayout layout;
  ASSERT_TRUE(layout.Parse(BattleLayoutWriter()
                               .Area(Area(1), {{1, 1}, {2, 2}})
                               .Area(Area(2), {{3, 3}})
                               .GroupCodes({1, 2, 3})
                               .Bytes()));
  // No group codes, no areas: the codes and outlines stay while the area list empties.
  ASSERT_TRUE(layout.Parse(BattleLayoutWriter().Placement(Placement(1)).Bytes()));
  EXPECT_EQ(layout.GroupCodes(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(layout.AreaCount(), 0u);
  // After this parse there are two outlines but no areas, so the area count cannot be used as the
  // bound for outline indices.
  EXPECT_EQ(layout.OutlineCount(), 2u);
  EXPECT_EQ(layout.PlacementCount(), 1u);
  // An outline of no points keeps that entry's points; the outline list takes the new
  // area count.
  ASSERT_TRUE(layout.Parse(BattleLayoutWriter().Area(Area(3), {}).GroupCodes({9}).Bytes()));
  ASSERT_EQ(layout.OutlineCount(), 1u);
  // The outline list shrank from two entries to one. Entry 0 survived with the points of the very
  // first file, because the new file gave it none.
  EXPECT_EQ(layout.Outline(0), (std::vector<LayoutPoint>{{1, 1}, {2, 2}}));
  EXPECT_EQ(layout.GroupCodes(), (std::vector<std::uint8_t>{9}));
}

TEST(BattleStageLayout, AFileShortOfItsCountsIsRefusedAndTheOldLayoutKept) {
  CBattleStageLayout layout;
  // This first layout is the one that must still be there after all the refused parses below.
  ASSERT_TRUE(layout.Parse(BattleLayoutWriter()
                               .Placement(Placement(5))
                               .Area(Area(5), {{5, 5}})
                               .GroupCodes({5})
                               .Bytes()));
  const auto full = BattleLayoutWriter()
                        .Placement(Placement(1))
                        .Placement(Placement(2))
                        .Area(Area(1), {{1, 1}, {2, 2}})
                        .GroupCodes({0, 1, 2, 3, 4})
                        .Bytes();
  // Each shorter length is tried, from no bytes at all to one byte missing, so the cut falls
  // inside every count and every list once.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + cut);
    EXPECT_FALSE(layout.Parse(part)) << cut;
  }
  std::vector<std::uint8_t> huge = full;
  // Read low byte first, the count goes from 2 to 255, which would need 255 * 20 = 5100 bytes of
  // placements.
  huge[0] = 0xff;  // a placement count far past the bytes
  EXPECT_FALSE(layout.Parse(huge));
  // Checked only after all the refusals, so a parse that stored its first lists before finding the
  // data too short would be caught here.
  EXPECT_EQ(layout.Placements(), (std::vector<LayoutPlacement>{Placement(5)}));
  EXPECT_EQ(layout.GroupCodes(), (std::vector<std::uint8_t>{5}));
  EXPECT_EQ(layout.Outline(0), (std::vector<LayoutPoint>{{5, 5}}));
  // The uncut bytes are accepted, which shows that the earlier refusals came from the length and
  // not from the content.
  EXPECT_TRUE(layout.Parse(full));
}

// The removed numbers are pool indices, not group codes. The two differ from index 8 on, where the
// code is 255.
struct FilterCase {
  const char* what;
  BattleGroupSelection selection;
  std::vector<std::uint32_t> removed;
};

TEST(BattleStageLayout, TheGroupFilterRemovesTheUnselectedObjectsInPoolOrder) {
  CBattleStageLayout layout;
  // Pool objects 0..11 with codes 0..7, 255, 8, 12 and 20.
  ASSERT_TRUE(layout.Parse(
      BattleLayoutWriter().GroupCodes({0, 1, 2, 3, 4, 5, 6, 7, 255, 8, 12, 20}).Bytes()));
  // A selection holds the group base, levels A and B, then switches A and B. Base 0 covers codes 0
  // to 7, with 0 to 3 under A and 4 to 7 under B; base 1 moves this to 8 to 15. In the last row
  // index 9 (code 8) and index 10 (code 12) stay, while index 11 (code 20) goes. Index 8, with
  // code 255, stays in all rows.
  const FilterCase cases[] = {
      {"levels 0 keep codes 0, 4 and 255", {0, 0, 0, 0, 0}, {1, 2, 3, 5, 6, 7, 9, 10, 11}},
      {"level A 2 and switch A keep base + 0..3", {0, 2, -1, 1, 0}, {4, 5, 6, 7, 9, 10, 11}},
      {"no level and no switch keep none", {0, -1, -1, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}},
      {"level B 3 and switch B", {0, -1, 3, 0, 1}, {0, 1, 2, 3, 9, 10, 11}},
      {"level above 3 selects its run", {0, 9, -1, 0, 0}, {4, 5, 6, 7, 9, 10, 11}},
      {"group base 1: codes 8..15", {1, 0, 0, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 11}},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(Removed(layout, c.selection), c.removed) << c.what;
}

TEST(BattleStageLayout, EditingOperationsChangeOneArrayAndIgnoreBadIndices) {
  CBattleStageLayout layout;
  // Adding returns the index of the new entry, so the first one gives 0.
  EXPECT_EQ(layout.AddArea(Area(1)), 0u);
  EXPECT_EQ(layout.AddArea(Area(2)), 1u);
  EXPECT_EQ(layout.AddPlacement(7, 8, 1.5f, 2.5f, -3.0f), 0u);
  EXPECT_EQ(layout.Placements()[0].words[1], 8u);
  // Coordinates are stored as the bit pattern of the float, not converted to a whole number.
  EXPECT_EQ(layout.Placements()[0].words[2], std::bit_cast<std::uint32_t>(1.5f));
  EXPECT_EQ(layout.AddExtraRecord({{1, 2, 3}}), 0u);
  const LayoutPoint points[] = {{1, 1}};
  EXPECT_EQ(layout.SetAreaOutline(0, points), 0u);  // no outlines yet: nothing changes
  // Parsing replaces the two areas added by hand with the single one from the file, which is why
  // the area count is 1 further down. It also creates the outline that the next call needs.
  ASSERT_TRUE(layout.Parse(BattleLayoutWriter().Area(Area(1), {{4, 4}}).Bytes()));
  EXPECT_EQ(layout.SetAreaOutline(0, points), 1u);
  EXPECT_EQ(layout.Outline(0), (std::vector<LayoutPoint>{{1, 1}}));
  EXPECT_TRUE(layout.IsOutlineIndexValid(0));
  EXPECT_FALSE(layout.IsOutlineIndexValid(1));
  // Both indices lie past the end, the second by exactly one. The counts below must not change.
  layout.RemoveArea(5);
  layout.RemoveOutline(1);
  EXPECT_EQ(layout.AreaCount(), 1u);
  EXPECT_EQ(layout.OutlineCount(), 1u);
  layout.RemoveArea(0);
  EXPECT_EQ(layout.AreaCount(), 0u);
  layout.AddExtraRecord({{4, 5, 6}});
  layout.RemoveExtraRecord(0);
  // The record added before the parse is still there, so this one was the second, and removing one
  // of the two leaves one.
  EXPECT_EQ(layout.ExtraRecordCount(), 1u);
  layout.Clear();
  // The counts are unsigned, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(layout.PlacementCount() + layout.ExtraRecordCount() + layout.OutlineCount(), 0u);
}

TEST(BattleStageLayout, LoadsEachStagesFileFromTheArchives) {
  owtest::TempDir dir;
  SetHostFolder(dir.Path().string());
  fixtures::MapArchiveFiles files;
  // The stage number is written as the file's only group code, so the loaded codes tell which file
  // was read.
  for (std::uint32_t stage = 0; stage < 4; ++stage)
    files.battleLayouts[stage] =
        BattleLayoutWriter().GroupCodes({static_cast<std::uint8_t>(stage)}).Bytes();
  ASSERT_TRUE(fixtures::WriteMapArchives(dir.Path().string(), files));
  // The archives have to be in the host folder before the loader starts, so the files are written
  // first.
  ASSERT_TRUE(CDataFileLoader::Init());
  CBattleStageLayout layout;
  for (std::uint32_t stage = 0; stage < 4; ++stage) {
    EXPECT_TRUE(layout.LoadFromFile(BattleLayoutFileId(stage))) << stage;
    EXPECT_EQ(layout.GroupCodes(), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(stage)}));
  }
  // Stage 4's file is absent: the layout stays as it was.
  EXPECT_EQ(BattleLayoutFileId(4), 746u);
  EXPECT_FALSE(layout.LoadFromFile(BattleLayoutFileId(4)));
  // The code 3 is left from stage 3, the last successful load in the loop.
  EXPECT_EQ(layout.GroupCodes(), (std::vector<std::uint8_t>{3}));
  // The loader is shut down while the temporary folder still exists; dir is destroyed only when
  // the test returns.
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

}  // namespace
