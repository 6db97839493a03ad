// The road mesh builders.
#include "game/map/layers/road_mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/math/fast_trig.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/world.h"

namespace {

// A road with either of the bits 0x02 and 0x10 set gets no ribbon; 0x10 is the closed-for-good
// flag.
constexpr std::uint8_t kRibbonSkipFlags = 0x12;
// Lies just past the 1..3 that RibbonColourIndex returns, so the water colour cannot clash with a
// road kind's.
constexpr std::uint32_t kWaterColourIndex = 4;
// How far short of its node a ribbon's added end point stops, in the units of the polyline points.
constexpr float kNodeReach = 1.5f;

using ChunkWriter = LayerChunkWriter<RoadVertex>;

// Carries a strip on across chunks: the last pair drawn of the current polyline or road,
// drawn again at the start of the next chunk when this one is full.
struct StripState {
  bool started = false;  // a joint to the scratch's previous strip is made (or not needed)
  // lastLeft and lastRight hold nothing usable until this is set.
  bool havePair = false;
  bool prevWet = false;
  RoadVertex lastLeft;
  RoadVertex lastRight;

  // Call it once for each polyline or road before its first pair. With fewer than two vertices in
  // the scratch there is no earlier strip to part from, so the strip counts as started and its
  // first pair gets no joint.
  void Begin(const ChunkWriter& w) {
    started = w.VertexCount() < 2;
    havePair = false;
    prevWet = false;
  }
  // Room for a pair with up to three joints; a full chunk goes out and the strip goes on.
  void MakeRoom(ChunkWriter& w) {
    // Has to run before Emit, which adds its pair without checking for room. After a flush the new
    // chunk holds no foreign strip, so started is set, and repeating the last pair closes the seam
    // between the two chunks.
    if (w.HasRoom(2, 6)) return;
    w.Flush();
    started = true;
    if (havePair) w.Pair(lastLeft, lastRight);
  }
  void Emit(ChunkWriter& w, const RoadVertex& left, const RoadVertex& right, bool wet,
            bool gapBefore) {
    const std::uint32_t c = w.VertexCount();
    // The count is taken before any joint. A first pair in an empty chunk needs none, while a
    // later one is parted from what precedes it after a suppressed stretch, at the start of a new
    // polyline or road, and where land and water meet.
    if (gapBefore && c >= 2) w.Join();
    if (c > 1) {
      if (!started) {
        started = true;
        w.Join();
      } else if (havePair && wet != prevWet) {
        w.Join();
      }
    }
    w.Pair(left, right);
    lastLeft = left;
    lastRight = right;
    havePair = true;
    prevWet = wet;
  }
};

// A zero vector, as two coincident points give, comes back as zero instead of dividing by zero;
// the pair built from it then collapses onto its centre point.
Vec2 Normalised(Vec2 v) {
  const float length = GeomSqrt(v.x * v.x + v.y * v.y);
  return length > 0 ? Vec2{v.x / length, v.y / length} : Vec2{0, 0};
}

// The map's y becomes the vertex's z, and the height takes the middle component. The second
// texture pair is stored as half floats, the first as full floats.
RoadVertex MakeVertex(Vec2 p, float height, float u0, float v0, float u1, float v1,
                      std::uint32_t colour) {
  RoadVertex v;
  v.position[0] = p.x;
  v.position[1] = height;
  v.position[2] = p.y;
  v.uv0[0] = u0;
  v.uv0[1] = v0;
  v.uv1[0] = FloatToHalf(u1);
  v.uv1[1] = FloatToHalf(v1);
  v.colour = colour;
  return v;
}

// The segment vector at point i (the previous one at the last point) and the direction:
// the first segment at the first point, the mean of the two segments elsewhere.
void SegmentAndDirection(const MapLayerPoint* points, std::uint32_t first, std::uint32_t last,
                         std::uint32_t i, Vec2* segment, Vec2* direction) {
  // The range needs at least two points: the last point reads the one before it and every other
  // point reads the one after. Callers skip shorter polylines and items first.
  const auto towards = [&](std::uint32_t a, std::uint32_t b) {
    return Vec2{points[b].x - points[a].x, points[b].y - points[a].y};
  };
  *segment = i < last ? towards(i, i + 1) : towards(i - 1, i);
  if (i == first) {
    *direction = *segment;
  } else {
    // For points (0,0), (10,0), (10,10) the middle one gets the mean of (10,0) and (0,10), which
    // is (5,5), so the strip's edge there halves the corner. The vectors are not normalised, so
    // the longer segment weighs more. At the last point both are the same segment.
    const Vec2 before = towards(i - 1, i);
    *direction = {(before.x + segment->x) * 0.5f, (before.y + segment->y) * 0.5f};
  }
}

// How the ends of a junction's references read: an end hidden by its polyline's suppressed
// ranges does not count.
bool IsEndShown(const CMapLayerData& network, const SuppressedRangeMap& suppressed, EndRef ref) {
  // A reference packs the polyline's index with one bit that tells its last point from its first.
  const std::uint32_t polyline = ref & kEndRefIndexMask;
  const auto it = suppressed.find(polyline);
  if (it == suppressed.end() || it->second.empty()) return true;
  const MapPolyline* line = network.GetPolyline(polyline);
  if (line == nullptr) return false;
  // Relies on the ranges being in ascending order, so that the front one alone can touch the head
  // and the back one the tail. With 10 points a range 4..9 hides the tail, since 9 + 1 is 10,
  // while 4..8 leaves it shown.
  if ((ref & kEndRefLastBit) == 0) return it->second.front().first != 0;
  return it->second.back().end + 1u != line->pointCount;
}

// The angle is atan2(x, y), measured from the y axis, so its sine is the direction's x and its
// cosine the direction's y.
struct RibbonPoint {
  Vec2 p;
  float angle = 0;
  float width = 0;
};

}  // namespace

