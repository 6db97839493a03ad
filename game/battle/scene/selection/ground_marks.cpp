// The battle's ground mark primitives over the marker quads and strips.
#include "game/battle/scene/selection/ground_marks.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/param_table.h"
#include "game/map/overlay/geometry_batch.h"

using battle_math::IntVec;

namespace {

// The camera distances over which widths grow from their near to their far size.
constexpr float kNearDistance = 10.0f;
constexpr float kFarDistance = 100.0f;
// Ring steps: one radial step every 5120 map units.
constexpr float kRingRadialStep = 5120.0f;
// An arrow stops this short of its end (plus 2.2 x zoom), shortens its widths below 8, and
// draws its shaft in pieces of at most 4 units with white caps 160 map units long.
constexpr float kArrowShortfall = 0.8f;
// The shortfall grows with the zoom, from 0.8 at zoom 0 to 3.0 at zoom 1.
constexpr float kArrowShortfallZoom = 2.2f;
constexpr float kArrowFullLength = 8.0f;
constexpr float kArrowPiece = 4.0f;
constexpr float kArrowCapUnits = 160.0f;
constexpr std::uint32_t kArrowCapColour = 0xFFFFFFFFu;
constexpr float kOutlinePieceUnits = 5120.0f;
// A unit marker's automatic size: display size x 2.5 / 96 + 1.5.
constexpr float kMarkerSizeStep = 2.5f / 96.0f;
constexpr float kMarkerSizeBase = 1.5f;
// An aim fan: k = range x 0.00015 x aim length; its wedge is a quarter turn wide.
constexpr float kAimFanFactor = 0.00015f;
constexpr std::int32_t kAimFanApex = 512;
constexpr float kAimFanStep = 6433.982f;
// About half of the near numerator, so at zoom 1 an aim fan's angular step is half of that at zoom
// 0.
constexpr float kAimFanStepZoom = 0.3927f * 8192.0f;
// The sweep: steps of at most 2048, turns of at most 4480 on the way and 13440 at the end;
// ghosts of the last eight poses when the move is 2048 or longer.
constexpr std::int32_t kSweepStep = 2048;
// The square of 2048, compared with a squared distance so that no root is needed.
constexpr std::int64_t kSweepGhostMoveSquared = 4194304;
constexpr std::int32_t kSweepTurn = 4480;
constexpr std::int32_t kSweepEndTurn = 13440;
constexpr std::size_t kSweepGhosts = 8;
constexpr std::int32_t kGhostAlpha = 128;
constexpr std::int32_t kGhostAlphaStep = 12;
// The fire preview: its front line sampled every cell; arcs brighten over the last 200 ms of
// a 1,200 ms cycle.
constexpr std::int32_t kFireSampleStep = 1024;
constexpr std::uint32_t kFireCycleMs = 1200;
constexpr std::uint32_t kFireBrightMs = 1000;
constexpr std::int32_t kArcPieces = 8;
constexpr float kArcRise = 0.25f;
// The top bit is kept for towers and fences, which is why units are given bits 0 to 30 only.
constexpr std::uint32_t kStructureBit = 1u << 31;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float GroundLength(const Vector4& a, const Vector4& b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f};
}

// The facing as a world direction on the ground (grid y is world z).
void FacingAngle(IntVec facing, float& c, float& s) {
  const float length =
      std::sqrt(float(facing.x) * float(facing.x) + float(facing.y) * float(facing.y));
  // Written as a negated test so that a length that is not a number is caught too. A zero facing
  // becomes the world's x direction; (3, 4) gives 0.6 and 0.8.
  if (!(length > 0.0f)) {
    c = 1.0f;
    s = 0.0f;
    return;
  }
  c = float(facing.x) / length;
  s = float(facing.y) / length;
}

void SetVertex(MapGeometryVertex& v, const Vector4& p, float lift, std::uint32_t argb) {
  v.position[0] = p.x;
  v.position[1] = p.y + lift;
  v.position[2] = p.z;
  v.normal[0] = 0.0f;
  v.normal[1] = 1.0f;
  v.normal[2] = 0.0f;
  v.colour = SwapRedBlue(argb);
}

// Picks the list for a mark with two end colours. One end below full alpha is enough for the
// translucent list, which also takes the opaque marks once the opaque list has overflowed. The
// result may be null if that batch was not given.
CMapGeometryBatch* ListFor(const MarkerBatches& batches, std::uint32_t a, std::uint32_t b,
                           bool overlay) {
  if (overlay) return batches.overlay;
  const bool opaqueFull = batches.opaque != nullptr && batches.opaque->Overflowed();
  if (opaqueFull || (a >> 24) < 255 || (b >> 24) != 255) return batches.translucent;
  return batches.opaque;
}

IntVec Sub(IntVec a, IntVec b) { return {a.x - b.x, a.y - b.y}; }
IntVec Add(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }
IntVec Scaled(IntVec v, std::int32_t length) {
  return battle_math::ScaledIntVec(v, length, battle_math::IntVecLength(v));
}

}  // namespace

