// The shadow view record: the light description's layout by kind, the job copy, and the
// camera's frame and frustum volume the fits start from.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/shadow/shadow_view.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

// Copies the bytes out because an offset into a byte array need not be aligned for a float.
float ViewTestFloatAt(const uint8_t* bytes, size_t offset) {
  float v = 0.0f;
  std::memcpy(&v, bytes + offset, sizeof(v));
  return v;
}

TEST(ShadowView, TheLightDescriptionIsNinetySixBytesLaidOutByKind) {
  // Six rows of 16 bytes, so float k of row r is at byte 16r + 4k: byte 60 is the w of row 3.
  static_assert(sizeof(S_SHADOW_VIEW::lightDescription) == 96);
  static_assert(offsetof(S_SHADOW_VIEW, lightDescription) % 16 == 0);

  // The w of 5 is passed on purpose, to show that the builder replaces it.
  const auto directional = fixtures::shadow::DirectionalLightDescription({0.0f, -1.0f, 0.0f, 5.0f});
  EXPECT_EQ(ViewTestFloatAt(directional.data(), 4), -1.0f);
  EXPECT_EQ(ViewTestFloatAt(directional.data(), 12), 0.0f);  // a direction: w 0

  const auto point = fixtures::shadow::PointLightDescription({1.0f, 2.0f, 3.0f, 0.0f}, 4.0f);
  EXPECT_EQ(ViewTestFloatAt(point.data(), 8), 3.0f);
  EXPECT_EQ(ViewTestFloatAt(point.data(), 12), 1.0f);  // a position: w 1
  // The range of 4 is stored squared, which gives 16.
  EXPECT_EQ(ViewTestFloatAt(point.data(), 60), 16.0f);

  const auto spot = fixtures::shadow::SpotLightDescription({1.0f, 2.0f, 3.0f, 0.0f},
                                                           {0.0f, 0.0f, 1.0f, 1.0f}, 5.0f, 0.5f);
  EXPECT_EQ(ViewTestFloatAt(spot.data(), 12), 1.0f);
  EXPECT_EQ(ViewTestFloatAt(spot.data(), 24), 1.0f);
  EXPECT_EQ(ViewTestFloatAt(spot.data(), 28), 0.0f);
  // A spot light keeps its squared range at byte 76, the w of row 4, where a point light has it at
  // byte 60. SquaredRange therefore has to choose its offset by kind.
  EXPECT_EQ(ViewTestFloatAt(spot.data(), 76), 25.0f);
  EXPECT_EQ(ViewTestFloatAt(spot.data(), 88), 0.5f);
}

