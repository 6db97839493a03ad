// The outline ribbons: the band of each leg with its mitred corners, and the one draw.
#include "game/map/overlay/outline_ribbon_batch.h"

#include <array>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/math/fast_trig.h"
#include "engine/shaders/shader.h"
#include "game/core/param_table.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/view/map_projection.h"

namespace {

// Position (three floats), colour 0 (the packed word 0xAARRGGBB).
constexpr std::array<obgl::S_VERTEX_ELEMENT, 2> kRibbonVertexElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 14, 0, 10, 0},
}};
constexpr std::uint32_t kRibbonLockWrite = 1;
// Room for every quad at full capacity: 3072 quads of 4 vertices of 16 bytes make 196,608 bytes.
// The capacity tests in AddOutline and Draw rest on this size.
constexpr std::uint32_t kRibbonVertexBytes =
    kOutlineRibbonQuadCapacity * 4 * sizeof(OutlineRibbonVertex);
constexpr std::uint32_t kRibbonWhite = 0xFFFFFFFFu;

struct OutlineRowRgb {
  std::uint8_t r, g, b;
};
constexpr std::array<OutlineRowRgb, kOutlineRibbonColourRows> kRibbonRows = {{
    {236, 233, 20},
    {11, 241, 217},
    {255, 137, 32},
    {76, 76, 255},
    {253, 100, 255},
    {255, 255, 255},
    {255, 191, 0},
}};

// A point on the ground plane in world units; the height is added when the vertex is written.
struct OutlinePointXZ {
  float x = 0.0f;
  float z = 0.0f;
};

// A leg's unit direction and its side towards heading + 90 degrees, scaled by the half-width.
struct OutlineLegXZ {
  OutlinePointXZ from;
  OutlinePointXZ direction;  // unit; zero for a leg of no length
  // Added to a point it gives the coloured edge, subtracted the white one. A leg along +z has side
  // (7, 0).
  OutlinePointXZ side;
};

// The side comes from the heading and the direction from the length. From (0, 0) to (10, 0) the
// heading is pi/2, so the direction is (1, 0) and the side (0, -7). Two equal points give heading
// 0, hence side (7, 0) with a zero direction.
OutlineLegXZ RibbonLegOf(OutlinePointXZ from, OutlinePointXZ to) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  float sine = 0.0f;
  float cosine = 0.0f;
  SinCos(OverlayHeading(dx, dz), &sine, &cosine);
  const float length = std::sqrt(dx * dx + dz * dz);
  OutlineLegXZ leg{from, {}, {cosine * kOutlineRibbonHalfWidth, -sine * kOutlineRibbonHalfWidth}};
  // The guard avoids a division by zero; the direction left at zero is what RibbonLegsParallel
  // tests for.
  if (length > 0.0f) leg.direction = {dx / length, dz / length};
  return leg;
}

// Parallel legs (or a leg of no length) get no mitre between them.
bool RibbonLegsParallel(const OutlineLegXZ& a, const OutlineLegXZ& b) {
  // For unit directions this is the cosine of the angle between the legs: 1 straight on, -1
  // doubling back. The outer fabs below catches both.
  const float dot = a.direction.x * b.direction.x + a.direction.z * b.direction.z;
  const bool zero = (a.direction.x == 0.0f && a.direction.z == 0.0f) ||
                    (b.direction.x == 0.0f && b.direction.z == 0.0f);
  // Within the epsilon, about 0.28 degrees of turn, the edge lines hardly cross and RibbonMitre
  // would divide by a cross product near zero.
  return zero || std::fabs(std::fabs(dot) - 1.0f) <= kOverlayDirectionEpsilon;
}