GroundMarkView MakeGroundMarkView(const MarkerBatches& batches, const CKaisenTerrainGrid* grid,
                                  const Vector4& eye, float cameraDistance) {
  GroundMarkView view;
  view.batches = batches;
  view.grid = grid;
  view.eye = eye;
  view.cameraDistance = cameraDistance;
  // The square is a divisor in DrawAimFan, so a parameter of zero or less is raised to 1.
  view.square = std::max(1.0f, static_cast<float>(GetParam(ParamId::szSQUARE)));
  // 0 up to distance 10, 1 from distance 100, and linear between: 55 gives 45 / 90 = 0.5. This is
  // one value for the whole view, while ScaleByCameraDistance measures from the eye to a given
  // point.
  view.zoom = Clamp01((cameraDistance - kNearDistance) / (kFarDistance - kNearDistance));
  return view;
}

KaisenUnitDimensions UnitDimensionsOf(const CKaisenButai& unit) {
  const KaisenLayoutShape& shape = GetArranger().Shape(unit.index);
  std::int32_t blocks = 0;
  unit.CountSubUnits(&blocks, nullptr);
  return {shape.extent[0], shape.extent[1], unit.areaPercent, blocks};
}

// Turns by moving the tip of the facing straight toward the target's tip and normalising again.
// The step is therefore a length between the two vectors, not an angle. A target within one step
// is returned exactly, so repeated calls can end on it.
IntVec TurnToward(IntVec facing, IntVec target, std::int32_t step) {
  const IntVec diff = Sub(target, facing);
  const std::int32_t length = battle_math::IntVecLength(diff);
  if (length <= step) return target;
  const IntVec moved = Add(facing, battle_math::ScaledIntVec(diff, step, length));
  IntVec out = facing;
  // A sum of zero has no direction to normalise, so the old facing is kept.
  if (moved.x != 0 || moved.y != 0) battle_math::NormalizeIntVec(&out, moved);
  return out;
}

// ---- basics

float CGroundMarks::ScaleByCameraDistance(const Vector4& point, float lo, float hi) const {
  // The distance is taken in all three axes, so a high camera counts as far even right above the
  // point. Up to 10 units gives `lo`, from 100 gives `hi`, and 55 gives the value halfway.
  const float dx = point.x - view_.eye.x;
  const float dy = point.y - view_.eye.y;
  const float dz = point.z - view_.eye.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  return lo + (hi - lo) * Clamp01((d - kNearDistance) / (kFarDistance - kNearDistance));
}

Vector4 CGroundMarks::Ground(IntVec point) const {
  if (view_.grid == nullptr) return {};
  return view_.grid->GridToWorld(point, true, KaisenHeightMode::Cells);
}

// The height is read from the grid's cells at the point. Marks call this for their own corners, so
// that they follow the terrain; without a grid they lie at height 0.
Vector4 CGroundMarks::OnGround(float x, float z) const {
  const float y =
      view_.grid != nullptr ? view_.grid->HeightAtWorld(x, z, KaisenHeightMode::Cells) : 0.0f;
  return {x, y, z, 1.0f};
}

void CGroundMarks::EmitTriangle(const Vector4& a, const Vector4& b, const Vector4& c,
                                std::uint32_t colour, float height) const {
  // The triangle has one colour, passed as both ends, and is never an overlay. Without a list for
  // it nothing is drawn.
  CMapGeometryBatch* list = ListFor(view_.batches, colour, colour, false);
  if (list == nullptr) return;
  MapGeometryVertex v[3];
  const float lift = kMarkerLift + height;
  SetVertex(v[0], a, lift, colour);
  SetVertex(v[1], b, lift, colour);
  SetVertex(v[2], c, lift, colour);
  list->AddTriangle(v[0], v[1], v[2], false);
}

void CGroundMarks::EmitQuad(const Vector4& a0, const Vector4& a1, const Vector4& b0,
                            const Vector4& b1, std::uint32_t colourA, std::uint32_t colourB,
                            float height, bool overlay) const {
  // The corners go in as two pairs, one for each end, and not around the edge. The first colour
  // belongs to the first pair and the second to the other.
  const float corners[4][4] = {{a0.x, a0.y, a0.z, 1.0f},
                               {a1.x, a1.y, a1.z, 1.0f},
                               {b0.x, b0.y, b0.z, 1.0f},
                               {b1.x, b1.y, b1.z, 1.0f}};
  DrawMarkerQuad(view_.batches, corners, colourA, colourB, height, overlay);
}

// ---- rings

void CGroundMarks::DrawRangeRing(IntVec centre, IntVec facing, float inner, float outer,
                                 std::uint32_t innerColour, std::uint32_t outerColour, float start,
                                 float end, float step, float height) const {
  // At least one radial step, so a ring thinner than the step, or with equal radii, still has a
  // band.
  const std::int32_t radial =
      std::max(1, static_cast<std::int32_t>((outer - inner) / view_.Units(kRingRadialStep)));
  // The spacing is a quarter of the step given: a span of 2 with step 0.5 makes 2 x 4 / 0.5 = 16
  // pieces. A step of zero or less makes a single piece instead of dividing by it.
  const std::int32_t angular =
      step > 0.0f ? std::max(1, static_cast<std::int32_t>((end - start) * 4.0f / step)) : 1;
  DrawRingSector(Ground(centre), facing, inner, outer, radial, angular, innerColour, outerColour,
                 start, end, height);
}

