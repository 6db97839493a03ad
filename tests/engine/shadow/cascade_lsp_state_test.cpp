// Cascaded light-space perspective focusing: each slice borrows its depth range, a slice
// without depth gets no focus, and the selection constants pick the slice by view depth.
#include "engine/shadow/cascade_lsp_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// Focuses a four-split cascade on one ground receiver and checks each slice against a single
// light-space state given the same depth range. The fixture links the cascade to a shared view and
// resets it; a test then picks the slice count, focuses, and where matrices are wanted offers
// casters before building them. Focusing changes the shared camera's depth range for a while, so
// the tests also check that it comes back. The remaining tests cover the selection constants, bad
// indices and missing links.
class CascadeLspStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Low enough that the ground is in view from 1 to 10 already.
    camera_.eye = {0.0f, 3.0f, -20.0f, 1.0f};
    camera_.target = {0.0f, 1.0f, 0.0f, 1.0f};
    view_ = fs::DirectionalView(camera_, {0.3f, -0.9f, 0.316f, 0.0f});
    // Focus receives a bare pointer, so the number of matrices travels in the view and must match
    // the size of receivers_.
    view_.receiverCount = 1;
    receivers_ = {fs::GroundReceiver(300.0f, -0.5f)};
    cascade_.SetLinks(&view_);
    // Each value is where a slice ends. Slice 0 starts at the camera's near plane, and slice i
    // above it starts at split i - 1.
    const float splits[4] = {10.0f, 30.0f, 60.0f, 100.0f};
    std::copy(std::begin(splits), std::end(splits), cascade_.splitDistances);
    ASSERT_TRUE(cascade_.ResetForFrame());
  }
  // A single state focused on the camera with the depth range [nearZ, farZ].
  S_LSP_SHADOW_STATE Standalone(float nearZ, float farZ) {
    // A copy, so the cascade's own view keeps its range. It is a member because the returned state
    // stays linked to it after this call. The next call overwrites it, so compare a result before
    // asking for another.
    single_view_ = view_;
    single_view_.camera.nearZ = nearZ;
    single_view_.camera.farZ = farZ;
    // Fresh defaults on each call, so nothing that an earlier focus wrote into the settings
    // carries over.
    single_settings_ = S_LSP_SHADOW_SETTING{};
    S_LSP_SHADOW_STATE state{};
    state.SetLinks(&single_view_, &single_settings_);
    EXPECT_TRUE(state.ResetForFrame());
    state.Focus(receivers_.data());
    return state;
  }

  fs::S_CAMERA_SETUP camera_;
  S_SHADOW_VIEW view_{};
  S_CASCADE_LSP_STATE cascade_{};
  std::vector<Matrix44> receivers_;
  S_SHADOW_VIEW single_view_{};
  S_LSP_SHADOW_SETTING single_settings_{};
};

// Compares both matrices in full but only two values of the receiver bounds. The slice number just
// labels a failure.
void ExpectSameFit(const S_LSP_SHADOW_STATE& a, const S_LSP_SHADOW_STATE& b, uint32_t slice) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(a.lightView.m[r][c], b.lightView.m[r][c]) << slice;
      EXPECT_FLOAT_EQ(a.shadowProjection.m[r][c], b.shadowProjection.m[r][c]) << slice;
    }
  }
  EXPECT_FLOAT_EQ(a.receiverBounds.min.x, b.receiverBounds.min.x) << slice;
  EXPECT_FLOAT_EQ(a.receiverBounds.max.z, b.receiverBounds.max.z) << slice;
}

