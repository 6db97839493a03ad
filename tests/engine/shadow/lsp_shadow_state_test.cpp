// Light-space perspective focusing: the warp decision, n, the warp tangent cap, the receiver
// volume open towards the light, the caster tests and the caster buffer's capacity.
#include "engine/shadow/lsp_shadow_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

Vector4 LspTestUnit(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return {x / length, y / length, z / length, 0.0f};
}

// A camera looking level along +z from (0, 10, -20) over a wide ground, the light straight
// down (perpendicular to the view, so sin gamma is 1).
class LspShadowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_.eye = {0.0f, 10.0f, -20.0f, 1.0f};
    camera_.target = {0.0f, 10.0f, 0.0f, 1.0f};
    UseLight({0.0f, -1.0f, 0.0f, 0.0f});
  }
  void UseLight(const Vector4& direction) {
    view_ = fs::DirectionalView(camera_, direction);
    receivers_ = {fs::GroundReceiver(200.0f, -0.5f)};
    view_.receiverCount = 1;
    state_.SetLinks(&view_, &settings_);
    ASSERT_TRUE(state_.ResetForFrame());
  }
  fs::S_CAMERA_SETUP camera_;
  S_SHADOW_VIEW view_{};
  S_LSP_SHADOW_SETTING settings_{};
  S_LSP_SHADOW_STATE state_{};
  std::vector<Matrix44> receivers_;
};

TEST(LspShadowSettingTest, TheWarpIsUsedOnlyBelowTheThresholdOfAbsCosGamma) {
  struct Case {
    float c;
    uint8_t warpOn;
  };
  const Case cases[] = {{0.99f, 0}, {0.989f, 1}, {-0.99f, 0}, {-0.989f, 1}, {1.0f, 0}, {0.0f, 1}};
  for (const Case& test : cases) {
    S_LSP_SHADOW_SETTING settings{};
    settings.UpdateWarpFlags(test.c);
    EXPECT_EQ(settings.warpOn, test.warpOn) << test.c;
    EXPECT_EQ(settings.closedFormN, test.warpOn) << test.c;
    if (test.warpOn != 0) {
      EXPECT_FLOAT_EQ(settings.sinGamma, std::sqrt(1.0f - test.c * test.c)) << test.c;
    } else {
      EXPECT_EQ(settings.sinGamma, 0.0f) << "written only with the warp on";
    }
  }
}

TEST(LspShadowSettingTest, TheWarpDistanceHasAClosedFormAndADepthRangeForm) {
  S_LSP_SHADOW_SETTING settings{};
  settings.sinGamma = 1.0f;
  settings.closedFormN = 1;
  EXPECT_FLOAT_EQ(settings.GetWarpDistance(1.0f, 100.0f, 500.0f), 11.0f);
  settings.sinGamma = 0.5f;
  EXPECT_FLOAT_EQ(settings.GetWarpDistance(1.0f, 100.0f, 500.0f), 22.0f);
  settings.closedFormN = 0;
  EXPECT_FLOAT_EQ(settings.GetWarpDistance(1.0f, 100.0f, 40.0f), 21.0f);
  // A sine of zero (thresholds above 1 let the warp run along the light) is no divisor.
  settings.closedFormN = 1;
  settings.sinGamma = 0.0f;
  EXPECT_FLOAT_EQ(settings.GetWarpDistance(1.0f, 100.0f, 40.0f), 1.0f);
}

TEST(LspShadowStateConstantsTest, TheWarpCapIsTheTangentOfPiOverAHundredInFloat) {
  EXPECT_FLOAT_EQ(kWarpTangentCap, shadowvec::Tan(0.03141592815518379f));
  const Matrix44 fix = ShadowFixupMatrix();
  Vector4 p{0.25f, -0.5f, 0.75f, 1.0f};
  TransformVector4(&p, fix, p);
  EXPECT_FLOAT_EQ(p.x, -0.25f);
  EXPECT_FLOAT_EQ(p.y, 0.25f);  // z - 0.5
  EXPECT_FLOAT_EQ(p.z, 1.5f);   // 1 - y
  EXPECT_FLOAT_EQ(p.w, 1.0f);
}

