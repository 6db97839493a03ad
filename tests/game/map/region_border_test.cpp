/*
 * Builds border files in memory, loads them, and checks the lookups, province groups and outline
 * rings read from them, as well as the files a load refuses. A test opens an entry for a pair of
 * provinces, adds polylines to it and hands the bytes to LoadedBorders, whose data the functions
 * under test then read. The coordinates are picked so that one expected ring settles the order,
 * the direction and the dropped points together. Only the process log is shared between tests.
 */
#include "game/map/region_border.h"

#include "fixtures/world/map/border_file.h"
#include "game/core/map_point.h"
#include "lib/owinsys/system/process_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using fixtures::BorderFileBuilder;
using fixtures::BorderFilePoint;

// Owns the bytes the border data reads.
struct LoadedBorders {
  // Loads from the member, since the parameter b is empty once moved from. A failed load is kept
  // in loaded and not asserted here, because several tests expect it.
  explicit LoadedBorders(std::vector<std::uint8_t> b) : bytes(std::move(b)) {
    loaded = data.Load(bytes);
  }
  // Declared before data so that it is destroyed after it: members go in reverse order.
  std::vector<std::uint8_t> bytes;
  CBorderData data;
  bool loaded = false;
};

// The sides go to the entry opened last, so Entry must be called first. With n points a side every
// corner occurs in two lines: n = 3 gives 12 points but only 8 different ones.
BorderFileBuilder& AddSquare(BorderFileBuilder& b, std::int32_t x, std::int32_t y,
                             std::int32_t side, std::int32_t n) {
  for (const auto& line : fixtures::SquareBorderLines(x, y, side, n)) b.Line(line);
  return b;
}

TEST(RegionBorder, AnIslandMakesOneRingWithoutRepeatedPoints) {
  BorderFileBuilder b;
  b.Entry(3, kBorderOutside);
  AddSquare(b, 0, 0, 1000, 3);
  LoadedBorders f(b.Bytes());
  ASSERT_TRUE(f.loaded);
  const std::int32_t region[] = {3};
  std::vector<OutlineRing> rings;
  ASSERT_TRUE(BuildRegionOutlines(f.data, region, rings, true));
  ASSERT_EQ(rings.size(), 1u);
  // Four lines of three points whose ends meet: each corner once, the closing point dropped.
  const std::vector<BorderPoint> expected = {{0, 0},       {500, 0},    {1000, 0}, {1000, 500},
                                             {1000, 1000}, {500, 1000}, {0, 1000}, {0, 500}};
  EXPECT_EQ(rings[0].points, expected);
  // A value here is the line's index times 1000 plus the point's index. Values 1000, 2000 and 3000
  // vanish with the repeated corners and 3002 with the closing point, so values stay parallel to
  // points.
  const std::vector<std::int32_t> values = {0, 1, 2, 1001, 1002, 2001, 2002, 3001};
  EXPECT_EQ(rings[0].values, values);
}

TEST(RegionBorder, ValuesAreOnlyGivenWhenAsked) {
  BorderFileBuilder b;
  b.Entry(3, kBorderOutside);
  AddSquare(b, 0, 0, 1000, 3);
  LoadedBorders f(b.Bytes());
  const std::int32_t region[] = {3};
  OutlineRing ring;
  ASSERT_TRUE(BuildLargestOutline(f.data, region, ring, false));
  EXPECT_EQ(ring.points.size(), 8u);
  EXPECT_TRUE(ring.values.empty());
}

TEST(RegionBorder, TouchingProvincesGroupAndASeparateOneStandsAlone) {
  BorderFileBuilder b;
  b.Entry(1, kBorderOutside).Line({{0, 0}, {10, 0}});
  b.Entry(2, 1).Line({{10, 0}, {10, 10}});
  b.Entry(5, kBorderOutside).Line({{90, 90}, {99, 90}});
  LoadedBorders f(b.Bytes());
  // Province 5 has only an outside border, while 1 and 2 share an entry. The second 1 must not
  // show up in a group, and {5} comes first as it does in the input, though it is the smaller
  // group.
  const std::int32_t provinces[] = {5, 1, 2, 1};
  const auto groups = GroupConnectedProvinces(f.data, provinces);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (std::vector<std::int32_t>{5}));
  EXPECT_EQ(groups[1], (std::vector<std::int32_t>{1, 2}));
}

TEST(RegionBorder, AGapOf72UnitsStartsANewRingAnd71DoesNot) {
  struct Case {
    std::int32_t gap;
    std::size_t rings;
  };
  // The second line starts c.gap below the end of the first, and its other end is over 1000 away,
  // so only this gap decides. Both lines have three points, so neither ring is lost for being too
  // short.
  for (const Case c : {Case{71, 1}, Case{72, 2}}) {
    BorderFileBuilder b;
    b.Entry(0, kBorderOutside)
        .Line({{0, 0}, {1000, 0}, {1000, 1000}})
        .Line({{1000, 1000 + c.gap}, {0, 1000 + c.gap}, {0, 500}});
    LoadedBorders f(b.Bytes());
    const std::int32_t region[] = {0};
    std::vector<OutlineRing> rings;
    ASSERT_TRUE(BuildRegionOutlines(f.data, region, rings, false)) << c.gap;
    EXPECT_EQ(rings.size(), c.rings) << c.gap;
  }
}

