// Strongpoint pieces around map nodes and road-works markers beside roads.
#include "game/map/render/strongpoint_markers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "engine/math/matrix_builders.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/geometry/polyline_measures.h"
#include "game/map/layers/road_layer.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

constexpr float kMarkPi = std::numbers::pi_v<float>;
constexpr float kMarkTwoPi = 2.0f * std::numbers::pi_v<float>;
// What the pool's Add takes for "the first free slot".
constexpr std::uint32_t kMarkFirstFreeSlot = 0xFFFFFFFF;

Vec2 MarkWorldOf(MapPoint point) { return MapPointToWorldXZ(CPoint(point.x, point.y)); }

// The angle from +z towards +x of a direction; a zero-length one counts as (0, 0).
float MarkAngleOf(float dx, float dz) {
  const float length = std::sqrt(dx * dx + dz * dz);
  return length > 0.0f ? std::atan2(dx / length, dz / length) : std::atan2(0.0f, 0.0f);
}

// The running orders of the world's registry (none without one).
template <class Visit>
void ForEachRunningOrder(Visit visit) {
  const CMeireiManager* manager = GetMeireiManager();
  if (manager == nullptr) return;
  for (CMeirei* order : manager->LiveOrders())
    if (order != nullptr && !order->IsFinished()) visit(*order);
}

// The map node the order's target stands on; null for none.
CMapNode* MarkOrderTargetNode(const CMeirei& order) {
  const CEntityRef* target = order.GetFirstTarget();
  if (target == nullptr) return nullptr;
  if (CMapGraphElement* element = target->GetNetworkElement()) return GetObjectNode(element);
  const CKyoten* base = target->GetKyotenRaw();
  CWorld* world = GetWorld();
  return base != nullptr && world != nullptr ? world->GetMapNode(base->GetNodeIndex()) : nullptr;
}

// The strongpoint count of the node, a signed byte.
std::int32_t MarkStrongpoints(const CMapNode& node) {
  return static_cast<std::int8_t>(node.GetFortLevel());
}

// The first vertex of the graph's node array standing on the map node; null for none.
const CMapGraphVertex* MarkVertexOfNode(std::int32_t nodeId) {
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (std::uint32_t i = 0; i < graph.VertexCount(); ++i) {
    const CMapGraphVertex* vertex = graph.NodeVertices().Get(i);
    if (vertex != nullptr && vertex->GetNodeIndex() == nodeId) return vertex;
  }
  return nullptr;
}

// Works pieces the running strongpoint orders at the node add: 1 for an order, 2 when its
// first valid officer has the trait; the last such order decides.
std::int32_t MarkWorksPieces(const CMapNode& node) {
  std::int32_t works = 0;
  ForEachRunningOrder([&](const CMeirei& order) {
    if (!order.IsKind(kStrongpointOrderKind) || MarkOrderTargetNode(order) != &node) return;
    works = 1;
    const auto& officers = order.Officers();
    const auto first = std::find_if(officers.begin(), officers.end(),
                                    [](const CBushou* officer) { return IsValidRecord(officer); });
    if (first != officers.end() && (*first)->HasTokusei(kStrongpointWorksTrait) != 0) works = 2;
  });
  return works;
}

// The direction from the centre towards the base standing on the node, when an active one
// does.
std::optional<float> MarkBaseDirection(const CMapNode& node, Vec2 centre) {
  const CKyoten* base = node.GetOccupant().GetKyotenRaw();
  if (!IsActiveMapObject(base)) return std::nullopt;
  const Vec2 at = MarkWorldOf(base->GetPosition());
  return std::atan2(at.x - centre.x, at.y - centre.y);
}

// One gap between two roads in angle order: the angles of its two sides, the second one past
// the first.
struct MarkGap {
  float from = 0.0f;
  float to = 0.0f;
};

// The gaps between the neighbours (the successor of the last is the first), those towards
// the base left out, then exactly `count` of them: the rest cut, or padded with the first
// neighbour's direction alone.
std::vector<MarkGap> MarkGaps(std::span<const float> angles, std::optional<float> base,
                              std::int32_t count) {
  std::vector<MarkGap> gaps;
  for (std::size_t k = 0; k < angles.size(); ++k) {
    const float a1 = angles[k];
    float a2 = angles[(k + 1) % angles.size()];
    if (a1 > a2) a2 += kMarkTwoPi;
    // The last gap runs on past the half turn, where atan2 gives a base's direction a turn
    // lower: the base is in the gap on either side of it.
    if (base &&
        ((a1 <= *base && *base < a2) || (a1 <= *base + kMarkTwoPi && *base + kMarkTwoPi < a2)))
      continue;
    gaps.push_back({a1, a2});
  }
  const std::size_t wanted = std::size_t(std::max(count, 0));
  if (gaps.size() > wanted) gaps.resize(wanted);
  while (gaps.size() < wanted && !angles.empty()) gaps.push_back({angles[0], angles[0]});
  return gaps;
}