TEST_F(LspShadowStateTest, FocusTakesTheOrthographicFallbackWhenLookingAlongTheLight) {
  // cos gamma = 0.995 between the view (+z) and the light.
  UseLight(LspTestUnit(0.0f, -std::sqrt(1.0f - 0.995f * 0.995f), 0.995f));
  EXPECT_TRUE(state_.Focus(receivers_.data()));
  EXPECT_EQ(settings_.warpOn, 0);
  // The light view looks along the light: its third column is L.
  const Vector4 light = view_.LightDirection();
  EXPECT_NEAR(state_.lightView.m[0][2], light.x, 1e-6f);
  EXPECT_NEAR(state_.lightView.m[1][2], light.y, 1e-6f);
  EXPECT_NEAR(state_.lightView.m[2][2], light.z, 1e-6f);
  EXPECT_EQ(state_.focused, 1);
}

TEST_F(LspShadowStateTest, AVerticalLightTakesPlusZAsItsUpHint) {
  UseLight({0.0f, -1.0f, 0.0f, 0.0f});
  settings_.warpThreshold = 0.0f;  // force the fallback
  EXPECT_TRUE(state_.Focus(receivers_.data()));
  // up hint (0, 0, 1): right = (0, 0, 1) x (0, -1, 0) = (1, 0, 0).
  EXPECT_NEAR(state_.lightView.m[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(state_.lightView.m[1][0], 0.0f, 1e-6f);
  EXPECT_NEAR(state_.lightView.m[2][0], 0.0f, 1e-6f);
}

TEST_F(LspShadowStateTest, TheWarpLightViewLooksAlongTheWarpAxisWithUpTowardsTheLight) {
  EXPECT_TRUE(state_.Focus(receivers_.data()));
  ASSERT_EQ(settings_.warpOn, 1);
  EXPECT_FLOAT_EQ(settings_.sinGamma, 1.0f);
  // Warp axis = view direction (+z), up = -L = +y.
  EXPECT_NEAR(state_.lightView.m[2][2], 1.0f, 1e-6f);
  EXPECT_NEAR(state_.lightView.m[1][1], 1.0f, 1e-6f);
  // Light-to-world inverts the untranslated light view: the eye maps back to the origin of
  // light space under the light view before translation.
  Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
  TransformVector4(&origin, state_.lightToWorld, origin);
  EXPECT_NEAR(origin.x, camera_.eye.x, 1e-4f);
  EXPECT_NEAR(origin.y, camera_.eye.y, 1e-4f);
  EXPECT_NEAR(origin.z, camera_.eye.z, 1e-4f);
  // The view copy's view matrix is now the camera frame's.
  EXPECT_NEAR(view_.camera.viewMatrix.m[2][2], 1.0f, 1e-6f);
}

TEST_F(LspShadowStateTest, TheClosedFormNPlacesTheWarpCentreElevenBehindTheNearestPoint) {
  // near 1, far 100, sin gamma 1: n = 1 + sqrt(100) = 11; the warp frustum's near is the
  // nearest frustum point's depth behind the centre.
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  EXPECT_FLOAT_EQ(state_.warpDistance, 11.0f);
  EXPECT_NEAR(state_.warpFrustum.nearZ, 11.0f, 1e-4f);
}

TEST_F(LspShadowStateTest, TheMinimumNOverridesASmallerComputedN) {
  state_.minimumN = 20.0f;
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  EXPECT_FLOAT_EQ(state_.warpDistance, 11.0f);
  EXPECT_NEAR(state_.warpFrustum.nearZ, 20.0f, 1e-4f);
}

TEST_F(LspShadowStateTest, TheWarpTangentIsCapped) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  // The camera frustum spans far more than 0.0314 of its depth along the light axis.
  EXPECT_FLOAT_EQ(state_.warpFrustum.tanY, kWarpTangentCap);
  EXPECT_GT(state_.warpFrustum.tanX, kWarpTangentCap);
}

TEST_F(LspShadowStateTest, NoVisibleReceiverLeavesTheFocusClearInEveryMode) {
  receivers_ = {fs::AxisBox({0.0f, 0.0f, -500.0f, 1.0f}, {5.0f, 1.0f, 5.0f, 0.0f})};  // behind
  for (uint8_t mode = 0; mode < 4; ++mode) {
    ASSERT_TRUE(state_.ResetForFrame());
    settings_.mode = mode;
    EXPECT_FALSE(state_.Focus(receivers_.data())) << int{mode};
    EXPECT_EQ(state_.focused, 0) << int{mode};
    EXPECT_TRUE(state_.receiverBounds.IsEmpty()) << int{mode};
  }
  view_.receiverCount = 0;
  ASSERT_TRUE(state_.ResetForFrame());
  settings_.mode = 0;
  EXPECT_FALSE(state_.Focus(receivers_.data()));
}

TEST_F(LspShadowStateTest, ReceiverBoundsLieInTheShadowMapAndTheirDepthIsNotClamped) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  const S_AABB& r = state_.receiverBounds;
  EXPECT_GE(r.min.x, -1.0f);
  EXPECT_LE(r.max.x, 1.0f);
  EXPECT_GE(r.min.y, -0.5f);
  EXPECT_LE(r.max.y, 0.5f);
  EXPECT_EQ(state_.receiverVolume.planeMask, kOpenTowardsLightPlaneMask);
  EXPECT_EQ(state_.receiverVolume.cornerMask, 0x33u);

  // By hand: a box beyond the map in every axis keeps its depth range.
  S_FRUSTUM_PARAM frustum{0.5f, 0.5f, 1.0f, 10.0f};
  Matrix44 perspective{};
  frustum.BuildPerspective(&perspective, 1.0f);
  state_.receiverBounds = S_AABB{{-3.0f, -3.0f, -3.0f, 1.0f}, {3.0f, 3.0f, 3.0f, 1.0f}};
  state_.ClipBoundsToUnitCube(perspective);
  EXPECT_FLOAT_EQ(state_.receiverBounds.min.x, -1.0f);
  EXPECT_FLOAT_EQ(state_.receiverBounds.max.x, 1.0f);
  EXPECT_FLOAT_EQ(state_.receiverBounds.min.y, -0.5f);
  EXPECT_FLOAT_EQ(state_.receiverBounds.max.y, 0.5f);
  EXPECT_FLOAT_EQ(state_.receiverBounds.min.z, -2.0f);  // 1 - 3
  EXPECT_FLOAT_EQ(state_.receiverBounds.max.z, 4.0f);   // 1 + 3
}

