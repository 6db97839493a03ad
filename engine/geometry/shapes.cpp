// Construction, conversion and local frames of the toolkit's shapes.
#include "engine/geometry/shapes.h"

#include "engine/geometry/shape_transforms.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// Builds shapes, converts between them and maps points and directions in and out of their local
// frames. A capsule or cylinder is a centre, unit axis, half length and radius, and the two
// templates here turn a segment into that form and back for both types. Box frames rest on three
// perpendicular unit axes: local coordinates come from dot products and world ones from the
// weighted sum of the axes. Planes are stored as a normal and a w with n . p + w = 0 on the plane.
// The makers mostly store what they are given, so unit lengths and matching normals are up to the
// caller.
template <typename Axial>
Axial AxialShapeFromSegment(const S_SHAPE_SEGMENT& segment, float radius) {
  const Vector4 mid = SegmentMidpoint(segment);
  // This one vector supplies both axis and half length, pointing from p0 to p1 so that
  // AxialShapeSegment returns the ends in the same order. For (0, 0, 0) to (0, 6, 0) the centre is
  // (0, 3, 0), the axis (0, 1, 0) and the half length 3.
  const Vector4 half = geom::Sub(segment.p1, mid);
  Axial shape;
  shape.centre = mid;
  shape.axis = geom::AsDirection(geom::Normalize3(half));
  shape.halfLength = geom::Length3(half);
  shape.radius = radius;
  return shape;
}

// The segment spans the core only. A capsule's round ends reach one radius further at each end.
template <typename Axial>
S_SHAPE_SEGMENT AxialShapeSegment(const Axial& shape) {
  const Vector4 reach = geom::Scale(shape.axis, shape.halfLength);
  return {geom::AsDirection(geom::Sub(shape.centre, reach)),
          geom::AsDirection(geom::Add(shape.centre, reach))};
}

// Sum of local k · axis k over x, y, z.
Vector4 ObbAxesCombination(const S_SHAPE_OBB& box, const Vector4& local) {
  Vector4 r = geom::Scale(box.axes[0], local.x);
  r = geom::AddScaled(r, box.axes[1], local.y);
  r = geom::AddScaled(r, box.axes[2], local.z);
  return geom::AsDirection(r);
}

}  // namespace

// Only exactly equal sides are moved, and it is min that gives way, so max stays where the caller
// put it. A min greater than max is left as it is.
void S_SHAPE_AABB::SeparateEqualSides() {
  if (min.x == max.x) min.x -= kShapeEpsilon;
  if (min.y == max.y) min.y -= kShapeEpsilon;
  if (min.z == max.z) min.z -= kShapeEpsilon;
}

void S_SHAPE_OBB::GetFacePlanes(Vector4 out[6]) const {
  const CObbFacePlaneBuilder builder(*this);
  for (int axis = 0; axis < 3; ++axis) builder.WriteSlab(axis, out);
}

CObbFacePlaneBuilder::CObbFacePlaneBuilder(const S_SHAPE_OBB& box) : box_(box) {
  // The corner at +halfExtents lies on all three positive faces and the opposite corner on all
  // three negative ones, so two points are enough to place six planes.
  const Vector4 halfDiagonal = ObbAxesCombination(box, box.halfExtents);
  high_ = geom::Add(box.centre, halfDiagonal);
  low_ = geom::Sub(box.centre, halfDiagonal);
}

// Normals point outwards, so points inside give negative values. For an unrotated box at the
// origin with half extents (1, 2, 3), axis 1 writes (0, 1, 0, -2) to out[2] and (0, -1, 0, -2) to
// out[3].
void CObbFacePlaneBuilder::WriteSlab(int axis, Vector4 out[6]) const {
  const Vector4 n = geom::AsDirection(box_.axes[axis]);
  const Vector4 m = geom::Negate3(n);
  out[2 * axis] = {n.x, n.y, n.z, -geom::Dot3(n, high_)};
  out[2 * axis + 1] = {m.x, m.y, m.z, -geom::Dot3(m, low_)};
}

S_SHAPE_SEGMENT MakeSegment(const Vector4& p0, const Vector4& p1) {
  return {geom::AsDirection(p0), geom::AsDirection(p1)};
}

S_SHAPE_SPHERE MakeSphere(const Vector4& centre, float radius) {
  return {geom::AsDirection(centre), radius};
}

// The axis is stored without normalising. It must already be unit, since the end points are found
// by scaling it with halfLength.
S_SHAPE_CAPSULE MakeCapsule(const Vector4& centre, const Vector4& axis, float halfLength,
                            float radius) {
  return {centre, axis, halfLength, radius};
}

