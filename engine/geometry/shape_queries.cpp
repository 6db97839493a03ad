// Closest points, support points and contact features of the toolkit's shapes.
#include "engine/geometry/shape_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/shape_bounds.h"

namespace obgl {

namespace {

// A direction |m| below this fraction of r / (2h) off the perpendicular of an axial shape
// meets its side along a whole edge.
constexpr float kSideEdgeSlope = 0.034899f;

// Drops d's part along the axis and scales the rest to the radius, so the edge stays parallel to
// the axis even when d leans slightly. AsDirection clears w first because Normalize3 keeps it.
// points[0] is the end against the axis.
template <typename Axial>
S_SUPPORT_FEATURE AxialSideEdge(const Axial& shape, const Vector4& d) {
  const float m = geom::Dot3(shape.axis, d);
  const Vector4 across = geom::Scale(
      geom::Normalize3(geom::AsDirection(geom::AddScaled(d, shape.axis, -m))), shape.radius);
  const Vector4 side = geom::Add(shape.centre, across);
  S_SUPPORT_FEATURE f;
  f.points[0] = geom::AddScaled(side, shape.axis, -shape.halfLength);
  f.points[1] = geom::AddScaled(side, shape.axis, shape.halfLength);
  f.count = 2;
  return f;
}

template <typename Axial>
bool FacesAxialSide(const Axial& shape, const Vector4& d) {
  const float m = geom::Dot3(shape.axis, d);
  // The limit shrinks as the shape gets longer: with radius 1 it is about 0.0174 for halfLength 1
  // and 0.0087 for halfLength 2. m is the cosine to the axis only when axis and d are both unit
  // vectors.
  return std::fabs(m) < shape.radius * kSideEdgeSlope / (2.0f * shape.halfLength);
}

struct ShapeBoxFace {
  int axis;
  float sign;
};

// The box direction d faces most; `dots` are d's dot products with the three box axes.
ShapeBoxFace ShapeFacingBoxFace(const float dots[3]) {
  ShapeBoxFace face{0, dots[0] > 0.0f ? 1.0f : -1.0f};
  float best = face.sign * dots[0];
  for (int k = 1; k < 3; ++k) {
    if (std::fabs(dots[k]) > best) {
      best = std::fabs(dots[k]);
      face = {k, dots[k] > 0.0f ? 1.0f : -1.0f};
    }
  }
  return face;
}

S_SUPPORT_FEATURE ShapeVertexFeature(const Vector4& p) {
  S_SUPPORT_FEATURE f;
  f.points[0] = p;
  f.count = 1;
  return f;
}

}  // namespace

// Zeroes the component of smallest magnitude and swaps the other two with one sign changed, which
// makes the dot product 0 and keeps s well away from 0. d need not be unit but must not be zero:
// (3, 0, 4) has s = 5 and gives (-0.8, 0, 0.6).
Vector4 UnitPerpendicular(const Vector4& d) {
  const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  if (ax < ay && ax <= az) {
    const float s = std::sqrt(d.y * d.y + d.z * d.z);
    return {0.0f, d.z / s, -d.y / s, 0.0f};
  }
  if (ax >= ay && ay < az) {
    const float s = std::sqrt(d.x * d.x + d.z * d.z);
    return {-d.z / s, 0.0f, d.x / s, 0.0f};
  }
  const float s = std::sqrt(d.x * d.x + d.y * d.y);
  return {d.y / s, -d.x / s, 0.0f, 0.0f};
}

Vector4 ClosestPoint(const S_SHAPE_SEGMENT& segment, const Vector4& p) {
  const Vector4 d = geom::Sub(segment.p1, segment.p0);
  const float lengthSq = geom::LengthSq3(d);
  // A segment of no length is its first point.
  if (lengthSq == 0.0f) return segment.p0;
  // Dividing by the squared length makes t a fraction of the segment without a root. From (0, 0,
  // 0) to (4, 0, 0), p = (1, 5, 0) gives 4 / 16 = 0.25 and the point (1, 0, 0).
  const float t = geom::Dot3(geom::Sub(p, segment.p0), d) / lengthSq;
  if (t < 0.0f) return segment.p0;
  if (t > 1.0f) return segment.p1;
  return geom::Add(geom::Scale(segment.p0, 1.0f - t), geom::Scale(segment.p1, t));
}

Vector4 ClosestPoint(const S_SHAPE_RAY& ray, const Vector4& p) {
  // The projection is right only for a unit direction; points behind the origin have t <= 0 and
  // fall back to it.
  const float t = geom::Dot3(geom::Sub(p, ray.origin), ray.direction);
  if (t <= 0.0f) return ray.origin;
  return geom::AddScaled(ray.origin, ray.direction, t);
}

Vector4 ClosestPoint(const S_SHAPE_TRIANGLE& triangle, const Vector4& p) {
  const float value = geom::PlaneValue(triangle.plane, p);
  // Drops p onto the plane, which needs a unit normal; AsDirection keeps the plane's d out of the
  // point's w.
  const Vector4 onPlane = geom::AddScaled(p, geom::AsDirection(triangle.plane), -value);
  if (PassesEdgeTest(triangle, onPlane)) return onPlane;
  Vector4 best{};
  float bestSq = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const S_SHAPE_SEGMENT edge{triangle.vertices[i], triangle.vertices[(i + 1) % 3]};
    // Measuring from p instead of onPlane picks the same edge, as the height over the plane adds
    // equally to all three squared distances.
    const Vector4 q = ClosestPoint(edge, p);
    const float sq = geom::LengthSq3(geom::Sub(q, p));
    // Edge 1 must be strictly nearer than edge 0; edge 2 wins unless strictly farther.
    if (i == 0 || (i == 1 && sq < bestSq) || (i == 2 && sq <= bestSq)) {
      best = q;
      bestSq = sq;
    }
  }
  return best;
}

