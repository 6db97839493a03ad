// Small numeric estimates of the AI over bases, corps and clans: the soldiers to take out
// of a stock, how developed a base is, whether a corps can pay for work, whether a base is
// under alert, a clan's innovation room and whether an engaged army is outnumbered. All
// are pure computations; divisions truncate toward zero.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CButai;
class CGundan;
class CKaisen;
class CKyoten;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;
struct AiClanAnalysis;

// The soldiers to take out of a stock of `troops` by a requested level 0..4 or, with the
// level -1, by a demand; the level used (0..4) goes to `level`. At most 60,000.
std::int32_t CalcSortieTroops(std::int32_t troops, std::int32_t* level, std::int32_t requested,
                              std::int32_t demand);
// 1..5: how far the base's crafts and agriculture are toward their maxima.
std::int32_t GetDevelopmentStage(const CKyoten* base);
// Every development value at its maximum, no district can take a new building and no
// facility can be upgraded.
bool IsBaseFullyDeveloped(const CKyoten* base);
// The soldiers (current) or maximum soldiers of the corps' bases in its sortie provinces.
std::int32_t SumCorpsKeySoldiers(const CGundan* corps, bool current);
// The base's alert level is not 0; the level and the threatening units when asked.
bool IsBaseUnderAlert(const CKyoten* base, std::int32_t* level, std::vector<CButai*>* units);
// The corps can pay the development of its less developed bases, keeping the reserves.
bool CanAffordDevelopment(const CGundan* corps, std::int32_t goldReserve,
                          std::int32_t workerReserve, bool keep);
// The corps has the gold now and also counting its monthly income.
bool CanCorpsAfford(const CGundan* corps, std::int32_t gold);
// The same with the monthly income (SumBaseValueEx) already known, for a caller that asks
// of several sums while nothing changes.
bool CanCorpsAffordWithIncome(const CGundan* corps, std::int32_t gold, std::int64_t income);
// The first values of the officer's traits 18, 19 and 20 that he has.
std::int32_t SumOfficerTraitBonus(const CBushou* officer);
// How far the clan's innovation, with the constructions under way, is below its lower
// bound, or above its upper bound.
std::int32_t InnovationShortfall(const CSeiryoku* clan);
std::int32_t InnovationExcess(const CSeiryoku* clan);
// The unit's side of the engagement has fewer soldiers than the other side's share; the
// two sides go to the lists when given. Without an engagement, the unit's fight in the field
// is weighed.
bool IsSideOutnumbered(const CButai* unit, GameList<CMapObject*>* ownSide,
                       GameList<CMapObject*>* otherSide, const CKaisen* engagement = nullptr);
// The soldiers the clan still needs at the interception point P next to base X to stop
// the hostile objects standing there, less what its intercepting units already bring;
// true with the amount in `soldiers` when more are needed.
bool CalcInterceptionDemand(const CGundan* corps, const CMapGraphElement* point,
                            const CKyoten* base, const CSeiryoku* clan,
                            const AiClanAnalysis* alerts, std::int32_t* soldiers);
// A unit threatening the base stands at the point or on its main road toward the base.
bool AreThreatsOnLink(const CGundan* corps, const CKyoten* base, const CMapGraphElement* point,
                      const AiClanAnalysis* alerts);
