// The object marker: frame choice, size by camera distance, placement on the ground, and the
// overlay pass's walk over the road network's nodes.
#include "game/map/overlay/map_object_marker.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "engine/gfx/texture.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// Frames by relation (own, hostile, other) and by plain, A, B, H; class 0 ignores the relation.
constexpr std::array<std::int32_t, 4> kMarkerClass0Frames = {0, 1, 2, 3};
// Rows follow the order of MarkerRelation, columns the index from MarkerFlagColumn. The third row
// runs 20, 23, 22, 21, so a frame has to be looked up and cannot be computed as row start plus
// column.
constexpr std::array<std::array<std::int32_t, 4>, 3> kMarkerClass1Frames = {
    {{4, 5, 6, 7}, {12, 13, 14, 15}, {20, 23, 22, 21}}};
constexpr std::array<std::array<std::int32_t, 4>, 3> kMarkerClass2Frames = {
    {{8, 9, 10, 11}, {16, 17, 18, 19}, {24, 27, 26, 25}}};

// Size against distance on zoom levels 0..3: near size, far size, low and high distance.
struct MarkerSizeBand {
  // The size formula divides by high - low, so a band needs two different distances.
  float nearSize, farSize, low, high;
};
// The last band takes over at distance 180 with size 3, which is where the first three end, so the
// size does not jump if the zoom level changes there.
constexpr std::array<MarkerSizeBand, 4> kMarkerSizeBands = {{{1.5f, 3.0f, 24.0f, 180.0f},
                                                             {1.5f, 3.0f, 24.0f, 180.0f},
                                                             {1.5f, 3.0f, 24.0f, 180.0f},
                                                             {3.0f, 6.0f, 180.0f, 362.0f}}};

// The marker rides on the ground under it up close and on the highest of four points from
// afar, blending between the two distances.
constexpr float kMarkerNearDistance = 24.0f;
constexpr float kMarkerFarDistance = 180.0f;
constexpr float kMarkerLift = 0.1f;
constexpr float kMarkerProbeStep = 1.5f;
// The position moves by an eighth of the size in world units, towards +x and +z.
constexpr float kMarkerShiftShare = 0.125f;
// Either bit alone is enough to hide a road.
constexpr std::uint8_t kHiddenRoadFlags = CKaidou::kClosedForGoodFlag | CKaidou::kClosedFlag;

// The tests run from the strongest flag to the weakest, so a marker with both selected and current
// set takes column 2. The result is always 0 to 3, which keeps the table lookups in MarkerFrame in
// range.
std::int32_t MarkerFlagColumn(MarkerFlags flags) {
  if (flags.highlight) return 3;
  if (flags.current) return 2;
  if (flags.selected) return 1;
  return 0;
}

// The node's class: the kind byte of the graph vertex standing on it (none: no class).
std::int32_t MarkerNodeClass(const CMapNode& node) {
  // The -1 for a node without a vertex matches no case in MarkerFrame and so ends as frame 0.
  const CMapGraphVertex* vertex = GetNodeNetworkVertex(&node);
  return vertex != nullptr ? vertex->kind : -1;
}

// A node without an owner never counts as the player's own, even when there is no player either;
// the null test comes first for that reason.
MarkerRelation MarkerOwnerRelation(const CMapNode& node) {
  const CSeiryoku* owner = node.GetOccupant().GetSeiryoku();
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (owner != nullptr && owner == player) return MarkerRelation::kOwn;
  if (RelationCache::GetInstance().IsHostileCached(player, owner, false) == 1)
    return MarkerRelation::kHostile;
  return MarkerRelation::kOther;
}

// One shown road is enough. Empty neighbour slots and neighbours without a road are skipped, so a
// vertex with no roads at all gets no marker.
bool HasShownRoad(const CMapGraphVertex& vertex) {
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    const CMapGraphElement* neighbour = vertex.GetNeighbour(i);
    if (neighbour == nullptr) continue;
    const CKaidou* road = vertex.GetKaidou(neighbour);
    if (road != nullptr && (road->GetFlags() & kHiddenRoadFlags) == 0) return true;
  }
  return false;
}

