// The light-space perspective shadow's final matrix: no casters, the weighted centring kept
// only when it shrinks the footprint, the masked modes' restored bounds, and the orthographic
// fallback's overlap, collapse and texel snapping.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/shadow/lsp_shadow_state.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// The elements run from 7 to 22, values a shadow matrix would hardly hold, so an output that was
// left alone can be told from one that was written.
Matrix44 MarkedMatrix() {
  Matrix44 m{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = 7.0f + static_cast<float>(r * 4 + c);
  }
  return m;
}

void ExpectSameMatrix(const Matrix44& a, const Matrix44& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(a.m[r][c], b.m[r][c]) << r << "," << c;
  }
}

// p x m divided by w.
Vector4 LspMatrixTestProject(const Matrix44& m, const Vector4& p) {
  Vector4 out{};
  TransformVector4(&out, m, p);
  // The division makes the result comparable with map coordinates. It needs a w other than 0,
  // which in the perspective cases means a point off the plane of the warp centre.
  return {out.x / out.w, out.y / out.w, out.z / out.w, 1.0f};
}

// Whether v is a whole number of texels, allowing for the rounding of the remainder.
bool IsWholeTexels(float v, float texel) {
  // A value just below a multiple leaves a remainder close to the texel, not close to 0: with a
  // texel of 0.05, 0.1499999 leaves 0.0499999. Both ends therefore count as whole.
  const float r = std::fabs(FloatMod(v, texel));
  return r < 1e-4f || std::fabs(r - texel) < 1e-4f;
}

// The state works through the addresses of view_ and settings_, so a test can change a setting
// after SetUp and the next Focus or build sees it.
class LspShadowMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::S_CAMERA_SETUP camera;
    camera.eye = {0.0f, 10.0f, -20.0f, 1.0f};
    camera.target = {0.0f, 10.0f, 0.0f, 1.0f};
    // The light direction has unit length (0.64 + 0.36 = 1) and makes a cosine of 0.6 with the
    // level view, below the warp threshold of 0.99, so Focus chooses the warp unless a test
    // changes the threshold.
    view_ = fs::DirectionalView(camera, {0.0f, -0.8f, 0.6f, 0.0f});
    view_.receiverCount = 1;
    receivers_ = {fs::GroundReceiver(200.0f, -0.5f)};
    state_.SetLinks(&view_, &settings_);
    ASSERT_TRUE(state_.ResetForFrame());
  }
  // Focus, then every caster of a grid in front of the camera.
  void FocusWithCasters() {
    // Focus has to come first, since casters are tested against the receiver volume and bounds
    // that it sets up.
    ASSERT_TRUE(state_.Focus(receivers_.data()));
    casters_ = fs::CasterGrid({0.0f, 0.0f, 30.0f, 1.0f}, 16, 3.0f);
    // The buffer gets its full size before its address is handed over; growing it later could move
    // it and leave the state with a stale pointer. The capacity passed along counts casters, not
    // points.
    buffer_.assign(casters_.size() * kCasterPointsPerCaster, Vector4{});
    state_.SetCasterStorage(buffer_.data(), static_cast<uint32_t>(casters_.size()));
    float depth = 0.0f;
    for (const Matrix44& caster : casters_) state_.OfferCaster(caster, &depth);
    ASSERT_EQ(state_.hasCasters, 1);
  }
  // A warp state by hand: identity light view, the frustum's perspective, the given points.
  void HandBuiltWarp(const std::vector<Vector4>& points) {
    // The members set here stand in for what Focus and OfferCaster would leave behind, which
    // allows exact caster points that no box would produce.
    settings_.warpOn = 1;
    state_.lightView = IdentityMatrix44();
    state_.warpFrustum = S_FRUSTUM_PARAM{0.5f, 0.5f, 1.0f, 200.0f};
    Matrix44 perspective{};
    state_.warpFrustum.BuildPerspective(&perspective, 1.0f);
    // The bounds below are taken after this product, in the projected space where footprints are
    // compared, while the stored points stay in light space.
    state_.shadowProjection = MatrixProduct(perspective, ShadowFixupMatrix());
    buffer_ = points;
    state_.casterPoints = buffer_.data();
    state_.casterPointCount = static_cast<uint32_t>(points.size());
    state_.casterBounds.AddProjectedPoints(buffer_.data(), state_.casterPointCount,
                                           state_.shadowProjection);
    for (const Vector4& p : points) {
      // The weight falls with the square of the depth, so near casters, which fill most of the
      // warped map, dominate the mean: a point at z = 2 weighs 0.25, one at z = 150 about 0.00004.
      const float w = 1.0f / (p.z * p.z);
      state_.centreSums[0] += p.x * w;
      state_.centreSums[1] += p.y * w;
      // The sum of weights is kept twice, in slots 3 and 4, and the weighted x and y in slots 0
      // and 1, matching what adding casters through the state produces.
      state_.centreSums[3] += w;
      state_.centreSums[4] += w;
    }
    state_.hasCasters = 1;
  }

  S_SHADOW_VIEW view_{};
  S_LSP_SHADOW_SETTING settings_{};
  S_LSP_SHADOW_STATE state_{};
  std::vector<Matrix44> receivers_;
  std::vector<Matrix44> casters_;
  std::vector<Vector4> buffer_;
};

