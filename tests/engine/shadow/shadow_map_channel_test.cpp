// The shadow map channels with their threads: a receiving model adds a box per part, a uniform
// channel's fit applied to a mapper is the mapper's own fit bit for bit, a refused job still
// completes, jobs kicked while the worker is busy all complete, boxes past the result's room are
// refused, and many frames over several channels run clean.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/shadow/cascade_lsp_shadow_mapper.h"
#include "engine/shadow/cascade_shadow_mapper.h"
#include "engine/shadow/cube_shadow_mapper.h"
#include "engine/shadow/dual_paraboloid_shadow_mapper.h"
#include "engine/shadow/lsp_shadow_mapper.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shadow/shadow_scene.h"
#include "platform/os/clock.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// Generous: only a worker that never answers takes this long.
constexpr plat::os::DWORD kChannelTestWaitMs = 20000;

// Compares bytes, so it is stricter than a float compare: +0 and -0 differ although == calls them
// equal, and a NaN matches a NaN with the same bits. No rounding difference between the worker's
// fit and this thread's is let through.
bool ChannelSameBits(const void* a, const void* b, size_t bytes) {
  return std::memcmp(a, b, bytes) == 0;
}

// Holds the resources a test creates and checks after each test that the heap got all its blocks
// back. Tests hand objects to Own and then don't release them themselves.
class ShadowMapChannelTest : public ::testing::Test {
 protected:
  // gtest calls this even when an ASSERT has ended the test body early, so what was handed to Own
  // up to that point is still released before the block count is read.
  void TearDown() override {
    // Own puts the newest object in front, so this runs from newest to oldest: a test that made a
    // channel, then a result, then a mapper releases the mapper first and the channel last.
    for (CResource* object : owned_) object->Release();
    owned_.clear();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  // Returns the pointer with its own type, so creation and registration fit in one expression.
  template <class T>
  T* Own(T* object) {
    // A null pointer is passed on but not stored, which leaves the test free to check for a failed
    // creation and keeps TearDown from calling Release on null.
    if (object != nullptr) owned_.insert(owned_.begin(), object);
    return object;
  }
  CShadowMapper* Mapper() { return Own(CShadowMapper::Create(&heap_)); }

  // Begin, the scene's receivers and casters (handles 1, 2, ...), KickDirectional.
  static bool PostScene(CShadowMapChannel& channel, CShadowMapper* mapper,
                        CShadowMapChannelResult* result, const fs::S_SHADOW_SCENE& scene) {
    // Begin binds the mapper and the result that the adds and the kick below work on. It refuses a
    // result that is still pending or a mapper of another kind, and then nothing is added.
    if (!channel.Begin(mapper, result)) return false;
    // Receivers must go in before the first caster, because the channel refuses a receiver once a
    // caster has been added.
    for (uint32_t i = 0; i < scene.view.receiverCount; ++i)
      AddBoxMatrix(channel, scene.boxes[i], 0);
    // The handle is the index plus 1: the first caster gets 1, since 0 tells AddBoxMatrix to add a
    // receiver. The lists a job returns hold these handles.
    for (uint32_t c = 0; c < scene.view.casterCount; ++c)
      AddBoxMatrix(channel, scene.Casters()[c], c + 1);
    return channel.KickDirectional(scene.view.camera, scene.view.lightDescription,
                                   scene.view.sortFlag);
  }
  // A box matrix as the unit box placed by it (so the channel's transform gives it back).
  static void AddBoxMatrix(CShadowMapChannel& channel, const Matrix44& box, uint32_t handle) {
    // The unit box runs from -1 to 1 on each axis, and its third field points at the caller's
    // matrix, which therefore has to stay alive through the add call below.
    const S_SHADOW_BOX unit{{-1, -1, -1, 1}, {1, 1, 1, 1}, &box};
    if (handle == 0) {
      channel.AddReceiver(unit);
    } else {
      channel.AddCaster(unit, handle);
    }
  }
  // The scene posted, waited for and applied to the mapper.
  static bool PostAndApply(CShadowMapChannel& channel, CShadowMapper* mapper,
                           CShadowMapChannelResult* result, const fs::S_SHADOW_SCENE& scene) {
    // The order matters and && keeps it: Apply is reached only once the wait has succeeded, so a
    // result the worker may still be writing is not applied. A successful wait also clears the
    // pending mark, which lets the same result be posted for the next seed.
    return PostScene(channel, mapper, result, scene) && channel.WaitForResult(result) &&
           channel.Apply(mapper, result);
  }
  // The same fit on this thread through the mapper's own operations, from the view the
  // channel's job carries (eye and target with w 1). The casters the collector took, in
  // order: their first scratch distance and handle (index + 1).
  static std::vector<std::pair<float, uint32_t>> FitOnThisThread(
      CShadowMapper& mapper, const fs::S_SHADOW_SCENE& scene,
      S_SHADOW_POINT_ARENA* points = nullptr) {
    mapper.View() = scene.view;
    mapper.View().camera.eye.w = 1.0f;
    mapper.View().camera.target.w = 1.0f;
    // EXPECT is used because gtest's fatal ASSERT macros work only in functions returning void,
    // and this one returns the list.
    EXPECT_TRUE(mapper.ResetBounds());
    mapper.SetPendingReceivers(scene.Receivers());
    mapper.Focus();
    std::vector<std::pair<float, uint32_t>> listed;
    // The collector may be null; then no caster is offered and the list stays empty, but the
    // projection is still built. The uniform and cascade tests pass no point arena, the LSP ones
    // do.
    if (ShadowCasterFunction collect = mapper.GetCasterCollector(EShadowLightKind::kDirectional,
                                                                 points, scene.view.casterCount)) {
      for (uint32_t c = 0; c < scene.view.casterCount; ++c) {
        // A non-zero return means the caster was taken. Its distance is read straight after that
        // call, so that it is paired with this caster's handle and not a later one's.
        if (collect(mapper, scene.Casters()[c]) != 0)
          listed.push_back({mapper.GetScratchDistance(0), c + 1});
      }
    }
    // Comes after all casters have been offered, so the projection is built from the state the
    // collector left in the mapper.
    mapper.BuildProjection();
    return listed;
  }

  // Members are destroyed in reverse order, so the system outlives the heap. The vector holds
  // plain pointers, and its destructor releases nothing; TearDown does that.
  fixtures::EngineSystem system_;
  fixtures::HeapAllocator heap_;
  std::vector<CResource*> owned_;
};

TEST_F(ShadowMapChannelTest, AChannelThatNeverGotAJobJoinsItsThreadWhenReleased) {
  // Not passed to Own, because the test releases the channel itself and TearDown would release it
  // a second time.
  CUniformShadowMapChannel* channel =
      CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_);
  ASSERT_NE(channel, nullptr);
  // Tests below that use this descriptor ask for results of 100 casters, which the channel's
  // capacity of 100 allows in full.
  EXPECT_EQ(channel->CasterCapacity(), 100u);
  channel->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
}