// Fills the area between the radii with concentric strips, colours running from inner to outer,
// then outlines it if it is a sector. Angles are radians measured from the facing, and the step
// counts are raised to at least 1.
void CGroundMarks::DrawRingSector(const Vector4& centre, IntVec facing, float inner, float outer,
                                  std::int32_t radialSteps, std::int32_t angularSteps,
                                  std::uint32_t innerColour, std::uint32_t outerColour, float start,
                                  float end, float height) const {
  float c = 1.0f;
  float s = 0.0f;
  FacingAngle(facing, c, s);
  const float base = std::atan2(s, c);
  const auto around = [&](float angle, float r) {
    return OnGround(centre.x + std::cos(base + angle) * r, centre.z + std::sin(base + angle) * r);
  };
  const std::int32_t n = std::max(1, radialSteps);
  const std::int32_t m = std::max(1, angularSteps);
  for (std::int32_t i = 0; i < n; ++i) {
    const float t0 = float(i) / float(n);
    const float t1 = float(i + 1) / float(n);
    // The outer radius and colour of one band are computed just as the inner ones of the next, so
    // neighbouring bands meet without a seam.
    const float r0 = inner + (outer - inner) * t0;
    const float r1 = inner + (outer - inner) * t1;
    const std::uint32_t c0 = ColourLerp(innerColour, outerColour, t0, -1);
    const std::uint32_t c1 = ColourLerp(innerColour, outerColour, t1, -1);
    // Runs to m inclusive, since m pieces need m + 1 pairs of points. The last pair is flagged as
    // the strip's end, which keeps the next strip from joining on to it.
    for (std::int32_t j = 0; j <= m; ++j) {
      const float angle = start + (end - start) * float(j) / float(m);
      AddMarkerStripPair(view_.batches, j == m, around(angle, r0), around(angle, r1), c0, c1,
                         height, false);
    }
  }
  // A start of exactly 0 is taken as a full ring, which has no sides to outline. A sector has to
  // start at another angle, as the aim fan does at minus an eighth of pi.
  if (start == 0.0f) return;
  // A sector: its two sides from the centre and its arc, outlined in the outer colour.
  const float w = view_.LineWidth() * 0.5f;
  // The sides start at the centre whatever the inner radius is. Their offset is perpendicular to
  // the side, half a line width to either hand.
  for (const float angle : {start, end}) {
    const Vector4 tip = around(angle, outer);
    const float ox = -std::sin(base + angle) * w;
    const float oz = std::cos(base + angle) * w;
    EmitQuad(OnGround(centre.x - ox, centre.z - oz), OnGround(centre.x + ox, centre.z + oz),
             OnGround(tip.x - ox, tip.z - oz), OnGround(tip.x + ox, tip.z + oz), outerColour,
             outerColour, height, false);
  }
  // The arc straddles the outer radius, so it stays visible even where the fill has no width
  // because both radii are equal.
  for (std::int32_t j = 0; j <= m; ++j) {
    const float angle = start + (end - start) * float(j) / float(m);
    AddMarkerStripPair(view_.batches, j == m, around(angle, outer - w), around(angle, outer + w),
                       outerColour, outerColour, height, false);
  }
}

// ---- bands and lines

void CGroundMarks::DrawGroundBand(IntVec a, IntVec b, float widthA, float widthB,
                                  std::uint32_t colourA, std::uint32_t colourB, float height,
                                  bool overlay) const {
  // The ends are placed and scaled separately, so a long band narrows toward the camera. A band
  // whose ends meet on the ground is skipped, since its direction could not be computed.
  const Vector4 pa = Ground(a);
  const Vector4 pb = Ground(b);
  const float length = GroundLength(pa, pb);
  if (!(length > 0.0f)) return;
  // The width is laid off to either side of the line: a width of 1 covers 0.6 units across when
  // near and 2 when far.
  const float halfA = ScaleByCameraDistance(pa, 0.3f * widthA, widthA);
  const float halfB = ScaleByCameraDistance(pb, 0.3f * widthB, widthB);
  const float px = -(pb.z - pa.z) / length;
  const float pz = (pb.x - pa.x) / length;
  EmitQuad(OnGround(pa.x + px * halfA, pa.z + pz * halfA),
           OnGround(pa.x - px * halfA, pa.z - pz * halfA),
           OnGround(pb.x + px * halfB, pb.z + pz * halfB),
           OnGround(pb.x - px * halfB, pb.z - pz * halfB), colourA, colourB, height, overlay);
}

