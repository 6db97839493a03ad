// The shadow workers without their thread: a job's fit matches the same fit on the calling
// thread, the per-view caster lists (handle 0, packing, depth order), refused jobs, the
// result's arrays and the cascade cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/shadow/cascade_shadow_state.h"
#include "engine/shadow/shadow_caster_collectors.h"
#include "engine/shadow/shadow_map_result.h"
#include "engine/shadow/shadow_map_worker.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// Compares bits rather than values, so 0.0 and -0.0 differ. Floats pass only if the worker does
// the same arithmetic in the same order.
bool SameBits(const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

// A result filled with a scene's boxes (receivers first) and handles 1, 2, ... or as given.
struct WorkerJob {
  // Builds a job that is ready to run. A non-empty handles list is indexed by caster and must
  // cover all of them.
  WorkerJob(fixtures::HeapAllocator& heap, const fs::S_SHADOW_SCENE& scene, uint32_t views,
            uint32_t snapshotBytes, std::vector<uint32_t> handles = {}) {
    result = CShadowMapChannelResult::Create(&heap, scene.view.receiverCount,
                                             scene.view.casterCount, views, snapshotBytes);
    // Receivers and casters share one array, so the scene's box count must equal the two counts
    // passed to Create. A box refers to its world matrix by pointer, so the scene must outlive the
    // job.
    for (size_t i = 0; i < scene.boxes.size(); ++i) result->Boxes()[i] = scene.boxes[i];
    // Default handles start at 1 because 0 keeps a caster off the lists. The tests get the caster
    // index back as handle - 1.
    for (uint32_t c = 0; c < scene.view.casterCount; ++c)
      result->CasterHandles()[c] = handles.empty() ? c + 1 : handles[c];
    // The view is copied, so setting the result below leaves the scene's own view unchanged.
    job = scene.view;
    job.result = result;
    // Room for the worst case, in which every view lists every caster. Widening to size_t first
    // keeps the product from overflowing 32 bits.
    distances.resize(size_t{scene.view.casterCount} * views);
  }
  ~WorkerJob() { result->Release(); }
  CShadowMapChannelResult* result = nullptr;
  S_SHADOW_VIEW job{};
  std::vector<float> distances;
};

// Repeats the worker's steps by hand for 20 random scenes: focus on the receivers, collect each
// caster, then build the projection. The order matters, because collecting may change the focus
// that the projection is built from.
TEST(ShadowMapWorker, UniformFitMatchesTheSameFitOnTheCallingThread) {
  fixtures::HeapAllocator heap;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, {});
    WorkerJob work(heap, scene, 1, sizeof(S_UNIFORM_SHADOW_SNAPSHOT));
    // The result only provides storage for the snapshot, so the object is constructed in place
    // before the worker uses it.
    new (work.result->Snapshot()) S_UNIFORM_SHADOW_SNAPSHOT();
    CUniformShadowMapWorker worker;
    ASSERT_TRUE(RunShadowJob(worker, work.job, work.distances.data()));

    S_SHADOW_VIEW view = scene.view;
    S_DIRECTIONAL_SHADOW_FOCUS focus;
    Matrix44 lightView{};
    FocusDirectionalShadow(&focus, &lightView, view, scene.Receivers());
    std::vector<uint32_t> listed;
    for (uint32_t c = 0; c < view.casterCount; ++c) {
      float depth = 0.0f;
      if (CollectDirectionalCaster(&focus, lightView, scene.Casters()[c], &depth))
        listed.push_back(c + 1);
    }
    Matrix44 shadow{};
    // These are start values for the light record. Whatever the builder leaves unwritten is still
    // compared bit by bit with the snapshot, so they have to agree with what the worker starts
    // from.
    Vector4 record[2] = {{0, 0, -1, 0}, {0, 0, 0, 1}};
    BuildDirectionalShadowProjection(&focus, &shadow, &lightView, record, &view);

    const auto& out = *static_cast<const S_UNIFORM_SHADOW_SNAPSHOT*>(work.result->Snapshot());
    SCOPED_TRACE(seed);
    EXPECT_TRUE(SameBits(&out.shadowMatrix, &shadow, sizeof shadow));
    EXPECT_TRUE(SameBits(&out.lightView, &lightView, sizeof lightView));
    EXPECT_TRUE(SameBits(out.lightRecord, record, sizeof record));
    EXPECT_EQ(out.activeMask, focus.hasCasters != 0 ? 1u : 0u);
    EXPECT_EQ(out.lightKind, EShadowLightKind::kDirectional);
    // A fatal check, because the comparison after it reads listed.size() entries of 4 bytes from
    // the result.
    ASSERT_EQ(work.result->ViewCounts()[0], listed.size());
    EXPECT_TRUE(SameBits(work.result->List(0), listed.data(), listed.size() * 4));
  }
}

