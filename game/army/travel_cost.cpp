// Travel costs of army units along roads and routes.
#include "game/army/travel_cost.h"

#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <algorithm>
#include <limits>

namespace {

// The province flag that marks snow on its roads.
constexpr std::int32_t kKuniSnowFlag = 2;

// Fills four blocks of five levels: dry land at 0, snow at 5, sea at 10, snow and sea at 15.
// SpeedOf computes its index from the same layout, so the two must change together.
RoadSpeedTable ComputeRoadSpeedTable() {
  const std::int64_t level[3] = {GetParam(ParamId::KAIDOU_LEVEL0_PARAM),
                                 GetParam(ParamId::KAIDOU_LEVEL1_PARAM),
                                 GetParam(ParamId::KAIDOU_LEVEL2_PARAM)};
  const std::int64_t snow = GetParam(ParamId::KAIDOU_SEKISETSU_PARAM);
  const std::int64_t sea = GetParam(ParamId::KAIDOU_SEA_PARAM);
  RoadSpeedTable table{};
  for (std::int32_t i = 0; i < 5; ++i) {
    // Only three level parameters exist; levels 3 and 4 reuse that of level 2.
    const std::int64_t base = level[std::min(i, 2)];
    // Snow and sea are percentages, each truncated in turn. With base 33 and both at 150, snowy is
    // 49 and the combined entry 73, where a single division at the end would give 74.
    const std::int64_t snowy = snow * base / 100;
    const auto store = [&](std::int32_t index, std::int64_t value) {
      // A parameter of 0 would make a road free; it counts as 1.
      table[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(value, 1, std::numeric_limits<std::int32_t>::max()));
    };
    store(i, base);
    store(5 + i, snowy);
    store(10 + i, sea * base / 100);
    store(15 + i, snowy * sea / 100);
  }
  return table;
}

// The parameters are read once, on first use. Later parameter changes take effect only through
// RebuildRoadSpeedTable.
RoadSpeedTable& SpeedTable() {
  static RoadSpeedTable table = ComputeRoadSpeedTable();
  return table;
}

// Crowding factor: 75 for an empty road, one point more per full capacity of strength, at most
// 125. With a capacity of 100, strength 1250 gives 12 + 75 = 87. The level indexes the array
// unchecked, so callers clamp it first.
std::int32_t RoadFactor(std::int32_t level, std::int32_t strength) {
  const std::int32_t capacity = kRoadCapacity[static_cast<std::size_t>(level)];
  return std::min(strength / capacity, 50) + 75;
}

std::int32_t ClampLevel(std::int32_t level) { return std::clamp(level, 0, 4); }

// Level 1 with snow and sea reads entry 10 + 5 + 1 = 16. The level must already be within 0..4, or
// the index slips into a neighbouring block.
std::int32_t SpeedOf(std::int32_t level, std::int32_t snow, std::int32_t sea) {
  const std::int32_t index = (sea != 0 ? 10 : 0) + (snow != 0 ? 5 : 0) + level;
  return SpeedTable()[static_cast<std::size_t>(index)];
}

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool IsSnowKuni(const CKuni* kuni) { return kuni != nullptr && kuni->GetFlag(kKuniSnowFlag); }

namespace {

// One snowy province at either end is enough to make the whole road snowy; a missing end counts as
// dry.
bool RoadHasSnow(const CKaidou* road) {
  for (const CMapNode* end : road->ends) {
    if (IsSnowKuni(end != nullptr ? end->GetKuni() : nullptr)) return true;
  }
  return false;
}

}  // namespace

void GetRoadKind(const CKaidou* road, std::int32_t& level, std::int32_t& snow, std::int32_t& sea) {
  sea = road->TouchesKind3or4Vertex() ? 1 : 0;
  snow = RoadHasSnow(road) ? 1 : 0;
  level = ClampLevel(road->GetGrade());
}

namespace {

// The road's level, snow and sea index parts for the given switches.
void RoadKind(const CKaidou* road, bool useLevel, bool useSnow, bool ignoreSea, std::int32_t& level,
              std::int32_t& snow, std::int32_t& sea) {
  GetRoadKind(road, level, snow, sea);
  if (ignoreSea) sea = 0;
  if (!useSnow) snow = 0;
  // With level ignored, poor roads are raised to level 2, while better ones keep their level and
  // thus their own capacity.
  if (!useLevel && level < 2) level = 2;
}

}  // namespace

const RoadSpeedTable& GetRoadSpeedTable() { return SpeedTable(); }

void RebuildRoadSpeedTable() {
  // Assigned in place, so references handed out by GetRoadSpeedTable see the new values.
  SpeedTable() = ComputeRoadSpeedTable();
  // The route search's kept answers were costed with the old table.
  CRouteSearch::GetInstance().ForgetKeptAnswers();
}

std::int64_t RoadCostRate(std::int32_t level, std::int32_t snow, std::int32_t sea,
                          std::int32_t strength) {
  // Clamped before both lookups, as neither checks its index.
  level = ClampLevel(level);
  return std::int64_t{RoadFactor(level, strength)} * SpeedOf(level, snow, sea);
}

std::int64_t RoadStrengthClass(std::int32_t strength) {
  // A negative strength (no unit has one) keeps a class of its own, below every other.
  if (strength < 0) return strength;
  std::int64_t key = 0;
  // Packs the factor of each level into its own byte; 125 at most, a factor never spills into the
  // next. Two non-negative strengths with equal keys therefore have the same cost rate on every
  // kind of road.
  for (std::size_t level = 0; level < kRoadCapacity.size(); ++level)
    key = key << 8 | RoadFactor(static_cast<std::int32_t>(level), strength);
  return key;
}

std::int32_t RoadMoveCostByKind(std::int32_t length, std::int32_t level, std::int32_t snow,
                                std::int32_t sea, std::int32_t strength, std::int32_t bonus) {
  return RoadCostAtRate(RoadCostRate(level, snow, sea, strength), length, bonus);
}

std::int32_t RoadMoveCost(std::int32_t length, const CKaidou* road, std::int32_t strength,
                          std::int32_t bonus, bool useLevel, bool useSnow, bool ignoreSea) {
  // Without a road, one unit of length costs one, and strength and bonus play no part.
  // RoadReachLength mirrors this.
  if (road == nullptr) return length;
  std::int32_t level = 0, snow = 0, sea = 0;
  RoadKind(road, useLevel, useSnow, ignoreSea, level, snow, sea);
  return RoadMoveCostByKind(length, level, snow, sea, strength, bonus);
}

// Inverse of the move cost: the length that a given cost buys. With factor 75 and speed 100 the
// divisor is 7500, so cost 3000 gives 4000, and a bonus of 20 stretches that to 4000 * 100 / 80 =
// 5000. Divisions truncate, so the length rounds down.
std::int32_t RoadReachLengthByKind(std::int32_t cost, std::int32_t level, std::int32_t snow,
                                   std::int32_t sea, std::int32_t strength, std::int32_t bonus) {
  level = ClampLevel(level);
  const std::int64_t divisor =
      static_cast<std::int64_t>(RoadFactor(level, strength)) * SpeedOf(level, snow, sea);
  // Kept at 1 or more, so a bonus of 100 or above cannot cause a division by zero or a negative
  // length.
  const std::int64_t share = std::max<std::int64_t>(100 - bonus, 1);
  return ClampToInt32(static_cast<std::int64_t>(cost) * 10000 / divisor * 100 / share);
}

std::int32_t RoadReachLength(std::int32_t cost, const CKaidou* road, std::int32_t strength,
                             std::int32_t bonus, bool useLevel, bool useSnow, bool ignoreSea) {
  if (road == nullptr) return cost;
  std::int32_t level = 0, snow = 0, sea = 0;
  RoadKind(road, useLevel, useSnow, ignoreSea, level, snow, sea);
  return RoadReachLengthByKind(cost, level, snow, sea, strength, bonus);
}

std::int32_t DaysToCost(std::int32_t days) {
  // Converts one step's cost to a length and back on a dry level 4 road at strength 0, so that the
  // step carries the same rounding as a real move cost rather than being kCostPerStep itself.
  const std::int32_t length = RoadReachLengthByKind(kCostPerStep, 4, 0, 0, 0, 0);
  const std::int32_t step = RoadMoveCostByKind(length, 4, 0, 0, 0, 0);
  return step * DaysToSteps(days);
}

std::int32_t GetDailyMarchLength() {
  return RoadReachLengthByKind(kCostPerStep, 4, 0, 0, 0, 0) * 24 / 2;
}

std::int32_t RouteTravelCost(const CRoute* route, const CButai* unit) {
  // A null route means the unit's own; with neither there is nothing to cost.
  if (route == nullptr) {
    if (unit == nullptr) return 0;
    route = &unit->GetRoute();
  }
  // These defaults stay for an inactive unit, which is costed as an empty one without bonus or
  // indifference.
  std::int32_t strength = 0, bonus = 0;
  bool roadIndifferent = false, seaIndifferent = false;
  if (IsActiveMapObject(unit)) {
    strength = unit->GetSoldiers();
    bonus = unit->GetMarchModifier();
    roadIndifferent = unit->HasFlags(CButai::kFlagRoadIndifferent);
    seaIndifferent = unit->HasFlags(CButai::kFlagSeaIndifferent);
  }
  CRoute copy(route->GetPool());
  // Zero is also returned when the copy gets no id, so a result of 0 does not prove that the route
  // is free.
  if (!copy.EnsureId()) return 0;
  copy.CopyFrom(*route);
  // Expansion works on the copy, leaving the caller's route as it was.
  ExpandRoute(copy, copy.First(), copy.Last());
  const std::vector<CMapGraphElement*> elements = copy.Elements();
  std::int64_t total = 0;
  const CKaidou* road = nullptr;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const CMapGraphElement* a = elements[i - 1];
    const CMapGraphElement* b = elements[i];
    if (a == b || a == nullptr || b == nullptr) continue;
    std::int32_t length = 0;
    if (a->IsVertex() && b->IsVertex()) {
      const auto* va = static_cast<const CMapGraphVertex*>(a);
      const std::int32_t slot =
          CMapGraph::IndexOfAdjacentVertex(va, static_cast<const CMapGraphVertex*>(b));
      // Between two vertices the road's stored path length counts, not the straight line; vertices
      // that are not adjacent add a length of 0.
      length = slot >= 0 ? va->GetPathLength(slot) : 0;
      road = a->GetKaidou(b);
    } else {
      // The road is looked up when leaving a vertex and carried along the elements between, until
      // the next vertex.
      if (a->IsVertex() || road == nullptr) road = a->GetKaidou(b);
      length =
          static_cast<std::int32_t>(MapVectorLength(std::int64_t{b->mapPoint.x} - a->mapPoint.x,
                                                    std::int64_t{b->mapPoint.y} - a->mapPoint.y));
    }
    // A road-indifferent unit ignores both snow and levels below 2; sea is switched off
    // separately.
    total += RoadMoveCost(length, road, strength, bonus, !roadIndifferent, !roadIndifferent,
                          seaIndifferent);
  }
  // Summed in 64 bits and limited only here, so a long route saturates instead of overflowing.
  return ClampToInt32(total);
}
