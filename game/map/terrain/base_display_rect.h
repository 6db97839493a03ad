// The world rectangle a base's castle town takes on the map, as the district marking and the
// camera ask for it: by default the world's town bounds (GetTownBoundsOf, world units, the
// terrain origin added so that the rectangle lies where the town stands). A test may install
// another query.
#pragma once

class CKyoten;
struct Rect2;

// True with the base's rectangle (world x and z) in out; false when it has none.
using BaseDisplayRectQuery = bool (*)(const CKyoten& base, Rect2* out);
// Installs the query (null: the world's town bounds) and returns the one it replaces.
BaseDisplayRectQuery SetBaseDisplayRectQuery(BaseDisplayRectQuery query);
bool GetBaseDisplayRect(const CKyoten& base, Rect2* out);
// The default query: false for a base without bounds (a node without a layout entry).
bool TownBoundsRectOfBase(const CKyoten& base, Rect2* out);