TEST_F(LspShadowStateTest, TheReceiverVolumeIsOpenTowardsTheLight) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  const Matrix44 high = fs::AxisBox({0.0f, 500.0f, 30.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 0.0f});
  const Matrix44 onGround = fs::AxisBox({0.0f, 1.0f, 30.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 0.0f});
  const Matrix44 underGround = fs::AxisBox({0.0f, -50.0f, 30.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 0.0f});
  S_POINT_LIST list{};
  S_AABB bounds{};
  EXPECT_TRUE(state_.ClipCasterBox(&list, &bounds, high));
  EXPECT_GT(list.count, 0u);
  bounds.SetEmpty();
  EXPECT_TRUE(state_.ClipCasterBox(&list, &bounds, onGround));
  bounds.SetEmpty();
  EXPECT_FALSE(state_.ClipCasterBox(&list, &bounds, underGround));
}

TEST_F(LspShadowStateTest, ACasterBeyondTheReceiversFarBoundIsRejected) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  // Open the volume downwards too, so that only the depth test can reject the box.
  state_.receiverVolume.SetPlaneMask(kOpenTowardsLightPlaneMask & ~(1u << 2));
  const Matrix44 underGround = fs::AxisBox({0.0f, -50.0f, 30.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 0.0f});
  S_POINT_LIST list{};
  S_AABB bounds{};
  EXPECT_FALSE(state_.ClipCasterBox(&list, &bounds, underGround));
  EXPECT_GT(list.count, 0u);
  EXPECT_GE(bounds.min.z, state_.receiverBounds.max.z);
}

