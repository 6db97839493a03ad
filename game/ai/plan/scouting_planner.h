// The scouting step of a corps' strategy turn, also run by the scouting panel's planning
// button: which bases of other clans near the clan's front line are scouted, and by whom.
// One officer a target, the targets of hostile clans and near provinces first; a sharp
// officer's scouting also stands for the targets within his reach.
#pragma once

#include "game/ai/plan/scouting_route_cache.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKuni;
class CKyoten;
class CSeiryoku;

// sent, when given, is emptied and receives the target of every scouting issued, in order;
// the strategy turn passes none. Nothing for a null or clanless corps.
void AiPlanTeisatsu(CGundan* corps, GameList<CKyoten*>* sent);

// Fills (after emptying) the targets, in province-list then base-list order, and the free
// officers; true when there are both. distances receives the provinces within reach.
bool CollectTeisatsuCandidates(CGundan* corps, GameList<CKyoten*>& targets,
                               GameList<CBushou*>& officers, TeisatsuDistanceMap& distances);
// Issues the scoutings through the planners' executors, at most ALGO_H07_TEISATSU_ACTION_MAX,
// while the corps affords H07_TEISATSU_COST.
void ExecAiTeisatsu(CGundan* corps, GameList<CKyoten*>& targets, GameList<CBushou*>& officers,
                    const TeisatsuDistanceMap& distances, GameList<CKyoten*>* sent);

// The provinces within ALGO_H07_TEISATSU_KEIYU_KUNI_NUM provinces of a front province, with
// their distances. The province route searches are kept per clan in the game state's route
// cache for the command phase (the current date) while the front provinces stay the same;
// useCache false searches afresh.
TeisatsuDistanceMap TeisatsuProvinceDistances(const CSeiryoku* clan,
                                              const GameList<const CKuni*>& fronts, bool useCache);
// Drops every kept province route search of the game state (benchmarks, tests); a new game
// or a loaded state starts with none.
void ClearTeisatsuRouteCache();

// Targets of clans hostile now, then hostile by the lenient test, the nearer province, main
// castles, the lower id.
bool TeisatsuKyotenLess(const CKyoten* a, const CKyoten* b, const CSeiryoku* clan,
                        const TeisatsuDistanceMap& distances);
