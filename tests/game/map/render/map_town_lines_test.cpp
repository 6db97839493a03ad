// The district lines of the town display in the road layer's dynamic polylines, and the
// facility highlight of the interface.
#include <gtest/gtest.h>

#include <vector>

#include "game/map/render/map_town_display.h"
#include "game/map/scenery/scenery_lookups.h"
#include "tests/game/map/render/town_display_fixture.h"

namespace {

using town_display_test::TownDisplayTest;

// Checks which polylines a town's layout leaves in the road layer, how they are hidden, shown and
// removed, and how the display highlights and finds a district. The line tests fill Layout(), lay
// out or rebuild the town, then follow the ids in Entry() to the polylines in roads_. Where
// blockFirstInner matters it is set after LayOut and followed by another RebuildTown, so that the
// lines are made from the new values.
TownPointList TownLineAt(float z) { return {{70.0f, z}, {80.0f, z}, {90.0f, z}}; }

std::vector<fixtures::TownDistrictDesc> Districts(std::int32_t n) {
  return std::vector<fixtures::TownDistrictDesc>(std::size_t(n), {2, 0});
}

class TownLinesTest : public TownDisplayTest {
 protected:
  // Counts over the whole layer rather than over the entry's ids, so a line left behind by an
  // earlier build shows up too.
  std::int32_t UsedPolylines() const {
    std::int32_t n = 0;
    for (std::uint32_t i = 0; i < roads_.PolylineSlotCount(); ++i) n += roads_.IsPolylineUsed(i);
    return n;
  }
};

// Five districts have indices 0 .. 4, so the pair 2 and 5 is dropped and one line remains. With
// six, both pairs count: 2 + 1 = 3 lines.
TEST_F(TownLinesTest, ABoundaryIsDrawnOnlyWhenTheBaseHasBothOfItsDistricts) {
  struct Case {
    std::int32_t districts;
    std::size_t lines;
  };
  // Key 37: districts 2 and 5, two lists; key 1: districts 0 and 1, one list.
  for (const Case& c : {Case{5, 1}, Case{6, 3}}) {
    // 37 is 2 * 16 + 5 and 1 is 0 * 16 + 1, which fits the two pairs of districts.
    Layout().boundaryLists = {{37, {TownLineAt(50), TownLineAt(52)}}, {1, {TownLineAt(54)}}};
    LayOut(Districts(c.districts));
    EXPECT_EQ(Entry().boundaryLineIds.size(), c.lines) << c.districts;
    // In the second round this is 3, not 4: the line from the first round has been replaced.
    EXPECT_EQ(UsedPolylines(), std::int32_t(c.lines)) << c.districts;
    for (std::int32_t id : Entry().boundaryLineIds) {
      const MapPolyline* line = roads_.GetPolyline(std::uint32_t(id));
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->pointCount, 3);
      EXPECT_FLOAT_EQ(line->points[0].width, kTownBoundaryLineWidth);
    }
  }
}

TEST_F(TownLinesTest, EachDistrictTakesItsPlotLinesTheLastOneUpToTheEnd) {
  Layout().innerLists = {TownLineAt(50), TownLineAt(51), TownLineAt(52), TownLineAt(53)};
  LayOut(Districts(3));
  // A district's lists run from its own start to the next district's: 0 .. 2 gives two, 2 .. 2
  // none, and the last runs from 2 to the end at 4, again two.
  Layout().blockFirstInner = {0, 2, 2};
  display_.RebuildTown(*base_);
  const std::vector<SDistrictLineRecord>& records = Entry().districtLines;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].lineIds.size(), 2u);
  EXPECT_TRUE(records[1].lineIds.empty());
  EXPECT_EQ(records[2].lineIds.size(), 2u);
  const MapPolyline* last = roads_.GetPolyline(std::uint32_t(records[2].lineIds[1]));
  ASSERT_NE(last, nullptr);
  // The polyline's points are flat, with the town point's z in y. The last district's second line
  // is list 3, laid at z 53.
  EXPECT_FLOAT_EQ(last->points[0].y, 53.0f);
  EXPECT_FLOAT_EQ(last->points[0].width, kTownPlotLineWidth);
  // Rebuilding replaces the town's lines rather than adding to them.
  display_.RebuildTown(*base_);
  EXPECT_EQ(UsedPolylines(), 4);
}

