/*
 * Runs the generators behind scenery kinds 1, 2 and 54 and checks where their instances stand, how
 * they are turned and which model types they take. Most tests build an entry by hand, pass it
 * through a helper that picks the generator by kind, and compare the returned descriptions with
 * positions worked out from the size code. One test goes through a scenery table instead, so that
 * instances are dropped and made again in the published pool. Entries must be built while the
 * fixture's stage exists, because their height is taken from its terrain. Since an arrangement
 * follows from the entry alone, the tests can demand exact equality between runs.
 */
#include "game/map/scenery/town_generators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/game/map/scenery/scenery_test_stage.h"

namespace {

using scenery_test::SceneryTestStage;

constexpr float kTownTestPi = std::numbers::pi_v<float>;

// Puts the entry on the ground at (x, z), so the y that feeds the seed follows from the position
// unless a test overwrites it. A scale of 100 goes with the instance scale of 1.0 expected further
// down.
SceneryEntry TownEntry(std::uint8_t kind, float x, float z, std::uint8_t param, std::uint8_t level,
                       std::uint8_t angle = 0) {
  SceneryEntry entry;
  entry.kind = kind;
  entry.x = x;
  entry.z = z;
  entry.y = SceneryGroundHeight(x, z);
  entry.param = param;
  entry.level = level;
  entry.angle = angle;
  entry.scale = 100;
  return entry;
}

// Kind 54 goes to the row generator, kind 2 to style B and any other kind to style A. The capacity
// must not exceed kSceneryRunCapacity, because the span is laid over a local array of that length.
// The result holds just the n descriptions reported as written, so a capacity of 0 must give an
// empty vector.
std::vector<SceneryInstanceDesc> Generate(const SceneryEntry& entry, std::uint32_t detail = 0,
                                          std::uint32_t capacity = kSceneryRunCapacity) {
  std::array<SceneryInstanceDesc, kSceneryRunCapacity> out{};
  const std::span<SceneryInstanceDesc> span(out.data(), capacity);
  std::uint32_t n = 0;
  if (entry.kind == 54) {
    n = GenerateRow(entry, span, detail, entry.param);
  } else {
    n = GenerateTownBlock(entry, span, detail, entry.param,
                          entry.kind == 2 ? TownStyle::kB : TownStyle::kA);
  }
  return {out.begin(), out.begin() + n};
}

// Floats are compared exactly, without a tolerance: the same seed has to give the same bits. The
// size check comes first because the loop indexes b by a's length.
bool SameArrangement(const std::vector<SceneryInstanceDesc>& a,
                     const std::vector<SceneryInstanceDesc>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].type != b[i].type || a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z ||
        a[i].rotation != b[i].rotation || a[i].scale != b[i].scale) {
      return false;
    }
  }
  return true;
}

// How far r lies from the nearest whole multiple of step (radians).
float OffGrid(float r, float step) {
  // With a step of 5 degrees (0.08727), r = 0.1 gives k = 1 and a distance of about 0.0127.
  // Rounding to the nearest multiple and taking the absolute value makes it work for negative
  // angles too.
  const float k = std::round(r / step);
  return std::fabs(r - k * step);
}

class TownGeneratorTest : public ::testing::Test {
 protected:
  // Built anew for each test before its body runs, so the terrain and an unused pool are in place
  // when the first entry asks for its ground height.
  SceneryTestStage stage_;
};

TEST_F(TownGeneratorTest, AnObjectRebuiltAgainLooksTheSame) {
  CSceneryTable table;
  table.Setup({});
  for (std::int32_t kind : {1, 2, 54}) {
    // Sizes 0, 4 and 8 are 1 x 1, 2 x 2 and 3 x 3 units, by param % 3 + 1 and param / 3 + 1.
    for (std::int32_t param : {0, 4, 8}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << param);
      SceneryDesc desc;
      desc.kind = kind;
      desc.param = param;
      desc.level = 5;
      desc.x = 61.3f;
      desc.z = 47.9f;
      desc.rotation = 1.0f;
      SceneryEntry& entry = *table.Entry(std::uint32_t(table.Add(desc)));
      entry.detailState = 0;
      entry.Rebuild();
      std::vector<SceneryInstance> first;
      // Copies are kept, not pointers, since the rebuilds below replace the entry's instances and
      // the comparison needs the old values.
      for (std::uint32_t n = 0; n < entry.instanceCount; ++n) first.push_back(*entry.Instance(n));
      ASSERT_FALSE(first.empty());
      // Passing through the state without detail makes the next rebuild generate the instances
      // again instead of comparing a set that was merely left in place.
      entry.detailState = kSceneryDetailNone;
      entry.Rebuild();
      entry.detailState = 0;
      entry.Rebuild();
      ASSERT_EQ(entry.instanceCount, first.size());
      for (std::uint32_t n = 0; n < entry.instanceCount; ++n) {
        const SceneryInstance& again = *entry.Instance(n);
        EXPECT_EQ(again.type, first[n].type);
        EXPECT_EQ(again.x, first[n].x);
        EXPECT_EQ(again.y, first[n].y);
        EXPECT_EQ(again.z, first[n].z);
        EXPECT_EQ(again.rotation, first[n].rotation);
      }
    }
  }
  // The table lets go of its entries while the stage's pool still exists; the pool is destroyed
  // with the fixture.
  table.Reset();
}