void CGroundMarks::DrawDashedLine(IntVec a, IntVec b, float widthA, float widthB,
                                  std::uint32_t colourA, std::uint32_t colourB, float height,
                                  float dash, float gap) const {
  const Vector4 pa = Ground(a);
  const Vector4 pb = Ground(b);
  // Dash and gap are scaled at the first end alone, which keeps the pattern even along the line.
  // The dash length includes its gap.
  const float d = ScaleByCameraDistance(pa, 0.3f * dash, dash);
  const float g = ScaleByCameraDistance(pa, 0.3f * gap, gap);
  const float length = GroundLength(pa, pb);
  if (!(length > 0.0f) || !(d > 0.0f)) return;
  if (length < d - g) {
    DrawGroundBand(a, b, widthA, widthB, colourA, colourB, height, false);
    return;
  }
  // The grid point at a world length along the line.
  const auto along = [&](float at) {
    const float t = at / length;
    return IntVec{a.x + static_cast<std::int32_t>(float(b.x - a.x) * t),
                  a.y + static_cast<std::int32_t>(float(b.y - a.y) * t)};
  };
  // Whole dashes only; what remains at the end stays bare. With a length of 11, a dash of 2 and a
  // gap of 0.5 there are five, drawn 1.5 long from 0, 2, 4, 6 and 8.
  const std::int32_t dashes = static_cast<std::int32_t>(length / d);
  for (std::int32_t k = 0; k < dashes; ++k) {
    const float from = float(k) * d;
    const float to = from + (d - g);
    const float t0 = from / length;
    const float t1 = to / length;
    // Widths and colours are taken at the dash's place on the whole line, so the gradient runs on
    // across the gaps instead of restarting.
    DrawGroundBand(along(from), along(to), widthA + (widthB - widthA) * t0,
                   widthA + (widthB - widthA) * t1, ColourLerp(colourA, colourB, t0, -1),
                   ColourLerp(colourA, colourB, t1, -1), height, false);
  }
}

void CGroundMarks::DrawSegmentedBand(IntVec a, IntVec b, float width, std::uint32_t colour,
                                     float height, float piece) const {
  const Vector4 pa = Ground(a);
  const Vector4 pb = Ground(b);
  const float length = GroundLength(pa, pb);
  if (!(length > 0.0f)) return;
  // Rounded up, so that no piece is longer than asked: length 10 with pieces of 4 gives three,
  // ending at 0.4, 0.8 and 1 of the way. A piece length of zero or less draws the band whole.
  const std::int32_t pieces =
      piece > 0.0f ? std::max(1, static_cast<std::int32_t>(std::ceil(length / piece))) : 1;
  IntVec from = a;
  for (std::int32_t k = 1; k <= pieces; ++k) {
    const float t = std::min(1.0f, float(k) * piece / length);
    // The last piece ends on `b` itself and not on a computed point, so truncation to grid units
    // cannot leave the line short. An outline's corners rely on this to close.
    const IntVec to = k == pieces ? b
                                  : IntVec{a.x + static_cast<std::int32_t>(float(b.x - a.x) * t),
                                           a.y + static_cast<std::int32_t>(float(b.y - a.y) * t)};
    DrawGroundBand(from, to, width, width, colour, colour, height, false);
    from = to;
  }
}

void CGroundMarks::DrawGroundArrow(IntVec a, IntVec b, float bodyWidth, float headSize,
                                   std::uint32_t colourA, std::uint32_t colourB,
                                   float height) const {
  const Vector4 pa = Ground(a);
  const Vector4 pb = Ground(b);
  const float full = GroundLength(pa, pb);
  // With 20 units between the ends the arrow is 19.2 long at zoom 0 and 17 at zoom 1. Ends so
  // close that less than 0.1 would remain draw nothing.
  const float length = full - (kArrowShortfall + kArrowShortfallZoom * view_.zoom);
  if (!(full > 0.0f) || length < 0.1f) return;
  // Body and head have 30 percent of their size at zoom 0 and all of it at zoom 1. Below a length
  // of 8 both shrink in proportion, so an arrow 4 long has half of each.
  float body = bodyWidth * (0.3f + 0.7f * view_.zoom);
  float head = headSize * (0.3f + 0.7f * view_.zoom);
  if (length < kArrowFullLength) {
    body *= length / kArrowFullLength;
    head *= length / kArrowFullLength;
  }
  const float dx = (pb.x - pa.x) / full;
  const float dz = (pb.z - pa.z) / full;
  const float px = -dz;
  const float pz = dx;
  // The head reaches `head` to either side and takes twice that along the arrow, so it is as long
  // as it is wide. The floor keeps a short piece of shaft when the head would use up the whole
  // length.
  const float shaft = std::max(0.1f, length - 2.0f * head);
  // Equal pieces, the count rounded up: a shaft of 9 becomes three pieces of 3, not two of 4 and a
  // rest. Short pieces let the shaft bend with the ground.
  const std::int32_t pieces =
      std::max(1, static_cast<std::int32_t>(std::ceil(shaft / kArrowPiece)));
  const float halfBody = body * 0.5f;
  for (std::int32_t k = 0; k < pieces; ++k) {
    const float s0 = shaft * float(k) / float(pieces);
    const float s1 = shaft * float(k + 1) / float(pieces);
    const float x0 = pa.x + dx * s0, z0 = pa.z + dz * s0;
    const float x1 = pa.x + dx * s1, z1 = pa.z + dz * s1;
    // The zero heights are placeholders; the loop below puts each corner on the ground.
    const float corners[4][4] = {{x0 + px * halfBody, 0.0f, z0 + pz * halfBody, 1.0f},
                                 {x0 - px * halfBody, 0.0f, z0 - pz * halfBody, 1.0f},
                                 {x1 + px * halfBody, 0.0f, z1 + pz * halfBody, 1.0f},
                                 {x1 - px * halfBody, 0.0f, z1 - pz * halfBody, 1.0f}};
    float lifted[4][4];
    for (int i = 0; i < 4; ++i) {
      const Vector4 g = OnGround(corners[i][0], corners[i][2]);
      lifted[i][0] = g.x;
      lifted[i][1] = g.y;
      lifted[i][2] = g.z;
      lifted[i][3] = 1.0f;
    }
    // The cap is asked for at the first piece alone. Colours are measured against the full arrow,
    // not the shaft, so the gradient would reach its end at the tip, and the head is drawn in the
    // end colour.
    DrawCappedMarkerQuad(view_.batches, lifted, ColourLerp(colourA, colourB, s0 / length, -1),
                         ColourLerp(colourA, colourB, s1 / length, -1), k == 0, kArrowCapColour,
                         height, false);
  }
  // The head: a triangle from the shaft's end to the tip, with a thin outline.
  const float baseX = pa.x + dx * shaft, baseZ = pa.z + dz * shaft;
  const float tipX = pa.x + dx * length, tipZ = pa.z + dz * length;
  const Vector4 left = OnGround(baseX + px * head, baseZ + pz * head);
  const Vector4 right = OnGround(baseX - px * head, baseZ - pz * head);
  const Vector4 tip = OnGround(tipX, tipZ);
  EmitTriangle(left, right, tip, colourB, height);
  const float outline = view_.Units(kArrowCapUnits) * 0.5f;
  // The outline takes its alpha from the head, so a fading arrow fades with its edges. An edge
  // without length is passed over, as it has no direction to offset from.
  for (const auto& [p, q] : {std::pair{left, tip}, std::pair{right, tip}, std::pair{left, right}}) {
    const float ex = q.x - p.x, ez = q.z - p.z;
    const float el = std::sqrt(ex * ex + ez * ez);
    if (!(el > 0.0f)) continue;
    const float ox = -ez / el * outline, oz = ex / el * outline;
    EmitQuad(OnGround(p.x + ox, p.z + oz), OnGround(p.x - ox, p.z - oz),
             OnGround(q.x + ox, q.z + oz), OnGround(q.x - ox, q.z - oz),
             WithAlpha(kArrowCapColour, colourB >> 24), WithAlpha(kArrowCapColour, colourB >> 24),
             height, false);
  }
}

