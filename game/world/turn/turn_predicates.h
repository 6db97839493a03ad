// Small questions the whole game asks before it lets time run, lets the AI act, records an
// achievement or reports a command's result. They answer from the field-battle mode, the
// game state and the current scene, and change nothing.
#pragma once

#include <cstdint>

#include "game/battle/kaisen_scene.h"

class CGameState;
class CGundan;

// The field-battle tests read the scene's state (game/battle/kaisen_scene.h): active outside
// state 0, running in the battle's running states, strategic time in states 0 and 4, and
// the scene's opening-pending word.
bool IsKaisenActive();
bool IsKaisenRunning();
bool IsStrategyTimeRunning();
std::uint32_t IsKaisenRequested();

bool IsRecordBlocked();
bool CanUpdateRecords();
std::int32_t IsInGameEdited();

// Whether a command's result goes to the action log (true) or is shown at once (false:
// the player's own corps, or no corps, during the command phase).
bool IsReportShown(const CGundan* gundan);

// Map objects of the world's list whose deferred-refresh bit is set.
std::int32_t CountPendingRefresh();