TEST_F(TownGeneratorTest, MovingAnObjectALittleDrawsItAnew) {
  const SceneryEntry here = TownEntry(2, 100.0f, 60.0f, 4, 3, 20);
  const SceneryEntry moved = TownEntry(2, 100.01f, 60.0f, 4, 3, 20);
  EXPECT_NE(TownSeed(here), TownSeed(moved));
  // A step of 0.01 in x adds 100 * 3 * 0.01 = 3 to the seed. The margin of 1 takes up the small
  // change of ground height on the slope and the truncation. The seeds are unsigned, so they are
  // widened to double before subtracting, which keeps a negative difference from wrapping.
  EXPECT_NEAR(double(TownSeed(moved)) - double(TownSeed(here)), 3.0, 1.0);
  EXPECT_FALSE(SameArrangement(Generate(here), Generate(moved)));
  // The seed is the position's: 100 (3x + 2y + z) truncated.
  const SceneryEntry flat = TownEntry(1, 10.0f, 20.0f, 0, 0);
  SceneryEntry lifted = flat;
  lifted.y = 1.5f;
  // 100 * (3 * 10 + 2 * 1.5 + 20) = 5300; the height counts as well as x and z.
  EXPECT_EQ(TownSeed(lifted), std::uint32_t(100 * (30 + 3 + 20)));
  SceneryEntry negative = flat;
  negative.x = -20.0f;
  negative.y = 0.0f;
  // 100 * (3 * -20 + 0 + 20) = -4000, which as an unsigned seed wraps to 4294963296. A negative
  // position must wrap this way and not be clamped to 0.
  EXPECT_EQ(TownSeed(negative), std::uint32_t(-4000));
}

// One unit by one unit leaves a single slot whose centre is the entry itself, so the angle of 33
// must not move the house. The height is compared with the ground under the house, not with the
// entry's y.
TEST_F(TownGeneratorTest, SizeCodeZeroPlacesOneHouseAtTheCentre) {
  for (std::uint8_t kind : {std::uint8_t(1), std::uint8_t(2)}) {
    for (float x : {30.0f, 77.7f, 150.2f}) {
      for (std::uint8_t level = 0; level <= 7; ++level) {
        SCOPED_TRACE(testing::Message() << int(kind) << " " << x << " " << int(level));
        const SceneryEntry entry = TownEntry(kind, x, 41.0f, 0, level, 33);
        const auto out = Generate(entry);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(out[0].x, entry.x, 1e-4f);
        EXPECT_NEAR(out[0].z, entry.z, 1e-4f);
        EXPECT_FLOAT_EQ(out[0].y, SceneryGroundHeight(out[0].x, out[0].z));
        EXPECT_FLOAT_EQ(out[0].scale, 1.0f);
        const bool knownModel = IsHouseModelType(std::uint32_t(out[0].type)) ||
                                out[0].type == 192 || out[0].type == 193;
        EXPECT_TRUE(knownModel) << out[0].type;
      }
    }
  }
}

// Rotations are brought into [-pi, pi), yet the entry's own turn can still be subtracted: a full
// turn is 72 steps of 5 degrees and 4 quarters, so a wrap leaves the distance to the grid
// unchanged.
TEST_F(TownGeneratorTest, StyleAKeepsThePatternTurnsAndStyleBJittersWithinFiveDegrees) {
  const float fiveDegrees = 5.0f * kTownTestPi / 180.0f;
  bool styleBJitters = false;
  for (std::uint8_t param = 0; param <= 8; ++param) {
    for (std::uint8_t level = 0; level <= 5; ++level) {
      for (float x : {20.0f, 55.5f, 123.4f, 201.0f}) {
        SCOPED_TRACE(testing::Message() << int(param) << " " << int(level) << " " << x);
        const SceneryEntry a = TownEntry(1, x, 90.0f, param, level, 45);
        const float turnA = a.RotationRadians();
        for (const SceneryInstanceDesc& d : Generate(a)) {
          EXPECT_GE(d.rotation, -kTownTestPi);
          EXPECT_LT(d.rotation, kTownTestPi);
          // Pattern turns are whole multiples of 5 degrees.
          EXPECT_LT(OffGrid(d.rotation - turnA, fiveDegrees), 1e-4f);
        }
        const SceneryEntry b = TownEntry(2, x, 90.0f, param, level, 45);
        const float turnB = b.RotationRadians();
        for (const SceneryInstanceDesc& d : Generate(b)) {
          EXPECT_GE(d.rotation, -kTownTestPi);
          EXPECT_LT(d.rotation, kTownTestPi);
          // Style B's pattern turns are quarters.
          const float off = OffGrid(d.rotation - turnB, kTownTestPi / 2.0f);
          EXPECT_LE(off, fiveDegrees + 1e-4f);
          // 1e-3 radians is about 0.06 degrees, well above rounding noise. Without this flag a
          // style B that did not jitter at all would pass the bound above.
          if (off > 1e-3f) styleBJitters = true;
        }
      }
    }
  }
  EXPECT_TRUE(styleBJitters);
}

