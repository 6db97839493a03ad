// The AI's hold on army units: the mission and goal a unit gets when it comes under AI
// control, the roads its route must keep away from (those into hostile bases along the
// way), the roads at a base that an interception should hold, and the release of units
// to the player's direct control.
#pragma once

#include "game/ai/analysis/clan_alert.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CButai;
class CEntityRef;
class CGundan;
class CKyoten;
class CMapGraphElement;
class CMapObject;

// Mission kinds the goal assignment writes.
enum class AiMission : std::uint8_t {
  Attack = 0,         // a hostile map object
  HoldHome = 1,       // its home base, where it stands
  DefendOwn = 2,      // an own or ward base
  Reinforce = 4,      // an own base while marching into it
  RaidBuilding = 5,   // an element with a hostile building
  GuardBuilding = 6,  // an element with an own building
  GuardApproach = 7,  // an element next to own territory while the home base is alerted
  None = 9,
};

// Bits of a unit's AI flag word.
inline constexpr std::uint16_t kAiFlagPlaceOwned = 0x1;
inline constexpr std::uint16_t kAiFlagGuardsBuilding = 0x2;
inline constexpr std::uint16_t kAiFlagCleared = 0x4;
inline constexpr std::uint16_t kAiFlagGoalsAssigned = 0x8;

// Appends to out (as kind-17 references) the roads leading into bases hostile to the
// corps' clan along the route from from to goal, except around the goal itself, around a
// hostile base the start stands at and the start's own element; out's size. routeDays, when
// given, receives the whole days of that route, which keeps off nothing (-1: no route). With
// a cost limit of 0 or more, a route dearer than it counts as none (no blockers, -1 days):
// the search then gives up at the limit.
std::int32_t CollectRouteBlockers(GameList<CEntityRef>& out, const CGundan* corps,
                                  const CEntityRef& from, const CEntityRef& goal,
                                  std::int32_t* routeDays = nullptr, std::int32_t costLimit = -1);
// out becomes the roads at the base's vertex along which a threatening unit can reach the
// base within "ALGO_H07_ZENSENGEIGEKI_ENEMY_RANGE_NODE" − 2 road nodes without passing the
// own points around it.
void CollectInterceptionLinks(const CGundan* corps, CKyoten* base,
                              std::vector<CMapGraphElement*>& out,
                              const ThreatUnitsByBase& threatUnitsOf);
// Gives each unit its mission and goal, AI flags and route blockers; units without a valid
// corps and clan or whose home base is inactive are left untouched.
void AssignAiUnitGoals(const std::vector<CButai*>& units);
// Hands the units back: no mission, no goal, the low four AI flags and the blockers cleared.
void ReleaseUnitsFromAi(const std::vector<CButai*>& units);
// The unit's goal becomes a reference to the map object.
void SetUnitGoalObject(CButai* unit, CMapObject* object);