Vector4 ClosestPoint(const S_SHAPE_SPHERE& sphere, const Vector4& p) {
  Vector4 delta = geom::Sub(p, sphere.centre);
  // At the centre all surface points are equally near and the length would be 0, so +x is taken.
  if (geom::WithinZero3(delta, kShapeZeroEpsilon)) delta = {1.0f, 0.0f, 0.0f, 0.0f};
  return geom::AddScaled(sphere.centre, delta, sphere.radius / geom::Length3(delta));
}

Vector4 ClosestPoint(const S_SHAPE_AABB& box, const Vector4& p) {
  Vector4 r{};
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    const float v = geom::Component(p, k);
    const float low = geom::Component(box.min, k), high = geom::Component(box.max, k);
    if (v < low || v > high) inside = false;
    geom::Component(r, k) = std::clamp(v, low, high);
  }
  // From here on p is inside or on a face and the clamp left it unmoved, so it is pushed to the
  // nearest face. In a box from 0 to 10, (9, 5, 4) has distances 1, 5, 4 and becomes (10, 5, 4).
  if (!inside) return r;
  float distance[3];
  bool toMax[3];
  for (int k = 0; k < 3; ++k) {
    const float toHigh = geom::Component(box.max, k) - geom::Component(p, k);
    const float toLow = geom::Component(p, k) - geom::Component(box.min, k);
    toMax[k] = toHigh <= toLow;
    distance[k] = std::min(toHigh, toLow);
  }
  const int axis = geom::IndexOfSmallest(distance[0], distance[1], distance[2]);
  geom::Component(r, axis) = geom::Component(toMax[axis] ? box.max : box.min, axis);
  return r;
}

Vector4 ClosestPoint(const S_SHAPE_OBB& box, const Vector4& p) {
  S_SHAPE_AABB local{geom::AsDirection(box.halfExtents),
                     geom::AsDirection(geom::Negate3(box.halfExtents))};
  local.SeparateEqualSides();
  return ObbPointToWorld(box, ClosestPoint(local, ObbPointToLocal(box, p)));
}

Vector4 ClosestPoint(const S_SHAPE_CAPSULE& capsule, const Vector4& p) {
  const Vector4 q = ClosestPoint(AxisSegment(capsule), p);
  Vector4 delta = geom::Sub(p, q);
  // A p on the axis segment has no outward direction, so one across the axis is used. A p
  // elsewhere inside the capsule is still moved out to the surface.
  if (geom::WithinZero3(delta, kShapeZeroEpsilon)) delta = UnitPerpendicular(capsule.axis);
  return geom::AddScaled(q, delta, capsule.radius / geom::Length3(delta));
}

