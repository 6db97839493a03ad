// Clan alert analysis: which of a clan's bases enemy armies threaten, how strongly and by
// whom. A unit's threat level (0..5) comes from the nearest bases of the clan among the
// objects within three road steps that its movement code keeps; units that count add
// their soldiers, split evenly over those nearest bases. The think queue caches one clan's
// tables per game hour; the lookups answer the clan's own bases from the tables and work
// out other clans' bases on the spot.
#pragma once

#include "game/army/ai_think_queue.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

using BaseValueMap = GameMap<CKyoten*, std::int32_t>;
using UnitValueMap = GameMap<CButai*, std::int32_t>;
using ThreatUnitLists = std::vector<GameList<CButai*>>;
using ThreatUnitsByBase = GameMap<CKyoten*, GameList<CButai*>*>;

// The unit's threat level toward the clan (toward the viewpoint's owner when the viewpoint
// is an active map object, which must then be among the unit's nearby objects); nearest
// receives the clan's bases nearest to the unit (cleared first).
std::int32_t UnitThreatLevel(const CMapObject* viewpoint, const CSeiryoku* clan, const CButai* unit,
                             std::vector<CKyoten*>& nearest);
// The summed soldier shares of the units that threaten the base; the alert level (0 when
// the alert does not hold), the counted units and their levels when asked for.
std::int32_t BaseAlert(CKyoten* base, std::int32_t* level, GameList<CButai*>* units,
                       UnitValueMap* unitLevels);
// Fills the given tables for the clan (each cleared first). threatUnitsByBase needs
// threatUnitLists, one list per base of the clan; an invalid clan leaves every table empty.
void ClanAlert(const CSeiryoku* clan, BaseValueMap* threatSoldiers, BaseValueMap* alertLevel,
               ThreatUnitLists* threatUnitLists, ThreatUnitsByBase* threatUnitsByBase,
               UnitValueMap* unitLevel);
// The think queue's analysis of the clan filled by ClanAlert.
void BuildClanAlertAnalysis(CSeiryoku& clan, AiClanAnalysis& analysis);

// Lookups: an own base of the clan from the table, another clan's base by BaseAlert.
std::int32_t BaseAlertForClan(const CSeiryoku* clan, CKyoten* base, const BaseValueMap& alertLevel);
std::int32_t BaseAlertForCorps(const CGundan* corps, CKyoten* base, const BaseValueMap& alertLevel);
std::int32_t ThreatSoldiersAt(const CSeiryoku* clan, CKyoten* base,
                              const BaseValueMap& threatSoldiers);
std::int32_t ThreatSoldiersAt(const CGundan* corps, CKyoten* base,
                              const BaseValueMap& threatSoldiers);
// For an own base the unit's level toward the clan's nearest bases, not toward the base.
std::int32_t UnitThreatLevelAt(const CSeiryoku* clan, CKyoten* base, CButai* unit,
                               const UnitValueMap& unitLevel);
std::int32_t UnitThreatLevelAt(const CGundan* corps, CKyoten* base, CButai* unit,
                               const UnitValueMap& unitLevel);
// out becomes the units threatening the base; an own base without an entry leaves out as
// it is.
void ThreatUnitsAt(const CSeiryoku* clan, CKyoten* base, const ThreatUnitsByBase& threatUnitsOf,
                   GameList<CButai*>& out);
void ThreatUnitsAt(const CGundan* corps, CKyoten* base, const ThreatUnitsByBase& threatUnitsOf,
                   GameList<CButai*>& out);
// The fewest days by road in which one of the most threatening units reaches the base,
// at most "ALGO_H07_MAX_DISTANCE_DAY"; -1 when no unit threatens it.
std::int32_t EarliestThreatArrival(const CGundan* corps, CKyoten* base,
                                   const ThreatUnitsByBase& threatUnitsOf,
                                   const UnitValueMap& unitLevel);