TEST(ShadowMapWorker, CastersOfHandleZeroShapeTheFitButAreNeverListed) {
  fixtures::HeapAllocator heap;
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(7, {});
  std::vector<uint32_t> handles(scene.view.casterCount);
  // Every third caster gets handle 0. The others get 1000 + c, so they cannot be confused with the
  // default c + 1.
  for (uint32_t c = 0; c < handles.size(); ++c) handles[c] = c % 3 == 0 ? 0 : 1000 + c;
  WorkerJob zero(heap, scene, 1, sizeof(S_UNIFORM_SHADOW_SNAPSHOT), handles);
  WorkerJob all(heap, scene, 1, sizeof(S_UNIFORM_SHADOW_SNAPSHOT));
  CUniformShadowMapWorker worker;
  ASSERT_TRUE(RunShadowJob(worker, zero.job, zero.distances.data()));
  ASSERT_TRUE(RunShadowJob(worker, all.job, all.distances.data()));
  const auto* a = static_cast<const S_UNIFORM_SHADOW_SNAPSHOT*>(zero.result->Snapshot());
  const auto* b = static_cast<const S_UNIFORM_SHADOW_SNAPSHOT*>(all.result->Snapshot());
  // Equal matrices show that the unlisted casters still took part in the fit.
  EXPECT_TRUE(SameBits(&a->shadowMatrix, &b->shadowMatrix, sizeof(Matrix44)));
  // The same casters pass, in caster order, less those of handle 0.
  std::vector<uint32_t> expected;
  // Translates the full list into the other numbering: entry 5 is caster 4 and becomes 1004, while
  // entry 4 is caster 3, has handle 0 and is dropped.
  for (uint32_t i = 0; i < all.result->ViewCounts()[0]; ++i) {
    const uint32_t c = all.result->List(0)[i] - 1;
    if (handles[c] != 0) expected.push_back(handles[c]);
  }
  // Keeps the test from passing on two empty lists.
  ASSERT_GT(expected.size(), 0u);
  ASSERT_EQ(zero.result->ViewCounts()[0], expected.size());
  EXPECT_TRUE(SameBits(zero.result->List(0), expected.data(), expected.size() * 4));
}

TEST(ShadowMapWorker, TheSortFlagOrdersEachListByDepthAscending) {
  fixtures::HeapAllocator heap;
  fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(3, {});
  // Must be set before WorkerJob copies the view.
  scene.view.sortFlag = 1;
  WorkerJob work(heap, scene, 1, sizeof(S_UNIFORM_SHADOW_SNAPSHOT));
  CUniformShadowMapWorker worker;
  ASSERT_TRUE(RunShadowJob(worker, work.job, work.distances.data()));
  const uint32_t count = work.result->ViewCounts()[0];
  ASSERT_GT(count, 2u);
  // After a sorted run, the distances buffer holds the depths of view 0 in list order.
  for (uint32_t i = 1; i < count; ++i) EXPECT_LE(work.distances[i - 1], work.distances[i]);
  // Each handle keeps its own depth.
  S_SHADOW_VIEW view = scene.view;
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  Matrix44 lightView{};
  FocusDirectionalShadow(&focus, &lightView, view, scene.Receivers());
  // Ascending depths alone would not show that the handles moved with them, so each listed
  // caster's depth is computed again. It must match exactly, although no caster has been collected
  // into this focus.
  for (uint32_t i = 0; i < count; ++i) {
    float depth = 0.0f;
    const uint32_t c = work.result->List(0)[i] - 1;
    ASSERT_TRUE(TestDirectionalCaster(focus, lightView, scene.Casters()[c], &depth));
    EXPECT_EQ(depth, work.distances[i]);
  }
}