// Kinds 0, 1 and 2 give 1, 2 and 3; any higher kind falls back to 1.
std::uint32_t RibbonColourIndex(std::uint8_t kind) { return kind < 3 ? kind + 1u : 1u; }

std::optional<RibbonRoad> RibbonRoadOfWorld(std::uint32_t road) {
  const CWorld* world = GetWorld();
  const CKaidou* r = world != nullptr ? world->GetKaidou(static_cast<std::int32_t>(road)) : nullptr;
  if (r == nullptr || !r->IsValid()) return std::nullopt;
  RibbonRoad out{r->GetFlags(), r->GetRoadKind(), std::nullopt, std::nullopt};
  // A node that is absent or has no network vertex yields no position, and the ribbon then ends at
  // the polyline's own point on that side.
  const auto nodePosition = [](const CMapNode* node) -> std::optional<Vec2> {
    const CMapGraphVertex* vertex = node != nullptr ? GetNodeNetworkVertex(node) : nullptr;
    if (vertex == nullptr) return std::nullopt;
    return MapPointToWorldXZ(CPoint(vertex->mapPoint.x, vertex->mapPoint.y));
  };
  out.nodeA = nodePosition(r->ends[0]);
  out.nodeB = nodePosition(r->ends[1]);
  return out;
}