Vector4 ClosestPoint(const S_SHAPE_CYLINDER& cylinder, const Vector4& p) {
  const Vector4& c = cylinder.centre;
  const Vector4& axis = cylinder.axis;
  const float h = cylinder.halfLength, r = cylinder.radius;
  const float o = geom::Dot3(geom::Sub(p, c), axis);
  Vector4 rho = geom::AddScaled(geom::Sub(p, c), axis, -o);
  // Distance to the nearer cap plane: positive between the caps, 0 or less on or past one. rho is
  // the part of p - c across the axis, which must be unit.
  const float g = h - std::fabs(o);
  const float sigma = o > 0.0f ? 1.0f : -1.0f;
  const Vector4 cap = geom::AddScaled(c, axis, sigma * h);
  if (geom::WithinZero3(rho, kShapeEpsilon)) {
    // On the axis: the side point straight out, unless a cap face is nearer.
    if (g <= 0.0f || g < r) return cap;
    return geom::AddScaled(geom::AddScaled(c, axis, o), UnitPerpendicular(axis), r);
  }
  const float b = geom::LengthSq3(rho);
  if (g > 0.0f) {
    const Vector4 side = geom::AddScaled(geom::AddScaled(c, axis, o), rho, r / std::sqrt(b));
    // Inside the cylinder the nearer of side and cap wins, a tie going to the side. With h = 2, r
    // = 3, o = 1.5 and |rho| = 1, g is 0.5 and the side is 2 away, so 4 > 0.25 picks the cap.
    if (b < r * r && geom::LengthSq3(geom::Sub(side, p)) > g * g) return geom::Add(cap, rho);
    return side;
  }
  // Past a cap, a rho within the radius lands on the flat face; a longer one is cut back to the
  // rim.
  if (b > r * r) rho = geom::Scale(rho, r / std::sqrt(b));
  return geom::Add(cap, rho);
}

Vector4 SupportPoint(const S_SHAPE_AABB& box, const Vector4& d) {
  Vector4 r{};
  for (int k = 0; k < 3; ++k) {
    geom::Component(r, k) = geom::Component(geom::Component(d, k) > 0.0f ? box.max : box.min, k);
  }
  return r;
}

Vector4 SupportPoint(const S_SHAPE_OBB& box, const Vector4& d) {
  Vector4 r = box.centre;
  for (int k = 0; k < 3; ++k) {
    const float s = geom::Dot3(d, box.axes[k]) > 0.0f ? 1.0f : -1.0f;
    r = geom::AddScaled(r, box.axes[k], s * geom::Component(box.halfExtents, k));
  }
  return r;
}

Vector4 SupportPoint(const S_SHAPE_SEGMENT& segment, const Vector4& d) {
  return geom::Dot3(geom::Sub(segment.p1, segment.p0), d) > 0.0f ? segment.p1 : segment.p0;
}

Vector4 SupportPoint(const S_SHAPE_CAPSULE& capsule, const Vector4& d) {
  const int sign = geom::Dot3(capsule.axis, d) > 0.0f ? 1 : -1;
  // d must be unit, or the point would not lie on the round end.
  return geom::AddScaled(CapsuleEndPoint(capsule, sign), d, capsule.radius);
}

Vector4 SupportPoint(const S_SHAPE_CYLINDER& cylinder, const Vector4& d) {
  const Vector4& c = cylinder.centre;
  const float s = geom::Dot3(cylinder.axis, d);
  const float end = s > 0.0f ? cylinder.halfLength : -cylinder.halfLength;
  const Vector4 capCentre = geom::AddScaled(c, cylinder.axis, end);
  // Along the axis d has no part across it to normalize, so the cap centre stands for the whole
  // face. Otherwise, with the centre at 0, the axis along x, halfLength 2, radius 1 and d = (0.6,
  // 0.8, 0), s is 0.6 and the rim point is (2, 1, 0).
  if (std::fabs(std::fabs(s) - 1.0f) > kShapeZeroEpsilon) {
    const Vector4 q = geom::AddScaled(geom::Add(c, d), cylinder.axis, -s);
    if (!geom::Equal4(q, c)) {
      const Vector4 u = geom::Normalize3(geom::Sub(q, c));
      return geom::AddScaled(capCentre, u, cylinder.radius);
    }
  }
  return capCentre;
}

Vector4 SupportPoint(const S_SHAPE_SPHERE& sphere, const Vector4& d) {
  return geom::AddScaled(sphere.centre, d, sphere.radius);
}

