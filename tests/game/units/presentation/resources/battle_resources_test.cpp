// The battle resources on the recording device with the fixtures' files: loading (a damaged
// model file fails it), building and releasing by mask, device loss and reset, the flush of
// pushed records into the instance streams, the sprite quads and animation frames, and the
// headless form without a device.
#include "game/units/presentation/resources/battle_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "fixtures/battle/battle_resource_files.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/units/presentation/motion_key_tables.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/game/units/presentation/battle_resource_test_files.h"

namespace {

// Runs the resources on a test device, with files held in memory and a separate heap whose blocks
// can be counted. The tests follow one order: Load, then CreatePools and BuildDrawables for a
// mask, and in each frame BeginFrame, the reservations, a prepare call, the pushes and the flush.
// Pushes need the ranges that preparing lays out, and submitting needs the instance counts that
// the flush sets.
class BattleResourcesTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    const std::vector<std::uint8_t> table = fixtures::BattleSpriteAnimTableBytes();
    ASSERT_TRUE(animTable_.Build(table.data(), static_cast<std::uint32_t>(table.size()), &heap_));
    resources_ = std::make_unique<CBattleResources>();
    resources_->SetFileSource(&files_);
    // The table has to be set before Load, which copies the first frames of sprites 8 and 9 out of
    // it.
    resources_->SetAnimationTable(&animTable_);
  }
  // Undoes SetUp backwards: the resources go first, since they were given animTable_ and hold
  // streams on the device, and the device goes last.
  void TearDown() override {
    resources_.reset();
    animTable_.Release();
    DeviceTest::TearDown();
  }
  // Load, then the pools and drawables of each mask in turn.
  void BringUp(std::initializer_list<std::uint32_t> masks) {
    // A failed ASSERT returns from this helper alone; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(resources_->Load(&resourceHeap_));
    for (std::uint32_t mask : masks) {
      ASSERT_TRUE(resources_->CreatePools(&resourceHeap_, mask)) << mask;
      ASSERT_TRUE(resources_->BuildDrawables(&resourceHeap_, mask)) << mask;
    }
  }

  // Tests cut or erase entries here before they call Load, to stand for damaged and missing files.
  battle_test::BattleResourceTestFiles files_;
  CMotionKeyTable animTable_;
  // What the resources take, apart from the device's own blocks.
  fixtures::HeapAllocator resourceHeap_;
  std::unique_ptr<CBattleResources> resources_;
};

TEST_F(BattleResourcesTest, LoadCopiesTheModelFilesAndTheSpriteFrames) {
  ASSERT_TRUE(resources_->Load(&resourceHeap_));
  EXPECT_TRUE(resources_->IsLoaded());
  for (std::uint32_t m = 0; m < kBattleModelFileCount; ++m)
    EXPECT_NE(resources_->ModelFile(m), nullptr) << m;
  EXPECT_GT(resources_->WorkBuffer().used, 0u);
  for (std::uint32_t t = 0; t < kBattleTextureCount; ++t)
    EXPECT_NE(resources_->Texture(t), nullptr) << t;
  for (std::uint32_t m = 0; m < kBattleMotionCount; ++m)
    EXPECT_NE(resources_->MotionData(m), nullptr) << m;
  // Sprite 8 copies the first frame of row 10, column 2; sprite 9 row 11, column 1.
  EXPECT_FLOAT_EQ(resources_->SpriteFrame(8).v, 1.0f);
  // The fixture's values tell the cells apart: in these two, v is a tenth of the row (row 10 gives
  // 1.0) and u a hundredth of the column (column 2 gives 0.02).
  EXPECT_FLOAT_EQ(resources_->SpriteFrame(8).u, 0.02f);
  EXPECT_FLOAT_EQ(resources_->SpriteFrame(9).u, 0.01f);
  EXPECT_FLOAT_EQ(resources_->SpriteFrame(9).anchorV, 1.6f);
  EXPECT_EQ(resources_->SpriteFrame(9).endMs, 100);
}