TEST_F(TownGeneratorTest, ColumnsFollowTheWidthAndStyleBHasAtMostTwo) {
  struct Case {
    std::uint8_t kind, param;
    std::size_t count;
  };
  // One row of depth: one house per column.
  const Case cases[] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 3}, {2, 0, 1}, {2, 1, 2}, {2, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.param));
    const SceneryEntry entry = TownEntry(c.kind, 70.0f, 70.0f, c.param, 2);
    const auto out = Generate(entry);
    ASSERT_EQ(out.size(), c.count);
    // Angle 0: the columns stand across z, u = 5/12 apart, centred on the entry.
    const float unit = 1.25f / 3.0f;
    const float width = float(c.param % 3 + 1) * unit;
    // Style B splits the same width into fewer columns: kind 2 with param 2 is 1.25 wide, so its
    // two columns are 0.625 apart at offsets -0.3125 and 0.3125. Style A puts three there, at
    // -5/12, 0 and 5/12.
    const float step = width / float(c.count);
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_NEAR(out[k].x, entry.x, 1e-4f);
      const float offset = step / 2.0f - width / 2.0f + float(k) * step;
      EXPECT_NEAR(out[k].z, entry.z - offset, 1e-4f);
    }
  }
}

TEST_F(TownGeneratorTest, TheLargestLevelFiveBlocksAreSometimesTheSpecialBuildingAlone) {
  int special = 0;
  int fixed = 0;
  // The x step gives the 60 entries different seeds, so the draw between the two outcomes is
  // sampled without any random source in the test.
  for (int i = 0; i < 60; ++i) {
    const SceneryEntry entry = TownEntry(1, 10.0f + float(i) * 3.1f, 50.0f, 8, 5, 12);
    const auto out = Generate(entry, 1);
    // The instance count tells the outcomes apart. The other branch demands at least 6, so a block
    // of 2 to 5 houses fails the test.
    if (out.size() == 1) {
      ++special;
      EXPECT_EQ(out[0].type, 191);
      EXPECT_EQ(out[0].x, entry.x);
      EXPECT_EQ(out[0].z, entry.z);
      EXPECT_EQ(out[0].y, entry.y);
      EXPECT_FLOAT_EQ(out[0].rotation, entry.RotationRadians());
    } else {
      ++fixed;
      EXPECT_GE(out.size(), 6u);
    }
  }
  // Loose bounds on a fixed sample: the special building has to turn up more than three times, but
  // ordinary blocks must make up more than half.
  EXPECT_GT(special, 3);
  EXPECT_GT(fixed, 30);
  // Style B's special building.
  bool sawB = false;
  for (int i = 0; i < 60 && !sawB; ++i) {
    const auto out = Generate(TownEntry(2, 10.0f + float(i) * 3.1f, 50.0f, 8, 5), 0);
    if (out.size() == 1) {
      sawB = true;
      EXPECT_EQ(out[0].type, 188);
    }
  }
  EXPECT_TRUE(sawB);
}

// The size code is clamped, not wrapped: 200 must draw what 8 draws. Capacity cuts the list off at
// the end, so the first two instances stay the same as in the full run and are not drawn
// differently for lack of room.
TEST_F(TownGeneratorTest, SizeCodesBeyondEightAreEightAndTheCapacityBoundsTheCount) {
  for (float x : {15.0f, 88.0f, 140.0f}) {
    for (std::uint8_t kind : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(54)}) {
      SCOPED_TRACE(testing::Message() << x << " " << int(kind));
      const SceneryEntry eight = TownEntry(kind, x, 30.0f, 8, 4);
      const SceneryEntry huge = TownEntry(kind, x, 30.0f, 200, 4);
      EXPECT_TRUE(SameArrangement(Generate(eight), Generate(huge)));
      const auto all = Generate(eight);
      const auto two = Generate(eight, 0, 2);
      ASSERT_EQ(two.size(), std::min<std::size_t>(2, all.size()));
      EXPECT_TRUE(SameArrangement(two, {all.begin(), all.begin() + long(two.size())}));
      EXPECT_TRUE(Generate(eight, 0, 0).empty());
    }
  }
}