TEST_F(LspShadowMatrixTest, WithoutCastersTheMatrixIsTheCameraViewWithM33TwiceFar) {
  for (uint8_t warp : {uint8_t{1}, uint8_t{0}}) {
    ASSERT_TRUE(state_.ResetForFrame());
    // The cosine is 0.6, so a threshold of 0.99 selects the warp and 0 forces the fallback. Both
    // paths must give the same result without casters.
    settings_.warpThreshold = warp != 0 ? 0.99f : 0.0f;
    ASSERT_TRUE(state_.Focus(receivers_.data()));
    const S_AABB boundsBefore = state_.casterBounds;
    Matrix44 out = MarkedMatrix();
    state_.BuildShadowMatrix(&out);
    Matrix44 expected = view_.camera.viewMatrix;
    // The view matrix leaves w at 1; this element raises it to 2 * farZ. After the division a
    // point at the far plane has depth 0.5.
    expected.m[3][3] = 2.0f * view_.camera.farZ;
    ExpectSameMatrix(out, expected);
    EXPECT_TRUE(state_.casterBounds.IsEmpty());
    EXPECT_EQ(boundsBefore.min.x, state_.casterBounds.min.x);
  }
}

TEST_F(LspShadowMatrixTest, TheWeightedCentringIsKeptWhenItShrinksTheFootprint) {
  // Near points off to the side dominate the weights; centring on them shrinks the x spread.
  HandBuiltWarp({{1.0f, 0.2f, 2.0f, 1.0f},
                 {1.5f, -0.3f, 3.0f, 1.0f},
                 {0.5f, 0.1f, 150.0f, 1.0f},
                 {2.0f, -0.2f, 120.0f, 1.0f}});
  // The weights 0.25 and 0.111 of the two near points outweigh the far ones, giving a mean of
  // about 1.154. Before centring x / z spans about 0.003 to 0.5, afterwards about -0.077 to 0.115,
  // so the centred fit is the smaller one.
  const float meanX = state_.centreSums[0] / state_.centreSums[3];
  const S_AABB before = state_.casterBounds;
  Matrix44 out = MarkedMatrix();
  state_.BuildShadowMatrix(&out);
  // The light view started as the identity, so its translation is exactly the negated mean.
  EXPECT_NEAR(state_.lightView.m[3][0], -meanX, 1e-5f);
  EXPECT_NE(state_.casterBounds.min.x, before.min.x);
  // Every caster point lands in the map: x, y in [-1, 1], depth in [0, 1].
  for (const Vector4& p : buffer_) {
    // The light view was the identity when the points were stored, so they are also world
    // positions and can go through the complete matrix, which includes the centring.
    const Vector4 q = LspMatrixTestProject(out, p);
    EXPECT_GE(q.x, -1.0001f);
    EXPECT_LE(q.x, 1.0001f);
    EXPECT_GE(q.y, -1.0001f);
    EXPECT_LE(q.y, 1.0001f);
    EXPECT_GE(q.z, -1e-4f);
    EXPECT_LE(q.z, 1.0001f);
  }
}

TEST_F(LspShadowMatrixTest, AnEqualFootprintKeepsTheUntranslatedView) {
  // Symmetric points: the weighted mean is 0, the centred box equals the bounds.
  HandBuiltWarp({{1.0f, 0.5f, 4.0f, 1.0f},
                 {-1.0f, -0.5f, 4.0f, 1.0f},
                 {1.0f, -0.5f, 8.0f, 1.0f},
                 {-1.0f, 0.5f, 8.0f, 1.0f}});
  const S_AABB before = state_.casterBounds;
  Matrix44 out = MarkedMatrix();
  state_.BuildShadowMatrix(&out);
  // At each depth the x and y values cancel, so centring moves nothing. A footprint of equal size
  // does not replace the existing fit; only a smaller one does.
  ExpectSameMatrix(state_.lightView, IdentityMatrix44());
  EXPECT_EQ(state_.casterBounds.min.x, before.min.x);
  EXPECT_EQ(state_.casterBounds.max.y, before.max.y);
}

