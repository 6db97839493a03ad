// Bits of the game state's help flag word (CGameState::TestHelpFlag / SetHelpFlag) that more
// than one part of the game reads.
#pragma once

#include <cstdint>

namespace help_flag {

// Set by the commands' "Auto" buttons once used, which keeps each button off until the next
// command phase's start clears them: construction, fortify, expansion, winning over and
// renovation.
inline constexpr std::int32_t kConstructionAutoUsed = 1;
inline constexpr std::int32_t kFortifyAutoUsed = 2;
inline constexpr std::int32_t kExpansionAutoUsed = 4;
inline constexpr std::int32_t kWinOverAutoUsed = 5;
inline constexpr std::int32_t kRenovationAutoUsed = 8;
inline constexpr std::int32_t kAutoUsedBits[] = {kConstructionAutoUsed, kFortifyAutoUsed,
                                                 kExpansionAutoUsed, kWinOverAutoUsed,
                                                 kRenovationAutoUsed};

}  // namespace help_flag