TEST_F(TownGeneratorTest, ARowHoldsOnePiecePerRowOfDepthShiftedByItsWidth) {
  for (std::uint8_t param = 0; param <= 8; ++param) {
    SCOPED_TRACE(int(param));
    const SceneryEntry entry = TownEntry(54, 120.0f, 80.0f, param, 0);
    const auto out = Generate(entry, 1);
    // Param 5 gives 5 / 3 + 1 = 2 pieces. Its width is 5 % 3 + 1 = 3 units, so the offset is (1 -
    // 3) * 1.25 / 6 = -0.4167 and the pieces stand at entry.z + 0.4167.
    ASSERT_EQ(out.size(), std::size_t(param / 3 + 1));
    // Angle 0: the depth runs along -x, the offset (1 - m) e / 6 along -z.
    const float offset = (1.0f - float(param % 3 + 1)) * 1.25f / 6.0f;
    const float length = float(param / 3 + 1) * 1.25f / 3.0f;
    for (const SceneryInstanceDesc& d : out) {
      EXPECT_NEAR(d.z, entry.z - offset, 1e-4f);
      // Along the depth the test sets only a bound: a piece may stand anywhere within half the
      // row's length of the entry, 0.4167 for two units.
      EXPECT_LE(std::fabs(d.x - entry.x), length / 2.0f);
      EXPECT_TRUE(d.type == 173 || d.type == 192) << d.type;
      EXPECT_LE(std::fabs(d.rotation - entry.RotationRadians()),
                5.0f * kTownTestPi / 180.0f + 1e-4f);
    }
  }
}

// Three fixture objects, their arrangements as the keyed generator draws them: a change
// here changes every town on the map.
TEST_F(TownGeneratorTest, TheFixtureTownsKeepTheirArrangement) {
  struct Expected {
    std::int32_t type;
    float x, y, z, rotation;
  };
  struct Case {
    SceneryEntry entry;
    std::uint32_t detail;
    std::vector<Expected> instances;
  };
  // Built inside the test body because TownEntry needs the stage's terrain for y, which also
  // enters the seed. Changing the fixture's slope therefore changes these numbers as well as the
  // generator does.
  const Case cases[] = {
      {TownEntry(1, 52.50f, 37.25f, 7, 3, 30),
       0,
       {{166, 52.88876f, 10.02378f, 36.99332f, -2.094395f},
        {170, 52.68042f, 10.05766f, 37.35417f, 1.047198f},
        {164, 52.47209f, 10.09154f, 37.71501f, -2.094395f},
        {166, 52.52791f, 9.97246f, 36.78499f, -2.094395f},
        {170, 52.31958f, 10.00634f, 37.14583f, 1.047198f},
        {164, 52.11124f, 10.04022f, 37.50668f, -2.094395f}}},
      {TownEntry(2, 131.00f, 96.50f, 8, 5, 100),
       1,
       {{177, 130.59946f, 22.98291f, 96.31322f, -1.233948f},
        {175, 131.18677f, 22.99346f, 96.09946f, -2.853613f},
        {173, 130.71535f, 23.07279f, 96.93616f, -1.148427f},
        {193, 131.10689f, 23.07981f, 96.79366f, -2.813471f},
        {175, 131.49843f, 23.08685f, 96.65115f, -1.308997f}}},
      {TownEntry(54, 200.25f, 12.75f, 5, 0, 170),
       1,
       {{192, 200.35220f, 16.61969f, 13.23061f, -0.356048f},
        {192, 200.05856f, 16.58620f, 13.12372f, -0.284489f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.entry.kind));
    const auto out = Generate(c.entry, c.detail);
    // Must stop the test on a mismatch, as the loop below indexes the expected list by the size of
    // the output.
    ASSERT_EQ(out.size(), c.instances.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].type, c.instances[i].type) << i;
      EXPECT_NEAR(out[i].x, c.instances[i].x, 1e-4f) << i;
      EXPECT_NEAR(out[i].y, c.instances[i].y, 1e-4f) << i;
      EXPECT_NEAR(out[i].z, c.instances[i].z, 1e-4f) << i;
      EXPECT_NEAR(out[i].rotation, c.instances[i].rotation, 1e-5f) << i;
    }
  }
}

}  // namespace