// The second line is stored from (0, 500) to (1000, 1000), but it is its last point that meets the
// end of the first. It is therefore walked backwards, and the shared corner is kept once.
TEST(RegionBorder, ChainingTurnsAPolylineEnteredAtItsLastPoint) {
  BorderFileBuilder b;
  b.Entry(0, kBorderOutside)
      .Line({{0, 0}, {1000, 0}, {1000, 1000}})
      .Line({{0, 500}, {0, 1000}, {1000, 1000}});
  LoadedBorders f(b.Bytes());
  const std::int32_t region[] = {0};
  OutlineRing ring;
  ASSERT_TRUE(BuildLargestOutline(f.data, region, ring, false));
  const std::vector<BorderPoint> expected = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 500}};
  EXPECT_EQ(ring.points, expected);
}

// Region 5 is the second number of the entry (3, 5), so that line is taken from (100, 100) back to
// (0, 0). The outside line then follows forwards from (0, 0), and its last point is dropped
// because it closes the ring.
TEST(RegionBorder, TheFirstSegmentRunsBackwardsAgainstALowerNeighbour) {
  BorderFileBuilder b;
  b.Entry(3, 5).Line({{0, 0}, {100, 0}, {100, 100}});
  b.Entry(5, kBorderOutside).Line({{0, 0}, {0, 100}, {100, 100}});
  LoadedBorders f(b.Bytes());
  const std::int32_t region[] = {5};
  OutlineRing ring;
  ASSERT_TRUE(BuildLargestOutline(f.data, region, ring, false));
  const std::vector<BorderPoint> expected = {{100, 100}, {100, 0}, {0, 0}, {0, 100}};
  EXPECT_EQ(ring.points, expected);
}

TEST(RegionBorder, InnerBordersOfTheRegionAreLeftOut) {
  BorderFileBuilder b;
  b.Entry(1, kBorderOutside).Line({{0, 0}, {10, 0}, {10, 10}});
  b.Entry(2, kBorderOutside).Line({{10, 10}, {0, 10}, {0, 0}});
  // Both sides of this entry belong to the region. If it were used, (5, 5) would appear in the
  // ring.
  b.Entry(1, 2).Line({{0, 0}, {5, 5}, {10, 10}});
  LoadedBorders f(b.Bytes());
  const std::int32_t region[] = {1, 2};
  OutlineRing ring;
  ASSERT_TRUE(BuildLargestOutline(f.data, region, ring, false));
  const std::vector<BorderPoint> expected = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(ring.points, expected);
}

TEST(RegionBorder, RingsUnderThreePointsAreDroppedAndARegionOfOnlySuchFails) {
  BorderFileBuilder b;
  // The two lines lie far apart and cannot join, which leaves two rings of two points each.
  b.Entry(4, kBorderOutside).Line({{0, 0}, {10, 0}}).Line({{5000, 0}, {5010, 0}});
  b.Entry(6, kBorderOutside).Line({{0, 0}, {10, 0}});
  // These sides also belong to entry 6. Its short line ends at (10, 0), about 134 from the
  // square's corner (100, 100), so it stays a ring of its own and is dropped while the square
  // survives.
  AddSquare(b, 100, 100, 50, 2);
  LoadedBorders f(b.Bytes());
  const std::int32_t onlyShort[] = {4};
  std::vector<OutlineRing> rings;
  EXPECT_FALSE(BuildRegionOutlines(f.data, onlyShort, rings, false));
  EXPECT_TRUE(rings.empty());
  OutlineRing ring;
  EXPECT_FALSE(BuildLargestOutline(f.data, onlyShort, ring, false));
  const std::int32_t withSquare[] = {6};
  ASSERT_TRUE(BuildRegionOutlines(f.data, withSquare, rings, false));
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].points.size(), 4u);
  // No entry names province 40, so there is nothing to outline and the build fails.
  const std::int32_t none[] = {40};
  EXPECT_FALSE(BuildRegionOutlines(f.data, none, rings, false));
}

TEST(RegionBorder, LookupsServeTheUnorderedPairAndFallBackToTheFirst) {
  BorderFileBuilder b;
  b.Entry(7, 12).Line({{1, 2}, {3, 4}}).Line({{5, 6}});
  b.Entry(12, 7).Line({{9, 9}});
  b.Entry(100, 3).Line({{4, 4}});
  LoadedBorders f(b.Bytes());
  ASSERT_TRUE(f.loaded);
  // Entries 0 and 1 both hold this pair, in opposite orders; the first in the file wins. A pair
  // that is absent gives null, whereas an index out of range below falls back to element 0.
  const BorderEntry* entry = FindBorderEntry(f.data, 12, 7);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, GetBorderEntry(f.data, 0));
  EXPECT_EQ(FindBorderEntry(f.data, 12, 8), nullptr);
  // Numbers outside the provinces are looked up too.
  EXPECT_EQ(FindBorderEntry(f.data, 3, 100), GetBorderEntry(f.data, 2));
  EXPECT_EQ(GetBorderEntry(f.data, 3), GetBorderEntry(f.data, 0));
  EXPECT_EQ(GetPolyline(*entry, 5), GetPolyline(*entry, 0));
  const CBorderPolyline* second = GetPolyline(*entry, 1);
  EXPECT_EQ(second->GetPoint(3), (BorderPoint{5, 6}));
  EXPECT_EQ(GetPolyline(*entry, 0)->GetLastPoint(), (BorderPoint{3, 4}));
}

