// Force estimates of the AI: how strongly a clan plays (its grade and level), how many
// soldiers a base can send, how strong a base is with the help that can reach it, what
// the units bound for a base bring, how much attacking power a corps brings against a
// base, whether enough is already on the way, and how many days a march may take. All are pure
// queries; arithmetic is integer and truncates toward zero, soldier amounts are rounded down to
// hundreds.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// The largest of the lord's grade, 3 for the player's clan and 3 when at most two clans
// live; 0 for no clan.
std::int32_t GetClanAiGrade(const CSeiryoku* clan);
// Game setting 13 (with the flag) or the level setting, 2 for the player's clan, plus the
// clan's grade.
std::int32_t GetAiLevel(const CGundan* corps, bool useSetting13);
// 1 when the corps may attack the player before the grace date has passed.
std::int32_t IsPlayerGraceWaived(const CGundan* corps);

// Soldiers of a stock that a sortie of class 1..3 takes (class rate, at most all above
// the reserve), and all above the reserve; both rounded down to hundreds.
std::int32_t SortieTroopsByRate(std::int32_t soldiers, std::int32_t sortieClass);
std::int32_t SortieTroopsAboveReserve(std::int32_t soldiers);

// The soldiers the base can send out, up to the largest class (on the front line) and
// what its corps' food covers; 0 below the minimums. The destination plays no part.
std::int32_t CalcKyotenSortieTroops(const CKyoten* base, const CMapObject* destination,
                                    std::int32_t largestClass);
// The base's soldiers (with its own units that can come back in time), capped at its
// maximum, plus the friendly units near it that threaten no one but could help.
std::int32_t CalcKyotenStrength(const CKyoten* base, bool checkArrival, bool includeOwnUnits);
// The soldiers of the units bound for the base (the units whose goal is the base), of
// every clan; the units go to out, in the base's list order, when given.
std::int32_t CollectUnitsAimingAt(const CKyoten* base, GameList<CButai*>* out);
// The base's strength with the reinforcements of its clan, never below its main
// building's durability; the reinforcing bases go to the list when given.
std::int32_t CalcDefencePower(const CKyoten* base, bool skipReinforcement,
                              GameList<CKyoten*>* reinforcingBases);
// What the corps, its allies and the listed sortie bases bring against the base.
std::int32_t CalcAttackPower(const CGundan* corps, const CKyoten* target,
                             const GameList<CKyoten*>& sortieBases);
// 1 when the clan's attacking units heading for the base already suffice: what the clan and
// its allies bring near the base, weighed once one of its free units is bound for it.
std::int32_t IsAttackAlreadyCommitted(const CGundan* corps, const CKyoten* target,
                                      bool skipReinforcement, const std::int32_t* knownDefence);
// Whether the capture sorties may stop sending: the soldiers of the clan's free units bound
// for the base, wherever they are, against its defence (the known one when given).
bool IsSortieForceSufficient(const CGundan* corps, const CKyoten* target,
                             const std::int32_t* knownDefence);
// The most days a march of the corps from the base to the destination may take.
std::int32_t SortieDayBudget(const CGundan* corps, const CMapObject* destination,
                             const CKyoten* base);

// The route-search cost limit of a march of that distance for an army of class 4.
std::int32_t MarchCostClass4(std::int64_t distance);
