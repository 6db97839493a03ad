// Moving the toolkit's shapes by a matrix, and their orientation as a quaternion (x, y, z, w).
// Points transform as (x, y, z, 1) x M, directions by the upper 3x3; lengths scale by the
// length of (M00, M10, M20).
#pragma once

#include "engine/geometry/shapes.h"

namespace obgl {

// Vertices as points (w 0 afterwards); the plane recomputed from them.
void TransformShape(S_SHAPE_TRIANGLE* triangle, const Matrix44& m);
// Both points as points, w 0.
void TransformShape(S_SHAPE_SEGMENT* segment, const Matrix44& m);
// Origin as a point (w 0); direction by the 3x3 part, renormalised.
void TransformShape(S_SHAPE_RAY* ray, const Matrix44& m);
// Centre as a point including w; radius times the scale.
void TransformShape(S_SHAPE_SPHERE* sphere, const Matrix44& m);
// Centre as a point including w; axes by the 3x3 part, renormalised; half extents scaled.
void TransformShape(S_SHAPE_OBB* box, const Matrix44& m);
// Centre as a point including w; axis by the 3x3 part, renormalised; lengths scaled.
void TransformShape(S_SHAPE_CAPSULE* capsule, const Matrix44& m);
void TransformShape(S_SHAPE_CYLINDER* cylinder, const Matrix44& m);
// Both as full four-component row vectors.
void TransformPair(Vector4 pair[2], const Matrix44& m);
// Every vertex += t (four components); plane d -= normal . t.
void TranslateTriangle(S_SHAPE_TRIANGLE* triangle, const Vector4& t);
// v = centroid + (v - centroid)·s per axis (x, y, z; w kept); the plane recomputed.
void ScaleTriangle(S_SHAPE_TRIANGLE* triangle, const Vector4& s);

// The rotation turning unit vector a onto unit vector b; opposite vectors give a half turn
// about an axis perpendicular to a.
Vector4 QuaternionFromTo(const Vector4& a, const Vector4& b);
// q over the length of its four components.
Vector4 NormalizeQuaternion(const Vector4& q);
// Rows 0..2 of the rotation matrix of (x, y, z, w) in the row-vector convention, w 0:
// (1 - 2y² - 2z², 2xy + 2wz, 2xz - 2wy), (2xy - 2wz, 1 - 2x² - 2z², 2yz + 2wx),
// (2xz + 2wy, 2yz - 2wx, 1 - 2x² - 2y²).
void QuaternionToRows(const Vector4& q, Vector4 rows[3]);
// The 4x4 of those rows with (0, 0, 0, 1) as its last row.
Matrix44 QuaternionToMatrix(const Vector4& q);
// D3DXQuaternionRotationMatrix of the matrix with the three rows as rows 0..2, normalised.
Vector4 QuaternionFromRows(const Vector4& r0, const Vector4& r1, const Vector4& r2);
// (0, 1, 0) rotated by q (row 1 of its rotation matrix), w 0.
Vector4 QuaternionDirection(const Vector4& q);

// Axial shapes: the normalised rotation turning (0, 1, 0) onto the shape's direction, and
// back. A segment set to an orientation keeps its midpoint and becomes one unit long.
Vector4 AxialOrientation(const Vector4& direction);
Vector4 ShapeOrientation(const S_SHAPE_CAPSULE& capsule);
Vector4 ShapeOrientation(const S_SHAPE_CYLINDER& cylinder);
Vector4 ShapeOrientation(const S_SHAPE_SEGMENT& segment);
void SetShapeOrientation(S_SHAPE_CAPSULE* capsule, const Vector4& q);
void SetShapeOrientation(S_SHAPE_CYLINDER* cylinder, const Vector4& q);
void SetShapeOrientation(S_SHAPE_SEGMENT* segment, const Vector4& q);

// Boxes: the quaternion of the axes as rows, and the axes as the rows of q's rotation.
Vector4 ShapeOrientation(const S_SHAPE_OBB& box);
void SetShapeOrientation(S_SHAPE_OBB* box, const Vector4& q);

// Triangles: the frame whose rows are x = y x z, y = the plane normal,
// z = normalise(A - centroid); setting an orientation turns the vertices about the centroid
// from the current orientation to q (so that it reads back as q) and recomputes the plane.
Matrix44 TriangleFrame(const S_SHAPE_TRIANGLE& triangle);
Vector4 ShapeOrientation(const S_SHAPE_TRIANGLE& triangle);
void SetShapeOrientation(S_SHAPE_TRIANGLE* triangle, const Vector4& q);

}  // namespace obgl
