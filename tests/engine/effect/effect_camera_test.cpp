// The effect camera: its far-divided projection, the refusal of descriptions without a
// projection, and the transform a duplicate moves it by.
#include "engine/effect/effect_camera.h"

#include <gtest/gtest.h>

#include <numbers>

namespace obgl {
namespace effect_camera_test {

// Runs the values through CCamera::Setup, so the view matrix is filled in as well, with the eye at
// z = 10 looking at the origin. The result is returned by value and does not depend on the local
// camera.
S_CAMERA Description(float nearZ, float farZ, float fov, float aspect) {
  CCamera camera;
  camera.Setup(Vector4{0, 0, 10, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, fov, nearZ,
               farZ, aspect, 0.0f);
  return camera;
}

TEST(EffectCamera, ProjectionIsThePerspectiveDividedByFar) {
  CEffectCameraOBGL camera;
  const S_CAMERA desc = Description(1.0f, 100.0f, std::numbers::pi_v<float> / 2, 1.0f);
  ASSERT_TRUE(camera.SetCamera(&desc));
  const Matrix44& p = camera.EffectProjection();
  // Half of the 90 degree field of view has a tangent of 1, so the scale is 1 before it is divided
  // by far: 1 / 100 = 0.01.
  EXPECT_NEAR(p.m[0][0], 0.01f, 1e-7f);
  EXPECT_NEAR(p.m[1][1], 0.01f, 1e-7f);
  // (far + near) / (near - far) is 101 / -99 = -1.0202, and a hundredth of that is expected.
  EXPECT_NEAR(p.m[2][2], -0.0102020f, 1e-7f);
  EXPECT_NEAR(p.m[2][3], -0.01f, 1e-7f);
  EXPECT_NEAR(p.m[3][2], -0.0202020f, 1e-7f);
  EXPECT_EQ(p.m[3][3], 0.0f);
  EXPECT_EQ(p.m[0][1], 0.0f);
  // The view-projection is view first; a point 50 in front of the eye has clip w 0.5.
  const Matrix44 expected = MatrixProduct(camera.viewMatrix, p);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_FLOAT_EQ(camera.EffectViewProjection().m[r][c], expected.m[r][c]);
  }
  const float w =
      -40.0f * camera.EffectViewProjection().m[2][3] + camera.EffectViewProjection().m[3][3];
  // With the eye at z = 10, the point at z = -40 is 50 away: 0.4 from the z term plus 0.1 from the
  // last row gives 50 / 100.
  EXPECT_NEAR(w, 0.5f, 1e-6f);
}

TEST(EffectCamera, ADescriptionWithoutAProjectionLeavesTheCameraAsItWas) {
  CEffectCameraOBGL camera;
  const S_CAMERA good = Description(1.0f, 100.0f, 1.0f, 1.5f);
  ASSERT_TRUE(camera.SetCamera(&good));
  const Matrix44 before = camera.EffectProjection();
  const Matrix44 view = camera.viewMatrix;
  // Each entry makes the projection impossible in its own way: no depth range, a half angle of 90
  // degrees, a half angle of zero, and a zero aspect.
  const S_CAMERA refused[] = {
      Description(5.0f, 5.0f, 1.0f, 1.0f),  // near = far
      Description(1.0f, 100.0f, std::numbers::pi_v<float>, 1.0f),
      Description(1.0f, 100.0f, 0.0f, 1.0f),
      Description(1.0f, 100.0f, 1.0f, 0.0f),
  };
  EXPECT_FALSE(camera.SetCamera(nullptr));
  for (const S_CAMERA& desc : refused) {
    S_CAMERA moved = desc;
    // The eye is moved so that a camera which copied part of the description before refusing it
    // would show it in its eye or view matrix.
    moved.eye = Vector4{3, 4, 5, 1};
    EXPECT_FALSE(camera.SetCamera(&moved));
    EXPECT_EQ(camera.farZ, 100.0f);
    EXPECT_EQ(camera.eye.x, 0.0f);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(camera.EffectProjection().m[r][c], before.m[r][c]);
        EXPECT_EQ(camera.viewMatrix.m[r][c], view.m[r][c]);
      }
    }
  }
}

TEST(EffectCamera, TransformMovesViewAndBothViewProjections) {
  CEffectCameraOBGL camera;
  const S_CAMERA desc = Description(1.0f, 100.0f, 1.0f, 1.0f);
  ASSERT_TRUE(camera.SetCamera(&desc));
  // The copy is moved and the original stays put, which gives the matrices to compare with.
  CEffectCameraOBGL copy(camera);
  Matrix44 m{};
  MatrixTranslation(&m, Vector4{2, 0, 0, 1});
  copy.Transform(m);
  // The translation stands on the left, so with row vectors a point is moved by 2 in x first and
  // viewed afterwards.
  const Matrix44 view = MatrixProduct(m, camera.viewMatrix);
  const Matrix44 vp = MatrixProduct(m, camera.viewProjectionMatrix);
  const Matrix44 evp = MatrixProduct(m, camera.EffectViewProjection());
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(copy.viewMatrix.m[r][c], view.m[r][c]);
      EXPECT_FLOAT_EQ(copy.viewProjectionMatrix.m[r][c], vp.m[r][c]);
      EXPECT_FLOAT_EQ(copy.EffectViewProjection().m[r][c], evp.m[r][c]);
      // The move happens on the world side, so the projection has to stay exactly equal.
      EXPECT_EQ(copy.EffectProjection().m[r][c], camera.EffectProjection().m[r][c]);
    }
  }
}

}  // namespace effect_camera_test
}  // namespace obgl
