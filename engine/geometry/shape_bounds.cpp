// Bounds, point containment and validity of the toolkit's shapes.
#include "engine/geometry/shape_bounds.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/shape_queries.h"

namespace obgl {

namespace {

// The box of the support points along +e_k and -e_k.
template <typename Shape>
S_SHAPE_AABB BoundsFromSupport(const Shape& shape) {
  // Only component k of each support point is read, so ties on the other axes cannot disturb the
  // box. For an axis-aligned S_SHAPE_OBB and e = (1, 0, 0), the y and z dot products are 0 and
  // SupportPoint takes the low side there, yet x is still the true maximum.
  S_SHAPE_AABB box;
  for (int k = 0; k < 3; ++k) {
    Vector4 e{};
    geom::Component(e, k) = 1.0f;
    geom::Component(box.max, k) = geom::Component(SupportPoint(shape, e), k);
    geom::Component(e, k) = -1.0f;
    geom::Component(box.min, k) = geom::Component(SupportPoint(shape, e), k);
  }
  return box;
}

}  // namespace

S_SHAPE_AABB ShapeBounds(const S_SHAPE_SPHERE& sphere) {
  const Vector4 r{sphere.radius, sphere.radius, sphere.radius, 0.0f};
  // max comes first in S_SHAPE_AABB, so the sum precedes the difference. AsDirection clears w,
  // whatever the centre carries there.
  return {geom::AsDirection(geom::Add(sphere.centre, r)),
          geom::AsDirection(geom::Sub(sphere.centre, r))};
}

S_SHAPE_AABB ShapeBounds(const S_SHAPE_CAPSULE& capsule) {
  S_SHAPE_AABB box;
  for (int k = 0; k < 3; ++k) {
    const float c = geom::Component(capsule.centre, k);
    // Negative when the axis points down component k, which is why both ends go through max and
    // min. With c = 0, axis component -1, halfLength 2 and radius 1, reach is -2 and the box spans
    // -3 to 3.
    const float reach = geom::Component(capsule.axis, k) * capsule.halfLength;
    geom::Component(box.max, k) = std::max(c + reach, c - reach) + capsule.radius;
    geom::Component(box.min, k) = std::min(c + reach, c - reach) - capsule.radius;
  }
  return box;
}

S_SHAPE_AABB ShapeBounds(const S_SHAPE_OBB& box) { return BoundsFromSupport(box); }

S_SHAPE_AABB ShapeBounds(const S_SHAPE_CYLINDER& cylinder) { return BoundsFromSupport(cylinder); }

S_SHAPE_AABB ShapeBounds(const S_SHAPE_TRIANGLE& triangle) {
  S_SHAPE_AABB box{triangle.vertices[0], triangle.vertices[0]};
  for (int i = 1; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const float v = geom::Component(triangle.vertices[i], k);
      geom::Component(box.max, k) = std::max(geom::Component(box.max, k), v);
      geom::Component(box.min, k) = std::min(geom::Component(box.min, k), v);
    }
  }
  return box;
}

S_SHAPE_AABB NormalizeBox(const S_SHAPE_AABB& box) {
  S_SHAPE_AABB out;
  for (int k = 0; k < 3; ++k) {
    const float a = geom::Component(box.max, k), b = geom::Component(box.min, k);
    geom::Component(out.max, k) = std::max(a, b);
    geom::Component(out.min, k) = std::min(a, b);
  }
  out.SeparateEqualSides();
  return out;
}

bool ContainsOnAxis(const S_SHAPE_AABB& box, const Vector4& p, int axis) {
  const float v = geom::Component(p, axis);
  // Strict against the widened limits: for a box from 0 to 1 the value 1.001 is inside and 1.002
  // is not. A NaN coordinate fails.
  return geom::Component(box.min, axis) - kShapeEpsilon < v &&
         v < geom::Component(box.max, axis) + kShapeEpsilon;
}

bool ContainsPoint(const S_SHAPE_AABB& box, const Vector4& p) {
  return ContainsOnAxis(box, p, 0) && ContainsOnAxis(box, p, 1) && ContainsOnAxis(box, p, 2);
}

