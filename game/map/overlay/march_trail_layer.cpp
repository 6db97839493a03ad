// The march trail layer: its builders, the per-trail ranges, the draw and its device objects.
#include "game/map/overlay/march_trail_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/math/fast_trig.h"
#include "engine/shaders/shader.h"
#include "game/core/param_table.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/world/map/map_node.h"

namespace {

// Turns routes of map points into world-space triangles and draws them in two layers. A rebuild
// brackets the work with Begin and End and each trail with BeginTrail and EndTrail; in between,
// the builders write vertices into locked streams and advance counts_, from which the trail calls
// take each trail's start and end. Draw works from those ranges alone, so it can repeat without
// building anything. Band width and height are fixed at build time from the stage's camera and
// terrain, so a zoom shows in the bands only after the next rebuild.
constexpr float kTrailPi = std::numbers::pi_v<float>;
constexpr float kTrailDegree = kTrailPi / 180.0f;

// Position (three floats) and colour (the packed 0xAARRGGBB word, the engine's index of
// D3DCOLOR, so that its bytes B, G, R, A reach the shader as red, green, blue and alpha) in
// stream 0.
constexpr std::uint8_t kTrailPackedColourType = 14;
// The colour starts at byte 12, right after the three floats, and ends at byte 16, the size of
// TrailVertex that DrawLayerRanges passes as the stride. A change to either layout needs the same
// change in the other.
constexpr std::array<obgl::S_VERTEX_ELEMENT, 2> kTrailVertexElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, kTrailPackedColourType, 0, 10, 0},
}};
constexpr std::uint32_t kTrailLockWrite = 1;
constexpr std::int32_t kTrailIndexFormat16 = 1;
constexpr std::uint32_t kTrailStaticUsage = 0;
constexpr std::int32_t kTrailTriangleList = 3;
constexpr std::int32_t kTrailAlphaGreater = 4;
constexpr std::uint32_t kTrailNormalBlend = 0x554400;
constexpr std::uint32_t kTrailLightWord = 34;

// Kinds 0, 1 and 2 on one road lie side by side, this far apart.
constexpr float kTrailLaneStep = 0.3f;
// Legs take this lift and kTrailLegLift together, 1.8 above the ground; discs take 1.9, so on
// level ground a disc lies 0.1 above the legs that leave it.
constexpr float kTrailPointLift = 1.0f;
constexpr float kTrailLegLift = 0.8f;
constexpr float kTrailDiscLift = 1.9f;
// The outline starts and ends this far beyond a route's open ends.
constexpr float kTrailOutlineOverhang = 0.1f;
// Below this on both axes, a direction would be rounding noise, so TrailHeading answers 0 (towards
// +z) instead.
constexpr float kTrailShortVector = 0.0000119f;
// Limits half the turn, not the whole: turns up to 160 degrees get an exact mitre. At the limit
// the corner lies about 5.8 half-widths out (1 / cos 80), which keeps hairpins from growing long
// spikes.
constexpr float kTrailMaxMitreDeviation = 80.0f * kTrailDegree;
constexpr float kTrailMinMitreCosine = 0.1f;
constexpr float kTrailHeadSpread = 135.0f * kTrailDegree;
constexpr std::uint32_t kTrailOpaque = 255;
constexpr std::uint32_t kTrailFaint = 127;
constexpr std::int32_t kTrailFullFade = 3;
constexpr float kTrailDarken = 0.7f;
// Kinds from this one on take the rows again, darkened.
constexpr std::int32_t kTrailColourRows = 4;

// Per layer: leg half-width, disc radius and arrowhead size, times the width scale.
struct TrailLayerSizes {
  float halfWidth;
  float discRadius;
  float headSize;
};
// Indexed by TrailLayer, outline first. At width scale 1 the white shows 0.1 beyond the colour
// along legs and discs, and heads are 0.2 larger.
constexpr std::array<TrailLayerSizes, kTrailLayers> kTrailLayerSizes = {{
    {0.6f, 1.4f, 2.2f},
    {0.5f, 1.3f, 2.0f},
}};