bool RoadMeshBuilder::IsDark(float x, float y) const {
  const CTerrainHeightField& t = src_.terrain;
  const float column = (x - t.GetOriginX()) / t.GetCellSizeX();
  const float row = (y - t.GetOriginZ()) / t.GetCellSizeZ();
  // Written as a negated test so that a NaN also counts as outside. It must precede the casts
  // below, because converting a negative or oversized float to an unsigned integer is undefined.
  if (!(column >= 0 && row >= 0 && column < float(t.GetCellsX()) && row < float(t.GetCellsZ())))
    return false;
  const TerrainCell* cell =
      t.GetCell(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
  return cell != nullptr && (cell->flags & kCellFlagDark) != 0;
}

bool RoadMeshBuilder::IsWet(float x, float y) const {
  // Equal heights count as dry.
  return src_.heights.water(x, y) > src_.heights.ground(x, y);
}

float RoadMeshBuilder::SurfaceHeight(float x, float y) const {
  return std::max(src_.heights.water(x, y), src_.heights.ground(x, y));
}

void RoadMeshBuilder::BuildPolylineStrips(LayerMeshChunkList* target,
                                          std::span<const std::uint16_t> polylines,
                                          bool dynamic) const {
  ChunkWriter w(scratch_, kRoadStripIndexOffset, device_, target);
  const MapSurfaceHeights& h = src_.heights;
  for (std::uint16_t index : polylines) {
    const MapPolyline* line = src_.network.GetPolyline(index);
    // Besides having no direction to draw, an empty polyline would wrap n - 1 below.
    if (line == nullptr || line->pointCount < 2) continue;
    const auto rangesIt = src_.suppressed.find(index);
    const std::span<const SuppressedRange> ranges =
        rangesIt != src_.suppressed.end() ? std::span<const SuppressedRange>(rangesIt->second)
                                          : std::span<const SuppressedRange>();
    const std::uint32_t n = line->pointCount;
    StripState strip;
    strip.Begin(w);
    float v = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      bool hidden = false;
      bool gapBefore = false;
      // Both ends of a range stay visible. For 3..7 the points 4, 5 and 6 are hidden, and point 7
      // is drawn after a joint so that no strip bridges 3 to 7.
      for (const SuppressedRange& r : ranges) {
        hidden = hidden || (r.first < i && i < r.end);
        gapBefore = gapBefore || r.end == i;
      }
      // Skipping here also leaves v where it is, so the texture does not advance over the hidden
      // points.
      if (hidden) continue;
      const MapLayerPoint& pt = line->points[i];
      Vec2 segment, direction;
      SegmentAndDirection(line->points, 0, n - 1, i, &segment, &direction);
      const Vec2 d = Normalised(direction);
      // Perpendicular to the direction: heading (0,1) gives (1,0), so a width of 3 puts the edges
      // 1.5 to either side in x.
      const Vec2 axis{d.y, -d.x};
      const float half = pt.width * 0.5f;
      const Vec2 left{pt.x - half * axis.x, pt.y - half * axis.y};
      const Vec2 right{pt.x + half * axis.x, pt.y + half * axis.y};
      float hl = h.ground(left.x, left.y);
      float hr = h.ground(right.x, right.y);
      // Where the ground bulges under the middle, both edges are lifted by the same amount to keep
      // the strip from sinking into it. With 5 at the centre and edges at 3 and 4 the rise is 1.5,
      // giving 4.5 and 5.5, whose mean is 5 again.
      const float rise = h.ground(pt.x, pt.y) - (hl + hr) * 0.5f;
      if (rise > 0) {
        hl += rise;
        hr += rise;
      }
      const bool wet = IsWet(pt.x, pt.y);
      std::uint32_t colour = kRoadStripColours[IsDark(pt.x, pt.y) ? 1 : 0];
      if (wet) {
        // Done after the lift, so an edge over water lies at the water level or at the lifted
        // ground, whichever is higher.
        hl = std::max(h.water(left.x, left.y), hl);
        hr = std::max(h.water(right.x, right.y), hr);
        colour = kRoadStripColours[2];
      }
      // Across the strip, dynamic polylines on land use 0.5 to 0.75 of the second texture
      // coordinate; static ones, and anything on water, use 0 to 0.5.
      const float uLeft = dynamic && !wet ? 0.5f : 0.0f;
      const float uRight = dynamic && !wet ? 0.75f : 0.5f;
      // On land the first texture coordinate follows the map position, one unit per 10 map units,
      // so it runs on unbroken between neighbouring strips and caps. On water it is zero.
      const float k0 = wet ? 0.0f : 0.1f;
      const RoadVertex lv = MakeVertex(left, hl, k0 * left.x, k0 * left.y, uLeft, v, colour);
      const RoadVertex rv = MakeVertex(right, hr, k0 * right.x, k0 * right.y, uRight, v, colour);
      strip.MakeRoom(w);
      strip.Emit(w, lv, rv, wet, gapBefore);
      const float length = GeomSqrt(segment.x * segment.x + segment.y * segment.y);
      // Added after the pair is emitted, so each point carries the length up to itself. Dividing
      // by the width keeps the pattern's proportions: at scale 0.15, a segment of 4 at width 2
      // adds 0.45. The floor of 0.5 guards against a zero or tiny width.
      v += length * src_.lengthScale * 1.5f / std::max(pt.width, 0.5f);
    }
    if (w.VertexCount() > kRoadChunkSoftVertices) w.Flush();
  }
  w.Flush();
}

