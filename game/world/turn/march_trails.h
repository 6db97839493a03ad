// The map's memory of marches and of who held each base site: a march trail follows one
// army unit's officers and path, a site history the holders of one base site. These rules
// attach the records, keep a trail's officers in step with its unit and close trails.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CKyoten;
class CMarchTrail;

// Starts a trail for an active unit with a valid commander: its officers in list order,
// its relation to the player, its clan's crest, today's date and its position as point 0.
// Nothing when no record can be had.
void AttachMarchTrail(CButai* unit);
// The officer joins the first empty slot of the unit's trail (a fourth is not recorded).
void AddBushouToMarchTrail(CBushou* officer, CButai* unit);
// The officer leaves the unit's trail; the last one to leave ends it.
void RemoveBushouFromMarchTrail(CBushou* officer, CButai* unit);
// Closes the unit's trail (kind set: closing kind 1, else 2) with its position first.
void CloseMarchTrail(CButai* unit, bool kind);
// The officer leaves the slots of every valid trail; a trail left without officers ends, and
// the unit it belonged to holds none.
void RemoveBushouFromTrails(const CBushou* officer);
// After a load: every unit on the map holds the running trail that lists one of its officers
// again (a save does not carry the link). A running trail belongs to one unit, which holds
// every officer it lists, so the link found is the one the saving game held.
void RelinkMarchTrails();

// Starts a site history for an active base: its network vertex, today's date and its
// clan's crest (-1 without a clan) as the first value.
void AttachSiteHistory(CKyoten* base);
// Ends the base's site history: its own, else the first valid history of the base's
// network vertex (the saved record keeps no open or closed state, so every valid history
// counts as open). The history takes today's date; without closeFlag it also gains the
// crest of the base's clan (-1 without a clan) in front of its values (at most 180). The
// base no longer points to a history. Nothing for an inactive base or without a history.
void CloseSiteHistory(CKyoten* base, bool closeFlag);
