// The two straight-line yardsticks of the AI's distance tests, prepared once at game start:
// how far an army of class 4 marches in one day, and the length of the longest road link of
// the map graph, each kept with its square. Also the map point of an entity reference as
// those tests read it.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CEntityRef;

// Army class the evaluations march with (the fastest road level, no modifiers).
inline constexpr std::int32_t kEvaluationArmyClass = 4;

struct MarchDistances {
  std::int32_t dayMarch = 0;
  std::int64_t dayMarchSquared = 0;
  std::int32_t longestLinkSpan = 0;
  std::int64_t longestLinkSpanSquared = 0;
};

// The values in use (all 0 before InitMarchDistances and after a reset).
const MarchDistances& GetMarchDistances();
inline std::int32_t DayMarchDistance() { return GetMarchDistances().dayMarch; }
inline std::int32_t LongestLinkSpan() { return GetMarchDistances().longestLinkSpan; }

// DayMarchDistance: twelve 2-hour steps of a class-4 army without modifiers; LongestLinkSpan:
// the longest road between two adjacent vertices of the map graph (0 while it is unbuilt).
void InitMarchDistances();
// Stores given values (their squares with them); for a game start that knows them already.
void SetMarchDistances(std::int32_t dayMarch, std::int32_t longestLinkSpan);
// Back to 0, for a new world and between tests.
void ResetMarchDistances();

// The point of a base (kind 3), a usable army unit (kind 4) or a map-graph element (kind 17);
// false, leaving point unchanged, for any other kind or an unusable unit.
bool GetEntityMapPoint(const CEntityRef& reference, MapPoint& point);
