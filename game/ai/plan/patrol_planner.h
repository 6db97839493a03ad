// The patrol step of a corps' strategy turn, also run by the patrol command's entrust action.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <map>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// patrolled, when given, is emptied and receives the target base of every patrol issued, in
// order; the strategy turn passes none.
void AiPlanJunsatsu(CGundan* corps, GameList<CKyoten*>* patrolled);

// Whether the corps can patrol now: a valid clan, not the player's lord corps once it has
// entrusted its patrols this month, the patrol cost affordable, a member base the clan may
// patrol, something left to find at one of the clan's candidate bases, and a free officer.
// Fills (after emptying) the corps' patrol bases, the clan's candidate bases and the
// officer pool.
bool PrepareJunsatsu(CGundan* corps, GameList<CKyoten*>& patrolBases,
                     GameList<CKyoten*>& candidates, GameList<CBushou*>& pool);
// Issues the patrols, most urgent base first, at most ALGO_H07_JUNSATSU_ACTION_MAX; a patrol
// by an officer of CHOUSA_H07_CHIRYAKU_HI (_MID) intelligence also covers the other patrol
// bases within CHOUSA_H07_NODE_HI (_MID) road nodes. The candidate list is not used.
void PlanJunsatsuOrders(CGundan* corps, GameList<CKyoten*>& patrolBases,
                        const GameList<CKyoten*>& candidates, GameList<CBushou*>& pool,
                        GameList<CKyoten*>* patrolled);

// Front-line bases first, then bases with an enemy present, branch castles, lower id.
bool JunsatsuKyotenLess(const CKyoten* a, const CKyoten* b);

// What the officer ordering of one patrol knows: the clan, the target, whether another
// patrol base lies within the middle and the high reach, and the free officers at each
// officer's place.
struct JunsatsuBushouOrder {
  const CSeiryoku* clan = nullptr;
  const CKyoten* target = nullptr;
  bool nearMid = false;
  bool nearHigh = false;
  const std::map<const CMapObject*, std::int32_t>* freeOfficers = nullptr;
};
// Officers sharp enough for the reach the neighbourhood asks for first, then fewer travel
// months, officers of well-staffed places, the less intelligent, the lower id.
bool JunsatsuBushouLess(const CBushou* a, const CBushou* b, const JunsatsuBushouOrder& order);

// The patrol and scouting planners choose alike. The officer for a target: the pool sorted
// by JunsatsuBushouLess for the target's neighbourhood among the other targets (within the
// CHOUSA_H07_NODE_HI and _MID reaches) and the free officers (mode as CountObjectsAt) at
// each officer's place; returns its first officer (null for an empty pool).
CBushou* ChooseSurveyOfficer(const CSeiryoku* clan, CKyoten* target,
                             const GameList<CKyoten*>& targets, GameList<CBushou*>& pool,
                             std::int32_t mode);
// After the officer is sent to the target, the other targets his intelligence covers
// (CHOUSA_H07_CHIRYAKU_HI: the high reach, _MID: the middle one) leave the list.
void DropCoveredSurveyTargets(GameList<CKyoten*>& targets, const CKyoten* target,
                              const CBushou* officer);
