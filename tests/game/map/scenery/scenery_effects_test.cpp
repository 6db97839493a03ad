// The scenery's effect attachments over the null effect engine: the effects of the model
// types, where an effect sits on its instance, attaching with its key checks, the restart,
// expiry and stop passes, and detaching with the object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

#include "engine/effect/effect_work_heap.h"
#include "game/map/stage/render_options.h"
#include "tests/game/map/scenery/scenery_effects_test_support.h"

namespace {

TEST(SceneryEffectIds, ModelTypesCarryTheirEffects) {
  const struct {
    std::uint16_t type;
    std::int32_t effect;
  } cases[] = {
      {0, 319},  {1, 319},   {2, 25},   {3, 25},    {5, 26},    {8, 27},       {11, 28},
      {22, 29},  {25, 30},   {26, 31},  {29, 32},   {36, 33},   {39, 34},      {40, 35},
      {54, 36},  {82, 36},   {83, 36},  {57, 37},   {58, 38},   {66, 39},      {69, 40},
      {70, 319}, {157, 319}, {158, 3},  {169, 3},   {170, 319}, {171, 319},    {172, 3},
      {191, 3},  {192, 319}, {433, 26}, {435, 319}, {439, 3},   {440, 3},      {441, 11},
      {446, 26}, {449, 10},  {450, 10}, {462, 319}, {463, 319}, {0xFFFF, 319},
  };
  for (const auto& c : cases) {
    SceneryInstance slot;
    slot.type = c.type;
    EXPECT_EQ(SceneryEffectIdForType(slot), c.effect) << c.type;
  }
}

// Where the effect sits: the model-space offset of the type through the instance's world
// matrix, the effect's own scale, and the instance's rotation.
TEST_F(SceneryEffectsTest, AnEffectSitsAtItsTypesOffsetOnTheInstanceWithItsOwnScale) {
  const struct {
    const char* what;
    std::int32_t kind;
    std::uint16_t type;  // 0: the kind's own type
    std::int32_t effect;
    float ox, oy, oz;
    float minScale, maxScale;
  } cases[] = {
      {"district model", 4, 0, 25, 0.0f, 0.0f, 0.0f, 0.9f, 1.1f},
      {"special 433", 45, 0, 26, -0.25f, 0.0f, 0.0f, 1.0f, 1.0f},
      {"special 441", 49, 0, 11, 0.0f, 0.0f, 0.25f, 1.0f, 1.0f},
      {"special 449, effect 10", 53, 0, 10, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f},
      {"house row 2", 54, 176, 3, 0.6f, 0.07f, 0.14f, 0.5f, 1.0f},
      {"house row 5", 54, 183, 3, 0.2f, 0.28f, 0.0f, 0.5f, 1.0f},
      {"house beyond the rows", 54, 186, 3, 0.0f, 0.14f, 0.0f, 0.5f, 1.0f},
  };
  // A quarter turn and scale 2: model (ox, oy, oz) lands at (oz, oy, -ox) x 2 from the slot.
  const float quarter = std::numbers::pi_v<float> / 2.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint32_t index = Place(c.kind, 30.0f, 50.0f);
    SceneryInstance* slot = table_->Entry(index)->Instance(0);
    ASSERT_NE(slot, nullptr);
    if (c.type != 0) slot->type = c.type;
    slot->rotation = quarter;
    slot->scale = 2.0f;
    table_->AttachEffect(index, 0, c.effect);
    CMapEffect* effect = EffectOf(index, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetId(), c.effect);
    EXPECT_EQ(effect->GetKey(), &slot->world);
    const Matrix44& m = effect->Transform();
    EXPECT_NEAR(m.m[3][0], slot->x + 2.0f * c.oz, 1e-4f);
    EXPECT_NEAR(m.m[3][1], slot->y + 0.01f + 2.0f * c.oy, 1e-4f);
    EXPECT_NEAR(m.m[3][2], slot->z - 2.0f * c.ox, 1e-4f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    // Row 0 is the scaled, turned x axis: (cos, 0, -sin) x k.
    const float k = std::hypot(m.m[0][0], m.m[0][1], m.m[0][2]);
    EXPECT_GE(k, c.minScale - 1e-6f);
    EXPECT_LE(k, c.maxScale + 1e-6f);
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m[0][2], -k, 1e-4f);
    table_->Remove(index);
  }
}