struct TrailRgb {
  std::uint32_t r, g, b;
};
// The colours at t = 0 and t = 1. A row with two equal colours looks the same at any blend.
struct TrailColourRow {
  TrailRgb start, end;
};
constexpr std::array<TrailColourRow, kTrailColourRows> kTrailColourRowTable = {{
    {{20, 74, 156}, {46, 131, 203}},
    {{200, 50, 50}, {200, 50, 50}},
    {{94, 180, 133}, {94, 180, 133}},
    {{222, 152, 27}, {232, 199, 33}},
}};

struct TrailXZ {
  float x, z;
};

// A heading of 0 points to +z and grows towards +x, hence the sine on x and the cosine on z,
// matching the atan2(dx, dz) of TrailHeading. A negative distance steps backwards.
TrailXZ TrailAlong(TrailXZ p, float heading, float distance) {
  float s = 0.0f;
  float c = 0.0f;
  SinCos(heading, &s, &c);
  return {p.x + distance * s, p.z + distance * c};
}

// The angle of (dx, dz) from +z towards +x; 0 for a vector too short to have one.
float TrailHeading(TrailXZ from, TrailXZ to) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  if (std::fabs(dx) < kTrailShortVector && std::fabs(dz) < kTrailShortVector) return 0.0f;
  return std::atan2(dx, dz);
}

// The difference of two atan2 headings can reach a full turn either way; this brings it back to
// the short turn. From 170 to -170 degrees the raw difference is -340, wrapped it is 20.
float TrailWrap(float angle) {
  while (angle > kTrailPi) angle -= 2.0f * kTrailPi;
  while (angle < -kTrailPi) angle += 2.0f * kTrailPi;
  return angle;
}

// The two corners of a band at a joint where it turns from heading `in` to heading `out`
// (equal at an open end): on the bisector, far enough out that the band keeps its width,
// the mitre never longer than at an 80-degree deviation.
void TrailJointCorners(TrailXZ p, float in, float out, float halfWidth, TrailXZ corners[2]) {
  // With a half-width of 0.6 and a 90-degree turn, half is 45 degrees and the corners lie 0.6 /
  // 0.707, about 0.85, from the point. At an open end half is 0 and the distance is the half-width
  // itself.
  const float half = TrailWrap(out - in) * 0.5f;
  const float mitre = in + half;
  const float deviation = std::min(std::fabs(half), kTrailMaxMitreDeviation);
  const float distance = halfWidth / std::max(FastCos(deviation), kTrailMinMitreCosine);
  // Corner 0 is on the side 90 degrees further in heading and corner 1 on the opposite side, at
  // either end of a leg. AddLeg relies on this: swapped sides at one end would twist the quad.
  corners[0] = TrailAlong(p, mitre + 0.5f * kTrailPi, distance);
  corners[1] = TrailAlong(p, mitre - 0.5f * kTrailPi, distance);
}

// The top byte of rgb has to be clear, as the alpha is merged in with an OR.
std::uint32_t TrailPack(std::uint32_t alpha, std::uint32_t rgb) { return alpha << 24 | rgb; }

// Every channel of the colour times f / 3 for a fade below 3 that is not kNoTrailFade.
std::uint32_t TrailFaded(std::uint32_t colour, std::int32_t fade) {
  // Only exactly kNoTrailFade escapes among the negative fades; other negatives count as 0.
  if (fade >= kTrailFullFade || fade == kNoTrailFade) return colour;
  const float f = static_cast<float>(std::max(fade, 0)) / static_cast<float>(kTrailFullFade);
  std::uint32_t out = 0;
  // The loop covers the alpha byte too, so a faded end becomes both darker and more transparent.
  // Fade 2 turns a channel of 255 into 170, and fade 0 gives a fully transparent black.
  for (std::uint32_t shift = 0; shift < 32; shift += 8) {
    const auto c = static_cast<float>(colour >> shift & 0xFF);
    out |= static_cast<std::uint32_t>(c * f) << shift;
  }
  return out;
}

std::uint32_t TrailHalveAlpha(std::uint32_t colour) {
  return TrailPack((colour >> 24) / 2, colour & 0xFFFFFF);
}

