// Clip-space visibility tests.
#include "game/map/geometry/clip_tests.h"

#include "engine/scene/camera.h"
#include "game/map/geometry/map_queries.h"
#include "game/map/geometry/stage_access.h"

namespace {

// Carries points and box corners through a matrix as row vectors, then tests them against the clip
// volume, or against screen bounds after dividing by W. The Vec3 forms append W = 1 and hand on to
// the Vec4 forms, and the map-plane forms first give their points a terrain height. No state is
// kept between calls.
Vec4 WithUnitW(const Vec3& p) { return {p.x, p.y, p.z, 1.0f}; }

// Inside the clip volume with its bounds.
bool InsideClosedVolume(const Vec4& c) {
  // A negative W fails here, as no x can be both >= -W and <= W.
  return -c.w <= c.x && c.x <= c.w && -c.w <= c.y && c.y <= c.w && 0.0f <= c.z && c.z <= c.w;
}

bool InsideOpenVolume(const Vec4& c) {
  return -c.w < c.x && c.x < c.w && -c.w < c.y && c.y < c.w && 0.0f < c.z && c.z < c.w;
}

bool InsideLooseVolume(const Vec4& c) {
  // The bounds are mixed: (0, -2, 0, 2) passes here but fails InsideOpenVolume.
  return -c.w < c.x && c.x < c.w && -c.w <= c.y && c.y < c.w && 0.0f <= c.z && c.z < c.w;
}

// A point in the eye's plane (W = 0) is on no screen.
bool OnScreen(const Vec4& c) {
  if (c.w == 0.0f) return false;
  const float d = 1.0f / c.w;
  const float x = c.x * d;
  const float y = c.y * d;
  const float z = c.z * d;
  return -1.0f < x && x < 1.0f && -1.0f < y && y < 1.0f && 0.0f < z && z < 1.0f;
}

bool InScreenRect(const Vec4& c, const Rect2& rect) {
  if (c.w == 0.0f) return false;
  const float x = c.x / c.w;
  const float y = c.y / c.w;
  // The half-open bounds give a point on the edge shared by two adjoining rectangles to just one
  // of them.
  return rect.x0 <= x && x < rect.x1 && rect.y0 <= y && y < rect.y1;
}

Vec3 LiftedToMainTerrain(Vec2 p) {
  const CTerrainHeightField* terrain = TerrainDataInstance();
  // The map plane's y is the world's z; the world's y is the height.
  if (terrain == nullptr) return {p.x, 0.0f, p.y};
  return TerrainPointAt(*terrain, p);
}

float DistanceSquared4(const Vec4& a, const Vec4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  const float dw = a.w - b.w;
  return dx * dx + dy * dy + dz * dz + dw * dw;
}

BoxCorners WithUnitW(const std::array<Vec3, 8>& corners) {
  BoxCorners out;
  for (std::size_t i = 0; i < corners.size(); ++i) out[i] = WithUnitW(corners[i]);
  return out;
}

}  // namespace

Vec4 TransformPoint(const Vec4& p, const Matrix44& m) {
  // Row 3 holds the translation and is scaled by p.w, so a point needs W = 1 to be moved by it.
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + p.w * m(3, 0),
          p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + p.w * m(3, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + p.w * m(3, 2),
          p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + p.w * m(3, 3)};
}

void TransformBoxCorners(BoxCorners* out, const Vec3& min, const Vec3& max, const Matrix44& m) {
  for (std::size_t i = 0; i < out->size(); ++i) {
    // Bit 0 of i picks x, bit 1 z and bit 2 y: i = 5 gives max x, min z, max y.
    const Vec4 corner{(i & 1) != 0 ? max.x : min.x, (i & 4) != 0 ? max.y : min.y,
                      (i & 2) != 0 ? max.z : min.z, 1.0f};
    (*out)[i] = TransformPoint(corner, m);
  }
}

bool BoxMayBeVisible(const BoxCorners& corners, const Matrix44& m) {
  std::uint32_t all = 63;
  for (const Vec4& corner : corners) {
    const Vec4 c = TransformPoint(corner, m);
    const std::uint32_t outcode = obgl::ComputeClipOutcode(c, c.w);
    if (outcode == 0) return true;
    // Keeps only the planes that every corner so far lies beyond. Outcodes 1 and 3 leave 1, so the
    // box is rejected; 1 and 2 leave 0, so it counts as visible even if it misses the volume.
    all &= outcode;
  }
  return all == 0;
}

bool BoxMayBeVisible3(const std::array<Vec3, 8>& corners, const Matrix44& m) {
  return BoxMayBeVisible(WithUnitW(corners), m);
}

bool BoxInsideClip(const BoxCorners& corners, const Matrix44& m) {
  // The clip volume is convex, so eight corners inside put the whole box inside.
  for (const Vec4& corner : corners)
    if (!InsideClosedVolume(TransformPoint(corner, m))) return false;
  return true;
}

bool BoxInsideClip3(const std::array<Vec3, 8>& corners, const Matrix44& m) {
  return BoxInsideClip(WithUnitW(corners), m);
}

bool PointInsideClip(const Vec3& p, const Matrix44& m) { return PointInsideClip4(WithUnitW(p), m); }

bool PointInsideClip4(const Vec4& p, const Matrix44& m) {
  return InsideOpenVolume(TransformPoint(p, m));
}

bool PointInsideClip4Loose(const Vec4& p, const Matrix44& m) {
  return InsideLooseVolume(TransformPoint(p, m));
}

bool PointInRangeAndClip4(const Vec4& p, const Matrix44& m, const Vec4& ref, float r2) {
  // The distance is measured before the transform, in p's own space, and includes W: a ref with W
  // = 1 adds nothing for a unit-W point. r2 is a squared radius, so a range of 10 is passed as
  // 100.
  return DistanceSquared4(p, ref) <= r2 && PointInsideClip4Loose(p, m);
}

bool PointInRangeAndClip(const Vec3& p, const Matrix44& m, const Vec4& ref, float r2) {
  return PointInRangeAndClip4(WithUnitW(p), m, ref, r2);
}

bool PointOnScreen(const Matrix44& m, const Vec3& p) { return PointOnScreen4(m, WithUnitW(p)); }

bool PointOnScreen4(const Matrix44& m, const Vec4& p) { return OnScreen(TransformPoint(p, m)); }

bool PointInScreenRect(const Vec3& p, const Rect2& rect, const Matrix44& m) {
  return InScreenRect(TransformPoint(WithUnitW(p), m), rect);
}

bool MapPointInScreenRect(Vec2 p, const Rect2& rect, const Matrix44& m) {
  return PointInScreenRect(LiftedToMainTerrain(p), rect, m);
}

bool QuadInScreenRect(const Quad2& q, const Rect2& rect, const Matrix44& m) {
  // Each corner is lifted to its own terrain height; the ground between the corners is not tested.
  for (Vec2 p : q)
    if (!MapPointInScreenRect(p, rect, m)) return false;
  return true;
}
