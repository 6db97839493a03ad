/*
 * Exercises how a map object becomes drawable model instances: kind, detail and mode select a
 * model type, a rebuild fills a run of slots in the process-wide pool, and each slot then yields a
 * world matrix and a ground footprint. The stage member of the pool fixture provides the published
 * pool, and the rebuild fixture adds a table whose entries claim and release runs in it. The pool
 * and the kind radii are shared process state, so tests that destroy or replace them put them back
 * before they end. Later tests check the radii, first from hand-made bounds and then from a loaded
 * model library.
 */
#include "game/map/scenery/scenery_instances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "fixtures/map/scenery_model_data.h"
#include "game/map/render/scenery_model_library.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/scenery/scenery_test_stage.h"

namespace {

using scenery_test::SceneryTestStage;

// A type of -1 means that no single model stands for the combination. An unknown kind stays at -1
// even when its mode has a model, as 255 with mode 1 shows.
TEST(SceneryKindToType, KindsAndModesPickTheModelPairOrNone) {
  struct Case {
    std::uint32_t kind, detail, mode;
    std::int32_t type;
  };
  // For kinds 3 to 44 at mode 0 the type is twice the kind's distance from 3, plus the detail:
  // kind 44 gives 2 * 41 = 82, or 83 at detail 1. Modes 1 to 3 replace the kind's own model, so
  // kind 10 at mode 2 and detail 1 gives 219. Mode 1 gives 216 at both details. Kinds 0 to 2 have
  // no model of their own at mode 0, yet kind 1 at mode 3 gives 221.
  const Case cases[] = {
      {3, 1, 0, 1},    {3, 0, 0, 0},    {44, 0, 0, 82},  {44, 1, 0, 83},  {45, 1, 0, 434},
      {53, 0, 0, 449}, {54, 1, 0, 173}, {55, 1, 0, 192}, {56, 1, 0, 193}, {56, 0, 3, 220},
      {10, 1, 2, 219}, {10, 0, 1, 216}, {55, 1, 1, 216}, {57, 0, 0, -1},  {255, 1, 1, -1},
      {5, 0, 4, -1},   {5, 1, 255, -1}, {0, 0, 0, -1},   {1, 1, 0, -1},   {2, 0, 0, -1},
      {1, 1, 3, 221},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << c.kind << " detail " << c.detail << " mode " << c.mode);
    // Variant and level do not matter.
    EXPECT_EQ(SceneryKindToType(c.kind, 0, 0, c.detail, c.mode), c.type);
    EXPECT_EQ(SceneryKindToType(c.kind, 9, 4, c.detail, c.mode), c.type);
  }
}

// Tests against the pool that the stage publishes. Slots are edited directly through their type,
// because the type alone decides whether a slot counts as free.
class SceneryPoolTest : public ::testing::Test {
 protected:
  // Marks every slot used but those given.
  void LeaveFree(std::initializer_list<std::uint32_t> free) {
    // Writes all slots, so nothing an earlier step left in the pool can affect the free runs. Type
    // 7 merely stands for some used model.
    for (std::uint32_t i = 0; i < kSceneryInstanceCapacity; ++i) {
      stage_.Pool().Slot(i)->type =
          std::find(free.begin(), free.end(), i) != free.end() ? kSceneryNoType : 7;
    }
  }
  SceneryTestStage stage_;
};

// Slot 12 splits the free slots into a run of two at 10 and a run of three at 13, so a request for
// three has to skip the shorter run. No run holds four, and a request for zero slots is answered
// like a failed search.
TEST_F(SceneryPoolTest, FindFreeRunTakesTheFirstRunLongEnough) {
  LeaveFree({10, 11, 13, 14, 15});
  const CSceneryInstancePool& pool = stage_.Pool();
  EXPECT_EQ(pool.FindFreeRun(3), 13u);
  EXPECT_EQ(pool.FindFreeRun(2), 10u);
  EXPECT_EQ(pool.FindFreeRun(1), 10u);
  EXPECT_EQ(pool.FindFreeRun(4), kSceneryNoFreeRun);
  EXPECT_EQ(pool.FindFreeRun(0), kSceneryNoFreeRun);
  // A slot of a type beyond the table counts as free.
  stage_.Pool().Slot(12)->type = 500;
  // With slot 12 free as well, 10 to 15 form one run of six.
  EXPECT_EQ(pool.FindFreeRun(6), 10u);
}

