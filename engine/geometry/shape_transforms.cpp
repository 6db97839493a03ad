// Transforms of the toolkit's shapes and their orientation as quaternions.
#include "engine/geometry/shape_transforms.h"

#include <cmath>

#include "engine/math/transform_math.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// Moves shapes by a row-vector matrix and converts between their directions or axes and unit
// quaternions. Positions go through the full matrix, directions through its 3x3 part, and lengths
// take one common scale factor, so sizes stay true only under uniform scale. Capsules, cylinders
// and segments measure orientation from the +Y axis below, while boxes and triangles build a full
// frame of three rows and read the quaternion from it. Triangles carry a plane derived from their
// vertices, so each change to the vertices is followed by an update of that plane.
constexpr Vector4 kShapeUpAxis{0.0f, 1.0f, 0.0f, 0.0f};

// The axis returns to unit length so that the scale enters through halfLength alone. The end
// points are centre ± axis * halfLength, so a scaled axis would count the scale twice. With scale
// 3, a half length of 2 becomes 6.
template <typename Axial>
void TransformAxialShape(Axial* shape, const Matrix44& m) {
  const float s = geom::MatrixScale(m);
  shape->centre = geom::TransformPoint(shape->centre, m);
  shape->axis = geom::Normalize3(geom::TransformDirection(shape->axis, m));
  shape->halfLength *= s;
  shape->radius *= s;
}

// A half turn about the unit axis of a's smallest component crossed with a.
Vector4 HalfTurnAbout(const Vector4& a) {
  const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
  Vector4 axis;
  if (ax < ay) {
    axis = ax < az ? geom::Vec3(1.0f, 0.0f, 0.0f) : geom::Vec3(0.0f, 0.0f, 1.0f);
  } else {
    axis = ay < az ? geom::Vec3(0.0f, 1.0f, 0.0f) : geom::Vec3(0.0f, 0.0f, 1.0f);
  }
  // Crossing with the axis a leans on least keeps the product well away from zero length. For a =
  // (0, 1, 0) the choice is z, and z x a gives (-1, 0, 0). The w of 0 is the cosine of half of 180
  // degrees.
  const Vector4 r = geom::Normalize3(geom::Cross3(axis, a));
  return {r.x, r.y, r.z, 0.0f};
}

Vector4 QuaternionOfMatrix(const Matrix44& m) {
  gfx9::D3DXQUATERNION q{};
  gfx9::D3DXQuaternionRotationMatrix(&q, &m);
  return NormalizeQuaternion({q.x, q.y, q.z, q.w});
}

}  // namespace

// The new plane takes its normal from the vertex order, so a different normal passed to
// MakeTriangle does not survive this call.
void TransformShape(S_SHAPE_TRIANGLE* triangle, const Matrix44& m) {
  for (Vector4& v : triangle->vertices) v = geom::AsDirection(geom::TransformPoint(v, m));
  RecomputeTrianglePlane(triangle);
}

void TransformShape(S_SHAPE_SEGMENT* segment, const Matrix44& m) {
  segment->p0 = geom::AsDirection(geom::TransformPoint(segment->p0, m));
  segment->p1 = geom::AsDirection(geom::TransformPoint(segment->p1, m));
}

// Because the direction is unit again, a ray parameter found before the move does not carry over:
// under scale 2, the point at t = 3 ends up at t = 6.
void TransformShape(S_SHAPE_RAY* ray, const Matrix44& m) {
  ray->origin = geom::AsDirection(geom::TransformPoint(ray->origin, m));
  ray->direction = geom::Normalize3(geom::TransformDirection(ray->direction, m));
}

void TransformShape(S_SHAPE_SPHERE* sphere, const Matrix44& m) {
  sphere->centre = geom::TransformPoint(sphere->centre, m);
  sphere->radius *= geom::MatrixScale(m);
}

void TransformShape(S_SHAPE_OBB* box, const Matrix44& m) {
  box->centre = geom::TransformPoint(box->centre, m);
  // Each axis is normalised on its own and nothing restores right angles, so m must not shear.
  // ObbDirectionToLocal relies on perpendicular axes.
  for (Vector4& axis : box->axes) axis = geom::Normalize3(geom::TransformDirection(axis, m));
  box->halfExtents = geom::Scale(box->halfExtents, geom::MatrixScale(m));
}

void TransformShape(S_SHAPE_CAPSULE* capsule, const Matrix44& m) {
  TransformAxialShape(capsule, m);
}

