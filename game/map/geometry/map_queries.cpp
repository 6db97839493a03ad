// The nearest base and the terrain point.
#include "game/map/geometry/map_queries.h"

#include <utility>

#include "game/world/bases/kyoten.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

namespace {

// Lifts map-plane points to the ground through one shared query pointer, and scans the world's
// base list for the nearest base. Heights follow whichever query was installed last; the base
// search doesn't use it.
TerrainHeightQuery gTerrainHeightQuery = nullptr;

}  // namespace

TerrainHeightQuery SetTerrainHeightQuery(TerrainHeightQuery query) {
  return std::exchange(gTerrainHeightQuery, query);
}

Vec3 TerrainPointAt(const CTerrainHeightField& field, float x, float z) {
  const float height = gTerrainHeightQuery != nullptr ? gTerrainHeightQuery(field, x, z) : 0.0f;
  return {x, height, z};
}

Vec3 TerrainPointAt(const CTerrainHeightField& field, Vec2 p) {
  return TerrainPointAt(field, p.x, p.y);
}

CKyoten* FindNearestBase(Vec2 p) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  CKyoten* nearest = nullptr;
  float nearestDistance = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    WorldPoint position;
    if (base == nullptr || !base->GetWorldPosition(position)) continue;
    const float dx = position.x - p.x;
    const float dz = position.z - p.y;
    // The squared distance is enough, because taking the root wouldn't change which base is
    // nearer.
    const float distance = dx * dx + dz * dz;
    // The null test admits the first usable base at any distance, so the initial 0 is never
    // compared.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = base;
      nearestDistance = distance;
    }
  }
  return nearest;
}