// The position of a map point in world units, moved to its kind's lane.
TrailXZ TrailWorldXZ(const MapPoint& p, std::int32_t kind) {
  // Map points are finer than cells: dividing by the points per cell gives cells, times
  // kMapCellSize world units. The minimum of 1 keeps a zero parameter from dividing by zero.
  const auto square = static_cast<float>(std::max(GetParam(ParamId::szSQUARE), 1));
  // Kind 1 stays on the road's own line, kind 0 moves by -0.3 and kind 2 by +0.3, on x and z
  // alike.
  const float lane = static_cast<float>(kind - 1) * kTrailLaneStep;
  return {static_cast<float>(p.x) * kMapCellSize / square + lane,
          static_cast<float>(p.y) * kMapCellSize / square + lane};
}

// Takes the pointer by reference and nulls it, so a second call does nothing and
// RestoreDeviceObjects can tell by the null that the object has to be made again.
template <class T>
void DropTrailObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Item k's indices, offset by k times the item's vertices.
std::vector<std::uint16_t> TrailIndices(TrailList list) {
  const TrailListShape& shape = kTrailListShapes[static_cast<std::size_t>(list)];
  std::vector<std::uint16_t> item;
  switch (list) {
    case TrailList::kLeg:
      // Vertices 0 and 1 are the leg's start corners, 2 and 3 its end corners, and the triangles
      // share the diagonal from 1 to 2. They wind in opposite senses, so with face culling on only
      // one of them would show.
      item = {0, 1, 2, 1, 2, 3};
      break;
    case TrailList::kHead:
      item = {0, 1, 2};
      break;
    case TrailList::kDisc:
      // The fan around vertex 0. The modulo closes it: the last step, j = 15, gives 0, 16, 1.
      for (std::uint16_t j = 0; j < kTrailDiscRimPoints; ++j)
        item.insert(item.end(), {0, static_cast<std::uint16_t>(j + 1),
                                 static_cast<std::uint16_t>((j + 1) % kTrailDiscRimPoints + 1)});
      break;
  }
  std::vector<std::uint16_t> all;
  all.reserve(static_cast<std::size_t>(shape.capacity * shape.indices));
  // The indices are absolute vertex numbers and have to fit 16 bits. The largest list, the discs,
  // ends at 300 * 17 - 1 = 5099; a raised capacity has to stay below 65536 vertices.
  for (std::int32_t k = 0; k < shape.capacity; ++k)
    for (std::uint16_t i : item) all.push_back(static_cast<std::uint16_t>(i + k * shape.vertices));
  return all;
}

}  // namespace

float TrailWidthScale(const CMapCameraController* camera) {
  if (camera == nullptr) return 1.0f;
  const auto d = static_cast<float>(camera->GetDistance());
  if (d >= 150.0f) return d / 150.0f;
  // Reaches 1 already at a distance of 75 and stays there up to 150, where the branch above takes
  // over without a jump. The lower limit applies below 24.
  return std::clamp(2.0f * d / 150.0f, 0.32f, 1.0f);
}

std::uint32_t TrailColour(const TrailStyle& style, bool darken) {
  // The top byte is zero here, as in the colour result below; the builders add the alpha with
  // TrailPack. The outline ignores both kind and darken.
  if (style.layer == TrailLayer::kOutline) return 0xFFFFFF;
  // The second modulo brings negative kinds into 0..3 as well: kind 5 takes row 1 and kind -1
  // takes row 3.
  const auto row = static_cast<std::size_t>(((style.kind % kTrailColourRows) + kTrailColourRows) %
                                            kTrailColourRows);
  const TrailColourRow& colours = kTrailColourRowTable[row];
  // Only the upper side is capped; for a negative t the clamp in blend keeps each channel in
  // range.
  const float t = std::min(style.t, 1.0f);
  const auto blend = [&](std::uint32_t a, std::uint32_t b) {
    const float c = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    // The clamp comes before the conversion because turning a negative float into an unsigned
    // integer is undefined. For kind 3 at t = 0.5, green goes from 152 and 199 to 175.5, cut to
    // 175.
    const auto v = static_cast<std::uint32_t>(std::clamp(c, 0.0f, 255.0f));
    return darken ? static_cast<std::uint32_t>(static_cast<float>(v) * kTrailDarken) : v;
  };
  // The table values are blended and darkened first and decoded afterwards. The mask leaves the
  // top byte free for the alpha.
  return DecodeGamma22(blend(colours.start.r, colours.end.r), blend(colours.start.g, colours.end.g),
                       blend(colours.start.b, colours.end.b)) &
         0xFFFFFF;
}