TEST_F(ShadowMapChannelTest, CreationFailsCleanlyWhenMemoryRunsOut) {
  // Moves the point of failure along, one step per pass. Whether a given n leads to a null or a
  // live channel is left open; what has to hold in both cases is that no block remains allocated.
  for (int n = 0; n < 4; ++n) {
    heap_.FailAfter(n);
    CUniformShadowMapChannel* channel =
        CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_);
    // Switches the failure off again before the release, so that the next pass starts from a heap
    // that works normally.
    heap_.FailAfter(-1);
    if (channel != nullptr) channel->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
}

TEST_F(ShadowMapChannelTest, ResultsNeverHoldMoreCastersThanTheChannel) {
  // The descriptor's first field is the caster capacity, here 10. A result asked for 50 casters
  // gets the smaller number, 10, while its 2 receivers are granted as asked.
  auto* channel = Own(CUniformShadowMapChannel::Create({10, 1, 3, 0, 0}, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 50));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->CasterCapacity(), 10u);
  EXPECT_EQ(result->ReceiverCapacity(), 2u);
}

// A model's parts are placed by its world matrix: each receiver is the box transform of the
// part's box under that matrix; a part past the result's receiver room is refused.
TEST_F(ShadowMapChannelTest, AReceivingModelAddsOneReceiverPerPartPlacedByItsWorld) {
  auto* channel = Own(CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  CShadowMapper* mapper = Mapper();
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(channel->Begin(mapper, result));
  // A quarter turn about y, scaled by 2, moved to (10, 0, -4).
  Matrix44 world{};
  // Row 3 holds the translation, so points are row vectors. The x axis turns into -z and the z
  // axis into x, both doubled: the second part's centre (3, 0.5, -1) lands at (2 * -1 + 10, 2 *
  // 0.5, -2 * 3 - 4) = (8, 1, -10).
  world.m[0][2] = -2.0f;
  world.m[1][1] = 2.0f;
  world.m[2][0] = 2.0f;
  world.m[3][0] = 10.0f;
  world.m[3][2] = -4.0f;
  world.m[3][3] = 1.0f;
  // Three parts for a result with room for two receivers, so the last one has to be refused.
  const S_SHADOW_MODEL_PART parts[] = {
      {{0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}},
      {{3.0f, 0.5f, -1.0f, 1.0f}, {0.5f, 0.5f, 2.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}},
  };
  // False reports that at least one part was refused, not that nothing was added: the first two
  // are in the result, and the third is counted as refused.
  EXPECT_FALSE(channel->AddReceiverModel(world, parts));
  EXPECT_EQ(channel->ReceiverCount(), 2u);
  EXPECT_EQ(channel->RefusedBoxes(), 1u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Vector4& c = parts[i].centre;
    const Vector4& h = parts[i].halfExtents;
    // Turns centre and half extents into the two corners BuildBoxTransform takes. For the second
    // part these are (2.5, 0, -3) and (3.5, 1, 1), placed by the same world matrix.
    const S_SHADOW_BOX box{
        {c.x - h.x, c.y - h.y, c.z - h.z, 1.0f}, {c.x + h.x, c.y + h.y, c.z + h.z, 1.0f}, &world};
    Matrix44 expected{};
    BuildBoxTransform(&expected, box);
    for (int r = 0; r < 4; ++r) {
      // Compared with a tolerance, not bit for bit, since the two ways to the matrix may round
      // differently. No job has been kicked, so the boxes are read as the add call left them.
      for (int col = 0; col < 4; ++col)
        EXPECT_NEAR(result->Boxes()[i].m[r][col], expected.m[r][col], 1e-5f) << r << ", " << col;
    }
  }
  // Begin forgets the model's placement: a plain box after it is placed by the identity.
  ASSERT_TRUE(channel->Begin(mapper, result));
  EXPECT_TRUE(channel->AddReceiverBox({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}));
  // With the identity the unit box gives scale 1 and offset 0. Had the model's matrix stayed in
  // force, these two elements would be 0 and 10, so both checks would fail.
  EXPECT_FLOAT_EQ(result->Boxes()[0].m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(result->Boxes()[0].m[3][0], 0.0f);
}

TEST_F(ShadowMapChannelTest, UniformChannelAppliesTheRenderThreadFitBitForBit) {
  auto* channel = Own(CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  CShadowMapper* applied = Mapper();
  CShadowMapper* direct = Mapper();
  ASSERT_NE(applied, nullptr);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, {});
    // Odd seeds ask for a sorted caster list, even seeds for an unsorted one, so both paths get
    // ten scenes.
    scene.view.sortFlag = seed % 2;
    ASSERT_TRUE(PostAndApply(*channel, applied, result, scene));
    const std::vector<std::pair<float, uint32_t>> listed = FitOnThisThread(*direct, scene);

    EXPECT_TRUE(
        ChannelSameBits(&applied->GetShadowMatrix(), &direct->GetShadowMatrix(), sizeof(Matrix44)));
    EXPECT_TRUE(
        ChannelSameBits(applied->GetLightRecord(), direct->GetLightRecord(), 2 * sizeof(Vector4)));
    EXPECT_EQ(applied->GetActiveMask(), direct->GetActiveMask());
    // Applying a uniform fit is expected to leave this false, unlike in the LSP and cascade tests
    // below, which expect true.
    EXPECT_FALSE(applied->IsFitted());
    EXPECT_EQ(applied->GetLightKind(), EShadowLightKind::kDirectional);
    // Fatal on purpose: the loops below index the result by the size of the list made on this
    // thread.
    ASSERT_EQ(result->ViewCounts()[0], listed.size());
    if (scene.view.sortFlag != 0) {
      // Sorted lists are checked by distance alone, nearest first. Equal distances are allowed, so
      // casters that tie may stand in either order, and handles are not compared.
      for (uint32_t i = 1; i < listed.size(); ++i)
        EXPECT_LE(channel->Distances()[i - 1], channel->Distances()[i]);
    } else {
      // Unsorted, the worker has to keep the order in which casters were added, so the handles
      // match one by one.
      for (uint32_t i = 0; i < listed.size(); ++i) EXPECT_EQ(result->List(0)[i], listed[i].second);
    }
  }
}

TEST_F(ShadowMapChannelTest, LspChannelAppliesTheRenderThreadFitBitForBit) {
  auto* channel = Own(CLSPShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  auto* applied = Own(CLSPShadowMapper::Create(&heap_));
  auto* direct = Own(CLSPShadowMapper::Create(&heap_));
  std::vector<uint32_t> arena(100 * 200 + 64);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, {});
    ASSERT_TRUE(PostAndApply(*channel, applied, result, scene));
    // Rebuilt for each seed over the same storage with its middle field back at 0, so that a seed
    // doesn't go on from where the last one stopped. The cast is needed because braces don't allow
    // size_t to narrow to uint32_t.
    S_SHADOW_POINT_ARENA points{arena.data(), 0, uint32_t(arena.size())};
    const uint32_t listed = uint32_t(FitOnThisThread(*direct, scene, &points).size());
    EXPECT_TRUE(
        ChannelSameBits(&applied->GetShadowMatrix(), &direct->GetShadowMatrix(), sizeof(Matrix44)));
    EXPECT_EQ(applied->GetActiveMask(), direct->GetActiveMask());
    EXPECT_TRUE(applied->IsFitted());
    // Only the number of casters is compared here; their handles and order are covered by the
    // uniform test.
    EXPECT_EQ(result->ViewCounts()[0], listed);
  }
}