// The graph vertex of a valid node that the pass marks; null otherwise.
const CMapGraphVertex* MarkableVertex(const CWorld& world, std::uint32_t n) {
  // The same index n addresses the world's node and the graph's vertex, so both must keep the same
  // numbering.
  const CMapNode* node = world.GetMapNode(static_cast<std::int32_t>(n));
  if (node == nullptr || !node->IsValid()) return nullptr;
  const CMapGraphVertex* vertex = CMapGraph::GetInstance().GetNodeVertex(n);
  return vertex != nullptr && HasShownRoad(*vertex) ? vertex : nullptr;
}

}  // namespace

// The relation is used directly as a row index, so the enumerators must stay in table order. Class
// 2, hostile, with current set reads row 1, column 2 and gives frame 18. Class 0 has a single row
// and ignores the relation.
std::int32_t MarkerFrame(std::int32_t nodeClass, MarkerRelation relation, MarkerFlags flags) {
  const auto column = static_cast<std::size_t>(MarkerFlagColumn(flags));
  const auto row = static_cast<std::size_t>(relation);
  switch (nodeClass) {
    case 0:
      return kMarkerClass0Frames[column];
    case 1:
      return kMarkerClass1Frames[row][column];
    case 2:
      return kMarkerClass2Frames[row][column];
    default:
      return 0;
  }
}

CMapObjectMarker::CMapObjectMarker(obgl::CDX9GraphicsDevice* device)
    : CMapObjectMarker(device, CMapFigureList::Instance()) {}

// The list is held by reference and must outlive the marker.
CMapObjectMarker::CMapObjectMarker(obgl::CDX9GraphicsDevice* device, CMapFigureList& figures)
    : device_(device), figures_(figures) {
  // Turned -90 degrees about x, the marker plane lies flat on the ground.
  MatrixRotationX(&orientation_, -std::numbers::pi_v<float> / 2.0f);
}

CMapObjectMarker::~CMapObjectMarker() { DropOverlayObject(texture_); }

// The texture is loaded on first need and then kept. After a failed load the pointer is still
// null, so the next DrawAt tries again.
bool CMapObjectMarker::LoadTexture() {
  if (texture_ == nullptr) texture_ = LoadOverlayTexture(device_, kMarkerTextureFile);
  return texture_ != nullptr;
}

void CMapObjectMarker::UpdateSize(bool zoomScaling) {
  // The distance is stored even without zoom scaling, because DrawAt also derives the marker's
  // height from it.
  distance_ = view_.camera != nullptr ? static_cast<float>(view_.camera->GetDistance()) : 0.0f;
  if (!zoomScaling) {
    size_ = kMarkerDefaultSize;
    return;
  }
  const std::int32_t level = view_.camera != nullptr ? view_.camera->GetZoomLevel() : 0;
  // On a level outside the table the size from the previous update stays in force.
  if (level < 0 || level >= static_cast<std::int32_t>(kMarkerSizeBands.size())) return;
  const MarkerSizeBand& band = kMarkerSizeBands[static_cast<std::size_t>(level)];
  // Linear and not clamped: on level 0, distance 102 gives 1.5 + 1.5 * 78 / 156 = 2.25, and
  // distance 258 goes past the far size to 3.75.
  size_ = band.nearSize +
          (band.farSize - band.nearSize) * (distance_ - band.low) / (band.high - band.low);
}

std::int32_t CMapObjectMarker::SelectCell(const CMapNode* node, MarkerFlags flags) const {
  if (node == nullptr || !node->IsValid()) return 0;
  std::int32_t nodeClass = MarkerNodeClass(*node);
  std::int32_t substitute = 0;
  // A substitute equal to the node's own class changes nothing. A different one replaces the class
  // and forces the highlight column; flags is a by-value copy, so the caller's flags are
  // untouched.
  if (override_ != nullptr && override_->FindNodeClass(*node, &substitute) &&
      substitute != nodeClass) {
    nodeClass = substitute;
    flags.highlight = true;
  }
  return MarkerFrame(nodeClass, MarkerOwnerRelation(*node), flags);
}

// Reads the stage without a null test, so callers must have checked it. The lift is added to every
// probe alike and does not affect which one is highest.
float CMapObjectMarker::GroundHeight(float x, float z) const {
  return view_.stage->GetSurfaceHeightAt(x, z) + kMarkerLift;
}