TEST(ShadowMapWorker, SortingKeepsHandlesWithTheirDepths) {
  struct Case {
    std::vector<float> depths;
  };
  // Covers an empty list, a single entry, reversed input, equal depths and negative depths.
  const Case cases[] = {{{}},
                        {{1.0f}},
                        {{3.0f, 1.0f, 2.0f}},
                        {{5.0f, 4.0f, 3.0f, 2.0f, 1.0f}},
                        {{1.0f, 1.0f, 1.0f, 0.5f}},
                        {{-2.0f, 7.0f, 0.0f, 7.0f, -2.0f, 3.0f}}};
  for (const Case& c : cases) {
    std::vector<float> depths = c.depths;
    std::vector<uint32_t> handles(depths.size());
    // The handle records the original index. Sorting {3, 1, 2} must give depths {1, 2, 3} with
    // handles {101, 102, 100}.
    for (uint32_t i = 0; i < handles.size(); ++i) handles[i] = 100 + i;
    SortShadowList(handles.data(), depths.data(), uint32_t(depths.size()));
    for (size_t i = 0; i < depths.size(); ++i) {
      if (i > 0) {
        EXPECT_LE(depths[i - 1], depths[i]);
      }
      // Looks up the original depth through the handle, so equal depths may end up in either
      // order.
      EXPECT_EQ(c.depths[handles[i] - 100], depths[i]);
    }
  }
}

TEST(ShadowMapWorker, ARefusedLightKindLeavesNoListsAndNoFittedValues) {
  fixtures::HeapAllocator heap;
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(5, {});
  WorkerJob work(heap, scene, 1, sizeof(S_LSP_SHADOW_SNAPSHOT));
  work.job.lightKind = EShadowLightKind::kPoint;  // the LSP worker takes directional lights only
  // A leftover count, so the zero expected below proves that the refused run cleared it.
  work.result->ViewCounts()[0] = 77;
  CLSPShadowMapWorker worker;
  auto* snapshot = new (work.result->Snapshot()) S_LSP_SHADOW_SNAPSHOT();
  EXPECT_FALSE(RunShadowJob(worker, work.job, work.distances.data()));
  EXPECT_EQ(work.result->ViewCounts()[0], 0u);
  EXPECT_EQ(snapshot->lightKind, EShadowLightKind::kNone);
  // No snapshot: refused as well.
  CShadowMapChannelResult* bare = CShadowMapChannelResult::Create(&heap, 2, 4, 1, 0);
  S_SHADOW_VIEW job = scene.view;
  job.result = bare;
  CUniformShadowMapWorker uniform;
  EXPECT_FALSE(RunShadowJob(uniform, job, work.distances.data()));
  bare->Release();
}

TEST(ShadowMapWorker, CubeListsArePackedViewAfterView) {
  fixtures::HeapAllocator heap;
  fs::S_RANDOM_SCENE_OPTIONS options;
  options.kind = EShadowLightKind::kPoint;
  options.casterCount = 60;
  uint32_t listedViews = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, options);
    WorkerJob work(heap, scene, kCubeFaceCount, sizeof(S_CUBE_SHADOW_SNAPSHOT));
    new (work.result->Snapshot()) S_CUBE_SHADOW_SNAPSHOT();
    CCubeShadowMapWorker worker;
    ASSERT_TRUE(RunShadowJob(worker, work.job, work.distances.data()));
    uint32_t start = 0;
    for (uint32_t face = 0; face < kCubeFaceCount; ++face) {
      // Each face starts where the one before it ended, including after an empty face: counts 3,
      // 0, 2 give starts 0, 3, 3.
      EXPECT_EQ(work.result->ViewStarts()[face], start);
      start += work.result->ViewCounts()[face];
      if (work.result->ViewCounts()[face] != 0) ++listedViews;
    }
    const auto* out = static_cast<const S_CUBE_SHADOW_SNAPSHOT*>(work.result->Snapshot());
    for (uint32_t face = 0; face < kCubeFaceCount; ++face) {
      // The rule runs one way only: a face with casters must have its mask bit set, but a face
      // whose bit is set may have an empty list.
      if (work.result->ViewCounts()[face] != 0) {
        EXPECT_NE(out->faceMask & (1u << face), 0u);
      }
    }
  }
  // Ten scenes with one list per cube face must yield more than ten non-empty lists, or the
  // packing check would prove little.
  EXPECT_GT(listedViews, 10u);
}