// A damaged file fails the whole load, unlike a missing one, and Load itself must then give back
// what it had taken so far. No Unload is called here before the block count is checked.
TEST_F(BattleResourcesTest, ATruncatedModelFileFailsLoadAndKeepsNothing) {
  // A reference, so the resize cuts the bytes that Load will read.
  std::vector<std::uint8_t>& box = files_.files[423];
  box.resize(box.size() - 5);
  EXPECT_FALSE(resources_->Load(&resourceHeap_));
  EXPECT_FALSE(resources_->IsLoaded());
  EXPECT_EQ(resources_->ModelFile(0), nullptr);
  EXPECT_EQ(resources_->WorkBuffer().base, nullptr);
  EXPECT_EQ(resourceHeap_.GetAllocatedBlockCount(), 0) << "heaps and work buffer are given back";
}

// Load accepts gaps and leaves the pointer null; the failure comes later, when a drawable needs
// the absent model. Id 455 is model file 45 and id 2422 is texture 15.
TEST_F(BattleResourcesTest, AMissingFileLeavesItsPointerNull) {
  files_.files.erase(455);
  files_.files.erase(2422);
  ASSERT_TRUE(resources_->Load(&resourceHeap_));
  EXPECT_EQ(resources_->ModelFile(45), nullptr);
  EXPECT_EQ(resources_->Texture(15), nullptr);
  // Creating pools needs no model files, so it succeeds even here.
  ASSERT_TRUE(resources_->CreatePools(&resourceHeap_, kBattleMaskField));
  EXPECT_FALSE(resources_->BuildDrawables(&resourceHeap_, kBattleMaskField))
      << "figure 8 has no model to build from";
}

TEST_F(BattleResourcesTest, EveryDrawableOfBothMasksIsBuiltWithItsInstanceStreams) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  EXPECT_EQ(resources_->InstanceStreamCount(), kBattleDrawableCount);
  // Each build adds its mask to the active ones, so both bits are set after the two builds.
  EXPECT_EQ(resources_->ActiveMask(), kBattleMaskMap | kBattleMaskField);
  // Drawables sharing model 40 each draw from their own copy.
  EXPECT_NE(resources_->Figure(0).Object().GetModel(), resources_->Figure(1).Object().GetModel());
  EXPECT_EQ(resources_->Figure(0).Capacity(), 204u);
  resources_->ClearActiveMask();
  EXPECT_EQ(resources_->ActiveMask(), 0u);
}

TEST_F(BattleResourcesTest, ADeviceLossRecreatesEveryInstanceStream) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  ASSERT_EQ(resources_->RegisterWithStage(), 0);
  std::vector<obgl::CModelInstanceContext*> before;
  for (std::uint32_t e = 0; e < kBattleSpriteDrawables; ++e)
    before.push_back(resources_->Sprite(e).InstanceStreams());
  // The loss drops the streams and the restore builds them again for all drawables, with no new
  // call to BuildDrawables.
  NotifyInvalidate3DEnv(0);
  EXPECT_EQ(resources_->InstanceStreamCount(), 0u);
  NotifyRestore3DEnv(device_);
  EXPECT_EQ(resources_->InstanceStreamCount(), kBattleDrawableCount);
  for (std::uint32_t e = 0; e < kBattleSpriteDrawables; ++e)
    EXPECT_NE(resources_->Sprite(e).InstanceStreams(), nullptr) << e;
  resources_->UnregisterWithStage();
  EXPECT_FALSE(resources_->IsRegistered());
  // Counted after unregistering, so that the next notification can be shown to leave the list of
  // listeners as it was.
  const std::size_t listeners = DeviceListenerCount();
  NotifyInvalidate3DEnv(0);
  EXPECT_EQ(resources_->InstanceStreamCount(), kBattleDrawableCount) << "no longer listening";
  EXPECT_EQ(DeviceListenerCount(), listeners);
}