TEST(ShadowView, ReadersFollowTheKind) {
  S_SHADOW_VIEW view;
  // The setters take the range already squared: 9 comes back as 9, while the description builders
  // square what they are given.
  view.SetSpotLight({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f}, 9.0f, 0.25f);
  EXPECT_EQ(view.lightKind, EShadowLightKind::kSpot);
  EXPECT_EQ(view.LightPosition().y, 2.0f);
  EXPECT_EQ(view.SpotDirection().y, -1.0f);
  EXPECT_EQ(view.SquaredRange(), 9.0f);
  EXPECT_EQ(view.SpotConeHalfAngle(), 0.25f);
  // The same view is used again, so anything left over from the spot light, such as its 0.25 half
  // angle, would show below.
  view.SetPointLight({0.0f, 0.0f, 0.0f, 1.0f}, 49.0f);
  EXPECT_EQ(view.SquaredRange(), 49.0f);
  EXPECT_EQ(view.SpotConeHalfAngle(), 0.0f);  // the rest of the description is cleared
  view.SetDirectionalLight({0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(view.SquaredRange(), 0.0f);
  // Reads and writes past the description do nothing.
  view.WriteFloat(94, 7.0f);
  // A float at 94 would take bytes 94 to 97 and the description ends at 95, so the read gives 0.
  EXPECT_EQ(view.ReadFloat(94), 0.0f);
  // A vector at 88 would need bytes 88 to 103, so it runs past the end even though its first two
  // floats would fit.
  EXPECT_EQ(view.ReadVector(88).x, 0.0f);
}

TEST(ShadowView, AJobCarriesTheBytesItsKindUses) {
  struct Case {
    EShadowLightKind kind;
    uint32_t bytes;
  };
  const Case cases[] = {
      {EShadowLightKind::kDirectional, 32},
      {EShadowLightKind::kPoint, 64},
      {EShadowLightKind::kSpot, 96},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LightDescriptionBytes(c.kind), c.bytes);
    S_SHADOW_VIEW source;
    source.lightKind = c.kind;
    // A byte pattern other than zero tells the carried bytes from those that stay 0 in the job.
    std::memset(source.lightDescription, 0x3F, sizeof(source.lightDescription));
    S_SHADOW_VIEW job;
    ASSERT_TRUE(job.CopyForJob(source));
    for (uint32_t i = 0; i < kLightDescriptionSize; ++i) {
      const bool carried = i < c.bytes;
      // The copy sets these w values itself, so the pattern doesn't survive there: bytes 12 to 15
      // for a position, 28 to 31 for a spot's direction. A directional light isn't skipped, since
      // its w is carried over as it stands.
      const bool fixedW = (c.kind != EShadowLightKind::kDirectional && i >= 12 && i < 16) ||
                          (c.kind == EShadowLightKind::kSpot && i >= 28 && i < 32);
      if (fixedW) continue;
      EXPECT_EQ(job.lightDescription[i], carried ? 0x3F : 0) << "byte " << i;
    }
  }
  EXPECT_EQ(LightDescriptionBytes(EShadowLightKind::kNone), 0u);
}

TEST(ShadowView, TheJobCopyFixesTheWOfPointsAndDirections) {
  S_SHADOW_VIEW source = fixtures::shadow::SpotView({}, {1.0f, 2.0f, 3.0f, 1.0f},
                                                    {0.0f, -1.0f, 0.0f, 0.0f}, 10.0f, 0.4f);
  // The wrong w values go in after the view is built, so that only CopyForJob can put them right.
  source.camera.eye.w = 0.0f;
  source.camera.target.w = 3.0f;
  source.WriteVector(kLightPositionOffset, {1.0f, 2.0f, 3.0f, 0.5f});
  source.WriteVector(kSpotDirectionOffset, {0.0f, -1.0f, 0.0f, 0.5f});
  source.receiverCount = 2;
  source.casterCount = 7;
  source.sortFlag = 1;
  S_SHADOW_VIEW job;
  ASSERT_TRUE(job.CopyForJob(source));
  EXPECT_EQ(job.camera.eye.w, 1.0f);
  EXPECT_EQ(job.camera.target.w, 1.0f);
  EXPECT_EQ(job.LightPosition().w, 1.0f);
  EXPECT_EQ(job.SpotDirection().w, 0.0f);
  EXPECT_EQ(job.SpotConeHalfAngle(), 0.4f);
  EXPECT_EQ(job.receiverCount, 2u);
  EXPECT_EQ(job.casterCount, 7u);
  EXPECT_EQ(job.sortFlag, 1);

  // A copy onto itself applies the same fixes.
  ASSERT_TRUE(source.CopyForJob(source));
  // Source and destination are one object here, so the copy must correct w in place without losing
  // the rest: the range of 10 is still there as 100.
  EXPECT_EQ(source.LightPosition().w, 1.0f);
  EXPECT_EQ(source.SquaredRange(), 100.0f);
}

TEST(ShadowView, AJobOfNoKnownKindIsRefusedAndCopiesNothing) {
  S_SHADOW_VIEW source;
  source.lightKind = static_cast<EShadowLightKind>(7);
  source.receiverCount = 3;
  S_SHADOW_VIEW job;
  // A marker: it would turn into 3 if the counts were copied before the kind was checked.
  job.receiverCount = 9;
  EXPECT_FALSE(job.CopyForJob(source));
  EXPECT_EQ(job.receiverCount, 9u);
  // kNone is a named kind but carries no light bytes, so it is refused like an unknown one.
  source.lightKind = EShadowLightKind::kNone;
  EXPECT_FALSE(job.CopyForJob(source));
}

TEST(ShadowView, TheCameraVolumeIsTheClosedViewFrustum) {
  fixtures::shadow::S_CAMERA_SETUP setup;
  setup.eye = {0.0f, 0.0f, 0.0f, 1.0f};
  setup.target = {0.0f, 0.0f, 10.0f, 1.0f};
  // A quarter turn, so the half height equals the depth (tan 45 degrees is 1), and the aspect of 2
  // makes the half width twice that.
  setup.fovY = 1.5707964f;
  setup.aspect = 2.0f;
  setup.nearZ = 1.0f;
  setup.farZ = 10.0f;
  const S_CAMERA camera = fixtures::shadow::MakeCamera(setup);
  S_BASIS basis;
  BuildCameraBasis(&basis, camera);
  EXPECT_NEAR(basis.forward.z, 1.0f, 1e-6f);
  // Looking along +z with right on +x makes the camera's frame left-handed when y is up.
  EXPECT_NEAR(basis.right.x, 1.0f, 1e-6f);
  S_CONVEX_VOLUME volume;
  // Starts with five planes set, so the 63 below shows that the build sets the mask for all six
  // itself.
  volume.SetPlaneMask(31);
  BuildCameraVolume(&volume, camera);
  // One bit for each part of a closed frustum: 6 planes give 63, 8 corners 255 and 12 edges 4095.
  EXPECT_EQ(volume.planeMask, 63u);
  EXPECT_EQ(volume.cornerMask, 255u);
  EXPECT_EQ(volume.edgeMask, 4095u);
  // Corner 7: far, right, up: (2 . 10, 10, 10).
  EXPECT_NEAR(volume.corners[7].x, 20.0f, 1e-4f);
  EXPECT_NEAR(volume.corners[7].y, 10.0f, 1e-4f);
  // Corner 0 is on the near plane. With the eye at the origin and the view along z, its z is nearZ
  // itself.
  EXPECT_NEAR(volume.corners[0].z, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace obgl::testing