// There is no bounds check: offset + 4 must not exceed the size of bytes.
void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t v) {
  std::memcpy(bytes.data() + offset, &v, 4);  // little-endian host, as the file
}

TEST(RegionBorder, CountsRunningPastTheFileFailTheLoad) {
  BorderFileBuilder b;
  b.Entry(1, kBorderOutside).Line({{0, 0}, {10, 0}, {10, 10}});
  const std::vector<std::uint8_t> good = b.Bytes();
  // The entry count, then two province numbers and a polyline count, then a point count, then
  // three points of 12 bytes. The offsets 0, 12 and 16 in the cases rest on this layout.
  ASSERT_EQ(good.size(), 4u + 12u + 4u + 36u);
  struct Case {
    const char* what;
    std::size_t offset;
    std::int32_t value;
  };
  // The huge counts would slip past a size check done in 32 bits: 0x15555556 points of 12 bytes
  // make 2^32 + 8, which wraps to 8.
  const Case cases[] = {
      {"entry count", 0, 2},
      {"entry count huge", 0, 0x7FFFFFFF},
      {"entry count negative", 0, -1},
      {"polyline count", 12, 2},
      {"polyline count huge", 12, 0x40000000},
      {"point count", 16, 4},
      {"point count huge", 16, 0x15555556},
      {"point count negative", 16, -3},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    PutInt(bytes, c.offset, c.value);
    LoadedBorders f(bytes);
    EXPECT_FALSE(f.loaded) << c.what;
    // A refused file leaves no entries behind, not even those read before the bad count.
    EXPECT_EQ(f.data.GetEntryCount(), 0) << c.what;
  }
  // Every shorter prefix must fail, the empty one included.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    LoadedBorders f(
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(f.loaded) << cut;
  }
  EXPECT_TRUE(LoadedBorders(good).loaded);
}

TEST(RegionBorderFile, PointsFarOffTheMapAreRefusedWithTheReasonInTheLog) {
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* what;
    std::int32_t x, y;
    bool loaded;
  };
  // The limits themselves are still accepted, one unit beyond is not. The lowest 32-bit integer
  // has no positive counterpart, so a check by absolute value would overflow on it.
  const Case cases[] = {
      {"the far corner of the map's reach", kLargestMapWidth, kLargestMapHeight, true},
      {"the near corner of the map's reach", -kLargestMapWidth, -kLargestMapHeight, true},
      {"left of the reach", -kLargestMapWidth - 1, 0, false},
      {"above the reach", 0, -kLargestMapHeight - 1, false},
      {"right of the reach", kLargestMapWidth + 1, 0, false},
      {"below the reach", 0, kLargestMapHeight + 1, false},
      {"the lowest coordinates", kLow, kLow, false},
      {"the highest coordinates", kHigh, kHigh, false},
  };
  for (const Case& c : cases) {
    BorderFileBuilder b;
    b.Entry(1, kBorderOutside).Line({{0, 0}, {c.x, c.y}, {10, 10}});
    // Empties the log so that the count below belongs to this load alone.
    CProcessLog::Instance().Flush();
    LoadedBorders f(b.Bytes());
    EXPECT_EQ(f.loaded, c.loaded) << c.what;
    EXPECT_EQ(f.data.GetEntryCount(), c.loaded ? 1 : 0) << c.what;
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), c.loaded ? 0u : 1u) << c.what;
  }
}

TEST(RegionBorderOutlines, FarApartEndsStartANewRingWithoutOverflow) {
  // Polylines at opposite corners of the map's reach: the squared gap is far beyond 32 bits.
  BorderFileBuilder b;
  b.Entry(1, kBorderOutside)
      .Line({{-kLargestMapWidth, -kLargestMapHeight}, {10, 0}, {10, 10}})
      .Line({{kLargestMapWidth, kLargestMapHeight},
             {kLargestMapWidth - 10, kLargestMapHeight},
             {kLargestMapWidth - 10, kLargestMapHeight - 10}});
  LoadedBorders f(b.Bytes());
  ASSERT_TRUE(f.loaded);
  const std::int32_t region[] = {1};
  std::vector<OutlineRing> rings;
  ASSERT_TRUE(BuildRegionOutlines(f.data, region, rings, false));
  // A squared gap that wrapped could look small and join the two lines into one ring.
  EXPECT_EQ(rings.size(), 2u);
}

}  // namespace
