// Bounding boxes of the toolkit's shapes, point containment and validity. Containment tests
// are kShapeEpsilon wide, so a point on a face or an edge is inside.
#pragma once

#include "engine/geometry/shapes.h"

namespace obgl {

// Bounds; only x, y, z are written unless said otherwise (w stays 0).
S_SHAPE_AABB ShapeBounds(const S_SHAPE_SPHERE& sphere);
S_SHAPE_AABB ShapeBounds(const S_SHAPE_CAPSULE& capsule);
// From the support points in the directions +e_k and -e_k.
S_SHAPE_AABB ShapeBounds(const S_SHAPE_OBB& box);
S_SHAPE_AABB ShapeBounds(const S_SHAPE_CYLINDER& cylinder);
// Starts as vertex A in both corners (four components), then grows by B and C in x, y, z.
S_SHAPE_AABB ShapeBounds(const S_SHAPE_TRIANGLE& triangle);
// Max and min per component of the two corners, then separated.
S_SHAPE_AABB NormalizeBox(const S_SHAPE_AABB& box);

// Containment of p (x, y, z).
bool ContainsPoint(const S_SHAPE_AABB& box, const Vector4& p);
// One axis (0..2) of the box test.
bool ContainsOnAxis(const S_SHAPE_AABB& box, const Vector4& p, int axis);
bool ContainsPoint(const S_SHAPE_OBB& box, const Vector4& p);
bool ContainsPoint(const S_SHAPE_SPHERE& sphere, const Vector4& p);
bool ContainsPoint(const S_SHAPE_CAPSULE& capsule, const Vector4& p);
bool ContainsPoint(const S_SHAPE_CYLINDER& cylinder, const Vector4& p);
// With the plane tolerance the point must also lie within kShapeEpsilon of the plane;
// without it only the edge test is made.
bool ContainsPoint(const S_SHAPE_TRIANGLE& triangle, const Vector4& p, bool planeTolerance);
// The edge test alone: outside when (p - P) . (e x N) > 0 for an edge P -> Q, e = Q - P.
bool PassesEdgeTest(const S_SHAPE_TRIANGLE& triangle, const Vector4& p);
// Plane value > 0.
bool IsInFrontOf(const S_SHAPE_TRIANGLE& triangle, const Vector4& p);

// The plane through the vertices has no NaN and a normal component of magnitude >= epsilon.
bool IsValid(const S_SHAPE_TRIANGLE& triangle);
// Positive half extents, pairwise |dot| <= epsilon, every axis length unit within epsilon.
bool IsValid(const S_SHAPE_OBB& box);

}  // namespace obgl
