// Structures put on the map by the rules: the construction site of a new castle, a base's
// new main building (with the settings of another base applied to it), the exchange of
// two bases' roles, and the dealing of resource specialities to a base's districts.
#pragma once

#include <cstdint>

class CKyoten;
class CKyotenSettings;
class CMapGraphElement;
class CSeiryoku;
class CShisetsuObj;

// The building state of a castle whose main building is still being raised.
inline constexpr std::uint8_t kCastleSiteState = 1;

// The main building of a new castle at the site for its owner: a placed building of
// facility kind 8 (bit 2 of the node's terrain flags) or 7, under construction with
// durability 0, standing on the site's node facing the site and entered as the node's
// occupant; without a valid node it stands at the site's own point with heading 0. Null
// without a world, a site, the facility kind or a free building record.
CShisetsuObj* CreateChikujouSite(CMapGraphElement* site, CSeiryoku* owner);

// Gives the base a new standing main building of facility kind `kind` on its node, facing
// the base (the old one is taken off the map first), at full durability. Without settings
// the base starts afresh: rank 3 for kinds 4 and 5, else 0, its renovations of parts 0, 2
// and 5 end and those parts hold designs 6, 19 and 43. With settings the base takes them
// over: its building, district and renovation orders end, its districts are laid out again
// from the settings, and rank, population, support, development and designs follow them
// within the base's limits. Returns the base; nothing happens (null) for a null base, and
// only the old building goes when no building record is free.
CKyoten* RebuildKyotenMainBuilding(CKyoten* base, std::int32_t kind,
                                   const CKyotenSettings* settings);

// Base a takes the role of base b and b that of a: a gets the main building its node
// calls for (nodes 16, 32, 124, 186 kind 0; 18, 183, 553 kind 1; 38 kind 4; 44 kind 5;
// else 2) with b's settings, b a branch castle (kind 8 or 7 by its node) with a's. False,
// changing nothing, unless both ids name active bases.
bool SwapKyotenRoles(std::int32_t baseIdA, std::int32_t baseIdB);

// Deals resource specialities (kinds 66..74, weighted by the province's resource weights)
// to the base's districts without one, in a drawn order of the districts, until the base
// holds SIGEN_H07ZV_NUM_LIMIT of them: an unbuilt district with a chance of
// SIGEN_H07ZV_PERCENTAGE_EXPANDED percent and a speciality its area suits, a built one with
// SIGEN_H07ZV_PERCENTAGE_NOTEXPANDED percent and any speciality. The draws come from the
// global generator. Nothing for an inactive base, one without a province, or one with flag
// bit 30 (its resources stay as the scenario gives them).
void AssignDistrictResources(CKyoten* base);
