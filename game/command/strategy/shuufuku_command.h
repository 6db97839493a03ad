// The repair command without its screen: the availability check, the term figures the
// term page offers, and the execution that the command's execute buttons and the computer
// clans' repair step share.
#pragma once

#include "game/world/orders/kinds/point_orders.h"

#include <cstdint>
#include <string>
#include <vector>

class CGundan;
class CKyoten;

// The repair command's number (its worker entry and its top-bar state are 4 and 1).
inline constexpr std::int32_t kShuufukuCommand = 4;

// Issues the repair order of the request: nothing at all when the request's base is not an
// active map object; otherwise a kind-1 order set up from the request (it takes the workers
// and SHUUFUKU_COMMAND_COST per officer and started month from the corps) carrying lordCorps
// as its issued-by-the-lord's-corps flag, the officers' development posts released, and for
// an officer of the player's lord corps sound 22 and his report (16849 with the workers
// used while they stay below H07NUMWOKER_CMDNAISEISHUUFUKU, else 16802) unless reports are
// suppressed, and the action-log entry 19204. The HUD refreshes.
void IssueRepairOrder(const ShuufukuRequest& request, bool lordCorps);

// The availability of the command for the player corps: false without one (no text), or
// with the reason 16801 (no base to repair), 16807 (gold below one month's cost) or 16806
// (too few workers) in text.
bool CheckRepairPossible(std::string* text);

// The durability the officers restore per day, and the days they need to repair the base
// fully (0 without a base or work).
std::int32_t CalcRepairDaysNeeded(const CKyoten* base, const std::vector<CBushou*>& officers);
// The most months of repair offered: the months the work needs, limited by the months of
// cost the player corps' gold covers (to 1 when the cost is 0); 0 without a base or work.
std::int32_t CalcRepairMaxMonths(const CKyoten* base, const std::vector<CBushou*>& officers);
// The months of term button kind 0 (one month), 1 (half) or 2 (all) for a maximum m.
std::int32_t GetTermMonths(std::int32_t maxMonths, std::int32_t termKind);
// The term in days for a term kind: the kind's months in days, at most the days needed.
std::int32_t GetRepairTermDays(const CKyoten* base, const std::vector<CBushou*>& officers,
                               std::int32_t termKind);