SMapSceneryRecord MarkRecord(std::uint16_t kind, float x, float z, float yaw,
                             const CTerrainHeightField* terrain) {
  SMapSceneryRecord record;
  record.kind = kind;
  record.x = x;
  record.y = terrain != nullptr ? terrain->GetHeightAt(x, z) : 0.0f;
  record.z = z;
  record.yaw = yaw;
  return record;
}

// The slot the pool gave the element; -1 when it is full.
std::int32_t MarkAdd(CMapSceneryPool& pool, const SMapSceneryRecord& record) {
  const std::int32_t slot = pool.Add(record, kMarkFirstFreeSlot);
  return slot >= 0 && std::uint32_t(slot) < kMapSceneryCapacity ? slot : -1;
}

// The banner relation of the node's owner to the player: 0 the player's own, 1 an agreement
// of either kind, 2 another clan.
std::int32_t MarkOwnerRelation(const CSeiryoku& owner, const CSeiryoku* player) {
  if (&owner == player) return kStrongpointOwnerPlayer;
  if (player != nullptr && (owner.GetDoumeiMonths(player) > 0 || owner.GetTeisenMonths(player) > 0))
    return kStrongpointOwnerAgreement;
  return kStrongpointOwnerOther;
}

}  // namespace

// ---- CStrongpointPieces ----------------------------------------------------------------------

void CStrongpointPieces::RemoveListed(std::vector<std::int32_t>& elements) {
  if (links_.pool != nullptr)
    for (const std::int32_t slot : elements)
      if (slot >= 0) links_.pool->Remove(std::uint32_t(slot));
  elements.clear();
}

void CStrongpointPieces::RebuildNode(std::int32_t nodeId, bool countOrders) {
  const CMapGraphVertex* vertex = MarkVertexOfNode(nodeId);
  CWorld* world = GetWorld();
  CMapNode* node = vertex != nullptr && world != nullptr ? world->GetMapNode(nodeId) : nullptr;
  if (node == nullptr) return;
  const Vec2 centre = MarkWorldOf(vertex->mapPoint);
  const std::int32_t works = countOrders ? MarkWorksPieces(*node) : 0;
  const std::optional<float> base = MarkBaseDirection(*node, centre);

  // The roads leave towards the neighbours, in angle order of their map points.
  struct Neighbour {
    float order = 0.0f;
    float angle = 0.0f;
  };
  std::vector<Neighbour> neighbours;
  const std::int32_t slots =
      std::min<std::int32_t>(vertex->neighbourCount, vertex->GetNeighbourSlots());
  for (std::int32_t i = 0; i < slots; ++i) {
    const CMapGraphElement* next = vertex->GetNeighbour(i);
    if (next == nullptr) continue;
    const float dx = float(next->mapPoint.x - vertex->mapPoint.x);
    const float dz = float(next->mapPoint.y - vertex->mapPoint.y);
    const Vec2 at = MarkWorldOf(next->mapPoint);
    neighbours.push_back({std::atan2(dx, dz), MarkAngleOf(at.x - centre.x, at.y - centre.y)});
  }
  std::stable_sort(neighbours.begin(), neighbours.end(),
                   [](const Neighbour& a, const Neighbour& b) { return a.order < b.order; });
  std::vector<float> angles;
  for (const Neighbour& n : neighbours) angles.push_back(n.angle);

  const std::int32_t strongpoints = MarkStrongpoints(*node);
  const std::int32_t count =
      std::min<std::int32_t>(std::int32_t(angles.size()), strongpoints + works);
  const std::vector<MarkGap> gaps = MarkGaps(angles, base, count);

  std::vector<std::int32_t>& listed = pieces_[nodeId];
  RemoveListed(listed);
  if (links_.pool == nullptr) return;
  for (std::size_t m = 0; m < gaps.size(); ++m) {
    const float bisector = (gaps[m].from + gaps[m].to) * 0.5f;
    const float x = centre.x + kStrongpointPieceDistance * std::sin(bisector);
    const float z = centre.y + kStrongpointPieceDistance * std::cos(bisector);
    // The piece faces away from the node.
    const float yaw = WrapHeading(std::atan2(x - centre.x, z - centre.y) + kMarkPi);
    const std::uint16_t kind =
        std::int32_t(m) < strongpoints ? kStrongpointPieceKind : kStrongpointWorksKind;
    const std::int32_t slot = MarkAdd(*links_.pool, MarkRecord(kind, x, z, yaw, links_.terrain));
    if (slot >= 0) listed.push_back(slot);
  }
}

void CStrongpointPieces::RebuildPending() {
  for (const std::int32_t nodeId : pending_) RebuildNode(nodeId, true);
  pending_.clear();
}