int SupportVertexIndex(const S_SHAPE_TRIANGLE& triangle, const Vector4& d) {
  const float a = geom::Dot3(d, triangle.vertices[0]);
  const float b = geom::Dot3(d, triangle.vertices[1]);
  const float c = geom::Dot3(d, triangle.vertices[2]);
  return geom::IndexOfLargest(a, b, c);
}

Vector4 SupportPoint(const S_SHAPE_TRIANGLE& triangle, const Vector4& d) {
  return triangle.vertices[SupportVertexIndex(triangle, d)];
}

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_AABB& box, const Vector4& d) {
  const float dots[3] = {d.x, d.y, d.z};
  const ShapeBoxFace face = ShapeFacingBoxFace(dots);
  // The other two axes of each face, in the order the corners go round it.
  constexpr int kFaceAxes[3][2] = {{1, 2}, {0, 2}, {1, 0}};
  const int i = kFaceAxes[face.axis][0], j = kFaceAxes[face.axis][1];
  S_SUPPORT_FEATURE f;
  // All four start at min; raising i, then both, then j alone changes one axis per step, so the
  // corners go round the face. For a box from 0 to 1 and d = +z, (x, y) runs (0, 0), (0, 1), (1,
  // 1), (1, 0).
  for (Vector4& p : f.points) p = box.min;
  geom::Component(f.points[1], i) = geom::Component(box.max, i);
  geom::Component(f.points[2], i) = geom::Component(box.max, i);
  geom::Component(f.points[2], j) = geom::Component(box.max, j);
  geom::Component(f.points[3], j) = geom::Component(box.max, j);
  if (face.sign > 0.0f) {
    for (Vector4& p : f.points) geom::Component(p, face.axis) = geom::Component(box.max, face.axis);
  }
  f.count = 4;
  return f;
}

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_OBB& box, const Vector4& d) {
  const float dots[3] = {geom::Dot3(d, box.axes[0]), geom::Dot3(d, box.axes[1]),
                         geom::Dot3(d, box.axes[2])};
  const ShapeBoxFace face = ShapeFacingBoxFace(dots);
  const int k = face.axis;
  const Vector4 centre =
      geom::AddScaled(box.centre, box.axes[k], face.sign * geom::Component(box.halfExtents, k));
  const Vector4 u =
      geom::Scale(box.axes[(k + 1) % 3], geom::Component(box.halfExtents, (k + 1) % 3));
  const Vector4 v =
      geom::Scale(box.axes[(k + 2) % 3], geom::Component(box.halfExtents, (k + 2) % 3));
  S_SUPPORT_FEATURE f;
  // The signs of u and v change one at a time, which keeps the corners in order round the face.
  f.points[0] = geom::Add(geom::Add(centre, u), v);
  f.points[1] = geom::Sub(geom::Add(centre, u), v);
  f.points[2] = geom::Sub(geom::Sub(centre, u), v);
  f.points[3] = geom::Add(geom::Sub(centre, u), v);
  f.count = 4;
  return f;
}

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_SEGMENT& segment, const Vector4& d) {
  const Vector4 u = geom::Normalize3(geom::Sub(segment.p1, segment.p0));
  // u is unit, so the threshold does not depend on the segment's length. A segment of no length
  // leaves u zero and returns both equal ends.
  if (std::fabs(geom::Dot3(u, d)) <= kShapeZeroEpsilon) {
    S_SUPPORT_FEATURE f;
    f.points[0] = segment.p0;
    f.points[1] = segment.p1;
    f.count = 2;
    return f;
  }
  return ShapeVertexFeature(SupportPoint(segment, d));
}

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_SPHERE& sphere, const Vector4& d) {
  return ShapeVertexFeature(SupportPoint(sphere, d));
}

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_CAPSULE& capsule, const Vector4& d) {
  if (FacesAxialSide(capsule, d)) return AxialSideEdge(capsule, d);
  const float sigma = geom::Dot3(capsule.axis, d) > 0.0f ? 1.0f : -1.0f;
  return ShapeVertexFeature(
      geom::AddScaled(geom::AddScaled(capsule.centre, capsule.axis, sigma * capsule.halfLength), d,
                      capsule.radius));
}

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_CYLINDER& cylinder, const Vector4& d) {
  // A cylinder reports a side edge or one point, not a cap face: with d along the axis
  // SupportPoint gives the cap centre.
  if (FacesAxialSide(cylinder, d)) return AxialSideEdge(cylinder, d);
  return ShapeVertexFeature(SupportPoint(cylinder, d));
}

}  // namespace obgl
