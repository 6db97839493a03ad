// How hard the computer plays a clan: the strength class 0..3 that the planners and the
// monthly rules read.
#pragma once

#include <cstdint>

class CSeiryoku;

// The lord's three-valued grade (0..2), raised to 3 for the player's clan and for every
// clan once at most two clans remain in play; 0 for a null clan or a clan without lord.
std::int32_t GetClanAiLevel(const CSeiryoku* clan);