TEST(ShadowMapWorker, CascadeWorkerFitsEachSliceAndRaisesSplitsOutOfOrder) {
  fixtures::HeapAllocator heap;
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(11, {});
  WorkerJob work(heap, scene, kMaxCascadeShadowSlices, sizeof(S_CASCADE_SHADOW_SNAPSHOT));
  auto* snapshot = new (work.result->Snapshot()) S_CASCADE_SHADOW_SNAPSHOT();
  // The snapshot also carries input: the slice count and splits must be in place before the job
  // runs.
  snapshot->sliceCount = 3;
  // The second split is lower than the first and is raised to 20, so the slices end at 20, 20 and
  // 60. The fourth value is not used with three slices.
  const float splits[4] = {20.0f, 10.0f, 60.0f, 0.0f};
  std::copy(std::begin(splits), std::end(splits), snapshot->splits);
  CCascadedShadowMapWorker worker;
  ASSERT_TRUE(RunShadowJob(worker, work.job, work.distances.data()));

  S_SHADOW_VIEW view = scene.view;
  S_CASCADE_SHADOW_STATE state;
  state.view = &view;
  // Follows the state's call order: splits, bounds reset, receiver focus, casters for each slice,
  // and the mask last. In state.splits, slice i ends at index i + 1.
  state.SetSplits(3, splits);
  EXPECT_EQ(state.splits[1], 20.0f);
  EXPECT_EQ(state.splits[3], 60.0f);
  state.ResetBounds();
  state.FocusCascades(scene.Receivers());
  uint32_t start = 0;
  for (uint32_t slice = 0; slice < 3; ++slice) {
    uint32_t count = 0;
    for (uint32_t c = 0; c < view.casterCount; ++c) {
      float depth = 0.0f;
      if (state.CollectSliceCaster(slice, scene.Casters()[c], &depth)) ++count;
    }
    EXPECT_EQ(work.result->ViewStarts()[slice], start);
    EXPECT_EQ(work.result->ViewCounts()[slice], count);
    start += count;
  }
  // Slice 1 ends where slice 0 does: no depth to focus on.
  EXPECT_FALSE(state.IsSliceActive(1));
  // Read after all the casters are collected, since the mask depends on them. Bit 1 belongs to the
  // empty slice and must be clear.
  EXPECT_EQ(snapshot->activeMask, state.GetCasterMask());
  EXPECT_EQ(snapshot->activeMask & 2u, 0u);
}

TEST(ShadowMapResult, ArraysAreSizedAndOneViewListsShareTheHandles) {
  fixtures::HeapAllocator heap;
  CShadowMapChannelResult* one = CShadowMapChannelResult::Create(&heap, 2, 100, 1, 64);
  ASSERT_NE(one, nullptr);
  // A single view never lists more handles than there are casters, so its list can share the
  // handle array. Several views can list the same caster more than once and need an array of their
  // own.
  EXPECT_EQ(one->Lists(), one->CasterHandles());
  EXPECT_NE(one->Snapshot(), nullptr);
  // A timeout of 0 only polls, so the test never blocks.
  EXPECT_FALSE(one->Wait(0));  // unsignalled at creation
  one->SignalDone();
  EXPECT_TRUE(one->Wait(0));
  EXPECT_FALSE(one->Wait(0));  // auto-reset
  one->Release();
  CShadowMapChannelResult* six = CShadowMapChannelResult::Create(&heap, 2, 10, 6, 0);
  ASSERT_NE(six, nullptr);
  EXPECT_NE(six->Lists(), six->CasterHandles());
  EXPECT_EQ(six->Snapshot(), nullptr);
  six->Release();
  // Both results are released by now, so no block may remain from either the shared or the
  // separate layout.
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
  // Makes the next allocation fail. Create must then return null, as it does without an allocator.
  heap.FailAfter(0);
  EXPECT_EQ(CShadowMapChannelResult::Create(&heap, 2, 10, 1, 0), nullptr);
  EXPECT_EQ(CShadowMapChannelResult::Create(nullptr, 2, 10, 1, 0), nullptr);
}

