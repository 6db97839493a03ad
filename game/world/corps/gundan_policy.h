// The corps policy rules: the commander's level from his commander-skill experience, the
// effect levels it unlocks, and the corps' 64 policy-effect values recomputed from them.
#pragma once

#include <cstdint>

class CGundan;

// 0 without commander; else 1, 2 or 3 as his experience reaches GUNDANCHOUSKILL_EXP1..3.
std::int32_t GetCommanderLevel(const CGundan* corps);
// policy x 3 + k - 1 for k = 1..3; -1 without policy or for another k.
std::int32_t GetPolicyLevelRecordId(const CGundan* corps, std::int32_t k);
// Every effect value to 0, then each of the commander's levels adds its amount scaled by
// clan effect 58 (amount x (bonus + 100) / 100). Only for a valid, active corps of a valid
// clan.
void ApplyPolicyEffects(CGundan* corps);
// Adds experience to the commander (within 0..65,535); true when his level rose for an
// active corps of the player's clan (the effects are then recomputed). With notify the
// player is told: a sound unless quiet, the commander's notice, the first-time help and a
// log entry (dated yesterday when quiet).
bool AddCommanderSkillExp(CGundan* corps, std::int32_t amount, std::int32_t reason,
                          bool notify = true, bool quiet = false);

// The scenario goal of a computer clan, by the clan's house code: the corps takes the
// entry's policy (policy 5 only while playAhead is set and the current year is before
// ALGO_H07_IF_UNLOCK_DATE, policy 0 otherwise) and its goal bases become the active main
// castles of the listed provinces, then the listed active bases. False, changing nothing,
// when the clan has no entry. playAhead is the system configuration's game-mode flag.
bool ApplyClanGoal(CGundan* corps, bool playAhead);
