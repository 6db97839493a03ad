// The rebuild of the trail layer from the world's march trail table.
#include "game/map/overlay/world_march_trails.h"

#include <algorithm>
#include <cstdlib>

#include "game/map/overlay/march_trail_layer.h"
#include "game/world/map/site_history.h"
#include "game/world/world.h"

namespace {

// By relation to the player: own, friendly, hostile.
constexpr std::int32_t kWorldTrailKinds[] = {0, 2};
constexpr std::int32_t kWorldTrailHostileKind = 1;

// Both passes of one trail whose points 0..count-1 run from the destination to the origin.
void BuildWorldTrailPass(CMarchTrailLayer& layer, CMarchTrail& trail, std::int32_t count,
                         const TrailStyle& style) {
  const auto point = [&](std::int32_t i) { return *trail.GetPoint(i); };
  layer.AddStartDisc(point(count - 1), style);
  for (std::int32_t i = count - 2; i >= 0; --i) {
    // A repeated point: the leg into this place was built at the step before.
    if (point(i) == point(i + 1)) continue;
    const std::int32_t previous = MarchTrailNeighbourPoint(trail, i + 1, 1);
    const std::int32_t next = MarchTrailNeighbourPoint(trail, i, -1);
    const MapPoint previousPoint = previous >= 0 ? point(previous) : MapPoint{};
    const MapPoint nextPoint = next >= 0 ? point(next) : MapPoint{};
    layer.AddLeg(point(i + 1), point(i), previous >= 0 ? &previousPoint : nullptr,
                 next >= 0 ? &nextPoint : nullptr, style);
  }
  const std::int32_t before = MarchTrailNeighbourPoint(trail, 0, 1);
  if (before >= 0) layer.AddEndArrow(point(0), point(before), style);
}

}  // namespace

std::int32_t MarchTrailNeighbourPoint(CMarchTrail& trail, std::int32_t index, std::int32_t step) {
  const std::int32_t count = std::clamp<std::int32_t>(trail.GetCount(), 0, CMarchTrail::kPointCount);
  if (step == 0 || index < 0 || index >= count) return -1;
  const std::int32_t direction = step > 0 ? 1 : -1;
  std::int32_t remaining = std::abs(step);
  const MapPoint reference = *trail.GetPoint(index);
  for (std::int32_t j = index + direction; j >= 0 && j < count; j += direction) {
    if (*trail.GetPoint(j) == reference) continue;
    if (--remaining == 0) return j;
  }
  return -1;
}

std::int32_t MarchTrailRouteKind(std::uint8_t relationToPlayer) {
  return relationToPlayer < std::size(kWorldTrailKinds) ? kWorldTrailKinds[relationToPlayer]
                                                        : kWorldTrailHostileKind;
}

void BuildWorldMarchTrails(CMarchTrailLayer& layer, CWorld& world) {
  layer.Begin();
  for (std::int32_t id = 0;; ++id) {
    CMarchTrail* trail = world.GetMarchTrail(id);
    if (trail == nullptr) break;
    if (!trail->IsValid() || trail->IsEnded()) continue;
    const std::int32_t count =
        std::clamp<std::int32_t>(trail->GetCount(), 0, CMarchTrail::kPointCount);
    layer.BeginTrail();
    if (count > 0) {
      TrailStyle style;
      style.kind = MarchTrailRouteKind(trail->GetRelationToPlayer());
      for (TrailLayer pass : {TrailLayer::kOutline, TrailLayer::kColour}) {
        style.layer = pass;
        BuildWorldTrailPass(layer, *trail, count, style);
      }
    }
    layer.EndTrail();
  }
  layer.End();
}
