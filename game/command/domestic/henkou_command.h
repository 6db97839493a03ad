// The district change command (strategy command 16) without its panel: whether the
// player's corps may use it, which of its bases may be picked, and the execution that
// issues the change order (kind 13) from the panel's request.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <string>

class CBushou;
class CGundan;
class CKukaku;
class CKyoten;
class CMapObject;
class CWorldRecord;

namespace henkou {
inline constexpr std::int32_t kCommand = 16;
}  // namespace henkou

// The panel's choices: the base, its district 0..9 (-1 none), the new use 0..2 (-1 none)
// and the officers (the order keeps only the first, by politics).
struct HenkouRequest {
  CKyoten* base = nullptr;
  std::int8_t district = -1;
  std::int8_t use = -1;
  GameList<CBushou*> officers;
};

// The corps may change districts at the base: the base belongs to the corps (else the
// reason 17372 for another corps of its clan, 17569 for another clan) and passes the base's
// change test (19159, 19320, 19158 or the base command check's own reason). The reason's
// text is written when reason is given.
bool IsValidHenkouTarget(const CGundan* corps, const CKyoten* base, std::string* reason);
// The command's availability for the corps: refused without text without a corps; the first
// active member base that is a valid target decides between 16783 (gold below
// "HENKOU_COMMAND_COST", naming it), 16810 (workers below the command's count, naming it) and
// none; without such a base 16784.
CommandRefusal CheckHenkouAvailable(const CGundan* corps);
// Creates the change order from the request (the corps of the first officer's base pays the
// gold and the workers), ends the chosen officers' development posts, and, when the order
// exists and its first officer serves the player's lord corps, reports it: sound 22 and his
// speech (16849 naming the workers while they stay below "H07NUMWOKER_CMDNAISEISECTCHANGE",
// else 16785) unless reports are held back, and the action-log entry 19162. The HUD
// refreshes.
void IssueHenkouOrder(const HenkouRequest& request);

// Days the change takes: those of the request's first officer (CalcHenkouDays), 0 without
// officers.
std::int32_t GetHenkouTerm(const HenkouRequest& request);
// What the district adds to its base's maximum value of the use (0..2) at its aptitude for
// that use over its cells (CalcDistrictYield); 0 for another use.
std::int32_t CalcDistrictMaxValue(const CKukaku& district, std::int32_t use);
// The officer list's Term column while the change's officer page lists (list mode 16): the
// days the officer alone needs.
std::int32_t HenkouTermOfOfficer(const CBushou& officer, const CWorldRecord* target,
                                 const CMapObject* place, std::int32_t district, std::int32_t use);