TEST_F(SceneryPoolTest, FreeRunAndClearFreeSlotsWithinThePool) {
  LeaveFree({});
  // The run reaches past the end of the pool, so only slots 4997, 4998 and 4999 are freed.
  stage_.Pool().FreeRun(4997, 10);
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), 3u);
  EXPECT_EQ(stage_.Pool().FindFreeRun(3), 4997u);
  // In 32 bits this start plus 100 wraps round to 84. A bounds check on that sum would accept the
  // run, so the start itself has to be compared with the capacity.
  stage_.Pool().FreeRun(0xFFFFFFF0u, 100);
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), 3u);
  EXPECT_EQ(stage_.Pool().Slot(kSceneryInstanceCapacity), nullptr);
  stage_.Pool().Clear();
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), kSceneryInstanceCapacity);
}

TEST_F(SceneryPoolTest, ThePoolIsPublishedOnceUntilItIsDestroyed) {
  CSceneryInstancePool* first = SceneryInstancePool();
  ASSERT_NE(first, nullptr);
  // A mark in the pool, to show that the refused second creation below does not clear the slots.
  first->Slot(3)->type = 9;
  EXPECT_FALSE(CreateSceneryInstancePool());
  EXPECT_EQ(SceneryInstancePool(), first);
  EXPECT_EQ(first->Slot(3)->type, 9);
  DestroySceneryInstancePool();
  EXPECT_EQ(SceneryInstancePool(), nullptr);
  // Destroying an already withdrawn pool has no effect.
  DestroySceneryInstancePool();
  // The same process-wide pool comes back with every slot free and the new setup value.
  const int owner = 0;
  EXPECT_TRUE(CreateSceneryInstancePool({&owner, nullptr}));
  EXPECT_EQ(SceneryInstancePool(), first);
  EXPECT_EQ(first->FreeSlotCount(), kSceneryInstanceCapacity);
  EXPECT_EQ(first->Setup().first, &owner);
}

// Adds a table to the pool fixture. The stage is a base class member, so it is built before the
// table and destroyed after it.
class SceneryRebuildTest : public SceneryPoolTest {
 protected:
  // Adds an object and shows it at once. Add alone leaves an entry without instances, so the
  // detail state is set by hand and Rebuild then claims the run.
  SceneryEntry& Place(std::int32_t kind, std::int32_t param, std::uint8_t detail,
                      std::uint8_t flags = 0, std::int32_t mode = 0) {
    SceneryDesc desc;
    desc.kind = kind;
    desc.param = param;
    desc.mode = mode;
    desc.x = 100.0f;
    desc.z = 100.0f;
    desc.rotation = 0.5f;
    desc.scale = 1.5f;
    const std::int32_t index = table_->Add(desc);
    EXPECT_GE(index, 0);
    SceneryEntry& entry = *table_->Entry(std::uint32_t(index));
    // Replaces whatever flags Add stored, the dark bit included, so the test alone decides the
    // tint.
    entry.flags = flags;
    entry.detailState = detail;
    entry.Rebuild();
    return entry;
  }
  // The pointers lead to the pool's own slots. They describe this entry only until its next
  // Rebuild, which may hand the slots to another run.
  std::vector<const SceneryInstance*> Run(const SceneryEntry& entry) {
    std::vector<const SceneryInstance*> out;
    for (std::uint32_t n = 0; n < entry.instanceCount; ++n) out.push_back(entry.Instance(n));
    return out;
  }
  void SetUp() override { table_->Setup({}); }
  // Gives the runs back while the stage still exists.
  void TearDown() override { table_->Reset(); }

  std::unique_ptr<CSceneryTable> table_ = std::make_unique<CSceneryTable>();
};

