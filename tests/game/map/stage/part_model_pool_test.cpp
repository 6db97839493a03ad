// The castle part pool: its loading steps and registration, the frames animated only with
// instancing, the part-id tests, and the pick tests on a part model's box.
#include "game/map/stage/models/part_model_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "game/map/stage/render_options.h"
#include "tests/engine/model/model_test_support.h"

namespace {

// Puts one empty model with known bounds into the shared pool under kId, so each test starts with
// exactly one filled slot. The pool is reached through Instance() and outlives the test, so
// TearDown has to undo what a test left in it.
class PartModelPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = obgl::CModelData::CreateEmpty(&heap_);
    ASSERT_NE(model_, nullptr);
    // Centre (0, 1, 0) and half sizes (1, 1, 2). The point test grows each side by its half size,
    // so z -2..2 becomes -4..4, while the screen test uses these bounds as they are.
    const float lo[3] = {-1, 0, -2}, hi[3] = {1, 2, 2};
    model_->SetBounds(lo, hi);
    CPartModelPool::Instance().SetModel(kId, model_);
  }
  void TearDown() override {
    UnloadPartModelPool();
    // The animator of FramesAnimateOnlyWithInstancing captures a local counter by reference, so it
    // must not stay in the pool after the test.
    CPartModelPool::Instance().SetFrameAnimator(nullptr);
    // TearDown also runs when an assertion in SetUp failed, and model_ may then still be null.
    if (model_) model_->Release();
  }
  static constexpr uint32_t kId = 41;
  fixtures::MallocAllocator heap_;
  obgl::CModelData* model_ = nullptr;
};

TEST_F(PartModelPoolTest, LoadingReportsItsStepsAndAddsTheNullResourceThenThePool) {
  CDeviceResourceList list;
  std::vector<uint32_t> steps;
  // The callback is a plain function pointer, so the lambda captures nothing and gets the vector
  // through the user pointer.
  ASSERT_TRUE(LoadPartModelPool(
      [](void* user, uint32_t step) { static_cast<std::vector<uint32_t>*>(user)->push_back(step); },
      &steps, list));
  EXPECT_EQ(steps, (std::vector<uint32_t>{0, 1, 3, 5}));
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.RestoreAll(), 0);
  EXPECT_EQ(list.InvalidateAll(), 0);
  EXPECT_EQ(CPartModelPool::Instance().Slot(kId)->GetInstanceContext(), nullptr);
  // Unloading takes both entries out of the list while the local list still exists. TearDown
  // unloads once more, by then on an empty pool.
  UnloadPartModelPool();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(CPartModelPool::Instance().GetModel(kId), nullptr);
}

TEST_F(PartModelPoolTest, FramesAnimateOnlyWithInstancing) {
  int animated = 0;
  CPartModelPool::Instance().SetFrameAnimator([&](obgl::CModelObject&) { ++animated; });
  AnimatePartModels(false);
  EXPECT_EQ(animated, 0);
  AnimatePartModels(true);
  EXPECT_EQ(animated, 1) << "one slot holds a model";
  // The published options' switch.
  ResetRenderOptionsForTest();
  // With no record published, the overload without arguments animates nothing, so the count stays
  // at 1.
  AnimatePartModels();
  EXPECT_EQ(animated, 1);
  CRenderOptions* options = CreateRenderOptions();
  options->instancing = 0;
  AnimatePartModels();
  EXPECT_EQ(animated, 1);
  options->instancing = 1;
  AnimatePartModels();
  EXPECT_EQ(animated, 2);
  ResetRenderOptionsForTest();
}

class PartPoolDeviceTest : public obgl::testing::ModelTest {
 protected:
  void TearDown() override {
    // The pool holds a pointer to this fixture's heap_, so the models go first, then the
    // allocator, and only then the base fixture.
    CPartModelPool::Instance().Release();
    CPartModelPool::Instance().SetAllocator(nullptr);
    ModelTest::TearDown();
  }
};