TEST(ShadowMapResult, ABoxTransformMapsTheUnitCubeOntoTheBox) {
  Matrix44 world = IdentityMatrix44();
  world.m[0][0] = 0.0f;  // a quarter turn about y, then a move
  world.m[0][2] = -1.0f;
  world.m[2][0] = 1.0f;
  world.m[2][2] = 0.0f;
  world.m[3][0] = 10.0f;
  const S_SHADOW_BOX plain{{1, 2, 3, 1}, {3, 6, 9, 1}, nullptr};
  const S_SHADOW_BOX placed{{1, 2, 3, 1}, {3, 6, 9, 1}, &world};
  Matrix44 m{};
  // The box has its centre at (2, 4, 6) and half sizes (1, 2, 3), so the corner (1, 1, 1) maps to
  // (3, 6, 9) and (-1, -1, -1) maps to (1, 2, 3).
  BuildBoxTransform(&m, plain);
  Vector4 corner{};
  TransformVector4(&corner, m, {1, 1, 1, 1});
  EXPECT_EQ(corner.x, 3.0f);
  EXPECT_EQ(corner.y, 6.0f);
  EXPECT_EQ(corner.z, 9.0f);
  TransformVector4(&corner, m, {-1, -1, -1, 1});
  EXPECT_EQ(corner.x, 1.0f);
  EXPECT_EQ(corner.z, 3.0f);
  BuildBoxTransform(&m, placed);
  TransformVector4(&corner, m, {1, 1, 1, 1});
  // (3, 6, 9) turned: x' = z + 10, z' = -x.
  EXPECT_FLOAT_EQ(corner.x, 19.0f);
  EXPECT_FLOAT_EQ(corner.y, 6.0f);
  EXPECT_FLOAT_EQ(corner.z, -3.0f);
  // Adding the world matrix must keep the transform affine, with w still 1.
  EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
}

// Each cell gives up one texel on every side: 2048 / 4 = 512 becomes a 510 wide rectangle starting
// at 1. Three rows in 1024 get 341 texels each, so they start at 1, 342 and 683, and one texel is
// left over.
TEST(CascadeCells, LayoutsFollowTheTextureShape) {
  struct Case {
    uint32_t count, width, height;
    std::vector<S_SLICE_RECT> rects;
  };
  const Case cases[] = {
      {4,
       2048,
       512,
       {{1, 1, 510, 510}, {513, 1, 510, 510}, {1025, 1, 510, 510}, {1537, 1, 510, 510}}},
      {4,
       512,
       2048,
       {{1, 1, 510, 510}, {1, 513, 510, 510}, {1, 1025, 510, 510}, {1, 1537, 510, 510}}},
      {4,
       1024,
       1024,
       {{1, 1, 510, 510}, {513, 1, 510, 510}, {1, 513, 510, 510}, {513, 513, 510, 510}}},
      // a = 256, b = 512, s = 512: the tie goes to two by two.
      {4,
       2048,
       1024,
       {{1, 1, 1022, 510}, {1025, 1, 1022, 510}, {1, 513, 1022, 510}, {1025, 513, 1022, 510}}},
      {2, 1024, 1024, {{1, 1, 1022, 510}, {1, 513, 1022, 510}}},
      {2, 2048, 1024, {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}}},
      {3, 1024, 1024, {{1, 1, 1022, 339}, {1, 342, 1022, 339}, {1, 683, 1022, 339}}},
      {1, 1024, 1024, {{1, 1, 1022, 1022}}},
      {5, 256, 128, {{1, 1, 254, 126}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " on " << c.width << " x " << c.height);
    S_SLICE_RECT out[4]{};
    // The return value is the number of cells laid out, not the number asked for: a count of 5
    // gives a single cell over the whole texture.
    ASSERT_EQ(LayoutCascadeCells(c.count, c.width, c.height, out), c.rects.size());
    for (size_t i = 0; i < c.rects.size(); ++i) {
      EXPECT_EQ(out[i].x, c.rects[i].x);
      EXPECT_EQ(out[i].y, c.rects[i].y);
      EXPECT_EQ(out[i].width, c.rects[i].width);
      EXPECT_EQ(out[i].height, c.rects[i].height);
    }
  }
  S_SLICE_RECT untouched[4]{};
  // A texture without area gives no cells.
  EXPECT_EQ(LayoutCascadeCells(4, 0, 0, untouched), 0u);
}

TEST(CascadeCells, CellTransformCoversTheCellWithItsBorderAndHalfATexel) {
  // The rectangle passed in excludes its border, so the cell really spans 512 to 1024 in x and 0
  // to 512 in y. That gives scales of 0.25 and 1, and offsets of 0.25 and 0, each plus half a
  // texel.
  const Vector4 t = CascadeCellTransform({513, 1, 510, 510}, 2048, 512);
  EXPECT_FLOAT_EQ(t.x, 512.0f / 2048.0f);
  EXPECT_FLOAT_EQ(t.y, 1.0f);
  EXPECT_FLOAT_EQ(t.z, 512.0f / 2048.0f + 0.5f / 2048.0f);
  EXPECT_FLOAT_EQ(t.w, 0.5f / 512.0f);
}

}  // namespace
}  // namespace obgl::testing
