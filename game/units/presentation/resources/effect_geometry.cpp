// Marker colours, the formation marker shapes and the primitives built from them.
#include "game/units/presentation/resources/effect_geometry.h"

#include <algorithm>
#include <cmath>

#include "game/core/param_table.h"
#include "game/map/overlay/map_overlay_set.h"

namespace {

// Blue, green, red of each colour of the 18 sets (9 normal, then their highlighted forms).
constexpr int kMarkerColourTable[18][3][3] = {
    {{64, 108, 160}, {32, 48, 48}, {64, 128, 240}},
    {{64, 136, 92}, {32, 32, 32}, {95, 180, 134}},
    {{192, 48, 48}, {96, 32, 32}, {240, 48, 48}},
    {{80, 70, 170}, {35, 30, 85}, {105, 90, 240}},
    {{196, 0, 196}, {128, 0, 128}, {240, 0, 240}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{100, 100, 100}, {50, 50, 50}, {120, 120, 120}},
    {{230, 230, 230}, {180, 180, 180}, {245, 245, 245}},
    {{255, 118, 32}, {224, 84, 16}, {255, 118, 32}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 255, 16}, {32, 32, 32}, {255, 255, 16}},
    {{255, 192, 32}, {180, 64, 16}, {255, 192, 32}},
};

// Outline points (x, z) of each shape; +z is the marker's forward direction.
constexpr float kFormationShapeTable[kFormationShapes][kFormationPoints][2] = {
    {{0, 0.9f},
     {0.3f, 0.9f},
     {0.3f, 0.3f},
     {1.0f, 0.3f},
     {1.0f, -0.5f},
     {0.3f, -0.5f},
     {-0.3f, -0.5f},
     {-1.0f, -0.5f},
     {-1.0f, 0.3f},
     {-0.3f, 0.3f},
     {-0.3f, 0.9f}},
    {{0, 1.2f},
     {0.12f, 0.9f},
     {0.24f, 0.6f},
     {0.35f, 0.3f},
     {0.6f, -0.5f},
     {0.24f, -0.5f},
     {-0.24f, -0.5f},
     {-0.6f, -0.5f},
     {-0.35f, 0.3f},
     {-0.24f, 0.6f},
     {-0.12f, 0.9f}},
    {{0, 0.3f},
     {0.1f, 0.3f},
     {0.7f, 0.3f},
     {1.2f, 0.8f},
     {1.6f, 0.3f},
     {0.9f, -0.4f},
     {-0.9f, -0.4f},
     {-1.6f, 0.3f},
     {-1.2f, 0.8f},
     {-0.7f, 0.3f},
     {-0.1f, 0.3f}},
    {{0, 1.2f},
     {0.25f, 0.9f},
     {0.5f, 0.6f},
     {0.5f, 0.3f},
     {0.5f, -0.5f},
     {0.24f, -0.5f},
     {-0.24f, -0.5f},
     {-0.5f, -0.5f},
     {-0.5f, 0.3f},
     {-0.5f, 0.6f},
     {-0.25f, 0.9f}},
};

// The face of every shape over its point numbers.
constexpr int kFormationFace[9][3] = {{0, 1, 10}, {10, 1, 9}, {9, 1, 2}, {2, 9, 6}, {6, 2, 5},
                                      {8, 7, 9},  {9, 7, 6},  {2, 5, 3}, {3, 5, 4}};
// Outline edges whose ends agree this closely carry no skirt.
constexpr float kFormationEdgeEpsilon = 0.0000119f;
// Divided by szSQUARE to give the cap length, so a szSQUARE of 80 would make each cap 2 units
// long.
constexpr float kCapInsetUnits = 160.0f;

// One set of four vertices shared by the quads and the strip pairs. A call overwrites positions
// and colours and passes the vertices to a batch straight away, so nothing may keep a reference to
// them across another draw call.
std::array<MapGeometryVertex, 4>& ScratchVertices() {
  static std::array<MapGeometryVertex, 4> vertices{};
  return vertices;
}