// Release goes by the mask of each drawable, not by the file it came from. Each sprite entry has
// model data of its own, so dropping the field's entries leaves the map's usable although they
// share a file.
TEST_F(BattleResourcesTest, TheSpriteFileOfBothMasksSurvivesTheFieldMasksRelease) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  // Model file 416 serves the field sprites 0..8 and the map's sprites 9..13.
  resources_->ReleaseDrawables(kBattleMaskField);
  resources_->ReleasePools(kBattleMaskField);
  for (std::uint32_t e = 0; e < kBattleSpriteDrawables; ++e) {
    // The expected result is read from the sprite table, so the check follows the table if an
    // entry changes its mask.
    const bool kept = BattleSpriteTable()[e].mask == kBattleMaskMap;
    EXPECT_EQ(resources_->Sprite(e).IsBuilt(), kept) << e;
    EXPECT_EQ(resources_->ModelData(e) != nullptr, kept) << e;
  }
  EXPECT_NE(resources_->ModelFile(0), nullptr) << "the files stay loaded";
  // Model pool 13 belongs to the field's mask and pool 7 to the map's.
  EXPECT_FALSE(resources_->ModelPool(13).IsCreated());
  EXPECT_TRUE(resources_->ModelPool(7).IsCreated());
  // The map's sprites still draw.
  resources_->BeginFrame();
  resources_->ReserveSprite(11, 1);
  resources_->PrepareSpritePools();
  EXPECT_TRUE(resources_->PushSprite(11, 1, 2, 3, 0, 0, 1, 1, 1, 1));
  resources_->FlushInstances();
  EXPECT_EQ(resources_->Sprite(11).InstanceCount(), 1);
  // Building the field again makes the field sprites' models anew.
  ASSERT_TRUE(resources_->CreatePools(&resourceHeap_, kBattleMaskField));
  ASSERT_TRUE(resources_->BuildDrawables(&resourceHeap_, kBattleMaskField));
  // The total is exact again: the map's streams were kept and the field's were added back once.
  EXPECT_EQ(resources_->InstanceStreamCount(), kBattleDrawableCount);
  // This release isn't limited to the map's own entries: the field's models, built again just
  // above, go as well. To keep a field set in use, build it after the map's mask is released.
  resources_->ReleaseDrawables(kBattleMaskMap);
  for (std::uint32_t m = 0; m < kBattleModelFileCount; ++m)
    EXPECT_EQ(resources_->ModelData(m), nullptr) << "mask 4 releases every model: " << m;
}

