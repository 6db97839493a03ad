// The world rectangle a base's castle town takes on the map, as the district marking asks
// for it. The castle-town display installs the query while the map exists; without one no
// base has a rectangle, so no district is marked.
#pragma once

class CKyoten;
struct Rect2;

// True with the base's rectangle (world x and z) in out; false when it has none.
using BaseDisplayRectQuery = bool (*)(const CKyoten& base, Rect2* out);
// Installs the query (null: none) and returns the one it replaces.
BaseDisplayRectQuery SetBaseDisplayRectQuery(BaseDisplayRectQuery query);
bool GetBaseDisplayRect(const CKyoten& base, Rect2* out);
