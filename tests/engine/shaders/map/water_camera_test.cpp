// The reflection and refraction cameras of the water passes.
#include "engine/shaders/map/water_camera.h"

#include <gtest/gtest.h>

namespace obgl {
namespace {

CCamera WaterSourceCamera() {
  CCamera camera;
  camera.Setup({3, 10, 4, 1}, {0, 2, 0, 1}, {0, 1, 0, 0}, 0.3f, 1.0f, 0.5f, 200.0f, 1.5f, 0.0f);
  return camera;
}

void ExpectCameraPoint(const Vector4& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

void ExpectSameCameraMatrix(const Matrix44& a, const Matrix44& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
}

TEST(WaterCamera, TheReflectionMirrorsAboutTheWaterHeight) {
  const CCamera source = WaterSourceCamera();
  CCamera mirrored;
  MakeReflectionCameraY(mirrored, source, 1.0f, 1.2f);
  ExpectCameraPoint(mirrored.eye, 3, -8, 4);
  ExpectCameraPoint(mirrored.target, 0, 0, 0);
  EXPECT_FLOAT_EQ(mirrored.roll, -0.3f);
  EXPECT_FLOAT_EQ(mirrored.fovY, 1.2f);
  EXPECT_FLOAT_EQ(mirrored.nearZ, 0.5f);
  EXPECT_FLOAT_EQ(mirrored.farZ, 200.0f);
  EXPECT_FLOAT_EQ(mirrored.aspect, 1.5f);
  ExpectCameraPoint(mirrored.up, 0, 1, 0);
  // The general plane form about y = 1 gives the same camera, matrices and all.
  CCamera plane;
  MakeReflectionCamera(plane, source, Vector4{0, 1, 0, -1}, 1.2f);
  ExpectSameCameraMatrix(plane.viewProjectionMatrix, mirrored.viewProjectionMatrix);
  // A slanted plane through the origin: x = z mirrors (3, 10, 4) to (4, 10, 3).
  const float h = 0.70710677f;
  MakeReflectionCamera(plane, source, Vector4{h, 0, -h, 0}, 1.0f);
  ExpectCameraPoint(plane.eye, 4, 10, 3);
}

TEST(WaterCamera, TheRefractionStretchesDepthUnderTheSurface) {
  const CCamera source = WaterSourceCamera();
  CCamera stretched;
  MakeRefractionCameraY(stretched, source, 1.0f, 0.5f);
  ExpectCameraPoint(stretched.eye, 3, (10.0f - 1.0f) * 1.33299f + 1.0f, 4);
  ExpectCameraPoint(stretched.target, 0, (2.0f - 1.0f) * 1.33299f + 1.0f, 0);
  EXPECT_FLOAT_EQ(stretched.roll, 0.3f);
  EXPECT_FLOAT_EQ(stretched.fovY, 0.5f);
  // The plane form moves each point along the normal by its distance times n - 1.
  CCamera plane;
  MakeRefractionCamera(plane, source, Vector4{0, 1, 0, -1}, 0.5f);
  ExpectCameraPoint(plane.eye, 3, 10.0f + 9.0f * 0.33299005f, 4);
  EXPECT_FLOAT_EQ(plane.roll, 0.3f);
}

TEST(WaterCamera, Dot4TakesAllFourComponents) {
  EXPECT_FLOAT_EQ(Dot4(Vector4{1, 2, 3, 4}, Vector4{5, 6, 7, 8}), 70.0f);
}

}  // namespace
}  // namespace obgl
