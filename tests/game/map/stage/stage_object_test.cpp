// Stage objects and their pools: placing, the owner-mark timer, the free-slot search, the
// frame's culling with its level-of-detail choice and the shared visible list, model binding
// with the local box, picking, and the renderer's placement and compaction templates.
#include "game/map/stage/models/stage_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "tests/game/map/stage/stage_object_test_support.h"

namespace {

using stagetest::CameraAlongZ;
using stagetest::PlaceTestObject;
using stagetest::RecordingPartModels;
using stagetest::TestStageObject;
using stagetest::TestStageObjectPool;

// The visible list sits behind `CStageObjectFrame::Get()`, so it outlasts each test and can hold
// pointers to pool elements. The guard is a fixture member: it clears and closes the frame before
// the test body starts and again after the body's local pools have been destroyed.
class StageObjectTest : public ::testing::Test {
 protected:
  stagetest::StageFrameGuard frame_;
};

TEST_F(StageObjectTest, PlaceTakesTheSlotWithAKindBelowTheKindCount) {
  struct Case {
    std::int32_t kind;
    std::int32_t expected;
  };
  // `TestStageObject` reports 5 kinds, so 4 is the last one taken. 5, 1000 and -1 all fall back to
  // kind 0, which shows that both ends of the range are checked.
  for (const Case c : {Case{0, 0}, Case{4, 4}, Case{5, 0}, Case{-1, 0}, Case{1000, 0}}) {
    TestStageObject object;
    // Visibility and tint get non-default values first; otherwise the checks that `Place` clears
    // them would pass on a fresh object without proving anything.
    object.SetVisible(true);
    object.SetTintIndex(6);
    // 0x1B4 does not fit in a byte, so only 0xB4 is kept.
    object.Place(nullptr, c.kind, 70, -12, 0x1B4);
    EXPECT_EQ(object.Kind(), c.expected) << c.kind;
    EXPECT_EQ(object.MapX(), 70);
    EXPECT_EQ(object.MapZ(), -12);
    EXPECT_EQ(object.Direction(), 0xB4) << "the low byte of the direction";
    EXPECT_FALSE(object.IsVisible());
    EXPECT_TRUE(object.IsAlive());
    EXPECT_EQ(object.TintIndex(), 0);
    EXPECT_EQ(object.builds, 1);
    // The test object's `Build` makes its matrix from `MapX()` and `MapZ()`. Reading 70 here
    // therefore shows that `Place` stores the map position before it calls `Build`; the other
    // order would leave the matrix at the old position.
    EXPECT_FLOAT_EQ(object.GetPosition().x, 70.0f) << "built at the new position";
  }
}

TEST_F(StageObjectTest, APendingMarkBecomesCurrentOnceTheTimerDropsBelowZero) {
  TestStageObject object;
  object.SetOwnerMark(5, 0);
  object.Update(100.0f);
  EXPECT_EQ(object.OwnerMark().code, 5) << "an idle timer changes nothing";
  EXPECT_EQ(object.markChanges, 0);

  object.SetPendingOwnerMark(7, 2);
  EXPECT_FLOAT_EQ(object.MarkTimer(), 60.0f);
  // Eight steps of 7 leave 60 - 56 = 4 on the timer, so the mark has to hold. The ninth takes it
  // to -3, which triggers the switch, and the timer then reads 0 instead of keeping the -3.
  for (int frame = 0; frame < 8; ++frame) object.Update(7.0f);  // 56 s
  EXPECT_EQ(object.OwnerMark().code, 5);
  EXPECT_EQ(object.PendingOwnerMark().code, 7);
  object.Update(7.0f);  // 63 s: past 60
  EXPECT_EQ(object.OwnerMark().code, 7);
  EXPECT_EQ(object.OwnerMark().relation, 2);
  EXPECT_EQ(object.PendingOwnerMark().code, kStageNoOwnerCode);
  EXPECT_EQ(object.PendingOwnerMark().relation, kStageUnsetRelation);
  EXPECT_FLOAT_EQ(object.MarkTimer(), 0.0f);
  EXPECT_EQ(object.markChanges, 1);
  EXPECT_EQ(object.markSeenAtChange.code, 5) << "the hook runs before the switch";

  // Landing on 0 exactly ends the wait without a switch.
  object.SetPendingOwnerMark(9, 1);
  // Both steps are exact in binary floating point, so 60 - 59.5 - 0.5 gives exactly 0. From then
  // on the timer counts as idle, and the further second does not push it below zero or start a
  // switch.
  object.Update(59.5f);
  object.Update(0.5f);
  EXPECT_FLOAT_EQ(object.MarkTimer(), 0.0f);
  object.Update(1.0f);
  EXPECT_EQ(object.OwnerMark().code, 7);
  EXPECT_EQ(object.markChanges, 1);

  // A mark set at once drops the pending one.
  object.SetPendingOwnerMark(11, 1);
  object.SetOwnerMark(12, 0);
  EXPECT_EQ(object.OwnerMark().code, 12);
  EXPECT_EQ(object.PendingOwnerMark().code, kStageNoOwnerCode);
}

TEST_F(StageObjectTest, UpdateAllAdvancesOnlyTheAliveElements) {
  TestStageObjectPool pool(3);
  ASSERT_EQ(PlaceTestObject(pool, 0, 0), 0);
  pool.Element(0).SetPendingOwnerMark(1, 0);
  // Setting a pending mark starts the 60 second timer even on a slot that was never allocated.
  // Element 1 can thus show that `UpdateAll` passes it by: its timer stays at 60 while element 0
  // drops to 50.
  pool.Element(1).SetPendingOwnerMark(1, 0);
  pool.UpdateAll(10.0f);
  EXPECT_FLOAT_EQ(pool.Element(0).MarkTimer(), 50.0f);
  EXPECT_FLOAT_EQ(pool.Element(1).MarkTimer(), 60.0f) << "a free slot";
}

TEST_F(StageObjectTest, FindFreeSlotSearchesFromTheCursorAndWraps) {
  TestStageObjectPool pool(4);
  // No slot is marked alive in this loop, yet the answers go 0, 1, 2, 3. The search moves the
  // cursor just past the slot it returns but does not claim it, so a caller has to set the slot
  // alive itself.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(pool.FindFreeSlot(), i);
  for (std::int32_t i = 0; i < 4; ++i) pool.SetAlive(i, true);
  EXPECT_EQ(pool.Cursor(), 4);
  EXPECT_EQ(pool.FindFreeSlot(), -1) << "full";
  EXPECT_EQ(pool.Cursor(), 4) << "a full pool keeps its cursor";

  pool.SetAlive(1, false);
  // With the cursor at 4, nothing is left up to the end, so the search wraps to 0 and finds slot
  // 1. The cursor then stands at 2, one past the answer.
  EXPECT_EQ(pool.FindFreeSlot(), 1) << "the only free slot lies before the cursor";
  EXPECT_EQ(pool.Cursor(), 2);
  pool.SetAlive(1, true);
  pool.SetAlive(3, false);
  pool.SetAlive(0, false);
  // Slots 0 and 3 are both free and the cursor is at 2. Slot 2 is alive, so 3 comes up before the
  // search would wrap round to 0.
  EXPECT_EQ(pool.FindFreeSlot(), 3) << "from the cursor first";
  EXPECT_EQ(pool.CountAlive(), 2);
}

TEST_F(StageObjectTest, TheLevelOfDetailStepsStrictlyPastEachDistance) {
  TestStageObjectPool pool(1);
  pool.SetLodDistances({10.0f, 20.0f, 30.0f});
  struct Case {
    float distance;
    std::int32_t level;
  };
  // The level is the number of distances strictly exceeded: 20.5 is past 10 and 20 but not 30,
  // giving 2, while exactly 20 is past 10 alone, giving 1.
  for (const Case c : {Case{5.0f, 0}, Case{10.0f, 0}, Case{10.5f, 1}, Case{20.0f, 1},
                       Case{20.5f, 2}, Case{30.0f, 2}, Case{31.0f, 3}, Case{900.0f, 3}}) {
    ASSERT_EQ(PlaceTestObject(pool, 0, 0), 0);
    // The object stands at the origin, so a camera at z = -distance is exactly that far from it.
    const obgl::CCamera camera = CameraAlongZ({0, 0, -c.distance, 1});
    EXPECT_TRUE(pool.CollectVisible(0, 0, camera)) << c.distance;
    EXPECT_EQ(pool.Element(0).LodLevel(), c.level) << c.distance;
    // The single slot is reused by every case, so all traces of the last one must go.
    // `ReleaseFrame` empties the list, without which the object would count as already listed.
    // `ResetFrame` clears the visible flag but also loads the distances of option 0, so the test's
    // own are set again. Freeing the slot lets the next placement get index 0.
    pool.ReleaseFrame();
    pool.ResetFrame(0);
    pool.SetLodDistances({10.0f, 20.0f, 30.0f});
    pool.SetAlive(0, false);
  }
}

TEST_F(StageObjectTest, CollectVisibleListsAnObjectOnceAndSkipsWhatItCannotDraw) {
  TestStageObjectPool pool(4);
  // At a depth of 20 the 60 degree view reaches about 11.5 units to either side. The objects at 0,
  // 2 and 4 are inside it and only the one at 500 is out, so elements 1 and 3 can be refused only
  // for the reasons set up next.
  for (float x : {0.0f, 2.0f, 500.0f, 4.0f}) PlaceTestObject(pool, x, 20.0f);
  pool.Element(3).modelId = kStageNoModel;
  pool.SetAlive(1, false);
  pool.BeginFrame();
  const obgl::CCamera camera = CameraAlongZ({0, 0, 0, 1});

  EXPECT_TRUE(pool.CollectVisible(0, 0, camera));
  EXPECT_FALSE(pool.CollectVisible(0, 0, camera)) << "already listed";
  EXPECT_FALSE(pool.CollectVisible(1, 0, camera)) << "a free slot";
  EXPECT_FALSE(pool.CollectVisible(2, 0, camera)) << "outside the view";
  EXPECT_FALSE(pool.CollectVisible(3, 0, camera)) << "a model id above 272 is never attached";
  const std::vector<CStageObject*>& visible = CStageObjectFrame::Get().Visible();
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0], &pool.Element(0));
  EXPECT_TRUE(pool.Element(0).IsVisible());
  // A refused object must not keep the visible flag, or the count of visible alive elements below
  // would include something that is not in the list.
  EXPECT_FALSE(pool.Element(3).IsVisible());
  EXPECT_EQ(pool.Element(3).GetPartModelSlot(0)[0], nullptr);
  EXPECT_EQ(pool.CountVisibleAlive(), 1);

  pool.ResetFrame(0);
  EXPECT_FALSE(pool.Element(0).IsVisible());
}

