// The cascaded orthographic mapper without a device: the slices' cells on the atlas, the
// relayout when the set of slices with casters changes, the null matrix of a slice without
// casters, the fit over the slices and the caster masks.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/shadow/cascade_shadow_mapper.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// Drives the cascade mapper by direct calls, with no device, and reads back its atlas cells,
// matrices and slice masks. Layout tests set splits, size and count, then choose the active slices
// by mask and ask for a new layout. Fit tests follow the order of a frame: fill the view, reset
// the bounds, hand over receivers, focus, collect casters, build the projection. In all the masks,
// bit i stands for slice i.
class CascadeShadowMapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapper_ = CCascadeShadowMapper::Create(&heap_);
    ASSERT_NE(mapper_, nullptr);
  }
  void TearDown() override {
    if (mapper_ != nullptr) mapper_->Release();
    // Runs even when SetUp failed, hence the null check above. The mapper allocates from heap_, so
    // after its release no block may be left.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }
  // Four slices on a fallback size (no texture bound); the state's count kept equal.
  void FourSlicesOn(int32_t width, int32_t height) {
    const float splits[4] = {15.0f, 30.0f, 60.0f, 100.0f};
    mapper_->SetSplits(4, splits);
    mapper_->SetFallbackSize(width, height);
    mapper_->SetMapperSliceCount(4);
  }
  static bool SameRect(const S_SLICE_RECT& a, const S_SLICE_RECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }

  // Declared first, so it is built before the heap and destroyed after it.
  fixtures::EngineSystem system_;
  fixtures::HeapAllocator heap_;
  CCascadeShadowMapper* mapper_ = nullptr;
};

TEST_F(CascadeShadowMapperTest, StartsWithTwoSlicesBothPendingAndNoneActive) {
  EXPECT_EQ(mapper_->GetSliceCount(), 2u);
  EXPECT_EQ(mapper_->CascadeState().sliceCount, 2u);
  EXPECT_EQ(mapper_->GetClearPendingMask(), 3u);
  EXPECT_EQ(mapper_->GetActiveSliceMask(), 0u);
  EXPECT_EQ(mapper_->GetCurrentSlice(), -1);
  EXPECT_FALSE(mapper_->IsSeparateTextures());
  // The cascade points at the mapper's own view, so what a test writes through View() reaches the
  // fit without linking again.
  EXPECT_EQ(mapper_->CascadeState().view, &mapper_->View());
}

TEST_F(CascadeShadowMapperTest, FourSlicesFollowTheAtlasShape) {
  FourSlicesOn(2048, 512);
  // A wide atlas puts the cells in one row of 512 each. Slice 1's cell starts at 512, and a border
  // of one texel on each side leaves 513, 1 and a size of 510.
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(1), {513, 1, 510, 510}));
  FourSlicesOn(512, 2048);
  // A tall atlas stacks the cells: slice 3 starts at 3 * 512 = 1536, plus the border.
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(3), {1, 1537, 510, 510}));
  FourSlicesOn(2048, 1024);
  // Otherwise the cells form two columns and two rows of 1024 by 512, with slice 3 in the second
  // of both.
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(3), {1025, 513, 1022, 510}));
  EXPECT_EQ(mapper_->GetClearPendingMask(), 15u);
  // The cell transform covers the cell with its border, plus half a texel.
  const Vector4 t = mapper_->GetCellTransform(3);
  EXPECT_FLOAT_EQ(t.x, 0.5f);
  EXPECT_FLOAT_EQ(t.y, 0.5f);
  // The offset starts from the cell's edge at 1024, not from the rectangle's 1025.
  EXPECT_FLOAT_EQ(t.z, 1024.0f / 2048.0f + 0.5f / 2048.0f);
  EXPECT_FLOAT_EQ(t.w, 512.0f / 1024.0f + 0.5f / 1024.0f);
}

TEST_F(CascadeShadowMapperTest, TheOneSliceWithCastersTakesTheWholeAtlasAndTheLayoutIsKept) {
  FourSlicesOn(1024, 1024);
  mapper_->SetActiveMask(4);  // slice 2 alone
  mapper_->UpdateSliceLayout();
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(2), {1, 1, 1022, 1022}));
  // A slice without casters is parked on a single texel at the origin.
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(0), {0, 0, 1, 1}));
  // The state gets the full cell width, border included, while the rectangle above is 1022 wide.
  EXPECT_EQ(mapper_->CascadeState().slices[2].texelWidth, 1024);
  // Slices 0 and 3: stacked in two rows.
  mapper_->SetActiveMask(9);
  mapper_->UpdateSliceLayout();
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(0), {1, 1, 1022, 510}));
  EXPECT_TRUE(SameRect(mapper_->GetSliceRect(3), {1, 513, 1022, 510}));
}

