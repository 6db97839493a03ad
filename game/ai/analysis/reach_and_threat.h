// Reach, threat and contact tests of the AI evaluations: whether two map objects are
// hostile, how far by road a place is within a budget of days, whether a place lies within
// a number of road nodes, whether an enemy army threatens a base, whether two clans touch,
// who holds a province, and the switch of a corps' policy when a neighbour targets it.
//
// Road searches use the game's one shared route search; these tests run one after another
// on the main thread and never re-enter it. Straight-line pre-tests reject far places
// before any search. Missing or invalid records answer false (or -1 for a distance).
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CButai;
class CEntityRef;
class CGundan;
class CKyoten;
class CMapGraphElement;
class CRoute;
class CSeiryoku;
class NearbyObjectsMemo;
struct NearbyObjects;

// Both bases active, neither covered by a pact for the other's clan, and A's clan may treat
// B's as an enemy.
bool AreBasesHostile(const CKyoten* a, const CKyoten* b);
// The unit's clan may treat the base's as an enemy; a tribe's unit counts for its tribe's
// clan, or the first clan it stands with at 50 or more, and is nobody's enemy without one.
bool IsUnitHostileToBase(const CButai* unit, const CKyoten* base);

// The route length in days from a to b through the waypoints, or -1: -1 at once when b lies
// farther than days of march in a straight line, else the shared route search within the
// march cost of days. exact and expand are the route search's two mode switches; with
// avoidHostile the route keeps off hostile units and bases. route, when given, receives the
// route.
std::int32_t CalcRouteDistance(const CEntityRef& a, const CEntityRef& b, std::int32_t days,
                               const GameList<CEntityRef>* waypoints, bool exact, bool expand,
                               const GameList<CEntityRef>* blocked, bool avoidHostile,
                               CRoute* route = nullptr);

// A route from the origin (a base's vertex, a unit's current node, or an element) to the
// target passes at most limit road nodes, the origin's own not counted, avoiding the
// elements of the blocked references. A target on a road is reached through the vertices
// its road joins. A negative limit reaches nothing.
bool IsRouteWithinNodes(const CEntityRef& origin, const CMapGraphElement* target,
                        std::int32_t limit, const GameList<CEntityRef>* blocked);
// The target lies within nodes road nodes of the position (one fewer unless inclusive), after
// a straight-line test against nodes link spans (one more when inclusive) unless skipped.
// With keepOrigin the position itself starts the search instead of its base's vertex or
// its unit's current node.
bool IsWithinRoadNodes(const CEntityRef& position, const CMapGraphElement* target,
                       std::int32_t nodes, bool keepOrigin, bool inclusive, bool skipStraight,
                       const GameList<CEntityRef>* blocked);

// The unit threatens the base: a unit heading for it whenever its province lies within
// "ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM" province steps; another unit without an active goal of
// its own when also within "ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN" road nodes, avoiding the
// vertices of the nearby bases hostile to it.
bool IsUnitThreatToBase(const CKyoten* base, const CButai* unit, const NearbyObjects& near);
// A unit of the clan (or of a clan whose reinforcement request names a target of the clan)
// that is sent against the base, or is the player's lord unit standing at it, threatens it.
// `known`: lists collected for the base in the same world (the program's collector), taken
// instead of collecting them again when they hold the base.
bool IsBaseThreatenedByClan(CKyoten* base, const CSeiryoku* clan,
                            const NearbyObjectsMemo* known = nullptr);
// A base of B stands in a province of A's bases or next to one of A's main castles, or B
// holds the main castle of a province next to one of A's other bases. Not symmetric: the
// province's main castle is its first main-castle base.
bool AreClansInContact(const CSeiryoku* a, const CSeiryoku* b, bool requireHostile);
// The contact of AreClansInContact base by base: a base of the other stands in the province
// of a base of the clan, or in a province next to it when the clan's base is a main castle,
// or is the main castle of a province next to the clan's base. own receives the clan's bases
// that touch, theirs the other's bases they touch (each once, in the order met; either may
// be null); true when any touch.
bool CollectBorderKyoten(const CSeiryoku* clan, const CSeiryoku* other, std::vector<CKyoten*>* own,
                         std::vector<CKyoten*>* theirs);
// Every base of the province with a valid clan belongs to the clan (tolerant: is not
// hostile to it); true for an invalid province.
bool IsProvinceHeldBy(std::int32_t provinceId, const CSeiryoku* clan, bool tolerant);
// The province's active main castle belongs to the clan (tolerant: is not hostile to it),
// stored in mainCastle when given; true without one or for an invalid province.
bool IsProvinceMainCastleHeldBy(std::int32_t provinceId, const CSeiryoku* clan,
                                CKyoten** mainCastle, bool tolerant);
// The clan is the first clan of a dated clan-pair record in use.
bool HasClanPairRecord(const CSeiryoku* clan);
// The corps' policy aims at the base, or at the main castle of its province.
bool IsBaseTargetedByCorps(const CGundan* corps, const CKyoten* base);
// When the lord corps of a clan in contact (not the player's) targets a base of the corps'
// clan, the corps takes policy 4 without targets; true when it switched.
bool SwitchCorpsPolicyOnThreat(CGundan* corps);

// Policy record the corps takes when a neighbour targets its clan.
inline constexpr std::int32_t kThreatPolicyId = 4;