void TransformShape(S_SHAPE_CYLINDER* cylinder, const Matrix44& m) {
  TransformAxialShape(cylinder, m);
}

void TransformPair(Vector4 pair[2], const Matrix44& m) {
  pair[0] = RowTimes(pair[0], m);
  pair[1] = RowTimes(pair[1], m);
}

void TranslateTriangle(S_SHAPE_TRIANGLE* triangle, const Vector4& t) {
  for (Vector4& v : triangle->vertices) v = geom::Add(v, t);
  // A point p on the plane satisfies n . p + w = 0, and moving p by t changes n . p by n . t. With
  // normal (0, 1, 0), w = -2 and t = (0, 3, 0), w becomes -5, the plane y = 5.
  triangle->plane.w -= geom::Dot3(triangle->plane, t);
}

void ScaleTriangle(S_SHAPE_TRIANGLE* triangle, const Vector4& s) {
  // The centroid is taken before the loop overwrites the vertices it depends on. A negative factor
  // can reverse the winding, and the recomputed normal then flips with it.
  const Vector4 c = TriangleCentroid(*triangle);
  for (Vector4& v : triangle->vertices) {
    v = {c.x + (v.x - c.x) * s.x, c.y + (v.y - c.y) * s.y, c.z + (v.z - c.z) * s.z, v.w};
  }
  RecomputeTrianglePlane(triangle);
}

Vector4 QuaternionFromTo(const Vector4& a, const Vector4& b) {
  constexpr Vector4 kIdentity{0.0f, 0.0f, 0.0f, 1.0f};
  const Vector4 c = geom::Cross3(a, b);
  const float d = geom::Dot3(a, b);
  if (d > 1.0f) return kIdentity;
  // A vanishing cross product means the vectors are parallel or opposite and gives no axis to turn
  // about, so the sign of the dot product decides between no turn and a half turn.
  if (geom::WithinZero3(c, kShapeZeroEpsilon)) {
    return d >= 0.0f ? kIdentity : HalfTurnAbout(a);
  }
  // As d nears -1, w nears 0 and the division by 2w below would blow up, so nearly opposite
  // vectors take the half turn too.
  if (d < -kUnitLengthLow) return HalfTurnAbout(a);
  // For unit inputs d is cos(angle) and c has length sin(angle), so w is cos(angle / 2) and c / 2w
  // has length sin(angle / 2). At 90 degrees, d = 0 gives w = 0.7071 and a vector part of length
  // 0.7071.
  const float w = static_cast<float>(std::sqrt((static_cast<double>(d) + 1.0) / 2.0));
  const float inv = 1.0f / (2.0f * w);
  return {c.x * inv, c.y * inv, c.z * inv, w};
}

Vector4 NormalizeQuaternion(const Vector4& q) {
  const float length = std::sqrt(geom::Dot4(q, q));
  // A zero quaternion comes back unchanged instead of being divided by zero, so callers cannot
  // count on unit length for that input.
  if (length == 0.0f) return q;
  return geom::Divide(q, length);
}

// The formulas yield a rotation only for a unit q, and nothing here normalises it: (0, 0, 1, 0)
// gives -1 as the first diagonal entry, but (0, 0, 2, 0) gives -7.
void QuaternionToRows(const Vector4& q, Vector4 rows[3]) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  rows[0] = {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z,
             2.0f * x * z - 2.0f * w * y, 0.0f};
  rows[1] = {2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z,
             2.0f * y * z + 2.0f * w * x, 0.0f};
  rows[2] = {2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x,
             1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f};
}

Matrix44 QuaternionToMatrix(const Vector4& q) {
  Vector4 rows[3];
  QuaternionToRows(q, rows);
  Matrix44 m = IdentityMatrix44();
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = rows[i].x;
    m.m[i][1] = rows[i].y;
    m.m[i][2] = rows[i].z;
  }
  return m;
}

// The rows must be unit, perpendicular and right-handed. A mirrored set is not a rotation, so no
// quaternion can reproduce it.
Vector4 QuaternionFromRows(const Vector4& r0, const Vector4& r1, const Vector4& r2) {
  Matrix44 m = IdentityMatrix44();
  const Vector4* rows[3] = {&r0, &r1, &r2};
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = rows[i]->x;
    m.m[i][1] = rows[i]->y;
    m.m[i][2] = rows[i]->z;
  }
  return QuaternionOfMatrix(m);
}

