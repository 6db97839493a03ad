/*
 * Checks the conversions between world units and the map, fine and item integer scales, in both
 * directions. The fixture sets the szSQUARE parameter to 1024, which makes five world units 1024
 * map units, while the fine and item scales put 64 units in the same length. The expected map
 * values hold only for that setting, so it is made before each test and undone after it.
 */
#include "game/map/geometry/map_scales.h"

#include <gtest/gtest.h>

#include "game/core/param_table.h"

namespace {

class MapScalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is read before it is overwritten. The parameter outlives the test, so without
    // the restore in TearDown later tests would see 1024 or 100.
    savedSquare_ = GetParam(ParamId::szSQUARE);
    SetParam(ParamId::szSQUARE, 1024);
  }
  void TearDown() override { SetParam(ParamId::szSQUARE, savedSquare_); }

 private:
  std::int32_t savedSquare_ = 0;
};

struct PointCase {
  const char* what;
  CPoint got;
  CPoint want;
};

TEST_F(MapScalesTest, WorldToIntegerUnitsTruncatesTowardZero) {
  // -1.3 * 204.8 is -266.24 and gives -266, where rounding down would give -267. In the same way
  // CPointDiv32 turns -33 into -1, where an arithmetic shift would give -2.
  const PointCase cases[] = {
      {"map, either side of zero", WorldToMapPoint({-0.001f, 0.001f}), {0, 0}},
      {"map, one cell", WorldToMapPoint({5.0f, -5.0f}), {1024, -1024}},
      {"map, a fraction", WorldToMapPoint({-1.3f, 2.7f}), {-266, 552}},
      {"fine", WorldToFinePoint({-1.3f, 2.7f}), {-16, 34}},
      {"fine, two floats", WorldToFinePointXY(5.0f, 10.0f), {64, 128}},
      {"item", WorldToItemPoint({0.07f, -0.07f}), {0, 0}},
      {"item, two floats", WorldToItemPointXY(2.5f, 7.5f), {32, 96}},
      {"divide by 32", CPointDiv32({-33, 33}), {-1, 1}},
      {"divide by 16", CPointDiv16({-17, 47}), {-1, 2}},
      {"divide by 64", CPointDiv64({-65, 130}), {-1, 2}},
      {"times 16", CPointMul16({-3, 4}), {-48, 64}},
  };
  for (const PointCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(WorldToMapUnits(-0.001f), 0);
  EXPECT_EQ(WorldToFineUnits(-0.1f), -1);
  EXPECT_EQ(WorldToItemUnits(0.5f), 6);
  EXPECT_EQ(WorldToMapUnits(1e30f), INT32_MAX);  // kept in range
}

TEST_F(MapScalesTest, IntegerUnitsToWorld) {
  EXPECT_EQ(MapPointToWorldXZ({1024, 2048}), (Vec2{5, 10}));
  EXPECT_EQ(FinePointToWorld({64, 128}), (Vec2{5, 10}));
  EXPECT_EQ(FinePointToWorldXY(-64, 32), (Vec2{-5, 2.5f}));
  EXPECT_EQ(ItemPointToWorldXY(128, 64), (Vec2{10, 5}));
  EXPECT_EQ(ItemPointToWorld({32, 0}), (Vec2{2.5f, 0}));
  EXPECT_FLOAT_EQ(MapUnitsToWorld(512), 2.5f);
  EXPECT_FLOAT_EQ(FineUnitsToWorld(32), 2.5f);
  EXPECT_FLOAT_EQ(ItemUnitsToWorld(-64), -5.0f);
  EXPECT_FLOAT_EQ(MapFactor(), 204.8f);
  EXPECT_FLOAT_EQ(FineFactor() * FineInverseFactor(), 1.0f);
  EXPECT_FLOAT_EQ(ItemFactor(), 12.8f);
  EXPECT_FLOAT_EQ(ItemInverseFactor(), 0.078125f);
}

TEST_F(MapScalesTest, TheParameterChangesOnlyTheMapUnits) {
  // A hundred map units now span five world units, so 2.5 becomes 50 and the inverse factor is 5 /
  // 100.
  SetParam(ParamId::szSQUARE, 100);
  EXPECT_EQ(WorldToMapPoint({5.0f, 2.5f}), (CPoint{100, 50}));
  EXPECT_EQ(MapPointToWorldXZ({100, 200}), (Vec2{5, 10}));
  EXPECT_FLOAT_EQ(MapInverseFactor(), 0.05f);
  EXPECT_EQ(WorldToFinePoint({5.0f, 2.5f}), (CPoint{64, 32}));
  EXPECT_EQ(WorldToItemUnits(5.0f), 64);
}

}  // namespace
