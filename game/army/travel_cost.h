// Travel costs of army units: how much march time a stretch of road costs a unit, and the
// inverse. 64 cost units are one 2-hour game step and 768 one game day.
//
// The speed table comes from the road parameters (levels 0, 1 and 2, snow and sea
// percentages); index = sea × 10 + snow × 5 + level. The factor of a unit's strength
// against the road's capacity runs from 75 to 125.
#pragma once

#include <array>
#include <cstdint>

class CButai;
class CKaidou;
class CKuni;
class CRoute;

inline constexpr std::int32_t kCostPerStep = 64;
inline constexpr std::int32_t kCostPerDay = 768;

using RoadSpeedTable = std::array<std::int32_t, 20>;

// The table in use.
const RoadSpeedTable& GetRoadSpeedTable();
// Recomputes the table from the parameters KAIDOU_LEVEL0/1/2_PARAM, KAIDOU_SEKISETSU_PARAM
// and KAIDOU_SEA_PARAM. An entry that comes out 0 is stored as 1, so that no road is free
// to travel and the inverse never divides by zero.
void RebuildRoadSpeedTable();

// Road capacity of each level 0..4.
inline constexpr std::array<std::int32_t, 5> kRoadCapacity = {200, 200, 200, 1000, 2147483647};

// The cost of length map units along a road of the given properties for a unit of the
// given strength and march bonus (percent). Computed in 64 bits with the truncating steps
// ((factor × speed × length) / 10000 × (100 − bonus)) / 100, held within 0..INT32_MAX.
std::int32_t RoadMoveCostByKind(std::int32_t length, std::int32_t level, std::int32_t snow,
                                std::int32_t sea, std::int32_t strength, std::int32_t bonus);
// RoadMoveCostByKind in two halves, for callers that cost many lengths on one road: the
// rate of a road kind (level clamped to 0..4) for a unit's strength, factor × speed, and
// the cost of a length at that rate, with the same truncations.
std::int64_t RoadCostRate(std::int32_t level, std::int32_t snow, std::int32_t sea,
                          std::int32_t strength);
// A number two strengths share exactly when RoadCostRate gives them the same rate on roads
// of every level (its strength factor saturates and steps by the levels' capacities).
std::int64_t RoadStrengthClass(std::int32_t strength);
inline std::int32_t RoadCostAtRate(std::int64_t rate, std::int32_t length, std::int32_t bonus) {
  const std::int64_t product = rate * length / 10000;
  const std::int64_t cost = bonus == 0 ? product : product * (100 - bonus) / 100;
  return cost <= 0 ? 0 : cost >= 2147483647 ? 2147483647 : static_cast<std::int32_t>(cost);
}
// The same along a road (null: the length itself). Levels below 2 count as 2 unless
// useLevel; snow counts only with useSnow; ignoreSea drops the sea slowdown.
std::int32_t RoadMoveCost(std::int32_t length, const CKaidou* road, std::int32_t strength,
                          std::int32_t bonus, bool useLevel, bool useSnow, bool ignoreSea);
// The road's own properties: level 0..4, snow (either end's province has snow) and sea
// (either end's vertex is of kind 3 or 4), each 0 or 1.
void GetRoadKind(const CKaidou* road, std::int32_t& level, std::int32_t& snow, std::int32_t& sea);
// The province has snow on its roads (null: no).
bool IsSnowKuni(const CKuni* kuni);
// The inverse: the length that cost buys.
std::int32_t RoadReachLengthByKind(std::int32_t cost, std::int32_t level, std::int32_t snow,
                                   std::int32_t sea, std::int32_t strength, std::int32_t bonus);
std::int32_t RoadReachLength(std::int32_t cost, const CKaidou* road, std::int32_t strength,
                             std::int32_t bonus, bool useLevel, bool useSnow, bool ignoreSea);

// The cost of travelling the whole route (the unit's own route when route is null) for the
// unit: the route is expanded to link level in a copy and costed pair by pair.
std::int32_t RouteTravelCost(const CRoute* route, const CButai* unit);
inline std::int32_t RouteTravelSteps(const CRoute* route, const CButai* unit) {
  return RouteTravelCost(route, unit) / kCostPerStep;
}
inline std::int32_t CostToDays(std::int32_t cost) { return cost / kCostPerDay; }
inline std::int32_t DaysToSteps(std::int32_t days) { return days * 24 / 2; }
// The cost of a number of days on the best road: one step's cost (as a level-4 road
// carries 64 units) times the days' steps.
std::int32_t DaysToCost(std::int32_t days);
// The length one day's march covers on the best road.
std::int32_t GetDailyMarchLength();
