// The stage root's placed-object store holds the effect slot records: its start frees every
// record and its release stops the effects still followed and frees their records.
#include <gtest/gtest.h>

#include "game/map/stage/stage_seams.h"
#include "tests/game/map/stage/map_effect_test_support.h"

namespace {

class PlacedObjectStoreTest : public MapEffectTest {
 protected:
  void SetUp() override {
    MapEffectTest::SetUp();
    if (HasFatalFailure()) return;
    Initialize();
  }
};

TEST_F(PlacedObjectStoreTest, InitialiseFreesEveryRecordAndReleaseStopsTheFollowedEffects) {
  CPlacedObjectStore store;
  CMapEffectSlotTable& slots = store.EffectSlots();
  CMapEffect* effect = effects_.Play(0, At(0, 0, 0), &key_, 0);
  effects_.Update(false, nullptr, 0.1f, 1);
  ASSERT_NE(effect->Effect(), nullptr);
  for (int i = 0; i < 3; ++i) slots.AllocEffectSlot()->effect = effect;
  ASSERT_TRUE(store.Initialize());
  EXPECT_EQ(slots.InUseCount(), 0);
  EXPECT_EQ(slots.NextFree(), 0);
  EXPECT_FALSE(effect->Effect()->IsStopping()) << "initialising stops nothing";
  slots.AllocEffectSlot()->effect = effect;
  store.Release();
  EXPECT_FALSE(store.IsReady());
  EXPECT_EQ(slots.InUseCount(), 0);
  EXPECT_EQ(slots.NextFree(), 0);
  EXPECT_TRUE(effect->Effect()->IsStopping()) << "told to end";
  EXPECT_EQ(store.Calls(), (std::vector<std::string>{"Initialize", "Release"}));
}

}  // namespace
