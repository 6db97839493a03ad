// Building and drawing of the district fill and outline figures.
#include "game/map/overlay/district_area_figures.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/math/fast_trig.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kukaku.h"

namespace {

// Turns a district's map outline into the vertex and index data of two ground figures.
// MakeDistrictPolygon converts the outline to world points with a centre, MakeRelativeDistrict
// shifts them about that centre, and both Initialize methods start from the result. The fill clips
// the points into triangles, while the outline pairs each point with one pushed outwards and
// stitches the pairs into a closed band. Both read the polygon's direction of travel from the turn
// at the point farthest from the centre. Drawing only binds what Initialize built, so the geometry
// is a snapshot of outline and terrain at creation.
constexpr float kDistrictTwoPi = 6.2831855f;
constexpr float kDistrictPi = 3.1415927f;
// Below this magnitude a neighbour cross product marks a degenerate (zero-area) point.
constexpr float kDegenerateCross = 0.0000119f;
// Used both to size the vertex streams and to bind them in Draw; the two must agree.
constexpr std::int32_t kDistrictStride = static_cast<std::int32_t>(sizeof(obgl::S_FIGURE_VERTEX));
// Clipping n points leaves at most n - 2 triangles, so 32 points need room for 30 triangles or 90
// indices.
constexpr std::int32_t kMaxFillTriangles = DistrictPolygon::kMaxPoints - 2;

// (a - o) x (b - o) in the x-z plane: positive when o, a, b run counter-clockwise on a plan
// with x to the right and z up. The world is right-handed: seen from above, z runs towards the
// viewer's bottom, so such a turn is clockwise there, and a triangle faces upwards (normal +y,
// kept by the figure list's clockwise culling) when its corners run clockwise on that plan.
float CrossXZ(const Vector4& o, const Vector4& a, const Vector4& b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// atan2 of the direction from a to b, in 0..2 pi.
float DirectionAngle(const Vector4& a, const Vector4& b) {
  const float angle = std::atan2(b.z - a.z, b.x - a.x);
  // The 0..2 pi range lets OutwardPoint order two directions with a single added turn.
  return angle < 0.0f ? angle + kDistrictTwoPi : angle;
}

// Accepts either winding, since all three crosses need only share a sign. A point on an edge or on
// a corner gives a zero cross and counts as outside, so repeated points do not block an ear.
bool StrictlyInsideTriangle(const Vector4& p, const Vector4& a, const Vector4& b,
                            const Vector4& c) {
  const float d1 = CrossXZ(a, b, p), d2 = CrossXZ(b, c, p), d3 = CrossXZ(c, a, p);
  return (d1 > 0.0f && d2 > 0.0f && d3 > 0.0f) || (d1 < 0.0f && d2 < 0.0f && d3 < 0.0f);
}

// Keeps the colour channels, so the band fades in opacity without shifting in hue: 0xFF804020
// becomes 0x00804020.
std::uint32_t WithoutAlpha(std::uint32_t colour) { return colour & 0x00FFFFFFu; }

// The polygon's points relative to its centre.
struct RelativeDistrict {
  std::array<Vector4, DistrictPolygon::kMaxPoints> points{};
  std::int32_t count = 0;
};

// Heights become relative too: y is the point's height above the centre's ground height. Whoever
// places the figure has to supply the centre as its position.
RelativeDistrict MakeRelativeDistrict(const CKukaku& district, const CTerrainHeightField* terrain) {
  const DistrictPolygon polygon = MakeDistrictPolygon(district, terrain);
  RelativeDistrict relative;
  relative.count = polygon.count;
  for (std::int32_t i = 0; i < polygon.count; ++i) {
    const Vector4& p = polygon.points[std::size_t(i)];
    relative.points[std::size_t(i)] = {p.x - polygon.centre.x, p.y - polygon.centre.y,
                                       p.z - polygon.centre.z, 1.0f};
  }
  return relative;
}

// Carries the inputs of the stream callbacks through their void pointer, because those lambdas
// capture nothing. The pointers refer to locals of Initialize.
struct FillBuild {
  const RelativeDistrict* district;
  std::uint32_t colour;
  const std::uint32_t* indices;
  std::int32_t indexCount;
};

struct OutlineBuild {
  const RelativeDistrict* district;
  std::uint32_t colour;
  std::int32_t outward;
};

// Point i moved by the band width along the bisector of its distinct neighbours, turned
// outwards when the outward flag is 0.
Vector4 OutwardPoint(const RelativeDistrict& d, std::int32_t i, std::int32_t outward) {
  const Vector4* points = d.points.data();
  const Vector4& p = points[i];
  const float m = DirectionAngle(p, points[DistinctNeighbour(points, d.count, i, -1)]);
  const float o = DirectionAngle(p, points[DistinctNeighbour(points, d.count, i, 1)]);
  // Raising m by a turn when it is below o makes r the middle of the arc that runs from the next
  // point's direction up to the previous one's. With outward flag 1 that arc lies outside the
  // polygon; with 0 it lies inside, hence the half turn below. Example in (x, z): for point (1, 0)
  // between (0, -1) and (0, 1), m is 5/4 pi and o is 3/4 pi, so r is pi, towards the centre; flag
  // 0 adds pi and the point moves to about (1.4, 0).
  const float mTurned = m < o ? m + kDistrictTwoPi : m;
  float r = (mTurned - o) / 2.0f + o;
  if (outward == 0) r += kDistrictPi;
  const float w = CDistrictOutlineFigure::kBandWidth;
  return {p.x + w * FastCos(r), p.y, p.z + w * FastSin(r), 1.0f};
}

}  // namespace

Vector4 PolygonAreaCentre(const Vector4* points, std::int32_t count) {
  if (count <= 0) return {0.0f, 0.0f, 0.0f, 1.0f};
  const Vector4& origin = points[0];
  float sumCross = 0.0f, sumX = 0.0f, sumZ = 0.0f;
  // Each fan triangle adds its corner sum weighted by its signed double area, so triangles outside
  // a concave outline cancel out. Square (0,0), (2,0), (2,2), (0,2): the crosses are 4 and 4, both
  // sums reach 24, the scale is 1/24 and the centre is (1, 1).
  for (std::int32_t i = 1; i + 1 < count; ++i) {
    const float ax = points[i].x - origin.x, az = points[i].z - origin.z;
    const float bx = points[i + 1].x - origin.x, bz = points[i + 1].z - origin.z;
    const float cross = ax * bz - az * bx;
    sumCross += cross;
    sumX += (ax + bx) * cross;
    sumZ += (az + bz) * cross;
  }
  // The 3 comes from the triangle centroid, (0 + a + b) / 3. The factor 2 of the double areas
  // cancels. When every cross is 0 the sums are 0 as well, and point 0 is returned without a
  // division by zero.
  const float scale = sumCross != 0.0f ? 1.0f / (3.0f * sumCross) : 1.0f;
  return {origin.x + sumX * scale, 0.0f, origin.z + sumZ * scale, 1.0f};
}

DistrictPolygon MakeDistrictPolygon(const CKukaku& district, const CTerrainHeightField* terrain) {
  const auto height = [terrain](float x, float z) {
    return terrain != nullptr ? terrain->GetHeightAt(x, z) : 0.0f;
  };
  DistrictPolygon polygon;
  polygon.count = std::min<std::int32_t>(district.outlineCount, DistrictPolygon::kMaxPoints);
  for (std::int32_t i = 0; i < polygon.count; ++i) {
    // The clamp keeps the read within the outline array; a count beyond it would repeat the last
    // entry.
    const MapPoint& p = district.outline[std::min(i, CKukaku::kOutlinePoints - 1)];
    const Vec2 world = MapPointToWorldXZ(CPoint(p.x, p.y));
    // The second component of the converted point is world z, not a height.
    polygon.points[std::size_t(i)] = {world.x, height(world.x, world.y), world.y, 1.0f};
  }
  polygon.centre = PolygonAreaCentre(polygon.points.data(), polygon.count);
  // PolygonAreaCentre leaves y at 0, so the height is sampled once x and z are known. It is the
  // ground at the centre, not a mean of the points' heights.
  polygon.centre.y = height(polygon.centre.x, polygon.centre.z);
  return polygon;
}

std::int32_t DistinctNeighbour(const Vector4* points, std::int32_t count, std::int32_t i,
                               std::int32_t step) {
  for (std::int32_t k = 1; k < count; ++k) {
    // C++ remainders keep the sign of the dividend, so count is added before the second modulo:
    // with 4 points, i = 0 and step -1, -1 % 4 is -1 and becomes 3.
    const std::int32_t j = ((i + step * k) % count + count) % count;
    const float dz = points[j].z - points[i].z, dx = points[j].x - points[i].x;
    if (std::atan2(dz, dx) != 0.0f) return j;
  }
  return i;
}

// The index buffer needs room for 3 * (count - 2) entries when count is 3 or more. Indices refer
// to the input order, so vertices must be stored in that same order.
std::int32_t TriangulatePolygon(const Vector4* points, std::int32_t count, std::uint32_t* indices) {
  count = std::min(count, DistrictPolygon::kMaxPoints);
  std::array<bool, DistrictPolygon::kMaxPoints> active{};
  std::fill_n(active.begin(), std::max(count, 0), true);
  std::int32_t left = std::max(count, 0);
  // Walks cyclically to the nearest point not yet clipped. It ends only while some point is still
  // active, which the loop's minimum of three ensures.
  const auto step = [&](std::int32_t i, std::int32_t by) {
    do i = ((i + by) % count + count) % count;
    while (!active[std::size_t(i)]);
    return i;
  };
  const auto turn = [&](std::int32_t i) {
    return CrossXZ(points[i], points[step(i, -1)], points[step(i, 1)]);
  };
  std::int32_t triangles = 0;
  while (left >= 3) {
    // The farthest remaining point is a convex corner, so its turn gives the winding of the whole
    // polygon. Starting at -1 lets even a point at the origin, with distance 0, be chosen.
    std::int32_t far = -1;
    float farthest = -1.0f;
    for (std::int32_t i = 0; i < count; ++i) {
      const float d = points[i].x * points[i].x + points[i].z * points[i].z;
      if (active[std::size_t(i)] && d > farthest) {
        farthest = d;
        far = i;
      }
    }
    const float direction = turn(far);
    std::int32_t ear = -1;
    // Visits each remaining point at most once, starting at the farthest.
    for (std::int32_t k = 0, i = far; k < left && ear < 0; ++k, i = step(i, 1)) {
      const float t = turn(i);
      // A nearly flat or repeated point is clipped without the containment test. Its triangle
      // covers practically nothing, and removing it lets the neighbours form real ears.
      if (std::fabs(t) < kDegenerateCross) {
        ear = i;
        break;
      }
      // A turn against the polygon's own marks a reflex corner, which cannot be an ear.
      if ((t > 0.0f) != (direction > 0.0f)) continue;
      const std::int32_t prev = step(i, -1), next = step(i, 1);
      bool empty = true;
      for (std::int32_t j = 0; j < count && empty; ++j)
        empty = !active[std::size_t(j)] || j == prev || j == i || j == next ||
                !StrictlyInsideTriangle(points[j], points[prev], points[i], points[next]);
      if (empty) ear = i;
    }
    if (ear < 0) break;
    // (prev, ear, next) faces upwards when the polygon's turn is positive.
    const std::int32_t prev = step(ear, -1), next = step(ear, 1);
    // A positive turn at a corner means (prev, ear, next) runs clockwise on the x-right, z-up
    // plan, the order that faces upwards; otherwise the outer two are swapped.
    const bool keep = direction > 0.0f;
    *indices++ = std::uint32_t(keep ? prev : next);
    *indices++ = std::uint32_t(ear);
    *indices++ = std::uint32_t(keep ? next : prev);
    active[std::size_t(ear)] = false;
    --left;
    ++triangles;
  }
  return triangles;
}

// ---- Fill ----------------------------------------------------------------------------------

CDistrictFillFigure* CDistrictFillFigure::Create(obgl::CDX9GraphicsDevice* device,
                                                 obgl::IMemoryAllocator* allocator,
                                                 std::uint32_t colour, const CKukaku* district,
                                                 const CTerrainHeightField* terrain) {
  // Initialize dereferences the district, so null has to be turned away before a figure is made.
  if (district == nullptr) return nullptr;
  return CreateFigure<CDistrictFillFigure>(
      device, allocator, [&](CDistrictFillFigure& figure, obgl::CDX9GraphicsDevice& on) {
        return figure.Initialize(on, colour, district, terrain);
      });
}

bool CDistrictFillFigure::Initialize(obgl::CDX9GraphicsDevice& device, std::uint32_t colour,
                                     const CKukaku* district, const CTerrainHeightField* terrain) {
  SetColour(colour);
  // Only the pointer is stored. Draw never reads it, so later changes to the outline do not reach
  // the built streams.
  district_ = district;
  const RelativeDistrict relative = MakeRelativeDistrict(*district, terrain);
  std::array<std::uint32_t, 3 * kMaxFillTriangles> indices{};
  indexCount_ = 3 * TriangulatePolygon(relative.points.data(), relative.count, indices.data());
  vertexCount_ = relative.count;
  const FillBuild build{&relative, colour, indices.data(), indexCount_};
  // The steps are chained with &&, so the first failure skips the rest and returns false. The
  // build data lives on this stack frame, so the callbacks must run before Initialize returns.
  return CreateVertexStream(
             device, vertexCount_ * kDistrictStride, nullptr,
             [](void* out, const void* context) {
               const auto& b = *static_cast<const FillBuild*>(context);
               auto* v = static_cast<obgl::S_FIGURE_VERTEX*>(out);
               for (std::int32_t i = 0; i < b.district->count; ++i) {
                 const Vector4& p = b.district->points[std::size_t(i)];
                 obgl::PutFigureVertex(v++, p.x, p.y, p.z, 0.0f, 1.0f, 0.0f, b.colour);
               }
               return true;
             },
             &build) &&
         CreateDeclaration(device, obgl::kFigureLitColourElements, 3) &&
         CreateIndexStream(
             device, indexCount_ * 4, nullptr,
             [](void* out, const void* context) {
               const auto& b = *static_cast<const FillBuild*>(context);
               std::copy_n(b.indices, b.indexCount, static_cast<std::uint32_t*>(out));
               return true;
             },
             &build);
}

bool CDistrictFillFigure::Draw() {
  BindStreams(kDistrictStride);
  // The last argument is the number of indices, not of triangles.
  Device()->DrawIndexedPrimitive(obgl::kFigureTriangleList, 0, vertexCount_, 0, indexCount_);
  return true;
}

// ---- Outline -------------------------------------------------------------------------------

CDistrictOutlineFigure* CDistrictOutlineFigure::Create(
    obgl::CDX9GraphicsDevice* device, obgl::IMemoryAllocator* allocator, std::uint32_t colour,
    const CKukaku* district, const CTerrainHeightField* terrain, std::int32_t bandStyle) {
  if (district == nullptr) return nullptr;
  return CreateFigure<CDistrictOutlineFigure>(
      device, allocator, [&](CDistrictOutlineFigure& figure, obgl::CDX9GraphicsDevice& on) {
        return figure.Initialize(on, colour, district, terrain, bandStyle);
      });
}

bool CDistrictOutlineFigure::Initialize(obgl::CDX9GraphicsDevice& device, std::uint32_t colour,
                                        const CKukaku* district, const CTerrainHeightField* terrain,
                                        std::int32_t bandStyle) {
  SetColour(colour);
  bandStyle_ = bandStyle;
  district_ = district;
  const RelativeDistrict relative = MakeRelativeDistrict(*district, terrain);
  // VertexCount and IndexCount derive from this, so it must be set before the streams are sized.
  pointCount_ = relative.count;
  // At the point farthest from the centre the polygon is convex, so the turn there holds for its
  // whole course; at a reflex corner it would come out reversed. Ties keep the earlier point.
  std::int32_t outermost = 0;
  for (std::int32_t i = 1; i < relative.count; ++i) {
    const Vector4& p = relative.points[std::size_t(i)];
    const Vector4& best = relative.points[std::size_t(outermost)];
    if (p.x * p.x + p.z * p.z > best.x * best.x + best.z * best.z) outermost = i;
  }
  if (relative.count > 0) {
    const Vector4* points = relative.points.data();
    const float cross =
        CrossXZ(points[outermost], points[DistinctNeighbour(points, relative.count, outermost, -1)],
                points[DistinctNeighbour(points, relative.count, outermost, 1)]);
    outward_ = cross >= 0.0f ? 1 : 0;
  }
  // The flag is copied here, so it has to be settled first; the vertex and index callbacks must
  // use the same value or the band would face down.
  const OutlineBuild build{&relative, colour, outward_};
  return CreateVertexStream(
             device, VertexCount() * kDistrictStride, nullptr,
             [](void* out, const void* context) {
               const auto& b = *static_cast<const OutlineBuild*>(context);
               auto* v = static_cast<obgl::S_FIGURE_VERTEX*>(out);
               for (std::int32_t i = 0; i < b.district->count; ++i) {
                 // Point i fills vertices 2i (on the border) and 2i + 1 (outside); the index
                 // callback relies on this layout.
                 const Vector4& p = b.district->points[std::size_t(i)];
                 const Vector4 q = OutwardPoint(*b.district, i, b.outward);
                 obgl::PutFigureVertex(v++, p.x, p.y, p.z, 0.0f, 1.0f, 0.0f, b.colour);
                 obgl::PutFigureVertex(v++, q.x, q.y, q.z, 0.0f, 1.0f, 0.0f,
                                       WithoutAlpha(b.colour));
               }
               return true;
             },
             &build) &&
         CreateDeclaration(device, obgl::kFigureLitColourElements, 3) &&
         CreateIndexStream(
             device, IndexCount() * 4, nullptr,
             [](void* out, const void* context) {
               const auto& b = *static_cast<const OutlineBuild*>(context);
               auto* index = static_cast<std::uint32_t*>(out);
               const auto n = static_cast<std::uint32_t>(b.district->count);
               // Outward flag 1: the band runs counter-clockwise around the district seen
               // from above, so (point, outward, next) faces upwards; else the other way
               // round.
               for (std::uint32_t i = 0; i < n; ++i) {
                 // The modulo closes the ring. With 4 points, i = 3 gives a = 6 and b2 = 0, so the
                 // triangles are (6, 7, 0) and (7, 1, 0), or (6, 0, 7) and (7, 0, 1) with flag 0.
                 const std::uint32_t a = 2 * i, b2 = 2 * ((i + 1) % n);
                 const std::uint32_t quad[2][3] = {{a, a + 1, b2}, {a + 1, b2 + 1, b2}};
                 for (const auto& t : quad) {
                   *index++ = t[0];
                   *index++ = b.outward == 0 ? t[2] : t[1];
                   *index++ = b.outward == 0 ? t[1] : t[2];
                 }
               }
               return true;
             },
             &build);
}

bool CDistrictOutlineFigure::Draw() {
  BindStreams(kDistrictStride);
  Device()->DrawIndexedPrimitive(obgl::kFigureTriangleList, 0, VertexCount(), 0, IndexCount());
  return true;
}
