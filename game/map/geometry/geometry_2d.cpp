// Map-plane geometry primitives.
#include "game/map/geometry/geometry_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/fast_trig.h"

namespace {

// Answers geometric questions on the map plane with stateless functions that build on one another.
// Segment tests rest on direction, length and nearest point; line builders turn points and
// directions into coefficients that the intersection and side tests read. Exact comparisons with
// zero guard the divisions, while closeness is judged against kGeomEpsilon. The corner builders
// and the bounds search share the sine and cosine helpers, whose turning directions differ, and
// the cell search relies on the triangle test's winding.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 Difference(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

// One axis of the segment test: the four coordinates span no more than the two extents.
bool ExtentsMeet(float a0, float a1, float b0, float b1) {
  // Two intervals meet when the stretch covering both is no longer than their lengths together:
  // 0..2 and 1..3 span 3 against 4 and meet, while 0..2 and 3..5 span 5 against 4 and do not.
  const float span =
      std::max(std::max(a0, a1), std::max(b0, b1)) - std::min(std::min(a0, a1), std::min(b0, b1));
  return span <= std::fabs(a0 - a1) + std::fabs(b0 - b1);
}

// A corner (x, y) turned by the sine and cosine, then moved by centre.
Vec2 TurnAndMove(Vec2 p, float s, float c, Vec2 centre) {
  return {c * p.x - s * p.y + centre.x, s * p.x + c * p.y + centre.y};
}

// d = p - pivot turned by sine s and cosine c in the bound's frame.
Vec2 TurnAbout(Vec2 p, Vec2 pivot, float s, float c) {
  const Vec2 d = Difference(p, pivot);
  // For the same s and c this turns the opposite way from TurnAndMove, so the two cannot be
  // exchanged without negating the angle.
  return {pivot.x + d.y * s + d.x * c, pivot.y + d.y * c - d.x * s};
}

}  // namespace

float GeomSqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

float Distance(Vec2 a, Vec2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return GeomSqrt(dx * dx + dy * dy);
}

bool SegmentsIntersect(const Segment2& a, const Segment2& b) {
  // The extent tests must stay: two separate pieces of one line pass both straddle tests with
  // products of 0. For (0,0)-(1,0) and (2,0)-(3,0) the x span is 3 against lengths of 2, which
  // rejects them here.
  if (!ExtentsMeet(a.x0, a.x1, b.x0, b.x1)) return false;
  if (!ExtentsMeet(a.y0, a.y1, b.y0, b.y1)) return false;
  return StraddlesLineOf(a, b) && StraddlesLineOf(b, a);
}

bool StraddlesLineOf(const Segment2& s, const Segment2& t) {
  // A vertical s has no slope, so t's x coordinates are compared with it directly. A zero-length s
  // also lands here and counts as the vertical line through its point.
  if (s.x0 == s.x1) return (t.x1 - s.x0) * (t.x0 - s.x0) <= 0.0f;
  const float m = (s.y0 - s.y1) / (s.x0 - s.x1);
  const float k = s.y0 - s.x0 * m;
  // Each factor is an end's height above the line y = m x + k; opposite signs, or a zero for an
  // end on the line, make the product at most 0.
  return (t.y1 - t.x1 * m - k) * (t.y0 - t.x0 * m - k) <= 0.0f;
}

Vec2 ClosestPointOnSegment(Vec2 p, const Segment2& s) {
  const Vec2 d = SegmentDirection(s);
  const float lengthSquared = d.x * d.x + d.y * d.y;
  if (lengthSquared == 0.0f) return s.Start();
  // t is the projection of p as a fraction of the segment. For (0,0)-(4,0) and p = (1,3) it is 4 /
  // 16 = 0.25, giving (1,0); values outside 0..1 return the exact end instead of an interpolated
  // one.
  const float t = ((p.x - s.x0) * d.x + (p.y - s.y0) * d.y) / lengthSquared;
  if (t < 0.0f) return s.Start();
  if (t >= 1.0f) return s.End();
  return {s.x0 + d.x * t, s.y0 + d.y * t};
}