TEST_F(ShadowMapChannelTest, CascadeChannelAppliesEachSlicesFitAndTheSliceLayout) {
  auto* channel = Own(CCascadeShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  EXPECT_EQ(result->ViewCount(), 4u);
  auto* applied = Own(CCascadeShadowMapper::Create(&heap_));
  auto* direct = Own(CCascadeShadowMapper::Create(&heap_));
  const float splits[4] = {20.0f, 45.0f, 70.0f, 100.0f};
  // Both mappers get the same splits, size and slice count. The fit depends on these settings, so
  // a difference here would show up as a mismatch between the channel and the direct fit.
  for (CCascadeShadowMapper* mapper : {applied, direct}) {
    mapper->SetSplits(4, splits);
    mapper->SetFallbackSize(2048, 512);
    mapper->SetMapperSliceCount(4);
  }
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, {});
    ASSERT_TRUE(PostAndApply(*channel, applied, result, scene));
    FitOnThisThread(*direct, scene);
    EXPECT_EQ(applied->GetActiveSliceMask(), direct->GetActiveSliceMask());
    for (uint32_t slice = 0; slice < 4; ++slice) {
      // Bit n of the mask stands for slice n: a mask of 5 compares slices 0 and 2 and passes over
      // 1 and 3, for which the direct fit has nothing active.
      if ((direct->GetActiveSliceMask() & (1u << slice)) == 0) continue;
      // Kept in named locals because the byte compare needs addresses to read from.
      const Matrix44 a = applied->GetSliceShadowMatrix(slice);
      const Matrix44 b = direct->GetSliceShadowMatrix(slice);
      EXPECT_TRUE(ChannelSameBits(&a, &b, sizeof(Matrix44))) << slice;
      const S_SLICE_RECT& ra = applied->GetSliceRect(slice);
      const S_SLICE_RECT& rb = direct->GetSliceRect(slice);
      EXPECT_EQ(ra.x, rb.x);
      EXPECT_EQ(ra.width, rb.width);
    }
    EXPECT_TRUE(applied->IsFitted());
  }
}