// UpdateSize has to run before the shift is computed, since the shift depends on the new size.
// Size and distance are therefore updated even when the marker is then rejected.
bool CMapObjectMarker::DrawAt(const CMapGraphElement& entry, MarkerFlags flags, bool zoomScaling) {
  LoadTexture();
  UpdateSize(zoomScaling);
  if (view_.stage == nullptr) return false;
  // The lower bound of 1 keeps the divisions by square below from dividing by zero.
  const std::int32_t square = std::max(GetParam(ParamId::szSQUARE), 1);
  // An eighth of the size in world units, converted to map points and truncated to whole points;
  // size 3 moves the marker by 0.375 world units.
  const auto shift = static_cast<std::int32_t>(size_ * static_cast<float>(square) *
                                               kMarkerShiftShare / kMapCellSize);
  const MapPoint at{entry.mapPoint.x + shift, entry.mapPoint.y + shift};
  // Negative points are rejected before the division, because integer division truncates towards
  // zero and would turn -1 into cell 0.
  if (at.x < 0 || at.y < 0 || !IsMapCellVisible(*view_.stage, {at.x / square, at.y / square}))
    return false;
  // A full list drops the marker: its ground probes would be wasted.
  if (!figures_.HasRoom()) {
    figures_.SetLight(0.0f, -1.0f, 0.0f, 1.0f, 1.0f);
    return false;
  }

  const float x = static_cast<float>(at.x) * kMapCellSize / static_cast<float>(square);
  const float z = static_cast<float>(at.y) * kMapCellSize / static_cast<float>(square);
  const float base = GroundHeight(x, z);
  float highest = base;
  // The probes lie at offsets of -1.5 and 0 on each axis, towards -x and -z, opposite to the
  // shift. The pair (0, 0) repeats the base point.
  for (const float i : {-1.0f, 0.0f}) {
    for (const float j : {-1.0f, 0.0f})
      highest = std::max(highest, GroundHeight(x + i * kMarkerProbeStep, z + j * kMarkerProbeStep));
  }
  float height = base;
  if (distance_ >= kMarkerFarDistance) {
    height = highest;
  } else if (distance_ > kMarkerNearDistance) {
    // Meets both neighbouring cases without a step: the share is 0 at distance 24, 78 / 156 = 0.5
    // at 102, and 1 at 180.
    height = base + (highest - base) * (distance_ - kMarkerNearDistance) /
                        (kMarkerFarDistance - kMarkerNearDistance);
  }

  // The colour is opaque white. SelectCell answers frame 0 when the entry has no node, so such a
  // place still gets a marker.
  const bool added = figures_.AddPlane(MapFigureKind::kObjectMarker, {x, height, z, 1.0f},
                                       {size_, size_, size_, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                                       MapFigureBlink::kNone, MapFigureBlend::kNormal, texture_,
                                       SelectCell(GetObjectNode(&entry), flags), orientation_);
  // The light belongs to the whole list, not to this figure, so the last SetLight before the draw
  // applies to all of its figures.
  figures_.SetLight(0.0f, -1.0f, 0.0f, 1.0f, 1.0f);
  return added;
}

std::int32_t DrawNodeMarkers(CMapObjectMarker& marker, const CWorld& world,
                             const CMapGraphElement* target) {
  std::int32_t added = 0;
  for (std::uint32_t n = 0; n < CMapGraph::kMapNodeCount; ++n) {
    const CMapGraphVertex* vertex = MarkableVertex(world, n);
    if (vertex == nullptr) continue;
    // The target is matched by address. Its marker has both flags set, and current wins, so it
    // takes column 2 while the others take column 1.
    const MarkerFlags flags{.selected = true, .current = vertex == target, .highlight = false};
    added += marker.DrawAt(*vertex, flags, true) ? 1 : 0;
  }
  return added;
}

// Ignores cell visibility and room in the list, so the count can exceed what DrawNodeMarkers
// returns.
std::int32_t CountMarkableNodes(const CWorld& world) {
  std::int32_t count = 0;
  for (std::uint32_t n = 0; n < CMapGraph::kMapNodeCount; ++n)
    count += MarkableVertex(world, n) != nullptr ? 1 : 0;
  return count;
}