TEST_F(SceneryRebuildTest, ASingleModelTakesTheEntrysPlaceTurnAndScale) {
  SceneryEntry& entry = Place(12, 0, 1);
  ASSERT_EQ(entry.instanceCount, 1);
  const SceneryInstance& slot = *entry.Instance(0);
  EXPECT_EQ(slot.type, SceneryKindToType(12, 0, 0, 1, 0));
  EXPECT_EQ(slot.x, entry.x);
  EXPECT_EQ(slot.y, entry.y);
  EXPECT_EQ(slot.z, entry.z);
  EXPECT_FLOAT_EQ(slot.scale, 1.5f);
  // The entry keeps its turn in steps of two degrees, so the rotation is compared with the stored
  // angle. The 0.5 radians given are 28.6 degrees, stored as 14, which reads back as about 0.489.
  EXPECT_FLOAT_EQ(slot.rotation, float(entry.angle) * std::numbers::pi_v<float> / 90.0f);
  EXPECT_EQ(slot.tint, kSceneryNoTint);
  EXPECT_EQ(entry.Instance(0), stage_.Pool().Slot(entry.firstInstance));
  // Turns of more than half a circle come out below zero.
  entry.angle = 135;
  entry.Rebuild();
  // Angle 135 is 270 degrees, which is the same turn as -90 degrees.
  EXPECT_FLOAT_EQ(entry.Instance(0)->rotation, -std::numbers::pi_v<float> / 2.0f);
}

TEST_F(SceneryRebuildTest, TintsFollowTheFlags) {
  // Size code 8 at level 0: three fixed patterns with houses and the two plain models.
  struct Case {
    std::uint8_t flags;
    std::uint8_t house;
    std::uint8_t other;
  };
  // Bits 1 to 4 are tint requests that colour houses only, and the lowest one set wins: 0x06 gives
  // 1. Bit 0 gives tint 0 to all models, but a request still wins on the houses, so 0x09 gives 3
  // and 0. Bit 5 gives 5 to houses and other models alike, also when bit 0 is set.
  const Case cases[] = {{0x00, 7, 7}, {0x06, 1, 7}, {0x04, 2, 7}, {0x10, 4, 7},
                        {0x21, 5, 5}, {0x01, 0, 0}, {0x09, 3, 0}, {0x20, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    SceneryEntry& entry = Place(1, 8, 0, c.flags);
    const auto run = Run(entry);
    ASSERT_EQ(run.size(), 11u);
    int houses = 0;
    for (const SceneryInstance* slot : run) {
      const bool house = IsHouseModelType(slot->type);
      houses += house ? 1 : 0;
      EXPECT_EQ(slot->tint, house ? c.house : c.other) << slot->type;
    }
    EXPECT_EQ(houses, 7);
  }
}

TEST_F(SceneryRebuildTest, DetailStatesTwoAndAboveFreeTheRun) {
  for (std::uint8_t state : {std::uint8_t(2), kSceneryDetailHidden, kSceneryDetailNone}) {
    SCOPED_TRACE(int(state));
    SceneryEntry& entry = Place(2, 4, 0);
    ASSERT_GT(entry.instanceCount, 0);
    // Counted while the run is held, so the rebuild has to raise it by exactly the run's length.
    const std::uint32_t free = stage_.Pool().FreeSlotCount();
    const std::uint32_t count = entry.instanceCount;
    entry.detailState = state;
    entry.Rebuild();
    EXPECT_EQ(entry.instanceCount, 0);
    EXPECT_EQ(entry.firstInstance, kSceneryNoRun);
    EXPECT_EQ(stage_.Pool().FreeSlotCount(), free + count);
    EXPECT_EQ(entry.Instance(0), nullptr);
  }
}

TEST_F(SceneryRebuildTest, ALevelChangeRegeneratesTheRunWithTheReducedModels) {
  SceneryEntry& entry = Place(1, 8, 0);
  std::vector<std::uint16_t> full;
  // Types are copied, not slot pointers, because the next Rebuild releases this run and reuses the
  // pool.
  for (const SceneryInstance* slot : Run(entry)) full.push_back(slot->type);
  entry.detailState = 1;
  entry.Rebuild();
  const auto reduced = Run(entry);
  ASSERT_EQ(reduced.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    // Houses come as pairs; 192 and 193 are one model for both levels.
    const bool pair = full[i] != 192 && full[i] != 193;
    // The reduced model directly follows the full one. Comparing slot by slot also demands that
    // both levels generate the same houses in the same order, or a block would change its
    // buildings when its detail changes.
    EXPECT_EQ(reduced[i]->type, full[i] + (pair ? 1 : 0));
  }
  // Only the new run is held.
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), kSceneryInstanceCapacity - reduced.size());
}

