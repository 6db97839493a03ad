// What the strategy commands' availability tests and reports share: the corps the player
// commands now, and a refusal or report text spoken by the corps' best officer to the lord
// of its clan.
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class CGundan;

// The player's corps of the game state; null without a game state or a valid corps.
CGundan* GetPlayerCommandCorps();
// Message msgId with the corps' best officer, the lord of its clan and then the extra
// arguments.
std::string CorpsSpokesmanText(const CGundan* corps, std::int32_t msgId,
                               std::initializer_list<MsgArg> extra = {});
// The corps' best officer says message msgId (best officer, lord) in his message box.
void SpeakForCorps(const CGundan* corps, std::int32_t msgId);
