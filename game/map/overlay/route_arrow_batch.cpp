// The route arrows: the arched band of each arrow, its fades and the one draw.
#include "game/map/overlay/route_arrow_batch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/math/fast_trig.h"
#include "engine/shaders/shader.h"
#include "game/core/param_table.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"

namespace {

// Position (three floats), colour 0 (the packed word 0xAARRGGBB).
constexpr std::array<obgl::S_VERTEX_ELEMENT, 2> kArrowVertexElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 14, 0, 10, 0},
}};
constexpr std::uint32_t kArrowLockWrite = 1;
constexpr std::uint32_t kArrowVertexBytes = kRouteArrowQuadCapacity * 4 * sizeof(RouteArrowVertex);
// Camera distance for a width unit of 1; at distance 600 the unit is 2.
constexpr float kArrowCameraDivisor = 300.0f;
// Head half-width in width units, also used as the sideways distance of a shifted arrow.
constexpr float kArrowHeadScale = 3.0f;
constexpr float kArrowBandScale = 0.3f;
constexpr std::uint32_t kArrowWhite = 0xFFFFFFFFu;
// A fade takes five segments of 51 alpha steps each.
constexpr std::uint32_t kArrowFadeSegments = 5;
// Five steps of 51 make exactly 255, so a fade runs from fully clear to fully opaque.
constexpr std::uint32_t kArrowFadeStep = 51;

struct ArrowRowRgb {
  std::uint8_t r, g, b;
};
constexpr std::array<ArrowRowRgb, kRouteArrowColourRows> kArrowRows = {{
    {128, 255, 128},
    {128, 255, 128},
    {128, 255, 128},
    {128, 255, 128},
    {128, 255, 128},
    {230, 53, 30},
    {229, 34, 34},
    {27, 226, 27},
}};

bool ArrowHeadAtStart(RouteArrowEnds ends) {
  return ends == RouteArrowEnds::kAtStart || ends == RouteArrowEnds::kBoth;
}
bool ArrowHeadAtEnd(RouteArrowEnds ends) {
  return ends == RouteArrowEnds::kAtEnd || ends == RouteArrowEnds::kBoth;
}

// Alpha at the start (edge 0) or end (edge 1) of segment s.
std::uint32_t ArrowAlpha(RouteArrowEnds ends, std::uint32_t s, std::uint32_t edge) {
  // Fade in at a start without a head: segment 0 goes from 0 to 51 and segment 4 from 204 to 255.
  // The end alpha of one segment equals the start alpha of the next, so no step shows.
  if (!ArrowHeadAtStart(ends) && s < kArrowFadeSegments)
    return 255 - (kArrowFadeSegments - s - edge) * kArrowFadeStep;
  // With 20 segments the fade out begins at segment 15, which goes from 255 to 204; segment 19
  // ends at 0.
  const std::uint32_t fadeOutFirst = kRouteArrowSegments - kArrowFadeSegments;
  if (!ArrowHeadAtEnd(ends) && s >= fadeOutFirst)
    return (kRouteArrowSegments - s - edge) * kArrowFadeStep;
  return 255;
}

// The centre line's height at point i on the parabola through (0, y0), (10, apex), (20, y1).
float ArrowArchHeight(float y0, float apex, float y1, float i) {
  // Each of the three terms below is zero at the other two points, so the curve passes through all
  // three heights. With ends at 0 and apex 10, point 5 lies at 7.5. With unequal ends the curve's
  // peak lies off the middle and somewhat above apex.
  constexpr float mid = kRouteArrowSegments / 2.0f;
  constexpr float last = static_cast<float>(kRouteArrowSegments);
  return y0 * (i - mid) * (i - last) / (mid * last) - apex * i * (i - last) / (mid * mid) +
         y1 * i * (i - mid) / (last * mid);
}

}  // namespace

std::uint32_t RouteArrowRowColour(std::uint32_t row) {
  const ArrowRowRgb& c = kArrowRows[row < kArrowRows.size() ? row : 0];
  return DecodeGamma22(c.r, c.g, c.b);
}

