// Polygon tests and measures.
#include "game/map/geometry/polygon_measures.h"

#include <algorithm>
#include <cmath>

#include "engine/math/fast_trig.h"
#include "game/map/geometry/polyline_measures.h"

namespace {

// Rays of the inside test reach this far unless a caller asks for longer ones.
constexpr float kInsideRayLength = 25000.0f;
// Samples per axis, so one area estimate runs 32 x 32 = 1024 parity tests, each walking every
// edge.
constexpr int kAreaSamples = 32;
// At pi/8 a step, 16 steps make one full turn.
constexpr int kFitTurns = 16;

// The modulo closes the outline: with four points, edge 3 runs from point 3 back to point 0. The
// polygon must not be empty.
Segment2 EdgeOf(std::span<const Vec2> polygon, std::size_t i) {
  return Segment2::Between(polygon[i], polygon[(i + 1) % polygon.size()]);
}

// The crossing parity of the inside test, after the caller's bounding test.
bool CrossingParityOdd(std::span<const Vec2> polygon, Vec2 q, float rayLength) {
  const Segment2 vertical{q.x, q.y, q.x, q.y + rayLength};
  const Segment2 horizontal{q.x, q.y, q.x + rayLength, q.y};
  std::uint32_t crossings = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    // The ray is chosen per edge from its start point alone; an edge that merely ends at q's x is
    // still tested against the vertical ray.
    const bool startsAtQx = std::fabs(q.x - polygon[i].x) < kGeomEpsilon;
    if (SegmentsIntersect(startsAtQx ? horizontal : vertical, EdgeOf(polygon, i))) ++crossings;
  }
  return crossings % 2 == 1;
}

bool PointInPolygonWithRays(std::span<const Vec2> polygon, Vec2 q, const Rect2* bounds,
                            float rayLength) {
  // Must come before the dereference below, because BoundsOfPoints returns nothing for an empty
  // span.
  if (polygon.empty()) return false;
  const Rect2 box = bounds != nullptr ? *bounds : *BoundsOfPoints(polygon);
  if (!PointInRect(q, box)) return false;
  return CrossingParityOdd(polygon, q, rayLength);
}

// Each point turned by the sine and cosine about the centre, relative to it.
std::vector<Vec2> TurnedAbout(std::span<const Vec2> polygon, Vec2 centre, float s, float c) {
  std::vector<Vec2> turned;
  turned.reserve(polygon.size());
  for (Vec2 p : polygon) {
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    // With s = 1 and c = 0 the offset (1, 0) becomes (0, 1). BestFitRectangle's back applies the
    // inverse of this turn, so the two must change together.
    turned.push_back({dx * c - dy * s, dx * s + dy * c});
  }
  return turned;
}

}  // namespace

bool PointInPolygon(std::span<const Vec2> polygon, Vec2 q, const Rect2* bounds) {
  return PointInPolygonWithRays(polygon, q, bounds, kInsideRayLength);
}

// Nested quads cross no edges, hence the containment tests, made both ways because either quad may
// be the inner one.
bool QuadsOverlap(const Quad2& a, const Quad2& b) {
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = 0; j < 4; ++j)
      if (SegmentsIntersect(EdgeOf(a, i), EdgeOf(b, j))) return true;
  return AllPointsInPolygon(b, a) || AllPointsInPolygon(a, b);
}

Vec2 PolygonCentroid(std::span<const Vec2> polygon) {
  if (polygon.empty()) return {};
  const Vec2 origin = polygon[0];
  float weight = 0;
  Vec2 sum;
  Vec2 mean;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i];
    const Vec2 b = polygon[(i + 1) % polygon.size()];
    // Twice the signed area of the triangle origin, a, b. For the unit square from (0, 0) the
    // weights add up to 2 and both sums to 3, giving 3 / (3 * 2) = 0.5. Winding doesn't matter, as
    // the sign cancels in the division.
    const float c = (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
    weight += c;
    sum.x += c * (a.x + b.x - 2.0f * origin.x);
    sum.y += c * (a.y + b.y - 2.0f * origin.y);
    mean.x += a.x;
    mean.y += a.y;
  }
  const auto n = static_cast<float>(polygon.size());
  // Guards the division below; points on one line end up here, as do outlines whose signed areas
  // cancel.
  if (weight == 0.0f) return {mean.x / n, mean.y / n};
  return {origin.x + sum.x / (3.0f * weight), origin.y + sum.y / (3.0f * weight)};
}

