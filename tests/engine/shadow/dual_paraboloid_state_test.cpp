// The dual-paraboloid fitting state of a point light: hemispheres from the visible receivers,
// casters per hemisphere, and the hemisphere matrices with the depth mapping.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/shadow/dual_paraboloid_state.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

using fixtures::shadow::AxisBox;

// A camera at (0, 5, -40) looking along +z at a point light at (0, 5, 0).
S_SHADOW_VIEW ParaboloidTestView(float range) {
  fixtures::shadow::S_CAMERA_SETUP camera;
  camera.eye = {0.0f, 5.0f, -40.0f, 1.0f};
  camera.target = {0.0f, 5.0f, 0.0f, 1.0f};
  // The eye sits at z = -40, so the far plane lies at z = 160. The receiver boxes built below span
  // z from -14 to 35 and so all lie ahead of the eye and before that plane.
  camera.farZ = 200.0f;
  return fixtures::shadow::PointView(camera, {0.0f, 5.0f, 0.0f, 1.0f}, range);
}

TEST(DualParaboloidState, ConstructionAndResetForAPointLight) {
  S_DUAL_PARABOLOID_STATE state;
  EXPECT_EQ(state.minimumNear, 0.001f);
  EXPECT_EQ(state.boundsMin.x, kEmptyBoxMin);
  EXPECT_EQ(state.boundsMax.z, kEmptyBoxMax);
  // Nearest distances start at FLT_MAX and farthest ones at 0, so a min and a max with the first
  // caster's distances yield exactly that caster's values.
  EXPECT_EQ(state.frontNearest, FLT_MAX);
  EXPECT_EQ(state.backFarthest, 0.0f);
  EXPECT_EQ(state.lightPosition.w, 1.0f);

  // Every field set here differs from its reset value, so a reset that skipped one of them would
  // show up below.
  state.hemisphereMask = 3;
  state.casterMask = 1;
  state.frontRadius = 4.0f;
  state.frontNearest = 2.0f;
  state.minimumNear = 0.5f;
  state.lightPosition = {1.0f, 2.0f, 3.0f, 1.0f};
  S_SHADOW_VIEW directional = ParaboloidTestView(10.0f);
  directional.SetDirectionalLight({0.0f, -1.0f, 0.0f, 0.0f});
  // A directional light is refused with false and the old values stay, here the mask 3. A caller
  // that ignored the result would go on with the previous frame's hemispheres.
  EXPECT_FALSE(state.ResetForPointLight(directional));
  EXPECT_EQ(state.hemisphereMask, 3u);

  EXPECT_TRUE(state.ResetForPointLight(ParaboloidTestView(10.0f)));
  EXPECT_EQ(state.hemisphereMask, 0u);
  EXPECT_EQ(state.casterMask, 0u);
  EXPECT_EQ(state.frontRadius, 0.0f);
  EXPECT_EQ(state.frontNearest, FLT_MAX);
  EXPECT_EQ(state.boundsMin.x, kEmptyBoxMin);
  EXPECT_EQ(state.minimumNear, 0.5f);  // kept
  // The view's light is at x = 0, so an x still at 1 shows that the reset does not take over the
  // light's position. FocusDualParaboloid does that, which is why it has to run before casters are
  // collected.
  EXPECT_EQ(state.lightPosition.x, 1.0f);
}