CRouteArrowBatch::~CRouteArrowBatch() {
  // Streams go first, with any open lock ended, then the declaration. Both calls cope with objects
  // already dropped.
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

void CRouteArrowBatch::Begin() {
  // As the count restarts here, quads that were not drawn before a new outermost Begin are lost.
  if (nesting_++ == 0) {
    quadCount_ = 0;
    write_ = vertices_ != nullptr ? static_cast<RouteArrowVertex*>(vertices_->Lock(kArrowLockWrite))
                                  : nullptr;
  }
}

void CRouteArrowBatch::End() {
  if (nesting_ <= 0) return;
  // Inner levels leave the stream locked, so the outer user can go on adding arrows.
  if (--nesting_ == 0) {
    if (write_ != nullptr) vertices_->Unlock();
    write_ = nullptr;
  }
}

std::int32_t CRouteArrowBatch::AddArrowBetween(const CMapObject& from, const CMapObject& to,
                                               std::uint32_t colourRow, RouteArrowEnds ends,
                                               RouteArrowShift shift, std::int32_t /*spare*/) {
  // This limit is checked before the positions are looked up; BuildArrow tests separately against
  // the buffer's capacity.
  if (quadCount_ + kRouteArrowQuadsPerArrow > kRouteArrowQuadLimit) return 0;
  WorldPoint a;
  WorldPoint b;
  // If either object has no world position, no arrow is added.
  if (!from.GetWorldPosition(a) || !to.GetWorldPosition(b)) return 0;
  return BuildArrow({{a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, colourRow, ends, shift}) ? 1 : 0;
}

// Dividing by a fixed distance makes the width grow in proportion to the camera distance, which
// offsets the shrinking by perspective. Without a camera the unit is 0 and the arrow has no area.
float CRouteArrowBatch::WidthUnit() const {
  return camera_ != nullptr ? static_cast<float>(camera_->GetDistance()) / kArrowCameraDivisor
                            : 0.0f;
}

// Does no checks of its own: write_ must be set and there must be room, both of which BuildArrow
// establishes first.
void CRouteArrowBatch::WriteQuad(const std::array<RouteArrowVertex, 4>& quad) {
  std::copy(quad.begin(), quad.end(), write_ + std::size_t{quadCount_} * 4);
  ++quadCount_;
}

// Adds a whole arrow or nothing. The loop writes three quads a segment, 60 for 20 segments, and
// the space test up front must cover them all.
bool CRouteArrowBatch::BuildArrow(const RouteArrowRequest& request) {
  if (write_ == nullptr || quadCount_ + kRouteArrowQuadsPerArrow > kRouteArrowQuadCapacity)
    return false;
  Vector4 start = request.start;
  Vector4 end = request.end;
  // These arrows are drawn with the depth test on, so the ends are lifted one unit above the given
  // points.
  start.y += 1.0f;
  end.y += 1.0f;
  const float u = WidthUnit();
  const float heading = OverlayHeading(end.x - start.x, end.z - start.z);
  // The perpendicular towards heading + 90 degrees: +x for a heading along +z.
  float sine = 0.0f;
  float cosine = 0.0f;
  SinCos(heading, &sine, &cosine);
  // Heading 0 gives the side (1, 0); heading pi/2 gives (0, -1).
  const float sideX = cosine;
  const float sideZ = -sine;
  // Both ends move by the same amount, so length and heading stay as they were. The side turns
  // with the heading, so an arrow from A to B and one from B to A, both shifted right, move apart.
  // At u = 2 each moves 6 units.
  if (request.shift != RouteArrowShift::kNone) {
    const float d = (request.shift == RouteArrowShift::kRight ? 1.0f : -1.0f) * kArrowHeadScale * u;
    start.x += sideX * d;
    start.z += sideZ * d;
    end.x += sideX * d;
    end.z += sideZ * d;
  }
  const float dx = end.x - start.x;
  const float dy = end.y - start.y;
  const float dz = end.z - start.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const auto archMax = static_cast<float>(GetParam(ParamId::GAIKOU_H07_ARCH_HEIGHT_MAX));
  // The arch rises a quarter of the length above the higher end, up to the parameter's maximum:
  // length 40 with a maximum of 30 rises 10, and length 200 rises 30.
  const float apex = std::max(start.y, end.y) + std::min(archMax, length / 4.0f);

  std::array<Vector4, kRouteArrowSegments + 1> line{};
  // Twenty-one points for twenty segments. Ground coordinates run evenly from start to end while
  // the height follows the arch.
  for (std::uint32_t i = 0; i <= kRouteArrowSegments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kRouteArrowSegments);
    line[i] = {start.x + dx * t, ArrowArchHeight(start.y, apex, end.y, static_cast<float>(i)),
               start.z + dz * t, 1.0f};
  }

  const std::uint32_t body = RouteArrowRowColour(request.colourRow);
  const float band = kArrowBandScale * u;
  // Moves a point sideways on the ground plane and keeps its height, so the arrow is level across
  // its width.
  const auto at = [&](const Vector4& p, float offset, std::uint32_t colour) {
    return RouteArrowVertex{{p.x + sideX * offset, p.y, p.z + sideZ * offset}, colour};
  };
  for (std::uint32_t s = 0; s < kRouteArrowSegments; ++s) {
    float w0 = u;
    float w1 = u;
    // The head is the first segment widened from a point to 3u on either side. The next segment
    // starts at u again, and this jump in width forms the barbs.
    if (s == 0 && ArrowHeadAtStart(request.ends)) {
      w0 = 0.0f;
      w1 = kArrowHeadScale * u;
    }
    // The same head mirrored: wide at the segment's start, closing to a point at the arrow's end.
    if (s + 1 == kRouteArrowSegments && ArrowHeadAtEnd(request.ends)) {
      w0 = kArrowHeadScale * u;
      w1 = 0.0f;
    }
    // Body and borders share these alphas, so they fade together.
    const std::uint32_t a0 = ArrowAlpha(request.ends, s, 0);
    const std::uint32_t a1 = ArrowAlpha(request.ends, s, 1);
    const Vector4& p = line[s];
    const Vector4& q = line[s + 1];
    const std::uint32_t c0 = WithOverlayAlpha(body, a0);
    const std::uint32_t c1 = WithOverlayAlpha(body, a1);
    const std::uint32_t white0 = WithOverlayAlpha(kArrowWhite, a0);
    const std::uint32_t white1 = WithOverlayAlpha(kArrowWhite, a1);
    // The body quad, in the corner order of the index pattern. At u = 2 the shaft is 4 wide and
    // the head 12 at its base.
    WriteQuad({at(p, w0, c0), at(p, -w0, c0), at(q, w1, c1), at(q, -w1, c1)});
    // White border outside the +side edge, 0.3u wide: from 2 to 2.6 on the shaft at u = 2.
    WriteQuad(
        {at(p, w0, white0), at(p, w0 + band, white0), at(q, w1, white1), at(q, w1 + band, white1)});
    // The same border on the other side, with the offsets negated.
    WriteQuad({at(p, -w0, white0), at(p, -w0 - band, white0), at(q, -w1, white1),
               at(q, -w1 - band, white1)});
  }
  return true;
}

gfx9::HRESULT CRouteArrowBatch::Draw(StageFrameState& frame, obgl::CShader* shader) {
  // Checked before anything else, since such a count would read past the end of both streams.
  if (quadCount_ > kRouteArrowQuadCapacity) return gfx9::E_FAIL;
  if (quadCount_ == 0) return 0;
  if (device_ == nullptr || vertices_ == nullptr || indices_ == nullptr ||
      declaration_ == nullptr || write_ != nullptr)
    return 0;
  // Unlike the outline ribbons, the arrows are depth tested, so nearer scenery can hide them.
  DrawOverlayQuads(*device_, frame, shader, declaration_, vertices_, sizeof(RouteArrowVertex),
                   indices_, quadCount_, true);
  quadCount_ = 0;
  return 0;
}

gfx9::HRESULT CRouteArrowBatch::CreateDeviceObjects() {
  if (device_ == nullptr) return gfx9::E_FAIL;
  // A declaration that already exists is kept, so repeated calls do not request another.
  if (declaration_ == nullptr) {
    declaration_ = device_->GetVertexDeclaration(
        kArrowVertexElements.data(), static_cast<std::uint32_t>(kArrowVertexElements.size()));
  }
  return declaration_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT CRouteArrowBatch::RestoreDeviceObjects() {
  if (vertices_ == nullptr) vertices_ = CreateOverlayVertexStream(device_, kArrowVertexBytes);
  // Sized for the full capacity, so one index stream serves whatever count Draw passes.
  if (indices_ == nullptr)
    indices_ = CreateOverlayQuadIndexStream(device_, kRouteArrowQuadCapacity);
  return vertices_ != nullptr && indices_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT CRouteArrowBatch::InvalidateDeviceObjects() {
  if (write_ != nullptr) vertices_->Unlock();
  write_ = nullptr;
  // Closes all open levels at once; the pending quads are dropped with the stream that held them.
  nesting_ = 0;
  quadCount_ = 0;
  DropOverlayObject(vertices_);
  DropOverlayObject(indices_);
  return 0;
}

gfx9::HRESULT CRouteArrowBatch::DeleteDeviceObjects() {
  // The declaration is separate from the streams and survives InvalidateDeviceObjects, so
  // RestoreDeviceObjects need not make it again.
  DropOverlayObject(declaration_);
  return 0;
}
