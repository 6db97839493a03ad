// The castle structures at the end of a battle and at its release: every live list goes
// back to its free list; at the end the fences and towers give their link nodes back and the
// battle's structures are no longer installed, at the release the links wait for the pools.
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/siege/kaisen_structures.h"
#include "tests/game/battle/siege/siege_test_ground.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

namespace {

using battle_math::IntVec;

class ReleaseStructuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    GetSiegeStructures().SetPlacedObjects(&objects_);
    Manager().castleSide = 1;
    for (std::int32_t i = 0; i < 2; ++i) {
      objects_.Add(kStructureTower, {(30 + 10 * i) * 1024, 40 * 1024});
      objects_.Add(kStructureShortFence, {(30 + 10 * i) * 1024, 50 * 1024});
    }
    objects_.Add(kStructureCoreA, {40 * 1024, 60 * 1024});
  }
  void TearDown() override {
    Manager().Terrain().Release();
    GetSiegeStructures().SetPlacedObjects(nullptr);
    siege_test::ResetSiegeConditions(Manager());
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  static CKaisenSiegeStructures& Siege() { return GetSiegeStructures(); }
  void SetUpStructures() {
    Manager().SetupCastleStructures(kStructureModeFresh);
    ASSERT_EQ(Siege().Towers().Count(), 2u);
    ASSERT_EQ(Siege().Fences().Count(), 2u);
    ASSERT_EQ(Siege().Cores().Count(), 1u);
    ASSERT_EQ(Siege().Links().Count(), 4u);
    ASSERT_NE(Manager().castleStructures, nullptr);
  }

  battle_test::BattleField field_;
  battle_test::FlatBattleStage stage_;
  siege_test::PlacedObjectsTable objects_;
};

TEST_F(ReleaseStructuresTest, AtTheEndTheStructuresGiveTheirLinksBackAndLeaveTheBattle) {
  SetUpStructures();
  Manager().ReleaseStructures(false);
  EXPECT_EQ(Siege().Towers().Count(), 0u);
  EXPECT_EQ(Siege().Fences().Count(), 0u);
  EXPECT_EQ(Siege().Cores().Count(), 0u);
  EXPECT_EQ(Siege().Links().Count(), 0u);
  EXPECT_EQ(Manager().castleStructures, nullptr);
  // The pools take a castle again.
  SetUpStructures();
}

TEST_F(ReleaseStructuresTest, AtTheReleaseTheListsEmptyAndTheLinksWaitForThePools) {
  SetUpStructures();
  Manager().ReleaseStructures(true);
  EXPECT_EQ(Siege().Towers().Count(), 0u);
  EXPECT_EQ(Siege().Fences().Count(), 0u);
  EXPECT_EQ(Siege().Cores().Count(), 0u);
  EXPECT_EQ(Siege().Links().Count(), 4u);
  EXPECT_EQ(Manager().castleStructures, nullptr);
}

}  // namespace