TEST_F(SceneryRebuildTest, ObjectsWithoutAModelTakeNoSlots) {
  // Mode 4 has no model for any kind tested, so there is nothing to place in a slot.
  SceneryEntry& none = Place(5, 0, 0, 0, 4);
  EXPECT_EQ(none.instanceCount, 0);
  EXPECT_EQ(none.firstInstance, kSceneryNoRun);
  // So the next object's run is its own from slot 0 on.
  SceneryEntry& next = Place(5, 0, 0);
  EXPECT_EQ(next.firstInstance, 0);
  EXPECT_EQ(next.instanceCount, 1);
  // Rebuilding an entry that holds no run must release nothing. Treating its missing run as slot 0
  // would wipe the instance of the neighbour.
  none.Rebuild();
  EXPECT_EQ(next.Instance(0)->type, SceneryKindToType(5, 0, 0, 0, 0));
}

TEST_F(SceneryRebuildTest, AnObjectWithoutRoomInThePoolStaysWithoutInstances) {
  // The block needs 11 slots and five are free. It gets none at all instead of a part of its
  // models, and the five stay available for the single model after it.
  LeaveFree({0, 1, 2, 3, 4});
  SceneryEntry& block = Place(1, 8, 0);
  EXPECT_EQ(block.instanceCount, 0);
  EXPECT_EQ(block.firstInstance, kSceneryNoRun);
  EXPECT_EQ(stage_.Pool().FreeSlotCount(), 5u);
  SceneryEntry& single = Place(20, 0, 0);
  EXPECT_EQ(single.firstInstance, 0);
  // Without a published pool a rebuild keeps nothing.
  DestroySceneryInstancePool();
  single.Rebuild();
  EXPECT_EQ(single.instanceCount, 0);
  // Published again so that the fixture's teardown finds a pool, as it does after the other tests.
  EXPECT_TRUE(CreateSceneryInstancePool());
}

TEST(SceneryKindRadius, DistrictKindsTakeTheHalfGroundDiagonalOfTheirModels) {
  // The bounds callback returns false for a type it has no box for. Kind 3 measures 6 by 8 on the
  // ground, a diagonal of 10 and so a radius of 5. Kind 44 measures 1 by 0 and gets 0.5, because
  // its height of 10 does not count.
  InitSceneryKindRadii([](std::uint32_t type, Vec3& min, Vec3& max) {
    if (type == 0) {  // kind 3
      min = {-3.0f, 0.0f, -4.0f};
      max = {3.0f, 9.0f, 4.0f};
      return true;
    }
    if (type == 82) {  // kind 44
      min = {1.0f, -5.0f, 1.0f};
      max = {2.0f, 5.0f, 1.0f};
      return true;
    }
    return false;
  });
  EXPECT_FLOAT_EQ(SceneryKindRadius(3), 5.0f);
  EXPECT_FLOAT_EQ(SceneryKindRadius(44), 0.5f);
  // Kind 4 is a district kind whose type has no box here. The others lie outside the district
  // range, 300 even beyond the known kinds, and all of them keep the default.
  for (std::uint32_t kind : {0u, 1u, 2u, 4u, 45u, 54u, 56u, 57u, 300u}) {
    EXPECT_FLOAT_EQ(SceneryKindRadius(kind), 0.625f) << kind;
  }
  // Without a model table every kind keeps the default.
  InitSceneryKindRadii(nullptr);
  EXPECT_FLOAT_EQ(SceneryKindRadius(3), 0.625f);
}

// Runs on the model test base, which supplies the device and the allocator. The radii outlive a
// test, so teardown restores the default for whatever runs next.
class SceneryLibraryRadiusTest : public obgl::testing::ModelTest {
 protected:
  void TearDown() override {
    InitSceneryKindRadii(nullptr);
    ModelTest::TearDown();
  }
};