std::uint32_t MarkerAlpha(std::uint32_t colour) { return colour >> 24; }

// The list a quad or strip pair of colours a and b goes to.
CMapGeometryBatch* MarkerListFor(const MarkerBatches& batches, std::uint32_t a, std::uint32_t b,
                                 bool overlay) {
  // An overlay request wins over both the alphas and the overflow test.
  if (overlay) return batches.overlay;
  const bool opaqueFull = batches.opaque != nullptr && batches.opaque->Overflowed();
  // Both colours need alpha 255 to count as opaque: 0xFF at one end and 0x80 at the other goes to
  // the translucent list. A full opaque batch sends its quads there as well. A null list can be
  // returned, and the callers then draw nothing.
  if (opaqueFull || MarkerAlpha(a) < 255 || MarkerAlpha(b) != 255) return batches.translucent;
  return batches.opaque;
}

// Writes position and colour but leaves the normal alone, which is why the scratch vertices keep
// the normals given to them once by InitMarkerScratchVertices.
void SetMarkerVertex(MapGeometryVertex& v, float x, float y, float z, std::uint32_t argb) {
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  v.colour = SwapRedBlue(argb);  // the batches take 0xAABBGGRR
}

// Builds a separate vertex with its own normal. The formation marker uses this instead of the
// scratch set because its skirt normals change from edge to edge.
MapGeometryVertex MarkerVertex(float x, float y, float z, float nx, float ny, float nz,
                               std::uint32_t argb) {
  MapGeometryVertex v;
  SetMarkerVertex(v, x, y, z, argb);
  v.normal[0] = nx;
  v.normal[1] = ny;
  v.normal[2] = nz;
  return v;
}

struct MarkerPoint {
  float x, y, z;
};

MarkerPoint CornerOf(const float corners[4][4], int i) {
  return {corners[i][0], corners[i][1], corners[i][2]};
}

// `from` moved `distance` toward `to` (not moved when the two meet).
MarkerPoint InsetToward(const MarkerPoint& from, const MarkerPoint& to, float distance) {
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Coinciding points have no direction to move in, and the division below would be by zero.
  if (length <= 0.0f) return from;
  // The distance is scaled by the full edge length: 2 along an edge of length 10 gives k = 0.2. It
  // is not limited to the length of the edge.
  const float k = distance / length;
  return {from.x + dx * k, from.y + dy * k, from.z + dz * k};
}

// The first two points take colour a and the last two colour b, so callers must pass the points as
// two opposite edges in that order.
void EmitMarkerQuad(const MarkerBatches& batches, const MarkerPoint (&p)[4], std::uint32_t a,
                    std::uint32_t b, float h, bool overlay) {
  CMapGeometryBatch* list = MarkerListFor(batches, a, b, overlay);
  if (list == nullptr) return;
  std::array<MapGeometryVertex, 4>& v = ScratchVertices();
  // The lift raises the y of the points alone: h = 0.2 draws the quad 0.5 above its corners.
  const float lift = kMarkerLift + h;
  for (int i = 0; i < 4; ++i) SetMarkerVertex(v[i], p[i].x, p[i].y + lift, p[i].z, i < 2 ? a : b);
  list->AddQuad(v[0], v[1], v[2], v[3], false);
}

// A colour with the alpha of `alphaFrom` and the red, green and blue of `rgbFrom`.
std::uint32_t WithAlphaOf(std::uint32_t alphaFrom, std::uint32_t rgbFrom) {
  return (alphaFrom & 0xFF000000u) | (rgbFrom & 0x00FFFFFFu);
}

// Clamping allows t outside 0..1 and keeps the result within one byte; the fraction is cut off,
// not rounded. From 10 to 20 at t = 0.25 gives 12.5 and so 12; from 100 to 200 at t = 3 gives 400
// and so 255.
std::uint32_t LerpChannel(std::uint32_t a, std::uint32_t b, float t) {
  const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f));
}