bool ContainsPoint(const S_SHAPE_OBB& box, const Vector4& p) {
  const Vector4 local = ObbPointToLocal(box, p);
  for (int k = 0; k < 3; ++k) {
    const float e = geom::Component(box.halfExtents, k);
    const float d = geom::Component(local, k);
    // A flat side gets a deeper lower limit: with e = 0 the accepted range runs from about -0.0024
    // to 0.0012.
    const float low = e == 0.0f ? -2.0f * kShapeEpsilon : -e - kShapeEpsilon;
    if (!(low < d && d < e + kShapeEpsilon)) return false;
  }
  return true;
}

bool ContainsPoint(const S_SHAPE_SPHERE& sphere, const Vector4& p) {
  return geom::LengthSq3(geom::Sub(p, sphere.centre)) <= sphere.radius * sphere.radius;
}

bool ContainsPoint(const S_SHAPE_CAPSULE& capsule, const Vector4& p) {
  const Vector4 offset = geom::Sub(p, capsule.centre);
  const float s = geom::Dot3(offset, capsule.axis);
  const float r2 = capsule.radius * capsule.radius;
  if (std::fabs(s) <= capsule.halfLength &&
      geom::LengthSq3(geom::AddScaled(offset, capsule.axis, -s)) <= r2) {
    return true;
  }
  // Points beyond the straight part can still lie in a round end. With halfLength 2, radius 1 and
  // the axis along x, an offset of (2.5, 0.5, 0) has s = 2.5, but its squared distance to the end
  // (2, 0, 0) is 0.5, within 1.
  for (const int sign : {-1, 1}) {
    if (geom::LengthSq3(geom::Sub(p, CapsuleEndPoint(capsule, sign))) <= r2) return true;
  }
  return false;
}

bool ContainsPoint(const S_SHAPE_CYLINDER& cylinder, const Vector4& p) {
  const Vector4 offset = geom::Sub(p, cylinder.centre);
  const float s = geom::Dot3(offset, cylinder.axis);
  return std::fabs(s) <= cylinder.halfLength &&
         geom::LengthSq3(geom::AddScaled(offset, cylinder.axis, -s)) <=
             cylinder.radius * cylinder.radius;
}

bool PassesEdgeTest(const S_SHAPE_TRIANGLE& triangle, const Vector4& p) {
  for (int i = 0; i < 3; ++i) {
    const Vector4& from = triangle.vertices[i];
    const Vector4 edge = geom::Sub(triangle.vertices[(i + 1) % 3], from);
    // Edge x normal points out of the triangle when the winding agrees with the normal. For A (0,
    // 0, 0), B (1, 0, 0) and normal +z it is (0, -1, 0), so p = (0.2, -0.1, 0) gives 0.1 and is
    // outside. Height above the plane does not change the result.
    if (geom::Dot3(geom::Sub(p, from), geom::Cross3(edge, triangle.plane)) > 0.0f) return false;
  }
  return true;
}

bool ContainsPoint(const S_SHAPE_TRIANGLE& triangle, const Vector4& p, bool planeTolerance) {
  if (planeTolerance && std::fabs(geom::PlaneValue(triangle.plane, p)) > kShapeEpsilon) {
    return false;
  }
  return PassesEdgeTest(triangle, p);
}

bool IsInFrontOf(const S_SHAPE_TRIANGLE& triangle, const Vector4& p) {
  return geom::PlaneValue(triangle.plane, p) > 0.0f;
}

bool IsValid(const S_SHAPE_TRIANGLE& triangle) {
  // Works on a copy because the plane is rebuilt from the vertices; the plane stored in the
  // argument does not decide the result.
  S_SHAPE_TRIANGLE copy = triangle;
  RecomputeTrianglePlane(&copy);
  const Vector4& n = copy.plane;
  if (geom::HasNaN(n)) return false;
  return std::fabs(n.x) >= kShapeEpsilon || std::fabs(n.y) >= kShapeEpsilon ||
         std::fabs(n.z) >= kShapeEpsilon;
}

bool IsValid(const S_SHAPE_OBB& box) {
  for (int k = 0; k < 3; ++k) {
    if (!(geom::Component(box.halfExtents, k) > 0.0f)) return false;
    const float length = geom::Length3(box.axes[k]);
    if (!(length >= kUnitLengthLow && length <= kUnitLengthHigh)) return false;
    // k and (k + 1) % 3 give the pairs 0-1, 1-2 and 2-0, so each pair of axes is tested once.
    if (std::fabs(geom::Dot3(box.axes[k], box.axes[(k + 1) % 3])) > kShapeEpsilon) return false;
  }
  return true;
}

}  // namespace obgl