// ---- outlines and markers

void CGroundMarks::DrawRectOutline(std::int32_t width, std::int32_t depth, IntVec centre,
                                   IntVec facing, std::uint32_t colour, float lineWidth,
                                   float height) const {
  // A zero facing falls back to the grid's x direction, so the rectangle is still drawn.
  IntVec forward{battle_math::kQ15One, 0};
  if (facing.x != 0 || facing.y != 0) battle_math::NormalizeIntVec(&forward, facing);
  const IntVec right{-forward.y, forward.x};
  // Both axes are unit vectors in fixed point, so scaling them against that unit gives grid
  // distances. For width 3000 and depth 2000, facing x at the origin, the corners are (-1000,
  // -1500), (-1000, 1500), (1000, 1500) and (1000, -1500).
  const auto corner = [&](std::int32_t across, std::int32_t along) {
    const IntVec a = battle_math::ScaledIntVec(right, across, battle_math::kQ15One);
    const IntVec b = battle_math::ScaledIntVec(forward, along, battle_math::kQ15One);
    return IntVec{centre.x + a.x + b.x, centre.y + a.y + b.y};
  };
  const IntVec corners[4] = {corner(-width / 2, -depth / 2), corner(width / 2, -depth / 2),
                             corner(width / 2, depth / 2), corner(-width / 2, depth / 2)};
  const float piece = view_.Units(kOutlinePieceUnits);
  // The corners are listed going round, so neighbours share a side, and the remainder leads the
  // fourth side back to the first corner.
  for (int i = 0; i < 4; ++i)
    DrawSegmentedBand(corners[i], corners[(i + 1) % 4], lineWidth, colour, height, piece);
}

void CGroundMarks::DrawUnitFootprint(const CKaisenButai& unit, std::uint32_t colour,
                                     float lineWidth, float height, std::int32_t margin) const {
  // A concealed unit of a side other than 0 is outlined at its home point and spawn direction
  // instead of its position and heading. The margin is added to the whole size, so 200 widens the
  // outline by 100 on every side.
  const KaisenUnitDimensions d = UnitDimensionsOf(unit);
  const bool inStructure = unit.side != 0 && (unit.flags & kUnitConcealed) != 0;
  DrawRectOutline(d.frontage + margin, d.depth + margin,
                  inStructure ? unit.homePoint : unit.position,
                  inStructure ? unit.spawnDirection : unit.heading, colour, lineWidth, height);
}