CMarchTrailLayer::CMarchTrailLayer() = default;

// Virtual calls from a destructor stop at this class, so overrides in a derived class do not run
// here. Both calls do nothing for objects already dropped.
CMarchTrailLayer::~CMarchTrailLayer() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

// Only keeps the pointers; the layer never releases these three, so they have to outlive its use
// of them. The streams and the declaration are made later by the device-object calls.
void CMarchTrailLayer::Attach(obgl::CDX9GraphicsDevice* device, const CStageRender* stage,
                              obgl::CShader* shader) {
  device_ = device;
  stage_ = stage;
  shader_ = shader;
}

void CMarchTrailLayer::Begin() {
  // An inner Begin must not reset anything: its caller appends to the rebuild already in progress.
  if (nesting_ > 0) {
    ++nesting_;
    return;
  }
  nesting_ = 1;
  // starts_ and ends_ can keep their old values, as DrawLayerRanges is only called for trails
  // below trailCount_.
  trailCount_ = 0;
  counts_ = {};
  for (std::size_t l = 0; l < kTrailLayers; ++l)
    for (std::size_t k = 0; k < kTrailLists; ++k) {
      obgl::CDX9VertexStream* stream = vertexStreams_[l][k];
      writes_[l][k] =
          stream != nullptr ? static_cast<TrailVertex*>(stream->Lock(kTrailLockWrite)) : nullptr;
    }
  // Left over, these entries would make AddNodeLeg skip legs of the previous rebuild whose
  // vertices are about to be overwritten.
  for (auto& legs : drawnLegs_) legs.clear();
}

void CMarchTrailLayer::End() {
  // A surplus End is ignored, so nesting_ never goes negative and the next Begin still counts as
  // the first level.
  if (nesting_ <= 0) return;
  if (--nesting_ == 0) UnlockStreams();
}

// Notes where the trail's items start in the six lists. The slot is only taken by EndTrail, so a
// second BeginTrail before it moves the start forward, and the items added in between belong to no
// trail.
void CMarchTrailLayer::BeginTrail() {
  if (trailCount_ < kMarchTrailCapacity) {
    for (std::size_t l = 0; l < kTrailLayers; ++l)
      starts_[l][static_cast<std::size_t>(trailCount_)] = counts_[l];
  }
  // The arrowhead takes its height from the last leg written, so a trail's legs have to be added
  // before its arrow.
  lastLegHeight_ = 0.0f;
}

// Closes the range at the current counts. If the first trail adds three legs and the second two,
// their leg ranges are [0, 3) and [3, 5). A trail without items still takes a slot and draws
// nothing.
void CMarchTrailLayer::EndTrail() {
  if (trailCount_ >= kMarchTrailCapacity) return;
  for (std::size_t l = 0; l < kTrailLayers; ++l)
    ends_[l][static_cast<std::size_t>(trailCount_)] = counts_[l];
  ++trailCount_;
}

// Does not advance the list; Commit does so once the vertices are written. An item given up after
// Reserve therefore leaves its slot to the next one.
TrailVertex* CMarchTrailLayer::Reserve(TrailLayer layer, TrailList list) {
  const std::int32_t count = counts_[Index(layer)][Index(list)];
  const TrailListShape& shape = kTrailListShapes[Index(list)];
  TrailVertex* base = writes_[Index(layer)][Index(list)];
  if (count >= shape.capacity || base == nullptr) return nullptr;
  // Items are packed without gaps, so leg 5 starts at vertex 20. The index streams are built on
  // the same spacing.
  return base + count * shape.vertices;
}

