// The targets and figures of the scouting and patrol commands: which bases a clan may
// scout or patrol, the idle officers a corps can send, and how many days the trip of an
// officer to a target takes. The scouting and patrol orders, their panels and the AI
// planners share them.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKuni;
class CKyoten;
class CMeirei;
class CMapObject;
class CSeiryoku;

inline constexpr std::int32_t kTeisatsuOrderKind = 3;
inline constexpr std::int32_t kJunsatsuOrderKind = 4;
// Base flag-word bits: scouted by the clan's scouting, walked by its patrol.
inline constexpr std::int32_t kKyotenScoutedBit = 8;
inline constexpr std::int32_t kKyotenPatrolledBit = 9;

// The clan has a running order of the kind whose first target is the base.
bool HasMeireiOnKyoten(const CSeiryoku* clan, std::int32_t kind, const CKyoten* base);
// The clan's first running order of the kind in registry order; null when none.
CMeirei* FindClanMeirei(const CSeiryoku* clan, std::int32_t kind);
// The bases, in world-list order, the clan may scout (scouting set: foreign, not yet
// scouted) or patrol (own, not yet patrolled), none of them already the first target of a
// running order of that kind of the clan; each appended to list when given. The count.
std::int32_t ListMissionTargets(const CSeiryoku* clan, bool scouting, GameList<CKyoten*>* list);
// The idle officers (CollectObjectsAt with the mode) at the corps' member bases that can
// take any command now, their command counters not counted.
std::int32_t CountIdleBushouOfGundan(const CGundan* corps, GameList<CBushou*>* list,
                                     std::int32_t mode);
// The same over the corps' bases in the object's province, then in each neighbour
// province; 0 without a valid corps or an object.
std::int32_t CountIdleBushouNear(const CGundan* corps, const CMapObject* object,
                                 GameList<CBushou*>* list, std::int32_t mode);
// The same around a province (the province of a map point that is no map object).
std::int32_t CountIdleBushouAround(const CGundan* corps, const CKuni* province,
                                   GameList<CBushou*>* list, std::int32_t mode);
// The trip days between provinces: 30 for the same or a neighbour province, 60 within one
// of the target province's groups, 90 for a province of an adjacent region, else 120.
std::int32_t ClassifyTripDays(const CKuni* target, const CKuni* from);
// The days of a scouting or patrol trip of the officer to the object (the clan is not
// used); 0 without a target.
std::int32_t GetChousaDays(const CSeiryoku* clan, const CMapObject* target, const CBushou* officer);