TEST_F(ShadowMapChannelTest, CascadeLspChannelAppliesTheRenderThreadFitBitForBit) {
  auto* channel = Own(CCascadeLSPShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  auto* applied = Own(CCascadeLSPShadowMapper::Create(&heap_));
  auto* direct = Own(CCascadeLSPShadowMapper::Create(&heap_));
  const float splits[4] = {20.0f, 45.0f, 70.0f, 100.0f};
  // The same set-up for both mappers, as in the cascade test; note that this mapper's SetSplits
  // takes the array first and the count second.
  for (CCascadeLSPShadowMapper* mapper : {applied, direct}) {
    mapper->SetCascadeCount(4);
    mapper->SetSplits(splits, 4);
  }
  // Four times the caster part of the LSP test's arena, one share for each cascade: 80,064 words
  // against 20,064.
  std::vector<uint32_t> arena(4 * 100 * 200 + 64);
  uint32_t active = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, {});
    ASSERT_TRUE(PostAndApply(*channel, applied, result, scene));
    S_SHADOW_POINT_ARENA points{arena.data(), 0, uint32_t(arena.size())};
    FitOnThisThread(*direct, scene, &points);
    EXPECT_EQ(applied->GetActiveMask(), direct->GetActiveMask());
    for (uint32_t slice = 0; slice < 4; ++slice) {
      if ((direct->GetActiveMask() & (1u << slice)) == 0) continue;
      EXPECT_TRUE(ChannelSameBits(&applied->GetCascadeMatrix(slice),
                                  &direct->GetCascadeMatrix(slice), sizeof(Matrix44)))
          << slice;
    }
    EXPECT_TRUE(ChannelSameBits(applied->GetSelectionConstants(), direct->GetSelectionConstants(),
                                2 * sizeof(Vector4)));
    EXPECT_TRUE(applied->IsFitted());
    // Gathers the active cascades over the seeds. Inactive ones are skipped above, so without the
    // check after the loop the test could pass with no matrix compared at all.
    active |= applied->GetActiveMask();
  }
  EXPECT_NE(active, 0u);
}

