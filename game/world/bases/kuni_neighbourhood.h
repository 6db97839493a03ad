// Questions about the neighbourhood of a province that the AI planners, the month turn and
// the clan logic ask: the bases in and around it, the provinces within one or two steps,
// and whether a hostile clan holds a base nearby; with their short forms on a base.
//
// A neighbour is a province of CKuni::Neighbours; an adjacent province is the province of
// a CKuni::Adjacency entry (the two lists are separate). A base is hostile to clan k under
// mode m when CheckSeiryokuHostility (k, the base's clan, m) holds. All are read-only; an
// invalid or null province gives 0, false or nothing, and lists are appended to unless a
// function says it clears them.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/bases/kuni.h"

#include <cstdint>
#include <set>
#include <vector>

class CArchive;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// Provinces ordered by their record id.
struct KuniByIndex {
  bool operator()(const CKuni* a, const CKuni* b) const;
};
using KuniSet = std::set<CKuni*, KuniByIndex>;

// A base of the province, or a base with a valid clan in a neighbour, is hostile to clan.
bool IsHostileInOrNextTo(const CKuni* province, const CSeiryoku* clan, std::int32_t mode);
// A base within two neighbour steps is hostile to clan; each province is looked at once.
bool IsHostileWithinTwo(const CKuni* province, const CSeiryoku* clan, std::int32_t mode);
// The bases of the province, then of its adjacent provinces, that are branch castles (when
// shijouOnly) and of clan (any clan for null); each appended to list when given.
std::int32_t CountBasesNear(const CKuni* province, const CSeiryoku* clan, bool shijouOnly,
                            GameList<CKyoten*>* list);
std::int32_t CountBasesOfAdjacent(const CKuni* province, const CSeiryoku* clan, bool shijouOnly,
                                  GameList<CKyoten*>* list);
// Clears the list; the province's bases, then those of each neighbour.
std::int32_t CollectBasesOfProvinceAndNeighbours(const CKuni* province, GameList<CKyoten*>& list);
// Appends the province, then each neighbour not yet listed followed by its own neighbours
// not yet listed.
std::int32_t CollectProvincesWithinTwo(CKuni* province, GameList<CKuni*>& list);
// Clears the list; for each member base: its valid province, then that province's
// neighbours, each listed once.
std::int32_t CollectCorpsProvinces(const CGundan* corps, GameList<CKuni*>& list);
// The adjacency entries of the province; with the province itself (value 0) first.
std::int32_t AppendAdjacency(const CKuni* province, std::vector<CKuni::AdjacencyEntry>& list);
std::int32_t AppendProvinceAndAdjacency(CKuni* province, std::vector<CKuni::AdjacencyEntry>& list);
std::int32_t AddProvinceAndAdjacencyToSet(CKuni* province, KuniSet& set);
std::int32_t AddProvinceAndNeighboursToSet(CKuni* province, KuniSet& set);
std::int32_t AppendProvinceAndNeighbours(CKuni* province, GameList<CKuni*>& list);
bool IsNeighbour(const CKuni* province, const CKuni* other);
bool IsSameOrNeighbour(const CKuni* province, const CKuni* other);
// The province or a neighbour holds a base owned by clan.
bool HasClanBaseInOrNextTo(const CKuni* province, const CSeiryoku* clan);

// The base's own province and clan; false for a base off the map or without a valid clan.
bool IsBaseThreatenedNear(const CKyoten* base, std::int32_t mode);
bool IsBaseThreatenedWithinTwo(const CKyoten* base);
// Threatened within two steps but not in or next to its own province.
bool IsBaseThreatenedOnlyAtTwo(const CKyoten* base);
// The set insertions above for the province of a map object (nothing without one).
std::int32_t AddObjectProvinceAndAdjacency(const CMapObject* object, KuniSet& set);
std::int32_t AddObjectProvinceAndNeighbours(const CMapObject* object, KuniSet& set);
// The object's clan (for a tribe's unit the clan its tribe leans to) may treat clan as an
// enemy; false for an object off the map, an invalid clan, a unit covered by a pact with
// clan, and a tribe itself.
bool IsHostileToClan(const CMapObject* object, const CSeiryoku* clan);

// 89 single bytes, one archive transfer each (the action-log records).
void TransferBytes89(CArchive& archive, std::uint8_t (&bytes)[89]);