TEST_F(TownLinesTest, AFullLayerKeepsTheLinesItCouldAdd) {
  const std::vector<Vec2> filler = {{1.0f, 1.0f}, {2.0f, 2.0f}};
  // Fills the slots from the front until two are free, one fewer than the three plot lines that
  // follow.
  while (roads_.FirstFreePolyline() < roads_.PolylineSlotCount() - 2)
    roads_.AddPolyline(2, filler.data(), 1.0f, 0);
  Layout().innerLists = {TownLineAt(50), TownLineAt(51), TownLineAt(52)};
  LayOut(Districts(1));
  EXPECT_EQ(Entry().districtLines[0].lineIds.size(), 2u);
  EXPECT_EQ(roads_.FirstFreePolyline(), kNoLayerSlot);
  // The line that found no slot must not leave an invalid id in the record, since later hiding and
  // removal go by these ids.
  for (std::int32_t id : Entry().districtLines[0].lineIds)
    EXPECT_TRUE(roads_.IsPolylineIndex(std::uint32_t(id)));
}

TEST_F(TownLinesTest, PlotLinesHideAndShowWithTheirDistrictAndGoWithTheTown) {
  Layout().innerLists = {TownLineAt(50), TownLineAt(51)};
  Layout().boundaryLists = {{1, {TownLineAt(54)}}};
  LayOut(Districts(2));
  // District 0 owns lists 0 and 1; district 1 starts at 2, the end, and so has a record without
  // lines.
  Layout().blockFirstInner = {0, 2};
  display_.RebuildTown(*base_);
  const std::vector<std::int32_t> ids = Entry().districtLines[0].lineIds;
  ASSERT_EQ(ids.size(), 2u);
  display_.HideDistrictLines(*base_, 0);
  for (std::int32_t id : ids) EXPECT_FALSE(roads_.IsRangeShown(std::uint32_t(id), 0, 2)) << id;
  // Hiding also has to mark the layer's dynamic geometry dirty, or the lines built earlier would
  // still be drawn.
  EXPECT_TRUE(roads_.IsDynamicDirty(0, 0));
  display_.ShowDistrictLines(*base_, 0);
  for (std::int32_t id : ids) EXPECT_TRUE(roads_.IsRangeShown(std::uint32_t(id), 0, 2)) << id;
  // A district without lines and one past the records change nothing.
  display_.HideDistrictLines(*base_, 1);
  display_.HideDistrictLines(*base_, 7);
  for (std::int32_t id : ids) EXPECT_TRUE(roads_.IsRangeShown(std::uint32_t(id), 0, 2)) << id;
  // Hiding keeps the slots in use: two plot lines and one boundary.
  EXPECT_EQ(UsedPolylines(), 3);
  display_.RemoveTownLines(*base_);
  EXPECT_EQ(UsedPolylines(), 0);
  EXPECT_TRUE(Entry().boundaryLineIds.empty());
  // Removal empties the district's record but keeps the record itself.
  EXPECT_TRUE(Entry().districtLines[0].lineIds.empty());
}

TEST_F(TownLinesTest, AHighlightSwitchesTheFacilityFlagButLeavesAHiddenModelAlone) {
  LayOut({{4, 0}});
  CKukaku& district = base_->District(0);
  district.facility.kind = 9;
  district.facility.modelX = 1600;
  district.facility.modelY = 1600;
  display_.PlaceDistrictFacility(*base_, 0);
  SceneryEntry* facility = FacilityInstance(0);
  ASSERT_NE(facility, nullptr);
  // A state other than kSceneryDetailNone, so that the reset made by the highlight can be seen.
  facility->detailState = 1;
  display_.HighlightDistrictFacility({base_, 0}, true);
  EXPECT_EQ(facility->flags & kTownHighlightFlag, kTownHighlightFlag);
  EXPECT_EQ(facility->detailState, kSceneryDetailNone);
  EXPECT_EQ(viewRefreshes_, 1);
  display_.HighlightDistrictFacility({base_, 0}, false);
  EXPECT_EQ(facility->flags & kTownHighlightFlag, 0);
  facility->detailState = kSceneryDetailHidden;
  const std::uint8_t flags = facility->flags;
  display_.HighlightDistrictFacility({base_, 0}, true);
  EXPECT_EQ(facility->flags, flags);
  EXPECT_EQ(facility->detailState, kSceneryDetailHidden);
  // Switching on and off asked for one refresh each; the call on the hidden model added none.
  EXPECT_EQ(viewRefreshes_, 2);
}

TEST_F(TownLinesTest, TheTargetDistrictNeedsABaseAndAnIndexOfTheTen) {
  EXPECT_EQ(display_.GetTargetDistrict({nullptr, 0}), nullptr);
  EXPECT_EQ(display_.GetTargetDistrict({base_, -1}), nullptr);
  EXPECT_EQ(display_.GetTargetDistrict({base_, 10}), nullptr);
  // Index 9 is the last valid one, and the result is the base's own district, not a copy.
  EXPECT_EQ(display_.GetTargetDistrict({base_, 9}), &base_->District(9));
}

}  // namespace