void RoadMeshBuilder::BuildRoadRibbons(LayerMeshChunkList* target,
                                       std::span<const std::uint16_t> roads) const {
  ChunkWriter w(scratch_, kRoadStripIndexOffset, device_, target);
  std::vector<RibbonPoint> path;
  for (std::uint16_t n : roads) {
    const std::optional<RibbonRoad> road = src_.roads ? src_.roads(n) : std::nullopt;
    // The item table is empty until it has been loaded, so the road number is checked against its
    // size before it is used.
    if (!road || (road->flags & kRibbonSkipFlags) != 0 || n >= src_.items.size()) continue;
    const RoadItem& item = src_.items[n];
    const MapPolyline* line = src_.network.GetPolyline(item.polyline);
    if (line == nullptr || item.lastPoint >= line->pointCount ||
        item.lastPoint < item.firstPoint + 1u)
      continue;
    const std::uint32_t base = RibbonColourIndex(road->kind);
    const MapLayerPoint* pts = line->points;
    path.clear();
    for (std::uint32_t i = item.firstPoint; i <= item.lastPoint; ++i) {
      Vec2 segment, direction;
      // The item's own first and last point bound the calculation, so points of the polyline
      // beyond this road do not turn its ends.
      SegmentAndDirection(pts, item.firstPoint, item.lastPoint, i, &segment, &direction);
      path.push_back({{pts[i].x, pts[i].y}, std::atan2(direction.x, direction.y), pts[i].width});
    }
    // Shortens the way to a node so that it stops 1.5 before it: a distance of 10 is scaled by 8.5
    // / 10. A node within 1.5 is reached fully.
    const auto reach = [](Vec2 delta) {
      const float d = GeomSqrt(delta.x * delta.x + delta.y * delta.y);
      return d > kNodeReach ? Vec2{delta.x * (d - kNodeReach) / d, delta.y * (d - kNodeReach) / d}
                            : delta;
    };
    if (road->nodeA) {
      const RibbonPoint& first = path.front();
      // The vector runs from the node to the first point, the road's own direction of travel, so
      // the added point's angle agrees with the rest of the path. At the other end it runs from
      // the last point to the node for the same reason.
      const Vec2 m = reach({first.p.x - road->nodeA->x, first.p.y - road->nodeA->y});
      path.insert(path.begin(),
                  {{first.p.x - m.x, first.p.y - m.y}, std::atan2(m.x, m.y), first.width});
    }
    if (road->nodeB) {
      const RibbonPoint last = path.back();
      const Vec2 t = reach({road->nodeB->x - last.p.x, road->nodeB->y - last.p.y});
      path.push_back({{last.p.x + t.x, last.p.y + t.y}, std::atan2(t.x, t.y), last.width});
    }
    StripState strip;
    strip.Begin(w);
    std::uint32_t colourIndex = base;
    float s = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const RibbonPoint& rp = path[i];
      float sine = 0, cosine = 0;
      SinCos(rp.angle, &sine, &cosine);
      const Vec2 axis = Normalised({cosine, -sine});
      const float half = rp.width * 0.5f;
      const Vec2 left{rp.p.x - half * axis.x, rp.p.y - half * axis.y};
      const Vec2 right{rp.p.x + half * axis.x, rp.p.y + half * axis.y};
      const bool wet = IsWet(rp.p.x, rp.p.y);
      // Compares with the previous pair, so it has to come before Emit, which overwrites prevWet.
      // Begin's false matches the starting land colour, so a road that starts on water switches at
      // its first point.
      if (wet != strip.prevWet) colourIndex = wet ? kWaterColourIndex : base;
      const float along = src_.lengthScale * s;
      const std::uint32_t colour = kRoadRibbonColours[colourIndex];
      // Each edge takes the higher of ground and water at its own place, with no lift for the
      // centre. The second texture coordinate is one fixed spot on land and runs along the road on
      // water.
      const RoadVertex lv = MakeVertex(left, SurfaceHeight(left.x, left.y), 0, along,
                                       wet ? 0.75f : 0.875f, wet ? along : 0.25f, colour);
      const RoadVertex rv = MakeVertex(right, SurfaceHeight(right.x, right.y), 1, along,
                                       wet ? 1.0f : 0.875f, wet ? along : 0.25f, colour);
      strip.MakeRoom(w);
      strip.Emit(w, lv, rv, wet, false);
      if (i + 1 < path.size()) s += Distance(rp.p, path[i + 1].p);
    }
    if (w.VertexCount() > kRoadChunkSoftVertices) w.Flush();
  }
  w.Flush();
}