// Row vector times matrix: the translation is in row 3 and takes effect through p.w, which
// FormationMarkerPoints sets to 1.
Vector4 MarkerTransformPoint(const Vector4& p, const Matrix44& m) {
  Vector4 out;
  out.x = p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + p.w * m(3, 0);
  out.y = p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + p.w * m(3, 1);
  out.z = p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + p.w * m(3, 2);
  out.w = p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + p.w * m(3, 3);
  return out;
}

}  // namespace

MarkerBatches MapMarkerBatches() {
  CMapOverlaySet* set = GetMapOverlaySet();
  if (set == nullptr) return {};
  // The set's additive batch serves as the overlay list. The pointers refer to batches owned by
  // the set, so they must not be kept beyond its life.
  return {&set->OpaqueGeometry(), &set->TranslucentGeometry(), &set->AdditiveGeometry()};
}

void MarkerColours(int set, std::uint8_t alpha, bool highlighted, std::uint32_t* first,
                   std::uint32_t* second, std::uint32_t* third) {
  // The set is clamped before the highlight offset is added, so a number out of range cannot slip
  // into the highlighted rows. Set 12 highlighted becomes 8 + 9 = row 17.
  const int row = std::clamp(set, 0, kMarkerColourSets - 1) + (highlighted ? kMarkerColourSets : 0);
  std::uint32_t* out[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    // A caller may pass null for a colour it does not need.
    if (out[i] == nullptr) continue;
    // The table holds blue first while the word wants red above green above blue. The first colour
    // of set 0, {64, 108, 160}, with alpha 255 becomes 0xFFA06C40.
    const int* bgr = kMarkerColourTable[row][i];
    *out[i] = std::uint32_t{alpha} << 24 | std::uint32_t(bgr[2]) << 16 |
              std::uint32_t(bgr[1]) << 8 | std::uint32_t(bgr[0]);
  }
}

std::uint32_t ColourLerp(std::uint32_t a, std::uint32_t b, float t, std::int32_t alpha) {
  std::uint32_t out = 0;
  // Handles the three low bytes one at a time. Since LerpChannel never exceeds 255, no channel can
  // spill into its neighbour when the bytes are joined.
  for (int shift = 0; shift <= 16; shift += 8)
    out |= LerpChannel(a >> shift & 0xFFu, b >> shift & 0xFFu, t) << shift;
  // A negative alpha asks for interpolation. A given one is cut to its low byte, not clamped, so
  // 300 becomes 44.
  const std::uint32_t outAlpha =
      alpha >= 0 ? std::uint32_t(alpha) & 0xFFu : LerpChannel(a >> 24, b >> 24, t);
  return out | outAlpha << 24;
}

// Has to run before the first quad or strip pair, because the drawing code never sets these
// normals itself.
void InitMarkerScratchVertices() {
  for (MapGeometryVertex& v : ScratchVertices()) {
    v.normal[0] = 0.0f;
    v.normal[1] = 1.0f;
    v.normal[2] = 0.0f;
  }
}

const std::array<MapGeometryVertex, 4>& MarkerScratchVertices() { return ScratchVertices(); }

void DrawMarkerQuad(const MarkerBatches& batches, const float corners[4][4], std::uint32_t a,
                    std::uint32_t b, float h, bool overlay) {
  const MarkerPoint p[4] = {CornerOf(corners, 0), CornerOf(corners, 1), CornerOf(corners, 2),
                            CornerOf(corners, 3)};
  EmitMarkerQuad(batches, p, a, b, h, overlay);
}

