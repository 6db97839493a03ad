// Measures and positions along open polylines of map-plane points: length, normalised arc
// positions, the nearest segment, snapping, mean headings, and the point-list edits (corner
// rounding, duplicates, straight runs, crossings and proximity along another polyline).
// Headings are atan2(dx, dy): 0 along +y, pi/2 along +x, kept in [-pi, pi).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/map/geometry/geometry_2d.h"

inline constexpr float kMapPi = 3.1415927f;
inline constexpr float kMapTwoPi = 6.2831855f;

struct PolylinePose {
  float x = 0;
  float y = 0;
  float heading = 0;
};

// A place on a polyline: segment i (from point i to point i + 1) and the fraction t of it.
struct SegmentPosition {
  std::uint32_t segment = 0;
  float t = 0;
};

// A stretch between two normalised positions.
struct PositionRange {
  float from = 0;
  float to = 0;
};

// Where a segment first crosses another: the normalised position along the segment, the
// index of the segment it crosses and the crossing point.
struct SegmentCrossing {
  float position = 0;
  std::uint32_t other = 0;
  Vec2 point;
};

// atan2(dx, dy) of a direction.
float Heading(Vec2 direction);
// The angle brought into [-pi, pi) by adding or subtracting 2 pi.
float WrapHeading(float angle);

// The sum of the segment lengths; 0 for fewer than two points.
float PolylineLength(std::span<const Vec2> points);
inline float PolylineLengthOf(const std::vector<Vec2>& points) { return PolylineLength(points); }
// The normalised position of fraction t of a segment; 0 for fewer than two points, a segment
// past the last one or a zero total length.
float NormalizedPositionAt(std::span<const Vec2> points, std::uint32_t segment, float t);
// The segment nearest to q (the lower index among equals) and the fraction of its nearest
// point; nothing for fewer than two points. A zero-length segment gives t = 0.
std::optional<SegmentPosition> NearestSegment(std::span<const Vec2> points, Vec2 q);
// The segment holding normalised position u and the fraction within it; outside [0, 1) (or
// for a zero length) the end point, as the last segment at t = 1; nothing for fewer than
// two points.
std::optional<SegmentPosition> LocateNormalizedPosition(std::span<const Vec2> points, float u);
// The point at u with the heading of its segment.
std::optional<PolylinePose> PoseAtNormalizedPosition(std::span<const Vec2> points, float u);
Vec2 PointAtNormalizedPosition(std::span<const Vec2> points, float u);  // (0, 0) when none
// The nearest point of the polyline to q with its segment's heading.
std::optional<PolylinePose> SnapToPolyline(std::span<const Vec2> points, Vec2 q);
// (1 - t) p[i] + t p[i + 1] of NearestSegment; (0, 0) when there is none.
Vec2 NearestPointOnPolyline(std::span<const Vec2> points, Vec2 q);
// The mean heading from the first point to every later point; 0 for fewer than two points.
float PolylineHeading(std::span<const Vec2> points);
inline float PolylineHeadingOf(const std::vector<Vec2>& points) { return PolylineHeading(points); }
// The arc length between normalised positions u1 and u2 (u1 the earlier).
float PathLengthBetween(std::span<const Vec2> points, float u1, float u2);
// PolylineLength of integer points, times scale.
float ScaledIntPolylineLength(std::span<const CPoint> points, float scale);
bool IsPolyline(std::span<const Vec2> points);

// Replaces each inner corner of points[first..last] that turns by at least `angle` and whose
// legs' squared lengths sum to at least length^2 by a curve from a quarter back along the
// first leg to a quarter along the second, with more steps for longer legs.
void RoundCorners(std::vector<Vec2>* points, std::uint32_t first, std::uint32_t last, float angle,
                  float length);
// Removes every later point equal to an earlier one.
void RemoveDuplicatePoints(std::vector<Vec2>* points);
// Copies the points without the inner points of runs with equal steps.
void ThinStraightRuns(std::span<const CPoint> points, std::vector<CPoint>* out);
// Joins the lists into one.
void ConcatPointLists(std::vector<CPoint>* out, std::span<const std::vector<CPoint>> lists);

// The crossing of s with one of the segments (or one of a polyline's segments) at the
// smallest position along s; crossings nearer than 0.01 of s's length to either of its ends
// count only when allowed. Collinear overlaps have no single crossing and are skipped.
std::optional<SegmentCrossing> FirstCrossing(const Segment2& s, std::span<const Segment2> others,
                                             bool allowNearEnds);
std::optional<SegmentCrossing> FirstCrossingOfPolyline(const Segment2& s,
                                                       std::span<const Vec2> polyline,
                                                       bool allowNearEnds);
// Walks a in normalised steps of 0.1 / length(a) and appends the stretches whose points lie
// closer than r to polyline b (the first and last near position of each; an open stretch
// ends at 1).
void ProximityRanges(std::span<const Vec2> a, std::span<const Vec2> b, float r,
                     std::vector<PositionRange>* out);