TEST_F(StageObjectTest, ResetFrameTakesTheDistancesOfTheDrawDistanceOption) {
  struct Case {
    std::int32_t option;
    StageLodDistances lod;
  };
  TestStageObjectPool pool(1);
  EXPECT_FLOAT_EQ(pool.LodDistances().lodNear, 1.0f) << "until the first frame";
  // Options outside 0..4 are clamped to the nearest end: 9 uses the row of 4 and -1 the row of 0.
  for (const Case c : {Case{0, {30, 60, 100}}, Case{1, {40, 80, 150}}, Case{2, {40, 120, 300}},
                       Case{3, {50, 160, 380}}, Case{4, {160, 380, 500}}, Case{9, {160, 380, 500}},
                       Case{-1, {30, 60, 100}}}) {
    pool.ResetFrame(c.option);
    EXPECT_FLOAT_EQ(pool.LodDistances().lodNear, c.lod.lodNear) << c.option;
    EXPECT_FLOAT_EQ(pool.LodDistances().lodMid, c.lod.lodMid) << c.option;
    EXPECT_FLOAT_EQ(pool.LodDistances().lodFar, c.lod.lodFar) << c.option;
  }
  // The binding follows the published options' switches and keeps its model source.
  RecordingPartModels models;
  // Both switches start as true so that the reset has something to turn off when no options are
  // published.
  pool.SetBinding({&models, true, true});
  ResetRenderOptionsForTest();
  pool.ResetFrame(0);
  EXPECT_FALSE(pool.Binding().instancing) << "no published options";
  EXPECT_FALSE(pool.Binding().useShaders);
  CRenderOptions* options = CreateRenderOptions();
  struct Switches {
    std::int32_t instancing, useShaders;
    std::uint8_t limitedDevice;
    bool instanced;
  };
  // Instancing needs its own option and shaders both on, and a device that is not limited. The
  // last case separates the two results: a limited device turns instancing off while `useShaders`
  // stays on.
  for (const Switches c : {Switches{1, 1, 0, true}, Switches{1, 0, 0, false},
                           Switches{0, 1, 0, false}, Switches{1, 1, 1, false}}) {
    options->instancing = c.instancing;
    options->useShaders = c.useShaders;
    options->limitedDevice = c.limitedDevice;
    pool.ResetFrame(0);
    EXPECT_EQ(pool.Binding().instancing, c.instanced)
        << c.instancing << ' ' << c.useShaders << ' ' << int(c.limitedDevice);
    EXPECT_EQ(pool.Binding().useShaders, c.useShaders != 0);
    EXPECT_EQ(pool.Binding().models, &models);
  }
  ResetRenderOptionsForTest();
}