TEST_F(CascadeLspStateTest, EachSliceBorrowsItsNearAndFarAndTheCamerasAreRestored) {
  cascade_.sliceCount = 4;
  cascade_.Focus(receivers_.data());
  // Focus never sees camera_, the setup the view was built from, so equality here shows that the
  // borrowed range was put back.
  EXPECT_EQ(view_.camera.nearZ, camera_.nearZ);
  EXPECT_EQ(view_.camera.farZ, camera_.farZ);
  // Makes sure the warped path is the one being compared; the uniform fallback has its own test.
  ASSERT_EQ(cascade_.settings.warpOn, 1);
  EXPECT_EQ(cascade_.sliceMask, 0xFu);
  const float ranges[4][2] = {
      {camera_.nearZ, 10.0f}, {10.0f, 30.0f}, {30.0f, 60.0f}, {60.0f, 100.0f}};
  for (uint32_t i = 0; i < 4; ++i) {
    ExpectSameFit(cascade_.slices[i], Standalone(ranges[i][0], ranges[i][1]), i);
  }
}

TEST_F(CascadeLspStateTest, OneSliceCoversTheCamerasNearToTheFirstSplitOnly) {
  cascade_.sliceCount = 1;
  cascade_.Focus(receivers_.data());
  EXPECT_EQ(cascade_.sliceMask, 1u);
  // The last slice is not stretched to the final split: with one slice the range ends at 10, not
  // at 100.
  ExpectSameFit(cascade_.slices[0], Standalone(camera_.nearZ, 10.0f), 0);
}

TEST_F(CascadeLspStateTest, ASliceWithoutDepthGetsItsLightViewButNoFocus) {
  cascade_.sliceCount = 3;
  cascade_.splitDistances[1] = 10.0f;  // slice 1 ends where it starts
  cascade_.Focus(receivers_.data());
  // Slice 1 runs from 10 to 10 and loses its bit. Slice 2 now runs from 10 to 60 and keeps its
  // own, so an empty slice does not end the loop.
  EXPECT_EQ(cascade_.sliceMask, 0b101u);
  EXPECT_EQ(cascade_.slices[1].focused, 0);
  // Its light view is the warp view, untranslated: its eye lies at the light-space origin.
  Vector4 eye = view_.camera.eye;
  TransformVector4(&eye, cascade_.slices[1].lightView, eye);
  EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
  EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
  EXPECT_NEAR(eye.z, 0.0f, 1e-4f);
}

TEST_F(CascadeLspStateTest, TheFallbackFocusesEverySliceUniformly) {
  // Must be set before Focus, which decides warpOn; a threshold of 0 makes it turn the warp off.
  cascade_.settings.warpThreshold = 0.0f;
  cascade_.sliceCount = 2;
  cascade_.Focus(receivers_.data());
  EXPECT_EQ(cascade_.settings.warpOn, 0);
  EXPECT_EQ(cascade_.sliceMask, 0b11u);
  // Slice 0 ends at 10 while slice 1 spans 10 to 30, so the nearer slice must have the shorter
  // receiver extent. Equal extents would mean that both were fitted to one common range.
  EXPECT_LT(cascade_.slices[0].receiverBounds.max.z - cascade_.slices[0].receiverBounds.min.z,
            cascade_.slices[1].receiverBounds.max.z - cascade_.slices[1].receiverBounds.min.z);
}

