// Map object selection: the one entry by which a base, an army unit or a tribe clicked on the
// strategy map becomes the target of the current scene's command context.
#pragma once

#include <cstdint>

class CMapObject;

// 0 when no selection is possible: an object not on the map, no game view, the HUD not built,
// or a scene without a command context (6, 8 and 10 have one). 1 when the selection was taken,
// or swallowed while a command panel is open (the panel's target stays). A base becomes the
// base target; another object closes the hover panels first and becomes the unit target (a
// tribe the tribe target).
std::int32_t SelectMapObject(CMapObject* object);