S_SHAPE_CAPSULE MakeCapsule(const S_SHAPE_SEGMENT& segment, float radius) {
  return AxialShapeFromSegment<S_SHAPE_CAPSULE>(segment, radius);
}

S_SHAPE_CYLINDER MakeCylinder(const Vector4& centre, const Vector4& axis, float halfLength,
                              float radius) {
  return {centre, axis, halfLength, radius};
}

S_SHAPE_CYLINDER MakeCylinder(const S_SHAPE_SEGMENT& segment, float radius) {
  return AxialShapeFromSegment<S_SHAPE_CYLINDER>(segment, radius);
}

S_SHAPE_OBB MakeObb(const Vector4& centre, const Vector4& axis0, const Vector4& axis1,
                    const Vector4& axis2, const Vector4& halfExtents) {
  return {geom::AsDirection(centre),
          {geom::AsDirection(axis0), geom::AsDirection(axis1), geom::AsDirection(axis2)},
          geom::AsDirection(halfExtents)};
}

S_SHAPE_OBB MakeObbFromQuaternion(const Vector4& centre, const Vector4& q,
                                  const Vector4& halfExtents) {
  Vector4 rows[3];
  QuaternionToRows(q, rows);
  return MakeObb(centre, rows[0], rows[1], rows[2], halfExtents);
}

// The rows become the axes unchanged, so a matrix that also scales would give axes that are not
// unit and break the local conversions.
S_SHAPE_OBB MakeObbFromRows(const Vector4& centre, const Matrix44& rotation,
                            const Vector4& halfExtents) {
  return MakeObb(centre, geom::MatrixRow(rotation, 0), geom::MatrixRow(rotation, 1),
                 geom::MatrixRow(rotation, 2), halfExtents);
}

// The larger corner comes first. Swapped arguments are not put in order; only a flat side is given
// some thickness.
S_SHAPE_AABB MakeAabb(const Vector4& max, const Vector4& min) {
  S_SHAPE_AABB box{geom::AsDirection(max), geom::AsDirection(min)};
  box.SeparateEqualSides();
  return box;
}

// The plane is placed through a alone, and the normal is not checked against b, c or the winding.
// With normal (0, 1, 0) and a at height 4, w is -4.
S_SHAPE_TRIANGLE MakeTriangle(const Vector4& a, const Vector4& b, const Vector4& c,
                              const Vector4& normal) {
  return {{a, b, c}, {normal.x, normal.y, normal.z, -geom::Dot3(normal, a)}};
}

void RecomputeTrianglePlane(S_SHAPE_TRIANGLE* triangle) {
  gfx9::D3DXVECTOR3 v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = {triangle->vertices[i].x, triangle->vertices[i].y, triangle->vertices[i].z};
  }
  gfx9::D3DXPLANE plane{};
  // The unit normal follows (v1 - v0) x (v2 - v0), so swapping two vertices flips it: (0, 0, 0),
  // (1, 0, 0), (0, 1, 0) gives +z. Three points on one line define no plane.
  gfx9::D3DXPlaneFromPoints(&plane, &v[0], &v[1], &v[2]);
  triangle->plane = {plane.a, plane.b, plane.c, plane.d};
}

S_SHAPE_SEGMENT AxisSegment(const S_SHAPE_CAPSULE& capsule) { return AxialShapeSegment(capsule); }

S_SHAPE_SEGMENT AxisSegment(const S_SHAPE_CYLINDER& cylinder) {
  return AxialShapeSegment(cylinder);
}

// sign is a plain multiplier meant to be 1 or -1: 1 gives the end along the axis, -1 the other.
Vector4 CapsuleEndPoint(const S_SHAPE_CAPSULE& capsule, int sign) {
  return geom::AddScaled(capsule.centre, capsule.axis,
                         static_cast<float>(sign) * capsule.halfLength);
}

S_SHAPE_SPHERE CapsuleEndSphere(const S_SHAPE_CAPSULE& capsule, int sign) {
  return {geom::AsDirection(CapsuleEndPoint(capsule, sign)), capsule.radius};
}

// The normal faces out of the chosen cap. With axis (0, 1, 0), centre at the origin and half
// length 2, sign -1 gives the normal (0, -1, 0) and w = -2.
Vector4 CylinderCapPlane(const S_SHAPE_CYLINDER& cylinder, int sign) {
  const float s = static_cast<float>(sign);
  const Vector4 normal = geom::AsDirection(geom::Scale(cylinder.axis, s));
  const Vector4 cap = geom::AddScaled(cylinder.centre, cylinder.axis, s * cylinder.halfLength);
  return {normal.x, normal.y, normal.z, -geom::Dot3(cap, normal)};
}

