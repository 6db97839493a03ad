// Bringing a base into play: its owner and starting values, its name from its map node, the
// main building kind a node gives a founded base, the districts a population opens, and
// the crest values of a founded clan.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>
#include <vector>

class CGundan;
class CKaidou;
class CKyoten;
class CKyotenName;
class CMapGraphElement;
class CMapNode;
class CMapObject;
class CSeiryoku;
class CShisetsuObj;

// Bases from this id up are founded during play and named after their node.
inline constexpr std::int32_t kFirstFoundedKyotenId = 326;

// The facility kind of the main building of a base founded on the node: 8 when its terrain
// flag bit 2 is set, else 7.
std::int32_t GetFoundingFacilityKind(const CMapNode* node);
// The node's name into the name record, with the kind word of a base on the node
// (GetNodeBaseTitle) as its suffix; false when either is missing.
bool SetKyotenNameFromNode(CKyotenName* nameRecord, const CMapNode* node);
// The name record a base takes: its own (same id); a founded base's gets its node's name.
// Null when the record is missing or a founded base has no node.
CKyotenName* PrepareKyotenName(const CKyoten* base, const CMapNode* node);
// A base founded on the node of a map-graph element: a main building placed on the node
// facing the site (kind 8 or 7 by the node's terrain), the name record, level 0 and its
// durability; the node's strategic-point works end, the stage redraws it and the base
// becomes its occupant; the districts' facility slots know their base. Null when no
// building, base record or name is to be had; a building already taken is then released
// again.
CKyoten* FoundKyotenAtNode(const CMapGraphElement* site);
// The heading of a building standing at from and facing to: the angle from the +y axis
// toward +x in 0..360 degrees, halved and truncated (0..179).
std::int32_t FacingHeading(MapPoint from, MapPoint to);
// A base for a newly built main building on the node of the site (without site, the
// graph vertex nearest to the building): name record, corps, main building, node, level 0,
// its durability and today's date; the founding effect plays at the base. Null when no base
// record or name is to be had.
CKyoten* FoundKyotenForBuilding(CGundan* corps, CShisetsuObj* building,
                                const CMapGraphElement* site);
// Gives the base its owner and starting values: level, node occupancy, corps membership
// (the corps when it may take the base, CGundan::MayTakeKyoten, else the slot-0 corps of
// the base's clan), province, durability, the world's base list, population and support,
// defence 10,000, no soldiers and the seven default designs 0, 8, .., 48. Unless quiet the
// map redraws the node, its marked roads and the base, the districts place their site
// models, the base list is refreshed and the clan's related bases are marked for the
// deferred refresh. Nothing without a node.
void SetUpKyoten(CGundan* corps, CKyoten* base, std::int32_t level, bool quiet);
// 3 plus the population thresholds JINKOU_SECT_JINKOU_1..7 reached in order (3..10).
std::int32_t CalcOpenDistrictCount(std::int32_t population);
// The month's population growth of an active base open to development, and the districts
// it opens; the player hears of new districts at a base of his lord corps, and his clan's
// population record and achievement follow the base.
void GrowKyotenJinkou(CKyoten* base);
// The basic facility of the category (kinds 9, 21, 33) in every valid built district of the
// category without facility whose cells have reached NAISEI_H07_KENSETSU_IKICHI0 percent of
// its capacity contribution. Without apply only the districts change; with apply the
// facility model is placed and the achievement record follows, and with notify the
// player's lord corps is told.
void CheckKukakuUpgrade(CKyoten* base, std::int32_t category, bool notify, bool apply);
// The value of category c that the district's cells hold.
std::int32_t SumDistrictValue(const CKyoten* base, std::int32_t d, std::int32_t c);
// The value the crest table gives a crest; 0 for a crest not in it.
std::int32_t LookupCrestValue(std::int32_t crestId);

// The active base nearest to the point (squared distance in 64 bits), the first one met on
// ties; null for no active base.
CKyoten* FindNearestKyoten(MapPoint point);
// The base nearest to the road's point when it is the player clan's, else the same for the
// points of its first and second end nodes; null when none qualifies.
CKyoten* FindNearestPlayerKyotenOfRoad(const CKaidou* road);
// Empties out, then adds once every object the map-object grid finds within radius of a
// source (squared distance to the source at most radius squared) that belongs to the clan
// (any clan for null).
void CollectObjectsAround(std::vector<CMapObject*>& out, const std::vector<CMapObject*>& sources,
                          std::int32_t radius, const CSeiryoku* clan);

// Bit 7 of the flag word cleared on every active base, or on those not of the player's
// lord corps.
void ClearFlag7OfAllKyoten();
void ClearFlag7OfForeignKyoten();
// The bit written; bit 5 then refreshes the main building's display. Nothing for null.
void SetFlag7(CKyoten* base, bool on);
void SetFlag5(CKyoten* base, bool on);
// The clamped setters, nothing for a null base.
void SetJinkouOf(CKyoten* base, std::int32_t n);
void AddJinkou(CKyoten* base, std::int32_t n);
void SetSoldiersOf(CKyoten* base, std::int32_t n);
