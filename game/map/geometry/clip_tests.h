// Visibility tests in clip space: the corners of a box, whether a box may be visible (its
// corners are not all beyond one clip plane), whether it lies wholly inside, and the inside
// and on-screen tests of points. Row-vector matrices, clip volume -W <= X <= W, -W <= Y <= W,
// 0 <= Z <= W.
#pragma once

#include <array>

#include "game/map/geometry/geometry_2d.h"

using Vec4 = Vector4;
// The corners of a box: min and max x vary fastest, then z, then y.
using BoxCorners = std::array<Vec4, 8>;

// (x, y, z, w) x m.
Vec4 TransformPoint(const Vec4& p, const Matrix44& m);

// The eight corners of the box, each (x, y, z, 1) x m.
void TransformBoxCorners(BoxCorners* out, const Vec3& min, const Vec3& max, const Matrix44& m);
// False only when all eight corners, through m, lie beyond one and the same clip plane.
bool BoxMayBeVisible(const BoxCorners& corners, const Matrix44& m);
bool BoxMayBeVisible3(const std::array<Vec3, 8>& corners, const Matrix44& m);
// Every corner, through m, inside the clip volume, its bounds included.
bool BoxInsideClip(const BoxCorners& corners, const Matrix44& m);
bool BoxInsideClip3(const std::array<Vec3, 8>& corners, const Matrix44& m);

// p (w = 1) through m strictly inside: -W < X < W, -W < Y < W, 0 < Z < W.
bool PointInsideClip(const Vec3& p, const Matrix44& m);
bool PointInsideClip4(const Vec4& p, const Matrix44& m);
// As PointInsideClip4 with -W <= Y and 0 <= Z.
bool PointInsideClip4Loose(const Vec4& p, const Matrix44& m);
// The 4D squared distance of p and ref at most r2, then PointInsideClip4Loose.
bool PointInRangeAndClip4(const Vec4& p, const Matrix44& m, const Vec4& ref, float r2);
bool PointInRangeAndClip(const Vec3& p, const Matrix44& m, const Vec4& ref, float r2);
// After the division by W: -1 < X < 1, -1 < Y < 1, 0 < Z < 1 (matrix first).
bool PointOnScreen(const Matrix44& m, const Vec3& p);
bool PointOnScreen4(const Matrix44& m, const Vec4& p);

// x0 <= X/W < x1 and y0 <= Y/W < y1 of the point through m; the map-plane forms lift their
// points to the main terrain first (TerrainPointAt of TerrainDataInstance; height 0 without
// one).
bool PointInScreenRect(const Vec3& p, const Rect2& rect, const Matrix44& m);
bool MapPointInScreenRect(Vec2 p, const Rect2& rect, const Matrix44& m);
bool QuadInScreenRect(const Quad2& q, const Rect2& rect, const Matrix44& m);
