// The solid shapes of the engine's shape toolkit (segments, rays, triangles, spheres,
// axis-aligned and oriented boxes, capsules, cylinders), their construction, conversions and
// local frames. Transforms and orientation are in shape_transforms.h, bounds, containment and
// validity in shape_bounds.h, the closest-point and support queries in shape_queries.h.
#pragma once

#include "engine/geometry/geometry_vector.h"

namespace obgl {

struct S_SHAPE_SEGMENT {
  Vector4 p0{};
  Vector4 p1{};
};

struct S_SHAPE_RAY {
  Vector4 origin{};
  Vector4 direction{};  // unit
};

// A triangle's plane is kept in step with its vertices by every operation that moves them.
struct S_SHAPE_TRIANGLE {
  Vector4 vertices[3]{};  // A, B, C
  Vector4 plane{};
};

struct S_SHAPE_SPHERE {
  Vector4 centre{};
  float radius = 0.0f;
};

// The maximum corner comes first.
struct S_SHAPE_AABB {
  Vector4 max{};
  Vector4 min{};

  // For x, y and z: where min equals max, min is lowered by kShapeEpsilon, so that no box is
  // flat before a containment test.
  void SeparateEqualSides();
};

struct S_SHAPE_OBB {
  Vector4 centre{};
  Vector4 axes[3]{};      // unit, w 0
  Vector4 halfExtents{};  // along the three axes; w 0

  // The six outward face planes: (+axis 0), (-axis 0), (+axis 1), (-axis 1), (+axis 2),
  // (-axis 2).
  void GetFacePlanes(Vector4 out[6]) const;
};

struct S_SHAPE_CAPSULE {
  Vector4 centre{};
  Vector4 axis{};  // unit
  float halfLength = 0.0f;
  float radius = 0.0f;
};

struct S_SHAPE_CYLINDER {
  Vector4 centre{};
  Vector4 axis{};  // unit
  float halfLength = 0.0f;
  float radius = 0.0f;
};

// The per-axis form of S_SHAPE_OBB::GetFacePlanes: Prepare keeps the box with its corners
// c + H and c - H (H the half diagonal), and each slab step writes one axis's pair of planes
// (axis k to planes 2k and 2k + 1).
class CObbFacePlaneBuilder {
 public:
  explicit CObbFacePlaneBuilder(const S_SHAPE_OBB& box);
  void WriteSlab(int axis, Vector4 out[6]) const;

 private:
  S_SHAPE_OBB box_;
  Vector4 high_;
  Vector4 low_;
};

// Construction. Constructors write w = 0 unless they say otherwise.
S_SHAPE_SEGMENT MakeSegment(const Vector4& p0, const Vector4& p1);
S_SHAPE_SPHERE MakeSphere(const Vector4& centre, float radius);
S_SHAPE_CAPSULE MakeCapsule(const Vector4& centre, const Vector4& axis, float halfLength,
                            float radius);
// Centre = the midpoint, axis = normalise(p1 - midpoint), half length = |p1 - midpoint|.
S_SHAPE_CAPSULE MakeCapsule(const S_SHAPE_SEGMENT& segment, float radius);
S_SHAPE_CYLINDER MakeCylinder(const Vector4& centre, const Vector4& axis, float halfLength,
                              float radius);
S_SHAPE_CYLINDER MakeCylinder(const S_SHAPE_SEGMENT& segment, float radius);
S_SHAPE_OBB MakeObb(const Vector4& centre, const Vector4& axis0, const Vector4& axis1,
                    const Vector4& axis2, const Vector4& halfExtents);
// The axes are rows 0..2 of the quaternion's rotation matrix.
S_SHAPE_OBB MakeObbFromQuaternion(const Vector4& centre, const Vector4& q,
                                  const Vector4& halfExtents);
// The axes are rows 0..2 of `rotation`.
S_SHAPE_OBB MakeObbFromRows(const Vector4& centre, const Matrix44& rotation,
                            const Vector4& halfExtents);
// The box of the two corners, separated.
S_SHAPE_AABB MakeAabb(const Vector4& max, const Vector4& min);
// Plane d = -normal . A.
S_SHAPE_TRIANGLE MakeTriangle(const Vector4& a, const Vector4& b, const Vector4& c,
                              const Vector4& normal);
// The plane through A, B and C (D3DXPlaneFromPoints).
void RecomputeTrianglePlane(S_SHAPE_TRIANGLE* triangle);

// Conversions. `sign` +1 picks the end along +axis, -1 the other.
S_SHAPE_SEGMENT AxisSegment(const S_SHAPE_CAPSULE& capsule);
S_SHAPE_SEGMENT AxisSegment(const S_SHAPE_CYLINDER& cylinder);
// centre +/- axis·h over four components.
Vector4 CapsuleEndPoint(const S_SHAPE_CAPSULE& capsule, int sign);
S_SHAPE_SPHERE CapsuleEndSphere(const S_SHAPE_CAPSULE& capsule, int sign);
// Normal sign·axis through centre + sign·axis·h.
Vector4 CylinderCapPlane(const S_SHAPE_CYLINDER& cylinder, int sign);
S_SHAPE_OBB AabbToObb(const S_SHAPE_AABB& box);
Vector4 AabbCentre(const S_SHAPE_AABB& box);
// Vertex i to vertex (i + 1) mod 3.
S_SHAPE_SEGMENT TriangleEdge(const S_SHAPE_TRIANGLE& triangle, int i);
Vector4 TriangleCentroid(const S_SHAPE_TRIANGLE& triangle);
// normal x (B - A), normal x (C - B), normal x (A - C); not normalised.
void TriangleEdgeNormals(const S_SHAPE_TRIANGLE& triangle, Vector4 out[3]);
Vector4 SegmentMidpoint(const S_SHAPE_SEGMENT& segment);
// normalise(p1 - p0) in x, y, z; w = p1.w - p0.w.
Vector4 SegmentDirection(const S_SHAPE_SEGMENT& segment);
float SegmentLength(const S_SHAPE_SEGMENT& segment);
Vector4 SegmentLerp(const S_SHAPE_SEGMENT& segment, float t);
Vector4 RayPoint(const S_SHAPE_RAY& ray, float t);
// t = (p - p0) . (p1 - p0) / |p1 - p0|^2; 0 for a segment of no length.
float SegmentProjection(const S_SHAPE_SEGMENT& segment, const Vector4& p);

// The box frame: directions and points into local coordinates and back.
Vector4 ObbDirectionToLocal(const S_SHAPE_OBB& box, const Vector4& d);
Vector4 ObbDirectionToWorld(const S_SHAPE_OBB& box, const Vector4& local);
Vector4 ObbPointToLocal(const S_SHAPE_OBB& box, const Vector4& p);
// centre + sum of local k · axis k, w of the centre.
Vector4 ObbPointToWorld(const S_SHAPE_OBB& box, const Vector4& local);

}  // namespace obgl