TEST_F(CascadeShadowMapperTest, ASliceAboveZeroWithoutCastersGetsTheNullMatrix) {
  Matrix44 m = IdentityMatrix44();
  m.m[3][0] = 5.0f;
  for (uint32_t i = 0; i < 2; ++i) mapper_->SetSliceShadowMatrix(i, m);
  mapper_->SetActiveMask(0);
  const Matrix44 zero = mapper_->GetSliceShadowMatrix(0);
  // Slice 0 is exempt: it returns its stored matrix even with no active slice.
  EXPECT_EQ(zero.m[3][0], 5.0f);
  const Matrix44 one = mapper_->GetSliceShadowMatrix(1);
  const Matrix44 none = NullShadowMatrix();
  EXPECT_EQ(std::memcmp(&one, &none, sizeof(Matrix44)), 0);
  // The stored matrix was never overwritten; the null one is substituted on reading, so activating
  // slice 1 brings it back.
  mapper_->SetActiveMask(2);
  EXPECT_EQ(mapper_->GetSliceShadowMatrix(1).m[3][0], 5.0f);
}

TEST_F(CascadeShadowMapperTest, TheFitMarksTheSlicesThatTookCasters) {
  FourSlicesOn(2048, 512);
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(12, {});
  const float splits[4] = {15.0f, 30.0f, 60.0f, 100.0f};
  mapper_->SetSplits(4, splits);
  // Assigns into the mapper's existing view, so the cascade's pointer to it stays valid. It has to
  // come before the reset and the focus, which work from it.
  mapper_->View() = scene.view;
  ASSERT_TRUE(mapper_->ResetBounds());
  mapper_->SetPendingReceivers(scene.Receivers());
  mapper_->Focus();
  ASSERT_TRUE(mapper_->HasActiveSlices());
  ShadowCasterFunction collect =
      mapper_->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 100);
  ASSERT_NE(collect, nullptr);
  ShadowCasterFunction test = mapper_->GetCasterTest(EShadowLightKind::kDirectional);
  uint32_t union_ = 0;
  for (uint32_t c = 0; c < scene.view.casterCount; ++c) {
    // The test runs before the collector on the same caster and must predict its mask exactly.
    const uint32_t passing = test(*mapper_, scene.Casters()[c]);
    const uint32_t taken = collect(*mapper_, scene.Casters()[c]);
    EXPECT_EQ(passing, taken);
    union_ |= taken;
  }
  EXPECT_EQ(mapper_->CascadeState().GetCasterMask(), union_);
  mapper_->BuildProjection();
  // Building the projection turns the slices that took casters into the active set.
  EXPECT_EQ(mapper_->GetActiveSliceMask(), union_);
  // A point light is not this mapper's: no collector and no reset.
  EXPECT_EQ(mapper_->GetCasterCollector(EShadowLightKind::kPoint, nullptr, 100), nullptr);
  mapper_->View().SetPointLight({0, 10, 0, 1}, 100.0f);
  EXPECT_FALSE(mapper_->ResetBounds());
}

TEST_F(CascadeShadowMapperTest, WithoutAnyFocusTheCollectorBuildsTheProjectionAndIsNull) {
  const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(2, {});
  mapper_->View() = scene.view;
  ASSERT_TRUE(mapper_->ResetBounds());
  mapper_->Focus();  // no receivers
  EXPECT_FALSE(mapper_->HasActiveSlices());
  // Asking for the collector is what builds the projection here. Null tells the caller that there
  // is nothing to gather, and the active mask ends up empty.
  EXPECT_EQ(mapper_->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 100), nullptr);
  EXPECT_EQ(mapper_->GetActiveSliceMask(), 0u);
}

TEST_F(CascadeShadowMapperTest, BeginRenderRefusesWithoutADevice) {
  EXPECT_FALSE(mapper_->BeginRender(nullptr, 0));
  // A refused begin must not leave a slice marked as current.
  EXPECT_EQ(mapper_->GetCurrentSlice(), -1);
}

}  // namespace
}  // namespace obgl::testing
