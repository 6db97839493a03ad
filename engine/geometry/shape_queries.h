// The query half of the shape toolkit: the point of a shape closest to a given point, the
// support point in a direction (the farthest point along it, as a convex collision test
// needs) and the contact feature facing a direction (a vertex, an edge or a face).
#pragma once

#include <cstdint>

#include "engine/geometry/shapes.h"

namespace obgl {

// Up to four points: count 1 a vertex, 2 an edge (points 0 and 1), 4 a face (points 0..3 in
// order around it).
struct S_SUPPORT_FEATURE {
  Vector4 points[4]{};
  int32_t count = 0;
};

Vector4 ClosestPoint(const S_SHAPE_SEGMENT& segment, const Vector4& p);
Vector4 ClosestPoint(const S_SHAPE_RAY& ray, const Vector4& p);
Vector4 ClosestPoint(const S_SHAPE_TRIANGLE& triangle, const Vector4& p);
Vector4 ClosestPoint(const S_SHAPE_SPHERE& sphere, const Vector4& p);
// A point inside is pushed onto the nearest face.
Vector4 ClosestPoint(const S_SHAPE_AABB& box, const Vector4& p);
Vector4 ClosestPoint(const S_SHAPE_OBB& box, const Vector4& p);
Vector4 ClosestPoint(const S_SHAPE_CAPSULE& capsule, const Vector4& p);
Vector4 ClosestPoint(const S_SHAPE_CYLINDER& cylinder, const Vector4& p);

// Directions are used as given: a unit direction puts sphere and capsule points on the
// surface.
Vector4 SupportPoint(const S_SHAPE_AABB& box, const Vector4& d);
Vector4 SupportPoint(const S_SHAPE_OBB& box, const Vector4& d);
Vector4 SupportPoint(const S_SHAPE_SEGMENT& segment, const Vector4& d);
Vector4 SupportPoint(const S_SHAPE_CAPSULE& capsule, const Vector4& d);
Vector4 SupportPoint(const S_SHAPE_CYLINDER& cylinder, const Vector4& d);
Vector4 SupportPoint(const S_SHAPE_SPHERE& sphere, const Vector4& d);
Vector4 SupportPoint(const S_SHAPE_TRIANGLE& triangle, const Vector4& d);
// The index (0, 1, 2) of the triangle's support vertex.
int SupportVertexIndex(const S_SHAPE_TRIANGLE& triangle, const Vector4& d);

S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_AABB& box, const Vector4& d);
S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_OBB& box, const Vector4& d);
S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_SEGMENT& segment, const Vector4& d);
S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_SPHERE& sphere, const Vector4& d);
S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_CAPSULE& capsule, const Vector4& d);
S_SUPPORT_FEATURE ContactFeature(const S_SHAPE_CYLINDER& cylinder, const Vector4& d);

// A unit vector perpendicular to the direction (x, y, z); w 0.
Vector4 UnitPerpendicular(const Vector4& d);

}  // namespace obgl