TEST_F(LspShadowMatrixTest, ADegenerateCasterRangeLeavesTheOutputAsItWas) {
  // Zero width would mean a division by zero in the scale to the map. The build gives up without
  // writing, so the caller's matrix has to hold something usable beforehand.
  HandBuiltWarp({{1.0f, 0.5f, 4.0f, 1.0f}});  // one point: no width
  Matrix44 out = MarkedMatrix();
  state_.BuildShadowMatrix(&out);
  ExpectSameMatrix(out, MarkedMatrix());
}

TEST_F(LspShadowMatrixTest, TheWeightedModesFitTheCastersIntoTheMap) {
  for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
    ASSERT_TRUE(state_.ResetForFrame());
    // The mode has to be set before Focus, because the choice of what the warp is fitted to is
    // made there and not only in the build.
    settings_.mode = mode;
    FocusWithCasters();
    ASSERT_EQ(settings_.warpOn, 1);
    Matrix44 out = MarkedMatrix();
    state_.BuildShadowMatrix(&out);
    // The top corners of the middle caster land inside the map.
    Vector4 corners[8];
    GetBoxMatrixCorners(corners, casters_[5]);
    // The corners are in world space and the output maps world space straight to the map, so no
    // separate light view is applied.
    const Vector4 q = LspMatrixTestProject(out, corners[7]);
    EXPECT_GE(q.x, -1.0001f) << int{mode};
    EXPECT_LE(q.x, 1.0001f) << int{mode};
    EXPECT_GE(q.y, -1.0001f) << int{mode};
    EXPECT_LE(q.y, 1.0001f) << int{mode};
  }
}

TEST_F(LspShadowMatrixTest, TheMaskedModesRestoreTheCasterBoundsWhicheverFitWins) {
  for (uint8_t mode : {uint8_t{2}, uint8_t{3}}) {
    ASSERT_TRUE(state_.ResetForFrame());
    settings_.mode = mode;
    FocusWithCasters();
    // These modes try a second fit with other bounds in the same member. The copy taken here
    // proves that the bounds are put back whether or not that fit is kept.
    const S_AABB before = state_.casterBounds;
    Matrix44 out = MarkedMatrix();
    state_.BuildShadowMatrix(&out);
    // The comparison is exact since a restored copy has the same bits, which bounds computed anew
    // need not have.
    EXPECT_EQ(state_.casterBounds.min.x, before.min.x) << int{mode};
    EXPECT_EQ(state_.casterBounds.min.y, before.min.y) << int{mode};
    EXPECT_EQ(state_.casterBounds.min.z, before.min.z) << int{mode};
    EXPECT_EQ(state_.casterBounds.max.x, before.max.x) << int{mode};
    EXPECT_EQ(state_.casterBounds.max.y, before.max.y) << int{mode};
    EXPECT_EQ(state_.casterBounds.max.z, before.max.z) << int{mode};
    // A matrix was written, and it is finite.
    bool changed = false;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(std::isfinite(out.m[r][c]));
        changed = changed || out.m[r][c] != MarkedMatrix().m[r][c];
      }
    }
    EXPECT_TRUE(changed) << int{mode};
  }
}

TEST_F(LspShadowMatrixTest, TheFallbackFitsTheOverlapOfReceiversAndCasters) {
  // The flag is normally set by Focus; setting it directly leads the build into the orthographic
  // path without a focus step.
  settings_.warpOn = 0;
  state_.lightView = IdentityMatrix44();
  state_.receiverBounds = S_AABB{{0.0f, 0.0f, 0.0f, 1.0f}, {10.0f, 10.0f, 50.0f, 1.0f}};
  state_.casterBounds = S_AABB{{4.0f, -5.0f, 5.0f, 1.0f}, {20.0f, 6.0f, 60.0f, 1.0f}};
  state_.hasCasters = 1;
  // This depth of 3 lies in front of the overlap, yet depth 5 must still map to 0: the near end
  // comes from the overlapping bounds.
  state_.nearestCasterDepth = 3.0f;
  Matrix44 out = MarkedMatrix();
  state_.BuildShadowMatrix(&out);
  // Overlap x [4, 10], y [0, 6], depth [5, 50].
  const Vector4 low = LspMatrixTestProject(out, {4.0f, 0.0f, 5.0f, 1.0f});
  const Vector4 high = LspMatrixTestProject(out, {10.0f, 6.0f, 50.0f, 1.0f});
  // The x overlap has centre 7 and half width 3, so x = 4 gives (4 - 7) / 3 = -1, and the
  // mirroring turns it into 1.
  EXPECT_NEAR(low.x, 1.0f, 1e-5f);  // x is mirrored
  EXPECT_NEAR(high.x, -1.0f, 1e-5f);
  EXPECT_NEAR(low.y, -1.0f, 1e-5f);
  EXPECT_NEAR(high.y, 1.0f, 1e-5f);
  EXPECT_NEAR(low.z, 0.0f, 1e-5f);
  EXPECT_NEAR(high.z, 1.0f, 1e-5f);
  // The build consumes the nearest depth and sets it back to FLT_MAX, so a second build without
  // new casters would not find the old value.
  EXPECT_EQ(state_.nearestCasterDepth, FLT_MAX);
}