TEST_F(ShadowMapChannelTest, CubeChannelAppliesTheFacesThatTookCasters) {
  auto* channel = Own(CCubeShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  EXPECT_EQ(result->ViewCount(), 6u);
  auto* mapper = Own(CCubeShadowMapper::Create(&heap_));
  ASSERT_NE(mapper, nullptr);
  fs::S_RANDOM_SCENE_OPTIONS options;
  // The cube channel is tested with point lights, so the boxes are posted by hand below: PostScene
  // always kicks a directional job.
  options.kind = EShadowLightKind::kPoint;
  uint32_t faces = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, options);
    ASSERT_TRUE(channel->Begin(mapper, result));
    for (uint32_t i = 0; i < scene.view.receiverCount; ++i)
      AddBoxMatrix(*channel, scene.boxes[i], 0);
    for (uint32_t c = 0; c < scene.view.casterCount; ++c)
      AddBoxMatrix(*channel, scene.Casters()[c], c + 1);
    ASSERT_TRUE(channel->KickPoint(scene.view.camera, scene.view.lightDescription, 0));
    ASSERT_TRUE(channel->WaitForResult(result));
    ASSERT_TRUE(channel->Apply(mapper, result));
    // The cast is valid because this result was created by the cube channel. The snapshot is read
    // only after the wait, when the worker has finished writing it.
    const auto* snapshot = static_cast<const S_CUBE_SHADOW_SNAPSHOT*>(result->Snapshot());
    // There is no second fit in this test. It checks that Apply carries the worker's snapshot into
    // the mapper: the face mask, which doubles as the active mask, and the matrix of each face in
    // it.
    EXPECT_EQ(mapper->GetFaceMask(), snapshot->faceMask);
    EXPECT_EQ(mapper->GetActiveMask(), snapshot->faceMask);
    for (uint32_t face = 0; face < kCubeFaceCount; ++face) {
      if ((snapshot->faceMask & (1u << face)) == 0) continue;
      EXPECT_TRUE(ChannelSameBits(&mapper->GetFaceMatrix(face), &snapshot->faceMatrices[face],
                                  sizeof(Matrix44)));
      // A face's bit may be set only if its list holds at least one caster.
      EXPECT_GT(result->ViewCounts()[face], 0u);
    }
    faces |= snapshot->faceMask;
  }
  // Guards against a run in which no face of any seed took a caster and the loop above compared
  // nothing.
  EXPECT_NE(faces, 0u);
}

TEST_F(ShadowMapChannelTest, DualParaboloidChannelAppliesTheRenderThreadFitBitForBit) {
  auto* channel = Own(CDualParaboloidShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->ViewCount(), 2u);
  auto* mapper = Own(CDualParaboloidShadowMapper::Create(&heap_));
  ASSERT_NE(mapper, nullptr);
  // The mapper's setting reaches the worker.
  mapper->ParaboloidState().minimumNear = 0.25f;
  fs::S_RANDOM_SCENE_OPTIONS options;
  options.kind = EShadowLightKind::kPoint;
  uint32_t hemispheres = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, options);
    scene.view.sortFlag = seed % 2;
    ASSERT_TRUE(channel->Begin(mapper, result));
    for (uint32_t i = 0; i < scene.view.receiverCount; ++i)
      AddBoxMatrix(*channel, scene.boxes[i], 0);
    for (uint32_t c = 0; c < scene.view.casterCount; ++c)
      AddBoxMatrix(*channel, scene.Casters()[c], c + 1);
    ASSERT_TRUE(
        channel->KickPoint(scene.view.camera, scene.view.lightDescription, scene.view.sortFlag));
    ASSERT_TRUE(channel->WaitForResult(result));
    ASSERT_TRUE(channel->Apply(mapper, result));

    // The same frame on this thread.
    S_SHADOW_VIEW view = scene.view;
    // The channel's job carries eye and target with w 1, so the fit on this thread needs the same
    // to reach the same bits.
    view.camera.eye.w = 1.0f;
    view.camera.target.w = 1.0f;
    S_DUAL_PARABOLOID_STATE state;
    // Has to equal the value set on the mapper before the loop. If the worker ignored the mapper's
    // setting, the matrices compared below could differ.
    state.minimumNear = 0.25f;
    ASSERT_TRUE(state.ResetForPointLight(view));
    state.FocusDualParaboloid(view, scene.boxes.data());
    std::vector<uint32_t> listed[2];
    for (int h = 0; h < 2; ++h) {
      // A hemisphere the focus step left out gets no casters, and its list stays empty, which the
      // count check below then expects of the worker too.
      if ((state.hemisphereMask & (1u << h)) == 0) continue;
      // Each hemisphere is offered all casters, so one that reaches into both can appear in both
      // lists.
      for (uint32_t c = 0; c < scene.view.casterCount; ++c) {
        float distance = 0.0f;
        if (state.CollectCasterInHemisphere(scene.Casters()[c], &distance, h))
          listed[h].push_back(c + 1);
      }
    }
    Matrix44 views[2]{}, viewProjections[2]{}, first{};
    float range[2]{};
    S_DUAL_PARABOLOID_LIGHT light{};
    // Called after the collecting, as on the mapper path, and fills the arrays for both
    // hemispheres along with the shared first matrix and the light record.
    state.BuildDualParaboloidMatrices(views, viewProjections, range, &first, &light);

    EXPECT_EQ(mapper->GetHemisphereMask(), state.hemisphereMask);
    // Two masks are told apart: the hemispheres in use after focusing, and those that took
    // casters. The mapper's active mask follows the second.
    EXPECT_EQ(mapper->GetCasterMask(), state.casterMask);
    EXPECT_EQ(mapper->GetActiveMask(), state.casterMask);
    for (uint32_t h = 0; h < 2; ++h) {
      SCOPED_TRACE(h);
      ASSERT_EQ(result->ViewCounts()[h], listed[h].size());
      if (scene.view.sortFlag == 0) {
        for (uint32_t i = 0; i < listed[h].size(); ++i) EXPECT_EQ(result->List(h)[i], listed[h][i]);
      } else {
        // The distances of both hemispheres share one array, and ViewStarts gives the place where
        // each one's run begins.
        const float* distances = channel->Distances() + result->ViewStarts()[h];
        for (uint32_t i = 1; i < listed[h].size(); ++i) EXPECT_LE(distances[i - 1], distances[i]);
      }
      // Matrices are compared only for hemispheres with casters; for the others just the counts
      // and masks have to agree.
      if ((state.casterMask & (1u << h)) == 0) continue;
      EXPECT_TRUE(ChannelSameBits(&mapper->GetHemisphereView(h), &views[h], sizeof(Matrix44)));
      EXPECT_TRUE(ChannelSameBits(&mapper->GetHemisphereViewProjection(h), &viewProjections[h],
                                  sizeof(Matrix44)));
    }
    if (state.casterMask != 0) {
      EXPECT_TRUE(ChannelSameBits(&mapper->GetShadowMatrix(), &first, sizeof(Matrix44)));
      EXPECT_TRUE(ChannelSameBits(&mapper->GetParaboloidLight(), &light, sizeof(light)));
    }
    hemispheres |= state.casterMask;
  }
  // The scenes gave casters to both hemispheres.
  EXPECT_EQ(hemispheres, kFrontHemisphereBit | kBackHemisphereBit);
}