TEST_F(LspShadowStateTest, WeightedCastersSumTheirPointsWeights) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  const std::vector<Matrix44> casters = fs::CasterGrid({0.0f, 0.0f, 30.0f, 1.0f}, 9, 4.0f);
  std::vector<Vector4> buffer(casters.size() * kCasterPointsPerCaster);
  state_.SetCasterStorage(buffer.data(), static_cast<uint32_t>(casters.size()));
  float depth = -1.0f;
  for (const Matrix44& caster : casters) EXPECT_TRUE(state_.OfferCaster(caster, &depth));
  EXPECT_EQ(state_.hasCasters, 1);
  EXPECT_EQ(state_.casterCount, casters.size());
  double sx = 0.0, sw = 0.0;
  for (uint32_t i = 0; i < state_.casterPointCount; ++i) {
    const Vector4& p = buffer[i];
    sx += p.x / (p.z * p.z);
    sw += 1.0 / (p.z * p.z);
  }
  EXPECT_NEAR(state_.centreSums[0], sx, 1e-5 * sw);
  EXPECT_NEAR(state_.centreSums[3], sw, 1e-6 * sw);
  EXPECT_EQ(state_.centreSums[2], 0.0f);
  EXPECT_EQ(state_.centreSums[3], state_.centreSums[4]);
  EXPECT_LE(state_.casterBounds.min.z, depth);
}

TEST_F(LspShadowStateTest, CastersBeyondTheBuffersCapacityAreRefusedAndCounted) {
  const std::vector<Matrix44> casters = fs::CasterGrid({0.0f, 0.0f, 40.0f, 1.0f}, 101, 1.5f);
  // Exactly the room for 100 casters: a write past it is caught by the address sanitizer.
  std::vector<Vector4> buffer(100 * kCasterPointsPerCaster);
  for (bool weighted : {false, true}) {
    ASSERT_TRUE(state_.ResetForFrame());
    ASSERT_TRUE(state_.Focus(receivers_.data()));
    state_.SetCasterStorage(buffer.data(), 100);
    uint32_t accepted = 0;
    float depth = 0.0f;
    for (const Matrix44& caster : casters) {
      const bool added =
          weighted ? state_.AddWeightedCaster(caster, &depth) : state_.AddCaster(caster, &depth);
      accepted += added ? 1u : 0u;
    }
    EXPECT_EQ(accepted, 100u);
    EXPECT_EQ(state_.casterCount, 100u);
    EXPECT_EQ(state_.refusedCasters, 1u);
    EXPECT_LE(state_.casterPointCount, buffer.size());
  }
}