TEST_F(PartPoolDeviceTest, RestoreGivesEveryModelSlotAnInstanceContextAndInvalidateDropsIt) {
  obgl::CModelData* quad = Load(fixtures::InstanceableQuadModel());
  ASSERT_NE(quad, nullptr);
  CPartModelPool& pool = CPartModelPool::Instance();
  pool.SetAllocator(&heap_);
  pool.SetModel(3, quad);
  pool.SetModel(200, quad);
  // From here on the references held by slots 3 and 200 keep the quad alive.
  quad->Release();
  EXPECT_EQ(pool.RestoreDeviceObjects(), 0);
  for (uint32_t id : {3u, 200u}) EXPECT_NE(pool.Slot(id)->GetInstanceContext(), nullptr) << id;
  EXPECT_EQ(pool.Slot(4)->GetInstanceContext(), nullptr) << "a slot without a model";
  EXPECT_EQ(pool.InvalidateDeviceObjects(), 0);
  for (uint32_t id : {3u, 200u}) EXPECT_EQ(pool.Slot(id)->GetInstanceContext(), nullptr) << id;
  // A second restore makes fresh contexts; the release gives everything back.
  EXPECT_EQ(pool.RestoreDeviceObjects(), 0);
  EXPECT_NE(pool.Slot(3)->GetInstanceContext(), nullptr);
  pool.Release();
  EXPECT_EQ(pool.GetModel(3), nullptr);
  EXPECT_EQ(pool.Slot(3)->GetInstanceContext(), nullptr);
}

TEST(PartIds, TheIdTestsAndColours) {
  for (uint32_t id = 0; id < kPartModelCount; ++id) {
    const bool irregular = id <= 5 || (id >= 44 && id <= 46) || (id >= 65 && id <= 67);
    EXPECT_EQ(IsRegularPartId(id), !irregular) << id;
    // Every third id from 43 to 67. Ids 46 and 67 are irregular as well, so the two tests are
    // independent of each other.
    const bool top = id == 43 || id == 46 || id == 49 || id == 52 || id == 55 || id == 58 ||
                     id == 61 || id == 64 || id == 67;
    EXPECT_EQ(IsTopTierPartId(id), top) << id;
    EXPECT_TRUE(IsInstancedPartId(id));
  }
  for (uint32_t i = 0; i < kPartColourCount; ++i) {
    const S_PART_COLOUR& c = PartColour(i);
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4.0f);
  }
}

TEST_F(PartModelPoolTest, APointOnTheGrownBoxFaceIsInside) {
  // The box x -1..1, y 0..2, z -2..2 grows to x -2..2, y -1..3, z -4..4; the matrix moves
  // the part by (10, 0, 0).
  Matrix44 matrix = IdentityMatrix44();
  matrix(3, 0) = 10.0f;
  struct Case {
    Vector4 point;
    bool inside;
  };
  // Taking off the 10 in x turns the first two points into (2, 3, 4) and (-2, -1, -4), opposite
  // corners of the grown box, so the faces count as inside. The last point would lie on the face x
  // = 2 if the matrix were ignored; with it, x is -8.
  const Case kCases[] = {
      {{12.0f, 3.0f, 4.0f, 1.0f}, true},   {{8.0f, -1.0f, -4.0f, 1.0f}, true},
      {{12.01f, 1.0f, 0.0f, 1.0f}, false}, {{10.0f, 3.01f, 0.0f, 1.0f}, false},
      {{2.0f, 1.0f, 0.0f, 1.0f}, false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(PartPointInBox(kId, matrix, c.point), c.inside) << c.point.x << ' ' << c.point.y;
  EXPECT_FALSE(PartPointInBox(7, matrix, {10, 1, 0, 1})) << "a part without a model";
}

TEST_F(PartModelPoolTest, TheScreenBoxTestFindsACornerOrTheOverlap) {
  // An identity view-projection: the box's corners are its own coordinates on screen.
  obgl::S_CAMERA camera{};
  camera.viewProjectionMatrix = IdentityMatrix44();
  const Matrix44 matrix = IdentityMatrix44();
  // A rect holding corner (max x, min y, min z) = (1, 0, -2): index 1.
  S_PART_SCREEN_HIT hit = PartBoxOnScreen(kId, matrix, camera, {0.5f, 0.5f, 1.5f, -0.5f});
  EXPECT_TRUE(hit.hit);
  EXPECT_EQ(hit.corner, 1u);
  // The box contains the rect, no corner inside it: a hit through the overlap.
  hit = PartBoxOnScreen(kId, matrix, camera, {-0.5f, 1.5f, 0.5f, 0.5f});
  EXPECT_TRUE(hit.hit);
  // Corners are numbered 0 to 7, so 8 means that none lies in the rect. Callers have to read hit
  // as well, since the miss below also gives 8.
  EXPECT_EQ(hit.corner, 8u);
  hit = PartBoxOnScreen(kId, matrix, camera, {3.0f, 1.0f, 4.0f, 0.0f});
  EXPECT_FALSE(hit.hit);
  EXPECT_EQ(hit.corner, 8u);
}

}  // namespace
