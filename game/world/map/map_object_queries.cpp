// Engagement queries and unit clusters of map objects.
#include "game/world/map/map_object_queries.h"

#include "game/army/butai.h"
#include "game/core/int_vec.h"
#include "game/world/map/map_object.h"
#include "game/world/map_contract.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Squared distance below which two lead units stand in one cluster (closer than 960).
constexpr std::int64_t kClusterReachSquared = 921599;
constexpr std::int32_t kClusterKeyDistanceMax = 32767;
constexpr std::int32_t kClusterKeyDistanceStep = 1024;
constexpr std::int32_t kClusterHalvingLimit = 32766;

bool IsClusterCandidate(const CMapObject* object) {
  const CButai* unit = AsButai(object);
  return unit != nullptr && !unit->IsKokujinSide() &&
         (unit->GetFlags() & kButaiFlagNodeLead) != 0 && unit->GetCombatTarget() == nullptr;
}

std::int64_t ClusterSquaredDistance(MapPoint a, MapPoint b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
  const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
  return dx * dx + dy * dy;
}

std::int32_t ClusterKey(const CButai* unit) {
  const CMapObject* target = unit->GetEngageTarget();
  const std::int32_t d = IsActiveMapObject(target)
                             ? ClusterKeyDistance(unit->GetPosition(), target->GetPosition())
                             : kClusterKeyDistanceMax;
  return unit->GetIndex() + kClusterKeyDistanceStep * d;
}

}  // namespace

bool IsInKaisen(const CMapObject* object) {
  IWorldContract* contract = GetWorldContract();
  return object != nullptr && contract != nullptr && contract->IsInKaisen(object);
}

bool FindEngagementWith(const CMapObject* object, const CMapObject* other) {
  IWorldContract* contract = GetWorldContract();
  if (object == nullptr || contract == nullptr) return false;
  if (other == nullptr) {
    if (object->IsKyoten() || IsKokujinProper(object)) return false;
    other = object->GetEngageTarget();
    if (other == nullptr) return false;
  }
  return contract->FindCommonKaisen(object, other) != nullptr;
}

std::int32_t CollectEngagementPartners(const CMapObject* object, GameList<CMapObject*>& out) {
  out.clear();
  IWorldContract* contract = GetWorldContract();
  if (object != nullptr && contract != nullptr) contract->CollectKaisenPartners(object, out);
  return static_cast<std::int32_t>(out.size());
}

std::int32_t ClusterKeyDistance(MapPoint a, MapPoint b) {
  std::int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
  std::int32_t halvings = 0;
  while (std::llabs(ax - bx) > kClusterHalvingLimit || std::llabs(ay - by) > kClusterHalvingLimit) {
    ax >>= 1;
    ay >>= 1;
    bx >>= 1;
    by >>= 1;
    ++halvings;
  }
  const std::int64_t dx = ax - bx;
  const std::int64_t dy = ay - by;
  const std::int64_t root =
      static_cast<std::int64_t>(battle_math::IntSqrt(static_cast<std::int32_t>(dx * dx + dy * dy)))
      << halvings;
  return static_cast<std::int32_t>(std::min<std::int64_t>(root, kClusterKeyDistanceMax));
}

std::int32_t CountButaiClusters(const GameList<CMapObject*>& list) {
  std::vector<const CButai*> eligible;
  for (const CMapObject* object : list)
    if (IsClusterCandidate(object)) eligible.push_back(AsButai(object));
  std::vector<const CButai*> counted;
  auto isCounted = [&](const CButai* unit) {
    return std::find(counted.begin(), counted.end(), unit) != counted.end();
  };
  std::vector<const CButai*> cluster;
  for (const CButai* s : eligible) {
    cluster.clear();
    for (const CButai* f : eligible) {
      if (f == s) continue;
      const CMapObject* gs = s->GetGroupLink();
      const CMapObject* gf = f->GetGroupLink();
      if (gf != nullptr && gs != nullptr && gf != gs) continue;
      if (ClusterSquaredDistance(s->GetPosition(), f->GetPosition()) <= kClusterReachSquared)
        cluster.push_back(f);
    }
    if (cluster.empty()) {
      if (!isCounted(s)) counted.push_back(s);
      continue;
    }
    cluster.push_back(s);
    if (std::any_of(cluster.begin(), cluster.end(), isCounted)) continue;
    const CButai* best = cluster.front();
    std::int32_t bestKey = ClusterKey(best);
    for (const CButai* m : cluster) {
      const std::int32_t key = ClusterKey(m);
      if (key < bestKey) {
        best = m;
        bestKey = key;
      }
    }
    counted.push_back(best);
  }
  return static_cast<std::int32_t>(counted.size());
}