void DrawCappedMarkerQuad(const MarkerBatches& batches, const float corners[4][4], std::uint32_t a,
                          std::uint32_t b, bool capped, std::uint32_t c, float h, bool overlay) {
  // Without caps colour c is ignored.
  if (!capped) {
    DrawMarkerQuad(batches, corners, a, b, h, overlay);
    return;
  }
  const float inset = kCapInsetUnits / static_cast<float>(GetParam(ParamId::szSQUARE));
  const MarkerPoint p0 = CornerOf(corners, 0), p1 = CornerOf(corners, 1);
  const MarkerPoint p2 = CornerOf(corners, 2), p3 = CornerOf(corners, 3);
  // q0 and q1 lie on edge p0-p1, q2 and q3 on edge p2-p3. With an edge of length 10 and an inset
  // of 2, q0 is 2 and q1 is 8 away from p0. Each edge is measured by itself, so the caps are
  // equally long on both even when the edges differ in length.
  const MarkerPoint q0 = InsetToward(p0, p1, inset), q1 = InsetToward(p1, p0, inset);
  const MarkerPoint q2 = InsetToward(p2, p3, inset), q3 = InsetToward(p3, p2, inset);
  // The caps keep the alphas of a and b, so the list choice, which looks at alpha, treats them
  // like the middle part.
  const std::uint32_t capA = WithAlphaOf(a, c), capB = WithAlphaOf(b, c);
  // Each part lists its points on the p0-p1 edge first, since EmitMarkerQuad gives those colour a.
  // Neighbouring parts share their q points and leave no gap.
  const MarkerPoint first[4] = {p0, q0, p2, q2};
  const MarkerPoint second[4] = {q1, p1, q3, p3};
  const MarkerPoint middle[4] = {q0, q1, q2, q3};
  EmitMarkerQuad(batches, first, capA, capB, h, overlay);
  EmitMarkerQuad(batches, second, capA, capB, h, overlay);
  EmitMarkerQuad(batches, middle, a, b, h, overlay);
}

void AddMarkerStripPair(const MarkerBatches& batches, bool end, const Vector4& p0,
                        const Vector4& p1, std::uint32_t a, std::uint32_t b, float h,
                        bool overlay) {
  // The list is chosen anew for each pair, so the pairs of one ribbon need the same overlay flag
  // and the same opacity. A pair with alpha 128 after pairs with alpha 255 would go to another
  // list, and EndStrip reaches just the list of the last pair.
  CMapGeometryBatch* list = MarkerListFor(batches, a, b, overlay);
  if (list == nullptr) return;
  std::array<MapGeometryVertex, 4>& v = ScratchVertices();
  const float lift = kMarkerLift + h;
  SetMarkerVertex(v[0], p0.x, p0.y + lift, p0.z, a);
  SetMarkerVertex(v[1], p1.x, p1.y + lift, p1.z, b);
  list->AddStripPair(v[0], v[1], false);
  // The closing call comes after the pair, which therefore still belongs to the ribbon.
  if (end) list->EndStrip();
}

std::array<Vector4, kFormationPoints> FormationMarkerPoints(int shapeA, int shapeB, float t,
                                                            bool alternate) {
  // Clamps first and swaps second, so with alternate set a shape of -2 becomes 0 and then 3.
  const auto pick = [alternate](int shape) {
    shape = std::clamp(shape, 0, kFormationShapes - 1);
    return alternate && shape == 0 ? 3 : shape;
  };
  const float(&a)[kFormationPoints][2] = kFormationShapeTable[pick(shapeA)];
  const float(&b)[kFormationPoints][2] = kFormationShapeTable[pick(shapeB)];
  std::array<Vector4, kFormationPoints> points;
  for (int i = 0; i < kFormationPoints; ++i) {
    // A finished morph takes shape b's points as they stand.
    if (t == 1.0f) {
      points[i] = Vector4{b[i][0], kFormationHeight, b[i][1], 1.0f};
      continue;
    }
    // Blends point by point, so points with the same index correspond across the shapes. Point 0
    // going from shape 0 to shape 1 at t = 0.5 has z = 0.45 + 0.6 = 1.05. The height has the same
    // value on both sides and stays at 0.55, and t is not clamped.
    const float s = 1.0f - t;
    points[i] = Vector4{b[i][0] * t + a[i][0] * s, kFormationHeight * t + kFormationHeight * s,
                        b[i][1] * t + a[i][1] * s, 1.0f};
  }
  return points;
}