// Follows records from the pushes into the vertex streams and reads them back there. The instance
// count comes from what was pushed, not from what was reserved.
TEST_F(BattleResourcesTest, AFlushCopiesTheSlotsRecordsIntoTheCurrentStream) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  resources_->BeginFrame();
  resources_->ReserveSprite(1, 3);
  resources_->Reserve(kBattleArrowModelEntry, 2);
  resources_->ReserveFigure(27, 1);
  resources_->PrepareAll();
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(resources_->PushSprite(1, float(i), 0, 0, 0.5f, 0.25f, 1, 0, 0, 1));
  EXPECT_FALSE(resources_->PushSprite(1, 9, 9, 9, 0, 0, 1, 1, 1, 1)) << "three reserved";
  const float extra[6] = {1, 1, 1, 1, 7, 8};
  Matrix44 world = IdentityMatrix44();
  // The matrix keeps its translation in row 3, while the record stores the transposed rows, so
  // this 5 turns up as rows[0][3].
  world(3, 0) = 5.0f;
  ASSERT_TRUE(resources_->PushModel(kBattleArrowModelEntry, world, extra));
  EXPECT_TRUE(resources_->HasInstances());
  resources_->FlushInstances();

  CBattleDrawable& sprite = resources_->Sprite(1);
  EXPECT_EQ(sprite.InstanceCount(), 3);
  obgl::CModelInstanceContext* streams = sprite.InstanceStreams();
  // A drawable owns a ring of stream sets and each flush moves to another one, so the current set
  // must be asked for after the flush.
  obgl::CDX9VertexStream* stream = streams->GetStream(streams->GetCurrentSet(), 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Stride(), kBattleSpriteRecordBytes);
  // The lock is held while the records are read and must be given back before the next flush
  // writes to the ring.
  const auto* records = static_cast<const BattleSpriteInstance*>(stream->Lock(0));
  ASSERT_NE(records, nullptr);
  // Push number i set x to i, so the third record holds 2. The caller passes no w; the push fills
  // in 1.
  EXPECT_EQ(records[2].x, 2.0f);
  EXPECT_EQ(records[2].w, 1.0f);
  EXPECT_EQ(records[1].u, 0.5f);
  EXPECT_EQ(records[1].r, 1.0f);
  EXPECT_EQ(records[1].g, 0.0f);
  stream->Unlock();

  CBattleDrawable& arrow = resources_->Model(kBattleArrowModelEntry);
  EXPECT_EQ(arrow.InstanceCount(), 1);
  obgl::CModelInstanceContext* arrowStreams = arrow.InstanceStreams();
  obgl::CDX9VertexStream* arrowStream = arrowStreams->GetStream(arrowStreams->GetCurrentSet(), 0);
  const auto* model = static_cast<const BattleModelInstance*>(arrowStream->Lock(0));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->rows[0][3], 5.0f) << "the translation ends the first row";
  EXPECT_EQ(model->rows[1][1], 1.0f);
  EXPECT_EQ(model->extra[5], 8.0f);
  arrowStream->Unlock();
  EXPECT_EQ(resources_->Figure(27).InstanceCount(), 0) << "reserved but nothing pushed";

  // A second frame flushes into the other set of the ring, whose stream holds instance
  // records as well: a draw steps through it once per instance, not per vertex.
  const std::uint8_t set = streams->GetCurrentSet();
  // There was no BeginFrame in between, so the pushed records are still in the pools and the ring
  // moves on with them.
  resources_->FlushInstances();
  EXPECT_NE(streams->GetCurrentSet(), set);
  // GetExtraSets counts the sets beyond the first, hence the <= in the loop.
  for (std::uint32_t ring = 0; ring <= streams->GetExtraSets(); ++ring) {
    ASSERT_NE(streams->GetStream(ring, 0), nullptr) << ring;
    EXPECT_FALSE(streams->GetStream(ring, 0)->IsGeometry()) << ring;
  }
}

// Instances of one drawable share a single queue entry: two pushes of figure 0 give one entry with
// an instance count of 2. Sprites 0 and 12 add one each, which makes three.
TEST_F(BattleResourcesTest, DrawablesWithInstancesQueueOneEntryEach) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  resources_->BeginFrame();
  resources_->ReserveSprite(0, 1);
  resources_->ReserveSprite(12, 1);
  resources_->ReserveFigure(0, 2);
  resources_->PrepareAll();
  // Preparing twice is harmless at this point. It must not happen after a push, because it sets
  // next back to the start of each range.
  resources_->PrepareSpritePools();
  ASSERT_TRUE(resources_->PushSprite(0, 0, 0, 0, 0, 0, 1, 1, 1, 1));
  ASSERT_TRUE(resources_->PushSprite(12, 0, 0, 0, 0, 0, 1, 1, 1, 1));
  const BattleModelInstance record = MakeBattleModelInstance(IdentityMatrix44(), nullptr);
  ASSERT_TRUE(resources_->PushFigureRecord(0, &record));
  ASSERT_TRUE(resources_->PushFigureRecord(0, &record));
  resources_->FlushInstances();

  CStageDrawCoordinator queue;
  ASSERT_TRUE(queue.Reserve(&heap_, 16, 256, 64));
  ASSERT_TRUE(queue.Begin(nullptr));
  EXPECT_EQ(resources_->SubmitSprites(queue), 2u);
  EXPECT_EQ(resources_->SubmitModels(queue), 1u);
  EXPECT_EQ(queue.EntryCount(), 3u);
  EXPECT_EQ(resources_->Figure(0).DrawParams().instanceCount[0], 2);
  // The entry points at the drawable's own streams instead of a copy, so they have to outlive the
  // queue's use of them.
  EXPECT_EQ(resources_->Figure(0).DrawInstance().streams, resources_->Figure(0).InstanceStreams());
  queue.Flush(nullptr, false, false, false);
  queue.ReleaseStorage();
}