bool CMarchTrailLayer::IsPointVisible(const MapPoint& point) const {
  // A missing stage makes each point invisible, so the builders return before they read stage_
  // themselves.
  if (stage_ == nullptr) return false;
  const std::int32_t square = std::max(GetParam(ParamId::szSQUARE), 1);
  return IsMapCellVisible(*stage_, {point.x / square, point.y / square});
}

// Consecutive legs of one kind and layer meet without a gap when each is given its neighbours:
// both compute the joint from the same two headings and the same pair of heights.
std::int32_t CMarchTrailLayer::AddLeg(const MapPoint& from, const MapPoint& to,
                                      const MapPoint* previous, const MapPoint* next,
                                      const TrailStyle& style, TrailFades fades) {
  TrailVertex* out = Reserve(style.layer, TrailList::kLeg);
  if (out == nullptr) return 0;
  // One visible end is enough, so a route runs on up to the first hidden point. Both ends hidden
  // counts as done, not as a full list.
  if (!IsPointVisible(from) && !IsPointVisible(to)) return 1;

  const CTerrainHeightField& terrain = stage_->MainTerrain();
  const auto pointHeight = [&](TrailXZ p) {
    return terrain.GetHeightAt(p.x, p.z) + kTrailPointLift;
  };
  TrailXZ a = TrailWorldXZ(from, style.kind);
  TrailXZ b = TrailWorldXZ(to, style.kind);
  const float fromHeight = pointHeight(a);
  const float toHeight = pointHeight(b);
  // The height at a joint is the mean over the leg that arrives there, which is what that leg used
  // as its endHeight. With ground at 10, 14 and 20, the first leg runs from 11.8 to 13.8 and the
  // second from 13.8 to 18.8.
  const float startHeight =
      (previous != nullptr ? (pointHeight(TrailWorldXZ(*previous, style.kind)) + fromHeight) * 0.5f
                           : fromHeight) +
      kTrailLegLift;
  const float endHeight = (fromHeight + toHeight) * 0.5f + kTrailLegLift;

  const float heading = TrailHeading(a, b);
  const bool outline = style.layer == TrailLayer::kOutline;
  const float halfWidth =
      TrailWidthScale(stage_->ActiveCamera()) * kTrailLayerSizes[Index(style.layer)].halfWidth;
  TrailXZ fromCorners[2];
  TrailXZ toCorners[2];
  // A previous point equal to this one has no direction to turn from, so it counts as an open end;
  // the next point below is treated likewise.
  if (previous != nullptr && !(*previous == from)) {
    TrailJointCorners(a, TrailHeading(TrailWorldXZ(*previous, style.kind), a), heading, halfWidth,
                      fromCorners);
  } else {
    // Moves the outline's end only after the heights and the heading were taken, so the white rim
    // also shows across the end of the band while its slope still matches the colour layer.
    if (outline) a = TrailAlong(a, heading, -kTrailOutlineOverhang);
    TrailJointCorners(a, heading, heading, halfWidth, fromCorners);
  }
  if (next != nullptr && !(*next == to)) {
    TrailJointCorners(b, heading, TrailHeading(b, TrailWorldXZ(*next, style.kind)), halfWidth,
                      toCorners);
  } else {
    if (outline) b = TrailAlong(b, heading, kTrailOutlineOverhang);
    TrailJointCorners(b, heading, heading, halfWidth, toCorners);
  }

  const std::uint32_t base = TrailPack(style.faint ? kTrailFaint : kTrailOpaque,
                                       TrailColour(style, style.kind >= kTrailColourRows));
  std::uint32_t startColour = TrailFaded(base, fades.start);
  std::uint32_t endColour = TrailFaded(base, fades.end);
  // Applied on top of the faint alpha already in base: an unfaded faint leg ends at 127 / 2 = 63,
  // while faint discs and arrowheads keep 127.
  if (style.faint) {
    startColour = TrailHalveAlpha(startColour);
    endColour = TrailHalveAlpha(endColour);
  }
  // Start corners go to vertices 0 and 1 and end corners to 2 and 3, the order the leg's index
  // pattern expects.
  for (int c = 0; c < 2; ++c) {
    out[c] = {{fromCorners[c].x, startHeight, fromCorners[c].z}, startColour};
    out[2 + c] = {{toCorners[c].x, endHeight, toCorners[c].z}, endColour};
  }
  lastLegHeight_ = endHeight;
  Commit(style.layer, TrailList::kLeg);
  return 1;
}