void DrawFormationMarker(const MarkerBatches& batches, const Matrix44& m, int shapeA, int shapeB,
                         float t, std::uint32_t colour1, std::uint32_t colour2,
                         std::uint32_t colour3, bool translucent, std::int32_t skirtOverlay,
                         bool alternate) {
  std::array<Vector4, kFormationPoints> points =
      FormationMarkerPoints(shapeA, shapeB, t, alternate);
  for (Vector4& p : points) p = MarkerTransformPoint(p, m);
  const bool opaqueFull = batches.opaque != nullptr && batches.opaque->Overflowed();
  // The translucent flag decides here, not the alphas of the colours. The choice is made once, so
  // the face and the whole skirt ribbon stay in one list.
  CMapGeometryBatch* list = translucent || opaqueFull ? batches.translucent : batches.opaque;

  const auto faceVertex = [&](int i) {
    return MarkerVertex(points[i].x, points[i].y, points[i].z, 0.0f, 1.0f, 0.0f, colour3);
  };
  // Nine triangles cover the eleven-point outline. They have an upward normal of their own, while
  // the skirt uses sideways ones.
  for (const int(&tri)[3] : kFormationFace) {
    const MapGeometryVertex v0 = faceVertex(tri[0]), v1 = faceVertex(tri[1]),
                            v2 = faceVertex(tri[2]);
    if (list != nullptr) list->AddTriangle(v0, v1, v2, false);
    if (batches.overlay != nullptr) batches.overlay->AddTriangle(v0, v1, v2, false);
  }

  // The skirt ends at this height whatever the y of the outline point above it.
  const float ground = m(3, 1);
  CMapGeometryBatch* skirtOverlayList = skirtOverlay != 0 ? batches.overlay : nullptr;
  const auto addPair = [&](const MapGeometryVertex& top, const MapGeometryVertex& bottom) {
    if (list != nullptr) list->AddStripPair(top, bottom, false);
    if (skirtOverlayList != nullptr) skirtOverlayList->AddStripPair(top, bottom, false);
  };
  MapGeometryVertex firstTop, firstBottom;
  bool havePair = false;
  for (int i = 0; i < kFormationPoints; ++i) {
    const Vector4& p = points[i];
    // The modulo joins point 10 back to point 0.
    const Vector4& q = points[(i + 1) % kFormationPoints];
    const float dx = q.x - p.x, dz = q.z - p.z;
    // Besides saving a useless strip piece, this keeps the length below from being zero, which
    // would spoil the normal.
    if (std::fabs(dx) <= kFormationEdgeEpsilon && std::fabs(dz) <= kFormationEdgeEpsilon) continue;
    const float length = std::sqrt(dx * dx + dz * dz);
    // The edge direction turned by a quarter in the ground plane and scaled to length 1: an edge
    // running along +x gets the normal (0, 0, -1).
    const float nx = dz / length, nz = -dx / length;
    const MapGeometryVertex top = MarkerVertex(p.x, p.y, p.z, nx, 0.0f, nz, colour1);
    const MapGeometryVertex bottom = MarkerVertex(p.x, ground, p.z, nx, 0.0f, nz, colour2);
    // Remembered separately because the first pair need not belong to point 0, whose edge may have
    // been skipped.
    if (!havePair) {
      firstTop = top;
      firstBottom = bottom;
      havePair = true;
    }
    addPair(top, bottom);
  }
  // With no usable edge there is no ribbon to close; the face has already been added. With all
  // eleven edges in use the ribbon has twelve pairs.
  if (!havePair) return;
  // The closing pair repeats the first one so that the ribbon goes all round.
  addPair(firstTop, firstBottom);
  // Ends the ribbon so that the next marker's pairs do not connect to this one.
  if (list != nullptr) list->EndStrip();
  if (skirtOverlayList != nullptr) skirtOverlayList->EndStrip();
}