// DrawInstances does the flush and both submits by itself and returns the number of entries
// queued, here one sprite and one figure. The instance counts set afterwards show that its flush
// ran.
TEST_F(BattleResourcesTest, TheFramesDrawingFlushesQueuesAndDrawsInOneCall) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  obgl::CScene* scene = obgl::CScene::Create(device_, &heap_);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(resources_->DrawInstances(scene), 0u) << "nothing pushed";
  resources_->BeginFrame();
  resources_->ReserveSprite(2, 4);
  resources_->ReserveFigure(50, 1);
  resources_->PrepareAll();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(resources_->PushSprite(2, 0, 0, 0, 0, 0, 1, 1, 1, 1));
  const BattleModelInstance record = MakeBattleModelInstance(IdentityMatrix44(), nullptr);
  ASSERT_TRUE(resources_->PushFigureRecord(50, &record));
  EXPECT_EQ(resources_->DrawInstances(scene), 2u);
  EXPECT_EQ(resources_->Sprite(2).InstanceCount(), 4);
  EXPECT_EQ(resources_->Figure(50).InstanceCount(), 1);
  // A later frame without pushes queues nothing again.
  resources_->BeginFrame();
  // With nothing pushed the call accepts a null scene and returns 0.
  EXPECT_EQ(resources_->DrawInstances(nullptr), 0u);
  scene->Release();
}

// Each drawable has two meshes: mesh 0 for the parts drawn with its own kind, and mesh 1 for parts
// of a skinned drawable that have no blend indices. Such parts can't be skinned and take the rigid
// variant. Model and sprite kinds are not split, so their mesh 1 stays empty.
TEST_F(BattleResourcesTest, PartsWithoutBlendStreamsDrawWithTheRigidKind) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  struct Case {
    const char* name;
    CBattleDrawable* drawable;
    std::uint32_t ownParts, rigidParts;
    std::int16_t variant;
  };
  const Case cases[] = {
      {"the limb has blend indices", &resources_->Figure(0), 1, 0, kBattleKindSkinned},
      {"the skinned kind's box has none", &resources_->Model(0), 0, 1, kBattleKindSkinned},
      {"a model kind stays whole", &resources_->Model(4), 1, 0, kBattleKindModel},
      {"a sprite", &resources_->Sprite(3), 1, 0, kBattleKindSprite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.drawable->Mesh(0).PartCount(), c.ownParts);
    EXPECT_EQ(c.drawable->Mesh(1).PartCount(), c.rigidParts);
    EXPECT_EQ(c.drawable->Variant(0), c.variant);
    // The second variant is rigid in each case, even when mesh 1 holds no parts.
    EXPECT_EQ(c.drawable->Variant(1), kBattleKindRigid);
  }
  // A rigid box's entry carries the rigid variant into the queue.
  resources_->BeginFrame();
  resources_->Reserve(0, 1);
  resources_->PrepareAll();
  ASSERT_TRUE(resources_->PushModel(0, IdentityMatrix44(), nullptr));
  resources_->FlushInstances();
  CStageDrawCoordinator queue;
  ASSERT_TRUE(queue.Reserve(&heap_, 16, 256, 64));
  ASSERT_TRUE(queue.Begin(nullptr));
  EXPECT_EQ(resources_->SubmitModels(queue), 1u);
  queue.Flush(nullptr, false, false, false);
  // The records are looked at after Flush but before ReleaseStorage gives their memory back. The
  // ASSERT guards the index 0 that follows.
  ASSERT_GE(queue.RecordCount(), 1u);
  EXPECT_EQ(queue.Records()[0].shaderOffset, kBattleKindRigid);
  queue.ReleaseStorage();
}