// Where the edge lines of the two legs meet, the edges taken at `sign` (+1 E1, -1 E2).
OutlinePointXZ RibbonMitre(const OutlineLegXZ& a, const OutlineLegXZ& b, float sign) {
  // One point on the chosen edge line of either leg. The caller must have ruled out parallel legs.
  const OutlinePointXZ pa{a.from.x + a.side.x * sign, a.from.z + a.side.z * sign};
  const OutlinePointXZ pb{b.from.x + b.side.x * sign, b.from.z + b.side.z * sign};
  // pa + s da = pb + t db, solved for s.
  const float cross = a.direction.x * b.direction.z - a.direction.z * b.direction.x;
  // Leg a from (0, 0) along +z and leg b from (0, 100) along +x, sign +1: pa is (7, 0), pb is (0,
  // 93), cross is -1 and s is 93, so the edges meet at (7, 93). With sign -1 they meet at (-7,
  // 107).
  const float s = ((pb.x - pa.x) * b.direction.z - (pb.z - pa.z) * b.direction.x) / cross;
  return {pa.x + a.direction.x * s, pa.z + a.direction.z * s};
}

}  // namespace

std::uint32_t OutlineRibbonRowColour(std::uint32_t row) {
  const OutlineRowRgb& c = kRibbonRows[row < kRibbonRows.size() ? row : 0];
  return DecodeGamma22(c.r, c.g, c.b);
}

// The device is borrowed: the batch does not release it. The declaration and the streams come
// later, from CreateDeviceObjects and RestoreDeviceObjects.
COutlineRibbonBatch::COutlineRibbonBatch(obgl::CDX9GraphicsDevice* device) : device_(device) {}

COutlineRibbonBatch::~COutlineRibbonBatch() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

void COutlineRibbonBatch::Begin() {
  // Only the outermost Begin resets the count, so nested users append to the same batch.
  if (nesting_++ == 0) {
    quadCount_ = 0;
    // Without a stream, or when the lock yields null, write_ stays null and AddOutline refuses to
    // write.
    write_ = vertices_ != nullptr
                 ? static_cast<OutlineRibbonVertex*>(vertices_->Lock(kRibbonLockWrite))
                 : nullptr;
  }
}

void COutlineRibbonBatch::End() {
  // An unmatched End is ignored. This also covers an End that arrives after
  // InvalidateDeviceObjects has reset the nesting.
  if (nesting_ <= 0) return;
  if (--nesting_ == 0) {
    if (write_ != nullptr) vertices_->Unlock();
    // Draw takes a null write_ as the sign that the stream is no longer being written.
    write_ = nullptr;
  }
}

std::int32_t COutlineRibbonBatch::AddOutline(std::span<const MapPoint> points,
                                             std::uint32_t colourRow) {
  if (quadCount_ >= kOutlineRibbonQuadCapacity || write_ == nullptr) return 0;
  const std::size_t n = points.size();
  // One szSQUARE of map units becomes 5 world units, so a coordinate of twice szSQUARE lands at
  // 10.
  const float scale = 5.0f / static_cast<float>(GetParam(ParamId::szSQUARE));
  std::vector<OutlinePointXZ> world(n);
  for (std::size_t i = 0; i < n; ++i) {
    world[i] = {static_cast<float>(points[i].x) * scale, static_cast<float>(points[i].y) * scale};
  }
  const std::uint32_t rowColour = OutlineRibbonRowColour(colourRow);
  const auto at = [](OutlinePointXZ p, std::uint32_t colour) {
    return OutlineRibbonVertex{{p.x, kOutlineRibbonHeight, p.z}, colour};
  };
  // The indices wrap to close the outline: with four points and i = 0 the neighbours are points 3,
  // 0, 1 and 2. Adding n before subtracting 1 keeps the unsigned index from wrapping below zero.
  // An empty list writes nothing and still returns 1.
  for (std::size_t i = 0; i < n; ++i) {
    // Tested again for each leg, because an outline can start with room left and run out before it
    // closes.
    if (quadCount_ >= kOutlineRibbonQuadCapacity) return 0;
    const OutlinePointXZ a = world[(i + n - 1) % n];
    const OutlinePointXZ p = world[i];
    const OutlinePointXZ q = world[(i + 1) % n];
    const OutlinePointXZ b = world[(i + 2) % n];
    const OutlineLegXZ before = RibbonLegOf(a, p);
    const OutlineLegXZ leg = RibbonLegOf(p, q);
    const OutlineLegXZ after = RibbonLegOf(q, b);
    // Square ends by default; they stay where a neighbouring leg is parallel or has no length.
    OutlinePointXZ p1{p.x + leg.side.x, p.z + leg.side.z};
    OutlinePointXZ p2{p.x - leg.side.x, p.z - leg.side.z};
    OutlinePointXZ q1{q.x + leg.side.x, q.z + leg.side.z};
    OutlinePointXZ q2{q.x - leg.side.x, q.z - leg.side.z};
    if (!RibbonLegsParallel(before, leg)) {
      p1 = RibbonMitre(before, leg, 1.0f);
      p2 = RibbonMitre(before, leg, -1.0f);
    }
    // The next quad computes its start corner from this same pair of legs, so the two quads share
    // their corner points and leave no gap.
    if (!RibbonLegsParallel(leg, after)) {
      q1 = RibbonMitre(leg, after, 1.0f);
      q2 = RibbonMitre(leg, after, -1.0f);
    }
    OutlineRibbonVertex* out = write_ + std::size_t{quadCount_} * 4;
    // The order start +side, start -side, end +side, end -side fits the quad index pattern.
    // Reversing the order of the points swaps the coloured and the white edge.
    out[0] = at(p1, rowColour);
    out[1] = at(p2, kRibbonWhite);
    out[2] = at(q1, rowColour);
    out[3] = at(q2, kRibbonWhite);
    ++quadCount_;
  }
  return 1;
}