TEST_F(StageObjectTest, TheFirstPoolOfAFrameOpensTheSharedListAndTheScratchBlock) {
  TestStageObjectPool small(3);
  TestStageObjectPool large(40);
  CStageObjectFrame& frame = CStageObjectFrame::Get();
  // Both pools get a deferred index before the frame opens, to show that each `BeginFrame` clears
  // its own pool's list, whether or not that call is the one opening the shared frame.
  small.AddDeferred(2);
  large.AddDeferred(1);
  small.BeginFrame();
  EXPECT_TRUE(frame.IsOpen());
  EXPECT_GE(frame.Visible().capacity(), 3u);
  EXPECT_TRUE(small.Deferred().empty());

  // Taking blocks until null comes back uses up the whole scratch space. The used byte count then
  // reveals whether a later `BeginFrame` starts the block over.
  std::vector<std::byte*> blocks;
  while (std::byte* block = frame.TakeInstanceBlock()) blocks.push_back(block);
  EXPECT_EQ(blocks.size(), 16u) << "1,024 bytes in pieces of 64";
  EXPECT_EQ(blocks[1] - blocks[0], 64);

  large.BeginFrame();
  EXPECT_EQ(frame.InstanceBytesUsed(), 1024u) << "a second pool in the frame keeps the block";
  EXPECT_TRUE(large.Deferred().empty()) << "but empties its own deferred list";

  large.EndFrame();
  EXPECT_FALSE(frame.IsOpen());
  EXPECT_EQ(frame.InstanceBytesUsed(), 0u);
  // After `EndFrame` the larger pool is the one that opens the frame, so the shared list now needs
  // room for its 40 elements, where the earlier opening was made for 3.
  large.BeginFrame();
  EXPECT_GE(frame.Visible().capacity(), 40u);
}