TEST_F(BattleResourcesTest, ASpriteIsRewrittenIntoItsAnchoredQuad) {
  BringUp({kBattleMaskMap});
  // Sprite 11: texture 0 (a soldier texture), frame (0, 0, 0.25 x 0.5) anchored at
  // (0.125, 0.5), scales 0.0036 and 0.004.
  obgl::CModelData* model = resources_->ModelData(11);
  ASSERT_NE(model, nullptr);
  // The corners are written into the model's own vertex buffer when the drawable is built, so no
  // frame or push is needed to see them.
  obgl::CDX9VertexStream* stream = model->GetVertexBuffers()->entries[0].stream;
  const auto* v = static_cast<const float*>(stream->Lock(0));
  ASSERT_NE(v, nullptr);
  const float side = fixtures::kBattleSoldierTextureSide;
  // The anchor becomes the quad's origin. Its u of 0.125 is half the frame's width, so left and
  // right come out equal and x is centred on 0. Its v of 0.5 is the full height, so bottom is 0
  // and the sprite stands on its origin.
  const float left = 0.125f * side * 0.0036f;
  const float right = 0.25f * side * 0.0036f - left;
  const float top = 0.5f * side * 0.004f;
  const float bottom = top - 0.5f * side * 0.004f;
  // The quad's corners: bottom left, bottom right, top left, top right (stride 5 floats).
  const float expected[4][4] = {{-left, bottom, 0, 0.5f},
                                {right, bottom, 0.25f, 0.5f},
                                {-left, top, 0, 0},
                                {right, top, 0.25f, 0}};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // Each vertex is x, y, z, u, v. The expected columns map to offsets 0, 1, 3 and 4; z is left
    // unchecked.
    EXPECT_FLOAT_EQ(v[5 * c + 0], expected[c][0]);
    EXPECT_FLOAT_EQ(v[5 * c + 1], expected[c][1]);
    EXPECT_FLOAT_EQ(v[5 * c + 3], expected[c][2]);
    EXPECT_FLOAT_EQ(v[5 * c + 4], expected[c][3]);
  }
  stream->Unlock();
}

// Two bump heaps are at work: heap 1 keeps the rest poses of field figures for as long as they are
// built, and heap 2 takes the poses of the current frame. Animating a figure writes a new palette
// and points its draw parameters there, so the tests compare addresses as well as values.
TEST_F(BattleResourcesTest, AnimatingAFigurePosesItIntoTheFramesBoneHeap) {
  BringUp({kBattleMaskMap, kBattleMaskField});
  CBattleDrawable& figure = resources_->Figure(0);
  EXPECT_GT(resources_->ScratchHeap(1).used, 0u) << "the field's figures take heap 1";
  const Vector4* rest = figure.DrawParams().palette;
  ASSERT_NE(rest, nullptr) << "built with its rest pose";
  // Compares the first six vectors exactly, which is enough to tell one pose from another here.
  const auto differs = [](const Vector4* a, const Vector4* b) {
    for (int i = 0; i < 6; ++i)
      if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w) return true;
    return false;
  };
  // Emptied first so that the next pose must start at the heap's base, which the address check
  // below relies on.
  resources_->ScratchHeap(2).Empty();
  resources_->AnimateFigure(0, 2.5f);
  const Vector4* half = figure.DrawParams().palette;
  EXPECT_EQ(static_cast<const void*>(half), resources_->ScratchHeap(2).base);
  EXPECT_EQ(resources_->ScratchHeap(2).used, figure.PaletteBytes());
  EXPECT_TRUE(differs(half, rest)) << "half way through the bend";
  resources_->AnimateFigureToEnd(0);
  const Vector4* end = figure.DrawParams().palette;
  // The earlier palette isn't overwritten, so half can still be compared with end after the second
  // pose.
  EXPECT_NE(end, half) << "each pose takes its own space of the frame";
  EXPECT_TRUE(differs(end, half)) << "the end of the bend differs from its middle";

  // With heap 2 full the figure poses into its own space.
  BattleBumpHeap& frame = resources_->ScratchHeap(2);
  // Marks the heap as full without allocating, so the next request for space fails.
  frame.used = frame.capacity;
  resources_->AnimateFigure(0, 0.25f);
  // This checks the address, not the values: the figure's own space is where its rest pose lay,
  // and the new pose now takes its place.
  EXPECT_EQ(figure.DrawParams().palette, rest);
  frame.Empty();
  // The map's figures 10..26 answer SetAnimationTime; others are left alone.
  resources_->SetAnimationTime(10, 0.25f);
  EXPECT_EQ(static_cast<const void*>(resources_->Figure(10).DrawParams().palette), frame.base);
  const Vector4* before = resources_->Figure(27).DrawParams().palette;
  resources_->SetAnimationTime(27, 0.25f);
  EXPECT_EQ(resources_->Figure(27).DrawParams().palette, before);
  // Heap 1 holds the rest poses of the first 80 animated field figures only (128 bytes
  // each): the last ones draw with the rest pose they keep from their build and still pose
  // into the frame's heap.
  CBattleDrawable& last = resources_->Figure(106);
  const auto* kept = reinterpret_cast<const std::uint8_t*>(last.DrawParams().palette);
  ASSERT_NE(kept, nullptr);
  const BattleBumpHeap& field = resources_->ScratchHeap(1);
  // Compared as byte addresses: the palette must lie outside heap 1, before its base or at or past
  // its end.
  EXPECT_TRUE(kept < field.base || kept >= field.base + field.capacity);
  frame.Empty();
  resources_->AnimateFigure(106, 0.5f);
  EXPECT_EQ(static_cast<const void*>(last.DrawParams().palette), frame.base);
  // Each heap is emptied by a different mask: the field's release clears heap 1, and the map's
  // battle mask clears heap 2.
  resources_->ReleaseDrawables(kBattleMaskField);
  EXPECT_EQ(resources_->ScratchHeap(1).used, 0u);
  resources_->ReleaseDrawables(kBattleMaskMapBattle);
  EXPECT_EQ(resources_->ScratchHeap(2).used, 0u) << "the map's battle set empties heap 2";
}

