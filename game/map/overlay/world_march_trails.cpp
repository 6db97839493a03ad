// The rebuild of the trail layer from the world's march trail table.
#include "game/map/overlay/world_march_trails.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/map/overlay/march_trail_layer.h"
#include "game/world/map/site_history.h"
#include "game/world/world.h"

namespace {

// By relation to the player: own, friendly, hostile.
constexpr std::int32_t kWorldTrailKinds[] = {0, 2};
constexpr std::int32_t kWorldTrailHostileKind = 1;

// The trail's places from the origin to the destination: its points with every run of
// repeats taken once, so that no leg has zero length and every joint turns towards a point
// that differs from it.
struct WorldTrailPlaces {
  std::array<MapPoint, CMarchTrail::kPointCount> points;
  std::int32_t count = 0;
};

WorldTrailPlaces CollectWorldTrailPlaces(CMarchTrail& trail) {
  WorldTrailPlaces places;
  std::array<std::int32_t, CMarchTrail::kPointCount> indices{};
  std::int32_t n = 0;
  for (std::int32_t i = 0; i >= 0; i = MarchTrailNeighbourPoint(trail, i, 1)) indices[n++] = i;
  for (std::int32_t k = 0; k < n; ++k) places.points[k] = *trail.GetPoint(indices[n - 1 - k]);
  places.count = n;
  return places;
}

// One pass: the start disc, the legs, the arrowhead.
void BuildWorldTrailPass(CMarchTrailLayer& layer, const WorldTrailPlaces& places,
                         const TrailStyle& style) {
  const MapPoint* p = places.points.data();
  const std::int32_t n = places.count;
  layer.AddStartDisc(p[0], style);
  // A full leg list refuses every further leg; the walk is not needed then.
  const TrailListShape& legs = kTrailListShapes[static_cast<std::size_t>(TrailList::kLeg)];
  for (std::int32_t k = 1; k < n && layer.ItemCount(style.layer, TrailList::kLeg) < legs.capacity;
       ++k)
    layer.AddLeg(p[k - 1], p[k], k >= 2 ? &p[k - 2] : nullptr, k + 1 < n ? &p[k + 1] : nullptr,
                 style);
  if (n >= 2) layer.AddEndArrow(p[n - 1], p[n - 2], style);
}

}  // namespace

std::int32_t MarchTrailNeighbourPoint(CMarchTrail& trail, std::int32_t index, std::int32_t step) {
  const std::int32_t count =
      std::clamp<std::int32_t>(trail.GetCount(), 0, CMarchTrail::kPointCount);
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

void AddMarchTrail(CMarchTrailLayer& layer, CMarchTrail& trail) {
  layer.BeginTrail();
  if (trail.GetCount() > 0) {
    const WorldTrailPlaces places = CollectWorldTrailPlaces(trail);
    TrailStyle style;
    style.kind = MarchTrailRouteKind(trail.GetRelationToPlayer());
    for (TrailLayer pass : {TrailLayer::kOutline, TrailLayer::kColour}) {
      style.layer = pass;
      BuildWorldTrailPass(layer, places, style);
    }
  }
  layer.EndTrail();
}

void BuildWorldMarchTrails(CMarchTrailLayer& layer, CWorld& world) {
  layer.Begin();
  for (std::int32_t id = 0;; ++id) {
    CMarchTrail* trail = world.GetMarchTrail(id);
    if (trail == nullptr) break;
    if (trail->IsValid() && !trail->IsEnded()) AddMarchTrail(layer, *trail);
  }
  layer.End();
}