TEST_F(StageObjectTest, ReleaseFrameDropsTheModelsOfEveryListedObject) {
  // The binding stores a bare pointer to the model source. Declaring `models` before `pool` makes
  // it outlive the pool, since locals are destroyed in reverse order.
  RecordingPartModels models;
  const float lo[3] = {-1, 0, -1}, hi[3] = {1, 2, 1};
  models.Add(9, lo, hi, false);
  TestStageObjectPool pool(2);
  pool.SetBinding({&models, false, false});
  PlaceTestObject(pool, 0, 20);
  PlaceTestObject(pool, 1, 20);
  pool.BeginFrame();
  const obgl::CCamera camera = CameraAlongZ({0, 0, 0, 1});
  ASSERT_TRUE(pool.CollectVisible(0, 0, camera));
  ASSERT_TRUE(pool.CollectVisible(1, 0, camera));
  TestStageObject& object = pool.Element(1);
  EXPECT_TRUE(object.ModelsLoaded());
  // Without instancing the slot points at the object's own attachment, which carries the model.
  // Releasing therefore has two things to undo, the slot pointer and the attachment's model, and
  // both are checked below.
  EXPECT_EQ(*object.GetPartModelSlot(0), object.GetPartAttachment(0));
  EXPECT_EQ(object.GetPartAttachment(0)->GetModel(), models.Model(9));

  EXPECT_TRUE(pool.ReleaseFrame());
  EXPECT_TRUE(CStageObjectFrame::Get().Visible().empty());
  EXPECT_TRUE(CStageObjectFrame::Get().IsOpen()) << "and begins the next frame";
  EXPECT_FALSE(object.ModelsLoaded());
  EXPECT_EQ(*object.GetPartModelSlot(0), nullptr);
  EXPECT_EQ(object.GetPartAttachment(0)->GetModel(), nullptr);
  EXPECT_TRUE(object.IsVisible()) << "the flag waits for the next ResetFrame";
}

