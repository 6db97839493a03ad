// Closed polygons of map-plane points (the last point joins the first, not repeated): the
// inside test by ray crossings, quad overlap, centroid, sampled area, bounds, the best-fit
// rectangle and the tests of points and segments against a polygon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/map/geometry/geometry_2d.h"

// The best-fit rectangle's corners and the share of it the polygon fills.
struct FittedRectangle {
  Quad2 corners;
  float fill = 0;
};

// Inside by the parity of edge crossings of a vertical ray (a horizontal one for an edge that
// starts at q's x); q must first lie in bounds (half-open), or in the polygon's own bounding
// box when bounds is null. An empty polygon holds nothing.
bool PointInPolygon(std::span<const Vec2> polygon, Vec2 q, const Rect2* bounds);
inline bool PointInPolygonOf(const std::vector<Vec2>& polygon, Vec2 q, const Rect2* bounds) {
  return PointInPolygon(polygon, q, bounds);
}
// Edges cross, or one quad holds all corners of the other.
bool QuadsOverlap(const Quad2& a, const Quad2& b);
// The area centroid by a triangle fan from the first point; the mean of the points for a
// polygon without area, (0, 0) for none.
Vec2 PolygonCentroid(std::span<const Vec2> polygon);
// The area from the inside samples of a 32 x 32 grid over the bounding box.
float ApproxPolygonArea(std::span<const Vec2> polygon);
// {min x, min y, max x, max y}; nothing for no points.
std::optional<Rect2> BoundsOfPoints(std::span<const Vec2> points);
// The point at distance d beside normalised position u of the outline, on the left of its
// heading (heading + pi/2) or else the right, whichever first lies inside.
std::optional<Vec2> InteriorPointBeside(std::span<const Vec2> polygon, float u, float d);
// Of the bounding boxes of the polygon turned by k pi/8 (k = 0..15) about its centroid, the
// one it fills best, turned back; nothing for fewer than three points or no fill.
std::optional<FittedRectangle> BestFitRectangle(std::span<const Vec2> polygon);
// All four points inside (no bounds test beyond the polygon's own box).
bool AllPointsInPolygon(std::span<const Vec2> polygon, const Quad2& q);
// Either end of s inside, or s meeting an edge.
bool SegmentMeetsPolygon(std::span<const Vec2> polygon, const Segment2& s);
// Some edge of a meets some edge of b of a different slope.
bool PolygonsCross(std::span<const Vec2> a, std::span<const Vec2> b);
