// The unification check: the state of the realm, its leading clan, and the start of the
// unification ending when one clan has united it.
#pragma once

#include <cstdint>

class CSeiryoku;

enum class TenkaStatus : std::int32_t {
  None = 0,          // no unification, or a tie for the most main castles
  Capital = 1,       // the leader holds the capital and the configured number of main castles
  Dominant = 2,      // every other base is a friend's, and the leader holds half the main castles
  Unified = 3,       // the leader holds every base
  PlayerVassal = 4,  // the player and its suzerain together lead; the output is the suzerain
};

// The base id of the capital.
inline constexpr std::int32_t kCapitalKyotenId = 39;

// Evaluates the realm; leader is set for statuses 1..4 and null for 0. With quick the
// capital test is skipped.
TenkaStatus GetTenkaStatus(CSeiryoku** leader, bool quick);
// The clan leads in status 1 or 2 (full evaluation).
bool IsTenkaLeader(const CSeiryoku* seiryoku);
// Starts the unification ending when the status calls for it.
void CheckTenkaToitsu();