TEST_F(StageObjectTest, ABoundModelSetsTheLocalBoxAndInstancedIdsShareTheLibraryInstance) {
  RecordingPartModels models;
  const float lo[3] = {-2, -3, -1}, hi[3] = {2, -1, 4};
  // The model is marked as instanced for both cases, so only the binding's switch decides between
  // the library's shared instance and the object's own attachment.
  models.Add(9, lo, hi, true);
  struct Case {
    bool instancing;
    bool shared;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    TestStageObject object;
    object.Place(nullptr, 0, 0, 0, 0);
    const StageModelBinding binding{&models, c.instancing, false};
    ASSERT_TRUE(object.LoadModels(0, binding));
    EXPECT_EQ(object.GetPartModelId(0), 9);
    EXPECT_EQ(object.IsPartInstanced(0, binding), c.instancing);
    obgl::CModelObject* bound = *object.GetPartModelSlot(0);
    EXPECT_EQ(bound, c.shared ? models.SharedModel(9) : object.GetPartAttachment(0));
    // A box wholly below y = 0 is taken as it is.
    EXPECT_FLOAT_EQ(object.LocalMin().x, -2.0f);
    EXPECT_FLOAT_EQ(object.LocalMin().y, -3.0f);
    EXPECT_FLOAT_EQ(object.LocalMax().y, -1.0f);
    EXPECT_FLOAT_EQ(object.LocalMax().z, 4.0f);
    EXPECT_FLOAT_EQ(object.LocalMax().w, 1.0f);
    object.ReleaseModels();
    // The shared instance belongs to the model source and can serve other objects, so releasing
    // one object must drop only its own pointer to it.
    EXPECT_EQ(models.SharedModel(9)->GetModel(), models.Model(9)) << "the shared one is kept";
  }
  // Without a model for the id the part stays empty and the box unchanged.
  TestStageObject object;
  object.modelId = 30;
  object.Place(nullptr, 0, 0, 0, 0);
  // An id without a model is not a failure: loading still answers true, and callers have to expect
  // a null slot.
  EXPECT_TRUE(object.LoadModels(0, {&models, false, false}));
  EXPECT_EQ(*object.GetPartModelSlot(0), nullptr);
  EXPECT_FLOAT_EQ(object.LocalMax().x, 0.0f);
  EXPECT_EQ(object.GetPartModelId(0), 30);
}

TEST_F(StageObjectTest, SetPartModelIgnoresPartsPastThePartCount) {
  RecordingPartModels models;
  const float lo[3] = {-1, 0, -1}, hi[3] = {1, 1, 1};
  models.Add(9, lo, hi, true);
  TestStageObject object;
  // The test object has one part, so index 1 is already out of range. The call must leave the box
  // alone as well as the slot.
  object.SetPartModel(models.SharedModel(9), 1);
  EXPECT_EQ(*object.GetPartModelSlot(0), nullptr);
  EXPECT_FLOAT_EQ(object.LocalMax().x, 0.0f);
  object.SetPartModel(models.SharedModel(9), 0);
  EXPECT_EQ(*object.GetPartModelSlot(0), models.SharedModel(9));
  EXPECT_FLOAT_EQ(object.LocalMax().x, 1.0f);
}

// Picks go through the castle part models' boxes: model 9 is a box of 2 x 2 x 2 about
// (0, 1, 0) in its part's space.
class StageObjectPickTest : public StageObjectTest {
 protected:
  void SetUp() override {
    model_ = obgl::CModelData::CreateEmpty(&heap_);
    const float lo[3] = {-1, 0, -1}, hi[3] = {1, 2, 1};
    model_->SetBounds(lo, hi);
    CPartModelPool::Instance().SetModel(9, model_);
  }
  void TearDown() override {
    // The part model pool is a singleton that outlives the test. Its entry is cleared before the
    // model is released, so no later lookup of id 9 can reach a freed model.
    CPartModelPool::Instance().SetModel(9, nullptr);
    model_->Release();
  }
  fixtures::MallocAllocator heap_;
  obgl::CModelData* model_ = nullptr;
};