std::int32_t CMarchTrailLayer::AddStartDisc(const MapPoint& point, const TrailStyle& style) {
  TrailVertex* out = Reserve(style.layer, TrailList::kDisc);
  if (out == nullptr) return 0;
  if (!IsPointVisible(point)) return 1;
  const TrailXZ centre = TrailWorldXZ(point, style.kind);
  // The ground at the corner of the centre's fine cell.
  const float cornerX = std::trunc(centre.x / kFineCellSize) * kFineCellSize;
  const float cornerZ = std::trunc(centre.z / kFineCellSize) * kFineCellSize;
  // One height serves the whole disc, so it stays level on sloping ground.
  const float height = stage_->MainTerrain().GetHeightAt(cornerX, cornerZ) + kTrailDiscLift;
  const float radius =
      TrailWidthScale(stage_->ActiveCamera()) * kTrailLayerSizes[Index(style.layer)].discRadius;
  const std::uint32_t colour =
      TrailPack(style.faint ? kTrailFaint : kTrailOpaque, TrailColour(style, false));
  out[0] = {{centre.x, height, centre.z}, colour};
  // Sixteen steps of 22.5 degrees make the full circle: vertex 1 lies towards +z, vertex 5 towards
  // +x. The last rim point does not repeat the first, as the index list closes the fan.
  for (std::int32_t i = 1; i <= kTrailDiscRimPoints; ++i) {
    const TrailXZ rim =
        TrailAlong(centre, static_cast<float>(i - 1) * 22.5f * kTrailDegree, radius);
    out[i] = {{rim.x, height, rim.z}, colour};
  }
  Commit(style.layer, TrailList::kDisc);
  return 1;
}

std::int32_t CMarchTrailLayer::AddEndArrow(const MapPoint& end, const MapPoint& before,
                                           const TrailStyle& style) {
  TrailVertex* out = Reserve(style.layer, TrailList::kHead);
  if (out == nullptr) return 0;
  if (!IsPointVisible(end)) return 1;
  const TrailXZ tip = TrailWorldXZ(end, style.kind);
  // The point before only gives the direction. If it coincides with the end, the heading is 0 and
  // the arrow points to +z.
  const float heading = TrailHeading(TrailWorldXZ(before, style.kind), tip);
  const float size =
      TrailWidthScale(stage_->ActiveCamera()) * kTrailLayerSizes[Index(style.layer)].headSize;
  // The arrowhead always takes the row's end colour, whatever blend the style carries.
  TrailStyle full = style;
  full.t = 1.0f;
  const std::uint32_t colour = TrailPack(style.faint ? kTrailFaint : kTrailOpaque,
                                         TrailColour(full, style.kind >= kTrailColourRows));
  // The point on the map lies inside the triangle, not at its tip. With a size of 2.0 the tip is
  // 2.0 ahead and the two rear corners are about 1.41 behind and 1.41 to either side.
  const TrailXZ corners[3] = {TrailAlong(tip, heading, size),
                              TrailAlong(tip, heading + kTrailHeadSpread, size),
                              TrailAlong(tip, heading - kTrailHeadSpread, size)};
  for (int c = 0; c < 3; ++c) out[c] = {{corners[c].x, lastLegHeight_, corners[c].z}, colour};
  Commit(style.layer, TrailList::kHead);
  return 1;
}