// Only the direction survives, not the twist about it. A quarter turn about Y gives (0, 1, 0),
// which AxialOrientation reads back as the identity.
Vector4 QuaternionDirection(const Vector4& q) {
  Vector4 rows[3];
  QuaternionToRows(q, rows);
  return rows[1];
}

Vector4 AxialOrientation(const Vector4& direction) {
  return NormalizeQuaternion(QuaternionFromTo(kShapeUpAxis, direction));
}

Vector4 ShapeOrientation(const S_SHAPE_CAPSULE& capsule) { return AxialOrientation(capsule.axis); }

Vector4 ShapeOrientation(const S_SHAPE_CYLINDER& cylinder) {
  return AxialOrientation(cylinder.axis);
}

Vector4 ShapeOrientation(const S_SHAPE_SEGMENT& segment) {
  return AxialOrientation(SegmentDirection(segment));
}

void SetShapeOrientation(S_SHAPE_CAPSULE* capsule, const Vector4& q) {
  capsule->axis = QuaternionDirection(q);
}

void SetShapeOrientation(S_SHAPE_CYLINDER* cylinder, const Vector4& q) {
  cylinder->axis = QuaternionDirection(q);
}

void SetShapeOrientation(S_SHAPE_SEGMENT* segment, const Vector4& q) {
  const Vector4 mid = SegmentMidpoint(*segment);
  const Vector4 half = geom::Scale(QuaternionDirection(q), 0.5f);
  // Half a unit on each side of the midpoint drops the old length. With mid (0, 5, 0) and the
  // identity, p0 is (0, 4.5, 0) and p1 is (0, 5.5, 0), so p0 to p1 again points along q's
  // direction.
  segment->p0 = geom::Sub(mid, half);
  segment->p1 = geom::Add(mid, half);
  segment->p0.w = segment->p1.w = mid.w;
}

Vector4 ShapeOrientation(const S_SHAPE_OBB& box) {
  return QuaternionFromRows(box.axes[0], box.axes[1], box.axes[2]);
}

void SetShapeOrientation(S_SHAPE_OBB* box, const Vector4& q) { QuaternionToRows(q, box->axes); }

Matrix44 TriangleFrame(const S_SHAPE_TRIANGLE& triangle) {
  const Vector4 y = geom::AsDirection(triangle.plane);
  const Vector4 z = geom::AsDirection(
      geom::Normalize3(geom::Sub(triangle.vertices[0], TriangleCentroid(triangle))));
  // Vertex 0 and the centroid both lie in the plane, so z is perpendicular to y and x needs no
  // normalising. This holds only while the stored plane is unit and matches the vertices. The
  // order y x z keeps the frame right-handed, as a quaternion requires.
  const Vector4 x = geom::Cross3(y, z);
  Matrix44 m = IdentityMatrix44();
  const Vector4* rows[3] = {&x, &y, &z};
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = rows[i]->x;
    m.m[i][1] = rows[i]->y;
    m.m[i][2] = rows[i]->z;
  }
  return m;
}

Vector4 ShapeOrientation(const S_SHAPE_TRIANGLE& triangle) {
  return QuaternionOfMatrix(TriangleFrame(triangle));
}

void SetShapeOrientation(S_SHAPE_TRIANGLE* triangle, const Vector4& q) {
  // The turn undoes the current orientation c, then applies q: q (x) conjugate(c) in the
  // Hamilton product, since these row-vector rotation matrices compose as
  // M(a) x M(b) = M(b (x) a). (conjugate(c) (x) q would leave the frame at c* q c.)
  const Vector4 current = ShapeOrientation(*triangle);
  // The conjugate is the inverse only for a unit quaternion, which ShapeOrientation supplies by
  // normalising. q is used as given, so it must be unit or the turn will distort the triangle.
  const Vector4 conjugate{-current.x, -current.y, -current.z, current.w};
  const Matrix44 turn = QuaternionToMatrix(QuatMultiply(q, conjugate));
  const Vector4 centroid = TriangleCentroid(*triangle);
  for (Vector4& v : triangle->vertices) {
    const Vector4 r = geom::TransformDirection(geom::Sub(v, centroid), turn);
    v = {centroid.x + r.x, centroid.y + r.y, centroid.z + r.z, v.w};
  }
  RecomputeTrianglePlane(triangle);
}

}  // namespace obgl