void RoadMeshBuilder::BuildJunctionCaps(LayerMeshChunkList* caps, std::uint32_t displayMode) const {
  // Cleared before the mode test, so that switching to mode 1 also drops the caps built earlier.
  caps->clear();
  if (displayMode != 0) return;
  ChunkWriter w(scratch_, kRoadCapIndexOffset, device_, caps);
  const MapSurfaceHeights& h = src_.heights;
  std::vector<EndRef> shown;
  for (std::uint32_t j = 0; j < src_.network.JunctionSlotCount(); ++j) {
    const MapJunction* junction = src_.network.GetJunction(j);
    // Where one or two ends meet, no cap is made.
    if (junction->refCount <= 2) continue;
    const Vec2 centre{junction->x, junction->y};
    const bool wet = IsWet(centre.x, centre.y);
    const bool darkCentre = IsDark(centre.x, centre.y);
    shown.clear();
    for (std::uint32_t k = 0; k < junction->refCount; ++k) {
      const EndRef ref = junction->refs[k];
      const MapPolyline* line = src_.network.GetPolyline(ref & kEndRefIndexMask);
      if (line != nullptr && line->pointCount >= 2 &&
          IsEndShown(src_.network, src_.suppressed, ref))
        shown.push_back(ref);
    }
    // Each shown end is joined to the next, which takes at least two.
    if (shown.size() < 2) continue;
    struct EndEdge {
      Vec2 minus, plus;
      float hMinus = 0, hPlus = 0;
      std::uint32_t colour = 0;
    };
    const auto edgeOf = [&](EndRef ref) {
      const MapPolyline& line = *src_.network.GetPolyline(ref & kEndRefIndexMask);
      float pos[4] = {}, dir[4] = {}, half = 0;
      if ((ref & kEndRefLastBit) != 0) {
        CMapLayerData::TailEnd(line, pos, dir, &half);
      } else {
        CMapLayerData::HeadEnd(line, pos, dir, &half);
      }
      const Vec2 nrm = Normalised({-dir[1], dir[0]});
      EndEdge e;
      e.minus = {pos[0] - half * nrm.x, pos[1] - half * nrm.y};
      e.plus = {pos[0] + half * nrm.x, pos[1] + half * nrm.y};
      e.hMinus = SurfaceHeight(e.minus.x, e.minus.y);
      e.hPlus = SurfaceHeight(e.plus.x, e.plus.y);
      const float rise = h.ground(pos[0], pos[1]) - (e.hMinus + e.hPlus) * 0.5f;
      if (rise > 0) {
        e.hMinus += rise;
        e.hPlus += rise;
      }
      // The centre decides for the whole cap: on water every end takes the water colour, and a
      // dark centre darkens all ends. Otherwise each end goes by its own position.
      const bool dark = wet ? false : IsDark(pos[0], pos[1]) || darkCentre;
      e.colour = kRoadStripColours[wet ? 2 : dark ? 1 : 0];
      return e;
    };
    const float centreHeight = SurfaceHeight(centre.x, centre.y);
    const float k0 = wet ? 0.0f : 0.1f;
    const auto vertex = [&](Vec2 p, float height, float u1, float v1, std::uint32_t colour) {
      return MakeVertex(p, height, k0 * p.x, k0 * p.y, u1, v1, colour);
    };
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const EndEdge e = edgeOf(shown[k]);
      // The remainder wraps the last end round to the first, closing the ring. Three shown ends
      // give the pairs 0-1, 1-2 and 2-0, hence six triangles.
      const EndEdge next = edgeOf(shown[(k + 1) % shown.size()]);
      if (!w.HasRoom(6, 6)) w.Flush();
      // Read after the possible flush, because the indices count from the start of the current
      // chunk.
      const std::uint32_t b = w.VertexCount();
      // The first three vertices span this end's edge and the centre; the other three fill the
      // wedge to the next end. The next end's corner takes this end's colour and its own texture
      // coordinates, so it cannot share a vertex with that end's own triangle.
      w.AddVertex(vertex(e.minus, e.hMinus, 0, 0, e.colour));
      w.AddVertex(vertex(centre, centreHeight, 0.25f, 0.125f, e.colour));
      w.AddVertex(vertex(e.plus, e.hPlus, 0.5f, 0, e.colour));
      w.AddVertex(vertex(e.plus, e.hPlus, 0.5f, 0, e.colour));
      w.AddVertex(vertex(centre, centreHeight, 0.25f, 0.125f, e.colour));
      w.AddVertex(vertex(next.minus, next.hMinus, 0.5f, 0.25f, e.colour));
      for (std::uint32_t i = 0; i < 6; ++i) w.AddIndex(b + i);
    }
    if (w.VertexCount() > kRoadChunkSoftVertices) w.Flush();
  }
  w.Flush();
}

void RoadMeshBuilder::BuildDynamicMesh(LayerMeshChunkList* dynamic,
                                       std::uint32_t dynamicStart) const {
  dynamic->clear();
  const std::uint32_t slots = src_.network.PolylineSlotCount();
  // The start equals the slot count when the loaded network left no slot free; the list has been
  // emptied by then, so no old mesh remains.
  if (dynamicStart >= slots) return;
  std::vector<std::uint16_t> indices;
  for (std::uint32_t i = dynamicStart; i < slots; ++i)
    indices.push_back(static_cast<std::uint16_t>(i));
  // Slots without a drawable polyline may be in the list, since the strip builder skips them.
  BuildPolylineStrips(dynamic, indices, true);
}