std::int32_t CMarchTrailLayer::AddNodeLeg(const CMapNode* from, const CMapNode* to,
                                          const CMapNode* previous, const CMapNode* next,
                                          std::int32_t legNumber, std::int32_t legCount,
                                          const TrailStyle& style, TrailFades fades,
                                          const CMapNode* stop) {
  if (from == nullptr || to == nullptr) return 0;
  // At the stop node the band gets an open, square end instead of a mitre towards the neighbour. A
  // null stop matches neither end, as both were checked above.
  if (from == stop) previous = nullptr;
  if (to == stop) next = nullptr;
  const bool outline = style.layer == TrailLayer::kOutline;
  const std::size_t map = outline || style.kind < 0 || style.kind >= kTrailColourRows
                              ? 0
                              : 1 + static_cast<std::size_t>(style.kind);
  auto& drawn = drawnLegs_[map];
  // The last leg is drawn even when it repeats one, because AddLeg then sets lastLegHeight_ for
  // this route's arrowhead. legNumber counts from 0.
  if (legNumber + 1 != legCount) {
    // The map holds one target per start node, and direction matters: B to A does not repeat A to
    // B. After A to B and then A to C, another A to B is drawn again.
    const auto it = drawn.find(from);
    if (it != drawn.end() && it->second == to) return 0;
  }
  // Local copies, since AddLeg takes the neighbours by address; they have to live until it
  // returns.
  const MapPoint previousPoint = previous != nullptr ? previous->GetPoint() : MapPoint{};
  const MapPoint nextPoint = next != nullptr ? next->GetPoint() : MapPoint{};
  const std::int32_t added =
      AddLeg(from->GetPoint(), to->GetPoint(), previous != nullptr ? &previousPoint : nullptr,
             next != nullptr ? &nextPoint : nullptr, style, fades);
  // A leg refused for a full or unlocked list is not remembered. One skipped as invisible is,
  // since AddLeg answered 1.
  if (added != 0) drawn[from] = to;
  return added;
}

std::int32_t CMarchTrailLayer::AddNodeStartDisc(const CMapNode* node, const TrailStyle& style) {
  return node != nullptr ? AddStartDisc(node->GetPoint(), style) : 0;
}

std::int32_t CMarchTrailLayer::AddNodeEndArrow(const CMapNode* end, const CMapNode* before,
                                               const TrailStyle& style) {
  if (end == nullptr || before == nullptr) return 0;
  return AddEndArrow(end->GetPoint(), before->GetPoint(), style);
}

void CMarchTrailLayer::DrawLayerRanges(std::int32_t trail, TrailLayer layer) {
  for (TrailList list : {TrailList::kDisc, TrailList::kLeg, TrailList::kHead}) {
    const std::int32_t first = TrailFirst(trail, layer, list);
    const std::int32_t count = TrailItems(trail, layer, list);
    obgl::CDX9VertexStream* stream = VertexStream(layer, list);
    if (count <= 0 || stream == nullptr || IndexStream(list) == nullptr) continue;
    const TrailListShape& shape = kTrailListShapes[Index(list)];
    device_->SetStreamSource(0, stream, sizeof(TrailVertex), 0);
    device_->SetIndices(IndexStream(list));
    shader_->CommitChanges();
    // The index stream already holds absolute vertex numbers, so the range is chosen by its first
    // index. Legs [3, 5) pass vertices from 12, 8 of them, and indices from 18, 12 of them.
    device_->DrawIndexedPrimitive(kTrailTriangleList, first * shape.vertices,
                                  count * shape.vertices, first * shape.indices,
                                  count * shape.indices);
  }
}

void CMarchTrailLayer::Draw() {
  while (nesting_ > 0) End();
  if (trailCount_ == 0 || device_ == nullptr || shader_ == nullptr || declaration_ == nullptr)
    return;
  if (!shader_->Begin()) return;
  obgl::CDX9GraphicsDevice& device = *device_;
  device.SetAlphaTestEnable(true);
  device.SetAlphaFunc(kTrailAlphaGreater, 0);
  device.SetAlphaBlendEnable(0, true);
  device.SetBlendMode(kTrailNormalBlend);
  // Without depth writes the overlapping bands are layered by draw order alone; depth follows in
  // the second round below.
  device.SetZWriteEnable(0);
  const Vector4 noLight[4] = {};
  SetLayerLightState(*shader_, kTrailLightWord, noLight);
  // The builders store world positions, so no further transform may apply.
  SetStageWorldMatrix(*shader_, IdentityMatrix44());
  device.SetVertexDeclaration(declaration_);
  if (!shader_->BeginPass(0)) {
    // The successful Begin above has to be closed even though no pass was opened.
    shader_->EndPasses();
    return;
  }
  // Both layers of a trail are drawn before the next trail, so where two cross, the later one
  // covers the earlier with its outline included.
  for (std::int32_t trail = 0; trail < trailCount_; ++trail) {
    DrawLayerRanges(trail, TrailLayer::kOutline);
    DrawLayerRanges(trail, TrailLayer::kColour);
  }
  // The outlines once more into depth alone, so that later overlays stay behind the bands.
  device.SetZWriteEnable(1);
  device.SetColorWriteEnable(0, false, false);
  for (std::int32_t trail = 0; trail < trailCount_; ++trail)
    DrawLayerRanges(trail, TrailLayer::kOutline);
  // Colour writes have to come back on, or whatever is drawn next would leave no colour. Depth
  // writes stay on.
  device.SetColorWriteEnable(0, true, true);
  shader_->EndPass();
  shader_->EndPasses();
}