TEST(DualParaboloidState, ReceiversChooseTheHemispheres) {
  struct Case {
    // With a half depth of 4 the boxes span z 6 to 14, -14 to -6 and -4 to 4 relative to the
    // light. The sign of z decides the hemisphere, and a span with both signs needs both.
    float centreZ;
    uint32_t mask;
    const char* what;
  };
  const Case cases[] = {
      {10.0f, kFrontHemisphereBit, "only in front of the light"},
      {-10.0f, kBackHemisphereBit, "only behind it"},
      {0.0f, kFrontHemisphereBit | kBackHemisphereBit, "straddling it"},
  };
  for (const Case& c : cases) {
    S_SHADOW_VIEW view = ParaboloidTestView(100.0f);
    view.receiverCount = 1;
    // The second vector holds half extents. The range of 100 is far larger than the box's farthest
    // corner, so no clamping disturbs the expected values.
    const Matrix44 boxes[1] = {AxisBox({0.0f, 0.0f, c.centreZ, 1.0f}, {3.0f, 0.5f, 4.0f, 0.0f})};
    S_DUAL_PARABOLOID_STATE state;
    state.FocusDualParaboloid(view, boxes);
    EXPECT_EQ(state.hemisphereMask, c.mask) << c.what;
    EXPECT_EQ(state.lightPosition.y, 5.0f);
    // Bounds relative to the light: the box's y runs from -0.5 to 0.5, 5 below the light.
    EXPECT_NEAR(state.boundsMax.y, -4.5f, 1e-4f) << c.what;
    if ((c.mask & kFrontHemisphereBit) != 0) {
      const float z = state.boundsMax.z;
      // The front radius reaches the farthest corner in front of the light: 3 in x, |-0.5 - 5| =
      // 5.5 in y and the largest z. For z = 14 that is sqrt(235.25), about 15.34; for the
      // straddling box z is 4 and the radius about 7.43.
      EXPECT_NEAR(state.frontRadius, std::sqrt(3.0f * 3.0f + 5.5f * 5.5f + z * z), 1e-3f);
    } else {
      // A hemisphere without receivers keeps radius 0, so no caster can be nearer than its radius
      // and none is accepted for it.
      EXPECT_EQ(state.frontRadius, 0.0f);
    }
  }
}

TEST(DualParaboloidState, TheLightRangeClampsTheBoundsAndTheRadii) {
  S_SHADOW_VIEW view = ParaboloidTestView(6.0f);
  view.receiverCount = 1;
  // The box spans x -30 to 30 and z 5 to 35. It starts inside the range of 6 and leaves it in both
  // axes, so the clamp has something to cut while the front hemisphere is still needed.
  const Matrix44 boxes[1] = {AxisBox({0.0f, 0.0f, 20.0f, 1.0f}, {30.0f, 0.5f, 15.0f, 0.0f})};
  S_DUAL_PARABOLOID_STATE state;
  state.FocusDualParaboloid(view, boxes);
  EXPECT_EQ(state.hemisphereMask, kFrontHemisphereBit);
  EXPECT_EQ(state.boundsMax.z, 6.0f);
  EXPECT_EQ(state.boundsMin.x, -6.0f);
  // Clamping the bounds alone would not be enough: their corner at (6, -5.5, 6) is still
  // sqrt(102.25), about 10.1, from the light. The radius is therefore limited to the range a
  // second time.
  EXPECT_EQ(state.frontRadius, 6.0f);
}

TEST(DualParaboloidState, NoReceiverNeedsNoHemisphere) {
  const S_SHADOW_VIEW view = ParaboloidTestView(8.0f);  // receiver count 0
  S_DUAL_PARABOLOID_STATE state;
  // With a receiver count of 0 the array is not needed, so a null pointer is a valid argument
  // here.
  state.FocusDualParaboloid(view, nullptr);
  EXPECT_EQ(state.hemisphereMask, 0u);
  // An empty box clamped to the range stays inverted: its minimum is +8 and its maximum -8. These
  // values mark the absence of receivers and must not be read as a real extent.
  EXPECT_EQ(state.boundsMin.x, 8.0f);
  EXPECT_EQ(state.boundsMin.z, 8.0f);
  EXPECT_EQ(state.boundsMax.x, -8.0f);
  EXPECT_EQ(state.frontRadius, 0.0f);
  EXPECT_EQ(state.backRadius, 0.0f);
}

