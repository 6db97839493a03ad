// Lists that describe a corps' or a clan's surroundings for the AI: the army units of a
// corps, the bases its policy aims at, the provinces it fights in or may sortie into, the
// bases it may attack, the clans around a clan and the clans whose reinforcement requests
// a clan serves badly. Lists are the caller's; additions marked unique skip an entry the
// list already holds.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CButai;
class CGundan;
class CKuni;
class CKyoten;
class CSeiryoku;

// The units that left the corps' bases, less the support units serving another corps,
// then the support units of linked corps that serve this one.
void ListCorpsUnits(const CGundan* corps, GameList<CButai*>& out);
// The active bases of the corps' policy targets; a main castle stands for every base of
// its province.
void ListPolicyTargetBases(const CGundan* corps, GameList<CKyoten*>& out);
// The provinces of the corps' front-line bases, and of its main castles with their
// neighbours; only those of the filter (in its order) when one is given.
void CollectFrontProvinces(const CGundan* corps, GameList<CKuni*>& out,
                           const GameList<CKuni*>* filter);
// Every base of the world's list that the corps may attack.
void ListAttackTargets(const CGundan* corps, const GameList<CKyoten*>* presetTargets,
                       GameList<CKyoten*>& out, bool full);
// The clans whose bases touch the clan's provinces (main castles only one province
// further), hostile ones only when asked; at most `maximum` unless it is -1.
void ListNeighbourClans(const CSeiryoku* clan, GameList<CSeiryoku*>& out, bool hostileOnly,
                        std::int32_t maximum);
// The corps' own provinces and the provinces within the sortie range of its frontier.
void CollectCorpsProvinces(GameList<CKuni*>& sortieProvinces, GameList<CKuni*>& ownProvinces,
                           const CGundan* corps);
// The corps was given an offensive instruction (2 or 4).
bool IsCorpsOnOffensive(const CGundan* corps);
// The clans with a running reinforcement request to the clan that it serves badly.
void ListNeglectedRequesters(const CSeiryoku* clan, GameList<CSeiryoku*>& out);

// A clan may treat the other as an enemy under the hostility mode (0 now, 1 soon).
bool IsClanHostileInMode(const CSeiryoku* a, const CSeiryoku* b, std::int32_t mode);