TEST_F(LspShadowMatrixTest, AFallbackCasterBesideTheReceiversCollapsesTheWidthAndWritesNothing) {
  settings_.warpOn = 0;
  state_.lightView = IdentityMatrix44();
  state_.receiverBounds = S_AABB{{0.0f, 0.0f, 0.0f, 1.0f}, {10.0f, 10.0f, 50.0f, 1.0f}};
  // The casters start at x = 20 and the receivers end at x = 10, so the overlap has a width of
  // -10. A scale from that would flip the map, so nothing is written.
  state_.casterBounds = S_AABB{{20.0f, 0.0f, 5.0f, 1.0f}, {30.0f, 6.0f, 60.0f, 1.0f}};
  state_.hasCasters = 1;
  Matrix44 out = MarkedMatrix();
  state_.BuildShadowMatrix(&out);
  ExpectSameMatrix(out, MarkedMatrix());
}

TEST_F(LspShadowMatrixTest, TheWholeFrustumFallbackSnapsToWholeTexels) {
  settings_.warpOn = 0;
  settings_.wholeFrustum = 1;
  Matrix44 rotated{};
  // The rotation and the odd translations make sure that the light view is not on a whole texel by
  // chance before the build.
  MatrixRotationY(&rotated, 0.3f);
  rotated.m[3][0] = 3.37f;
  rotated.m[3][1] = -1.91f;
  state_.lightView = rotated;
  state_.receiverBounds = S_AABB{{-12.3f, -7.1f, 0.0f, 1.0f}, {13.9f, 8.6f, 50.0f, 1.0f}};
  state_.casterBounds = S_AABB{{-1.0f, -1.0f, 5.0f, 1.0f}, {1.0f, 1.0f, 9.0f, 1.0f}};
  state_.hasCasters = 1;
  state_.nearestCasterDepth = 2.0f;
  const S_SHADOW_MAP_SIZE size{510, 254};
  Matrix44 out = MarkedMatrix();
  state_.BuildUniformShadowMatrix(&out, &size);
  // The texel is the receivers' width over the map width plus 2: 26.2 / 512, about 0.0512. The
  // caster bounds do not enter, because in this mode the extent follows the receivers alone.
  const float texelX = (13.9f + 12.3f) / 512.0f;
  const float texelY = (8.6f + 7.1f) / 256.0f;
  // Moving the view only in whole texels keeps shadow edges from shimmering as the camera moves.
  EXPECT_TRUE(IsWholeTexels(state_.lightView.m[3][0], texelX)) << state_.lightView.m[3][0];
  EXPECT_TRUE(IsWholeTexels(state_.lightView.m[3][1], texelY)) << state_.lightView.m[3][1];
}

TEST_F(LspShadowMatrixTest, WithoutAMapSizeTheFallbackDoesNotSnap) {
  settings_.warpOn = 0;
  settings_.wholeFrustum = 1;
  state_.lightView = IdentityMatrix44();
  state_.lightView.m[3][0] = 3.37f;
  state_.receiverBounds = S_AABB{{-12.0f, -7.0f, 0.0f, 1.0f}, {14.0f, 9.0f, 50.0f, 1.0f}};
  state_.hasCasters = 1;
  state_.nearestCasterDepth = 2.0f;
  Matrix44 out{};
  state_.BuildUniformShadowMatrix(&out, nullptr);
  // The centring still happens: (-12 + 14) / 2 = 1 is subtracted, leaving 2.37. Without a map size
  // there is no texel to round to, so the fraction stays.
  EXPECT_FLOAT_EQ(state_.lightView.m[3][0], 3.37f - 1.0f);  // centre x = 1
}

}  // namespace
}  // namespace obgl::testing