float DistanceToSegment(Vec2 p, const Segment2& s) {
  return Distance(p, ClosestPointOnSegment(p, s));
}

bool IsPointNearSegment(const Segment2& s, Vec2 p, float r) {
  const Vec2 d = SegmentDirection(s);
  const Vec2 w = Difference(p, s.Start());
  const float dot = w.x * d.x + w.y * d.y;
  const float wSquared = w.x * w.x + w.y * w.y;
  if (dot < 0.0f) return r > GeomSqrt(wSquared);
  const float lengthSquared = d.x * d.x + d.y * d.y;
  // Between the ends, Pythagoras gives the squared distance to the line without finding the
  // nearest point. For (0,0)-(4,0) and p = (1,3), wSquared is 10 and dot is 4, so 10 - 16 / 16 = 9
  // and r must exceed 3.
  float distanceSquared = 0;
  if (dot > lengthSquared) {
    const Vec2 e = Difference(p, s.End());
    distanceSquared = e.x * e.x + e.y * e.y;
  } else {
    // dot <= lengthSquared and dot >= 0: a zero-length segment has dot 0 and lies here.
    distanceSquared = lengthSquared == 0.0f ? wSquared : wSquared - dot * dot / lengthSquared;
  }
  return distanceSquared < r * r;
}

bool IsPointOnSegment(Vec2 p, const Segment2& s, float tolerance) {
  return Distance(p, s.Start()) < tolerance || Distance(p, s.End()) < tolerance ||
         Distance(p, ClosestPointOnSegment(p, s)) < tolerance;
}

bool PointsCoincide(Vec2 a, Vec2 b) { return Distance(a, b) < kGeomEpsilon; }

bool AreSegmentsParallel(const Segment2& a, const Segment2& b) {
  // Two zero-length segments both have the unit direction (0, 0) and would compare as equal
  // without this test.
  if (SegmentLengthSquared(a) == 0.0f || SegmentLengthSquared(b) == 0.0f) return false;
  const Vec2 ua = SegmentUnitDirection(a);
  const Vec2 ub = SegmentUnitDirection(b);
  const bool same = std::fabs(ua.x - ub.x) < kGeomEpsilon && std::fabs(ua.y - ub.y) < kGeomEpsilon;
  const bool opposite =
      std::fabs(ua.x + ub.x) < kGeomEpsilon && std::fabs(ua.y + ub.y) < kGeomEpsilon;
  return same || opposite;
}

std::optional<Segment2> OverlapOfCollinearSegments(const Segment2& a, const Segment2& b) {
  if (!AreSegmentsParallel(a, b)) return std::nullopt;
  // Parallel segments on separate lines are sorted out by these four tests, since none of the ends
  // then lies on the other segment.
  const bool e = IsPointOnSegment(a.Start(), b, kGeomEpsilon);
  const bool f = IsPointOnSegment(a.End(), b, kGeomEpsilon);
  const bool g = IsPointOnSegment(b.Start(), a, kGeomEpsilon);
  const bool h = IsPointOnSegment(b.End(), a, kGeomEpsilon);
  if (e && f) return a;
  // The result may run against both inputs: a = (0,0)-(4,0) and b = (2,0)-(6,0) set f and g and
  // give (4,0)-(2,0). Segments that only touch end to end give a zero-length piece, not nothing.
  if (e != f && g != h) {
    // One end of a lies on b and one end of b on a: the piece between them.
    return Segment2::Between(e ? a.Start() : a.End(), g ? b.Start() : b.End());
  }
  if (g && h) return b;
  return std::nullopt;
}

float SegmentLength(const Segment2& s) { return GeomSqrt(SegmentLengthSquared(s)); }

float SegmentLengthSquared(const Segment2& s) {
  const Vec2 d = SegmentDirection(s);
  return d.x * d.x + d.y * d.y;
}