TEST_F(SceneryLibraryRadiusTest, TheModelLibrarysBoundsGiveTheDistrictKindsTheirRadii) {
  const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::SceneryModelEntries();
  SceneryModelSources sources;
  sources.device = device_;
  sources.allocator = &heap_;
  // Captures the file map by reference, so the map has to outlive the library. An id that is not
  // in the map reports a failed load.
  sources.loadFile = [&files](std::uint32_t id, std::vector<std::uint8_t>& data) {
    const auto found = files.find(id);
    if (found == files.end()) return false;
    data = found->second;
    return true;
  };
  // The renderer's follow-up of the load.
  sources.afterLoad = [](CMapSceneryModelLibrary& library) {
    InitSceneryKindRadii(SceneryLibraryBounds(library));
  };
  CMapSceneryModelLibrary library(sources);
  // Nothing here sets the radii directly. The values below are right only if Load ran the
  // afterLoad hook once the models had their bounds.
  library.Load(0);
  // The fixture's district models are unit boxes: half a diagonal of 1 x 1.
  for (std::uint32_t kind = 3; kind <= 44; ++kind) {
    EXPECT_NEAR(SceneryKindRadius(kind), 0.70710677f, 1e-5f) << kind;
  }
  EXPECT_FLOAT_EQ(SceneryKindRadius(1), 0.625f);
  EXPECT_FLOAT_EQ(SceneryKindRadius(45), 0.625f);
  Vec3 min{}, max{};
  // The model type count is the first index past the table, so it has no bounds.
  EXPECT_FALSE(SceneryLibraryBounds(library)(kStageModelTypeCount, min, max));
}

TEST(SceneryInstance, TheWorldMatrixScalesTurnsAndLiftsTheModel) {
  SceneryInstance slot;
  // The values are type, position, scale and rotation: scale 2 and a quarter turn at (10, 2, 30).
  slot.Init({20, 10.0f, 2.0f, 30.0f, 2.0f, std::numbers::pi_v<float> / 2.0f});
  EXPECT_EQ(slot.type, 20);
  EXPECT_EQ(slot.tint, kSceneryNoTint);
  slot.ComputeWorld();
  // The model's +x (1, 0, 0) row vector: turned a quarter about the vertical axis and scaled.
  const Matrix44& m = slot.world;
  EXPECT_NEAR(m(0, 0), 0.0f, 1e-5f);
  EXPECT_NEAR(m(0, 2), -2.0f, 1e-5f);
  EXPECT_NEAR(m(1, 1), 2.0f, 1e-5f);
  EXPECT_NEAR(m(2, 0), 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(m(3, 0), 10.0f);
  // The model is raised by 0.01 above its position: 2.0 becomes 2.01.
  EXPECT_FLOAT_EQ(m(3, 1), 2.01f);
  EXPECT_FLOAT_EQ(m(3, 2), 30.0f);
  EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
  SceneryInstance none;
  // The -1 that stands for no model is stored as the free type, so such a slot reads as unused.
  none.Init({-1, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(none.type, kSceneryNoType);
  EXPECT_FALSE(none.IsUsed());
}

TEST(SceneryInstance, TheFootprintIsTheModelsGroundBoxTurnedAndScaledAtThePosition) {
  SceneryInstance slot;
  slot.Init({4, 10.0f, 0.0f, 20.0f, 2.0f, std::numbers::pi_v<float> / 2.0f});
  const SceneryTypeBounds bounds = [](std::uint32_t type, Vec3& min, Vec3& max) {
    if (type != 4) return false;
    min = {-1.0f, 0.0f, -0.5f};
    max = {1.0f, 3.0f, 0.5f};
    return true;
  };
  const Quad2 corners = slot.GetFootprint(bounds);
  // 4 x 2 turned a quarter: 2 across x, 4 along z.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  // A footprint corner keeps the world z in its y member. Taking the extremes leaves the order of
  // the corners open.
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minZ = std::min(minZ, c.y);
    maxZ = std::max(maxZ, c.y);
  }
  EXPECT_NEAR(minX, 9.0f, 1e-4f);
  EXPECT_NEAR(maxX, 11.0f, 1e-4f);
  EXPECT_NEAR(minZ, 18.0f, 1e-4f);
  EXPECT_NEAR(maxZ, 22.0f, 1e-4f);
  // A type without bounds has a footprint of its position only.
  slot.type = 5;
  // All four corners fall on the position, so callers get a valid quad of no area.
  for (const Vec2& c : slot.GetFootprint(bounds)) EXPECT_EQ(c, (Vec2{10.0f, 20.0f}));
}

}  // namespace