S_SHAPE_OBB AabbToObb(const S_SHAPE_AABB& box) {
  const Vector4 centre = AabbCentre(box);
  return {
      centre,
      {geom::Vec3(1.0f, 0.0f, 0.0f), geom::Vec3(0.0f, 1.0f, 0.0f), geom::Vec3(0.0f, 0.0f, 1.0f)},
      geom::Sub(box.max, centre)};
}

Vector4 AabbCentre(const S_SHAPE_AABB& box) {
  return geom::Scale(geom::Add(box.max, box.min), 0.5f);
}

S_SHAPE_SEGMENT TriangleEdge(const S_SHAPE_TRIANGLE& triangle, int i) {
  // The remainder closes the loop, so edge 2 runs from vertex 2 back to vertex 0. i must be 0, 1
  // or 2.
  return MakeSegment(triangle.vertices[i], triangle.vertices[(i + 1) % 3]);
}

Vector4 TriangleCentroid(const S_SHAPE_TRIANGLE& triangle) {
  const Vector4* v = triangle.vertices;
  return geom::Scale(geom::Add(geom::Add(v[0], v[1]), v[2]), 1.0f / 3.0f);
}

void TriangleEdgeNormals(const S_SHAPE_TRIANGLE& triangle, Vector4 out[3]) {
  for (int i = 0; i < 3; ++i) {
    const Vector4 edge = geom::Sub(triangle.vertices[(i + 1) % 3], triangle.vertices[i]);
    // When the plane normal agrees with the winding, these point into the triangle: normal +z and
    // an edge along +x give +y. They are not normalised; with a unit normal each is as long as its
    // edge.
    out[i] = geom::Cross3(triangle.plane, edge);
  }
}

Vector4 SegmentMidpoint(const S_SHAPE_SEGMENT& segment) {
  return geom::Scale(geom::Add(segment.p0, segment.p1), 0.5f);
}

Vector4 SegmentDirection(const S_SHAPE_SEGMENT& segment) {
  const Vector4 d = geom::Sub(segment.p1, segment.p0);
  return geom::Normalize3(d);
}

float SegmentLength(const S_SHAPE_SEGMENT& segment) {
  return geom::Length3(geom::Sub(segment.p1, segment.p0));
}

// t is not clamped: 0 gives p0, 1 gives p1, and values outside that range run on along the line.
Vector4 SegmentLerp(const S_SHAPE_SEGMENT& segment, float t) {
  return geom::AddScaled(segment.p0, geom::Sub(segment.p1, segment.p0), t);
}

Vector4 RayPoint(const S_SHAPE_RAY& ray, float t) {
  return geom::AddScaled(ray.origin, ray.direction, t);
}

// The result is a fraction of the segment's length, not a distance, and is not clamped. For (0, 0,
// 0) to (4, 0, 0) and p = (6, 1, 0) it is 24 / 16 = 1.5, past p1, so a caller wanting a point on
// the segment must limit it to 0..1.
float SegmentProjection(const S_SHAPE_SEGMENT& segment, const Vector4& p) {
  const Vector4 d = geom::Sub(segment.p1, segment.p0);
  const float lengthSq = geom::LengthSq3(d);
  // A segment of no length projects everything onto its first point.
  if (lengthSq == 0.0f) return 0.0f;
  return geom::Dot3(geom::Sub(p, segment.p0), d) / lengthSq;
}

// Dot products undo ObbAxesCombination only while the axes are unit and perpendicular. With axis 0
// at (0, 1, 0), the direction (0, 5, 0) becomes (5, 0, 0). The result is in world units, not
// divided by the half extents.
Vector4 ObbDirectionToLocal(const S_SHAPE_OBB& box, const Vector4& d) {
  return geom::Vec3(geom::Dot3(d, box.axes[0]), geom::Dot3(d, box.axes[1]),
                    geom::Dot3(d, box.axes[2]));
}

Vector4 ObbDirectionToWorld(const S_SHAPE_OBB& box, const Vector4& local) {
  return ObbAxesCombination(box, local);
}

Vector4 ObbPointToLocal(const S_SHAPE_OBB& box, const Vector4& p) {
  return ObbDirectionToLocal(box, geom::Sub(p, box.centre));
}

// Reverses ObbPointToLocal: the offset is rotated out first and the centre added last.
Vector4 ObbPointToWorld(const S_SHAPE_OBB& box, const Vector4& local) {
  const Vector4 r = geom::Add(box.centre, ObbAxesCombination(box, local));
  return {r.x, r.y, r.z, box.centre.w};
}

}  // namespace obgl