TEST(DualParaboloidState, TheHemisphereCasterTest) {
  S_DUAL_PARABOLOID_STATE state;
  // The two radii differ so that a test against the wrong hemisphere's radius gives a different
  // answer, as for the box that lies within 10 but not within 5.
  state.frontRadius = 10.0f;
  state.backRadius = 5.0f;
  struct Case {
    // The extents are relative to the light and already in the hemisphere's own direction, so z is
    // positive in front of either hemisphere. The mirroring for the back one happens before this
    // test.
    float box[6];  // x0, x1, y0, y1, z0, z1
    int hemisphere;
    bool accepted;
    // An axis whose interval contains 0 adds nothing to the nearest distance, and each axis adds
    // its larger absolute end to the farthest. The box x 3 to 4, y 0 to 2, z 1 to 2 gives sqrt(10)
    // and sqrt(24).
    float nearest;
    float farthest;
    const char* what;
  };
  // Both limits are strict. A box ending exactly at z = 0 counts as behind, and one whose nearest
  // distance equals the radius is out: x 6, y 8, z 0 gives sqrt(36 + 64) = 10. The box starting at
  // (4, 4, 1) is inside radius 5 on each axis, so only its combined distance sqrt(33), about 5.74,
  // rejects it.
  const Case cases[] = {
      {{-1, 1, -1, 1, -2, 3}, 0, true, 0.0f, std::sqrt(11.0f), "straddles the axis, starts behind"},
      {{3, 4, 0, 2, 1, 2},
       0,
       true,
       std::sqrt(9.0f + 0.0f + 1.0f),
       std::sqrt(16.0f + 4.0f + 4.0f),
       "off the axis"},
      {{-1, 1, -1, 1, -3, 0}, 0, false, 0, 0, "wholly behind"},
      {{10, 11, -1, 1, 1, 2}, 0, false, 0, 0, "beyond the radius in x"},
      {{-1, 1, -12, -10, 1, 2}, 0, false, 0, 0, "beyond the radius in -y"},
      {{-1, 1, -1, 1, 10, 12}, 0, false, 0, 0, "beyond the radius in z"},
      {{6, 7, 8, 9, 0, 1}, 0, false, 0, 0, "nearest distance equal to the radius"},
      {{-1, 1, -1, 1, 1, 2}, 1, true, 1.0f, std::sqrt(6.0f), "the back hemisphere's radius 5"},
      {{4, 5, 4, 5, 1, 2}, 1, false, 0, 0, "within 10 but not within 5"},
      {{-1, 1, -1, 1, 1, 2}, 2, false, 0, 0, "no such hemisphere"},
  };
  for (const Case& c : cases) {
    // A distance is never negative, so -1 surviving the call would reveal an output that was not
    // written.
    float nearest = -1.0f;
    float farthest = -1.0f;
    const bool accepted =
        state.TestHemisphereCaster(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5],
                                   c.hemisphere, &nearest, &farthest);
    EXPECT_EQ(accepted, c.accepted) << c.what;
    // The distances are compared for accepted boxes only; after a false result their content is
    // not part of the contract.
    if (c.accepted) {
      EXPECT_FLOAT_EQ(nearest, c.nearest) << c.what;
      EXPECT_FLOAT_EQ(farthest, c.farthest) << c.what;
    }
  }
  EXPECT_EQ(state.casterMask, 0u);  // the test form changes nothing
}