void CGroundMarks::DrawUnitMarker(const CKaisenButai& unit, IntVec point, IntVec facing,
                                  std::int32_t colourSet, std::int32_t alpha, bool highlighted,
                                  float size, float blend) const {
  // A size of zero or less asks for the automatic one: a display size of 96 gives 2.5 + 1.5 = 4.
  // The camera distance then brings it down to as little as 30 percent, here 1.2.
  const float s =
      size > 0.0f ? size
                  : float(UnitDimensionsOf(unit).displaySize) * kMarkerSizeStep + kMarkerSizeBase;
  const Vector4 at = Ground(point);
  const float drawn = ScaleByCameraDistance(at, 0.3f * s, s);
  // A unit out of play has its marker turned to face backwards.
  if (unit.IsOutOfPlay()) facing = {-facing.x, -facing.y};
  Matrix44 scale{};
  MatrixScaling(&scale, {drawn, drawn, drawn, 1.0f});
  Matrix44 turn{};
  LookAtBasis(&turn, {float(facing.x), 0.0f, float(facing.y), 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
  // Scale, then turn, then move. The marker grows and turns about its own centre, and the
  // translation is neither scaled nor rotated.
  Matrix44 m = MatrixProduct(scale, turn);
  MatrixPostTranslate(&m, m, {at.x, at.y, at.z, 0.0f});
  std::uint32_t colours[3] = {};
  // Clamped before the narrowing cast, which would otherwise wrap: 300 has to become 255 and not
  // 44.
  const auto a8 = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
  MarkerColours(colourSet, a8, highlighted, &colours[0], &colours[1], &colours[2]);
  if (blend > 0.0f) {
    for (std::uint32_t& c : colours) {
      // Each channel is divided by itself, so nothing spills into its neighbour: 240 becomes 80.
      // The blend darkens toward this third while the colour's own alpha is passed through.
      const std::uint32_t third =
          (c >> 16 & 0xFF) / 3 << 16 | (c >> 8 & 0xFF) / 3 << 8 | (c & 0xFF) / 3;
      c = ColourLerp(c, WithAlpha(third, c >> 24), blend, static_cast<std::int32_t>(c >> 24));
    }
  }
  DrawFormationMarker(view_.batches, m, 0, 0, 0.0f, colours[0], colours[1], colours[2], a8 != 255,
                      0, false);
}

void CGroundMarks::DrawAimFan(std::int32_t range, IntVec point, IntVec aim, std::uint32_t colour,
                              float height) const {
  const std::int32_t length = battle_math::IntVecLength(aim);
  // For a range of 50 and an aim 10100 long this is 75.75, cut to 75, and the apex lies 10100 - 75
  // + 512 = 10537 units along the aim. The test below covers a zero aim or range and protects the
  // division by k.
  const auto k = static_cast<std::int32_t>(float(range) * kAimFanFactor * float(length));
  if (k <= 0) return;
  const IntVec apex = Add(point, Scaled(aim, length - k + kAimFanApex));
  const float radius = float(k) * 512.0f / 1024.0f * 5.0f / view_.square;
  const float step = (kAimFanStep - kAimFanStepZoom * view_.zoom) / float(k);
  // Equal radii leave the fill without width, so what shows is the outline: two sides from the
  // apex and the arc, an eighth of pi to either side of the aim. The start is not 0, which is what
  // makes the ring code draw them.
  DrawRangeRing(apex, aim, radius, radius, colour, colour, -kGroundMarkPi / 8.0f,
                kGroundMarkPi / 8.0f, step, height);
}

void CGroundMarks::DrawUnitAimFan(const CKaisenButai& unit, std::uint32_t colour,
                                  float height) const {
  // A zero reach vector means there is none, so the heading stands in. Its length then enters the
  // fan's size as well.
  const IntVec aim =
      unit.reachVector.x != 0 || unit.reachVector.y != 0 ? unit.reachVector : unit.heading;
  DrawAimFan(UnitDimensionsOf(unit).range, unit.position, aim, colour, height);
}

// ---- the sweep and the fire preview

bool CGroundMarks::SweepToContact(const CKaisenButai& unit, bool ghosts, IntVec start,
                                  IntVec startFacing, IntVec end, IntVec endFacing,
                                  Sweep& sweep) const {
  // Filled with the requested end pose first, so the caller has a usable result even if the unit
  // does not move or meets nobody.
  sweep = {end, endFacing, nullptr};
  const IntVec leg = Sub(end, start);
  const std::int64_t legSquared = battle_math::SquaredDistance(start, end);
  if (legSquared == 0) return false;
  if (legSquared < kSweepGhostMoveSquared) ghosts = false;
  const std::int32_t length = battle_math::IntVecLength(leg);
  IntVec travel{};
  battle_math::NormalizeIntVec(&travel, leg);
  std::array<std::pair<IntVec, IntVec>, kSweepGhosts> ring{};
  std::size_t ringCount = 0;
  IntVec at = start;
  // Without a starting facing the unit is taken to face its way of travel already.
  IntVec facing = startFacing.x != 0 || startFacing.y != 0 ? startFacing : travel;
  const CKaisenButaiManager& manager = GetUnitManager();
  for (std::int32_t walked = 0; walked < length;) {
    // The last step is cut to what remains: a move of 5000 is tested at 2048, 4096 and 5000. The
    // starting pose itself is not tested.
    walked = std::min(length, walked + kSweepStep);
    // Computed from the start each time, so rounding does not add up. The product is taken in 64
    // bits because a leg of 100000 times 50000 walked would not fit in 32.
    at = {start.x + static_cast<std::int32_t>(std::int64_t{leg.x} * walked / length),
          start.y + static_cast<std::int32_t>(std::int64_t{leg.y} * walked / length)};
    facing = TurnToward(facing, travel, kSweepTurn);
    // A ring of the last eight poses: the count keeps growing and its remainder picks the slot,
    // overwriting the oldest.
    ring[ringCount % kSweepGhosts] = {at, facing};
    ++ringCount;
    // The first overlapping enemy in the list's order is the contact, even if others overlap at
    // the same step. The unit stops in the overlapping pose, not the one before it.
    for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& other = *node->payload;
      if (other.side == unit.side || !other.IsActive() || other.IsOutOfPlay() ||
          (other.flags & kUnitOffField) != 0)
        continue;
      if (CKaisenButai::BoxesOverlap(unit, at, facing, other, other.position, other.heading, 0,
                                     0) == 0)
        continue;
      sweep = {at, facing, &other};
      break;
    }
    if (sweep.contact != nullptr) break;
  }
  if (sweep.contact == nullptr) {
    IntVec turned = facing;
    // The turn to the final facing happens on the spot and just when nothing was met. Eight turns
    // at most, so the loop ends even if the facing is not reached.
    for (std::int32_t i = 0; i < 8 && turned != endFacing; ++i)
      turned = TurnToward(turned, endFacing, kSweepEndTurn);
    sweep.stopFacing = turned;
  }
  if (ghosts) {
    const KaisenUnitDimensions d = UnitDimensionsOf(unit);
    const std::size_t shown = std::min(ringCount, kSweepGhosts);
    for (std::size_t k = 0; k < shown; ++k) {
      // Walks from the oldest kept pose to the newest. After 11 poses with 8 shown it starts at
      // slot 3 and ends at slot 2.
      const auto& [point, turn] = ring[(ringCount - shown + k) % kSweepGhosts];
      const float t = shown > 1 ? float(k) / float(shown - 1) : 1.0f;
      const std::uint32_t tint = ColourLerp(0xFF2040FFu, 0xFF20FF40u, t, -1);
      // The newest ghost has alpha 128 and each older one 12 less, so the oldest of eight has 44.
      const auto alpha = static_cast<std::uint32_t>(
          std::max(0, kGhostAlpha - kGhostAlphaStep * static_cast<std::int32_t>(shown - 1 - k)));
      DrawRectOutline(d.frontage, d.depth, point, turn, WithAlpha(tint, alpha), view_.LineWidth(),
                      0.1f);
    }
  }
  return sweep.contact != nullptr;
}

void CGroundMarks::DrawArc(const Vector4& from, const Vector4& to, std::uint32_t colour,
                           float width) const {
  // A ribbon over the projectile's arc, its width across the line of sight.
  const float length = GroundLength(from, to);
  const float rise = length * kArcRise;
  Vector4 previous = from;
  for (std::int32_t i = 0; i <= kArcPieces; ++i) {
    const float t = float(i) / float(kArcPieces);
    Vector4 p = Lerp(from, to, t);
    // A parabola that is zero at both ends and highest in the middle: an arc 20 units long on the
    // ground rises 5 there.
    p.y += 4.0f * rise * t * (1.0f - t);
    const Vector4 seg{p.x - previous.x, p.y - previous.y, p.z - previous.z, 0.0f};
    const Vector4 view{p.x - view_.eye.x, p.y - view_.eye.y, p.z - view_.eye.z, 0.0f};
    // The cross product of the segment and the line of sight is perpendicular to both, which turns
    // the ribbon's flat side to the camera.
    Vector4 side{seg.y * view.z - seg.z * view.y, seg.z * view.x - seg.x * view.z,
                 seg.x * view.y - seg.y * view.x, 0.0f};
    const float sideLength = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    // The first point has no segment yet, as the previous point is the same one. Its side then
    // falls back to the x direction instead of dividing by zero.
    if (sideLength > 0.0f)
      side = {side.x / sideLength * width, side.y / sideLength * width, side.z / sideLength * width,
              0.0f};
    else
      side = {width, 0.0f, 0.0f, 0.0f};
    AddMarkerStripPair(view_.batches, i == kArcPieces,
                       {p.x - side.x, p.y - side.y - kMarkerLift, p.z - side.z, 1.0f},
                       {p.x + side.x, p.y + side.y - kMarkerLift, p.z + side.z, 1.0f}, colour,
                       colour, 0.0f, false);
    previous = p;
  }
}

std::uint32_t CGroundMarks::DrawFirePreview(const CKaisenButai& unit, IntVec origin, IntVec facing,
                                            std::uint32_t colour) const {
  // The reach as a percentage: 150 gives one and a half times the base reach. Without range or
  // facing no arc is drawn and the mask is empty.
  const std::int32_t range = unit.areaPercent * kKaisenAttackReach / 100;
  if (range <= 0 || (facing.x == 0 && facing.y == 0)) return 0;
  const float d = view_.cameraDistance;
  // Arcs thicken with distance so that they stay visible: 0.006 up to 12, 0.053 at 62, and 0.1
  // from 112 on.
  const float width = d < 12.0f ? 0.006f : std::min(0.1f, 0.006f + (d - 12.0f) * 0.094f / 100.0f);
  IntVec forward{};
  battle_math::NormalizeIntVec(&forward, facing);
  const IntVec right{-forward.y, forward.x};
  const std::int32_t half = UnitDimensionsOf(unit).frontage / 2;
  const IntVec flankA = Sub(origin, battle_math::ScaledIntVec(right, half, battle_math::kQ15One));
  const IntVec flankB = Add(origin, battle_math::ScaledIntVec(right, half, battle_math::kQ15One));
  const IntVec reach = battle_math::ScaledIntVec(forward, range, battle_math::kQ15One);
  const CKaisenButaiManager& manager = GetUnitManager();
  const std::int32_t enemySide = unit.side == 0 ? 1 : 0;
  // The flanks' line tests name the first unit they pass.
  std::uint32_t lineMask = 0;
  GetOccupancyGrid().UnitMaskOnLine(&lineMask, flankA, Add(flankA, reach), enemySide, false, false,
                                    nullptr, &unit);
  GetOccupancyGrid().UnitMaskOnLine(&lineMask, flankB, Add(flankB, reach), enemySide, false, false,
                                    nullptr, &unit);
  const CKaisenButai* lineTarget = nullptr;
  // Takes the first live unit in list order whose bit is set, not the nearest one. The index test
  // keeps the shift in range and bit 31 out of the units' use.
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr && lineTarget == nullptr;
       node = node->next)
    if (node->payload->index >= 0 && node->payload->index < 31 &&
        (lineMask >> node->payload->index & 1u) != 0)
      lineTarget = node->payload;
  const std::int64_t rangeSquared = std::int64_t{range} * range;
  // Elapsed 2300 is 1100 into its cycle and drawn halfway to white; 2100 is 900 into it and keeps
  // the plain colour.
  const std::uint32_t cycle = manager.Elapsed() % kFireCycleMs;
  const std::uint32_t shown =
      cycle >= kFireBrightMs ? ColourLerp(colour, 0xFFFFFFFFu, 0.5f, -1) : colour;
  std::uint32_t mask = 0;
  const std::int64_t frontage = std::int64_t{half} * 2;
  // The samples are spread evenly from one flank to the other, so their real spacing can exceed a
  // cell. A frontage of 4096 has five, 1024 apart; 3000 has three, at 0, 1500 and 3000.
  const std::int32_t samples = static_cast<std::int32_t>(frontage / kFireSampleStep) + 1;
  for (std::int32_t i = 0; i < samples; ++i) {
    const std::int32_t along =
        samples > 1 ? static_cast<std::int32_t>(frontage * i / (samples - 1)) : 0;
    const IntVec sample =
        Add(flankA, battle_math::ScaledIntVec(right, along, battle_math::kQ15One));
    std::int64_t best = INT64_MAX;
    IntVec bestPoint{};
    std::uint32_t bestBit = 0;
    // Keeps the nearest target for this sample. On a tie the one considered earlier stays, in the
    // order concealed units, line target, towers, fences.
    const auto consider = [&](IntVec point, std::uint32_t bit) {
      const std::int64_t d2 = battle_math::SquaredDistance(sample, point);
      if (d2 >= best) return;
      best = d2;
      bestPoint = point;
      bestBit = bit;
    };
    for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& other = *node->payload;
      if (other.side == unit.side || other.index < 0 || other.index >= 31) continue;
      const bool inStructure = other.side != 0 && (other.flags & kUnitConcealed) != 0;
      // This loop admits just concealed units, measured to their home point. An enemy in the open
      // can be a target only through the flanks' line tests.
      if (inStructure && battle_math::SquaredDistance(sample, other.homePoint) < rangeSquared)
        consider(other.homePoint, 1u << other.index);
    }
    // Considered for every sample without a range test of its own, since the lines that found it
    // were already limited to the range.
    if (lineTarget != nullptr) consider(lineTarget->position, 1u << lineTarget->index);
    const CKaisenSiegeStructures& siege = GetSiegeStructures();
    // Towers count by their own side and fences by the castle's side. Either must have strength
    // left and lie strictly within range.
    for (const CKaisenTower* tower = siege.Towers().Head(); tower != nullptr; tower = tower->next)
      if (tower->side != unit.side && tower->strength > 0 &&
          battle_math::SquaredDistance(sample, tower->position) < rangeSquared)
        consider(tower->position, kStructureBit);
    if (manager.castleSide != unit.side)
      for (const CKaisenFence* fence = siege.Fences().Head(); fence != nullptr; fence = fence->next)
        if (fence->strength > 0 &&
            battle_math::SquaredDistance(sample, fence->centre) < rangeSquared)
          consider(fence->centre, kStructureBit);
    if (bestBit == 0) continue;
    // Structures share one bit, so the caller learns that some tower or fence is aimed at but not
    // which. A sample without a target adds no bit and draws no arc.
    mask |= bestBit;
    DrawArc(Ground(sample), Ground(bestPoint), shown, width);
  }
  return mask;
}
