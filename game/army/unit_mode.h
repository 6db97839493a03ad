// The unit mode: how a marching unit reacts to what it meets — it fights (0), marches on
// (1) or lays siege (2); 3 means it is not on the move. The player may force a mode through
// the posture bits; otherwise a re-evaluation countdown spaces the decisions out.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CButai;
class CMapGraphElement;
class CMapObject;

inline constexpr std::int32_t kModeFight = 0;
inline constexpr std::int32_t kModeMarch = 1;
inline constexpr std::int32_t kModeSiege = 2;
inline constexpr std::int32_t kModeIdle = 3;
// The re-evaluation countdown armed by an answer with reevaluate set.
inline constexpr std::uint8_t kModeCountdown = 8;
// The unit's engagement radius.
inline constexpr std::int32_t kEngagementRadius = 3072;

// The mode the unit should have now: a forced posture (bit 15, then 14, then 16), 3 when
// the unit is not on the move (bit 2 clear), 3 while the countdown runs (with reevaluate;
// a countdown at 0 is re-armed with 8), else DecideButaiMode.
std::int32_t GetButaiMode(CButai& unit, bool reevaluate);
// The decision rule without the forced modes and the countdown.
std::int32_t DecideButaiMode(const CButai& unit);
// Why IsButaiBlockedBy answered true.
enum class ButaiBlockReason : std::int32_t {
  None = 0,
  HostileOnTheWay = 1,
  HoldsTheTarget = 2,
  AheadOnTheRoad = 3,
};

// Whether other stops unit: a hostile unit on its way, a friend already in contact with
// the target the unit heads for, or a friend ahead of it on the same road (at the same
// point the lower id goes first). point (or null) limits the test to an other whose body
// overlaps that point's; reason (or null) receives why.
bool IsButaiBlockedBy(const CButai& unit, const CButai& other, const MapPoint* point,
                      const CMapObject* target, ButaiBlockReason* reason);
// The unit's body radius.
inline constexpr std::int32_t kBodyRadius = 1024;
// Two bodies centred at a and b overlap (IsButaiBlockedBy's test of a point against the
// other unit's position).
constexpr bool BodiesOverlap(MapPoint a, MapPoint b) {
  constexpr std::int64_t reach = std::int64_t{kBodyRadius} * 2;
  return SquaredDistance(a, b) < reach * reach;
}
// The march left: to the route's first element and on along the route; without a valid
// route, to the point of the current element.
std::int32_t GetRemainingMarchLength(const CButai& unit);

// The squared distance between point and the unit's position is below (radius +
// unitRadius) squared, in 64 bits.
bool ButaiCirclesOverlap(const MapPoint& point, std::int32_t radius, const CButai& unit,
                         std::int32_t unitRadius);

// Sends an active unit toward the element's point (with the element's vertex: the element
// itself, else the first vertex its chain reaches); nothing for an inactive unit or no
// element.
void MoveButaiToElement(CButai* unit, CMapGraphElement* element);