TEST(DualParaboloidState, CollectingCastersPerHemisphere) {
  S_DUAL_PARABOLOID_STATE state;
  // The collecting functions take world-space boxes and subtract this position, so it and the
  // radii have to be set first. Focus normally does both; here they are set by hand.
  state.lightPosition = {0.0f, 5.0f, 0.0f, 1.0f};
  state.frontRadius = 20.0f;
  state.backRadius = 20.0f;
  // In front: z 4 to 6 relative to the light; behind: z -9 to -7.
  const Matrix44 front = AxisBox({0.0f, 5.0f, 5.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  const Matrix44 back = AxisBox({0.0f, 5.0f, -8.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  // TestCaster answers with the same mask as CollectCaster but records nothing, so it can be asked
  // any number of times without changing the fitted range.
  EXPECT_EQ(state.TestCaster(front), kFrontHemisphereBit);
  EXPECT_EQ(state.TestCaster(back), kBackHemisphereBit);
  EXPECT_EQ(state.casterMask, 0u);

  float distances[2] = {-1.0f, -1.0f};
  EXPECT_EQ(state.CollectCaster(front, distances), kFrontHemisphereBit);
  EXPECT_FLOAT_EQ(distances[0], 4.0f);
  // Only the slots of accepting hemispheres are written. The box in front leaves the back slot at
  // its old value, so the returned mask has to be consulted before a distance is read.
  EXPECT_EQ(distances[1], -1.0f);
  float distance = -1.0f;
  EXPECT_TRUE(state.CollectCasterInHemisphere(back, &distance, 1));
  EXPECT_FLOAT_EQ(distance, 7.0f);  // the back hemisphere mirrors z
  // The box lies behind the light, so the front hemisphere rejects it, and the index -1 names no
  // hemisphere. Neither call may alter the mask or the distances checked next.
  EXPECT_FALSE(state.CollectCasterInHemisphere(back, &distance, 0));
  EXPECT_FALSE(state.CollectCasterInHemisphere(back, &distance, -1));
  EXPECT_EQ(state.casterMask, kFrontHemisphereBit | kBackHemisphereBit);
  EXPECT_FLOAT_EQ(state.frontNearest, 4.0f);
  // The front box reaches 1 in x, 1 in y and 6 in z, and its farthest corner, not its centre, sets
  // the far end of the depth range.
  EXPECT_FLOAT_EQ(state.frontFarthest, std::sqrt(1.0f + 1.0f + 36.0f));
  EXPECT_FLOAT_EQ(state.backNearest, 7.0f);
  EXPECT_FLOAT_EQ(state.backFarthest, std::sqrt(1.0f + 1.0f + 81.0f));
}

TEST(DualParaboloidState, WithoutCastersTheMatricesAreNotWritten) {
  const S_DUAL_PARABOLOID_STATE state;
  // The identity matrices serve as markers: a hemisphere without a caster leaves its output alone,
  // so the caller's initial values survive.
  Matrix44 views[2] = {IdentityMatrix44(), IdentityMatrix44()};
  Matrix44 viewProjections[2] = {IdentityMatrix44(), IdentityMatrix44()};
  float range[2] = {};
  Matrix44 first{};
  S_DUAL_PARABOLOID_LIGHT light;
  state.BuildDualParaboloidMatrices(views, viewProjections, range, &first, &light);
  // Without casters the nearest distance is still FLT_MAX and the farthest is 0 + 1, so near
  // exceeds far. A caller must look at casterMask before using this range.
  EXPECT_EQ(range[0], FLT_MAX);
  EXPECT_EQ(range[1], 1.0f);
  for (int h = 0; h < 2; ++h) {
    EXPECT_EQ(views[h].m[2][2], 1.0f);
    EXPECT_EQ(viewProjections[h].m[3][3], 1.0f);
  }
  EXPECT_EQ(first.m[0][0], 1.0f);  // the copy of the untouched first view-projection
  // Even this inverted range has a non-zero width of 1 - FLT_MAX, so a linear mapping over it
  // divides by no zero and gives finite numbers.
  EXPECT_TRUE(std::isfinite(light.depthScale));
  EXPECT_TRUE(std::isfinite(light.depthOffset));
}

TEST(DualParaboloidState, TheHemisphereMatricesAndTheDepthMapping) {
  S_DUAL_PARABOLOID_STATE state;
  state.lightPosition = {1.0f, 2.0f, 3.0f, 1.0f};
  state.frontRadius = 20.0f;
  state.frontNearest = 0.0f;  // a caster touching the light
  state.frontFarthest = 9.0f;
  state.backRadius = 5.0f;
  state.backNearest = 2.0f;
  state.backFarthest = 30.0f;  // beyond its radius: the radius counts
  // Only the front bit is set, so only the first view and view-projection are written, although
  // the distances of both hemispheres enter the range.
  state.casterMask = kFrontHemisphereBit;
  Matrix44 views[2] = {IdentityMatrix44(), IdentityMatrix44()};
  Matrix44 viewProjections[2] = {IdentityMatrix44(), IdentityMatrix44()};
  float range[2] = {};
  Matrix44 first{};
  S_DUAL_PARABOLOID_LIGHT light;
  state.BuildDualParaboloidMatrices(views, viewProjections, range, &first, &light);
  EXPECT_EQ(range[0], 0.001f);  // raised to the minimum near
  // Had the back distance not been limited by its radius of 5, the far end would be 31 and the
  // depth precision would be spread over empty space.
  EXPECT_EQ(range[1], 10.0f);   // max(min(9, 20), min(30, 5)) + 1

  // The front view looks down -z from the light.
  Vector4 p{};
  // The point is (0, 0, 4) relative to the light, straight ahead in the front hemisphere, so its
  // view z is -4.
  TransformVector4(&p, views[0], {1.0f, 2.0f, 7.0f, 1.0f});
  EXPECT_FLOAT_EQ(p.z, -4.0f);
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_NEAR(viewProjections[0].m[0][0], 2.4142135f, 1e-6f);
  EXPECT_EQ(viewProjections[0].m[2][3], 1.0f);  // -1 through the mirrored z
  EXPECT_EQ(views[1].m[2][2], 1.0f);            // the back hemisphere had no caster
  EXPECT_EQ(first.m[0][0], viewProjections[0].m[0][0]);

  EXPECT_EQ(light.position.z, 3.0f);
  // The mapping is linear, depth = distance * scale + offset, taking near to 0 and far to 1. For
  // 0.001 to 10 the scale is 1 / 9.999, about 0.10001, and the offset about -0.0001.
  EXPECT_NEAR(0.001f * light.depthScale + light.depthOffset, 0.0f, 1e-6f);
  EXPECT_NEAR(10.0f * light.depthScale + light.depthOffset, 1.0f, 1e-6f);
}

TEST(DualParaboloidState, AFrameOfARandomPointLightScene) {
  fixtures::shadow::S_SHADOW_SCENE scene =
      fixtures::shadow::MakeRandomScene(5, {EShadowLightKind::kPoint, 2, 30});
  S_DUAL_PARABOLOID_STATE state;
  // This is the order a frame needs: reset, focus on the receivers, collect the casters, build the
  // matrices. Each step reads what the one before it left in the state.
  ASSERT_TRUE(state.ResetForPointLight(scene.view));
  state.FocusDualParaboloid(scene.view, scene.Receivers());
  uint32_t accepted = 0;
  for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
    for (int h = 0; h < 2; ++h) {
      // Casters are offered only to hemispheres that receivers made necessary, which is what keeps
      // casterMask a subset of hemisphereMask.
      if ((state.hemisphereMask >> h) & 1u) {
        float distance = 0.0f;
        if (state.CollectCasterInHemisphere(scene.Casters()[i], &distance, h)) ++accepted;
      }
    }
  }
  Matrix44 views[2]{};
  Matrix44 viewProjections[2]{};
  float range[2] = {};
  Matrix44 first{};
  S_DUAL_PARABOLOID_LIGHT light;
  state.BuildDualParaboloidMatrices(views, viewProjections, range, &first, &light);
  EXPECT_EQ(state.casterMask & ~state.hemisphereMask, 0u);
  // The checks below hold only with a caster; without one the range would be FLT_MAX to 1 and its
  // order reversed.
  ASSERT_GT(accepted, 0u);
  EXPECT_GE(range[0], 0.001f);
  // The 1 added to the farthest distance keeps far above near even for a caster of almost no
  // depth, and so keeps the scale positive.
  EXPECT_GT(range[1], range[0]);
  EXPECT_GT(light.depthScale, 0.0f);
}

}  // namespace
}  // namespace obgl::testing