// Times wrap at the end of the last frame, 300 ms: 299 still shows the third frame, 300 starts
// again at the first, and 450 becomes 150, which falls in the second frame, ending at 200.
TEST_F(BattleResourcesTest, AnAnimatedSpriteShowsTheFrameOfItsTime) {
  BringUp({kBattleMaskMap});
  struct Case {
    std::int32_t timeMs;
    float u;
  };
  // Row 11, column 1: frames ending at 100, 200 and 300 ms at u 0.01, 0.26 and 0.51.
  const Case cases[] = {{0, 0.01f}, {150, 0.26f}, {299, 0.51f}, {300, 0.01f}, {450, 0.26f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeMs);
    // Starts each case with an empty slot; otherwise reservations and records of the previous time
    // would still be there.
    resources_->BeginFrame();
    resources_->ReserveSprite(9, 1);
    resources_->PrepareSpritePools();
    ASSERT_TRUE(resources_->PushAnimatedSprite(9, 1, 2, 3, c.timeMs));
    const auto* record = reinterpret_cast<const BattleSpriteInstance*>(
        resources_->SpritePool(4).Records(resources_->SpritePool(4).SlotAt(0).start));
    // The record is read straight from the pool at the start of the slot's range, so no flush is
    // needed.
    EXPECT_FLOAT_EQ(record->u, c.u);
    EXPECT_FLOAT_EQ(record->v, 1.1f);
    EXPECT_EQ(record->a, 1.0f);
  }
  EXPECT_FALSE(resources_->PushAnimatedSprite(11, 0, 0, 0, 0)) << "only entries 9 and 10 animate";
}

