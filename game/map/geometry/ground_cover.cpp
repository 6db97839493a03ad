#include "game/map/geometry/ground_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct ClipPoint {
  float x, y, z, w;
};

// The part of a convex polygon where distance(p) >= 0 (distance linear in clip space).
template <class Distance>
std::vector<ClipPoint> KeepWhere(const std::vector<ClipPoint>& polygon, Distance distance) {
  std::vector<ClipPoint> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const ClipPoint& a = polygon[i];
    const ClipPoint& b = polygon[(i + 1) % polygon.size()];
    const float da = distance(a), db = distance(b);
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) {
      const float t = da / (da - db);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                     a.w + t * (b.w - a.w)});
    }
  }
  return out;
}

struct Span {
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
};

// The heights (normalised device y) a convex polygon covers on the vertical line x.
Span SpanAtColumn(const std::vector<ClipPoint>& polygon, float x) {
  Span span;
  const auto take = [&span](float y) {
    span.low = std::min(span.low, y);
    span.high = std::max(span.high, y);
  };
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const ClipPoint& a = polygon[i];
    const ClipPoint& b = polygon[(i + 1) % polygon.size()];
    const float ax = a.x / a.w, ay = a.y / a.w, bx = b.x / b.w, by = b.y / b.w;
    if (ax == x) take(ay);
    if ((ax - x) * (bx - x) < 0.0f) take(ay + (x - ax) / (bx - ax) * (by - ay));
  }
  return span;
}

}  // namespace

int32_t RowsOpenAboveGround(const Matrix44& viewProjection, const Rect2& ground,
                            const GroundDisc& within, float level, float depth, int32_t height) {
  if (!(within.radius > 0.0f)) return height;
  // World points (x, level, z, 1) first.
  std::vector<ClipPoint> polygon = {{ground.x0, level, ground.y0, 1.0f},
                                    {ground.x1, level, ground.y0, 1.0f},
                                    {ground.x1, level, ground.y1, 1.0f},
                                    {ground.x0, level, ground.y1, 1.0f}};
  if (std::isfinite(within.radius)) {
    // The polygon inscribed in the disc bounds it from inside.
    constexpr int kSides = 16;
    constexpr float kStep = 6.2831853f / kSides;
    const float inner = within.radius * std::cos(kStep / 2);
    for (int side = 0; side < kSides; ++side) {
      const float nx = std::cos(kStep * (float(side) + 0.5f));
      const float nz = std::sin(kStep * (float(side) + 0.5f));
      polygon = KeepWhere(polygon, [&](const ClipPoint& p) {
        return inner - (p.x - within.centre.x) * nx - (p.z - within.centre.y) * nz;
      });
    }
  }
  for (ClipPoint& p : polygon) {
    const Vector4 c = RowTimes(Vector4{p.x, p.y, p.z, p.w}, viewProjection);
    p = {c.x, c.y, c.z, c.w};
  }
  // Beyond the near plane (which also keeps w above 0) and before the depth.
  polygon = KeepWhere(polygon, [](const ClipPoint& p) { return p.z; });
  polygon = KeepWhere(polygon, [depth](const ClipPoint& p) { return depth * p.w - p.z; });
  if (polygon.size() < 3) return height;
  // Convex: the rows covered at both side edges are covered across.
  const Span left = SpanAtColumn(polygon, -1.0f);
  const Span right = SpanAtColumn(polygon, 1.0f);
  const float bottom = std::max(left.low, right.low);
  const float top = std::min(left.high, right.high);
  if (!(bottom <= -1.0f) || !(top >= bottom)) return height;
  const float rowsAbove = (1.0f - top) * 0.5f * float(height);
  if (!(rowsAbove < float(height))) return height;
  return std::clamp(int32_t(std::ceil(rowsAbove)) + kGroundCoverMarginRows, int32_t(0), height);
}
