// The gathering points' registry.
#include "game/battle/kaisen_gather_points.h"

#include "game/battle/terrain_grid.h"

#include <climits>

namespace {

// Added to a figure's own radius, so a figure of radius 200 joins a point less than 712 away.
constexpr std::int32_t kGatherJoinMargin = 512;
// A new point is made this far from the nearest point within this reach.
constexpr std::int32_t kGatherPointSpacing = 1024;
// Kept squared and in 64 bits so it compares directly with SquaredDistance.
constexpr std::int64_t kGatherNearReachSquared = std::int64_t{1024} * 1024;

}  // namespace

bool CKaisenGatherPoints::Init(obgl::IMemoryAllocator* allocator) {
  Release();
  if (points_.Init(kKaisenGatherPoints, allocator) == 0) return false;
  // Number the nodes by their place in the block: taking them all walks the block in order.
  for (std::uint32_t i = 0; i < kKaisenGatherPoints; ++i) {
    // The id doubles as the point's bucket in the member pool. Attach relies on it surviving the
    // unlinking below, since it later sets just the position and height of a taken node.
    points_.Take(true)->payload = {static_cast<std::int32_t>(i), 0, {INT_MAX, INT_MAX}, 0.0f};
  }
  while (points_.Tail() != nullptr) points_.Unlink(points_.Tail());
  return members_.Init(kKaisenGatherMembers, kKaisenGatherPoints, allocator, false) != 0;
}

void CKaisenGatherPoints::Release() {
  members_.Release();
  points_.Release();
}

const KaisenGatherPoint* CKaisenGatherPoints::Attach(CKaisenFigure* figure,
                                                     battle_math::IntVec position,
                                                     std::int32_t radius,
                                                     const CKaisenTerrainGrid* terrain) {
  // The capacity test covers a registry without pools, where the tail taken below would be null.
  if (members_.IsFull() || points_.Capacity() == 0) return nullptr;
  PointList::Node* point = nullptr;
  if (points_.IsFull()) {
    point = points_.Tail();
  } else {
    const std::int64_t reach = std::int64_t{radius} + kGatherJoinMargin;
    const std::int64_t joinSquared = reach * reach;
    const PointList::Node* nearest = nullptr;
    std::int64_t nearestSquared = kGatherNearReachSquared;
    // The first point in reach ends the search even if a later one is closer. The nearest is
    // tracked for placing a new point, which matters for radii under 512, as a larger reach
    // already covers the whole 1,024.
    for (PointList::Node* n = points_.Head(); n != nullptr; n = n->next) {
      const std::int64_t d = battle_math::SquaredDistance(n->payload.position, position);
      if (d < joinSquared) {
        point = n;
        break;
      }
      if (d < nearestSquared) {
        nearest = n;
        nearestSquared = d;
      }
    }
    if (point == nullptr) {
      battle_math::IntVec at = position;
      if (nearest != nullptr) {
        const battle_math::IntVec from = nearest->payload.position;
        const battle_math::IntVec toward{position.x - from.x, position.y - from.y};
        battle_math::IntVec step{};
        // With the nearest point at (5000, 5000) and a figure of radius 200 at (5800, 5000), 800
        // is too far to join, so the new point goes to (6024, 5000), past the figure.
        battle_math::ScaleIntVec(&step, toward, kGatherPointSpacing,
                                 battle_math::IntVecLength(toward));
        at = {from.x + step.x, from.y + step.y};
      }
      point = points_.Take(true);
      point->payload.position = at;
      point->payload.height =
          terrain != nullptr ? terrain->GridToWorld(at, true, KaisenHeightMode::Cells).y : 0.0f;
    }
  }
  members_.Append(static_cast<std::uint32_t>(point->payload.id), figure);
  return &point->payload;
}

// The figure does not say which point holds it, so the buckets are tried in turn. A point left
// without members stays in the list and can be joined again.
bool CKaisenGatherPoints::Detach(CKaisenFigure* figure) {
  for (const PointList::Node* n = points_.Head(); n != nullptr; n = n->next) {
    if (members_.FindAndRemove(static_cast<std::uint32_t>(n->payload.id), figure)) return true;
  }
  return false;
}

CKaisenGatherPoints& GetGatherPoints() {
  static CKaisenGatherPoints points;
  return points;
}