void CStrongpointPieces::RebuildAll() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (std::uint32_t i = 0; i < graph.VertexCount(); ++i) {
    const CMapGraphVertex* vertex = graph.NodeVertices().Get(i);
    const CMapNode* node = vertex != nullptr ? GetObjectNode(vertex) : nullptr;
    if (node != nullptr && MarkStrongpoints(*node) > 0) RebuildNode(vertex->GetNodeIndex(), true);
  }
  ForEachRunningOrder([this](const CMeirei& order) {
    if (!order.IsKind(kStrongpointOrderKind)) return;
    const CMapNode* node = MarkOrderTargetNode(order);
    if (node != nullptr && MarkStrongpoints(*node) == 0) RebuildNode(node->GetIndex(), true);
  });
}

void CStrongpointPieces::RemoveAll() {
  for (auto& [nodeId, elements] : pieces_) RemoveListed(elements);
  pieces_.clear();
}

void CStrongpointPieces::Reset() {
  pieces_.clear();
  pending_.clear();
}

void CStrongpointPieces::DrawOwnerStrips(CBannerStripBatch& batch) const {
  CWorld* world = GetWorld();
  if (world == nullptr || links_.pool == nullptr) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  Matrix44 local;
  MatrixTranslation(&local, Vector4{0.0f, kStrongpointBannerRise, kStrongpointBannerBack, 1.0f});
  for (const auto& [nodeId, elements] : pieces_) {
    const CMapNode* node = world->GetMapNode(nodeId);
    const CSeiryoku* owner = node != nullptr ? node->GetFortClan() : nullptr;
    if (owner == nullptr) continue;
    const std::int32_t relation = MarkOwnerRelation(*owner, player);
    for (const std::int32_t slot : elements) {
      if (slot < 0 || std::uint32_t(slot) >= kMapSceneryCapacity) continue;
      const CMapScenery& piece = links_.pool->Element(std::uint32_t(slot));
      Matrix44 turn;
      MatrixRotationY(&turn, piece.yaw);
      Matrix44 place;
      MatrixTranslation(&place,
                        Vector4{piece.position.x, piece.position.y, piece.position.z, 1.0f});
      batch.AddStrip(MatrixProduct(MatrixProduct(local, turn), place), kStrongpointBannerScale,
                     relation, BannerKind::kFixed);
    }
  }
}

// ---- CRoadWorksMarkers -----------------------------------------------------------------------

void CRoadWorksMarkers::AddMarker(std::int32_t roadId) {
  if (markers_.contains(roadId) || links_.pool == nullptr) return;
  CWorld* world = GetWorld();
  const CKaidou* road = world != nullptr ? world->GetKaidou(roadId) : nullptr;
  if (road == nullptr) return;
  Vec2 at = MarkWorldOf(road->GetPoint());
  float yaw = 0.0f;
  // Beside the road's polyline where it passes nearest to the road's point.
  const std::span<const RoadItem> items =
      links_.roads != nullptr ? links_.roads->Items() : std::span<const RoadItem>{};
  if (roadId >= 0 && std::size_t(roadId) < items.size()) {
    const RoadItem& item = items[std::size_t(roadId)];
    const MapPolyline* line = links_.roads->GetPolyline(item.polyline);
    if (line != nullptr && item.firstPoint <= item.lastPoint && item.lastPoint < line->pointCount) {
      std::vector<Vec2> points;
      for (std::uint32_t k = item.firstPoint; k <= item.lastPoint; ++k)
        points.push_back({line->points[k].x, line->points[k].y});
      if (const std::optional<PolylinePose> pose = SnapToPolyline(points, at)) {
        const float side = WrapHeading(pose->heading + kMarkPi * 0.5f);
        at.x += std::sin(side);
        at.y += std::cos(side);
        yaw = WrapHeading(pose->heading - kMarkPi * 0.5f);
      }
    }
  }
  const std::int32_t slot =
      MarkAdd(*links_.pool, MarkRecord(kRoadWorksMarkerKind, at.x, at.y, yaw, links_.terrain));
  if (slot >= 0) markers_[roadId] = slot;
}

void CRoadWorksMarkers::RemoveMarker(std::int32_t roadId) {
  const auto it = markers_.find(roadId);
  if (it == markers_.end()) return;
  if (links_.pool != nullptr) links_.pool->Remove(std::uint32_t(it->second));
  markers_.erase(it);
}

void CRoadWorksMarkers::AddMarkersForRunningOrders() {
  ForEachRunningOrder([this](const CMeirei& order) {
    const auto* roadOrder = dynamic_cast<const CMeireiKaidou*>(&order);
    if (!order.IsKind(kRoadWorksOrderKind) || roadOrder == nullptr) return;
    if (const CKaidou* road = roadOrder->GetCurrentRoad()) AddMarker(road->GetIndex());
  });
}

void CRoadWorksMarkers::RemoveAll() {
  if (links_.pool != nullptr)
    for (const auto& [roadId, slot] : markers_) links_.pool->Remove(std::uint32_t(slot));
  markers_.clear();
}

const std::int32_t* CRoadWorksMarkers::Find(std::int32_t roadId) const {
  const auto it = markers_.find(roadId);
  return it != markers_.end() ? &it->second : nullptr;
}