Vec2 SegmentDirection(const Segment2& s) { return {s.x1 - s.x0, s.y1 - s.y0}; }

Vec2 SegmentUnitDirection(const Segment2& s) {
  const float length = SegmentLength(s);
  if (length == 0.0f) return {};
  const Vec2 d = SegmentDirection(s);
  return {d.x / length, d.y / length};
}

float SegmentSlope(const Segment2& s) {
  if (s.x0 == s.x1) return kFloatMax;
  return (s.y0 - s.y1) / (s.x0 - s.x1);
}

float SegmentIntercept(const Segment2& s) { return s.y0 - s.x0 * SegmentSlope(s); }

bool SlopesDiffer(const Segment2& s, const Segment2& t) {
  // The comparison is exact, and two vertical segments count as equal because both slopes are
  // kFloatMax.
  return SegmentSlope(s) != SegmentSlope(t);
}

std::optional<Line2> LineThroughPoints(Vec2 p, Vec2 q) {
  if (p.x != q.x) {
    const float m = (p.y - q.y) / (p.x - q.x);
    // The points (1,3) and (2,5) give m = 2 and the line {2, -1, 1}.
    return Line2{m, -1.0f, p.y - p.x * m};
  }
  // With c fixed at 1 the line x = k needs a = -1/k, which x = 0 does not have; x = 4 gives
  // {-0.25, 0, 1}. Two coinciding points also come here and yield a vertical line.
  if (p.x == 0.0f) return std::nullopt;
  return Line2{-1.0f / p.x, 0.0f, 1.0f};
}

std::optional<Line2> LineOfSegment(const Segment2& s) {
  return LineThroughPoints(s.Start(), s.End());
}

std::optional<Line2> LineThroughPoint(Vec2 direction, Vec2 p) {
  if (direction.x != 0.0f && direction.y != 0.0f) {
    const float m = direction.y / direction.x;
    return Line2{m, -1.0f, p.y - p.x * m};
  }
  // A horizontal line is scaled to c = 1 here, so y = 4 becomes {0, -0.25, 1}. A zero direction
  // falls past this case and is treated as vertical.
  if (direction.x != 0.0f) {
    if (p.y == 0.0f) return std::nullopt;
    return Line2{0.0f, -1.0f / p.y, 1.0f};
  }
  if (p.x == 0.0f) return std::nullopt;
  return Line2{-1.0f / p.x, 0.0f, 1.0f};
}

std::optional<Line2> LineThroughPoint(Vec2 direction, const Vec3& p) {
  return LineThroughPoint(direction, Vec2{p.x, p.z});
}

std::optional<Line2> LineThroughPointDir(Vec2 p, Vec2 direction) {
  // A horizontal direction stays in the sloped form, so y = 0 has an answer here. For y = -4 this
  // gives {0, -1, -4} where LineThroughPoint gives {0, 0.25, 1}: the same line with opposite
  // signs, which matters to code comparing EvaluateLine results.
  if (direction.x != 0.0f) {
    const float m = direction.y / direction.x;
    return Line2{m, -1.0f, p.y - p.x * m};
  }
  if (p.x == 0.0f) return std::nullopt;
  return Line2{-1.0f / p.x, 0.0f, 1.0f};
}

std::optional<Line2> LineThroughPointDir(const Vec3& p, Vec2 direction) {
  return LineThroughPointDir(Vec2{p.x, p.z}, direction);
}

Line2 LineSlopeIntercept(const Segment2& s) {
  // These triples are packed parameters, not coefficients of a x + b y + c = 0: y = 2x + 3 gives
  // {2, 3, 1}, while LineThroughPoints gives {2, -1, 3}. Vertical is tested first because
  // SegmentSlope would return kFloatMax for it.
  if (s.x0 == s.x1) return {-s.x0, 0.0f, 1.0f};
  if (s.y0 == s.y1) return {0.0f, -s.y0, 1.0f};
  return {SegmentSlope(s), SegmentIntercept(s), 1.0f};
}