TEST_F(SceneryEffectsTest, AttachingReplacesTheKeysEffectAndChecksTheKey) {
  const std::uint32_t index = Place(4, 20.0f, 20.0f);
  table_->AttachEffect(index, 0, 25);
  CMapEffect* first = EffectOf(index, 0);
  ASSERT_NE(first, nullptr);
  // The same key again: the old effect stops at once and the new one takes the node.
  table_->AttachEffect(index, 0, 26);
  ASSERT_EQ(table_->Effects().size(), 1u);
  EXPECT_EQ(EffectOf(index, 0)->GetId(), 26);
  EXPECT_NE(EffectOf(index, 0), first);
  EXPECT_TRUE(first->IsFree());
  // Keys without an instance of the pool attach nothing: an entry beyond the table, an
  // instance beyond the entry's run, a run reaching past the pool's last slot, a free entry.
  table_->AttachEffect(kSceneryCapacity, 0, 25);
  table_->AttachEffect(0xFFFFFFFFu, 0, 25);
  table_->AttachEffect(index, 1, 25);
  const std::uint32_t other = Place(5, 30.0f, 20.0f);
  SceneryEntry* entry = table_->Entry(other);
  const std::uint16_t firstSlot = entry->firstInstance;
  entry->firstInstance = kSceneryInstanceCapacity - 1;
  entry->instanceCount = 3;
  table_->AttachEffect(other, 2, 26);
  entry->firstInstance = firstSlot;
  entry->instanceCount = 1;
  table_->AttachEffect(kSceneryCapacity - 1, 0, 25);
  EXPECT_EQ(table_->Effects().size(), 1u);
  // A refused play records nothing.
  CreateRenderOptions()->effect = 0;
  table_->AttachEffect(other, 0, 26);
  EXPECT_FALSE(HasNode(other, 0));
}

TEST_F(SceneryEffectsTest, FinishedEffectsRestartEveryFrameAndRefusedOnesRetry) {
  const std::uint32_t index = Place(4, 20.0f, 20.0f);
  table_->UpdateEffects();  // the pass the new building asked for, before anything is attached
  table_->AttachEffect(index, 0, 25);
  CMapEffect* effect = EffectOf(index, 0);
  ASSERT_NE(effect, nullptr);
  // Ended by someone else: the next frame plays the type's effect again on the same node.
  CMapEffect::Stop(effect, true);
  ASSERT_TRUE(effect->IsFree());
  table_->UpdateEffects();
  ASSERT_NE(EffectOf(index, 0), nullptr);
  EXPECT_FALSE(EffectOf(index, 0)->IsFree());
  EXPECT_EQ(EffectOf(index, 0)->GetId(), 25);
  // While the player refuses, the node stays without an effect and tries again each frame.
  CMapEffect::Stop(EffectOf(index, 0), true);
  CreateRenderOptions()->effect = 0;
  table_->UpdateEffects();
  ASSERT_TRUE(HasNode(index, 0));
  EXPECT_EQ(EffectOf(index, 0), nullptr);
  CreateRenderOptions()->effect = 1;
  table_->UpdateEffects();
  ASSERT_NE(EffectOf(index, 0), nullptr);
  // A node whose instance is gone keeps what it has.
  CMapEffect::Stop(EffectOf(index, 0), true);
  table_->Entry(index)->detailState = kSceneryDetailNone;
  table_->Entry(index)->Rebuild();
  table_->UpdateEffects();
  ASSERT_TRUE(HasNode(index, 0));
  EXPECT_TRUE(EffectOf(index, 0)->IsFree());
  // Suspended, the update does nothing at all.
  table_->Entry(index)->detailState = 0;
  table_->Entry(index)->Rebuild();
  table_->SetEffectsSuspended(true);
  const std::uint32_t timer = table_->EffectTimer();
  table_->UpdateEffects();
  EXPECT_TRUE(EffectOf(index, 0)->IsFree());
  EXPECT_EQ(table_->EffectTimer(), timer);
}

TEST_F(SceneryEffectsTest, TheTimerRunsAPassEveryThreeHundredFramesOrAtOnceOnRequest) {
  ASSERT_EQ(table_->EffectTimer(), 0u);
  for (int i = 0; i < 300; ++i) table_->UpdateEffects();
  EXPECT_EQ(table_->EffectTimer(), kSceneryEffectPeriod);
  table_->UpdateEffects();  // the pass
  EXPECT_EQ(table_->EffectTimer(), 0u);
  table_->UpdateEffects();
  // Adding a district building asks for the pass on the very next frame.
  Place(10, 20.0f, 20.0f);
  EXPECT_TRUE(table_->EffectPassRequested());
  table_->UpdateEffects();
  EXPECT_FALSE(table_->EffectPassRequested());
  EXPECT_EQ(table_->EffectTimer(), 0u);
}

