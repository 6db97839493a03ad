// D3DX matrix, quaternion and plane helpers against values worked out by hand.
#include "platform/gfx9/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace gfx9 {
namespace {

D3DXMATRIX Rows(std::initializer_list<float> values) {
  D3DXMATRIX m;
  int i = 0;
  for (float v : values) m.m[i / 4][i % 4] = v, ++i;
  return m;
}

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
  }
}

TEST(D3DXMathTest, InverseTimesMatrixIsIdentity) {
  D3DXMATRIX rotation;
  const D3DXVECTOR3 axis{1.0f, 2.0f, -0.5f};
  D3DXMatrixRotationAxis(&rotation, &axis, 0.7f);
  rotation.m[3][0] = 12.0f, rotation.m[3][1] = -3.0f, rotation.m[3][2] = 100.0f;
  const D3DXMATRIX cases[] = {
      Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
      Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0.5f, 0, 10, -20, 30, 1}),
      Rows({1, 2, 3, 4, 0, 1, 4, 2, 5, 6, 0, 1, 1, 0, 2, 3}),
      Rows({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}),
      // A perspective projection (right-handed, near 1, far 1000).
      Rows({1.2f, 0, 0, 0, 0, 1.8f, 0, 0, 0, 0, -1.001f, -1, 0, 0, -1.001f, 0}),
      rotation,
  };
  const D3DXMATRIX identity = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  for (const D3DXMATRIX& m : cases) {
    D3DXMATRIX inverse, product;
    float det = 0.0f;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    EXPECT_NE(det, 0.0f);
    D3DXMatrixMultiply(&product, &inverse, &m);
    ExpectMatrixNear(product, identity, 1e-5f);
    D3DXMatrixMultiply(&product, &m, &inverse);
    ExpectMatrixNear(product, identity, 1e-5f);
  }
}

TEST(D3DXMathTest, SingularMatrixHasNoInverse) {
  const D3DXMATRIX singular = Rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 0, 1});
  D3DXMATRIX out = Rows({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  float det = 1.0f;
  EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
  EXPECT_EQ(det, 0.0f);
  EXPECT_EQ(out.m[0][0], 7.0f);
}

TEST(D3DXMathTest, MultiplyAppliesTheLeftMatrixFirst) {
  const D3DXMATRIX scale = Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
  const D3DXMATRIX move = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1});
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, &scale, &move);  // scale, then move: the point (1,0,0) goes to 7
  EXPECT_FLOAT_EQ(m.m[3][0], 5.0f);
  EXPECT_FLOAT_EQ(1 * m.m[0][0] + m.m[3][0], 7.0f);
  D3DXMatrixMultiply(&m, &move, &scale);  // move, then scale: (1,0,0) goes to 12
  EXPECT_FLOAT_EQ(1 * m.m[0][0] + m.m[3][0], 12.0f);
}

TEST(D3DXMathTest, LookAtRightHandedMatchesHandComputedAxes) {
  // Eye on +z looking at the origin: the view is a pure translation by -5 along z.
  D3DXVECTOR3 eye{0, 0, 5}, at{0, 0, 0}, up{0, 1, 0};
  D3DXMATRIX view;
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  ExpectMatrixNear(view, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}), 1e-6f);
  // Eye at (10, 0, 0) looking at the origin: z axis (1,0,0), x axis up x z = (0,0,-1),
  // y axis z x x = (0,1,0); translation (-(x.eye), -(y.eye), -(z.eye)) = (0, 0, -10).
  eye = {10, 0, 0};
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  ExpectMatrixNear(view, Rows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -10, 1}), 1e-6f);
  // A point in front of the camera ends on the negative z axis of view space.
  const D3DXVECTOR3 p{0, 0, 0};
  const float z = p.x * view.m[0][2] + p.y * view.m[1][2] + p.z * view.m[2][2] + view.m[3][2];
  EXPECT_FLOAT_EQ(z, -10.0f);
}

TEST(D3DXMathTest, RotationAxisTurnsYTowardZAboutX) {
  D3DXMATRIX m;
  const D3DXVECTOR3 axis{2, 0, 0};
  D3DXMatrixRotationAxis(&m, &axis, std::numbers::pi_v<float> / 2);
  ExpectMatrixNear(m, Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}), 1e-6f);
}

TEST(D3DXMathTest, QuaternionOfRotationMatrixMatchesHandValues) {
  struct Case {
    D3DXVECTOR3 axis;
    float angle;
  };
  for (const Case& c : {Case{{0, 0, 1}, 1.0f}, Case{{1, 0, 0}, 3.0f}, Case{{0, 1, 0}, -2.5f},
                        Case{{1, 1, 1}, 2.9f}, Case{{0, 0, 1}, 0.0f}}) {
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &c.axis, c.angle);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &m);
    const float length = std::sqrt(c.axis.x * c.axis.x + c.axis.y * c.axis.y + c.axis.z * c.axis.z);
    const float s = std::sin(c.angle / 2) / length;
    // q and -q name the same rotation; compare with the sign of w made positive.
    float want[4] = {c.axis.x * s, c.axis.y * s, c.axis.z * s, std::cos(c.angle / 2)};
    float got[4] = {q.x, q.y, q.z, q.w};
    const float sign = (got[3] < 0) == (want[3] < 0) ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i] * sign, want[i], 1e-5f) << i;
  }
  // Row 0 of the rotation is (1 - 2y^2 - 2z^2, 2xy + 2wz, 2xz - 2wy): for 90 degrees about z
  // that is (0, 1, 0), so w = z = sqrt(1/2).
  const D3DXMATRIX quarter = Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  D3DXQUATERNION q;
  D3DXQuaternionRotationMatrix(&q, &quarter);
  EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST(D3DXMathTest, PlaneFromPointsFollowsTheWinding) {
  const D3DXVECTOR3 a{0, 2, 0}, b{1, 2, 0}, c{0, 2, 1};
  D3DXPLANE plane;
  D3DXPlaneFromPoints(&plane, &a, &b, &c);  // (b - a) x (c - a) = (1,0,0) x (0,0,1) = (0,-1,0)
  EXPECT_FLOAT_EQ(plane.a, 0.0f);
  EXPECT_FLOAT_EQ(plane.b, -1.0f);
  EXPECT_FLOAT_EQ(plane.c, 0.0f);
  EXPECT_FLOAT_EQ(plane.d, 2.0f);
}

}  // namespace
}  // namespace gfx9