TEST_F(ShadowMapChannelTest, TheDualParaboloidChannelTakesOnlyPointLightsAndItsOwnMapper) {
  auto* channel = Own(CDualParaboloidShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  auto* mapper = Own(CDualParaboloidShadowMapper::Create(&heap_));
  ASSERT_TRUE(result != nullptr && mapper != nullptr);
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(3, {});
  // The light kinds this channel has to turn down, with names for the failure trace.
  const struct {
    const char* name;
    EShadowLightKind kind;
  } refused[] = {{"directional", EShadowLightKind::kDirectional},
                 {"spot", EShadowLightKind::kSpot}};
  uint32_t completed = 0;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(channel->Begin(mapper, result));
    AddBoxMatrix(*channel, scene.boxes[0], 0);
    AddBoxMatrix(*channel, scene.Casters()[0], 1);
    // The kick itself succeeds for both kinds: the refusal happens in the job, not at posting. The
    // spot description is a temporary that lives to the end of this statement, so its pointer is
    // good for the call and no longer.
    const bool kicked =
        c.kind == EShadowLightKind::kDirectional
            ? channel->KickDirectional(scene.view.camera, scene.view.lightDescription, 0)
            : channel->KickSpot(
                  scene.view.camera,
                  fs::SpotLightDescription({0, 20, 0, 1}, {0, -1, 0, 0}, 50.0f, 0.5f).data(), 0);
    ASSERT_TRUE(kicked);
    // Refused, the job still completes, with empty lists and nothing to apply.
    ASSERT_TRUE(channel->WaitForResult(result));
    // A refused job counts as completed, so the number goes to 1 after the directional light and 2
    // after the spot light.
    EXPECT_EQ(channel->CompletedJobs(), ++completed);
    EXPECT_EQ(result->ViewCounts()[0] + result->ViewCounts()[1], 0u);
  }
  // A mapper of another kind is refused at Begin and at Apply.
  CShadowMapper* plain = Mapper();
  // The wait above cleared the pending mark, so the mapper's kind is what gets it refused here.
  EXPECT_FALSE(channel->Begin(plain, result));
  EXPECT_FALSE(channel->Apply(plain, result));
  auto* cube = Own(CCubeShadowMapper::Create(&heap_));
  // A cube mapper also serves point lights, but sharing the light kind is not enough to be
  // accepted.
  EXPECT_FALSE(channel->Begin(cube, result));
}