void CMarchTrailLayer::UnlockStreams() {
  for (std::size_t l = 0; l < kTrailLayers; ++l)
    for (std::size_t k = 0; k < kTrailLists; ++k) {
      // Only streams that were really locked are unlocked. Clearing the write pointer then makes
      // Reserve refuse, so a builder called after End answers 0.
      if (writes_[l][k] != nullptr && vertexStreams_[l][k] != nullptr)
        vertexStreams_[l][k]->Unlock();
      writes_[l][k] = nullptr;
    }
}

void CMarchTrailLayer::ReleaseStreams() {
  // The device objects may be dropped between Begin and End; the streams are unlocked first, and
  // the builders then answer 0 for the rest of that rebuild.
  UnlockStreams();
  for (auto& layer : vertexStreams_)
    for (obgl::CDX9VertexStream*& stream : layer) DropTrailObject(stream);
  for (obgl::CDX9IndexStream*& stream : indexStreams_) DropTrailObject(stream);
}

// Keeps an existing declaration, so repeated calls do not leak one.
gfx9::HRESULT CMarchTrailLayer::CreateDeviceObjects() {
  if (device_ == nullptr) return gfx9::E_FAIL;
  if (declaration_ == nullptr) {
    declaration_ = device_->GetVertexDeclaration(
        kTrailVertexElements.data(), static_cast<std::uint32_t>(kTrailVertexElements.size()));
  }
  return declaration_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT CMarchTrailLayer::DeleteDeviceObjects() {
  DropTrailObject(declaration_);
  return 0;
}

// Makes only what is missing. A failure undoes nothing: what was made stays, and another call
// tries the rest.
gfx9::HRESULT CMarchTrailLayer::RestoreDeviceObjects() {
  if (device_ == nullptr) return gfx9::E_FAIL;
  bool made = true;
  for (std::size_t k = 0; k < kTrailLists; ++k) {
    const TrailListShape& shape = kTrailListShapes[k];
    // Legs need 1024 * 4 * 16 = 65536 bytes per layer, discs 81600 and heads 12288.
    const auto vertexBytes =
        static_cast<std::int32_t>(shape.capacity * shape.vertices * sizeof(TrailVertex));
    for (auto& layer : vertexStreams_) {
      if (layer[k] == nullptr)
        layer[k] = device_->CreateVertexStream(nullptr, vertexBytes, obgl::kStreamUsageDynamic);
      made = made && layer[k] != nullptr;
    }
    // Both layers share one index stream per list, because item k uses the same vertex numbers in
    // either. Its contents do not depend on the routes, hence the static usage.
    if (indexStreams_[k] == nullptr) {
      const std::vector<std::uint16_t> indices = TrailIndices(static_cast<TrailList>(k));
      indexStreams_[k] = device_->CreateIndexStream(
          indices.data(), static_cast<std::int32_t>(indices.size() * sizeof(std::uint16_t)),
          kTrailIndexFormat16, kTrailStaticUsage);
    }
    made = made && indexStreams_[k] != nullptr;
  }
  return made ? 0 : gfx9::E_FAIL;
}

// The vertices go with the streams while the recorded ranges stay, so after a restore the trails
// have to be built again.
gfx9::HRESULT CMarchTrailLayer::InvalidateDeviceObjects() {
  ReleaseStreams();
  return 0;
}