gfx9::HRESULT COutlineRibbonBatch::Draw(StageFrameState& frame, obgl::CShader* shader) {
  if (quadCount_ > kOutlineRibbonQuadCapacity) return gfx9::E_FAIL;
  if (quadCount_ == 0) return 0;
  // A batch still open is not drawn, and on this path its quads are kept.
  if (device_ == nullptr || vertices_ == nullptr || indices_ == nullptr ||
      declaration_ == nullptr || write_ != nullptr)
    return 0;
  // The last argument turns the depth test off, which puts the ribbons over the terrain.
  DrawOverlayQuads(*device_, frame, shader, declaration_, vertices_, sizeof(OutlineRibbonVertex),
                   indices_, quadCount_, false);
  // Cleared even if the shader did not begin, so a second Draw needs a new Begin and AddOutline
  // first.
  quadCount_ = 0;
  return 0;
}

gfx9::HRESULT COutlineRibbonBatch::CreateDeviceObjects() {
  if (device_ == nullptr) return gfx9::E_FAIL;
  if (declaration_ == nullptr) {
    declaration_ = device_->GetVertexDeclaration(
        kRibbonVertexElements.data(), static_cast<std::uint32_t>(kRibbonVertexElements.size()));
  }
  return declaration_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT COutlineRibbonBatch::RestoreDeviceObjects() {
  // Existing streams are kept, so a call after a partial failure makes just the missing one.
  if (vertices_ == nullptr) vertices_ = CreateOverlayVertexStream(device_, kRibbonVertexBytes);
  if (indices_ == nullptr)
    indices_ = CreateOverlayQuadIndexStream(device_, kOutlineRibbonQuadCapacity);
  return vertices_ != nullptr && indices_ != nullptr ? 0 : gfx9::E_FAIL;
}

gfx9::HRESULT COutlineRibbonBatch::InvalidateDeviceObjects() {
  // The unlock must come before the release below, while the stream still exists. A non-null
  // write_ implies a non-null vertices_.
  if (write_ != nullptr) vertices_->Unlock();
  write_ = nullptr;
  nesting_ = 0;
  quadCount_ = 0;
  DropOverlayObject(vertices_);
  DropOverlayObject(indices_);
  return 0;
}

gfx9::HRESULT COutlineRibbonBatch::DeleteDeviceObjects() {
  DropOverlayObject(declaration_);
  return 0;
}