TEST_F(ShadowMapChannelTest, ARefusedLightKindStillSignalsTheDoneEvent) {
  auto* channel = Own(CLSPShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  ASSERT_NE(channel, nullptr);
  auto* mapper = Own(CLSPShadowMapper::Create(&heap_));
  ASSERT_NE(mapper, nullptr);
  auto* result = Own(channel->CreateResult(2, 100));
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(4, {});
  ASSERT_TRUE(channel->Begin(mapper, result));
  AddBoxMatrix(*channel, scene.boxes[0], 0);
  AddBoxMatrix(*channel, scene.Casters()[0], 1);
  const auto point = fs::PointLightDescription({0, 20, 0, 1}, 50.0f);
  ASSERT_TRUE(channel->KickPoint(scene.view.camera, point.data(), 0));
  // Waits on the result's own event with the test's time limit. Unlike the channel's
  // WaitForResult, this leaves the result marked pending.
  EXPECT_TRUE(result->Wait(kChannelTestWaitMs));
  EXPECT_EQ(result->ViewCounts()[0], 0u);
  EXPECT_EQ(channel->CompletedJobs(), 1u);
  // A uniform mapper is not the LSP channel's kind.
  CShadowMapper* plain = Mapper();
  // Cleared by hand, or Begin would refuse the pending result and the check below would say
  // nothing about the mapper's kind.
  result->SetPending(false);
  EXPECT_FALSE(channel->Begin(plain, result));
}

TEST_F(ShadowMapChannelTest, JobsKickedWhileTheWorkerIsBusyAllComplete) {
  auto* channel = Own(CUniformShadowMapChannel::Create({100, 3, 3, 0, 0}, &heap_));
  ASSERT_NE(channel, nullptr);
  CShadowMapper* mapper = Mapper();
  std::vector<CShadowMapChannelResult*> results;
  // One result per job in flight, since a pending result can't be posted again.
  for (int i = 0; i < 3; ++i) results.push_back(Own(channel->CreateResult(2, 100)));
  for (int round = 0; round < 20; ++round) {
    // All three jobs are posted with no wait between them. The seeds run from 1 to 60 without
    // repeating, and each scene is a temporary that ends with its statement, so a job still queued
    // must not read from it.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(
          PostScene(*channel, mapper, results[i], fs::MakeRandomScene(round * 3 + i + 1, {})));
    for (CShadowMapChannelResult* result : results) ASSERT_TRUE(result->Wait(kChannelTestWaitMs));
    // Wait doesn't clear the mark, and without this the next round's Begin would refuse all three
    // results.
    for (CShadowMapChannelResult* result : results) result->SetPending(false);
  }
  // 20 rounds of 3 jobs: none was dropped or run twice.
  EXPECT_EQ(channel->CompletedJobs(), 60u);
}