std::optional<Vec2> IntersectLines(const Line2& l1, const Line2& l2) {
  const float d = l1.a * l2.b - l2.a * l1.b;
  if (d == 0.0f) return std::nullopt;
  // Cramer's rule: {1, -1, 0} (y = x) and {-0.5, 0, 1} (x = 2) have d = -0.5 and meet at (2, 2).
  return Vec2{(l1.b * l2.c - l1.c * l2.b) / d, (l1.c * l2.a - l1.a * l2.c) / d};
}

std::optional<Vector4> IntersectLinesAs3D(const Line2& l1, const Line2& l2) {
  const std::optional<Vec2> p = IntersectLines(l1, l2);
  if (!p) return std::nullopt;
  return Vector4{p->x, 0.0f, p->y, 1.0f};
}

std::optional<Vec2> IntersectSegmentLines(const Segment2& s, const Segment2& t) {
  const std::optional<Line2> ls = LineOfSegment(s);
  const std::optional<Line2> lt = LineOfSegment(t);
  // An empty result therefore means either parallel lines or a segment lying on x = 0, which has
  // no Line2 form.
  if (!ls || !lt) return std::nullopt;
  return IntersectLines(*ls, *lt);
}

// The value is not a distance: its size and sign depend on how the line was scaled, and only 0
// means the same for every form.
float EvaluateLine(Vec2 p, const Line2& l) { return l.a * p.x + l.b * p.y + l.c; }

bool SameSideOfLine(Vec2 p, Vec2 q, const Line2& l) {
  return EvaluateLine(p, l) * EvaluateLine(q, l) >= 0.0f;
}

bool BetweenLines(Vec2 p, const Line2& l1, const Line2& l2) {
  const float v1 = EvaluateLine(p, l1);
  // Opposite signs mean "between" when both lines have b = -1: for y = 0 and y = 4, a point at y =
  // 1 gives -1 and 3. Points within kGeomEpsilon of l1 in value count as well; l2 has no such
  // allowance.
  return v1 * EvaluateLine(p, l2) < 0.0f || std::fabs(v1) < kGeomEpsilon;
}