// An end time belongs to its own frame: 100 gives frame 0 and 101 gives frame 1. Without looping,
// times past the end stay on the last frame, as 900 does. With looping, the time is first reduced
// by the last end time, so 450 becomes 150 and gives frame 1.
TEST_F(BattleResourcesTest, FindAnimFrameTakesTheFirstFrameEndingAtOrAfterTheTime) {
  ASSERT_TRUE(resources_->Load(&resourceHeap_));
  struct Case {
    std::int32_t timeMs;
    bool loop;
    std::int32_t frame;
  };
  const Case cases[] = {{0, false, 0},   {100, false, 0}, {101, false, 1}, {300, false, 2},
                        {900, false, 2}, {300, true, 0},  {450, true, 1},  {-1, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(resources_->FindAnimFrame(3, 2, c.timeMs, c.loop), c.frame)
        << c.timeMs << (c.loop ? " looped" : "");
  // A cell outside the table gives -1, so callers must test the result before they use it as an
  // index.
  EXPECT_EQ(resources_->FindAnimFrame(13, 0, 0, false), -1) << "no such row";
  EXPECT_EQ(resources_->FindAnimFrame(0, 6, 0, false), -1) << "no such column";

  // A cell whose last frame ends at 0: a looped time reads as 0.
  const std::vector<std::uint8_t> zero = fixtures::SpriteAnimTableBytes(1, 1, {{{0}, {0}}});
  CMotionKeyTable table;
  ASSERT_TRUE(table.Build(zero.data(), static_cast<std::uint32_t>(zero.size()), &heap_));
  resources_->SetAnimationTable(&table);
  // There is no length to wrap by, so 500 counts as 0 and the first frame, ending at 0, matches.
  // Unlooped, 500 lies past both frames and stays on the last one, index 1.
  EXPECT_EQ(resources_->FindAnimFrame(0, 0, 500, true), 0);
  EXPECT_EQ(resources_->FindAnimFrame(0, 0, 500, false), 1);
  // The fixture's table goes back in before the local one is released, so the resources aren't
  // left with a released table.
  resources_->SetAnimationTable(&animTable_);
  table.Release();
}

// Build checks each cell's frames against the size it is given, so a short file is refused at
// build time and not found out during a lookup.
TEST_F(BattleResourcesTest, ATruncatedAnimationTableIsRefused) {
  std::vector<std::uint8_t> table = fixtures::BattleSpriteAnimTableBytes();
  table.resize(table.size() - 28);
  CMotionKeyTable truncated;
  EXPECT_FALSE(truncated.Build(table.data(), static_cast<std::uint32_t>(table.size()), &heap_))
      << "its last cell's frames run past the file";
}

// Uses no device fixture. Load, CreatePools and BuildDrawables still report success without a
// device, so the same sequence of calls works headless; there are just no textures and no streams.
TEST(BattleResourcesHeadless, WithoutADeviceNothingIsBuiltAndThePoolsStillTakePushes) {
  fixtures::HeapAllocator heap;
  battle_test::BattleResourceTestFiles files;
  auto resources = std::make_unique<CBattleResources>();
  // No animation table is set here, and Load accepts that; the frame lookup further down then
  // answers -1.
  resources->SetFileSource(&files);
  ASSERT_TRUE(resources->Load(&heap));
  EXPECT_EQ(resources->Texture(0), nullptr) << "textures need the device";
  ASSERT_TRUE(resources->CreatePools(&heap, kBattleMaskMap));
  ASSERT_TRUE(resources->BuildDrawables(&heap, kBattleMaskMap));
  EXPECT_EQ(resources->InstanceStreamCount(), 0u);
  resources->BeginFrame();
  resources->Reserve(9, 1);
  resources->PrepareAll();
  EXPECT_TRUE(resources->PushModel(9, IdentityMatrix44(), nullptr));
  // The push was taken, yet this is false: HasInstances doesn't look at the pool that model entry
  // 9 pushes into.
  EXPECT_FALSE(resources->HasInstances()) << "model pool 4 is not among those shown";
  resources->FlushInstances();
  // The flush has no stream to copy into, so the drawable's count stays 0 although its pool holds
  // a record.
  EXPECT_EQ(resources->Model(9).InstanceCount(), 0);
  EXPECT_EQ(resources->FindAnimFrame(0, 0, 0, false), -1) << "no animation table";
  resources->ReleaseDrawables(kBattleMaskMap);
  resources->ReleasePools(kBattleMaskMap);
  resources->Unload();
  // Releasing the drawables and pools and then unloading must return each block while the
  // resources object itself is still alive.
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
}

}  // namespace