TEST_F(ShadowMapChannelTest, APendingResultIsNeitherReboundNorPostedAgainBeforeItsWait) {
  auto* channel = Own(CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  CShadowMapper* mapper = Mapper();
  auto* result = Own(channel->CreateResult(2, 100));
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(9, {});
  ASSERT_TRUE(PostScene(*channel, mapper, result, scene));
  // The mark stays until the wait, even if the worker has already finished, so this check doesn't
  // depend on timing.
  EXPECT_TRUE(result->IsPending());
  EXPECT_FALSE(channel->KickDirectional(scene.view.camera, scene.view.lightDescription, 0));
  // Without an argument the wait applies to the result bound by the last Begin.
  ASSERT_TRUE(channel->WaitForResult());
  EXPECT_FALSE(result->IsPending());
  EXPECT_TRUE(channel->WaitForResult());  // nothing pending: at once
  // Still one job: the refused second kick posted nothing, and the second wait started nothing.
  EXPECT_EQ(channel->CompletedJobs(), 1u);
  // Without a result nothing is bound or posted.
  EXPECT_FALSE(channel->Begin(mapper, nullptr));
  // The result is no longer pending at this point, so this refusal has another cause than the
  // earlier one.
  EXPECT_FALSE(channel->KickDirectional(scene.view.camera, scene.view.lightDescription, 0));
  EXPECT_FALSE(channel->Apply(mapper, nullptr));
}

TEST_F(ShadowMapChannelTest, BoxesPastTheResultsRoomAreRefusedAndCounted) {
  auto* channel = Own(CUniformShadowMapChannel::Create({4, 1, 3, 0, 0}, &heap_));
  CShadowMapper* mapper = Mapper();
  auto* result = Own(channel->CreateResult(2, 4));
  ASSERT_TRUE(channel->Begin(mapper, result));
  // The matrix pointer is null here, which the adds below accept.
  const S_SHADOW_BOX box{{-1, 0, -1, 1}, {1, 2, 1, 1}, nullptr};
  EXPECT_TRUE(channel->AddReceiver(box));
  EXPECT_TRUE(channel->AddReceiver(box));
  EXPECT_FALSE(channel->AddReceiver(box));
  for (uint32_t c = 0; c < 4; ++c) EXPECT_TRUE(channel->AddCaster(box, c + 1));
  EXPECT_FALSE(channel->AddCaster(box, 5));
  EXPECT_FALSE(channel->AddCaster(box, 6));
  // One receiver past the room for 2 and two casters past the room for 4 make 3.
  EXPECT_EQ(channel->RefusedBoxes(), 3u);
  EXPECT_EQ(channel->ReceiverCount(), 2u);
  EXPECT_EQ(channel->CasterCount(), 4u);
  // A receiver after the first caster would overwrite a caster: refused as well.
  ASSERT_TRUE(channel->Begin(mapper, result));
  EXPECT_TRUE(channel->AddCaster(box, 1));
  EXPECT_FALSE(channel->AddReceiver(box));
  // The count goes on from 3 to 4, so Begin starts a new set of boxes but doesn't reset the number
  // refused. The receiver was turned down although both receiver places were free.
  EXPECT_EQ(channel->RefusedBoxes(), 4u);
}

TEST_F(ShadowMapChannelTest, AThousandFramesOverFourChannelsRunClean) {
  std::vector<CUniformShadowMapChannel*> channels;
  std::vector<CShadowMapChannelResult*> results;
  std::vector<CShadowMapper*> mappers;
  for (int i = 0; i < 4; ++i) {
    channels.push_back(Own(CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_)));
    ASSERT_NE(channels.back(), nullptr);
    results.push_back(Own(channels.back()->CreateResult(2, 100)));
    mappers.push_back(Mapper());
  }
  fs::S_RANDOM_SCENE_OPTIONS options;
  options.casterCount = 20;
  std::vector<fs::S_SHADOW_SCENE> scenes;
  // Eight scenes are made once and reused, so the frames spend their time on the channels and not
  // on building scenes.
  for (uint32_t seed = 1; seed <= 8; ++seed) scenes.push_back(fs::MakeRandomScene(seed, options));
  for (uint32_t frame = 0; frame < 1000; ++frame) {
    // All four channels are posted before any is waited for, so their workers can overlap. The
    // scenes shift by one each frame: frame 0 uses 0 to 3, frame 7 uses 7, 0, 1 and 2.
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(PostScene(*channels[i], mappers[i], results[i], scenes[(frame + i) % 8]));
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(channels[i]->WaitForResult(results[i]));
      ASSERT_TRUE(channels[i]->Apply(mappers[i], results[i]));
    }
  }
  for (CUniformShadowMapChannel* channel : channels) EXPECT_EQ(channel->CompletedJobs(), 1000u);
}

// Records the messages the debug log lets through.
class ChannelLogWriter final : public IDebugLogWriter {
 public:
  // Only the message text is kept, and it is copied into a string, so the list doesn't depend on
  // the caller's buffer.
  void Write(int, const void*, const char*, int, const char*, const char* text) override {
    lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

TEST_F(ShadowMapChannelTest, AWorkerThatNeverAnswersFailsTheFrameAndIsLoggedOnce) {
  // Release builds wait without limit.
  if (!ShadowWorkerWaitsGiveUp()) GTEST_SKIP();
  auto* channel = Own(CUniformShadowMapChannel::Create(kStageShadowChannelDesc, &heap_));
  CShadowMapper* mapper = Mapper();
  auto* result = Own(channel->CreateResult(2, 100));
  ASSERT_TRUE(channel->Begin(mapper, result));
  // As if a job had been posted to a worker that died: the event never comes.
  result->SetPending(true);
  ChannelLogWriter writer;
  // The writer is a local object, so it has to be taken out again before the test ends. The checks
  // up to that point are EXPECTs, which don't return early and skip the reset.
  SetDebugLogWriter(&writer);
  {
    // Timed waits jump to their deadline at once.
    plat::os::ScopedTestClock clock(plat::os::TestClockMode::AutoAdvance);
    EXPECT_FALSE(channel->WaitForResult(result));
    // The second wait fails as the first did but must not log again, which is why one line is
    // expected below.
    EXPECT_FALSE(channel->WaitForResult(result));
  }
  SetDebugLogWriter(nullptr);
  // Fatal, because the next check reads the first line.
  ASSERT_EQ(writer.lines.size(), 1u);
  EXPECT_NE(writer.lines[0].find("2000 ms"), std::string::npos);
  // Still pending: it is neither rebound nor posted again.
  EXPECT_TRUE(result->IsPending());
  // No job was ever posted for this result, so the mark is taken back by hand before TearDown
  // releases it.
  result->SetPending(false);
}

}  // namespace
}  // namespace obgl::testing
