// The life of a placed building as the rules drive it: creating and filling a record,
// removing it from the map, damage, completion and state changes, moving a facility object
// between bases, a tribe's camp, and the durability change of a renovation design.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CKaishuuDesign;
class CKokujin;
class CKyoten;
class CShisetsu;
class CShisetsuObj;

// Fills a record with a kind, a site point, a value (the building's variant byte) and a
// state; the Visible form also shows it on the map (its display model). A standing
// building (state 2) starts complete: its durability is its required build points.
void InitShisetsuObj(CShisetsuObj* record, CShisetsu* kind, const MapPoint& point,
                     std::uint8_t value, std::uint8_t state);
void InitShisetsuObjVisible(CShisetsuObj* record, CShisetsu* kind, const MapPoint& point,
                            std::uint8_t value, std::uint8_t state);
// A new building shown on the map and refreshed: a free record of the world filled as
// InitShisetsuObjVisible does. Null without a world or a free record.
CShisetsuObj* CreateShisetsuObj(CShisetsu* kind, const MapPoint& point, std::uint8_t value,
                                std::uint8_t state);
// The same with a facility kind id; null also for an id that names no kind.
CShisetsuObj* CreateShisetsuObjByKind(std::int32_t kindId, const MapPoint& point,
                                      std::uint8_t value, std::uint8_t state);
// Takes a building off the map: a standing or ruined building with a kind has the game
// view refreshed; its display model goes; with a base, the stage redraws the base's map
// node; the building leaves the world's building list and its record is cleared (kind and
// links none, state 255). Returns 0; nothing for a null record.
std::int32_t RemoveShisetsuObj(CShisetsuObj* record, CKyoten* base);

// Lowers the durability by the amount. A valid building of a destructible kind (bit 0 of
// the kind's flags) at durability 0: one of a base kind is ruined (state 4, display
// refreshed) and taken off the map with its base; any other leaves the map unless it is
// standing. With the effects flag, map effect 40 and positional sound 82 play there.
void DamageShisetsuObj(CShisetsuObj* building, std::int32_t amount, bool effects);
// A tribe with a site and a camp building loses both: the site's node keeps no occupant,
// the building leaves the map and the tribe no longer points to it.
void RemoveKokujinCamp(CKokujin* tribe);

// Stores the state; a building that now stands (2) and whose kind has the completion
// effect shows map effect 0; the display model is refreshed. Nothing for a null building.
void SetBuildingState(CShisetsuObj* building, std::int32_t state);
// Finishes a building of kind 56 or 57: full durability, standing, completion effect when
// its kind has one, display refreshed. Other buildings are left alone.
void CompleteBuilding(CShisetsuObj* building);

// The main building's durability after the base's renovation design of a part changed
// from `before` to `after` (either may be none); the base's maximum durability, which
// follows from its installed designs, already counts `after`. A larger durability bonus
// adds the difference, up to the maximum (at most 99,999); otherwise the durability is cut
// to the maximum when above it. Nothing for a base without a main building.
void ApplyKaishuuDurabilityChange(CKyoten* base, const CKaishuuDesign* before,
                                  const CKaishuuDesign* after);

// Moves a valid facility object of kinds 53..57 from the base that holds it to `base`
// (none: to no base); the base it left refreshes itself when it differs from `base`.
void AttachShisetsuToKyoten(CShisetsuObj* building, CKyoten* base);
// For each district index both bases hold a valid district at, the target district takes
// the source's special site: its kind, rotation, shown flag and point.
void CopyKukakuSpecial(const CKyoten* source, CKyoten* target);