float ApproxPolygonArea(std::span<const Vec2> polygon) {
  const std::optional<Rect2> box = BoundsOfPoints(polygon);
  if (!box) return 0.0f;
  const float width = box->x1 - box->x0;
  const float height = box->y1 - box->y0;
  const float cellWidth = width / kAreaSamples;
  const float cellHeight = height / kAreaSamples;
  // Ten times the longer side carries a ray from any sample past the box, whatever the polygon's
  // size.
  const float rayLength = 10.0f * std::max(width, height);
  int inside = 0;
  for (int row = 0; row < kAreaSamples; ++row) {
    for (int column = 0; column < kAreaSamples; ++column) {
      // The half step samples cell centres, keeping samples off the box's own border.
      const Vec2 q{box->x0 + (static_cast<float>(column) + 0.5f) * cellWidth,
                   box->y0 + (static_cast<float>(row) + 0.5f) * cellHeight};
      if (CrossingParityOdd(polygon, q, rayLength)) ++inside;
    }
  }
  return static_cast<float>(inside) * cellWidth * cellHeight;
}

std::optional<Rect2> BoundsOfPoints(std::span<const Vec2> points) {
  if (points.empty()) return std::nullopt;
  Rect2 box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (Vec2 p : points) {
    box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
           std::max(box.y1, p.y)};
  }
  return box;
}

std::optional<Vec2> InteriorPointBeside(std::span<const Vec2> polygon, float u, float d) {
  const std::optional<PolylinePose> pose = PoseAtNormalizedPosition(polygon, u);
  if (!pose) return std::nullopt;
  for (float side : {kMapPi / 2.0f, -kMapPi / 2.0f}) {
    float s = 0;
    float c = 0;
    SinCos(pose->heading + side, &s, &c);
    // Sine goes to x and cosine to y, so angle 0 points along +y; a heading of 0 tries x + d
    // first, then x - d.
    const Vec2 candidate{pose->x + s * d, pose->y + c * d};
    if (PointInPolygon(polygon, candidate, nullptr)) return candidate;
  }
  return std::nullopt;
}

std::optional<FittedRectangle> BestFitRectangle(std::span<const Vec2> polygon) {
  if (polygon.size() < 3) return std::nullopt;
  const Vec2 centre = PolygonCentroid(polygon);
  float bestFill = 0;
  float bestAngle = 0;
  Rect2 bestBox;
  for (int k = 0; k < kFitTurns; ++k) {
    const float angle = static_cast<float>(k) * kMapPi / 8.0f;
    float s = 0;
    float c = 0;
    SinCos(angle, &s, &c);
    const std::vector<Vec2> local = TurnedAbout(polygon, centre, s, c);
    const Rect2 box = *BoundsOfPoints(local);
    const float boxArea = (box.x1 - box.x0) * (box.y1 - box.y0);
    // A box without area scores 0, which avoids dividing by zero.
    const float fill = boxArea > 0.0f ? ApproxPolygonArea(local) / boxArea : 0.0f;
    // The strict comparison keeps the smallest angle among equal fills.
    if (fill > bestFill) {
      bestFill = fill;
      bestAngle = angle;
      bestBox = box;
    }
  }
  if (!(bestFill > 0.0f)) return std::nullopt;
  float s = 0;
  float c = 0;
  SinCos(bestAngle, &s, &c);
  const auto back = [&](float x, float y) {
    return Vec2{x * c + y * s + centre.x, -x * s + y * c + centre.y};
  };
  // Corners follow the box's outline in turn, so EdgeOf on them yields sides and not diagonals.
  return FittedRectangle{{back(bestBox.x0, bestBox.y0), back(bestBox.x1, bestBox.y0),
                          back(bestBox.x1, bestBox.y1), back(bestBox.x0, bestBox.y1)},
                         bestFill};
}

// Only the corners are tested; in a concave polygon the quad's sides may still leave it.
bool AllPointsInPolygon(std::span<const Vec2> polygon, const Quad2& q) {
  return std::all_of(q.begin(), q.end(),
                     [polygon](Vec2 p) { return PointInPolygon(polygon, p, nullptr); });
}

bool SegmentMeetsPolygon(std::span<const Vec2> polygon, const Segment2& s) {
  // Testing the ends first catches a segment lying wholly inside, which meets no edge.
  if (PointInPolygon(polygon, s.Start(), nullptr) || PointInPolygon(polygon, s.End(), nullptr))
    return true;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    if (SegmentsIntersect(s, EdgeOf(polygon, i))) return true;
  return false;
}

// A polygon wholly inside the other crosses no edge and gives false, unlike in QuadsOverlap; so
// does an empty one.
bool PolygonsCross(std::span<const Vec2> a, std::span<const Vec2> b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Segment2 edgeA = EdgeOf(a, i);
    for (std::size_t j = 0; j < b.size(); ++j) {
      const Segment2 edgeB = EdgeOf(b, j);
      if (SlopesDiffer(edgeA, edgeB) && SegmentsIntersect(edgeA, edgeB)) return true;
    }
  }
  return false;
}