TEST_F(CascadeLspStateTest, TheSelectionConstantsGiveViewDepthLessTheFirstSplit) {
  for (uint32_t count : {1u, 4u}) {
    ASSERT_TRUE(cascade_.ResetForFrame());
    cascade_.sliceCount = count;
    cascade_.Focus(receivers_.data());
    const std::vector<Matrix44> casters = fs::CasterGrid({0.0f, 0.0f, 20.0f, 1.0f}, 9, 3.0f);
    std::vector<Vector4> buffer(4 * casters.size() * kCasterPointsPerCaster);
    for (uint32_t i = 0; i < count; ++i) {
      // Each slice writes to its own stretch of the buffer, 48 points per caster. The buffer dies
      // with the round, so storage is set again before any caster is offered.
      cascade_.slices[i].SetCasterStorage(buffer.data() + i * casters.size() * 48,
                                          static_cast<uint32_t>(casters.size()));
      float depth = 0.0f;
      for (const Matrix44& caster : casters) cascade_.slices[i].OfferCaster(caster, &depth);
    }
    Matrix44 matrices[4]{};
    float constants[kCascadeSelectParamCount]{};
    // Constants 4 to 6 are the later splits less the first: 30 - 10 = 20, 60 - 10 = 50 and 100 -
    // 10 = 90.
    cascade_.BuildShadowMatrices(matrices, constants);
    // The splits 1 to 3 are used whatever the slice count.
    EXPECT_FLOAT_EQ(constants[4], 20.0f) << count;
    EXPECT_FLOAT_EQ(constants[5], 50.0f) << count;
    EXPECT_FLOAT_EQ(constants[6], 90.0f) << count;
    EXPECT_EQ(constants[7], 0.0f) << count;

    // Maps clip space to texture space for row vectors: x from -1..1 to 0..1, y the same but
    // flipped, z unchanged. So x = -1 gives 0, and y = 1 gives 0.
    Matrix44 scaleBias{};
    scaleBias.m[0][0] = 0.5f;
    scaleBias.m[1][1] = -0.5f;
    scaleBias.m[2][2] = 1.0f;
    scaleBias.m[3][0] = 0.5f;
    scaleBias.m[3][1] = 0.5f;
    scaleBias.m[3][3] = 1.0f;
    const Matrix44 texture = MatrixProduct(matrices[0], scaleBias);
    for (const Vector4& p : {Vector4{1.0f, 0.0f, 12.0f, 1.0f}, Vector4{-3.0f, 2.0f, 25.0f, 1.0f}}) {
      Vector4 t{};
      TransformVector4(&t, texture, p);
      Vector4 viewPoint{};
      TransformVector4(&viewPoint, view_.camera.viewMatrix, p);
      const float relative =
          constants[0] * t.x + constants[1] * t.y + constants[2] * t.z + constants[3] * t.w;
      // The plane recovers view depth from slice 0's texture coordinates. The first point lies
      // about 32.1 deep, giving about 22.1, which is past constant 4 (20) but short of constant 5
      // (50), and so in slice 2.
      EXPECT_NEAR(relative, viewPoint.z - 10.0f, 1e-2f) << count;
    }
  }
}

TEST_F(CascadeLspStateTest, TheNoShadowMatrixGivesAZeroSelectionPlane) {
  // Sends every point to (0, 0, 0, 1), so no depth can be recovered from it.
  Matrix44 none{};
  none.m[3][3] = 1.0f;
  // Filled with ones so that the zeros below must have been written.
  float constants[kCascadeSelectParamCount]{1, 1, 1, 1, 1, 1, 1, 1};
  cascade_.GetCascadeSelectParam(constants, none);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(constants[i], 0.0f);
  EXPECT_FLOAT_EQ(constants[4], 20.0f);
}

TEST_F(CascadeLspStateTest, IndicesPastTheLastSliceAreRefused) {
  EXPECT_FLOAT_EQ(cascade_.GetSplitDistance(3), 100.0f);
  EXPECT_EQ(cascade_.GetSplitDistance(4), 0.0f);
  Matrix44 out{};
  // A marker: a refused index has to leave the output untouched.
  out.m[0][0] = 9.0f;
  cascade_.BuildCascadeMatrix(&out, 4);
  EXPECT_EQ(out.m[0][0], 9.0f);
}

TEST_F(CascadeLspStateTest, ResettingStopsAtASliceWithoutLinks) {
  // A nonzero mask shows whether the reset got as far as clearing it. The failed reset must leave
  // 5 in place.
  cascade_.sliceMask = 5;
  cascade_.slices[2].settings = nullptr;
  EXPECT_FALSE(cascade_.ResetForFrame());
  EXPECT_EQ(cascade_.sliceMask, 5u);
  // Linking again restores the settings pointer of slice 2 as well, so the next reset runs
  // through.
  cascade_.SetLinks(&view_);
  EXPECT_TRUE(cascade_.ResetForFrame());
  EXPECT_EQ(cascade_.sliceMask, 0u);
}

}  // namespace
}  // namespace obgl::testing
