// The map plane's geometry records (points, segments, rectangles, lines and quads of floats,
// the world's x and z axes called x and y here) and the primitives over them: segment
// intersection and nearest points, rectangle overlap, lines, and the corners of rotated
// rectangles. Free functions without state; degenerate input (a zero-length segment, a line
// through a zero coordinate) gets a defined answer instead of a division by zero.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "lib/owinsys/types/geometry.h"
#include "lib/owinsys/util/framework_utils.h"

// Under this distance two points count as equal and a point lies on a segment.
inline constexpr float kGeomEpsilon = 1.1920929e-05f;
// The largest float: the slope of a vertical segment and the start of minimum searches.
inline constexpr float kFloatMax = 3.4028235e38f;

struct Vec2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vec2&) const = default;
};

// The point a fraction t of the way from a to b.
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Start (x0, y0), end (x1, y1).
struct Segment2 {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  Vec2 Start() const { return {x0, y0}; }
  Vec2 End() const { return {x1, y1}; }
  static Segment2 Between(Vec2 a, Vec2 b) { return {a.x, a.y, b.x, b.y}; }
};

// x0 <= x1, y0 <= y1; containment is half-open: x0 <= x < x1 and y0 <= y < y1.
struct Rect2 {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  bool operator==(const Rect2&) const = default;
};

// a x + b y + c = 0 in slope form: {m, -1, k} for y = m x + k, {-1/k, 0, 1} for x = k, and
// {0, -1/k, 1} for y = k built from a point and a direction.
struct Line2 {
  float a = 0;
  float b = 0;
  float c = 0;
};

// Four corners in order.
using Quad2 = std::array<Vec2, 4>;

// A corner of a cell grid: column and row.
using GridCell = CPoint;

// The smallest and largest coordinates of a list of integer points.
struct IntPointBounds {
  CPoint min;
  CPoint max;
};

// sqrt of a single-precision value taken in double precision and rounded back.
float GeomSqrt(float v);
float Distance(Vec2 a, Vec2 b);
inline float DistanceSquared(Vec2 a, Vec2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// True when the closed segments share a point (touching ends and collinear overlaps count).
bool SegmentsIntersect(const Segment2& a, const Segment2& b);
// True when t's ends lie on different sides of the line through s, or on it.
bool StraddlesLineOf(const Segment2& s, const Segment2& t);
// The point of s nearest to p; a zero-length segment gives its start.
Vec2 ClosestPointOnSegment(Vec2 p, const Segment2& s);
float DistanceToSegment(Vec2 p, const Segment2& s);
// The distance from p to s is less than r.
bool IsPointNearSegment(const Segment2& s, Vec2 p, float r);
// p lies closer than tolerance to s's start, its end or its nearest point.
bool IsPointOnSegment(Vec2 p, const Segment2& s, float tolerance);
bool PointsCoincide(Vec2 a, Vec2 b);
// Same or opposite unit directions within kGeomEpsilon; false for a zero-length segment.
bool AreSegmentsParallel(const Segment2& a, const Segment2& b);
// The common piece of two collinear segments (start and end as the overlap table orders
// them); nothing when they are not parallel or do not overlap.
std::optional<Segment2> OverlapOfCollinearSegments(const Segment2& a, const Segment2& b);

float SegmentLength(const Segment2& s);
float SegmentLengthSquared(const Segment2& s);
Vec2 SegmentDirection(const Segment2& s);
// The direction over the length; (0, 0) for a zero-length segment.
Vec2 SegmentUnitDirection(const Segment2& s);
// (y0 - y1) / (x0 - x1); kFloatMax when x0 = x1.
float SegmentSlope(const Segment2& s);
float SegmentIntercept(const Segment2& s);
bool SlopesDiffer(const Segment2& s, const Segment2& t);

// The line builders: nothing where the slope form would divide by zero (a vertical line
// through x = 0, a horizontal direction line through y = 0).
std::optional<Line2> LineThroughPoints(Vec2 p, Vec2 q);
std::optional<Line2> LineOfSegment(const Segment2& s);
std::optional<Line2> LineThroughPoint(Vec2 direction, Vec2 p);
std::optional<Line2> LineThroughPoint(Vec2 direction, const Vec3& p);  // p's x and z
// As LineThroughPoint without its horizontal case: dx != 0 gives the sloped form.
std::optional<Line2> LineThroughPointDir(Vec2 p, Vec2 direction);
std::optional<Line2> LineThroughPointDir(const Vec3& p, Vec2 direction);  // p's x and z
// {m, k, 1} sloped, {0, -y0, 1} horizontal, {-x0, 0, 1} vertical.
Line2 LineSlopeIntercept(const Segment2& s);
// Nothing when the lines are parallel (determinant 0).
std::optional<Vec2> IntersectLines(const Line2& l1, const Line2& l2);
// The point as (x, 0, y, 1).
std::optional<Vector4> IntersectLinesAs3D(const Line2& l1, const Line2& l2);
// The crossing of the two segments' lines; it may lie outside both segments.
std::optional<Vec2> IntersectSegmentLines(const Segment2& s, const Segment2& t);
float EvaluateLine(Vec2 p, const Line2& l);
bool SameSideOfLine(Vec2 p, Vec2 q, const Line2& l);
bool BetweenLines(Vec2 p, const Line2& l1, const Line2& l2);

// max x0 < min x1 and max y0 < min y1: rectangles that only touch do not overlap.
bool RectsOverlap(const Rect2& a, const Rect2& b);
// As RectsOverlap with touching counted.
bool RectsTouch(const Rect2& a, const Rect2& b);
Rect2 RectAround(Vec2 p, float r);
// The common part; all zero when it is empty.
Rect2 RectIntersection(const Rect2& a, const Rect2& b);
bool RectIsEmpty(const Rect2& r);
bool PointInRect(Vec2 p, const Rect2& r);
// Inside or on a triangle whose corners run counter-clockwise (x right, y up): no cross
// product of two corners seen from p is positive.
bool PointInTriangle(Vec2 p, Vec2 v0, Vec2 v1, Vec2 v2);

// The corners (a.x, a.y), (b.x, a.y), (b.x, b.y), (a.x, b.y) turned by -angle about the
// origin, then moved by centre; sine and cosine from SinCos.
Quad2 RotatedRectCorners(Vec2 a, Vec2 b, Vec2 centre, float angle);
// The same with a and b first multiplied by scale.
Quad2 ScaledRotatedRectCorners(Vec2 a, Vec2 b, Vec2 centre, float angle, float scale);
// Appends every cell (column, row) of a columns x rows grid of w x h cells with a corner in
// one of the quad's triangles (corners 0, 2, 1 and 1, 2, 3); returns how many it appended.
std::uint32_t CellsTouchingQuad(const Quad2& quad, std::vector<GridCell>* out, std::int32_t columns,
                                std::int32_t rows, float w, float h);
// Starts from the largest int for the minima and the smallest for the maxima.
IntPointBounds IntBounds(std::span<const CPoint> points);
// The bounding box of the quads' corners in a frame turned by angle about pivot, turned back;
// nothing for no quads.
std::optional<Quad2> RotatedBoundsOfQuads(std::span<const Quad2> quads, Vec2 pivot, float angle);

float Determinant3(const Vec3& u, const Vec3& v, const Vec3& w);
float Dot3(const Vec3& u, const Vec3& v);
std::uint64_t MaxU64(std::uint64_t a, std::uint64_t b);