bool RectsOverlap(const Rect2& a, const Rect2& b) {
  return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

bool RectsTouch(const Rect2& a, const Rect2& b) {
  return std::max(a.x0, b.x0) <= std::min(a.x1, b.x1) &&
         std::max(a.y0, b.y0) <= std::min(a.y1, b.y1);
}

Rect2 RectAround(Vec2 p, float r) { return {p.x - r, p.y - r, p.x + r, p.y + r}; }

Rect2 RectIntersection(const Rect2& a, const Rect2& b) {
  const Rect2 r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
  // Disjoint rectangles would leave inverted edges in r, so those, and ones that only touch,
  // become the zero rectangle.
  return RectIsEmpty(r) ? Rect2{} : r;
}

bool RectIsEmpty(const Rect2& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

bool PointInRect(Vec2 p, const Rect2& r) {
  // Half-open edges give a point on the border of two adjoining rectangles to just one of them.
  return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

bool PointInTriangle(Vec2 p, Vec2 v0, Vec2 v1, Vec2 v2) {
  const Vec2 a = Difference(v0, p);
  const Vec2 b = Difference(v1, p);
  const Vec2 c = Difference(v2, p);
  // For (0,0), (4,0), (0,4) and p = (1,1) the products are -8, -4 and -4, so p is inside.
  // Clockwise corners flip the signs and would turn such a point away.
  return !(Cross(c, b) > 0.0f) && !(Cross(a, c) > 0.0f) && !(Cross(b, a) > 0.0f);
}

Quad2 RotatedRectCorners(Vec2 a, Vec2 b, Vec2 centre, float angle) {
  float s = 0;
  float c = 0;
  SinCos(-angle, &s, &c);
  return {TurnAndMove({a.x, a.y}, s, c, centre), TurnAndMove({b.x, a.y}, s, c, centre),
          TurnAndMove({b.x, b.y}, s, c, centre), TurnAndMove({a.x, b.y}, s, c, centre)};
}

Quad2 ScaledRotatedRectCorners(Vec2 a, Vec2 b, Vec2 centre, float angle, float scale) {
  return RotatedRectCorners({a.x * scale, a.y * scale}, {b.x * scale, b.y * scale}, centre, angle);
}

std::uint32_t CellsTouchingQuad(const Quad2& quad, std::vector<GridCell>* out, std::int32_t columns,
                                std::int32_t rows, float w, float h) {
  std::uint32_t added = 0;
  const auto inQuad = [&quad](Vec2 p) {
    // The triangles share the edge 1-2, so corners 0 and 3 lie opposite each other, as in (0,0),
    // (0,4), (4,0), (4,4). The perimeter order returned by RotatedRectCorners does not fit this
    // layout.
    return PointInTriangle(p, quad[0], quad[2], quad[1]) ||
           PointInTriangle(p, quad[1], quad[2], quad[3]);
  };
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t column = 0; column < columns; ++column) {
      const float x0 = static_cast<float>(column) * w;
      const float y0 = static_cast<float>(row) * h;
      const float x1 = static_cast<float>(column + 1) * w;
      const float y1 = static_cast<float>(row + 1) * h;
      // The grid starts at the origin and only cell corners are tested, so a quad lying inside one
      // cell without reaching a corner adds nothing.
      if (inQuad({x0, y0}) || inQuad({x1, y0}) || inQuad({x1, y1}) || inQuad({x0, y1})) {
        out->push_back({column, row});
        ++added;
      }
    }
  }
  return added;
}

IntPointBounds IntBounds(std::span<const CPoint> points) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // An empty list returns these start values, with min greater than max.
  IntPointBounds bounds{{kMax, kMax}, {kMin, kMin}};
  for (const CPoint& p : points) {
    bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y)};
    bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y)};
  }
  return bounds;
}

std::optional<Quad2> RotatedBoundsOfQuads(std::span<const Quad2> quads, Vec2 pivot, float angle) {
  if (quads.empty()) return std::nullopt;
  float s = 0;
  float c = 0;
  SinCos(-angle, &s, &c);
  Vec2 low{kFloatMax, kFloatMax};
  Vec2 high{-kFloatMax, -kFloatMax};
  for (const Quad2& quad : quads) {
    for (Vec2 corner : quad) {
      // TurnAbout reverses the sense of its sine and cosine, so the negated angle turns the
      // corners by +angle; the box is then measured along the turned axes.
      const Vec2 t = TurnAbout(corner, pivot, s, c);
      low = {std::min(low.x, t.x), std::min(low.y, t.y)};
      high = {std::max(high.x, t.x), std::max(high.y, t.y)};
    }
  }
  float sBack = 0;
  float cBack = 0;
  // The opposite angle undoes the first turn. Both turns must use the same pivot, or the box would
  // land away from the quads.
  SinCos(angle, &sBack, &cBack);
  return Quad2{TurnAbout({low.x, low.y}, pivot, sBack, cBack),
               TurnAbout({high.x, low.y}, pivot, sBack, cBack),
               TurnAbout({high.x, high.y}, pivot, sBack, cBack),
               TurnAbout({low.x, high.y}, pivot, sBack, cBack)};
}

float Determinant3(const Vec3& u, const Vec3& v, const Vec3& w) {
  // The triple product u . (v x w) changes sign when two arguments are swapped and is 0 for
  // coplanar vectors.
  return Vec3Dot(u, Vec3Cross(v, w));
}

float Dot3(const Vec3& u, const Vec3& v) { return Vec3Dot(u, v); }

std::uint64_t MaxU64(std::uint64_t a, std::uint64_t b) { return std::max(a, b); }