TEST_F(StageObjectPickTest, PoolsFindTheFirstAliveVisibleElementThatIsHit) {
  TestStageObjectPool pool(4);
  for (float x : {-40.0f, 0.0f, 1.0f, 0.0f}) PlaceTestObject(pool, x, 20.0f);
  // No frame is collected here, so the visible flags are set by hand. Element 3 shares element 1's
  // position but is not alive, which keeps it out of every answer.
  for (std::int32_t i = 0; i < 4; ++i) pool.Element(i).SetVisible(true);
  pool.Element(3).SetAlive(false);
  const obgl::CCamera camera = CameraAlongZ({0, 1, 0, 1});

  const S_PART_SCREEN_RECT centre{-0.05f, 0.05f, 0.05f, -0.05f};
  EXPECT_EQ(pool.FindByScreenRect(camera, centre), 1) << "two in the rectangle: the lower";
  pool.Element(1).SetVisible(false);
  EXPECT_EQ(pool.FindByScreenRect(camera, centre), 2);
  EXPECT_EQ(pool.FindByScreenRect(camera, {0.9f, 0.95f, 0.95f, 0.9f}), -1);

  // Element 0's box spans x from -41 to -39 and y from 0 to 2. Half its size of 2 is added on each
  // side, giving -42 to -38 and -1 to 3: x = -41.9 is inside, -42.1 is not.
  EXPECT_EQ(pool.FindByWorldPoint({-41.9f, 2.9f, 20.0f, 1.0f}), 0) << "widened by half a size";
  EXPECT_EQ(pool.FindByWorldPoint({-42.1f, 1.0f, 20.0f, 1.0f}), -1);

  struct Case {
    StageRay ray;
    std::int32_t index;
  };
  // Element 1 is still hidden, so the forward ray at x = 0 goes on to element 2, whose box begins
  // at that x. The next two start above element 0 and differ only in direction: down hits, up
  // misses. The last passes at y = 3, over the box's top at 2.
  for (const Case c :
       {Case{{{0, 1, 0, 1}, {0, 0, 1, 0}}, 2}, Case{{{-40, 5, 20, 1}, {0, -1, 0, 0}}, 0},
        Case{{{-40, 5, 20, 1}, {0, 1, 0, 0}}, -1}, Case{{{-40, 3, 15, 1}, {0, 0, 1, 0}}, -1}}) {
    EXPECT_EQ(pool.Pick(0, c.ray), c.index) << c.ray.origin.x << ' ' << c.ray.direction.y;
  }
}

TEST_F(StageObjectTest, CopiesTakeTheListedFieldsOnly) {
  TestStageObject source;
  source.Place(nullptr, 3, 40, 50, 17);
  source.SetCategory(2);
  source.SetTintIndex(5);
  source.SetGreyed(true);
  source.SetUserWord(77);
  source.SetVisible(true);
  source.SetOwnerMark(4, 1);
  source.SetPendingOwnerMark(8, 2);
  TestStageObject copy;
  // The copy's category differs from the source's 2, so a copied category would show up as a
  // changed value.
  copy.SetCategory(1);
  copy.Assign(source);
  EXPECT_EQ(copy.MapX(), 40);
  EXPECT_EQ(copy.MapZ(), 50);
  EXPECT_EQ(copy.Kind(), 3);
  EXPECT_EQ(copy.Direction(), 17);
  EXPECT_TRUE(copy.IsAlive());
  EXPECT_TRUE(copy.IsVisible());
  EXPECT_TRUE(copy.IsGreyed());
  EXPECT_EQ(copy.UserWord(), 77);
  EXPECT_EQ(copy.OwnerMark().code, 4);
  EXPECT_EQ(copy.Category(), 1) << "not the category";
  EXPECT_EQ(copy.TintIndex(), 0) << "not the tint";
  EXPECT_EQ(copy.PendingOwnerMark().code, kStageNoOwnerCode) << "not the pending mark";
  // `Assign` copies the matrix itself after `CopyFrom`, and `Build` is not run again for the copy.
  EXPECT_FLOAT_EQ(copy.GetPosition().x, 40.0f) << "the part matrix";
}