TEST_F(LspShadowStateTest, WithoutPointStorageEveryCasterIsRefused) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  state_.SetCasterStorage(nullptr, 100);
  float depth = 0.0f;
  const Matrix44 caster = fs::AxisBox({0.0f, 1.0f, 30.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_FALSE(state_.AddCaster(caster, &depth));
  EXPECT_EQ(state_.refusedCasters, 1u);
  EXPECT_EQ(state_.hasCasters, 0);
}

TEST_F(LspShadowStateTest, TheFallbackTestsCastersByTheirLightSpaceBounds) {
  settings_.warpThreshold = 0.0f;
  receivers_ = {fs::AxisBox({0.0f, -0.5f, 20.0f, 1.0f}, {10.0f, 0.5f, 10.0f, 0.0f})};
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  ASSERT_EQ(settings_.warpOn, 0);
  struct Case {
    Vector4 centre;
    bool accepted;
  };
  const Case cases[] = {
      {{0.0f, 2.0f, 20.0f, 1.0f}, true},     // over the visible receiver
      {{100.0f, 2.0f, 20.0f, 1.0f}, false},  // off to the side in light x
      {{0.0f, 2.0f, 200.0f, 1.0f}, false},   // off in light y
      {{0.0f, -30.0f, 20.0f, 1.0f}, false},  // below the receivers, beyond their far bound
  };
  for (const Case& test : cases) {
    S_AABB bounds{};
    const Matrix44 caster = fs::AxisBox(test.centre, {1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(state_.TestCasterBox(&bounds, caster), test.accepted) << test.centre.x;
  }
  float depth = 0.0f;
  settings_.wholeFrustum = 1;
  EXPECT_TRUE(state_.OfferCaster(fs::AxisBox(cases[0].centre, {1.0f, 1.0f, 1.0f, 0.0f}), &depth));
  EXPECT_EQ(state_.hasCasters, 1);
  EXPECT_FLOAT_EQ(state_.nearestCasterDepth, depth);
}

TEST_F(LspShadowStateTest, TheWholeFrustumFallbackBoundsTheCameraFrustum) {
  settings_.warpThreshold = 0.0f;
  settings_.wholeFrustum = 1;
  view_.receiverCount = 0;
  EXPECT_TRUE(state_.Focus(receivers_.data()));
  EXPECT_EQ(state_.focused, 1);
  // Light straight down, camera level: the far plane's corners reach about 100 tan(fov/2)
  // aspect to either side.
  const float halfWidth = 100.0f * std::tan(camera_.fovY * 0.5f) * camera_.aspect;
  EXPECT_NEAR(state_.receiverBounds.max.x - state_.receiverBounds.min.x, 2.0f * halfWidth, 1e-2f);
}

TEST_F(LspShadowStateTest, TheFittedModeFitsTheWarpToTheVisibleReceivers) {
  receivers_ = {fs::AxisBox({0.0f, -0.5f, 30.0f, 1.0f}, {3.0f, 0.5f, 3.0f, 0.0f})};
  settings_.mode = static_cast<uint8_t>(ELspMode::kWeighted);
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  const float wholeTanX = state_.warpFrustum.tanX;
  ASSERT_TRUE(state_.ResetForFrame());
  settings_.mode = static_cast<uint8_t>(ELspMode::kWeightedFitted);
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  EXPECT_LT(state_.warpFrustum.tanX, wholeTanX);
}

TEST_F(LspShadowStateTest, MaskedModesAlsoBoundTheReceiversInLightSpace) {
  settings_.mode = static_cast<uint8_t>(ELspMode::kMasked);
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  EXPECT_FALSE(state_.receiverLightBounds.IsEmpty());
  // The ground lies about 10.5 below the eye along the light axis (light space y is up).
  EXPECT_LT(state_.receiverLightBounds.min.y, -9.0f);
}

TEST_F(LspShadowStateTest, AReceiverBoxAddsItsPartInFrontOfTheWarpPlane) {
  ASSERT_TRUE(state_.Focus(receivers_.data()));
  const Matrix44 ahead = fs::AxisBox({0.0f, -0.5f, 50.0f, 1.0f}, {4.0f, 0.5f, 4.0f, 0.0f});
  const Matrix44 behind = fs::AxisBox({0.0f, -0.5f, -80.0f, 1.0f}, {4.0f, 0.5f, 4.0f, 0.0f});
  Matrix44 perspective{};
  state_.warpFrustum.BuildPerspective(&perspective, 1.0f);
  const Matrix44 w = MatrixProduct(state_.lightView, perspective);
  S_AABB bounds{};
  S_AABB cameraBounds{};
  EXPECT_TRUE(state_.AddReceiverBox(&bounds, &cameraBounds, ahead, w));
  EXPECT_FALSE(bounds.IsEmpty());
  // In front of the camera its clip-space depth lies in [0, 1].
  EXPECT_GT(cameraBounds.min.z, 0.0f);
  EXPECT_LT(cameraBounds.max.z, 1.0f);
  S_AABB none{};
  S_AABB noneCamera{};
  EXPECT_FALSE(state_.AddReceiverBox(&none, &noneCamera, behind, w));
  EXPECT_TRUE(none.IsEmpty());
  // A box reaching from behind the camera to far ahead adds only its part in front.
  const Matrix44 across = fs::AxisBox({0.0f, -0.5f, 10.0f, 1.0f}, {4.0f, 0.5f, 50.0f, 0.0f});
  S_AABB part{};
  S_AABB partCamera{};
  EXPECT_TRUE(state_.AddReceiverBox(&part, &partCamera, across, w));
  EXPECT_FALSE(part.IsEmpty());
  EXPECT_GT(partCamera.min.z, 0.0f);
}

TEST(InvertRigidViewTest, InvertsALookAt) {
  Matrix44 view{};
  BuildLookAtDirection(&view, LspTestUnit(0.3f, -0.8f, 0.5f), {0.0f, 1.0f, 0.0f, 0.0f},
                       {4.0f, 5.0f, -6.0f, 1.0f});
  Matrix44 inverse{};
  InvertRigidView(&inverse, view);
  const Matrix44 product = MatrixProduct(view, inverse);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace obgl::testing
