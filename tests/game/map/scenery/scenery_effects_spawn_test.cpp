// The scenery effects' spawn pass over the visible cells: a new building's effect on the next
// frame, the cap of 15, buildings before every other object, and the eviction of the
// lowest-keyed effect of another object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/game/map/scenery/scenery_effects_test_support.h"

namespace {

bool IsBuildingKey(const CSceneryTable& table, const SceneryEffectKey& key) {
  const SceneryEntry* entry = table.Entry(key.entry);
  return entry != nullptr && IsBuildingSceneryKind(entry->kind);
}

TEST_F(SceneryEffectsTest, ANewDistrictBuildingGetsItsEffectOnTheNextFrame) {
  table_->UpdateVisibleCells(frame_);
  ASSERT_EQ(table_->VisibleCells().size(), 4u);
  const std::uint32_t index = Place(4, 40.0f, 40.0f);
  ASSERT_TRUE(table_->EffectPassRequested());
  table_->UpdateEffects();
  ASSERT_NE(EffectOf(index, 0), nullptr);
  EXPECT_EQ(EffectOf(index, 0)->GetId(), 25);
  // An object that carries no effect (type 0) gets none.
  const std::uint32_t plain = Place(3, 50.0f, 40.0f);
  table_->UpdateEffects();
  EXPECT_FALSE(HasNode(plain, 0));
}

TEST_F(SceneryEffectsTest, FifteenOnBuildingsLeaveANewBuildingWithoutAndOnlyOtherObjectsYield) {
  table_->UpdateVisibleCells(frame_);
  // Kind 53 carries effect 10, which never expires: the passes below change only by eviction.
  std::vector<std::uint32_t> buildings;
  for (int i = 0; i < 15; ++i) buildings.push_back(Place(53, 5.0f + 10.0f * float(i), 100.0f));
  table_->UpdateEffects();
  ASSERT_EQ(table_->Effects().size(), kSceneryEffectCapacity);
  // All 15 on buildings: the sixteenth gets none.
  const std::uint32_t late = Place(53, 100.0f, 30.0f);
  table_->UpdateEffects();
  EXPECT_EQ(table_->Effects().size(), kSceneryEffectCapacity);
  EXPECT_FALSE(HasNode(late, 0));
  // Two of them go; two town blocks take their places with a lasting effect each.
  table_->Remove(buildings[1]);
  table_->Remove(buildings[2]);
  const std::uint32_t blockA = Place(1, 30.0f, 30.0f);
  const std::uint32_t blockB = Place(1, 130.0f, 130.0f);
  ASSERT_LT(blockA, blockB);
  table_->AttachEffect(blockA, 0, 10);
  table_->AttachEffect(blockB, 0, 10);
  ASSERT_EQ(table_->Effects().size(), kSceneryEffectCapacity);
  // The waiting building takes the place of the lowest-keyed node of another object.
  RunOnePass();
  EXPECT_EQ(table_->Effects().size(), kSceneryEffectCapacity);
  EXPECT_TRUE(HasNode(late, 0));
  EXPECT_FALSE(HasNode(blockA, 0));
  EXPECT_TRUE(HasNode(blockB, 0));
}

TEST_F(SceneryEffectsTest, NeverMoreThanFifteenAndBuildingsEndEveryPassWithThem) {
  // Town blocks in every cell and 20 district buildings (effect 25, which expires) in the
  // farthest cells, so that houses nearer the eye may take places that buildings reclaim.
  for (int i = 0; i < 8; ++i) {
    Place(1, 10.0f + 20.0f * float(i % 4), 10.0f + 20.0f * float(i / 4));
    Place(2, 90.0f + 20.0f * float(i % 4), 90.0f + 20.0f * float(i / 4));
  }
  for (int i = 0; i < 20; ++i) Place(4, 85.0f + 3.5f * float(i), 150.0f);
  // Seen from above the corner at (10, 10): cell (0, 0) first, cell (1, 1) last.
  frame_.camera.eye = {10.0f, 100.0f, 10.0f, 1.0f};
  frame_.camera.target = {10.0f, 0.0f, 110.0f, 1.0f};
  table_->UpdateVisibleCells(frame_);
  ASSERT_EQ(table_->VisibleCells().size(), 4u);
  for (int pass = 0; pass < 40; ++pass) {
    RunOnePass();
    ASSERT_EQ(table_->Effects().size(), kSceneryEffectCapacity);
    for (const auto& [key, effect] : table_->Effects()) {
      EXPECT_TRUE(IsBuildingKey(*table_, key)) << key.entry;
      EXPECT_NE(effect, nullptr);
    }
  }
}

TEST_F(SceneryEffectsTest, HousesTakeEffectsByChanceWhileThereIsRoom) {
  for (int i = 0; i < 16; ++i) Place(1, 10.0f + 40.0f * float(i % 4), 10.0f + 40.0f * float(i / 4));
  table_->UpdateVisibleCells(frame_);
  std::size_t most = 0;
  for (int pass = 0; pass < 30; ++pass) {
    RunOnePass();
    ASSERT_LE(table_->Effects().size(), kSceneryEffectCapacity);
    most = std::max(most, table_->Effects().size());
    for (const auto& [key, effect] : table_->Effects()) EXPECT_EQ(effect->GetId(), 3);
  }
  // About 3 percent of over a hundred houses a pass.
  EXPECT_GT(most, 0u);
}

}  // namespace