TEST_F(StageObjectTest, DisplayFlagsLevelHintAndCells) {
  TestStageObject object;
  object.SetHighlightBit0(true);
  // The bits weigh 1, 2 and 4, so bits 0 and 2 give 5. Swapping bit 0 for bit 1 gives 6, with bit
  // 2 untouched.
  object.SetHighlightBit2(true);
  EXPECT_EQ(object.GetHighlightFlags(), 5);
  object.SetHighlightBit0(false);
  object.SetHighlightBit1(true);
  EXPECT_EQ(object.GetHighlightFlags(), 6);

  object.SetLodHint(2);
  object.SetLodHint(4);
  object.SetLodHint(-1);
  EXPECT_EQ(object.LodLevel(), 2) << "only 0..3 are taken";

  object.SetMapPosition(100, 65);
  // A cell is 32 map units wide and the division drops the remainder: 100 / 32 gives 3 and 65 / 32
  // gives 2. With a footprint of one cell, the first cell is the object's own.
  EXPECT_EQ(object.GetCellX(), 3);
  EXPECT_EQ(object.GetCellY(), 2);
  EXPECT_EQ(object.GetFootprintWidthUnits(), 32);
  EXPECT_EQ(object.GetFirstCellX(), 3);
}

TEST_F(StageObjectTest, TheRendererPlacesIntoAPoolOverTheCellsAndCompactsIt) {
  auto cells = std::make_unique<CStageObjectCells>();
  TestStageObjectPool pool(4);
  std::vector<std::int32_t> finished;
  pool.SetPlacementFinisher([&](CStageObject& object) { finished.push_back(object.MapX()); });
  const auto mark = [](StageObjectCell& cell, std::int32_t index) {
    cell.objectIndex = std::uint16_t(index);
    cell.kinds = stage_object_kind::kFacility;
  };
  CStageRender* noStage = nullptr;
  // The second argument decides when the finisher runs. With 0 it runs during the call, so 40 and
  // 200 are recorded; with 1 the index goes to the pool's deferred list, and 400 is missing from
  // `finished`.
  EXPECT_EQ(PlaceObject(*cells, 0, noStage, pool, 7, 40, 40, 3, 2, mark), 0);
  EXPECT_EQ(PlaceObject(*cells, 0, noStage, pool, 1, 200, 40, 3, 2, mark), 1);
  EXPECT_EQ(PlaceObject(*cells, 1, noStage, pool, 1, 400, 40, 3, 2, mark), 2);
  EXPECT_EQ(pool.Element(0).Kind(), 0) << "kind 7 is past the kind count";
  EXPECT_EQ(pool.Element(0).Category(), 2);
  EXPECT_EQ(finished, (std::vector<std::int32_t>{40, 200}));
  EXPECT_EQ(pool.Deferred(), (std::vector<std::int32_t>{2}));

  // Slot 0's cell forgets it: the compaction frees slot 0 and moves slot 2 there.
  cells->OfSpatialCell(1, 1) = StageObjectCell{};
  CompactPool(*cells, pool, stage_object_kind::kFacility);
  EXPECT_EQ(pool.CountAlive(), 2);
  EXPECT_EQ(pool.Element(0).MapX(), 400);
  // Moving an element changes its index, so the cell that names it must be rewritten too. The
  // object at x = 400 is in cell 12, whose index goes from 2 to 0; left at 2 it would point to a
  // slot that is no longer alive.
  EXPECT_EQ(cells->OfSpatialCell(12, 1).objectIndex, 0);
}

TEST_F(StageObjectTest, APoolGoingAwayLeavesNoListedElementBehind) {
  TestStageObjectPool keeper(1);
  PlaceTestObject(keeper, 0, 20);
  const obgl::CCamera camera = CameraAlongZ({0, 0, 0, 1});
  keeper.BeginFrame();
  ASSERT_TRUE(keeper.CollectVisible(0, 0, camera));
  {
    // This pool never begins a frame itself; its element joins the list that `keeper` opened. When
    // the scope ends, the pool must take its own pointers out of the shared list, or the list
    // would refer to destroyed objects, while the other pool's entry stays.
    TestStageObjectPool passing(2);
    PlaceTestObject(passing, 1, 20);
    ASSERT_TRUE(passing.CollectVisible(0, 0, camera));
    EXPECT_EQ(CStageObjectFrame::Get().Visible().size(), 2u);
  }
  ASSERT_EQ(CStageObjectFrame::Get().Visible().size(), 1u);
  EXPECT_EQ(CStageObjectFrame::Get().Visible()[0], &keeper.Element(0));
  EXPECT_FALSE(CStageObjectFrame::Get().IsOpen()) << "and ends the open frame";
}

}  // namespace
