// Plane extraction, point test and corners of the view frustum.
#include "engine/geometry/view_frustum.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// The plane triples of the eight corners: (near-or-far slot, side, top-or-bottom).
constexpr int kFrustumCornerPlanes[8][3] = {
    {4, 0, 3}, {4, 1, 3}, {5, 1, 3}, {5, 0, 3}, {4, 0, 2}, {4, 1, 2}, {5, 1, 2}, {5, 0, 2},
};

Vector4 FrustumColumn(const Matrix44& m, int k) {
  return {m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]};
}

// The plane over the length of its normal; a plane without a normal (from a singular
// matrix) is left as it is rather than filled with infinities.
Vector4 FrustumPlaneNormalized(const Vector4& plane) {
  const float length = geom::Length3(plane);
  return length == 0.0f ? plane : geom::Divide(plane, length);
}

}  // namespace

Vector4 NormalizePlane(const Vector4& plane) { return FrustumPlaneNormalized(plane); }

bool IsInFrontOfPlane(const Vector4& plane, const Vector4& point) {
  return geom::Dot4(plane, point) > 0.0f;
}

void S_VIEW_FRUSTUM::SetFromViewProjection(const Matrix44& m, bool farFirst, uint32_t flags) {
  ExtractPlanes(m, farFirst, flags);
  UpdateSignBits();
}

void S_VIEW_FRUSTUM::SetFromViewProjectionAutoOrder(const Matrix44& m, uint32_t flags) {
  // Far first when depth grows along the view direction, the direction of the cross product
  // of the matrix's x and y columns.
  const Vector4 u = geom::Normalize3(geom::Vec3(m.m[0][0], m.m[1][0], m.m[2][0]));
  const Vector4 t = geom::Normalize3(geom::Vec3(m.m[0][1], m.m[1][1], m.m[2][1]));
  const Vector4 k = geom::Cross3(u, t);
  const float test = std::fabs(k.x) > 0.001f ? m.m[0][2] * k.x : m.m[1][2] * k.y;
  SetFromViewProjection(m, test >= 0.0f, flags);
}

void S_VIEW_FRUSTUM::ExtractPlanes(const Matrix44& m, bool farFirst, uint32_t flags) {
  const Vector4 c0 = FrustumColumn(m, 0), c1 = FrustumColumn(m, 1);
  const Vector4 c2 = FrustumColumn(m, 2), c3 = FrustumColumn(m, 3);
  const Vector4 farPlane = geom::Sub(c2, c3);
  const Vector4 nearPlane = (flags & kFrustumNearAtZero) != 0
                                ? geom::Scale(c2, -1.0f)
                                : geom::Scale(geom::Add(c3, c2), -1.0f);
  planes[0] = geom::Scale(geom::Add(c3, c0), -1.0f);
  planes[1] = geom::Sub(c0, c3);
  planes[2] = geom::Scale(geom::Add(c3, c1), -1.0f);
  planes[3] = geom::Sub(c1, c3);
  planes[4] = farFirst ? farPlane : nearPlane;
  planes[5] = farFirst ? nearPlane : farPlane;
  for (Vector4& plane : planes) plane = FrustumPlaneNormalized(plane);
}

void S_VIEW_FRUSTUM::UpdateSignBits() {
  for (int j = 0; j < 6; ++j) {
    signs[j][0] = planes[j].x < 0.0f ? 1 : 0;
    signs[j][1] = planes[j].y < 0.0f ? 1 : 0;
    signs[j][2] = planes[j].z < 0.0f ? 1 : 0;
  }
}

bool S_VIEW_FRUSTUM::ContainsPoint(const Vector4& p) const {
  return std::all_of(std::begin(planes), std::end(planes),
                     [&p](const Vector4& plane) { return geom::PlaneValue(plane, p) <= 0.0f; });
}

void S_VIEW_FRUSTUM::GetCorners(Vector4 out[8]) const {
  for (int i = 0; i < 8; ++i) {
    gfx9::D3DXMATRIX n{};
    gfx9::D3DXMatrixIdentity(&n);
    Vector4 rhs{0.0f, 0.0f, 0.0f, 1.0f};
    for (int c = 0; c < 3; ++c) {
      const Vector4& plane = planes[kFrustumCornerPlanes[i][c]];
      n.m[0][c] = plane.x;
      n.m[1][c] = plane.y;
      n.m[2][c] = plane.z;
      geom::Component(rhs, c) = -plane.w;
    }
    gfx9::D3DXMATRIX inverse{};
    // Planes that do not meet in one point have no corner; the origin stands in.
    if (gfx9::D3DXMatrixInverse(&inverse, nullptr, &n) == nullptr) {
      out[i] = {0.0f, 0.0f, 0.0f, 1.0f};
      continue;
    }
    out[i] = RowTimes(rhs, inverse);
  }
}

void S_VIEW_FRUSTUM::GetCornerBounds(S_SHAPE_AABB* box, Vector4* corners) const {
  Vector4 points[8];
  GetCorners(points);
  S_SHAPE_AABB bounds{geom::AsDirection(points[0]), geom::AsDirection(points[0])};
  for (const Vector4& p : points) {
    for (int k = 0; k < 3; ++k) {
      geom::Component(bounds.max, k) =
          std::max(geom::Component(bounds.max, k), geom::Component(p, k));
      geom::Component(bounds.min, k) =
          std::min(geom::Component(bounds.min, k), geom::Component(p, k));
    }
  }
  bounds.SeparateEqualSides();
  *box = bounds;
  if (corners != nullptr) std::copy(std::begin(points), std::end(points), corners);
}

}  // namespace obgl