TEST_F(SceneryEffectsTest, EffectTenNeverExpiresAndTheOthersDoInTime) {
  std::set<std::uint32_t> lasting, passing;
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t index = Place(53, 10.0f + 10.0f * float(i), 10.0f);
    table_->AttachEffect(index, 0, 10);
    lasting.insert(index);
  }
  for (int i = 0; i < 10; ++i) {
    const std::uint32_t index = Place(4, 10.0f + 10.0f * float(i), 30.0f);
    table_->AttachEffect(index, 0, 25);
    passing.insert(index);
  }
  ASSERT_EQ(table_->Effects().size(), kSceneryEffectCapacity);
  // At 10 percent a pass, 80 passes leave none of the ten (the cells are not visible, so
  // nothing is spawned again).
  std::size_t last = table_->Effects().size();
  for (int pass = 0; pass < 80; ++pass) {
    RunOnePass();
    EXPECT_LE(table_->Effects().size(), last);
    last = table_->Effects().size();
  }
  ASSERT_EQ(table_->Effects().size(), lasting.size());
  for (const auto& [key, effect] : table_->Effects()) {
    EXPECT_EQ(lasting.count(key.entry), 1u);
    EXPECT_EQ(effect->GetId(), 10);
  }
}

TEST_F(SceneryEffectsTest, AnOpenEventWindowOrANearlyFullPlayerStopsEveryEffectAndEmptiesTheMap) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window ? "event window" : "nearly full");
    std::vector<CMapEffect*> started;
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t index = Place(i == 0 ? 53 : 4, 10.0f + 10.0f * float(i), 10.0f);
      table_->AttachEffect(index, 0, i == 0 ? 10 : 25);
      started.push_back(EffectOf(index, 0));
    }
    // One of them already running in the engine.
    effects_.Update(true, nullptr, 0.1f, 0xFF);
    std::vector<obgl::S_EFFECT_BLOCK_NODE*> load;
    obgl::CEffectSystem* system = effects_.GetEffectSystem();
    if (window) {
      table_->SetEventWindowQuery([] { return true; });
    } else {
      // More than three quarters of the work heap taken by pools of the test's own.
      while (!effects_.IsNearlyFull()) {
        obgl::CHeapLock lock(system->WorkHeap());
        load.push_back(obgl::AllocateBlock(system->WorkHeap(), obgl::kMinBlockOrder + 4));
        ASSERT_NE(load.back(), nullptr);
      }
      EXPECT_GT(system->WorkHeapUsed(), system->WorkHeapCapacity() * 3 / 4);
    }
    table_->UpdateEffects();
    EXPECT_TRUE(table_->Effects().empty());
    for (CMapEffect* effect : started)
      EXPECT_TRUE(effect->IsFree() || effect->Effect()->IsDone()) << effect->GetId();
    for (obgl::S_EFFECT_BLOCK_NODE* block : load) obgl::FreeBlock(block);
    table_->SetEventWindowQuery(nullptr);
    EXPECT_FALSE(effects_.IsNearlyFull());
    table_->Reset();
  }
}

TEST_F(SceneryEffectsTest, RemovingAnObjectDetachesTheEffectsOfAllItsInstances) {
  const std::uint32_t block = Place(1, 40.0f, 40.0f);
  const std::uint32_t count = table_->Entry(block)->instanceCount;
  ASSERT_GE(count, 2u);
  const std::uint32_t other = Place(4, 60.0f, 40.0f);
  std::vector<CMapEffect*> blockEffects;
  for (std::uint32_t n = 0; n < count; ++n) {
    table_->AttachEffect(block, n, 3);
    blockEffects.push_back(EffectOf(block, n));
    ASSERT_NE(blockEffects.back(), nullptr);
  }
  table_->AttachEffect(other, 0, 25);
  table_->Remove(block);
  ASSERT_EQ(table_->Effects().size(), 1u);
  EXPECT_TRUE(HasNode(other, 0));
  // Not yet engine effects: the stop frees them at once.
  for (CMapEffect* effect : blockEffects) EXPECT_TRUE(effect->IsFree());
  EXPECT_FALSE(EffectOf(other, 0)->IsFree());
}

}  // namespace
