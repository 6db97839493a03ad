// The question the district commands ask before their confirmation page when a chosen officer
// is the development officer of his base (the change would end his post): message 17605
// about the first such officer.
#pragma once

#include <cstdint>

#include "game/core/node_pool.h"

class CBushou;

inline constexpr std::int32_t kDevelopmentOfficerQuestion = 17605;

// True when no chosen officer holds the post or the player answered yes.
bool ConfirmDevelopmentOfficers(const GameList<CBushou*>& officers);
